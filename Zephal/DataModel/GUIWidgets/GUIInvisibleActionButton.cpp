/*
 * Reuses the action button base with a drawer that paints nothing.
 */
#include "Zephal/DataModel/GUIWidgets/GUIInvisibleActionButton.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

// The factory ignores the pushable state, so a press or hover has no way to reach the drawer.
CGUIInvisibleActionButton::CGUIInvisibleActionButton(Objects::IConstAction& action)
    : TGUIActionButtonBase<Graphics::C2DEmptyGraphics>(
          action, [](CPushableWidgetState&)
          { return Graphics::C2DEmptyGraphics(Core::C2DSize(0, 0), true, true); })
{
}

CGUIInvisibleActionButton::~CGUIInvisibleActionButton() {}

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
