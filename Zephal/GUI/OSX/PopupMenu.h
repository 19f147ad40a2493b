#pragma once
// CPopupMenu: a context menu that Show pops up at a screen point and that reports the index of
// the chosen item.
//
// - Show(parent, screenPoint): the chosen index is reset to -1; the point is taken into the
//   parent's view and the menu tracks at a 10 x 10 rectangle there (through a temporary pop-up
//   cell, first item over the point) until a choice or a dismissal. A chosen item runs its
//   action (if any) before Show returns. Answers the index, -1 when dismissed, when an item of a
//   sub-menu was chosen (it runs in the sub-menu), or when the parent has no view.
// - Can be shown any number of times.
//
// Threads: the UI thread only; Show runs menu tracking (a nested run loop).
#include "Zephal/Core/2DRectangle.h"
#include "Zephal/GUI/OSX/MenuBase.h"

namespace Zephal
{
namespace GUI
{

class IWidget;

class CPopupMenu : public CMenuBase
{
public:
    CPopupMenu();
    void OnItemSelected(int index) override;
    int Show(IWidget& parent, const Core::C2DPoint& screenPoint);
    int GetSelectedIndex() const { return m_SelectedIndex; }

private:
    int m_SelectedIndex;
};

} // namespace GUI
} // namespace Zephal
