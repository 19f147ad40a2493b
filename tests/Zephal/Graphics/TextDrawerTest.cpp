/*
 * Checks a text drawer from three sides: the calls it makes on a recording surface, the events it
 * raises when a value changes, and the pixels it leaves in a bitmap. The drawer is bound to a text
 * value and follows it, so setting the value is enough to trigger a redraw and, with automatic
 * size, a new measure. Sizes in pixels such as 62 by 15 belong to the text "Spectrum" in the
 * default font. The text value is declared before its drawer, so it outlives it.
 */
#include "Zephal/Core/Value.h"
#include "Zephal/Graphics/Bitmap.h"
#include "Zephal/Graphics/FontManager.h"
#include "Zephal/Graphics/TextDrawer.h"

#include "DrawerEvents.h"
#include "RecordingSurface.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace Zephal
{
namespace Graphics
{
namespace
{

using Core::C2DPoint;
using Core::C2DSize;

TEST(TextDrawer, StartsOpaqueBlackOnBlackAndSizedToItsText)
{
    Core::TValue<const char*> text("Spectrum");
    CTextDrawer drawer(text);
    EXPECT_FALSE(drawer.IsTransparent());
    EXPECT_EQ(CColor(0, 0, 0), drawer.GetTextColor());
    EXPECT_EQ(CColor(0, 0, 0), drawer.GetBackgroundColor());
    EXPECT_EQ(CTextFormat(), drawer.GetTextFormat());
    EXPECT_EQ(17, drawer.GetFont().GetHeight());
    EXPECT_STREQ(GetDefaultFont().GetFaceName(), drawer.GetFont().GetFaceName());
    EXPECT_EQ(C2DSize(62, 15), drawer.GetSize());
    // A point far outside the 62 by 15 area still hits.
    EXPECT_TRUE(drawer.HitTest(C2DPoint(-100, 1000)));

    // The recorder has no entry for text output, so the lists show the state calls and the
    // background. Opaque drawing adds a fill of the whole size; transparent drawing leaves it out.
    Testing::CRecordingSurface surface;
    drawer.Draw(surface, nullptr);
    EXPECT_EQ((std::vector<std::string>{"save", "color 0,0,0", "transparent 0", "fillcolor 0,0,0",
                                        "fill 0,0,62,15", "restore"}),
              surface.m_Calls);
    drawer.SetTransparent(true);
    surface.m_Calls.clear();
    drawer.Draw(surface, nullptr);
    EXPECT_EQ((std::vector<std::string>{"save", "color 0,0,0", "transparent 1", "restore"}),
              surface.m_Calls);
}

TEST(TextDrawer, RedrawsWithTheOldSizeBeforeResizing)
{
    Core::TValue<const char*> text("Spectrum");
    CTextDrawer drawer(text);
    Testing::CDrawerEvents events(drawer);
    text.SetValue("Spectrum Spectrum");
    ASSERT_EQ(2u, events.m_Events.size());
    EXPECT_EQ("redraw 0,0,62,15", events.m_Events[0]);
    // Matches the start of the entry alone, as the new width is not fixed here.
    EXPECT_EQ(0u, events.m_Events[1].find("size "));
    C2DSize wide = drawer.GetSize();
    EXPECT_GT(wide.width, 62);
    EXPECT_EQ(15, wide.height);

    // Auto height only: the width stays and limits the measure.
    events.m_Events.clear();
    // The first flag is for the width, the second for the height. Changing them raises no event
    // while the size already fits.
    drawer.SetAutoSize(false, true);
    EXPECT_TRUE(events.m_Events.empty());
    text.SetValue("S");
    EXPECT_EQ(wide, drawer.GetSize());
    EXPECT_EQ((std::vector<std::string>{"redraw 0,0," + std::to_string(wide.width) + ",15"}),
              events.m_Events);

    // No auto flag: a text change only redraws.
    drawer.SetAutoSizeBoth(false);
    events.m_Events.clear();
    // Even an empty text keeps the old size once both flags are off.
    text.SetValue("");
    EXPECT_EQ(wide, drawer.GetSize());
    EXPECT_EQ(1u, events.m_Events.size());

    // An unchanged format still redraws once; a format without the single-line bit measures
    // the text's lines.
    events.m_Events.clear();
    drawer.SetTextFormat(drawer.GetTextFormat());
    EXPECT_EQ(1, events.Count("redraw"));
    drawer.SetAutoSizeBoth(true);
    text.SetValue("Spectrum");
    EXPECT_EQ(C2DSize(62, 15), drawer.GetSize());
    // Without the single-line bit a one-line text measures the same. The line break below then
    // doubles the height from 15 to 30.
    drawer.SetTextFormat(CTextFormat(0, 1, 1));
    EXPECT_EQ(C2DSize(62, 15), drawer.GetSize());
    text.SetValue("Spectrum\nSpectrum");
    EXPECT_EQ(C2DSize(62, 30), drawer.GetSize());
}

TEST(TextDrawer, SettersCompareAndFontsAreCloned)
{
    Core::TValue<const char*> text("Spectrum");
    CTextDrawer drawer(text);
    Testing::CDrawerEvents events(drawer);
    // These are the values the drawer starts with, so no event may follow; the three real changes
    // after them give one redraw each.
    drawer.SetTextColor(CColor(0, 0, 0));
    drawer.SetBackgroundColor(CColor(0, 0, 0));
    drawer.SetTransparent(false);
    EXPECT_TRUE(events.m_Events.empty());
    drawer.SetTextColor(CColor(0, 0, 1));
    drawer.SetBackgroundColor(CColor(1, 0, 0));
    drawer.SetTransparent(true);
    EXPECT_EQ(3, events.Count("redraw"));

    // Given its own font back, the drawer keeps a valid clone.
    events.m_Events.clear();
    // The argument is the font the drawer is about to replace, so it has to be cloned before the
    // old one is destroyed.
    drawer.SetFont(drawer.GetFont());
    EXPECT_EQ(1, events.Count("redraw"));
    EXPECT_EQ(C2DSize(62, 15), drawer.GetSize());

    CFont bigger(GetDefaultFontDescription());
    bigger.SetHeight(34);
    drawer.SetFont(bigger);
    bigger.SetHeight(10); // the drawer holds its own copy
    EXPECT_EQ(34, drawer.GetFont().GetHeight());
    EXPECT_GT(drawer.GetSize().width, 100);
    // Entry 0 is the redraw from giving the drawer its own font back. Entry 1 is the redraw for
    // the bigger font, still with the old size.
    EXPECT_EQ((std::vector<std::string>{"redraw 0,0,62,15"}),
              std::vector<std::string>(events.m_Events.begin() + 1, events.m_Events.begin() + 2));
}

// The drawer measures on a surface it keeps: its size must still follow every text and font,
// and what it draws on a kept surface must be what a new surface shows.
TEST(TextDrawer, KeptSurfacesFollowEveryTextAndFont)
{
    Core::TValue<const char*> text("1000 Hz");
    CTextDrawer drawer(text);
    drawer.SetTextColor(CColor(255, 255, 255));
    CFont regular(GetDefaultFontDescription());
    CFont bold(GetDefaultFontDescription());
    bold.SetWeight(700);
    CFont large(GetDefaultFontDescription());
    large.SetHeight(30);
    // A null font keeps the one from the step before. The steps change the text alone, the font
    // alone or both, and pass through an empty text, so a measure or a font left over from an
    // earlier step would show.
    struct Step
    {
        const char* text;
        const CFont* font;
    } const steps[] = {
        {"999.9 Hz", nullptr}, {"1.00 kHz", nullptr}, {"1.00 kHz", &bold},    {"-12.5 dB", &bold},
        {"-12.5 dB", &large},  {"W", &large},         {"999.9 Hz", &regular}, {"", &regular},
        {"1000 Hz", &regular}, {"1000 Hz", &bold},    {"100 Hz", &bold},
    };
    CDIBBitmap kept(C2DSize(200, 40), 32);
    std::unique_ptr<IDrawSurface> keptSurface(kept.CreateDrawSurface());
    for (const Step& step : steps)
    {
        if (step.font)
            drawer.SetFont(*step.font);
        text.SetValue(step.text);
        // The reference is measured without the drawer, from the same text and the drawer's
        // current font.
        EXPECT_EQ(MeasureTextExtent(step.text, CTextFormat(), 0, &drawer.GetFont(), nullptr),
                  drawer.GetSize())
            << step.text;
        CDIBBitmap fresh(C2DSize(200, 40), 32);
        std::unique_ptr<IDrawSurface> freshSurface(fresh.CreateDrawSurface());
        // Clears the pixels but keeps the surface and its state. Without this, a short text would
        // leave the end of a longer one from the step before.
        kept.Clear();
        drawer.Draw(*keptSurface, nullptr);
        drawer.Draw(*freshSurface, nullptr);
        EXPECT_EQ(0, std::memcmp(kept.GetPixels(), fresh.GetPixels(), 200 * 40 * 4)) << step.text;
    }
}

TEST(TextDrawer, ANullTextDrawsOnlyTheBackground)
{
    Core::TValue<const char*> text(nullptr);
    CTextDrawer drawer(text);
    EXPECT_EQ(C2DSize(0, 0), drawer.GetSize());
    // A null text measures 0 by 0, so automatic size is turned off and a size set by hand to give
    // the background an area to fill.
    drawer.SetAutoSizeBoth(false);
    drawer.SetSize(C2DSize(4, 2));
    drawer.SetBackgroundColor(CColor(10, 20, 30));
    CDIBBitmap bitmap(C2DSize(4, 2), 32);
    std::unique_ptr<IDrawSurface> surface(bitmap.CreateDrawSurface());
    ASSERT_NE(nullptr, surface);
    drawer.Draw(*surface, nullptr);
    // Index 7 is the last pixel of the 4 by 2 bitmap, so the fill reached the far corner. 10, 20,
    // 30 are 0A, 14, 1E in hex, under a full alpha byte.
    EXPECT_EQ(0xFF0A141Eu, static_cast<const uint32_t*>(bitmap.GetPixels())[7]);
}

} // namespace
} // namespace Graphics
} // namespace Zephal
