/*
 * Checks the behaviour shared by all cells: the dirty, displayed and enabled flags, size events,
 * the link to the parent, and how far a change climbs. The CTestCell counters m_Layouts and
 * m_Places tell whether a pass really ran, which sizes and positions alone cannot show. Single
 * cells cover the flags first; groups are then nested around cells to follow a change upwards.
 * Enabling the root after building the tree makes later changes take effect immediately.
 */
#include "Zephal/Layout/GroupLayoutCell.h"

#include "Support/FunctionCommand.h"
#include "TestCell.h"

#include <gtest/gtest.h>

namespace Zephal
{
namespace Layout
{
namespace
{

using Core::C2DPoint;
using Core::C2DSize;
using Testing::CTestCell;

TEST(LayoutCellTest, ANewCellIsDirtyDisplayedDisabledAtTheOrigin)
{
    CTestCell cell(C2DSize(5, 6));
    EXPECT_TRUE(cell.IsDirty());
    EXPECT_TRUE(cell.IsDisplayed());
    EXPECT_TRUE(cell.IsDisplayedInTree());
    EXPECT_FALSE(cell.IsLayoutEnabled());
    EXPECT_FALSE(cell.HasParent());
    EXPECT_EQ(C2DPoint(0, 0), cell.GetPosition());
    // The natural size of 5 by 6 becomes the cell's size only once it has been laid out.
    EXPECT_EQ(C2DSize(0, 0), cell.GetSize());
}

TEST(LayoutCellTest, InvalidatingWhileDisabledWaitsForEnabling)
{
    CTestCell cell(C2DSize(5, 6));
    cell.Invalidate();
    EXPECT_EQ(0, cell.m_Layouts);
    EXPECT_EQ(0, cell.m_Places);
    // The cell has stayed dirty since it was made, so enabling it runs the one pass that was held
    // back.
    cell.SetLayoutEnabled(true);
    EXPECT_EQ(1, cell.m_Layouts);
    EXPECT_EQ(1, cell.m_Places);
    EXPECT_EQ(C2DSize(5, 6), cell.GetSize());
    EXPECT_FALSE(cell.IsDirty());
    // Enabling a clean cell again stores the flag and does nothing else.
    cell.SetLayoutEnabled(true);
    EXPECT_EQ(1, cell.m_Layouts);
}

TEST(LayoutCellTest, ArrangeAndUpdateLayoutWorkWhileDisabled)
{
    CTestCell cell(C2DSize(5, 6));
    cell.Arrange(C2DPoint(3, 4));
    EXPECT_EQ(C2DSize(5, 6), cell.GetSize());
    EXPECT_EQ(C2DPoint(3, 4), cell.GetPosition());
    cell.UpdateLayout();
    // The second placement reuses the position of the last Arrange; the disabled flag holds back
    // automatic passes, not explicit calls.
    EXPECT_EQ(2, cell.m_Places);
    EXPECT_EQ(C2DPoint(3, 4), cell.GetPosition());
}

TEST(LayoutCellTest, SetSizeNotifiesAndDirtiesOnlyOnAChange)
{
    CTestCell cell(C2DSize(5, 6));
    // Brings the cell to 5 by 6 and clears the dirty flag, so that both checks below start from a
    // known state.
    cell.Arrange(C2DPoint(0, 0));
    int events = 0;
    Testing::CFunctionCommand listener([&events] { ++events; });
    cell.GetSizeEvents().AddListener(&listener);
    cell.SetSize(C2DSize(5, 6));
    EXPECT_EQ(0, events);
    EXPECT_FALSE(cell.IsDirty());
    cell.SetSize(C2DSize(7, 6));
    EXPECT_EQ(1, events);
    EXPECT_TRUE(cell.IsDirty());
    // The listener is destroyed before the cell, so the cell must not keep a pointer to it.
    cell.GetSizeEvents().RemoveListener(&listener);
}

TEST(LayoutCellTest, SetDisplayedWithTheCurrentValueDoesNothing)
{
    CTestCell cell(C2DSize(5, 6));
    cell.SetLayoutEnabled(true);
    const int layouts = cell.m_Layouts;
    cell.SetDisplayed(true);
    EXPECT_EQ(layouts, cell.m_Layouts);
    cell.SetDisplayed(false);
    EXPECT_EQ(layouts + 1, cell.m_Layouts);
    EXPECT_FALSE(cell.IsDisplayedInTree());
}

TEST(LayoutCellTest, ACellUnderAHiddenGroupIsNotDisplayedInTheTree)
{
    CGroupLayoutCell outer(0, 0, 0, 0, 0, kVerticalLayout);
    CGroupLayoutCell* group = new CGroupLayoutCell(0, 0, 0, 0, 0, kHorizontalLayout);
    CTestCell* child = new CTestCell(C2DSize(5, 5));
    outer.AddCell(group, CLayoutOptions(), 1);
    group->AddCell(child, CLayoutOptions(), 1);
    EXPECT_TRUE(child->IsDisplayedInTree());
    // Hides the grandparent, not the direct parent: the child's own flag stays set, and only the
    // check through all ancestors turns false.
    outer.SetDisplayed(false);
    EXPECT_TRUE(child->IsDisplayed());
    EXPECT_FALSE(child->IsDisplayedInTree());
}

TEST(LayoutCellTest, RemoveFromParentForgetsTheParentBothWays)
{
    CTestCell orphan;
    orphan.RemoveFromParent();
    EXPECT_FALSE(orphan.HasParent());

    CGroupLayoutCell group(0, 0, 0, 0, 0, kHorizontalLayout);
    bool destroyed = false;
    CTestCell* child = new CTestCell(C2DSize(5, 5), &destroyed);
    group.AddCell(child, CLayoutOptions(), 1);
    EXPECT_TRUE(child->HasParent());
    child->RemoveFromParent();
    EXPECT_FALSE(destroyed);
    EXPECT_FALSE(child->HasParent());
    EXPECT_EQ(0, group.GetCellCount());
    // Leaving the parent ends its ownership without deleting the child, so the test has to do it.
    delete child;
}

// A group of fixed width does not change size when a child hides, yet it must arrange its
// children again: the display change forces the parent to lay out.
TEST(LayoutCellTest, HidingAChildRearrangesAGroupOfUnchangedSize)
{
    CGroupLayoutCell row(100, 0, 0, 0, 0, kHorizontalLayout);
    row.SetAutoWidth(false);
    CTestCell* a = new CTestCell(C2DSize(10, 10));
    CTestCell* b = new CTestCell(C2DSize(10, 10));
    CTestCell* c = new CTestCell(C2DSize(10, 10));
    for (CTestCell* cell : {a, b, c})
    {
        row.AddCell(cell, CLayoutOptions(), 1);
    }
    row.SetLayoutEnabled(true);
    EXPECT_EQ(20, c->GetPosition().x);
    b->SetDisplayed(false);
    // The size is the same as before, so a size comparison alone would never trigger the new pass.
    // The hidden cell goes to the origin and c closes the gap, moving from 20 to 10.
    EXPECT_EQ(C2DSize(100, 10), row.GetSize());
    EXPECT_EQ(C2DPoint(0, 0), b->GetPosition());
    EXPECT_EQ(10, c->GetPosition().x);
    b->SetDisplayed(true);
    EXPECT_EQ(20, c->GetPosition().x);
}

// A change climbs only as far as sizes change.
TEST(LayoutCellTest, InvalidationStopsAtTheFirstAncestorOfUnchangedSize)
{
    CGroupLayoutCell root(0, 0, 0, 0, 0, kVerticalLayout);
    CGroupLayoutCell* inner = new CGroupLayoutCell(50, 0, 0, 0, 0, kHorizontalLayout);
    inner->SetAutoWidth(false);
    CTestCell* leaf = new CTestCell(C2DSize(10, 10));
    CTestCell* sibling = new CTestCell(C2DSize(10, 10));
    inner->AddCell(leaf, CLayoutOptions(), 1);
    root.AddCell(inner, CLayoutOptions(), 1);
    root.AddCell(sibling, CLayoutOptions(), 1);
    root.SetLayoutEnabled(true);
    EXPECT_EQ(10, sibling->GetPosition().y);

    // The root places the sibling whenever it lays out, so an unchanged count proves that the
    // change stopped at the inner row.
    const int placed = sibling->m_Places;
    leaf->SetNatural(C2DSize(20, 10)); // the inner row keeps its fixed width and its height
    EXPECT_EQ(20, leaf->GetSize().width);
    EXPECT_EQ(placed, sibling->m_Places);

    leaf->SetNatural(C2DSize(20, 30)); // taller: the root lays out again
    EXPECT_EQ(C2DSize(50, 30), inner->GetSize());
    EXPECT_EQ(30, sibling->GetPosition().y);
    // The inner row's height of 30 and the sibling's 10 add up to 40; the width stays at the inner
    // row's fixed 50.
    EXPECT_EQ(C2DSize(50, 40), root.GetSize());
}

} // namespace
} // namespace Layout
} // namespace Zephal
