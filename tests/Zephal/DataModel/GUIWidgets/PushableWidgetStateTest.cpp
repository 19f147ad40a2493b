/*
 * Checks how a widget's enabled, mouse, focus and pushed conditions reduce to one state value, and
 * how that value selects the picture that is painted and hit-tested. The tests put a small widget
 * into a hosted tree, change its conditions directly or by delivered mouse events, then read back
 * the value, painted pixels or notification counts. The value serves as the picture slot: 0 is
 * disabled, 1 normal, 3 mouse over and 4 pushed.
 */
#include "ParamWidgetTestSupport.h"

#include "Zephal/DataModel/GUIWidgets/PushableImageWidgetGraphics.h"
#include "Zephal/DataModel/GUIWidgets/PushableWidgetState.h"

#include <gtest/gtest.h>

namespace
{

using namespace GUIWidgetsTest;
using Zephal::DataModel::GUIWidgets::CPushableImageWidgetGraphics;
using Zephal::DataModel::GUIWidgets::CPushableWidgetState;
namespace PushableWidget = Zephal::DataModel::GUIWidgets::PushableWidget;

// A light widget drawn by state pictures.
class CStateWidget : public Zephal::GUI::CLightWidget
{
public:
    // The graphics are connected in the constructor body, when both members exist, and
    // disconnected in the destructor body, before either is destroyed.
    CStateWidget() : state(*this), graphics(state) { ConnectGraphics(); }
    ~CStateWidget() override { DisconnectGraphics(); }
    Zephal::Graphics::I2DGraphics& GetGraphics() override { return graphics; }
    using Zephal::GUI::CLightWidget::GetGraphics;

    // Must stay declared before graphics, which is constructed from it and destroyed first.
    CPushableWidgetState state;
    CPushableImageWidgetGraphics graphics;
};

TEST(PushableWidgetStateTest, ValueFollowsEnableMouseFocusAndPushInPriority)
{
    CHostedTree tree;
    CStateWidget* w = tree.Add(new CStateWidget, 10, 10);
    GUITest::CCounter changes;
    w->state.GetValueChangedEvent().AddListener(changes);
    EXPECT_EQ(PushableWidget::eNormal, w->state.GetValue());

    w->state.SetPushed(true);
    EXPECT_EQ(PushableWidget::ePushed, w->state.GetValue());
    // Repeating the same push leaves the value as it was, so the count stays at 1.
    w->state.SetPushed(true);
    EXPECT_EQ(1, changes.count);

    tree.Enter(*w);
    EXPECT_EQ(PushableWidget::ePushed, w->state.GetValue());
    w->state.SetPushed(false);
    EXPECT_EQ(PushableWidget::eMouseOver, w->state.GetValue());
    w->SetFocus(true);
    EXPECT_EQ(PushableWidget::eMouseOver, w->state.GetValue()); // mouse over wins over focus
    // The focus set under the mouse was kept and shows once the mouse leaves.
    tree.Leave(*w);
    EXPECT_EQ(PushableWidget::eFocus, w->state.GetValue());

    // Disabled wins over pushed, and pushed comes back with the enable.
    w->Enable(false);
    // A push made while disabled is remembered, though the value does not show it yet.
    w->state.SetPushed(true);
    EXPECT_EQ(PushableWidget::eDisabled, w->state.GetValue());
    w->Enable(true);
    EXPECT_EQ(PushableWidget::ePushed, w->state.GetValue());
    // The counter is declared after the tree and so dies first; it must be detached while the
    // widget still exists.
    w->state.GetValueChangedEvent().RemoveListener(&changes);
}

TEST(PushableWidgetStateTest, AWidgetCreatedDisabledStartsAtZero)
{
    CHostedTree tree;
    CStateWidget* w = tree.Add(new CStateWidget, 0, 0);
    w->Enable(false);
    // A second state object on the same widget has to pick up the disabled condition at
    // construction, since no change follows to tell it.
    CPushableWidgetState second(*w);
    EXPECT_EQ(PushableWidget::eDisabled, second.GetValue());
}

TEST(PushableWidgetStateTest, GraphicsShowThePictureOfTheState)
{
    CHostedTree tree;
    CStateWidget* w = tree.Add(new CStateWidget, 10, 10);
    const CColor colors[] = {CColor(10, 10, 10), CColor(200, 0, 0), CColor(0, 200, 0),
                             CColor(0, 0, 200), CColor(200, 200, 0)};
    for (int s = 0; s < 5; ++s)
    {
        // The mouse-over picture is larger than the others.
        std::unique_ptr<Zephal::Graphics::ISharedImage> image(
            MakeImage(s == 3 ? C2DSize(30, 25) : C2DSize(20, 20), colors[s]));
        w->graphics.SetStateImage(s, image.get(), nullptr);
    }
    std::unique_ptr<Zephal::Graphics::ISharedImage> ignored(MakeImage(C2DSize(90, 90), CColor()));
    // Slots 5 and -1 lie outside 0 to 4 and are ignored; otherwise the 90 x 90 picture would
    // enlarge the fitted size checked below.
    w->graphics.SetStateImage(5, ignored.get(), nullptr);
    w->graphics.SetStateImage(-1, ignored.get(), nullptr);
    w->graphics.FitSizeToImages();
    EXPECT_EQ(C2DSize(30, 25), w->GetSize());

    EXPECT_TRUE(Near(colors[1], tree.PixelAt(15, 15)));
    // A point outside the current (smaller) picture never hits.
    EXPECT_TRUE(w->graphics.HitTest(C2DPoint(19, 19)));
    // Hit points are relative to the widget: (25,22) is inside its 30 x 25 area but outside the 20
    // x 20 normal picture.
    EXPECT_FALSE(w->graphics.HitTest(C2DPoint(25, 22)));
    tree.Enter(*w);
    // The widget sits at (10,10), so this pixel is its point (25,20), which only the larger
    // mouse-over picture covers.
    EXPECT_TRUE(Near(colors[3], tree.PixelAt(35, 30)));
    EXPECT_TRUE(w->graphics.HitTest(C2DPoint(25, 22)));
    w->state.SetPushed(true);
    EXPECT_TRUE(Near(colors[4], tree.PixelAt(15, 15)));
    w->Enable(false);
    EXPECT_TRUE(Near(colors[0], tree.PixelAt(15, 15)));
    EXPECT_FALSE(w->graphics.IsTransparent());

    // An alpha picture makes that state transparent; an empty slot draws and hits nothing.
    std::unique_ptr<Zephal::Graphics::ISharedImage> alpha(
        MakeImage(C2DSize(20, 20), CColor(0, 90, 90)));
    // The widget is still disabled, so slot 0 is the current one; even an alpha of 255 counts as
    // transparent.
    w->graphics.SetStateImageWithAlpha(0, alpha.get(), nullptr, 255);
    EXPECT_TRUE(w->graphics.IsTransparent());
    w->graphics.SetStateImage(0, nullptr, nullptr);
    EXPECT_FALSE(w->graphics.HitTest(C2DPoint(1, 1)));
    EXPECT_TRUE(w->graphics.IsTransparent());
}

TEST(PushableWidgetStateTest, AStateChangeRedrawsOnlyWhenThePictureIndexChanges)
{
    CHostedTree tree;
    CStateWidget* w = tree.Add(new CStateWidget, 10, 10);
    std::unique_ptr<Zephal::Graphics::ISharedImage> image(
        MakeImage(C2DSize(20, 20), CColor(1, 2, 3)));
    w->graphics.SetStateImage(1, image.get(), nullptr);
    w->graphics.FitSizeToImages();
    tree.host.invalidated.clear();
    GUITest::CCounter redraws;
    w->GetRedrawEvents().AddListener(redraws);
    w->state.SetPushed(true);
    w->state.SetPushed(false);
    EXPECT_EQ(2, redraws.count);
    // Nothing changed since the last push and release, so updating again must not ask for a third
    // redraw.
    w->state.Update();
    EXPECT_EQ(2, redraws.count);
    w->GetRedrawEvents().RemoveListener(&redraws);
}

} // namespace
