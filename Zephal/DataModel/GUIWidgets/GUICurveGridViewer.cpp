/*
 * Builds a grid drawer over both axis settings of one curve viewer.
 */
#include "Zephal/DataModel/GUIWidgets/GUICurveGridViewer.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

CGUICurveGridViewer::CGUICurveGridViewer(Controls::IConstCurveObject& curve)
    : m_Viewer(curve), m_Graphics(m_Viewer.GetXConfig(), m_Viewer.GetYConfig())
{
    ConnectGraphics();
    SetMouseSensitive(false);
}

CGUICurveGridViewer::~CGUICurveGridViewer()
{
    // Members die only after this body, so the drawer still exists here.
    DisconnectGraphics();
}

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
