/*
 * Gives the action button base a factory that builds the picture drawer over the pushable state
 * passed in; the base does the rest.
 */
#include "Zephal/DataModel/GUIWidgets/GUIImageActionButton.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

CGUIImageActionButton::CGUIImageActionButton(Objects::IConstAction& action)
    : TGUIActionButtonBase<CPushableImageWidgetGraphics>(
          action, [](CPushableWidgetState& state) { return CPushableImageWidgetGraphics(state); })
{
}

CGUIImageActionButton::~CGUIImageActionButton() {}

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
