#pragma once
// CGraphCoordinates: the pixel arithmetic shared by the graph drawers (curve graphs, grids,
// rulers, XY curves).
//
// Contract:
// - Round(v) is v + 0.5 truncated toward zero, in double: the rounding every graph uses to turn a
//   position times a length into a pixel.
// - ToPixel(v, size) and ToFloat(v, size) turn a coordinate computed in double into the int or
//   float the surface takes, held to [-kMargin, size + kMargin]. A curve may answer anything (a
//   silent spectrum is -inf dB, a zoom of 10^6 puts the origin millions of pixels away): a value
//   beyond the int range must never reach an int conversion, and the clip cuts everything
//   outside the drawer anyway. NaN goes to the low end.
// - kMaxSamples bounds the samples of one curve draw, kMaxBitmapEdge the edge of a computed
//   strip or map (the bitmap limit of the whole program).
// - WalkStart(origin, step, forward, limit): the first position of a walk that steps from the
//   origin forward (+step) or backward (-step) and only draws what lies on the other side of
//   limit (forward: positions above it, backward: positions below it). An origin in [0, 1]
//   starts one step away, as a plain walk would; an origin beyond the limit skips the steps
//   that cannot reach the drawer (one step early, so float rounding never skips a line), so a
//   walk from a far origin costs no more than one across the drawer.
//
// Threads: plain functions, no state.

#include "Zephal/Core/Limits.h"

#include <cmath>

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

class CGraphCoordinates
{
public:
    static constexpr int kMargin = 16384;
    static constexpr int kMaxSamples = Core::Limits::kMaxStoredItems;
    static constexpr int kMaxBitmapEdge = Core::Limits::kMaxImageEdge;

    static double Round(double value) { return std::trunc(value + 0.5); }

    static double Hold(double value, int size)
    {
        const double low = -static_cast<double>(kMargin);
        const double high = static_cast<double>(size) + kMargin;
        if (!(value >= low)) // NaN included
            return low;
        if (value > high)
            return high;
        return value;
    }
    static int ToPixel(double value, int size) { return static_cast<int>(Hold(value, size)); }
    static float ToFloat(double value, int size) { return static_cast<float>(Hold(value, size)); }

    static float WalkStart(float origin, float step, bool forward, double limit)
    {
        const bool inside = origin >= 0.0f && origin <= 1.0f;
        double k = 1.0;
        if (!inside && std::isfinite(origin) && std::isfinite(limit) && step > 0.0f)
        {
            const double distance = forward ? limit - double(origin) : double(origin) - limit;
            const double skip = std::ceil(distance / double(step)) - 1.0;
            if (skip > k)
                k = skip;
        }
        return static_cast<float>(forward ? double(origin) + k * double(step)
                                          : double(origin) - k * double(step));
    }

    // A float count held to [low, high] as an int (NaN gives low).
    static int ToCount(double value, int low, int high)
    {
        if (!(value >= low))
            return low;
        if (value > high)
            return high;
        return static_cast<int>(value);
    }
};

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
