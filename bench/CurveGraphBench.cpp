// The curve graph drawn as the editor draws it: a 1,023-point table curve (a spectrum over a
// logarithmic frequency axis, in dB) on a 600 x 300 graph with anti-aliasing, into a 24-bit
// bitmap surface, whose lines take the software path. Two rows: a continuous X axis (one
// sample per pixel, 600) and an X axis with 1,023 positions (one sample per table point).
// Thread CPU per draw, the best of 20 batches of 50 draws, against 0.3 ms of a 2 ms frame, and
// the heap allocations of one draw after the first (none: the drawer keeps its point array).
//
// The widget library cannot be linked into a program until the GUI toolkit carries its native
// layer, so this program compiles the drawer alone (bench/CMakeLists.txt).

#include "Bench.h"

#include "Zephal/DataModel/Controls/CurveViewer.h"
#include "Zephal/DataModel/GUIWidgets/CurveGraphics.h"
#include "Zephal/DataModel/Objects/CaptureCurve.h"
#include "Zephal/DataModel/Objects/ParamInfo.h"
#include "Zephal/Graphics/Bitmap.h"
#include "Zephal/Math/LUTFunction.h"

#include <cmath>
#include <memory>

namespace Bench
{

namespace
{

float Spectrum(float frequency)
{
    const float octave = std::log2(frequency / 20.0f);
    return -60.0f + 25.0f * std::sin(octave * 2.1f) + 10.0f * std::cos(octave * 7.3f);
}

double MillisecondsPerDraw(Zephal::DataModel::GUIWidgets::CCurveGraphics& graphics,
                           Zephal::Graphics::IDrawSurface& surface)
{
    const int draws = 50;
    for (int i = 0; i < draws; ++i)
        graphics.Draw(surface, nullptr);
    double best = 1e30;
    for (int batch = 0; batch < 20; ++batch)
    {
        const double start = ThreadSeconds();
        for (int i = 0; i < draws; ++i)
            graphics.Draw(surface, nullptr);
        const double each = (ThreadSeconds() - start) / draws;
        if (each < best)
            best = each;
    }
    return best * 1e3;
}

} // namespace

void RunCurveGraphBenchmarks(CTable& table)
{
    using namespace Zephal;
    DataModel::Objects::CCaptureCurve curve;
    curve.GetInfo().SetXInfo(DataModel::Objects::CParamInfo(2, 20, 20000, 1000, "f", "Hz", ""));
    curve.GetInfo().SetYInfo(DataModel::Objects::CParamInfo(2, -120, 0, -120, "level", "dB", ""));
    curve.SetValue(Math::CConstrainedSplineLUTFunction(1023, Spectrum, 20.0f, 20000.0f));
    DataModel::Controls::CCurveViewer viewer(curve);
    viewer.GetXConfig().SetLogScale(true);
    DataModel::GUIWidgets::CCurveGraphics graphics(viewer);
    graphics.SetSize(Core::C2DSize(600, 300));
    graphics.SetAntiAlias(true);
    graphics.SetColor(Graphics::CColor(255, 200, 0));
    Graphics::CDIBBitmap bitmap(Core::C2DSize(600, 300), 24);
    std::unique_ptr<Graphics::IDrawSurface> surface(bitmap.CreateDrawSurface());
    if (!surface)
        return;

    const double target = 0.3;
    struct SCase
    {
        const char* name;
        int positions; // -1: continuous
    };
    const SCase cases[] = {{"600x300 float, continuous X (600 samples), 24-bit", -1},
                           {"600x300 float, X 1023 positions (1023 samples), 24-bit", 1023}};
    for (const SCase& c : cases)
    {
        viewer.GetXConfig().SetPositionsCount(c.positions);
        const double ms = MillisecondsPerDraw(graphics, *surface);
        table.Add({"Curve graph draw", c.name, Format("%.3f ms", ms), "", "",
                   Format("<= %.1f ms", target), ms <= target ? "yes" : "no"});
        // The drawer keeps its point array: a draw after the first allocates nothing.
        const uint64_t before = AllocationCount();
        graphics.Draw(*surface, nullptr);
        const uint64_t allocations = AllocationCount() - before;
        table.Add({"Heap allocations / draw", c.name,
                   Format("%llu", (unsigned long long)allocations), "", "", "0",
                   allocations == 0 ? "yes" : "no"});
    }
}

} // namespace Bench
