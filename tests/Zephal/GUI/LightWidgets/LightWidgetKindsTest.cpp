/*
 * Tests three kinds of light widget: one over a graphics object passed in, one showing text and
 * one showing a bitmap. The fixture supplies a host that records invalidated rectangles and an
 * input manager; the tests change a widget's content, then check what reached the host, a size
 * listener or the pixels of a bitmap. Both fixture members outlive the widgets, which are locals
 * of the test bodies.
 */
#include "../LightWidgetTestObjects.h"

#include "Zephal/GUI/LightWidgets/BitmapLightWidget.h"
#include "Zephal/GUI/LightWidgets/GraphicsLightWidget.h"
#include "Zephal/GUI/LightWidgets/TextLightWidget.h"
#include "Zephal/Graphics/Bitmap.h"
#include "Zephal/Graphics/RGBPixelAccess.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Zephal;
using namespace Zephal::GUI;
using namespace Zephal::GUI::LightWidgets;
using Core::C2DPoint;
using Core::C2DRectangle;
using Core::C2DSize;
using Graphics::CColor;

namespace
{

class CCountedGraphics : public GUITest::CFillGraphics
{
public:
    explicit CCountedGraphics(bool* destroyed) : CFillGraphics(10, 10), m_Destroyed(destroyed) {}
    // Writes through the pointer, so the flag must outlive this object.
    ~CCountedGraphics() override { *m_Destroyed = true; }

private:
    bool* m_Destroyed;
};

class CCounter : public Core::ICommand
{
public:
    void Execute() override { ++count; }
    int count = 0;
};

class LightWidgetKindsTest : public ::testing::Test
{
protected:
    GUITest::CTestWidget host;
    GUITest::CRecordingInputManager input;
};

} // namespace

TEST_F(LightWidgetKindsTest, AGraphicsWidgetDeletesItsGraphicsOnlyWhenItOwnsIt)
{
    // With 0 the caller keeps the graphics, so the flag must still be false once the widget is
    // gone; with 1 the widget's destructor must have set it.
    for (int ownership : {0, 1})
    {
        bool destroyed = false;
        CCountedGraphics* graphics = new CCountedGraphics(&destroyed);
        {
            CGraphicsLightWidget widget(graphics, ownership);
            EXPECT_EQ(static_cast<Graphics::I2DGraphics*>(graphics), &widget.GetGraphics());
            EXPECT_EQ(C2DSize(10, 10), widget.GetSize());
        }
        EXPECT_EQ(ownership == 1, destroyed) << "ownership " << ownership;
        if (ownership == 0)
        {
            // The graphics outlives the widget and no longer reaches it.
            graphics->Redraw();
            delete graphics;
        }
    }
}

TEST_F(LightWidgetKindsTest, ATextWidgetRedrawsOnNewTextAndPaintsTheSystemBackground)
{
    CTextLightWidget widget(false);
    // With automatic sizing off, the 40 by 20 size set next should survive the text change, and
    // the invalidated rectangle below relies on it.
    widget.drawer.SetAutoSize(false, false);
    widget.SetSize(C2DSize(40, 20));
    widget.SetHost(&host, &input);
    EXPECT_EQ("", std::string(widget.text.GetValue()));

    // Drops anything recorded during setup, so the rectangle checked below comes from the new
    // text.
    host.invalidated.clear();
    widget.text.SetValue("level");
    ASSERT_FALSE(host.invalidated.empty());
    EXPECT_EQ(C2DRectangle(0, 0, 40, 20), host.invalidated.back());

    // Empty text leaves no glyph that could cover the sampled pixel at (20, 10), the middle of the
    // 40 by 20 area.
    widget.text.SetValue("");
    Graphics::CDIBBitmap target(C2DSize(40, 20), 32);
    {
        // The inner block destroys the surface before the pixels are read.
        std::unique_ptr<Graphics::IDrawSurface> surface(target.CreateDrawSurface());
        static_cast<Graphics::I2DDrawer&>(widget.GetRecursiveGraphics()).Draw(*surface, nullptr);
    }
    std::unique_ptr<Graphics::IRGBPixelAccess> pixels(target.CreatePixelAccess());
    CColor pixel = pixels->GetPixel(C2DPoint(20, 10));
    // The system's text background colour (kind 2) is white.
    EXPECT_EQ(255, pixel.R);
    EXPECT_EQ(255, pixel.G);
    EXPECT_EQ(255, pixel.B);

    CTextLightWidget clear(true);
    EXPECT_TRUE(clear.IsTransparent());
}

TEST_F(LightWidgetKindsTest, ABitmapWidgetKeepsOneDrawerThatDrivesItsSizeAndRedraws)
{
    CBitmapLightWidget widget;
    widget.SetHost(&host, &input);
    Graphics::I2DGraphics* drawer = &widget.GetGraphics();
    EXPECT_EQ(static_cast<Graphics::I2DGraphics*>(&widget.GetImageGraphics()), drawer);

    CCounter sizes;
    widget.GetSizeEvents().AddListener(sizes);
    host.invalidated.clear();
    widget.GetImageGraphics().SetSize(C2DSize(12, 8));
    EXPECT_EQ(1, sizes.count);
    EXPECT_EQ(C2DSize(12, 8), widget.GetSize());
    // One size change must give exactly one invalidation, already using the new size.
    ASSERT_EQ(1u, host.invalidated.size());
    EXPECT_EQ(C2DRectangle(0, 0, 12, 8), host.invalidated[0]);
    widget.GetImageGraphics().SetMode(Graphics::CImageGraphics::kModeStretch);
    EXPECT_EQ(drawer, &widget.GetGraphics());
    // The counter is declared after the widget and so destroyed first; it has to leave the
    // listener list before that.
    widget.GetSizeEvents().RemoveListener(&sizes);
}
