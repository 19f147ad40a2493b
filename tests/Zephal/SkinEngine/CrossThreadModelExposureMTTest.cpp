// A model on one message loop reaching the exposed objects of a model on another loop through
// cross-thread proxies. Each model is built, used and cleared on its own loop; the target is
// cleared with its loop stopped (no queued update of a proxy runs afterwards) while the
// source's loop still runs, and the source goes last.
#include "Support/FunctionCommand.h"
#include "Support/TempFolder.h"
#include "Zephal/CoreUtilities/MemMessageLog.h"
#include "Zephal/DataModel/Objects/CaptureCurve.h"
#include "Zephal/DataModel/Objects/CaptureParam.h"
#include "Zephal/DataModel/Objects/CaptureString.h"
#include "Zephal/DataModel/Objects/CaptureSurface.h"
#include "Zephal/Math/Constant.h"
#include "Zephal/SkinEngine/CrossThreadModelExposure.h"
#include "Zephal/SkinEngine/FindDynamicObject.h"
#include "Zephal/SkinEngine/SkinModel.h"
#include "Zephal/SkinEngine/SkinModelExposure.h"
#include "Zephal/SkinEngine/SkinModelFactory.h"
#include "Zephal/SkinEngine/SkinParser.h"
#include "Zephal/System/Event.h"
#include "Zephal/System/MessageLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>

namespace Zephal
{
namespace
{

using DataModel::Objects::CCaptureCurve;
using DataModel::Objects::CCaptureParam;
using DataModel::Objects::CCaptureString;
using DataModel::Objects::CCaptureSurface;
using SkinEngine::CSkinModel;
using SkinEngine::FindDynamicObject;
using SkinEngine::TICaptureCurve;
using SkinEngine::TICaptureParam;
using SkinEngine::TICaptureString;
using SkinEngine::TICaptureSurface;
using SkinEngine::TIConstCaptureCurve;
using SkinEngine::TIConstCaptureParam;
using SkinEngine::TIConstCaptureString;
using SkinEngine::TIConstCaptureSurface;
using Testing::CFunctionCommand;

void RunOn(System::CMessageLoop& loop, std::function<void()> work)
{
    ASSERT_TRUE(loop.Invoke(new CFunctionCommand(std::move(work)), 1));
}

// Waits until everything posted to the loop so far has run.
void Drain(System::CMessageLoop& loop)
{
    System::CEvent done;
    loop.InvokeAsync(new CFunctionCommand([&done] { done.Set(); }), 1);
    done.Wait(-1);
}

int ValueListeners(Core::IValueChangedEventProvider& object)
{
    return dynamic_cast<Core::CEventProvider&>(object.GetValueChangedEvent()).GetListenersCount();
}

// A source model that counts reads of its exposed objects made off its own thread.
class CSourceModel : public CSkinModel
{
public:
    explicit CSourceModel(System::CMessageLoop& loop)
        : CSkinModel(&loop.GetTimerProvider(), &loop), m_Loop(loop)
    {
    }
    SkinEngine::CDynamicObjectsDictionary& GetExposedObjects() override
    {
        if (!m_Loop.IsLoopThread())
            ++m_ForeignReads;
        return CSkinModel::GetExposedObjects();
    }
    int GetForeignReads() const { return m_ForeignReads.load(); }

private:
    System::CMessageLoop& m_Loop;
    std::atomic<int> m_ForeignReads{0};
};

// The source ("plugin", exposing a read-only param level, a writable curve shape and a
// read-only string title) on one loop, the target on another.
class CrossThreadModelExposureTest : public ::testing::Test
{
protected:
    CrossThreadModelExposureTest()
    {
        RunOn(m_SourceLoop,
              [this]
              {
                  m_Source.reset(new CSourceModel(m_SourceLoop));
                  m_Source->SetName("plugin");
                  m_Level = new CCaptureParam();
                  m_Level->GetInfo().SetMax(1.0f);
                  m_Source->AddConstParam("level", static_cast<TIConstCaptureParam*>(m_Level), 1,
                                          1);
                  m_Shape = new CCaptureCurve();
                  m_Source->AddCurve("shape", static_cast<TICaptureCurve*>(m_Shape), 1, 1);
                  m_Title = new CCaptureString();
                  m_Source->AddConstString("title", static_cast<TIConstCaptureString*>(m_Title), 1,
                                           1);
                  for (const char* id : {"level", "shape", "title"})
                      m_Source->Expose(id);
              });
        RunOn(m_TargetLoop,
              [this] {
                  m_Target.reset(
                      new CSkinModel(&m_TargetLoop.GetTimerProvider(), &m_TargetLoop, &m_Log));
              });
    }

    ~CrossThreadModelExposureTest() override
    {
        // The target goes on its own thread with its loop stopped, so that no queued update
        // reaches a deleted proxy; the proxies detach on the source's thread, which still runs.
        RunOn(m_TargetLoop,
              [this]
              {
                  m_TargetLoop.Stop();
                  m_Target.reset();
              });
        RunOn(m_SourceLoop, [this] { m_Source.reset(); });
    }

    bool Expose(const SkinEngine::ISkinModelExposure* filter)
    {
        bool result = false;
        RunOn(m_TargetLoop,
              [&] {
                  result =
                      SkinEngine::ExposeModelObjectsAcrossThreads(*m_Target, *m_Source, filter);
              });
        return result;
    }

    std::set<std::string> TargetIds()
    {
        std::set<std::string> ids;
        RunOn(m_TargetLoop,
              [&]
              {
                  std::unique_ptr<Containers::IConstValueIterator<const char*>> names(
                      m_Target->GetAllObjects().NewNamesIterator());
                  for (names->First(); !names->IsDone(); names->Next())
                      ids.insert(names->Get());
              });
        return ids;
    }

    template <class I> I* FindInTarget(const char* id)
    {
        I* found = nullptr;
        RunOn(m_TargetLoop,
              [&] { found = FindDynamicObject<I>(m_Target->GetAllObjects(), id, false); });
        return found;
    }

    System::CMessageLoopThread m_SourceLoop;
    System::CMessageLoopThread m_TargetLoop;
    CoreUtilities::CMemMessageLog m_Log;
    std::unique_ptr<CSourceModel> m_Source;
    std::unique_ptr<CSkinModel> m_Target;
    CCaptureParam* m_Level = nullptr; // owned by the source model
    CCaptureCurve* m_Shape = nullptr;
    CCaptureString* m_Title = nullptr;
};

TEST_F(CrossThreadModelExposureTest, EveryKindBecomesItsProxyUnderTheSourceName)
{
    EXPECT_TRUE(Expose(nullptr));
    EXPECT_EQ(0, m_Source->GetForeignReads());

    // level: a read-only param proxy with mask 7 (the object, ".info" and ".default").
    TIConstCaptureParam* level = FindInTarget<TIConstCaptureParam>("plugin.level");
    ASSERT_NE(nullptr, level);
    EXPECT_NE(nullptr, dynamic_cast<SkinEngine::TIConstCaptureParamProxy*>(level));
    EXPECT_EQ(nullptr, FindInTarget<TICaptureParam>("plugin.level"));
    // shape: a writable curve proxy; title: a read-only string proxy.
    TICaptureCurve* shape = FindInTarget<TICaptureCurve>("plugin.shape");
    ASSERT_NE(nullptr, shape);
    EXPECT_NE(nullptr, dynamic_cast<SkinEngine::TICaptureCurveProxy*>(shape));
    TIConstCaptureString* title = FindInTarget<TIConstCaptureString>("plugin.title");
    ASSERT_NE(nullptr, title);
    EXPECT_EQ(nullptr, FindInTarget<TICaptureString>("plugin.title"));
    const std::set<std::string> ids = TargetIds();
    for (const char* id : {"plugin.level.info", "plugin.level.default", "plugin.shape.x_info"})
        EXPECT_EQ(1u, ids.count(id)) << id;

    // Values travel source -> target on the target's thread ...
    RunOn(m_SourceLoop,
          [this]
          {
              m_Level->SetValue(0.75f);
              m_Title->SetValue("on air");
          });
    Drain(m_TargetLoop);
    RunOn(m_TargetLoop,
          [&]
          {
              EXPECT_EQ(0.75f, level->GetValue());
              EXPECT_STREQ("on air", title->GetValue());
          });
    // ... and a write to the writable proxy reaches the source on the source's thread.
    RunOn(m_TargetLoop, [&] { shape->SetValue(Math::CConstantFunction(0.25f)); });
    RunOn(m_SourceLoop, [this] { EXPECT_EQ(0.25f, m_Shape->GetValue().Evaluate(3.0f)); });
}

TEST_F(CrossThreadModelExposureTest, FilterSkipsWhatTheFileDoesNotUse)
{
    SkinEngine::CSkinModelExposure filter;
    filter.DeclareUsed("plugin.level");
    EXPECT_TRUE(Expose(&filter));
    EXPECT_EQ((std::set<std::string>{"plugin.level"}), TargetIds());
    // No proxy was made for shape: nothing listens to it.
    RunOn(m_SourceLoop, [this] { EXPECT_EQ(0, ValueListeners(*m_Shape)); });
}

TEST_F(CrossThreadModelExposureTest, StringsAreAlwaysAddedWithMaskSeven)
{
    // A filter that answers a mask without bit 1: a param would get no object, a string gets
    // one all the same.
    struct CInfoOnlyFilter : SkinEngine::ISkinModelExposure
    {
        void DeclareUsed(const char*) override {}
        int GetParamExposure(const char*) const override { return 2; }
        int GetStringExposure(const char*) const override { return 2; }
        int GetCurveExposure(const char*) const override { return 0; }
        int GetSurfaceExposure(const char*) const override { return 0; }
        bool IsUsed(const char*) const override { return true; }
    } filter;
    EXPECT_TRUE(Expose(&filter));
    EXPECT_NE(nullptr, FindInTarget<TIConstCaptureString>("plugin.title"));
    EXPECT_EQ(nullptr, FindInTarget<TIConstCaptureParam>("plugin.level"));
    EXPECT_EQ(1u, TargetIds().count("plugin.level.info"));
}

TEST_F(CrossThreadModelExposureTest, TakenNameFailsAloneAndItsProxyGoesWithTheTarget)
{
    RunOn(m_TargetLoop, [this] { m_Target->AddParam("plugin.level", new CCaptureParam(), 1, 1); });
    EXPECT_FALSE(Expose(nullptr));
    EXPECT_GT(m_Log.GetMessagesCount(Core::IMessageLog::kError), 0);
    EXPECT_NE(nullptr, FindInTarget<TICaptureCurve>("plugin.shape"));
    EXPECT_NE(nullptr, FindInTarget<TICaptureParam>("plugin.level")); // the target's own
    // The refused proxy is alive (still listening to level) until the target is cleared.
    RunOn(m_SourceLoop, [this] { EXPECT_EQ(1, ValueListeners(*m_Level)); });
    RunOn(m_TargetLoop, [this] { m_Target->Clear(); });
    RunOn(m_SourceLoop,
          [this]
          {
              EXPECT_EQ(0, ValueListeners(*m_Level));
              EXPECT_EQ(0, ValueListeners(*m_Shape));
          });
}

TEST_F(CrossThreadModelExposureTest, UnnamedSourceGivesBareIds)
{
    RunOn(m_SourceLoop, [this] { m_Source->SetName(""); });
    EXPECT_TRUE(Expose(nullptr));
    const std::set<std::string> ids = TargetIds();
    for (const char* id : {"level", "shape", "title"})
        EXPECT_EQ(1u, ids.count(id)) << id;
}

TEST_F(CrossThreadModelExposureTest, SurfaceThatIsAlsoACurveIsProxiedAsASurface)
{
    CCaptureSurface surface;
    CCaptureCurve curve;
    RunOn(m_SourceLoop,
          [&]
          {
              Runtime::CDynamicObject* both = new Runtime::CDynamicObject();
              both->AddInterface<TICaptureCurve>(&curve,
                                                 Runtime::InterfaceIds::kTICaptureObjectCurve);
              both->AddInterface<TIConstCaptureCurve>(
                  &curve, Runtime::InterfaceIds::kTIConstCaptureObjectCurve);
              both->AddInterface<TICaptureSurface>(&surface,
                                                   Runtime::InterfaceIds::kTICaptureObjectSurface);
              both->AddInterface<TIConstCaptureSurface>(
                  &surface, Runtime::InterfaceIds::kTIConstCaptureObjectSurface);
              m_Source->GetExposedObjects().Add("both", both, 1);
          });
    EXPECT_TRUE(Expose(nullptr));
    TICaptureSurface* proxy = FindInTarget<TICaptureSurface>("plugin.both");
    ASSERT_NE(nullptr, proxy);
    EXPECT_NE(nullptr, dynamic_cast<SkinEngine::TICaptureSurfaceProxy*>(proxy));
    EXPECT_EQ(nullptr, FindInTarget<TIConstCaptureCurve>("plugin.both"));
    // The surface and curve outlive the target: clear it while the source's loop runs.
    RunOn(m_TargetLoop, [this] { m_Target->Clear(); });
    RunOn(m_SourceLoop, [this] { m_Source->Clear(); });
}

// A source built from a model file (on the source's loop), its objects exposed by identifier.
// The source model's own name stays "plugin".
class CrossThreadModelFileTest : public CrossThreadModelExposureTest
{
protected:
    void BuildSource(const std::string& body, std::initializer_list<const char*> exposed)
    {
        RunOn(m_SourceLoop,
              [&]
              {
                  m_Parser.reset(new SkinEngine::CSkinParser(&m_FileLog));
                  m_Factory.reset(new SkinEngine::CSkinModelFactory(&m_FileLog, m_Parser.get(),
                                                                    m_Source.get()));
                  ASSERT_TRUE(m_Folder.WriteFile("model.xml", "<MODEL>" + body + "</MODEL>"));
                  ASSERT_TRUE(m_Factory->Parse(m_Folder.Join("model.xml").c_str(), false));
                  m_Source->SetName("plugin");
                  for (const char* id : exposed)
                      EXPECT_TRUE(m_Source->Expose(id)) << id;
              });
    }
    TICaptureParam* SourceParam(const char* id)
    {
        TICaptureParam* found = nullptr;
        RunOn(m_SourceLoop, [&]
              { found = FindDynamicObject<TICaptureParam>(m_Source->GetAllObjects(), id, false); });
        return found;
    }
    void TearDown() override
    {
        RunOn(m_SourceLoop,
              [this]
              {
                  m_Factory.reset();
                  m_Parser.reset();
              });
    }

    Testing::CTempFolder m_Folder{"exposure-items"};
    CoreUtilities::CMemMessageLog m_FileLog;
    std::unique_ptr<SkinEngine::CSkinParser> m_Parser;
    std::unique_ptr<SkinEngine::CSkinModelFactory> m_Factory;
};

// The source's model file has a collection whose count follows n; the skin shows an item's
// parameter. When n drops, the item goes on the source's thread: its proxy lets go of it and
// shows the source's fallback parameter (value and record) until the target goes, instead of
// reading the freed parameter (ASan). A proxy of an item that stays goes on following it.
TEST_F(CrossThreadModelFileTest, AProxyOfAnItemsObjectGoesToTheFallbackWithItsItem)
{
    BuildSource("<PARAM id=\"n\" max=\"4\" default=\"2\"/>"
                "<COLLECTION id=\"c\" count=\"2\" max_count=\"4\">"
                "<PARAM id=\"$item_id$.q\" max=\"1\"/></COLLECTION>"
                "<PARAM_LINK from=\"n\" to=\"c.count\"/>",
                {"n", "c[0].q", "c[1].q"});
    TICaptureParam* n = SourceParam("n");
    TICaptureParam* shown = SourceParam("c[1].q");
    ASSERT_NE(nullptr, n);
    ASSERT_NE(nullptr, shown);
    RunOn(m_SourceLoop, [shown] { shown->SetValue(1.0f); });
    // The skin uses the two parameters themselves (no ".info" or ".default" of them).
    SkinEngine::CSkinModelExposure used;
    used.DeclareUsed("plugin.c[0].q");
    used.DeclareUsed("plugin.c[1].q");
    ASSERT_TRUE(Expose(&used));
    TIConstCaptureParam* first = FindInTarget<TIConstCaptureParam>("plugin.c[0].q");
    TIConstCaptureParam* second = FindInTarget<TIConstCaptureParam>("plugin.c[1].q");
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    RunOn(m_TargetLoop, [&] { EXPECT_EQ(1.0f, second->GetValue()); });

    RunOn(m_SourceLoop, [&] { n->SetValue(1.0f); });
    Drain(m_TargetLoop);
    // The proxy's record is its own copy of its source's: it now reads as the fallback's.
    const std::string fallback = m_Source->GetFallbackParam().GetInfo().GetDescription();
    RunOn(m_TargetLoop,
          [&]
          {
              EXPECT_EQ(fallback, second->GetInfo().GetDescription());
              EXPECT_EQ(m_Source->GetFallbackParam().GetValue(), second->GetValue());
              EXPECT_NE(fallback, first->GetInfo().GetDescription());
              EXPECT_EQ(1.0f, first->GetInfo().GetMax());
          });
    // The item that stays is still followed.
    RunOn(m_SourceLoop,
          [&] {
              FindDynamicObject<TICaptureParam>(m_Source->GetAllObjects(), "c[0].q", false)
                  ->SetValue(1.0f);
          });
    Drain(m_TargetLoop);
    RunOn(m_TargetLoop, [&] { EXPECT_EQ(1.0f, first->GetValue()); });
}

// What a drop of n leaves: the count n drops to and whether c[0] is still there.
struct SCountDrop
{
    float count;
    bool firstItemStays;
};

class CrossThreadCompanionsTest : public CrossThreadModelFileTest,
                                  public ::testing::WithParamInterface<SCountDrop>
{
protected:
    // What an item's companions show, read on the target's thread as a skin does.
    struct SShown
    {
        std::string name;
        float infoMax, defaultValue, min, max;
    };
    SShown Shown(const std::string& item)
    {
        SShown result{"", -1.0f, -1.0f, -1.0f, -1.0f};
        auto* info = FindInTarget<DataModel::Objects::IConstParamInfo>((item + ".info").c_str());
        auto* defaultValue = FindInTarget<TIConstCaptureParam>((item + ".default").c_str());
        auto* min = FindInTarget<TIConstCaptureParam>((item + ".min").c_str());
        auto* max = FindInTarget<TIConstCaptureParam>((item + ".max").c_str());
        if (info == nullptr || defaultValue == nullptr || min == nullptr || max == nullptr)
        {
            ADD_FAILURE() << "companions missing for " << item;
            return result;
        }
        RunOn(m_TargetLoop,
              [&]
              {
                  result = SShown{info->GetName(), info->GetMax(), defaultValue->GetValue(),
                                  min->GetValue(), max->GetValue()};
              });
        return result;
    }
};

// The skin shows an item's parameter through its companions too (its record and the params of
// its default, minimum and maximum). The companions of a proxy are made from the proxy's own
// record, which follows the proxy: when n drops and items go on the source's thread, they show
// the fallback's record, and closing the skin afterwards touches nothing of the removed items
// (ASan). The companions of an item that stays go on showing its record.
TEST_P(CrossThreadCompanionsTest, CompanionsOfAProxyFollowItToTheFallbackWithItsItem)
{
    BuildSource("<PARAM id=\"n\" max=\"4\" default=\"2\"/>"
                "<COLLECTION id=\"c\" count=\"2\" max_count=\"4\">"
                "<PARAM id=\"$item_id$.q\" name=\"Q\" min=\"1\" max=\"4\" default=\"3\"/>"
                "</COLLECTION><PARAM_LINK from=\"n\" to=\"c.count\"/>",
                {"n", "c[0].q", "c[1].q"});
    TICaptureParam* n = SourceParam("n");
    ASSERT_NE(nullptr, n);
    SkinEngine::CSkinModelExposure used;
    for (const char* item : {"plugin.c[0].q", "plugin.c[1].q"})
        for (const char* suffix : {"", ".info", ".default", ".min", ".max"})
            used.DeclareUsed((std::string(item) + suffix).c_str());
    ASSERT_TRUE(Expose(&used));
    const SShown before = Shown("plugin.c[1].q");
    EXPECT_EQ("Q", before.name);
    EXPECT_EQ(4.0f, before.infoMax);
    EXPECT_EQ(3.0f, before.defaultValue);
    EXPECT_EQ(1.0f, before.min);
    EXPECT_EQ(4.0f, before.max);

    RunOn(m_SourceLoop, [&] { n->SetValue(GetParam().count); });
    Drain(m_TargetLoop);
    const DataModel::Objects::IConstParamInfo& fallback = m_Source->GetFallbackParam().GetInfo();
    const SShown gone = Shown("plugin.c[1].q");
    EXPECT_EQ(fallback.GetName(), gone.name);
    EXPECT_EQ(fallback.GetMax(), gone.infoMax);
    EXPECT_EQ(fallback.GetDefault(), gone.defaultValue);
    EXPECT_EQ(fallback.GetMin(), gone.min);
    EXPECT_EQ(fallback.GetMax(), gone.max);
    const SShown first = Shown("plugin.c[0].q");
    EXPECT_EQ(GetParam().firstItemStays ? std::string("Q") : fallback.GetName(), first.name);
    EXPECT_EQ(GetParam().firstItemStays ? 4.0f : fallback.GetMax(), first.max);
    // The skin closes (the fixture clears the target): its companions let go of what they
    // follow without touching the removed items.
}

INSTANTIATE_TEST_SUITE_P(OneItemGoesOrEvery, CrossThreadCompanionsTest,
                         ::testing::Values(SCountDrop{1.0f, true}, SCountDrop{0.0f, false}));

// The skin's thread reads an item's record (through the proxy and its ".info" companion) while
// the source's thread takes the count to 0 and destroys the item. The reader touches only the
// proxy's own copy of the record, so under ThreadSanitizer no read of it races with the item's
// destruction, and under ASan nothing reads freed memory.
TEST_F(CrossThreadModelFileTest, TheSkinReadsAnItemsRecordWhileTheItemGoes)
{
    BuildSource("<PARAM id=\"n\" max=\"4\" default=\"2\"/>"
                "<COLLECTION id=\"c\" count=\"2\" max_count=\"4\">"
                "<PARAM id=\"$item_id$.q\" max=\"4\"/></COLLECTION>"
                "<PARAM_LINK from=\"n\" to=\"c.count\"/>",
                {"n", "c[1].q"});
    TICaptureParam* n = SourceParam("n");
    ASSERT_NE(nullptr, n);
    SkinEngine::CSkinModelExposure used;
    used.DeclareUsed("plugin.c[1].q");
    used.DeclareUsed("plugin.c[1].q.info");
    ASSERT_TRUE(Expose(&used));
    TIConstCaptureParam* q = FindInTarget<TIConstCaptureParam>("plugin.c[1].q");
    auto* info = FindInTarget<DataModel::Objects::IConstParamInfo>("plugin.c[1].q.info");
    ASSERT_NE(nullptr, q);
    ASSERT_NE(nullptr, info);

    std::atomic<bool> reading{false};
    std::atomic<bool> dropped{false};
    System::CEvent readerDone;
    float seen = 0.0f;
    m_TargetLoop.InvokeAsync(new CFunctionCommand(
                                 [&]
                                 {
                                     reading = true;
                                     // Reads before, during and once after the drop.
                                     bool last = false;
                                     do
                                     {
                                         last = dropped;
                                         seen += q->GetInfo().GetMax() + info->GetMin();
                                     } while (!last);
                                     readerDone.Set();
                                 }),
                             1);
    while (!reading)
        std::this_thread::yield();
    RunOn(m_SourceLoop, [&] { n->SetValue(0.0f); });
    dropped = true;
    readerDone.Wait(-1);
    Drain(m_TargetLoop);
    const std::string fallback = m_Source->GetFallbackParam().GetInfo().GetDescription();
    RunOn(m_TargetLoop,
          [&]
          {
              EXPECT_EQ(fallback, q->GetInfo().GetDescription());
              EXPECT_EQ(fallback, info->GetDescription());
          });
    EXPECT_GE(seen, 0.0f);
}

// The skin writes values between steps into the instance model's stepped parameters through
// their proxies (typed text, a state, a link): what it reads back right after the write is
// already the value the source holds, in its domain. A real parameter keeps what was written.
TEST_F(CrossThreadModelFileTest, AWriteThroughAProxyReadsBackInTheSourcesDomain)
{
    BuildSource("<PARAM id=\"show\" type=\"boolean\"/>"
                "<PARAM id=\"bands\" type=\"integer\" min=\"1\" max=\"10\" default=\"1\"/>"
                "<PARAM id=\"gain\" min=\"-1\" max=\"1\"/>",
                {"show", "bands", "gain"});
    ASSERT_TRUE(Expose(nullptr));
    struct SCase
    {
        const char* id;
        float written;
        float held;
    };
    for (const SCase& c :
         {SCase{"show", 0.5f, 1.0f}, SCase{"show", 0.7f, 1.0f}, SCase{"show", 0.3f, 0.0f},
          SCase{"bands", 7.5f, 8.0f}, SCase{"bands", 6.4f, 6.0f}, SCase{"bands", 40.0f, 10.0f},
          SCase{"gain", 0.25f, 0.25f}})
    {
        SCOPED_TRACE(testing::Message() << c.id << " " << c.written);
        TICaptureParam* proxy =
            FindInTarget<TICaptureParam>((std::string("plugin.") + c.id).c_str());
        ASSERT_NE(nullptr, proxy);
        float atOnce = -1.0f;
        RunOn(m_TargetLoop,
              [&]
              {
                  proxy->SetValue(c.written);
                  atOnce = proxy->GetValue();
              });
        EXPECT_EQ(c.held, atOnce);
        Drain(m_TargetLoop);
        RunOn(m_TargetLoop, [&] { EXPECT_EQ(c.held, proxy->GetValue()); });
        TICaptureParam* source = SourceParam(c.id);
        ASSERT_NE(nullptr, source);
        RunOn(m_SourceLoop, [&] { EXPECT_EQ(c.held, source->GetValue()); });
    }
}

// The skin writes an item's parameter through its proxy, and the item's own link takes the
// count below it: the write runs on the source's loop, and the item goes once that write has
// returned (ASan: nothing runs in the removed item afterwards); the proxy shows the fallback.
TEST_F(CrossThreadModelFileTest, AWriteThroughAProxyThatRemovesItsOwnItemGoesAfterTheWrite)
{
    BuildSource("<COLLECTION id=\"c\" count=\"2\" max_count=\"4\">"
                "<PARAM id=\"$item_id$.q\" max=\"4\" default=\"2\"/>"
                "<PARAM_LINK from=\"$item_id$.q\" to=\"c.count\"/></COLLECTION>",
                {"c[1].q"});
    SkinEngine::CSkinModelExposure used;
    used.DeclareUsed("plugin.c[1].q");
    ASSERT_TRUE(Expose(&used));
    TICaptureParam* q = FindInTarget<TICaptureParam>("plugin.c[1].q");
    ASSERT_NE(nullptr, q);
    RunOn(m_TargetLoop, [&] { q->SetValue(1.0f); });
    Drain(m_TargetLoop);
    RunOn(m_SourceLoop,
          [this]
          {
              auto* collection =
                  FindDynamicObject<DataModel::ICollection>(m_Source->GetAllObjects(), "c", false);
              ASSERT_NE(nullptr, collection);
              EXPECT_EQ(1, collection->GetCount());
              EXPECT_EQ(nullptr, m_Source->GetAllObjects().Find("c[1].q"));
          });
    const std::string fallback = m_Source->GetFallbackParam().GetInfo().GetDescription();
    RunOn(m_TargetLoop, [&] { EXPECT_EQ(fallback, q->GetInfo().GetDescription()); });
}

TEST_F(CrossThreadModelExposureTest, SourceWhoseThreadIsStoppedGivesNothing)
{
    m_SourceLoop.Stop();
    EXPECT_FALSE(Expose(nullptr));
    EXPECT_TRUE(TargetIds().empty());
    ASSERT_TRUE(m_SourceLoop.Start());
}

} // namespace
} // namespace Zephal
