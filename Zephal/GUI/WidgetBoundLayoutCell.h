#pragma once
// CWidgetBoundLayoutCell: what the group layout cells bound to a widget (a light one or a
// native one) share: the visible flag and how it shows the widget, and the first-layout rule
// for the preferred size.
//
// - The visible flag starts as given (the widget's IsShown). SetVisible(b) stores b and shows
//   the widget at once when b holds and the cell is displayed in the tree, else hides it; no
//   comparison, every call shows or hides. ShowAsPlaced does the same with the stored flag.
// - SetPreferredSize: the group's, and records that a preferred size was given.
//   TakeFirstPreferredSize (from the derived Layout): the first time, unless SetPreferredSize
//   came before, the widget's current size becomes the preferred size, stored without
//   invalidating (the cell is already laying out).
//
// Threads: the UI thread only; nothing is locked.

#include "Zephal/Layout/GroupLayoutCell.h"

namespace Zephal
{
namespace GUI
{

class CWidgetBoundLayoutCell : public Layout::CGroupLayoutCell
{
public:
    virtual void SetVisible(bool visible);
    virtual bool IsVisible() const { return m_Visible; }

    void SetPreferredSize(const Core::C2DSize& size) override;

protected:
    CWidgetBoundLayoutCell(int width, int height, int hMargin, int vMargin, int spacing,
                           int layoutType, bool visible);

    // The bound widget's show / hide, and its current size.
    virtual void ShowWidget(bool shown) = 0;
    virtual Core::C2DSize GetWidgetSize() const = 0;

    // Shows the widget when the cell is displayed in the tree and visible, else hides it.
    void ShowAsPlaced();
    void TakeFirstPreferredSize();

private:
    bool m_PreferredSizeSet = false;
    bool m_Visible;
};

} // namespace GUI
} // namespace Zephal
