/*
 * Draws through the Quartz contexts, images, colour spaces and layers into small bitmaps and
 * compares the resulting bytes. CBitmap lends its own memory to a context, so a test can read,
 * overwrite and clear pixels between drawing calls, and MakeColumnImage supplies sources whose
 * freeing can be counted. User space starts at the bottom left unless FlipTopDown was called,
 * while rows in memory run from the top, so expected positions have to be converted between the
 * two. The fixture compares the live object count before and after each test, so a test must
 * release what it creates before its body ends.
 */
#include "Platform/Quartz/QuartzContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace Platform
{
namespace Quartz
{
namespace
{

// Read as a little-endian word this is 0xAARRGGBB, so memory holds B, G, R, A. Colours are
// premultiplied by alpha, so no colour byte may exceed the alpha byte.
constexpr uint32_t kARGB = kImageAlphaPremultipliedFirst | kBitmapByteOrder32Little;
constexpr uint32_t kX1R5G5B5 = kImageAlphaNoneSkipFirst | kBitmapByteOrder16Little;

// A bitmap context over memory the test owns; pixel (x, row) reads the memory's row (top first).
class CBitmap
{
public:
    enum Kind
    {
        ARGB32,
        Grey8,
        X16
    };

    CBitmap(Kind kind, size_t width, size_t height) : m_Kind(kind), m_Width(width), m_Height(height)
    {
        size_t bpp = kind == ARGB32 ? 4 : (kind == Grey8 ? 1 : 2);
        // Rounds each row up to whole 4-byte words: a 3-pixel X16 row needs 6 bytes and gets 8, a
        // 1-pixel grey row gets 4. Lookups therefore have to step by m_Stride, not by the width.
        m_Stride = (width * bpp + 3) & ~size_t(3);
        // Sized before the context is made, because the context draws straight into this buffer;
        // resizing the vector later would leave it with a dangling pointer. The zeros make
        // untouched pixels read as 0.
        m_Memory.assign(m_Stride * height, 0);
        ColorSpaceRef space =
            kind == Grey8 ? ColorSpaceCreateDeviceGray() : ColorSpaceCreateDeviceRGB();
        m_Context = BitmapContextCreate(
            m_Memory.data(), width, height, kind == X16 ? 5 : 8, m_Stride, space,
            kind == ARGB32 ? kARGB : (kind == Grey8 ? kImageAlphaNone : kX1R5G5B5));
        Release(space);
    }
    // Runs before the members are destroyed, so the context goes while its memory still exists. A
    // context that could not be made is null, and Release accepts that.
    ~CBitmap() { Release(m_Context); }

    ContextRef Get() const { return m_Context; }
    // Bytes B, G, R, A of a 32-bit pixel as one word 0xAARRGGBB.
    uint32_t Pixel(size_t x, size_t row) const
    {
        uint32_t p;
        // Copied bytewise because a char buffer may not be read through a uint32_t pointer. The
        // offset assumes 4 bytes per pixel, so the bitmap must be ARGB32.
        std::memcpy(&p, &m_Memory[row * m_Stride + 4 * x], 4);
        return p;
    }
    unsigned char Byte(size_t offset) const { return m_Memory[offset]; }
    unsigned char Grey(size_t x, size_t row) const { return m_Memory[row * m_Stride + x]; }
    std::vector<unsigned char>& Memory() { return m_Memory; }
    size_t Stride() const { return m_Stride; }
    // Makes the context top-down (origin top-left, y down).
    void FlipTopDown()
    {
        // The order matters: a point is scaled first and then moved, giving height - y. With
        // height 4, y = 0 lands on device y 4, the top edge, and y = 1 on 3. With the two calls
        // swapped the result would be -(y + height), below the bitmap.
        ContextTranslateCTM(m_Context, 0, double(m_Height));
        ContextScaleCTM(m_Context, 1, -1);
    }

private:
    Kind m_Kind;
    size_t m_Width;
    size_t m_Height;
    size_t m_Stride;
    std::vector<unsigned char> m_Memory;
    ContextRef m_Context;
};

// A 1-wide image of the given 32-bit pixels (top row first) that owns a copy of them.
ImageRef MakeColumnImage(const std::vector<uint32_t>& pixels, int* releases = nullptr)
{
    // The provider only points at memory, so the pixels are copied to the heap together with the
    // counter. The image keeps the provider and the provider's callback deletes this block, so the
    // image's last release frees it.
    struct CData
    {
        std::vector<uint32_t> pixels;
        int* releases;
    };
    CData* data = new CData{pixels, releases};
    // Points into the copy, not at the parameter, which may be a temporary that dies at the end of
    // the caller's statement.
    DataProviderRef provider =
        DataProviderCreateWithData(data, data->pixels.data(), pixels.size() * 4,
                                   [](void* info, const void*, size_t)
                                   {
                                       CData* d = static_cast<CData*>(info);
                                       if (d->releases)
                                           ++*d->releases;
                                       delete d;
                                   });
    ColorSpaceRef space = ColorSpaceCreateDeviceRGB();
    ImageRef image = ImageCreate(1, pixels.size(), 8, 32, 4, space, kARGB, provider, nullptr, true,
                                 kRenderingIntentDefault);
    Release(space);
    // From here the image alone keeps the pixels alive. Had ImageCreate failed, this release would
    // be the last one and would free the copy.
    Release(provider);
    return image;
}

constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kBlue = 0xFF0000FF;

class QuartzContext : public ::testing::Test
{
protected:
    // The count is taken before the body and compared after its local bitmaps are destroyed, so a
    // leaked object shows up as a difference. Device colour spaces do not add to the count, so a
    // forgotten release of one goes unnoticed.
    void SetUp() override { m_Live = GetLiveObjectCount(); }
    void TearDown() override { EXPECT_EQ(m_Live, GetLiveObjectCount()); }
    size_t m_Live = 0;
};

TEST_F(QuartzContext, FillsEachLayoutAsItsMemoryExpects)
{
    CBitmap argb(CBitmap::ARGB32, 4, 4);
    ASSERT_NE(nullptr, argb.Get());
    EXPECT_EQ(1, GetRetainCount(argb.Get()));
    ContextSetRGBFillColor(argb.Get(), 1.0, 128 / 255.0, 0, 1);
    ContextFillRect(argb.Get(), RectMake(1, 1, 2, 2));
    for (size_t row = 0; row < 4; ++row)
        for (size_t x = 0; x < 4; ++x)
        {
            bool inside = row >= 1 && row <= 2 && x >= 1 && x <= 2;
            // Tests single bytes rather than whole pixels to pin the memory order: inside the
            // square B is 0x00, G 0x80, R 0xFF and A 0xFF.
            const size_t o = row * argb.Stride() + 4 * x;
            EXPECT_EQ(inside ? 0x00 : 0, argb.Byte(o)) << x << "," << row;
            EXPECT_EQ(inside ? 0x80 : 0, argb.Byte(o + 1)) << x << "," << row;
            EXPECT_EQ(inside ? 0xFF : 0, argb.Byte(o + 2)) << x << "," << row;
            EXPECT_EQ(inside ? 0xFF : 0, argb.Byte(o + 3)) << x << "," << row;
        }

    CBitmap grey(CBitmap::Grey8, 4, 4);
    ASSERT_NE(nullptr, grey.Get());
    ContextSetRGBFillColor(grey.Get(), 1.0, 128 / 255.0, 0, 1);
    ContextFillRect(grey.Get(), RectMake(1, 1, 2, 2));
    EXPECT_EQ(127, grey.Grey(1, 1)); // (255 + 2·128 + 0) >> 2
    EXPECT_EQ(0, grey.Grey(0, 0));
    EXPECT_EQ(0, grey.Grey(3, 3));
    for (int v : {0, 1, 63, 127, 128, 200, 254, 255}) // (v, v, v) → exactly v
    {
        // Four times v shifted right by two is v again, so greys pass without loss. User (0, 0) is
        // the bottom-left pixel, hence row 3 of the result.
        ContextSetRGBFillColor(grey.Get(), v / 255.0, v / 255.0, v / 255.0, 1);
        ContextFillRect(grey.Get(), RectMake(0, 0, 1, 1));
        EXPECT_EQ(v, grey.Grey(0, 3));
    }

    // Bytes the program writes between calls survive the next call.
    grey.Memory()[0] = 77;
    // Touches another pixel, so the 77 would be lost if the context wrote back an older picture of
    // the whole bitmap.
    ContextFillRect(grey.Get(), RectMake(3, 0, 1, 1));
    EXPECT_EQ(77, grey.Grey(0, 0));

    CBitmap x16(CBitmap::X16, 3, 2);
    ASSERT_NE(nullptr, x16.Get());
    EXPECT_EQ(16u, BitmapContextGetBitsPerPixel(x16.Get()));
    EXPECT_EQ(5u, BitmapContextGetBitsPerComponent(x16.Get()));
    // The pattern covers the row padding too: 3 pixels take 6 of a row's 8 bytes. A 16-bit context
    // can be made and described, but the fill and the image below must leave its memory exactly as
    // it was.
    for (size_t i = 0; i < x16.Memory().size(); ++i)
        x16.Memory()[i] = static_cast<unsigned char>(i * 37 + 5);
    std::vector<unsigned char> before = x16.Memory();
    ContextSetRGBFillColor(x16.Get(), 1, 1, 1, 1);
    ContextFillRect(x16.Get(), RectMake(0, 0, 3, 2));
    ImageRef image = MakeColumnImage({kRed, kBlue});
    ContextDrawImage(x16.Get(), RectMake(0, 0, 3, 2), image);
    Release(image);
    EXPECT_EQ(before, x16.Memory());
}

TEST_F(QuartzContext, GlobalAlphaAppliesToFills)
{
    CBitmap argb(CBitmap::ARGB32, 2, 2);
    ContextSetAlpha(argb.Get(), 0.5);
    ContextSetRGBFillColor(argb.Get(), 1, 1, 1, 1);
    ContextFillRect(argb.Get(), RectMake(0, 0, 2, 2));
    // Half of 255 is 127.5, so either rounding is accepted. With white the premultiplied blue byte
    // must equal the alpha, whichever was chosen.
    uint32_t alpha = argb.Pixel(0, 0) >> 24;
    EXPECT_GE(alpha, 127u);
    EXPECT_LE(alpha, 128u);
    EXPECT_EQ(alpha, argb.Pixel(0, 0) & 0xFF); // premultiplied white
}

TEST_F(QuartzContext, LayoutsOutsideTheKnownOnesAndShortRowsGiveNull)
{
    std::vector<unsigned char> memory(64 * 64 * 4);
    ColorSpaceRef rgb = ColorSpaceCreateDeviceRGB();
    ColorSpaceRef grey = ColorSpaceCreateDeviceGray();
    // Four ARGB pixels need 16 bytes, four grey ones 4 and four 16-bit ones 8, so strides of 15, 3
    // and 7 are one byte short. The last entry's stride does fit its width, 40000 x 4 = 160000, so
    // it is the size itself that is refused.
    struct CCase
    {
        size_t width, height, bpc, bytesPerRow;
        ColorSpaceRef space;
        uint32_t info;
        bool ok;
    } cases[] = {
        {4, 4, 8, 16, rgb, kARGB, true},
        {4, 4, 8, 15, rgb, kARGB, false}, // short rows
        {4, 4, 8, 18, rgb, kARGB, false}, // rows not whole words
        {4, 4, 8, 4, grey, kImageAlphaNone, true},
        {4, 4, 8, 3, grey, kImageAlphaNone, false}, // short rows
        {4, 4, 5, 8, rgb, kX1R5G5B5, true},
        {4, 4, 5, 7, rgb, kX1R5G5B5, false}, // short rows
        {4, 4, 8, 16, rgb, kImageAlphaPremultipliedLast | kBitmapByteOrder32Big, false},
        {4, 4, 8, 16, rgb, kImageAlphaNoneSkipFirst | kBitmapByteOrder32Little, false},
        {4, 4, 8, 16, grey, kARGB, false}, // space does not match
        {4, 4, 8, 4, rgb, kImageAlphaNone, false},
        {4, 4, 16, 32, rgb, kARGB, false},
        {0, 4, 8, 16, rgb, kARGB, false},
        {4, 0, 8, 16, rgb, kARGB, false},
        {40000, 1, 8, 160000, rgb, kARGB, false},
    };
    for (const CCase& c : cases)
    {
        ContextRef context = BitmapContextCreate(memory.data(), c.width, c.height, c.bpc,
                                                 c.bytesPerRow, c.space, c.info);
        EXPECT_EQ(c.ok, context != nullptr)
            << c.width << "x" << c.height << " bpc " << c.bpc << " bpr " << c.bytesPerRow;
        Release(context);
    }
    EXPECT_EQ(nullptr, BitmapContextCreate(memory.data(), 4, 4, 8, 16, nullptr, kARGB));
    // Without memory the context makes its own, cleared.
    ContextRef own = BitmapContextCreate(nullptr, 3, 2, 8, 0, rgb, kARGB);
    ASSERT_NE(nullptr, own);
    // A stride of 0 lets the context pick its own: 3 pixels x 4 bytes = 12. Two rows make 24
    // bytes, so index 23 is the last one.
    EXPECT_EQ(12u, BitmapContextGetBytesPerRow(own));
    EXPECT_EQ(0, static_cast<unsigned char*>(BitmapContextGetData(own))[23]);
    Release(own);
    Release(grey);
    Release(rgb);
}

TEST_F(QuartzContext, ImagesKeepTheirTopRowAtTheRectanglesMaxY)
{
    ImageRef image = MakeColumnImage({kRed, kBlue});
    ASSERT_NE(nullptr, image);
    EXPECT_EQ(1u, ImageGetWidth(image));
    EXPECT_EQ(2u, ImageGetHeight(image));
    EXPECT_EQ(32u, ImageGetBitsPerPixel(image));

    CBitmap up(CBitmap::ARGB32, 1, 2);
    ContextDrawImage(up.Get(), RectMake(0, 0, 1, 2), image);
    EXPECT_EQ(kRed, up.Pixel(0, 0));
    EXPECT_EQ(kBlue, up.Pixel(0, 1));

    CBitmap down(CBitmap::ARGB32, 1, 2);
    // With y pointing down the larger y is the bottom edge, so the same call puts the image upside
    // down: its top row still follows the larger y.
    down.FlipTopDown();
    ContextDrawImage(down.Get(), RectMake(0, 0, 1, 2), image);
    EXPECT_EQ(kBlue, down.Pixel(0, 0));
    EXPECT_EQ(kRed, down.Pixel(0, 1));

    CBitmap tall(CBitmap::ARGB32, 1, 4);
    // Two rows stretched to four. The middle rows may blend red and blue in a way the test leaves
    // open, so only their full alpha is checked.
    ContextDrawImage(tall.Get(), RectMake(0, 0, 1, 4), image);
    EXPECT_EQ(kRed, tall.Pixel(0, 0));
    EXPECT_EQ(kBlue, tall.Pixel(0, 3));
    EXPECT_EQ(0xFFu, tall.Pixel(0, 1) >> 24);
    EXPECT_EQ(0xFFu, tall.Pixel(0, 2) >> 24);

    // Grey targets convert what they are given.
    CBitmap grey(CBitmap::Grey8, 1, 2);
    // Red and blue each weigh a quarter: 255 >> 2 = 63. Only green counts double.
    ContextDrawImage(grey.Get(), RectMake(0, 0, 1, 2), image);
    EXPECT_EQ(63, grey.Grey(0, 0));
    EXPECT_EQ(63, grey.Grey(0, 1));
    Release(image);
}

TEST_F(QuartzContext, SubImagesAreMeasuredFromTheTopLeftAndShareThePixels)
{
    int releases = 0;
    ImageRef image = MakeColumnImage({kRed, 0xFF00FF00, kBlue}, &releases);
    // Here y counts from the image's top row, unlike in drawing: y = 1 picks the green middle row.
    // The second rectangle reaches past the image and shrinks to 1 x 1.
    ImageRef middle = ImageCreateWithImageInRect(image, RectMake(0, 1, 1, 1));
    ImageRef bottom = ImageCreateWithImageInRect(image, RectMake(0, 2, 5, 5)); // cut to the image
    ASSERT_NE(nullptr, middle);
    ASSERT_NE(nullptr, bottom);
    EXPECT_EQ(1u, ImageGetHeight(bottom));
    // Nothing is left of the first two: x = 1 starts at the right edge of a 1-wide image, and -3 +
    // 3 = 0 ends at its top edge. A NaN size is refused as well.
    EXPECT_EQ(nullptr, ImageCreateWithImageInRect(image, RectMake(1, 0, 1, 1)));
    EXPECT_EQ(nullptr, ImageCreateWithImageInRect(image, RectMake(0, -3, 1, 3)));
    EXPECT_EQ(nullptr, ImageCreateWithImageInRect(image, RectMake(0, 0, NAN, 1)));
    // Drops the test's reference to the whole image while both parts are still in use; releases
    // must stay 0 until the second part goes too.
    Release(image);
    EXPECT_EQ(0, releases); // the parts keep the pixels
    CBitmap out(CBitmap::ARGB32, 1, 2);
    ContextDrawImage(out.Get(), RectMake(0, 1, 1, 1), middle);
    ContextDrawImage(out.Get(), RectMake(0, 0, 1, 1), bottom);
    EXPECT_EQ(0xFF00FF00u, out.Pixel(0, 0));
    EXPECT_EQ(kBlue, out.Pixel(0, 1));
    Release(middle);
    EXPECT_EQ(0, releases);
    Release(bottom);
    EXPECT_EQ(1, releases);
}

TEST_F(QuartzContext, ImagePartsDrawAsTheirSubImagesWithoutMakingThem)
{
    // A 5 x 4 image of distinct pixels in each layout an image can be drawn from, drawn through
    // ContextDrawImagePart and through the sub-image into two targets that must come out equal,
    // at the part's own size and stretched.
    const size_t w = 5, h = 4;
    // Three layouts with awkward rows: ARGB packed to 20 bytes, grey with 5 pixels in 8 bytes, and
    // RGB with 15-byte rows that begin one byte into the buffer. The providers use these vectors
    // without a copy, so they must outlive the images.
    std::vector<unsigned char> argb(w * h * 4), grey(8 * h), rgb(w * 3 * h + 1);
    for (size_t i = 0; i < w * h; ++i)
    {
        // The largest product, 19 x 0x0B1D07 = 0xD32785, stays below the alpha byte, so the pixels
        // are opaque and all different.
        const uint32_t p = 0xFF000000u | uint32_t(i * 0x0B1D07u);
        std::memcpy(&argb[4 * i], &p, 4);
        grey[(i / w) * 8 + i % w] = static_cast<unsigned char>(i * 13);
        for (int c = 0; c < 3; ++c)
            rgb[1 + 3 * i + c] = static_cast<unsigned char>(i * 7 + c * 50); // rows start unaligned
    }
    ColorSpaceRef rgbSpace = ColorSpaceCreateDeviceRGB();
    ColorSpaceRef greySpace = ColorSpaceCreateDeviceGray();
    DataProviderRef providers[] = {
        DataProviderCreateWithData(nullptr, argb.data(), argb.size(), nullptr),
        DataProviderCreateWithData(nullptr, grey.data(), grey.size(), nullptr),
        DataProviderCreateWithData(nullptr, rgb.data() + 1, rgb.size() - 1, nullptr)};
    ImageRef images[] = {ImageCreate(w, h, 8, 32, w * 4, rgbSpace, kARGB, providers[0], nullptr,
                                     true, kRenderingIntentDefault),
                         ImageCreate(w, h, 8, 8, 8, greySpace, kImageAlphaNone, providers[1],
                                     nullptr, true, kRenderingIntentDefault),
                         ImageCreate(w, h, 8, 24, w * 3, rgbSpace, kImageAlphaNone, providers[2],
                                     nullptr, false, kRenderingIntentDefault)};
    // The list runs from ordinary parts through cut, fractional and negative ones to some that
    // leave nothing. For example (3, 2, 9, 9) in the 5 x 4 image becomes 2 x 2 pixels, and (6, 0,
    // 2, 2) lies wholly to its right.
    const Rect sources[] = {
        RectMake(1, 1, 2, 2),   RectMake(0, 0, 5, 4),
        RectMake(3, 2, 9, 9), // cut to the image
        RectMake(-2, -1, 3, 3), RectMake(1.5, 0.25, 1, 2),
        RectMake(4, 3, -2, -2), // rounded out, standardised
        RectMake(6, 0, 2, 2),   RectMake(0, -5, 2, 2),
        RectMake(0, 0, NAN, 1), // nothing
    };
    const Rect targets[] = {RectMake(1, 1, 3, 2), RectMake(0, 0, 8, 6)};
    for (ImageRef image : images)
    {
        ASSERT_NE(nullptr, image);
        for (const Rect& source : sources)
            for (const Rect& target : targets)
            {
                CBitmap viaPart(CBitmap::ARGB32, 8, 6), viaImage(CBitmap::ARGB32, 8, 6);
                ContextDrawImagePart(viaPart.Get(), target, image, source);
                // Null when the source leaves nothing. Drawing null then leaves the bitmap blank,
                // which the direct call has to do too, so the comparison below covers these cases
                // without a branch.
                ImageRef sub = ImageCreateWithImageInRect(image, source);
                ContextDrawImage(viaImage.Get(), target, sub);
                Rect part;
                EXPECT_EQ(sub != nullptr, ImageGetPartInRect(image, source, &part));
                if (sub)
                {
                    EXPECT_EQ(double(ImageGetWidth(sub)), part.size.width);
                    EXPECT_EQ(double(ImageGetHeight(sub)), part.size.height);
                }
                Release(sub);
                EXPECT_EQ(viaImage.Memory(), viaPart.Memory())
                    << ImageGetBitsPerPixel(image) << " bits, source " << source.origin.x << ","
                    << source.origin.y << " " << source.size.width << "x" << source.size.height;
            }
    }
    // Null image, null context and a target of zero width: each call must return without a mark on
    // the bitmap's 16 bytes.
    CBitmap untouched(CBitmap::ARGB32, 2, 2);
    ContextDrawImagePart(untouched.Get(), RectMake(0, 0, 2, 2), nullptr, RectMake(0, 0, 1, 1));
    ContextDrawImagePart(nullptr, RectMake(0, 0, 2, 2), images[0], RectMake(0, 0, 1, 1));
    ContextDrawImagePart(untouched.Get(), RectMake(0, 0, 0, 2), images[0], RectMake(0, 0, 1, 1));
    EXPECT_EQ(std::vector<unsigned char>(16, 0), untouched.Memory());
    for (ImageRef image : images)
        Release(image);
    for (DataProviderRef provider : providers)
        Release(provider);
    Release(rgbSpace);
    Release(greySpace);
}

TEST_F(QuartzContext, DeviceColourSpacesAreSharedReferences)
{
    // Asking for a device space costs no new object: each answer is one more reference of the
    // one space of its model, which stays usable however often it is released.
    const size_t live = GetLiveObjectCount();
    ColorSpaceRef rgb = ColorSpaceCreateDeviceRGB();
    ColorSpaceRef again = ColorSpaceCreateDeviceRGB();
    ColorSpaceRef grey = ColorSpaceCreateDeviceGray();
    // This may be the first request for these spaces, when the test runs alone, and even so the
    // count must stay put.
    EXPECT_EQ(live, GetLiveObjectCount());
    EXPECT_EQ(rgb, again);
    EXPECT_NE(rgb, grey);
    EXPECT_EQ(kColorSpaceModelRGB, ColorSpaceGetModel(rgb));
    EXPECT_EQ(kColorSpaceModelMonochrome, ColorSpaceGetModel(grey));
    const long references = GetRetainCount(rgb);
    Release(again);
    EXPECT_EQ(references - 1, GetRetainCount(rgb));
    Release(rgb);
    Release(grey);
    ColorSpaceRef later = ColorSpaceCreateDeviceRGB();
    EXPECT_EQ(3u, ColorSpaceGetNumberOfComponents(later));
    const double red[] = {1, 0, 0, 1};
    // Three components of the space plus alpha, which is why the colour answers 4 where the space
    // answers 3.
    ColorRef colour = ColorCreate(later, red);
    Release(later);
    EXPECT_EQ(4u, ColorGetNumberOfComponents(colour)); // the colour holds the space
    Release(colour);
    EXPECT_EQ(live, GetLiveObjectCount());
}

TEST_F(QuartzContext, ProviderCallbackRunsOnceAtTheImagesLastRelease)
{
    int releases = 0;
    ImageRef image = MakeColumnImage({kRed}, &releases);
    EXPECT_EQ(1, GetRetainCount(image));
    Retain(image);
    Release(image);
    EXPECT_EQ(0, releases);
    CBitmap out(CBitmap::ARGB32, 1, 1);
    ContextDrawImage(out.Get(), RectMake(0, 0, 1, 1), image);
    EXPECT_EQ(0, releases); // drawing keeps no reference
    Release(image);
    EXPECT_EQ(1, releases);

    // A provider no image took runs its callback at its own last release.
    releases = 0;
    // Only a lambda without captures converts to a plain function pointer, so the counter is
    // static. It is set to 0 at run time because the test may run more than once in one process.
    static int s_Count;
    s_Count = 0;
    DataProviderRef alone =
        DataProviderCreateWithData(nullptr, "x", 1, [](void*, const void*, size_t) { ++s_Count; });
    Release(alone);
    EXPECT_EQ(1, s_Count);
}

TEST_F(QuartzContext, ImagesRefuseDescriptionsTheirMemoryCannotHold)
{
    static const uint32_t pixels[4] = {kRed, kRed, kRed, kRed};
    // The descriptions below are measured against these 16 bytes. Two rows of 8 fit exactly; a
    // third row would need 24, and three pixels need 12 bytes in a row of 8.
    DataProviderRef provider = DataProviderCreateWithData(nullptr, pixels, sizeof pixels, nullptr);
    ColorSpaceRef rgb = ColorSpaceCreateDeviceRGB();
    ColorSpaceRef grey = ColorSpaceCreateDeviceGray();
    ImageRef fits =
        ImageCreate(2, 2, 8, 32, 8, rgb, kARGB, provider, nullptr, true, kRenderingIntentDefault);
    EXPECT_NE(nullptr, fits);
    Release(fits);
    EXPECT_EQ(nullptr, ImageCreate(2, 3, 8, 32, 8, rgb, kARGB, provider, nullptr, true,
                                   kRenderingIntentDefault));
    EXPECT_EQ(nullptr, ImageCreate(3, 1, 8, 32, 8, rgb, kARGB, provider, nullptr, true,
                                   kRenderingIntentDefault));
    EXPECT_EQ(nullptr, ImageCreate(0, 1, 8, 32, 8, rgb, kARGB, provider, nullptr, true,
                                   kRenderingIntentDefault));
    EXPECT_EQ(nullptr, ImageCreate(1, 1, 8, 32, 8, nullptr, kARGB, provider, nullptr, true,
                                   kRenderingIntentDefault));
    EXPECT_EQ(nullptr, ImageCreate(1, 1, 8, 32, 8, rgb, kARGB, nullptr, nullptr, true,
                                   kRenderingIntentDefault));
    EXPECT_EQ(nullptr, ImageCreate(1, 1, 8, 16, 8, rgb, kARGB, provider, nullptr, true,
                                   kRenderingIntentDefault));
    // With a 64-bit size_t, 2^62 pixels x 4 bytes wraps to 0, so a plain multiplication would make
    // this image seem to fit into 16 bytes. It must be refused all the same.
    EXPECT_EQ(nullptr, ImageCreate(size_t(1) << 62, 1, 8, 32, size_t(1) << 63, rgb, kARGB, provider,
                                   nullptr, true, kRenderingIntentDefault));
    ImageRef g = ImageCreate(4, 4, 8, 8, 4, grey, kImageAlphaNone, provider, nullptr, true,
                             kRenderingIntentDefault);
    ImageRef rgb24 = ImageCreate(2, 2, 8, 24, 6, rgb, kImageAlphaNone, provider, nullptr, true,
                                 kRenderingIntentDefault);
    ImageRef x16 = ImageCreate(2, 2, 5, 16, 4, rgb, kX1R5G5B5, provider, nullptr, true,
                               kRenderingIntentDefault);
    EXPECT_EQ(8u, ImageGetBitsPerPixel(g));
    EXPECT_EQ(24u, ImageGetBitsPerPixel(rgb24));
    EXPECT_EQ(16u, ImageGetBitsPerPixel(x16));
    Release(g);
    Release(rgb24);
    Release(x16);
    Release(grey);
    Release(rgb);
    Release(provider);
}

TEST_F(QuartzContext, RGB24AndGreyImagesDrawInColour)
{
    static const unsigned char rgb24[3] = {255, 128, 0};
    static const unsigned char grey[1] = {200};
    ColorSpaceRef rgb = ColorSpaceCreateDeviceRGB();
    ColorSpaceRef mono = ColorSpaceCreateDeviceGray();
    DataProviderRef p1 = DataProviderCreateWithData(nullptr, rgb24, 3, nullptr);
    DataProviderRef p2 = DataProviderCreateWithData(nullptr, grey, 1, nullptr);
    ImageRef i1 = ImageCreate(1, 1, 8, 24, 3, rgb, kImageAlphaNone, p1, nullptr, true,
                              kRenderingIntentDefault);
    ImageRef i2 = ImageCreate(1, 1, 8, 8, 1, mono, kImageAlphaNone, p2, nullptr, true,
                              kRenderingIntentDefault);
    CBitmap out(CBitmap::ARGB32, 2, 1);
    ContextDrawImage(out.Get(), RectMake(0, 0, 1, 1), i1);
    ContextDrawImage(out.Get(), RectMake(1, 0, 1, 1), i2);
    // RGB24 bytes lie in the order R, G, B, so 255, 128, 0 becomes FF 80 00 behind a full alpha.
    // Grey 200 is C8 in all three colours.
    EXPECT_EQ(0xFFFF8000u, out.Pixel(0, 0));
    EXPECT_EQ(0xFFC8C8C8u, out.Pixel(1, 0));
    Release(i1);
    Release(i2);
    Release(p1);
    Release(p2);
    Release(rgb);
    Release(mono);
}

TEST_F(QuartzContext, TextMatrixStaysOutsideTheSavedState)
{
    CBitmap bitmap(CBitmap::ARGB32, 2, 2);
    ContextRef c = bitmap.Get();
    // Set outside the save, so a restore that also covered the text matrix would bring this value
    // back in place of the one set inside.
    ContextSetTextMatrix(c, AffineTransformMake(1, 0, 0, -1, 0, 0));
    ContextSaveGState(c);
    ContextSetTextMatrix(c, AffineTransformMake(2, 0, 0, 2, 0, 0));
    ContextTranslateCTM(c, 5, 6);
    ContextRestoreGState(c);
    EXPECT_TRUE(AffineTransformEqualToTransform(AffineTransformMake(2, 0, 0, 2, 0, 0),
                                                ContextGetTextMatrix(c)));
    EXPECT_TRUE(AffineTransformEqualToTransform(kAffineTransformIdentity, ContextGetCTM(c)));
    ContextSetTextPosition(c, 3, 4);
    EXPECT_EQ(3, ContextGetTextPosition(c).x);
    EXPECT_EQ(4, ContextGetTextMatrix(c).ty);
}

TEST_F(QuartzContext, StateStackRestoresTransformClipAlphaAndColours)
{
    CBitmap bitmap(CBitmap::ARGB32, 4, 4);
    ContextRef c = bitmap.Get();
    bitmap.FlipTopDown();
    AffineTransform flipped = ContextGetCTM(c);
    EXPECT_TRUE(AffineTransformEqualToTransform(AffineTransformMake(1, 0, 0, -1, 0, 4), flipped));
    ContextSaveGState(c);
    // The clip is reported in the moved coordinates, so it reads (0, 0, 1, 1) though it covers
    // device pixel (1, 1).
    ContextTranslateCTM(c, 1, 1);
    ContextClipToRect(c, RectMake(0, 0, 1, 1));
    Rect clip = ContextGetClipBoundingBox(c);
    EXPECT_TRUE(RectEqualToRect(RectMake(0, 0, 1, 1), clip));
    // Alpha 0 and green would both show in the black fill below if the restore missed one of them:
    // the first would leave it blank, the other turn it green.
    ContextSetAlpha(c, 0);
    ContextSetRGBFillColor(c, 0, 1, 0, 1);
    ContextRestoreGState(c);
    EXPECT_TRUE(RectEqualToRect(RectMake(0, 0, 4, 4), ContextGetClipBoundingBox(c)));
    ContextFillRect(c, RectMake(0, 0, 4, 4)); // black, alpha 1, whole bitmap
    for (size_t row = 0; row < 4; ++row)
        for (size_t x = 0; x < 4; ++x)
            EXPECT_EQ(0xFF000000u, bitmap.Pixel(x, row));

    // A clip in top-down space covers the rows it names.
    ContextSaveGState(c);
    ContextClipToRect(c, RectMake(1, 0, 2, 1));
    ContextSetRGBFillColor(c, 1, 1, 1, 1);
    ContextFillRect(c, RectMake(0, 0, 4, 4));
    ContextRestoreGState(c);
    EXPECT_EQ(0xFFFFFFFFu, bitmap.Pixel(1, 0));
    EXPECT_EQ(0xFFFFFFFFu, bitmap.Pixel(2, 0));
    EXPECT_EQ(0xFF000000u, bitmap.Pixel(0, 0));
    EXPECT_EQ(0xFF000000u, bitmap.Pixel(1, 1));

    // An empty clip draws nothing and reports an empty box.
    ContextSaveGState(c);
    // Lies entirely outside the 4 x 4 bitmap. The box is then the zero rectangle, not one at (10,
    // 10).
    ContextClipToRect(c, RectMake(10, 10, 1, 1));
    EXPECT_TRUE(RectEqualToRect(kRectZero, ContextGetClipBoundingBox(c)));
    ContextFillRect(c, RectMake(0, 0, 4, 4));
    ContextRestoreGState(c);
    EXPECT_EQ(0xFF000000u, bitmap.Pixel(0, 0));
}

// Clips of rectangles on whole device pixels are cut as one rectangle, their intersection; it
// must draw exactly what clipping to each of them in turn draws. The reference context turns
// its transformation by a shear far too small to move any point by a representable amount,
// which makes each of its clips a general one.
TEST_F(QuartzContext, WholePixelClipsDrawAsEachOfTheirRectanglesInTurn)
{
    struct SClip
    {
        double tx, ty, scale; // the transformation the rectangle is given under (top-down)
        Rect rect;
        bool antialias;
    };
    // In the first case the clips cover x 2 to 42, y 3 to 33, then x 5 to 25, y 4 to 24, then x 8
    // to 58, y 2 to 12; they share x 8 to 25, y 4 to 12. The case scaled by 2 gives whole pixels,
    // since 8.5 x 2 = 17, while the last ends at x = 0.5 + 1.5 x 12 = 18.5.
    struct SCase
    {
        const char* name;
        std::vector<SClip> clips;
    } cases[] = {
        {"nested whole pixels",
         {{0, 0, 1, RectMake(2, 3, 40, 30), true},
          {5, 4, 1, RectMake(0, 0, 20, 20), true},
          {5, 4, 1, RectMake(3, -2, 50, 10), false}}},
        {"whole pixels through a scale", {{0, 0, 2, RectMake(1, 1, 10, 8.5), true}}},
        {"whole and fractional",
         {{0, 0, 1, RectMake(2, 3, 40, 30), true}, {1, 0, 1, RectMake(3.5, 2.25, 17, 9.5), true}}},
        {"fractional without antialiasing",
         {{0, 0, 1, RectMake(4, 4, 30, 20), true}, {0, 0, 1, RectMake(2.3, 3.6, 20.4, 15), false}}},
        {"half-pixel scale", {{0.5, 0, 1.5, RectMake(1, 1, 11, 9), true}}},
    };
    const std::vector<uint32_t> picture = {kRed, 0x80008000u, kBlue, 0xFFFFFFFFu};
    ImageRef image = MakeColumnImage(picture);
    auto draw = [&](CBitmap& bitmap, const SCase& c, bool general)
    {
        ContextRef ctx = bitmap.Get();
        bitmap.FlipTopDown();
        // Has to come before the clips, since a clip is shaped by the transformation in force when
        // it is set.
        if (general)
            ContextConcatCTM(ctx, AffineTransformMake(1, 0, 1e-13, 1, 0, 0));
        for (const SClip& clip : c.clips)
        {
            ContextTranslateCTM(ctx, clip.tx, clip.ty);
            ContextScaleCTM(ctx, clip.scale, clip.scale);
            ContextSetShouldAntialias(ctx, clip.antialias);
            ContextClipToRect(ctx, clip.rect);
            // Undoes the two transformation calls above in reverse order, so that the clip remains
            // but the next one starts from the common transformation.
            ContextScaleCTM(ctx, 1 / clip.scale, 1 / clip.scale);
            ContextTranslateCTM(ctx, -clip.tx, -clip.ty);
        }
        // The last clip may have switched antialiasing off, which would otherwise carry over to
        // the shapes below.
        ContextSetShouldAntialias(ctx, true);
        ContextSetRGBFillColor(ctx, 0.2, 0.6, 0.9, 0.7);
        ContextFillRect(ctx, RectMake(-5, -5, 80, 80));
        ContextSetRGBStrokeColor(ctx, 1, 0.5, 0, 1);
        ContextBeginPath(ctx);
        ContextMoveToPoint(ctx, 0.3, 1.7);
        ContextAddLineToPoint(ctx, 47.2, 35.9);
        ContextStrokePath(ctx);
        ContextDrawImage(ctx, RectMake(1.5, 2.25, 30, 33), image);
    };
    for (const SCase& c : cases)
        for (CBitmap::Kind kind : {CBitmap::ARGB32, CBitmap::Grey8})
        {
            CBitmap combined(kind, 48, 40), general(kind, 48, 40);
            draw(combined, c, false);
            draw(general, c, true);
            // Two blank bitmaps would also be equal, so the comparison means something only if ink
            // got through the clip.
            size_t inked = 0;
            for (unsigned char b : combined.Memory())
                inked += b != 0;
            EXPECT_GT(inked, 0u) << c.name;
            EXPECT_TRUE(combined.Memory() == general.Memory())
                << c.name << (kind == CBitmap::Grey8 ? " (grey)" : "");
        }
    Release(image);
}

// Each drawing call starts afresh whatever the calls before it set (transformation, clip,
// source, stroke) and reads the memory as the program left it: after a run of calls and the
// program clearing the memory, a clipped fill draws what it draws on a new context.
TEST_F(QuartzContext, EachCallStartsFromNothingTheCallsBeforeLeft)
{
    ImageRef image = MakeColumnImage({kRed, kBlue});
    for (CBitmap::Kind kind : {CBitmap::ARGB32, CBitmap::Grey8})
    {
        CBitmap used(kind, 24, 20), fresh(kind, 24, 20);
        for (CBitmap* bitmap : {&used, &fresh})
            bitmap->FlipTopDown();
        ContextRef c = used.Get();
        // Alpha is changed outside the saved state, so it has to be set back to 1 by hand for the
        // two contexts to match later.
        ContextSetAlpha(c, 0.5);
        ContextFillRect(c, RectMake(3, 3, 4, 4));
        ContextSetAlpha(c, 1);
        ContextSaveGState(c);
        ContextClipToRect(c, RectMake(1.5, 2.25, 15, 11)); // a clip cairo cuts itself
        ContextScaleCTM(c, 1.5, 1.25);
        ContextDrawImage(c, RectMake(0.5, 0.5, 9, 7), image);
        ContextSetRGBStrokeColor(c, 0, 1, 0, 0.5);
        ContextBeginPath(c);
        ContextMoveToPoint(c, 0, 0);
        ContextAddLineToPoint(c, 12, 9);
        ContextStrokePath(c);
        ContextRestoreGState(c);
        // Both memories get the same bytes, so from here a difference can come only from something
        // the used context remembers.
        std::fill(used.Memory().begin(), used.Memory().end(), 0x40); // the program's own bytes
        std::fill(fresh.Memory().begin(), fresh.Memory().end(), 0x40);
        for (CBitmap* bitmap : {&used, &fresh})
        {
            ContextRef ctx = bitmap->Get();
            ContextSaveGState(ctx);
            ContextTranslateCTM(ctx, 2, 3);
            ContextClipToRect(ctx, RectMake(1, 1, 12, 9)); // whole pixels
            ContextSetRGBFillColor(ctx, 1, 0.5, 0.25, 0.75);
            ContextFillRect(ctx, RectMake(-4, -4, 40, 40));
            ContextRestoreGState(ctx);
        }
        EXPECT_TRUE(used.Memory() == fresh.Memory()) << (kind == CBitmap::Grey8 ? "grey" : "argb");
    }
    Release(image);
}

TEST_F(QuartzContext, TrapsAreSkippedAndTheContextStaysUsable)
{
    CBitmap bitmap(CBitmap::ARGB32, 2, 2);
    ContextRef c = bitmap.Get();
    // One trap draws this image 1e-320 wide. The reciprocal of that is too large for a double, so
    // inverting such a scale gives infinity although the width itself is not zero.
    ImageRef image = MakeColumnImage({kRed});
    const double inf = std::numeric_limits<double>::infinity();
    // Each trap, then a fill that must still work.
    std::vector<std::function<void()>> traps = {
        [&] { ContextRestoreGState(c); },
        [&] { ContextScaleCTM(c, 0, 0); },
        [&] { ContextScaleCTM(c, 1, 0); },
        [&] { ContextScaleCTM(c, NAN, 1); },
        [&] { ContextTranslateCTM(c, inf, 0); },
        [&] { ContextRotateCTM(c, NAN); },
        [&] { ContextConcatCTM(c, AffineTransformMake(0, 0, 0, 0, 0, 0)); },
        [&] { ContextDrawImage(c, RectMake(0, 0, 0, 0), image); },
        [&] { ContextDrawImage(c, RectMake(0, 0, 1e-320, 1), image); },
        [&] { ContextDrawImage(c, RectMake(NAN, 0, 1, 1), image); },
        [&] { ContextFillRect(c, RectMake(0, 0, inf, 1)); },
        [&] { ContextFillRect(c, RectMake(0, 0, 0, 1)); },
        [&] { ContextClipToRect(c, RectMake(NAN, 0, 1, 1)); },
        [&] { ContextSetAlpha(c, NAN); },
        [&] { ContextSetRGBFillColor(c, NAN, 0, 0, 1); },
        [&] { ContextSetTextMatrix(c, AffineTransformMake(NAN, 0, 0, 1, 0, 0)); },
        [&]
        {
            ContextMoveToPoint(c, NAN, 0);
            ContextAddLineToPoint(c, 1, inf);
            ContextStrokePath(c);
        },
        [&]
        {
            // The ends are finite, but the line is 2e300 long and the square of that is beyond a
            // double's range.
            ContextMoveToPoint(c, -1e300, 0);
            ContextAddLineToPoint(c, 1e300, 1);
            ContextStrokePath(c);
        },
    };
    for (size_t i = 0; i < traps.size(); ++i)
    {
        // Clears what the previous round's fill left, otherwise old blue pixels could pass for the
        // work of this round.
        std::fill(bitmap.Memory().begin(), bitmap.Memory().end(), 0);
        traps[i]();
        ContextSaveGState(c);
        ContextSetRGBFillColor(c, 0, 0, 1, 1);
        ContextFillRect(c, RectMake(0, 0, 2, 2));
        ContextRestoreGState(c);
        EXPECT_EQ(kBlue, bitmap.Pixel(0, 0)) << "after trap " << i;
        EXPECT_EQ(kBlue, bitmap.Pixel(1, 1)) << "after trap " << i;
        // The refused transformations must leave the matrix as it was, not half applied.
        EXPECT_TRUE(AffineTransformEqualToTransform(kAffineTransformIdentity, ContextGetCTM(c)))
            << "trap " << i;
    }
    // Huge but finite geometry is cut, not refused.
    std::fill(bitmap.Memory().begin(), bitmap.Memory().end(), 0);
    // Reaches from -1e30 to 1e30 both ways and so covers the bitmap. It comes out black because
    // the blue was set inside a saved state and restored away.
    ContextFillRect(c, RectMake(-1e30, -1e30, 2e30, 2e30));
    EXPECT_EQ(0xFF000000u, bitmap.Pixel(1, 1));
    ContextDrawImage(c, RectMake(-1e12, -1e12, 2e12, 2e12), image);
    EXPECT_EQ(kRed, bitmap.Pixel(0, 0));
    Release(image);
}

TEST_F(QuartzContext, StrokesAreOneUnitWideWithButtEnds)
{
    CBitmap bitmap(CBitmap::ARGB32, 6, 3);
    bitmap.FlipTopDown();
    ContextRef c = bitmap.Get();
    ContextSetRGBStrokeColor(c, 1, 1, 1, 1);
    // A width of 1 around y = 1.5 covers y 1 to 2, exactly row 1, and ends cut off at x = 1 and 4
    // cover pixels 1, 2 and 3. Ends reaching further would tint pixels 0 and 4.
    ContextMoveToPoint(c, 1, 1.5);
    ContextAddLineToPoint(c, 4, 1.5);
    ContextStrokePath(c);
    for (size_t x = 0; x < 6; ++x)
    {
        EXPECT_EQ(x >= 1 && x <= 3 ? 0xFFFFFFFFu : 0u, bitmap.Pixel(x, 1)) << x;
        EXPECT_EQ(0u, bitmap.Pixel(x, 0));
        EXPECT_EQ(0u, bitmap.Pixel(x, 2));
    }
    // The path is gone after a stroke.
    ContextSetRGBStrokeColor(c, 1, 0, 0, 1);
    // Strokes an empty path: if the old line were still there, it would turn red.
    ContextStrokePath(c);
    EXPECT_EQ(0xFFFFFFFFu, bitmap.Pixel(1, 1));
    // Antialiasing off gives whole pixels for a line between pixel rows.
    ContextSetShouldAntialias(c, false);
    ContextMoveToPoint(c, 0, 0.5);
    ContextAddLineToPoint(c, 6, 0.5);
    ContextStrokePath(c);
    EXPECT_EQ(kRed, bitmap.Pixel(0, 0));
}

TEST_F(QuartzContext, DisplayContextsDrawIntoTheirTargetAndAnswerNoBitmapData)
{
    CBitmap window(CBitmap::ARGB32, 4, 4);
    ContextRef display = DisplayContextCreate(window.Get());
    ASSERT_NE(nullptr, display);
    // One reference is the bitmap's own, the other is held by the display context until its
    // release at the end.
    EXPECT_EQ(2, GetRetainCount(window.Get()));
    EXPECT_EQ(window.Get(), DisplayContextGetTarget(display));
    EXPECT_EQ(nullptr, BitmapContextGetData(display));
    EXPECT_EQ(0u, BitmapContextGetWidth(display));
    EXPECT_EQ(0u, BitmapContextGetBitsPerPixel(display));
    EXPECT_EQ(nullptr, BitmapContextCreateImage(display));
    ContextSetTextMatrix(display, AffineTransformMake(1, 0, 0, -1, 0, 0));
    ContextTranslateCTM(display, 0, 4);
    ContextScaleCTM(display, 1, -1);
    ContextTranslateCTM(display, 2, 1); // a view at (2, 1)
    ContextSetRGBFillColor(display, 1, 0, 0, 1);
    // The view's origin lies at x = 2 and y = 4 - 1 = 3 from below; the unit square reaches down
    // to 2, which is row 1 from the top.
    ContextFillRect(display, RectMake(0, 0, 1, 1));
    EXPECT_EQ(kRed, window.Pixel(2, 1));
    EXPECT_EQ(0u, window.Pixel(0, 0));
    EXPECT_EQ(nullptr, DisplayContextCreate(display));
    CBitmap grey(CBitmap::Grey8, 4, 4);
    EXPECT_EQ(nullptr, DisplayContextCreate(grey.Get()));
    EXPECT_EQ(nullptr, DisplayContextCreate(nullptr));
    Release(display);
    EXPECT_EQ(1, GetRetainCount(window.Get()));
}

// An image over a context's own memory (no copy) sees what the program and the context wrote
// before each drawing call.
TEST_F(QuartzContext, ImagesOverContextMemorySeeTheLatestPixels)
{
    CBitmap source(CBitmap::ARGB32, 1, 1);
    // The provider refers straight to the source bitmap's memory and has no callback, so the
    // bitmap has to outlive the image.
    DataProviderRef provider =
        DataProviderCreateWithData(nullptr, source.Memory().data(), 4, nullptr);
    ColorSpaceRef space = ColorSpaceCreateDeviceRGB();
    ImageRef image =
        ImageCreate(1, 1, 8, 32, 4, space, kARGB, provider, nullptr, true, kRenderingIntentDefault);
    Release(space);
    Release(provider);
    CBitmap target(CBitmap::ARGB32, 1, 1);
    ContextSetRGBFillColor(source.Get(), 1, 0, 0, 1);
    ContextFillRect(source.Get(), RectMake(0, 0, 1, 1));
    // The context, the program and the context again write in turn, each followed by a draw, so
    // pixels kept from an earlier draw would give the wrong colour at the next check.
    ContextDrawImage(target.Get(), RectMake(0, 0, 1, 1), image);
    EXPECT_EQ(kRed, target.Pixel(0, 0));
    const uint32_t blue = kBlue;
    std::memcpy(source.Memory().data(), &blue, 4); // the program writes a pixel itself
    ContextDrawImage(target.Get(), RectMake(0, 0, 1, 1), image);
    EXPECT_EQ(kBlue, target.Pixel(0, 0));
    ContextSetRGBFillColor(source.Get(), 0, 1, 0, 1);
    ContextFillRect(source.Get(), RectMake(0, 0, 1, 1));
    ContextDrawImage(target.Get(), RectMake(0, 0, 1, 1), image);
    EXPECT_EQ(0xFF00FF00u, target.Pixel(0, 0));
    Release(image);
}

TEST_F(QuartzContext, ContextImagesAreCopiesOfThePixels)
{
    CBitmap bitmap(CBitmap::ARGB32, 1, 2);
    ContextSetRGBFillColor(bitmap.Get(), 1, 0, 0, 1);
    ContextFillRect(bitmap.Get(), RectMake(0, 1, 1, 1));
    ImageRef copy = BitmapContextCreateImage(bitmap.Get());
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(32u, ImageGetBitsPerPixel(copy));
    // Wipes the source after the copy was taken. An image that shared the memory would be blank
    // too, and the red pixel could not return.
    std::fill(bitmap.Memory().begin(), bitmap.Memory().end(), 0);
    ContextDrawImage(bitmap.Get(), RectMake(0, 0, 1, 2), copy);
    EXPECT_EQ(kRed, bitmap.Pixel(0, 0));
    EXPECT_EQ(0u, bitmap.Pixel(0, 1));
    Release(copy);
    CBitmap x16(CBitmap::X16, 2, 2);
    ImageRef copy16 = BitmapContextCreateImage(x16.Get());
    EXPECT_EQ(16u, ImageGetBitsPerPixel(copy16));
    Release(copy16);
}

TEST_F(QuartzContext, LayersDrawTheirPixelsAtAPointOrStretched)
{
    CBitmap bitmap(CBitmap::ARGB32, 4, 4);
    LayerRef layer = LayerCreateWithContext(bitmap.Get(), SizeMake(1, 2), nullptr);
    ASSERT_NE(nullptr, layer);
    EXPECT_EQ(2, LayerGetSize(layer).height);
    // Borrowed from the layer: it is not released here, and the live count still comes out even.
    ContextRef inside = LayerGetContext(layer);
    EXPECT_EQ(nullptr, BitmapContextGetData(inside));
    ContextSetRGBFillColor(inside, 1, 0, 0, 1);
    ContextFillRect(inside, RectMake(0, 1, 1, 1)); // top row (y-up)
    // The layer is 1 x 2 and stands on the bottom edge, filling memory rows 2 and 3, so its red
    // top row shows in row 2.
    ContextDrawLayerAtPoint(bitmap.Get(), PointMake(0, 0), layer);
    EXPECT_EQ(kRed, bitmap.Pixel(0, 2));
    EXPECT_EQ(0u, bitmap.Pixel(0, 3));
    // Stretched to the full height, the red reaches row 0. The rows between may blend and are not
    // checked.
    ContextDrawLayerInRect(bitmap.Get(), RectMake(2, 0, 2, 4), layer);
    EXPECT_EQ(kRed, bitmap.Pixel(3, 0));
    EXPECT_EQ(0u, bitmap.Pixel(3, 3));
    EXPECT_EQ(nullptr, LayerCreateWithContext(bitmap.Get(), SizeMake(0, 2), nullptr));
    EXPECT_EQ(nullptr, LayerCreateWithContext(bitmap.Get(), SizeMake(NAN, 2), nullptr));
    Release(layer);
}

TEST_F(QuartzContext, NullHandlesAreNoOps)
{
    // For the calls without a result, passing means returning normally; the queries answer null, 0
    // or the zero rectangle.
    ContextSaveGState(nullptr);
    ContextRestoreGState(nullptr);
    ContextTranslateCTM(nullptr, 1, 1);
    ContextFillRect(nullptr, RectMake(0, 0, 1, 1));
    ContextDrawImage(nullptr, RectMake(0, 0, 1, 1), nullptr);
    ContextStrokePath(nullptr);
    EXPECT_EQ(nullptr, BitmapContextGetData(nullptr));
    EXPECT_EQ(0u, ImageGetWidth(nullptr));
    EXPECT_TRUE(RectEqualToRect(kRectZero, ContextGetClipBoundingBox(nullptr)));
    EXPECT_EQ(1000, WindowLevelForKey(kScreenSaverWindowLevelKey));
    EXPECT_EQ(0, WindowLevelForKey(kNormalWindowLevelKey));
}

} // namespace
} // namespace Quartz
} // namespace Platform
