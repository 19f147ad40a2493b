/*
 * Drives an image button through simulated mouse, keyboard and focus input and checks when its
 * action's command runs. The fixture wires a counting command into an action and the action into a
 * button hosted in a widget tree. Input goes in through the tree, and the tests read back the run
 * count and the button's state. Two tests also connect a second action, to see which one the
 * button obeys.
 */
#include "ParamWidgetTestSupport.h"

#include "Support/FunctionCommand.h"
#include "Zephal/DataModel/GUIWidgets/GUIImageActionButton.h"
#include "Zephal/DataModel/Objects/Action.h"

#include <gtest/gtest.h>

namespace
{

using namespace GUIWidgetsTest;
using Zephal::DataModel::GUIWidgets::CGUIImageActionButton;
using Zephal::DataModel::Objects::CAction;
namespace KeyCode = Zephal::GUI::KeyCode;
namespace PushableWidget = Zephal::DataModel::GUIWidgets::PushableWidget;

class ActionButtonTest : public ::testing::Test
{
protected:
    ActionButtonTest()
        : command(
              [this]()
              {
                  ++runs;
                  // Records the state the button shows while the command is running, so a test can
                  // tell whether the release came first; -1 stands for a run with no button.
                  statesAtRun.push_back(button != nullptr ? button->GetState().GetValue() : -1);
              }),
          action(&command, false)
    {
        button = tree.Add(new CGUIImageActionButton(action), 10, 20);
    }

    int runs = 0;
    std::vector<int> statesAtRun;
    Zephal::Testing::CFunctionCommand command;
    CAction action;
    CHostedTree tree; // goes first: the button lets go of the action
    CGUIImageActionButton* button = nullptr;
};

TEST_F(ActionButtonTest, AClickRunsTheActionOnceAfterThePushedImageLeft)
{
    tree.Enter(*button);
    tree.Press(*button, CMouse(C2DPoint(5, 5)));
    EXPECT_EQ(PushableWidget::ePushed, button->GetState().GetValue());
    EXPECT_EQ(0, runs);
    tree.Release(*button, CMouse(C2DPoint(5, 5)));
    EXPECT_EQ(1, runs);
    ASSERT_EQ(1u, statesAtRun.size());
    EXPECT_NE(PushableWidget::ePushed, statesAtRun[0]);
}

TEST_F(ActionButtonTest, ReleasedOutsideNothingRunsComingBackRunsOnce)
{
    tree.Enter(*button);
    tree.Press(*button, CMouse(C2DPoint(5, 5)));
    tree.Leave(*button);
    EXPECT_NE(PushableWidget::ePushed, button->GetState().GetValue());
    tree.Release(*button, CMouse(C2DPoint(90, 90)));
    EXPECT_EQ(0, runs);

    tree.Enter(*button);
    tree.Press(*button, CMouse(C2DPoint(5, 5)));
    tree.Leave(*button);
    // Coming back with the mouse still held pushes the button again, so the release that follows
    // counts as a click.
    tree.Enter(*button);
    EXPECT_EQ(PushableWidget::ePushed, button->GetState().GetValue());
    tree.Release(*button, CMouse(C2DPoint(5, 5)));
    EXPECT_EQ(1, runs);
}

TEST_F(ActionButtonTest, DoubleClicksRunTwiceAndReturnOnce)
{
    tree.Enter(*button);
    tree.DoubleClick(*button, CMouse(C2DPoint(5, 5)));
    EXPECT_EQ(2, runs);
    runs = 0;
    tree.KeyDown(*button, CKey(KeyCode::kReturn));
    // The second key-down without a key-up acts as a repeat: the run belongs to the release, so
    // the total is 1, not 2.
    tree.KeyDown(*button, CKey(KeyCode::kReturn));
    tree.KeyUp(*button, CKey(KeyCode::kReturn));
    EXPECT_EQ(1, runs);
    EXPECT_FALSE(button->GetKeyboardTarget().WantsKey(CKey(KeyCode::kUp)));
}

TEST_F(ActionButtonTest, TheWidgetFollowsItsActionsEnable)
{
    action.Enable(false);
    EXPECT_FALSE(button->IsEnabled());
    EXPECT_EQ(PushableWidget::eDisabled, button->GetState().GetValue());
    tree.Key(*button, CKey(KeyCode::kReturn));
    EXPECT_EQ(0, runs);
    EXPECT_FALSE(button->GetState().IsPushed());
    action.Enable(true);
    EXPECT_TRUE(button->IsEnabled());

    // Another action: the old one no longer counts, the new one's state is taken at once.
    CAction other;
    // Disabled before it is connected, so the button can only learn this by reading the state
    // during Connect.
    other.Enable(false);
    button->GetActionSlot().Connect(other);
    EXPECT_FALSE(button->IsEnabled());
    // Toggling the old action ends on enabled; a button still subscribed to it would become
    // enabled here.
    action.Enable(false);
    action.Enable(true);
    EXPECT_FALSE(button->IsEnabled());
    other.Enable(true);
    EXPECT_TRUE(button->IsEnabled());
    // The same action again: re-subscribed once, state unchanged.
    button->GetActionSlot().Connect(other);
    EXPECT_EQ(1, dynamic_cast<Zephal::Core::CEventProvider&>(other.GetEnableChangedEvent())
                     .GetListenersCount());
    EXPECT_TRUE(button->IsEnabled());
    // The button goes first because it is still connected to other, a local that ends before the
    // fixture's tree.
    delete button;
    button = nullptr;
    EXPECT_EQ(0, dynamic_cast<Zephal::Core::CEventProvider&>(other.GetEnableChangedEvent())
                     .GetListenersCount());
}

TEST_F(ActionButtonTest, TheActionIsReadWhenItRuns)
{
    int otherRuns = 0;
    Zephal::Testing::CFunctionCommand otherCommand([&otherRuns]() { ++otherRuns; });
    CAction other(&otherCommand, false);
    tree.Enter(*button);
    tree.Press(*button, CMouse(C2DPoint(5, 5)));
    // Swapped between press and release: the command that runs is the one connected at release,
    // not at press.
    button->GetActionSlot().Connect(other);
    tree.Release(*button, CMouse(C2DPoint(5, 5)));
    EXPECT_EQ(0, runs);
    EXPECT_EQ(1, otherRuns);
    delete button;
    button = nullptr;
}

TEST_F(ActionButtonTest, AFocusLossReleasesWithoutRunning)
{
    GUITest::CTestLightWidget* other = tree.Add(new GUITest::CTestLightWidget(0, 0, 5, 5), 150, 50);
    button->SetFocus(true);
    tree.KeyDown(*button, CKey(KeyCode::kReturn));
    EXPECT_TRUE(button->GetState().IsPushed());
    other->SetFocus(true);
    EXPECT_FALSE(button->GetState().IsPushed());
    // The key-up arrives after the focus loss has already released the button, so it must not
    // count as a click.
    tree.KeyUp(*button, CKey(KeyCode::kReturn));
    EXPECT_EQ(0, runs);
}

} // namespace
