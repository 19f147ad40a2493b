/*
 * Builds one string control and uses it for both display and editing: the text drawer is
 * constructed from it, and the mouse handler reaches it through the widget. A left click hands it
 * to a panel, while a right press writes to it directly.
 */
#include "Zephal/DataModel/GUIWidgets/GUIStringEditableViewer.h"

#include "Zephal/DataModel/GUIWidgets/GUISysStringFineEditDialog.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

CGUIStringEditableViewer::CMouseEvents::CMouseEvents(GUI::IMouseTarget* next,
                                                     CGUIStringEditableViewer& widget)
    : GUI::CMouseTarget(next), m_Widget(widget)
{
}

CGUIStringEditableViewer::CMouseEvents::~CMouseEvents() {}

void CGUIStringEditableViewer::CMouseEvents::OnLeftClick(const GUI::IMouseEvent& event)
{
    Core::C2DPoint point = event.GetPosition();
    m_Widget.ClientToScreen(point);
    // The lambda copies this pointer, so it refers to the control itself and not to a local of
    // this call.
    Controls::IStringObject* string = &m_Widget.m_StringControl;
    m_Dialog.Open(m_Widget, point, [string]() { return new CGUISysStringFineEditDialog(*string); });
    GUI::CMouseTarget::OnLeftClick(event);
}

void CGUIStringEditableViewer::CMouseEvents::OnRightButtonDown(const GUI::IMouseEvent&)
{
    Controls::CStringControl& control = m_Widget.m_StringControl;
    control.BeginCapture();
    control.SetValue(control.GetInfo().GetDefault());
    control.EndCapture();
}

// The qualified GetMouseController call bypasses this class's override, which would return
// m_MouseEvents itself and make the handler its own next target.
CGUIStringEditableViewer::CGUIStringEditableViewer(Controls::IStringObject& string,
                                                   bool transparent)
    : m_StringControl(string), m_TextDrawer(m_StringControl),
      m_MouseEvents(&CLightWidget::GetMouseController(), *this)
{
    m_TextDrawer.SetTransparent(transparent);
    SetMouseSensitive(true);
    // A right click restores the default text.
    SetUsesRightButton(true);
    ConnectGraphics();
}

CGUIStringEditableViewer::~CGUIStringEditableViewer()
{
    DisconnectGraphics();
}

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
