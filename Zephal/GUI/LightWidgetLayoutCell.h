#pragma once
// CLightWidgetLayoutCell: a group layout cell bound to a light widget. The cell's position, size
// and displayed state drive the widget, and the cell's children are laid out in the widget's own
// coordinates (the children of the cell are normally the cells of the widget's child widgets).
//
// - Construction (widget, h margin, v margin, spacing, layout type): a group whose preferred size
//   is the size of the widget's graphics, with auto width and auto height off, so the cell keeps
//   that size whatever its children need until someone switches the flags on. The visible flag
//   starts as the widget's IsShown.
// - Layout: the first Layout takes the graphics' current size as preferred size, unless
//   SetPreferredSize was called before; then the group's Layout. Later size changes of the
//   graphics do not change the preferred size.
// - Place(p): shows the widget when the cell is displayed in the tree and visible (hides it
//   otherwise), moves it to p (a position in the parent light widget's coordinates), gives its
//   graphics the cell's size and places the children from (0, 0); the cell's position is p.
// - SetVisible(b): stores b and shows the widget at once when b holds and the cell is displayed
//   in the tree, else hides it. No comparison: every call shows or hides.
// - SetPreferredSize: the group's, and records that a preferred size was given.
//
// The widget moves, resizes, shows and hides only when the cell is placed or SetVisible is
// called; a cell hidden in the tree (its own flag or an ancestor's) hides its widget the next time
// it is placed, whatever its visible flag says.
//
// Ownership: the widget is borrowed; it must outlive the cell, which neither deletes it nor
// touches it on destruction. Children follow the group's ownership flags.
//
// Threads: the UI thread only; nothing is locked.

#include "Zephal/GUI/LightWidget.h"
#include "Zephal/GUI/WidgetBoundLayoutCell.h"

namespace Zephal
{
namespace GUI
{

class CLightWidgetLayoutCell : public CWidgetBoundLayoutCell
{
public:
    // widget must not be null.
    CLightWidgetLayoutCell(ILightWidget* widget, int hMargin, int vMargin, int spacing,
                           int layoutType);
    ~CLightWidgetLayoutCell() override {}

    void Layout() override;
    void Place(const Core::C2DPoint& position) override;

    ILightWidget* GetWidget() const { return m_Widget; }

protected:
    void ShowWidget(bool shown) override { m_Widget->Show(shown); }
    Core::C2DSize GetWidgetSize() const override { return m_Widget->GetGraphics().GetSize(); }

private:
    ILightWidget* m_Widget; // borrowed: outlives the cell
};

} // namespace GUI
} // namespace Zephal
