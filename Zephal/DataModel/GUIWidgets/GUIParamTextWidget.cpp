#include "Zephal/DataModel/GUIWidgets/GUIParamTextWidget.h"

#include "Zephal/GUI/NativeOperations.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

namespace
{
const int kSystemTextColor = 0;
const int kSystemTextBackgroundColor = 2;
} // namespace

CGUIParamTextWidget::CGUIParamTextWidget(Controls::IConstParamObject& param)
    : m_TextViewer(param), m_TextDrawer(m_TextViewer)
{
    m_TextDrawer.SetBackgroundColor(GUI::Platform::GetSystemColor(kSystemTextBackgroundColor));
    m_TextDrawer.SetTextColor(GUI::Platform::GetSystemColor(kSystemTextColor));
    ConnectGraphics();
    SetMouseSensitive(false);
}

CGUIParamTextWidget::~CGUIParamTextWidget()
{
    DisconnectGraphics();
}

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
