#pragma once
// Layout cells: the tree that places a skin's widgets. Every cell owns a rectangle (a position
// and a size in integer pixels), knows its parent group, can be left out of its parent's layout
// (its displayed flag) and lays itself out lazily: a change marks it dirty, and it recomputes
// only while layout is enabled.
//
// ILayoutCell: the cell interface (sizes come from I2DSize). IGroupLayoutCell: a cell with
// children (groups and tables). CLayoutCell: the invalidation protocol shared by every cell;
// Clear, Layout and Place are left to the concrete cells.
//
// Invalidate, the heart of the protocol:
//  1. set the dirty flag; 2. with layout disabled stop there (enabling invalidates again);
//  3. remember the size and call Layout; 4. when the displayed flag changed since the last
//  invalidation, the parent must lay out again: the parent's Invalidate (a cell without parent
//  places itself at its position); 5. otherwise an unchanged size re-places the cell where it
//  stands and a changed one invalidates the parent (or places a root); 6. clear the
//  display-changed flag. A change thus climbs only as far as sizes change.
//
// Other operations:
// - SetSize: an equal size changes nothing; otherwise store, mark dirty, notify the size events.
// - Arrange(p): Layout, then Place at p, whether layout is enabled or not. UpdateLayout: Arrange
//   at the current position.
// - RemoveFromParent: asks the parent to RemoveCell this cell without deleting it and clears the
//   link; without a parent nothing happens.
// - SetDisplayed: a new value is stored, flagged as a display change and invalidates.
// - IsDisplayedInTree: the own flag and every ancestor's.
// - SetLayoutEnabled(b): stores b without comparing; true on a dirty cell invalidates. Groups
//   pass the flag to their children.
//
// Ownership: the parent link is not owned. A group that lets a child go without deleting it
// clears the child's link, so a listed child's link always names its holder and a released one
// never names a group that may be gone.
//
// New cell: dirty, displayed, layout disabled, at (0, 0), size (0, 0), no parent. Destroying a
// cell notifies nobody.
//
// Threads: the UI thread only; no locks. Listeners run synchronously and may re-enter the layout.

#include "Zephal/Core/2DRectangle.h"
#include "Zephal/Core/Align.h"
#include "Zephal/Core/Dirty.h"
#include "Zephal/Core/EventProvider.h"
#include "Zephal/Graphics/2DGraphicsBase.h"
#include "Zephal/Layout/LayoutOptions.h"

#include <utility>

namespace Zephal
{
namespace Layout
{

class IGroupLayoutCell;

class ILayoutCell : public virtual Graphics::I2DSize
{
public:
    virtual void Clear() = 0;
    virtual void Arrange(const Core::C2DPoint& position) = 0;
    virtual void UpdateLayout() = 0;
    virtual void Layout() = 0;
    virtual void Place(const Core::C2DPoint& position) = 0;
    virtual bool HasParent() const = 0;
    virtual void SetParent(IGroupLayoutCell* parent) = 0;
    virtual void RemoveFromParent() = 0;
    virtual void SetDisplayed(bool displayed) = 0;
    virtual bool IsDisplayed() const = 0;
    virtual bool IsDisplayedInTree() const = 0;
    virtual void SetLayoutEnabled(bool enabled) = 0;
    virtual bool IsLayoutEnabled() const = 0;
    virtual void Invalidate() = 0;
};

// A group's internal alignment, set in one call.
typedef std::pair<Core::Align::EHAlign, Core::Align::EVAlign> CAlignPair;

class IGroupLayoutCell : public virtual ILayoutCell
{
public:
    // Adds child with a copy of options; answers the stored copy, or null when refused.
    // ownership 1: the group deletes the child when it removes it with deletion, is cleared or
    // is destroyed; any other value leaves the child to its creator.
    virtual ILayoutOptions* AddCell(ILayoutCell* child, CLayoutOptions options, int ownership) = 0;
    virtual void RemoveCell(ILayoutCell* child, bool deleteIt) = 0;
    virtual void SetActiveCell(ILayoutCell* child) = 0;
    virtual ILayoutCell* GetActiveCell() const = 0;
    virtual void SetAutoWidth(bool autoWidth) = 0;
    virtual void SetAutoHeight(bool autoHeight) = 0;
    virtual void SetPreferredSize(const Core::C2DSize& size) = 0;
    virtual void SetInternalAlign(const CAlignPair& align) = 0;
    virtual void SetInternalHAlign(Core::Align::EHAlign align) = 0;
    virtual Core::Align::EHAlign GetInternalHAlign() const = 0;
    virtual void SetInternalVAlign(Core::Align::EVAlign align) = 0;
    virtual Core::Align::EVAlign GetInternalVAlign() const = 0;
    virtual void SetHMargin(int margin) = 0;
    virtual int GetHMargin() const = 0;
    virtual void SetVMargin(int margin) = 0;
    virtual int GetVMargin() const = 0;
};

class CLayoutCell : public virtual ILayoutCell
{
public:
    CLayoutCell() { m_Dirty.SetDirty(); }
    CLayoutCell(const CLayoutCell&) = delete;
    CLayoutCell& operator=(const CLayoutCell&) = delete;
    ~CLayoutCell() override {}

    Core::C2DSize GetSize() const override { return m_Size; }
    Core::IEventProvider& GetSizeEvents() override { return m_SizeEvents; }
    void SetSize(const Core::C2DSize& size) override;

    void Arrange(const Core::C2DPoint& position) override;
    void UpdateLayout() override;
    bool HasParent() const override { return m_Parent != nullptr; }
    void SetParent(IGroupLayoutCell* parent) override { m_Parent = parent; }
    void RemoveFromParent() override;
    void SetDisplayed(bool displayed) override;
    bool IsDisplayed() const override { return m_Displayed; }
    bool IsDisplayedInTree() const override;
    void SetLayoutEnabled(bool enabled) override;
    bool IsLayoutEnabled() const override { return m_LayoutEnabled; }
    void Invalidate() override;

    // The top-left corner given by the last Place.
    Core::C2DPoint GetPosition() const { return m_Position; }
    bool IsDirty() const { return m_Dirty.IsDirty(); }

protected:
    void SetPosition(const Core::C2DPoint& position) { m_Position = position; }
    void SetDirty() { m_Dirty.SetDirty(); }
    void ClearDirty() { m_Dirty.ClearDirty(); }
    IGroupLayoutCell* GetParent() const { return m_Parent; }

private:
    Core::CDirty m_Dirty;
    Core::C2DPoint m_Position;
    Core::C2DSize m_Size;
    IGroupLayoutCell* m_Parent = nullptr; // not owned: the group that lists this cell
    Core::CEventProvider m_SizeEvents;
    bool m_LayoutEnabled = false;
    bool m_Displayed = true;
    bool m_DisplayChanged = false;
};

} // namespace Layout
} // namespace Zephal
