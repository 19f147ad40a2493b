/*
 * Tests fonts and laid-out lines, from measured widths down to the pixels they leave in a bitmap.
 * The usual path is a font by name, a line from an attributed string that carries the font, then a
 * text position and a draw into an ARGB buffer that is searched for ink. The tests share a fixture
 * that puts the font files back and checks that no object outlives a test, so each create or copy
 * needs its release. Some tests narrow the font files first, and must do so before they look up a
 * font. Expected numbers are those of DejaVu Sans.
 */
#include "Platform/Quartz/QuartzContext.h"
#include "Platform/Quartz/QuartzDictionary.h"
#include "Platform/Quartz/QuartzFont.h"
#include "Platform/Quartz/QuartzLine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace Platform
{
namespace Quartz
{
namespace
{

constexpr uint32_t kTextARGB = kImageAlphaPremultipliedFirst | kBitmapByteOrder32Little;

// The files of fonts-dejavu-core (the only font package the project installs).
const char* const kCoreFonts[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                  "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"};

StringRef Text(const char* text)
{
    return StringCreateWithCString(text, kStringEncodingUTF8);
}

// The name is released here; the font's reference passes to the caller.
FontRef MakeFont(const char* name, double size)
{
    StringRef s = Text(name);
    FontRef font = FontCreateWithName(s, size, nullptr);
    Release(s);
    return font;
}

// The name is copied out so that its reference can be given back at once. A null name gives an
// empty string.
std::string FamilyOf(FontRef font)
{
    StringRef family = FontCopyFamilyName(font);
    std::string result = family ? family->GetUTF8() : std::string();
    Release(family);
    return result;
}

// Everything made on the way is released here, so the line must hold what it needs by itself. The
// caller gets the only reference to the line, which LineReplaceText requires.
LineRef MakeLine(const char* text, FontRef font, bool underline = false)
{
    StringRef string = Text(text);
    int32_t style = underline ? kUnderlineStyleSingle : kUnderlineStyleNone;
    NumberRef number = NumberCreate(kNumberSInt32Type, &style);
    const CObject* keys[] = {kFontAttributeName, kUnderlineStyleAttributeName};
    const CObject* values[] = {font, number};
    DictionaryRef attributes = DictionaryCreate(keys, values, 2, true);
    AttributedStringRef attributed = AttributedStringCreate(string, attributes);
    LineRef line = LineCreateWithAttributedString(attributed);
    Release(attributed);
    Release(attributes);
    Release(number);
    Release(string);
    return line;
}

// Ink rows and columns of an 80 × 20 top-down ARGB context after drawing.
struct CInk
{
    int top = -1, bottom = -1, left = -1, right = -1;
};

// Counts a pixel as ink when its top byte, the alpha, is not 0. Rows are scanned from the top, so
// the first hit fixes the top and the latest one the bottom, while the columns need a minimum and
// a maximum. Without ink all four stay at -1.
CInk FindInk(const std::vector<uint32_t>& pixels, int width, int height)
{
    CInk ink;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (pixels[size_t(y * width + x)] >> 24)
            {
                if (ink.top < 0)
                    ink.top = y;
                ink.bottom = y;
                if (ink.left < 0 || x < ink.left)
                    ink.left = x;
                if (x > ink.right)
                    ink.right = x;
            }
    return ink;
}

class QuartzText : public ::testing::Test
{
protected:
    void SetUp() override { m_Live = GetLiveObjectCount(); }
    void TearDown() override
    {
        // Undone for each test, also one that stopped at a failed assertion, so that the next does
        // not inherit a narrowed set of font files.
        SetFontFilesForTesting(nullptr, 0);
        EXPECT_EQ(m_Live, GetLiveObjectCount());
    }
    size_t m_Live = 0;
};

TEST_F(QuartzText, DejaVuSansMetricsAreUnhinted)
{
    FontRef font = MakeFont("DejaVu Sans", 13);
    ASSERT_NE(nullptr, font);
    EXPECT_EQ("DejaVu Sans", FamilyOf(font));
    EXPECT_EQ(13, FontGetSize(font));
    EXPECT_EQ(0u, FontGetSymbolicTraits(font));
    LineRef line = MakeLine("Spectrum", font);
    // Leading starts at -1, so the check for 0 or more also shows that it was written.
    double ascent = 0, descent = 0, leading = -1;
    double width = LineGetTypographicBounds(line, &ascent, &descent, &leading);
    // Metrics or advances rounded to whole pixels would miss these values by more than the
    // tolerance of 0.01.
    EXPECT_NEAR(12.067, ascent, 0.01);
    EXPECT_NEAR(3.066, descent, 0.01);
    EXPECT_NEAR(62.994, width, 0.01);
    EXPECT_GE(leading, 0);
    EXPECT_EQ(8, LineGetGlyphCount(line));
    Rect ink = LineGetImageBounds(line, nullptr);
    EXPECT_GT(ink.size.width, 55);
    EXPECT_LT(ink.origin.y, 0);                    // the p descends below the baseline
    EXPECT_LT(ink.origin.y + ink.size.height, 13); // nothing above the ascent
    Release(line);

    // The ascent still holds 12.067 from the line above, so reading 0 shows that an empty line
    // sets it and does not just return early.
    LineRef empty = MakeLine("", font);
    EXPECT_EQ(0, LineGetTypographicBounds(empty, &ascent, &descent, nullptr));
    EXPECT_EQ(0, ascent);
    EXPECT_TRUE(RectEqualToRect(kRectZero, LineGetImageBounds(empty, nullptr)));
    Release(empty);
    Release(font);
}

TEST_F(QuartzText, SizesAndNamesFallBackToWhatExists)
{
    // A size of 0 or one that is not a number becomes 12 for a named font, but a size of 0 gives
    // 13 for the system's interface font below.
    FontRef zero = MakeFont("DejaVu Sans", 0);
    EXPECT_EQ(12, FontGetSize(zero));
    FontRef nan = MakeFont("DejaVu Sans", NAN);
    EXPECT_EQ(12, FontGetSize(nan));
    FontRef missing = MakeFont("No Such Face", 10);
    ASSERT_NE(nullptr, missing);
    EXPECT_FALSE(FamilyOf(missing).empty());
    FontRef ui = FontCreateUIFontForLanguage(kUIFontSystem, 0, nullptr);
    ASSERT_NE(nullptr, ui);
    EXPECT_EQ("DejaVu Sans", FamilyOf(ui));
    EXPECT_EQ(13, FontGetSize(ui));
    // An unknown kind of interface font gives null, unlike an unknown or null name, which still
    // finds some font.
    EXPECT_EQ(nullptr, FontCreateUIFontForLanguage(99, 0, nullptr));
    FontRef unnamed = FontCreateWithName(nullptr, 12, nullptr);
    EXPECT_NE(nullptr, unnamed);
    for (FontRef f : {zero, nan, missing, ui, unnamed})
        Release(f);
    EXPECT_EQ(0u, FontGetSymbolicTraits(nullptr));
    EXPECT_EQ(nullptr, FontCopyFamilyName(nullptr));
}

// Bold and italic copies report their trait, whether the faces are installed (the system's
// fonts) or synthesised (only the core files: no oblique face exists).
TEST_F(QuartzText, TraitCopiesReportTheirTraits)
{
    for (int round = 0; round < 2; ++round)
    {
        if (round == 1)
        {
            ASSERT_TRUE(
                SetFontFilesForTesting(kCoreFonts, 1)); // regular only: bold is synthesised too
        }
        // Looked up anew in each round, so that it comes from the font files then in force.
        FontRef regular = MakeFont("DejaVu Sans", 12);
        ASSERT_NE(nullptr, regular) << round;
        struct
        {
            uint32_t value;
        } cases[] = {
            {kFontBoldTrait}, {kFontItalicTrait}, {kFontBoldTrait | kFontItalicTrait}, {0}};
        for (auto c : cases)
        {
            // Size 0 keeps the 12 of the original. The mask always covers both bold and italic, so
            // a trait missing from the value is cleared; the last case, 0, asks for the plain
            // face.
            FontRef copy = FontCreateCopyWithSymbolicTraits(
                regular, 0, nullptr, c.value, c.value | kFontBoldTrait | kFontItalicTrait);
            ASSERT_NE(nullptr, copy) << round << " traits " << c.value;
            EXPECT_EQ(c.value, FontGetSymbolicTraits(copy)) << round << " traits " << c.value;
            EXPECT_EQ("DejaVu Sans", FamilyOf(copy)) << round;
            EXPECT_EQ(12, FontGetSize(copy));
            // The synthesised faces draw.
            std::vector<uint32_t> pixels(40 * 20, 0);
            ColorSpaceRef space = ColorSpaceCreateDeviceRGB();
            ContextRef context =
                BitmapContextCreate(pixels.data(), 40, 20, 8, 160, space, kTextARGB);
            Release(space);
            LineRef line = MakeLine("Ab", copy);
            ContextSetTextPosition(context, 2, 5);
            LineDraw(line, context);
            // Reporting a trait is not enough: a copy whose outlines failed to load or to be
            // altered would leave no pixel with alpha.
            EXPECT_NE(-1, FindInk(pixels, 40, 20).top) << round << " traits " << c.value;
            Release(line);
            Release(context);
            Release(copy);
        }
        Release(regular);
    }
    // With the bold file back as well, a size other than 0 replaces the original's: 16 instead of
    // 12.
    ASSERT_TRUE(SetFontFilesForTesting(kCoreFonts, 2));
    FontRef regular = MakeFont("DejaVu Sans", 12);
    FontRef bold =
        FontCreateCopyWithSymbolicTraits(regular, 16, nullptr, kFontBoldTrait, kFontBoldTrait);
    EXPECT_EQ(kFontBoldTrait, FontGetSymbolicTraits(bold));
    EXPECT_EQ(16, FontGetSize(bold));
    Release(bold);
    Release(regular);
    const char* const bad[] = {"/no/such/font.ttf"};
    EXPECT_FALSE(SetFontFilesForTesting(bad, 1));
}

TEST_F(QuartzText, TextStandsUprightThroughTheFlippedTextMatrix)
{
    FontRef font = MakeFont("DejaVu Sans", 13);
    LineRef line = MakeLine("Spectrum", font);
    for (int flipped = 0; flipped < 2; ++flipped)
    {
        std::vector<uint32_t> pixels(80 * 20, 0);
        ColorSpaceRef space = ColorSpaceCreateDeviceRGB();
        ContextRef context = BitmapContextCreate(pixels.data(), 80, 20, 8, 320, space, kTextARGB);
        Release(space);
        // Turns the y axis over: y = 14 becomes 20 - 14 = 6 in device space, which is 14 rows
        // below the top of the buffer.
        ContextTranslateCTM(context, 0, 20);
        ContextScaleCTM(context, 1, -1);
        // The second flip cancels the one of the context, so the glyphs stand upright. Without it
        // they hang upside down from the baseline.
        if (flipped)
            ContextSetTextMatrix(context, AffineTransformMake(1, 0, 0, -1, 0, 0));
        ContextSetTextPosition(context, 0, 14);
        LineDraw(line, context);
        CInk ink = FindInk(pixels, 80, 20);
        if (flipped)
        {
            // Ink in rows 4–16 and columns 0–63: upright, baseline on row 14.
            EXPECT_EQ(4, ink.top);
            EXPECT_EQ(16, ink.bottom);
            EXPECT_EQ(0, ink.left);
            EXPECT_LE(ink.right, 63);
            EXPECT_GE(ink.right, 60);
        }
        else
        {
            // The tail of the p fills rows 14 to 16 when upright, so mirrored it reaches up 3 rows
            // at most, to row 11.
            EXPECT_GE(ink.top, 11); // mirrored below the baseline: nothing above row 11
        }
        // The pen moved on by the width.
        EXPECT_NEAR(62.994, ContextGetTextPosition(context).x, 0.01);
        Release(context);
    }
    Release(line);
    Release(font);
}

TEST_F(QuartzText, UnderlineAndColourComeFromTheAttributes)
{
    FontRef font = MakeFont("DejaVu Sans", 13);
    ColorSpaceRef space = ColorSpaceCreateDeviceRGB();
    const double red[] = {1, 0, 0, 1};
    ColorRef color = ColorCreate(space, red);
    StringRef string = Text("__");
    int32_t style = kUnderlineStyleSingle;
    NumberRef number = NumberCreate(kNumberSInt32Type, &style);
    const CObject* keys[] = {kFontAttributeName, kForegroundColorAttributeName,
                             kUnderlineStyleAttributeName};
    const CObject* values[] = {font, color, number};
    DictionaryRef attributes = DictionaryCreate(keys, values, 3, true);
    // A full block covers whole pixels (the foreground colour, exactly); nothing of the block
    // or the i reaches below the baseline, so ink there is the underline.
    AttributedStringRef attributed = AttributedStringCreate(
        StringCreateWithCString("\xE2\x96\x88i", kStringEncodingUTF8), attributes);
    Release(AttributedStringGetString(attributed)); // the attributed string keeps its own reference
    LineRef line = LineCreateWithAttributedString(attributed);
    std::vector<uint32_t> pixels(40 * 30, 0);
    ContextRef context = BitmapContextCreate(pixels.data(), 40, 30, 8, 160, space, kTextARGB);
    ContextSetTextPosition(context, 1, 15); // baseline between rows 14 and 15
    LineDraw(line, context);
    // Only a pixel the glyph covers completely has the exact value for opaque red, 0xFFFF0000; a
    // partly covered edge pixel would have a lower alpha.
    bool solid = false;
    for (uint32_t p : pixels)
        solid = solid || p == 0xFFFF0000u;
    EXPECT_TRUE(solid);
    bool under = false;
    // Looks at column 5 in the three rows just below the baseline; the line starts at x = 1, so
    // its first glyph stands above that column.
    for (int y = 15; y < 18; ++y)
        under = under || (pixels[size_t(y * 40 + 5)] >> 24) != 0;
    EXPECT_TRUE(under);
    // Font space has y up, so an underline below the baseline has a negative position.
    EXPECT_GT(FontGetUnderlineThickness(font), 0);
    EXPECT_LT(FontGetUnderlinePosition(font), 0);
    Release(context);
    Release(line);
    Release(attributed);
    Release(attributes);
    Release(number);
    Release(string);
    Release(color);
    Release(space);
    Release(font);
}

// A line laid out again for another text is the line made anew for it; only its sole holder
// may do that, and only with valid text.
TEST_F(QuartzText, ReplacedTextIsLaidOutAsANewLineWouldBe)
{
    FontRef font = MakeFont("DejaVu Sans", 13);
    LineRef line = MakeLine("1000 Hz", font, true);
    // Kept to compare with after the line has been through other texts and back.
    const double width = LineGetTypographicBounds(line, nullptr, nullptr, nullptr);
    for (const char* text :
         {"999.9 Hz", "", "W", "-12.5 dB \xC2\xB5s", "1000 Hz", "a much longer readout text"})
    {
        // The one line goes through shorter, empty, non-ASCII and longer texts in turn, so glyphs
        // left over from the text before would show up against the fresh line.
        ASSERT_TRUE(LineReplaceText(line, text)) << text;
        LineRef fresh = MakeLine(text, font, true);
        EXPECT_EQ(LineGetGlyphCount(fresh), LineGetGlyphCount(line)) << text;
        // Compared exactly: the same text in the same font must take the same steps, so not even a
        // rounding difference is allowed.
        EXPECT_EQ(LineGetTypographicBounds(fresh, nullptr, nullptr, nullptr),
                  LineGetTypographicBounds(line, nullptr, nullptr, nullptr))
            << text;
        const Rect a = LineGetImageBounds(fresh, nullptr), b = LineGetImageBounds(line, nullptr);
        EXPECT_TRUE(a.origin.x == b.origin.x && a.origin.y == b.origin.y &&
                    a.size.width == b.size.width && a.size.height == b.size.height)
            << text;
        // Bounded by both lists, because a different glyph count above is reported without ending
        // the test.
        for (size_t i = 0; i < line->GetGlyphs().size() && i < fresh->GetGlyphs().size(); ++i)
        {
            EXPECT_EQ(fresh->GetGlyphs()[i].index, line->GetGlyphs()[i].index) << text;
            EXPECT_EQ(fresh->GetGlyphs()[i].x, line->GetGlyphs()[i].x) << text;
        }
        // Only the text is replaced; the underline and the very same font object stay with the
        // line.
        EXPECT_TRUE(line->IsUnderlined());
        EXPECT_EQ(font, line->GetFont());
        Release(fresh);
    }
    ASSERT_TRUE(LineReplaceText(line, "1000 Hz"));
    EXPECT_EQ(width, LineGetTypographicBounds(line, nullptr, nullptr, nullptr));

    // Refused: invalid UTF-8, null, null line, a line someone else holds. The line stays.
    EXPECT_FALSE(LineReplaceText(line, "\xC3\x28"));
    EXPECT_FALSE(LineReplaceText(line, nullptr));
    EXPECT_FALSE(LineReplaceText(nullptr, "x"));
    // A second reference stands for another holder, who would see the text change under it. Once
    // it is released the line must still have its old width and its 7 glyphs.
    Retain(line);
    EXPECT_FALSE(LineReplaceText(line, "x"));
    Release(line);
    EXPECT_EQ(width, LineGetTypographicBounds(line, nullptr, nullptr, nullptr));
    EXPECT_EQ(7, LineGetGlyphCount(line));
    Release(line);
    Release(font);
}

// A line is drawn through a clip of whole pixels at positions swept across each of its edges
// in steps that are no fraction of a pixel: what lands inside the clip is exactly what the
// unclipped line leaves there, nothing lands outside, and the pen moves on as it does without a
// clip, whether the line is wholly outside (it is then never rasterised) or partly inside. The
// faces include synthesized ones (slanted and emboldened outlines reach past the measured ink)
// and the text matrix a turned one.
TEST_F(QuartzText, ClippedLinesLoseNoInkAndMoveThePenOn)
{
    ASSERT_TRUE(SetFontFilesForTesting(kCoreFonts, 1)); // regular only: the others synthesized
    FontRef regular = MakeFont("DejaVu Sans", 17);
    FontRef boldItalic = FontCreateCopyWithSymbolicTraits(
        regular, 0, nullptr, kFontBoldTrait | kFontItalicTrait, kFontBoldTrait | kFontItalicTrait);
    ASSERT_NE(nullptr, boldItalic);
    // The cases borrow the two fonts, which are released only after the last case.
    struct SCase
    {
        const char* name;
        FontRef font;
        bool underline;
        double turn; // of the text matrix, radians
    } cases[] = {
        {"regular", regular, false, 0},
        {"synthesized bold italic", boldItalic, false, 0},
        {"underlined", regular, true, 0},
        {"turned", boldItalic, false, 0.6},
    };
    constexpr int kWidth = 64, kHeight = 48;
    // The clip in device space (y up) and the memory rows it covers.
    const Rect clip = RectMake(22, 15, 19, 17);
    // Memory rows run down from the top, so device y 15 to 32 becomes rows 48 - 32 = 16 up to, but
    // not including, 48 - 15 = 33. The columns run from 22 to 40.
    const int clipTop = kHeight - 32, clipBottom = kHeight - 15;
    ColorSpaceRef space = ColorSpaceCreateDeviceRGB();
    for (const SCase& c : cases)
    {
        // The two escaped bytes are one letter, Å. A hex escape takes in all hex digits that
        // follow, so the next character must not be one; W is not.
        LineRef line = MakeLine("jf_\xC3\x85W", c.font, c.underline);
        // A plain rotation; a turn of 0 gives cosine 1 and sine 0, the identity.
        const AffineTransform matrix = AffineTransformMake(
            std::cos(c.turn), std::sin(c.turn), -std::sin(c.turn), std::cos(c.turn), 0, 0);
        int outside = 0, inside = 0;
        // Gives 39 heights and 72 columns, 2808 positions for each case. Multiples of 2.3 run
        // through all ten tenths of a pixel, so the edges are met at many offsets.
        for (double y = -20; y < kHeight + 20; y += 2.3)
            for (double x = -90; x < kWidth + 10; x += 2.3)
            {
                std::vector<uint32_t> clipped(kWidth * kHeight, 0), whole(kWidth * kHeight, 0);
                ContextRef a = BitmapContextCreate(clipped.data(), kWidth, kHeight, 8, kWidth * 4,
                                                   space, kTextARGB);
                ContextRef b = BitmapContextCreate(whole.data(), kWidth, kHeight, 8, kWidth * 4,
                                                   space, kTextARGB);
                // The only difference between the two contexts. The clip has whole coordinates, so
                // no pixel is partly clipped and the two buffers can be compared exactly.
                ContextClipToRect(a, clip);
                for (ContextRef ctx : {a, b})
                {
                    ContextSetTextMatrix(ctx, matrix);
                    ContextSetTextPosition(ctx, x, y);
                    LineDraw(line, ctx);
                }
                const Point penA = ContextGetTextPosition(a), penB = ContextGetTextPosition(b);
                // Exact equality, so skipping a line outside the clip must still advance the pen
                // by the very same amount.
                EXPECT_TRUE(penA.x == penB.x && penA.y == penB.y) << c.name << " " << x << "," << y;
                bool ink = false, same = true;
                for (int row = 0; row < kHeight; ++row)
                    for (int col = 0; col < kWidth; ++col)
                    {
                        const size_t i = size_t(row * kWidth + col);
                        const bool in = row >= clipTop && row < clipBottom && col >= 22 && col < 41;
                        // Inside the clip the pixel must equal the unclipped one, outside it must
                        // be 0. One wrong pixel makes the result false for this position.
                        same = same && clipped[i] == (in ? whole[i] : 0u);
                        ink = ink || clipped[i] != 0;
                    }
                EXPECT_TRUE(same) << c.name << " at " << x << "," << y;
                // Sorted by whether ink landed in the clip, not by where the line was placed.
                ++(ink ? inside : outside);
                Release(a);
                Release(b);
            }
        // Both kinds were tried.
        EXPECT_GT(inside, 20) << c.name;
        EXPECT_GT(outside, 20) << c.name;
        Release(line);
    }
    Release(space);
    Release(boldItalic);
    Release(regular);
}

TEST_F(QuartzText, BadTextAndMatricesDrawNothingAndLeaveTheContextUsable)
{
    // The byte 0xFF occurs nowhere in valid UTF-8, so no string is made and there is nothing to
    // release.
    EXPECT_EQ(nullptr, StringCreateWithCString("a\xFF", kStringEncodingUTF8));
    EXPECT_EQ(nullptr, LineCreateWithAttributedString(nullptr));
    FontRef font = MakeFont("DejaVu Sans", 13);
    LineRef line = MakeLine("Spectrum", font);
    std::vector<uint32_t> pixels(80 * 20, 0);
    ColorSpaceRef space = ColorSpaceCreateDeviceRGB();
    ContextRef context = BitmapContextCreate(pixels.data(), 80, 20, 8, 320, space, kTextARGB);
    Release(space);
    // A matrix of zeros squeezes each glyph into a point and has no inverse.
    ContextSetTextMatrix(context, AffineTransformMake(0, 0, 0, 0, 0, 0));
    ContextSetTextPosition(context, 0, 10);
    LineDraw(line, context);
    // The identity has to be back before the next attempt, which tests only the position: 1e300 is
    // finite but far beyond what a pixel index can hold.
    ContextSetTextMatrix(context, kAffineTransformIdentity);
    ContextSetTextPosition(context, 1e300, 10);
    LineDraw(line, context);
    EXPECT_EQ(-1, FindInk(pixels, 80, 20).top);
    // The same context and line draw normally once the position is sensible, so the failed
    // attempts left no lasting state behind.
    ContextSetTextPosition(context, 0, 10);
    LineDraw(line, context);
    EXPECT_NE(-1, FindInk(pixels, 80, 20).top);
    // A null line or a null context has to be accepted without a crash.
    LineDraw(nullptr, context);
    LineDraw(line, nullptr);
    Release(context);
    Release(line);
    Release(font);
}

} // namespace
} // namespace Quartz
} // namespace Platform
