/*
 * Checks a joystick that shows and edits two parameters by the position of a thumb, and a third by
 * the wheel. The fixture builds one 100 x 100 joystick with a 20 x 20 thumb and margins of 10, and
 * the expected numbers follow from that geometry. Parameter changes are followed to the thumb
 * position, the redraw requests and the pixels; mouse input is followed back to the parameters.
 * Deletion in mid-drag and extreme margins are covered too.
 */
#include "ParamRecorder.h"
#include "ParamWidgetTestSupport.h"

#include "Zephal/DataModel/GUIWidgets/GUIImageParamJoystick.h"
#include "Zephal/DataModel/Objects/CaptureParam.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

namespace
{

using namespace GUIWidgetsTest;
using Zephal::DataModel::GUIWidgets::CGUIImageParamJoystick;
using Zephal::DataModel::Objects::CCaptureParam;
using Zephal::DataModel::Objects::CParamInfo;
using Zephal::DataModel::Objects::IConstParamInfo;

// Writes down every rectangle a drawer asks to redraw.
class CRedrawLog : public Zephal::Core::TIArgCommand<const C2DRectangle&>
{
public:
    void Execute(const C2DRectangle& r) override { rects.push_back(r); }
    std::vector<C2DRectangle> rects;
};

class JoystickTest : public ::testing::Test
{
protected:
    JoystickTest()
    {
        // The three parameters get the range 0..1 and the value 0 before the joystick is built on
        // them, so each test starts with the thumb at the bottom left, (0, 80).
        for (CCaptureParam* p : {&x, &y, &z})
        {
            p->GetInfo() = CParamInfo(IConstParamInfo::kReal, 0, 1, 0, "j", "", "");
            p->SetValue(0);
        }
        joystick = tree.Add(new CGUIImageParamJoystick(x, y, z), 0, 0);
        // A 20 x 20 thumb whose 5 x 5 top-left corner is transparent (black in its mask).
        std::unique_ptr<Zephal::Graphics::ISharedImage> thumb(
            MakeImage(C2DSize(20, 20), CColor(250, 0, 0)));
        // White in the mask keeps a thumb pixel and black drops it. The surface is closed at the
        // end of the inner block, before the mask is handed to the graphics.
        Zephal::Graphics::CDIBBitmap mask(C2DSize(20, 20), 32);
        {
            std::unique_ptr<Zephal::Graphics::IDrawSurface> surface(mask.CreateDrawSurface());
            surface->SetFillColor(CColor(255, 255, 255));
            surface->FillRectangle(C2DRectangle(0, 0, 20, 20));
            surface->SetFillColor(CColor(0, 0, 0));
            surface->FillRectangle(C2DRectangle(0, 0, 5, 5));
        }
        // All five states share one picture, so pixel and hit checks do not depend on the state
        // the joystick is in.
        for (int state = 0; state < 5; ++state)
            joystick->GetJoystickGraphics().SetStateImage(state, thumb.get(), &mask);
        joystick->SetSize(C2DSize(100, 100));
        // The travel is the size less both margins, 100 - 2 * 10 = 80 pixels. The thumb's centre
        // runs from 10 to 90, which puts its top-left corner between 0 and 80.
        joystick->GetJoystickGraphics().SetHMargin(10);
        joystick->GetJoystickGraphics().SetVMargin(10);
    }
    C2DPoint Thumb() { return joystick->GetJoystickGraphics().GetThumbPosition(); }

    // Declared before the tree so that they are destroyed after it, while the joystick may still
    // refer to them.
    CCaptureParam x, y, z;
    CHostedTree tree;
    CGUIImageParamJoystick* joystick = nullptr;
};

TEST_F(JoystickTest, TheThumbShowsBothPositionsInsideTheMargins)
{
    // The y axis points up: y = 0 puts the thumb at the bottom, top edge 80, and y = 1 at the top,
    // edge 0.
    struct Case
    {
        float px, py;
        C2DPoint thumb;
    } cases[] = {{0, 0, C2DPoint(0, 80)}, {1, 1, C2DPoint(80, 0)}, {0.5f, 0.5f, C2DPoint(40, 40)}};
    for (const Case& c : cases)
    {
        x.SetValue(c.px);
        y.SetValue(c.py);
        EXPECT_EQ(c.thumb, Thumb()) << c.px << "," << c.py;
    }
    // The last case left the thumb at (40, 40), covering 40..59 both ways, so (50, 50) shows its
    // red and (20, 20) the black behind it.
    EXPECT_TRUE(Near(CColor(250, 0, 0), tree.PixelAt(50, 50))) << ToString(tree.PixelAt(50, 50));
    EXPECT_TRUE(Near(CColor(0, 0, 0), tree.PixelAt(20, 20))) << ToString(tree.PixelAt(20, 20));
}

TEST_F(JoystickTest, AMoveRedrawsTheOldThumbThenTheNew)
{
    CRedrawLog log;
    joystick->GetJoystickGraphics().GetRedrawEvents().AddListener(log);
    x.SetValue(0.5f);
    // The log is a local while the joystick lives on in the fixture, so it must be unhooked before
    // the test returns.
    joystick->GetJoystickGraphics().GetRedrawEvents().RemoveListener(&log);
    ASSERT_EQ(2u, log.rects.size());
    EXPECT_EQ(C2DRectangle(0, 80, 20, 20), log.rects[0]);
    EXPECT_EQ(C2DRectangle(40, 80, 20, 20), log.rects[1]);
}

TEST_F(JoystickTest, ADragFollowsTheTravelAndMarginsSetThePixelRanges)
{
    EXPECT_EQ(80.0f, joystick->GetMouseControl().GetXPixelRange());
    EXPECT_EQ(80.0f, joystick->GetMouseControl().GetYPixelRange());
    EXPECT_EQ(40.0f, joystick->GetMouseControl().GetZPixelRange());
    // The press lands on an opaque part of the thumb. Dragging 40 of the 80 pixels of travel moves
    // x by 40 / 80 = 0.5, and y stays at 0 because the pointer keeps its height.
    tree.Press(*joystick, CMouse(C2DPoint(10, 90)));
    tree.Drag(*joystick, CMouse(C2DPoint(50, 90)));
    tree.Release(*joystick, CMouse(C2DPoint(50, 90)));
    EXPECT_FLOAT_EQ(0.5f, x.GetValue());
    EXPECT_EQ(0.0f, y.GetValue());

    CRedrawLog log;
    joystick->GetJoystickGraphics().GetRedrawEvents().AddListener(log);
    joystick->GetJoystickGraphics().SetHMargin(20);
    joystick->GetJoystickGraphics().GetRedrawEvents().RemoveListener(&log);
    ASSERT_FALSE(log.rects.empty());
    // A new margin moves the whole travel, so the last request must cover the full 100 x 100.
    // Earlier, smaller requests are allowed. The range shrinks to 100 - 2 * 20 = 60.
    EXPECT_EQ(C2DRectangle(0, 0, 100, 100), log.rects.back());
    EXPECT_EQ(60.0f, joystick->GetMouseControl().GetXPixelRange());
}

// Hits follow the thumb's mask and not the widget's rectangle, which is why the drag tests press
// at (10, 90).
TEST_F(JoystickTest, OnlyTheOpaqueThumbTakesTheMouse)
{
    // Thumb at (0, 80): its corner (0..4, 80..84) is transparent.
    EXPECT_FALSE(joystick->GetGraphics().HitTest(C2DPoint(2, 82)));
    EXPECT_TRUE(joystick->GetGraphics().HitTest(C2DPoint(10, 90)));
    EXPECT_FALSE(joystick->GetGraphics().HitTest(C2DPoint(50, 50)));
    EXPECT_TRUE(joystick->GetGraphics().IsTransparent());
}

TEST_F(JoystickTest, ContinuousZMovesAFortiethAWheelNotch)
{
    tree.Wheel(*joystick, CWheel(1));
    EXPECT_NEAR(1.0f / 40.0f, z.GetValue(), 1e-6);
}

TEST_F(JoystickTest, DyingMidDragClosesTheGestures)
{
    CParamRecorder recorder(x);
    tree.Press(*joystick, CMouse(C2DPoint(10, 90)));
    tree.Drag(*joystick, CMouse(C2DPoint(20, 90)));
    // The button is still down here; the destructor must close the gesture on x exactly once.
    delete joystick;
    EXPECT_EQ(1, recorder.Begins());
    EXPECT_EQ(1, recorder.Ends());
}

TEST_F(JoystickTest, HugeMarginsStayInTheIntRange)
{
    // Margins of 1.2e9 from a skin: twice the margin does not fit an int. The travel, the thumb
    // position and the pixel ranges are worked out wider and held (the sanitizer would report
    // an overflow).
    for (int margin : {1200000000, -1200000000, INT32_MAX, INT32_MIN})
    {
        joystick->GetJoystickGraphics().SetHMargin(margin);
        joystick->GetJoystickGraphics().SetVMargin(margin);
        for (float value : {0.0f, 0.5f, 1.0f})
        {
            x.SetValue(value);
            // The axes run in opposite directions, so each one meets both ends of its range with
            // every margin.
            y.SetValue(1.0f - value);
            const C2DPoint thumb = Thumb();
            EXPECT_LE(std::abs(thumb.x), 1 << 30) << margin;
            EXPECT_LE(std::abs(thumb.y), 1 << 30) << margin;
        }
        EXPECT_LE(std::abs(joystick->GetMouseControl().GetXPixelRange()), float(1 << 30));
        // A full drag with the extreme margin also takes the conversion from pixels to values
        // through these numbers; only getting through it matters, not the values.
        tree.Press(*joystick, CMouse(C2DPoint(50, 50)));
        tree.Drag(*joystick, CMouse(C2DPoint(60, 40)));
        tree.Release(*joystick, CMouse(C2DPoint(60, 40)));
        tree.PixelAt(50, 50); // draws
    }
    // Ordinary margins still give the ordinary travel.
    joystick->GetJoystickGraphics().SetHMargin(10);
    // The extremes must leave nothing behind: with margins of 10 again, the thumb is back at (40,
    // 40) for 0.5 and the travel at 80.
    joystick->GetJoystickGraphics().SetVMargin(10);
    x.SetValue(0.5f);
    y.SetValue(0.5f);
    EXPECT_EQ(C2DPoint(40, 40), Thumb());
    EXPECT_EQ(80.0f, joystick->GetMouseControl().GetXPixelRange());
}

} // namespace
