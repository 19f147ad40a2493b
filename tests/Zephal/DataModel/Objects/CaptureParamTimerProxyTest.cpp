/*
 * Checks proxies that stand in front of a source parameter and pass on its events. The read-only
 * proxy notes source changes and publishes them at the next timer tick as at most one begin, one
 * value and one end, in that order. The writable proxy also forwards writes and gestures to the
 * source and publishes those at once, together with whatever was still waiting. Ticks are run by
 * hand, so the tests can look at the state between a source change and its publication.
 */
#include "Zephal/DataModel/Objects/CaptureParamTimerProxy.h"

#include <gtest/gtest.h>

#include "LinkTestSupport.h"
#include "Support/ManualTimerProvider.h"

using namespace Zephal;
using namespace Zephal::DataModel::Objects;
using Zephal::Testing::CParamRecorder;
using Zephal::Testing::SetRange;

namespace
{

class CaptureParamTimerProxyTest : public ::testing::Test
{
protected:
    // Widens the source range from its initial 0..0, where each write would be stored as 0.
    CaptureParamTimerProxyTest() { SetRange(source, 0.0f, 10.0f); }

    Testing::CManualTimerProvider timer;
    CCaptureParam source;
};

TEST_F(CaptureParamTimerProxyTest, CoalescesChangesUntilTheTick)
{
    CConstCaptureParamTimerProxy proxy(source, timer);
    EXPECT_EQ(50, timer.GetLastAddedPeriod());
    CParamRecorder recorder(proxy, true);
    source.SetValue(1.0f);
    source.SetValue(2.0f);
    source.SetValue(3.0f);
    EXPECT_TRUE(recorder.Events().empty());
    // Reading goes straight to the source, so the proxy already gives 3 while the event is still
    // waiting. The tick then reports 3 once; 1 and 2 are never announced.
    EXPECT_EQ(3.0f, proxy.GetValue());
    timer.Tick();
    EXPECT_EQ("value=3", recorder.Joined());
    timer.Tick();
    EXPECT_EQ("value=3", recorder.Joined());
}

TEST_F(CaptureParamTimerProxyTest, BeginBeforeTheValueEndAfterIt)
{
    CConstCaptureParamTimerProxy proxy(source, timer);
    CParamRecorder recorder(proxy, true);
    source.BeginCapture();
    source.SetValue(4.0f);
    // The captured state follows the published events and not the source, so it turns true with
    // the tick that reports the begin.
    EXPECT_FALSE(proxy.IsCaptured());
    timer.Tick();
    EXPECT_TRUE(proxy.IsCaptured());
    source.SetValue(5.0f);
    timer.Tick();
    // The value and the end arrive in the same tick. The value goes first, so listeners get 6
    // while the gesture is still open.
    source.SetValue(6.0f);
    source.EndCapture();
    timer.Tick();
    EXPECT_EQ("begin value=4 value=5 value=6 end", recorder.Joined());

    // A gesture that begins and ends between two ticks is not seen; its value change is.
    recorder.Clear();
    source.BeginCapture();
    source.SetValue(7.0f);
    source.EndCapture();
    timer.Tick();
    EXPECT_EQ("value=7", recorder.Joined());
}

TEST_F(CaptureParamTimerProxyTest, PausedProxyNotifiesNothingUntilResumed)
{
    CConstCaptureParamTimerProxy proxy(source, timer);
    CParamRecorder recorder(proxy, true);
    proxy.SetPaused(true);
    EXPECT_TRUE(proxy.IsPaused());
    source.BeginCapture();
    source.SetValue(2.0f);
    // A tick during the pause publishes nothing but does not discard the changes either: the first
    // tick after resuming reports both the begin and the value.
    timer.Tick();
    EXPECT_TRUE(recorder.Events().empty());
    proxy.SetPaused(false);
    timer.Tick();
    EXPECT_EQ("begin value=2", recorder.Joined());
}

TEST_F(CaptureParamTimerProxyTest, StartsWithTheSourceGestureStateAndCleansUp)
{
    source.BeginCapture();
    {
        CConstCaptureParamTimerProxy proxy(source, timer);
        // The gesture began before the proxy existed, so its state has to be taken from the source
        // at construction, as no begin event will come for it.
        EXPECT_TRUE(proxy.IsCaptured());
        EXPECT_EQ(&source.GetInfo(), &proxy.GetInfo());
        proxy.SetRefreshTime(20);
        EXPECT_EQ(20, proxy.GetRefreshTime());
        EXPECT_EQ(20, timer.GetLastAddedPeriod());
        EXPECT_EQ(1, timer.GetTimersCount());
    }
    // The proxy's destructor removes its timer and its three listeners. Otherwise the timer and
    // the source, which both live longer, would call a destroyed object.
    EXPECT_EQ(0, timer.GetTimersCount());
    EXPECT_EQ(0, Testing::ListenersCount(source.GetValueChangedEvent()));
    EXPECT_EQ(0, Testing::ListenersCount(source.GetBeginCaptureEvent()));
    EXPECT_EQ(0, Testing::ListenersCount(source.GetEndCaptureEvent()));
}

TEST_F(CaptureParamTimerProxyTest, WritableProxyActsAndNotifiesAtOnce)
{
    CCaptureParamTimerProxy proxy(source, timer);
    CParamRecorder recorder(proxy, true);
    proxy.BeginCapture();
    proxy.SetValue(8.0f);
    proxy.EndCapture();
    EXPECT_EQ(8.0f, source.GetValue());
    EXPECT_FALSE(source.IsCaptured());
    EXPECT_EQ("begin value=8 end", recorder.Joined());
    // The changes have already been published by the calls themselves, so this tick must not
    // report them a second time.
    timer.Tick();
    EXPECT_EQ("begin value=8 end", recorder.Joined());

    // A source change still waiting for its tick is published with the write.
    recorder.Clear();
    source.SetValue(1.0f);
    // The source already holds 1, so this write changes nothing there. It still publishes the
    // change that was waiting, without a tick.
    proxy.SetValue(1.0f);
    EXPECT_EQ("value=1", recorder.Joined());
}

} // namespace
