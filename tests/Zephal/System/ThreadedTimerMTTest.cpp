/*
 * Checks a timer that keeps time on a loop thread of its own but has its commands run by a given
 * invoker. The first two tests use an invoker that holds its work until RunPending, which
 * separates the tick from the run; the last uses a real message loop and checks the thread the
 * command runs on.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "Support/FunctionCommand.h"
#include "Support/QueueThreadInvoker.h"
#include "Support/WaitUntil.h"
#include "Zephal/System/MessageLoop.h"
#include "Zephal/System/ThreadedTimer.h"

using namespace Zephal;
using namespace Zephal::System;
using Zephal::Testing::CCountingCommand;
using Zephal::Testing::CQueueThreadInvoker;
using Zephal::Testing::WaitUntil;

TEST(ThreadedTimerMT, TicksOnlyWhileSwitchedOn)
{
    CQueueThreadInvoker invoker;
    CThreadedTimer timer(&invoker, false);
    CCountingCommand changed;
    timer.GetEnableChangedEvent().AddListener(&changed);
    CCountingCommand command;
    // Added while switched off, the timer is kept and begins to tick with Enable(true).
    timer.AddTimer(1, &command);
    EXPECT_FALSE(timer.IsEnabled());
    EXPECT_FALSE(timer.GetLoop().IsAlive());
    EXPECT_EQ(0, invoker.GetPendingCount());

    timer.Enable(true);
    EXPECT_TRUE(timer.IsEnabled());
    EXPECT_TRUE(timer.GetLoop().IsAlive());
    ASSERT_TRUE(WaitUntil([&]() { return invoker.GetPendingCount() > 0; }));
    // The command runs on the invoker's thread only.
    EXPECT_EQ(0, command.GetCount());
    invoker.RunPending();
    // Several ticks may have come in by now, so only the lower bound is certain.
    EXPECT_GE(command.GetCount(), 1);

    timer.Enable(false);
    EXPECT_FALSE(timer.IsEnabled());
    EXPECT_FALSE(timer.GetLoop().IsAlive());
    timer.Enable(false);
    // One change for on and one for off; the repeated Enable(false) changes nothing and raises no
    // event.
    EXPECT_EQ(2, changed.GetCount());

    Core::ICommand* pointer = &command;
    timer.RemoveTimer(pointer, false);
    EXPECT_EQ(0, timer.GetLoop().GetTimersCount());
    // The listener is declared after the timer and is destroyed first, so it has to be taken off
    // the event before that.
    timer.GetEnableChangedEvent().RemoveListener(&changed);
}

TEST(ThreadedTimerMT, DestroyingASwitchedOnTimerIsSafe)
{
    CQueueThreadInvoker invoker;
    CCountingCommand command;
    {
        CThreadedTimer timer(&invoker, true);
        timer.AddTimer(1, &command);
        // Makes sure a run is pending when the timer is destroyed, which is the case under test.
        ASSERT_TRUE(WaitUntil([&]() { return invoker.GetPendingCount() > 0; }));
    }
    // Runs posted before the timer went away do nothing.
    invoker.RunPending();
    EXPECT_EQ(0, command.GetCount());
}

TEST(ThreadedTimerMT, CommandsRunOnTheInvokersLoop)
{
    CMessageLoopThread ui;
    std::atomic<int> runs{0};
    // Starts true and is only ever cleared, so a single run on the wrong thread fails the test.
    std::atomic<bool> onUiThread{true};
    Zephal::Testing::CFunctionCommand command(
        [&]()
        {
            if (!ui.IsLoopThread())
            {
                onUiThread = false;
            }
            ++runs;
        });
    // Declared after the loop and the command, so it is destroyed while both still exist.
    CThreadedTimer timer(&ui, true);
    timer.AddTimer(1, &command);
    ASSERT_TRUE(WaitUntil([&]() { return runs.load() >= 3; }));
    // Timers belong to the invoker's thread: remove it there.
    Zephal::Testing::CFunctionCommand removal(
        [&]()
        {
            Core::ICommand* pointer = &command;
            timer.RemoveTimer(pointer, false);
        });
    // The call is synchronous, so the timer has been removed by the time it returns.
    EXPECT_TRUE(ui.Invoke(&removal, 0));
    EXPECT_TRUE(onUiThread.load());
    timer.Enable(false);
}
