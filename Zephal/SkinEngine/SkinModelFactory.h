#pragma once
// The model factory: turns the model elements of a skin or model file into the objects of one
// skin model. It parses no XML itself; it registers one command per model element with a skin
// parser, which calls them with each element's expanded attributes.
//
// A file is read twice:
// - PreParse registers the pre-parse handlers and parses the file with root "MODEL": every
//   identifier the file refers to (link ends, formula identifiers, references of value params,
//   persistent and exposed lists, and the element's own id when it is marked persistent or
//   exposed) is declared to the exposure filter. COLLECTION and FOREACH content is recorded and
//   replayed once with the item variable set to "<id>[*]", so that item identifiers are
//   declared as patterns.
// - Parse registers the parse handlers and builds the objects. Unless the caller asks for a
//   pre-parse that has not run yet, it first declares "*", so that every element's object is
//   built. Elements that refer to other objects queue commands; the end of MODEL (OnModelEnd)
//   runs the queues once every object exists: pre-link commands, collection counts, links,
//   then makes the listed objects persistent and exposed, cleans the factory and switches the
//   model on (also after failures, so that one load reports every error).
//
// Handlers answer false (with their message in the log) on bad elements; the parser ANDs them,
// so Parse then logs "Fatal error: model parsing failed" and answers false while the objects
// already built stay in the model. Messages: errors 0, warnings 1, information 2, all at level 0.
//
// Numbers in attributes are read in the C locale as finite floats: "nan", "inf" and values
// beyond the float range leave the value as it was. A value format ("value_format") reaches the
// converter only when it passes CParamValueToText::IsValidFormat; otherwise a warning is logged
// and the previous format stays.
//
// Extension: RegisterParseHandlers registers the handlers in a fixed order; the handlers of the
// link, time-based, action and collection elements slot in where the comments in the source
// say, through RegisterStart/RegisterEnd. Their queued work goes through BindObject and
// BindObjectWithFallback (anything that takes an object by identifier) and AddCountCommand.
//
// Bindings by identifier. Every element that takes an object by its identifier (links,
// connections, formulas, value params, timed objects, actions, and the widgets of the skin UI
// builder) does it through BindObject or BindObjectWithFallback, and there is no other way to
// queue a lookup: the queues themselves are private. Each binding that found its object is
// recorded with the model that holds the object (ISkinModel::AddObjectLink), so that removing
// the object (a collection item going, at a count change during the load, while the editor
// runs or at the close) first lets go of it: a link cuts loose, a widget or formula goes back
// to its model's fallback object. No binding is left on an object that went, also when the
// binding's own first update removes it (a link into an item whose count it lowers): the
// linker then lets go at once instead of being recorded. A FOREACH's
// sources go through the same one path (bound at the pre-link step, their source links
// recorded as linkers). The lookup dictionary itself is not reachable from outside those
// calls (LooksUpIn only tells which it is).
//
// Ownership: the message log, the parser, the model and the parent model are not owned. The
// queued commands are owned until they ran (or Clean deletes them). The handler commands belong
// to the parser once registered; they point at this factory, so the factory must outlive the
// parses that use them.
//
// Threads: one factory runs on the thread that parses; no lock. The model and the parser must
// not be used by another thread during the build.

#include "Zephal/Containers/NamedAttributes.h"
#include "Zephal/Core/CharString.h"
#include "Zephal/Core/Command.h"
#include "Zephal/Core/Destroy.h"
#include "Zephal/Core/Disconnect.h"
#include "Zephal/CoreUtilities/MemMessageLog.h"
#include "Zephal/DataModel/Objects/ParamInfo.h"
#include "Zephal/DataModel/Objects/ParamValueToText.h"
#include "Zephal/SkinEngine/ConnectCommand.h"
#include "Zephal/SkinEngine/SkinModel.h"
#include "Zephal/SkinEngine/SkinModelExposure.h"
#include "Zephal/SkinEngine/SkinParser.h"
#include "Zephal/Core/EnableInterface.h"
#include "Zephal/Core/RefreshTime.h"
#include "Zephal/DataModel/Objects/MuxFunctions.h"
#include "Zephal/DataModel/Objects/Reverse.h"
#include "Zephal/Math/NFunctionsAggregate.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Zephal
{
namespace SkinEngine
{

class CSkinCollection;
class CForEachSkinCollection;
class ISkinCollectionItemFactory;
// This system has no script engine; the hook stays in the factory's signature, always null.
class ISkinScriptEngine;

class CSkinModelFactory
{
public:
    typedef Core::TArgReturnCommand<CSkinModelFactory, bool,
                                    const Containers::IConstNamedAttributes&>
        StartHandler;
    typedef Core::TReturnCommand<CSkinModelFactory, bool> EndHandler;
    typedef bool (CSkinModelFactory::*StartMember)(const Containers::IConstNamedAttributes&);
    typedef bool (CSkinModelFactory::*EndMember)();

    // Stores the arguments (none owned), takes the lookup dictionary and the exposure filter
    // from the parent model when there is one, else from the model, and registers the parse
    // handlers with the parser.
    CSkinModelFactory(CoreUtilities::CMemMessageLog* log, CSkinParser* parser, ISkinModel* model,
                      ISkinModel* parentModel = nullptr, ISkinScriptEngine* scriptEngine = nullptr);
    CSkinModelFactory(const CSkinModelFactory&) = delete;
    CSkinModelFactory& operator=(const CSkinModelFactory&) = delete;
    // Clean.
    virtual ~CSkinModelFactory();

    // A collection item's UI builds into its own model but finds and declares the objects of
    // the parent skin's model.
    void SetParentModel(ISkinModel* parentModel);

    bool PreParse(const char* path);
    bool Parse(const char* path, bool runPreParseFirst);

    void RegisterPreParseHandlers();
    void RegisterParseHandlers();
    // Sets each define as a parser variable.
    void PassDefinesToParser();

    // Declares the attribute's value as used, when the attribute is present.
    void DeclareUsedObject(const Containers::IConstNamedAttributes& attributes, const char* name);
    // Declares every ";"-separated piece (empty pieces too). Null declares nothing.
    void DeclareUsedIds(const char* text);
    // Appends to the persistent identifiers (";" between entries; duplicates are kept).
    void AddPersistentId(const char* identifier);
    void AddExposedId(const char* identifier);
    // Appends the identifier to the persistent list when "persistent" is "true", to the
    // exposed list when "exposed" is "true".
    void DeclareObjectFlags(const char* identifier,
                            const Containers::IConstNamedAttributes& attributes);
    // Empties both identifier lists, clears the pre-parsed flag and deletes every queued
    // command without running it.
    void Clean();

    // The MODEL begin and end steps (also run by the skin UI builder and by collection items).
    bool OnModelBegin(const Containers::IConstNamedAttributes& attributes);
    bool OnModelEnd();

    // Attribute readers shared with the skin UI builder.
    // Reads type, range, default, unit, name, comment and the enumeration of a param record,
    // each attribute name prefixed with prefix (null: none). False when the enumeration string
    // could not be added to the model.
    bool ReadParamInfo(DataModel::Objects::CParamInfo& info,
                       const Containers::IConstNamedAttributes& attributes, const char* prefix);
    // Name from prefix + "name", description from prefix + "comment" (absent: empty).
    template <class Info>
    static bool ReadNameAndComment(Info& info, const Containers::IConstNamedAttributes& attributes,
                                   const char* prefix);
    // "value_format", "content", "value_suffix", "significant_digits".
    bool ReadValueTextOptions(DataModel::Objects::CParamValueToText& valueToText,
                              const Containers::IConstNamedAttributes& attributes);
    // "from" and "to" (absent: empty); false with an error when either is empty.
    bool ReadLinkEnds(const Containers::IConstNamedAttributes& attributes, Core::CCharString& from,
                      Core::CCharString& to);
    // "id1" and "id2"; the same.
    bool ReadConnectionEnds(const Containers::IConstNamedAttributes& attributes,
                            Core::CCharString& id1, Core::CCharString& id2);
    // The param type code of the attribute (see ParseParamType of SkinModelExposure.h).
    static int ParseParamType(const Containers::IConstNamedAttributes& attributes,
                              const char* name);

    // Companion switches of links, connections and timed objects. Each applies its attribute
    // (prefix + "enabled": on unless "false"; prefix + "reverse": on only for "true") and, when
    // "id" is present and not empty and the skins use the name, adds the writable boolean param
    // "id" + "." + prefix + "enabled" (or "reverse"). False only when that name is taken.
    bool AddEnableParam(Core::IEnable& object, const Containers::IConstNamedAttributes& attributes,
                        const char* prefix);
    bool AddReverseParam(DataModel::IReverse& object,
                         const Containers::IConstNamedAttributes& attributes, const char* prefix);
    // Sets the refresh time from the attribute (null: "refresh_time_ms"; absent or not a
    // number: unchanged) and adds the integer param "id" + "." + name (0..1000000 "ms", default
    // the period before the attribute) under the same rules.
    bool AddRefreshTimeParam(Core::IRefreshTime& object,
                             const Containers::IConstNamedAttributes& attributes, const char* name);
    // "mux_function": "max", "min", "mean", "-max", "-min", "-mean", "<", "<=", ">", ">=", "="
    // (exact); anything else the mean.
    static DataModel::Objects::MuxFunction
    ReadMuxFunction(const Containers::IConstNamedAttributes& attributes);
    // "mux_function": "+", "-", "/", "*" give a new point-by-point operation (the caller owns
    // it); anything else null.
    static Math::TNFunctionsAggregate<Math::IFunction>*
    ReadCurveOperation(const Containers::IConstNamedAttributes& attributes);
    // The trigger flag, one link command per ";"-piece of "from" (AddSource) and of "to"
    // (AddDestination), then AddEnableParam. False without queuing when an end list is empty.
    template <class Link>
    bool ConnectMultipleLink(const Containers::IConstNamedAttributes& attributes, Link& link);

    // COLLECTION and FOREACH begin and end steps (the skin UI builder drives the begin steps
    // too). The begin steps start content recording, create the collection (pending until the
    // end step), its ".count" param and its queued count or source connections.
    bool OnCollectionBegin(const Containers::IConstNamedAttributes& attributes);
    bool OnCollectionEnd();
    bool OnForEachBegin(const Containers::IConstNamedAttributes& attributes);
    bool OnForEachEnd();
    // Hand the item factory (taken) to the pending COLLECTION / FOREACH and clear it; without
    // one the factory is deleted. True.
    bool FinishCollection(ISkinCollectionItemFactory* factory);
    bool FinishForEach(ISkinCollectionItemFactory* factory);

    // Binds target to the object named id, at the link step of OnModelEnd (the object may be
    // declared after the element that names it). Connect is one of the commands of
    // ConnectCommand.h (TConnectCommand: member(I*); TConnectByRefCommand: member(I&);
    // TConnectByRefWithIdCommand: member(id, I&)); it looks id up in the lookup dictionary as
    // the interface I, reporting an unknown identifier or an object of another kind (nothing is
    // bound then), and calls member on target with the object found. The model that holds the
    // object (the parent model when there is one, else the model) then records the binding for
    // this factory's model, so that removing the object first lets go of it:
    // - BindObject: linker.Disconnect() (a link, connection or timed object cuts loose);
    // - BindObjectWithFallback: member is called again, with fallback (the model's fallback
    //   object of the kind), so a widget or formula goes on with an object that lives. The
    //   model owns what the binding needs for that.
    // target, linker and fallback are not owned; they must live as long as the factory's model
    // (or, for a widget, until its skin is unloaded).
    template <template <class, class> class Connect, class I, class T, class Member>
    void BindObject(const char* id, T& target, Member member, Core::IDisconnect& linker)
    {
        Core::IDisconnect* bound = &linker;
        QueueBinding(new Connect<T, I>(*m_LookupDictionary, &target, member, id), true, id,
                     [bound] { return bound; });
    }
    template <template <class, class> class Connect, class I, class T, class Member>
    void BindObjectWithFallback(const char* id, T& target, Member member, I& fallback)
    {
        TFallbackBinding<Connect<T, I>, I>* binding = new TFallbackBinding<Connect<T, I>, I>(
            new Connect<T, I>(*m_LookupDictionary, &target, member, id), fallback);
        m_Model->Own(binding);
        QueueBinding(&binding->GetConnect(), false, id,
                     [binding]() -> Core::IDisconnect* { return binding; });
    }

    // The queue of collection counts run by OnModelEnd between the pre-link and the link step;
    // the factory owns what it is given (null is ignored).
    void AddCountCommand(Core::ICommand* command);

    Containers::CNamedAttributes& GetDefines() { return m_Defines; }
    ISkinModelExposure& GetExposure() const { return *m_Exposure; }
    // Whether identifiers are looked up among the model's objects (the parent model's when
    // there is one); the dictionary itself is reached only by the binding calls above.
    bool LooksUpIn(const ISkinModel& model) const
    {
        return m_LookupDictionary == &const_cast<ISkinModel&>(model).GetAllObjects();
    }
    ISkinModel* GetModel() const { return m_Model; }
    ISkinModel* GetParentModel() const { return m_ParentModel; }
    CSkinParser* GetParser() const { return m_Parser; }
    CoreUtilities::CMemMessageLog* GetMessageLog() const { return m_Log; }
    const char* GetPersistentIds() const { return m_PersistentIds.GetString(); }
    const char* GetExposedIds() const { return m_ExposedIds.GetString(); }
    bool IsPreParsed() const { return m_PreParsed; }

protected:
    void RegisterStart(const char* element, StartMember member);
    void RegisterEnd(const char* element, EndMember member);
    void AddMessage(int32_t type, const char* text);
    // The current element's name + text (an error of an element).
    // "Cannot create <what>, invalid formula.", or for a formula over the length or the
    // nesting limit a message that names the limit.
    void AddFormulaError(const char* what, const char* formula);
    void AddElementMessage(int32_t type, const char* text);
    // An integer attribute that must be a whole decimal number (blanks around it allowed):
    // absent leaves value; any other text is an error with the line and value, value stays
    // and the answer is false.
    bool ReadWholeNumberAttribute(const Containers::IConstNamedAttributes& attributes,
                                  const char* name, int& value);

    // Pre-parse handlers.
    bool PreParseSingleLink(const Containers::IConstNamedAttributes& attributes);
    bool PreParseMultiLink(const Containers::IConstNamedAttributes& attributes);
    bool PreParseConnection(const Containers::IConstNamedAttributes& attributes);
    bool PreParseValueObject(const Containers::IConstNamedAttributes& attributes);
    bool PreParseFunctionInvokeAction(const Containers::IConstNamedAttributes& attributes);
    bool PreParseParamReference(const Containers::IConstNamedAttributes& attributes);
    bool PreParseCurveReference(const Containers::IConstNamedAttributes& attributes);
    bool PreParseCurveValueParam(const Containers::IConstNamedAttributes& attributes);
    bool PreParseSurfaceValueParam(const Containers::IConstNamedAttributes& attributes);
    bool PreParseFormulaParam(const Containers::IConstNamedAttributes& attributes);
    bool PreParseFormulaCurve(const Containers::IConstNamedAttributes& attributes);
    bool PreParseFormulaSurface(const Containers::IConstNamedAttributes& attributes);
    bool PreParseIdLists(const Containers::IConstNamedAttributes& attributes);
    bool PreParseCollectionBegin(const Containers::IConstNamedAttributes& attributes);
    bool PreParseCollectionEnd();
    bool PreParseForEachEnd();

    // Parse handlers.
    bool OnModelEndHandler() { return OnModelEnd(); }
    bool CreateParam(const Containers::IConstNamedAttributes& attributes);
    bool CreateCurve(const Containers::IConstNamedAttributes& attributes);
    bool CreateString(const Containers::IConstNamedAttributes& attributes);
    bool CreateFormulaParam(const Containers::IConstNamedAttributes& attributes);
    bool CreateFormulaCurve(const Containers::IConstNamedAttributes& attributes);
    bool CreateFormulaSurface(const Containers::IConstNamedAttributes& attributes);
    bool CreateCurveValueParam(const Containers::IConstNamedAttributes& attributes);
    bool CreateSurfaceValueParam(const Containers::IConstNamedAttributes& attributes);
    bool OnPersistentIds(const Containers::IConstNamedAttributes& attributes);
    bool OnExposedIds(const Containers::IConstNamedAttributes& attributes);
    bool CreateParamLink(const Containers::IConstNamedAttributes& attributes);
    bool CreateParamToStringLink(const Containers::IConstNamedAttributes& attributes);
    bool CreateCurveLink(const Containers::IConstNamedAttributes& attributes);
    bool CreateStringLink(const Containers::IConstNamedAttributes& attributes);
    bool CreateParamMultiLink(const Containers::IConstNamedAttributes& attributes);
    bool CreateCurveMultiLink(const Containers::IConstNamedAttributes& attributes);
    bool CreateStringMultiLink(const Containers::IConstNamedAttributes& attributes);
    bool CreateParamConnection(const Containers::IConstNamedAttributes& attributes);
    bool CreateFunctionInvokeAction(const Containers::IConstNamedAttributes& attributes);
    // Ends content recording; a model item factory over the content, or null without content.
    ISkinCollectionItemFactory* EndRecordedContent();
    bool CreateParamAnimatedLink(const Containers::IConstNamedAttributes& attributes);
    bool CreateParamAnimator(const Containers::IConstNamedAttributes& attributes);
    bool CreateCurveFromParamOverTime(const Containers::IConstNamedAttributes& attributes);
    bool CreateSurfaceFromCurveOverTime(const Containers::IConstNamedAttributes& attributes);
    // "id" + "." + "mode" of a link or connection, when "id" is present and the name is used.
    template <class Object>
    bool AddModeParam(Object& object, const Containers::IConstNamedAttributes& attributes);

    // The pieces of a ";" list, empty pieces included ("" gives one empty piece, "a;;b" three).
    static std::vector<std::string> SplitList(const char* text);
    // The element's "id" when present and not empty, else null.
    static const char* GetId(const Containers::IConstNamedAttributes& attributes);
    // GetId; when there is none, also the error "Cannot create " + what + ", id field is empty.".
    const char* RequireId(const Containers::IConstNamedAttributes& attributes, const char* what);
    // The model's timer provider; null, with an error of the element, when the model has none.
    System::ITimerProvider* RequireTimer();
    // The attribute name with the optional prefix in front.
    static std::string Prefixed(const char* prefix, const char* name);

private:
    // What BindObjectWithFallback leaves with the model: the binding's connect command, handed
    // the fallback object when the bound object goes.
    template <class Command, class I>
    class TFallbackBinding : public virtual Core::IDisconnect, public virtual Core::IDestroy
    {
    public:
        TFallbackBinding(Command* connect, I& fallback) : m_Connect(connect), m_Fallback(&fallback)
        {
        }
        void Disconnect() override { m_Connect->Hand(*m_Fallback); }
        Command& GetConnect() { return *m_Connect; }

    private:
        std::unique_ptr<Command> m_Connect;
        I* m_Fallback; // not owned
    };

    // Queues, for the link step (or the pre-link step, with preLink), the run of connect (owned
    // by the queue when owned is true) and, when it bound, the record of the linker (linker(),
    // asked then) with the model that holds id.
    void QueueBinding(Core::TIReturnCommand<bool>* connect, bool owned, const char* id,
                      std::function<Core::IDisconnect*()> linker, bool preLink = false);
    // A FOREACH's source: bound by identifier at the pre-link step (before the counts run), the
    // source's link (GetSourceLink) recorded as any binding's linker.
    void BindForEachSource(const char* id, CForEachSkinCollection& collection);
    // The model whose objects the lookup dictionary holds: the parent model, else the model.
    ISkinModel& GetHolder() const { return m_ParentModel != nullptr ? *m_ParentModel : *m_Model; }
    // The raw queues run by OnModelEnd, reached only through the binding calls above; the
    // factory owns what it is given (null is ignored).
    void AddPreLinkCommand(Core::TIReturnCommand<bool>* command);
    void AddLinkCommand(Core::TIReturnCommand<bool>* command);
    // Whether "persistent" or "exposed" is "true".
    static bool IsPersistentOrExposed(const Containers::IConstNamedAttributes& attributes);
    // Declares the identifiers the parametrized formula names (params, curves, surfaces).
    template <class Formula> void DeclareFormulaIdentifiers(const Formula& formula);
    // Binds each identifier of the formula object's formula (put back on the model's fallback
    // object of its kind when the object named goes).
    template <class Object> void QueueFormulaBindings(Object& object);
    typedef int (ISkinModelExposure::*ExposureGetter)(const char* identifier) const;
    // A history recorder (History over the timer, starting on fallback) under id, when
    // exposure gives id a mask: "duration_ms" (5000 by default), the refresh time, name,
    // comment and "paused", registered by add(id, history, mask); its source comes from the
    // sourceName attribute at link time; then the "<id>.paused" switch. what names the object
    // in messages.
    template <class History, class Source, class Fallback, class Add>
    bool CreateHistory(const Containers::IConstNamedAttributes& attributes, const char* id,
                       const char* what, ExposureGetter exposure, Fallback* fallback,
                       const char* sourceName, Add add);
    // The end of a recorded COLLECTION or FOREACH in the pre-parse.
    bool ReplayRecordedContent(bool forEach);
    static void AppendId(Core::CCharString& list, const char* identifier);

    // Queued work.
    std::vector<std::unique_ptr<Core::TIReturnCommand<bool>>> m_PreLinkCommands;
    std::vector<std::unique_ptr<Core::ICommand>> m_CountCommands;
    std::vector<std::unique_ptr<Core::TIReturnCommand<bool>>> m_LinkCommands;
    Core::CCharString m_PersistentIds;
    Core::CCharString m_ExposedIds;
    CoreUtilities::CMemMessageLog* m_Log;              // not owned
    CSkinParser* m_Parser;                             // not owned
    ISkinModel* m_Model;                               // not owned
    ISkinModel* m_ParentModel;                         // not owned; null: none
    ISkinScriptEngine* m_ScriptEngine;                 // always null
    ISkinDynamicObjectsDictionary* m_LookupDictionary; // the parent's, else the model's
    ISkinModelExposure* m_Exposure;                    // the parent's, else the model's
    bool m_PreParsed;
    CForEachSkinCollection* m_PendingForEach; // owned by the model
    CSkinCollection* m_PendingCollection;     // owned by the model
    Containers::CNamedAttributes m_Defines;
    // Attribute copies handed to the parser for content recording, until the recording ends.
    std::vector<std::unique_ptr<Containers::CNamedAttributes>> m_RecordingAttributes;
};

template <class Info>
bool CSkinModelFactory::ReadNameAndComment(Info& info,
                                           const Containers::IConstNamedAttributes& attributes,
                                           const char* prefix)
{
    Core::CCharString name(prefix != nullptr ? prefix : "");
    name.Append("name");
    Core::CCharString comment(prefix != nullptr ? prefix : "");
    comment.Append("comment");
    const char* nameText = attributes.GetValue(name.GetString());
    const char* commentText = attributes.GetValue(comment.GetString());
    info.SetName(nameText != nullptr ? nameText : "");
    info.SetDescription(commentText != nullptr ? commentText : "");
    return true;
}

} // namespace SkinEngine
} // namespace Zephal
