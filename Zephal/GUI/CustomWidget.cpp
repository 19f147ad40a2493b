/*
 * Makes the widget's view inside its parent's and reports whether it exists.
 */
#include "Zephal/GUI/CustomWidget.h"

namespace Zephal
{
namespace GUI
{

bool CCustomWidget::CreateSystemObject(IWidget& parent)
{
    CreateNSViewInParent(parent);
    return IsCreated();
}

} // namespace GUI
} // namespace Zephal
