/*
 * Tests a linear meter in two layers. The drawer alone cuts between an unselected and a selected
 * picture at a position, and is checked by reading back rendered pixels, redraw requests, sizes
 * and hits. The meter then combines such a track with an optional thumb and is bound to a
 * parameter; its size, origins and image choice are compared with numbers worked out from track
 * length, thumb size and margins. Both layers are also driven with margins far beyond the track.
 */
#include "ParamWidgetTestSupport.h"

#include "Zephal/DataModel/GUIWidgets/GUIImageParamLinearMeter.h"
#include "Zephal/DataModel/GUIWidgets/MultiBitmapLinearDrawer.h"
#include "Zephal/DataModel/Objects/CaptureParam.h"

#include <gtest/gtest.h>

namespace
{

using namespace GUIWidgetsTest;
using Zephal::DataModel::GUIWidgets::CGUIImageParamLinearMeter;
using Zephal::DataModel::GUIWidgets::CMultiBitmapLinearDrawer;
using Zephal::DataModel::Objects::CCaptureParam;
using Zephal::DataModel::Objects::CParamInfo;
using Zephal::DataModel::Objects::IConstParamInfo;

// Counts redraw requests and keeps the latest rectangle, enough to tell a setter that changed
// something from one that did not.
class CCounterRects : public Zephal::Core::TIArgCommand<const C2DRectangle&>
{
public:
    void Execute(const C2DRectangle& rect) override
    {
        ++count;
        last = rect;
    }
    int count = 0;
    C2DRectangle last;
};

const CColor kA(200, 0, 0); // the empty track
const CColor kB(0, 200, 0); // the filled track

class LinearDrawerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // One picture on each side, at index 0, which is also the drawer's initial image index.
        drawer.GetUnselectedImages().SetCount(1);
        drawer.GetSelectedImages().SetCount(1);
    }
    // Gives both sides a plain picture of the same size and fits the drawer to it. Row needs that
    // size, since it makes its bitmap from it. The local image pointers end here, yet the drawer
    // goes on drawing the pictures afterwards.
    void Fill(C2DSize size)
    {
        std::unique_ptr<Zephal::Graphics::ISharedImage> a(MakeImage(size, kA));
        std::unique_ptr<Zephal::Graphics::ISharedImage> b(MakeImage(size, kB));
        drawer.GetUnselectedImages().SetImage(0, a.get(), nullptr);
        drawer.GetSelectedImages().SetImage(0, b.get(), nullptr);
        drawer.FitSizeToImages();
    }
    // 'A' or 'B' for every pixel along the travel (x, or y from the top), '?' for others.
    std::string Row()
    {
        // Draws into a bitmap of the drawer's own size and samples the middle line along the
        // travel, so the string has one letter per pixel and a cut shows up as the place where the
        // letters change.
        C2DSize size = drawer.GetSize();
        Zephal::Graphics::CDIBBitmap bitmap(size, 32);
        {
            // The surface is closed by the inner block before the pixels are read back.
            std::unique_ptr<Zephal::Graphics::IDrawSurface> surface(bitmap.CreateDrawSurface());
            drawer.Draw(*surface, nullptr);
        }
        std::unique_ptr<Zephal::Graphics::IRGBPixelAccess> access(bitmap.CreatePixelAccess());
        std::string row;
        int n = drawer.IsHorizontal() ? size.width : size.height;
        for (int i = 0; i < n; ++i)
        {
            CColor c = access->GetPixel(drawer.IsHorizontal() ? C2DPoint(i, size.height / 2)
                                                              : C2DPoint(size.width / 2, i));
            row += Near(c, kA) ? 'A' : (Near(c, kB) ? 'B' : '?');
        }
        return row;
    }

    CMultiBitmapLinearDrawer drawer;
};

// With 100 pixels and margins of 10 the travel is 80, so 0.5 cuts at 10 + 40 = 50. At 0 and 1 a
// single picture fills the row, margins included.
TEST_F(LinearDrawerTest, TheBarIsACutBetweenTwoPictures)
{
    Fill(C2DSize(100, 10));
    drawer.SetHorizontal(true);
    drawer.SetMarginBefore(10);
    drawer.SetMarginAfter(10);
    drawer.SetPosition(0.5f);
    EXPECT_EQ(std::string(50, 'B') + std::string(50, 'A'), Row());
    // Reverse swaps the pictures on the two sides of the cut and does not move it. At position 0
    // everything lies after the cut, so the reversed row is all B where the normal one is all A.
    drawer.SetReverse(true);
    EXPECT_EQ(std::string(50, 'A') + std::string(50, 'B'), Row());
    drawer.SetPosition(0.0f);
    EXPECT_EQ(std::string(100, 'B'), Row());
    drawer.SetReverse(false);
    EXPECT_EQ(std::string(100, 'A'), Row());
    drawer.SetPosition(1.0f);
    EXPECT_EQ(std::string(100, 'B'), Row());
}

TEST_F(LinearDrawerTest, AVerticalBarGrowsUpwards)
{
    Fill(C2DSize(10, 100));
    // The drawer is vertical unless told otherwise. A quarter of 100 pixels is filled from the
    // bottom, so read from the top there are 75 A and then 25 B.
    drawer.SetPosition(0.25f);
    EXPECT_EQ(std::string(75, 'A') + std::string(25, 'B'), Row());
    // Margins longer than the track: nothing breaks.
    drawer.SetMarginBefore(80);
    drawer.SetMarginAfter(70);
    // The margins add up to 150 on a 100-pixel track. The row is not compared; drawing only has to
    // get through, here and with the int limits below.
    Row();
    drawer.SetMarginBefore(INT32_MAX);
    drawer.SetMarginAfter(INT32_MIN);
    Row();
}

TEST_F(LinearDrawerTest, SettersRedrawOnlyOnAChange)
{
    Fill(C2DSize(100, 10));
    CCounterRects redraws;
    drawer.GetRedrawEvents().AddListener(redraws);
    drawer.SetPosition(0.3f);
    // Only the first call changes anything. This one repeats 0.3, and the next three set values
    // the drawer already has: index 0, no reverse, margin 0.
    drawer.SetPosition(0.3f);
    drawer.SetImageIndex(0);
    drawer.SetReverse(false);
    drawer.SetMarginAfter(0);
    EXPECT_EQ(1, redraws.count);
    // Even a small move of the cut asks for the whole drawer to be redrawn.
    EXPECT_EQ(C2DRectangle(0, 0, 100, 10), redraws.last);
    // The counter is a local and the drawer a fixture member, so the listener must be removed
    // before the test ends.
    drawer.GetRedrawEvents().RemoveListener(&redraws);
}

TEST_F(LinearDrawerTest, FitTakesTheLargerEdges)
{
    std::unique_ptr<Zephal::Graphics::ISharedImage> a(MakeImage(C2DSize(100, 8), kA));
    std::unique_ptr<Zephal::Graphics::ISharedImage> b(MakeImage(C2DSize(90, 12), kB));
    drawer.GetUnselectedImages().SetImage(0, a.get(), nullptr);
    drawer.GetSelectedImages().SetImage(0, b.get(), nullptr);
    // Width and height are taken separately: 100 comes from the first picture and 12 from the
    // second.
    drawer.FitSizeToImages();
    EXPECT_EQ(C2DSize(100, 12), drawer.GetSize());
    EXPECT_FALSE(drawer.IsTransparent());
    drawer.SetImageIndex(3); // missing entries count as transparent
    EXPECT_TRUE(drawer.IsTransparent());
}

TEST_F(LinearDrawerTest, HitTestSplitsAtThePosition)
{
    std::unique_ptr<Zephal::Graphics::ISharedImage> a(MakeImage(C2DSize(100, 10), kA));
    std::unique_ptr<Zephal::Graphics::ISharedImage> b(
        MakeImage(C2DSize(40, 10), kB)); // B covers x < 40
    drawer.GetUnselectedImages().SetImage(0, a.get(), nullptr);
    drawer.GetSelectedImages().SetImage(0, b.get(), nullptr);
    drawer.SetHorizontal(true);
    // Each side of the cut asks its own picture. At x = 50 the selected one is asked, but it ends
    // at 40, so the point misses although the other picture covers it. At x = 70 the unselected
    // one answers.
    drawer.SetPosition(0.6f); // split at 60: B is asked left of it
    EXPECT_TRUE(drawer.HitTest(C2DPoint(30, 5)));
    EXPECT_FALSE(drawer.HitTest(C2DPoint(50, 5)));
    EXPECT_TRUE(drawer.HitTest(C2DPoint(70, 5)));
}

// ---- the linear meter graphics ----

class LinearMeterTest : public ::testing::Test
{
protected:
    // Builds a horizontal meter at the tree's origin for a 0..1 parameter, with mb and ma as the
    // margins before and after. A thumb width of 0 means no thumb pictures. Calling it again adds
    // another meter on the same parameter.
    CGUIImageParamLinearMeter* MakeMeter(C2DSize track, C2DSize thumb, int mb, int ma)
    {
        param.GetInfo() = CParamInfo(IConstParamInfo::kReal, 0, 1, 0, "m", "", "");
        CGUIImageParamLinearMeter* meter = tree.Add(new CGUIImageParamLinearMeter(param), 0, 0);
        auto& g = meter->GetMeterGraphics();
        g.GetTrack().SetHorizontal(true);
        g.GetTrack().SetMarginBefore(mb);
        g.GetTrack().SetMarginAfter(ma);
        // Index 0 is shown while the meter is disabled and index 1 while it is enabled, so both
        // need pictures.
        for (int i = 0; i < 2; ++i)
        {
            std::unique_ptr<Zephal::Graphics::ISharedImage> a(MakeImage(track, kA));
            std::unique_ptr<Zephal::Graphics::ISharedImage> b(MakeImage(track, kB));
            g.GetTrack().GetUnselectedImages().SetImage(i, a.get(), nullptr);
            g.GetTrack().GetSelectedImages().SetImage(i, b.get(), nullptr);
            if (thumb.width > 0)
            {
                std::unique_ptr<Zephal::Graphics::ISharedImage> t(
                    MakeImage(thumb, CColor(0, 0, 200)));
                g.GetThumb().GetCatalog().SetImage(i, t.get(), nullptr);
            }
        }
        // Track and thumb must have their sizes first, because ComputeSize works out the meter's
        // size from both.
        g.GetTrack().FitSizeToImages();
        g.GetThumb().FitSizeToImages();
        g.SetSize(g.ComputeSize());
        return meter;
    }

    CCaptureParam param;
    CHostedTree tree;
};

TEST_F(LinearMeterTest, TheThumbStaysInsideAtBothEnds)
{
    CGUIImageParamLinearMeter* meter = MakeMeter(C2DSize(101, 10), C2DSize(11, 10), 0, 0);
    auto& g = meter->GetMeterGraphics();
    // The 11-pixel thumb reaches 5 pixels past its anchor on each side. Without margins the meter
    // grows to 101 + 2 * 5 = 111 and the track starts at 5.
    EXPECT_EQ(C2DSize(111, 10), meter->GetSize());
    EXPECT_EQ(C2DPoint(5, 0), g.GetTrackOrigin());
    EXPECT_EQ(C2DSize(101, 10), g.GetTrack().GetSize());
    EXPECT_EQ(0, g.GetThumbOrigin().x);
    param.SetValue(1.0f);
    // The anchor moves from the first to the last of 101 pixels, a distance of 100, so the thumb
    // covers 100..110 and ends flush with the meter.
    EXPECT_EQ(100, g.GetThumbOrigin().x);
    EXPECT_TRUE(Near(CColor(0, 0, 200), tree.PixelAt(105, 5)));
    EXPECT_TRUE(Near(kB, tree.PixelAt(50, 5)));

    // Margins of 10 already hold the 5 pixels of overhang, so the meter is no wider than its
    // track.
    CGUIImageParamLinearMeter* margins = MakeMeter(C2DSize(101, 10), C2DSize(11, 10), 10, 10);
    EXPECT_EQ(C2DSize(101, 10), margins->GetSize());
    EXPECT_EQ(C2DPoint(0, 0), margins->GetMeterGraphics().GetTrackOrigin());
    delete margins;
}

TEST_F(LinearMeterTest, WithoutAThumbTheTrackIsTheSize)
{
    CGUIImageParamLinearMeter* meter = MakeMeter(C2DSize(80, 12), C2DSize(0, 0), 3, 4);
    // With no thumb to make room for, the margins of 3 and 4 add nothing to the size.
    EXPECT_EQ(C2DSize(80, 12), meter->GetSize());
    EXPECT_EQ(C2DPoint(0, 0), meter->GetMeterGraphics().GetTrackOrigin());
    // A given size derives the track from it.
    meter->SetSize(C2DSize(120, 12));
    EXPECT_EQ(C2DSize(120, 12), meter->GetMeterGraphics().GetTrack().GetSize());
}

TEST_F(LinearMeterTest, TheImagesFollowTheEnableOnlyAndReverseSwaps)
{
    CGUIImageParamLinearMeter* meter = MakeMeter(C2DSize(101, 10), C2DSize(11, 10), 0, 0);
    auto& track = meter->GetMeterGraphics().GetTrack();
    EXPECT_EQ(1, track.GetImageIndex());
    tree.Enter(*meter);
    // Hovering leaves the picture alone; only Enable switches it, for track and thumb together.
    EXPECT_EQ(1, track.GetImageIndex());
    meter->Enable(false);
    EXPECT_EQ(0, track.GetImageIndex());
    EXPECT_EQ(0, meter->GetMeterGraphics().GetThumb().GetImageIndex());
    meter->Enable(true);
    EXPECT_EQ(1, track.GetImageIndex());
    // Reverse is set on the viewer and must reach the track drawer.
    meter->GetViewer().SetReverse(true);
    EXPECT_TRUE(track.IsReverse());
    EXPECT_FALSE(meter->IsMouseSensitive());
}

TEST_F(LinearMeterTest, AVerticalThumbRunsFromTheBottom)
{
    param.GetInfo() = CParamInfo(IConstParamInfo::kReal, 0, 1, 0, "m", "", "");
    CGUIImageParamLinearMeter* meter = tree.Add(new CGUIImageParamLinearMeter(param), 0, 0);
    auto& g = meter->GetMeterGraphics();
    g.GetTrack().SetMarginBefore(4);
    g.GetTrack().SetMarginAfter(6);
    std::unique_ptr<Zephal::Graphics::ISharedImage> a(MakeImage(C2DSize(10, 81), kA));
    std::unique_ptr<Zephal::Graphics::ISharedImage> t(MakeImage(C2DSize(10, 5), kB));
    // Only index 1 gets pictures, as the meter stays enabled throughout this test.
    g.GetTrack().GetUnselectedImages().SetImage(1, a.get(), nullptr);
    g.GetThumb().GetCatalog().SetImage(1, t.get(), nullptr);
    g.GetTrack().FitSizeToImages();
    g.GetThumb().FitSizeToImages();
    g.SetSize(g.ComputeSize());
    // Neither the track origin nor the thumb anchor depends on the value, so one reading serves
    // both ends. Adding the anchor to the thumb origin gives the row the thumb points at, whatever
    // its height.
    C2DPoint o = g.GetTrackOrigin();
    C2DPoint c = g.GetThumbAnchor();
    param.SetValue(1.0f);
    // Full scale is at the top: the anchor sits at row 6 for 1 and at row 81 - 4 - 1 = 76 for 0, a
    // travel of 70 rows.
    EXPECT_EQ(o.y + 6, g.GetThumbOrigin().y + c.y); // ma below the top of the track
    param.SetValue(0.0f);
    EXPECT_EQ(o.y + 81 - 4 - 1, g.GetThumbOrigin().y + c.y); // the last row above the margin before
}

TEST_F(LinearMeterTest, HugeMarginsStayInTheIntRange)
{
    // Margins of +/- 2e9 from a skin: origins are held so that negating them to translate back,
    // or taking them from a point, cannot overflow (the sanitizer would report it).
    for (int margin : {2000000000, -2000000000, INT32_MAX, INT32_MIN})
    {
        CGUIImageParamLinearMeter* meter =
            MakeMeter(C2DSize(101, 10), C2DSize(11, 10), margin, margin);
        auto& g = meter->GetMeterGraphics();
        for (float value : {0.0f, 1.0f})
        {
            param.SetValue(value);
            const C2DPoint o = g.GetTrackOrigin();
            const C2DPoint t = g.GetThumbOrigin();
            for (int v : {o.x, o.y, t.x, t.y})
            {
                // Held to 2^30 either way, an origin can be negated, or taken from an ordinary
                // point, and still fit an int.
                EXPECT_LE(v, 1 << 30) << margin;
                EXPECT_GE(v, -(1 << 30)) << margin;
            }
            // Hit testing and drawing both use the held origins; their results are ignored, as
            // only the arithmetic is under test.
            g.HitTest(C2DPoint(5, 5));
            tree.PixelAt(5, 5); // draws
        }
        // Each margin gets a fresh meter, so none of them stays in the tree on top of the next.
        delete meter;
    }
}

} // namespace
