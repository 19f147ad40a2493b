// The editors' run loop on a thread of its own, as the LV2 editor runs it: the Kit's UI thread
// is the loop's, the host's thread reaches it through Call, Post and CallUnwound, and a modal
// session open on it does not hold a host that closes an editor.
#include "Platform/Kit/Diagnostics.h"
#include "Platform/Kit/Kit.h"
#include "Platform/Kit/KitScripts.h"
#include "Platform/Kit/NSAlert.h"
#include "Platform/Kit/NSApplication.h"
#include "Platform/Kit/NSString.h"
#include "Platform/Kit/NSThread.h"
#include "Platform/Kit/NSWindow.h"
#include "Platform/Kit/HostCall.h"
#include "Support/WaitUntil.h"
#include "ZephalExt/EditorHosting/EditorLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace
{

namespace K = Platform::Kit;
using Zephal::Testing::WaitUntil;
using ZephalExt::EditorHosting::CEditorLoop;

class EditorLoopMTTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_Loop.Start()); }
    void TearDown() override { m_Loop.Stop(); }

    CEditorLoop& m_Loop = CEditorLoop::Shared();
};

// The loop's thread is the Kit's UI thread; what the host posts runs there in the order posted,
// before a later Call.
TEST_F(EditorLoopMTTest, CallsAndPostsRunOnTheKitsThreadInOrder)
{
    EXPECT_FALSE(m_Loop.IsLoopThread());
    std::thread::id where;
    bool kitThread = false;
    ASSERT_TRUE(m_Loop.Call(
        [&]
        {
            where = std::this_thread::get_id();
            kitThread = K::CNSThread::IsMainThread();
        }));
    EXPECT_NE(std::this_thread::get_id(), where);
    EXPECT_TRUE(kitThread);
    std::vector<int> ran;
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(m_Loop.Post([&ran, i] { ran.push_back(i); }));
    size_t seen = 0;
    ASSERT_TRUE(m_Loop.Call([&] { seen = ran.size(); }));
    ASSERT_EQ(100u, seen);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(i, ran[static_cast<size_t>(i)]);
}

// A Call is a host's call: the host waits for it, so nothing in it waits on a person. An alert it
// asks for answers at once and shows after the caller has its answer, at a later pass of the
// loop; any other modal session (a dialog, a menu, a panel) answers as aborted at once, showing
// nothing, with a fault that names it. A Post is the editor's own time: its alert runs there.
TEST_F(EditorLoopMTTest, NothingInACallWaitsOnAPersonAndItsAlertShowsAfterIt)
{
    auto alert = [](const char* text)
    {
        K::CNSAlert* box = K::CNSAlert::New();
        K::CNSString* message = K::CNSString::NewWithUTF8String(text);
        box->SetMessageText(message);
        const long answer = box->RunModal();
        K::Release(message);
        K::Release(box);
        return answer;
    };
    size_t shownInside = 1;
    bool hostCall = false;
    long alertAnswer = 0;
    long dialogAnswer = 0;
    ASSERT_TRUE(m_Loop.Call(
        [&]
        {
            K::Scripts::ResetScripts();
            K::ClearFaults();
            hostCall = Platform::Kit::IsInHostCall();
            // The person will answer it once it shows.
            K::Scripts::AddAlertScript(K::kNSAlertFirstButtonReturn);
            alertAnswer = alert("kept");
            shownInside = K::Scripts::GetAlertRecords().size();
            K::NSApp()->SetModalWatchdogSeconds(0);
            K::CNSWindow* dialog = K::CNSWindow::New(K::CNSWindow::GetNSWindowClass(),
                                                     K::NSMakeRect(0, 0, 100, 60), 1);
            dialogAnswer = K::NSApp()->RunModalForWindow(dialog);
            K::Release(dialog);
        }));
    EXPECT_TRUE(hostCall);
    EXPECT_EQ(K::kNSAlertFirstButtonReturn, alertAnswer);
    EXPECT_EQ(0u, shownInside) << "not shown inside the call";
    EXPECT_EQ(K::kNSRunAbortedResponse, dialogAnswer);
    std::vector<std::string> faults;
    ASSERT_TRUE(m_Loop.Call([&] { faults = K::GetFaults(); }));
    ASSERT_EQ(1u, faults.size());
    EXPECT_NE(std::string::npos, faults[0].find("no modal session inside a host's call"))
        << faults[0];

    // Shown at a later pass, outside any call.
    std::vector<std::string> shown;
    EXPECT_TRUE(WaitUntil(
        [&]
        {
            m_Loop.Call(
                [&]
                {
                    shown.clear();
                    for (const K::SAlertRecord& record : K::Scripts::GetAlertRecords())
                        shown.push_back(record.MessageText);
                });
            return !shown.empty();
        },
        10.0));
    EXPECT_EQ(std::vector<std::string>{"kept"}, shown);

    // A posted alert is the editor's own: it runs where it is asked for (the Call after it may
    // run inside its loop).
    ASSERT_TRUE(m_Loop.Call([] { K::Scripts::AddAlertScript(K::kNSAlertFirstButtonReturn); }));
    ASSERT_TRUE(m_Loop.Post([&] { alert("posted"); }));
    ASSERT_TRUE(m_Loop.Call(
        [&]
        {
            shown.clear();
            for (const K::SAlertRecord& record : K::Scripts::GetAlertRecords())
                shown.push_back(record.MessageText);
            K::ClearFaults();
            K::Scripts::ResetScripts();
        }));
    EXPECT_EQ((std::vector<std::string>{"kept", "posted"}), shown);
}

// A modal session runs on the loop's thread (a dialog nobody answers, no watchdog): the host's
// thread still reaches the loop, CallUnwound ends the session and runs once it has returned,
// and sessions may run again afterwards.
TEST_F(EditorLoopMTTest, CallUnwoundEndsTheModalSessionAndRunsAfterIt)
{
    std::atomic<long> answer{0};
    std::atomic<bool> returned{false};
    K::CNSWindow* dialog = nullptr;
    ASSERT_TRUE(m_Loop.Call(
        [&]
        {
            K::NSApp()->SetModalWatchdogSeconds(0);
            dialog = K::CNSWindow::New(K::CNSWindow::GetNSWindowClass(),
                                       K::NSMakeRect(0, 0, 100, 60), 1);
        }));
    ASSERT_TRUE(m_Loop.Post(
        [&]
        {
            answer = K::NSApp()->RunModalForWindow(dialog);
            returned = true;
        }));
    size_t depth = 0;
    ASSERT_TRUE(WaitUntil(
        [&]
        {
            m_Loop.Call([&] { depth = K::NSApp()->GetModalDepth(); });
            return depth > 0;
        },
        10));
    bool unwound = false;
    ASSERT_TRUE(m_Loop.CallUnwound(
        [&] { unwound = K::NSApp()->GetModalDepth() == 0 && returned.load(); }, true));
    EXPECT_TRUE(unwound);
    EXPECT_EQ(K::kNSRunAbortedResponse, answer.load());
    bool ending = true;
    m_Loop.Call(
        [&]
        {
            ending = K::NSApp()->IsEndingModalSessions();
            dialog->Close();
            K::NSApp()->SetModalWatchdogSeconds(2);
        });
    EXPECT_FALSE(ending);
}

// Stopped, the loop runs nothing and answers so; started again, it serves again. Users hold it:
// it stops with the last.
TEST_F(EditorLoopMTTest, StoppedItRunsNothingAndItStopsWithItsLastUser)
{
    m_Loop.Stop();
    EXPECT_FALSE(m_Loop.IsRunning());
    bool ran = false;
    EXPECT_FALSE(m_Loop.Call([&] { ran = true; }));
    EXPECT_FALSE(m_Loop.Post([&] { ran = true; }));
    EXPECT_FALSE(ran);
    m_Loop.Acquire(true);
    m_Loop.Acquire(true);
    EXPECT_TRUE(m_Loop.IsRunning());
    m_Loop.Relinquish();
    EXPECT_TRUE(m_Loop.Call([&] { ran = true; }));
    EXPECT_TRUE(ran);
    m_Loop.Relinquish();
    EXPECT_FALSE(m_Loop.IsRunning());
    EXPECT_FALSE(K::IsInitialized());
    ASSERT_TRUE(m_Loop.Start());
}

// Host threads make and destroy instances at once (as a host that breaks LV2's threading
// classes does): two acquire and relinquish the thread, two start and stop it, in every order
// the scheduler gives. None hangs, the thread is joined once each time, a call that answers
// true ran on the Kit's thread (one the thread ended before answers false), and the last to let
// go leaves it stopped.
TEST_F(EditorLoopMTTest, StartsAndStopsFromSeveralThreadsAtOnceNeitherHangNorJoinTwice)
{
    m_Loop.Stop();
    constexpr int kThreads = 4;
    constexpr int kRounds = 40;
    std::atomic<int> finished{0};
    std::atomic<int> unrun{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [&, t]
            {
                for (int round = 0; round < kRounds; ++round)
                {
                    if (t % 2 == 0)
                    {
                        m_Loop.Acquire(true);
                        bool ran = false;
                        // A Stop of the other threads may come between: then nothing runs,
                        // and the call says so.
                        if (m_Loop.Call([&ran] { ran = K::CNSThread::IsMainThread(); }) && !ran)
                            ++unrun;
                        m_Loop.Relinquish();
                    }
                    else
                    {
                        m_Loop.Start();
                        m_Loop.Post([] {});
                        m_Loop.Stop();
                    }
                }
                ++finished;
            });
    if (!WaitUntil([&] { return finished.load() == kThreads; }, 60))
    {
        // The threads cannot be taken back: the program ends here, naming the test.
        ADD_FAILURE() << "starting and stopping from " << kThreads << " threads hung";
        std::abort();
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(0, unrun.load()) << "calls answered as run that did not run on the Kit's thread";
    EXPECT_FALSE(m_Loop.IsRunning());
    EXPECT_FALSE(K::IsInitialized());
    ASSERT_TRUE(m_Loop.Start());
    bool ran = false;
    EXPECT_TRUE(m_Loop.Call([&ran] { ran = true; }));
    EXPECT_TRUE(ran);
}

} // namespace
