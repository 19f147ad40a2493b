/*
 * Builds a linear slider over a capture parameter, feeds it mouse, key and wheel input through a
 * hosted widget tree and checks what reaches the parameter. The track's length less its two
 * margins gives the travel in pixels, and that travel turns pointer movement and key steps into
 * values: a 120-pixel track with margins of 10 moves the value by 1/100 of the range per pixel. A
 * recorder on the same parameter shows where a gesture begins and ends around the writes. The
 * later tests cover the images chosen by the widget's state and a slider deleted in mid-drag.
 */
#include "ParamRecorder.h"
#include "ParamWidgetTestSupport.h"

#include "Zephal/DataModel/GUIWidgets/SkinLinearParamSlider.h"
#include "Zephal/DataModel/Objects/CaptureParam.h"

#include <gtest/gtest.h>

namespace
{

using namespace GUIWidgetsTest;
using Zephal::DataModel::GUIWidgets::CSkinLinearParamSlider;
using Zephal::DataModel::Objects::CCaptureParam;
using Zephal::DataModel::Objects::CParamInfo;
using Zephal::DataModel::Objects::IConstParamInfo;

// Image index i of the track: a picture of colour (50 i + 20, 0, 0) (empty) or (0, 50 i + 20, 0).
class LinearSliderTest : public ::testing::Test
{
protected:
    // A slider at (0, 0) of the host with a track of the size and margins, and a thumb.
    CSkinLinearParamSlider* MakeSlider(
        bool horizontal, C2DSize track, int mb, int ma, C2DSize thumb,
        const CParamInfo& info = CParamInfo(IConstParamInfo::kReal, 0, 1, 0.25f, "s", "", ""))
    {
        // The parameter gets its range, type and default before the slider is built over it. Each
        // call replaces the record, so a test that makes several sliders in turn changes the
        // parameter under any that are still alive.
        param.GetInfo() = info;
        CSkinLinearParamSlider* slider = tree.Add(new CSkinLinearParamSlider(param), 0, 0);
        auto& g = slider->GetSliderGraphics();
        slider->SetHorizontal(horizontal);
        g.GetTrack().SetMarginBefore(mb);
        g.GetTrack().SetMarginAfter(ma);
        // Four images for each part, one per widget state, with v = 20, 70, 120 and 170. The
        // channel tells the parts apart in a drawn pixel: red for the unselected track, green for
        // the selected track, blue for the thumb.
        for (int i = 0; i < 4; ++i)
        {
            unsigned char v = static_cast<unsigned char>(50 * i + 20);
            std::unique_ptr<Zephal::Graphics::ISharedImage> a(MakeImage(track, CColor(v, 0, 0)));
            std::unique_ptr<Zephal::Graphics::ISharedImage> b(MakeImage(track, CColor(0, v, 0)));
            std::unique_ptr<Zephal::Graphics::ISharedImage> t(MakeImage(thumb, CColor(0, 0, v)));
            g.GetTrack().GetUnselectedImages().SetImage(i, a.get(), nullptr);
            g.GetTrack().GetSelectedImages().SetImage(i, b.get(), nullptr);
            g.GetThumb().GetCatalog().SetImage(i, t.get(), nullptr);
        }
        // The track and thumb take their sizes from the images set above, and the whole graphics
        // is then sized from those two, so this order matters.
        g.GetTrack().FitSizeToImages();
        g.GetThumb().FitSizeToImages();
        g.SetSize(g.ComputeSize());
        return slider;
    }

    // Declared before the tree and so destroyed after it: sliders still in the tree at the end of
    // a test go while their parameter exists.
    CCaptureParam param;
    CHostedTree tree;
};

// The value comes from the press point less the margin before: (60 - 10) / 100 = 0.5. The drag
// then adds its distance from the press, 10 / 100, which gives 0.6 within the same gesture.
TEST_F(LinearSliderTest, AClickOnTheTrackJumpsAndTheDragGoesOnFromThere)
{
    // Travel 100 with margins 10 and 10; a thumb as wide as the margins keeps the track at x 0.
    CSkinLinearParamSlider* slider = MakeSlider(true, C2DSize(120, 10), 10, 10, C2DSize(21, 10));
    // With the track at the origin, the points below can be read as track coordinates.
    ASSERT_EQ(C2DPoint(0, 0), slider->GetSliderGraphics().GetTrackOrigin());
    EXPECT_EQ(100.0f, slider->GetSliderMouseTarget().GetPixelRange());
    EXPECT_EQ(100.0f, slider->GetKeyboardControl().GetPixelRange());
    CParamRecorder recorder(param);
    tree.Press(*slider, CMouse(C2DPoint(60, 5)));
    EXPECT_FLOAT_EQ(0.5f, param.GetValue());
    // A drag to the press point itself must add nothing, since the jump has already been counted.
    tree.Drag(*slider, CMouse(C2DPoint(60, 5)));
    EXPECT_FLOAT_EQ(0.5f, param.GetValue());
    tree.Drag(*slider, CMouse(C2DPoint(70, 5)));
    EXPECT_NEAR(0.6f, param.GetValue(), 1e-6f);
    tree.Release(*slider, CMouse(C2DPoint(70, 5)));
    EXPECT_EQ(1, recorder.Begins());
    EXPECT_EQ(1, recorder.Ends());
    // The thumb's anchor travels over the 99 pixels between the margins' inner edges: at 0.6
    // it sits at 10 + trunc(99 · 0.6 + 0.5) = 69, the thumb's left edge 10 pixels before.
    EXPECT_EQ(59, slider->GetSliderGraphics().GetThumbOrigin().x);
}

// At 0.2 the thumb's anchor is at 10 + trunc(99 · 0.2 + 0.5) = 30, so the 21-pixel thumb covers x
// 20 to 40. The press at 38 lies on it and keeps the value; a jump would have given 0.28. Only the
// 10 pixels dragged count, hence 0.3.
TEST_F(LinearSliderTest, AClickOnTheThumbDoesNotJump)
{
    CSkinLinearParamSlider* slider = MakeSlider(true, C2DSize(120, 10), 10, 10, C2DSize(21, 10));
    param.SetValue(0.2f);
    int thumbX = slider->GetSliderGraphics().GetThumbOrigin().x;
    CParamRecorder recorder(param);
    tree.Press(*slider, CMouse(C2DPoint(thumbX + 18, 5)));
    EXPECT_FLOAT_EQ(0.2f, param.GetValue());
    tree.Drag(*slider, CMouse(C2DPoint(thumbX + 28, 5)));
    EXPECT_NEAR(0.3f, param.GetValue(), 1e-6f);
    tree.Release(*slider, CMouse(C2DPoint(thumbX + 28, 5)));
    EXPECT_EQ(1, recorder.Begins());
}

// The click at x 30 is on the bare track, where a plain press would jump to 0.2. The record holds
// the default 0.25 alone, so no such value was written on the way.
TEST_F(LinearSliderTest, OptionClickResetsWithoutAJump)
{
    CSkinLinearParamSlider* slider = MakeSlider(true, C2DSize(120, 10), 10, 10, C2DSize(21, 10));
    param.SetValue(0.8f);
    CParamRecorder recorder(param);
    tree.Click(*slider, CMouse(C2DPoint(30, 5), false, true));
    EXPECT_EQ("B 0.25 E", recorder.Text());
}

// The value is (110 - y) / 100 here: y 10 gives 1, y 109 gives 0.01 and y 60 gives 0.5. Each later
// click lands away from where the one before left the thumb, so it jumps instead of taking hold of
// it.
TEST_F(LinearSliderTest, AVerticalSliderCountsFromTheBottom)
{
    CSkinLinearParamSlider* slider = MakeSlider(false, C2DSize(10, 120), 10, 10, C2DSize(10, 21));
    ASSERT_EQ(C2DPoint(0, 0), slider->GetSliderGraphics().GetTrackOrigin());
    tree.Click(*slider, CMouse(C2DPoint(5, 10)));
    EXPECT_FLOAT_EQ(1.0f, param.GetValue());
    tree.Click(*slider, CMouse(C2DPoint(5, 109)));
    EXPECT_NEAR(0.01f, param.GetValue(), 1e-6f);
    tree.Click(*slider, CMouse(C2DPoint(5, 60)));
    EXPECT_FLOAT_EQ(0.5f, param.GetValue());
}

// Margins of 15 and 15 exceed the 20-pixel track. The travel is held at 0 instead of going to -10,
// the press writes 0, and a drag of 30 pixels must not divide by that travel.
TEST_F(LinearSliderTest, NoTravelSetsZeroAndDragsNothing)
{
    CSkinLinearParamSlider* slider = MakeSlider(true, C2DSize(20, 10), 15, 15, C2DSize(0, 0));
    param.SetValue(0.7f);
    EXPECT_EQ(0.0f, slider->GetSliderMouseTarget().GetPixelRange());
    tree.Press(*slider, CMouse(C2DPoint(10, 5)));
    EXPECT_EQ(0.0f, param.GetValue());
    tree.Drag(*slider, CMouse(C2DPoint(40, 5)));
    tree.Release(*slider, CMouse(C2DPoint(40, 5)));
    EXPECT_EQ(0.0f, param.GetValue());
}

TEST_F(LinearSliderTest, ATrackResizeReplacesThePixelRange)
{
    CSkinLinearParamSlider* slider = MakeSlider(true, C2DSize(120, 10), 10, 10, C2DSize(21, 10));
    // An explicit range holds only until the track is resized: 220 - 10 - 10 = 200 then replaces
    // the 300 for both mouse and keyboard.
    slider->SetPixelRange(300);
    EXPECT_EQ(300.0f, slider->GetSliderMouseTarget().GetPixelRange());
    slider->SetSize(C2DSize(220, 10));
    EXPECT_EQ(C2DSize(220, 10), slider->GetSliderGraphics().GetTrack().GetSize());
    EXPECT_EQ(200.0f, slider->GetSliderMouseTarget().GetPixelRange());
    EXPECT_EQ(200.0f, slider->GetKeyboardControl().GetPixelRange());
    // One arrow moves a continuous slider by one pixel of travel.
    param.SetValue(0.0f);
    tree.Key(*slider, CKey(Zephal::GUI::KeyCode::kRight));
    EXPECT_NEAR(1.0f / 200.0f, param.GetValue(), 1e-6f);
}

// A slider without positions stays continuous over any type; one arrow or one wheel notch must
// still reach the next value of an integer or two-state parameter, even where one pixel of travel
// rounds back to the value it holds.
TEST_F(LinearSliderTest, KeysAndWheelOfAContinuousSliderReachTheNextValue)
{
    enum Input
    {
        kUp,
        kDown,
        kShiftUp,
        kPageUp,
        kWheelUp,
        kWheelDown,
        kShiftWheelUp
    };
    struct Case
    {
        const char* name;
        int type;
        float min, max;
        bool reverse;
        float start;
        Input input;
        float expected;
    };
    const int integer = IConstParamInfo::kInteger, real = IConstParamInfo::kReal,
              boolean = IConstParamInfo::kBoolean;
    // With 100 pixels of travel one pixel is 0.1 in 0..10, so 5.1 would round back to 5 and the
    // step goes to 6 instead. In 0..1000 it is 10, enough to move by itself. For a real parameter
    // a plain step is 0.01 and a fine one a tenth of that. Reversal swaps the direction, and the
    // ends of the range hold.
    const Case cases[] = {
        {"0..10 up", integer, 0, 10, false, 5, kUp, 6},
        {"0..10 down", integer, 0, 10, false, 5, kDown, 4},
        {"0..10 fine up", integer, 0, 10, false, 5, kShiftUp, 6},
        {"0..10 page up", integer, 0, 10, false, 5, kPageUp, 6},
        {"0..10 wheel up", integer, 0, 10, false, 5, kWheelUp, 6},
        {"0..10 wheel down", integer, 0, 10, false, 5, kWheelDown, 4},
        {"0..10 fine wheel up", integer, 0, 10, false, 5, kShiftWheelUp, 6},
        {"0..10 up at the top", integer, 0, 10, false, 10, kUp, 10},
        {"0..10 down at the bottom", integer, 0, 10, false, 0, kDown, 0},
        {"0..10 reversed up", integer, 0, 10, true, 5, kUp, 4},
        {"0..10 reversed wheel down", integer, 0, 10, true, 5, kWheelDown, 6},
        {"-3..3 up", integer, -3, 3, false, -1, kUp, 0},
        // One pixel spans ten values: the pixel step holds.
        {"0..1000 up", integer, 0, 1000, false, 500, kUp, 510},
        {"0..1000 down", integer, 0, 1000, false, 500, kDown, 490},
        {"0..1000 wheel up", integer, 0, 1000, false, 500, kWheelUp, 510},
        {"boolean up", boolean, 0, 1, false, 0, kUp, 1},
        {"boolean wheel down", boolean, 0, 1, false, 1, kWheelDown, 0},
        {"real up", real, 0, 1, false, 0.5f, kUp, 0.51f},
        {"real down", real, 0, 1, false, 0.5f, kDown, 0.49f},
        {"real wheel up", real, 0, 1, false, 0.5f, kWheelUp, 0.51f},
        {"real fine up", real, 0, 1, false, 0.5f, kShiftUp, 0.501f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CSkinLinearParamSlider* slider =
            MakeSlider(true, C2DSize(120, 10), 10, 10, C2DSize(21, 10),
                       CParamInfo(c.type, c.min, c.max, c.min, "s", "", ""));
        slider->GetControl().SetContinuousForAnyType(true);
        slider->GetControl().SetPositionsCount(-1);
        slider->GetControl().SetReverse(c.reverse);
        slider->SetPixelRange(100);
        // The cases mean something only while the slider has no positions; with positions a step
        // would follow their spacing, not a pixel.
        ASSERT_EQ(-1.0f, slider->GetControl().GetVisiblePositionsCount());
        param.SetValue(c.start);
        switch (c.input)
        {
        case kUp:
            tree.Key(*slider, CKey(Zephal::GUI::KeyCode::kUp));
            break;
        case kDown:
            tree.Key(*slider, CKey(Zephal::GUI::KeyCode::kDown));
            break;
        case kShiftUp:
            tree.Key(*slider, CKey(Zephal::GUI::KeyCode::kUp, true));
            break;
        case kPageUp:
            tree.Key(*slider, CKey(Zephal::GUI::KeyCode::kPageUp));
            break;
        case kWheelUp:
            tree.Wheel(*slider, CWheel(1));
            break;
        case kWheelDown:
            tree.Wheel(*slider, CWheel(-1));
            break;
        case kShiftWheelUp:
            tree.Wheel(*slider, CWheel(1, true));
            break;
        }
        // Floats near 510 lie about 0.00003 apart, so for the 0..1000 cases this tolerance amounts
        // to an exact match.
        EXPECT_NEAR(c.expected, param.GetValue(), 1e-5f);
        EXPECT_FALSE(param.IsCaptured());
        // The next turn puts its own slider at the same place and gives the parameter a new range,
        // so this one must be gone first.
        delete slider;
    }
}

// The index is 1 for an enabled widget at rest, 2 with focus and 3 once the pointer is over it as
// well. Disabling overrides both and gives 0, for the track and the thumb alike.
TEST_F(LinearSliderTest, TheImagesFollowTheWidgetsOwnState)
{
    CSkinLinearParamSlider* slider = MakeSlider(true, C2DSize(120, 10), 10, 10, C2DSize(21, 10));
    auto& track = slider->GetSliderGraphics().GetTrack();
    EXPECT_EQ(1, track.GetImageIndex());
    slider->SetFocus(true);
    EXPECT_EQ(2, track.GetImageIndex());
    tree.Enter(*slider);
    EXPECT_EQ(3, track.GetImageIndex());
    slider->Enable(false);
    EXPECT_EQ(0, track.GetImageIndex());
    EXPECT_EQ(0, slider->GetSliderGraphics().GetThumb().GetImageIndex());
    // Disabled track: empty image 0 at the right end.
    EXPECT_TRUE(Near(CColor(20, 0, 0), tree.PixelAt(105, 5))) << ToString(tree.PixelAt(105, 5));
}

// The press has opened the gesture and no release will come, so the deletion has to close it;
// otherwise the parameter would stay captured. Only the last entry is compared, because the press
// records its own entries first.
TEST_F(LinearSliderTest, DeletingTheSliderMidDragEndsTheGesture)
{
    CSkinLinearParamSlider* slider = MakeSlider(true, C2DSize(120, 10), 10, 10, C2DSize(21, 10));
    CParamRecorder recorder(param);
    tree.Press(*slider, CMouse(C2DPoint(60, 5)));
    delete slider;
    EXPECT_EQ("E", recorder.Entries().back());
    EXPECT_FALSE(param.IsCaptured());
}

} // namespace
