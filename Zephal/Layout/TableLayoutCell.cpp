/*
 * Arranges cells in rows whose columns line up, each column as wide as its widest displayed cell.
 * Cells go into the current row, so a row must exist before AddCell can succeed. Measuring takes
 * two passes: ComputeContentSize with relayout set counts fractional sizes as zero, then Place
 * turns the fractions into pixels from the table's size and measures again without relayout before
 * it sets positions. Both methods share the column width and row height arrays, so Place depends
 * on an earlier measurement made with the current row and column counts.
 */
#include "Zephal/Layout/TableLayoutCell.h"

#include <algorithm>
#include <iterator>

namespace Zephal
{
namespace Layout
{

using Core::C2DPoint;
using Core::C2DSize;
namespace Align = Core::Align;

// Lets go of the row's children, deleting only the owned ones. The list is swapped out first, so
// code run by a child's destructor finds the row empty. The destructor reaches the listener
// through m_Table, so a row has to be deleted while its table still exists.
CTableLayoutCell::CRow::~CRow()
{
    CCells cells;
    cells.swap(m_Cells);
    for (CCellEntry& entry : cells)
    {
        entry.options->GetChangedEvents().RemoveListener(&m_Table->GetOptionsListener());
        if (entry.ownership == 1)
        {
            delete entry.child;
        }
        else
        {
            entry.child->SetParent(nullptr);
        }
    }
}

CTableLayoutCell::CTableLayoutCell(int preferredWidth, int preferredHeight, int hMargin,
                                   int vMargin, int hSpacing, int vSpacing)
    : CBaseGroupLayoutCell(preferredWidth, preferredHeight, hMargin, vMargin), m_HSpacing(hSpacing),
      m_VSpacing(vSpacing), m_RowInsert(m_Rows.end())
{
}

CTableLayoutCell::~CTableLayoutCell()
{
    // With layout disabled, an Invalidate that reaches this table during teardown stops after
    // setting the dirty flag.
    SetLayoutEnabled(false);
    CRows rows;
    // The rows are detached before deletion, so a call that re-enters from a child's destructor
    // sees an empty table instead of half-deleted rows.
    rows.swap(m_Rows);
    m_RowInsert = m_Rows.end();
    for (CRow* row : rows)
    {
        delete row;
    }
}

CTableLayoutCell::CRow* CTableLayoutCell::CurrentRow() const
{
    // The insertion point lies behind the current row, so at the beginning there is no current
    // row. This also covers an empty table.
    if (m_RowInsert == m_Rows.begin())
    {
        return nullptr;
    }
    return *std::prev(CRows::const_iterator(m_RowInsert));
}

CTableLayoutCell::CRows::iterator CTableLayoutCell::FindRow(const ITableLayoutRow* row)
{
    // The argument is only compared, not dereferenced, so a null or unknown row is simply not
    // found.
    return std::find_if(m_Rows.begin(), m_Rows.end(),
                        [row](CRow* candidate)
                        { return static_cast<ITableLayoutRow*>(candidate) == row; });
}

bool CTableLayoutCell::FindCell(ILayoutCell* child, CRows::iterator& row, CCells::iterator& cell)
{
    // Searches row by row and leaves both iterators on the match. After a false result the row is
    // the end iterator and the cell iterator must not be used.
    for (row = m_Rows.begin(); row != m_Rows.end(); ++row)
    {
        CCells& cells = (*row)->m_Cells;
        cell = std::find_if(cells.begin(), cells.end(),
                            [child](const CCellEntry& entry) { return entry.child == child; });
        if (cell != cells.end())
        {
            return true;
        }
    }
    return false;
}

void CTableLayoutCell::RecountColumns()
{
    // A maximum can't be lowered from one row's change alone: with counts 3, 3 and 1, losing a
    // cell from the first row still leaves 3 columns.
    m_Columns = 0;
    for (CRow* row : m_Rows)
    {
        m_Columns = std::max(m_Columns, row->m_CellCount);
    }
}

void CTableLayoutCell::GoToEnd()
{
    m_RowInsert = m_Rows.end();
    if (!m_Rows.empty())
    {
        m_CellInsert = m_Rows.back()->m_Cells.end();
    }
}

void CTableLayoutCell::AddRow(const CRowHeight& height)
{
    CRow* row = new CRow(this, height.first, height.second);
    CRows::iterator inserted = m_Rows.insert(m_RowInsert, row);
    // The new row becomes the current one, so following AddCell calls fill it and a following
    // AddRow goes below it.
    m_RowInsert = std::next(inserted);
    m_CellInsert = row->m_Cells.end();
    ++m_RowCount;
    Invalidate();
}

void CTableLayoutCell::RemoveRow(ITableLayoutRow* row)
{
    CRows::iterator found = FindRow(row);
    if (found == m_Rows.end())
    {
        GoToEnd();
        return;
    }
    CRow* removed = *found;
    m_Rows.erase(found);
    --m_RowCount;
    // Only a row that held the maximum can lower the column count, so shorter rows skip the scan.
    if (removed->m_CellCount >= m_Columns)
    {
        RecountColumns();
    }
    // The insertion points may lie in the removed row: move them before anything runs.
    GoToEnd();
    delete removed;
    Invalidate();
    // Deleting children and invalidating can run other code that moves the insertion points, so
    // they are set to the end again.
    GoToEnd();
}

void CTableLayoutCell::SetCurrentRow(ITableLayoutRow* row)
{
    if (row == GetCurrentRow())
    {
        return;
    }
    CRows::iterator found = row == nullptr ? m_Rows.end() : FindRow(row);
    // Null and unknown rows both put the insertion point in front of the first row, which leaves
    // no current row: AddCell then refuses and AddRow inserts at the top.
    m_RowInsert = found == m_Rows.end() ? m_Rows.begin() : std::next(found);
    // The cell insertion point has meaning only while there is a current row, so it is left alone
    // otherwise.
    if (CRow* current = CurrentRow())
    {
        m_CellInsert = current->m_Cells.end();
    }
}

ITableLayoutRow* CTableLayoutCell::GetCurrentRow() const
{
    return CurrentRow();
}

ILayoutOptions* CTableLayoutCell::AddCell(ILayoutCell* child, CLayoutOptions options, int ownership)
{
    CRow* row = CurrentRow();
    if (child == nullptr || child == static_cast<ILayoutCell*>(this) || row == nullptr)
    {
        return nullptr;
    }
    // One holder per cell: a cell of this table moves, a cell of another group leaves it. A
    // listed cell always links to its holder: a cell without a link needs no search.
    CRows::iterator holderRow;
    CCells::iterator existing;
    if (child->HasParent())
    {
        if (FindCell(child, holderRow, existing))
        {
            existing->options->GetChangedEvents().RemoveListener(&GetOptionsListener());
            // Erasing the entry would invalidate an insertion point that rests on it. With A, B, C
            // and the point at B, adding B again moves the point to C and B goes back in front of
            // C.
            if (m_CellInsert == existing)
            {
                ++m_CellInsert;
            }
            (*holderRow)->m_Cells.erase(existing);
            --(*holderRow)->m_CellCount;
            RecountColumns();
        }
        else
        {
            child->RemoveFromParent();
        }
    }
    CCells::iterator entry = row->m_Cells.insert(
        m_CellInsert,
        CCellEntry{child, std::unique_ptr<CLayoutOptions>(new CLayoutOptions(options)), ownership});
    CLayoutOptions* stored = entry->options.get();
    // The link is set before Invalidate, so the table lays out with the child fully attached.
    child->SetParent(this);
    ++row->m_CellCount;
    m_Columns = std::max(m_Columns, row->m_CellCount);
    Invalidate();
    stored->GetChangedEvents().AddListener(GetOptionsListener());
    m_CellInsert = std::next(entry);
    // The entry owns these options: the pointer dies when the child is moved or removed, or when
    // its row is deleted.
    return stored;
}

void CTableLayoutCell::RemoveCell(ILayoutCell* child, bool deleteIt)
{
    CRows::iterator row;
    CCells::iterator found;
    if (!FindCell(child, row, found))
    {
        return;
    }
    CRow* holder = *row;
    found->options->GetChangedEvents().RemoveListener(&GetOptionsListener());
    // The entry is taken out and the counts corrected before the child is deleted, so its
    // destructor can't meet a listed cell that is going away. The moved entry keeps the options
    // alive until the method ends.
    CCellEntry entry = std::move(*found);
    holder->m_Cells.erase(found);
    --holder->m_CellCount;
    RecountColumns();
    // The insertion point may have rested on the erased entry, but only if this was the current
    // row; for other rows it stays put.
    if (holder == CurrentRow())
    {
        m_CellInsert = holder->m_Cells.end();
    }
    if (deleteIt && entry.ownership == 1)
    {
        delete entry.child;
    }
    else
    {
        entry.child->SetParent(nullptr);
    }
    Invalidate();
}

void CTableLayoutCell::SetActiveCell(ILayoutCell* child)
{
    if (child == GetActiveCell())
    {
        return;
    }
    if (child == nullptr)
    {
        if (CRow* current = CurrentRow())
        {
            // The point in front of the first cell means no active cell, while the current row
            // stays selected.
            m_CellInsert = current->m_Cells.begin();
        }
        return;
    }
    CRows::iterator row;
    CCells::iterator found;
    if (FindCell(child, row, found))
    {
        // Activating a cell also makes its row current, because the cell insertion point must lie
        // in the current row.
        m_RowInsert = std::next(row);
        m_CellInsert = std::next(found);
    }
    else
    {
        GoToEnd();
    }
}

ILayoutCell* CTableLayoutCell::GetActiveCell() const
{
    CRow* current = CurrentRow();
    if (current == nullptr || m_CellInsert == current->m_Cells.begin())
    {
        return nullptr;
    }
    return std::prev(CCells::const_iterator(m_CellInsert))->child;
}

void CTableLayoutCell::Clear()
{
    CRows rows;
    rows.swap(m_Rows);
    // No current row remains, so the stale cell insertion point is not read before AddRow sets a
    // new one.
    m_RowInsert = m_Rows.end();
    m_Columns = 0;
    m_RowCount = 0;
    m_ColumnWidths.SetSize(0, true);
    m_RowHeights.SetSize(0, true);
    for (CRow* row : rows)
    {
        delete row;
    }
    Invalidate();
}

void CTableLayoutCell::SetLayoutEnabled(bool enabled)
{
    CLayoutCell::SetLayoutEnabled(enabled);
    for (CRow* row : m_Rows)
    {
        for (CCellEntry& entry : row->m_Cells)
        {
            entry.child->SetLayoutEnabled(enabled);
        }
    }
}

void CTableLayoutCell::ComputeContentSize(bool relayout)
{
    if (m_Columns == 0)
    {
        return;
    }
    m_ColumnWidths.SetSize(m_Columns, true);
    for (int k = 0; k < m_Columns; ++k)
    {
        m_ColumnWidths[k] = 0;
    }
    // Only newly added heights are zeroed. The second pass needs the relative heights that Place
    // has just written into this array.
    const int oldRows = m_RowHeights.GetSize();
    m_RowHeights.SetSize(m_RowCount, true);
    for (int i = oldRows; i < m_RowCount; ++i)
    {
        m_RowHeights[i] = 0;
    }

    int i = 0;
    for (CRow* row : m_Rows)
    {
        if (row->IsAutomatic())
        {
            m_RowHeights[i] = 0;
        }
        int k = 0;
        for (const CCellEntry& entry : row->m_Cells)
        {
            // A hidden cell doesn't advance k, so later cells slide left: with A, hidden B and C,
            // C is measured in column 1. Place skips in the same way, which keeps the two in step.
            if (!entry.child->IsDisplayed() || k >= m_Columns)
            {
                continue;
            }
            C2DSize size;
            if (relayout)
            {
                entry.child->Layout();
                size = entry.child->GetSize();
                // A fractional size depends on the table's own size, so it counts as zero until
                // Place has resolved it.
                if (entry.options->GetWidth() >= 0)
                {
                    size.width = 0;
                }
                if (entry.options->GetHeight() >= 0)
                {
                    size.height = 0;
                }
            }
            else
            {
                size = entry.child->GetSize();
            }
            m_ColumnWidths[k] = std::max(m_ColumnWidths[k], size.width);
            if (row->IsAutomatic())
            {
                m_RowHeights[i] = std::max(m_RowHeights[i], size.height);
            }
            ++k;
        }
        if (row->IsFixed())
        {
            m_RowHeights[i] = row->m_FixedHeight;
        }
        else if (relayout && row->IsRelative())
        {
            m_RowHeights[i] = 0;
        }
        ++i;
    }

    // Three columns of 50, 30 and 20 with spacing 5 and margin 10 give 2 * 5 + 20 + 100 = 130. The
    // sum is 64-bit, so large widths don't overflow on the way.
    int64_t cw = int64_t(m_Columns - 1) * m_HSpacing + 2 * int64_t(GetHMargin());
    for (int k = 0; k < m_Columns; ++k)
    {
        cw += m_ColumnWidths[k];
    }
    int64_t ch = int64_t(m_RowCount - 1) * m_VSpacing + 2 * int64_t(GetVMargin());
    i = 0;
    for (CRow* row : m_Rows)
    {
        if (row->IsFixed())
        {
            m_RowHeights[i] = row->m_FixedHeight;
            ch += row->m_FixedHeight;
        }
        else if (row->IsAutomatic())
        {
            ch += m_RowHeights[i];
        }
        else if (!relayout && row->m_RelativeHeight != 0.0f)
        {
            ch += m_RowHeights[i];
        }
        ++i;
    }
    SetContentSize(cw, ch);
}

void CTableLayoutCell::Place(const C2DPoint& position)
{
    SetPosition(position);
    // The arrays must match the current counts before they are indexed; the position is already
    // stored for a later layout.
    if (m_ColumnWidths.GetSize() != m_Columns || m_RowHeights.GetSize() != m_RowCount)
    {
        return;
    }
    const C2DSize tableSize = GetSize();
    const int64_t W = tableSize.width;
    const int64_t H = tableSize.height;
    const int64_t hm = GetHMargin();
    const int64_t vm = GetVMargin();

    // Relative row heights and cell sizes.
    bool relativeRows = false;
    bool resized = false;
    int i = 0;
    for (CRow* row : m_Rows)
    {
        if (row->IsRelative())
        {
            // With height 220, margin 10 and fraction 0.5 the row gets (220 - 20) * 0.5 = 100
            // pixels. This comes before the row's cells, whose height fractions refer to it.
            m_RowHeights[i] =
                Core::TruncateToInt(static_cast<float>(H - 2 * vm) * row->m_RelativeHeight);
            relativeRows = true;
        }
        for (CCellEntry& entry : row->m_Cells)
        {
            if (!entry.child->IsDisplayed())
            {
                continue;
            }
            const C2DSize size = entry.child->GetSize();
            C2DSize wanted = size;
            if (entry.options->GetWidth() >= 0)
            {
                wanted.width =
                    Core::TruncateToInt(static_cast<float>(W - 2 * hm) * entry.options->GetWidth());
            }
            if (entry.options->GetHeight() >= 0)
            {
                // In an automatic row the other cells set the height: if the tallest is 40, a cell
                // with fraction 0.5 becomes 20 high.
                wanted.height = Core::TruncateToInt(static_cast<float>(m_RowHeights[i]) *
                                                    entry.options->GetHeight());
            }
            if (wanted != size)
            {
                entry.child->SetSize(wanted);
                resized = true;
            }
        }
        ++i;
    }
    if (relativeRows || resized)
    {
        // The new sizes change column widths and row heights, so the content is summed again from
        // the children's current sizes, without calling their Layout.
        ComputeContentSize(false);
    }

    const int64_t cw = GetContentSize().width;
    const int64_t ch = GetContentSize().height;
    int64_t y = ContentStartY(position.y, H, vm, ch);
    const int64_t x0 = ContentStartX(position.x, W, hm, cw);

    i = 0;
    for (CRow* row : m_Rows)
    {
        const int64_t slotHeight = m_RowHeights[i];
        int64_t x = x0;
        int k = 0;
        for (CCellEntry& entry : row->m_Cells)
        {
            if (!entry.child->IsDisplayed() || k >= m_Columns)
            {
                entry.child->Place(C2DPoint(0, 0));
                continue;
            }
            const int64_t slotWidth = m_ColumnWidths[k];
            const C2DSize size = entry.child->GetSize();
            const int64_t cellX = AlignedX(entry.options->GetHAlign(), x, slotWidth, 0, size.width);
            const int64_t cellY =
                AlignedY(entry.options->GetVAlign(), y, slotHeight, 0, size.height);
            entry.child->Place(C2DPoint(Core::ClampToInt(cellX), Core::ClampToInt(cellY)));
            // The step uses the column's width, not the cell's, so columns line up across rows:
            // from x 10, a 50 wide column and spacing 5 put the next one at 65.
            x += slotWidth + m_HSpacing;
            ++k;
        }
        y += slotHeight + m_VSpacing;
        ++i;
    }
}

} // namespace Layout
} // namespace Zephal
