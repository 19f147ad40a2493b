#pragma once
// CGUIXCurveRuler: the horizontal ruler of a curve's X axis (the skin element CURVE_XSCALE), a
// CGUICurveRuler over the viewer's X settings.
//
// Threads: UI thread only.

#include "Zephal/DataModel/GUIWidgets/GUICurveRuler.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

class CGUIXCurveRuler : public CGUICurveRuler
{
public:
    explicit CGUIXCurveRuler(Controls::IConstCurveObject& curve) : CGUICurveRuler(curve, false) {}
};

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
