/*
 * Puts buttons in a window, drives them with synthetic mouse and key events, and checks what they
 * send, show and draw. The fixture owns one window and one target; AddButton wires a button to
 * that target, whose methods append to the list behind Actions(), as do the button's recorded
 * mouse calls. That list outlives a test, so the fixture empties it before and after each one.
 */
#include "Platform/Kit/ControlTestSupport.h"
#include "Platform/Kit/NSButton.h"
#include "Platform/Kit/NSString.h"

#include <gtest/gtest.h>

namespace Platform
{
namespace Kit
{
namespace
{

using namespace Testing;

class ButtonTest : public CAppKitTest
{
protected:
    void SetUp() override
    {
        CAppKitTest::SetUp();
        Actions().clear();
        m_Window = MakeWindow(200, 100);
        m_Window->OrderFront(nullptr);
        m_Target = CreateInstance(TargetClass());
    }
    void TearDown() override
    {
        // The window goes first: its buttons point at the target without retaining it, so the
        // target has to outlive them.
        m_Window->Close();
        Release(m_Target);
        Actions().clear();
        CAppKitTest::TearDown();
    }

    // The returned pointer is borrowed: the creating reference is released once the content view
    // holds the button, so use it only while the button is in the view tree.
    CNSButton* AddButton(long type, NSRect frame = NSMakeRect(20, 20, 100, 24))
    {
        CNSButton* button = static_cast<CNSButton*>(
            CNSView::New(RecordingSubclass(CNSButton::GetNSButtonClass(), "G3Button"), frame));
        button->SetButtonType(type);
        button->SetTarget(m_Target);
        button->SetAction(RegisterSelector("onAction:"));
        m_Window->GetContentView()->AddSubview(button);
        Release(button);
        return button;
    }

    CNSWindow* m_Window = nullptr;
    id m_Target = nullptr;
};

TEST_F(ButtonTest, ASwitchClickedInsideSendsItsActionOnceWithTheNewState)
{
    CNSButton* button = AddButton(kNSSwitchButton);
    const NSPoint at = MiddleOf(button);
    m_Driver.MouseDown(m_Window, at.x, at.y);
    EXPECT_TRUE(button->IsHighlighted());
    EXPECT_EQ(0u, CountActions("onAction:"));
    m_Driver.MouseDragged(m_Window, at.x + 1, at.y);
    m_Driver.MouseUp(m_Window, at.x + 1, at.y);
    // Stops here if nothing was sent, since back() needs an entry. mouseDown: is recorded before
    // it reaches the base, so the action comes after it in the list.
    ASSERT_EQ(1u, CountActions("onAction:"));
    const SAction& action = Actions().back();
    EXPECT_EQ(m_Target, action.Receiver);
    EXPECT_EQ(static_cast<id>(button), action.Sender);
    // The state was read while the action ran, so the switch has to step from off to on before it
    // sends.
    EXPECT_EQ(kNSOnState, action.SenderState);
    EXPECT_EQ(kNSOnState, button->GetState());
    EXPECT_FALSE(button->IsHighlighted());
    // The button's own tracking took the gesture: the view saw the down only.
    EXPECT_EQ(1u, CountActions("mouseDown:"));
    EXPECT_EQ(0u, CountActions("mouseDragged:"));
    EXPECT_EQ(0u, CountActions("mouseUp:"));
}

TEST_F(ButtonTest, AnUpOutsideTheButtonSendsNothing)
{
    CNSButton* button = AddButton(kNSSwitchButton);
    const NSPoint at = MiddleOf(button);
    m_Driver.MouseDown(m_Window, at.x, at.y);
    // The button spans 20 to 120 across and its middle is (70, 67) from the top left, so (190, 5)
    // is outside in both directions.
    m_Driver.MouseDragged(m_Window, 190, 5);
    EXPECT_FALSE(button->IsHighlighted());
    m_Driver.MouseUp(m_Window, 190, 5);
    EXPECT_EQ(0u, CountActions("onAction:"));
    EXPECT_EQ(kNSOffState, button->GetState());
    EXPECT_EQ(0u, CountActions("mouseUp:"));
    // Back inside before the up counts again.
    m_Driver.MouseDown(m_Window, at.x, at.y);
    m_Driver.MouseDragged(m_Window, 190, 5);
    m_Driver.MouseDragged(m_Window, at.x, at.y);
    m_Driver.MouseUp(m_Window, at.x, at.y);
    EXPECT_EQ(1u, CountActions("onAction:"));
}

TEST_F(ButtonTest, PerformClickSendsOneActionAfterTheStateChange)
{
    CNSButton* button = AddButton(kNSSwitchButton);
    button->PerformClick(nullptr);
    ASSERT_EQ(1u, CountActions("onAction:"));
    EXPECT_EQ(kNSOnState, Actions().back().SenderState);
    EXPECT_EQ(1u, m_Driver.Count("performClick:"));
}

TEST_F(ButtonTest, EachTypeStepsItsStateOnEveryClick)
{
    struct SCase
    {
        long Type;
        bool Mixed;
        std::vector<long> States;
    };
    // States lists what three clicks in turn leave, starting from 0: a switch that allows mixed
    // goes to -1, 1 and back to 0, while a momentary button stays at 0.
    const SCase cases[] = {
        {kNSMomentaryLightButton, false, {0, 0, 0}},
        {kNSPushOnPushOffButton, false, {1, 0, 1}},
        {kNSSwitchButton, false, {1, 0, 1}},
        {kNSSwitchButton, true, {-1, 1, 0}},
    };
    for (const SCase& c : cases)
    {
        CNSButton* button = AddButton(c.Type);
        button->SetAllowsMixedState(c.Mixed);
        for (long expected : c.States)
        {
            button->PerformClick(nullptr);
            EXPECT_EQ(expected, button->GetState()) << "type " << c.Type << " mixed " << c.Mixed;
            EXPECT_EQ(expected, Actions().back().SenderState);
        }
        // The next case puts its button in the same frame, so this one leaves first; its pointer
        // is not to be used afterwards.
        button->RemoveFromSuperview();
    }
}

TEST_F(ButtonTest, ADisabledButtonTakesNoClick)
{
    CNSButton* button = AddButton(kNSSwitchButton);
    button->SetEnabled(false);
    EXPECT_FALSE(button->IsEnabled());
    const NSPoint at = MiddleOf(button);
    m_Driver.Click(m_Window, at.x, at.y);
    button->PerformClick(nullptr);
    EXPECT_EQ(0u, CountActions("onAction:"));
    EXPECT_EQ(kNSOffState, button->GetState());
}

bool g_SubclassSawEnable = false;

void SubclassSetEnabled(id self, SEL selector, bool enabled)
{
    g_SubclassSawEnable = true;
    // The super-send starts the method search at NSButton, so the base method runs and not this
    // one again.
    SendSuperVoidBool(CNSButton::GetNSButtonClass(), self, selector, enabled);
}

TEST_F(ButtonTest, SetEnabledIsAnOverridableMethodOfControlsOnly)
{
    const SEL setEnabled = RegisterSelector("setEnabled:");
    EXPECT_FALSE(ClassRespondsToSelector(CNSView::GetNSViewClass(), setEnabled));
    EXPECT_TRUE(ClassRespondsToSelector(CNSControl::GetNSControlClass(), setEnabled));
    EXPECT_EQ(kEncodingVoidBool, GetMethodEncoding(CNSButton::GetNSButtonClass(), setEnabled));
    Class cls = AllocateClassPair(CNSButton::GetNSButtonClass(), "G3EnableButton");
    AddMethod(cls, setEnabled, &SubclassSetEnabled);
    RegisterClassPair(cls);
    CNSButton* button = static_cast<CNSButton*>(CNSView::New(cls, NSMakeRect(0, 0, 10, 10)));
    // Cleared after creation, so that only the call below can set it.
    g_SubclassSawEnable = false;
    button->SetEnabled(false);
    EXPECT_TRUE(g_SubclassSawEnable);
    EXPECT_FALSE(button->IsEnabled());
    // The instance has to go before its class is disposed of.
    Release(button);
    EXPECT_TRUE(DisposeClassPair(cls));
}

TEST_F(ButtonTest, TheTargetIsNotRetainedAndTheCellClicksItsButton)
{
    CNSButton* button = AddButton(kNSMomentaryLightButton);
    // The one reference is the fixture's own from CreateInstance; SetTarget added none.
    EXPECT_EQ(1, GetRetainCount(m_Target));
    CNSCell* cell = button->GetCell();
    ASSERT_NE(nullptr, cell);
    EXPECT_EQ(cell, button->GetCell());
    EXPECT_TRUE(IsKindOfClass(cell, CNSButton::GetNSButtonCellClass()));
    m_Window->SetDefaultButtonCell(cell);
    m_Driver.KeyDown(m_Window, "\r");
    EXPECT_EQ(1u, CountActions("onAction:"));
    m_Window->SetDefaultButtonCell(nullptr);
}

TEST_F(ButtonTest, ANilTitleIsRefusedAndTheTitleKept)
{
    CNSButton* button = AddButton(kNSMomentaryLightButton);
    CNSString* title = CNSString::NewWithUTF8String("Ok");
    button->SetTitle(title);
    // The test gives up its reference before the text is read back, so the button has to keep the
    // title by itself.
    Release(title);
    button->SetTitle(nullptr);
    EXPECT_EQ("Ok", button->GetTitleText());
    EXPECT_EQ(1u, CountFaults("Kit: setTitle: nil string"));
}

// The number of pixels in a content rectangle darker than the given grey level.
int DarkPixels(CKitDriver& driver, CNSWindow* window, int x0, int y0, int x1, int y1, int level)
{
    int n = 0;
    // The right and bottom edges are excluded. Bits 8 to 15 of a pixel serve as its grey level:
    // 0xFFFAFAFA gives 250, which does not count as darker than 100.
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            n += static_cast<int>((driver.PixelAt(window, x, y) >> 8) & 0xFF) < level;
    return n;
}

TEST_F(ButtonTest, ThePlainLookShowsTheFaceTitleAndCheckMark)
{
    // Frames count from the bottom left, pixels from the top left: in this window, 100 high, the
    // push button at y 60 to 90 covers rows 10 to 40, and the switch at y 10 to 28 covers rows 72
    // to 90.
    CNSButton* push = AddButton(kNSMomentaryLightButton, NSMakeRect(10, 60, 100, 30));
    CNSString* title = CNSString::NewWithUTF8String("Browse...");
    push->SetTitle(title);
    Release(title);
    CNSButton* check = AddButton(kNSSwitchButton, NSMakeRect(10, 10, 18, 18));
    m_Driver.PumpUntilIdle();
    // The push button: a light face inside its frame, dark ink of its title in the middle.
    EXPECT_EQ(0xFFFAFAFAu, m_Driver.PixelAt(m_Window, 14, 14));
    EXPECT_GT(DarkPixels(m_Driver, m_Window, 20, 15, 100, 35, 100), 20);
    // The switch: an empty box until it is on.
    const int offInk = DarkPixels(m_Driver, m_Window, 14, 75, 24, 86, 100);
    check->SetState(kNSOnState);
    m_Driver.PumpUntilIdle();
    const int onInk = DarkPixels(m_Driver, m_Window, 14, 75, 24, 86, 100);
    EXPECT_EQ(0, offInk);
    EXPECT_GT(onInk, 5);
}

} // namespace
} // namespace Kit
} // namespace Platform
