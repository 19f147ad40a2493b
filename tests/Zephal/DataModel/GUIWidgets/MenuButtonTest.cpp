// The menu buttons in a Kit window: a light-widget host view with the button in it, input made
// by the driver, the pop-up menus answered by menu scripts and read back from the menu records.
#include "ParamRecorder.h"
#include "ParamWidgetTestSupport.h"

#include "Platform/Kit/KitDriver.h"
#include "Platform/Kit/KitTestFixture.h"
#include "Platform/Kit/NSRunLoop.h"
#include "Support/FunctionCommand.h"
#include "Zephal/Core/Limits.h"
#include "Zephal/DataModel/GUIWidgets/GUIImageParamDropDownList.h"
#include "Zephal/DataModel/GUIWidgets/GUIInvisibleActionButton.h"
#include "Zephal/DataModel/GUIWidgets/GUIInvisibleParamDropDownList.h"
#include "Zephal/DataModel/Objects/Action.h"
#include "Zephal/DataModel/Objects/CaptureParam.h"
#include "Zephal/DataModel/Objects/ParamValueToText.h"
#include "Zephal/GUI/KitHost.h"
#include "Zephal/GUI/LightWidgetAdapter.h"
#include "Zephal/GUI/OSX/WidgetAdapter.h"
#include "Support/KitHostTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

namespace Kit = ::Platform::Kit;
using namespace GUIWidgetsTest;
using Zephal::DataModel::GUIWidgets::CGUIImageParamDropDownList;
using Zephal::DataModel::GUIWidgets::CGUIInvisibleActionButton;
using Zephal::DataModel::GUIWidgets::CGUIInvisibleParamDropDownList;
using Zephal::DataModel::Objects::CAction;
using Zephal::DataModel::Objects::CCaptureParam;
using Zephal::DataModel::Objects::CEnumToText;
using Zephal::DataModel::Objects::CParamInfo;
using Zephal::DataModel::Objects::IConstParamInfo;
using Zephal::GUI::CLightWidgetAdapter;
using Zephal::GUI::CWidgetAdapter;
namespace PushableWidget = Zephal::DataModel::GUIWidgets::PushableWidget;

// The Shift bit of the event modifier flags, passed with the key events below.
const unsigned long kShift = 0x20000;

// The titles of a recorded menu's items, and the indexes of its checked ones.
std::vector<std::string> Titles(const Kit::SMenuRecord& record)
{
    std::vector<std::string> titles;
    for (const Kit::SMenuItemRecord& item : record.Items)
        titles.push_back(item.Title);
    return titles;
}

// Returns a list and not a single index, so that comparing it with one number also proves that no
// second item is checked.
std::vector<int> Checked(const Kit::SMenuRecord& record)
{
    std::vector<int> checked;
    for (size_t i = 0; i < record.Items.size(); ++i)
        if (record.Items[i].State == 1)
            checked.push_back(static_cast<int>(i));
    return checked;
}

// Runs a function once from the run loop in every mode, so also inside a menu's tracking.
class CRunSoon
{
public:
    // A start time of now and an interval of 0 make the timer fire once, on the next pass of the
    // run loop. The context holds a bare pointer to this object with no retain or release
    // callbacks, so the object must stay at its address while the timer is live; that is why
    // copying is deleted.
    explicit CRunSoon(std::function<void()> function) : m_Function(std::move(function))
    {
        Kit::CFRunLoopTimerContext context = {0, this, nullptr, nullptr, nullptr};
        m_Timer =
            Kit::CFRunLoopTimerCreate(Kit::kCFAllocatorDefault, Kit::CFAbsoluteTimeGetCurrent(), 0,
                                      0, 0, &CRunSoon::Fire, &context);
        Kit::CFRunLoopAddTimer(Kit::CFRunLoopGetCurrent(), m_Timer, Kit::kCFRunLoopCommonModes);
    }
    // Invalidating takes the timer out of the run loop, so it can't call into a destroyed object
    // if it has not fired yet. The release then gives back the reference from the create call.
    ~CRunSoon()
    {
        Kit::CFRunLoopTimerInvalidate(m_Timer);
        Kit::CFRelease(m_Timer);
    }
    CRunSoon(const CRunSoon&) = delete;
    CRunSoon& operator=(const CRunSoon&) = delete;

private:
    // The timer takes a plain function, so the object travels through the info pointer.
    static void Fire(Kit::CFRunLoopTimerRef, void* info)
    {
        static_cast<CRunSoon*>(info)->m_Function();
    }

    std::function<void()> m_Function;
    Kit::CFRunLoopTimerRef m_Timer;
};

// A 200 x 100 window whose content view hosts the light-widget tree; the button under test
// sits at (10, 20), 40 x 20.
class MenuButtonTest : public GUITest::CKitHostTest
{
protected:
    MenuButtonTest() : CKitHostTest(C2DSize(200, 100)) {}
    // The base fixture comes first, because it provides the host and parent used below. The root
    // refuses hits, so the mouse reaches the button or nothing.
    void SetUp() override
    {
        CKitHostTest::SetUp();
        root = new GUITest::CTestLightWidget(0, 0, 200, 100, CColor(0, 0, 0));
        root->graphics.hit = false;
        adapter.reset(new CLightWidgetAdapter(root, 1));
        ASSERT_TRUE(adapter->Create(*parent));
        host->window->MakeKeyAndOrderFront(nullptr);
        // The pointer comes into the view (which only sets its cursor): from here on a move
        // onto a widget enters it.
        driver.MouseMoved(host->window, 0, 0);
    }
    // The adapter was created inside the base fixture's parent, so it goes before the base takes
    // that down.
    void TearDown() override
    {
        adapter.reset();
        CKitHostTest::TearDown();
    }

    // The parameter as an enumeration Off/Low/High (0..2), at value.
    void MakeEnumeration(float value)
    {
        // An integer range of 0 to 2 gives three positions, one per name. The default is 0, which
        // is the value a reset writes.
        param.GetInfo() = CParamInfo(IConstParamInfo::kInteger, 0, 2, 0, "Mode", "", "",
                                     new CEnumToText("Off;Low;High", 0));
        param.SetValue(value);
    }
    // The default is a separate argument so that the reset tests can tell it from both the current
    // value and the ends of the range.
    void MakeReal(float min, float max, float def, float value)
    {
        param.GetInfo() = CParamInfo(IConstParamInfo::kReal, min, max, def, "Gain", "", "");
        param.SetValue(value);
    }

    // Five state images, each 40 x 20, give the button its size; its graphics have to be fitted to
    // them before it can cover the rectangle that the clicks aim at.
    CGUIImageParamDropDownList* MakeButton()
    {
        CGUIImageParamDropDownList* button = new CGUIImageParamDropDownList(param);
        for (int state = 0; state < 5; ++state)
        {
            std::unique_ptr<Zephal::Graphics::ISharedImage> image(MakeImage(
                C2DSize(40, 20), CColor(static_cast<unsigned char>(40 * state + 10), 60, 90)));
            button->GetStateGraphics().SetStateImage(state, image.get(), nullptr);
        }
        button->GetStateGraphics().FitSizeToImages();
        Place(button);
        return button;
    }
    // Covers x 10 to 49 and y 20 to 39 for a 40 x 20 widget. The type is kept in the result, so a
    // test can place a new widget and go on using its own methods.
    template <class W> W* Place(W* widget)
    {
        widget->SetPosition(C2DPoint(10, 20));
        root->InsertChild(widget, 1);
        return widget;
    }

    // A click at a content point as a person makes it: the pointer moves there first.
    void ClickAt(int x, int y, int button = 0)
    {
        driver.MouseMoved(host->window, x, y);
        driver.MouseDown(host->window, x, y, button);
        driver.MouseUp(host->window, x, y, button);
    }
    // The point (20, 25) lies inside the button where Place puts it. Button 0 is the left one and
    // 1 the right.
    void Click(int button = 0) { ClickAt(20, 25, button); }
    size_t MenusShown() const { return driver.MenuRecords().size(); }
    // Needs at least one recorded menu, since back() on an empty list is undefined; tests check
    // the count first where a menu might be missing.
    const Kit::SMenuRecord& LastMenu() const { return driver.MenuRecords().back(); }

    // Outlives the adapter, which TearDown resets, and so also the widgets in the tree that refer
    // to it.
    CCaptureParam param;
    GUITest::CTestLightWidget* root = nullptr;
    std::unique_ptr<CLightWidgetAdapter> adapter;
};

TEST_F(MenuButtonTest, AnEnumerationListsItsValueNamesWithTheCurrentOneChecked)
{
    MakeEnumeration(1);
    CGUIImageParamDropDownList* button = MakeButton();
    EXPECT_TRUE(button->IsEnabled());
    CParamRecorder recorder(param);

    // The answer has to be queued before the click: the menu is tracked inside the click, and by
    // the time the click returns the choice has been written.
    driver.ScriptMenu(2);
    Click();
    ASSERT_EQ(1u, MenusShown()) << FaultText();
    // The viewer's texts exactly: the default template "{text_value} {unit}" with no unit.
    EXPECT_EQ((std::vector<std::string>{"Off ", "Low ", "High "}), Titles(LastMenu()));
    EXPECT_EQ(std::vector<int>{1}, Checked(LastMenu()));
    for (const Kit::SMenuItemRecord& item : LastMenu().Items)
        EXPECT_TRUE(item.Enabled);
    EXPECT_EQ(2.0f, param.GetValue());
    // Item 2 of three sits at 2 / (3 - 1) = 1 of the range.
    EXPECT_EQ(1.0f, button->GetControl().GetPosition());
    EXPECT_EQ("B 2 E", recorder.Text()) << "one gesture around the whole menu";
    EXPECT_FALSE(button->GetMenuAction().IsMenuOpen());
    EXPECT_NE(PushableWidget::ePushed, button->GetState().GetValue());

    // Another opening lists the texts again and checks the new value.
    driver.ScriptMenu(0);
    Click();
    ASSERT_EQ(2u, MenusShown());
    // The checks are recorded as the menu opens, so they show the 2 from the first choice and not
    // the 0 chosen now.
    EXPECT_EQ(std::vector<int>{2}, Checked(LastMenu()));
    EXPECT_EQ(0.0f, param.GetValue());
    EXPECT_TRUE(Kit::GetFaults().empty()) << FaultText();
}

// Five positions over 0..100 are 25 apart, so the value 25 checks item 1, and choosing item 3
// writes 3 / 4 of the range, 75.
TEST_F(MenuButtonTest, ARealParameterListsItsDiscretePositionsAsTheViewerFormatsThem)
{
    MakeReal(0, 100, 50, 25);
    CGUIImageParamDropDownList* button = MakeButton();
    button->GetControl().SetPositionsCount(5);
    CParamRecorder recorder(param);

    driver.ScriptMenuDismiss();
    Click();
    ASSERT_EQ(1u, MenusShown()) << FaultText();
    EXPECT_EQ((std::vector<std::string>{"0.00 ", "25.00 ", "50.00 ", "75.00 ", "100.00 "}),
              Titles(LastMenu()));
    EXPECT_EQ(std::vector<int>{1}, Checked(LastMenu()));
    EXPECT_EQ(25.0f, param.GetValue()) << "a dismissal writes nothing";
    EXPECT_EQ("B E", recorder.Text()) << "but opens and closes one gesture";

    // The viewer's template titles the items; the parameter's own record is left as it was.
    button->GetTextViewer().GetFormatter().SetTemplate("[{text_value}]");
    driver.ScriptMenu(3);
    Click();
    EXPECT_EQ((std::vector<std::string>{"[0.00]", "[25.00]", "[50.00]", "[75.00]", "[100.00]"}),
              Titles(LastMenu()));
    EXPECT_EQ(75.0f, param.GetValue());
    EXPECT_STREQ("Gain", param.GetInfo().GetName());

    // The count is the control's whole-range count, not the one inside a zoomed window.
    button->GetControl().SetZoom(2);
    driver.ScriptMenuDismiss();
    Click();
    EXPECT_EQ(5u, LastMenu().Items.size());
    EXPECT_TRUE(Kit::GetFaults().empty()) << FaultText();
}

TEST_F(MenuButtonTest, BetweenTwoItemsTheNearerIsCheckedHalvesGoingUp)
{
    MakeReal(0, 100, 50, 0);
    CGUIImageParamDropDownList* button = MakeButton();
    button->GetControl().SetPositionsCount(5);
    const struct
    {
        float value;
        int checked;
    } cases[] = {{0, 0},     {12.4f, 0}, {12.5f, 1}, {60, 2},
                 {62.5f, 3}, {87.4f, 3}, {90, 4},    {100, 4}};
    for (const auto& c : cases)
    {
        param.SetValue(c.value);
        driver.ScriptMenuDismiss();
        Click();
        ASSERT_FALSE(driver.MenuRecords().empty());
        EXPECT_EQ(std::vector<int>{c.checked}, Checked(LastMenu())) << c.value;
        // Checking the nearest item must not pull the value onto it: 60 stays 60 although the item
        // for 50 is checked.
        EXPECT_EQ(c.value, param.GetValue());
    }
}

// The reset writes the default, 50, in a gesture of its own. Since the start value is 10 and no
// item choice is scripted for it, a 50 in the record can only come from the reset.
TEST_F(MenuButtonTest, TheRightButtonAndTheDKeyResetWithoutAMenu)
{
    MakeReal(0, 100, 50, 10);
    CGUIImageParamDropDownList* button = MakeButton();
    button->GetControl().SetPositionsCount(5);
    CParamRecorder recorder(param);

    Click(1);
    EXPECT_EQ(0u, MenusShown());
    EXPECT_EQ("B 50 E", recorder.Text());

    param.SetValue(10);
    // Cleared after the value is put back, so that this write does not show up in the text
    // compared below.
    recorder.Clear();
    button->SetFocus(true);
    // Key events go to the focused widget; without focus the checks below would fail for a reason
    // that has nothing to do with the key.
    ASSERT_TRUE(button->HasFocus());
    driver.KeyDown(host->window, "d");
    driver.KeyUp(host->window, "d");
    EXPECT_EQ("B 50 E", recorder.Text()) << "one gesture for the key";
    param.SetValue(10);
    recorder.Clear();
    // With Shift the typed character is "D" while the character without modifiers is still "d";
    // both forms must reset.
    driver.KeyDown(host->window, "D", kShift, 0, "d");
    driver.KeyUp(host->window, "D", kShift, 0, "d");
    EXPECT_EQ("B 50 E", recorder.Text());
    EXPECT_EQ(0u, MenusShown());

    // Return opens the menu, on its release.
    recorder.Clear();
    driver.ScriptMenu(4);
    driver.KeyDown(host->window, "\r");
    EXPECT_EQ(0u, MenusShown());
    driver.KeyUp(host->window, "\r");
    ASSERT_EQ(1u, MenusShown()) << FaultText();
    EXPECT_EQ(100.0f, param.GetValue());
    EXPECT_EQ("B 100 E", recorder.Text());
    EXPECT_TRUE(Kit::GetFaults().empty()) << FaultText();
}

// The gesture belongs to the menu and not to the press, so a press that is dragged off and
// released at (120, 80) leaves the record empty. The pushed look already ends during the drag,
// before the release.
TEST_F(MenuButtonTest, ReleasedOutsideOpensNothing)
{
    MakeEnumeration(0);
    CGUIImageParamDropDownList* button = MakeButton();
    CParamRecorder recorder(param);
    driver.MouseMoved(host->window, 20, 25);
    driver.MouseDown(host->window, 20, 25);
    EXPECT_EQ(PushableWidget::ePushed, button->GetState().GetValue());
    driver.MouseDragged(host->window, 120, 80);
    EXPECT_NE(PushableWidget::ePushed, button->GetState().GetValue());
    driver.MouseUp(host->window, 120, 80);
    EXPECT_EQ(0u, MenusShown());
    EXPECT_EQ("", recorder.Text());
    EXPECT_TRUE(Kit::GetFaults().empty()) << FaultText();
}

TEST_F(MenuButtonTest, TheMenuHangsAtTheTopRightCornerOnTheScreen)
{
    MakeEnumeration(0);
    CGUIImageParamDropDownList* button = MakeButton();
    driver.ScriptMenuDismiss();
    Click();
    ASSERT_EQ(1u, MenusShown()) << FaultText();
    // The window's content is at (100, 100) on the screen, 100 high, y up: the button's
    // top-right corner, content (50, 20), is at screen (150, 180). The menu's rectangle hangs
    // from there.
    const Kit::NSRect frame = LastMenu().Frame;
    EXPECT_EQ(150, frame.origin.x);
    // The frame's origin is its bottom-left corner with y up, so the top edge is the origin plus
    // the height.
    EXPECT_EQ(180, frame.origin.y + frame.size.height);

    // Moved in its window, the menu follows.
    button->SetPosition(C2DPoint(100, 50));
    driver.ScriptMenuDismiss();
    ClickAt(110, 55);
    ASSERT_EQ(2u, MenusShown()) << FaultText();
    // The right edge is now at 100 + 40 = 140 in the content, 240 on the screen. The top edge, 50
    // down from the content's top at 200, is at 150.
    EXPECT_EQ(240, LastMenu().Frame.origin.x);
    EXPECT_EQ(150, LastMenu().Frame.origin.y + LastMenu().Frame.size.height);
}

// An item's position is its index over the count less one, which for a single item would be 0 / 0.
// The one item therefore stands for position 0, and it is checked even though the value is 40.
TEST_F(MenuButtonTest, OnePositionWritesZeroAndTooManyPositionsOpenNothing)
{
    MakeReal(0, 100, 50, 40);
    CGUIImageParamDropDownList* button = MakeButton();
    button->GetControl().SetPositionsCount(1);
    CParamRecorder recorder(param);
    driver.ScriptMenu(0);
    Click();
    ASSERT_EQ(1u, MenusShown()) << FaultText();
    EXPECT_EQ(std::vector<std::string>{"0.00 "}, Titles(LastMenu()));
    EXPECT_EQ(std::vector<int>{0}, Checked(LastMenu()));
    EXPECT_EQ("B 0 E", recorder.Text()) << "position 0, not 0 / 0";

    // Beyond the stored-items limit, as for a continuous parameter: no menu, no gesture.
    recorder.Clear();
    button->GetControl().SetPositionsCount(70000);
    // The control itself accepts the large count, so it is the menu that declines to open.
    ASSERT_EQ(70000, button->GetControl().GetPositionsCount());
    Click();
    button->GetControl().SetPositionsCount(-1);
    Click();
    EXPECT_EQ(1u, MenusShown());
    EXPECT_EQ("", recorder.Text());
    // The first count past the limit, to pin the boundary itself and not just a value far beyond
    // it.
    button->GetControl().SetPositionsCount(Zephal::Core::Limits::kMaxStoredItems + 1);
    Click();
    EXPECT_EQ(1u, MenusShown());
    EXPECT_EQ("", recorder.Text());
    EXPECT_TRUE(Kit::GetFaults().empty()) << FaultText();
}

// The menu needs a host view to hang from. Without one Execute must return before it opens a
// gesture, so the record stays empty and not "B E".
TEST_F(MenuButtonTest, WithoutAHostViewNothingHappens)
{
    MakeEnumeration(1);
    CParamRecorder recorder(param);
    // Not in any tree.
    CGUIImageParamDropDownList alone(param);
    alone.GetMenuAction().Execute();
    // In a tree whose host has no view yet.
    GUITest::CTestLightWidget* otherRoot = new GUITest::CTestLightWidget(0, 0, 100, 50);
    CGUIImageParamDropDownList* hosted = new CGUIImageParamDropDownList(param);
    otherRoot->InsertChild(hosted, 1);
    CLightWidgetAdapter unmade(otherRoot, 1);
    // The widget does have a host here, since the adapter exists; what it lacks is the view,
    // because Create was not called. This makes it a different case from the widget outside any
    // tree.
    ASSERT_NE(nullptr, hosted->GetHostWidget());
    hosted->GetMenuAction().Execute();
    EXPECT_EQ(0u, MenusShown());
    EXPECT_EQ("", recorder.Text());
    EXPECT_TRUE(Kit::GetFaults().empty()) << FaultText();
}

// Execute stays on the stack while the menu is tracked, and the timer deletes the button, with its
// menu action, underneath it. When tracking returns item 2, Execute must not touch the widget or
// write the choice, and the gesture has to be closed already.
TEST_F(MenuButtonTest, AWidgetDestroyedWhileItsMenuIsOpenClosesTheGesture)
{
    MakeEnumeration(1);
    CGUIImageParamDropDownList* button = MakeButton();
    CParamRecorder recorder(param);
    driver.ScriptMenu(2);
    // The skin goes away while the menu is tracked (run by the host, not from the button's
    // own input handling).
    CRunSoon destroy([button]() { delete button; });
    button->GetMenuAction().Execute();
    // The button pointer dangles from here on, so the checks use only the menu records, the
    // recorder and the parameter.
    EXPECT_EQ(1u, MenusShown());
    EXPECT_EQ("B E", recorder.Text()) << "the choice is not written by a widget that is gone";
    EXPECT_FALSE(param.IsCaptured());
    EXPECT_EQ(1.0f, param.GetValue());
}

TEST_F(MenuButtonTest, TheInvisibleMenuButtonOpensTheSameMenu)
{
    MakeEnumeration(1);
    CGUIInvisibleParamDropDownList* button = Place(new CGUIInvisibleParamDropDownList(param));
    // There are no images to fit to, so the size has to be set by hand; 40 x 20 matches the image
    // button and lets the same clicks and screen corner apply.
    button->SetSize(C2DSize(40, 20));
    EXPECT_TRUE(button->GetGraphics().IsTransparent());
    CParamRecorder recorder(param);

    driver.ScriptMenu(2);
    Click();
    ASSERT_EQ(1u, MenusShown()) << FaultText();
    EXPECT_EQ((std::vector<std::string>{"Off ", "Low ", "High "}), Titles(LastMenu()));
    EXPECT_EQ(std::vector<int>{1}, Checked(LastMenu()));
    EXPECT_EQ(150, LastMenu().Frame.origin.x);
    EXPECT_EQ(180, LastMenu().Frame.origin.y + LastMenu().Frame.size.height);
    EXPECT_EQ("B 2 E", recorder.Text());

    // The whole rectangle takes the mouse: its bottom-right pixel opens it too.
    driver.ScriptMenuDismiss();
    // The last pixel inside: 10 + 40 - 1 = 49 across and 20 + 20 - 1 = 39 down.
    ClickAt(49, 39);
    EXPECT_EQ(2u, MenusShown());

    // Right button and "d" as for the image button.
    param.SetValue(2);
    recorder.Clear();
    Click(1);
    EXPECT_EQ("B 0 E", recorder.Text()) << "the default, 0, in one gesture";
    param.SetValue(2);
    recorder.Clear();
    button->SetFocus(true);
    driver.KeyDown(host->window, "d");
    // Checked with the key still down: the reset happens on the press, unlike the menu, which
    // Return opens on release.
    EXPECT_EQ("B 0 E", recorder.Text());
    EXPECT_EQ(2u, MenusShown());
    EXPECT_TRUE(Kit::GetFaults().empty()) << FaultText();
}

// The button takes its enabled state from the action, both when it is built over a disabled one
// and when the action is enabled later. The first click must be dropped and not kept for later, so
// the count is 1 at the end.
TEST_F(MenuButtonTest, AnInvisibleButtonOverADisabledActionTakesNoClicks)
{
    int runs = 0;
    Zephal::Testing::CFunctionCommand command([&runs]() { ++runs; });
    CAction action(&command, false);
    action.Enable(false);
    CGUIInvisibleActionButton* button = Place(new CGUIInvisibleActionButton(action));
    button->SetSize(C2DSize(40, 20));
    EXPECT_FALSE(button->IsEnabled());
    EXPECT_EQ(PushableWidget::eDisabled, button->GetState().GetValue());
    Click();
    EXPECT_EQ(0, runs);
    action.Enable(true);
    Click();
    EXPECT_EQ(1, runs);
    // The tree would otherwise keep the button until TearDown, after the local action and command
    // are gone.
    delete button; // before the action
}

} // namespace
