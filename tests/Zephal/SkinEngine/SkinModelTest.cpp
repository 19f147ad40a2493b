/*
 * Checks how a model registers objects under identifiers, which companions and interfaces it
 * offers for them, and how it lets go of them. For params, curves, surfaces and strings, a mask
 * picks the object itself and companions such as gain.info or gain.max, and a last argument of 1
 * makes the model the owner. Lookups ask for a type, so a null result can mean that the identifier
 * exists but does not offer that type. Objects go in two steps, disconnecting and then deleting,
 * which the fakes record in a journal, while refusals are read from the message log.
 */
#include "Zephal/SkinEngine/SkinModel.h"

#include "Support/FunctionCommand.h"
#include "Support/ManualTimerProvider.h"
#include "Zephal/DataModel/CaptureValueWrapper.h"
#include "Zephal/DataModel/ConstCaptureValueWrapper.h"
#include "Zephal/DataModel/Objects/CaptureParamTimerProxy.h"
#include "Zephal/CoreUtilities/MemMessageLog.h"
#include "Zephal/SkinEngine/SkinModelCompanions.h"
#include "SkinModelFakes.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <memory>
#include <string>
#include <vector>

using namespace Zephal;
using DataModel::Objects::CCaptureParam;
using DataModel::Objects::CParamInfo;
using DataModel::Objects::IConstParamInfo;
using SkinEngine::CSkinModel;
using SkinEngine::FindDynamicObject;
using SkinEngine::TICaptureParam;
using SkinEngine::TIConstCaptureParam;
using Testing::CCountingCommand;
using Testing::SJournal;

namespace
{

namespace Ids = Runtime::InterfaceIds;

// The minimum -60, the maximum 12 and the default 0 are all different, so one derived value cannot
// pass for another.
void SetGainInfo(CParamInfo& info)
{
    info.SetName("Gain");
    info.SetUnit("dB");
    info.SetMin(-60.0f);
    info.SetMax(12.0f);
    info.SetDefault(0.0f);
}

// The fakes are params and wrappers at once: the caller says which face it registers.
SkinEngine::TICaptureParamWrapper* Wrapper(Testing::CFakeParamWrapper* wrapper)
{
    return wrapper;
}

// Copies the texts in log order, so a test can compare the whole log at once and notice an extra
// message as well as a missing one.
std::vector<std::string> Texts(const CoreUtilities::CMemMessageLog& log)
{
    std::vector<std::string> texts;
    for (const auto& entry : log)
        texts.push_back(entry.text.GetString());
    return texts;
}

class CSkinModelTest : public ::testing::Test
{
protected:
    CSkinModelTest() : m_Model(nullptr, nullptr, &m_Log) {}

    // The lookups in this fixture pass false, which keeps a miss out of the log. Tests can
    // therefore probe for absent objects and still compare the log exactly.
    TIConstCaptureParam* ConstParam(const char* id)
    {
        return FindDynamicObject<TIConstCaptureParam>(m_Model.GetAllObjects(), id, false);
    }
    // Also null when the identifier belongs to an object that was registered read-only, even if
    // the object's own class is writable.
    TICaptureParam* Param(const char* id)
    {
        return FindDynamicObject<TICaptureParam>(m_Model.GetAllObjects(), id, false);
    }
    const IConstParamInfo* Info(const char* id)
    {
        return FindDynamicObject<IConstParamInfo>(m_Model.GetAllObjects(), id, false);
    }

    // The log and the journal come before the model because they must outlive it: the model is
    // given the log's address, and its objects report their deletion to the journal.
    CoreUtilities::CMemMessageLog m_Log;
    SJournal m_Journal;
    CSkinModel m_Model;
};

// The mask 31 asks for the param and all of its companions, and AddConstParam makes the derived
// values read-only as well. Each has an info of its own: gain.default keeps the source's range of
// -60 to 12, while gain.min and gain.max have a range of a single point.
TEST_F(CSkinModelTest, ReadOnlyParamGetsInfoAndReadOnlyDerivedValues)
{
    CCaptureParam* gain = new CCaptureParam;
    SetGainInfo(gain->GetInfo());
    ASSERT_TRUE(m_Model.AddConstParam("gain", gain, 31, 1));

    EXPECT_EQ(static_cast<TIConstCaptureParam*>(gain), ConstParam("gain"));
    EXPECT_EQ(nullptr, Param("gain")); // registered read-only
    // This is the param's own info and not a copy, so later changes to it are seen through the
    // identifier.
    EXPECT_EQ(&gain->GetInfo(), Info("gain.info"));

    struct SCase
    {
        const char* id;
        const char* name;
        float value;
        float min;
        float max;
        float defaultValue;
    };
    const SCase cases[] = {{"gain.default", "Gain Default", 0.0f, -60.0f, 12.0f, 0.0f},
                           {"gain.min", "Gain Min", -60.0f, -60.0f, -60.0f, -60.0f},
                           {"gain.max", "Gain Max", 12.0f, 12.0f, 12.0f, 12.0f}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.id);
        TIConstCaptureParam* derived = ConstParam(c.id);
        ASSERT_NE(nullptr, derived);
        EXPECT_EQ(nullptr, Param(c.id));
        EXPECT_EQ(c.value, derived->GetValue());
        EXPECT_STREQ(c.name, derived->GetInfo().GetName());
        EXPECT_STREQ("dB", derived->GetInfo().GetUnit());
        EXPECT_EQ(c.min, derived->GetInfo().GetMin());
        EXPECT_EQ(c.max, derived->GetInfo().GetMax());
        EXPECT_EQ(c.defaultValue, derived->GetInfo().GetDefault());
    }

    // The derived values follow the source info.
    CCountingCommand changed;
    ConstParam("gain.max")->GetValueChangedEvent().AddListener(changed);
    // The maximum goes from 12 to 6 on the source only. The derived param must show the new value
    // and raise its own event, since whoever listens to gain.max knows nothing of the source.
    gain->GetInfo().SetMax(6.0f);
    EXPECT_EQ(6.0f, ConstParam("gain.max")->GetValue());
    // At least one event is required; how many a single change of the source raises is left open.
    EXPECT_GE(changed.GetCount(), 1);
    ConstParam("gain.max")->GetValueChangedEvent().RemoveListener(&changed);
    EXPECT_EQ(0, m_Log.GetMessagesCount());
}

// With a writable source the derived values can be written too, and their range is the whole float
// range instead of the source's. Writing one goes through to the source's info.
TEST_F(CSkinModelTest, CaptureParamGetsWritableDerivedValuesThatWriteItsInfo)
{
    CCaptureParam* gain = new CCaptureParam;
    SetGainInfo(gain->GetInfo());
    ASSERT_TRUE(m_Model.AddParam("gain", gain, 31, 1));
    EXPECT_EQ(static_cast<TICaptureParam*>(gain), Param("gain"));

    const struct
    {
        const char* id;
        float value;
    } cases[] = {{"gain.default", 0.0f}, {"gain.min", -60.0f}, {"gain.max", 12.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.id);
        TICaptureParam* derived = Param(c.id);
        ASSERT_NE(nullptr, derived);
        EXPECT_EQ(c.value, derived->GetValue());
        EXPECT_EQ(c.value, derived->GetInfo().GetDefault());
        EXPECT_EQ(-FLT_MAX, derived->GetInfo().GetMin());
        EXPECT_EQ(FLT_MAX, derived->GetInfo().GetMax());
    }

    // The numbers lie outside the source's old range, 20 above 12 and -80 below -60, and arrive
    // unchanged because the derived range does not hold them back.
    Param("gain.max")->SetValue(20.0f);
    EXPECT_EQ(20.0f, gain->GetInfo().GetMax());
    EXPECT_EQ(20.0f, Param("gain.max")->GetValue());
    // The range of the derived param does not follow its value, so the maximum can be moved again
    // later.
    EXPECT_EQ(FLT_MAX, Param("gain.max")->GetInfo().GetMax());
    Param("gain.min")->SetValue(-80.0f);
    EXPECT_EQ(-80.0f, gain->GetInfo().GetMin());
    Param("gain.default")->SetValue(-3.0f);
    EXPECT_EQ(-3.0f, gain->GetInfo().GetDefault());
}

// A model holds thousands of objects of a few interfaces each: their tables are sized for a few.
TEST_F(CSkinModelTest, AnObjectsInterfacesLieInASmallTable)
{
    CCaptureParam* gain = new CCaptureParam;
    ASSERT_TRUE(m_Model.AddParam("gain", gain, 31, 1));
    for (const char* id : {"gain", "gain.max"})
    {
        // The bucket count is read from the concrete class, hence the cast from what the
        // dictionary returns.
        const auto* object =
            dynamic_cast<const Runtime::CDynamicObject*>(m_Model.GetAllObjects().Find(id));
        ASSERT_NE(nullptr, object) << id;
        // The number is exact, so a change in how the model sizes these tables has to be matched
        // here. A companion gets the same size as its source.
        EXPECT_EQ(53, object->GetBucketCount()) << id;
        EXPECT_NE(nullptr, Param(id)) << id;
    }
}

// The mask is a sum of bits, each acting alone: 1 is the object itself, 2 its infos and 16 the
// maximum of a param. For a curve the 2 makes two companions, x_info and y_info.
TEST_F(CSkinModelTest, OnlyTheCompanionsOfTheMaskAreMade)
{
    CCaptureParam* gain = new CCaptureParam;
    SetGainInfo(gain->GetInfo());
    // Only gain.max is used: the param itself is not registered, its .max companion is.
    ASSERT_TRUE(m_Model.AddParam("gain", gain, 16, 1));
    EXPECT_EQ(nullptr, ConstParam("gain"));
    EXPECT_EQ(nullptr, Info("gain.info"));
    EXPECT_EQ(nullptr, ConstParam("gain.min"));
    ASSERT_NE(nullptr, ConstParam("gain.max"));
    EXPECT_EQ(12.0f, ConstParam("gain.max")->GetValue());

    DataModel::Objects::CCaptureCurve* curve = new DataModel::Objects::CCaptureCurve;
    ASSERT_TRUE(m_Model.AddCurve("spectrum", curve, 3, 1));
    EXPECT_NE(nullptr, FindDynamicObject<SkinEngine::TICaptureCurve>(m_Model.GetAllObjects(),
                                                                     "spectrum", false));
    EXPECT_EQ(&curve->GetInfo().GetXInfo(), Info("spectrum.x_info"));
    EXPECT_EQ(&curve->GetInfo().GetYInfo(), Info("spectrum.y_info"));

    DataModel::Objects::CConstCaptureCurve* infosOnly = new DataModel::Objects::CConstCaptureCurve;
    // With 2 alone the curve cannot be found, yet it must live on in the model, since both
    // registered infos are parts of it.
    ASSERT_TRUE(m_Model.AddConstCurve("peak", infosOnly, 2, 1));
    EXPECT_EQ(nullptr, m_Model.GetAllObjects().Find("peak"));
    EXPECT_NE(nullptr, Info("peak.x_info"));
    EXPECT_NE(nullptr, Info("peak.y_info"));
}

// Registration is not rolled back. The map itself goes in, x_info collides, and y_info and z_info
// are no longer tried, so a false result does not mean that nothing was registered.
TEST_F(CSkinModelTest, SurfaceInfosStopAtTheFirstTakenIdentifier)
{
    CCaptureParam* squatter = new CCaptureParam;
    ASSERT_TRUE(m_Model.AddParam("map.x_info", squatter, 1, 1));
    DataModel::Objects::CConstCaptureSurface* surface =
        new DataModel::Objects::CConstCaptureSurface;
    EXPECT_FALSE(m_Model.AddConstSurface("map", surface, 3, 1));
    EXPECT_NE(nullptr, m_Model.GetAllObjects().Find("map"));
    EXPECT_EQ(nullptr, m_Model.GetAllObjects().Find("map.y_info"));
    EXPECT_EQ(nullptr, m_Model.GetAllObjects().Find("map.z_info"));
    EXPECT_EQ(std::vector<std::string>{"'map.x_info' : this object identifier already exists, use "
                                       "another identifier."},
              Texts(m_Log));
}

TEST_F(CSkinModelTest, SecondRegistrationIsRefusedAndMakesNoCompanions)
{
    Testing::CMarkedParam* first = new Testing::CMarkedParam(&m_Journal, "first");
    Testing::CMarkedParam* second = new Testing::CMarkedParam(&m_Journal, "second");
    ASSERT_TRUE(m_Model.AddConstParam("gain", first, 1, 1));
    // The mask 31 asks for companions whose identifiers are still free, but none is made once the
    // object itself is refused; otherwise gain.max would describe a different param than gain. The
    // caller must not delete the object after a false result.
    EXPECT_FALSE(m_Model.AddConstParam("gain", second, 31, 1));
    EXPECT_EQ(static_cast<TIConstCaptureParam*>(first), ConstParam("gain"));
    EXPECT_EQ(nullptr, Info("gain.info"));
    EXPECT_EQ(nullptr, ConstParam("gain.max"));
    EXPECT_EQ(std::vector<std::string>{"'gain' : this object identifier already exists, use "
                                       "another identifier."},
              Texts(m_Log));
    // The refused object is still the model's: it goes with the others.
    EXPECT_TRUE(m_Journal.events.empty());
    // The order is that of handing over, reversed. The second param comes first here although it
    // was never registered.
    m_Model.Clear();
    EXPECT_EQ((std::vector<std::string>{"second deleted", "first deleted"}), m_Journal.events);
}

// With nothing to register there is nothing to keep the object for, so it is deleted inside
// AddParam and the caller's pointer is dead on return. The result is still true, as no identifier
// was refused.
TEST_F(CSkinModelTest, MaskZeroWithOwnershipDeletesAtOnce)
{
    Testing::CMarkedParam* param = new Testing::CMarkedParam(&m_Journal, "p");
    EXPECT_TRUE(m_Model.AddParam("p", param, 0, 1));
    EXPECT_EQ(std::vector<std::string>{"p deleted"}, m_Journal.events);
    EXPECT_EQ(0, m_Model.GetAllObjects().GetCount());

    Testing::CFakeParamWrapper* wrapper = new Testing::CFakeParamWrapper(&m_Journal, "w");
    EXPECT_TRUE(
        m_Model.AddParam("w", static_cast<SkinEngine::TICaptureParamWrapper*>(wrapper), 0, 1));
    // A wrapper normally goes on a list of objects to disconnect. The missing "w disconnected"
    // shows that this one was not left there after its deletion.
    m_Model.Disconnect();
    EXPECT_EQ((std::vector<std::string>{"p deleted", "w deleted"}), m_Journal.events);
}

// Nothing is deleted until everything is disconnected, because objects may still refer to one
// another until then.
TEST_F(CSkinModelTest, ClearDisconnectsEverythingThenDeletesNewestFirst)
{
    Testing::CFakeLink* link = new Testing::CFakeLink(&m_Journal, "link");
    // The link is added first but disconnected last: pausable objects have their turn after the
    // wrappers and collections.
    m_Model.AddPausable(link, 1);
    ASSERT_TRUE(
        m_Model.AddParam("a", Wrapper(new Testing::CFakeParamWrapper(&m_Journal, "a")), 1, 1));
    ASSERT_TRUE(
        m_Model.AddConstString("s", new Testing::CFakeConstStringWrapper(&m_Journal, "s"), 1, 1));
    // A wrapper whose identifier is taken: still disconnected before anything is deleted.
    EXPECT_FALSE(m_Model.AddParam(
        "a", Wrapper(new Testing::CFakeParamWrapper(&m_Journal, "refused")), 1, 1));
    ASSERT_TRUE(m_Model.AddCollection("c", new Testing::CFakeCollection(&m_Journal, "c"), 1));
    m_Model.Clear();
    // The objects were handed over as link, a, s, refused, c, and the deletions are exactly the
    // reverse. The disconnections keep that order except for the link.
    const std::vector<std::string> expected = {
        "a disconnected",    "s disconnected", "refused disconnected", "c disconnected",
        "link disconnected", "c deleted",      "refused deleted",      "s deleted",
        "a deleted",         "link deleted"};
    EXPECT_EQ(expected, m_Journal.events);
    EXPECT_EQ(0, m_Model.GetAllObjects().GetCount());

    // The fallbacks live on.
    EXPECT_STREQ("?", m_Model.GetFallbackParam().GetInfo().GetName());
    // The fallbacks are not in the dictionaries that Clear empties. Each kind has one of its own,
    // and its description tells what was not found.
    EXPECT_STREQ("Parameter not found", m_Model.GetFallbackParam().GetInfo().GetDescription());
    EXPECT_STREQ("?", m_Model.GetFallbackParam().GetInfo().GetUnit());
    EXPECT_EQ(0.0f, m_Model.GetFallbackParam().GetValue());
    EXPECT_STREQ("?", m_Model.GetFallbackCurve().GetInfo().GetName());
    EXPECT_STREQ("Curve not found", m_Model.GetFallbackCurve().GetInfo().GetDescription());
    EXPECT_STREQ("?", m_Model.GetFallbackCurve().GetInfo().GetXInfo().GetName());
    EXPECT_STREQ("Surface not found", m_Model.GetFallbackSurface().GetInfo().GetDescription());
    EXPECT_STREQ("?", m_Model.GetFallbackSurface().GetInfo().GetZInfo().GetUnit());
    EXPECT_STREQ("?", m_Model.GetFallbackString().GetValue());
    EXPECT_STREQ("String not found", m_Model.GetFallbackString().GetInfo().GetDescription());
    EXPECT_STREQ("?", m_Model.GetFallbackAction().GetActionInfo().GetName());
    EXPECT_STREQ("Action not found", m_Model.GetFallbackAction().GetActionInfo().GetDescription());
}

// The pointer type passed to AddParam decides the lists and interfaces, not everything the
// object's class could offer. That is why the proxy shows no refresh time and the timer proxy is
// missing from the journal at the end.
TEST_F(CSkinModelTest, ListsFollowTheAcceptedType)
{
    ASSERT_TRUE(m_Model.AddParam("proxy",
                                 static_cast<SkinEngine::TICaptureParamProxy*>(
                                     new Testing::CFakeParamProxy(&m_Journal, "proxy")),
                                 1, 1));
    Testing::CFakeParamTimerProxy* timer = new Testing::CFakeParamTimerProxy(&m_Journal, "timer");
    ASSERT_TRUE(
        m_Model.AddParam("timer", static_cast<SkinEngine::TICaptureParamTimerProxy*>(timer), 1, 1));
    // A timer proxy offers its refresh time and goes on no list.
    Core::IRefreshTime* refresh = Runtime::GetObjectAs<Core::IRefreshTime>(
        *m_Model.GetAllObjects().Find("timer"), Ids::kIRefreshTime);
    EXPECT_EQ(static_cast<Core::IRefreshTime*>(timer), refresh);
    EXPECT_EQ(nullptr, Runtime::GetObjectAs<Core::IRefreshTime>(
                           *m_Model.GetAllObjects().Find("proxy"), Ids::kIRefreshTime));

    // Proxies are updated even when the state has no entries, so an empty one is enough to show
    // who is on the list.
    CSkinModel::CState state;
    m_Model.ApplyState(state);
    EXPECT_EQ(std::vector<std::string>{"proxy updated"}, m_Journal.events);
}

// AddAction takes no mask, so no companion such as about.info is made. AddConstCollection hides
// the writable interface, although the object itself has it.
TEST_F(CSkinModelTest, ActionsAndCollectionsOfferOnlyTheirFaces)
{
    DataModel::Objects::CAction* action = new DataModel::Objects::CAction;
    ASSERT_TRUE(m_Model.AddAction("about", action, 1));
    EXPECT_EQ(static_cast<DataModel::Objects::IConstAction*>(action),
              FindDynamicObject<DataModel::Objects::IConstAction>(m_Model.GetAllObjects(), "about",
                                                                  true));
    EXPECT_EQ(nullptr, ConstParam("about"));
    EXPECT_EQ(nullptr, Info("about.info"));
    EXPECT_FALSE(m_Model.AddAction("about", new DataModel::Objects::CAction, 1));

    Testing::CFakeCollection* items = new Testing::CFakeCollection(&m_Journal, "items");
    ASSERT_TRUE(m_Model.AddConstCollection("items", items, 1));
    // These lookups pass true, which logs a miss: asking for ICollection adds the second message
    // below, and a lookup that succeeds adds none.
    EXPECT_NE(nullptr, FindDynamicObject<DataModel::IConstCollection>(m_Model.GetAllObjects(),
                                                                      "items", true));
    EXPECT_EQ(nullptr,
              FindDynamicObject<DataModel::ICollection>(m_Model.GetAllObjects(), "items", true));
    EXPECT_EQ(std::vector<std::string>(
                  {"'about' : this object identifier already exists, use another identifier.",
                   "items: Unknown collection identifier (wrong object type)."}),
              Texts(m_Log));
}

// The model starts off, so the first Enable is a change and the second is not. Disconnect switches
// the model off as well, which raises the second event.
TEST_F(CSkinModelTest, EnableNotifiesOnChangesOnly)
{
    CCountingCommand changed;
    m_Model.GetEnableChangedEvent().AddListener(changed);
    EXPECT_FALSE(m_Model.IsEnabled());
    m_Model.Enable(true);
    m_Model.Enable(true);
    EXPECT_EQ(1, changed.GetCount());
    m_Model.Disconnect();
    EXPECT_FALSE(m_Model.IsEnabled());
    EXPECT_EQ(2, changed.GetCount());
    m_Model.GetEnableChangedEvent().RemoveListener(&changed);
}

// Two events are told apart. The changed event follows the persistent objects whatever their flag,
// while the notify event needs the true given to MakePersistent: the counts go 1 and 1 for
// notified, then 2 and 1 for quiet.
TEST_F(CSkinModelTest, PersistentObjectsReportTheirChanges)
{
    CCaptureParam* notified = new CCaptureParam;
    notified->GetInfo().SetMax(10.0f);
    CCaptureParam* quiet = new CCaptureParam;
    quiet->GetInfo().SetMax(10.0f);
    Testing::CFakeCollection* voices = new Testing::CFakeCollection(&m_Journal, "voices");
    ASSERT_TRUE(m_Model.AddParam("notified", notified, 1, 1));
    ASSERT_TRUE(m_Model.AddParam("quiet", quiet, 1, 1));
    ASSERT_TRUE(m_Model.AddCollection("voices", voices, 1));
    ASSERT_TRUE(m_Model.AddAction("action", new DataModel::Objects::CAction, 1));

    EXPECT_TRUE(m_Model.MakePersistent("notified", true));
    EXPECT_FALSE(m_Model.MakePersistent("notified", true));
    EXPECT_TRUE(m_Model.MakePersistent("quiet", false));
    EXPECT_TRUE(m_Model.MakePersistent("voices", false));
    EXPECT_TRUE(m_Model.MakePersistent("action", true)); // nothing to follow
    EXPECT_FALSE(m_Model.MakePersistent("absent", true));
    // The four are notified, quiet, voices and action. The action counts although it has no change
    // to report, and the repeated and absent identifiers add nothing.
    EXPECT_EQ(4, m_Model.GetPersistentObjects().GetCount());

    CCountingCommand changed;
    CCountingCommand notify;
    m_Model.GetPersistentObjectChangedEvent().AddListener(changed);
    m_Model.GetPersistentObjectNotifyEvent().AddListener(notify);
    notified->SetValue(1.0f);
    EXPECT_EQ(1, changed.GetCount());
    EXPECT_EQ(1, notify.GetCount());
    quiet->SetValue(1.0f);
    EXPECT_EQ(2, changed.GetCount());
    EXPECT_EQ(1, notify.GetCount());
    voices->SetCount(3);
    EXPECT_EQ(3, changed.GetCount());

    // Disconnect stops the model from following its objects but does not delete them, so they can
    // still be set here, and both counters stay where they were.
    m_Model.Disconnect();
    notified->SetValue(2.0f);
    voices->SetCount(1);
    EXPECT_EQ(3, changed.GetCount());
    EXPECT_EQ(1, notify.GetCount());
    m_Model.GetPersistentObjectChangedEvent().RemoveListener(&changed);
    m_Model.GetPersistentObjectNotifyEvent().RemoveListener(&notify);
}

// Exposing puts the same object, not a copy, into a second dictionary. It fails for an identifier
// that is already exposed or was never registered.
TEST_F(CSkinModelTest, ExposeNeedsARegisteredObjectOnce)
{
    ASSERT_TRUE(m_Model.AddParam("gain", new CCaptureParam, 1, 1));
    EXPECT_TRUE(m_Model.Expose("gain"));
    EXPECT_FALSE(m_Model.Expose("gain"));
    EXPECT_FALSE(m_Model.Expose("absent"));
    EXPECT_EQ(m_Model.GetAllObjects().Find("gain"), m_Model.GetExposedObjects().Find("gain"));
}

TEST_F(CSkinModelTest, RemoveObjectTakesAnIdentifierOutOfEveryDictionary)
{
    CCaptureParam* gain = new CCaptureParam;
    gain->GetInfo().SetMax(10.0f);
    ASSERT_TRUE(m_Model.AddParam("gain", gain, 3, 1));
    ASSERT_TRUE(m_Model.MakePersistent("gain", true));
    ASSERT_TRUE(m_Model.Expose("gain"));
    CCountingCommand changed;
    m_Model.GetPersistentObjectChangedEvent().AddListener(changed);

    {
        // The identifier handed in is the all-objects dictionary's own key.
        std::unique_ptr<Containers::IConstValueIterator<const char*>> names(
            m_Model.GetAllObjects().NewNamesIterator());
        for (names->First(); !names->IsDone(); names->Next())
        {
            if (std::string(names->Get()) == "gain")
            {
                // Removing the entry may free the very string passed in, so RemoveObject must not
                // read it again after that, although it needs the name for three dictionaries.
                m_Model.RemoveObject(names->Get());
                // The iterator now stands on an entry that is gone and must not be moved on.
                break;
            }
        }
    }
    EXPECT_EQ(nullptr, m_Model.GetAllObjects().Find("gain"));
    EXPECT_EQ(nullptr, m_Model.GetPersistentObjects().Find("gain"));
    EXPECT_EQ(nullptr, m_Model.GetExposedObjects().Find("gain"));
    EXPECT_NE(nullptr, Info("gain.info")); // companions stay
    // The pointer is still good, since RemoveObject takes out the identifier without deleting the
    // object. The model no longer follows it, so the counter stays at 0.
    gain->SetValue(3.0f);
    EXPECT_EQ(0, changed.GetCount());
    // An unknown identifier and a null one are both accepted, so callers need not check first.
    m_Model.RemoveObject("absent");
    m_Model.RemoveObject(nullptr);
    m_Model.GetPersistentObjectChangedEvent().RemoveListener(&changed);
}

// The data model's own wrappers and timer proxies pick their overloads without casts, and get
// the faces and lists of their rows.
TEST(SkinModelRowsTest, DataModelObjectsPickTheirRows)
{
    // The timer, the input and the link stand outside the block because the proxies and wrappers
    // in the model refer to them and have to go first.
    Testing::CManualTimerProvider timer;
    CCaptureParam input;
    input.GetInfo().SetMax(10.0f);
    DataModel::Objects::CAction link;
    {
        CSkinModel model(&timer, nullptr);
        EXPECT_EQ(&timer, model.GetTimerProvider());
        EXPECT_EQ(nullptr, model.GetThreadInvoker());

        ASSERT_TRUE(model.AddParam(
            "in", new DataModel::Objects::CCaptureParamTimerProxy(input, timer), 1, 1));
        ASSERT_TRUE(model.AddConstParam(
            "out", new DataModel::Objects::CConstCaptureParamTimerProxy(input, timer), 1, 1));
        Runtime::IDynamicObject* in = model.GetAllObjects().Find("in");
        Runtime::IDynamicObject* out = model.GetAllObjects().Find("out");
        // Both timer proxies offer a refresh time, but only the writable one offers the writable
        // param interface.
        EXPECT_NE(nullptr, Runtime::GetObjectAs<Core::IRefreshTime>(*in, Ids::kIRefreshTime));
        EXPECT_NE(nullptr, Runtime::GetObjectAs<TICaptureParam>(*in, Ids::kTICaptureObjectParam));
        EXPECT_NE(nullptr, Runtime::GetObjectAs<Core::IRefreshTime>(*out, Ids::kIRefreshTime));
        EXPECT_EQ(nullptr, Runtime::GetObjectAs<TICaptureParam>(*out, Ids::kTICaptureObjectParam));

        typedef DataModel::TCaptureValueWrapper<Core::IEnable, IConstParamInfo, CParamInfo, bool,
                                                bool, Core::IEventProvider>
            CEnabledParam;
        // The wrapper shows a bool property as a float param: IsEnabled reads it, Enable writes
        // it, and the event tells when it has changed.
        CEnabledParam* enabled =
            new CEnabledParam(&link, &Core::IConstEnable::IsEnabled, &Core::IEnable::Enable,
                              nullptr, nullptr, &link.GetEnableChangedEvent(), nullptr, nullptr);
        ASSERT_TRUE(model.AddParam("link.enabled", enabled, 1, 1));
        typedef DataModel::TConstCaptureValueWrapper<Core::IConstEnable, IConstParamInfo,
                                                     CParamInfo, bool, Core::IEventProvider>
            CAliveParam;
        // This param reads from the very model that owns it, so it has to be disconnected while
        // the model is still whole.
        CAliveParam* alive = new CAliveParam(&model, &Core::IConstEnable::IsEnabled,
                                             &model.GetEnableChangedEvent(), nullptr, nullptr);
        alive->GetInfo().SetMax(1.0f);
        alive->GetInfo().SetDefault(0.0f);
        // The mask 7 is 1 + 2 + 4: the param, its info and its default. The lookup of
        // alive.default confirms the 4.
        ASSERT_TRUE(model.AddConstParam("alive", alive, 7, 1));
        ASSERT_NE(nullptr, FindDynamicObject<TIConstCaptureParam>(model.GetAllObjects(),
                                                                  "alive.default", false));

        model.Enable(true);
        EXPECT_EQ(1.0f, alive->GetValue());
        FindDynamicObject<TICaptureParam>(model.GetAllObjects(), "link.enabled", false)
            ->SetValue(0.0f);
        EXPECT_FALSE(link.IsEnabled());

        // Disconnect cuts both property params loose before anything goes.
        model.Disconnect();
        EXPECT_FALSE(alive->IsConnected());
        EXPECT_FALSE(enabled->IsConnected());
        // A disconnected wrapper still takes the call but passes nothing on, so the link stays
        // off.
        enabled->SetValue(1.0f);
        EXPECT_FALSE(link.IsEnabled());
    }
    // The model and its proxies are gone by now. A proxy that had not left the timer would be
    // called here after its deletion.
    timer.Tick();
}

// A source param the model does not own may go once the model is disconnected: its derived
// values no longer listen to its info.
TEST(SkinModelLifetimeTest, DerivedValuesLetGoOfABorrowedSourceAtDisconnect)
{
    CSkinModel model(nullptr, nullptr);
    std::unique_ptr<CCaptureParam> gain(new CCaptureParam);
    SetGainInfo(gain->GetInfo());
    // The last 0 leaves the param with its unique_ptr, while the companions still belong to the
    // model.
    ASSERT_TRUE(model.AddParam("gain", gain.get(), 31, 0));
    // The mask 28 is 4 + 8 + 16: the derived values without the param or its info. The cast
    // selects the read-only overload, so derived values of both sorts hang on one source.
    ASSERT_TRUE(model.AddConstParam("level", static_cast<TIConstCaptureParam*>(gain.get()), 28, 0));
    // The order is what counts. Disconnect takes the derived values off the source's info while it
    // still exists, so Clear can delete them later without touching the info that has gone.
    model.Disconnect();
    gain.reset();
    model.Clear();
}

TEST(SkinModelLifetimeTest, NameAndMessageLog)
{
    CoreUtilities::CMemMessageLog first;
    CoreUtilities::CMemMessageLog second;
    CSkinModel model(nullptr, nullptr, &first);
    EXPECT_STREQ("", model.GetName());
    model.SetName("shared");
    EXPECT_STREQ("shared", model.GetName());
    // The return value is the log used until now, and neither log changes hands. The clash below
    // is reported to the second one only.
    EXPECT_EQ(&first, model.SetMessageLog(&second));
    ASSERT_TRUE(model.AddParam("a", new CCaptureParam, 1, 1));
    EXPECT_FALSE(model.AddParam("a", new CCaptureParam, 1, 1));
    EXPECT_EQ(0, first.GetMessagesCount());
    EXPECT_EQ(1, second.GetMessagesCount());
}

} // namespace
