/*
 * Drives one COSXThreadInvoker from several real threads, with the test's own thread as the target
 * that has to run the commands. A worker's Invoke blocks until the test thread pumps its run loop,
 * so each test first waits for the command to be pending, then pumps, cancels or shuts down, and
 * reads the answer. Two stress tests race posting, cancelling and destruction against the pumping.
 * The counters are atomic because commands may run on one thread and be deleted on another.
 */
#include "Zephal/GUI/OSX/OSXThreadInvoker.h"

#include "Platform/Kit/KitTestFixture.h"
#include "Platform/Kit/NSRunLoop.h"
#include "Platform/Kit/NSThread.h"
#include "Support/WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace
{

namespace Kit = Platform::Kit;
using Zephal::Core::ICommand;
using Zephal::GUI::COSXThreadInvoker;
using Zephal::Testing::WaitUntil;

class CCountCommand : public ICommand
{
public:
    // Both counters are borrowed and must outlive the command. `deletions` may be null, but `runs`
    // is dereferenced without a check.
    CCountCommand(std::atomic<int>* runs, std::atomic<int>* deletions)
        : m_Runs(runs), m_Deletions(deletions)
    {
    }
    ~CCountCommand() override
    {
        if (m_Deletions)
            ++*m_Deletions;
    }
    void Execute() override { ++*m_Runs; }

private:
    std::atomic<int>* m_Runs;
    std::atomic<int>* m_Deletions;
};

class OSXThreadInvokerThreadsTest : public Kit::Testing::CKitTest
{
protected:
    // GetCurrent picks the run loop of the calling thread, so this has to be called on the test
    // thread. The result lets `while (Pump())` go on until a pass reports nothing more.
    static bool Pump()
    {
        return Kit::CNSRunLoop::GetCurrent()->RunPass(Kit::kCFRunLoopDefaultMode);
    }
};

TEST_F(OSXThreadInvokerThreadsTest, AWorkersInvokeWaitsForTheRunAndAnswersTrue)
{
    COSXThreadInvoker invoker(Kit::CNSThread::CurrentThread());
    std::atomic<int> runs{0};
    std::atomic<int> deletions{0};
    // Starts at -1 for "no answer yet"; the worker stores 1 for true and 0 for false, so a blocked
    // Invoke can be told from a failed one.
    std::atomic<int> answer{-1};
    std::thread worker(
        [&] { answer = invoker.Invoke(new CCountCommand(&runs, &deletions), 1) ? 1 : 0; });
    ASSERT_TRUE(WaitUntil([&] { return invoker.GetPendingCount() == 1; }));
    EXPECT_EQ(-1, answer.load()) << "still waiting";
    // The condition pumps as well as checks: the worker stays blocked until this thread runs a
    // pass, so waiting without pumping would time out.
    ASSERT_TRUE(WaitUntil(
        [&]
        {
            Pump();
            return answer.load() != -1;
        }));
    worker.join();
    EXPECT_EQ(1, answer.load());
    EXPECT_EQ(1, runs.load());
    EXPECT_EQ(1, deletions.load());
}

TEST_F(OSXThreadInvokerThreadsTest, AWaitingInvokeThatIsCancelledAnswersFalseAtTheNextPass)
{
    COSXThreadInvoker invoker(Kit::CNSThread::CurrentThread());
    std::atomic<int> runs{0};
    std::atomic<int> deletions{0};
    std::atomic<int> answer{-1};
    std::thread worker(
        [&] { answer = invoker.Invoke(new CCountCommand(&runs, &deletions), 1) ? 1 : 0; });
    ASSERT_TRUE(WaitUntil([&] { return invoker.GetPendingCount() == 1; }));
    // Cancelling deletes the owned command at once, but the worker stays blocked until the pass
    // below.
    invoker.CancelAll();
    EXPECT_EQ(1, deletions.load());
    EXPECT_EQ(-1, answer.load()) << "the wait ends when the UI thread reaches the callback";
    ASSERT_TRUE(WaitUntil(
        [&]
        {
            Pump();
            return answer.load() != -1;
        }));
    worker.join();
    EXPECT_EQ(0, answer.load()) << "nothing ran";
    EXPECT_EQ(0, runs.load());
    EXPECT_EQ(1, deletions.load());
}

// Uses TEST without the fixture because it starts and shuts down the Kit itself, in the middle of
// the test.
TEST(OSXThreadInvokerShutdown, AnInvokeStillPendingAtShutdownAnswersFalse)
{
    ASSERT_TRUE(Kit::Initialize());
    std::atomic<int> runs{0};
    std::atomic<int> deletions{0};
    std::atomic<int> answer{-1};
    {
        COSXThreadInvoker invoker(Kit::CNSThread::CurrentThread());
        std::thread worker(
            [&] { answer = invoker.Invoke(new CCountCommand(&runs, &deletions), 1) ? 1 : 0; });
        ASSERT_TRUE(WaitUntil([&] { return invoker.GetPendingCount() == 1; }));
        // The UI thread's loop goes away with its work: the waiter is woken.
        Kit::Shutdown();
        // No pass is run after the shutdown, so this join returns only if the shutdown itself woke
        // the worker.
        worker.join();
        EXPECT_EQ(0, answer.load());
        EXPECT_EQ(0, runs.load());
        EXPECT_EQ(1, deletions.load()) << "the dropped record let go of its command";
        EXPECT_EQ(0u, invoker.GetPendingCount());
    }
    EXPECT_EQ(0, Kit::GetLiveInstanceCount(COSXThreadInvoker::GetCallbackClass()));
}

TEST_F(OSXThreadInvokerThreadsTest, CancellingRacesCallbacksSafely)
{
    std::unique_ptr<COSXThreadInvoker> invoker(
        new COSXThreadInvoker(Kit::CNSThread::CurrentThread()));
    std::atomic<int> runs{0};
    std::atomic<int> deletions{0};
    std::atomic<bool> stop{false};
    const int kPosts = 1000;
    std::thread poster(
        [&]
        {
            for (int i = 0; i < kPosts; ++i)
                invoker->InvokeAsync(new CCountCommand(&runs, &deletions), 1);
        });
    std::thread canceller(
        [&]
        {
            while (!stop.load())
            {
                invoker->CancelAll();
                std::this_thread::yield();
            }
        });
    // The UI thread runs callbacks while the others post and cancel.
    ASSERT_TRUE(WaitUntil(
        [&]
        {
            Pump();
            // Deletions are counted rather than runs, because a command may be cancelled before it
            // runs; either way it must be deleted once.
            return deletions.load() == kPosts;
        }));
    // The poster ends first, so the canceller covers every post. Both threads use `invoker` by
    // reference and must be joined before the reset below.
    poster.join();
    stop = true;
    canceller.join();
    while (Pump())
    {
    }
    EXPECT_EQ(kPosts, deletions.load()) << "every owned command deleted exactly once";
    EXPECT_LE(runs.load(), kPosts);
    invoker.reset();
    EXPECT_EQ(0, Kit::GetLiveInstanceCount(COSXThreadInvoker::GetCallbackClass()));
}

TEST_F(OSXThreadInvokerThreadsTest, DestroyingTheInvokerWhileCallbacksArriveIsSafe)
{
    for (int round = 0; round < 50; ++round)
    {
        std::atomic<int> runs{0};
        std::atomic<int> deletions{0};
        std::unique_ptr<COSXThreadInvoker> invoker(
            new COSXThreadInvoker(Kit::CNSThread::CurrentThread()));
        for (int i = 0; i < 20; ++i)
            invoker->InvokeAsync(new CCountCommand(&runs, &deletions), 1);
        // The reset races the passes below. The first loop may run dry before the destroyer is
        // done, so a second one after the join collects callbacks that are left. Whether run or
        // dropped, all 20 commands must be deleted.
        std::thread destroyer([&] { invoker.reset(); });
        while (Pump())
        {
        }
        destroyer.join();
        while (Pump())
        {
        }
        EXPECT_EQ(20, deletions.load());
    }
    EXPECT_EQ(0, Kit::GetLiveInstanceCount(COSXThreadInvoker::GetCallbackClass()));
}

} // namespace
