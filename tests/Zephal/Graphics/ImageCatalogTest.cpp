/*
 * Checks image catalogs, the picture drawer with its repeat and stretch modes, and the alpha and
 * mask helpers by what they draw, share and hit. Two builders make uniform pictures and grey
 * masks, which go through a catalog or a CImageGraphics onto a surface. A recording surface turns
 * each call into a string of source point, target point and size; real bitmaps are compared word
 * by word instead. Catalog slots hold shares of a picture, so the share count shows whether a slot
 * took one or gave it back.
 */
#include "Zephal/Graphics/BitmapContext.h"
#include "Zephal/Graphics/ImageCatalog.h"
#include "Zephal/Graphics/ImageGraphics.h"
#include "Zephal/Graphics/ImageUtilities.h"
#include "Zephal/Graphics/Simple2DRegion.h"

#include "ImageRecordingSurface.h"
#include "DrawerEvents.h"
#include "LiveObjectsTest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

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

// A shared image of the size, every pixel the premultiplied word given.
CSharedImage* MakeImage(C2DSize size, uint32_t word = 0xFF336699)
{
    // The image adopts the context, so the pixels are written first and the context is not
    // released here. The fill relies on the rows lying back to back without padding. The default
    // word is opaque, so its premultiplied and plain colours are the same.
    Quartz::ContextRef context = CreateTopDownBitmapContext(size, 32);
    uint32_t* pixels = static_cast<uint32_t*>(GetBitmapData(context));
    for (int i = 0; i < size.width * size.height; ++i)
        pixels[i] = word;
    return new CSharedImage(CreateImageAdoptingContext(context));
}

// An 8-bit grey mask of the size with one grey level everywhere.
CDIBBitmap* MakeMask(C2DSize size, unsigned char grey)
{
    // The caller owns the mask; the pixel access is a separate object that ends with this
    // function.
    CDIBBitmap* mask = new CDIBBitmap(size, 1);
    std::unique_ptr<IRGBPixelAccess> access(mask->CreatePixelAccess());
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x)
            access->SetPixel(C2DPoint(x, y), CColor(grey, grey, grey));
    return mask;
}

class ImageCatalog : public Testing::CLiveObjectsTest
{
};

TEST_F(ImageCatalog, SlotsHoldClonesAndAnswerForEmptyAndOutsideIndices)
{
    std::unique_ptr<CSharedImage> image(MakeImage(C2DSize(10, 10)));
    CDynamicImageCatalog catalog(5);
    EXPECT_EQ(5, catalog.GetCount());
    // Setting a slot outside 0 to 4 must not take a share, so the count stays at the caller's own
    // one.
    for (int index : {-1, 5})
    {
        catalog.SetImage(index, image.get(), nullptr);
        EXPECT_EQ(1, image->GetShareCount());
    }
    // An empty slot answers just like an index outside the catalog, so callers need no range check
    // before asking.
    for (int index : {0, -1, 5})
    {
        EXPECT_EQ(nullptr, catalog.GetImage(index));
        EXPECT_EQ(C2DSize(0, 0), catalog.GetImageSize(index));
        EXPECT_TRUE(catalog.IsTransparent(index));
        EXPECT_FALSE(catalog.HitTest(index, C2DPoint(0, 0), 0.2f, C2DPoint(0, 0)));
    }

    // Each filled slot adds a share: the caller's one plus two makes 3. Slot 2 counts as
    // transparent although its picture is opaque, because it was set with an alpha. IsSameImage
    // looks at the picture and not at that alpha, so slots 1 and 2 match.
    catalog.SetImage(1, image.get(), nullptr);
    catalog.SetAlphaImage(2, image.get(), nullptr, 128);
    EXPECT_EQ(3, image->GetShareCount());
    EXPECT_FALSE(catalog.IsTransparent(1));
    EXPECT_TRUE(catalog.IsTransparent(2));
    EXPECT_TRUE(catalog.IsSameImage(1, 2));
    EXPECT_FALSE(catalog.IsSameImage(1, 0));
    EXPECT_FALSE(catalog.IsSameImage(1, 7));
    EXPECT_EQ(C2DSize(10, 10), catalog.GetImageSize(2));

    // A slot given its own image back keeps a valid share.
    ISharedImage* own = dynamic_cast<ISharedImage*>(catalog.GetImage(1));
    ASSERT_NE(nullptr, own);
    // The argument may be the very object the slot is about to replace, so the new share has to be
    // taken before the old one is dropped. The count ends at 3 as before, neither leaking nor
    // losing one.
    catalog.SetImage(1, own, nullptr);
    EXPECT_EQ(3, image->GetShareCount());
    EXPECT_EQ(C2DSize(10, 10), catalog.GetImageSize(1));

    catalog.SetImage(3, image.get(), nullptr);
    catalog.SetImage(4, image.get(), nullptr);
    EXPECT_EQ(5, image->GetShareCount());
    // Shrinking gives back the shares of slots 2, 3 and 4, so 5 becomes 2. Growing again brings
    // empty slots and not the former pictures.
    catalog.SetCount(2);
    EXPECT_EQ(2, catalog.GetCount());
    EXPECT_EQ(2, image->GetShareCount());
    catalog.SetCount(5);
    for (int index = 2; index < 5; ++index)
        EXPECT_EQ(nullptr, catalog.GetImage(index));
    // A negative count acts as 0 and empties the catalog, which leaves the caller's share alone.
    catalog.SetCount(-3);
    EXPECT_EQ(0, catalog.GetCount());
    EXPECT_EQ(1, image->GetShareCount());
}

TEST_F(ImageCatalog, HitTests)
{
    std::unique_ptr<CSharedImage> image(MakeImage(C2DSize(10, 10)));
    CImageCatalog catalog(3);
    catalog.SetImage(0, image.get(), nullptr);
    // Without a mask the hit area is half open: 0 to 9 hits on either axis, while -1 and 10 miss.
    struct CCase
    {
        C2DPoint m_Point;
        bool m_Hit;
    } plain[] = {{{9, 9}, true},   {{0, 0}, true},   {{10, 9}, false},
                 {{9, 10}, false}, {{-1, 0}, false}, {{0, -1}, false}};
    for (const CCase& c : plain)
        EXPECT_EQ(c.m_Hit, catalog.HitTest(0, c.m_Point, 0.2f, C2DPoint(0, 0)))
            << c.m_Point.x << "," << c.m_Point.y;
    // The last argument is where the picture's corner lies: 12 - 3 = 9 is its last pixel, 2 - 3 =
    // -1 is just outside.
    EXPECT_TRUE(catalog.HitTest(0, C2DPoint(12, 12), 0.2f, C2DPoint(3, 3)));
    EXPECT_FALSE(catalog.HitTest(0, C2DPoint(2, 2), 0.2f, C2DPoint(3, 3)));

    // Brightness in single precision: grey 51 lies above 0.2, grey 50 does not.
    std::unique_ptr<CDIBBitmap> mask51(MakeMask(C2DSize(4, 4), 51));
    std::unique_ptr<CDIBBitmap> mask50(MakeMask(C2DSize(4, 4), 50));
    catalog.SetImage(1, image.get(), mask51.get());
    catalog.SetImage(2, image.get(), mask50.get());
    // Point 3, 3 is the last pixel of the 4 x 4 mask. One column on, x = 4 is still inside the 10
    // x 10 picture but off the mask, which separates the two bounds.
    EXPECT_TRUE(catalog.HitTest(1, C2DPoint(3, 3), 0.2f, C2DPoint(0, 0)));
    EXPECT_FALSE(catalog.HitTest(2, C2DPoint(3, 3), 0.2f, C2DPoint(0, 0)));
    // A mask smaller than the image decides alone.
    EXPECT_FALSE(catalog.HitTest(1, C2DPoint(4, 3), 0.2f, C2DPoint(0, 0)));
    EXPECT_FALSE(catalog.HitTest(1, C2DPoint(-1, 3), 0.2f, C2DPoint(0, 0)));
}

TEST_F(ImageCatalog, DrawPartKeepsToTheImage)
{
    std::unique_ptr<CSharedImage> image(MakeImage(C2DSize(10, 8)));
    CImageCatalog catalog(2);
    catalog.SetImage(0, image.get(), nullptr);
    catalog.SetAlphaImage(1, image.get(), nullptr, 200);
    Testing::CImageRecordingSurface surface;
    // The 20 x 20 source area is cut to the 10 x 8 picture: 10 - 4 = 6 wide and 8 - 2 = 6 high,
    // while the target point stays at 1, 1.
    catalog.DrawImage(0, surface, C2DRectangle(4, 2, 20, 20), C2DPoint(1, 1));
    // The slot's alpha travels with the call and is recorded as @200.
    catalog.DrawImage(1, surface, C2DRectangle(0, 0, 3, 3), C2DPoint(0, 0));
    catalog.DrawImage(0, surface, C2DRectangle(12, 0, 3, 3), C2DPoint(0, 0)); // outside: nothing
    // Index 5 in a catalog of two draws nothing, so two calls are recorded for the four made.
    catalog.DrawImage(5, surface, C2DRectangle(0, 0, 3, 3), C2DPoint(0, 0));
    EXPECT_EQ((std::vector<std::string>{"image 4,2 1,1 6,6", "image 0,0 0,0 3,3 @200"}),
              surface.m_Calls);
}

// One drawer is taken through its modes in turn, so a block relies on the picture, mode and size
// left by the steps before it. Reordering them changes the expected strings.
TEST_F(ImageCatalog, ImageGraphicsModes)
{
    std::unique_ptr<CSharedImage> image(MakeImage(C2DSize(30, 20)));
    CImageGraphics graphics;
    EXPECT_TRUE(graphics.IsTransparent());
    Testing::CDrawerEvents events(graphics);
    // Setting a picture on a drawer of size 0 x 0 neither resizes it nor raises an event; the size
    // has to be given separately.
    graphics.SetImage(image.get(), nullptr);
    EXPECT_EQ(C2DSize(0, 0), graphics.GetSize());
    EXPECT_TRUE(events.m_Events.empty());
    EXPECT_FALSE(graphics.IsTransparent());
    graphics.SetSize(C2DSize(70, 50));

    graphics.SetMode(CImageGraphics::kModeRepeat);
    // Setting the mode that is already in force must not ask for another redraw, so the count
    // stays at 1.
    graphics.SetMode(CImageGraphics::kModeRepeat);
    EXPECT_EQ(1, events.Count("redraw"));
    {
        Testing::CImageRecordingSurface surface;
        // A null region stands for the whole drawer, here 70 x 50.
        graphics.Draw(surface, nullptr);
        // The 30 x 20 picture is first repeated into a 90 x 80 tile, which covers the drawer.
        EXPECT_EQ((std::vector<std::string>{"bitmap 0,0 0,0 70,50"}), surface.m_Calls);
        // The tile holds the smallest whole number of pictures that reaches 64 pixels each way: 3
        // x 30 = 90 and 4 x 20 = 80. Whole pictures are needed so that tiles join without a seam.
        EXPECT_EQ(C2DSize(90, 80), graphics.GetTileCache().GetSize());
    }
    {
        Testing::CImageRecordingSurface surface;
        // The dirty area alone is drawn. Its source point in the tile is the target point modulo
        // the tile size, and 35 and 25 are below 90 and 80, so both points are equal.
        CSimple2DRegion dirty(C2DRectangle(35, 25, 10, 10));
        graphics.Draw(surface, &dirty);
        ASSERT_FALSE(surface.m_Calls.empty());
        EXPECT_EQ("bitmap 35,25 35,25 10,10", surface.m_Calls[0]);
    }
    {
        // An area starting left of and above the drawer still starts inside the picture.
        Testing::CImageRecordingSurface surface;
        CSimple2DRegion dirty(C2DRectangle(0, 0, 1, 1));
        // Shifted to -5, -3 the area has negative coordinates, where the % of C++ alone would give
        // a negative source point. Wrapped into the tile they become 90 - 5 = 85 and 80 - 3 = 77.
        dirty.Offset(C2DPoint(-5, -3));
        graphics.Draw(surface, &dirty);
        ASSERT_FALSE(surface.m_Calls.empty());
        EXPECT_EQ("bitmap 85,77 -5,-3 1,1", surface.m_Calls[0]);
    }
    {
        // A picture of 64 pixels or more each way is repeated as it is.
        std::unique_ptr<CSharedImage> large(MakeImage(C2DSize(64, 70)));
        // With both edges at 64 or more the calls are image draws and not bitmap draws from a
        // tile. The second copy starts at 64 and is cut to 100 - 64 = 36 columns.
        CImageGraphics repeated;
        repeated.SetImage(large.get(), nullptr);
        repeated.SetMode(CImageGraphics::kModeRepeat);
        repeated.SetSize(C2DSize(100, 70));
        Testing::CImageRecordingSurface surface;
        repeated.Draw(surface, nullptr);
        EXPECT_EQ((std::vector<std::string>{"image 0,0 0,0 64,70", "image 0,0 64,0 36,70"}),
                  surface.m_Calls);
    }
    // Repeat mode hits on the copies too: 65, 45 lies in the third column and third row of 30 x 20
    // pictures. Points left of or above the drawer miss.
    EXPECT_TRUE(graphics.HitTest(C2DPoint(65, 45)));
    EXPECT_FALSE(graphics.HitTest(C2DPoint(-1, 5)));
    EXPECT_FALSE(graphics.HitTest(C2DPoint(5, -1)));

    // Normal mode draws the picture once at the top left and hits only there, so x = 30 misses
    // although the drawer is 70 wide.
    graphics.SetMode(CImageGraphics::kModeNormal);
    {
        Testing::CImageRecordingSurface surface;
        graphics.Draw(surface, nullptr);
        EXPECT_EQ((std::vector<std::string>{"image 0,0 0,0 30,20"}), surface.m_Calls);
    }
    EXPECT_TRUE(graphics.HitTest(C2DPoint(29, 19)));
    EXPECT_FALSE(graphics.HitTest(C2DPoint(30, 19)));

    // Stretch mode draws from a cache of the drawer's size, so the source and target areas are the
    // same.
    graphics.SetMode(CImageGraphics::kModeStretch);
    {
        Testing::CImageRecordingSurface surface;
        graphics.Draw(surface, nullptr);
        EXPECT_EQ((std::vector<std::string>{"bitmap 0,0 0,0 70,50"}), surface.m_Calls);
        EXPECT_EQ(C2DSize(70, 50), graphics.GetStretchCache().GetSize());
        // The cache holds the stretched picture.
        const uint32_t* cache =
            static_cast<const uint32_t*>(graphics.GetStretchCache().GetPixels());
        // A uniform picture must stay uniform when stretched. The first and last words show that
        // the scaling reaches both corners without fading at the edges.
        EXPECT_EQ(0xFF336699u, cache[0]);
        EXPECT_EQ(0xFF336699u, cache[70 * 50 - 1]);
    }
    // Stretch mode does not hold the point against the drawer's bounds, so even a point far
    // outside hits.
    EXPECT_TRUE(graphics.HitTest(C2DPoint(1000, -1000)));

    // An alpha of 255 changes nothing visible, yet the drawer still counts as transparent and
    // passes the alpha on to the surface.
    graphics.SetAlphaImage(image.get(), nullptr, 255);
    EXPECT_TRUE(graphics.IsTransparent());
    {
        Testing::CImageRecordingSurface surface;
        graphics.Draw(surface, nullptr);
        EXPECT_EQ((std::vector<std::string>{"bitmap 0,0 0,0 70,50 @255"}), surface.m_Calls);
    }
    graphics.FitSizeToImage();
    EXPECT_EQ(C2DSize(30, 20), graphics.GetSize());

    // An empty drawer makes no surface calls, while the hit test, still in stretch mode, goes on
    // answering yes.
    graphics.SetSize(C2DSize(0, 0));
    {
        Testing::CImageRecordingSurface surface;
        graphics.Draw(surface, nullptr);
        EXPECT_TRUE(surface.m_Calls.empty());
        EXPECT_TRUE(graphics.HitTest(C2DPoint(3, 3)));
    }
}

TEST_F(ImageCatalog, SmallRepeatedPicturesDrawOneTilePerSixtyFourPixels)
{
    // A 1 x 1 picture over 720 x 430: one bitmap per 64 x 64 tile, not one image per pixel, and
    // the pixels are those the picture-by-picture repetition gives, for opaque, masked and
    // translucent pictures, also from an area that starts inside a tile.
    Quartz::ContextRef context = CreateTopDownBitmapContext(C2DSize(3, 2), 32);
    uint32_t* words = static_cast<uint32_t*>(GetBitmapData(context));
    // The words mix opaque, half, quarter and fully transparent pixels, so that blending
    // differences can show. Each colour byte is at most its alpha, as premultiplied words require.
    const uint32_t picture[6] = {0xFFFF0000, 0x80008000, 0xFF0000FF,
                                 0x00000000, 0xFF336699, 0x40404040};
    std::memcpy(words, picture, sizeof(picture));
    CSharedImage small(CreateImageAdoptingContext(context));
    std::unique_ptr<CSharedImage> dot(MakeImage(C2DSize(1, 1)));
    std::unique_ptr<CDIBBitmap> mask(MakeMask(C2DSize(3, 2), 128));
    {
        CImageGraphics graphics;
        graphics.SetImage(dot.get(), nullptr);
        graphics.SetMode(CImageGraphics::kModeRepeat);
        graphics.SetSize(C2DSize(720, 430));
        Testing::CImageRecordingSurface surface;
        graphics.Draw(surface, nullptr);
        EXPECT_EQ(C2DSize(64, 64), graphics.GetTileCache().GetSize());
        // 720 / 64 rounds up to 12 columns and 430 / 64 to 7 rows, so 84 tiles cover the drawer.
        EXPECT_EQ(12 * 7, graphics.GetTileDraws());
        EXPECT_EQ(size_t(12 * 7), surface.m_Calls.size());
    }
    // Kind 0 is the plain picture, 1 the picture under a grey-128 mask and 2 the picture at alpha
    // 100. The reference catalog below has to be set up by the same choice, or the comparison
    // means nothing.
    for (int kind = 0; kind < 3; ++kind)
    {
        CImageGraphics graphics;
        if (kind == 0)
            graphics.SetImage(&small, nullptr);
        else if (kind == 1)
            graphics.SetImage(&small, mask.get());
        else
            graphics.SetAlphaImage(&small, nullptr, 100);
        graphics.SetMode(CImageGraphics::kModeRepeat);
        graphics.SetSize(C2DSize(100, 70));
        // The second area also starts inside a picture, as 37 is no multiple of 3 and 11 none of
        // 2, so a wrong starting phase shows up as differing pixels.
        for (const C2DRectangle& area : {C2DRectangle(0, 0, 100, 70), C2DRectangle(37, 11, 50, 40)})
        {
            // The reference: the picture repeated one by one through the same catalog element.
            CImageCatalog catalog(1);
            if (kind == 0)
                catalog.SetImage(0, &small, nullptr);
            else if (kind == 1)
                catalog.SetImage(0, &small, mask.get());
            else
                catalog.SetAlphaImage(0, &small, nullptr, 100);
            CDIBBitmap expected(C2DSize(100, 70), 32), actual(C2DSize(100, 70), 32);
            // Both targets start from the same opaque colour: pixels outside the area then stay
            // equal, and translucent ones blend over a known ground.
            for (CDIBBitmap* target : {&expected, &actual})
            {
                std::unique_ptr<IDrawSurface> fill(target->CreateDrawSurface());
                fill->SetFillColor(CColor(10, 200, 30));
                fill->FillRectangle(C2DRectangle(0, 0, 100, 70));
            }
            {
                std::unique_ptr<IDrawSurface> surface(expected.CreateDrawSurface());
                // The loops below cover the whole target and leave the cutting to this clip. That
                // includes the last column of pictures, which starts at x = 99 and runs past the
                // edge at 100.
                surface->ClipToRect(area);
                for (int y = 0; y < 70; y += 2)
                    for (int x = 0; x < 100; x += 3)
                        catalog.DrawImage(0, *surface, C2DRectangle(0, 0, 3, 2), C2DPoint(x, y));
            }
            {
                std::unique_ptr<IDrawSurface> surface(actual.CreateDrawSurface());
                surface->ClipToRect(area);
                CSimple2DRegion dirty(area);
                graphics.Draw(*surface, &dirty);
            }
            const uint32_t* e = static_cast<const uint32_t*>(expected.GetPixels());
            const uint32_t* a = static_cast<const uint32_t*>(actual.GetPixels());
            int differences = 0;
            for (int i = 0; i < 100 * 70; ++i)
            {
                for (int shift = 0; shift < 32; shift += 8)
                {
                    // Blending a prepared tile may round differently from blending each picture
                    // directly, so a channel may be off by one. The bytes are turned into int
                    // first, since an unsigned difference would wrap instead of going negative.
                    const int d = int((e[i] >> shift) & 0xFF) - int((a[i] >> shift) & 0xFF);
                    if (d > 1 || d < -1)
                        ++differences;
                }
            }
            EXPECT_EQ(0, differences) << "kind " << kind << " area " << area.x;
        }
    }
}

TEST_F(ImageCatalog, MasksAlphaAndCombinations)
{
    // Left column opaque red, right column half-transparent green (premultiplied).
    Quartz::ContextRef context = CreateTopDownBitmapContext(C2DSize(2, 1), 32);
    uint32_t* pixels = static_cast<uint32_t*>(GetBitmapData(context));
    pixels[0] = 0xFFFF0000;
    pixels[1] = 0x80008000;
    CSharedImage image(CreateImageAdoptingContext(context));

    std::unique_ptr<IBitmap> alpha(CreateAlphaBitmap(image));
    ASSERT_NE(nullptr, alpha);
    EXPECT_EQ(8, alpha->GetBitsPerPixel());
    EXPECT_EQ(C2DSize(2, 1), alpha->GetSize());
    EXPECT_EQ(CColor(255, 255, 255), GetBitmapPixel(*alpha, C2DPoint(0, 0)));
    EXPECT_EQ(CColor(128, 128, 128), GetBitmapPixel(*alpha, C2DPoint(1, 0)));
    // Points beyond the right edge and above the top read as black instead of failing.
    EXPECT_EQ(CColor(0, 0, 0), GetBitmapPixel(*alpha, C2DPoint(2, 0)));
    EXPECT_EQ(CColor(0, 0, 0), GetBitmapPixel(*alpha, C2DPoint(0, -1)));

    // A picture taller than one band of the conversion: each row keeps its own alpha.
    {
        const int width = 1024, height = 600;
        Quartz::ContextRef tall = CreateTopDownBitmapContext(C2DSize(width, height), 32);
        uint32_t* words = static_cast<uint32_t*>(GetBitmapData(tall));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                // Alpha grows by one with each row and column, so a row taken from its neighbour
                // gives a different grey.
                const uint32_t a = uint32_t((y + x) % 256);
                words[size_t(y) * width + size_t(x)] = (a << 24) | (a << 16); // premultiplied red
            }
        CSharedImage tallImage(CreateImageAdoptingContext(tall));
        std::unique_ptr<IBitmap> tallAlpha(CreateAlphaBitmap(tallImage));
        ASSERT_NE(nullptr, tallAlpha);
        EXPECT_EQ(C2DSize(width, height), tallAlpha->GetSize());
        // The rows picked are the first and last and those on either side of multiples of 256; the
        // columns include both ends of a row.
        for (int y : {0, 1, 255, 256, 257, 511, 512, 599})
            for (int x : {0, 3, 1023})
            {
                const int a = (y + x) % 256;
                EXPECT_EQ(CColor(a, a, a), GetBitmapPixel(*tallAlpha, C2DPoint(x, y)))
                    << x << ", " << y;
            }
    }

    // A 1 x 1 grey-102 mask over the 2 x 1 picture: the uncovered pixel gets alpha 0.
    std::unique_ptr<CSharedImage> mask(MakeImage(C2DSize(1, 1), 0xFF666666));
    std::unique_ptr<IImage> masked(CreateMaskedImage(image, *mask));
    ASSERT_NE(nullptr, masked);
    EXPECT_EQ(C2DSize(2, 1), masked->GetSize());
    // The masked picture is drawn onto a new bitmap. Its words come back unmixed because that
    // bitmap starts out as zero.
    CDIBBitmap readBack(C2DSize(2, 1), 32);
    DrawImageToBitmap(*masked, readBack, C2DPoint(0, 0));
    const uint32_t* words = static_cast<const uint32_t*>(readBack.GetPixels());
    // Grey 102 is 0x66, and opaque red scaled by it has 0x66 in both alpha and red, since the
    // result is premultiplied.
    EXPECT_EQ(0x66660000u, words[0]);
    EXPECT_EQ(0u, words[1]);

    // CombineWithMask never reads beyond a smaller mask.
    CDIBBitmap a(C2DSize(3, 3), 32), m(C2DSize(1, 2), 32);
    // One word is set in each bitmap: white under grey 0x40 becomes 0x40 in all four bytes, alpha
    // included. The mask covers just two of the nine pixels, and the other eight results must be
    // 0.
    static_cast<uint32_t*>(a.GetPixels())[0] = 0xFFFFFFFF;
    static_cast<uint32_t*>(m.GetPixels())[0] = 0xFF404040;
    std::unique_ptr<IBitmap> combined(CombineWithMask(a, m));
    ASSERT_NE(nullptr, combined);
    const uint32_t* c = static_cast<const uint32_t*>(combined->GetPixels());
    EXPECT_EQ(0x40404040u, c[0]);
    for (int i = 1; i < 9; ++i)
        EXPECT_EQ(0u, c[i]) << i;
}

} // namespace
} // namespace Graphics
} // namespace Zephal
