/*
 * Keeps the nine-picture drawer connected to the widget from the constructor's body to the start
 * of the destructor.
 */
#include "Zephal/DataModel/GUIWidgets/GUIImageGroupBox.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

CGUIImageGroupBox::CGUIImageGroupBox()
{
    ConnectGraphics();
    SetMouseSensitive(false);
}

CGUIImageGroupBox::~CGUIImageGroupBox()
{
    DisconnectGraphics();
}

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
