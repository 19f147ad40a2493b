#pragma once
// CGUIYCurveRuler: the vertical ruler of a curve's Y axis (the skin element CURVE_YSCALE), a
// CGUICurveRuler over the viewer's Y settings.
//
// Threads: UI thread only.

#include "Zephal/DataModel/GUIWidgets/GUICurveRuler.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

class CGUIYCurveRuler : public CGUICurveRuler
{
public:
    explicit CGUIYCurveRuler(Controls::IConstCurveObject& curve) : CGUICurveRuler(curve, true) {}
};

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
