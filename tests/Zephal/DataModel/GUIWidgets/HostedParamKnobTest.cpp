// The knob hosted in a Kit window through the light-widget host: drags, resets, fine-edit
// panels, keys and the state strips, all from injected Kit events and read back from the
// parameter's record and the window's pixels.
#include "KitHostedTree.h"
#include "ParamRecorder.h"
#include "ParamWidgetTestSupport.h"

#include "Zephal/DataModel/GUIWidgets/GUIImageParamKnob.h"
#include "Zephal/DataModel/Objects/CaptureParam.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace GUIWidgetsTest;
using Zephal::DataModel::GUIWidgets::CGUIImageParamKnob;
using Zephal::DataModel::GUIWidgets::CParamKnobGraphics;
using Zephal::DataModel::Objects::CCaptureParam;
using Zephal::DataModel::Objects::CParamInfo;
using Zephal::DataModel::Objects::IConstParamInfo;

// Strip s, frame f: a 20 x 20 square of colour (40 s + 10, 4 f, 200).
CColor FrameColor(int strip, int frame)
{
    // Both casts rely on small arguments: frame 63, the highest used here, gives 4 * 63 = 252,
    // while frame 64 would wrap to 0 and look like frame 0. Strip 1, frame 1 comes out as (50, 4,
    // 200), so a single pixel tells both the strip and the frame.
    return CColor(static_cast<unsigned char>(40 * strip + 10),
                  static_cast<unsigned char>(4 * frame), 200);
}

// A knob at (10, 70) of a 200 x 100 window, so that a drag has room above it.
class HostedParamKnobTest : public CKitHostedTest
{
protected:
    // Callers set the range first, so the knob is built on a parameter that already has its type
    // and limits. The pointer returned stays valid until a test deletes the knob.
    CGUIImageParamKnob* MakeKnob(int frames)
    {
        CGUIImageParamKnob* knob = tree->Add(new CGUIImageParamKnob(param), 10, 70);
        knob->GetKnobGraphics().SetImagesCount(frames);
        for (int strip = 0; strip < CParamKnobGraphics::kStripsCount; ++strip)
        {
            // The unique_ptr gives up its image at the end of each pass, although the knob goes on
            // drawing from the strips afterwards.
            std::unique_ptr<Zephal::Graphics::ISharedImage> image(MakeStrip(
                C2DSize(20, 20), frames, [strip](int f) { return FrameColor(strip, f); }));
            knob->GetKnobGraphics().SetStateImage(strip, image.get(), nullptr);
        }
        // Comes after the strips are set, because the size is taken from them: 20 x 20 at (10,
        // 70), which puts (15, 75) inside the knob and (20, 80) at its centre.
        knob->GetKnobGraphics().FitSizeToImages();
        return knob;
    }
    void SetRange(int type, float min, float max, float def)
    {
        param.GetInfo() = CParamInfo(type, min, max, def, "p", "", "");
    }

    // Belongs to the fixture, so it can still be read after a test has deleted the knob.
    CCaptureParam param;
};

TEST_F(HostedParamKnobTest, ADragOfSixtyPixelsUpCoversTheRangeInOneGesture)
{
    SetRange(IConstParamInfo::kReal, 0, 1, 0);
    CGUIImageParamKnob* knob = MakeKnob(2);
    // With -1 the drag can rest at 0.5, although the knob has just two frames.
    knob->GetControl().SetPositionsCount(-1);
    CParamRecorder recorder(param);
    tree->Move(15, 75);
    tree->Down(15, 75);
    // 30 of the 60 pixels, from y = 75 to 45, hence half of the range.
    tree->Drag(15, 45);
    EXPECT_NEAR(0.5f, param.GetValue(), 1e-4f);
    // Shift pressed where the pointer is: no jump.
    tree->Drag(15, 45, CKitHostedTree::kShift);
    EXPECT_NEAR(0.5f, param.GetValue(), 1e-4f);
    tree->Drag(15, 45);
    // Another 30 pixels reach y = 15, the full 60 from the press, and so the maximum.
    tree->Drag(15, 15);
    tree->Up(15, 15);
    EXPECT_EQ(1.0f, param.GetValue());
    EXPECT_EQ(1, recorder.Begins());
    EXPECT_EQ(1, recorder.Ends());
    EXPECT_EQ("B", recorder.Entries().front());
    EXPECT_EQ("E", recorder.Entries().back());
}

TEST_F(HostedParamKnobTest, OptionClickAndRightClickResetToTheDefaultOneGestureEach)
{
    SetRange(IConstParamInfo::kReal, 0, 1, 0.25f);
    MakeKnob(2)->GetControl().SetPositionsCount(-1);
    // Moved off the default before recording starts, so the reset has a change to make and this
    // write stays out of the record.
    param.SetValue(0.75f);
    CParamRecorder recorder(param);
    tree->Click(15, 75, CKitHostedTree::kOption);
    EXPECT_EQ("B 0.25 E", recorder.Text());

    param.SetValue(0.75f);
    // Emptied after the value is put back, so that the text compared below is the right click's
    // alone.
    recorder.Clear();
    tree->Click(15, 75, 0, 1);
    EXPECT_EQ("B 0.25 E", recorder.Text());
}

TEST_F(HostedParamKnobTest, FineEditPanelsOpenAtTheClickAndAtTheKnobsCornerOnScreen)
{
    SetRange(IConstParamInfo::kReal, 0, 1, 0);
    CRecordingDialogs dialogs;
    CGUIImageParamKnob* knob = MakeKnob(2);
    auto at = [](const C2DPoint& p) { return std::to_string(p.x) + "," + std::to_string(p.y); };

    tree->DoubleClick(13, 74);
    ASSERT_EQ(1u, dialogs.log.size());
    EXPECT_EQ("open #1 " + at(tree->ScreenPoint(13, 74)), dialogs.log[0]);
    tree->DoubleClick(17, 78);
    // A second double click replaces the first one's panel, and the old panel goes before the new
    // one opens.
    EXPECT_EQ((std::vector<std::string>{"open #1 " + at(tree->ScreenPoint(13, 74)), "delete #1",
                                        "open #2 " + at(tree->ScreenPoint(17, 78))}),
              dialogs.log);

    // The knob has the focus since its first click: "E" opens at its top-left corner.
    ASSERT_TRUE(knob->HasFocus());
    tree->Key("E", CKitHostedTree::kShift);
    EXPECT_EQ("open #3 " + at(tree->ScreenPoint(10, 70)), dialogs.log.back());
    C2DPoint corner;
    knob->ClientToScreen(corner);
    EXPECT_EQ(tree->ScreenPoint(10, 70), corner);

    // The knob takes its panels with it (before the recorder goes).
    dialogs.log.clear();
    delete knob;
    // Panel #2 was still open beside the key's #3. Sorting keeps the check independent of the
    // order in which the knob drops them.
    std::sort(dialogs.log.begin(), dialogs.log.end());
    EXPECT_EQ((std::vector<std::string>{"delete #2", "delete #3"}), dialogs.log);
}

TEST_F(HostedParamKnobTest, APlusKeyGestureEndsWhenAClickMovesTheFocus)
{
    // Whole steps from 0 to 63 match the 64 frames, so one "+" takes the value from 0 to 1.
    SetRange(IConstParamInfo::kReal, 0, 63, 0);
    CGUIImageParamKnob* knob = MakeKnob(64);
    tree->Add(new GUITest::CTestLightWidget(0, 0, 20, 20), 150, 50);
    // Gives the knob the focus before the recorder exists, so this click's own touch is not
    // counted.
    tree->Click(15, 75);
    ASSERT_TRUE(knob->HasFocus());
    CParamRecorder recorder(param);
    tree->KeyDown("+");
    // No "E" yet: the gesture stays open while the key is down.
    EXPECT_EQ((std::vector<std::string>{"B", "1"}), recorder.Entries());
    tree->Click(155, 55);
    EXPECT_FALSE(knob->HasFocus());
    EXPECT_EQ("B 1 E", recorder.Text());
    EXPECT_FALSE(param.IsCaptured());
    // The release arrives after the focus change has already closed the gesture, so the count of
    // ends must stay at one.
    tree->KeyUp("+");
    EXPECT_EQ(1, recorder.Ends());
}

TEST_F(HostedParamKnobTest, AKnobDeletedMidDragEndsItsGestureAndTheDragGoesNowhere)
{
    SetRange(IConstParamInfo::kReal, 0, 63, 0);
    CGUIImageParamKnob* knob = MakeKnob(64);
    CParamRecorder recorder(param);
    tree->Move(15, 75);
    tree->Down(15, 75);
    tree->Drag(15, 45);
    ASSERT_TRUE(param.IsCaptured());
    ASSERT_EQ(knob, tree->adapter->GetInputManager().GetCapture());
    delete knob;
    EXPECT_EQ("E", recorder.Entries().back());
    EXPECT_EQ(1, recorder.Ends());
    EXPECT_FALSE(param.IsCaptured());
    // Neither capture nor focus may still point at the deleted widget, or the input sent below
    // would be delivered to it.
    EXPECT_EQ(nullptr, tree->adapter->GetInputManager().GetCapture());
    EXPECT_EQ(nullptr, tree->adapter->GetInputManager().GetFocus());
    // The rest of the gesture reaches nobody.
    const float value = param.GetValue();
    tree->Drag(15, 30);
    tree->Up(15, 30);
    tree->Key(CKitHostedTree::UpArrow());
    EXPECT_EQ(value, param.GetValue());
    EXPECT_EQ(1, recorder.Ends());
}

TEST_F(HostedParamKnobTest, TheWindowShowsThePressedAndTheDisabledStrips)
{
    SetRange(IConstParamInfo::kReal, 0, 1, 0);
    CGUIImageParamKnob* knob = MakeKnob(2);
    param.SetValue(0.5f);
    EXPECT_EQ(FrameColor(1, 1), tree->PixelAt(20, 80)) << "normal strip, frame 1";
    // The pointer has to be over the knob before the press, so that the mouse-over strip is seen
    // by itself first.
    tree->Move(15, 75);
    EXPECT_EQ(FrameColor(3, 1), tree->PixelAt(20, 80)) << "mouse over";
    tree->Down(15, 75);
    EXPECT_EQ(FrameColor(4, 1), tree->PixelAt(20, 80)) << "pressed";
    knob->Enable(false);
    EXPECT_EQ(FrameColor(0, 1), tree->PixelAt(20, 80)) << "disabled wins";
    // The button is still down, so the pressed strip returns: disabling hid that state without
    // clearing it.
    knob->Enable(true);
    EXPECT_EQ(FrameColor(4, 1), tree->PixelAt(20, 80));
    tree->Up(15, 75);
    EXPECT_EQ(FrameColor(3, 1), tree->PixelAt(20, 80)) << "released, still over it";
}

} // namespace
