#pragma once
// CTextDrawer: the drawer that shows the text of an observable text value with a font, a text
// colour, an optional background and a text format, and can size itself to its text.
//
// At construction: a clone of the default font (FontManager.h), a single centred line, black
// text on a filled black background (callers that want visible text set the colours or the
// transparent flag), auto width and auto height on; the drawer sizes itself to its text.
//
// Contract:
// - Draw: the background (unless transparent), then the text in (0, 0, width, height) with the
//   format, between SaveState and RestoreState. Every point hits.
// - Text changes, SetFont and SetTextFormat ask for a redraw first (the area of the old size)
//   and then update the auto size, whose size event comes after. SetTextFormat and SetFont
//   always do so, even for an unchanged value; SetFont clones the new font before the old one
//   goes (a drawer may be given its own font back).
// - Colour and transparency setters ask for a redraw only on a change; SetAutoSize updates the
//   size only when a flag changes and never asks for a redraw.
// - UpdateAutoSize measures with no width limit when auto width is on, else with the current
//   width, and takes the measured width and/or height. It measures on a small surface the
//   drawer makes at its first measurement and keeps (a text that changes every frame is
//   measured every frame).
//
// Ownership: the text source is not owned and must outlive the drawer; the font clone is.
//
// Threads: the UI thread only.

#include "Zephal/Core/Command.h"
#include "Zephal/Core/Value.h"
#include "Zephal/Graphics/2DGraphicsBase.h"
#include "Zephal/Graphics/Bitmap.h"
#include "Zephal/Graphics/Font.h"

#include <memory>

namespace Zephal
{
namespace Graphics
{

class CTextDrawer : public C2DGraphicsBase
{
public:
    explicit CTextDrawer(Core::TIConstValue<const char*>& text);
    ~CTextDrawer() override;

    void SetFont(const IFont& font);
    const IFont& GetFont() const { return *m_Font; }
    void SetTextColor(const CColor& color);
    const CColor& GetTextColor() const { return m_TextColor; }
    void SetBackgroundColor(const CColor& color);
    const CColor& GetBackgroundColor() const { return m_BackgroundColor; }
    void SetTransparent(bool transparent);
    bool IsTransparent() const override { return m_Transparent; }
    void SetTextFormat(const CTextFormat& format);
    const CTextFormat& GetTextFormat() const { return m_Format; }
    void SetAutoSize(bool width, bool height);
    void SetAutoSizeBoth(bool both) { SetAutoSize(both, both); }
    Core::C2DSize MeasureText(int widthLimit, IDrawSurface* surface) const;
    void UpdateAutoSize();

    void Draw(IDrawSurface& surface, const ISimple2DRegion* dirty) override;
    bool HitTest(const Core::C2DPoint& point) const override;

private:
    void OnTextChanged();

    Core::TIConstValue<const char*>& m_Text;
    std::unique_ptr<IFont> m_Font;
    CTextFormat m_Format;
    CColor m_TextColor;
    CColor m_BackgroundColor;
    bool m_Transparent;
    bool m_AutoWidth;
    bool m_AutoHeight;
    Core::TCommand<CTextDrawer> m_TextListener;
    // The surface UpdateAutoSize measures on, and its bitmap.
    std::unique_ptr<CDIBBitmap> m_MeasureBitmap;
    std::unique_ptr<IDrawSurface> m_MeasureSurface;
};

} // namespace Graphics
} // namespace Zephal
