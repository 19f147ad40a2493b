/*
 * Carries a cell's changes up the tree until they stop affecting sizes. SetDisplayed and
 * SetLayoutEnabled lead into Invalidate, which runs Layout and then either hands over to the
 * parent or places the cell at its stored position. Arrange skips that decision and works straight
 * down.
 */
#include "Zephal/Layout/LayoutCell.h"

namespace Zephal
{
namespace Layout
{

void CLayoutCell::SetSize(const Core::C2DSize& size)
{
    if (size == m_Size)
    {
        return;
    }
    m_Size = size;
    m_Dirty.SetDirty();
    m_SizeEvents.Notify();
}

void CLayoutCell::Arrange(const Core::C2DPoint& position)
{
    Layout();
    Place(position);
}

void CLayoutCell::UpdateLayout()
{
    Arrange(m_Position);
}

void CLayoutCell::RemoveFromParent()
{
    IGroupLayoutCell* parent = m_Parent;
    if (parent == nullptr)
    {
        return;
    }
    parent->RemoveCell(this, false);
    m_Parent = nullptr;
}

void CLayoutCell::SetDisplayed(bool displayed)
{
    if (displayed == m_Displayed)
    {
        return;
    }
    m_Displayed = displayed;
    // Hiding a 40 by 20 cell leaves its size at 40 by 20, so the size comparison in Invalidate
    // alone would not reach the parent.
    m_DisplayChanged = true;
    Invalidate();
}

bool CLayoutCell::IsDisplayedInTree() const
{
    if (!m_Displayed)
    {
        return false;
    }
    return m_Parent == nullptr || m_Parent->IsDisplayedInTree();
}

void CLayoutCell::SetLayoutEnabled(bool enabled)
{
    m_LayoutEnabled = enabled;
    if (enabled && m_Dirty.IsDirty())
    {
        Invalidate();
    }
}

void CLayoutCell::Invalidate()
{
    m_Dirty.SetDirty();
    if (!m_LayoutEnabled)
    {
        // The display-changed flag survives this exit, so a cell hidden while disabled still
        // concerns its parent once enabled.
        return;
    }
    const Core::C2DSize before = m_Size;
    Layout();
    // A changed display flag or a changed size concerns the parent; otherwise the cell
    // re-places its own children where it stands. A root always re-places itself.
    const bool parentConcerned = m_DisplayChanged || m_Size != before;
    if (parentConcerned && m_Parent != nullptr)
    {
        m_Parent->Invalidate();
    }
    else
    {
        Place(m_Position);
    }
    m_DisplayChanged = false;
}

} // namespace Layout
} // namespace Zephal
