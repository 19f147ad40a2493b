/*
 * Paints an observed text over an optional filled background and keeps the drawer's size fitted to
 * that text. Changes of text, font or format request a redraw and then lead to UpdateAutoSize,
 * which measures and sets the size; colours affect painting alone. The listener must leave the
 * text's event in the destructor, because the text outlives the drawer.
 */
#include "Zephal/Graphics/TextDrawer.h"

#include "Zephal/Graphics/FontManager.h"

namespace Zephal
{
namespace Graphics
{

CTextDrawer::CTextDrawer(Core::TIConstValue<const char*>& text)
    : m_Text(text), m_Font(GetDefaultFont().Clone()),
      m_Format(CTextFormat::kSingleLine, CTextFormat::kAlignCenter, CTextFormat::kAlignCenter),
      m_TextColor(0, 0, 0), m_BackgroundColor(0, 0, 0), m_Transparent(false), m_AutoWidth(true),
      m_AutoHeight(true), m_TextListener(this, &CTextDrawer::OnTextChanged)
{
    m_Text.GetValueChangedEvent().AddListener(m_TextListener);
    // Comes last because measuring reads the text, font, format and auto flags.
    UpdateAutoSize();
}

CTextDrawer::~CTextDrawer()
{
    m_Text.GetValueChangedEvent().RemoveListener(&m_TextListener);
    // The surface goes before its bitmap.
    m_MeasureSurface.reset();
}

void CTextDrawer::SetFont(const IFont& font)
{
    std::unique_ptr<IFont> clone(font.Clone()); // before the held one goes: font may be it
    m_Font = std::move(clone);
    RequestRedraw();
    UpdateAutoSize();
}

void CTextDrawer::SetTextColor(const CColor& color)
{
    if (color == m_TextColor)
        return;
    m_TextColor = color;
    RequestRedraw();
}

void CTextDrawer::SetBackgroundColor(const CColor& color)
{
    if (color == m_BackgroundColor)
        return;
    m_BackgroundColor = color;
    RequestRedraw();
}

void CTextDrawer::SetTransparent(bool transparent)
{
    if (transparent == m_Transparent)
        return;
    m_Transparent = transparent;
    RequestRedraw();
}

void CTextDrawer::SetTextFormat(const CTextFormat& format)
{
    m_Format = format;
    RequestRedraw();
    UpdateAutoSize();
}

void CTextDrawer::SetAutoSize(bool width, bool height)
{
    // Turning both flags off keeps the present size, since UpdateAutoSize then returns at once.
    if (width == m_AutoWidth && height == m_AutoHeight)
        return;
    m_AutoWidth = width;
    m_AutoHeight = height;
    UpdateAutoSize();
}

Core::C2DSize CTextDrawer::MeasureText(int widthLimit, IDrawSurface* surface) const
{
    return MeasureTextExtent(m_Text.GetValue(), m_Format, widthLimit, m_Font.get(), surface);
}

void CTextDrawer::UpdateAutoSize()
{
    if (!m_AutoWidth && !m_AutoHeight)
        return;
    if (!m_MeasureSurface)
    {
        // As MeasureTextExtent measures without a surface, on a surface of the same kind.
        m_MeasureBitmap.reset(new CDIBBitmap(Core::C2DSize(2, 2), 32));
        m_MeasureSurface.reset(m_MeasureBitmap->CreateDrawSurface());
    }
    Core::C2DSize current = GetSize();
    // A limit of 0 means none. With only auto height on, a 100 x 20 drawer measures within 100; a
    // result of 63 x 28 then makes it 100 x 28, the measured width being dropped.
    Core::C2DSize measured = MeasureText(m_AutoWidth ? 0 : current.width, m_MeasureSurface.get());
    SetSize(Core::C2DSize(m_AutoWidth ? measured.width : current.width,
                          m_AutoHeight ? measured.height : current.height));
}

void CTextDrawer::OnTextChanged()
{
    // Asked for while GetSize still gives the old area, so the pixels of a longer former text are
    // repainted too.
    RequestRedraw();
    UpdateAutoSize();
}

// The dirty region is ignored: each call paints the drawer's whole area.
void CTextDrawer::Draw(IDrawSurface& surface, const ISimple2DRegion*)
{
    Core::C2DSize size = GetSize();
    Core::C2DRectangle r(0, 0, size.width, size.height);
    // Colour, font and text mode set below would otherwise carry over to whatever is drawn next on
    // this surface.
    surface.SaveState();
    surface.SetColor(m_TextColor);
    surface.SetTransparentText(m_Transparent);
    surface.SetFont(*m_Font);
    if (!m_Transparent)
    {
        surface.SetFillColor(m_BackgroundColor);
        surface.FillRectangle(r);
    }
    surface.DrawText(m_Text.GetValue(), r, m_Format);
    surface.RestoreState();
}

bool CTextDrawer::HitTest(const Core::C2DPoint&) const
{
    // The point is not compared with the size, so even one outside the drawer's area counts as a
    // hit.
    return true;
}

} // namespace Graphics
} // namespace Zephal
