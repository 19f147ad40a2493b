#pragma once
// CWidgetLayoutCell: a group layout cell bound to a native widget. The cell's position, size and
// displayed state drive the widget; the cell's children are laid out inside the widget's client
// area through an inner content cell.
//
// Structure: the cell itself is a column without margins or spacing whose only child is the
// content cell (a member, held with ownership 0) at the origin of the widget's client rectangle
// (fixed h and v positions). The content cell has the margins, spacing and layout type given to
// the constructor and sizes itself to its children (auto width and height on).
//
// - Construction (widget, h margin, v margin, spacing, layout type): preferred size = the
//   widget's size, auto width and auto height off. The visible flag starts as the widget's
//   IsShown.
// - AddCell, Clear, SetInternalAlign and the single-axis internal alignments (setters and
//   getters) act on the content cell, so children added here have the content cell as parent.
//   Adding the cell to itself is refused (null). RemoveContentCell(child) removes a child of the
//   content cell, deleting it when it is owned. RemoveCell, SetActiveCell, GetActiveCell and
//   the margins are the outer cell's own.
// - SetEnclosingLightWidget: the light widget inside which the native widget lies (borrowed).
// - Layout: the first Layout takes the widget's current size as preferred size unless
//   SetPreferredSize was called before. When dirty, the content is measured and the size
//   becomes, on an axis whose auto flag is on, the content plus the widget's frame around its
//   client area (width: outer content width + widget width - client width - client x), and the
//   preferred size on the other axis; one size change, one size event.
// - Place(p): shows the widget when the cell is displayed in the tree and visible (hides it
//   otherwise); moves it to p, plus the enclosing light widget's position in the system parent
//   when the widget has a native view and an enclosing light widget is set, minus the origin of
//   the parent widget's client rectangle when it has a parent; gives it the cell's size; sizes
//   the content cell to the widget's client size and places it at the client origin, its
//   children inside it. The cell's position is p.
// - SetVisible(b): stores b and shows the widget at once when b holds and the cell is displayed
//   in the tree, else hides it. No comparison.
//
// Ownership: the widget and the enclosing light widget are borrowed and must outlive the cell;
// neither is touched on destruction. The content cell is taken out of the outer cell before it
// dies, with layout off, so the outer group never reaches a destroyed member and nothing is laid
// out while the cell goes.
//
// Threads: the UI thread only; nothing is locked.

#include "Zephal/GUI/LightWidget.h"
#include "Zephal/GUI/Widget.h"
#include "Zephal/GUI/WidgetBoundLayoutCell.h"

namespace Zephal
{
namespace GUI
{

class CWidgetLayoutCell : public CWidgetBoundLayoutCell
{
public:
    // widget must not be null.
    CWidgetLayoutCell(IWidget* widget, int hMargin, int vMargin, int spacing, int layoutType);
    ~CWidgetLayoutCell() override;

    virtual void RemoveContentCell(Layout::ILayoutCell* child);

    void Clear() override;
    void Layout() override;
    void Place(const Core::C2DPoint& position) override;
    Layout::ILayoutOptions* AddCell(Layout::ILayoutCell* child, Layout::CLayoutOptions options,
                                    int ownership) override;
    void SetInternalAlign(const Layout::CAlignPair& align) override;
    void SetInternalHAlign(Core::Align::EHAlign align) override;
    Core::Align::EHAlign GetInternalHAlign() const override;
    void SetInternalVAlign(Core::Align::EVAlign align) override;
    Core::Align::EVAlign GetInternalVAlign() const override;

    void SetEnclosingLightWidget(ILightWidget* lightWidget)
    {
        m_EnclosingLightWidget = lightWidget;
    }
    ILightWidget* GetEnclosingLightWidget() const { return m_EnclosingLightWidget; }
    IWidget* GetWidget() const { return m_Widget; }
    // The inner cell that holds the children, for reading its size and position.
    const Layout::CGroupLayoutCell& GetContentCell() const { return m_ContentCell; }

protected:
    void ShowWidget(bool shown) override { m_Widget->Show(shown); }
    Core::C2DSize GetWidgetSize() const override { return m_Widget->GetSize(); }

private:
    IWidget* m_Widget;                    // borrowed: outlives the cell
    ILightWidget* m_EnclosingLightWidget; // borrowed, may be null
    Layout::CGroupLayoutCell m_ContentCell;
};

} // namespace GUI
} // namespace Zephal
