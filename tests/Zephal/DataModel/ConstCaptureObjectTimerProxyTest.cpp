// The timer proxies of curves, surfaces and texts over a fake value factory and a manual timer.
#include "Zephal/DataModel/ConstCaptureObjectTimerProxy.h"

#include "Support/FunctionCommand.h"
#include "Support/ManualTimerProvider.h"
#include "Zephal/DataModel/Objects/CaptureParam.h"
#include "Zephal/DataModel/Objects/CaptureParamTimerProxy.h"
#include "Zephal/DataModel/Objects/CurveInfo.h"
#include "Zephal/DataModel/Objects/StringInfo.h"
#include "Zephal/DataModel/Objects/SurfaceInfo.h"
#include "Zephal/Math/Constant.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

using namespace Zephal;
using DataModel::Objects::CCurveInfo;
using DataModel::Objects::CStringInfo;
using DataModel::Objects::CSurfaceInfo;
using DataModel::Objects::IConstCurveInfo;
using DataModel::Objects::IConstStringInfo;
using DataModel::Objects::IConstSurfaceInfo;
using Math::CConstantFunction;
using Testing::CFunctionCommand;

namespace
{

// The read side of a value factory: every read hands out a new copy and is counted.
template <class Value, class Info>
class TFakeFactory : public virtual DataModel::TIConstCaptureObjectFactory<Value, Info>
{
public:
    Core::IEventProvider& GetValueChangedEvent() override { return changed; }
    Core::IEventProvider& GetBeginCaptureEvent() override { return begun; }
    Core::IEventProvider& GetEndCaptureEvent() override { return ended; }
    bool IsCaptured() const override { return captured; }
    const Info* GetInfo() const override { return info; }
    Info* GetInfo() override { return info; }

    void Begin()
    {
        // The flag changes before the event, so a listener reading IsCaptured in reply sees the
        // new state; End keeps the same order.
        captured = true;
        begun.Notify();
    }
    void End()
    {
        captured = false;
        ended.Notify();
    }

    Core::CEventProvider changed;
    Core::CEventProvider begun;
    Core::CEventProvider ended;
    bool captured = false;
    Info* info = nullptr;
    // Mutable because the derived factories count inside the const GetValue.
    mutable int reads = 0;
};

class CFakeCurveFactory : public TFakeFactory<const Math::IFunction&, IConstCurveInfo>
{
public:
    // The base is already built and ownInfo is constructed before this body runs, so its address
    // is valid here. Tests may set info back to null to act as a source without a description.
    CFakeCurveFactory() { info = &ownInfo; }
    Math::IFunction* GetValue() const override
    {
        // Counted before the failure check, so a refused copy is a read too.
        ++reads;
        return failCopies ? nullptr : new CConstantFunction(value);
    }
    // With inPlace, a constant handed out before takes the value in place.
    bool GetValueInto(Math::IFunction* target) const override
    {
        CConstantFunction* constant = dynamic_cast<CConstantFunction*>(target);
        // A null target also ends here, since dynamic_cast of a null pointer gives null. Returning
        // false leaves the target untouched and the in-place count unchanged, and the reader has
        // to fall back on GetValue.
        if (!inPlace || constant == nullptr)
            return false;
        ++inPlaceReads;
        constant->SetValue(value);
        return true;
    }
    void Set(float v)
    {
        value = v;
        changed.Notify();
    }
    float value = 1.0f;
    bool failCopies = false;
    bool inPlace = false;
    mutable int inPlaceReads = 0;
    CCurveInfo ownInfo;
};

class CFakeTextFactory : public TFakeFactory<const char*, IConstStringInfo>
{
public:
    char* GetValue() const override
    {
        ++reads;
        // Null comes back just for a text set from a null pointer. An empty but non-null text
        // yields a one-byte array holding the terminator.
        if (text.empty() && isNull)
        {
            return nullptr;
        }
        // The extra byte carries the terminator: "first" takes 6 bytes. The caller owns the array
        // and must release it with delete[].
        char* copy = new char[text.size() + 1];
        std::memcpy(copy, text.c_str(), text.size() + 1);
        return copy;
    }
    void Set(const char* t)
    {
        // Null is remembered in its own flag because a std::string cannot be made from a null
        // pointer and would not tell null from empty.
        isNull = t == nullptr;
        text = t != nullptr ? t : "";
        changed.Notify();
    }
    std::string text = "first";
    bool isNull = false;
};

typedef DataModel::TConstCaptureObjectTimerProxy<const Math::IFunction&, IConstCurveInfo>
    CCurveTimerProxy;
typedef DataModel::TConstCaptureObjectTimerProxy<const char*, IConstStringInfo> CTextTimerProxy;

// Writes the events of a proxy into one string, so a test can compare their order as well as their
// number: "b" for begin, "e" for end and "v" plus the current value for a change. It keeps
// references to the proxy's event providers and registers its own members as listeners, so it must
// be destroyed before the proxy.
class CTimerProxyRecorder
{
public:
    template <class P>
    explicit CTimerProxyRecorder(P& proxy, std::function<std::string()> value)
        : m_Value(proxy.GetValueChangedEvent()), m_Begin(proxy.GetBeginCaptureEvent()),
          m_End(proxy.GetEndCaptureEvent()), m_OnValue([this, value] { log += "v" + value(); }),
          m_OnBegin([this] { log += "b"; }), m_OnEnd([this] { log += "e"; })
    {
        m_Value.AddListener(m_OnValue);
        m_Begin.AddListener(m_OnBegin);
        m_End.AddListener(m_OnEnd);
    }
    ~CTimerProxyRecorder()
    {
        m_Value.RemoveListener(&m_OnValue);
        m_Begin.RemoveListener(&m_OnBegin);
        m_End.RemoveListener(&m_OnEnd);
    }
    std::string log;

private:
    Core::IEventProvider& m_Value;
    Core::IEventProvider& m_Begin;
    Core::IEventProvider& m_End;
    CFunctionCommand m_OnValue;
    CFunctionCommand m_OnBegin;
    CFunctionCommand m_OnEnd;
};

struct CTimerProxyFixture : public ::testing::Test
{
    // The value callback reads through the proxy member at the time of the event, so the log shows
    // what a listener would see. The cast to int turns 4.0f into "4", which is why the tests that
    // compare the log use whole numbers.
    CTimerProxyFixture()
        : proxy(new CCurveTimerProxy(&source, &timer)),
          recorder(new CTimerProxyRecorder(
              *proxy, [this] { return std::to_string(int(proxy->GetValue().Evaluate(0.0f))); }))
    {
    }
    ~CTimerProxyFixture() override
    {
        // The recorder goes first because its destructor still uses the proxy's events. The source
        // and the timer are members declared earlier and outlive both.
        recorder.reset();
        proxy.reset();
    }
    CFakeCurveFactory source;
    Testing::CManualTimerProvider timer;
    std::unique_ptr<CCurveTimerProxy> proxy;
    std::unique_ptr<CTimerProxyRecorder> recorder;
};

} // namespace

// TEST_F takes the suite name from the fixture type, so this alias gives the tests their name.
typedef CTimerProxyFixture ConstCaptureObjectTimerProxy;

TEST_F(ConstCaptureObjectTimerProxy, ConstructionTakesACopyAndFiresNothing)
{
    // The single read was made by the proxy's constructor, so a value can be shown before the
    // first tick.
    EXPECT_EQ(1, source.reads);
    EXPECT_EQ(1.0f, proxy->GetValue().Evaluate(0.0f));
    EXPECT_FALSE(proxy->IsCaptured());
    EXPECT_EQ(&source.ownInfo, &proxy->GetInfo());
    EXPECT_EQ(50, proxy->GetRefreshTime());
    EXPECT_EQ(50, timer.GetLastAddedPeriod());
    EXPECT_EQ(1, timer.GetTimersCount());
    EXPECT_EQ("", recorder->log);

    source.Begin();
    // Built while a gesture is already running, this proxy takes over the captured state at once,
    // without a tick.
    CCurveTimerProxy capturing(&source, &timer);
    EXPECT_TRUE(capturing.IsCaptured());
}

TEST_F(ConstCaptureObjectTimerProxy, ChangesBetweenTicksGiveOneReadAndOneEvent)
{
    source.Set(2.0f);
    source.Set(3.0f);
    source.Set(4.0f);
    // The count is still the one from construction. The tick then reads once and gets 4; the
    // values 2 and 3 are never copied.
    EXPECT_EQ(1, source.reads) << "the source's thread only sets a flag";
    timer.Tick();
    EXPECT_EQ(2, source.reads);
    EXPECT_EQ("v4", recorder->log);
    timer.Tick();
    EXPECT_EQ(2, source.reads) << "a tick without a change reads nothing";
    EXPECT_EQ("v4", recorder->log);
}

TEST_F(ConstCaptureObjectTimerProxy, BeginBeforeTheValueAndValueBeforeTheEnd)
{
    source.Begin();
    source.Set(2.0f);
    // Begin and a value are both pending here, and begin has to come out first. At the next tick
    // the value 3 comes before the end, so a listener gets both values inside the gesture.
    timer.Tick();
    source.Set(3.0f);
    source.End();
    timer.Tick();
    EXPECT_EQ("bv2v3e", recorder->log);
    EXPECT_FALSE(proxy->IsCaptured());
}

TEST_F(ConstCaptureObjectTimerProxy, GestureBetweenTicksGivesOnlyTheValue)
{
    source.Begin();
    source.Set(5.0f);
    source.End();
    // By now the source is uncaptured again, the same state the proxy last showed, so neither a
    // begin nor an end is due and the change alone is published.
    timer.Tick();
    EXPECT_EQ("v5", recorder->log);
}

TEST_F(ConstCaptureObjectTimerProxy, PausedPublishesNothingAndResumesWithTheLatest)
{
    proxy->SetPaused(true);
    EXPECT_TRUE(proxy->IsPaused());
    source.Begin();
    source.Set(2.0f);
    source.Set(3.0f);
    // Ticks during a pause must not use up what is pending: the begin and the latest value still
    // come out after resuming, while 2 is lost because 3 replaced it.
    timer.Tick();
    timer.Tick();
    EXPECT_EQ("", recorder->log);
    EXPECT_EQ(1, source.reads);
    EXPECT_FALSE(proxy->IsCaptured());
    proxy->SetPaused(false);
    EXPECT_EQ("", recorder->log) << "resuming publishes at the next tick";
    timer.Tick();
    EXPECT_EQ("bv3", recorder->log);

    // Update publishes also while paused.
    proxy->SetPaused(true);
    source.Set(6.0f);
    // The proxy already shows the source as captured, so this adds "v6" without a second "b".
    proxy->Update();
    EXPECT_EQ("bv3v6", recorder->log);
}

TEST_F(ConstCaptureObjectTimerProxy, RefreshTimeRegistersTheTimerAgain)
{
    const int adds = timer.GetAddCount();
    // Setting the period it already has still adds a registration. The timer count staying at 1
    // shows that the earlier one was removed and not doubled.
    proxy->SetRefreshTime(50);
    EXPECT_EQ(adds + 1, timer.GetAddCount());
    EXPECT_EQ(1, timer.GetTimersCount());
    proxy->SetRefreshTime(20);
    EXPECT_EQ(20, proxy->GetRefreshTime());
    EXPECT_EQ(20, timer.GetLastAddedPeriod());
    proxy->SetRefreshTime(0);
    EXPECT_EQ(1, proxy->GetRefreshTime()) << "periods are at least 1 ms";
    source.Set(8.0f);
    // One millisecond is enough to reach a tick, because the requested period of 0 was raised to
    // 1.
    timer.Advance(1);
    EXPECT_EQ("v8", recorder->log);
}

TEST_F(ConstCaptureObjectTimerProxy, SourceWithoutACopyKeepsAFunctionShown)
{
    source.failCopies = true;
    // The first copy is null, yet GetValue returns a reference, so the proxy needs a function of
    // its own, here one that gives 0. The failed copy after Set must leave that function in place
    // and not replace it with null.
    CCurveTimerProxy failing(&source, &timer);
    EXPECT_EQ(0.0f, failing.GetValue().Evaluate(1.0f));
    source.Set(9.0f);
    failing.Update();
    EXPECT_EQ(0.0f, failing.GetValue().Evaluate(1.0f));

    // GetInfo also returns a reference and must work when the source has no description. The check
    // accepts a null name as well as an empty one.
    source.info = nullptr;
    CCurveTimerProxy noInfo(&source, &timer);
    EXPECT_STREQ("", noInfo.GetInfo().GetName() ? noInfo.GetInfo().GetName() : "");
}

// A source that copies into the kept function in place: the proxy keeps its object, shows the
// new value and still announces it once per tick.
TEST_F(ConstCaptureObjectTimerProxy, SourceCopyingInPlaceKeepsTheObject)
{
    // Switched on after the fixture built the proxy, so the one ordinary read is the constructor's
    // and the tick adds just an in-place read, with 5 as its value.
    source.inPlace = true;
    const Math::IFunction* shown = &proxy->GetValue();
    source.Set(2.0f);
    source.Set(5.0f);
    timer.Tick();
    EXPECT_EQ(1, source.reads);
    EXPECT_EQ(1, source.inPlaceReads);
    EXPECT_EQ(shown, &proxy->GetValue());
    EXPECT_EQ("v5", recorder->log);

    // Refused in place: a new copy replaces the kept one.
    source.inPlace = false;
    // From here on the address in shown may belong to a deleted function, so the value is compared
    // and not the pointer.
    source.Set(6.0f);
    timer.Tick();
    EXPECT_EQ(2, source.reads);
    EXPECT_EQ(6.0f, proxy->GetValue().Evaluate(0.0f));
    EXPECT_EQ("v5v6", recorder->log);
}

TEST_F(ConstCaptureObjectTimerProxy, DestructionUnsubscribes)
{
    recorder.reset();
    // The fixture's destructor resets both pointers again, which does nothing once they are empty.
    proxy.reset();
    EXPECT_EQ(0, source.changed.GetListenersCount());
    EXPECT_EQ(0, source.begun.GetListenersCount());
    EXPECT_EQ(0, source.ended.GetListenersCount());
    EXPECT_EQ(0, timer.GetTimersCount());
}

TEST(ConstCaptureObjectTimerProxyText, SameTextStillFiresAndNullTextIsNull)
{
    CFakeTextFactory source;
    Testing::CManualTimerProvider timer;
    CTextTimerProxy proxy(&source, &timer);
    EXPECT_STREQ("first", proxy.GetValue());
    int changes = 0;
    CFunctionCommand onChange([&] { ++changes; });
    proxy.GetValueChangedEvent().AddListener(onChange);
    // The text is the same, but the proxy goes by the source's notification and does not compare
    // contents, so the change is announced.
    source.Set("first");
    timer.Tick();
    EXPECT_EQ(1, changes);
    source.Set(nullptr);
    timer.Tick();
    EXPECT_EQ(nullptr, proxy.GetValue());
    EXPECT_EQ(2, changes);
    source.info = nullptr;
    CTextTimerProxy noInfo(&source, &timer);
    // EXPECT_STREQ tells null from empty, so the default text must be a real empty string even
    // without a description from the source.
    EXPECT_STREQ("", noInfo.GetInfo().GetDefault());
    // onChange is declared after the proxy and so destroyed before it; it has to be unregistered
    // while both are alive.
    proxy.GetValueChangedEvent().RemoveListener(&onChange);
}

// The skin model holds every timer proxy, parameter or curve, through the shared face: it sets
// the period and asks for a publish through it, and deletes the proxy through it.
TEST(TimerProxyFace, ParamAndCurveProxiesAreHeldAndDeletedThroughTheFace)
{
    typedef DataModel::TIConstCaptureObject<float, DataModel::Objects::IConstParamInfo> ParamFace;
    typedef DataModel::TIConstCaptureObject<const Math::IFunction&, IConstCurveInfo> CurveFace;
    static_assert(
        std::has_virtual_destructor<DataModel::TIConstCaptureObjectTimerProxy<CurveFace>>::value,
        "owners delete timer proxies through the face");

    Testing::CManualTimerProvider timer;
    DataModel::Objects::CCaptureParam input;
    // Raises the maximum so that the values written below, up to 9, fit the range.
    input.GetInfo().SetMax(10.0f);
    DataModel::Objects::CCaptureParam output;
    output.GetInfo().SetMax(10.0f);
    CFakeCurveFactory curve;

    DataModel::TICaptureObjectTimerProxy<ParamFace>* writable =
        new DataModel::Objects::CCaptureParamTimerProxy(input, timer);
    // The first element is the same object as writable, seen through the read-only face. Deleting
    // it in the loop at the end therefore covers writable as well.
    DataModel::TIConstCaptureObjectTimerProxy<ParamFace>* params[] = {
        writable, new DataModel::Objects::CConstCaptureParamTimerProxy(output, timer)};
    DataModel::TIConstCaptureObjectTimerProxy<CurveFace>* curves =
        new CCurveTimerProxy(&curve, &timer);
    EXPECT_EQ(3, timer.GetTimersCount());

    int changes = 0;
    CFunctionCommand onChange([&] { ++changes; });
    // Both lists hold the same three proxies as different base interfaces and own none of them.
    std::vector<DataModel::IProxyValueUpdate*> updates{params[0], params[1], curves};
    std::vector<Core::IRefreshTime*> periods{params[0], params[1], curves};
    for (DataModel::TIConstCaptureObjectTimerProxy<ParamFace>* param : params)
    {
        param->GetValueChangedEvent().AddListener(onChange);
    }
    curves->GetValueChangedEvent().AddListener(onChange);

    for (Core::IRefreshTime* period : periods)
    {
        period->SetRefreshTime(20);
        EXPECT_EQ(20, period->GetRefreshTime());
    }
    input.SetValue(3.0f);
    output.SetValue(4.0f);
    curve.Set(5.0f);
    EXPECT_EQ(0, changes) << "the sources' listeners only take note";
    // The first pass publishes one pending change for each proxy, 3 in all. The second pass finds
    // nothing pending and leaves the count at 3.
    for (DataModel::IProxyValueUpdate* update : updates)
    {
        update->Update();
    }
    EXPECT_EQ(3, changes);
    EXPECT_EQ(3.0f, params[0]->GetValue());
    EXPECT_EQ(4.0f, params[1]->GetValue());
    EXPECT_EQ(5.0f, curves->GetValue().Evaluate(0.0f));
    for (DataModel::IProxyValueUpdate* update : updates)
    {
        update->Update();
    }
    EXPECT_EQ(3, changes) << "nothing pending, nothing published";

    // The writable face writes the source at once.
    writable->SetValue(7.0f);
    EXPECT_EQ(7.0f, input.GetValue());
    EXPECT_EQ(4, changes);

    for (DataModel::TIConstCaptureObjectTimerProxy<ParamFace>* param : params)
    {
        param->GetValueChangedEvent().RemoveListener(&onChange);
        delete param;
    }
    curves->GetValueChangedEvent().RemoveListener(&onChange);
    delete curves;
    EXPECT_EQ(0, timer.GetTimersCount());
    EXPECT_EQ(0, curve.changed.GetListenersCount());
    // The sources change once more after their proxies are gone. Neither these calls nor the tick
    // may reach a deleted proxy, so the count stays at 4.
    input.SetValue(8.0f);
    output.SetValue(9.0f);
    timer.Tick();
    EXPECT_EQ(4, changes);
}
