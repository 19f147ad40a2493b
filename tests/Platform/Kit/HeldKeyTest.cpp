// A key held, as the application dispatches it: its press goes to the key window, and its
// repeats (flagged, with the press's characters) and its release go where the press went,
// whichever window has the keys meanwhile; a key is its key code, so the modifiers coming and
// going change nothing of it, and two keys held are two.
#include "Platform/Kit/AppKitTestSupport.h"
#include "Platform/Kit/NSApplication.h"
#include "Platform/Kit/NSEvent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Platform
{
namespace Kit
{
namespace
{

using Testing::CAppKitTest;
using Testing::Recorder;
using Testing::SCall;

class HeldKeyTest : public CAppKitTest
{
protected:
    // "a" is the first responder of the window the keys start in, "b" of a panel.
    void SetUp() override
    {
        CAppKitTest::SetUp();
        m_Window = MakeWindow(100, 100, kNSTitledWindowMask);
        m_Panel = MakeWindow(50, 50, kNSTitledWindowMask);
        m_A = MakeView("a", NSMakeRect(0, 0, 20, 20));
        m_B = MakeView("b", NSMakeRect(0, 0, 20, 20));
        m_Window->GetContentView()->AddSubview(m_A);
        m_Panel->GetContentView()->AddSubview(m_B);
        ASSERT_TRUE(m_Window->MakeFirstResponder(m_A));
        ASSERT_TRUE(m_Panel->MakeFirstResponder(m_B));
        m_Window->MakeKeyAndOrderFront(nullptr);
    }
    void TearDown() override
    {
        Release(m_A);
        Release(m_B);
        if (m_Panel)
            m_Panel->Close();
        m_Window->Close();
        EXPECT_TRUE(GetFaults().empty()) << FaultText();
        CAppKitTest::TearDown();
    }

    // A key sent as the display sends it: to the window that has the keys.
    CNSWindow* Key() const
    {
        CNSWindow* key = CNSWindow::GetKeyWindow();
        return key ? key : m_Window;
    }
    void Down(const char* characters, unsigned short code, unsigned long modifiers = 0)
    {
        m_Driver.KeyDown(Key(), characters, modifiers, code);
    }
    void Up(const char* characters, unsigned short code, unsigned long modifiers = 0)
    {
        m_Driver.KeyUp(Key(), characters, modifiers, code);
    }
    // The keys the views heard: "a keyDown: e", "a keyDown: e (repeat)", "b keyUp: x"...
    static std::vector<std::string> Heard()
    {
        std::vector<std::string> heard;
        for (const SCall& c : Recorder().Calls)
        {
            if (c.Selector == "keyDown:" || c.Selector == "keyUp:")
                heard.push_back(c.View + " " + c.Selector + " " + c.Characters +
                                (c.Repeat ? " (repeat)" : ""));
        }
        Recorder().Calls.clear();
        return heard;
    }

    CNSWindow* m_Window = nullptr;
    CNSWindow* m_Panel = nullptr;
    CNSView* m_A = nullptr;
    CNSView* m_B = nullptr;
};

typedef std::vector<std::string> Lines;

// A view whose key press opens the panel, from inside that press (as "e" opens a fine-edit
// panel); it hears keys as the recording views do.
CNSWindow* g_PanelToOpen = nullptr;

SCall CallOf(const char* selector, id argument)
{
    const CNSEvent* event = static_cast<CNSEvent*>(AsKitObject(argument));
    SCall call;
    call.View = "a";
    call.Selector = selector;
    call.Characters = event->GetData().Characters;
    call.Repeat = event->GetData().IsARepeat;
    return call;
}

void RecordKeyUp(id, SEL, id argument)
{
    Recorder().Calls.push_back(CallOf("keyUp:", argument));
}

void OpenPanelOnKeyDown(id, SEL, id argument)
{
    const SCall call = CallOf("keyDown:", argument);
    Recorder().Calls.push_back(call);
    if (!call.Repeat && g_PanelToOpen)
        g_PanelToOpen->MakeKeyAndOrderFront(nullptr);
}

BOOL TakesKeys(id, SEL)
{
    return YES;
}

TEST_F(HeldKeyTest, ThePanelAPressOpensGetsNoneOfItsRepeatsNorItsRelease)
{
    Class cls = LookUpClass("G2PanelOpenerView");
    if (!cls)
    {
        cls = AllocateClassPair(CNSView::GetNSViewClass(), "G2PanelOpenerView");
        AddMethod(cls, RegisterSelector("keyDown:"), &OpenPanelOnKeyDown);
        AddMethod(cls, RegisterSelector("keyUp:"), &RecordKeyUp);
        AddMethod(cls, RegisterSelector("acceptsFirstResponder"), &TakesKeys);
        RegisterClassPair(cls);
    }
    CNSView* opener = CNSView::New(cls, NSMakeRect(20, 20, 20, 20));
    m_Window->GetContentView()->AddSubview(opener);
    Release(opener);
    ASSERT_TRUE(m_Window->MakeFirstResponder(opener));
    g_PanelToOpen = m_Panel;
    Down("e", 26); // opens the panel
    g_PanelToOpen = nullptr;
    ASSERT_TRUE(m_Panel->IsKeyWindow());
    Down("e", 26);
    Down("e", 26);
    Up("e", 26);
    EXPECT_EQ(
        (Lines{"a keyDown: e", "a keyDown: e (repeat)", "a keyDown: e (repeat)", "a keyUp: e"}),
        Heard());
    // Pressed again, it is the panel's.
    Down("e", 26);
    Up("e", 26);
    EXPECT_EQ((Lines{"b keyDown: e", "b keyUp: e"}), Heard());
}

TEST_F(HeldKeyTest, ARepeatIsItsPressWhateverTheModifiersDo)
{
    // "+" typed with Shift, Shift let go: the keyboard repeats it as "=".
    Down("+", 21, kNSShiftKeyMask);
    m_Driver.FlagsChanged(Key(), 0);
    Down("=", 21);
    Up("=", 21);
    EXPECT_EQ((Lines{"a keyDown: +", "a keyDown: + (repeat)", "a keyUp: ="}), Heard());
    // "-" with Shift pressed while it is held.
    Down("-", 20);
    m_Driver.FlagsChanged(Key(), kNSShiftKeyMask);
    Down("_", 20, kNSShiftKeyMask);
    m_Driver.FlagsChanged(Key(), 0);
    Down("-", 20);
    Up("-", 20);
    EXPECT_EQ(
        (Lines{"a keyDown: -", "a keyDown: - (repeat)", "a keyDown: - (repeat)", "a keyUp: -"}),
        Heard());
}

TEST_F(HeldKeyTest, TwoKeysHeldAreTwo)
{
    const char* up = "\xEF\x9C\x80"; // U+F700
    Down("-", 20);
    Down(up, 111);
    Down(up, 111);
    Up(up, 111);
    Down("-", 20);
    Up("-", 20);
    Down(up, 111);
    Up(up, 111);
    EXPECT_EQ((Lines{"a keyDown: -", std::string("a keyDown: ") + up,
                     std::string("a keyDown: ") + up + " (repeat)", std::string("a keyUp: ") + up,
                     "a keyDown: - (repeat)", "a keyUp: -", std::string("a keyDown: ") + up,
                     std::string("a keyUp: ") + up}),
              Heard());
}

TEST_F(HeldKeyTest, TheRepeatsOfAKeyWhoseWindowWentGoNowhere)
{
    // Escape closes the panel that had the keys; held, it closes nothing more.
    m_Panel->MakeKeyAndOrderFront(nullptr);
    Down("\x1b", 9);
    m_Panel->Close();
    m_Panel = nullptr;
    Down("\x1b", 9);
    Up("\x1b", 9);
    EXPECT_EQ((Lines{"b keyDown: \x1b"}), Heard());
    Down("\x1b", 9);
    EXPECT_EQ((Lines{"a keyDown: \x1b"}), Heard()) << "pressed again";
    Up("\x1b", 9);
}

} // namespace
} // namespace Kit
} // namespace Platform
