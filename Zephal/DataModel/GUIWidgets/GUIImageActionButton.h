#pragma once
// CGUIImageActionButton: a window-less button that runs a data-model action when clicked
// (CActionButtonUserControl) and shows its visual state through five state pictures
// (CPushableImageWidgetGraphics). The widget is enabled exactly when its action is.
//
// Contract: as TGUIActionButtonBase (action slot, enable following, construction and
// destruction order), with the state-picture drawer.
//
// Ownership: the actions are borrowed and must outlive the button or be replaced first.
//
// Threads: UI thread only.

#include "Zephal/DataModel/GUIWidgets/GUIActionButtonBase.h"
#include "Zephal/DataModel/GUIWidgets/PushableImageWidgetGraphics.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

class CGUIImageActionButton : public TGUIActionButtonBase<CPushableImageWidgetGraphics>
{
public:
    explicit CGUIImageActionButton(Objects::IConstAction& action);
    ~CGUIImageActionButton() override;

    CPushableImageWidgetGraphics& GetStateGraphics() { return GetDrawer(); }
};

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
