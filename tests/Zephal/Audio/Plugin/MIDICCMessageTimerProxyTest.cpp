#include "Zephal/Audio/Plugin/MIDICCMessageTimerProxy.h"

#include <gtest/gtest.h>

#include <vector>

#include "Support/FunctionCommand.h"
#include "Support/ManualTimerProvider.h"

using namespace Zephal;
using namespace Zephal::Audio::Plugin;

TEST(MIDICCMessageTimerProxyTest, ChangesWithinOnePeriodGiveOneNotification)
{
    CMIDICCMessage source;
    Testing::CManualTimerProvider timer;
    int fired = 0;
    Testing::CFunctionCommand listener([&fired] { ++fired; });
    {
        CConstMIDICCMessageTimerProxy proxy(source, timer);
        proxy.GetChangedEvent().AddListener(listener);
        EXPECT_EQ(50, proxy.GetRefreshTime());
        EXPECT_EQ(1, timer.GetAddCount());

        source.SetChannel(1);
        source.SetNumber(2);
        source.SetValue(3);
        EXPECT_EQ(0, fired);
        timer.Advance(50);
        EXPECT_EQ(1, fired);
        // The proxy reads the source now.
        EXPECT_EQ(1, proxy.GetChannel());
        EXPECT_EQ(2, proxy.GetNumber());
        EXPECT_EQ(3, proxy.GetValue());
        timer.Advance(50);
        EXPECT_EQ(1, fired);

        proxy.SetRefreshTime(200);
        EXPECT_EQ(200, proxy.GetRefreshTime());
        source.SetValue(4);
        timer.Advance(199);
        EXPECT_EQ(1, fired);
        timer.Advance(1);
        EXPECT_EQ(2, fired);

        proxy.SetRefreshTime(0);
        EXPECT_EQ(1, proxy.GetRefreshTime());
        proxy.GetChangedEvent().RemoveListener(&listener);
    }
    // Destruction leaves neither a timer nor a listener behind.
    EXPECT_EQ(0, timer.GetTimersCount());
    EXPECT_EQ(
        0, dynamic_cast<System::CMTEventProvider&>(source.GetChangedEvent()).GetListenersCount());
}

namespace
{

// One step of a listening scenario: A and B are two listeners of the proxy; each is added at
// most once and removed at most once.
enum class EStep
{
    kAddA,
    kAddB,
    kRemoveA,
    kRemoveB,
    kChange,       // the source changes (the audio thread's write)
    kTick,         // 50 ms of the timer's time
    kSlow,         // refresh time 200 ms
    kRemoveInTick, // A removes itself from inside its next notification
};

struct SListeningCase
{
    const char* name;
    std::vector<EStep> steps;
    int timers;        // the proxy's timers at the end
    int notifications; // of A and B together
    int period;        // of the last timer started, -1 when none was
};

} // namespace

// The proxy's timer runs only while someone listens: nobody listening, no timer at all (an idle
// instance's thread never wakes for it); the first listener starts it, the last one stops it.
TEST(MIDICCMessageTimerProxyTest, TicksOnlyWhileListenedTo)
{
    using E = EStep;
    const SListeningCase cases[] = {
        {"nobody listens: no timer, whatever the source does",
         {E::kChange, E::kTick, E::kChange, E::kTick},
         0,
         0,
         -1},
        {"a listener starts the timer and hears the next change",
         {E::kAddA, E::kChange, E::kTick},
         1,
         1,
         50},
        {"a change before the first listener is no news to it",
         {E::kChange, E::kAddA, E::kTick, E::kTick},
         1,
         0,
         50},
        {"the last listener to go stops the timer",
         {E::kAddA, E::kAddB, E::kRemoveA, E::kChange, E::kTick, E::kRemoveB},
         0,
         1,
         50},
        {"a change after the last listener went is heard by nobody",
         {E::kAddA, E::kRemoveA, E::kChange, E::kTick},
         0,
         0,
         50},
        {"a refresh time set while idle is the next start's",
         {E::kSlow, E::kAddA, E::kChange, E::kTick},
         1,
         0,
         200},
        {"a listener that leaves in its notification stops the timer",
         {E::kAddA, E::kRemoveInTick, E::kChange, E::kTick, E::kChange, E::kTick},
         0,
         1,
         50},
        {"listeners that come again start it again",
         {E::kAddA, E::kRemoveA, E::kAddB, E::kChange, E::kTick},
         1,
         1,
         50},
    };
    for (const SListeningCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CMIDICCMessage source;
        Testing::CManualTimerProvider timer;
        CConstMIDICCMessageTimerProxy proxy(source, timer);
        int heard = 0;
        bool leave = false;
        Testing::CFunctionCommand b([&heard] { ++heard; });
        Testing::CFunctionCommand* self = nullptr;
        Testing::CFunctionCommand a(
            [&]
            {
                ++heard;
                if (leave)
                    proxy.GetChangedEvent().RemoveListener(self);
            });
        self = &a;
        int value = 0;
        for (EStep step : c.steps)
            switch (step)
            {
            case E::kAddA:
                proxy.GetChangedEvent().AddListener(a);
                break;
            case E::kAddB:
                proxy.GetChangedEvent().AddListener(b);
                break;
            case E::kRemoveA:
                proxy.GetChangedEvent().RemoveListener(&a);
                break;
            case E::kRemoveB:
                proxy.GetChangedEvent().RemoveListener(&b);
                break;
            case E::kChange:
                source.SetValue(++value);
                break;
            case E::kTick:
                timer.Advance(50);
                break;
            case E::kSlow:
                proxy.SetRefreshTime(200);
                break;
            case E::kRemoveInTick:
                leave = true;
                break;
            }
        EXPECT_EQ(c.timers, timer.GetTimersCount());
        EXPECT_EQ(c.timers > 0, proxy.IsTicking());
        EXPECT_EQ(c.notifications, heard);
        EXPECT_EQ(c.period, timer.GetLastAddedPeriod());
        // The values are the source's, whoever listened.
        EXPECT_EQ(value, proxy.GetValue());
        proxy.GetChangedEvent().RemoveListener(&a);
        proxy.GetChangedEvent().RemoveListener(&b);
        EXPECT_EQ(0, timer.GetTimersCount());
    }
}
