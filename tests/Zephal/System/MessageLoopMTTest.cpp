/*
 * Exercises a message loop from several threads: posted commands, synchronous calls, stopping,
 * destruction and periodic timers. The ordering tests park the loop thread in a command that waits
 * on an event, poll GetPostedCount until the queue holds what they need, and only then open the
 * event, so the outcome does not hang on scheduling. Most timer tests run on a fake clock that is
 * moved by hand; a sleeping loop does not notice such a move, so a posted command wakes it where
 * it has to act. Commands handed over with 0 stay with the test, and those handed over with 1 are
 * deleted by the loop.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Platform/System/Clock.h"
#include "Support/FunctionCommand.h"
#include "Support/WaitUntil.h"
#include "Zephal/System/Event.h"
#include "Zephal/System/MessageLoop.h"

using namespace Zephal;
using namespace Zephal::System;
using Zephal::Testing::CCountingCommand;
using Zephal::Testing::CFunctionCommand;
using Zephal::Testing::WaitUntil;

namespace
{
// Joins the marks left by commands into one string, so that the order of execution can be compared
// as text. Commands append on the loop thread while the test thread polls, hence the lock on both
// sides.
class CRecorder
{
public:
    void Add(const std::string& item)
    {
        std::lock_guard<std::mutex> guard(m_Mutex);
        m_Items += item;
    }
    // The result is copied while the lock is held, so the caller may compare it while commands go
    // on appending.
    std::string Get()
    {
        std::lock_guard<std::mutex> guard(m_Mutex);
        return m_Items;
    }

private:
    std::mutex m_Mutex;
    std::string m_Items;
};

// Clock ticks in one millisecond.
const uint64_t kMs = 1000000ull;
} // namespace

TEST(MessageLoopMT, SynchronousInvokeGoesAheadOfWaitingPosts)
{
    CMessageLoopThread loop;
    CRecorder order;
    CEvent gate(false);
    // Keeps the loop thread busy until the gate opens, so whatever is sent meanwhile has to queue
    // up.
    CFunctionCommand blocker(
        [&]()
        {
            gate.Wait(-1);
            order.Add("X");
        });
    CFunctionCommand a([&]() { order.Add("A"); });
    CFunctionCommand b([&]() { order.Add("B"); });
    CFunctionCommand c([&]() { order.Add("C"); });
    CFunctionCommand d([&]() { order.Add("D"); });

    EXPECT_TRUE(loop.InvokeAsync(&blocker, 0));
    // Zero means the loop has taken the blocker off the queue. Without this wait the blocker could
    // be one of the 4 entries counted below, and the gate might open before D is queued.
    ASSERT_TRUE(WaitUntil([&]() { return loop.GetPostedCount() == 0; }));
    loop.InvokeAsync(&a, 0);
    loop.InvokeAsync(&b, 0);
    loop.InvokeAsync(&c, 0);
    bool invoked = false;
    std::thread other([&]() { invoked = loop.Invoke(&d, 0); });
    // Three posts and the synchronous request make 4, so D is known to be waiting together with A,
    // B and C when the gate opens.
    ASSERT_TRUE(WaitUntil([&]() { return loop.GetPostedCount() == 4; }));
    gate.Set();
    other.join();
    EXPECT_TRUE(invoked);
    // Invoke returns once D has run, which may be before A, B and C have, so the test waits for
    // all five marks.
    ASSERT_TRUE(WaitUntil([&]() { return order.Get().size() == 5; }));
    EXPECT_EQ("XDABC", order.Get());
}

TEST(MessageLoopMT, InvokeFromALoopCommandRunsInline)
{
    CMessageLoopThread loop;
    CRecorder order;
    std::atomic<bool> innerDestroyed{false};
    std::atomic<bool> onLoopThread{false};
    CFunctionCommand outer(
        [&]()
        {
            onLoopThread = loop.IsLoopThread();
            order.Add("(");
            CCountingCommand* inner = new CCountingCommand(&innerDestroyed);
            // The caller is the loop thread itself, so a queued request could never be served
            // while this command is running. Invoke has to run the inner command on the spot and,
            // owning it, delete it before returning; the mark added next records that.
            loop.Invoke(inner, 1);
            order.Add(innerDestroyed.load() ? "deleted" : "alive");
            order.Add(")");
        });
    EXPECT_TRUE(loop.Invoke(&outer, 0));
    EXPECT_TRUE(onLoopThread.load());
    EXPECT_EQ("(deleted)", order.Get());
}

TEST(MessageLoopMT, OwnedPostsAreDeletedAfterTheyRun)
{
    CMessageLoopThread loop;
    std::atomic<bool> ownedDestroyed{false};
    std::atomic<bool> keptDestroyed{false};
    CCountingCommand kept(&keptDestroyed);
    loop.InvokeAsync(new CCountingCommand(&ownedDestroyed), 1);
    loop.InvokeAsync(&kept, 0);
    CCountingCommand last;
    EXPECT_TRUE(loop.Invoke(&last, 0));
    // A synchronous call may overtake the posts, so its return does not prove that kept has run.
    // Kept was posted behind the owned command: once it has run, the owned one has been run and
    // deleted.
    ASSERT_TRUE(WaitUntil([&]() { return kept.GetCount() == 1; }));
    EXPECT_TRUE(ownedDestroyed.load());
    EXPECT_FALSE(keptDestroyed.load());
}

TEST(MessageLoopMT, StopFromALoopCommandReturnsAndPostsWaitForTheNextStart)
{
    CMessageLoopThread loop;
    std::atomic<bool> stopReturned{false};
    CFunctionCommand stopper(
        [&]()
        {
            // Stop is called on the very thread it ends, so it cannot wait for that thread; it has
            // to return for the flag to be set.
            loop.Stop();
            stopReturned = true;
        });
    loop.InvokeAsync(&stopper, 0);
    // The loop has to count as alive until the stopping command has returned, or stopReturned
    // could still be false at the next check.
    ASSERT_TRUE(WaitUntil([&]() { return !loop.IsAlive(); }));
    EXPECT_TRUE(stopReturned.load());
    EXPECT_FALSE(loop.IsRunning());

    CCountingCommand posted;
    // A post to a stopped loop is kept, not refused: it counts as 1 until Start provides a thread
    // to run it.
    loop.InvokeAsync(&posted, 0);
    EXPECT_EQ(1, loop.GetPostedCount());
    EXPECT_TRUE(loop.Start());
    EXPECT_TRUE(loop.IsAlive());
    ASSERT_TRUE(WaitUntil([&]() { return posted.GetCount() == 1; }));
}

TEST(MessageLoopMT, InvokeTowardsAStoppedLoopFails)
{
    CMessageLoop loop; // never started
    std::atomic<bool> destroyed{false};
    // No thread would ever serve the request, so Invoke fails at once instead of waiting. Having
    // been given ownership, it still deletes the command it did not run.
    EXPECT_FALSE(loop.Invoke(new CCountingCommand(&destroyed), 1));
    EXPECT_TRUE(destroyed.load());

    EXPECT_TRUE(loop.Start());
    CCountingCommand command;
    EXPECT_TRUE(loop.Invoke(&command, 0));
    EXPECT_EQ(1, command.GetCount());
    loop.Stop();
    EXPECT_FALSE(loop.IsAlive());
    // After Stop the loop refuses again, and the count stays at the 1 from the successful call.
    EXPECT_FALSE(loop.Invoke(&command, 0));
    EXPECT_EQ(1, command.GetCount());
}

TEST(MessageLoopMT, WaitingSynchronousRequestFailsWhenTheLoopStops)
{
    CMessageLoopThread loop;
    CEvent gate(false);
    CFunctionCommand blocker(
        [&]()
        {
            gate.Wait(-1);
            // The request is already queued at this point; the loop ends after this command
            // without serving it, and the waiting caller has to be told.
            loop.Stop();
        });
    CCountingCommand request;
    loop.InvokeAsync(&blocker, 0);
    ASSERT_TRUE(WaitUntil([&]() { return loop.GetPostedCount() == 0; }));
    // Starts at -1 so that a call that has not returned differs from failure (0) and success (1).
    std::atomic<int> result{-1};
    std::thread other([&]() { result = loop.Invoke(&request, 0) ? 1 : 0; });
    // The request must be in the queue before the gate opens. Otherwise Invoke might meet a loop
    // that has already stopped and fail without ever having waited.
    ASSERT_TRUE(WaitUntil([&]() { return loop.GetPostedCount() == 1; }));
    gate.Set();
    other.join();
    EXPECT_EQ(0, result.load());
    EXPECT_EQ(0, request.GetCount());
}

TEST(MessageLoopMT, DestroyingTheLoopReleasesAWaitingSynchronousRequest)
{
    CEvent gate(false);
    CFunctionCommand blocker([&]() { gate.Wait(-1); });
    CCountingCommand request;
    std::atomic<int> result{-1};
    // Declared outside the block because the thread is joined only after the loop's destructor has
    // released its request.
    std::thread other;
    {
        CMessageLoopThread loop;
        loop.InvokeAsync(&blocker, 0);
        ASSERT_TRUE(WaitUntil([&]() { return loop.GetPostedCount() == 0; }));
        other = std::thread([&]() { result = loop.Invoke(&request, 0) ? 1 : 0; });
        ASSERT_TRUE(WaitUntil([&]() { return loop.GetPostedCount() == 1; }));
        // The gate has to be opened by another thread, since this one goes straight on into the
        // loop's destructor while the blocker still occupies the loop thread. The 10 ms make it
        // likely that destruction has begun by then.
        std::thread opener(
            [&]()
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                gate.Set();
            });
        opener.detach();
    }
    other.join();
    // Either it still ran before the loop went away, or it failed: it never hangs.
    EXPECT_EQ(result.load(), request.GetCount());
}

// An idle loop wakes for its timers only: once per run, not again for the fraction of a
// millisecond a wait cut to whole milliseconds leaves, nor for a wait of 0 before a timer it
// found due, and never without a timer. The real clock
// runs; the wake-ups over a stretch of it are counted against the runs, not timed.
TEST(MessageLoopMT, AnIdleLoopWakesOnlyForItsTimers)
{
    struct SCase
    {
        const char* name;
        std::vector<int> periods;
    };
    const SCase cases[] = {
        {"no timer", {}},
        {"one timer of 20 ms", {20}},
        {"timers of 20 and 30 ms", {20, 30}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CMessageLoopThread loop;
        // The loop keeps plain pointers to the commands, so each one is allocated separately and
        // stays in place when the vector grows.
        std::vector<std::unique_ptr<CCountingCommand>> timers;
        for (int period : c.periods)
        {
            timers.emplace_back(new CCountingCommand);
            loop.AddTimer(period, timers.back().get());
        }
        auto runs = [&]()
        {
            int total = 0;
            for (const auto& timer : timers)
                total += timer->GetCount();
            return total;
        };
        // The wake-ups of adding the timers are over once a synchronous command has run.
        CCountingCommand sync;
        ASSERT_TRUE(loop.Invoke(&sync, 0));
        const uint64_t wakeUpsBefore = loop.GetWakeUpsCount();
        const int runsBefore = runs();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const uint64_t wakeUps = loop.GetWakeUpsCount() - wakeUpsBefore;
        const int ran = runs() - runsBefore;
        // The commands are declared after the loop and so are destroyed before it; they have to be
        // taken out while they still exist.
        for (auto& timer : timers)
        {
            Core::ICommand* pointer = timer.get();
            loop.RemoveTimer(pointer, false);
        }
        if (c.periods.empty())
        {
            EXPECT_EQ(0u, wakeUps);
            continue;
        }
        EXPECT_GT(ran, 0);
        // One wake-up per run; generous: a wake-up counted before its run at either end, and
        // room for a few late ones on a busy machine.
        EXPECT_LE(wakeUps, static_cast<uint64_t>(ran + ran / 4 + 3)) << ran << " runs";
    }
}

// Timers, measured on a fake clock that only the test (or a timer command) moves.
class MessageLoopTimersMT : public ::testing::Test
{
protected:
    MessageLoopTimersMT() : m_Scoped(m_Clock) {}

    // Wakes the loop so that it looks at the (moved) clock at once.
    void Kick(CMessageLoop& loop) { loop.InvokeAsync(new CCountingCommand, 1); }
    uint64_t NowMs() const { return m_Clock.GetTicks() / kMs; }

    // Declared ahead of m_Scoped, which is built on it and destroyed before it. The clock starts
    // at 1000 ms; the tests subtract that, so recorded starts count from 0.
    Platform::System::CFakeClock m_Clock{1000 * kMs};
    Platform::System::CScopedClock m_Scoped;
};

TEST_F(MessageLoopTimersMT, PeriodCountsFromEachStart)
{
    CMessageLoopThread loop;
    std::mutex mutex;
    std::vector<uint64_t> starts;
    CFunctionCommand timer(
        [&]()
        {
            // The lock is held across the advance, so count() cannot show a new start until the
            // clock has moved on by the 5 ms as well.
            std::lock_guard<std::mutex> guard(mutex);
            starts.push_back(NowMs() - 1000);
            m_Clock.AdvanceMilliseconds(5); // the command takes 5 ms
        });
    auto count = [&]()
    {
        std::lock_guard<std::mutex> guard(mutex);
        return starts.size();
    };
    loop.AddTimer(20, &timer);
    m_Clock.AdvanceMilliseconds(20);
    Kick(loop);
    ASSERT_TRUE(WaitUntil([&]() { return count() == 1; }));
    // The first run began at 20 and left the clock at 25. Another 15 make 40, one period after
    // that start; counted from the end of the run, the timer would not be due before 45.
    m_Clock.AdvanceMilliseconds(15);
    Kick(loop);
    ASSERT_TRUE(WaitUntil([&]() { return count() == 2; }));
    // RemoveTimer takes the pointer by reference, as it clears it after deleting, so it needs a
    // variable rather than the address itself.
    Core::ICommand* pointer = &timer;
    loop.RemoveTimer(pointer, false);
    std::lock_guard<std::mutex> guard(mutex);
    EXPECT_EQ(20u, starts[0]);
    EXPECT_EQ(40u, starts[1]);
}

TEST_F(MessageLoopTimersMT, ALongCommandRunsAgainAsSoonAsItReturns)
{
    CMessageLoopThread loop;
    std::mutex mutex;
    std::vector<uint64_t> starts;
    CEvent done(false);
    CFunctionCommand timer(
        [&]()
        {
            std::lock_guard<std::mutex> guard(mutex);
            starts.push_back(NowMs() - 1000);
            // The first three runs each take 30 ms against a period of 20, so the timer is overdue
            // whenever its command returns: 20, 50, 80, 110. The fourth leaves the clock alone,
            // which ends the chain.
            if (starts.size() < 4)
            {
                m_Clock.AdvanceMilliseconds(30); // the command takes 30 ms
            }
            else
            {
                done.Set();
            }
        });
    loop.AddTimer(20, &timer);
    m_Clock.AdvanceMilliseconds(20);
    // One kick is enough: the later runs come from the loop finding the timer due again by itself.
    Kick(loop);
    ASSERT_TRUE(done.Wait(10000));
    Core::ICommand* pointer = &timer;
    loop.RemoveTimer(pointer, false);
    std::lock_guard<std::mutex> guard(mutex);
    ASSERT_GE(starts.size(), 4u);
    EXPECT_EQ(20u, starts[0]);
    EXPECT_EQ(50u, starts[1]);
    EXPECT_EQ(80u, starts[2]);
    EXPECT_EQ(110u, starts[3]);
}

TEST_F(MessageLoopTimersMT, AddingACommandAgainChangesItsPeriod)
{
    CMessageLoopThread loop;
    std::mutex mutex;
    std::vector<uint64_t> starts;
    // Each start is recorded whole, under the lock, before the test may see that it ran.
    CFunctionCommand timer(
        [&]()
        {
            std::lock_guard<std::mutex> guard(mutex);
            starts.push_back(NowMs() - 1000);
        });
    auto count = [&]()
    {
        std::lock_guard<std::mutex> guard(mutex);
        return starts.size();
    };
    loop.AddTimer(50, &timer);
    m_Clock.AdvanceMilliseconds(10);
    loop.AddTimer(20, &timer); // restarts the count: due at 30
    // The command identifies the timer, so adding it again replaces the entry instead of creating
    // a second one.
    EXPECT_EQ(1, loop.GetTimersCount());
    m_Clock.AdvanceMilliseconds(20);
    Kick(loop);
    // The clock stands at 30, which is 10 + 20. Under the first period the timer would not be due
    // before 50, and this wait would fail.
    ASSERT_TRUE(WaitUntil([&]() { return count() == 1; }));
    {
        std::lock_guard<std::mutex> guard(mutex);
        EXPECT_EQ(30u, starts[0]);
    }
    Core::ICommand* pointer = &timer;
    loop.RemoveTimer(pointer, false);
    EXPECT_EQ(0, loop.GetTimersCount());
}

TEST_F(MessageLoopTimersMT, ACommandMayRemoveItsOwnTimer)
{
    CMessageLoopThread loop;
    CEvent removed(false);
    Core::ICommand* self = nullptr;
    CCountingCommand other;
    CFunctionCommand timer(
        [&]()
        {
            Core::ICommand* pointer = self;
            loop.RemoveTimer(pointer, false);
            // The other timer falls due at the same moment, so the loop loses both entries while
            // it is working through its due timers.
            Core::ICommand* otherPointer = &other;
            loop.RemoveTimer(otherPointer, false);
            removed.Set();
        });
    // Set before the timer is added, because the loop thread reads it from inside the command.
    self = &timer;
    loop.AddTimer(10, &timer);
    loop.AddTimer(10, &other);
    m_Clock.AdvanceMilliseconds(10);
    Kick(loop);
    ASSERT_TRUE(removed.Wait(10000));
    CCountingCommand probe;
    // The probe can run only after the timer command has returned, so the count is taken once the
    // loop has finished with that command.
    EXPECT_TRUE(loop.Invoke(&probe, 0));
    EXPECT_EQ(0, loop.GetTimersCount());
}

TEST_F(MessageLoopTimersMT, RemovingFromAnotherThreadWaitsForTheRunningCommand)
{
    CMessageLoopThread loop;
    CEvent started(false);
    CEvent gate(false);
    std::atomic<bool> finished{false};
    CCountingCommand added;
    CFunctionCommand timer(
        [&]()
        {
            started.Set();
            gate.Wait(-1);
            // Adding a timer while another thread removes this one must not deadlock.
            loop.AddTimer(1000, &added);
            finished = true;
        });
    loop.AddTimer(10, &timer);
    m_Clock.AdvanceMilliseconds(10);
    Kick(loop);
    ASSERT_TRUE(started.Wait(10000));
    std::atomic<bool> finishedWhenRemoved{false};
    std::thread remover(
        [&]()
        {
            Core::ICommand* pointer = &timer;
            loop.RemoveTimer(pointer, false);
            // Read straight after RemoveTimer returns: it is true only if the removal waited until
            // the command had ended.
            finishedWhenRemoved = finished.load();
        });
    // Gives the remover time to enter RemoveTimer while the gate still holds the command. If it
    // arrives later the test still passes, but it then proves less.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    gate.Set();
    remover.join();
    EXPECT_TRUE(finishedWhenRemoved.load());
    // What remains is the timer the command added during the removal.
    EXPECT_EQ(1, loop.GetTimersCount());
}

TEST_F(MessageLoopTimersMT, PeriodsBelowOneMillisecondAreRaisedToOne)
{
    CMessageLoopThread loop;
    CCountingCommand zero;
    CCountingCommand negative;
    loop.AddTimer(0, &zero);
    loop.AddTimer(-5, &negative);
    // Several full passes of the loop while the clock stands still: a period of 0 would fall
    // due on every pass, a period of 1 ms never does.
    for (int i = 0; i < 4; ++i)
    {
        CCountingCommand sync;
        ASSERT_TRUE(loop.Invoke(&sync, 0));
    }
    EXPECT_EQ(0, zero.GetCount());
    EXPECT_EQ(0, negative.GetCount());

    m_Clock.AdvanceMilliseconds(1);
    Kick(loop);
    ASSERT_TRUE(WaitUntil([&]() { return zero.GetCount() == 1 && negative.GetCount() == 1; }));
    // Both timers are next due 1 ms after the run and the clock stands still again, so further
    // passes must leave the counts at 1.
    for (int i = 0; i < 4; ++i)
    {
        CCountingCommand sync;
        ASSERT_TRUE(loop.Invoke(&sync, 0));
    }
    EXPECT_EQ(1, zero.GetCount());
    EXPECT_EQ(1, negative.GetCount());

    Core::ICommand* pointer = &zero;
    loop.RemoveTimer(pointer, false);
    pointer = &negative;
    loop.RemoveTimer(pointer, false);
}

TEST_F(MessageLoopTimersMT, RemoveTimerDeletesTheCommandWhenAsked)
{
    CMessageLoopThread loop;
    std::atomic<bool> destroyed{false};
    Core::ICommand* command = new CCountingCommand(&destroyed);
    loop.AddTimer(10, command);
    // RemoveTimer deletes the command itself before it returns, without waiting for a run, and
    // sets the caller's variable to null.
    loop.RemoveTimer(command, true);
    EXPECT_EQ(nullptr, command);
    EXPECT_TRUE(destroyed.load());
    // Removing a timer that does not exist still deletes the command when asked.
    std::atomic<bool> strayDestroyed{false};
    Core::ICommand* stray = new CCountingCommand(&strayDestroyed);
    loop.RemoveTimer(stray, true);
    EXPECT_TRUE(strayDestroyed.load());
}

TEST_F(MessageLoopTimersMT, TimersKeepTheirCommandsWhenTheLoopIsDestroyed)
{
    std::atomic<bool> destroyed{false};
    CCountingCommand command(&destroyed);
    CCountingCommand timerOfAnother;
    {
        CMessageLoopThread loop;
        // AddTimer takes no ownership argument. The loop is destroyed with both timers still
        // registered and must not delete the commands, which are local objects of this test.
        loop.AddTimer(10, &command);
        loop.AddTimer(25, &timerOfAnother);
    }
    EXPECT_FALSE(destroyed.load());
}

TEST_F(MessageLoopTimersMT, TheSerializerTicksOnTheLoop)
{
    CMessageLoopThread loop;
    CEvent ran(false);
    CFunctionCommand timer([&]() { ran.Set(); });
    // The serializer belongs to the loop thread: it is used there only.
    int basePeriod = 0;
    CFunctionCommand add(
        [&]()
        {
            loop.GetTimerProvider().AddTimer(25, &timer); // 30 ms, base 30
            // A plain int will do: the loop thread writes it inside a synchronous call, and the
            // test reads it only after that call has returned.
            basePeriod = loop.GetTimerSerializer().GetBasePeriod();
        });
    ASSERT_TRUE(loop.Invoke(&add, 0));
    EXPECT_EQ(30, basePeriod);
    EXPECT_EQ(1, loop.GetTimersCount());
    // The timer asked for 25 ms but was rounded up to 30, so the clock has to move the full 30
    // before it is due.
    m_Clock.AdvanceMilliseconds(30);
    Kick(loop);
    ASSERT_TRUE(ran.Wait(10000));
    CFunctionCommand remove(
        [&]()
        {
            Core::ICommand* pointer = &timer;
            loop.GetTimerProvider().RemoveTimer(pointer, false);
        });
    ASSERT_TRUE(loop.Invoke(&remove, 0));
    EXPECT_EQ(0, loop.GetTimersCount());
}
