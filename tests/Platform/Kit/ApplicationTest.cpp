/*
 * Exercises the application object: modal loops and their watchdog, event queueing and dispatch,
 * actions, shutdown and the driver's pumping. A test queues a modal script in the driver and then
 * enters RunModalForWindow; the script runs inside that loop, makes its checks and stops or aborts
 * it, which decides the response the call returns. Views report what reached them through the
 * shared recorder. Performs and timers report through file-level counters, which must be set to
 * zero before use because they outlast a test.
 */
#include "Platform/Kit/AppKitTestSupport.h"
#include "Platform/Kit/NSAutoreleasePool.h"
#include "Platform/Kit/NSRunLoop.h"
#include "Platform/Kit/NSString.h"
#include "Platform/Kit/NSThread.h"

#include <gtest/gtest.h>

namespace Platform
{
namespace Kit
{
namespace
{

using Testing::CAppKitTest;
using Testing::Recorder;

class ApplicationTest : public CAppKitTest
{
};

int g_Reposts = 0;

// Queues itself again each time it runs, so the thread's performs never run dry. It does not wait
// for the new perform, which leaves it to a later pass.
void Repost(id self, SEL selector, id)
{
    ++g_Reposts;
    PerformSelectorOnThread(self, selector, CNSThread::CurrentThread(), nullptr, false);
}

int g_Fires = 0;

int g_Performed = 0;

void Performed(id, SEL, id)
{
    ++g_Performed;
}

// Uses a driver of its own with no fake clock set, so PumpFor lets real time pass. The target's
// class has no superclass, and the target is released before the class is disposed of.
void PumpForRunsPerforms()
{
    Class cls = AllocateClassPair(nullptr, "G2Performer");
    AddMethod(cls, RegisterSelector("performed:"), &Performed);
    RegisterClassPair(cls);
    id target = CreateInstance(cls);
    g_Performed = 0;
    PerformSelectorOnThread(target, RegisterSelector("performed:"), CNSThread::CurrentThread(),
                            nullptr, false);
    CKitDriver driver;
    driver.PumpFor(1);
    EXPECT_EQ(1, g_Performed);
    Release(target);
    EXPECT_TRUE(DisposeClassPair(cls));
}

void CountFire(CFRunLoopTimerRef, void*)
{
    ++g_Fires;
}

TEST_F(ApplicationTest, LoadingIsIdempotent)
{
    EXPECT_TRUE(NSApplicationLoad());
    CNSApplication* app = NSApp();
    EXPECT_TRUE(NSApplicationLoad());
    EXPECT_EQ(app, NSApp());
    EXPECT_EQ(app, CNSApplication::SharedApplication());
    // This is the value the fixture's SetUp sets; loading again leaves it alone.
    EXPECT_EQ(2.0, app->GetModalWatchdogSeconds());
}

TEST_F(ApplicationTest, AScriptedStopEndsTheModalLoop)
{
    CNSWindow* dialog = MakeWindow(50, 50, 3);
    m_Driver.ScriptModal(
        [&]
        {
            // The depth counts the loops now running: 1 inside this one, 0 again once it has
            // returned.
            EXPECT_EQ(1u, NSApp()->GetModalDepth());
            EXPECT_TRUE(dialog->IsKeyWindow());
            NSApp()->StopModal();
        });
    EXPECT_EQ(kNSRunStoppedResponse, NSApp()->RunModalForWindow(dialog));
    EXPECT_EQ(0u, NSApp()->GetModalDepth());
    m_Driver.ScriptModal([] { NSApp()->AbortModal(); });
    EXPECT_EQ(kNSRunAbortedResponse, NSApp()->RunModalForWindow(dialog));

    // A nested loop takes the next script; stopping it leaves the outer one running.
    m_Driver.ScriptModal(
        [&]
        {
            EXPECT_EQ(kNSRunStoppedResponse, NSApp()->RunModalForWindow(dialog));
            EXPECT_EQ(1u, NSApp()->GetModalDepth());
            NSApp()->AbortModal();
        });
    // Must be queued before the outer run starts. Scripts are taken in order: the outer loop takes
    // the one above, and the nested loop which that script enters takes this one.
    m_Driver.ScriptModal([] { NSApp()->StopModal(); });
    EXPECT_EQ(kNSRunAbortedResponse, NSApp()->RunModalForWindow(dialog));
    dialog->Close();
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

TEST_F(ApplicationTest, AnUnscriptedModalLoopEndsByItsWatchdog)
{
    CNSWindow* dialog = MakeWindow(50, 50, 3);
    CNSString* title = CNSString::NewWithUTF8String("Settings");
    dialog->SetTitle(title);
    Release(title);
    NSApp()->SetModalWatchdogSeconds(0.05);
    // The title set above is what tells the maintainer in the fault text which loop hung.
    EXPECT_EQ(kNSRunAbortedResponse, NSApp()->RunModalForWindow(dialog));
    ASSERT_EQ(1u, GetFaults().size());
    EXPECT_EQ("Kit: modal loop watchdog expired (runModalForWindow: \"Settings\")", GetFaults()[0]);
    dialog->Close();
}

TEST_F(ApplicationTest, ModalSessionsServeOnlyTheirWindowAndItsChildren)
{
    CNSWindow* dialog = MakeWindow(50, 50, 3);
    CNSWindow* child = MakeWindow(50, 50, 3);
    CNSWindow* other = MakeWindow(50, 50, 3);
    CNSWindow* menu = MakeWindow(50, 50);
    // The menu window is neither the dialog nor its child; at this level it is served during the
    // session all the same.
    menu->SetLevel(101);
    dialog->AddChildWindow(child, kNSWindowAbove);
    // MakeWindow names every content view "content", so they are renamed here to tell their calls
    // apart.
    Props(dialog->GetContentView()).Name = "dialog";
    Props(child->GetContentView()).Name = "child";
    Props(other->GetContentView()).Name = "other";
    Props(menu->GetContentView()).Name = "menu";
    // Without this a click in a window that is not key could be spent on activating it and never
    // reach the view as a mouse down.
    for (CNSWindow* w : {dialog, child, other, menu})
        Props(w->GetContentView()).AcceptsFirstMouse = YES;
    m_Driver.ScriptModal(
        [&]
        {
            // The other window is clicked first, while the dialog's session runs, and must neither
            // get the click nor become key.
            for (CNSWindow* w : {other, dialog, child, menu})
                m_Driver.Click(w, 5, 5);
            NSApp()->StopModal();
        });
    NSApp()->RunModalForWindow(dialog);
    EXPECT_EQ(0u, Recorder().Count("mouseDown:", "other"));
    EXPECT_EQ(1u, Recorder().Count("mouseDown:", "dialog"));
    EXPECT_EQ(1u, Recorder().Count("mouseDown:", "child"));
    EXPECT_EQ(1u, Recorder().Count("mouseDown:", "menu"));
    EXPECT_FALSE(other->IsKeyWindow());

    // Typing at another window during a session reaches the session's key window.
    ASSERT_TRUE(dialog->MakeFirstResponder(dialog->GetContentView()));
    m_Driver.ScriptModal(
        [&]
        {
            m_Driver.KeyDown(other, "o");
            NSApp()->StopModal();
        });
    NSApp()->RunModalForWindow(dialog);
    ASSERT_EQ(1u, Recorder().Count("keyDown:", "dialog"));
    EXPECT_EQ("o", Recorder().Of("keyDown:")[0].Characters);
    // After the session the other window is served again.
    m_Driver.Click(other, 5, 5);
    EXPECT_EQ(1u, Recorder().Count("mouseDown:", "other"));
    for (CNSWindow* w : {child, other, menu, dialog})
        w->Close();
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

TEST_F(ApplicationTest, DefaultModeTimersWaitDuringModalLoops)
{
    Platform::System::CFakeClock clock(1000000000ull);
    Platform::System::CScopedClock scoped(clock);
    m_Driver.SetFakeClock(&clock);
    g_Fires = 0;
    CFRunLoopTimerContext context = {0, nullptr, nullptr, nullptr, nullptr};
    // The first fire is due 10 ms from now and the timer repeats every 10 ms. It is added to the
    // default mode alone, which a modal loop does not run.
    CFRunLoopTimerRef timer = CFRunLoopTimerCreate(
        kCFAllocatorDefault, CFAbsoluteTimeGetCurrent() + 0.01, 0.01, 0, 0, &CountFire, &context);
    CFRunLoopAddTimer(CFRunLoopGetCurrent(), timer, kCFRunLoopDefaultMode);
    CNSWindow* dialog = MakeWindow(50, 50, 3);
    m_Driver.ScriptModal(
        [&]
        {
            // Fifty milliseconds pass on the fake clock, enough for five fires, yet none may come
            // here.
            m_Driver.PumpFor(50);
            EXPECT_EQ(0, g_Fires);
            NSApp()->StopModal();
        });
    NSApp()->RunModalForWindow(dialog);
    // Back in the default mode: one fire for the time that passed, then one per interval.
    m_Driver.PumpFor(30);
    // The 50 ms spent in the modal loop give one late fire, not five, and the 30 ms pumped after
    // it give three: 1 + 3 = 4.
    EXPECT_EQ(4, g_Fires);
    CFRunLoopRemoveTimer(CFRunLoopGetCurrent(), timer, kCFRunLoopDefaultMode);
    CFRelease(timer);
    dialog->Close();
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

TEST_F(ApplicationTest, NilTargetActionsWalkTheResponderChain)
{
    CNSWindow* window = MakeWindow(50, 50, 3);
    window->MakeKeyAndOrderFront(nullptr);
    CNSView* plain = CNSView::New(CNSView::GetNSViewClass(), NSMakeRect(0, 0, 10, 10));
    window->GetContentView()->AddSubview(plain);
    // The chain starts at the key window's first responder, which is why the window is made key
    // and the plain view is put in this place.
    ASSERT_TRUE(window->MakeFirstResponder(plain));
    const SEL action = RegisterSelector("testAction:");
    id sender = MakeOwner("sender");
    // The plain view does not answer; its superview, the test content view, does.
    EXPECT_TRUE(NSApp()->SendAction(action, nullptr, sender));
    EXPECT_EQ(1u, Recorder().Count("testAction:", "content"));
    // With a target given, the action goes straight to it and the chain is not walked.
    EXPECT_TRUE(NSApp()->SendAction(action, sender, window));
    EXPECT_EQ(1u, Recorder().Count("testAction:", "sender"));
    EXPECT_FALSE(NSApp()->SendAction(RegisterSelector("nobodyAnswers:"), nullptr, sender));
    // A target that lacks the method makes the send answer false; as the last check shows, that is
    // not noted as a fault.
    EXPECT_FALSE(NSApp()->SendAction(RegisterSelector("nobodyAnswers:"), sender, sender));
    Release(plain);
    window->Close();
    Release(sender);
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

TEST_F(ApplicationTest, PostedEventsAreQueuedAtStartOrEnd)
{
    CNSWindow* window = MakeWindow(50, 50, 3);
    ASSERT_TRUE(window->MakeFirstResponder(window->GetContentView()));
    for (const auto& entry :
         {std::make_pair("a", false), std::make_pair("b", false), std::make_pair("c", true)})
    {
        SEventData data;
        data.Type = kNSKeyDown;
        data.Characters = entry.first;
        CNSEvent* event = CNSEvent::New(data, window);
        // The second argument asks for the front of the queue: a and b are added at the end, then
        // c goes before them, giving "cab". The queue holds its own reference, so the event can be
        // released at once.
        NSApp()->PostEvent(event, entry.second);
        Release(event);
    }
    EXPECT_EQ(3u, NSApp()->GetQueuedEventCount());
    // Posting only queues; no view hears of the keys before the pump.
    EXPECT_EQ(0u, Recorder().Count("keyDown:"));
    ASSERT_TRUE(m_Driver.PumpUntilIdle());
    std::string order;
    for (const Testing::SCall& call : Recorder().Of("keyDown:"))
        order += call.Characters;
    EXPECT_EQ("cab", order);
    window->Close();
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

TEST_F(ApplicationTest, ShutdownDropsQueuedEventsAndScripts)
{
    CNSWindow* window = MakeWindow(50, 50, 3);
    SEventData data;
    data.Type = kNSKeyDown;
    CNSEvent* event = CNSEvent::New(data, window);
    NSApp()->PostEvent(event, false);
    Release(event);
    // This script is never run; it is there to be dropped.
    m_Driver.ScriptModal([] {});
    // Moved off the default, so that the 2.0 read after Shutdown shows a reset and not a value
    // left alone.
    NSApp()->SetModalWatchdogSeconds(0);
    window->Close();
    Shutdown();
    EXPECT_EQ(0u, NSApp()->GetQueuedEventCount());
    EXPECT_EQ(0u, NSApp()->GetPendingModalScriptCount());
    EXPECT_EQ(2.0, NSApp()->GetModalWatchdogSeconds());
    // The fixture's tear-down still follows, so the Kit is brought up again for it.
    ASSERT_TRUE(Initialize());
}

TEST_F(ApplicationTest, EventsAnswerTheirDataAndRefuseKeyQueriesOfOtherTypes)
{
    CNSWindow* window = MakeWindow(50, 40, 3);
    CNSAutoreleasePool* pool = CNSAutoreleasePool::New();
    SEventData data;
    data.Type = kNSKeyDown;
    data.Characters = "\xC3\xA9";
    data.CharactersIgnoringModifiers = "e";
    data.ModifierFlags = kNSAlternateKeyMask;
    data.KeyCode = 14;
    CNSEvent* key = CNSEvent::New(data, window);
    // The text is two bytes of UTF-8 but one character, and the length counts characters, not
    // bytes.
    EXPECT_EQ(1u, key->Characters()->GetLength());
    EXPECT_STREQ("e", key->CharactersIgnoringModifiers()->GetUTF8String());
    EXPECT_EQ(kNSAlternateKeyMask, key->GetModifierFlags());
    EXPECT_EQ(14, key->GetKeyCode());
    EXPECT_EQ(window, key->GetWindow());
    // One reference is the test's, the other is held by the key event.
    EXPECT_EQ(2, GetRetainCount(window));
    data.Type = kNSScrollWheel;
    data.DeltaY = -1.5;
    // The data still carries the characters set for the key event, so the null answers below come
    // from the event's type and not from missing text. Each of the two queries leaves its own
    // fault.
    CNSEvent* wheel = CNSEvent::New(data, nullptr);
    EXPECT_EQ(-1.5, wheel->GetDeltaY());
    EXPECT_EQ(nullptr, wheel->Characters());
    EXPECT_EQ(nullptr, wheel->CharactersIgnoringModifiers());
    EXPECT_EQ(2u, CountFaults("sent to an event of type 22"));
    Release(wheel);
    Release(key);
    Release(pool);
    // The pointer's screen location follows mouse events.
    m_Driver.MouseMoved(window, 5, 9);
    const NSPoint screen = CNSEvent::MouseLocation();
    // The window's origin is at (100, 100), so x is 100 + 5. The y is not a plain sum, which would
    // give 109.
    EXPECT_EQ(105, screen.x);
    EXPECT_EQ(130, screen.y);
    // Real time: performs run while the time passes.
    PumpForRunsPerforms();
    window->Close();
}

TEST_F(ApplicationTest, PumpUntilIdleIsBoundedAndNamesTheBusySource)
{
    Class cls = AllocateClassPair(nullptr, "G2Reposter");
    AddMethod(cls, RegisterSelector("repost:"), &Repost);
    RegisterClassPair(cls);
    id target = CreateInstance(cls);
    g_Reposts = 0;
    // Starts the cycle: this perform queues the next one, and so on.
    PerformSelectorOnThread(target, RegisterSelector("repost:"), CNSThread::CurrentThread(),
                            nullptr, false);
    EXPECT_FALSE(m_Driver.PumpUntilIdle(20));
    // Twenty passes make exactly twenty runs, since a perform queued during a pass waits for the
    // next one.
    EXPECT_EQ(20, g_Reposts);
    ASSERT_EQ(1u, GetFaults().size());
    EXPECT_EQ("Kit: PumpUntilIdle gave up after 20 passes (performs still busy)", GetFaults()[0]);
    // The last run has left one more perform queued for the target; it has to go before the target
    // and its class do.
    CNSRunLoop::GetCurrent()->DropAll(false);
    Release(target);
    EXPECT_TRUE(DisposeClassPair(cls));
}

} // namespace
} // namespace Kit
} // namespace Platform
