#pragma once
// A group that arranges cells in rows and columns. Cells are added row by row; every column is
// as wide as its widest cell and every row as tall as its tallest cell, unless the row has a
// fixed height (pixels, 0 or more) or a relative one (a fraction of the table's inner height).
// Margins, preferred size, auto sizing, internal alignment (of the whole grid) and Layout are
// the group's; the fixed positions and the flex of the options are not used here.
//
// Rows: AddRow inserts behind the current row and makes the new row current. The current row is
// the one in front of the row insertion point (at the end: the last row). SetCurrentRow with
// null or a foreign row leaves no current row (the next AddRow then inserts first). RemoveRow
// (or the row's own Remove) destroys the row with its owned cells; afterwards the last row is
// current. Columns is the largest cell count of any row, recounted when cells or rows go.
//
// Cells: AddCell needs a current row (else null, as for a null child or the table itself). A
// cell already in this table moves (one entry, the insertion point kept unless it was that
// entry); a cell of another group first leaves it, so no cell is arranged or owned twice.
// RemoveCell, RemoveRow, Clear and destruction delete owned cells (when asked) and clear the
// parent link of the cells they let go.
//
// Content size: with no columns nothing is recomputed (a new table measures (0, 0), a cleared
// one keeps its size). Hidden cells are skipped and shift the later cells of their row one
// column left. Width = column widths + (columns - 1) h spacing + 2 hm; height likewise with the
// row heights, relative rows adding nothing to the natural height.
//
// Place: relative rows get (H - 2vm) x fraction, relatively sized cells fractions of the inner
// width and of their row height (truncated, saturated to the int range); then every displayed
// cell is aligned inside its slot (column width x row height) by its own h and v align with no
// inner margin, an alignment outside 0..2 giving coordinate 0. Hidden cells go to (0, 0).
//
// SetLayoutEnabled applies to the table first, then to every cell row by row. Destruction
// disables layout first.
//
// Threads: the UI thread only.

#include "Zephal/Core/DynamicVector.h"
#include "Zephal/Layout/BaseGroupLayoutCell.h"

#include <list>
#include <memory>
#include <utility>

namespace Zephal
{
namespace Layout
{

class ITableLayoutRow
{
public:
    // Asks the owning table to remove (and destroy) this row.
    virtual void Remove() = 0;
    virtual ~ITableLayoutRow() {}
};

class CTableLayoutCell : public CBaseGroupLayoutCell
{
public:
    // Relative height (fraction, negative for none) and fixed height (pixels, negative for
    // none) of a new row; both negative make an automatic row.
    typedef std::pair<float, int> CRowHeight;

    struct CCellEntry
    {
        ILayoutCell* child; // deleted by the table only when ownership is 1
        std::unique_ptr<CLayoutOptions> options;
        int ownership;
    };
    typedef std::list<CCellEntry> CCells;

    class CRow : public virtual ITableLayoutRow
    {
    public:
        CRow(CTableLayoutCell* table, float relativeHeight, int fixedHeight)
            : m_RelativeHeight(relativeHeight), m_FixedHeight(fixedHeight), m_Table(table)
        {
        }
        CRow(const CRow&) = delete;
        CRow& operator=(const CRow&) = delete;
        // Deletes the owned cells and releases the others.
        ~CRow() override;

        void Remove() override { m_Table->RemoveRow(this); }

        bool IsFixed() const { return m_FixedHeight >= 0; }
        bool IsRelative() const { return !IsFixed() && m_RelativeHeight >= 0; }
        bool IsAutomatic() const { return !IsFixed() && !IsRelative(); }

        CCells m_Cells;
        float m_RelativeHeight;
        int m_FixedHeight;
        int m_CellCount = 0;
        CTableLayoutCell* m_Table; // the owner
    };

    CTableLayoutCell(int preferredWidth, int preferredHeight, int hMargin, int vMargin,
                     int hSpacing, int vSpacing);
    ~CTableLayoutCell() override;

    virtual void RemoveRow(ITableLayoutRow* row);
    virtual void SetCurrentRow(ITableLayoutRow* row);
    virtual ITableLayoutRow* GetCurrentRow() const;
    virtual ILayoutOptions* AddCell(ILayoutCell* child, CLayoutOptions options,
                                    int ownership) override;
    virtual void RemoveCell(ILayoutCell* child, bool deleteIt) override;
    virtual void SetActiveCell(ILayoutCell* child) override;
    virtual ILayoutCell* GetActiveCell() const override;

    void AddRow(const CRowHeight& height);

    void Clear() override;
    void Place(const Core::C2DPoint& position) override;
    void SetLayoutEnabled(bool enabled) override;
    void ComputeContentSize(bool relayout) override;

    int GetHSpacing() const { return m_HSpacing; }
    int GetVSpacing() const { return m_VSpacing; }
    int GetColumnCount() const { return m_Columns; }
    int GetRowCount() const { return m_RowCount; }

private:
    typedef std::list<CRow*> CRows;

    CRow* CurrentRow() const;
    CRows::iterator FindRow(const ITableLayoutRow* row);
    // The row and entry holding child; false when it is not in the table.
    bool FindCell(ILayoutCell* child, CRows::iterator& row, CCells::iterator& cell);
    void RecountColumns();
    // Puts the row insertion point at the end and the cell insertion point at the end of the
    // last row's cells.
    void GoToEnd();

    int m_HSpacing;
    int m_VSpacing;
    int m_Columns = 0;
    int m_RowCount = 0;
    Core::TDynamicVector<int, Core::CStepGrowthStrategy> m_ColumnWidths;
    Core::TDynamicVector<int, Core::CStepGrowthStrategy> m_RowHeights;
    CRows m_Rows; // owned
    // Valid only while there is a current row, and then always inside its cell list.
    CCells::iterator m_CellInsert;
    CRows::iterator m_RowInsert;
};

} // namespace Layout
} // namespace Zephal
