// Parameter widgets hosted in a Kit window through the light-widget host, driven by injected
// Kit events: the slider's jump, the toggle switch held across a leave, the action button's
// runs, and an action that deletes its own button from inside the click or the key.
#include "KitHostedTree.h"
#include "ParamRecorder.h"
#include "ParamWidgetTestSupport.h"

#include "Support/FunctionCommand.h"
#include "Zephal/DataModel/GUIWidgets/GUIImageActionButton.h"
#include "Zephal/DataModel/GUIWidgets/GUIImageParamButton.h"
#include "Zephal/DataModel/GUIWidgets/GUIImageParamMeter.h"
#include "Zephal/DataModel/GUIWidgets/GUIImageParamToggleSwitch.h"
#include "Zephal/DataModel/GUIWidgets/SkinLinearParamSlider.h"
#include "Zephal/DataModel/Objects/Action.h"
#include "Zephal/DataModel/Objects/CaptureParam.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

using namespace GUIWidgetsTest;
using Zephal::DataModel::GUIWidgets::CGUIImageActionButton;
using Zephal::DataModel::GUIWidgets::CGUIImageParamButton;
using Zephal::DataModel::GUIWidgets::CGUIImageParamMeter;
using Zephal::DataModel::GUIWidgets::CGUIImageParamToggleSwitch;
using Zephal::DataModel::GUIWidgets::CSkinLinearParamSlider;
using Zephal::DataModel::Objects::CAction;
using Zephal::DataModel::Objects::CCaptureParam;
using Zephal::DataModel::Objects::CParamInfo;
using Zephal::DataModel::Objects::IConstParamInfo;

// Fixture for widgets built on one capture parameter. Each parameter test assigns param's info
// before it constructs its widget; the action-button tests derive from this class for the tree and
// the picture helpers and leave param alone.
class HostedParamWidgetsTest : public CKitHostedTest
{
protected:
    // Five state pictures of distinct colours, the widget sized to them.
    template <class W> void GiveStateImages(W& widget)
    {
        for (int i = 0; i < 5; ++i)
        {
            // The local picture is destroyed at the end of each pass while pixels are read much
            // later, so the widget must not depend on this pointer staying valid.
            std::unique_ptr<Zephal::Graphics::ISharedImage> image(
                MakeImage(C2DSize(20, 20), StateColor(i)));
            widget.GetStateGraphics().SetStateImage(i, image.get(), nullptr);
        }
        // The size comes from the pictures, so this follows the loop. A widget added at (10, 20)
        // then covers x 10 to 29 and y 20 to 39, which puts the pixel read at (20, 30) inside it.
        widget.GetStateGraphics().FitSizeToImages();
    }
    // Red alone tells the state: indexes 0 to 4 give 10, 50, 90, 130 and 170. An index above 6
    // would no longer fit the unsigned char.
    static CColor StateColor(int i)
    {
        return CColor(static_cast<unsigned char>(40 * i + 10), 100, 50);
    }

    CCaptureParam param;
};

TEST_F(HostedParamWidgetsTest, ASliderJumpsToAClickOnItsTrackAndTheDragGoesOnFromThere)
{
    // Travel 100 with margins 10 and 10, at (20, 40) of the window.
    param.GetInfo() = CParamInfo(IConstParamInfo::kReal, 0, 1, 0.25f, "s", "", "");
    CSkinLinearParamSlider* slider = tree->Add(new CSkinLinearParamSlider(param), 20, 40);
    auto& g = slider->GetSliderGraphics();
    slider->SetHorizontal(true);
    g.GetTrack().SetMarginBefore(10);
    g.GetTrack().SetMarginAfter(10);
    for (int i = 0; i < 4; ++i)
    {
        std::unique_ptr<Zephal::Graphics::ISharedImage> a(
            MakeImage(C2DSize(120, 10), CColor(200, 0, 0)));
        std::unique_ptr<Zephal::Graphics::ISharedImage> b(
            MakeImage(C2DSize(120, 10), CColor(0, 200, 0)));
        std::unique_ptr<Zephal::Graphics::ISharedImage> t(
            MakeImage(C2DSize(21, 10), CColor(0, 0, 200)));
        g.GetTrack().GetUnselectedImages().SetImage(i, a.get(), nullptr);
        g.GetTrack().GetSelectedImages().SetImage(i, b.get(), nullptr);
        g.GetThumb().GetCatalog().SetImage(i, t.get(), nullptr);
    }
    // Track and thumb take their sizes from the pictures first, since the whole is computed from
    // them. The track is 120 long, so 120 - 10 - 10 leaves the 100 pixels of travel.
    g.GetTrack().FitSizeToImages();
    g.GetThumb().FitSizeToImages();
    g.SetSize(g.ComputeSize());

    CParamRecorder recorder(param);
    tree->Move(80, 45);
    // x 80 lies 80 - 20 - 10 = 50 pixels into the travel of 100, so the press alone sets 0.5.
    tree->Down(80, 45);
    EXPECT_FLOAT_EQ(0.5f, param.GetValue());
    // A drag event without movement must leave the value alone. The one after it moves 10 pixels,
    // a tenth of the travel, and gives 0.6.
    tree->Drag(80, 45);
    EXPECT_FLOAT_EQ(0.5f, param.GetValue()) << "no second jump";
    tree->Drag(90, 45);
    EXPECT_NEAR(0.6f, param.GetValue(), 1e-6f);
    tree->Up(90, 45);
    // The jump and the drag share one capture, so listeners hear a single gesture.
    EXPECT_EQ(1, recorder.Begins());
    EXPECT_EQ(1, recorder.Ends());

    recorder.Clear();
    // By position, x 50 would give (50 - 20 - 10) / 100 = 0.2. The Option click writes the default
    // 0.25 instead, in a gesture of its own.
    tree->Click(50, 45, CKitHostedTree::kOption);
    EXPECT_EQ("B 0.25 E", recorder.Text());
}

TEST_F(HostedParamWidgetsTest, ASwitchHeldWhileThePointerLeavesIsReleased)
{
    param.GetInfo() = CParamInfo(IConstParamInfo::kBoolean, 0, 1, 0, "t", "", "");
    CGUIImageParamToggleSwitch* s = tree->Add(new CGUIImageParamToggleSwitch(param), 10, 20);
    GiveStateImages(*s);
    CParamRecorder recorder(param);
    tree->Move(15, 25);
    tree->Down(15, 25);
    EXPECT_EQ("B 1", recorder.Text());
    // The pushed state is picture 4, with red 40 * 4 + 10 = 170.
    EXPECT_EQ(StateColor(4), tree->PixelAt(20, 30)) << "pushed";
    // (100, 80) is outside the switch. Leaving writes 0 and closes the capture while the mouse
    // button is still down, so the later release has nothing to add.
    tree->Drag(100, 80);
    EXPECT_EQ("B 1 0 E", recorder.Text());
    tree->Up(100, 80);
    EXPECT_EQ("B 1 0 E", recorder.Text());
}

TEST_F(HostedParamWidgetsTest, AMeterShowsItsFrameAndIgnoresThePointer)
{
    param.GetInfo() = CParamInfo(IConstParamInfo::kReal, 0, 1, 0, "m", "", "");
    CGUIImageParamMeter* meter = tree->Add(new CGUIImageParamMeter(param), 10, 20);
    meter->GetMeterGraphics().SetImagesCount(2);
    for (int strip = 0; strip < 2; ++strip)
    {
        // Red names the strip (20 or 120) and green the frame (0 or 60), so one pixel shows both
        // which strip was drawn and which frame of it.
        std::unique_ptr<Zephal::Graphics::ISharedImage> image(
            MakeStrip(C2DSize(20, 20), 2,
                      [strip](int f)
                      {
                          return CColor(static_cast<unsigned char>(100 * strip + 20),
                                        static_cast<unsigned char>(60 * f), 50);
                      }));
        meter->GetMeterGraphics().SetStateImage(strip, image.get(), nullptr);
    }
    meter->GetMeterGraphics().FitSizeToImages();
    // Two frames split the range at 0.5: 0.49 still shows frame 0, and exactly 0.5 shows frame 1.
    param.SetValue(0.49f);
    const CColor frame0 = tree->PixelAt(20, 30);
    EXPECT_EQ(0, frame0.G) << "p below 0.5: frame 0";
    tree->Move(15, 25);
    tree->Move(16, 26);
    // The whole colour is compared, so a change of strip would show in red even if the frame
    // stayed the same.
    EXPECT_EQ(frame0, tree->PixelAt(20, 30)) << "hover changes nothing";
    EXPECT_EQ(nullptr, tree->adapter->GetHovered());
    param.SetValue(0.5f);
    EXPECT_EQ(60, tree->PixelAt(20, 30).G) << "frame 1";
}

TEST_F(HostedParamWidgetsTest, AButtonHeldWhileThePointerLeavesStepsOnlyWhenReleasedOverIt)
{
    param.GetInfo() = CParamInfo(IConstParamInfo::kBoolean, 0, 1, 0, "b", "", "");
    CGUIImageParamButton* button = tree->Add(new CGUIImageParamButton(param), 10, 20);
    button->GetKnobGraphics().SetImagesCount(2);
    for (int strip = 0; strip < 5; ++strip)
    {
        std::unique_ptr<Zephal::Graphics::ISharedImage> image(
            MakeStrip(C2DSize(20, 20), 2,
                      [strip](int f)
                      {
                          // Red is 40 * strip + 10 for the state and green is 50 * f for the
                          // value's frame.
                          return CColor(static_cast<unsigned char>(40 * strip + 10),
                                        static_cast<unsigned char>(50 * f), 90);
                      }));
        button->GetKnobGraphics().SetStateImage(strip, image.get(), nullptr);
    }
    button->GetKnobGraphics().FitSizeToImages();
    CParamRecorder recorder(param);

    // Press, leave, release outside: one gesture, no step.
    tree->Move(15, 25);
    tree->Down(15, 25);
    // Leaving closes the capture without a step. That is why coming back with the button still
    // down, as below, opens a second one.
    tree->Drag(100, 80);
    tree->Up(100, 80);
    EXPECT_EQ("B E", recorder.Text());
    EXPECT_EQ(0.0f, param.GetValue());

    // Press, leave, come back, release: two gestures, one step.
    recorder.Clear();
    tree->Move(15, 25);
    tree->Down(15, 25);
    tree->Drag(100, 80);
    tree->Drag(16, 26);
    // Red 170 is strip 4, the pushed state, and green 0 is frame 0: the value has not changed yet,
    // as the step waits for the release.
    EXPECT_EQ(CColor(170, 0, 90), tree->PixelAt(20, 30)) << "pushed again";
    tree->Up(16, 26);
    EXPECT_EQ("B E B 1 E", recorder.Text());

    // Return held with repeats: one step.
    recorder.Clear();
    ASSERT_TRUE(button->HasFocus());
    // Three presses with no release between them stand for a held key. Three steps from 1 would go
    // 0, 1, 0 and end on the same value as one step, so the recorded text is checked and not just
    // the value.
    tree->KeyDown("\r");
    tree->KeyDown("\r");
    tree->KeyDown("\r");
    tree->KeyUp("\r");
    EXPECT_EQ("B 0 E", recorder.Text());
}

// Fixture whose action calls back into the test: the command counts its runs, notes whether the
// button still looked pushed, and can delete the button while the button's own event is being
// handled.
class HostedActionButtonTest : public HostedParamWidgetsTest
{
protected:
    HostedActionButtonTest()
        : command(
              [this]()
              {
                  ++runs;
                  if (button != nullptr)
                      pushedAtRun = button->GetState().IsPushed();
                  if (deleteOnRun)
                  {
                      // The pointer is cleared at once, so that a later run neither reads nor
                      // deletes the dead button and the tests can see that it went.
                      delete button;
                      button = nullptr;
                  }
              }),
          action(&command, false)
    {
    }
    void SetUp() override
    {
        // The base goes first because the next line needs its tree.
        HostedParamWidgetsTest::SetUp();
        button = tree->Add(new CGUIImageActionButton(action), 10, 20);
        GiveStateImages(*button);
    }
    void TearDown() override
    {
        // Only forgets the button, without deleting it, so that no command run during the base's
        // teardown can reach it through this pointer.
        button = nullptr;
        HostedParamWidgetsTest::TearDown();
    }

    int runs = 0;
    // Starts true, so the check for false passes only if a run with a live button really wrote it.
    bool pushedAtRun = true;
    bool deleteOnRun = false;
    // Must stay declared before action, which is constructed with its address; members are built
    // in this order and destroyed in reverse.
    Zephal::Testing::CFunctionCommand command;
    CAction action;
    CGUIImageActionButton* button = nullptr;
};

TEST_F(HostedActionButtonTest, OneRunPerClickAfterThePushedImageLeftNoneWhenReleasedOutside)
{
    tree->Click(15, 25);
    EXPECT_EQ(1, runs);
    EXPECT_FALSE(pushedAtRun);

    // Released outside, the press runs nothing and the count stays 1. The double click below then
    // adds two runs, giving 3.
    tree->Down(15, 25);
    tree->Drag(100, 80);
    tree->Up(100, 80);
    EXPECT_EQ(1, runs);

    tree->DoubleClick(15, 25);
    EXPECT_EQ(3, runs);

    action.Enable(false);
    EXPECT_EQ(StateColor(0), tree->PixelAt(20, 30)) << "disabled";
}

TEST_F(HostedActionButtonTest, AnActionDeletingItsOwnButtonEndsTheClick)
{
    deleteOnRun = true;
    tree->Click(15, 25);
    EXPECT_EQ(1, runs);
    EXPECT_EQ(nullptr, button);
    // Capture, focus and hover could each still point at the deleted button, so all three must
    // have been cleared.
    EXPECT_EQ(nullptr, tree->adapter->GetInputManager().GetCapture());
    EXPECT_EQ(nullptr, tree->adapter->GetInputManager().GetFocus());
    EXPECT_EQ(nullptr, tree->adapter->GetHovered());
    // The same spot is now empty: a second click must reach no button and run nothing.
    tree->Click(15, 25);
    EXPECT_EQ(1, runs);
}

TEST_F(HostedActionButtonTest, AnActionDeletingItsOwnButtonEndsTheDoubleClickAndTheKey)
{
    deleteOnRun = true;
    tree->Move(15, 25);
    // Only the press and release marked 2 are sent, without a first click before them, so one run
    // is expected where a full double click gives two.
    tree->Down(15, 25, 0, 0, 2);
    tree->Up(15, 25, 0, 0, 2);
    EXPECT_EQ(nullptr, button);
    EXPECT_EQ(1, runs);

    // Return on a focused button.
    button = tree->Add(new CGUIImageActionButton(action), 10, 20);
    button->SetFocus(true);
    ASSERT_TRUE(button->HasFocus());
    tree->Key("\r");
    EXPECT_EQ(nullptr, button);
    EXPECT_EQ(2, runs);
    EXPECT_EQ(nullptr, tree->adapter->GetInputManager().GetFocus());
}

} // namespace
