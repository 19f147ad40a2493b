// The light-widget host: mouse routing (capture, hover, synthesized clicks), keys and focus,
// painting through a Kit window, the mirrors of size and enabled state, and what happens when
// widgets or the adapter itself go first.
#include "KitHost.h"
#include "LightWidgetTestObjects.h"

#include "Platform/Kit/KitDriver.h"
#include "Platform/Kit/KitTestFixture.h"
#include "Zephal/GUI/Cursor.h"
#include "Zephal/GUI/LightWidgetAdapter.h"
#include "Zephal/GUI/OSX/OSXNativeEvent.h"
#include "Zephal/GUI/OSX/WidgetAdapter.h"
#include "Zephal/Graphics/ColorDrawer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{

namespace Kit = ::Platform::Kit;
using namespace Zephal;
using namespace Zephal::GUI;
using Core::C2DPoint;
using Core::C2DRectangle;
using Core::C2DSize;
using Graphics::CColor;

// Entries read widget:event, such as A:down. Mouse and key recorders of all the widgets write to
// one log, so the order of events across widgets can be compared too.
typedef std::vector<std::string> Log;

// A mouse event at a point of the adapter's view, with or without a button still down.
class CMouseAt : public Private::CDummyEvent, public virtual IMouseEvent
{
public:
    CMouseAt(int x, int y, bool buttonDown = false) : m_Point(x, y), m_ButtonDown(buttonDown) {}
    C2DPoint GetPosition() const override { return m_Point; }
    bool IsModifierPressed(int) const override { return false; }
    // The index is ignored: with the flag set, every button reads as down. On a release the flag
    // means that another button is still held, and that decides whether the capture stays.
    bool IsButtonPressed(int) const override { return m_ButtonDown; }
    bool IsAnyButtonPressed() const override { return m_ButtonDown; }

private:
    C2DPoint m_Point;
    bool m_ButtonDown;
};

// Carries no position, so it cannot be routed by point; the wheel test expects it at the focused
// widget.
class CWheel : public Private::CDummyEvent, public virtual IMouseWheelEvent
{
public:
    int GetDelta() const override { return 1; }
    bool IsModifierPressed(int) const override { return false; }
};

class CKey : public Private::CDummyEvent, public virtual IKeyEvent
{
public:
    int GetKeyCode() const override { return KeyCode::kCharacter; }
    signed char GetCharacter() const override { return 'a'; }
    bool IsModifierPressed(int) const override { return false; }
    int GetRepeatCount() const override { return 1; }
};

// What a light widget's controllers receive, with the positions they see.
class CRecordingMouse : public IMouseTarget
{
public:
    explicit CRecordingMouse(Log& log) : m_Log(log) {}
    void OnLeftButtonDown(const IMouseEvent& e) override { Add("down", e); }
    void OnLeftButtonUp(const IMouseEvent& e) override { Add("up", e); }
    void OnLeftClick(const IMouseEvent& e) override { Add("click", e); }
    void OnLeftDoubleClick(const IMouseEvent& e) override { Add("double", e); }
    void OnRightButtonDown(const IMouseEvent& e) override { Add("rdown", e); }
    void OnRightButtonUp(const IMouseEvent& e) override { Add("rup", e); }
    void OnRightClick(const IMouseEvent& e) override { Add("rclick", e); }
    void OnRightDoubleClick(const IMouseEvent& e) override { Add("rdouble", e); }
    void OnMouseEnter(const IMouseEvent& e) override { Add("enter", e); }
    void OnMouseMove(const IMouseEvent& e) override { Add("move", e); }
    void OnMouseHover(const IMouseEvent& e) override { Add("hover", e); }
    // The two spellings show what caused the leave. Moving onto another widget, or removing the
    // hovered one, gives the plain form; a native leave gives the short one, and so does a drag or
    // move that takes a captured mouse outside the widget.
    void OnMouseLeave(const IEvent& e) override
    {
        // A leave made from a move carries no mouse event.
        m_Log.push_back(prefix + (dynamic_cast<const IMouseEvent*>(&e) ? "leave" : "leave(plain)"));
    }
    void OnMouseDrag(const IMouseEvent& e) override { Add("drag", e); }
    void OnMouseWheel(const IMouseWheelEvent&) override { m_Log.push_back(prefix + "wheel"); }

    std::string prefix;
    // Position from the latest event that went through Add, in the widget's own coordinates; leave
    // and wheel do not change it.
    C2DPoint last;

private:
    void Add(const char* what, const IMouseEvent& e)
    {
        last = e.GetPosition();
        m_Log.push_back(prefix + what);
    }
    // A reference, so the log must outlive the recorder; in the fixture the widgets go with the
    // adapter in TearDown, before the log member is destroyed.
    Log& m_Log;
};

class CRecordingKeys : public IKeyboardTarget
{
public:
    explicit CRecordingKeys(Log& log) : m_Log(log) {}
    void OnKeyDown(const IKeyEvent&) override { m_Log.push_back(prefix + "key"); }
    void OnKeyUp(const IKeyEvent&) override { m_Log.push_back(prefix + "keyup"); }
    // Left out of the log, so the tests see key downs, key ups and focus changes alone.
    void OnKeyPress(const IKeyEvent&) override {}
    bool WantsKey(const IKeyEvent&) override { return true; }
    void OnFocusGained(const IEvent&) override { m_Log.push_back(prefix + "gained"); }
    void OnFocusLost(const IEvent&) override { m_Log.push_back(prefix + "lost"); }
    std::string prefix;

private:
    Log& m_Log;
};

// Replaces the two controllers, whereas CDeletingLight below replaces the whole mouse target. The
// tests still see the widget's state change to eMouseOver or eFocus with these recorders in place.
class CRecordingLight : public GUITest::CTestLightWidget
{
public:
    CRecordingLight(const char* name, Log& log, int x, int y, int w, int h, CColor color = CColor())
        : CTestLightWidget(x, y, w, h, color), mouse(log), keys(log)
    {
        mouse.prefix = std::string(name) + ":";
        keys.prefix = mouse.prefix;
        // It records every button, the right one too.
        SetUsesRightButton(true);
    }
    IMouseTarget& GetMouseController() override { return mouse; }
    IKeyboardTarget& GetKeyboardController() override { return keys; }

    CRecordingMouse mouse;
    CRecordingKeys keys;
};

// Root 100x60 that hits nowhere; A (10,10,30,20) under B (30,20,30,20), each hit only inside.
class LightWidgetAdapterTest : public Kit::Testing::CKitTest
{
protected:
    // B is inserted after A and so lies above it; they overlap in x 30 to 39 and y 20 to 29. The 1
    // passed along hands each child to the root, and the root to the adapter.
    void SetUp() override
    {
        CKitTest::SetUp();
        root = new GUITest::CTestLightWidget(0, 0, 100, 60, CColor(0, 0, 255));
        // Makes a point outside A and B find nullptr instead of the root.
        root->graphics.hit = false;
        a = new CRecordingLight("A", log, 10, 10, 30, 20, CColor(255, 0, 0));
        b = new CRecordingLight("B", log, 30, 20, 30, 20, CColor(0, 255, 0));
        root->InsertChild(a, 1);
        root->InsertChild(b, 1);
        adapter.reset(new CLightWidgetAdapter(root, 1));
    }
    // The adapter goes first, and the root and the children it owns go with it; then the parent it
    // was created in, then the window, all while the Kit is still up.
    void TearDown() override
    {
        adapter.reset();
        parent.reset();
        host.reset();
        CKitTest::TearDown();
    }
    // Puts the adapter into a Kit window of its size.
    void Open()
    {
        // The content size equals the root's 100x60, so a point given to the driver is the same
        // point in the adapter.
        host.reset(new GUITest::CKitHost(C2DSize(100, 60)));
        parent.reset(new CWidgetAdapter(host->contentView));
        // A failed ASSERT leaves this helper but not the test that called it.
        ASSERT_TRUE(adapter->Create(*parent));
        host->window->MakeKeyAndOrderFront(nullptr);
    }
    IMouseTarget& Mouse() { return adapter->GetMouseTarget(); }
    IInputManager& Input() { return adapter->GetInputManager(); }

    Log log;
    // These three are owned by the tree and the adapter, so they must not be used after
    // adapter.reset().
    GUITest::CTestLightWidget* root = nullptr;
    CRecordingLight* a = nullptr;
    CRecordingLight* b = nullptr;
    std::unique_ptr<GUITest::CKitHost> host;
    std::unique_ptr<CWidgetAdapter> parent;
    std::unique_ptr<CLightWidgetAdapter> adapter;
    Kit::CKitDriver driver;
};

// Every pixel of a widget is its own, the first row and column too, and none past its size.
TEST_F(LightWidgetAdapterTest, TheHitSearchGivesAChildItsFirstRowAndColumn)
{
    // A covers x 10 to 39 and y 10 to 29: its position belongs to it, position plus size does not.
    EXPECT_EQ(a, adapter->FindWidgetAt(C2DPoint(10, 10))) << "A's top-left pixel";
    EXPECT_EQ(nullptr, adapter->FindWidgetAt(C2DPoint(9, 10)));
    EXPECT_EQ(nullptr, adapter->FindWidgetAt(C2DPoint(10, 9)));
    EXPECT_EQ(a, adapter->FindWidgetAt(C2DPoint(11, 11)));
    EXPECT_EQ(a, adapter->FindWidgetAt(C2DPoint(29, 29))) << "A's last pixel below B";
    EXPECT_EQ(b, adapter->FindWidgetAt(C2DPoint(35, 25))) << "the topmost child first";
    EXPECT_EQ(b, adapter->FindWidgetAt(C2DPoint(30, 25))) << "B's left column";
    EXPECT_EQ(b, adapter->FindWidgetAt(C2DPoint(35, 20))) << "B's top row";
    // B starts at 30 and is 30 wide, so 59 is its last column and 60 the first one outside.
    EXPECT_EQ(nullptr, adapter->FindWidgetAt(C2DPoint(60, 25))) << "past B's width";
    EXPECT_EQ(nullptr, adapter->FindWidgetAt(C2DPoint(35, 40))) << "past B's height";
    EXPECT_EQ(nullptr, adapter->FindWidgetAt(C2DPoint(80, 50))) << "the root hits nowhere";

    // Disabled, insensitive or hidden widgets are passed over.
    b->Enable(false);
    // The point lies in both widgets; with B passed over, the search must go on to A beneath it
    // instead of giving up.
    EXPECT_EQ(a, adapter->FindWidgetAt(C2DPoint(35, 25)));
    b->Enable(true);
    b->SetMouseSensitive(false);
    EXPECT_EQ(a, adapter->FindWidgetAt(C2DPoint(35, 25)));
    b->SetMouseSensitive(true);
    a->Show(false);
    EXPECT_EQ(nullptr, adapter->FindWidgetAt(C2DPoint(15, 15))) << "not hosted in a view";

    // A child of a disabled widget is still found.
    a->Show(true);
    CRecordingLight* inner = new CRecordingLight("I", log, 0, 0, 5, 5);
    a->InsertChild(inner, 1);
    a->Enable(false);
    // The inner widget's 5x5 at A's origin is x and y 10 to 14 in the adapter. (12, 12) is
    // therefore inside it, while (20, 20) hits nothing but the disabled A.
    EXPECT_EQ(inner, adapter->FindWidgetAt(C2DPoint(12, 12)));
    EXPECT_EQ(nullptr, adapter->FindWidgetAt(C2DPoint(20, 20)));
}

TEST_F(LightWidgetAdapterTest, ButtonsCaptureAndClicksAreSynthesized)
{
    struct SStep
    {
        const char* what; // d: left down, u: left up, D/U: right down/up
        int x, y;
        // Becomes the button flag of CMouseAt: true on a press, false on a release that leaves no
        // button down.
        bool stillDown;
    };
    // A press captures the widget beneath it, so a release at (80, 50) or over B still goes to A,
    // and the click follows. A release on A without an earlier capture gives A:up and no click.
    struct SCase
    {
        const char* name;
        std::vector<SStep> steps;
        Log expected;
    } cases[] = {
        {"press on A, release outside",
         {{"d", 15, 15, true}, {"u", 80, 50, false}},
         {"A:down", "A:up", "A:click"}},
        {"press outside, release on A", {{"d", 80, 50, true}, {"u", 15, 15, false}}, {"A:up"}},
        {"press A, release over B",
         {{"d", 15, 15, true}, {"u", 35, 25, false}},
         {"A:down", "A:up", "A:click"}},
        {"right button",
         {{"D", 15, 15, true}, {"U", 15, 15, false}},
         {"A:rdown", "A:rup", "A:rclick"}},
        {"native clicks are ignored", {{"c", 15, 15, false}}, {}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The log starts empty for each case, but the fixture stays the same; the capture check at
        // the end of the loop makes sure that no case hands a capture to the next.
        log.clear();
        for (const SStep& step : c.steps)
        {
            CMouseAt event(step.x, step.y, step.stillDown);
            switch (step.what[0])
            {
            case 'd':
                Mouse().OnLeftButtonDown(event);
                break;
            case 'u':
                Mouse().OnLeftButtonUp(event);
                break;
            case 'D':
                Mouse().OnRightButtonDown(event);
                break;
            case 'U':
                Mouse().OnRightButtonUp(event);
                break;
            default:
                // The adapter makes its own click after a captured release. If it passed on the
                // native ones as well, a widget would get two clicks for one press.
                Mouse().OnLeftClick(event);
                Mouse().OnRightClick(event);
                break;
            }
        }
        EXPECT_EQ(c.expected, log);
        EXPECT_EQ(nullptr, Input().GetCapture());
    }

    // Positions are the widget's own.
    Mouse().OnLeftButtonDown(CMouseAt(35, 25, true));
    // B is at (30, 20), so the adapter's (35, 25) becomes (5, 5).
    EXPECT_EQ(C2DPoint(5, 5), b->mouse.last);

    // One of two buttons released: the capture stays until the last one is up.
    Mouse().OnRightButtonDown(CMouseAt(35, 25, true));
    // The release comes with the flag still true, standing for the left button, and lies outside
    // B; neither may end the capture.
    Mouse().OnRightButtonUp(CMouseAt(90, 50, true));
    EXPECT_EQ(b, Input().GetCapture());
    Mouse().OnLeftButtonUp(CMouseAt(90, 50, false));
    EXPECT_EQ(nullptr, Input().GetCapture());
}

// A right press on a widget that does not use the right button reaches no light widget and
// captures nothing (it goes on to the view beneath); its release follows it there.
TEST_F(LightWidgetAdapterTest, ARightPressPassesOverAWidgetThatDoesNotUseTheRightButton)
{
    // Takes back what the CRecordingLight constructor switched on.
    b->SetUsesRightButton(false);
    Mouse().OnRightButtonDown(CMouseAt(35, 25, true));
    EXPECT_EQ(nullptr, Input().GetCapture());
    Mouse().OnRightButtonUp(CMouseAt(35, 25, false));
    // Neither B nor A beneath it may see the press, although A does use the right button and also
    // covers this point.
    EXPECT_EQ(Log{}, log);

    // A beside it still takes it; a left press that captured B stays through a right press
    // that goes on.
    Mouse().OnRightButtonDown(CMouseAt(15, 15, true));
    Mouse().OnRightButtonUp(CMouseAt(15, 15, false));
    EXPECT_EQ((Log{"A:rdown", "A:rup", "A:rclick"}), log);
    log.clear();
    Mouse().OnLeftButtonDown(CMouseAt(35, 25, true));
    // A got the focus from its right press above. No B:gained follows, because the adapter is not
    // in a window here; the focus test below sees it come with the native focus.
    EXPECT_EQ((Log{"B:down", "A:lost"}), log) << "B takes the focus from A";
    log.clear();
    Mouse().OnRightButtonDown(CMouseAt(35, 25, true));
    EXPECT_EQ(Log{}, log) << "B does not use it: the press went on";
    EXPECT_EQ(b, Input().GetCapture()) << "the left button's capture stays";
    // B has the capture, yet no B:rup may appear, since the press belonging to it went past B. The
    // flag is still true for the left button, so the capture survives this release.
    Mouse().OnRightButtonUp(CMouseAt(35, 25, true));
    Mouse().OnLeftButtonUp(CMouseAt(35, 25, false));
    EXPECT_EQ((Log{"B:up", "B:click"}), log);
    EXPECT_EQ(nullptr, Input().GetCapture());
}

TEST_F(LightWidgetAdapterTest, MovesAndDragsEnterAndLeaveLightWidgets)
{
    Mouse().OnMouseEnter(CMouseAt(15, 15));
    EXPECT_EQ(a, adapter->GetHovered());
    Mouse().OnMouseMove(CMouseAt(16, 15));
    EXPECT_EQ((Log{"A:enter", "A:move"}), log);

    // Onto B, drawn above A.
    log.clear();
    Mouse().OnMouseMove(CMouseAt(35, 25));
    // The event that crosses over gives a leave and an enter but no move; B:move comes with the
    // next event inside B.
    EXPECT_EQ((Log{"A:leave(plain)", "B:enter"}), log);
    log.clear();
    Mouse().OnMouseMove(CMouseAt(36, 25));
    EXPECT_EQ((Log{"B:move"}), log);
    EXPECT_EQ(IWidgetBase::eMouseOver, b->GetStateValue().GetValue());
    EXPECT_EQ(IWidgetBase::eNormal, a->GetStateValue().GetValue());

    // Off every widget, then the native leave.
    log.clear();
    Mouse().OnMouseMove(CMouseAt(80, 50));
    EXPECT_EQ((Log{"B:leave(plain)"}), log);
    EXPECT_EQ(nullptr, adapter->GetHovered());
    // Puts A under the mouse again, so that the native leave has a widget to tell.
    Mouse().OnMouseMove(CMouseAt(15, 15));
    log.clear();
    Mouse().OnMouseLeave(CMouseAt(0, 0));
    EXPECT_EQ((Log{"A:leave"}), log);
    EXPECT_EQ(nullptr, adapter->GetHovered());

    // Dragging out of the captured widget and back in.
    Mouse().OnMouseMove(CMouseAt(15, 15));
    Mouse().OnLeftButtonDown(CMouseAt(15, 15, true));
    log.clear();
    Mouse().OnMouseDrag(CMouseAt(5, 5, true));
    // The drag is delivered before the leave it causes. On the way back in the order is reversed:
    // A:enter, then A:drag.
    EXPECT_EQ((Log{"A:drag", "A:leave"}), log);
    log.clear();
    // Still outside, so the leave must not be repeated.
    Mouse().OnMouseDrag(CMouseAt(4, 4, true));
    EXPECT_EQ((Log{"A:drag"}), log);
    log.clear();
    Mouse().OnMouseDrag(CMouseAt(15, 15, true));
    EXPECT_EQ((Log{"A:enter", "A:drag"}), log);
    EXPECT_EQ(C2DPoint(5, 5), a->mouse.last);

    // A move while still captured (the button up never came): leave once, moves, enter back.
    log.clear();
    Mouse().OnMouseMove(CMouseAt(80, 50));
    Mouse().OnMouseMove(CMouseAt(81, 50));
    Mouse().OnMouseMove(CMouseAt(15, 15));
    // Here the leave comes ahead of the moves, unlike in a drag, and events outside A still reach
    // it because it has the capture.
    EXPECT_EQ((Log{"A:leave", "A:move", "A:move", "A:enter"}), log);
    Mouse().OnLeftButtonUp(CMouseAt(15, 15));

    // Hover reaches the widget under the mouse; drags without capture reach nobody.
    log.clear();
    Mouse().OnMouseHover(CMouseAt(35, 25));
    Mouse().OnMouseDrag(CMouseAt(35, 25, true));
    // The drag over B adds nothing to the log, as hovering alone does not entitle a widget to
    // drags.
    EXPECT_EQ((Log{"B:hover"}), log);
}

TEST_F(LightWidgetAdapterTest, KeysAndTheWheelGoToTheFocusedWidget)
{
    CKey key;
    EXPECT_FALSE(adapter->GetKeyboardTarget().WantsKey(key)) << "nobody focused";
    adapter->GetKeyboardTarget().OnKeyDown(key);
    // With no focus the wheel must be dropped, not sent to a widget by default.
    Mouse().OnMouseWheel(CWheel());
    EXPECT_TRUE(log.empty());

    a->SetFocus(true);
    EXPECT_EQ(a, Input().GetFocus());
    log.clear();
    EXPECT_TRUE(adapter->GetKeyboardTarget().WantsKey(key));
    adapter->GetKeyboardTarget().OnKeyDown(key);
    // Gives B the hover, so that the next lines show the wheel following the focus and not the
    // mouse.
    Mouse().OnMouseMove(CMouseAt(35, 25)); // over B
    log.clear();
    Mouse().OnMouseWheel(CWheel());
    EXPECT_EQ((Log{"A:wheel"}), log);

    // The native focus lost clears the focus.
    log.clear();
    Private::CDummyEvent lost;
    adapter->GetKeyboardTarget().OnFocusLost(lost);
    EXPECT_EQ(nullptr, Input().GetFocus());
    EXPECT_EQ((Log{"A:lost"}), log);
}

TEST_F(LightWidgetAdapterTest, FocusTakesTheNativeFocusFirst)
{
    Open();
    // The precondition: opening the window must not have given the adapter's view the focus
    // already, or the step under test would be skipped.
    ASSERT_FALSE(adapter->HasFocus());
    a->SetFocus(true);
    EXPECT_TRUE(adapter->HasFocus());
    EXPECT_EQ((Log{"A:gained"}), log) << "through the native notification";
    EXPECT_EQ(IWidgetBase::eFocus, a->GetStateValue().GetValue());

    // The view has the focus already: the new widget hears of it at once.
    log.clear();
    b->SetFocus(true);
    // The old widget hears of its loss before the new one hears of its gain.
    EXPECT_EQ((Log{"A:lost", "B:gained"}), log);
    // Sent through the window, so this covers the whole way from a native key event to B's
    // controller.
    driver.KeyDown(host->window, "x");
    EXPECT_EQ("B:key", log.back());
}

TEST_F(LightWidgetAdapterTest, AKitDoubleClickGivesDownUpClickUpDouble)
{
    Open();
    // The last argument is 1 for the first pair and 2 for the second, which makes the second press
    // a double click.
    driver.MouseDown(host->window, 15, 15, 0, 0, 1);
    driver.MouseUp(host->window, 15, 15, 0, 0, 1);
    driver.MouseDown(host->window, 15, 15, 0, 0, 2);
    driver.MouseUp(host->window, 15, 15, 0, 0, 2);
    Log clicks;
    // The press also moves the focus to A; those entries are filtered out, leaving the mouse
    // events to be compared.
    for (const std::string& entry : log)
        if (entry != "A:gained" && entry != "A:lost")
            clicks.push_back(entry);
    // The second press adds no A:down. Its pair ends in up and double, where the first ended in up
    // and click.
    EXPECT_EQ((Log{"A:down", "A:up", "A:click", "A:up", "A:double"}), clicks);
    EXPECT_EQ(nullptr, Input().GetCapture());
}

// Reads red, green and blue from bits 16 to 23, 8 to 15 and 0 to 7 and ignores the top byte. A
// difference of 1 is allowed because half of 255 is 127.5, which may be rounded to 127 or 128.
bool Near(uint32_t pixel, int r, int g, int bl)
{
    const int pr = (pixel >> 16) & 0xFF;
    const int pg = (pixel >> 8) & 0xFF;
    const int pb = pixel & 0xFF;
    return std::abs(pr - r) <= 1 && std::abs(pg - g) <= 1 && std::abs(pb - bl) <= 1;
}

TEST_F(LightWidgetAdapterTest, TheTreeIsPaintedWithTranslucency)
{
    b->SetOpacity(0.5f);
    Open();
    adapter->Invalidate();
    driver.PumpUntilIdle();
    // In order: the root's blue, A's red, B's green half over A's red, and half over the root's
    // blue. The third gives (127, 128, 0), which shows that B blends with A and not with the root.
    const struct
    {
        int x, y, r, g, b;
    } pixels[] = {
        {5, 5, 0, 0, 255}, {15, 15, 255, 0, 0}, {35, 25, 127, 128, 0}, {50, 35, 0, 128, 127}};
    for (const auto& p : pixels)
    {
        const uint32_t pixel = driver.PixelAt(host->window, p.x, p.y);
        EXPECT_TRUE(Near(pixel, p.r, p.g, p.b)) << p.x << "," << p.y << ": " << std::hex << pixel;
    }
    // No Invalidate follows: hiding a widget has to cause the repaint by itself, and the root's
    // blue must then show where A was.
    a->Show(false);
    driver.PumpUntilIdle();
    EXPECT_TRUE(Near(driver.PixelAt(host->window, 15, 15), 0, 0, 255));
}

TEST_F(LightWidgetAdapterTest, ABufferedParentRepaintsItsChildOnlyAfterAnInvalidation)
{
    a->SetBuffered(true);
    CRecordingLight* counted = new CRecordingLight("C", log, 2, 2, 10, 10, CColor(0, 0, 0));
    a->InsertChild(counted, 1);
    Open();
    driver.PumpUntilIdle();
    // Set back after the first paint, so the counts below start from a valid bitmap of A.
    counted->graphics.draws = 0;
    // Has to make the bitmap of the buffered parent stale too, or the child would not be drawn
    // again.
    counted->Invalidate();
    driver.PumpUntilIdle();
    EXPECT_EQ(1, counted->graphics.draws);
    b->Invalidate(); // the adapter paints again; A's bitmap is still good
    driver.PumpUntilIdle();
    EXPECT_EQ(1, counted->graphics.draws);
}

TEST_F(LightWidgetAdapterTest, SizeAndEnabledStateAreMirrored)
{
    EXPECT_EQ(C2DSize(100, 60), adapter->GetSize());
    // Goes from the root up to the adapter; the part after Open checks the opposite direction,
    // with a native view in place.
    root->graphics.SetSize(C2DSize(80, 40));
    EXPECT_EQ(C2DSize(80, 40), adapter->GetSize());
    root->Enable(false);
    EXPECT_FALSE(adapter->IsEnabled());
    // Enabled again before Open, so that the later Enable(false) on the adapter is a real change.
    root->Enable(true);

    Open();
    adapter->SetSize(C2DSize(90, 50));
    EXPECT_EQ(C2DSize(90, 50), root->GetGraphics().GetSize());
    adapter->Enable(false);
    EXPECT_FALSE(root->IsEnabled());
    EXPECT_EQ(IWidgetBase::eDisabled, root->GetStateValue().GetValue());
}

TEST_F(LightWidgetAdapterTest, CursorsAndMouseSensitivityGoThroughTheTree)
{
    EXPECT_EQ(nullptr, adapter->GetCursor()) << "nothing hovered";
    std::unique_ptr<CCursor> hand(CCursor::CreateSystemCursor(SystemCursor::kHand));
    adapter->SetCursor(hand.get());
    ASSERT_NE(nullptr, root->GetCursor());
    // Compares system handles, since the root may hold a cursor object of its own for the same
    // system cursor.
    EXPECT_EQ(hand->GetSystemHandle(), root->GetCursor()->GetSystemHandle());
    a->SetCursor(hand.get());
    Mouse().OnMouseEnter(CMouseAt(15, 15));
    // While A is hovered the adapter answers with A's cursor, not with the one set on the root.
    ASSERT_EQ(a->GetCursor(), adapter->GetCursor());
    adapter->SetCursor(adapter->GetCursor()); // the root takes a copy of A's
    EXPECT_EQ(hand->GetSystemHandle(), root->GetCursor()->GetSystemHandle());

    // True where a light widget is found and false at (80, 50), where the root does not hit.
    EXPECT_TRUE(adapter->HitTestPoint(C2DPoint(15, 15)));
    EXPECT_FALSE(adapter->HitTestPoint(C2DPoint(80, 50)));
    adapter->SetMouseSensitive(false);
    EXPECT_FALSE(root->IsMouseSensitive());
    // The same point that hit above: an insensitive root hides its children from the hit test as
    // well.
    EXPECT_FALSE(adapter->HitTestPoint(C2DPoint(15, 15)));
}

TEST_F(LightWidgetAdapterTest, AWidgetDeletedWithFocusCaptureAndHoverLeavesNothingBehind)
{
    CRecordingLight* unowned = new CRecordingLight("U", log, 60, 5, 20, 10);
    // The 0 leaves ownership with the test, which deletes the widget itself. It covers x 60 to 79
    // and y 5 to 14, clear of A and B.
    root->InsertChild(unowned, 0);
    Mouse().OnMouseMove(CMouseAt(65, 10));
    Mouse().OnLeftButtonDown(CMouseAt(65, 10, true)); // captures and focuses it
    ASSERT_EQ(unowned, Input().GetFocus());
    ASSERT_EQ(unowned, Input().GetCapture());
    ASSERT_EQ(unowned, adapter->GetHovered());
    // Deleted while still in the tree, so its destruction has to remove it from the focus, the
    // capture and the hover.
    delete unowned;
    EXPECT_EQ(nullptr, Input().GetFocus());
    EXPECT_EQ(nullptr, Input().GetCapture());
    EXPECT_EQ(nullptr, adapter->GetHovered());

    log.clear();
    CKey key;
    // These calls would run into the deleted widget if a pointer to it had been kept anywhere on
    // their way.
    adapter->GetKeyboardTarget().OnKeyDown(key);
    Mouse().OnMouseMove(CMouseAt(65, 10, true));
    Mouse().OnLeftButtonUp(CMouseAt(65, 10));
    EXPECT_EQ(nullptr, adapter->GetCursor());
    EXPECT_TRUE(log.empty());
}

// A light widget whose mouse target deletes the widget from inside a call, as a handler may.
class CSelfDeleting : public IMouseTarget
{
public:
    // The target is a member of the widget, so the delete destroys this object too, and nothing of
    // it may be touched afterwards.
    void OnLeftButtonDown(const IMouseEvent&) override { delete widget; }
    void OnLeftButtonUp(const IMouseEvent&) override { delete widget; }
    void OnLeftClick(const IMouseEvent&) override {}
    void OnLeftDoubleClick(const IMouseEvent&) override {}
    void OnRightButtonDown(const IMouseEvent&) override {}
    void OnRightButtonUp(const IMouseEvent&) override {}
    void OnRightClick(const IMouseEvent&) override {}
    void OnRightDoubleClick(const IMouseEvent&) override {}
    void OnMouseEnter(const IMouseEvent&) override
    {
        if (deleteOnEnter)
            delete widget;
    }
    void OnMouseMove(const IMouseEvent&) override {}
    void OnMouseHover(const IMouseEvent&) override {}
    // Deletes another widget, so this target survives the call. With no victim set the pointer is
    // null and the delete does nothing.
    void OnMouseLeave(const IEvent&) override { delete victim; }
    void OnMouseDrag(const IMouseEvent&) override { delete widget; }
    void OnMouseWheel(const IMouseWheelEvent&) override {}
    ILightWidget* widget = nullptr;
    ILightWidget* victim = nullptr;
    // Switched off when the widget has to survive being entered, so that its leave can be tested.
    bool deleteOnEnter = true;
};

class CDeletingLight : public GUITest::CTestLightWidget
{
public:
    CDeletingLight() : CTestLightWidget(60, 5, 20, 10) { target.widget = this; }
    // Returns the deleting target in place of the widget's own, so the adapter's calls go straight
    // into it.
    IMouseTarget& GetMouseTarget() override { return target; }
    CSelfDeleting target;
};

TEST_F(LightWidgetAdapterTest, AHandlerDeletingItsWidgetEndsTheRouting)
{
    // Deleted in the enter of a move, in its button up (before the click), and in a drag.
    root->InsertChild(new CDeletingLight, 1);
    Mouse().OnMouseMove(CMouseAt(65, 10));
    EXPECT_EQ(nullptr, adapter->GetHovered());

    CDeletingLight* captured = new CDeletingLight;
    root->InsertChild(captured, 1);
    // The capture is set directly, because a press would run OnLeftButtonDown and delete the
    // widget too early.
    Input().SetCapture(captured);
    // The flag says that a button is still down, which would otherwise keep the capture; it must
    // be null here because the widget is gone.
    Mouse().OnLeftButtonUp(CMouseAt(65, 10, true));
    EXPECT_EQ(nullptr, Input().GetCapture());

    captured = new CDeletingLight;
    root->InsertChild(captured, 1);
    Input().SetCapture(captured);
    // The point is outside the widget, where a drag is normally followed by a leave; after the
    // deletion there is no widget left to send it to.
    Mouse().OnMouseDrag(CMouseAt(90, 50, true));
    EXPECT_EQ(nullptr, Input().GetCapture());

    // Leaving one widget deletes the one the mouse moves onto.
    CDeletingLight* first = new CDeletingLight;
    first->target.deleteOnEnter = false;
    root->InsertChild(first, 1);
    // Covers x 10 to 29 and y 40 to 49, touching neither A nor B, so (15, 45) can find this widget
    // alone.
    CRecordingLight* next = new CRecordingLight("N", log, 10, 40, 20, 10);
    root->InsertChild(next, 1);
    first->target.victim = next;
    Mouse().OnMouseMove(CMouseAt(65, 10));
    ASSERT_EQ(first, adapter->GetHovered());
    log.clear();
    Mouse().OnMouseMove(CMouseAt(15, 45));
    // The widget found for this move dies in the leave that comes before its enter, so N:enter
    // must not be sent and the hover must end up empty.
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(nullptr, adapter->GetHovered());
}

TEST_F(LightWidgetAdapterTest, RemovingTheFocusedWidgetTakesItsFocus)
{
    a->SetFocus(true);
    Mouse().OnMouseMove(CMouseAt(15, 15));
    log.clear();
    EXPECT_EQ(1, root->RemoveChild(a));
    // The focus is taken first, then the hover; the leave has no mouse event behind it and is the
    // plain one.
    EXPECT_EQ((Log{"A:lost", "A:leave(plain)"}), log);
    EXPECT_EQ(IWidgetBase::eNormal, a->GetStateValue().GetValue());
    EXPECT_EQ(nullptr, Input().GetFocus());
    EXPECT_EQ(nullptr, adapter->GetHovered());
    // Removal hands the widget back to the caller, although it was inserted as owned by the root.
    delete a;
}

TEST_F(LightWidgetAdapterTest, BringToFrontKeepsFocusCaptureAndHover)
{
    Mouse().OnMouseMove(CMouseAt(15, 15));
    Mouse().OnLeftButtonDown(CMouseAt(15, 15, true));
    ASSERT_EQ(a, Input().GetFocus());
    a->BringToFront();
    EXPECT_EQ(a, Input().GetFocus());
    EXPECT_EQ(a, Input().GetCapture());
    EXPECT_EQ(a, adapter->GetHovered());
    // This point lies in both widgets and gave B before the change of order.
    EXPECT_EQ(a, adapter->FindWidgetAt(C2DPoint(35, 25))) << "now above B";
}

TEST_F(LightWidgetAdapterTest, AnUnownedRootOutlivesItsAdapter)
{
    // A local object, so the adapter gets 0 and must not delete it.
    GUITest::CTestLightWidget survivor(0, 0, 50, 50);
    std::unique_ptr<CLightWidgetAdapter> other(new CLightWidgetAdapter(&survivor, 0));
    EXPECT_EQ(other.get(), survivor.GetHostWidget());
    EXPECT_EQ(&other->GetInputManager(), survivor.GetInputManager());
    // Gives the adapter's input manager a focused widget to let go of when the adapter is
    // destroyed.
    survivor.SetFocus(true);
    other.reset();
    EXPECT_EQ(nullptr, survivor.GetHostWidget());
    EXPECT_EQ(nullptr, survivor.GetInputManager());
    // Without a host, painting and focus requests have nowhere to go; they must do nothing, and
    // the widget must not believe that it has the focus.
    survivor.Invalidate();
    survivor.SetFocus(true);
    EXPECT_FALSE(survivor.HasFocus());
}

TEST_F(LightWidgetAdapterTest, AnOwnedTreeGoesWithItsAdapter)
{
    bool destroyed = false;
    // The flag lives outside the widget, so it can still be read once the widget is deleted.
    a->destroyed = &destroyed;
    a->SetFocus(true);
    Mouse().OnMouseMove(CMouseAt(15, 15));
    // Drops the entries made by focusing and entering A, so anything logged from here on comes
    // from the destruction.
    log.clear();
    adapter.reset();
    EXPECT_TRUE(destroyed);
    EXPECT_TRUE(log.empty()) << "dying widgets are told nothing";
}

} // namespace
