#pragma once
// CGUISurfaceColorMapDrawer: the drawer of a surface colour map. It samples a surface
// z = f(x, y) through its surface viewer into a bitmap, each sample coloured between a low and a
// high colour (interpolated in hue, saturation and value) by its Z position, and stretches the
// sampled map over the drawer.
//
// Contract:
// - Draw takes nx samples across and ny down: nx = W x sample rate truncated, or the X visible
//   positions count + 0.5 truncated for discrete X positions (ny likewise from H and Y), each at
//   most 16,384. The counts are then bounded by what the stretch can show: at most
//   kMaxSamplesPerPixel samples per pixel along each axis and kMaxSamplesPerPixel x W x H in
//   all; past that the finer axis is lowered (both to two per pixel when both are fine), so a
//   draw costs a few times the drawer's area whatever the rate or counts. Sample (i, j) is the
//   surface at X position i / (nx - 1) and Y position j / (ny - 1) (float accumulation), mapped to
//   a Z position clamped to [0, 1]; it lands in column i, row ny - 1 - j, so Y position 0 is the
//   bottom row. The source (0, 0, nx, ny) is then stretched to (0, 0, W, H). Fewer than 2 samples
//   along either axis, or a size below 1 x 1, draw nothing.
// - The map is sampled once and kept: a draw samples again only after the viewer's
//   surface-changed event (a new surface value or axis setting), a new colour or rate, a new
//   size, new sample counts, or a new surface object; other redraws only stretch the kept map.
// - The bitmap is 32-bit with opaque words 0xFFRRGGBB, rows one bitmap row apart (its own
//   stride, not nx). It is reallocated to exactly max(W, nx) x max(H, ny) (each edge at most
//   16,384) only when it is too small in either direction; a map that cannot be allocated draws
//   and writes nothing.
// - SetLowColor, SetHighColor, SetSampleRate and SetAntiAlias store a new value and ask for a
//   redraw of the whole drawer, and do nothing for an unchanged one; SetSampleRate ignores NaN,
//   infinities and negative rates. The anti-alias flag is stored only.
// - Events: the viewer's surface-changed event asks for a whole redraw; its zoom-changed event
//   and the drawer's own size event fire GetChangedEvents. Every point hits; the map is opaque.
//
// Ownership: the viewer is borrowed and must outlive the drawer; the bitmap is owned.
//
// Threads: the UI thread only.

#include "Zephal/Core/Command.h"
#include "Zephal/Core/EventProvider.h"
#include "Zephal/Core/Limits.h"
#include "Zephal/DataModel/Controls/SurfaceViewer.h"
#include "Zephal/Graphics/2DGraphicsBase.h"
#include "Zephal/Graphics/Bitmap.h"
#include "Zephal/Graphics/HSVColorRange.h"

#include <cstdint>
#include <vector>

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

class CGUISurfaceColorMapDrawer : public Graphics::C2DGraphicsBase
{
public:
    explicit CGUISurfaceColorMapDrawer(Controls::ISurfaceViewer& viewer);
    ~CGUISurfaceColorMapDrawer() override;

    void Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion* dirty) override;
    bool HitTest(const Core::C2DPoint&) const override { return true; }
    bool IsTransparent() const override { return false; }

    void SetLowColor(const Graphics::CColor& color);
    const Graphics::CColor& GetLowColor() const { return m_LowColor; }
    void SetHighColor(const Graphics::CColor& color);
    const Graphics::CColor& GetHighColor() const { return m_HighColor; }
    void SetSampleRate(float sampleRate);
    float GetSampleRate() const { return m_SampleRate; }
    void SetAntiAlias(bool antiAlias);
    bool IsAntiAlias() const { return m_AntiAlias; }

    float GetXExtraPixels() const;
    float GetYExtraPixels() const;
    Core::IEventProvider& GetChangedEvents() { return m_ChangedEvents; }

    // The map as last computed, and the surface samples taken since construction (for tests
    // and diagnostics).
    const Graphics::CDIBBitmap& GetPixels() const { return m_Pixels; }
    int64_t GetSampleCount() const { return m_SampleCount; }

    // Samples per pixel along an axis, and per pixel of the drawer in all.
    static constexpr int kMaxSamplesPerPixel = Core::Limits::kMaxMapSamplesPerPixel;
    // The counts a draw of a width x height drawer samples for the asked nx x ny (each >= 2).
    static void BoundSampleCounts(int width, int height, int& nx, int& ny);

private:
    void OnExtentChanged();
    void OnViewChanged();
    int SampleCount(const Controls::IParamViewerConfig& config, int length) const;
    bool Sample(const Core::C2DSize& size, int nx, int ny);

    Controls::ISurfaceViewer& m_Viewer;
    Graphics::CColor m_LowColor;
    Graphics::CColor m_HighColor;
    Core::CEventProvider m_ChangedEvents;
    float m_SampleRate;
    bool m_AntiAlias;
    Graphics::CDIBBitmap m_Pixels;
    bool m_MapValid;
    int m_MapX;
    int m_MapY;
    Core::C2DSize m_MapSize;
    const Controls::IConstSurfaceObject* m_MapSource;
    int64_t m_SampleCount;
    Graphics::CHSVColorRange m_ColorRange;
    Core::TCommand<CGUISurfaceColorMapDrawer> m_OnExtentChanged;
    Core::TCommand<CGUISurfaceColorMapDrawer> m_OnViewChanged;
    // The Y value of each row of samples, made once per map (kept between maps).
    std::vector<float> m_RowValues;
};

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
