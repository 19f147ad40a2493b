/*
 * Checks how a table cell sizes and places rows of child cells, and who owns those children. The
 * tests add a row, which becomes the current one, put cells into it, then call Arrange and compare
 * sizes and positions; positions count from the point given to Arrange. The constructor takes
 * width and height, then horizontal and vertical margin, then horizontal and vertical spacing. The
 * last argument of AddCell decides ownership: with 1 the table deletes the cell, with 0 the cell
 * is only lent and must not be deleted by the table.
 */
#include "Zephal/Layout/GroupLayoutCell.h"
#include "Zephal/Layout/TableLayoutCell.h"

#include "TestCell.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>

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

// The first number is a fraction of the inner height, the second a fixed height; a negative number
// switches that rule off. With both off the row is as high as its cells need.
const CTableLayoutCell::CRowHeight kAutoRow(-1.0f, -1);

// Hands a new cell to the table, which then owns it, so the returned pointer is valid only while
// the cell lives there. The table needs a current row, or AddCell returns null and the expectation
// fails.
CTestCell* Add(CTableLayoutCell& table, C2DSize size,
               CLayoutOptions options = Aligned(Align::kLeft, Align::kTop))
{
    CTestCell* cell = new CTestCell(size);
    EXPECT_NE(nullptr, table.AddCell(cell, options, 1));
    return cell;
}

TEST(TableLayoutCellTest, ATableWithoutColumnsKeepsItsContentSize)
{
    CTableLayoutCell table(0, 0, 5, 5, 3, 3);
    table.Arrange(C2DPoint(0, 0));
    // Without columns the margins of 5 are not counted either.
    EXPECT_EQ(C2DSize(0, 0), table.GetSize());

    table.AddRow(kAutoRow);
    bool ownedDestroyed = false;
    table.AddCell(new CTestCell(C2DSize(10, 20), &ownedDestroyed), CLayoutOptions(), 1);
    CTestCell borrowed(C2DSize(1, 1));
    table.AddCell(&borrowed, CLayoutOptions(), 0);
    table.Arrange(C2DPoint(0, 0));
    const C2DSize before = table.GetSize();
    // Width is 10 + 1 for the cells, 3 spacing and 2 * 5 margin; height is the taller cell's 20
    // plus 2 * 5.
    EXPECT_EQ(C2DSize(24, 30), before);
    table.Clear();
    EXPECT_TRUE(ownedDestroyed);
    EXPECT_FALSE(borrowed.HasParent());
    EXPECT_EQ(0, table.GetRowCount());
    EXPECT_EQ(0, table.GetColumnCount());
    EXPECT_EQ(nullptr, table.GetCurrentRow());
    table.Arrange(C2DPoint(0, 0));
    // Clear took the columns away, so this Arrange computes no new content size and the earlier 24
    // by 30 stays.
    EXPECT_EQ(before, table.GetSize());
}

TEST(TableLayoutCellTest, ColumnsAreAsWideAsTheirWidestCell)
{
    CTableLayoutCell table(0, 0, 3, 1, 4, 2);
    table.AddRow(kAutoRow);
    Add(table, C2DSize(10, 10));
    CTestCell* b = Add(table, C2DSize(20, 10));
    table.AddRow(kAutoRow);
    Add(table, C2DSize(5, 10));
    CTestCell* d = Add(table, C2DSize(15, 10));
    CTestCell* e = Add(table, C2DSize(30, 10));
    table.Arrange(C2DPoint(0, 0));
    EXPECT_EQ(3, table.GetColumnCount());
    // The columns are max(10, 5), max(20, 15) and 30 wide. The first row has no third cell, yet
    // the column counts in full.
    EXPECT_EQ(C2DSize(10 + 20 + 30 + 2 * 4 + 2 * 3, 10 + 10 + 2 + 2 * 1), table.GetSize());
    // Left margin 3, first column 10 and spacing 4 give x = 17; the third column starts at 17 + 20
    // + 4 = 41. The second row starts at 1 + 10 + 2 = 13.
    EXPECT_EQ(C2DPoint(17, 1), b->GetPosition());
    EXPECT_EQ(C2DPoint(17, 13), d->GetPosition());
    EXPECT_EQ(C2DPoint(41, 13), e->GetPosition());
}

TEST(TableLayoutCellTest, AFixedRowKeepsItsHeightAndBottomCellsTouchItsEdge)
{
    CTableLayoutCell table(0, 0, 0, 0, 0, 0);
    table.AddRow(CTableLayoutCell::CRowHeight(-1.0f, 40));
    CTestCell* bottom = Add(table, C2DSize(10, 10), Aligned(Align::kRight, Align::kBottom));
    Add(table, C2DSize(20, 60));
    table.Arrange(C2DPoint(0, 0));
    EXPECT_EQ(40, table.GetSize().height);
    // The bottom edge is at 40 even though the neighbour is 60 high, so y = 40 - 10. Right
    // alignment leaves x at 0 because the column is just as wide as the cell.
    EXPECT_EQ(C2DPoint(0, 30), bottom->GetPosition());
}

TEST(TableLayoutCellTest, ARelativeRowTakesAFractionOfTheInnerHeight)
{
    CTableLayoutCell table(0, 200, 0, 10, 0, 0);
    // Automatic height must be off, or the height of 200 would give way to the content's height
    // and the fraction would have nothing fixed to refer to.
    table.SetAutoHeight(false);
    table.AddRow(CTableLayoutCell::CRowHeight(0.5f, -1));
    CTestCell* bottom = Add(table, C2DSize(10, 10), Aligned(Align::kLeft, Align::kBottom));
    table.AddRow(kAutoRow);
    CTestCell* next = Add(table, C2DSize(10, 10));
    table.Arrange(C2DPoint(0, 0));
    // The inner height is 200 - 2 * 10 = 180, so the row takes 90 and spans 10 to 100. The cell's
    // top is at 100 - 10, and the next row starts at 100.
    EXPECT_EQ(90, bottom->GetPosition().y);
    EXPECT_EQ(100, next->GetPosition().y);

    // With auto height the relative row adds nothing to the natural height.
    table.SetAutoHeight(true);
    table.UpdateLayout();
    EXPECT_EQ(10 + 2 * 10, table.GetSize().height);
}

TEST(TableLayoutCellTest, AHiddenCellShiftsTheNextOneColumnLeft)
{
    CTableLayoutCell table(0, 0, 0, 0, 0, 0);
    table.AddRow(kAutoRow);
    CTestCell* hidden = Add(table, C2DSize(50, 10));
    CTestCell* shifted = Add(table, C2DSize(10, 10));
    table.AddRow(kAutoRow);
    Add(table, C2DSize(30, 10));
    hidden->SetDisplayed(false);
    table.Arrange(C2DPoint(100, 100));
    // A hidden cell is not placed, so it keeps its initial position although the table sits at
    // (100, 100). Its width of 50 does not count either: the column is max(10, 30) wide.
    EXPECT_EQ(C2DPoint(0, 0), hidden->GetPosition());
    EXPECT_EQ(C2DPoint(100, 100), shifted->GetPosition());
    EXPECT_EQ(C2DSize(30, 20), table.GetSize());
}

TEST(TableLayoutCellTest, RowsGoBehindTheCurrentRow)
{
    CTableLayoutCell table(0, 0, 0, 0, 0, 0);
    CTestCell early;
    EXPECT_EQ(nullptr, table.AddCell(&early, CLayoutOptions(), 0)) << "no row yet";
    table.AddRow(kAutoRow);
    ITableLayoutRow* first = table.GetCurrentRow();
    CTestCell* a = Add(table, C2DSize(10, 10));
    table.AddRow(kAutoRow);
    CTestCell* c = Add(table, C2DSize(10, 10));
    // Making the first row current again puts the next new row between the two existing ones.
    table.SetCurrentRow(first);
    table.AddRow(kAutoRow);
    CTestCell* b = Add(table, C2DSize(10, 10));
    // A null current row means the point before the first row: AddRow works there, but AddCell has
    // no row to fill and refuses the cell without taking it as a child.
    table.SetCurrentRow(nullptr);
    EXPECT_EQ(nullptr, table.GetCurrentRow());
    CTestCell orphan;
    EXPECT_EQ(nullptr, table.AddCell(&orphan, CLayoutOptions(), 0));
    EXPECT_FALSE(orphan.HasParent());
    table.AddRow(kAutoRow); // before the first row
    CTestCell* top = Add(table, C2DSize(10, 10));
    table.Arrange(C2DPoint(0, 0));
    EXPECT_EQ(0, top->GetPosition().y);
    EXPECT_EQ(10, a->GetPosition().y);
    EXPECT_EQ(20, b->GetPosition().y);
    EXPECT_EQ(30, c->GetPosition().y);
}

TEST(TableLayoutCellTest, RemovingCellsAndRowsRecountsColumns)
{
    CTableLayoutCell table(0, 0, 0, 0, 0, 0);
    table.AddRow(kAutoRow);
    table.AddRow(kAutoRow);
    CTestCell* only = Add(table, C2DSize(10, 10));
    EXPECT_EQ(1, table.GetColumnCount());
    table.RemoveCell(only, true);
    // The count follows the longest remaining row, and both rows are now empty.
    EXPECT_EQ(0, table.GetColumnCount());

    table.SetCurrentRow(nullptr);
    table.AddRow(kAutoRow);
    ITableLayoutRow* wide = table.GetCurrentRow();
    Add(table, C2DSize(10, 10));
    CTestCell borrowed(C2DSize(10, 10));
    table.AddCell(&borrowed, CLayoutOptions(), 0);
    table.SetCurrentRow(nullptr);
    table.SetActiveCell(&borrowed); // its row becomes current
    EXPECT_EQ(wide, table.GetCurrentRow());
    EXPECT_EQ(2, table.GetColumnCount());
    // Removing the row lets go of the lent cell and drops the only two columns; the two empty rows
    // stay.
    wide->Remove();
    EXPECT_FALSE(borrowed.HasParent());
    EXPECT_EQ(0, table.GetColumnCount());
    EXPECT_EQ(2, table.GetRowCount());
    CTableLayoutCell other(0, 0, 0, 0, 0, 0);
    other.AddRow(kAutoRow);
    table.SetCurrentRow(nullptr);
    table.RemoveRow(other.GetCurrentRow()); // not ours: only the insertion points move
    EXPECT_NE(nullptr, table.GetCurrentRow());
    EXPECT_EQ(2, table.GetRowCount());
}

TEST(TableLayoutCellTest, TheActiveCellIsTheOneBeforeTheInsertionPoint)
{
    CTableLayoutCell table(0, 0, 0, 0, 0, 0);
    table.AddRow(kAutoRow);
    CTestCell* a = Add(table, C2DSize(10, 10));
    EXPECT_EQ(a, table.GetActiveCell());
    // Null moves the insertion point to the start of the current row, so the next cell lands in
    // front of a.
    table.SetActiveCell(nullptr);
    EXPECT_EQ(nullptr, table.GetActiveCell());
    CTestCell* first = Add(table, C2DSize(10, 10));
    EXPECT_EQ(first, table.GetActiveCell());
    table.Arrange(C2DPoint(0, 0));
    EXPECT_EQ(0, first->GetPosition().x);
    EXPECT_EQ(10, a->GetPosition().x);

    ITableLayoutRow* firstRow = table.GetCurrentRow();
    table.AddRow(kAutoRow);
    ITableLayoutRow* lastRow = table.GetCurrentRow();
    table.SetActiveCell(a); // a's row becomes current, the insertion point behind a
    EXPECT_EQ(firstRow, table.GetCurrentRow());
    EXPECT_EQ(a, table.GetActiveCell());
    CTestCell stranger;
    table.SetActiveCell(&stranger); // not in the table: the end of the last row
    EXPECT_EQ(lastRow, table.GetCurrentRow());
    // The last row is empty, so no cell stands before the insertion point.
    EXPECT_EQ(nullptr, table.GetActiveCell());
}

TEST(TableLayoutCellTest, EnablingReachesTheTableBeforeItsCells)
{
    bool tableEnabledFirst = false;
    CTestCell borrowed(C2DSize(10, 10));
    {
        CTableLayoutCell table(0, 0, 0, 0, 0, 0);
        table.AddRow(kAutoRow);
        table.AddCell(&borrowed, CLayoutOptions(), 0);
        borrowed.m_OnEnable = [&](bool enabled)
        {
            // The hook also runs when the table's destruction disables layout; the test for
            // enabled keeps it from using the table then.
            if (enabled)
            {
                tableEnabledFirst = table.IsLayoutEnabled();
            }
        };
        table.SetLayoutEnabled(true);
        EXPECT_TRUE(borrowed.IsLayoutEnabled());
        // No Arrange was called: enabling alone brought the layout up to date.
        EXPECT_EQ(C2DSize(10, 10), table.GetSize());
    }
    // The hook still refers to the table that has just gone, so it is dropped before the cell is
    // used further.
    borrowed.m_OnEnable = nullptr;
    EXPECT_TRUE(tableEnabledFirst);
    EXPECT_FALSE(borrowed.IsLayoutEnabled()) << "destruction disables layout first";
    EXPECT_FALSE(borrowed.HasParent());
}

TEST(TableLayoutCellTest, ACellIsHeldByOneHolderOnly)
{
    bool destroyed = false;
    CTestCell* moved = new CTestCell(C2DSize(10, 10), &destroyed);
    {
        CGroupLayoutCell group(0, 0, 0, 0, 0, kHorizontalLayout);
        CTableLayoutCell table(0, 0, 0, 0, 0, 0);
        group.AddCell(moved, CLayoutOptions(), 1);
        table.AddRow(kAutoRow);
        ITableLayoutRow* first = table.GetCurrentRow();
        ASSERT_NE(nullptr, table.AddCell(moved, CLayoutOptions(), 1));
        // Adding the cell to the table took it out of the group, so two holders never both own it.
        EXPECT_EQ(0, group.GetCellCount());
        table.AddRow(kAutoRow);
        table.AddCell(moved, Aligned(Align::kLeft, Align::kTop), 1); // moves to the second row
        table.SetCurrentRow(first);
        Add(table, C2DSize(5, 5));
        table.Arrange(C2DPoint(0, 0));
        EXPECT_EQ(1, table.GetColumnCount());
        // The first row is 5 high, which puts the second row, where the cell now is, at y = 5.
        EXPECT_EQ(C2DPoint(0, 5), moved->GetPosition());
        group.AddCell(moved, CLayoutOptions(), 1); // and back to the group
        table.UpdateLayout();
        EXPECT_EQ(1, group.GetCellCount());
    }
    // The group was the last holder and deleted the cell when the block ended.
    EXPECT_TRUE(destroyed);
}

TEST(TableLayoutCellTest, HugeRelativeRowsSaturate)
{
    CTableLayoutCell table(0, 200, 0, 0, 5, 5);
    table.SetAutoHeight(false);
    table.AddRow(CTableLayoutCell::CRowHeight(std::numeric_limits<float>::infinity(), -1));
    CLayoutOptions relative = Aligned(Align::kLeft, Align::kTop);
    relative.SetHeight(1e30f);
    relative.SetWidth(1e30f);
    CTestCell* huge = Add(table, C2DSize(10, 10), relative);
    table.AddRow(kAutoRow);
    CTestCell* below = Add(table, C2DSize(10, 10));
    table.Arrange(C2DPoint(0, 0));
    // Converting a float beyond the int range is undefined in C++, so oversized results have to be
    // limited to INT_MAX before the conversion.
    EXPECT_EQ(C2DSize(INT_MAX, INT_MAX), huge->GetSize());
    // The spacing of 5 is added after a row that already ends at the limit; the sum has to stay at
    // INT_MAX instead of overflowing.
    EXPECT_EQ(INT_MAX, below->GetPosition().y);
}

} // namespace
} // namespace Layout
} // namespace Zephal
