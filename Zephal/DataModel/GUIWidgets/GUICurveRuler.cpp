/*
 * Builds a ruler over one curve axis, chosen once at construction.
 */
#include "Zephal/DataModel/GUIWidgets/GUICurveRuler.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

CGUICurveRuler::CGUICurveRuler(Controls::IConstCurveObject& curve, bool vertical)
    : m_Viewer(curve), m_Graphics(vertical ? m_Viewer.GetYConfig() : m_Viewer.GetXConfig())
{
    // Set before ConnectGraphics, so the drawer is attached with its orientation in place; a
    // horizontal ruler keeps the drawer's default.
    if (vertical)
        m_Graphics.SetVertical(1);
    ConnectGraphics();
    SetMouseSensitive(false);
}

CGUICurveRuler::~CGUICurveRuler()
{
    DisconnectGraphics();
}

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
