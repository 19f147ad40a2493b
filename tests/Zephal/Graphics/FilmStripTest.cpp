/*
 * Checks two drawers that pick what to show from a catalog of shared images: one shows a single
 * frame of a film strip, the other a whole image. Each test fills catalog slots with bitmaps of
 * chosen sizes, sets an index, and then looks at the drawer's size, its hit test and what it
 * draws. Drawing goes to a recording surface that keeps each call as text, with the source corner,
 * the target corner and the size. Redraw and size events are caught by a CDrawerEvents attached
 * once the drawer is set up, so only later changes are seen.
 */
#include "Zephal/Graphics/BitmapContext.h"
#include "Zephal/Graphics/MultiFilmStripDrawer.h"
#include "Zephal/Graphics/MultiImageDrawer.h"
#include "Zephal/Graphics/Simple2DRegion.h"

#include "DrawerEvents.h"
#include "ImageRecordingSurface.h"

#include <gtest/gtest.h>

#include <climits>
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

// Returns a new object that the caller owns. The context is not released here, because the image
// made from it takes it over.
CSharedImage* MakeImage(C2DSize size)
{
    Quartz::ContextRef context = CreateTopDownBitmapContext(size, 32);
    return new CSharedImage(CreateImageAdoptingContext(context));
}

TEST(FilmStrip, FramesOfVerticalAndHorizontalStrips)
{
    std::unique_ptr<CSharedImage> vertical(MakeImage(C2DSize(40, 640)));
    CMultiFilmStripDrawer drawer;
    drawer.GetCatalog().SetCount(1);
    drawer.GetCatalog().SetImage(0, vertical.get(), nullptr);
    drawer.SetFrameCount(16);
    drawer.FitSizeToFrames();
    // A vertical strip is split by height: 640 / 16 gives frames 40 high, and the width stays 40.
    EXPECT_EQ(C2DSize(40, 40), drawer.GetSize());
    drawer.SetFrameIndex(3);
    {
        Testing::CImageRecordingSurface surface;
        drawer.Draw(surface, nullptr);
        // Frame 3 starts at 3 · 40 = 120 down the strip and lands at the drawer's own corner.
        EXPECT_EQ((std::vector<std::string>{"image 0,120 0,0 40,40"}), surface.m_Calls);
    }
    EXPECT_TRUE(drawer.HitTest(C2DPoint(39, 39)));
    // The valid indices are 0 to 15. Index 16 is kept as it is, not clamped: it would start at 16
    // · 40 = 640, just past the last row, so nothing is drawn and nothing is hit.
    drawer.SetFrameIndex(16); // beyond the strip
    {
        Testing::CImageRecordingSurface surface;
        drawer.Draw(surface, nullptr);
        EXPECT_TRUE(surface.m_Calls.empty());
        EXPECT_FALSE(drawer.HitTest(C2DPoint(0, 0)));
    }

    std::unique_ptr<CSharedImage> wider(MakeImage(C2DSize(50, 600)));
    drawer.GetCatalog().SetCount(2);
    drawer.GetCatalog().SetImage(1, wider.get(), nullptr);
    drawer.FitSizeToFrames();
    // The fit takes the largest frame on each axis separately. The second strip gives the width
    // 50, but its frames are at most 600 / 16 = 37 high, so the height 40 still comes from the
    // first.
    EXPECT_EQ(C2DSize(50, 40), drawer.GetSize());

    std::unique_ptr<CSharedImage> horizontal(MakeImage(C2DSize(100, 20)));
    CMultiFilmStripDrawer across;
    across.GetCatalog().SetCount(1);
    across.GetCatalog().SetImage(0, horizontal.get(), nullptr);
    across.SetVertical(false);
    across.SetFrameCount(3);
    across.FitSizeToFrames();
    // 100 / 3 is rounded down to 33, which leaves one column of the strip unused.
    EXPECT_EQ(C2DSize(33, 20), across.GetSize());
    for (int frame : {1, 2})
    {
        across.SetFrameIndex(frame);
        int64_t x, y;
        across.GetFrameOffset(x, y);
        // Offsets step by the rounded frame width, so frames 1 and 2 start at 33 and 66, and a
        // horizontal strip never moves in y.
        EXPECT_EQ(33 * frame, x);
        EXPECT_EQ(0, y);
    }

    // A frame count below 1 acts as 1.
    for (int count : {0, -4})
    {
        across.SetFrameCount(count);
        across.SetFrameIndex(0);
        across.FitSizeToFrames();
        // With a count of 1 the whole strip is the one frame, and a count of 0 never becomes a
        // divisor.
        EXPECT_EQ(C2DSize(100, 20), across.GetSize());
        Testing::CImageRecordingSurface surface;
        across.Draw(surface, nullptr);
        EXPECT_EQ((std::vector<std::string>{"image 0,0 0,0 100,20"}), surface.m_Calls);
    }

    // Large strips and frame indices: the offset is computed in 64 bits and does not wrap.
    std::unique_ptr<CSharedImage> tall(MakeImage(C2DSize(1, 16384)));
    CMultiFilmStripDrawer big;
    big.GetCatalog().SetCount(1);
    big.GetCatalog().SetImage(0, tall.get(), nullptr);
    big.SetFrameCount(2);
    big.SetFrameIndex(INT_MAX);
    int64_t x, y;
    big.GetFrameOffset(x, y);
    // Each frame is 8192 high, so the offset is 8192 · 2147483647 = 17592186036224. Cut to 32 bits
    // it would be -8192. The expected value is widened before the multiplication for the same
    // reason.
    EXPECT_EQ(int64_t(16384) * INT_MAX / 2, y);
    EXPECT_FALSE(big.HitTest(C2DPoint(0, 0)));
    Testing::CImageRecordingSurface surface;
    big.Draw(surface, nullptr);
    EXPECT_TRUE(surface.m_Calls.empty());
}

TEST(FilmStrip, RedrawsOnlyWhenTheLookChanges)
{
    std::unique_ptr<CSharedImage> a(MakeImage(C2DSize(10, 40)));
    std::unique_ptr<CSharedImage> b(MakeImage(C2DSize(10, 40)));
    CMultiFilmStripDrawer drawer;
    drawer.GetCatalog().SetCount(3);
    drawer.GetCatalog().SetImage(0, a.get(), nullptr);
    drawer.GetCatalog().SetAlphaImage(1, a.get(), nullptr, 255);
    drawer.GetCatalog().SetImage(2, b.get(), nullptr);
    drawer.SetFrameCount(4);
    drawer.FitSizeToFrames();
    Testing::CDrawerEvents events(drawer);
    // Slots 0 and 1 both come from image a, so switching between them leaves the picture as it
    // was, and repeating the index is no change either.
    drawer.SetStripIndex(1); // a clone of the same picture
    drawer.SetStripIndex(1);
    EXPECT_TRUE(events.m_Events.empty());
    // Slot 2 has the same size but comes from another image, and that is enough for a redraw.
    drawer.SetStripIndex(2);
    drawer.SetFrameIndex(0);
    drawer.SetFrameIndex(2);
    drawer.SetFrameIndex(2);
    drawer.SetFrameCount(2); // written by the owner: no redraw
    drawer.SetVertical(false);
    // The two redraws come from the switch to strip 2 and the first move to frame 2. Frame 0 was
    // already current and the second move to 2 changes nothing. Comparing the whole list also
    // shows that no size event came.
    EXPECT_EQ((std::vector<std::string>{"redraw 0,0,10,10", "redraw 0,0,10,10"}), events.m_Events);
    EXPECT_FALSE(drawer.IsTransparent());
    // Transparency follows the current strip: slot 1 was filled through SetAlphaImage, slot 2
    // through SetImage.
    drawer.SetStripIndex(1);
    EXPECT_TRUE(drawer.IsTransparent());
}

TEST(FilmStrip, MultiImageDrawer)
{
    std::unique_ptr<CSharedImage> small(MakeImage(C2DSize(10, 30)));
    std::unique_ptr<CSharedImage> wide(MakeImage(C2DSize(25, 5)));
    CMultiImageDrawer drawer;
    drawer.FitSizeToImages();
    EXPECT_EQ(C2DSize(0, 0), drawer.GetSize());
    drawer.GetCatalog().SetCount(3);
    drawer.GetCatalog().SetImage(0, small.get(), nullptr);
    drawer.GetCatalog().SetImage(2, wide.get(), nullptr);
    // Slot 1 stays empty and is skipped. The width comes from one image and the height from the
    // other, so no single image has this size.
    EXPECT_EQ(C2DSize(25, 30), drawer.GetMaxImageSize());
    drawer.FitSizeToImages();
    EXPECT_EQ(C2DSize(25, 30), drawer.GetSize());

    Testing::CDrawerEvents events(drawer);
    drawer.SetImageIndex(0);
    EXPECT_TRUE(events.m_Events.empty());
    drawer.SetImageIndex(2);
    EXPECT_EQ(1, events.Count("redraw"));
    {
        Testing::CImageRecordingSurface surface;
        CSimple2DRegion dirty(C2DRectangle(5, 2, 10, 10));
        drawer.Draw(surface, &dirty);
        // The image covers 25 by 5 and the dirty area runs from 5,2 to 15,12. Their overlap is 10
        // by 3, and the source corner moves along with the target corner.
        EXPECT_EQ((std::vector<std::string>{"image 5,2 5,2 10,3"}), surface.m_Calls);
    }
    EXPECT_TRUE(drawer.HitTest(C2DPoint(24, 4)));
    // Hits are tested against the current image, 5 rows high, and not against the drawer, which is
    // 30 high. Row 4 is the last that counts.
    EXPECT_FALSE(drawer.HitTest(C2DPoint(24, 5)));
    drawer.SetImageIndex(1); // empty slot
    EXPECT_TRUE(drawer.IsTransparent());
    EXPECT_FALSE(drawer.HitTest(C2DPoint(0, 0)));
    drawer.SetImageIndex(-7); // outside
    Testing::CImageRecordingSurface surface;
    drawer.Draw(surface, nullptr);
    EXPECT_TRUE(surface.m_Calls.empty());
}

} // namespace
} // namespace Graphics
} // namespace Zephal
