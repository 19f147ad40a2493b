/*
 * Hands the native text field a pointer to the control held beside it.
 */
#include "Zephal/DataModel/GUIWidgets/GUISysParamTextEditBox.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

CGUISysParamTextEditBox::CGUISysParamTextEditBox(Controls::IParamObject& param)
    : Core::TRefHolder<Controls::CParamTextControl, 0>(param), CTextEditBoxBase(&m_Held)
{
    // Keeps half-typed numbers, such as the 1 of 12, from reaching the parameter.
    SetChangeOnType(false);
}

CGUISysParamTextEditBox::~CGUISysParamTextEditBox() {}

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
