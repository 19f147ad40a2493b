/*
 * Makes the native view through the inherited creation calls and answers from the widget's
 * resulting state, not from the calls.
 */
#include "Zephal/GUI/IsolationWidget.h"

namespace Zephal
{
namespace GUI
{

bool CIsolationWidget::CreateSystemObject(IWidget& parent)
{
    CreateNSViewInParent(parent);
    return IsCreated();
}

bool CIsolationWidget::CreateInSystemView(NativeViewHandle view)
{
    CreateNSViewInSystemParent(view);
    return IsCreated();
}

} // namespace GUI
} // namespace Zephal
