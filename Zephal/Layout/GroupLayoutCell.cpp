/*
 * Arranges child cells in a row, a column or a stack, in two phases. Layout, inherited from the
 * base class, measures the children through ComputeContentSize; Place then takes the group's size
 * as given, resolves relative and flexible child sizes against it and hands each child its
 * position. The child list is shared by all of this, together with m_Insert, the place where the
 * next child goes, which also defines the active cell. Each entry owns its options object, and the
 * group listens to it for as long as the entry is listed.
 */
#include "Zephal/Layout/GroupLayoutCell.h"

#include <algorithm>
#include <iterator>

namespace Zephal
{
namespace Layout
{

using Core::C2DPoint;
using Core::C2DSize;
namespace Align = Core::Align;

// m_Insert is taken from m_Children, so the list must be declared before it: members are
// initialised in the order of their declaration, not in the order written here.
CGroupLayoutCell::CGroupLayoutCell(int preferredWidth, int preferredHeight, int hMargin,
                                   int vMargin, int spacing, int layoutType)
    : CBaseGroupLayoutCell(preferredWidth, preferredHeight, hMargin, vMargin),
      m_Insert(m_Children.end()), m_Spacing(spacing),
      m_LayoutType(static_cast<ELayoutType>(layoutType))
{
}

CGroupLayoutCell::~CGroupLayoutCell()
{
    // The entries move to a local list first, so a call back into the group while a child is being
    // released finds no children. m_Insert must be reset after the swap because it belonged to the
    // old contents.
    CEntries entries;
    entries.swap(m_Children);
    m_Insert = m_Children.end();
    for (CEntry& entry : entries)
    {
        entry.options->GetChangedEvents().RemoveListener(&GetOptionsListener());
        Release(entry, true);
    }
}

CGroupLayoutCell::CEntries::iterator CGroupLayoutCell::Find(ILayoutCell* child)
{
    return std::find_if(m_Children.begin(), m_Children.end(),
                        [child](const CEntry& entry) { return entry.child == child; });
}

// Drops the entry and its options but leaves the child's parent link alone; AddCell, which uses
// this to move a child, sets the link again. The listener goes first, while the options still
// exist. If the next insertion was due before this entry, it moves on to the following one, as
// erasing would leave m_Insert dangling.
void CGroupLayoutCell::Unlist(CEntries::iterator entry)
{
    entry->options->GetChangedEvents().RemoveListener(&GetOptionsListener());
    if (m_Insert == entry)
    {
        ++m_Insert;
    }
    m_Children.erase(entry);
}

// Expects an entry already taken out of m_Children. The child is deleted only if the caller asks
// for it and ownership is 1; otherwise it lives on without a parent. The pointer is cleared either
// way, so the entry can't be used to reach the child again.
void CGroupLayoutCell::Release(CEntry& entry, bool deleteIt)
{
    if (deleteIt && entry.ownership == 1)
    {
        delete entry.child;
    }
    else
    {
        entry.child->SetParent(nullptr);
    }
    entry.child = nullptr;
}

// Inserts the child at m_Insert with its own copy of the options and returns that copy. The
// pointer is valid only while the entry stays listed: removing the child or adding it again
// destroys the old options. With A, B, C listed and insertion at the end, adding A again gives B,
// C, A.
ILayoutOptions* CGroupLayoutCell::AddCell(ILayoutCell* child, CLayoutOptions options, int ownership)
{
    // A group listed as its own child would make Layout and Place call themselves without end.
    if (child == nullptr || child == static_cast<ILayoutCell*>(this))
    {
        return nullptr;
    }
    // One holder per cell: a child of this group moves, a child of another group leaves it.
    // A listed child always links to its holder, so a cell without a link is nobody's and the
    // common case needs no search.
    if (child->HasParent())
    {
        CEntries::iterator existing = Find(child);
        if (existing != m_Children.end())
        {
            Unlist(existing);
        }
        else
        {
            child->RemoveFromParent();
        }
    }
    CEntries::iterator entry = m_Children.insert(
        m_Insert,
        CEntry{child, std::unique_ptr<CLayoutOptions>(new CLayoutOptions(options)), ownership});
    CLayoutOptions* stored = entry->options.get();
    child->SetParent(this);
    Invalidate();
    stored->GetChangedEvents().AddListener(GetOptionsListener());
    // Consecutive adds therefore keep their order, and the child just added becomes the active
    // cell.
    m_Insert = std::next(entry);
    return stored;
}

// Insertion goes back to the end even if the child is not listed, unlike Unlist, which keeps the
// place.
void CGroupLayoutCell::RemoveCell(ILayoutCell* child, bool deleteIt)
{
    CEntries::iterator found = Find(child);
    m_Insert = m_Children.end();
    if (found == m_Children.end())
    {
        return;
    }
    found->options->GetChangedEvents().RemoveListener(&GetOptionsListener());
    // Moving the entry out keeps its options alive until the method returns, while the list no
    // longer shows the child when Release deletes or detaches it.
    CEntry entry = std::move(*found);
    m_Children.erase(found);
    Release(entry, deleteIt);
    Invalidate();
    m_Insert = m_Children.end();
}

// The active cell is the one just before the insertion point. With A, B, C listed, activating A
// puts the next child between A and B; null puts it in front of A, and a cell that is not listed
// puts it after C. The children keep their order, so nothing is invalidated.
void CGroupLayoutCell::SetActiveCell(ILayoutCell* child)
{
    if (child == GetActiveCell())
    {
        return;
    }
    if (child == nullptr)
    {
        m_Insert = m_Children.begin();
        return;
    }
    CEntries::iterator found = Find(child);
    m_Insert = found == m_Children.end() ? m_Children.end() : std::next(found);
}

ILayoutCell* CGroupLayoutCell::GetActiveCell() const
{
    // With insertion at the front there is no entry before it, and std::prev must not step back
    // from the beginning.
    if (m_Children.empty() || m_Insert == m_Children.begin())
    {
        return nullptr;
    }
    return std::prev(CEntries::const_iterator(m_Insert))->child;
}

void CGroupLayoutCell::Clear()
{
    CEntries entries;
    entries.swap(m_Children);
    m_Insert = m_Children.end();
    for (CEntry& entry : entries)
    {
        entry.options->GetChangedEvents().RemoveListener(&GetOptionsListener());
        // Runs for children the group does not own too: they are emptied as well, then only
        // detached.
        entry.child->Clear();
        Release(entry, true);
    }
    entries.clear();
    Invalidate();
}

void CGroupLayoutCell::SetLayoutEnabled(bool enabled)
{
    // Passes the flag on to hidden children too, and through nested groups to their children.
    for (CEntry& entry : m_Children)
    {
        entry.child->SetLayoutEnabled(enabled);
    }
    CLayoutCell::SetLayoutEnabled(enabled);
}

void CGroupLayoutCell::SetSpacing(int spacing)
{
    if (spacing != m_Spacing)
    {
        m_Spacing = spacing;
        Invalidate();
    }
}

void CGroupLayoutCell::SetLayoutType(int layoutType)
{
    if (layoutType != m_LayoutType)
    {
        m_LayoutType = static_cast<ELayoutType>(layoutType);
        Invalidate();
    }
}

// A width or height option of 0 or more is a fraction of the group, a negative one means the
// child's own size counts. When relayout is set, a fraction can't be measured yet, because the
// group's size may itself come from this content.
C2DSize CGroupLayoutCell::MeasuredSize(const CEntry& entry, bool relayout)
{
    if (!relayout)
    {
        return entry.child->GetSize();
    }
    entry.child->Layout();
    C2DSize size = entry.child->GetSize();
    // The group sizes relatively sized children itself.
    if (entry.options->GetWidth() >= 0)
    {
        size.width = 0;
    }
    if (entry.options->GetHeight() >= 0)
    {
        size.height = 0;
    }
    return size;
}

void CGroupLayoutCell::ComputeContentSize(bool relayout)
{
    const int64_t hm = GetHMargin();
    const int64_t vm = GetVMargin();
    const int64_t sp = m_Spacing;
    int64_t cw = 0;
    int64_t ch = 0;
    switch (m_LayoutType)
    {
    case kHorizontalLayout:
    case kVerticalLayout:
    {
        const bool row = m_LayoutType == kHorizontalLayout;
        // Along: the running length; across: the thickest child with its margins.
        int64_t along = row ? hm : vm;
        int64_t across = 0;
        int count = 0;
        for (const CEntry& entry : m_Children)
        {
            if (!entry.child->IsDisplayed())
            {
                continue;
            }
            const C2DSize size = MeasuredSize(entry, relayout);
            const CLayoutOptions& options = *entry.options;
            const int64_t w = size.width;
            const int64_t h = size.height;
            int64_t candidate;
            if (row)
            {
                // A set position replaces the running length, and later children continue from
                // there. Without one, a row with margin 10, spacing 5 and widths 30 and 40 runs
                // 10, 45, 90; dropping the last spacing and adding the right margin gives 95.
                along = (options.IsHPositionSet() ? options.GetHPosition() + w : along + w) + sp;
                // A set position stands in for the leading margin, so only the trailing one is
                // added: height 20 at position 30 with margin 10 needs 60, without a position 40.
                candidate = options.IsVPositionSet() ? h + options.GetVPosition() + vm : h + 2 * vm;
            }
            else
            {
                along = (options.IsVPositionSet() ? options.GetVPosition() + h : along + h) + sp;
                candidate = options.IsHPositionSet() ? w + options.GetHPosition() + hm : w + 2 * hm;
            }
            across = std::max(across, candidate);
            ++count;
        }
        // Each displayed child added a spacing behind it, and the last one has no neighbour. With
        // no child displayed there is none to take back.
        if (count > 0)
        {
            along -= sp;
        }
        along += row ? hm : vm;
        cw = row ? along : across;
        ch = row ? across : along;
        break;
    }
    // Layers overlap, so each axis takes the largest need of a single displayed child, and spacing
    // plays no part.
    case kStackLayout:
        for (const CEntry& entry : m_Children)
        {
            if (!entry.child->IsDisplayed())
            {
                continue;
            }
            const C2DSize size = MeasuredSize(entry, relayout);
            const CLayoutOptions& options = *entry.options;
            cw = std::max(cw, options.IsHPositionSet()
                                  ? size.width + int64_t(options.GetHPosition()) + hm
                                  : size.width + 2 * hm);
            ch = std::max(ch, options.IsVPositionSet()
                                  ? size.height + int64_t(options.GetVPosition()) + vm
                                  : size.height + 2 * vm);
        }
        break;
    default:
        cw = hm;
        ch = vm;
        break;
    }
    SetContentSize(cw, ch);
}

// Relies on the size and content size left by Layout. It works in three steps whose order matters:
// relative sizes, then flex, which shares out what those leave, then positions, which need the
// final sizes. The group's own size is not changed here.
void CGroupLayoutCell::Place(const C2DPoint& position)
{
    SetPosition(position);
    const C2DSize groupSize = GetSize();
    const int64_t W = groupSize.width;
    const int64_t H = groupSize.height;
    const int64_t px = position.x;
    const int64_t py = position.y;
    const int64_t hm = GetHMargin();
    const int64_t vm = GetVMargin();
    const int64_t sp = m_Spacing;

    // Relative sizes: fractions of the inner area.
    float flexSum = 0.0f;
    bool resized = false;
    for (CEntry& entry : m_Children)
    {
        if (!entry.child->IsDisplayed())
        {
            continue;
        }
        const CLayoutOptions& options = *entry.options;
        // Only displayed children count, so a hidden one takes no share of the leftover length.
        flexSum += options.GetFlex();
        const C2DSize size = entry.child->GetSize();
        C2DSize wanted = size;
        if (options.GetWidth() >= 0)
        {
            // With W 200, margin 10 and a fraction of 0.5 the child becomes 90 wide.
            wanted.width = Core::TruncateToInt(static_cast<float>(W - 2 * hm) * options.GetWidth());
        }
        if (options.GetHeight() >= 0)
        {
            wanted.height =
                Core::TruncateToInt(static_cast<float>(H - 2 * vm) * options.GetHeight());
        }
        if (wanted != size)
        {
            entry.child->SetSize(wanted);
            resized = true;
        }
    }
    if (resized)
    {
        // Measured with false to count the sizes just set; true would lay the children out again
        // and count the relative ones as 0.
        ComputeContentSize(false);
    }

    // Flexible sizes: the leftover (or missing) length shared by flex; the carry makes the
    // rounded shares add up to the difference.
    const bool row = m_LayoutType == kHorizontalLayout;
    // A stack has no running axis to share out, and the sum is a divisor below.
    if ((row || m_LayoutType == kVerticalLayout) && flexSum != 0.0f)
    {
        const int64_t total = row ? W : H;
        const int64_t content = row ? GetContentSize().width : GetContentSize().height;
        if (total != content)
        {
            const float ratio = static_cast<float>(total - content) / flexSum;
            float carry = 0.0f;
            resized = false;
            for (CEntry& entry : m_Children)
            {
                const float flex = entry.options->GetFlex();
                if (!entry.child->IsDisplayed() || flex == 0.0f)
                {
                    continue;
                }
                // With 10 to share among three children of flex 1, the shares are 3.33, 3.67 and
                // 3.0, which round to 3, 4 and 3. If content is too long by 10, they become -3, -4
                // and -3.
                const float share = ratio * flex + carry;
                // Truncation cuts towards zero, so the half is added with the sign of the share.
                // The sum is taken in double because in float a share just below 0.5 could round
                // up to 1.
                const double rounded = share >= 0 ? static_cast<double>(share) + 0.5
                                                  : static_cast<double>(share) - 0.5;
                const int grow = Core::TruncateToInt(rounded);
                carry = share - static_cast<float>(grow);
                const C2DSize size = entry.child->GetSize();
                C2DSize wanted = size;
                if (row)
                {
                    wanted.width = Core::ClampToInt(int64_t(size.width) + grow);
                }
                else
                {
                    wanted.height = Core::ClampToInt(int64_t(size.height) + grow);
                }
                if (wanted != size)
                {
                    entry.child->SetSize(wanted);
                    resized = true;
                }
            }
            if (resized)
            {
                // The start of the content below is derived from its size, so it has to include
                // the grown or shrunk children.
                ComputeContentSize(false);
            }
        }
    }

    const int64_t cw = GetContentSize().width;
    const int64_t ch = GetContentSize().height;
    // A child's position on an axis: its set position, else the running position along the
    // layout's axis, else its alignment across it.
    const auto placedX =
        [&](const CLayoutOptions& options, const C2DSize& size, const int64_t* running)
    {
        // Measured from the group's corner, with no margin added, which matches how
        // ComputeContentSize counts it.
        if (options.IsHPositionSet())
            return px + options.GetHPosition();
        return running != nullptr ? *running : AlignedX(options.GetHAlign(), px, W, hm, size.width);
    };
    const auto placedY =
        [&](const CLayoutOptions& options, const C2DSize& size, const int64_t* running)
    {
        if (options.IsVPositionSet())
            return py + options.GetVPosition();
        return running != nullptr ? *running
                                  : AlignedY(options.GetVAlign(), py, H, vm, size.height);
    };
    switch (m_LayoutType)
    {
    case kVerticalLayout:
    case kHorizontalLayout:
    {
        const bool vertical = m_LayoutType == kVerticalLayout;
        int64_t running = vertical ? ContentStartY(py, H, vm, ch) : ContentStartX(px, W, hm, cw);
        for (CEntry& entry : m_Children)
        {
            if (!entry.child->IsDisplayed())
            {
                // A hidden child goes to the absolute origin, not the group's corner, and takes up
                // neither length nor spacing.
                entry.child->Place(C2DPoint(0, 0));
                continue;
            }
            const CLayoutOptions& options = *entry.options;
            const C2DSize size = entry.child->GetSize();
            const int64_t x = placedX(options, size, vertical ? nullptr : &running);
            const int64_t y = placedY(options, size, vertical ? &running : nullptr);
            entry.child->Place(C2DPoint(Core::ClampToInt(x), Core::ClampToInt(y)));
            // Continues from where the child really went, so a set position moves the later ones
            // too: a child of height 20 set at 100 in a column at 0 with spacing 5 puts the next
            // at 125. The sum stays in 64 bits and only the coordinates passed on are clamped.
            running = vertical ? y + size.height + sp : x + size.width + sp;
        }
        break;
    }
    case kStackLayout:
        // Every layer is aligned, shown or not, so that showing one needs no new placement.
        for (CEntry& entry : m_Children)
        {
            const CLayoutOptions& options = *entry.options;
            const C2DSize size = entry.child->GetSize();
            // Null for the running position on both axes: a layer without a set position is placed
            // by its alignment alone.
            const int64_t x = placedX(options, size, nullptr);
            const int64_t y = placedY(options, size, nullptr);
            entry.child->Place(C2DPoint(Core::ClampToInt(x), Core::ClampToInt(y)));
        }
        break;
    default:
        break;
    }
}

} // namespace Layout
} // namespace Zephal
