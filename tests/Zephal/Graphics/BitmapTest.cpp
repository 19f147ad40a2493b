/*
 * Checks bitmaps in memory: row layout by depth, size limits, drawing and pixel access, and above
 * all who frees the pixel memory and the native context. Clones and images share one memory block
 * through a count and keep it alive until the last of them goes, while an adapter only borrows a
 * context and a shared bitmap takes one over. Many tests write a marker pixel straight into memory
 * and read it back after other owners are gone or changed. Leaks and early frees show up through
 * the fixture's live count and ASan.
 */
#include "Zephal/Graphics/Bitmap.h"
#include "Zephal/Graphics/SharedNativeRef.h"

#include "LiveObjectsTest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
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

class Bitmaps : public Testing::CLiveObjectsTest
{
};

// Valid only for 32-bit bitmaps that have memory: their rows carry no padding, so pixel (x, y) is
// word y * width + x.
uint32_t Word(const IBitmap& bitmap, int x, int y)
{
    const uint32_t* words = static_cast<const uint32_t*>(bitmap.GetPixels());
    return words[y * bitmap.GetSize().width + x];
}

TEST_F(Bitmaps, LayoutsByDepth)
{
    // Rows are rounded up to a multiple of 4 bytes: 21 pixels at depth 16 take 42 bytes and become
    // 44. Depth 1 is stored with one byte per pixel, so width 5 gives 8, and depth 24 with four,
    // so width 20 gives 80. An unsupported depth such as 12 yields zeros.
    struct Case
    {
        int depth, width;
        size_t bytesPerRow, bitsPerComponent;
        Quartz::ColorSpaceModel model;
    } const cases[] = {
        {1, 5, 8, 8, Quartz::kColorSpaceModelMonochrome},
        {8, 20, 20, 8, Quartz::kColorSpaceModelMonochrome},
        {8, 21, 24, 8, Quartz::kColorSpaceModelMonochrome},
        {16, 21, 44, 5, Quartz::kColorSpaceModelRGB},
        {16, 20, 40, 5, Quartz::kColorSpaceModelRGB},
        {24, 20, 80, 8, Quartz::kColorSpaceModelRGB},
        {32, 3, 12, 8, Quartz::kColorSpaceModelRGB},
        {12, 20, 0, 0, Quartz::kColorSpaceModelRGB},
    };
    for (const Case& c : cases)
    {
        CBitmapLayout layout = GetBitmapLayout(c.depth, c.width);
        EXPECT_EQ(c.bytesPerRow, layout.m_BytesPerRow) << c.depth << " " << c.width;
        EXPECT_EQ(c.bitsPerComponent, layout.m_BitsPerComponent) << c.depth;
        EXPECT_EQ(c.model, Quartz::ColorSpaceGetModel(layout.m_ColorSpace)) << c.depth;
        // The layout carries a reference to its colour space, which the caller has to release.
        SafeRelease(layout.m_ColorSpace);
    }
}

TEST_F(Bitmaps, DIBBitmapSizesAndDepths)
{
    // Each side must lie between 1 and 16384. With a context the stored depth is reported, 32 for
    // 24 and 8 for 1; without one the requested depth is kept, the size reads as zero and so do
    // the bytes per row.
    struct Case
    {
        C2DSize size;
        int depth;
        bool context;
        int bitsPerPixel;
        size_t bytesPerRow;
    } const cases[] = {
        {{20, 5}, 24, true, 32, 80},  {{20, 5}, 1, true, 8, 20},       {{21, 5}, 16, true, 16, 44},
        {{0, 10}, 32, false, 32, 0},  {{16385, 1}, 32, false, 32, 0},  {{-1, 5}, 32, false, 32, 0},
        {{5, 16385}, 8, false, 8, 0}, {{16384, 1}, 8, true, 8, 16384}, {{4, 4}, 12, false, 12, 0},
    };
    for (const Case& c : cases)
    {
        CDIBBitmap bitmap(c.size, c.depth);
        SCOPED_TRACE(testing::Message() << c.size.width << "x" << c.size.height << " @" << c.depth);
        EXPECT_EQ(c.context, bitmap.GetContext() != nullptr);
        EXPECT_EQ(c.bitsPerPixel, bitmap.GetBitsPerPixel());
        EXPECT_EQ(c.context ? c.size : C2DSize(0, 0), bitmap.GetSize());
        EXPECT_EQ(c.bytesPerRow, Quartz::BitmapContextGetBytesPerRow(bitmap.GetContext()));
        // A bitmap without a context stays usable: the surface and pixel access come back null,
        // Clear does nothing harmful, and CreateImage still returns an object, but one without a
        // native image.
        if (!c.context)
        {
            EXPECT_EQ(nullptr, bitmap.GetPixels());
            EXPECT_EQ(nullptr, bitmap.CreateDrawSurface());
            EXPECT_EQ(nullptr, bitmap.CreatePixelAccess());
            bitmap.Clear();
            std::unique_ptr<IImage> image(bitmap.CreateImage());
            EXPECT_EQ(nullptr, image->GetNativeImage());
        }
    }
}

TEST_F(Bitmaps, SetSizeRules)
{
    CDIBBitmap bitmap(C2DSize(0, 10), 24);
    EXPECT_EQ(24, bitmap.GetBitsPerPixel());
    // The depth of 24 survived the failed construction and is used now, which is why the context
    // ends up with 32 bits.
    bitmap.SetSize(C2DSize(10, 10));
    ASSERT_NE(nullptr, bitmap.GetContext());
    EXPECT_EQ(32, bitmap.GetBitsPerPixel());
    EXPECT_EQ(C2DSize(10, 10), bitmap.GetSize());

    Quartz::ContextRef before = bitmap.GetContext();
    bitmap.SetSize(C2DSize(10, 10)); // same size: nothing changes
    EXPECT_EQ(before, bitmap.GetContext());

    // A marker that would still be visible if the resize kept or copied the old pixels.
    static_cast<uint32_t*>(bitmap.GetPixels())[0] = 0xFFFFFFFFu;
    bitmap.SetSize(C2DSize(3, 2)); // new zeroed memory, nothing carried over
    EXPECT_EQ(C2DSize(3, 2), bitmap.GetSize());
    EXPECT_EQ(0u, Word(bitmap, 0, 0));

    // An invalid size drops the existing context instead of keeping the old bitmap.
    bitmap.SetSize(C2DSize(-3, 2));
    EXPECT_EQ(nullptr, bitmap.GetContext());
    EXPECT_EQ(32, bitmap.GetBitsPerPixel()); // remembers the context's depth
    bitmap.SetSize(C2DSize(16385, 2));
    EXPECT_EQ(nullptr, bitmap.GetContext());
    EXPECT_EQ(C2DSize(0, 0), bitmap.GetSize());
}

TEST_F(Bitmaps, FillThroughTheSurfaceReachesTheMemory)
{
    CDIBBitmap colour(C2DSize(4, 4), 32);
    std::unique_ptr<IDrawSurface> surface(colour.CreateDrawSurface());
    ASSERT_NE(nullptr, surface);
    surface->SetFillColor(CColor(255, 128, 0));
    surface->FillRectangle(C2DRectangle(1, 1, 2, 2));
    surface.reset();
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            bool inside = x >= 1 && x <= 2 && y >= 1 && y <= 2;
            // 0xFFFF8000 is opaque 255,128,0, with alpha in the top byte.
            EXPECT_EQ(inside ? 0xFFFF8000u : 0u, Word(colour, x, y)) << x << "," << y;
        }

    // Depth 1 is held as 8-bit grey, and a width of 4 needs no padding, so bytes can be indexed
    // with y * 4 + x. The stored 127 matches (r + 2g + b) / 4 rounded down: (255 + 256 + 0) / 4 =
    // 127.75.
    CDIBBitmap grey(C2DSize(4, 4), 1);
    surface.reset(grey.CreateDrawSurface());
    surface->SetFillColor(CColor(255, 128, 0));
    surface->FillRectangle(C2DRectangle(1, 1, 2, 2));
    surface.reset();
    const unsigned char* bytes = static_cast<const unsigned char*>(grey.GetPixels());
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            bool inside = x >= 1 && x <= 2 && y >= 1 && y <= 2;
            EXPECT_EQ(inside ? 127 : 0, bytes[y * 4 + x]) << x << "," << y;
        }
}

TEST_F(Bitmaps, ClearZeroesExactlyThePixelMemory)
{
    // The byte counts include row padding: 21 by 3 at depth 16 is 3 rows of 44, which makes 132,
    // and a single pixel at depth 1 still takes 4.
    struct Case
    {
        C2DSize size;
        int depth;
        size_t bytes;
    } const cases[] = {{{21, 3}, 16, 132}, {{5, 3}, 8, 24}, {{5, 3}, 32, 60}, {{1, 1}, 1, 4}};
    for (const Case& c : cases)
    {
        CDIBBitmap bitmap(c.size, c.depth);
        ASSERT_NE(nullptr, bitmap.GetPixels());
        size_t total =
            size_t(c.size.height) * Quartz::BitmapContextGetBytesPerRow(bitmap.GetContext());
        EXPECT_EQ(c.bytes, total);
        // Padding bytes are filled too, so a Clear that zeroed only the visible pixels would fail
        // below.
        std::memset(bitmap.GetPixels(), 0xAB, total);
        bitmap.Clear();
        const unsigned char* bytes = static_cast<const unsigned char*>(bitmap.GetPixels());
        for (size_t i = 0; i < total; ++i)
            ASSERT_EQ(0, bytes[i]) << c.depth << " byte " << i;
    }
}

TEST_F(Bitmaps, ClonesShareTheMemoryUntilTheLastGoes)
{
    std::unique_ptr<CDIBBitmap> first(new CDIBBitmap(C2DSize(3, 3), 32));
    // Word 4 of a bitmap 3 pixels wide is pixel (1, 1), the one read through the clones later.
    static_cast<uint32_t*>(first->GetPixels())[4] = 0xFF123456u;
    std::unique_ptr<ISharedBitmap> clone(first->Clone());
    EXPECT_EQ(2, first->GetShareCount());
    EXPECT_EQ(2, clone->GetShareCount());
    EXPECT_EQ(first->GetPixels(), clone->GetPixels());
    first.reset();
    EXPECT_EQ(1, clone->GetShareCount());
    EXPECT_EQ(0xFF123456u, Word(*clone, 1, 1));

    // A clone that changes its size leaves the others alone.
    std::unique_ptr<ISharedBitmap> third(clone->Clone());
    // The resize gives this clone memory of its own, so it leaves the shared block: both counts
    // drop to 1 and the marker pixel stays with the other clone.
    static_cast<CSharedBitmap*>(third.get())->SetSize(C2DSize(2, 2));
    EXPECT_EQ(1, clone->GetShareCount());
    EXPECT_EQ(1, third->GetShareCount());
    EXPECT_EQ(0xFF123456u, Word(*clone, 1, 1));
}

TEST_F(Bitmaps, ImageOutlivesItsBitmap)
{
    std::unique_ptr<CDIBBitmap> bitmap(new CDIBBitmap(C2DSize(2, 2), 32));
    // Word 3 of a 2 by 2 bitmap is pixel (1, 1), checked in the target after the bitmap has gone.
    static_cast<uint32_t*>(bitmap->GetPixels())[3] = 0xFF00FF00u;
    std::unique_ptr<IImage> image(bitmap->CreateImage());
    ASSERT_NE(nullptr, image->GetNativeImage());
    // The image counts as a second owner of the pixel memory.
    EXPECT_EQ(2, bitmap->GetShareCount());
    EXPECT_EQ(C2DSize(2, 2), image->GetSize());
    bitmap.reset();

    // The image still draws the pixels (ASan checks that nothing freed them).
    CDIBBitmap target(C2DSize(2, 2), 32);
    std::unique_ptr<IDrawSurface> surface(target.CreateDrawSurface());
    surface->DrawImage(*image, C2DPoint(0, 0), C2DPoint(0, 0), C2DSize(2, 2));
    surface.reset();
    EXPECT_EQ(0xFF00FF00u, Word(target, 1, 1));
    image.reset(); // frees the memory and the record
}

TEST_F(Bitmaps, BitmapOutlivesItsImage)
{
    CDIBBitmap bitmap(C2DSize(2, 2), 8);
    {
        std::unique_ptr<IImage> image(bitmap.CreateImage());
        EXPECT_EQ(8, image->GetBitsPerPixel());
        EXPECT_EQ(2, bitmap.GetShareCount());
    }
    EXPECT_EQ(1, bitmap.GetShareCount());
    static_cast<unsigned char*>(bitmap.GetPixels())[0] = 9; // still ours
}

TEST_F(Bitmaps, PixelAccessByDepth)
{
    // Each case lists the colour written and the colour read back. Grey results match (r + 2g + b)
    // / 4, so 255,0,0 reads as 63. Depth 16 keeps five bits per component: 100 becomes 12 of 31
    // and reads as 99, while 7 becomes 0.
    struct Case
    {
        int depth;
        CColor written, read;
    } const cases[] = {
        {32, {255, 0, 0}, {255, 0, 0}}, {24, {10, 20, 30}, {10, 20, 30}},
        {8, {255, 0, 0}, {63, 63, 63}}, {1, {10, 20, 30}, {20, 20, 20}},
        {16, {255, 0, 0}, {255, 0, 0}}, {16, {8, 16, 100}, {8, 16, 99}},
        {16, {7, 255, 0}, {0, 255, 0}},
    };
    for (const Case& c : cases)
    {
        CDIBBitmap bitmap(C2DSize(3, 2), c.depth);
        std::unique_ptr<IRGBPixelAccess> access(bitmap.CreatePixelAccess());
        ASSERT_NE(nullptr, access) << c.depth;
        access->SetPixel(C2DPoint(2, 1), c.written);
        EXPECT_EQ(c.read, access->GetPixel(C2DPoint(2, 1))) << c.depth;
        // A neighbouring pixel must stay black, which catches writes to a wrong offset or of a
        // wrong width.
        EXPECT_EQ(CColor(), access->GetPixel(C2DPoint(1, 1))) << c.depth;
    }

    // 8-bit red stores 63; 32-bit writes are opaque whatever the pixel held.
    CDIBBitmap grey(C2DSize(3, 2), 8);
    std::unique_ptr<IRGBPixelAccess> access(grey.CreatePixelAccess());
    access->SetPixel(C2DPoint(1, 0), CColor(255, 0, 0));
    EXPECT_EQ(63, static_cast<unsigned char*>(grey.GetPixels())[1]);
    CDIBBitmap colour(C2DSize(3, 2), 32);
    // The old pixel has a zero alpha byte, so the expected 0xFF on top can only come from the
    // write.
    static_cast<uint32_t*>(colour.GetPixels())[0] = 0x00ABCDEFu;
    access.reset(colour.CreatePixelAccess());
    access->SetPixel(C2DPoint(0, 0), CColor(1, 2, 3));
    EXPECT_EQ(0xFF010203u, Word(colour, 0, 0));
}

TEST_F(Bitmaps, PixelAccessOutsideTheBitmapTouchesNothing)
{
    CDIBBitmap bitmap(C2DSize(3, 2), 32);
    std::unique_ptr<IRGBPixelAccess> access(bitmap.CreatePixelAccess());
    // Four points lie just past one edge each. The last one uses extreme values, for which an
    // offset calculated before the range check could overflow.
    for (C2DPoint p : {C2DPoint(-1, 0), C2DPoint(3, 0), C2DPoint(0, 2), C2DPoint(0, -1),
                       C2DPoint(INT32_MIN, INT32_MAX)})
    {
        access->SetPixel(p, CColor(255, 255, 255));
        EXPECT_EQ(CColor(), access->GetPixel(p));
    }
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(0u, static_cast<uint32_t*>(bitmap.GetPixels())[i]);
}

TEST_F(Bitmaps, AdapterNeverFreesOrReleasesWhatItDidNotTake)
{
    Quartz::ContextRef context = CreateTopDownBitmapContext(C2DSize(4, 4), 32);
    void* memory = Quartz::BitmapContextGetData(context);
    // The baseline for the checks below: attaching, replacing and destroying the adapter must
    // leave this count as it is.
    long retains = Quartz::GetRetainCount(context);
    {
        CBitmapAdapter adapter(context);
        EXPECT_EQ(C2DSize(4, 4), adapter.GetSize());
        EXPECT_EQ(retains, Quartz::GetRetainCount(context));
        Quartz::ContextRef other = CreateTopDownBitmapContext(C2DSize(2, 2), 8);
        adapter.SetContext(other); // drops the first without freeing it
        EXPECT_EQ(C2DSize(2, 2), adapter.GetSize());
        adapter.SetContext(context); // and the second likewise
        // The test created this context and so frees both parts itself. The memory goes first,
        // because its address is read from the context.
        DeletePixelMemory(nullptr, Quartz::BitmapContextGetData(other), 0);
        Quartz::Release(other);
        {
            std::unique_ptr<IImage> image(adapter.CreateImage());
            EXPECT_NE(nullptr, image->GetNativeImage());
        }
    } // deleted while attached: still nothing freed
    EXPECT_EQ(retains, Quartz::GetRetainCount(context));
    // Word 15 is the last pixel of the 4 by 4 bitmap; had the adapter freed the memory, ASan would
    // stop at this write.
    static_cast<uint32_t*>(memory)[15] = 1; // the memory is still the caller's
    EXPECT_EQ(memory, Quartz::BitmapContextGetData(context));

    CBitmapAdapter detached(context);
    // Detach hands the context back and leaves the adapter empty, with no context and a zero size.
    EXPECT_EQ(context, detached.Detach());
    EXPECT_EQ(nullptr, detached.GetContext());
    EXPECT_EQ(C2DSize(0, 0), detached.GetSize());

    DeletePixelMemory(nullptr, memory, 0);
    Quartz::Release(context);
}

TEST_F(Bitmaps, SharedBitmapAdoptsAForeignContext)
{
    Quartz::ContextRef context = CreateTopDownBitmapContext(C2DSize(2, 3), 8);
    CSharedBitmap bitmap(context);
    EXPECT_EQ(C2DSize(2, 3), bitmap.GetSize());
    EXPECT_EQ(8, bitmap.GetBitsPerPixel());
    // The count is still 1, so the bitmap took over the creator's reference instead of adding its
    // own. The test must therefore not release the context itself.
    EXPECT_EQ(1, Quartz::GetRetainCount(context));
} // frees memory and context (the fixture checks the live count, ASan the memory)

TEST_F(Bitmaps, ReadersAnswerNothingForNull)
{
    EXPECT_EQ(nullptr, AsBitmapContext(nullptr));
    EXPECT_EQ(nullptr, GetBitmapData(nullptr));
    EXPECT_EQ(0, GetBitmapBitsPerPixel(nullptr));
    EXPECT_EQ(C2DSize(0, 0), GetBitmapSize(nullptr));
    EXPECT_EQ(C2DSize(0, 0), GetImageSize(nullptr));
    EXPECT_EQ(0, GetImageBitsPerPixel(nullptr));
    EXPECT_EQ(nullptr, CreateImageFromContext(nullptr, true, nullptr, nullptr));
    // A zero width and an unsupported depth both end in null rather than in a context without
    // pixels.
    EXPECT_EQ(nullptr, CreateBitmapContext(C2DSize(0, 4), 32));
    EXPECT_EQ(nullptr, CreateBitmapContext(C2DSize(4, 4), 12));
    EXPECT_EQ(nullptr, CSharedNativeRef::CreateImage(nullptr));
}

TEST_F(Bitmaps, ImageAdoptingAContextFreesItAll)
{
    Quartz::ContextRef context = CreateTopDownBitmapContext(C2DSize(3, 2), 32);
    static_cast<uint32_t*>(Quartz::BitmapContextGetData(context))[0] = 0xFF0000FFu;
    // From here on the image owns the context and its memory, so the test keeps and releases
    // nothing but the image.
    Quartz::ImageRef image = CreateImageAdoptingContext(context);
    ASSERT_NE(nullptr, image);
    EXPECT_EQ(C2DSize(3, 2), GetImageSize(image));
    EXPECT_EQ(32, GetImageBitsPerPixel(image));
    Quartz::Release(image); // memory and context go with it
}

} // namespace
} // namespace Graphics
} // namespace Zephal
