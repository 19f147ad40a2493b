/*
 * Checks a box drawn from nine pictures: four corners, four edges and a tiled centre. The fixture
 * puts one box at the origin of a hosted tree, gives it pictures by piece index and then sizes it,
 * and the tests read back piece positions, snapshot pixels, transparency or hits. The order
 * matters: the layout is worked out when a size is set, so pictures supplied afterwards count only
 * once the size is set again.
 */
#include "ParamWidgetTestSupport.h"

#include "Zephal/DataModel/GUIWidgets/GUIImageGroupBox.h"

#include <gtest/gtest.h>

namespace
{

using namespace GUIWidgetsTest;
using Zephal::DataModel::GUIWidgets::CGUIImageGroupBox;
using Zephal::DataModel::GUIWidgets::CImageGroupBoxGraphics;
typedef std::unique_ptr<Zephal::Graphics::ISharedImage> ImagePtr;

const CColor kCorner(200, 0, 0);
const CColor kEdge(0, 200, 0);
const CColor kCentre(0, 0, 200);
const CColor kMark(250, 250, 0);

// A picture of one colour with its top-left pixel marked, so tiles show where they start.
Zephal::Graphics::ISharedImage* MakeMarkedImage(C2DSize size, CColor color)
{
    Zephal::Graphics::CDIBBitmap bitmap(size, 32);
    {
        // The inner scope destroys the surface before the image is made from the bitmap, so the
        // drawing is finished by then.
        std::unique_ptr<Zephal::Graphics::IDrawSurface> surface(bitmap.CreateDrawSurface());
        surface->SetFillColor(color);
        surface->FillRectangle(C2DRectangle(C2DPoint(), size));
        surface->SetFillColor(kMark);
        surface->FillRectangle(C2DRectangle(0, 0, 1, 1));
    }
    // The caller owns the result and has to delete it, as SetNine does through ImagePtr.
    return dynamic_cast<Zephal::Graphics::ISharedImage*>(bitmap.CreateImage());
}

class ImageGroupBoxTest : public ::testing::Test
{
protected:
    // At (0, 0) the box's own coordinates equal those of the snapshot, so the tests use one set of
    // numbers for both.
    ImageGroupBoxTest() { box = tree.Add(new CGUIImageGroupBox(), 0, 0); }
    // Corners 10 x 10, edges 10 thick (20 long), centre 4 x 4.
    void SetNine(int skip = -1)
    {
        // The index order is top-left, top-right, bottom-left, bottom-right, then top, left,
        // right, bottom, and the centre last.
        C2DSize sizes[9] = {C2DSize(10, 10), C2DSize(10, 10), C2DSize(10, 10),
                            C2DSize(10, 10), C2DSize(20, 10), C2DSize(10, 20),
                            C2DSize(10, 20), C2DSize(20, 10), C2DSize(4, 4)};
        for (int i = 0; i < 9; ++i)
        {
            if (i == skip)
                continue;
            ImagePtr image(i == 8 ? MakeMarkedImage(sizes[i], kCentre)
                                  : MakeImage(sizes[i], i < 4 ? kCorner : kEdge));
            Graphics().SetPieceImage(i, image.get(), nullptr);
        }
    }
    CImageGroupBoxGraphics& Graphics() { return box->GetBoxGraphics(); }
    // Gives a piece as "x,y WxH", so one string comparison covers both position and area.
    std::string Place(int i)
    {
        C2DPoint p = Graphics().GetPiecePosition(i);
        C2DSize a = Graphics().GetPieceArea(i);
        return std::to_string(p.x) + "," + std::to_string(p.y) + " " + std::to_string(a.width) +
               "x" + std::to_string(a.height);
    }

    CHostedTree tree;
    CGUIImageGroupBox* box = nullptr;
};

TEST_F(ImageGroupBoxTest, NinePiecesLaidOutAroundTheCentre)
{
    SetNine();
    box->SetSize(C2DSize(100, 50));
    // Corners keep their 10 x 10 and the rest takes what is left: 100 - 10 - 10 = 80 across and 50
    // - 10 - 10 = 30 down.
    const char* expected[9] = {"0,0 10x10",   "90,0 10x10",  "0,40 10x10",
                               "90,40 10x10", "10,0 80x10",  "0,10 10x30",
                               "90,10 10x30", "10,40 80x10", "10,10 80x30"};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(expected[i], Place(i)) << "piece " << i;
    EXPECT_FALSE(box->IsMouseSensitive());
}

TEST_F(ImageGroupBoxTest, TheCentreIsTiledFromItsOwnOrigin)
{
    SetNine();
    box->SetSize(C2DSize(100, 50));
    std::unique_ptr<Zephal::Graphics::CDIBBitmap> bitmap = tree.Snapshot();
    std::unique_ptr<Zephal::Graphics::IRGBPixelAccess> pixels(bitmap->CreatePixelAccess());
    struct Case
    {
        // Centre tiles are 4 x 4 from (10, 10), so marks fall at 10 + 4k: x 86 is k = 19 and y 38
        // is k = 7. (89, 39) is the centre's last pixel, and x 150 is beyond the box, where the
        // background stays black.
        int x, y;
        CColor color;
    } cases[] = {{0, 0, kCorner},   {95, 45, kCorner},         {50, 5, kEdge},  {5, 25, kEdge},
                 {10, 10, kMark},   {14, 14, kMark},           {86, 38, kMark}, {11, 11, kCentre},
                 {89, 39, kCentre}, {150, 25, CColor(0, 0, 0)}};
    for (const Case& c : cases)
    {
        CColor got = pixels->GetPixel(C2DPoint(c.x, c.y));
        EXPECT_TRUE(Near(c.color, got)) << c.x << "," << c.y << ": " << ToString(got);
    }
}

TEST_F(ImageGroupBoxTest, ASmallBoxLetsItsCornersOverlap)
{
    SetNine();
    // Two corners need 20 pixels but only 15 exist. The far corners start at 15 - 10 = 5 and
    // overlap the near ones, while the edges and centre shrink to 0 rather than going negative.
    box->SetSize(C2DSize(15, 15));
    EXPECT_EQ("10,0 0x10", Place(CImageGroupBoxGraphics::kTop));
    EXPECT_EQ("5,0 10x10", Place(CImageGroupBoxGraphics::kTopRight));
    EXPECT_EQ("5,5 10x10", Place(CImageGroupBoxGraphics::kBottomRight));
    EXPECT_EQ("10,10 0x0", Place(CImageGroupBoxGraphics::kCenter));
}

TEST_F(ImageGroupBoxTest, TheSameSizeAgainRelaysWithoutASizeEvent)
{
    box->SetSize(C2DSize(100, 50));
    int sizeEvents = 0;
    struct CCounter : Zephal::Core::ICommand
    {
        explicit CCounter(int& n) : count(n) {}
        void Execute() override { ++count; }
        int& count;
    } counter(sizeEvents);
    // Attached after the first sizing, so only events from the repeated size would be counted.
    Graphics().GetSizeEvents().AddListener(counter);
    SetNine(); // images set after the size: the areas still use the old (empty) sizes
    // Without pictures the borders were 0 thick, so the centre had the whole box.
    EXPECT_EQ("0,0 100x50", Place(CImageGroupBoxGraphics::kCenter));
    Graphics().SetSize(C2DSize(100, 50));
    EXPECT_EQ(0, sizeEvents);
    EXPECT_EQ("10,10 80x30", Place(CImageGroupBoxGraphics::kCenter));
    // The counter is a local, so it has to be detached before it goes out of scope.
    Graphics().GetSizeEvents().RemoveListener(&counter);
}

TEST_F(ImageGroupBoxTest, OpaqueOnlyWithAllNineOpaquePictures)
{
    EXPECT_TRUE(Graphics().IsTransparent()); // no pictures at all
    SetNine();
    EXPECT_FALSE(Graphics().IsTransparent());
    // Leaves out each piece in turn, on a fresh box, to show that any single gap makes the box
    // transparent.
    for (int missing = 0; missing < 9; ++missing)
    {
        CGUIImageGroupBox other;
        CImageGroupBoxGraphics& g = other.GetBoxGraphics();
        for (int i = 0; i < 9; ++i)
        {
            if (i == missing)
                continue;
            ImagePtr image(MakeImage(C2DSize(4, 4), kEdge));
            g.SetPieceImage(i, image.get(), nullptr);
        }
        EXPECT_TRUE(g.IsTransparent()) << "missing " << missing;
    }
}

TEST_F(ImageGroupBoxTest, HitsAskOnlyThePieceUnderThePoint)
{
    SetNine();
    box->SetSize(C2DSize(100, 50));
    // (95, 45) falls in the bottom-right corner and (50, 25) in the centre. x 100 is one past the
    // last column, as the far side is exclusive.
    EXPECT_TRUE(Graphics().HitTest(C2DPoint(95, 45)));
    EXPECT_TRUE(Graphics().HitTest(C2DPoint(50, 25)));
    EXPECT_FALSE(Graphics().HitTest(C2DPoint(100, 25)));
    EXPECT_FALSE(Graphics().HitTest(C2DPoint(-1, 0)));
}

} // namespace
