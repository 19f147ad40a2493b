#pragma once
// CColorScaleGraphics: the drawer of a colour scale, the range of one parameter shown as a
// gradient between a low and a high colour (interpolated in hue, saturation and value) that
// follows the parameter's axis settings, so that it can serve as the legend of a colour map.
//
// Contract:
// - Draw clips to the drawer and computes n colours into a one-pixel strip: n is the drawer's
//   width (height when vertical), or the visible positions count + 0.5 truncated for discrete
//   positions, at most 16,384. Colour i is the colour at t = (v - min) / (max - min) (v - min
//   when the range is empty), v the value at position i / (n - 1) (from the top when vertical,
//   so the top row is position 1). The strip's first n pixels are then stretched over the
//   drawer. n <= 1 draws nothing.
// - The strip is a 32-bit bitmap of opaque words 0xFFRRGGBB; it grows (to the larger of n and
//   the drawer length, at most 16,384) only when it is shorter than needed, and a strip that
//   cannot be allocated draws and writes nothing.
// - SetLowColor and SetHighColor always ask for a redraw; SetVertical only on a change. A change
//   of the axis settings asks for a whole redraw. Every point hits; the scale is opaque.
//
// Ownership: the config is borrowed and must outlive the drawer; the strip is owned.
//
// Threads: the UI thread only.

#include "Zephal/Core/Command.h"
#include "Zephal/DataModel/Controls/ParamViewerConfig.h"
#include "Zephal/Graphics/2DGraphicsBase.h"
#include "Zephal/Graphics/Bitmap.h"
#include "Zephal/Graphics/HSVColorRange.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

class CColorScaleGraphics : public Graphics::C2DGraphicsBase
{
public:
    explicit CColorScaleGraphics(Controls::IParamViewerConfig& config);
    ~CColorScaleGraphics() override;

    void Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion* dirty) override;
    bool HitTest(const Core::C2DPoint&) const override { return true; }
    bool IsTransparent() const override { return false; }

    void SetLowColor(const Graphics::CColor& color);
    void SetHighColor(const Graphics::CColor& color);
    // 0 horizontal (low end left), any other value vertical (low end at the bottom).
    void SetVertical(int vertical);
    int GetVertical() const { return m_Vertical; }

    // The strip as last computed (for tests and diagnostics).
    const Graphics::CDIBBitmap& GetStrip() const { return m_Strip; }

private:
    void OnViewChanged();

    int m_Vertical;
    Controls::IParamViewerConfig& m_Config;
    Graphics::CHSVColorRange m_ColorRange;
    Graphics::CDIBBitmap m_Strip;
    Core::TCommand<CColorScaleGraphics> m_OnViewChanged;
};

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
