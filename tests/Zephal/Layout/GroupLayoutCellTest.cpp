/*
 * Checks how a group cell measures, aligns, places and owns its children as a row, a column or a
 * stack. Typically a test fills a group on the stack with CTestCell children of known natural
 * size, calls Arrange and compares sizes and absolute positions with numbers worked out by hand. A
 * group starts with layout disabled, so a change only marks it dirty until Arrange, UpdateLayout
 * or SetLayoutEnabled(true) runs; tests that expect a setter to act at once enable the group
 * first. The last argument of AddCell settles ownership: 1 hands the child to the group, 0 leaves
 * it with the caller.
 */
#include "Zephal/Layout/GroupLayoutCell.h"

#include "TestCell.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <string>
#include <vector>

namespace Zephal
{
namespace Layout
{
namespace
{

using Core::C2DPoint;
using Core::C2DSize;
using Testing::Aligned;
using Testing::CTestCell;
namespace Align = Core::Align;

const float kInf = std::numeric_limits<float>::infinity();

// Options built in one expression.
CLayoutOptions Options(float width = -1, float height = -1, float flex = 0)
{
    // The default arguments equal the values a new CLayoutOptions holds, so Options(-1, -1, 1)
    // changes the flex and nothing else. A width or height of -1 leaves the child at its natural
    // size.
    CLayoutOptions options;
    options.SetWidth(width);
    options.SetHeight(height);
    options.SetFlex(flex);
    return options;
}

CTestCell* Add(CGroupLayoutCell& group, C2DSize size, CLayoutOptions options = CLayoutOptions())
{
    // The group owns the cell, so the returned pointer is good only while the group holds it. Each
    // new cell goes behind the active one and becomes active itself, which keeps successive calls
    // in order.
    CTestCell* cell = new CTestCell(size);
    group.AddCell(cell, options, 1);
    return cell;
}

TEST(GroupLayoutCellTest, EmptyGroupsMeasureTheirMargins)
{
    // Without children a row is 2 * 3 = 6 wide and a column 2 * 5 = 10 high, and neither adds the
    // margin across its direction. An empty stack has no size at all, while a type outside the
    // three layouts ends at one margin per axis.
    struct Case
    {
        int type;
        C2DSize size;
    };
    for (const Case& c :
         {Case{kHorizontalLayout, C2DSize(6, 0)}, Case{kVerticalLayout, C2DSize(0, 10)},
          Case{kStackLayout, C2DSize(0, 0)}, Case{7, C2DSize(3, 5)}})
    {
        CGroupLayoutCell group(0, 0, 3, 5, 4, c.type);
        group.Arrange(C2DPoint(0, 0));
        EXPECT_EQ(c.size, group.GetSize()) << "type " << c.type;
    }
}

TEST(GroupLayoutCellTest, ARowLinesUpItsChildrenAndAlignsThemVertically)
{
    // The width is 10 + 6 + 8 + 5 for the children, three gaps of 4 and two margins of 2, so 45.
    // The height is that of the tallest child, 20, plus two margins of 3.
    CGroupLayoutCell row(0, 0, 2, 3, 4, kHorizontalLayout);
    CTestCell* top = Add(row, C2DSize(10, 20), Aligned(Align::kLeft, Align::kTop));
    CTestCell* center = Add(row, C2DSize(6, 10));
    CTestCell* bottom = Add(row, C2DSize(8, 4), Aligned(Align::kLeft, Align::kBottom));
    CTestCell* other =
        Add(row, C2DSize(5, 5), Aligned(Align::kLeft, static_cast<Align::EVAlign>(9)));
    row.Arrange(C2DPoint(100, 200));
    EXPECT_EQ(C2DSize(45, 26), row.GetSize());
    EXPECT_EQ(C2DPoint(102, 203), top->GetPosition());
    // Default options centre the child: x is 102 + 10 + 4 and y is 203 + (20 - 10) / 2. The bottom
    // one below gets 203 + 20 - 4.
    EXPECT_EQ(C2DPoint(116, 208), center->GetPosition());
    EXPECT_EQ(C2DPoint(126, 219), bottom->GetPosition());
    // An alignment value outside the enum still takes its place along the row, but its y comes out
    // as 0, without the margin or the row's own offset of 200.
    EXPECT_EQ(C2DPoint(138, 0), other->GetPosition());
}

TEST(GroupLayoutCellTest, AColumnStacksItsChildrenAndAlignsThemHorizontally)
{
    CGroupLayoutCell column(0, 0, 2, 3, 1, kVerticalLayout);
    CTestCell* left = Add(column, C2DSize(10, 5), Aligned(Align::kLeft, Align::kTop));
    CTestCell* center = Add(column, C2DSize(4, 5));
    CTestCell* right = Add(column, C2DSize(6, 5), Aligned(Align::kRight, Align::kTop));
    CLayoutOptions fixed;
    fixed.SetHPosition(7);
    CTestCell* positioned = Add(column, C2DSize(3, 5), fixed);
    column.Arrange(C2DPoint(0, 0));
    // The widest child, 10, and two margins of 2 give the width. The height is 4 * 5 for the
    // children, three gaps of 1 and two margins of 3.
    EXPECT_EQ(C2DSize(14, 29), column.GetSize());
    EXPECT_EQ(C2DPoint(2, 3), left->GetPosition());
    EXPECT_EQ(C2DPoint(5, 9), center->GetPosition());
    EXPECT_EQ(C2DPoint(6, 15), right->GetPosition());
    // A set horizontal position replaces the alignment and already includes the margin: 7, not 2 +
    // 7. The vertical place still follows the stacking, 3 + 3 * (5 + 1).
    EXPECT_EQ(C2DPoint(7, 21), positioned->GetPosition());
}

TEST(GroupLayoutCellTest, AFixedPositionRestartsTheRunningLength)
{
    CGroupLayoutCell row(0, 0, 5, 0, 0, kHorizontalLayout);
    CTestCell* a = Add(row, C2DSize(10, 10));
    CLayoutOptions fixed;
    fixed.SetHPosition(40);
    CTestCell* b = Add(row, C2DSize(10, 10), fixed);
    CTestCell* c = Add(row, C2DSize(10, 10));
    row.Arrange(C2DPoint(0, 0));
    // The length restarts at b's fixed 40 and goes on from there: 40 + 10 + 10, plus the right
    // margin of 5. The left margin is not added again, since a fixed position counts from the
    // row's edge.
    EXPECT_EQ(65, row.GetSize().width);
    EXPECT_EQ(5, a->GetPosition().x);
    EXPECT_EQ(40, b->GetPosition().x);
    EXPECT_EQ(50, c->GetPosition().x);
}

TEST(GroupLayoutCellTest, InternalAlignmentMovesTheContentBlock)
{
    CGroupLayoutCell row(100, 0, 0, 0, 0, kHorizontalLayout);
    // With automatic width the row would shrink to 20 and leave no free room for the alignment to
    // distribute. At the fixed 100 there are 80 units: none go before the block when left, 40 when
    // centred, 80 when right.
    row.SetAutoWidth(false);
    CTestCell* a = Add(row, C2DSize(20, 10));
    row.Arrange(C2DPoint(0, 0));
    EXPECT_EQ(0, a->GetPosition().x);
    row.SetInternalHAlign(Align::kHCenter);
    // The row is still disabled, so the setter only marks it dirty; this call applies the change
    // at the position of the last Arrange.
    row.UpdateLayout();
    EXPECT_EQ(40, a->GetPosition().x);
    row.SetInternalHAlign(Align::kRight);
    row.UpdateLayout();
    EXPECT_EQ(80, a->GetPosition().x);
}

TEST(GroupLayoutCellTest, FlexSharesTheWorkedExample)
{
    CGroupLayoutCell row(100, 0, 0, 0, 0, kHorizontalLayout);
    row.SetAutoWidth(false);
    CTestCell* a = Add(row, C2DSize(10, 10), Options(-1, -1, 1));
    CTestCell* b = Add(row, C2DSize(10, 10), Options(-1, -1, 2));
    row.Arrange(C2DPoint(0, 0));
    // The children need 20 of 100, leaving 80 to share 1 to 2. The first share, 26.67, rounds to
    // 27 and the second takes the remaining 53, so the widths fill the row exactly.
    EXPECT_EQ(37, a->GetSize().width);
    EXPECT_EQ(63, b->GetSize().width);
    EXPECT_EQ(0, a->GetPosition().x);
    EXPECT_EQ(37, b->GetPosition().x);
}

// Three children of flex 1 and size 10 share a leftover or a shortfall of 10.
TEST(GroupLayoutCellTest, FlexCarryMakesTheSharesAddUp)
{
    // With a leftover of 10 each share is 3.33. Rounding gives 3 and carries 0.33, the next 3.67
    // gives 4 and carries -0.33, and the last gives 3. Rounding each alone would lose a unit. A
    // shortfall works the same way with negative shares: -3, -4, -3.
    struct Case
    {
        int type;
        int length;
        int expected[3];
    };
    for (const Case& c :
         {Case{kHorizontalLayout, 40, {13, 14, 13}}, Case{kHorizontalLayout, 20, {7, 6, 7}},
          Case{kVerticalLayout, 40, {13, 14, 13}}, Case{kVerticalLayout, 20, {7, 6, 7}}})
    {
        const bool row = c.type == kHorizontalLayout;
        CGroupLayoutCell group(c.length, c.length, 0, 0, 0, c.type);
        group.SetAutoSize(false);
        CTestCell* cells[3];
        for (CTestCell*& cell : cells)
        {
            cell = Add(group, C2DSize(10, 10), Options(-1, -1, 1));
        }
        group.Arrange(C2DPoint(0, 0));
        for (int i = 0; i < 3; ++i)
        {
            const C2DSize size = cells[i]->GetSize();
            EXPECT_EQ(c.expected[i], row ? size.width : size.height)
                << "type " << c.type << " length " << c.length;
        }
    }
}

TEST(GroupLayoutCellTest, AStackIgnoresFlex)
{
    CGroupLayoutCell stack(100, 100, 0, 0, 0, kStackLayout);
    stack.SetAutoSize(false);
    CTestCell* a = Add(stack, C2DSize(10, 10), Options(-1, -1, 1));
    stack.Arrange(C2DPoint(0, 0));
    // Layers of a stack overlap, so there is no running length to share out. The child keeps its
    // 10 by 10 and is centred at (100 - 10) / 2.
    EXPECT_EQ(C2DSize(10, 10), a->GetSize());
    EXPECT_EQ(C2DPoint(45, 45), a->GetPosition());
}

TEST(GroupLayoutCellTest, RelativeWidthsAreFractionsOfTheInnerWidth)
{
    CGroupLayoutCell row(100, 0, 0, 0, 4, kHorizontalLayout);
    row.SetAutoWidth(false);
    CTestCell* a = Add(row, C2DSize(30, 10), Options(0.5f));
    CTestCell* b = Add(row, C2DSize(30, 10), Options(0.5f));
    row.Arrange(C2DPoint(0, 0));
    // Each child gets 0.5 * 100, with the spacing not taken off first. The content is therefore 50
    // + 4 + 50 = 104 and runs past the row, which stays 100 wide.
    EXPECT_EQ(50, a->GetSize().width);
    EXPECT_EQ(50, b->GetSize().width);
    EXPECT_EQ(104, row.GetContentSize().width);
    EXPECT_EQ(54, b->GetPosition().x);
}

TEST(GroupLayoutCellTest, WithAutoWidthRelativeChildrenShareWhatTheOthersNeed)
{
    CGroupLayoutCell row(0, 0, 0, 0, 4, kHorizontalLayout);
    CTestCell* a = Add(row, C2DSize(30, 10), Options(0.5f));
    CTestCell* b = Add(row, C2DSize(30, 10), Options(0.5f));
    Add(row, C2DSize(20, 10));
    row.Arrange(C2DPoint(0, 0));
    // Relative children are left out of the automatic width, since their own width depends on it.
    // What counts is the plain child and both gaps, 20 + 2 * 4 = 28, and each relative child then
    // takes half of that whatever its natural 30.
    EXPECT_EQ(28, row.GetSize().width);
    EXPECT_EQ(14, a->GetSize().width);
    EXPECT_EQ(14, b->GetSize().width);
}

TEST(GroupLayoutCellTest, AHiddenChildTakesNoRoomInARowOrColumn)
{
    for (int type : {kHorizontalLayout, kVerticalLayout})
    {
        const bool row = type == kHorizontalLayout;
        CGroupLayoutCell group(0, 0, 0, 0, 5, type);
        Add(group, C2DSize(10, 10));
        CTestCell* hidden = Add(group, C2DSize(20, 20));
        CTestCell* last = Add(group, C2DSize(30, 30));
        hidden->SetDisplayed(false);
        group.Arrange(C2DPoint(50, 50));
        // The hidden child drops out together with its gap: 10 + 5 + 30. It is put at the absolute
        // origin, not at the group's, and the last child starts at 50 + 10 + 5.
        EXPECT_EQ(45, row ? group.GetSize().width : group.GetSize().height);
        EXPECT_EQ(C2DPoint(0, 0), hidden->GetPosition());
        EXPECT_EQ(65, row ? last->GetPosition().x : last->GetPosition().y);
    }
}

TEST(GroupLayoutCellTest, AHiddenLayerOfAStackIsStillAligned)
{
    CGroupLayoutCell stack(0, 0, 0, 0, 0, kStackLayout);
    Add(stack, C2DSize(40, 40));
    CTestCell* hidden = Add(stack, C2DSize(10, 10));
    // This first pass, with the layer still shown, gives it the 10 by 10 size that the second pass
    // aligns with: 100 + (40 - 10) / 2 = 115.
    stack.Arrange(C2DPoint(0, 0));
    hidden->SetDisplayed(false); // a hidden child is not measured: it keeps its last size
    stack.Arrange(C2DPoint(100, 100));
    EXPECT_EQ(C2DSize(40, 40), stack.GetSize());
    EXPECT_EQ(C2DPoint(115, 115), hidden->GetPosition());
}

TEST(GroupLayoutCellTest, WhileDisabledAddingOnlyMarksDirtyAndEnablingLaysLeavesOutFirst)
{
    CGroupLayoutCell row(0, 0, 0, 0, 0, kHorizontalLayout);
    CTestCell* a = Add(row, C2DSize(10, 10));
    EXPECT_EQ(0, a->m_Layouts);
    EXPECT_EQ(0, a->m_Places);
    EXPECT_TRUE(row.IsDirty());
    // Starts as true so that the check below also fails if the callback never runs. It turns false
    // only when the child is enabled while the group's own flag is still off, the order that
    // spares a layout pass per child.
    bool groupEnabledFirst = true;
    a->m_OnEnable = [&](bool) { groupEnabledFirst = row.IsLayoutEnabled(); };
    row.SetLayoutEnabled(true);
    EXPECT_FALSE(groupEnabledFirst);
    EXPECT_EQ(C2DSize(10, 10), row.GetSize());
    EXPECT_FALSE(row.IsDirty());
    // The callback refers to a local that is destroyed before the row, so it must not stay
    // installed while the row and its child are torn down.
    a->m_OnEnable = nullptr;
}

TEST(GroupLayoutCellTest, SettersInvalidateOnlyOnAChange)
{
    CGroupLayoutCell row(0, 0, 0, 0, 0, kHorizontalLayout);
    CTestCell* a = Add(row, C2DSize(10, 10));
    row.SetLayoutEnabled(true);
    int places = a->m_Places;
    // These calls repeat the values the row already has, which also pins its defaults: left and
    // top alignment, automatic size in both directions. An unchanged placement count shows that
    // none of them caused a layout.
    row.SetInternalAlign(CAlignPair(Align::kLeft, Align::kTop));
    row.SetInternalHAlign(Align::kLeft);
    row.SetAutoSize(true);
    row.SetHMargin(0);
    row.SetSpacing(0);
    row.SetLayoutType(kHorizontalLayout);
    row.SetPreferredSize(C2DSize(0, 0));
    EXPECT_EQ(places, a->m_Places);
    row.SetInternalAlign(CAlignPair(Align::kLeft, Align::kBottom));
    EXPECT_EQ(Align::kBottom, row.GetInternalVAlign());
    // Only growth is checked, not an exact count, because how many passes one change takes is not
    // part of the contract.
    EXPECT_LT(places, a->m_Places);
    places = a->m_Places;
    row.SetHMargin(3);
    EXPECT_EQ(3, a->GetPosition().x);
    EXPECT_LT(places, a->m_Places);
}

TEST(GroupLayoutCellTest, StoredOptionsAreACopyWhoseChangesRelayTheGroupOut)
{
    CGroupLayoutCell row(0, 0, 0, 0, 0, kHorizontalLayout);
    Add(row, C2DSize(10, 30));
    CTestCell* a = new CTestCell(C2DSize(10, 10));
    CLayoutOptions given;
    ILayoutOptions* stored = row.AddCell(a, given, 1);
    ASSERT_NE(nullptr, stored);
    EXPECT_NE(static_cast<ILayoutOptions*>(&given), stored);
    row.SetLayoutEnabled(true);
    // The taller sibling makes the row 30 high, so a centred child sits at (30 - 10) / 2. Changing
    // the caller's options leaves it there; changing the stored copy moves it to 30 - 10 at once,
    // as the row is enabled.
    EXPECT_EQ(10, a->GetPosition().y);
    given.SetVAlign(Align::kBottom);
    EXPECT_EQ(10, a->GetPosition().y);
    stored->SetVAlign(Align::kBottom);
    EXPECT_EQ(20, a->GetPosition().y);
}

TEST(GroupLayoutCellTest, NullChildOrTheGroupItselfIsRefused)
{
    CGroupLayoutCell row(0, 0, 0, 0, 0, kHorizontalLayout);
    EXPECT_EQ(nullptr, row.AddCell(nullptr, CLayoutOptions(), 1));
    // A group inside itself would make every walk through parents or children endless. The 0 also
    // keeps the row, which lives on the stack, from being handed over for deletion.
    EXPECT_EQ(nullptr, row.AddCell(&row, CLayoutOptions(), 0));
    EXPECT_EQ(0, row.GetCellCount());
    EXPECT_FALSE(row.HasParent());
}

TEST(GroupLayoutCellTest, TheInsertionPointDecidesWhereChildrenGo)
{
    CGroupLayoutCell row(0, 0, 0, 0, 0, kHorizontalLayout);
    EXPECT_EQ(nullptr, row.GetActiveCell());
    CTestCell* a = Add(row, C2DSize(10, 10));
    EXPECT_EQ(a, row.GetActiveCell());
    // A null active cell means the front, so the next child goes before a. That is not the same as
    // a cell that is no child of the row, which means the end.
    row.SetActiveCell(nullptr);
    CTestCell* first = Add(row, C2DSize(10, 10));
    EXPECT_EQ(first, row.GetActiveCell());
    CTestCell* second = Add(row, C2DSize(10, 10));
    CTestCell stranger;
    row.SetActiveCell(&stranger); // not a child: the end
    CTestCell* last = Add(row, C2DSize(10, 10));
    row.SetActiveCell(first);
    CTestCell* behindFirst = Add(row, C2DSize(10, 10));
    row.Arrange(C2DPoint(0, 0));
    // Order: first, behindFirst, second, a, last.
    EXPECT_EQ(0, first->GetPosition().x);
    EXPECT_EQ(10, behindFirst->GetPosition().x);
    EXPECT_EQ(20, second->GetPosition().x);
    EXPECT_EQ(30, a->GetPosition().x);
    EXPECT_EQ(40, last->GetPosition().x);
}

TEST(GroupLayoutCellTest, RemoveCellDeletesOnlyOwnedChildrenAndResetsTheInsertionPoint)
{
    CGroupLayoutCell row(0, 0, 0, 0, 0, kHorizontalLayout);
    bool ownedDestroyed = false;
    bool borrowedDestroyed = false;
    CTestCell* owned = new CTestCell(C2DSize(10, 10), &ownedDestroyed);
    CTestCell borrowed(C2DSize(10, 10), &borrowedDestroyed);
    row.AddCell(owned, CLayoutOptions(), 1);
    row.AddCell(&borrowed, CLayoutOptions(), 0);
    // The flag asks for deletion, but it has effect only on a child added as owned. The borrowed
    // cell is merely unlinked.
    row.RemoveCell(&borrowed, true);
    EXPECT_FALSE(borrowedDestroyed);
    EXPECT_FALSE(borrowed.HasParent());
    row.RemoveCell(owned, true);
    EXPECT_TRUE(ownedDestroyed);
    EXPECT_EQ(0, row.GetCellCount());

    CTestCell* a = Add(row, C2DSize(10, 10));
    row.SetActiveCell(nullptr);
    CTestCell stranger;
    row.RemoveCell(&stranger, true); // not a child: only the insertion point moves
    CTestCell* b = Add(row, C2DSize(10, 10));
    row.Arrange(C2DPoint(0, 0));
    // Without the reset the insertion point would still be at the front and b would come before a.
    // The failed removal moved it to the end.
    EXPECT_EQ(0, a->GetPosition().x);
    EXPECT_EQ(10, b->GetPosition().x);
}

TEST(GroupLayoutCellTest, ClearEmptiesEveryChildAndDeletesTheOwnedOnes)
{
    CGroupLayoutCell row(0, 0, 2, 0, 0, kHorizontalLayout);
    bool ownedDestroyed = false;
    CTestCell* owned = new CTestCell(C2DSize(10, 10), &ownedDestroyed);
    CTestCell borrowed(C2DSize(10, 10));
    row.AddCell(owned, CLayoutOptions(), 1);
    row.AddCell(&borrowed, CLayoutOptions(), 0);
    row.Arrange(C2DPoint(0, 0));
    row.Clear();
    EXPECT_TRUE(ownedDestroyed);
    // Clear reaches into borrowed children as well: they are emptied and unlinked, though not
    // deleted.
    EXPECT_EQ(1, borrowed.m_Clears);
    EXPECT_FALSE(borrowed.HasParent());
    EXPECT_EQ(0, row.GetCellCount());
    EXPECT_EQ(nullptr, row.GetActiveCell());
    row.Arrange(C2DPoint(0, 0));
    EXPECT_EQ(C2DSize(4, 0), row.GetSize());
}

// A cell moved from one group to another is arranged and owned by the second only.
TEST(GroupLayoutCellTest, AddingAChildOfAnotherGroupMovesIt)
{
    bool destroyed = false;
    CTestCell* moved = new CTestCell(C2DSize(10, 10), &destroyed);
    {
        CGroupLayoutCell a(0, 0, 0, 0, 0, kHorizontalLayout);
        CGroupLayoutCell b(0, 0, 0, 0, 0, kHorizontalLayout);
        a.AddCell(moved, CLayoutOptions(), 1);
        Add(a, C2DSize(20, 10));
        a.SetLayoutEnabled(true);
        b.SetLayoutEnabled(true);
        EXPECT_EQ(30, a.GetSize().width);
        ASSERT_NE(nullptr, b.AddCell(moved, CLayoutOptions(), 1));
        // The first group is laid out again as part of the move, dropping from 10 + 20 to 20
        // without a call of its own.
        EXPECT_EQ(20, a.GetSize().width);
        EXPECT_EQ(1, a.GetCellCount());
        EXPECT_EQ(1, b.GetCellCount());
        EXPECT_EQ(10, b.GetSize().width);
        EXPECT_TRUE(moved->HasParent());
    }
    // Both groups are gone here, b first. If a still listed the cell, its destructor would delete
    // it a second time.
    EXPECT_TRUE(destroyed);
}

TEST(GroupLayoutCellTest, AddingAChildTwiceKeepsOneEntryAndTheInsertionPoint)
{
    CGroupLayoutCell row(0, 0, 0, 0, 0, kHorizontalLayout);
    CTestCell* a = Add(row, C2DSize(10, 10));
    CTestCell* b = Add(row, C2DSize(10, 10));
    CTestCell* c = new CTestCell(C2DSize(10, 10));
    row.AddCell(c, CLayoutOptions(), 1);
    row.SetActiveCell(a);
    // Adding c again takes it out of its old place and puts it behind the active a, so the order
    // becomes a, c, b.
    row.AddCell(c, CLayoutOptions(), 1);
    EXPECT_EQ(3, row.GetCellCount());
    EXPECT_EQ(c, row.GetActiveCell());
    // Re-adding the active child leaves it where it is.
    row.AddCell(c, CLayoutOptions(), 1);
    EXPECT_EQ(3, row.GetCellCount());
    row.Arrange(C2DPoint(0, 0));
    EXPECT_EQ(30, row.GetSize().width);
    EXPECT_EQ(0, a->GetPosition().x);
    EXPECT_EQ(10, c->GetPosition().x);
    EXPECT_EQ(20, b->GetPosition().x);
}

TEST(GroupLayoutCellTest, ABorrowedChildOutlivesItsGroupWithoutALink)
{
    CTestCell borrowed(C2DSize(10, 10));
    {
        CGroupLayoutCell hidden(0, 0, 0, 0, 0, kHorizontalLayout);
        hidden.AddCell(&borrowed, CLayoutOptions(), 0);
        hidden.SetDisplayed(false);
        EXPECT_FALSE(borrowed.IsDisplayedInTree());
    }
    EXPECT_FALSE(borrowed.HasParent());
    EXPECT_TRUE(borrowed.IsDisplayedInTree());
    // Must do nothing: a link left over from the destroyed group would be followed here.
    borrowed.RemoveFromParent();
}

// Skins can ask for any fraction or flex: sizes saturate to the int range and nothing
// overflows (the sanitizer build aborts on undefined conversions).
TEST(GroupLayoutCellTest, HugeFractionsAndFlexSaturate)
{
    struct Case
    {
        const char* name;
        int groupWidth;
        float width;
        float flex;
        int expectedWidth;
    };
    // Infinity times a width of 0 is not a number and ends as 0, while a negative width saturates
    // at the lower bound. A finite flex, however large, takes all the room left by b and the gap,
    // 100 - 10 - 7 = 83; an infinite one adds nothing to the natural 10. In the last case the
    // exact result would be 17 below INT_MAX, but a float rounds values that near to 2^31, which
    // saturates.
    const std::vector<Case> cases = {
        {"width +inf", 100, kInf, 0, INT_MAX},
        {"width 1e30", 100, 1e30f, 0, INT_MAX},
        {"width +inf of nothing", 0, kInf, 0, 0},
        {"width 1e30 of a negative width", -100, 1e30f, 0, INT_MIN},
        {"flex 1e30", 100, -1, 1e30f, 83},
        {"flex +inf", 100, -1, kInf, 10},
        {"flex into a huge width", INT_MAX, -1, 1, INT_MAX},
    };
    for (const Case& c : cases)
    {
        CGroupLayoutCell row(c.groupWidth, 0, 0, 0, 7, kHorizontalLayout);
        row.SetAutoWidth(false);
        CTestCell* a = Add(row, C2DSize(10, 10), Options(c.width, -1, c.flex));
        CTestCell* b = Add(row, C2DSize(10, 10));
        row.Arrange(C2DPoint(5, 5));
        EXPECT_EQ(c.expectedWidth, a->GetSize().width) << c.name;
        EXPECT_EQ(10, b->GetSize().width) << c.name;
    }
}

TEST(GroupLayoutCellTest, HugeContentIsClampedToTheIntRange)
{
    // Margins, spacing, children and origin are each at the limit, so any plain int addition of
    // two of them would overflow. Sums have to be formed in a wider type and clamped.
    CGroupLayoutCell column(0, 0, INT_MAX, INT_MAX, INT_MAX, kVerticalLayout);
    Add(column, C2DSize(INT_MAX, INT_MAX));
    CTestCell* last = Add(column, C2DSize(INT_MAX, INT_MAX));
    column.Arrange(C2DPoint(INT_MAX, INT_MAX));
    EXPECT_EQ(C2DSize(INT_MAX, INT_MAX), column.GetSize());
    EXPECT_EQ(INT_MAX, last->GetPosition().y);
}

} // namespace
} // namespace Layout
} // namespace Zephal
