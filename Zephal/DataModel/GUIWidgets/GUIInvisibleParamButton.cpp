#include "Zephal/DataModel/GUIWidgets/GUIInvisibleParamButton.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

CGUIInvisibleParamButton::CGUIInvisibleParamButton(Controls::IParamObject& param)
    : TGUIParamPushWidgetBase<Graphics::C2DEmptyGraphics, CButtonUserControl>(
          param, [](Controls::CParamControl&, CPushableWidgetState&)
          { return Graphics::C2DEmptyGraphics(Core::C2DSize(0, 0), true, true); })
{
    // The right button resets the parameter.
    SetUsesRightButton(true);
}

CGUIInvisibleParamButton::~CGUIInvisibleParamButton() {}

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
