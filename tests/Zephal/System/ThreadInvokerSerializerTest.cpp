/*
 * Checks a queue that collects posted commands and runs them as one batch on a timer tick, while
 * synchronous requests pass directly to another invoker. The timer provider is ticked by hand, so
 * a batch runs exactly when a test asks for it. Start registers the tick and Stop withdraws it;
 * queued commands survive a stop, but not the destruction of the serializer.
 */
#include <gtest/gtest.h>

#include <string>

#include "Support/FunctionCommand.h"
#include "Support/InlineThreadInvoker.h"
#include "Support/ManualTimerProvider.h"
#include "Zephal/System/ThreadInvokerSerializer.h"

using namespace Zephal;
using namespace Zephal::System;
using Zephal::Testing::CCountingCommand;
using Zephal::Testing::CFunctionCommand;
using Zephal::Testing::CInlineThreadInvoker;
using Zephal::Testing::CManualTimerProvider;

TEST(ThreadInvokerSerializer, QueuedCommandsRunTogetherInOrderAtTheNextTick)
{
    CManualTimerProvider timers;
    CInlineThreadInvoker synchronous;
    CThreadInvokerSerializer invoker(&synchronous, &timers, 50);
    invoker.Start();
    EXPECT_EQ(1, timers.GetTimersCount());
    EXPECT_EQ(50, timers.GetLastAddedPeriod());

    std::string order;
    CFunctionCommand c([&]() { order += "C"; });
    CFunctionCommand d([&]() { order += "D"; });
    CFunctionCommand a(
        [&]()
        {
            order += "A";
            // Queued while the batch is running, D still runs in the same tick, behind C. The
            // batch therefore goes on until the queue is empty and does not stop at the commands
            // it began with.
            invoker.InvokeAsync(&d, 0);
        });
    CFunctionCommand b([&]() { order += "B"; });
    EXPECT_TRUE(invoker.InvokeAsync(&a, 0));
    invoker.InvokeAsync(&b, 0);
    invoker.InvokeAsync(&c, 0);
    EXPECT_EQ("", order);

    // A synchronous request goes straight through, ahead of the queue.
    CFunctionCommand now([&]() { order += "!"; });
    EXPECT_TRUE(invoker.Invoke(&now, 0));
    EXPECT_EQ(1, synchronous.GetInvokeCount());

    timers.Tick();
    EXPECT_EQ("!ABCD", order);
    EXPECT_EQ(0, invoker.GetQueueCount());
    invoker.Stop();
    EXPECT_EQ(0, timers.GetTimersCount());
}

TEST(ThreadInvokerSerializer, RefreshTimeChangesReRegisterOnlyWhileRunning)
{
    CManualTimerProvider timers;
    CThreadInvokerSerializer invoker(nullptr, &timers, 50);
    // While stopped, a new time is only stored; the provider first hears of it from Start.
    invoker.SetRefreshTime(20);
    EXPECT_EQ(20, invoker.GetRefreshTime());
    EXPECT_EQ(0, timers.GetAddCount());
    invoker.Start();
    EXPECT_EQ(20, timers.GetLastAddedPeriod());
    // Setting the current value again must not register the tick anew, so the count of additions
    // stays at 1.
    invoker.SetRefreshTime(20);
    EXPECT_EQ(1, timers.GetAddCount());
    invoker.SetRefreshTime(0); // raised to 1 ms
    EXPECT_EQ(1, invoker.GetRefreshTime());
    EXPECT_EQ(1, timers.GetLastAddedPeriod());
    // The changed period replaces the old registration and leaves no second tick behind.
    EXPECT_EQ(1, timers.GetTimersCount());
    EXPECT_TRUE(invoker.IsRunning());
}

TEST(ThreadInvokerSerializer, ClearQueueReleasesCommandsUnrun)
{
    CManualTimerProvider timers;
    CThreadInvokerSerializer invoker(nullptr, &timers, 50);
    std::atomic<bool> ownedDestroyed{false};
    std::atomic<bool> keptDestroyed{false};
    CCountingCommand kept(&keptDestroyed);
    invoker.InvokeAsync(new CCountingCommand(&ownedDestroyed), 1);
    invoker.InvokeAsync(&kept, 0);
    // Each command is released by its own ownership flag: the owned one is deleted, the other is
    // merely dropped from the queue.
    invoker.ClearQueue();
    EXPECT_TRUE(ownedDestroyed.load());
    EXPECT_FALSE(keptDestroyed.load());
    EXPECT_EQ(0, kept.GetCount());

    // Without a synchronous invoker, Invoke fails and releases an owned command.
    std::atomic<bool> refused{false};
    EXPECT_FALSE(invoker.Invoke(new CCountingCommand(&refused), 1));
    EXPECT_TRUE(refused.load());
}

TEST(ThreadInvokerSerializer, StopFromACommandEndsTheBatchAfterIt)
{
    CManualTimerProvider timers;
    CThreadInvokerSerializer invoker(nullptr, &timers, 10);
    invoker.Start();
    // Stops the serializer from within its own batch, with another command still waiting behind
    // this one.
    CFunctionCommand stopper([&]() { invoker.Stop(); });
    CCountingCommand after;
    invoker.InvokeAsync(&stopper, 0);
    invoker.InvokeAsync(&after, 0);
    timers.Tick();
    EXPECT_EQ(0, after.GetCount());
    // The stopper has left the queue by running, so the one entry is the command after it.
    EXPECT_EQ(1, invoker.GetQueueCount());
    EXPECT_EQ(0, timers.GetTimersCount());

    // Queued commands stay and run after the next start.
    invoker.Start();
    timers.Tick();
    EXPECT_EQ(1, after.GetCount());
}

TEST(ThreadInvokerSerializer, DestructionTakesTheTickOutOfTheProvider)
{
    CManualTimerProvider timers;
    std::atomic<bool> destroyed{false};
    {
        CThreadInvokerSerializer invoker(nullptr, &timers, 10);
        invoker.Start();
        // Never ticked, so it is still queued when the serializer goes away, which then has to
        // delete it.
        invoker.InvokeAsync(new CCountingCommand(&destroyed), 1);
    }
    // A tick left in the provider would refer to a destroyed serializer.
    EXPECT_EQ(0, timers.GetTimersCount());
    EXPECT_TRUE(destroyed.load());
}
