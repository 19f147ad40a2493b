/*
 * Ties the curve drawer to the widget's lifetime. The viewer is declared before the drawer, which
 * needs it at construction.
 */
#include "Zephal/DataModel/GUIWidgets/GUICurveViewer.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

CGUICurveViewer::CGUICurveViewer(Controls::IConstCurveObject& curve)
    : m_Viewer(curve), m_Graphics(m_Viewer)
{
    ConnectGraphics();
    SetMouseSensitive(false);
}

CGUICurveViewer::~CGUICurveViewer()
{
    // The members are still alive in this body.
    DisconnectGraphics();
}

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
