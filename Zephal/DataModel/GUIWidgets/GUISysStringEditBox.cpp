/*
 * Binds a native text field to a string by handing the field the control held in the box's own
 * first base.
 */
#include "Zephal/DataModel/GUIWidgets/GUISysStringEditBox.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

CGUISysStringEditBox::CGUISysStringEditBox(Controls::IStringObject& string)
    : Core::TRefHolder<Controls::CStringControl, 0>(string), CTextEditBoxBase(&m_Held)
{
    SetChangeOnType(true);
}

CGUISysStringEditBox::~CGUISysStringEditBox() {}

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
