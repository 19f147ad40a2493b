/*
 * Builds a ruler without mouse input whose graphics use the X settings of its own viewer, so the
 * viewer is built first.
 */
#include "Zephal/DataModel/GUIWidgets/GUIXCurveRuler.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

CGUIXCurveRuler::CGUIXCurveRuler(Controls::IConstCurveObject& curve)
    : m_Viewer(curve), m_Graphics(m_Viewer.GetXConfig())
{
    ConnectGraphics();
    SetMouseSensitive(false);
}

CGUIXCurveRuler::~CGUIXCurveRuler()
{
    DisconnectGraphics();
}

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
