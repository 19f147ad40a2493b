#pragma once
// CGUIInvisibleActionButton: the action button with nothing drawn. A transparent rectangle
// laid over a skin's artwork runs a data-model action when clicked (CActionButtonUserControl);
// the pushable state still changes, visible to nothing. The whole rectangle takes the mouse.
//
// Contract: as TGUIActionButtonBase (action slot, enable following, construction and
// destruction order), with an empty hittable drawer of size (0, 0) that follows the widget's
// size.
//
// Ownership: the actions are borrowed and must outlive the button or be replaced first.
//
// Threads: UI thread only.

#include "Zephal/DataModel/GUIWidgets/GUIActionButtonBase.h"
#include "Zephal/Graphics/2DEmptyGraphics.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

class CGUIInvisibleActionButton : public TGUIActionButtonBase<Graphics::C2DEmptyGraphics>
{
public:
    explicit CGUIInvisibleActionButton(Objects::IConstAction& action);
    ~CGUIInvisibleActionButton() override;

    Graphics::C2DEmptyGraphics& GetEmptyGraphics() { return GetDrawer(); }
};

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
