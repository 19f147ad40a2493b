/*
 * Checks how timer ticks are handed over to a queue: the base provider ticks an adapter kept for
 * the command, the adapter posts a run to the invoker, and the target runs when the queue is
 * drained. Both ends are driven by hand on one thread, so the state between a post and its run can
 * be examined. Runs still queued when their timer is gone must find nothing to call.
 */
#include <gtest/gtest.h>

#include "Support/FunctionCommand.h"
#include "Support/ManualTimerProvider.h"
#include "Support/QueueThreadInvoker.h"
#include "Zephal/System/TimerWithThreadSynchronization.h"

using namespace Zephal;
using namespace Zephal::System;
using Zephal::Testing::CCountingCommand;
using Zephal::Testing::CFunctionCommand;
using Zephal::Testing::CManualTimerProvider;
using Zephal::Testing::CQueueThreadInvoker;

TEST(TimerWithThreadSynchronization, SixteenTicksAfterAPostAreDropped)
{
    CManualTimerProvider base;
    CQueueThreadInvoker invoker;
    CTimerWithThreadSynchronization timer(&base, &invoker);
    CCountingCommand target;
    timer.AddTimer(10, &target);
    EXPECT_EQ(10, base.GetPeriod(timer.GetAdapter(&target)));

    base.Tick();
    EXPECT_EQ(1, invoker.GetPendingCount());
    // With a run still pending, these ticks post nothing, so a slow receiver's queue does not grow
    // with each tick.
    for (int i = 0; i < 16; ++i)
    {
        base.Tick();
    }
    EXPECT_EQ(1, invoker.GetPendingCount());
    base.Tick(); // the 17th
    EXPECT_EQ(2, invoker.GetPendingCount());
    // Both the first post and the one from the 17th tick reach the target; the dropped ticks are
    // not made up for.
    EXPECT_EQ(2, invoker.RunPending());
    EXPECT_EQ(2, target.GetCount());

    // Ready again: the next tick posts at once.
    base.Tick();
    EXPECT_EQ(1, invoker.GetPendingCount());
}

TEST(TimerWithThreadSynchronization, ATickDuringTheTargetsRunPostsAgain)
{
    CManualTimerProvider base;
    CQueueThreadInvoker invoker;
    CTimerWithThreadSynchronization timer(&base, &invoker);
    int runs = 0;
    CFunctionCommand target(
        [&]()
        {
            // Ticks only on the first run, from inside the target. The adapter must be ready again
            // before it calls the target, or this tick would be dropped as one of the sixteen.
            if (++runs == 1)
            {
                base.Tick();
            }
        });
    timer.AddTimer(10, &target);
    base.Tick();
    EXPECT_EQ(1, invoker.RunOne());
    EXPECT_EQ(1, invoker.GetPendingCount());
}

TEST(TimerWithThreadSynchronization, APostedRunOfARemovedTimerDoesNothing)
{
    CManualTimerProvider base;
    CQueueThreadInvoker invoker;
    CTimerWithThreadSynchronization timer(&base, &invoker);
    CCountingCommand target;
    timer.AddTimer(10, &target);
    base.Tick();
    Core::ICommand* pointer = &target;
    timer.RemoveTimer(pointer, false);
    EXPECT_EQ(0, base.GetTimersCount());
    EXPECT_EQ(0, timer.GetTimersCount());
    // The queued run cannot be withdrawn: the invoker still executes it and counts it, but it no
    // longer reaches the target.
    EXPECT_EQ(1, invoker.RunPending());
    EXPECT_EQ(0, target.GetCount());

    std::atomic<bool> destroyed{false};
    Core::ICommand* owned = new CCountingCommand(&destroyed);
    timer.AddTimer(10, owned);
    // With true the timer destroys the command and sets the caller's pointer to null.
    timer.RemoveTimer(owned, true);
    EXPECT_EQ(nullptr, owned);
    EXPECT_TRUE(destroyed.load());
}

TEST(TimerWithThreadSynchronization, AddingACommandAgainKeepsOneAdapter)
{
    CManualTimerProvider base;
    CQueueThreadInvoker invoker;
    CTimerWithThreadSynchronization timer(&base, &invoker);
    CCountingCommand target;
    timer.AddTimer(10, &target);
    Core::ICommand* adapter = timer.GetAdapter(&target);
    // Adding a known command changes its period from 10 to 30 and keeps the adapter, unlike the
    // serializer, where a second add makes a second entry.
    timer.AddTimer(30, &target);
    EXPECT_EQ(adapter, timer.GetAdapter(&target));
    EXPECT_EQ(1, timer.GetTimersCount());
    EXPECT_EQ(1, base.GetTimersCount());
    EXPECT_EQ(30, base.GetPeriod(adapter));

    // A null command is ignored, so the count stays at 1.
    timer.AddTimer(10, nullptr);
    EXPECT_EQ(1, timer.GetTimersCount());
}

TEST(TimerWithThreadSynchronization, RunsPostedAfterDestructionDoNothing)
{
    CManualTimerProvider base;
    CQueueThreadInvoker invoker;
    // The target and the invoker live outside this scope, so the run posted inside it outlasts the
    // timer and can be drained afterwards.
    CCountingCommand target;
    {
        CTimerWithThreadSynchronization timer(&base, &invoker);
        timer.AddTimer(10, &target);
        base.Tick();
        EXPECT_EQ(1, invoker.GetPendingCount());
    }
    // The adapters left the base provider with the timer.
    EXPECT_EQ(0, base.GetTimersCount());
    EXPECT_EQ(1, invoker.RunPending());
    EXPECT_EQ(0, target.GetCount());
}
