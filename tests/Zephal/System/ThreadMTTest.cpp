/*
 * Checks the thread wrapper, its variant that runs a command, and the helper functions for thread
 * handles. Several tests share one entry function, which gets its state through the untyped
 * argument, may wait at a gate, and counts its runs. Results are read after a join or after the
 * thread object's destructor, which waits as well, so they are final by then.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <thread>

#include "Support/FunctionCommand.h"
#include "Zephal/System/Event.h"
#include "Zephal/System/Thread.h"

using namespace Zephal;
using namespace Zephal::System;
using Zephal::Testing::CCountingCommand;
using Zephal::Testing::CFunctionCommand;

namespace
{
// Shared by a test and its thread. The two pointers are not atomic, so they have to be set before
// the thread starts; a null one skips the step that uses it.
struct CEntryState
{
    std::atomic<int> runs{0};
    std::atomic<bool> sawItself{false};
    CThread* thread = nullptr;
    CEvent* gate = nullptr;
};

int Entry(void* argument)
{
    CEntryState* state = static_cast<CEntryState*>(argument);
    if (state->gate != nullptr)
    {
        state->gate->Wait(-1);
    }
    if (state->thread != nullptr && state->thread->IsCurrentThread())
    {
        state->sawItself = true;
    }
    ++state->runs;
    // The entry's own result; the tests expect 0 from Join all the same, so Join reports the
    // joining and not this value.
    return 7;
}
} // namespace

TEST(ThreadMT, RunsTheEntryWithItsArgumentAndJoins)
{
    CEntryState state;
    CEvent gate(false);
    state.gate = &gate;
    CThread thread(&Entry, &state, false);
    // The entry reads this pointer, which exists only once the thread object does. That is why the
    // thread is created with false and started separately.
    state.thread = &thread;
    EXPECT_FALSE(thread.IsCurrentThread());
    ASSERT_EQ(0, thread.Start());
    // Any time-out other than -1 returns at once, also while the thread runs.
    EXPECT_EQ(ETIMEDOUT, thread.Join(5000));
    gate.Set();
    EXPECT_EQ(0, thread.Join(-1));
    EXPECT_EQ(1, state.runs.load());
    EXPECT_TRUE(state.sawItself.load());
    EXPECT_FALSE(thread.IsCurrentThread());
    // Joining once more after a completed join still succeeds.
    EXPECT_EQ(0, thread.Join(-1));
}

TEST(ThreadMT, RestartJoinsTheEarlierThreadFirst)
{
    CEntryState state;
    CThread thread(&Entry, &state, true);
    // Passing true has already started the first run. Start waits for that one to end and then
    // begins another, which makes 2 runs.
    EXPECT_EQ(0, thread.Start());
    EXPECT_EQ(0, thread.Join(-1));
    EXPECT_EQ(2, state.runs.load());
}

TEST(ThreadMT, NullEntryRunsNothing)
{
    CThread thread(nullptr, nullptr, true);
    EXPECT_EQ(0, thread.Join(-1));
    EXPECT_FALSE(thread.IsRunning());
}

TEST(ThreadMT, DestroyingARunningThreadWaitsForIt)
{
    CEvent gate(false);
    std::atomic<bool> finished{false};
    CFunctionCommand command(
        [&]()
        {
            gate.Wait(-1);
            finished = true;
        });
    // This thread will be blocked in the destructor below, so another one has to open the gate.
    std::thread opener(
        [&]()
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            gate.Set();
        });
    {
        // The block ends at once, while the command is still held at the gate. The flag can only
        // be true afterwards if the destructor waited.
        CCommandThread thread(&command, 0, true);
    }
    EXPECT_TRUE(finished.load());
    opener.join();
}

TEST(ThreadMT, CommandThreadOwnershipDecidesWhoDeletes)
{
    std::atomic<bool> destroyed{false};
    CCountingCommand kept(&destroyed);
    {
        CCommandThread thread(&kept, 0, true);
        thread.Join(-1);
    }
    EXPECT_FALSE(destroyed.load());
    EXPECT_EQ(1, kept.GetCount());

    std::atomic<bool> ownedDestroyed{false};
    {
        // There is no join here: leaving the block has to wait for the thread and delete the owned
        // command.
        CCommandThread thread(new CCountingCommand(&ownedDestroyed), 1, false);
        EXPECT_EQ(0, thread.Start());
    }
    EXPECT_TRUE(ownedDestroyed.load());
}

TEST(ThreadMT, CurrentThreadAndIsSameThread)
{
    const ThreadHandle self = CurrentThread();
    EXPECT_TRUE(IsSameThread(self, CurrentThread()));
    ThreadHandle other{};
    std::thread t([&]() { other = CurrentThread(); });
    t.join();
    EXPECT_FALSE(IsSameThread(self, other));
}

TEST(ThreadMT, JoinThreadWaitsForAPlainHandle)
{
    std::atomic<bool> ran{false};
    pthread_t handle;
    // A lambda without captures converts to the plain function pointer that pthread_create takes,
    // so the flag travels as the argument.
    auto body = [](void* flag) -> void*
    {
        static_cast<std::atomic<bool>*>(flag)->store(true);
        return nullptr;
    };
    ASSERT_EQ(0, pthread_create(&handle, nullptr, body, &ran));
    EXPECT_EQ(0, JoinThread(handle));
    EXPECT_TRUE(ran.load());
}

// The framework's threads leave the signals that ask a process to end to the program's own
// threads; the thread that starts one holds them back only while it does.
TEST(ThreadMT, AStartedThreadHoldsBackTheEndingSignalsAndItsStarterDoesNotKeepThem)
{
    struct SSeen
    {
        std::atomic<int> heldBack{-1};
    } seen;
    CThread thread(
        [](void* argument) -> int
        {
            sigset_t mask;
            // With a null set the call changes nothing and only reads the current mask.
            pthread_sigmask(SIG_BLOCK, nullptr, &mask);
            int held = 0;
            for (int signal : {SIGINT, SIGTERM, SIGHUP})
                held += sigismember(&mask, signal) == 1;
            static_cast<SSeen*>(argument)->heldBack = held;
            return 0;
        },
        &seen, true);
    EXPECT_EQ(0, thread.Join(-1));
    EXPECT_EQ(3, seen.heldBack.load());
    // A new thread inherits the mask of its creator, so the starter may block signals around the
    // creation but must restore its own mask. The check expects none of the three to have been
    // blocked beforehand.
    sigset_t mine;
    pthread_sigmask(SIG_BLOCK, nullptr, &mine);
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        EXPECT_EQ(0, sigismember(&mine, signal)) << signal;
}
