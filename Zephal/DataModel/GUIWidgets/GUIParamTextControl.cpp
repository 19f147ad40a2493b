/*
 * Combines the knob base's editing with a text drawing of the same parameter, so input changes the
 * value and the viewer supplies its text.
 */
#include "Zephal/DataModel/GUIWidgets/GUIParamTextControl.h"

#include "Zephal/GUI/NativeOperations.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

CGUIParamTextControl::CGUIParamTextControl(Controls::IParamObject& param, bool transparent)
    : CParamKnobWidgetBase(param), m_TextViewer(param), m_Graphics(m_TextViewer, m_State)
{
    SetAutoFocus(true);
    SetMouseSensitive(true);
    ConnectGraphics();
    Graphics::CTextDrawer& drawer = m_Graphics.GetTextDrawer();
    drawer.SetTransparent(transparent);
    drawer.SetBackgroundColor(
        GUI::Platform::GetSystemColor(GUI::Platform::kSystemTextBackgroundColor));
    drawer.SetTextColor(GUI::Platform::GetSystemColor(GUI::Platform::kSystemTextColor));
}

CGUIParamTextControl::~CGUIParamTextControl()
{
    // Gestures end while the viewer and graphics still exist; both are destroyed before the base's
    // control and state, which the graphics refer to.
    AbandonGestures();
    DisconnectGraphics();
}

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
