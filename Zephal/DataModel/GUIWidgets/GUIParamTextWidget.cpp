/*
 * Shows a read-only parameter as text, passing it from viewer to drawer.
 */
#include "Zephal/DataModel/GUIWidgets/GUIParamTextWidget.h"

#include "Zephal/GUI/NativeOperations.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

// The viewer is declared before the drawer that reads it, so it is built first and destroyed last.
CGUIParamTextWidget::CGUIParamTextWidget(Controls::IConstParamObject& param)
    : m_TextViewer(param), m_TextDrawer(m_TextViewer)
{
    m_TextDrawer.SetBackgroundColor(
        GUI::Platform::GetSystemColor(GUI::Platform::kSystemTextBackgroundColor));
    m_TextDrawer.SetTextColor(GUI::Platform::GetSystemColor(GUI::Platform::kSystemTextColor));
    ConnectGraphics();
    SetMouseSensitive(false);
}

CGUIParamTextWidget::~CGUIParamTextWidget()
{
    // The drawer must be detached while it is still alive.
    DisconnectGraphics();
}

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
