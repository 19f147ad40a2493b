// The keys and mouse buttons held end whatever window takes the keyboard and the pointer: an
// alert, a menu, a dialog or a file panel of the process coming up (run as a session, or
// answered by a script in its place), a window or a text field that takes the keys with no
// session (a type-in box), end them as another program's window taking the focus does. The
// view that heard the press hears its release as the window comes up, flagged cancelled (no
// click, no action); the real release, let go over the window or after it closed, is no second
// one; the next press is a gesture of its own, and keys pressed in the window reach it. The
// keyboard's repeats of a key so ended go nowhere until it is let go. The press that opens the
// window is left to it.
#include "Platform/Kit/AppKitTestSupport.h"
#include "Platform/Kit/NSAlert.h"
#include "Platform/Kit/NSAutoreleasePool.h"
#include "Platform/Kit/NSMenu.h"
#include "Platform/Kit/NSRunLoop.h"
#include "Platform/Kit/NSSavePanel.h"
#include "Platform/Kit/NSString.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace Platform
{
namespace Kit
{
namespace
{

using Testing::CAppKitTest;
using Testing::Recorder;
using Testing::SCall;

const unsigned short kAKey = 38;

// What is held on the editor's view as the window comes up, and how it is let go.
struct SHeldInput
{
    const char* name;
    // The selector of the release the view hears.
    const char* up;
    std::function<void(CKitDriver&, CNSWindow*)> press;
    std::function<void(CKitDriver&, CNSWindow*)> release;
    // The content point the release is heard at (a button's last place); x < 0: not checked.
    double x, y;
};

// How a window comes up: run opens it (as a timer or a perform would, from no event) with a
// body that runs while it is up (in its session's first pass: the release is let go over it),
// or after it went, for a form with no session.
struct SForm
{
    const char* name;
    std::function<void(CKitDriver&, const std::function<void()>&)> run;
};

class HeldInputTest : public CAppKitTest
{
protected:
    void SetUp() override
    {
        CAppKitTest::SetUp();
        m_Pool = CNSAutoreleasePool::New();
        m_Editor = MakeWindow(100, 100, 3);
        Props(m_Editor->GetContentView()).Name = "editor";
        Props(m_Editor->GetContentView()).AcceptsFirstMouse = YES;
        m_Editor->MakeKeyAndOrderFront(nullptr);
        ASSERT_TRUE(m_Editor->MakeFirstResponder(m_Editor->GetContentView()));
    }
    void TearDown() override
    {
        m_Editor->Close();
        Release(m_Pool);
        CAppKitTest::TearDown();
    }
    static CNSString* Text(const char* text)
    {
        CNSString* string = CNSString::NewWithUTF8String(text);
        Autorelease(string);
        return string;
    }
    static std::vector<SHeldInput> Inputs();
    std::vector<SForm> Forms();

    CNSAutoreleasePool* m_Pool = nullptr;
    CNSWindow* m_Editor = nullptr;
};

std::vector<SHeldInput> HeldInputTest::Inputs()
{
    return {
        {"a key", "keyUp:", [](CKitDriver& d, CNSWindow* w) { d.KeyDown(w, "a", 0, kAKey); },
         [](CKitDriver& d, CNSWindow* w) { d.KeyUp(w, "a", 0, kAKey); }, -1, -1},
        {"a drag", "mouseUp:",
         [](CKitDriver& d, CNSWindow* w)
         {
             d.MouseDown(w, 10, 10);
             d.MouseDragged(w, 10, 30);
         },
         [](CKitDriver& d, CNSWindow* w)
         {
             d.MouseDragged(w, 10, 50);
             d.MouseUp(w, 10, 50);
         },
         10, 30},
        {"a button pressed",
         "rightMouseUp:", [](CKitDriver& d, CNSWindow* w) { d.MouseDown(w, 20, 20, 1); },
         [](CKitDriver& d, CNSWindow* w) { d.MouseUp(w, 20, 20, 1); }, 20, 20},
    };
}

std::vector<SForm> HeldInputTest::Forms()
{
    return {
        {"an alert",
         [](CKitDriver& d, const std::function<void()>& body)
         {
             d.ScriptModal(
                 [body]
                 {
                     body();
                     NSApp()->StopModal();
                 });
             CNSAlert* alert = CNSAlert::New();
             alert->SetMessageText(Text("The opener failed"));
             EXPECT_EQ(kNSAlertFirstButtonReturn, alert->RunModal());
             Release(alert);
         }},
        {"an alert answered by a script",
         [](CKitDriver& d, const std::function<void()>& body)
         {
             d.ScriptAlert();
             CNSAlert* alert = CNSAlert::New();
             alert->SetMessageText(Text("The opener failed"));
             EXPECT_EQ(kNSAlertFirstButtonReturn, alert->RunModal());
             Release(alert);
             body();
         }},
        {"a menu",
         [](CKitDriver& d, const std::function<void()>& body)
         {
             d.ScriptModal(
                 [body]
                 {
                     EXPECT_STREQ(NSEventTrackingRunLoopMode, NSApp()->GetCurrentMode());
                     body();
                     NSApp()->AbortModal();
                 });
             CNSMenu* menu = CNSMenu::New();
             menu->AddItemWithTitleText("Global Settings...", nullptr);
             EXPECT_EQ(nullptr, menu->Track(NSMakeRect(0, 0, 10, 10), -1, "test"));
             Release(menu);
         }},
        {"a menu answered by a script",
         [](CKitDriver& d, const std::function<void()>& body)
         {
             d.ScriptMenuDismiss();
             CNSMenu* menu = CNSMenu::New();
             menu->AddItemWithTitleText("Global Settings...", nullptr);
             EXPECT_EQ(nullptr, menu->Track(NSMakeRect(0, 0, 10, 10), -1, "test"));
             Release(menu);
             body();
         }},
        {"a dialog",
         [this](CKitDriver& d, const std::function<void()>& body)
         {
             CNSWindow* dialog = MakeWindow(50, 50, 3);
             Props(dialog->GetContentView()).Name = "dialog";
             EXPECT_TRUE(dialog->MakeFirstResponder(dialog->GetContentView()));
             d.ScriptModal(
                 [&d, body, dialog, this]
                 {
                     body();
                     // Keys pressed in the dialog are its own.
                     d.KeyDown(m_Editor, "x", 0, 53);
                     d.KeyUp(m_Editor, "x", 0, 53);
                     EXPECT_EQ(1u, Recorder().Count("keyDown:", "dialog"));
                     EXPECT_EQ(1u, Recorder().Count("keyUp:", "dialog"));
                     NSApp()->StopModal();
                 });
             EXPECT_EQ(kNSRunStoppedResponse, NSApp()->RunModalForWindow(dialog));
             dialog->Close();
             m_Editor->MakeKeyAndOrderFront(nullptr);
         }},
        {"a file panel",
         [](CKitDriver& d, const std::function<void()>& body)
         {
             d.ScriptModal(
                 [body]
                 {
                     body();
                     NSApp()->AbortModal();
                 });
             CNSSavePanel* panel = CNSSavePanel::New(CNSSavePanel::GetNSOpenPanelClass());
             EXPECT_EQ(kNSFileHandlingPanelCancelButton,
                       panel->RunModalForDirectoryFile(Text("/tmp"), Text("a.preset")));
             Release(panel);
         }},
        {"a file panel answered by a script",
         [](CKitDriver& d, const std::function<void()>& body)
         {
             d.ScriptPanel(false);
             CNSSavePanel* panel = CNSSavePanel::New(CNSSavePanel::GetNSSavePanelClass());
             EXPECT_EQ(kNSFileHandlingPanelCancelButton,
                       panel->RunModalForDirectoryFile(Text("/tmp"), Text("a.preset")));
             Release(panel);
             body();
         }},
        // A type-in box: a pop-up that becomes key, with no session.
        {"a pop-up that takes the keys",
         [this](CKitDriver&, const std::function<void()>& body)
         {
             CNSWindow* popup = MakeWindow(40, 20, 3);
             popup->SetLevel(101);
             Props(popup->GetContentView()).Name = "popup";
             EXPECT_TRUE(popup->MakeFirstResponder(popup->GetContentView()));
             popup->MakeKeyAndOrderFront(nullptr);
             body();
             popup->Close();
             m_Editor->MakeKeyAndOrderFront(nullptr);
         }},
        // A text field of the editor's window takes the keys.
        {"a text field that takes the keys",
         [this](CKitDriver&, const std::function<void()>& body)
         {
             CNSView* field = MakeView("field", NSMakeRect(0, 0, 30, 10));
             m_Editor->GetContentView()->AddSubview(field);
             Release(field);
             EXPECT_TRUE(m_Editor->MakeFirstResponder(field));
             body();
             EXPECT_TRUE(m_Editor->MakeFirstResponder(m_Editor->GetContentView()));
             field->RemoveFromSuperview();
         }},
        {"another program's window",
         [](CKitDriver& d, const std::function<void()>& body)
         {
             d.FocusLost();
             body();
         }},
    };
}

TEST_F(HeldInputTest, EveryWindowThatTakesTheInputEndsWhatIsHeld)
{
    for (const SForm& form : Forms())
        for (const SHeldInput& input : Inputs())
        {
            SCOPED_TRACE(std::string(form.name) + ", " + input.name);
            Recorder().Calls.clear();
            input.press(m_Driver, m_Editor);
            ASSERT_EQ(0u, Recorder().Count(input.up, "editor"));
            bool ran = false;
            form.run(m_Driver,
                     [&]
                     {
                         ran = true;
                         // Ended as the window came up, at the view that heard the press.
                         const std::vector<SCall> ups = Recorder().Of(input.up);
                         ASSERT_EQ(1u, ups.size()) << "the release, as the window comes up";
                         EXPECT_EQ("editor", ups[0].View);
                         EXPECT_TRUE(ups[0].Cancelled) << "let go by no one: it acts on nothing";
                         if (input.x >= 0)
                         {
                             const NSPoint at =
                                 CKitDriver::ContentToBase(m_Editor, input.x, input.y);
                             EXPECT_EQ(at.x, ups[0].Location.x);
                             EXPECT_EQ(at.y, ups[0].Location.y);
                         }
                         // Let go over the window (or after the form went): no second release.
                         input.release(m_Driver, m_Editor);
                         EXPECT_EQ(1u, Recorder().Count(input.up));
                     });
            EXPECT_TRUE(ran);
            m_Driver.PumpUntilIdle();
            EXPECT_EQ(1u, Recorder().Count(input.up, "editor"))
                << "the real release is no second one";
            // The next press is a gesture of its own, and its release is heard.
            input.press(m_Driver, m_Editor);
            input.release(m_Driver, m_Editor);
            EXPECT_EQ(2u, Recorder().Count(input.up, "editor"));
            EXPECT_FALSE(Recorder().Of(input.up).back().Cancelled) << "the person's release";
        }
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

// The keyboard goes on repeating a key held as a window of the process takes the keys: with
// detectable auto-repeat each repeat is a key down, and the key is not let go. Those downs are
// no presses of the person's: they go nowhere (neither to the window that has the keys now, a
// menu's item or an alert's button, nor back to the view the key was held on), until the key's
// release, which goes nowhere either; the key's next down is a press of the window's.
TEST_F(HeldInputTest, TheRepeatsOfAKeyAWindowEndedGoNowhereUntilItIsLetGo)
{
    // The downs and ups of "a" heard (the dialog's form types keys of its own).
    auto heard = [](const char* selector, const std::string& view = "")
    {
        size_t n = 0;
        for (const SCall& c : Recorder().Calls)
            n += c.Selector == selector && c.Characters == "a" && (view.empty() || c.View == view);
        return n;
    };
    for (const SForm& form : Forms())
    {
        const bool display = std::string(form.name) == "another program's window";
        SCOPED_TRACE(form.name);
        Recorder().Calls.clear();
        m_Driver.KeyDown(m_Editor, "a", 0, kAKey);
        m_Driver.KeyDown(m_Editor, "a", 0, kAKey);
        ASSERT_EQ(2u, heard("keyDown:"));
        bool ran = false;
        form.run(m_Driver,
                 [&]
                 {
                     ran = true;
                     ASSERT_EQ(1u, heard("keyUp:", "editor"));
                     if (display)
                         return; // the keys went to another program
                     for (int i = 0; i < 3; ++i)
                         m_Driver.KeyDown(m_Editor, "a", 0, kAKey);
                     EXPECT_EQ(2u, heard("keyDown:")) << "the repeats go nowhere";
                     m_Driver.KeyUp(m_Editor, "a", 0, kAKey);
                     EXPECT_EQ(1u, heard("keyUp:")) << "nor does the release";
                 });
        EXPECT_TRUE(ran);
        m_Driver.PumpUntilIdle();
        EXPECT_EQ(2u, heard("keyDown:"));
        if (display)
        {
            // The release went to the other program: back here, a down is a press.
            m_Driver.KeyDown(m_Editor, "a", 0, kAKey);
            EXPECT_EQ(3u, heard("keyDown:", "editor"));
            EXPECT_FALSE(Recorder().Of("keyDown:").back().Repeat);
            m_Driver.KeyUp(m_Editor, "a", 0, kAKey);
            continue;
        }
        // Pressed again after its release: a press, and its release heard.
        m_Driver.KeyDown(m_Editor, "a", 0, kAKey);
        m_Driver.KeyUp(m_Editor, "a", 0, kAKey);
        EXPECT_EQ(3u, heard("keyDown:", "editor"));
        EXPECT_FALSE(Recorder().Of("keyDown:").back().Repeat);
        EXPECT_EQ(2u, heard("keyUp:", "editor"));
    }
    // The display taking the keys while a key a window ended is still held: its release may go
    // to the other program, so its next down here is a press.
    Recorder().Calls.clear();
    m_Driver.KeyDown(m_Editor, "a", 0, kAKey);
    Forms().front().run(m_Driver, [this] { m_Driver.FocusLost(); });
    m_Driver.KeyDown(m_Editor, "a", 0, kAKey);
    EXPECT_EQ(2u, heard("keyDown:", "editor"));
    m_Driver.KeyUp(m_Editor, "a", 0, kAKey);
    EXPECT_EQ(2u, heard("keyUp:", "editor"));
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

// A view whose press opens a window: a left press a menu, a key an alert (both as sessions
// with no window of their own, as headless menus and alerts run); it counts the releases it
// hears.
int g_Opened = 0;
int g_OpenerUps = 0;
BOOL g_OpenerTakesKeys = NO;

void OpenMenu(id, SEL, id)
{
    ++g_Opened;
    NSApp()->RunModalSession(nullptr, "test", "menu", NSEventTrackingRunLoopMode);
}

void OpenAlert(id, SEL, id)
{
    ++g_Opened;
    NSApp()->RunModalSession(nullptr, "test", "alert");
}

void CountUp(id, SEL, id)
{
    ++g_OpenerUps;
}

BOOL Accepts(id, SEL)
{
    return g_OpenerTakesKeys;
}

TEST_F(HeldInputTest, ThePressThatOpensTheWindowIsLeftToIt)
{
    Class cls = LookUpClass("G2OpenerView");
    if (!cls)
    {
        cls = AllocateClassPair(CNSView::GetNSViewClass(), "G2OpenerView");
        AddMethod(cls, RegisterSelector("mouseDown:"), &OpenMenu);
        AddMethod(cls, RegisterSelector("keyDown:"), &OpenAlert);
        AddMethod(cls, RegisterSelector("mouseUp:"), &CountUp);
        AddMethod(cls, RegisterSelector("keyUp:"), &CountUp);
        AddMethod(cls, RegisterSelector("acceptsFirstResponder"), &Accepts);
        RegisterClassPair(cls);
    }
    g_Opened = 0;
    g_OpenerUps = 0;
    g_OpenerTakesKeys = NO;
    CNSView* opener = CNSView::New(cls, NSMakeRect(50, 50, 50, 50));
    m_Editor->GetContentView()->AddSubview(opener);
    Release(opener);

    // "a" held on the editor; a press on the opener opens a menu, which ends "a" alone.
    m_Driver.KeyDown(m_Editor, "a", 0, kAKey);
    m_Driver.ScriptModal(
        [this]
        {
            EXPECT_EQ(1u, Recorder().Count("keyUp:", "editor"));
            EXPECT_EQ(0u, Recorder().Count("mouseUp:"));
            NSApp()->AbortModal();
        });
    m_Driver.MouseDown(m_Editor, 70, 20);
    EXPECT_EQ(1, g_Opened);
    m_Driver.KeyUp(m_Editor, "a", 0, kAKey);
    EXPECT_EQ(1u, Recorder().Count("keyUp:"));
    // The press is still the opener's: its release comes to it.
    m_Driver.MouseUp(m_Editor, 70, 20);
    EXPECT_EQ(1, g_OpenerUps);

    // A key whose press opens an alert is left to it too.
    g_OpenerTakesKeys = YES;
    ASSERT_TRUE(m_Editor->MakeFirstResponder(opener));
    m_Driver.ScriptModal(
        []
        {
            EXPECT_EQ(1u, Recorder().Count("keyUp:"));
            NSApp()->StopModal();
        });
    m_Driver.KeyDown(m_Editor, "\r", 0, 36);
    EXPECT_EQ(2, g_Opened);
    m_Driver.KeyUp(m_Editor, "\r", 0, 36);
    EXPECT_EQ(2, g_OpenerUps);
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

// The process ending from a handler that runs as a window comes up (the release of what was
// held, as the editor's window closed by the window manager is served then): the session that
// was beginning ends at once too, as one begun later does, instead of holding the process up
// with nothing left to end it.
void EndOnKeyUp(id, SEL, id)
{
    NSApp()->EndModalSessions();
}

TEST_F(HeldInputTest, TheProcessEndingAsAWindowComesUpEndsItsSession)
{
    Class cls = LookUpClass("G2EndingView");
    if (!cls)
    {
        cls = AllocateClassPair(CNSView::GetNSViewClass(), "G2EndingView");
        AddMethod(cls, RegisterSelector("keyUp:"), &EndOnKeyUp);
        AddMethod(cls, RegisterSelector("acceptsFirstResponder"), &Accepts);
        RegisterClassPair(cls);
    }
    g_OpenerTakesKeys = YES;
    CNSView* view = CNSView::New(cls, NSMakeRect(0, 0, 50, 50));
    m_Editor->GetContentView()->AddSubview(view);
    Release(view);
    ASSERT_TRUE(m_Editor->MakeFirstResponder(view));
    m_Driver.KeyDown(m_Editor, "a", 0, kAKey);
    bool turned = false;
    m_Driver.ScriptModal([&turned] { turned = true; });
    CNSWindow* dialog = MakeWindow(50, 50, 3);
    EXPECT_EQ(kNSRunAbortedResponse, NSApp()->RunModalForWindow(dialog));
    EXPECT_FALSE(turned) << "the session never ran";
    EXPECT_EQ(0u, NSApp()->GetModalDepth());
    dialog->Close();
    EXPECT_TRUE(GetFaults().empty()) << FaultText() << " (the watchdog ended it)";
}

} // namespace
} // namespace Kit
} // namespace Platform
