#include "Platform/Kit/NSRunLoop.h"

#include "Platform/Kit/KitTestFixture.h"
#include "Platform/Kit/NSAutoreleasePool.h"
#include "Platform/Kit/NSString.h"
#include "Platform/Kit/NSThread.h"
#include "Platform/System/Clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include <poll.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace Platform
{
namespace Kit
{
namespace
{

using Platform::System::CFakeClock;
using Platform::System::CScopedClock;
using Testing::CKitTest;

class RunLoopTest : public CKitTest
{
protected:
    RunLoopTest() : m_Clock(0), m_Scoped(m_Clock) {}

    CFRunLoopTimerRef AddTimer(double delay, double interval, CFRunLoopMode mode,
                               CFRunLoopTimerCallBack callout, void* info)
    {
        CFRunLoopTimerContext context{0, info, nullptr, nullptr, nullptr};
        CFRunLoopTimerRef timer =
            CFRunLoopTimerCreate(kCFAllocatorDefault, CFAbsoluteTimeGetCurrent() + delay, interval,
                                 0, 0, callout, &context);
        CFRunLoopAddTimer(CFRunLoopGetCurrent(), timer, mode);
        return timer;
    }

    bool Pass(CFRunLoopMode mode = kCFRunLoopDefaultMode)
    {
        return CNSRunLoop::GetCurrent()->RunPass(mode);
    }

    CFakeClock m_Clock;
    CScopedClock m_Scoped;
};

void CountFire(CFRunLoopTimerRef, void* info)
{
    ++*static_cast<int*>(info);
}

TEST_F(RunLoopTest, ARepeatingTimerFiresOnScheduleAndSkipsMissedFires)
{
    EXPECT_EQ(0.0, CFAbsoluteTimeGetCurrent()) << "the Platform/System clock drives it";
    int fires = 0;
    CFRunLoopTimerRef timer = AddTimer(1.0, 1.0, kCFRunLoopDefaultMode, &CountFire, &fires);
    EXPECT_EQ(2, GetRetainCount(timer)) << "ours and the run loop's";

    m_Clock.AdvanceMilliseconds(999);
    EXPECT_FALSE(Pass());
    EXPECT_EQ(0, fires);
    m_Clock.AdvanceMilliseconds(1);
    EXPECT_TRUE(Pass());
    EXPECT_EQ(1, fires);
    EXPECT_EQ(2.0, CFRunLoopTimerGetNextFireDate(timer));
    EXPECT_FALSE(Pass()) << "at most once per pass and time";

    m_Clock.AdvanceMilliseconds(5000); // now 6 s: five fires were missed
    EXPECT_TRUE(Pass());
    EXPECT_EQ(2, fires) << "missed fires are skipped, not made up";
    EXPECT_EQ(7.0, CFRunLoopTimerGetNextFireDate(timer));
    EXPECT_FALSE(Pass());

    // Another mode does not fire a default-mode timer, even when it is due.
    m_Clock.AdvanceMilliseconds(1000);
    EXPECT_FALSE(Pass(NSModalPanelRunLoopMode));
    EXPECT_FALSE(Pass(NSEventTrackingRunLoopMode));
    EXPECT_EQ(2, fires);
    EXPECT_TRUE(Pass());
    EXPECT_EQ(3, fires);

    CFRunLoopRemoveTimer(CFRunLoopGetCurrent(), timer, kCFRunLoopDefaultMode);
    EXPECT_EQ(1, GetRetainCount(timer));
    m_Clock.AdvanceMilliseconds(5000);
    EXPECT_FALSE(Pass());
    EXPECT_EQ(3, fires);
    CFRelease(timer);
}

TEST_F(RunLoopTest, NextFireDatesStayOnTheGridOfShortIntervals)
{
    int fires = 0;
    CFRunLoopTimerRef timer = AddTimer(0.05, 0.05, kCFRunLoopDefaultMode, &CountFire, &fires);
    for (int step = 1; step <= 40; ++step)
    {
        m_Clock.AdvanceMilliseconds(50);
        EXPECT_TRUE(Pass()) << "step " << step;
        const double next = CFRunLoopTimerGetNextFireDate(timer);
        EXPECT_GT(next, CFAbsoluteTimeGetCurrent()) << "step " << step;
        EXPECT_LE(next, CFAbsoluteTimeGetCurrent() + 0.05 + 1e-9) << "step " << step;
    }
    EXPECT_EQ(40, fires);
    CFRunLoopTimerInvalidate(timer);
    EXPECT_FALSE(CFRunLoopTimerIsValid(timer));
    EXPECT_EQ(0u, CNSRunLoop::GetCurrent()->GetTimerCount());
    CFRelease(timer);
}

TEST_F(RunLoopTest, ATimerWithoutIntervalFiresOnceAndLeavesTheLoop)
{
    for (double interval : {0.0, -1.0})
    {
        int fires = 0;
        CFRunLoopTimerRef timer =
            AddTimer(0.5, interval, kCFRunLoopDefaultMode, &CountFire, &fires);
        m_Clock.AdvanceMilliseconds(500);
        EXPECT_TRUE(Pass());
        m_Clock.AdvanceMilliseconds(5000);
        EXPECT_FALSE(Pass());
        EXPECT_EQ(1, fires) << interval;
        EXPECT_FALSE(CFRunLoopTimerIsValid(timer));
        EXPECT_EQ(1, GetRetainCount(timer)) << "the loop let go of it";
        // Removing it afterwards, as a timer provider does, is harmless.
        CFRunLoopRemoveTimer(CFRunLoopGetCurrent(), timer, kCFRunLoopDefaultMode);
        CFRelease(timer);
    }
}

struct SSelfRemoving
{
    int Fires = 0;
    CFRunLoopTimerRef Other = nullptr;
};

void RemoveSelf(CFRunLoopTimerRef timer, void* info)
{
    SSelfRemoving* state = static_cast<SSelfRemoving*>(info);
    ++state->Fires;
    CFRunLoopRemoveTimer(CFRunLoopGetCurrent(), timer, kCFRunLoopDefaultMode);
    if (state->Other)
        CFRunLoopRemoveTimer(CFRunLoopGetCurrent(), state->Other, kCFRunLoopDefaultMode);
}

TEST_F(RunLoopTest, ACalloutMayRemoveItsOwnTimerAndOthersDueInTheSamePass)
{
    SSelfRemoving state;
    int otherFires = 0;
    CFRunLoopTimerRef first = AddTimer(1.0, 1.0, kCFRunLoopDefaultMode, &RemoveSelf, &state);
    state.Other = AddTimer(1.5, 1.0, kCFRunLoopDefaultMode, &CountFire, &otherFires);
    m_Clock.AdvanceMilliseconds(2000); // both due; the earlier one removes the later one
    EXPECT_TRUE(Pass());
    EXPECT_EQ(1, state.Fires);
    EXPECT_EQ(0, otherFires);
    EXPECT_EQ(0u, CNSRunLoop::GetCurrent()->GetTimerCount());
    m_Clock.AdvanceMilliseconds(3000);
    EXPECT_FALSE(Pass());
    CFRelease(first);
    CFRelease(state.Other);
}

// Records which timer fired; a timer may run a nested pass of the loop from its callout.
struct SFiring
{
    std::vector<std::string>* Log;
    std::string Name;
    CFRunLoopMode NestedMode = nullptr;
};

void LogFire(CFRunLoopTimerRef, void* info)
{
    SFiring* firing = static_cast<SFiring*>(info);
    firing->Log->push_back(firing->Name);
    if (firing->NestedMode)
        CNSRunLoop::GetCurrent()->RunPass(firing->NestedMode);
}

TEST_F(RunLoopTest, TimersDueTogetherFireInDateOrderAndTiesInTheOrderAdded)
{
    std::vector<std::string> log;
    const struct
    {
        const char* Name;
        double Delay;
    } timers[] = {{"c1", 0.3}, {"a1", 0.1}, {"b", 0.2}, {"a2", 0.1}, {"c2", 0.3}, {"a3", 0.1}};
    std::vector<SFiring> firings;
    for (const auto& t : timers)
        firings.push_back(SFiring{&log, t.Name});
    std::vector<CFRunLoopTimerRef> refs;
    for (size_t i = 0; i < firings.size(); ++i)
        refs.push_back(
            AddTimer(timers[i].Delay, 1.0, kCFRunLoopDefaultMode, &LogFire, &firings[i]));
    m_Clock.AdvanceMilliseconds(500);
    EXPECT_TRUE(Pass());
    EXPECT_EQ((std::vector<std::string>{"a1", "a2", "a3", "b", "c1", "c2"}), log);
    // The next round keeps the same order: each series moved on by its interval.
    log.clear();
    m_Clock.AdvanceMilliseconds(1000);
    EXPECT_TRUE(Pass());
    EXPECT_EQ((std::vector<std::string>{"a1", "a2", "a3", "b", "c1", "c2"}), log);
    for (CFRunLoopTimerRef timer : refs)
    {
        CFRunLoopTimerInvalidate(timer);
        CFRelease(timer);
    }
}

TEST_F(RunLoopTest, ATimerFiredByANestedPassIsNotFiredAgainByTheOuterOne)
{
    // The first timer runs a modal pass from its callout, as an alert opened by a timer does.
    // The common-mode timer due in the same outer pass fires in the modal one; the outer pass
    // goes on with the rest of its due timers and does not fire that one a second time.
    std::vector<std::string> log;
    SFiring opener{&log, "opener", NSModalPanelRunLoopMode};
    SFiring common{&log, "common"};
    SFiring later{&log, "later"};
    SFiring once{&log, "once"};
    CFRunLoopTimerRef t1 = AddTimer(0.1, 1.0, kCFRunLoopDefaultMode, &LogFire, &opener);
    CFRunLoopTimerRef t2 = AddTimer(0.2, 1.0, kCFRunLoopCommonModes, &LogFire, &common);
    CFRunLoopTimerRef t3 = AddTimer(0.3, 1.0, kCFRunLoopDefaultMode, &LogFire, &later);
    CFRunLoopTimerRef t4 = AddTimer(0.25, 0, kCFRunLoopCommonModes, &LogFire, &once);
    m_Clock.AdvanceMilliseconds(500);
    const size_t depth = CNSAutoreleasePool::GetDepth();
    EXPECT_TRUE(Pass());
    EXPECT_EQ((std::vector<std::string>{"opener", "common", "once", "later"}), log);
    EXPECT_EQ(1.2, CFRunLoopTimerGetNextFireDate(t2));
    EXPECT_FALSE(CFRunLoopTimerIsValid(t4));
    EXPECT_EQ(3u, CNSRunLoop::GetCurrent()->GetTimerCount());
    EXPECT_EQ(depth, CNSAutoreleasePool::GetDepth()) << "every callout's pool is gone";
    // Passes after it go on as before.
    log.clear();
    opener.NestedMode = nullptr;
    m_Clock.AdvanceMilliseconds(1000);
    EXPECT_TRUE(Pass());
    EXPECT_EQ((std::vector<std::string>{"opener", "common", "later"}), log);
    for (CFRunLoopTimerRef timer : {t1, t2, t3, t4})
    {
        CFRunLoopTimerInvalidate(timer);
        CFRelease(timer);
    }
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

struct SReentry
{
    CFakeClock* Clock;
    int Fires = 0;
    int Depth = 0;
    int MaxDepth = 0;
};

void FireAndRunModalPasses(CFRunLoopTimerRef, void* info)
{
    SReentry* state = static_cast<SReentry*>(info);
    ++state->Fires;
    state->MaxDepth = std::max(state->MaxDepth, ++state->Depth);
    // A modal loop that lasts several periods of the timer.
    for (int i = 0; i < 3; ++i)
    {
        state->Clock->AdvanceMilliseconds(150);
        CNSRunLoop::GetCurrent()->RunPass(NSModalPanelRunLoopMode);
    }
    --state->Depth;
}

TEST_F(RunLoopTest, ACommonModeTimerIsNotFiredAgainFromInsideItsOwnCallout)
{
    // Its callout runs a modal loop, as a timer that opens an alert does; the timer stays due in
    // every mode meanwhile, yet fires again only once its callout has returned.
    SReentry state{&m_Clock};
    CFRunLoopTimerRef timer =
        AddTimer(0.1, 0.1, kCFRunLoopCommonModes, &FireAndRunModalPasses, &state);
    m_Clock.AdvanceMilliseconds(100);
    EXPECT_TRUE(Pass());
    EXPECT_EQ(1, state.Fires);
    EXPECT_EQ(1, state.MaxDepth);
    m_Clock.AdvanceMilliseconds(100);
    EXPECT_TRUE(Pass(NSModalPanelRunLoopMode)) << "due again after its callout";
    EXPECT_EQ(2, state.Fires);
    EXPECT_EQ(1, state.MaxDepth);
    CFRunLoopTimerInvalidate(timer);
    CFRelease(timer);
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

TEST_F(RunLoopTest, CommonModesTakePartInEveryMode)
{
    int fires = 0;
    CFRunLoopTimerRef timer = AddTimer(1.0, 1.0, kCFRunLoopCommonModes, &CountFire, &fires);
    for (CFRunLoopMode mode : {NSModalPanelRunLoopMode, NSEventTrackingRunLoopMode,
                               kCFRunLoopDefaultMode, "SomeOtherMode"})
    {
        m_Clock.AdvanceMilliseconds(1000);
        EXPECT_TRUE(Pass(mode)) << mode;
    }
    EXPECT_EQ(4, fires);

    // Added in two named modes: removing one keeps the other.
    int twice = 0;
    CFRunLoopTimerRef two = AddTimer(1.0, 1.0, kCFRunLoopDefaultMode, &CountFire, &twice);
    CFRunLoopAddTimer(CFRunLoopGetCurrent(), two, NSModalPanelRunLoopMode);
    EXPECT_EQ(2, GetRetainCount(two)) << "one reference however many modes";
    CFRunLoopRemoveTimer(CFRunLoopGetCurrent(), two, kCFRunLoopDefaultMode);
    m_Clock.AdvanceMilliseconds(1000);
    Pass(kCFRunLoopDefaultMode);
    EXPECT_EQ(0, twice);
    EXPECT_TRUE(Pass(NSModalPanelRunLoopMode));
    EXPECT_EQ(1, twice);
    EXPECT_EQ(CFAbsoluteTimeGetCurrent() + 1.0,
              CNSRunLoop::GetCurrent()->GetNextTimerFireDate(NSModalPanelRunLoopMode));
    CFRunLoopRemoveTimer(CFRunLoopGetCurrent(), two, NSModalPanelRunLoopMode);
    CFRunLoopRemoveTimer(CFRunLoopGetCurrent(), timer, kCFRunLoopCommonModes);
    EXPECT_EQ(0u, CNSRunLoop::GetCurrent()->GetTimerCount());
    CFRelease(two);
    CFRelease(timer);
}

int g_ContextRetains = 0;
int g_ContextReleases = 0;
const void* RetainInfo(const void* info)
{
    ++g_ContextRetains;
    return info;
}
void ReleaseInfo(const void*)
{
    ++g_ContextReleases;
}

void AutoreleaseInCallout(CFRunLoopTimerRef, void* info)
{
    // Each callout has a pool of its own.
    *static_cast<id*>(info) = Autorelease(CNSString::NewWithUTF8String("pooled"));
}

TEST_F(RunLoopTest, TimerContextsAndCalloutPools)
{
    g_ContextRetains = g_ContextReleases = 0;
    id made = nullptr;
    CFRunLoopTimerContext context{0, &made, &RetainInfo, &ReleaseInfo, nullptr};
    CFRunLoopTimerRef timer =
        CFRunLoopTimerCreate(kCFAllocatorDefault, 1.0, 0, 0, 0, &AutoreleaseInCallout, &context);
    EXPECT_EQ(1, g_ContextRetains);
    CFRunLoopAddTimer(CFRunLoopGetCurrent(), timer, kCFRunLoopDefaultMode);
    m_Clock.AdvanceMilliseconds(1000);
    const long strings = GetLiveInstanceCount(CNSString::GetNSStringClass());
    EXPECT_TRUE(Pass());
    EXPECT_NE(nullptr, made);
    EXPECT_EQ(strings, GetLiveInstanceCount(CNSString::GetNSStringClass()));
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
    EXPECT_EQ(0, g_ContextReleases);
    CFRelease(timer);
    EXPECT_EQ(1, g_ContextReleases);
}

std::vector<std::string> g_Performed;

void PerformRecord(id, SEL, id argument)
{
    CNSString* text = static_cast<CNSString*>(AsKitObject(argument));
    g_Performed.push_back(text ? text->GetUTF8String() : "(nil)");
    // Each perform has a pool of its own.
    Autorelease(CNSString::NewWithUTF8String("pooled"));
}

void PerformNoArgument(id, SEL)
{
    g_Performed.push_back("OnCallback");
}

Class PerformerClass()
{
    static Class cls = []
    {
        Class c = AllocateClassPair(nullptr, "RunLoopTest_Performer");
        AddMethod(c, RegisterSelector("record:"), &PerformRecord);
        AddMethod(c, RegisterSelector("OnCallback"), &PerformNoArgument);
        RegisterClassPair(c);
        return c;
    }();
    return cls;
}

TEST_F(RunLoopTest, PerformsRunInPostingOrderInEveryModeAndRetainTheirObjects)
{
    g_Performed.clear();
    id target = CreateInstance(PerformerClass());
    CNSThread* self = CNSThread::CurrentThread();
    const SEL record = RegisterSelector("record:");
    for (const char* text : {"one", "two", "three"})
    {
        CNSString* argument = CNSString::NewWithUTF8String(text);
        PerformSelectorOnThread(target, record, self, argument, false);
        EXPECT_EQ(2, GetRetainCount(argument));
        Release(argument);
    }
    PerformSelectorOnThread(target, RegisterSelector("OnCallback"), self, nullptr, false);
    EXPECT_EQ(5, GetRetainCount(target));
    EXPECT_TRUE(g_Performed.empty()) << "queued, not run";
    EXPECT_EQ(4u, CNSRunLoop::GetCurrent()->GetPendingPerformCount());

    EXPECT_TRUE(Pass(NSModalPanelRunLoopMode));
    EXPECT_EQ((std::vector<std::string>{"one", "two", "three", "OnCallback"}), g_Performed);
    EXPECT_EQ(1, GetRetainCount(target));
    EXPECT_EQ(0, GetLiveInstanceCount(CNSString::GetNSStringClass()));

    // On the target thread with wait set, it runs at once.
    g_Performed.clear();
    PerformSelectorOnThread(target, record, self, nullptr, true);
    EXPECT_EQ((std::vector<std::string>{"(nil)"}), g_Performed);
    EXPECT_EQ(0u, CNSRunLoop::GetCurrent()->GetPendingPerformCount());
    EXPECT_TRUE(GetFaults().empty()) << FaultText();

    // A selector the target does not answer: a fault, and its objects are still released.
    PerformSelectorOnThread(target, RegisterSelector("notThere:"), self, nullptr, false);
    Pass();
    EXPECT_EQ(1u, CountFaults("Kit: unrecognized selector notThere:"));
    EXPECT_EQ(1, GetRetainCount(target));
    Release(target);
}

std::atomic<int> g_TargetDeallocs{0};
Class g_DyingClass = nullptr;
void DyingDealloc(id self, SEL selector)
{
    ++g_TargetDeallocs;
    SendSuperVoid(GetSuperclass(g_DyingClass), self, selector);
}

TEST(RunLoopShutdown, PendingPerformsAreDroppedAndReleased)
{
    ASSERT_TRUE(Initialize());
    if (!g_DyingClass)
    {
        g_DyingClass = AllocateClassPair(nullptr, "RunLoopTest_Dying");
        AddMethod(g_DyingClass, RegisterSelector("dealloc"), &DyingDealloc);
        AddMethod(g_DyingClass, RegisterSelector("record:"), &PerformRecord);
        RegisterClassPair(g_DyingClass);
    }
    g_TargetDeallocs = 0;
    g_Performed.clear();
    id target = CreateInstance(g_DyingClass);
    PerformSelectorOnThread(target, RegisterSelector("record:"), CNSThread::CurrentThread(),
                            nullptr, false);
    Release(target);
    EXPECT_EQ(0, g_TargetDeallocs.load()) << "the pending perform holds it";
    EXPECT_EQ(0, Shutdown());
    EXPECT_EQ(1, g_TargetDeallocs.load());
    EXPECT_TRUE(g_Performed.empty());
}

struct SReadable
{
    int Calls = 0;
    int Fd = -1;
};

void OnReadable(int fd, short revents, void* info)
{
    SReadable* state = static_cast<SReadable*>(info);
    ++state->Calls;
    EXPECT_TRUE(revents & POLLIN);
    char buffer[16];
    EXPECT_GT(read(fd, buffer, sizeof buffer), 0);
}

TEST_F(RunLoopTest, FileDescriptorSourcesAreServedInTheirModes)
{
    int fds[2];
    ASSERT_EQ(0, pipe(fds));
    SReadable state;
    CNSRunLoop* loop = CNSRunLoop::GetCurrent();
    EXPECT_EQ(loop, loop->GetCFRunLoop());
    EXPECT_EQ(CNSThread::CurrentThread(), loop->GetThread());
    const int source =
        loop->AddFdSource(fds[0], POLLIN, &OnReadable, &state, kCFRunLoopDefaultMode);
    ASSERT_GT(source, 0);
    EXPECT_FALSE(Pass()) << "nothing to read";
    ASSERT_EQ(1, write(fds[1], "x", 1));
    EXPECT_FALSE(Pass(NSModalPanelRunLoopMode)) << "a default-mode source";
    EXPECT_EQ(0, state.Calls);
    EXPECT_TRUE(Pass());
    EXPECT_EQ(1, state.Calls);
    EXPECT_TRUE(loop->RemoveFdSource(source));
    EXPECT_FALSE(loop->RemoveFdSource(source));
    ASSERT_EQ(1, write(fds[1], "y", 1));
    EXPECT_FALSE(Pass());

    // In the common modes it is served everywhere, and a pass may wait for it.
    const int common =
        loop->AddFdSource(fds[0], POLLIN, &OnReadable, &state, kCFRunLoopCommonModes);
    EXPECT_TRUE(loop->RunPass(NSEventTrackingRunLoopMode, 10.0)) << "data is ready: no waiting";
    EXPECT_EQ(2, state.Calls);
    loop->RemoveFdSource(common);
    close(fds[0]);
    close(fds[1]);
}

// A client library's queue in front of a descriptor: input it read already waits there, and
// the descriptor no longer polls readable for it.
struct SBuffered
{
    int Queued = 0;
    int Calls = 0;
    short LastEvents = 0;
};

void TakeBuffered(int, short revents, void* info)
{
    SBuffered* state = static_cast<SBuffered*>(info);
    ++state->Calls;
    state->LastEvents = revents;
    state->Queued = 0;
}

bool HasBuffered(void* info)
{
    return static_cast<SBuffered*>(info)->Queued > 0;
}

TEST_F(RunLoopTest, InputBufferedInFrontOfASourceIsServedWithoutWaiting)
{
    int fds[2];
    ASSERT_EQ(0, pipe(fds));
    SBuffered state;
    CNSRunLoop* loop = CNSRunLoop::GetCurrent();
    const int source = loop->AddFdSource(fds[0], POLLIN, &TakeBuffered, &state,
                                         kCFRunLoopCommonModes, &HasBuffered);
    ASSERT_GT(source, 0);
    EXPECT_FALSE(Pass()) << "nothing buffered, nothing to read";
    EXPECT_EQ(0, state.Calls);
    // One pass, in any mode, serves what is buffered though the descriptor is silent, and
    // does not sleep first (a pass that waited would come back only after the wait).
    for (CFRunLoopMode mode : {kCFRunLoopDefaultMode, NSEventTrackingRunLoopMode})
    {
        state.Queued = 2;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_TRUE(loop->RunPass(mode, 30.0));
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
        EXPECT_TRUE(state.LastEvents & POLLIN);
    }
    EXPECT_EQ(2, state.Calls);
    EXPECT_FALSE(Pass());
    EXPECT_EQ(2, state.Calls);
    loop->RemoveFdSource(source);
    close(fds[0]);
    close(fds[1]);
}

struct SNesting
{
    int Fd;
    int Calls = 0;
    CFRunLoopMode NestedMode = nullptr;
};

void ReadAndNest(int fd, short, void* info)
{
    SNesting* state = static_cast<SNesting*>(info);
    ++state->Calls;
    char buffer[16];
    EXPECT_GT(read(fd, buffer, sizeof buffer), 0);
    if (state->NestedMode)
        CNSRunLoop::GetCurrent()->RunPass(state->NestedMode);
}

TEST_F(RunLoopTest, ASourceCallbackMayRunANestedPassAndTheOuterPassServesTheRest)
{
    // Three pipes: the first source's callback runs a modal pass, which polls the common-mode
    // third source (not readable); the outer pass then still serves the second one.
    int pipes[3][2];
    for (auto& p : pipes)
        ASSERT_EQ(0, pipe(p));
    SNesting first{pipes[0][0], 0, NSModalPanelRunLoopMode};
    SNesting second{pipes[1][0]};
    SNesting idle{pipes[2][0]};
    CNSRunLoop* loop = CNSRunLoop::GetCurrent();
    const int ids[3] = {
        loop->AddFdSource(pipes[0][0], POLLIN, &ReadAndNest, &first, kCFRunLoopDefaultMode),
        loop->AddFdSource(pipes[1][0], POLLIN, &ReadAndNest, &second, kCFRunLoopDefaultMode),
        loop->AddFdSource(pipes[2][0], POLLIN, &ReadAndNest, &idle, kCFRunLoopCommonModes)};
    for (int round = 0; round < 3; ++round)
    {
        ASSERT_EQ(1, write(pipes[0][1], "x", 1));
        ASSERT_EQ(1, write(pipes[1][1], "y", 1));
        EXPECT_TRUE(Pass()) << round;
        EXPECT_EQ(round + 1, first.Calls);
        EXPECT_EQ(round + 1, second.Calls);
        EXPECT_EQ(0, idle.Calls);
        EXPECT_FALSE(Pass()) << "all read";
    }
    for (int id : ids)
        EXPECT_TRUE(loop->RemoveFdSource(id));
    for (auto& p : pipes)
    {
        close(p[0]);
        close(p[1]);
    }
}

// A source on a blocking pipe that never reads without data: a call on a drained pipe (the pass
// trusting an old poll) is recorded as stale instead of hanging the test.
struct SWatcher
{
    int Fd = -1;
    int Calls = 0;
    int Stale = 0;
    // What the callback does after its read.
    CFRunLoopMode NestedMode = nullptr;
    int RemoveId = 0;
    int RefillFd = -1;
};

void ReadUnlessDrained(int fd, short revents, void* info)
{
    SWatcher* state = static_cast<SWatcher*>(info);
    EXPECT_TRUE(revents & POLLIN);
    pollfd now{fd, POLLIN, 0};
    if (poll(&now, 1, 0) <= 0 || !(now.revents & POLLIN))
    {
        ++state->Stale;
        return;
    }
    ++state->Calls;
    char buffer[16];
    EXPECT_GT(read(fd, buffer, sizeof buffer), 0);
    if (state->NestedMode)
        CNSRunLoop::GetCurrent()->RunPass(state->NestedMode);
    if (state->RemoveId)
    {
        EXPECT_TRUE(CNSRunLoop::GetCurrent()->RemoveFdSource(state->RemoveId));
    }
    if (state->RefillFd >= 0)
    {
        EXPECT_EQ(1, write(state->RefillFd, "z", 1));
    }
}

TEST_F(RunLoopTest, ASourceIsCalledOnlyWhileItIsStillReadyAfterEarlierCallbacks)
{
    // Sources A and B are both readable when the pass polls; A's callback runs first and changes
    // what B would find.
    struct SCase
    {
        const char* Name;
        bool SamePipe;            // B watches A's pipe (A's read drains it)
        CFRunLoopMode NestedMode; // A runs a pass of its own (B is in the common modes)
        bool RemoveB;             // A removes B
        bool RefillB;             // A writes to B's pipe again after its nested pass
        int BCalls;
    };
    const SCase cases[] = {
        {"two sources on one pipe", true, nullptr, false, false, 0},
        {"a nested modal pass serves B", false, NSModalPanelRunLoopMode, false, false, 1},
        {"a nested default-mode pass serves B", false, kCFRunLoopDefaultMode, false, false, 1},
        {"B removed", false, nullptr, true, false, 0},
        {"B served by the nested pass and readable again", false, NSModalPanelRunLoopMode, false,
         true, 2},
        {"nothing drains B", false, nullptr, false, false, 1},
    };
    CNSRunLoop* loop = CNSRunLoop::GetCurrent();
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        int pipes[2][2];
        for (auto& p : pipes)
            ASSERT_EQ(0, pipe(p));
        SWatcher a;
        SWatcher b;
        a.Fd = pipes[0][0];
        b.Fd = c.SamePipe ? pipes[0][0] : pipes[1][0];
        a.NestedMode = c.NestedMode;
        const int idA =
            loop->AddFdSource(a.Fd, POLLIN, &ReadUnlessDrained, &a, kCFRunLoopDefaultMode);
        const int idB =
            loop->AddFdSource(b.Fd, POLLIN, &ReadUnlessDrained, &b, kCFRunLoopCommonModes);
        ASSERT_GT(idA, 0);
        ASSERT_GT(idB, 0);
        if (c.RemoveB)
            a.RemoveId = idB;
        if (c.RefillB)
            a.RefillFd = pipes[1][1];
        ASSERT_EQ(1, write(pipes[0][1], "x", 1));
        if (!c.SamePipe)
        {
            ASSERT_EQ(1, write(pipes[1][1], "y", 1));
        }
        EXPECT_TRUE(Pass());
        EXPECT_EQ(1, a.Calls);
        EXPECT_EQ(c.BCalls, b.Calls);
        EXPECT_EQ(0, a.Stale);
        EXPECT_EQ(0, b.Stale) << "called on a drained pipe";
        EXPECT_FALSE(Pass()) << "all read";
        EXPECT_TRUE(loop->RemoveFdSource(idA));
        EXPECT_EQ(!c.RemoveB, loop->RemoveFdSource(idB));
        for (auto& p : pipes)
        {
            close(p[0]);
            close(p[1]);
        }
    }
}

// A source whose state lives on the heap and goes with it: the callback of the first one
// removes the second and frees that one's state in the same pass.
struct SOwnedSource
{
    int Fd = -1;
    int Calls = 0;
    int Id = 0;
    SOwnedSource* Victim = nullptr;
};

bool OwnedSourcePending(void* info)
{
    // Reads the state: under AddressSanitizer a freed one fails the program.
    return static_cast<SOwnedSource*>(info)->Calls < 0;
}

void RemoveAndFreeVictim(int fd, short, void* info)
{
    SOwnedSource* state = static_cast<SOwnedSource*>(info);
    ++state->Calls;
    char buffer[16];
    EXPECT_GT(read(fd, buffer, sizeof buffer), 0);
    if (SOwnedSource* victim = state->Victim)
    {
        EXPECT_TRUE(CNSRunLoop::GetCurrent()->RemoveFdSource(victim->Id));
        delete victim;
        state->Victim = nullptr;
    }
}

TEST_F(RunLoopTest, ASourceRemovedAndFreedByAnEarlierCallbackIsNotAskedForPendingInput)
{
    // The second source is silent or readable when the pass polls; either way the pass must not
    // reach its freed state after the first callback.
    for (bool victimReadable : {false, true})
    {
        SCOPED_TRACE(victimReadable ? "victim readable" : "victim silent");
        int pipes[2][2];
        for (auto& p : pipes)
            ASSERT_EQ(0, pipe(p));
        CNSRunLoop* loop = CNSRunLoop::GetCurrent();
        SOwnedSource* first = new SOwnedSource;
        SOwnedSource* second = new SOwnedSource;
        first->Fd = pipes[0][0];
        second->Fd = pipes[1][0];
        first->Victim = second;
        first->Id = loop->AddFdSource(first->Fd, POLLIN, &RemoveAndFreeVictim, first,
                                      kCFRunLoopDefaultMode, &OwnedSourcePending);
        second->Id = loop->AddFdSource(second->Fd, POLLIN, &RemoveAndFreeVictim, second,
                                       kCFRunLoopDefaultMode, &OwnedSourcePending);
        ASSERT_GT(first->Id, 0);
        ASSERT_GT(second->Id, 0);
        ASSERT_EQ(1, write(pipes[0][1], "x", 1));
        if (victimReadable)
        {
            ASSERT_EQ(1, write(pipes[1][1], "y", 1));
        }
        EXPECT_TRUE(Pass());
        EXPECT_EQ(1, first->Calls);
        EXPECT_EQ(nullptr, first->Victim) << "the victim was removed and freed";
        EXPECT_FALSE(Pass()) << "nothing left to serve";
        EXPECT_TRUE(loop->RemoveFdSource(first->Id));
        delete first;
        for (auto& p : pipes)
        {
            close(p[0]);
            close(p[1]);
        }
    }
}

} // namespace
} // namespace Kit
} // namespace Platform
