/*
 * Shows a native context menu at a screen point and answers which item was chosen. Show stays in
 * the cell's tracking call until the menu closes; a choice made meanwhile arrives through
 * OnItemSelected, which leaves the index in m_SelectedIndex for Show to return.
 */
#include "Zephal/GUI/OSX/PopupMenu.h"

#include "Platform/Kit/NSMenu.h"
#include "Platform/Kit/NSPopUpButton.h"
#include "Platform/Kit/NSView.h"
#include "Zephal/GUI/NativeOperations.h"
#include "Zephal/GUI/OSX/OSXGUIUtils.h"
#include "Zephal/GUI/Widget.h"

namespace Zephal
{
namespace GUI
{

namespace Kit = ::Platform::Kit;

CPopupMenu::CPopupMenu() : CMenuBase(""), m_SelectedIndex(-1) {}

void CPopupMenu::OnItemSelected(int index)
{
    // The index is stored after the action has run, so an action that shows this same menu again
    // cannot leave the nested result in the field.
    RunItemAction(index);
    m_SelectedIndex = index;
}

int CPopupMenu::Show(IWidget& parent, const Core::C2DPoint& screenPoint)
{
    m_SelectedIndex = -1;
    Kit::id viewHandle = static_cast<Kit::id>(parent.GetSystemHandle());
    Kit::CNSView* view = OSXGUIUtils::AsNSView(viewHandle);
    auto* menu = dynamic_cast<Kit::CNSMenu*>(Kit::AsKitObject(m_Menu));
    if (!view || !menu)
        return -1;
    Core::C2DPoint point = screenPoint;
    NativeView::ScreenToClient(viewHandle, point);
    Kit::NSRect rect =
        OSXGUIUtils::RectToNativeInView(viewHandle, Core::C2DRectangle(point.x, point.y, 10, 10));
    Kit::CNSPopUpButtonCell* cell = Kit::CNSPopUpButtonCell::New(nullptr, false);
    cell->SetAltersStateOfSelectedItem(false);
    cell->SetAutoenablesItems(false);
    cell->SetMenu(menu);
    if (menu->NumberOfItems() > 0)
        cell->SelectItemAtIndex(0);
    cell->PerformClickWithFrame(rect, view);
    Kit::Release(cell);
    return m_SelectedIndex;
}

} // namespace GUI
} // namespace Zephal
