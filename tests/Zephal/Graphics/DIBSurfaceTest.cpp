/*
 * Draws points, lines and outlines on software surfaces of 8, 16 and 32 bits per pixel and
 * compares the stored pixels with values worked out by hand. CGuardedBitmap lays a bitmap between
 * guard bytes, makes a surface over it and then reads the memory directly, so a test sees both the
 * pixels it expects and writes that strayed. The tests go from exact integer lines over
 * antialiased ones to coordinates that overflow or are not numbers. CDIBBitmap takes its place
 * where context references or the surface's own bitmap are the subject; there the surface shares
 * the bitmap's context and must give its reference back.
 */
#include "Zephal/Graphics/Bitmap.h"
#include "Zephal/Graphics/DIBSurface.h"

#include "LiveObjectsTest.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace Zephal
{
namespace Graphics
{
namespace
{

namespace Quartz = Platform::Quartz;
using Core::C2DPoint;
using Core::C2DRectangle;
using Core::C2DSize;

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// A top-down bitmap context over memory with guard bytes before and after it, and a software
// surface over it. The padding at the end of each row counts as outside the bitmap too.
class CGuardedBitmap
{
public:
    // Room on each side for a write that misses the pixels by up to 64 bytes, which is sixteen
    // 32-bit pixels, to land in memory the test owns and can inspect.
    static constexpr size_t kGuard = 64;
    // Differs from the 0 of the cleared pixels, so a stray clear is noticed as well as a stray
    // colour.
    static constexpr unsigned char kGuardByte = 0x5A;

    // The order matters: the memory gets its final size first, because the context keeps a pointer
    // into it, and the transform is set before the surface is made over the context. A depth other
    // than 1, 8 or 16 is counted as 4 bytes per pixel.
    CGuardedBitmap(int width, int height, int depth) : m_Width(width), m_Height(height)
    {
        CBitmapLayout layout = GetBitmapLayout(depth, width);
        m_BytesPerRow = layout.m_BytesPerRow;
        m_PixelBytes = depth == 1 || depth == 8 ? 1 : (depth == 16 ? 2 : 4);
        // The whole block starts as guard bytes; the rows in the middle, padding included, are
        // then cleared to 0. OutsideIntact therefore expects 0x5A in the guards but 0 in the
        // padding.
        m_Memory.assign(kGuard + m_BytesPerRow * size_t(height) + kGuard, kGuardByte);
        std::memset(Pixels(), 0, m_BytesPerRow * size_t(height));
        Quartz::ContextRef context = Quartz::BitmapContextCreate(
            Pixels(), size_t(width), size_t(height), layout.m_BitsPerComponent, m_BytesPerRow,
            layout.m_ColorSpace, layout.m_BitmapInfo);
        // The layout comes with a colour space reference that belongs to the caller; it is given
        // back once the context has been made.
        SafeRelease(layout.m_ColorSpace);
        // The transform puts y = 0 at the top: with a height of 10, y = 0 goes to 10 and y = 10
        // goes to 0 in the context's bottom-up space. The translation has to come before the flip,
        // or it would move the other way. The text matrix is flipped too, so that glyphs stay
        // upright.
        Quartz::ContextSetTextMatrix(context, Quartz::AffineTransformMake(1, 0, 0, -1, 0, 0));
        Quartz::ContextTranslateCTM(context, 0, height);
        Quartz::ContextScaleCTM(context, 1, -1);
        // The surface adopts the reference from BitmapContextCreate, so the context is not
        // released here.
        m_Surface.reset(CreateDrawSurface(context));
    }

    IDrawSurface& Surface() { return *m_Surface; }
    unsigned char* Pixels() { return m_Memory.data() + kGuard; }
    size_t BytesPerRow() const { return m_BytesPerRow; }

    // No byte outside the pixels changed.
    bool OutsideIntact()
    {
        // Looks at both guards in one pass: i counts up from the first byte of the block and size
        // - 1 - i counts down from the last.
        for (size_t i = 0; i < kGuard; ++i)
            if (m_Memory[i] != kGuardByte || m_Memory[m_Memory.size() - 1 - i] != kGuardByte)
                return false;
        // A row may be longer than its pixels need; the bytes from width times pixel size up to
        // the row length must still be 0.
        for (int y = 0; y < m_Height; ++y)
            for (size_t i = size_t(m_Width) * m_PixelBytes; i < m_BytesPerRow; ++i)
                if (Pixels()[size_t(y) * m_BytesPerRow + i] != 0)
                    return false;
        return true;
    }
    // Includes the row padding. Used for drawings that must leave no mark at all.
    bool AllZero()
    {
        for (size_t i = 0; i < m_BytesPerRow * size_t(m_Height); ++i)
            if (Pixels()[i] != 0)
                return false;
        return true;
    }
    // For 32-bit bitmaps only: alpha is in the top byte, then red, green and blue, so opaque (1,
    // 2, 3) reads as 0xFF010203. The coordinates are not checked.
    uint32_t Word(int x, int y)
    {
        return reinterpret_cast<uint32_t*>(Pixels() + size_t(y) * m_BytesPerRow)[x];
    }
    unsigned char Grey(int x, int y) { return Pixels()[size_t(y) * m_BytesPerRow + size_t(x)]; }
    // For 16-bit bitmaps only: five bits per channel, with red from bit 10, green from bit 5 and
    // blue from bit 0.
    uint16_t Half(int x, int y)
    {
        return reinterpret_cast<uint16_t*>(Pixels() + size_t(y) * m_BytesPerRow)[x];
    }
    // Coordinates of the pixels that are not 0 (32-bit: the word, else the first byte).
    std::set<std::pair<int, int>> Touched()
    {
        std::set<std::pair<int, int>> touched;
        // One byte other than 0 is enough, and the set takes care of pixels with several. In 32
        // bits the alpha byte counts as well, so opaque black is touched although its colour is 0.
        for (int y = 0; y < m_Height; ++y)
            for (int x = 0; x < m_Width; ++x)
                for (size_t b = 0; b < m_PixelBytes; ++b)
                    if (Pixels()[size_t(y) * m_BytesPerRow + size_t(x) * m_PixelBytes + b])
                        touched.insert({x, y});
        return touched;
    }

private:
    int m_Width;
    int m_Height;
    size_t m_BytesPerRow = 0;
    size_t m_PixelBytes = 0;
    // Must not be resized after the constructor, since the context draws through a pointer into
    // it.
    std::vector<unsigned char> m_Memory;
    // Declared after m_Memory so that it is destroyed first: the surface and its context go while
    // the pixels still exist.
    std::unique_ptr<IDrawSurface> m_Surface;
};

class SoftwareSurfaces : public Testing::CLiveObjectsTest
{
};

TEST_F(SoftwareSurfaces, FactoryPicksTheInstanceByDepth)
{
    for (int depth : {8, 16, 32})
    {
        CDIBBitmap bitmap(C2DSize(4, 4), depth);
        std::unique_ptr<IDrawSurface> surface(bitmap.CreateDrawSurface());
        ASSERT_NE(nullptr, surface);
        // Each depth has its own template instance. The cast yields null for any other instance,
        // so a wrong choice by the factory fails here even if it would draw correctly.
        bool right =
            depth == 8    ? dynamic_cast<TDIBSurface<CDIB8MonoIterator>*>(surface.get()) != nullptr
            : depth == 16 ? dynamic_cast<TDIBSurface<CDIB16BGRIterator>*>(surface.get()) != nullptr
                          : dynamic_cast<TDIBSurface<CDIB32BGRIterator>*>(surface.get()) != nullptr;
        EXPECT_TRUE(right) << depth;
        // One retain for the surface, given back when it goes.
        EXPECT_EQ(2, Quartz::GetRetainCount(bitmap.GetContext()));
        // The bitmap keeps its own reference, so the count falls from 2 to 1 and the context stays
        // usable.
        surface.reset();
        EXPECT_EQ(1, Quartz::GetRetainCount(bitmap.GetContext()));
    }
}

TEST_F(SoftwareSurfaces, SolidLinesAreClippedAndTranslated)
{
    struct Case
    {
        // The translation is added to both ends: row 5 moved by (2, 3) becomes row 8, and x runs
        // from -3 to 16, which still covers columns 0 to 9.
        C2DPoint from, to, translate;
        int row;
    } const cases[] = {
        {{0, 0}, {9, 0}, {0, 0}, 0},
        {{-5, 5}, {14, 5}, {0, 0}, 5},
        {{-5, 5}, {14, 5}, {2, 3}, 8},
    };
    for (const Case& c : cases)
    {
        CGuardedBitmap bitmap(10, 10, 8);
        bitmap.Surface().Translate(c.translate);
        bitmap.Surface().SetColor(CColor(255, 0, 0));
        bitmap.Surface().DrawLine(c.from, c.to);
        // All 100 pixels are compared, so a line that is one row off fails twice. Pure red is
        // stored as 63 in 8 bits, a quarter of 255 rounded down.
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x)
                EXPECT_EQ(y == c.row ? 63 : 0, bitmap.Grey(x, y))
                    << x << "," << y << " row " << c.row;
        EXPECT_TRUE(bitmap.OutsideIntact());
    }
}

TEST_F(SoftwareSurfaces, BresenhamAndOutcodeClippingPixelForPixel)
{
    typedef std::set<std::pair<int, int>> Pixels;
    // The pixels follow the ideal line rounded to the nearest row. From (0, 0) to (5, 2) y grows
    // by 0.4 per column: 0, 0.4, 0.8, 1.2, 1.6, 2 gives rows 0, 0, 1, 1, 2, 2. Drawn backwards it
    // has to light the same pixels. The line from (-3, -1) to (12, 4) rises by a third per column
    // and passes (0, 0); clipping must keep that slope, so column 8 is on row 3 (2.67) and not on
    // a line redrawn between the clipped ends.
    struct Case
    {
        C2DPoint from, to;
        Pixels expected;
    } const cases[] = {
        {{0, 0}, {5, 2}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
        {{5, 2}, {0, 0}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
        {{2, 0}, {0, 5}, {{2, 0}, {2, 1}, {1, 2}, {1, 3}, {0, 4}, {0, 5}}},
        {{-3, -1},
         {12, 4},
         {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 2}, {6, 2}, {7, 2}, {8, 3}, {9, 3}}},
        {{4, 4}, {4, 4}, {{4, 4}}},
        {{-5, -5}, {-1, 20}, {}},
        {{12, 0}, {20, 9}, {}},
    };
    for (const Case& c : cases)
    {
        CGuardedBitmap bitmap(10, 10, 32);
        bitmap.Surface().SetColor(CColor(1, 2, 3));
        bitmap.Surface().DrawLine(c.from, c.to);
        EXPECT_EQ(c.expected, bitmap.Touched())
            << c.from.x << "," << c.from.y << " → " << c.to.x << "," << c.to.y;
        // The set comparison above only tells that a pixel is not 0; this checks that it holds the
        // full colour.
        for (const auto& p : c.expected)
            EXPECT_EQ(0xFF010203u, bitmap.Word(p.first, p.second));
        EXPECT_TRUE(bitmap.OutsideIntact());
    }
}

// A solid polyline lights exactly the pixels of its segments drawn one by one, whatever runs
// along a row or a column it holds (the runs are walked as one segment): flat stretches sampled
// several times per pixel, repeated points, runs that turn back, runs crossing the clip and
// reaching far outside the bitmap.
TEST_F(SoftwareSurfaces, SolidPolylinesLightTheirSegmentsPixels)
{
    // In the second case the row goes 2, 6, 4, 8 and must light columns 2 to 8, although the run
    // turns back at 6. In the third, the points at x = -20 and 30 and y = -40 and 40 lie far
    // outside on both axes. The fourth has no length at all and still lights (3, 3).
    const std::vector<std::vector<C2DPoint>> cases = {
        {{0, 5}, {1, 5}, {1, 5}, {2, 5}, {3, 5}, {3, 2}, {3, 1}, {4, 1}, {5, 1}, {5, 1}, {9, 1}},
        {{2, 2}, {6, 2}, {4, 2}, {8, 2}, {8, 7}, {8, 3}, {8, 9}},
        {{-20, 4}, {-5, 4}, {3, 4}, {30, 4}, {30, 6}, {12, 6}, {5, 6}, {5, -40}, {5, 40}},
        {{3, 3}, {3, 3}, {3, 3}},
        {{2, 2}, {8, 2}, {5, 2}, {5, 9}, {5, 4}, {1, 4}},
        {{0, 0}, {1, 1}, {2, 1}, {2, 2}, {3, 3}, {3, 3}, {4, 3}, {9, 8}},
    };
    for (bool clipped : {false, true})
        for (const std::vector<C2DPoint>& points : cases)
        {
            SCOPED_TRACE(::testing::Message()
                         << "case of " << points.size() << " points, clip " << clipped);
            // Two equal bitmaps with the same colour and clip: one gets the polyline in a single
            // call, the other its segments.
            CGuardedBitmap one(10, 10, 32), many(10, 10, 32);
            for (CGuardedBitmap* b : {&one, &many})
            {
                b->Surface().SetColor(CColor(1, 2, 3));
                // Leaves columns 2 to 6 and rows 1 to 6, so runs are cut inside the bitmap as well
                // as at its edges.
                if (clipped)
                    b->Surface().ClipToRect(C2DRectangle(2, 1, 5, 6));
            }
            one.Surface().DrawPolyline(points.data(), int(points.size()));
            // Written as i + 1 < size because size - 1 would wrap around for an empty list.
            for (size_t i = 0; i + 1 < points.size(); ++i)
                many.Surface().DrawLine(points[i], points[i + 1]);
            // Without this, two surfaces that draw nothing would pass as equal.
            EXPECT_FALSE(many.Touched().empty());
            EXPECT_EQ(many.Touched(), one.Touched());
            EXPECT_TRUE(one.OutsideIntact());
        }
}

TEST_F(SoftwareSurfaces, SolidPointsFollowClipAndSolidValues)
{
    struct Case
    {
        int depth;
        CColor color;
        // The colour as the bitmap stores it. In 16 bits each channel loses its low three bits:
        // 255 becomes 31, 128 becomes 16 and 8 becomes 1.
        uint32_t value;
    } const cases[] = {{8, {10, 20, 30}, 20},
                       {16, {255, 128, 8}, (31u << 10) | (16u << 5) | 1u},
                       {32, {255, 128, 0}, 0xFFFF8000u}};
    for (const Case& c : cases)
    {
        CGuardedBitmap bitmap(6, 4, c.depth);
        IDrawSurface& surface = bitmap.Surface();
        surface.SetColor(c.color);
        surface.ClipToRect(C2DRectangle(1, 1, 3, 2));
        // The clip holds columns 1 to 3 and rows 1 to 2. (4, 2) is one column too far and (3, 3)
        // one row too far, so they test the exclusive right and bottom edges; (3, 2) is the last
        // pixel inside.
        const C2DPoint points[] = {{0, 0}, {1, 1}, {3, 2}, {4, 2}, {3, 3}};
        surface.DrawPoints(points, 5);
        std::set<std::pair<int, int>> expected{{1, 1}, {3, 2}};
        EXPECT_EQ(expected, bitmap.Touched()) << c.depth;
        uint32_t stored = c.depth == 8 ? bitmap.Grey(1, 1)
                                       : (c.depth == 16 ? bitmap.Half(1, 1) : bitmap.Word(1, 1));
        EXPECT_EQ(c.value, stored) << c.depth;
        // No points, and a polyline with a single point, must draw nothing; the touched set is
        // compared again to show it.
        surface.DrawPoints(points, 0);
        surface.DrawPolyline(points, 1);
        EXPECT_EQ(expected, bitmap.Touched());
        EXPECT_TRUE(bitmap.OutsideIntact());
    }
}

// The expected values fit a blend that adds coverage / 256 of the distance to the colour, rounded
// down. White over black with coverage 255 gives 255 · 255 / 256 = 254, and with coverage 127
// gives 126. That is why a full point is stored as 0xFE, while the inner pixels of a line reach
// 0xFF.
TEST_F(SoftwareSurfaces, AntialiasedPointsAndLinesWhiteOnBlack)
{
    auto white = [](CGuardedBitmap& bitmap) { bitmap.Surface().SetColor(CColor(255, 255, 255)); };
    {
        CGuardedBitmap bitmap(10, 10, 32);
        white(bitmap);
        bitmap.Surface().DrawPoint(C2DFloatPoint(3.0f, 4.0f));
        EXPECT_EQ((std::set<std::pair<int, int>>{{4, 5}}), bitmap.Touched());
        EXPECT_EQ(0xFFFEFEFEu, bitmap.Word(4, 5));
    }
    {
        CGuardedBitmap bitmap(10, 10, 32);
        white(bitmap);
        // Each of the four pixels around the point has a weight of a quarter. Three of them are on
        // row 0 or column 0 and stay untouched; (1, 1) gets coverage 63, stored as 62.
        bitmap.Surface().DrawPoint(C2DFloatPoint(0.5f, 0.5f));
        EXPECT_EQ((std::set<std::pair<int, int>>{{1, 1}}), bitmap.Touched());
        EXPECT_EQ(0xFF3E3E3Eu, bitmap.Word(1, 1)); // 62
    }
    {
        CGuardedBitmap bitmap(10, 10, 32);
        white(bitmap);
        bitmap.Surface().DrawLine(C2DFloatPoint(1.0f, 5.0f), C2DFloatPoint(8.0f, 5.0f));
        for (int x = 2; x <= 7; ++x)
            EXPECT_EQ(0xFFFFFFFFu, bitmap.Word(x, 5)) << x;
        EXPECT_EQ(0xFF7E7E7Eu, bitmap.Word(1, 5)); // 126
        EXPECT_EQ(0xFF7E7E7Eu, bitmap.Word(8, 5));
        // Columns 1 to 8 and nothing else: a line exactly on a row does not spill into the next
        // one.
        EXPECT_EQ(8u, bitmap.Touched().size());
    }
    {
        CGuardedBitmap bitmap(10, 10, 32);
        white(bitmap);
        // Halfway between two rows the line is shared by rows 5 and 6, and the two coverages, 128
        // and 127, add up to 255.
        bitmap.Surface().DrawLine(C2DFloatPoint(1.0f, 5.5f), C2DFloatPoint(8.0f, 5.5f));
        for (int x = 2; x <= 7; ++x)
        {
            EXPECT_EQ(0xFF7F7F7Fu, bitmap.Word(x, 5)) << x; // coverage 128 → 127
            EXPECT_EQ(0xFF7E7E7Eu, bitmap.Word(x, 6)) << x; // coverage 127 → 126
        }
    }
    {
        // The four weights as the splat gives them: (i, j) gets fx·fy, (i + 1, j + 1) the rest.
        CGuardedBitmap bitmap(10, 10, 8);
        white(bitmap);
        bitmap.Surface().DrawPoint(C2DFloatPoint(3.25f, 4.75f));
        EXPECT_EQ(46, bitmap.Grey(3, 4));  // 0.25 · 0.75 → 47
        EXPECT_EQ(142, bitmap.Grey(4, 4)); // 0.75 · 0.75 → 143
        EXPECT_EQ(14, bitmap.Grey(3, 5));  // 0.25 · 0.25 → 15
        EXPECT_EQ(46, bitmap.Grey(4, 5));  // 0.75 · 0.25 → 47
        EXPECT_EQ(4u, bitmap.Touched().size());
    }
    {
        // A vertical line: the same rules with y as the major axis.
        CGuardedBitmap bitmap(10, 10, 8);
        white(bitmap);
        bitmap.Surface().DrawLine(C2DFloatPoint(5.0f, 1.0f), C2DFloatPoint(5.0f, 8.0f));
        for (int y = 2; y <= 7; ++y)
            EXPECT_EQ(255, bitmap.Grey(5, y)) << y;
        EXPECT_EQ(126, bitmap.Grey(5, 1));
        EXPECT_EQ(126, bitmap.Grey(5, 8));
        EXPECT_EQ(8u, bitmap.Touched().size());
    }
    {
        // Polyline joints are blended twice.
        CGuardedBitmap bitmap(10, 10, 8);
        white(bitmap);
        const C2DFloatPoint points[] = {{1, 5}, {4, 5}, {8, 5}};
        bitmap.Surface().DrawPolyline(points, 3);
        // The joint at x = 4 is the end of one segment and the start of the next, each with
        // coverage 127. The first blend gives 126; the second adds 129 · 127 / 256 = 63, which
        // makes 189.
        EXPECT_EQ(189, bitmap.Grey(4, 5));
        EXPECT_EQ(126, bitmap.Grey(1, 5));
        EXPECT_EQ(255, bitmap.Grey(3, 5));
    }
    {
        // The same pair on the 16-bit and 8-bit layouts.
        CGuardedBitmap grey(10, 10, 8);
        white(grey);
        grey.Surface().DrawPoint(C2DFloatPoint(3.0f, 4.0f));
        EXPECT_EQ(254, grey.Grey(4, 5));
        CGuardedBitmap half(10, 10, 16);
        white(half);
        half.Surface().DrawPoint(C2DFloatPoint(3.0f, 4.0f));
        // The same blend on five bits: 31 · 255 / 256 rounds down to 30 in each channel.
        EXPECT_EQ((30u << 10) | (30u << 5) | 30u, half.Half(4, 5));
    }
}

TEST_F(SoftwareSurfaces, AntialiasedLinesStayInsideAndBlendTowardTheColour)
{
    CGuardedBitmap bitmap(10, 10, 32);
    IDrawSurface& surface = bitmap.Surface();
    surface.SetColor(CColor(0, 0, 255));
    surface.DrawLine(C2DFloatPoint(2.2f, 0.3f), C2DFloatPoint(4.7f, 9.6f)); // y-major
    surface.DrawLine(C2DFloatPoint(-4.0f, -1.0f), C2DFloatPoint(20.0f, 7.0f));
    for (const auto& p : bitmap.Touched())
    {
        uint32_t w = bitmap.Word(p.first, p.second);
        // The mask takes in alpha and red. Alpha has to be 255 even where the line covers a pixel
        // only in part, although the bitmap started with alpha 0.
        EXPECT_EQ(0xFF000000u, w & 0xFFFF0000u) << "only blue moves, alpha opaque";
    }
    // Keeps the loop above from passing on an empty set.
    EXPECT_GT(bitmap.Touched().size(), 15u);
    EXPECT_TRUE(bitmap.OutsideIntact());
}

// Lines and points that are hostile to the arithmetic: none may write a byte outside the
// pixels, whatever the depth, origin or clip.
TEST_F(SoftwareSurfaces, HostileCoordinatesNeverWriteOutside)
{
    struct Line
    {
        C2DFloatPoint a, b;
        // True where no pixel may change, as with an end that is not finite. False makes no claim
        // about the pixels: such a line may draw or not, as long as it stays inside.
        bool drawsNothing;
    } const lines[] = {
        {{kNaN, 1}, {5, 5}, true},
        {{1, 1}, {5, kNaN}, true},
        {{kInf, 2}, {3, 3}, true},
        {{-kInf, 2}, {3, kInf}, true},
        {{1e30f, 3}, {-1e30f, 3}, false},
        {{1e30f, 1e30f}, {-1e30f, -1e30f}, false},
        {{-1e30f, 4}, {2, 4}, false},
        {{3e38f, -3e38f}, {-3e38f, 3e38f}, false},
        {{0, 9.0f}, {8191.5f, 9.9f}, false}, // long, near horizontal, on the last row
        {{0, 8.6f}, {40000, 9.4f}, false},
        {{-100, 9.99f}, {100, 9.0f}, false},
        {{11.0f, 0}, {11.3f, 50000}, false}, // near vertical, on the last column (width 12)
        {{11.99f, -7}, {11.0f, 70}, false},
        {{0, 0}, {11.999f, 9.999f}, false},
        {{11.999f, 9.999f}, {11.999f, 9.999f}, false},
        {{-1e-30f, -1e-30f}, {1e-30f, 1e-30f}, false},
        {{1e30f, 1e30f}, {1e30f, 1e30f}, true},
    };
    // Several points lie just inside the last column or row, such as (11.9, 9.9) in a 12 x 10
    // bitmap. Their neighbours at column 12 or row 10 would be outside.
    const C2DFloatPoint points[] = {{kNaN, 3},       {3, kNaN},      {kInf, kInf},  {-kInf, 0},
                                    {1e30f, 5},      {5, -1e30f},    {11.9f, 9.9f}, {10.99f, 8.99f},
                                    {-0.99f, -0.5f}, {3e38f, 3e38f}, {11, 9},       {10.5f, 8.5f},
                                    {-1, -1},        {12, 10}};
    // The origins add an ordinary shift and one at both ends of the int range, where adding a
    // coordinate in int would overflow.
    for (int depth : {8, 16, 32})
        for (C2DPoint origin : {C2DPoint(0, 0), C2DPoint(3, -2), C2DPoint(INT_MAX, INT_MIN)})
            for (bool clip : {false, true})
            {
                SCOPED_TRACE(testing::Message() << "depth " << depth << " origin " << origin.x
                                                << "," << origin.y << (clip ? " clipped" : ""));
                for (const Line& line : lines)
                {
                    // A new bitmap for each line, so that a failure names the line that caused it
                    // and AllZero sees no earlier drawing.
                    CGuardedBitmap bitmap(12, 10, depth);
                    IDrawSurface& surface = bitmap.Surface();
                    surface.SetColor(CColor(255, 255, 255));
                    // Set before the translation, so it is in bitmap coordinates. It is wider than
                    // the bitmap on both sides, and the surface still has to stop at the bitmap's
                    // own columns.
                    if (clip)
                        surface.ClipToRect(C2DRectangle(-5, 2, 30, 6));
                    surface.Translate(origin);
                    surface.DrawLine(line.a, line.b);
                    // There and back again, so the second end becomes a joint and the line is also
                    // walked in reverse.
                    const C2DFloatPoint pair[] = {line.a, line.b, line.a};
                    surface.DrawPolyline(pair, 3);
                    EXPECT_TRUE(bitmap.OutsideIntact())
                        << line.a.x << "," << line.a.y << " → " << line.b.x << "," << line.b.y;
                    if (line.drawsNothing)
                    {
                        EXPECT_TRUE(bitmap.AllZero()) << line.a.x << "," << line.a.y;
                    }
                }
                // The points share one bitmap, since only the bytes outside the pixels are checked
                // for them.
                CGuardedBitmap bitmap(12, 10, depth);
                IDrawSurface& surface = bitmap.Surface();
                surface.SetColor(CColor(255, 255, 255));
                if (clip)
                    surface.ClipToRect(C2DRectangle(-5, 2, 30, 6));
                surface.Translate(origin);
                surface.DrawPoints(points, int(sizeof points / sizeof points[0]));
                for (const C2DFloatPoint& p : points)
                    surface.DrawPoint(p);
                EXPECT_TRUE(bitmap.OutsideIntact());
            }
}

TEST_F(SoftwareSurfaces, HostileIntegerLinesNeverWriteOutside)
{
    // Each end is paired with each, itself included, which makes 64 lines per origin. INT_MAX -
    // INT_MIN does not fit in an int, so the slopes need wider arithmetic.
    const C2DPoint ends[] = {
        {INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}, {INT_MIN, INT_MAX}, {INT_MAX, 5}, {-1, 9}, {12, 9},
        {11, -1},           {0, INT_MIN}};
    for (C2DPoint origin : {C2DPoint(0, 0), C2DPoint(INT_MAX, INT_MAX), C2DPoint(INT_MIN, 7)})
    {
        CGuardedBitmap bitmap(12, 10, 32);
        IDrawSurface& surface = bitmap.Surface();
        surface.SetColor(CColor(255, 255, 255));
        surface.Translate(origin);
        for (C2DPoint a : ends)
            for (C2DPoint b : ends)
            {
                surface.DrawLine(a, b);
                surface.DrawPoint(a);
            }
        // The right and bottom edges of the first rectangle, x + width - 1, overflow an int; the
        // second one begins at the lowest coordinate.
        surface.DrawRectangle(C2DRectangle(INT_MAX - 1, INT_MAX - 1, INT_MAX, INT_MAX));
        surface.DrawRectangle(C2DRectangle(INT_MIN, INT_MIN, INT_MAX, INT_MAX));
        EXPECT_TRUE(bitmap.OutsideIntact()) << origin.x;
    }
    // A line from far outside still lands on the right pixels.
    CGuardedBitmap bitmap(12, 10, 32);
    bitmap.Surface().SetColor(CColor(255, 255, 255));
    // The line is almost 2^32 pixels long; clipping has to cut it to columns 0 to 11 without
    // leaving row 4.
    bitmap.Surface().DrawLine(C2DPoint(INT_MIN, 4), C2DPoint(INT_MAX, 4));
    EXPECT_EQ(12u, bitmap.Touched().size());
    for (int x = 0; x < 12; ++x)
        EXPECT_EQ(0xFFFFFFFFu, bitmap.Word(x, 4));
}

TEST_F(SoftwareSurfaces, RectangleOutlineCoversFirstAndLastRowAndColumn)
{
    CGuardedBitmap bitmap(8, 8, 32);
    bitmap.Surface().SetColor(CColor(9, 9, 9));
    bitmap.Surface().DrawRectangle(C2DRectangle(1, 2, 4, 3));
    // The last column is 1 + 4 - 1 = 4 and the last row 2 + 3 - 1 = 4. That makes ten pixels: four
    // above, four below and one on each side of row 3.
    std::set<std::pair<int, int>> expected;
    for (int x = 1; x <= 4; ++x)
        expected.insert({x, 2}), expected.insert({x, 4});
    expected.insert({1, 3});
    expected.insert({4, 3});
    EXPECT_EQ(expected, bitmap.Touched());
}

TEST_F(SoftwareSurfaces, ColourFollowsSetColorAndRestoreState)
{
    CGuardedBitmap bitmap(4, 1, 32);
    IDrawSurface& surface = bitmap.Surface();
    surface.SetColor(CColor(255, 0, 0));
    surface.SaveState();
    surface.SetColor(CColor(0, 0, 255));
    // Each point is drawn at once with the colour of the moment, so the three pixels record what
    // was set before, after and beyond the restore.
    surface.DrawPoint(C2DPoint(0, 0));
    surface.RestoreState();
    surface.DrawPoint(C2DPoint(1, 0));
    surface.RestoreState(); // unbalanced: the colour stays
    surface.DrawPoint(C2DPoint(2, 0));
    EXPECT_EQ(0xFF0000FFu, bitmap.Word(0, 0));
    EXPECT_EQ(0xFFFF0000u, bitmap.Word(1, 0));
    EXPECT_EQ(0xFFFF0000u, bitmap.Word(2, 0));
}

TEST_F(SoftwareSurfaces, OriginAndClipAreReadAtEveryCall)
{
    CGuardedBitmap bitmap(10, 10, 32);
    IDrawSurface& surface = bitmap.Surface();
    surface.SetColor(CColor(255, 255, 255));
    surface.SaveState();
    surface.Translate(C2DPoint(2, 3));
    surface.Translate(C2DPoint(1, 1));
    // Translations add up: (2, 3) and (1, 1) give (3, 4), the bitmap pixel where local (0, 0) now
    // lies.
    EXPECT_EQ(C2DPoint(3, 4), surface.GetOrigin());
    surface.ClipToRect(C2DRectangle(0, 0, 2, 2)); // pixels (3…4, 4…5)
    EXPECT_EQ(C2DRectangle(0, 0, 2, 2), surface.GetClipRect());
    // Local row 1 is bitmap row 5. The line runs from column -7 to 13 and the clip leaves columns
    // 3 and 4.
    surface.DrawLine(C2DPoint(-10, 1), C2DPoint(10, 1));
    surface.RestoreState();
    EXPECT_EQ(C2DPoint(0, 0), surface.GetOrigin());
    // This pixel is outside the clip set above; it can be lit only because RestoreState brought
    // back both origin and clip.
    surface.DrawPoint(C2DPoint(9, 9));
    EXPECT_EQ((std::set<std::pair<int, int>>{{3, 5}, {4, 5}, {9, 9}}), bitmap.Touched());
}

TEST_F(SoftwareSurfaces, ReleasedSurfaceDrawsNothingAndKeepsTheCallersReference)
{
    CDIBBitmap bitmap(C2DSize(4, 4), 32);
    Quartz::ContextRef context = bitmap.GetContext();
    std::unique_ptr<IAdaptedDrawSurface> surface(
        dynamic_cast<IAdaptedDrawSurface*>(bitmap.CreateDrawSurface()));
    ASSERT_NE(nullptr, surface);
    EXPECT_EQ(2, Quartz::GetRetainCount(context));
    // Hands the surface's reference over without releasing it, so the count is still 2 after the
    // surface is gone and the test has to release one.
    EXPECT_EQ(context, surface->ReleaseContext());
    EXPECT_EQ(nullptr, surface->GetContext());
    surface->SetColor(CColor(255, 255, 255));
    // Solid, antialiased and filled drawing are each tried on the empty surface; they must return
    // without touching the pixels.
    surface->DrawLine(C2DPoint(0, 0), C2DPoint(3, 3));
    surface->DrawPoint(C2DFloatPoint(1, 1));
    surface->FillRectangle(C2DRectangle(0, 0, 4, 4));
    surface.reset();
    EXPECT_EQ(2, Quartz::GetRetainCount(context));
    Quartz::Release(context); // the reference the surface handed back
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(0u, static_cast<uint32_t*>(bitmap.GetPixels())[i]);
}

TEST_F(SoftwareSurfaces, BitmapOfASoftwareSurfaceIsItsAdapter)
{
    CDIBBitmap bitmap(C2DSize(5, 3), 8);
    std::unique_ptr<IDrawSurface> surface(bitmap.CreateDrawSurface());
    IBitmap* adapter = surface->GetBitmap();
    ASSERT_NE(nullptr, adapter);
    // The adapter is made once and kept: repeated calls, also through a const surface, give the
    // same pointer. It shows the bitmap's own context and pixels, not copies of them.
    EXPECT_EQ(adapter, surface->GetBitmap());
    EXPECT_EQ(adapter, static_cast<const IDrawSurface&>(*surface).GetBitmap());
    EXPECT_EQ(bitmap.GetContext(), adapter->GetContext());
    EXPECT_EQ(C2DSize(5, 3), adapter->GetSize());
    EXPECT_EQ(bitmap.GetPixels(), adapter->GetPixels());
}

} // namespace
} // namespace Graphics
} // namespace Zephal
