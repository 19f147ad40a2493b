/*
 * Exercises widgets that react to the mouse but paint nothing. An empty graphics is tried on its
 * own first, for size, hits and transparency. The fixture then places a parameter button, a toggle
 * switch or an action button in a hosted tree, sends it mouse input and reads the outcome from the
 * parameter, a gesture recorder or a run counter.
 */
#include "ParamRecorder.h"
#include "ParamWidgetTestSupport.h"

#include "Support/FunctionCommand.h"
#include "Zephal/DataModel/GUIWidgets/GUIInvisibleActionButton.h"
#include "Zephal/DataModel/GUIWidgets/GUIInvisibleParamButton.h"
#include "Zephal/DataModel/GUIWidgets/GUIInvisibleParamToggleSwitch.h"
#include "Zephal/DataModel/Objects/Action.h"
#include "Zephal/DataModel/Objects/CaptureParam.h"
#include "Zephal/Graphics/2DEmptyGraphics.h"

#include <gtest/gtest.h>

namespace
{

using namespace GUIWidgetsTest;
using Zephal::DataModel::GUIWidgets::CGUIInvisibleActionButton;
using Zephal::DataModel::GUIWidgets::CGUIInvisibleParamButton;
using Zephal::DataModel::GUIWidgets::CGUIInvisibleParamToggleSwitch;
using Zephal::DataModel::Objects::CAction;
using Zephal::DataModel::Objects::CCaptureParam;
using Zephal::DataModel::Objects::CParamInfo;
using Zephal::DataModel::Objects::IConstParamInfo;
using Zephal::Graphics::C2DEmptyGraphics;

TEST(EmptyGraphicsTest, HitsExactlyItsRectangleAndDrawsNothing)
{
    C2DEmptyGraphics graphics(C2DSize(0, 0), true, true);
    EXPECT_FALSE(graphics.HitTest(C2DPoint(0, 0))); // nothing to hit before it has a size
    graphics.SetSize(C2DSize(40, 20));
    // The rectangle is half-open: at 40 x 20 the last point that hits is (39, 19), while x = 40
    // and y = 20 already miss.
    struct Case
    {
        int x, y;
        bool hit;
    } cases[] = {{0, 0, true},   {39, 19, true}, {40, 0, false},
                 {0, 20, false}, {-1, 5, false}, {5, -1, false}};
    for (const Case& c : cases)
        EXPECT_EQ(c.hit, graphics.HitTest(C2DPoint(c.x, c.y))) << c.x << "," << c.y;
    EXPECT_TRUE(graphics.IsTransparent());

    // With both flags off, a point well inside the 40 x 20 rectangle still misses, so having a
    // size is not enough to be hit.
    C2DEmptyGraphics deaf(C2DSize(40, 20), false, false);
    EXPECT_FALSE(deaf.HitTest(C2DPoint(5, 5)));
    EXPECT_FALSE(deaf.IsTransparent());
    EXPECT_EQ(C2DSize(40, 20), deaf.GetSize());
}

class InvisibleWidgetsTest : public ::testing::Test
{
protected:
    // Puts the widget at (10, 20) with size 40 x 20, so it covers x 10..49 and y 20..39 of the
    // tree. The caller keeps a plain pointer and may delete the widget early.
    template <class W> W* Place(W* widget)
    {
        tree.Add(widget, 10, 20);
        widget->SetSize(C2DSize(40, 20));
        return widget;
    }

    // Members are destroyed in reverse order, so the tree goes first and the parameter outlives
    // the widgets bound to it.
    CCaptureParam param;
    CHostedTree tree;
};

TEST_F(InvisibleWidgetsTest, NothingIsDrawnAndTheWholeRectangleHits)
{
    param.GetInfo() = CParamInfo(IConstParamInfo::kBoolean, 0, 1, 0, "b", "", "");
    CGUIInvisibleParamButton* button = Place(new CGUIInvisibleParamButton(param));
    EXPECT_TRUE(button->GetGraphics().IsTransparent());
    EXPECT_TRUE(button->GetGraphics().HitTest(C2DPoint(39, 19)));
    EXPECT_FALSE(button->GetGraphics().HitTest(C2DPoint(40, 19)));
    // The tree's point (15, 25) is (5, 5) inside the widget; it stays black because the widget
    // paints nothing there.
    EXPECT_TRUE(Near(CColor(0, 0, 0), tree.PixelAt(15, 25))) << ToString(tree.PixelAt(15, 25));
}

TEST_F(InvisibleWidgetsTest, TheParamButtonStepsAndLoopsAsTheImageButton)
{
    param.GetInfo() = CParamInfo(IConstParamInfo::kBoolean, 0, 1, 0, "b", "", "");
    CGUIInvisibleParamButton* button = Place(new CGUIInvisibleParamButton(param));
    CParamRecorder recorder(param);
    tree.Enter(*button);
    tree.Click(*button, CMouse(C2DPoint(5, 5)));
    EXPECT_EQ("B 1 E", recorder.Text());
    tree.Click(*button, CMouse(C2DPoint(5, 5)));
    EXPECT_EQ(0.0f, param.GetValue());
    // Without looping the value stops at the maximum: from 0 the first click gives 1 and the
    // second leaves it there. With looping still on, the second would have returned it to 0.
    button->SetLoop(false);
    tree.Click(*button, CMouse(C2DPoint(5, 5)));
    tree.Click(*button, CMouse(C2DPoint(5, 5)));
    EXPECT_EQ(1.0f, param.GetValue());
}

TEST_F(InvisibleWidgetsTest, TheToggleSwitchHoldsTwoPositionsWhilePressed)
{
    param.GetInfo() = CParamInfo(IConstParamInfo::kReal, 0, 10, 0, "s", "", "");
    CGUIInvisibleParamToggleSwitch* toggle = Place(new CGUIInvisibleParamToggleSwitch(param));
    EXPECT_EQ(2, toggle->GetControl().GetPositionsCount());
    CParamRecorder recorder(param);
    tree.Enter(*toggle);
    // The two positions are the ends of the 0..10 range: pressing sets 10, releasing goes back to
    // 0, and both changes belong to one gesture.
    tree.Press(*toggle, CMouse(C2DPoint(5, 5)));
    EXPECT_EQ(10.0f, param.GetValue());
    tree.Release(*toggle, CMouse(C2DPoint(5, 5)));
    EXPECT_EQ(0.0f, param.GetValue());
    EXPECT_EQ(1, recorder.Begins());
    EXPECT_EQ(1, recorder.Ends());
}

TEST_F(InvisibleWidgetsTest, DyingWhileHeldClosesTheGesture)
{
    param.GetInfo() = CParamInfo(IConstParamInfo::kReal, 0, 10, 0, "s", "", "");
    CGUIInvisibleParamToggleSwitch* toggle = Place(new CGUIInvisibleParamToggleSwitch(param));
    CParamRecorder recorder(param);
    tree.Enter(*toggle);
    tree.Press(*toggle, CMouse(C2DPoint(5, 5)));
    // No release ever arrives, so the destructor has to end the open gesture and take the value
    // from 10 back to 0.
    delete toggle;
    EXPECT_EQ(recorder.Begins(), recorder.Ends());
    EXPECT_EQ(0.0f, param.GetValue());
}

TEST_F(InvisibleWidgetsTest, TheActionButtonFollowsItsActionsEnableState)
{
    int runs = 0;
    Zephal::Testing::CFunctionCommand command([&runs]() { ++runs; });
    CAction action(&command, false);
    CAction disabled(&command, false);
    disabled.Enable(false);
    {
        CGUIInvisibleActionButton* button = Place(new CGUIInvisibleActionButton(action));
        tree.Enter(*button);
        tree.Click(*button, CMouse(C2DPoint(5, 5)));
        EXPECT_EQ(1, runs);
        EXPECT_TRUE(button->IsEnabled());
        button->GetActionSlot().Connect(disabled);
        EXPECT_FALSE(button->IsEnabled());
        // The actions are locals and go before the fixture's tree does, so a button left in the
        // tree would outlive the action it is connected to.
        delete button;
    }
    CGUIInvisibleActionButton* off = Place(new CGUIInvisibleActionButton(disabled));
    EXPECT_FALSE(off->IsEnabled());
    // The button takes its action's state when it is built and also follows later changes, with no
    // new Connect.
    disabled.Enable(true);
    EXPECT_TRUE(off->IsEnabled());
    delete off;
}

} // namespace
