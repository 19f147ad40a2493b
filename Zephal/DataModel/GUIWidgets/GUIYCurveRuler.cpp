/*
 * Builds a ruler without mouse input on the Y settings of its own viewer, turning the graphics
 * vertical before they are connected.
 */
#include "Zephal/DataModel/GUIWidgets/GUIYCurveRuler.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

CGUIYCurveRuler::CGUIYCurveRuler(Controls::IConstCurveObject& curve)
    : m_Viewer(curve), m_Graphics(m_Viewer.GetYConfig())
{
    m_Graphics.SetVertical(1);
    ConnectGraphics();
    SetMouseSensitive(false);
}

CGUIYCurveRuler::~CGUIYCurveRuler()
{
    DisconnectGraphics();
}

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
