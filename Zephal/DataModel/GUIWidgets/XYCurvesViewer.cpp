/*
 * Assembles a graph widget from two curve viewers and a drawer, constructed in that order because
 * the drawer subscribes to both viewers.
 */
#include "Zephal/DataModel/GUIWidgets/XYCurvesViewer.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

CXYCurvesViewer::CXYCurvesViewer(Controls::IConstCurveObject& xCurve,
                                 Controls::IConstCurveObject& yCurve)
    : m_XCurveViewer(xCurve), m_YCurveViewer(yCurve), m_Graphics(m_XCurveViewer, m_YCurveViewer)
{
    ConnectGraphics();
    SetMouseSensitive(false);
}

CXYCurvesViewer::~CXYCurvesViewer()
{
    // Done while the drawer still exists.
    DisconnectGraphics();
}

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
