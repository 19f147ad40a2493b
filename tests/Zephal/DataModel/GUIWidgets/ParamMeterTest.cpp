/*
 * Checks an image meter, a display that follows a parameter but takes no mouse input. The fixture
 * hosts a meter over a 0 to 1 parameter with two coloured strips, 0 for disabled and 1 for
 * enabled. The parameter's position picks the frame and the enabled state picks the strip, and
 * tests read both back from the drawer or from a pixel. The last test connects the meter's viewer
 * to a different parameter.
 */
#include "ParamRecorder.h"
#include "ParamWidgetTestSupport.h"

#include "Zephal/DataModel/GUIWidgets/GUIImageParamMeter.h"
#include "Zephal/DataModel/Objects/CaptureParam.h"

#include <gtest/gtest.h>

namespace
{

using namespace GUIWidgetsTest;
using Zephal::DataModel::GUIWidgets::CGUIImageParamMeter;
using Zephal::DataModel::GUIWidgets::CInactiveWidgetState;
using Zephal::DataModel::Objects::CCaptureParam;
using Zephal::DataModel::Objects::CParamInfo;
using Zephal::DataModel::Objects::IConstParamInfo;
namespace InactiveWidget = Zephal::DataModel::GUIWidgets::InactiveWidget;

class ParamMeterTest : public ::testing::Test
{
protected:
    CGUIImageParamMeter* MakeMeter(int frames)
    {
        // With a range of 0 to 1, the value set by a test is also the position that picks the
        // frame.
        param.GetInfo() = CParamInfo(IConstParamInfo::kReal, 0, 1, 0, "m", "", "");
        CGUIImageParamMeter* meter = tree.Add(new CGUIImageParamMeter(param), 10, 20);
        meter->GetMeterGraphics().SetImagesCount(frames);
        for (int strip = 0; strip < 2; ++strip)
        {
            std::unique_ptr<Zephal::Graphics::ISharedImage> image(
                MakeStrip(C2DSize(20, 20), frames < 1 ? 1 : frames,
                          [strip](int f)
                          {
                              // Strip 1, frame 1 comes out as (120, 60, 50), and strip 0, frame 0
                              // as (20, 0, 50).
                              return CColor(static_cast<unsigned char>(100 * strip + 20),
                                            static_cast<unsigned char>(60 * f), 50);
                          }));
            meter->GetMeterGraphics().SetStateImage(strip, image.get(), nullptr);
        }
        meter->GetMeterGraphics().FitSizeToImages();
        return meter;
    }
    int Frame(CGUIImageParamMeter& m) { return m.GetMeterGraphics().GetDrawer().GetFrameIndex(); }
    int Strip(CGUIImageParamMeter& m) { return m.GetMeterGraphics().GetDrawer().GetStripIndex(); }

    CCaptureParam param;
    CHostedTree tree;
};

TEST_F(ParamMeterTest, TwoFramesSplitAtTheMiddle)
{
    CGUIImageParamMeter* meter = MakeMeter(2);
    EXPECT_EQ(C2DSize(20, 20), meter->GetSize());
    EXPECT_FALSE(meter->IsMouseSensitive());
    struct
    {
        float value;
        int frame;
    } const cases[] = {{0.0f, 0}, {0.49f, 0}, {0.5f, 1}, {1.0f, 1}};
    // Two frames: 0.49 + 0.5 truncates to 0, while 0.5 + 0.5 reaches 1.
    for (auto const& c : cases)
    {
        param.SetValue(c.value);
        EXPECT_EQ(c.frame, Frame(*meter)) << c.value;
    }
    EXPECT_TRUE(Near(CColor(120, 60, 50), tree.PixelAt(15, 25))) << ToString(tree.PixelAt(15, 25));
}

TEST_F(ParamMeterTest, OnlyTheEnableChangesTheStrip)
{
    CGUIImageParamMeter* meter = MakeMeter(2);
    GUITest::CCounter changes;
    meter->GetState().GetValueChangedEvent().AddListener(changes);
    EXPECT_EQ(1, Strip(*meter));
    // Hover and focus must not even raise a state change, which the counter would show although
    // the strip looked the same.
    tree.Enter(*meter);
    meter->SetFocus(true);
    tree.Leave(*meter);
    EXPECT_EQ(1, Strip(*meter));
    EXPECT_EQ(0, changes.count);
    meter->Enable(false);
    EXPECT_EQ(0, Strip(*meter));
    EXPECT_EQ(InactiveWidget::eInactive, meter->GetState().GetValue());
    EXPECT_TRUE(Near(CColor(20, 0, 50), tree.PixelAt(15, 25)));
    meter->Enable(true);
    EXPECT_EQ(1, Strip(*meter));
    // One change for the disabling and one for the enabling.
    EXPECT_EQ(2, changes.count);
    // The counter is a local and the meter lives on in the fixture's tree, so it must be detached
    // before it goes out of scope.
    meter->GetState().GetValueChangedEvent().RemoveListener(&changes);
}

TEST_F(ParamMeterTest, FewImagesShowTheFirstFrame)
{
    for (int count : {1, 0, -2})
    {
        CGUIImageParamMeter* meter = MakeMeter(count);
        // The top value would choose the last frame, so frame 0 here comes from the count and not
        // from the position.
        param.SetValue(1.0f);
        meter->GetMeterGraphics().Update();
        EXPECT_EQ(0, Frame(*meter)) << count;
        // Both strips keep their entries.
        EXPECT_GE(meter->GetMeterGraphics().GetDrawer().GetCatalog().GetCount(), 2) << count;
        EXPECT_TRUE(Near(CColor(120, 0, 50), tree.PixelAt(15, 25))) << count;
        delete meter;
    }
}

TEST_F(ParamMeterTest, TheViewerFollowsAnotherParameter)
{
    CGUIImageParamMeter* meter = MakeMeter(2);
    CCaptureParam other;
    other.GetInfo() = CParamInfo(IConstParamInfo::kReal, 0, 1, 0, "o", "", "");
    other.SetValue(1.0f);
    meter->GetViewer().Connect(other);
    // No value changes after Connect, so connecting must itself bring the frame up to date.
    EXPECT_EQ(1, Frame(*meter));
    // The meter now follows a local parameter, so it has to go before that parameter does.
    delete meter;
}

} // namespace
