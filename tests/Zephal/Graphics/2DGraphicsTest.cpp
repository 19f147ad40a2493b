/*
 * Checks two simple drawing objects, a solid colour fill and a rectangle outline, for their size
 * and colour events, hit tests and drawing. CListener subscribes to an object and gathers its
 * events, while CRecordingSurface turns drawing calls into strings that are compared in order.
 * Selected cases are drawn again into a 32-bit bitmap, where each pixel is checked, so that both
 * the calls and their effect on memory are pinned down.
 */
#include "Zephal/Graphics/2DGraphicsBase.h"
#include "Zephal/Graphics/2DRectangleGraphics.h"
#include "Zephal/Graphics/Bitmap.h"
#include "Zephal/Graphics/ColorDrawer.h"

#include "RecordingSurface.h"
#include "Support/FunctionCommand.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Zephal
{
namespace Graphics
{
namespace
{

using Core::C2DPoint;
using Core::C2DRectangle;
using Core::C2DSize;
using Testing::CRecordingSurface;
// The surface's calls as text, in the order they were made, so a changed order fails as well.
typedef std::vector<std::string> Calls;

// Counts size events and collects redraw rectangles of a graphics object.
class CListener : public Core::TIArgCommand<const C2DRectangle&>
{
public:
    // Registers two listeners that refer to this object. The graphics object must outlive the
    // listener, because the destructor unsubscribes from it.
    explicit CListener(I2DGraphics& graphics) : m_Graphics(graphics), m_Size([this] { ++m_SizeEvents; })
    {
        m_Graphics.GetSizeEvents().AddListener(&m_Size);
        m_Graphics.GetRedrawEvents().AddListener(this);
    }
    ~CListener() override
    {
        m_Graphics.GetSizeEvents().RemoveListener(&m_Size);
        m_Graphics.GetRedrawEvents().RemoveListener(this);
    }
    void Execute(const C2DRectangle& rect) override { m_Redraws.push_back(rect); }

    I2DGraphics& m_Graphics;
    Testing::CFunctionCommand m_Size;
    int m_SizeEvents = 0;
    std::vector<C2DRectangle> m_Redraws;
};

TEST(GraphicsObjects, SetSizeComparesThenClamps)
{
    // The raw value is compared before clamping. Going from {0, 5} to {-3, 5} therefore raises an
    // event, since -3 differs from 0, although the stored size is still {0, 5}; clamping first
    // would make that count 0.
    struct Case
    {
        C2DSize start, set, stored;
        int events;
    } const cases[] = {
        {{0, 0}, {0, 0}, {0, 0}, 0},   {{4, 5}, {4, 5}, {4, 5}, 0},       {{0, 5}, {-3, 5}, {0, 5}, 1},
        {{10, 10}, {-1, -1}, {0, 0}, 1}, {{10, 10}, {10, 11}, {10, 11}, 1}, {{0, 0}, {-7, 0}, {0, 0}, 1},
    };
    for (const Case& c : cases)
    {
        CColorDrawer drawer(CColor(), false);
        // The starting size is set before the listener exists, so its event is not counted.
        drawer.SetSize(c.start);
        CListener listener(drawer);
        drawer.SetSize(c.set);
        EXPECT_EQ(c.stored, drawer.GetSize()) << c.set.width << "x" << c.set.height;
        EXPECT_EQ(c.events, listener.m_SizeEvents) << c.set.width << "x" << c.set.height;
        EXPECT_TRUE(listener.m_Redraws.empty()) << "sizing never asks for a redraw";
    }
}

TEST(GraphicsObjects, ColourSettersRedrawOnlyOnChange)
{
    CColorDrawer drawer(CColor(1, 2, 3), true);
    C2DRectangleGraphics frame;
    for (I2DGraphics* graphics : std::vector<I2DGraphics*>{&drawer, &frame})
    {
        CListener listener(*graphics);
        // SetColor is called on the concrete objects, so the lambda picks the right one by
        // comparing addresses.
        std::function<void(const CColor&)> set = [&](const CColor& c) {
            if (graphics == &drawer)
                drawer.SetColor(c);
            else
                frame.SetColor(c);
        };
        set(graphics == &drawer ? CColor(1, 2, 3) : CColor(255, 255, 255)); // the current colour
        EXPECT_TRUE(listener.m_Redraws.empty());
        set(CColor(9, 9, 9)); // never sized
        graphics->SetSize(C2DSize(30, 20));
        set(CColor(9, 9, 8));
        set(CColor(9, 9, 8));
        // Two redraws result from the four colour calls. The current colour gives none, the first
        // change comes before sizing and reports an empty rectangle, the next reports 30 by 20,
        // and its repetition gives none. SetSize adds none either.
        EXPECT_EQ((std::vector<C2DRectangle>{C2DRectangle(0, 0, 0, 0), C2DRectangle(0, 0, 30, 20)}), listener.m_Redraws);
    }
}

TEST(GraphicsObjects, ColorDrawerFillsItsPaintArea)
{
    CColorDrawer drawer(CColor(10, 20, 30), false);
    drawer.SetSize(C2DSize(40, 30));
    {
        CRecordingSurface surface;
        // Without a region the whole size is filled, starting at the origin.
        drawer.Draw(surface, nullptr);
        EXPECT_EQ((Calls{"fillcolor 10,20,30", "fill 0,0,40,30"}), surface.m_Calls);
    }
    {
        CSimple2DRegion region(C2DRectangle(5, 6, 7, 8));
        // The fill covers the bounds of the region, not its separate rectangles. x runs from 5 to
        // 60 and y from 2 to 14, which gives 5,2,55,12 even though the drawer is only 40 wide.
        region.AddRectangle(C2DRectangle(50, 2, 10, 3)); // beyond the area: not cut
        CRecordingSurface surface;
        drawer.Draw(surface, &region);
        EXPECT_EQ((Calls{"fillcolor 10,20,30", "fill 5,2,55,12"}), surface.m_Calls);
    }
    // On a bitmap: exactly the region's bounds.
    CDIBBitmap bitmap(C2DSize(10, 10), 32);
    std::unique_ptr<IDrawSurface> surface(bitmap.CreateDrawSurface());
    CSimple2DRegion region(C2DRectangle(2, 3, 4, 5));
    drawer.Draw(*surface, &region);
    const uint32_t* words = static_cast<const uint32_t*>(bitmap.GetPixels());
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
        {
            bool inside = x >= 2 && x < 6 && y >= 3 && y < 8;
            // 0xFF0A141E is opaque 10,20,30, and pixels outside the region keep their initial
            // zero.
            EXPECT_EQ(inside ? 0xFF0A141Eu : 0u, words[y * 10 + x]) << x << "," << y;
        }
}

TEST(GraphicsObjects, ColorDrawerHitTestAndTransparency)
{
    // The flag alone decides the hit test: with true even points outside the 10 by 10 size hit,
    // with false no tested point does, not even one inside.
    CColorDrawer background(CColor(), true), widget(CColor(), false);
    background.SetSize(C2DSize(10, 10));
    for (C2DPoint p : {C2DPoint(-5, -5), C2DPoint(3, 3), C2DPoint(100, 100)})
    {
        EXPECT_TRUE(background.HitTest(p));
        EXPECT_FALSE(widget.HitTest(p));
    }
    EXPECT_FALSE(background.IsTransparent());
}

TEST(GraphicsObjects, RectangleGraphicsDrawsItsOutline)
{
    // An empty size draws nothing, while a size with one zero side still issues the rectangle call
    // but no lines. For 3 by 2 the lines join the corners at size minus one, (2, 1), so the
    // outline stays within the size.
    struct Case
    {
        C2DSize size;
        Calls expected;
    } const cases[] = {
        {{0, 0}, {}},
        {{1, 0}, {"transparent 1", "color 255,255,255", "pen 0", "rectangle 0,0,1,0"}},
        {{3, 2},
         {"transparent 1", "color 255,255,255", "pen 0", "rectangle 0,0,3,2", "line 0,0 2,0", "line 2,0 2,1",
          "line 2,1 0,1", "line 0,1 0,0"}},
    };
    for (const Case& c : cases)
    {
        C2DRectangleGraphics frame;
        frame.SetSize(c.size);
        CRecordingSurface surface;
        // A region that would cut the outline down to one pixel; the expected calls show that it
        // has no effect.
        CSimple2DRegion ignored(C2DRectangle(1, 1, 1, 1));
        frame.Draw(surface, &ignored);
        EXPECT_EQ(c.expected, surface.m_Calls) << c.size.width << "x" << c.size.height;
        EXPECT_FALSE(frame.HitTest(C2DPoint(0, 0)));
        EXPECT_TRUE(frame.IsTransparent());
    }

    // Through a software surface: the first and last rows and columns.
    C2DRectangleGraphics frame;
    frame.SetColor(CColor(255, 0, 0));
    frame.SetSize(C2DSize(4, 3));
    CDIBBitmap bitmap(C2DSize(6, 5), 32);
    std::unique_ptr<IDrawSurface> surface(bitmap.CreateDrawSurface());
    // Moves the 4 by 3 outline off the origin, so it covers x 1 to 4 and y 1 to 3 and leaves a
    // border of untouched pixels to check on each side.
    surface->Translate(C2DPoint(1, 1));
    frame.Draw(*surface, nullptr);
    const uint32_t* words = static_cast<const uint32_t*>(bitmap.GetPixels());
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x)
        {
            bool edge = x >= 1 && x <= 4 && y >= 1 && y <= 3 && (x == 1 || x == 4 || y == 1 || y == 3);
            EXPECT_EQ(edge ? 0xFFFF0000u : 0u, words[y * 6 + x]) << x << "," << y;
        }
}

} // namespace
} // namespace Graphics
} // namespace Zephal
