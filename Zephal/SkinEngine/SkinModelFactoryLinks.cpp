// The link and connection elements and the companion switches (property params) that a skin
// uses to switch, reverse or put into difference mode a link, connection or timed object.

#include "Zephal/SkinEngine/SkinModelFactory.h"

#include "Zephal/DataModel/CaptureValueWrapper.h"
#include "Zephal/DataModel/Objects/CaptureCurveLink.h"
#include "Zephal/DataModel/Objects/CaptureParamConnection.h"
#include "Zephal/DataModel/Objects/CaptureParamLink.h"
#include "Zephal/DataModel/Objects/CaptureParamToStringLink.h"
#include "Zephal/DataModel/Objects/CaptureStringLink.h"
#include "Zephal/DataModel/Objects/MultipleCaptureCurveLink.h"
#include "Zephal/DataModel/Objects/MultipleCaptureParamLink.h"
#include "Zephal/DataModel/Objects/MultipleCaptureStringLink.h"
#include "Zephal/DataModel/Objects/ParamValueToText.h"
#include "Zephal/Math/FormulaBuilder.h"
#include "Zephal/Math/FunctionsLibrary.h"
#include "Zephal/Math/FunctionsOperation.h"
#include "Zephal/SkinEngine/ConnectCommand.h"
#include "Zephal/SkinEngine/PropertyParams.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <utility>

namespace Zephal
{
namespace SkinEngine
{

using Containers::IConstNamedAttributes;
using Core::IMessageLog;
using namespace DataModel::Objects;

namespace
{
bool IsTrue(const IConstNamedAttributes& attributes, const char* name)
{
    return Containers::IsAttributeEqual(attributes, name, "true");
}
} // namespace

namespace
{
// Runs the binding's connect command; once it bound, records the binding with the model that
// holds the object, so that removing the object lets go of it first.
class CObjectBindingCommand : public virtual Core::TIReturnCommand<bool>
{
public:
    // Execute runs m_Connect in both cases. m_Owned holds the same pointer only if owned is true,
    // so the command is then deleted with the binding and is otherwise left to its other owner. A
    // null id is stored as an empty string.
    CObjectBindingCommand(Core::TIReturnCommand<bool>* connect, bool owned, const char* id,
                          std::function<Core::IDisconnect*()> linker, ISkinModel& holder,
                          const ISkinModel& owner)
        : m_Connect(connect), m_Owned(owned ? connect : nullptr), m_Id(id != nullptr ? id : ""),
          m_Linker(std::move(linker)), m_Holder(&holder), m_Owner(&owner)
    {
    }
    bool Execute() override
    {
        // The binding's first update may remove the object it took (a link into an item whose
        // count it lowers): the linker then lets go at once, as the removal would have made it.
        const Runtime::IDynamicObject* before = m_Holder->GetAllObjects().Find(m_Id.c_str());
        // The object found before the bind is compared by address with a second lookup after it.
        // The same result, null both times included, lets the link be recorded; a different one
        // means that the object under this id went away or was replaced during the bind.
        const bool bound = m_Connect->Execute();
        if (bound)
        {
            Core::IDisconnect* linker = m_Linker();
            if (m_Holder->GetAllObjects().Find(m_Id.c_str()) == before)
            {
                m_Holder->AddObjectLink(m_Id.c_str(), linker, m_Owner);
            }
            else if (linker != nullptr)
            {
                // Recording the link now would tie it to an object other than the one that was
                // bound, so it is cut here instead.
                linker->Disconnect();
            }
        }
        return bound;
    }

private:
    Core::TIReturnCommand<bool>* m_Connect; // owned when m_Owned holds it, else by the model
    std::unique_ptr<Core::TIReturnCommand<bool>> m_Owned;
    std::string m_Id;
    std::function<Core::IDisconnect*()> m_Linker; // answers a linker not owned
    ISkinModel* m_Holder;                         // not owned
    const ISkinModel* m_Owner;                    // not owned
};
} // namespace

// Wraps a connect command so that the link it makes is recorded under id with the holder model,
// then puts it on one of two queues, chosen by preLink. Nothing is bound here. With owned true the
// wrapper takes the command over; a null command queues nothing.
void CSkinModelFactory::QueueBinding(Core::TIReturnCommand<bool>* connect, bool owned,
                                     const char* id, std::function<Core::IDisconnect*()> linker,
                                     bool preLink)
{
    if (connect == nullptr)
    {
        return;
    }
    auto* binding =
        new CObjectBindingCommand(connect, owned, id, std::move(linker), GetHolder(), *m_Model);
    if (preLink)
    {
        AddPreLinkCommand(binding);
    }
    else
    {
        AddLinkCommand(binding);
    }
}

// ---------------------------------------------------------------------------------------------
// Companion switches.

bool CSkinModelFactory::AddEnableParam(Core::IEnable& object,
                                       const IConstNamedAttributes& attributes, const char* prefix)
{
    // Enabled is the default: only the text false switches the object off, whereas AddReverseParam
    // needs the text true to switch reversing on. The state is applied even if the element has no
    // id; only the param needs one.
    object.Enable(
        !Containers::IsAttributeEqual(attributes, Prefixed(prefix, "enabled").c_str(), "false"));
    const char* id = GetId(attributes);
    if (id == nullptr)
    {
        return true;
    }
    // The same prefixed name serves as the attribute read above and as the tail of the param's
    // name, so a change to one has to reach the other.
    const std::string name = std::string(id) + "." + Prefixed(prefix, "enabled");
    return AddPropertyParam(*m_Model, *m_Exposure, name.c_str(),
                            MakeEnableParam(object, name.c_str()));
}

bool CSkinModelFactory::AddReverseParam(DataModel::IReverse& object,
                                        const IConstNamedAttributes& attributes, const char* prefix)
{
    object.SetReverse(IsTrue(attributes, Prefixed(prefix, "reverse").c_str()));
    const char* id = GetId(attributes);
    if (id == nullptr)
    {
        return true;
    }
    const std::string name = std::string(id) + "." + Prefixed(prefix, "reverse");
    return AddPropertyParam(*m_Model, *m_Exposure, name.c_str(),
                            MakeReverseParam(object, name.c_str()));
}

bool CSkinModelFactory::AddRefreshTimeParam(Core::IRefreshTime& object,
                                            const IConstNamedAttributes& attributes,
                                            const char* name)
{
    const char* attributeName = name != nullptr ? name : "refresh_time_ms";
    // Taken before SetRefreshTime, because the object's own period also goes to the param and
    // could not be read back afterwards. It is the fallback for a missing attribute too. An object
    // at 50 with refresh_time_ms 20 is set to 20, while MakeRefreshTimeParam still gets 50.
    const int before = object.GetRefreshTime();
    int period = before;
    period = Containers::GetIntAttribute(attributes, attributeName, period);
    object.SetRefreshTime(period);
    const char* id = GetId(attributes);
    if (id == nullptr)
    {
        return true;
    }
    const std::string fullName = std::string(id) + "." + attributeName;
    return AddPropertyParam(*m_Model, *m_Exposure, fullName.c_str(),
                            MakeRefreshTimeParam(object, fullName.c_str(), before));
}

template <class Object>
bool CSkinModelFactory::AddModeParam(Object& object, const IConstNamedAttributes& attributes)
{
    const char* id = GetId(attributes);
    if (id == nullptr)
    {
        return true;
    }
    const std::string name = std::string(id) + ".mode";
    return AddPropertyParam(*m_Model, *m_Exposure, name.c_str(),
                            MakeModeParam(object, name.c_str()));
}

// ---------------------------------------------------------------------------------------------
// Attribute readers.

MuxFunction CSkinModelFactory::ReadMuxFunction(const IConstNamedAttributes& attributes)
{
    struct SEntry
    {
        const char* key;
        MuxFunction function;
    };
    // Keys are matched by exact text and case, so Max, an unlisted word or a missing attribute
    // ends at the mean below, without a message.
    static const SEntry kEntries[] = {
        {"max", &MuxMax},       {"min", &MuxMin},
        {"mean", &MuxMean},     {"-max", &MuxNegMax},
        {"-min", &MuxNegMin},   {"-mean", &MuxNegMean},
        {"<", &MuxLowerThan},   {"<=", &MuxLowerThanEqual},
        {">", &MuxGreaterThan}, {">=", &MuxGreaterThanEqual},
        {"=", &MuxEquality},
    };
    const char* value = attributes.GetValue("mux_function");
    if (value != nullptr)
    {
        for (const SEntry& entry : kEntries)
        {
            if (std::strcmp(entry.key, value) == 0)
            {
                return entry.function;
            }
        }
    }
    return &MuxMean;
}

Math::TNFunctionsAggregate<Math::IFunction>*
CSkinModelFactory::ReadCurveOperation(const IConstNamedAttributes& attributes)
{
    // The result is a new object that the caller must delete. A missing or unlisted operation
    // gives null and no message, and CreateCurveMultiLink then leaves the link's operation
    // untouched.
    const char* value = attributes.GetValue("mux_function");
    if (value == nullptr)
    {
        return nullptr;
    }
    namespace Library = Math::FunctionsLibrary;
    if (std::strcmp(value, "+") == 0)
        return new Math::TFunctionsOperation<&Library::Sum>();
    if (std::strcmp(value, "-") == 0)
        return new Math::TFunctionsOperation<&Library::Difference>();
    if (std::strcmp(value, "/") == 0)
        return new Math::TFunctionsOperation<&Library::Division>();
    if (std::strcmp(value, "*") == 0)
        return new Math::TFunctionsOperation<&Library::Product>();
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Multiple links.

template <class Link>
bool CSkinModelFactory::ConnectMultipleLink(const IConstNamedAttributes& attributes, Link& link)
{
    // The link class names its own end types, so one template serves params, curves and strings. A
    // new link class needs both of these types as well as AddSource and AddDestination to fit.
    typedef typename Link::SourceType Source;
    typedef typename Link::DestinationType Destination;
    link.SetTriggerOnModify(
        Containers::IsAttributeEqual(attributes, "trigger_condition", "modify"));
    Core::CCharString from;
    Core::CCharString to;
    // The callers have already given the link to the model, so a failure here leaves it there
    // without ends and without an enabled param.
    if (!ReadLinkEnds(attributes, from, to))
    {
        return false;
    }
    // Each listed id is bound on its own, so one link can gather several sources and feed several
    // destinations: two ids in from and three in to make five bindings.
    for (const std::string& piece : SplitList(from.GetString()))
    {
        BindObject<TConnectCommand, Source>(piece.c_str(), link, &Link::AddSource, link);
    }
    for (const std::string& piece : SplitList(to.GetString()))
    {
        BindObject<TConnectCommand, Destination>(piece.c_str(), link, &Link::AddDestination, link);
    }
    return AddEnableParam(link, attributes, nullptr);
}

// The template's body is in this source file, so these explicit instantiations are what other
// source files can link against. A further link type used elsewhere needs its own instantiation
// here.
template bool
CSkinModelFactory::ConnectMultipleLink<CMultipleCaptureParamLink>(const IConstNamedAttributes&,
                                                                  CMultipleCaptureParamLink&);
template bool
CSkinModelFactory::ConnectMultipleLink<CMultipleCaptureCurveLink>(const IConstNamedAttributes&,
                                                                  CMultipleCaptureCurveLink&);
template bool
CSkinModelFactory::ConnectMultipleLink<CMultipleCaptureStringLink>(const IConstNamedAttributes&,
                                                                   CMultipleCaptureStringLink&);

bool CSkinModelFactory::CreateParamMultiLink(const IConstNamedAttributes& attributes)
{
    CMultipleCaptureParamLink* link = new CMultipleCaptureParamLink();
    m_Model->AddPausable(link, 1);
    const bool connected = ConnectMultipleLink(attributes, *link);
    link->SetMuxFunction(ReadMuxFunction(attributes));
    link->SetNormalized(IsTrue(attributes, "normalized"));
    const bool reversed = AddReverseParam(*link, attributes, nullptr);
    // The presence of trigger_min or trigger_max is what turns that limit on, so a limit of 0
    // differs from no limit. Without the attribute the link keeps the setting it was constructed
    // with.
    if (const char* low = attributes.GetValue("trigger_min"))
    {
        link->EnableTriggerMin(true);
        link->SetTriggerMin(ReadLeadingFloat(low));
    }
    if (const char* high = attributes.GetValue("trigger_max"))
    {
        link->EnableTriggerMax(true);
        link->SetTriggerMax(ReadLeadingFloat(high));
    }
    return connected && reversed;
}

bool CSkinModelFactory::CreateCurveMultiLink(const IConstNamedAttributes& attributes)
{
    CMultipleCaptureCurveLink* link = new CMultipleCaptureCurveLink();
    m_Model->AddPausable(link, 1);
    const bool connected = ConnectMultipleLink(attributes, *link);
    std::unique_ptr<Math::TNFunctionsAggregate<Math::IFunction>> operation(
        ReadCurveOperation(attributes));
    if (operation)
    {
        link->SetOperation(*operation);
    }
    return connected;
}

bool CSkinModelFactory::CreateStringMultiLink(const IConstNamedAttributes& attributes)
{
    CMultipleCaptureStringLink* link = new CMultipleCaptureStringLink();
    m_Model->AddPausable(link, 1);
    const bool connected = ConnectMultipleLink(attributes, *link);
    link->SetSeparator(attributes.GetValue("separator"));
    return connected;
}

// ---------------------------------------------------------------------------------------------
// Single links and the connection.

namespace
{
// Attaches both ends of a single link by id. SetSource and SetDestination take one object each, in
// contrast to the add calls of the multiple links, so from and to are used whole and not split as
// lists.
template <class Link>
void QueueEnds(CSkinModelFactory& factory, Link& link, const Core::CCharString& from,
               const Core::CCharString& to)
{
    typedef typename Link::SourceType Source;
    typedef typename Link::DestinationType Destination;
    factory.BindObject<TConnectCommand, Source>(from.GetString(), link, &Link::SetSource, link);
    factory.BindObject<TConnectCommand, Destination>(to.GetString(), link, &Link::SetDestination,
                                                     link);
}
} // namespace

bool CSkinModelFactory::CreateCurveLink(const IConstNamedAttributes& attributes)
{
    Core::CCharString from, to;
    // The ends are read before the link is made, so an element that fails here leaves nothing in
    // the model. The other single links keep the same order.
    if (!ReadLinkEnds(attributes, from, to))
    {
        return false;
    }
    CCaptureCurveLink* link = new CCaptureCurveLink(nullptr, nullptr);
    m_Model->AddPausable(link, 1);
    QueueEnds(*this, *link, from, to);
    link->SetTriggerOnModify(
        Containers::IsAttributeEqual(attributes, "trigger_condition", "modify"));
    return AddEnableParam(*link, attributes, nullptr);
}

bool CSkinModelFactory::CreateStringLink(const IConstNamedAttributes& attributes)
{
    Core::CCharString from, to;
    if (!ReadLinkEnds(attributes, from, to))
    {
        return false;
    }
    CCaptureStringLink* link = new CCaptureStringLink(nullptr, nullptr);
    m_Model->AddPausable(link, 1);
    QueueEnds(*this, *link, from, to);
    link->SetTriggerOnModify(
        Containers::IsAttributeEqual(attributes, "trigger_condition", "modify"));
    return AddEnableParam(*link, attributes, nullptr);
}

bool CSkinModelFactory::CreateParamToStringLink(const IConstNamedAttributes& attributes)
{
    Core::CCharString from, to;
    if (!ReadLinkEnds(attributes, from, to))
    {
        return false;
    }
    CCaptureParamToStringLink* link = new CCaptureParamToStringLink(nullptr, nullptr);
    m_Model->AddPausable(link, 1);
    QueueEnds(*this, *link, from, to);
    link->SetTriggerOnModify(
        Containers::IsAttributeEqual(attributes, "trigger_condition", "modify"));
    // Both results are stored before they are combined, so the text options are read even if
    // adding the enabled param failed.
    const bool enabled = AddEnableParam(*link, attributes, nullptr);
    const bool options = ReadValueTextOptions(link->GetValueToText(), attributes);
    return enabled && options;
}

namespace
{
// A skin's parameter link. One that is on holds a collection's count to its source: a count
// set apart from it (by the host, typed, a MIDI controller) is taken back at once, so that a
// saved state never holds a count its link would not give back when the restore resumes the
// link (which pushes the source again). Other parameter links that write the same count are
// links too: what they push stands until the next push, as between any links. A link that
// pushes only changes (trigger_condition "modify") or moves its destination by the change of
// its source (difference mode) does not push when resumed, so a count set apart from it is
// restored as saved: such a link holds nothing. A value of any other kind set apart from its
// link is the user's: a restore brings it back as saved, and the link resumed pushes nothing
// onto it until its source next changes.
class CSkinParamLink : public CCaptureParamLink
{
public:
    CSkinParamLink()
        : CCaptureParamLink(nullptr, nullptr),
          m_HeldChangedListener(this, &CSkinParamLink::OnHeldChanged)
    {
    }
    // Takes the listener off the count's event, which would otherwise call into a destroyed link.
    ~CSkinParamLink() override { Release(); }

    void Update() override
    {
        // A counter and not a flag, since pushes can nest: if this link's write makes another link
        // push, the value goes 1, 2, 1, 0, and changes made after the inner push still count as
        // pushed. While it is above 0, OnHeldChanged ignores the change that this very push
        // causes.
        ++t_Pushing;
        CCaptureParamLink::Update();
        --t_Pushing;
    }

protected:
    // A count it holds is the source's, restored or not: a state saved while the link was off
    // gives way to it.
    bool HoldsDestination() const override { return m_Held != nullptr && Holds(); }

    void OnDestinationChanged() override
    {
        // The old count is let go first, so that the listener sits on one event at most.
        Release();
        // The cast gives null for a null destination and for a param of another kind; the link
        // then watches nothing and HoldsDestination answers false.
        m_Held = dynamic_cast<CCountParam*>(GetDestination());
        if (m_Held != nullptr)
        {
            m_Held->GetValueChangedEvent().AddListener(m_HeldChangedListener);
        }
    }

private:
    void Release()
    {
        if (m_Held != nullptr)
        {
            m_Held->GetValueChangedEvent().RemoveListener(&m_HeldChangedListener);
            m_Held = nullptr;
        }
    }
    void OnHeldChanged()
    {
        // Pushes the source again when something other than a link changed the held count. Say the
        // link gives 4 and the host sets 7: t_Pushing is 0, so Update writes 4, and the change
        // event of that write arrives with t_Pushing at 1 and ends there. A link that is off or
        // paused lets the 7 stand.
        if (t_Pushing == 0 && IsEnabled() && !IsPaused() && Holds())
        {
            Update();
        }
    }

    // Both settings are asked on each call and not stored, since they can change while a count is
    // held.
    bool Holds() const { return !IsTriggerOnModify() && !IsDiffMode(); }

    // How many parameter links of this thread are pushing now: a count they change is theirs.
    static thread_local int t_Pushing;
    // Not owned. Release clears it together with the listener, so a non-null value means that the
    // listener is attached to this count's event.
    CCountParam* m_Held = nullptr;
    Core::TCommand<CSkinParamLink> m_HeldChangedListener;
};

// One counter per thread, shared by all links of this class, so a push by one link also covers a
// count held by another. A push running on a different thread is not seen here.
thread_local int CSkinParamLink::t_Pushing = 0;
} // namespace

bool CSkinModelFactory::CreateParamLink(const IConstNamedAttributes& attributes)
{
    Core::CCharString from, to;
    if (!ReadLinkEnds(attributes, from, to))
    {
        return false;
    }
    CCaptureParamLink* link = new CSkinParamLink();
    m_Model->AddPausable(link, 1);
    QueueEnds(*this, *link, from, to);
    link->SetTriggerOnModify(
        Containers::IsAttributeEqual(attributes, "trigger_condition", "modify"));
    link->SetDiffMode(Containers::IsAttributeEqual(attributes, "mode", "diff"));
    bool result = true;
    // A formula takes precedence, and response_curve is read only without one. If no function can
    // be made from the formula, the link stays in the model, still gets the remaining settings and
    // makes the element fail; it does not fall back to the curve.
    if (const char* formula = attributes.GetValue("formula"))
    {
        // The variable is called x when none is named, so a formula such as 2*x needs no variable
        // attribute.
        const char* variable = attributes.GetValue("variable");
        Math::IFunction* function =
            Math::CreateFunctionFromFormula(formula, variable != nullptr ? variable : "x");
        if (function != nullptr)
        {
            link->SetResponseFunction(function, true);
        }
        else
        {
            AddFormulaError("curve for link", formula);
            result = false;
        }
    }
    else
    {
        link->SetResponseCurve(ParseResponseCurve(attributes, "response_curve"));
    }
    const bool reversed = AddReverseParam(*link, attributes, nullptr);
    const bool enabled = AddEnableParam(*link, attributes, nullptr);
    link->SetNormalized(IsTrue(attributes, "normalized"));
    result = result && reversed && enabled;
    // The mode param comes last and only after a good result, so its own outcome can stand as the
    // answer for the whole element.
    if (GetId(attributes) != nullptr && result)
    {
        return AddModeParam(*link, attributes);
    }
    return result;
}

bool CSkinModelFactory::CreateParamConnection(const IConstNamedAttributes& attributes)
{
    Core::CCharString id1, id2;
    if (!ReadConnectionEnds(attributes, id1, id2))
    {
        return false;
    }
    CCaptureParamConnection* connection = new CCaptureParamConnection();
    m_Model->AddPausable(connection, 1);
    // A connection has a first and a second end of the same param type instead of a source and a
    // destination, so only the setter tells id1 from id2.
    BindObject<TConnectCommand, TICaptureParam>(id1.GetString(), *connection,
                                                &CCaptureParamConnection::SetFirst, *connection);
    BindObject<TConnectCommand, TICaptureParam>(id2.GetString(), *connection,
                                                &CCaptureParamConnection::SetSecond, *connection);
    connection->SetResponseCurve(ParseResponseCurve(attributes, "response_curve"));
    connection->SetDiffMode(Containers::IsAttributeEqual(attributes, "mode", "diff"));
    // The constraint is on unless the attribute says false, like enabled and unlike reverse and
    // normalized, which need the text true.
    connection->SetConstraint(!Containers::IsAttributeEqual(attributes, "constraint", "false"));
    const bool reversed = AddReverseParam(*connection, attributes, nullptr);
    const bool enabled = AddEnableParam(*connection, attributes, nullptr);
    connection->SetNormalized(IsTrue(attributes, "normalized"));
    // As in CreateParamLink, the mode param is added only with an id and after both switches
    // succeeded; otherwise their combined result is the answer.
    if (GetId(attributes) != nullptr && reversed && enabled)
    {
        return AddModeParam(*connection, attributes);
    }
    return reversed && enabled;
}

} // namespace SkinEngine
} // namespace Zephal
