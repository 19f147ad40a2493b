#pragma once
// A group that arranges its children side by side in a row (type 0), one under another in a
// column (type 1), or on top of each other in a layer stack (type 2). Any other type measures
// (hm, vm) and places nothing.
//
// Children: a list in layout order, each entry holding the child, the group's own copy of its
// options and its ownership (1: the group deletes the child when removing it with deletion,
// when cleared and when destroyed). An insertion point in the list decides where AddCell
// inserts; the child in front of it is the active cell (the card a layer stack shows).
//
// - AddCell(child, options, ownership): a null child, or the group itself, is refused (null).
//   A child already listed here is moved (one entry; the insertion point is kept unless it was
//   that entry); a child of another group is first taken out of it (RemoveFromParent), so no
//   cell is ever arranged or owned twice. Then the entry is inserted in front of the insertion
//   point, the child's parent becomes this group, the group invalidates, listens to the stored
//   options, moves the insertion point behind the new entry and answers the stored options.
// - RemoveCell(child, delete): not listed: the insertion point goes to the end, nothing else.
//   Listed: stop listening, delete an owned child when asked, else clear its parent link; drop
//   the entry, invalidate, insertion point to the end.
// - SetActiveCell(child): null puts the insertion point first, a child puts it behind that
//   child, any other cell at the end. GetActiveCell: the child in front of it, or null.
// - Clear: every child is emptied (its own Clear), owned ones deleted, the others released
//   (parent link cleared); insertion point to the end; invalidates.
// - SetLayoutEnabled: children first, in order, then the group, so enabling a tree lays the
//   leaves out first.
// - Destruction deletes owned children and releases the others.
//
// Content size and placement (hm, vm margins; sp spacing; hidden children take no room):
// - row: cw = hm + widths + spacing between displayed children + hm, a set h position
//   restarting the running width from the group's left edge; ch = the tallest h + 2 vm (or
//   h + v position + vm). A column is the same on the other axis; a stack takes the largest
//   of each. Empty: row (2hm, 0), column (0, 2vm), stack (0, 0).
// - Place: relative widths and heights (fractions of the inner size, in single precision,
//   truncated), then for rows and columns the leftover (or missing) length shared by flex with a
//   carry so that the shares add up, each share rounded half away from zero; then positions:
//   a row aligns each child vertically by its v align (or v position) and its content block by
//   the internal h align; a column likewise on the other axis; a stack aligns every child, even
//   a hidden one, on both axes. Hidden children of rows and columns are placed at (0, 0). Right
//   and bottom keep the margin; halving truncates toward zero; an alignment outside 0..2 gives
//   coordinate 0.
//
// Threads: the UI thread only.

#include "Zephal/Layout/BaseGroupLayoutCell.h"

#include <list>
#include <memory>

namespace Zephal
{
namespace Layout
{

enum ELayoutType : int32_t
{
    kHorizontalLayout = 0,
    kVerticalLayout = 1,
    kStackLayout = 2,
};

static_assert(sizeof(ELayoutType) == 4, "the layout type is a 32-bit value");

class CGroupLayoutCell : public CBaseGroupLayoutCell
{
public:
    CGroupLayoutCell(int preferredWidth, int preferredHeight, int hMargin, int vMargin, int spacing,
                     int layoutType);
    ~CGroupLayoutCell() override;

    virtual ILayoutOptions* AddCell(ILayoutCell* child, CLayoutOptions options,
                                    int ownership) override;
    virtual void RemoveCell(ILayoutCell* child, bool deleteIt) override;
    virtual void SetActiveCell(ILayoutCell* child) override;
    virtual ILayoutCell* GetActiveCell() const override;

    void Clear() override;
    void Place(const Core::C2DPoint& position) override;
    void SetLayoutEnabled(bool enabled) override;
    void ComputeContentSize(bool relayout) override;

    void SetSpacing(int spacing);
    int GetSpacing() const { return m_Spacing; }
    void SetLayoutType(int layoutType);
    ELayoutType GetLayoutType() const { return m_LayoutType; }

    // Number of listed children.
    int GetCellCount() const { return static_cast<int>(m_Children.size()); }

private:
    struct CEntry
    {
        ILayoutCell* child; // deleted by the group only when ownership is 1
        std::unique_ptr<CLayoutOptions> options;
        int ownership;
    };
    typedef std::list<CEntry> CEntries;

    CEntries::iterator Find(ILayoutCell* child);
    // Drops the entry without deleting its child, invalidating or moving the insertion point
    // (unless it is the dropped entry, when it moves to the next one).
    void Unlist(CEntries::iterator entry);
    // Lets go of an entry's child: deleted when owned and asked to, else released.
    void Release(CEntry& entry, bool deleteIt);
    // The size a child counts with in the content size.
    static Core::C2DSize MeasuredSize(const CEntry& entry, bool relayout);

    CEntries m_Children;
    CEntries::iterator m_Insert;
    int m_Spacing;
    ELayoutType m_LayoutType;
};

} // namespace Layout
} // namespace Zephal
