/*
 * Checks how a layout cell sizes, places and shows the light widget it stands for. Each test wraps
 * a blank graphics of known size in a widget, gives the cell a plain pointer to it, then arranges
 * the cell directly or enables layout on a tree. Sizes flow both ways: the graphics supplies the
 * cell's starting size, and layout writes the resulting size back to the graphics. The tests keep
 * ownership of the widgets and declare them before the cells, so the cells are destroyed first.
 */
#include "Zephal/GUI/LightWidgetLayoutCell.h"
#include "Zephal/GUI/LightWidgets/GraphicsLightWidget.h"

#include "Zephal/Layout/TestCell.h"

#include <gtest/gtest.h>

#include <memory>

namespace Zephal
{
namespace GUI
{
namespace
{

using Core::C2DPoint;
using Core::C2DSize;
using Layout::CGroupLayoutCell;
using Layout::CLayoutOptions;
using LightWidgets::CGraphicsLightWidget;
using Testing::Aligned;
using Testing::CTestCell;
namespace Align = Core::Align;

// A look of a given size that draws nothing.
class CBlankGraphics : public Graphics::C2DGraphicsBase
{
public:
    explicit CBlankGraphics(C2DSize size) { SetSize(size); }
    void Draw(Graphics::IDrawSurface&, const Graphics::ISimple2DRegion*) override {}
    bool HitTest(const C2DPoint&) const override { return true; }
    bool IsTransparent() const override { return false; }
};

// Visibility is set before any cell exists because a cell takes its starting visibility from the
// widget.
std::unique_ptr<CGraphicsLightWidget> NewWidget(C2DSize size, bool shown = true)
{
    std::unique_ptr<CGraphicsLightWidget> widget(
        new CGraphicsLightWidget(new CBlankGraphics(size), 1));
    widget->Show(shown);
    return widget;
}

TEST(LightWidgetLayoutCellTest, TheCellStartsFromTheGraphicsSizeAndMovesTheWidget)
{
    std::unique_ptr<CGraphicsLightWidget> widget = NewWidget(C2DSize(40, 30));
    CLightWidgetLayoutCell cell(widget.get(), 3, 2, 0, Layout::kVerticalLayout);
    EXPECT_TRUE(cell.IsVisible());
    EXPECT_FALSE(cell.IsAutoWidth());
    EXPECT_FALSE(cell.IsAutoHeight());
    EXPECT_EQ(C2DSize(40, 30), cell.GetPreferredSize());

    CTestCell* child = new CTestCell(C2DSize(10, 5));
    cell.AddCell(child, Aligned(Align::kLeft, Align::kTop), 1);
    cell.Arrange(C2DPoint(7, 9));

    // The children do not change the cell's size; they lie in the widget's own coordinates.
    EXPECT_EQ(C2DSize(40, 30), cell.GetSize());
    EXPECT_EQ(C2DPoint(7, 9), cell.GetPosition());
    EXPECT_EQ(C2DPoint(7, 9), widget->GetPosition());
    EXPECT_EQ(C2DSize(40, 30), widget->GetGraphics().GetSize());
    // Were the child placed in the parent's coordinates, it would be at (10, 11): the cell's (7,
    // 9) plus the margins of 3 and 2.
    EXPECT_EQ(C2DPoint(3, 2), child->GetPosition());
    EXPECT_TRUE(widget->IsShown());
}

TEST(LightWidgetLayoutCellTest, AutoSizeFollowsTheChildrenAndResizesTheGraphics)
{
    std::unique_ptr<CGraphicsLightWidget> widget = NewWidget(C2DSize(40, 30));
    CLightWidgetLayoutCell cell(widget.get(), 2, 1, 4, Layout::kHorizontalLayout);
    cell.SetAutoSize(true);
    cell.AddCell(new CTestCell(C2DSize(10, 6)), CLayoutOptions(), 1);
    cell.AddCell(new CTestCell(C2DSize(20, 8)), CLayoutOptions(), 1);
    cell.Arrange(C2DPoint(1, 1));
    // Width is 2 + 10 + 4 + 20 + 2 = 38, margins and gap included; height is the taller child plus
    // margins, 1 + 8 + 1 = 10.
    EXPECT_EQ(C2DSize(38, 10), cell.GetSize());
    EXPECT_EQ(C2DSize(38, 10), widget->GetGraphics().GetSize());
}

TEST(LightWidgetLayoutCellTest, TheFirstLayoutTakesTheGraphicsSizeUnlessOneWasGiven)
{
    std::unique_ptr<CGraphicsLightWidget> widget = NewWidget(C2DSize(40, 30));
    CLightWidgetLayoutCell taken(widget.get(), 0, 0, 0, Layout::kVerticalLayout);
    // Changed after the cell was built but before its first layout, so 50x20 replaces the 40x30
    // seen at construction.
    widget->GetGraphics().SetSize(C2DSize(50, 20));
    taken.Arrange(C2DPoint());
    EXPECT_EQ(C2DSize(50, 20), taken.GetSize());
    // Later changes of the graphics do not move the preferred size.
    widget->GetGraphics().SetSize(C2DSize(70, 70));
    // Makes the next `Arrange` lay out again, which also pushes the graphics back from 70x70 to
    // the kept 50x20.
    taken.Invalidate();
    taken.Arrange(C2DPoint());
    EXPECT_EQ(C2DSize(50, 20), taken.GetSize());
    EXPECT_EQ(C2DSize(50, 20), widget->GetGraphics().GetSize());

    std::unique_ptr<CGraphicsLightWidget> other = NewWidget(C2DSize(40, 30));
    CLightWidgetLayoutCell given(other.get(), 0, 0, 0, Layout::kVerticalLayout);
    // An explicit size switches off the first layout's reading of the graphics, so the 50x20 set
    // next is ignored.
    given.SetPreferredSize(C2DSize(12, 13));
    other->GetGraphics().SetSize(C2DSize(50, 20));
    given.Arrange(C2DPoint());
    EXPECT_EQ(C2DSize(12, 13), given.GetSize());
}

TEST(LightWidgetLayoutCellTest, AHiddenWidgetStaysHiddenWhenPlaced)
{
    std::unique_ptr<CGraphicsLightWidget> widget = NewWidget(C2DSize(40, 30), false);
    CLightWidgetLayoutCell cell(widget.get(), 0, 0, 0, Layout::kVerticalLayout);
    EXPECT_FALSE(cell.IsVisible());
    // Placing moves even a hidden widget, so it is already in position when it is shown.
    cell.Arrange(C2DPoint(5, 5));
    EXPECT_FALSE(widget->IsShown());
    EXPECT_EQ(C2DPoint(5, 5), widget->GetPosition());

    // Takes effect at once, with no further `Arrange`.
    cell.SetVisible(true);
    EXPECT_TRUE(widget->IsShown());
    cell.SetVisible(false);
    EXPECT_FALSE(widget->IsShown());
}

TEST(LightWidgetLayoutCellTest, VisibilityNeedsTheWholeTreeDisplayed)
{
    std::unique_ptr<CGraphicsLightWidget> widget = NewWidget(C2DSize(10, 10));
    CGroupLayoutCell group(0, 0, 0, 0, 0, Layout::kHorizontalLayout);
    // The group owns this cell, so the pointer is good only as long as the group lives.
    CLightWidgetLayoutCell* cell =
        new CLightWidgetLayoutCell(widget.get(), 0, 0, 0, Layout::kVerticalLayout);
    group.AddCell(cell, CLayoutOptions(), 1);
    group.SetLayoutEnabled(true);
    EXPECT_TRUE(widget->IsShown());

    // Hiding the group hides the widget when the layout places it again.
    group.SetDisplayed(false);
    group.UpdateLayout();
    EXPECT_FALSE(widget->IsShown());
    // Records the cell's own wish to be visible, but the hidden group still keeps the widget off.
    cell->SetVisible(true);
    EXPECT_FALSE(widget->IsShown());

    // Showing the group again reaches the widget without an `UpdateLayout` call.
    group.SetDisplayed(true);
    EXPECT_TRUE(widget->IsShown());

    // A hidden cell of a row hides its widget where the row puts it.
    cell->SetDisplayed(false);
    EXPECT_FALSE(widget->IsShown());
    cell->SetDisplayed(true);
    EXPECT_TRUE(widget->IsShown());
}

TEST(LightWidgetLayoutCellTest, SetVisibleDoesNotCompare)
{
    std::unique_ptr<CGraphicsLightWidget> widget = NewWidget(C2DSize(10, 10));
    CLightWidgetLayoutCell cell(widget.get(), 0, 0, 0, Layout::kVerticalLayout);
    // Hides the widget behind the cell's back, so the cell still believes it is visible. A setter
    // that returned early on an equal value would leave the widget hidden.
    widget->Show(false);
    cell.SetVisible(true);
    EXPECT_TRUE(widget->IsShown());
}

TEST(LightWidgetLayoutCellTest, EnablingATreeMovesEveryWidget)
{
    std::unique_ptr<CGraphicsLightWidget> root = NewWidget(C2DSize(100, 50));
    std::unique_ptr<CGraphicsLightWidget> a = NewWidget(C2DSize(20, 10));
    std::unique_ptr<CGraphicsLightWidget> b = NewWidget(C2DSize(30, 10));
    CLightWidgetLayoutCell rootCell(root.get(), 5, 5, 10, Layout::kHorizontalLayout);
    rootCell.AddCell(new CLightWidgetLayoutCell(a.get(), 0, 0, 0, Layout::kVerticalLayout),
                     Aligned(Align::kLeft, Align::kTop), 1);
    CLayoutOptions flexible = Aligned(Align::kLeft, Align::kBottom);
    flexible.SetFlex(1);
    rootCell.AddCell(new CLightWidgetLayoutCell(b.get(), 0, 0, 0, Layout::kVerticalLayout),
                     flexible, 1);
    // Adding cells moves nothing until layout is enabled.
    EXPECT_EQ(C2DPoint(0, 0), a->GetPosition());

    rootCell.SetLayoutEnabled(true);
    EXPECT_EQ(C2DPoint(5, 5), a->GetPosition());
    // Across, b starts after the margin, a and the gap: 5 + 20 + 10 = 35. Down, it sits on the
    // bottom margin: 50 - 5 - 10 = 35.
    EXPECT_EQ(C2DPoint(35, 35), b->GetPosition());
    // The flexible widget takes the rest of the row: 100 - 5 - 20 - 10 - 5.
    EXPECT_EQ(C2DSize(60, 10), b->GetGraphics().GetSize());
}

} // namespace
} // namespace GUI
} // namespace Zephal
