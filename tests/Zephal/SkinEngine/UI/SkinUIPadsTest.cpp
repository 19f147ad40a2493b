// The pads, built by their handler members under a light host: which axes are bound, the
// warning when none is, the axis derived values, the scratch pad's pixel ranges and z switch,
// and the zoom selector's colour.
#include "SkinUIBuilderFixture.h"

#include "Zephal/DataModel/GUIWidgets/GUIImageParamJoystick.h"
#include "Zephal/DataModel/GUIWidgets/GUIParamMouseCoordinates.h"
#include "Zephal/DataModel/GUIWidgets/GUIXYZoomSelector.h"
#include "Zephal/DataModel/GUIWidgets/ParamScratchPad.h"

#include <gtest/gtest.h>

using namespace Zephal;
using SkinEngine::CSkinUIElementsHandler;
namespace W = DataModel::GUIWidgets;

namespace
{

using namespace SkinUITest;

// Builds pad widgets by passing attribute lists straight to the handler's build members, then
// checks the axis controls, the published parameters and the logged warnings. Names must be
// declared with Use before Build, because a parameter is made only for a used name. Warnings pile
// up in the shared log, so a test clears it before a build whose warnings it counts. The last test
// loads a whole skin instead, where the parser supplies the element's name for the warning text.
const int kWarning = Core::IMessageLog::kWarning;

class SkinUIPadsTest : public SkinUIBuilderTest
{
protected:
    // Returns the warnings in log order as copies, which stay valid after the log is cleared.
    // Errors are skipped, so a failed parameter lookup does not show up here.
    std::vector<std::string> WarningTexts() const
    {
        std::vector<std::string> texts;
        for (const auto& entry : m_Log)
            if (entry.type == kWarning)
                texts.push_back(entry.text.GetString());
        return texts;
    }
};

TEST_F(SkinUIPadsTest, XYPadBindsTheNamedAxesAndWarnsWithoutAny)
{
    Use({"pad.x_value", "pad.y_value"});
    bool ok = false;
    // Only y is named. The zoom of the unbound x axis is still read and applied to its control.
    W::CGUIParamMouseCoordinates* pad = Build<W::CGUIParamMouseCoordinates>(
        &CSkinUIElementsHandler::BuildXYParamPad,
        {{"id", "pad"}, {"y_param_id", "p"}, {"x_zoom", "2"}}, &ok);
    ASSERT_NE(nullptr, pad);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(WarningTexts().empty()) << "the unbound x axis is no warning of its own";
    EXPECT_NE(nullptr, Param("pad.x_value")) << "the unbound axis still publishes its value";
    EXPECT_NE(nullptr, Param("pad.y_value"));
    EXPECT_FLOAT_EQ(2.0f, pad->GetXControl().GetZoom());
    EXPECT_TRUE(pad->IsMouseSensitive());
    // A lower bound, as only the two axis controls matter here and not the exact number of
    // sources.
    EXPECT_GE(m_Data.GetCaptureSourcesCount(), 2u) << "both controls are capture sources";

    m_Log.Clear();
    ASSERT_NE(nullptr, Build<W::CGUIParamMouseCoordinates>(&CSkinUIElementsHandler::BuildXYParamPad,
                                                           {{"width", "50"}}, &ok));
    EXPECT_TRUE(ok);
    ASSERT_EQ(1u, WarningTexts().size());
    // The text starts with a comma because no element is being parsed when the member is called
    // directly, so the name in front of it is empty.
    EXPECT_EQ(", not connected to any parameter (x or y)", WarningTexts()[0])
        << "the element's name comes first when parsing";

    // An empty identifier is present: the axis is bound (and its lookup will fail), no warning.
    m_Log.Clear();
    ASSERT_NE(nullptr, Build<W::CGUIParamMouseCoordinates>(&CSkinUIElementsHandler::BuildXYParamPad,
                                                           {{"x_param_id", ""}}));
    EXPECT_TRUE(WarningTexts().empty());
}

TEST_F(SkinUIPadsTest, PadSizeGivenOrLeftToTheCell)
{
    // A negative width counts as not given and leaves 0 in the graphics for the cell to fill in,
    // while the height of 30 is kept.
    W::CGUIParamMouseCoordinates* pad = Build<W::CGUIParamMouseCoordinates>(
        &CSkinUIElementsHandler::BuildXYParamPad,
        {{"x_param_id", "p"}, {"width", "-1"}, {"height", "30"}});
    ASSERT_NE(nullptr, pad);
    EXPECT_EQ(Core::C2DSize(0, 30), pad->GetGraphics().GetSize());
    W::CGUIParamMouseCoordinates* still =
        Build<W::CGUIParamMouseCoordinates>(&CSkinUIElementsHandler::BuildXYParamPad,
                                            {{"x_param_id", "p"}, {"mouse_sensitive", "false"}});
    ASSERT_NE(nullptr, still);
    EXPECT_FALSE(still->IsMouseSensitive());
}

TEST_F(SkinUIPadsTest, ZoomSelectorNeverWarnsAndDrawsWhiteByDefault)
{
    Use({"z.y_offset_value"});
    bool ok = false;
    // No axis is named here, which would make the plain pad warn; this one must stay silent. The
    // attribute x_zoom_zoom is the zoom of the control for the x zoom axis, not of the x offset.
    W::CGUIXYZoomSelector* pad = Build<W::CGUIXYZoomSelector>(
        &CSkinUIElementsHandler::BuildXYZoomSelectPad, {{"id", "z"}, {"x_zoom_zoom", "3"}}, &ok);
    ASSERT_NE(nullptr, pad);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(WarningTexts().empty());
    EXPECT_EQ(Graphics::CColor(255, 255, 255),
              pad->GetSelectorGraphics().GetSelectionFrame().GetColor());
    EXPECT_FLOAT_EQ(3.0f, pad->GetXZoomControl().GetZoom());
    EXPECT_NE(nullptr, Param("z.y_offset_value"));
    // The colour is read as two hex digits per channel: "#123456" gives 0x12, 0x34 and 0x56.
    pad = Build<W::CGUIXYZoomSelector>(&CSkinUIElementsHandler::BuildXYZoomSelectPad,
                                       {{"color", "#123456"}});
    ASSERT_NE(nullptr, pad);
    EXPECT_EQ(Graphics::CColor(0x12, 0x34, 0x56),
              pad->GetSelectorGraphics().GetSelectionFrame().GetColor());
}

TEST_F(SkinUIPadsTest, ScratchPadPixelRangesAndZAxis)
{
    // The z range is left out on purpose, to show below that an undeclared name gets no parameter.
    Use({"s.x_pixel_range", "s.y_pixel_range"});
    bool ok = false;
    W::CParamScratchPad* pad = Build<W::CParamScratchPad>(
        &CSkinUIElementsHandler::BuildXYZParamScratchPad,
        {{"id", "s"}, {"z_param_id", "p"}, {"x_pixel_range", "100"}}, &ok);
    ASSERT_NE(nullptr, pad);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(WarningTexts().empty()) << "z alone is a connection";
    EXPECT_EQ(100, pad->GetXPixelRange());
    // No y range was given, so the widget keeps its own 40, and the y parameter must report the
    // same number.
    EXPECT_EQ(40, pad->GetYPixelRange()) << "the widget's own range";
    SkinEngine::TICaptureParam* x = Param("s.x_pixel_range");
    SkinEngine::TICaptureParam* y = Param("s.y_pixel_range");
    ASSERT_NE(nullptr, x);
    ASSERT_NE(nullptr, y);
    EXPECT_EQ(nullptr, Param("s.z_pixel_range")) << "not used by the skin";
    EXPECT_FLOAT_EQ(100.0f, x->GetInfo().GetDefault());
    // The largest 32-bit integer, 2147483647, has no exact float and rounds up to 2147483648.
    EXPECT_FLOAT_EQ(2147483648.0f, x->GetInfo().GetMax());
    EXPECT_EQ(1, x->GetInfo().GetType());
    EXPECT_FLOAT_EQ(100.0f, x->GetValue());
    // The parameter writes through to the widget, so both must read 250 afterwards.
    x->SetValue(250.0f);
    EXPECT_EQ(250, pad->GetXPixelRange());
    EXPECT_FLOAT_EQ(250.0f, x->GetValue());
    EXPECT_FLOAT_EQ(40.0f, y->GetValue());

    m_Log.Clear();
    pad = Build<W::CParamScratchPad>(&CSkinUIElementsHandler::BuildXYZParamScratchPad, {});
    ASSERT_NE(nullptr, pad);
    ASSERT_EQ(1u, WarningTexts().size());
    EXPECT_EQ(", not connected to any parameter (x, y or z)", WarningTexts()[0]);
}

TEST_F(SkinUIPadsTest, JoystickDisablesTheAxesItIsNotGiven)
{
    // All three enabled names are declared used, so a missing parameter below is due to the axis
    // being unbound and not to an unused name.
    Use({"j.x_enabled", "j.y_enabled", "j.z_enabled", "j.pushed"});
    bool ok = false;
    W::CGUIImageParamJoystick* joystick = Build<W::CGUIImageParamJoystick>(
        &CSkinUIElementsHandler::BuildXYZImageParamJoystick,
        {{"id", "j"}, {"x_param_id", "p"}, {"h_margin", "3"}}, &ok);
    ASSERT_NE(nullptr, joystick);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(WarningTexts().empty());
    // An axis is enabled only when it has a parameter, so x is on while y and z are off. Only the
    // bound axis publishes its enabled switch.
    EXPECT_TRUE(joystick->GetXControl().IsEnabled());
    EXPECT_FALSE(joystick->GetYControl().IsEnabled());
    EXPECT_FALSE(joystick->GetZControl().IsEnabled());
    EXPECT_NE(nullptr, Param("j.x_enabled"));
    EXPECT_EQ(nullptr, Param("j.y_enabled"));
    EXPECT_EQ(nullptr, Param("j.z_enabled"));
    EXPECT_NE(nullptr, ConstParam("j.pushed"));
    EXPECT_EQ(3, joystick->GetJoystickGraphics().GetHMargin());
    EXPECT_TRUE(joystick->IsMouseSensitive());

    // "x_enabled" "false" switches a bound axis off.
    joystick = Build<W::CGUIImageParamJoystick>(&CSkinUIElementsHandler::BuildXYZImageParamJoystick,
                                                {{"x_param_id", "p"}, {"x_enabled", "false"}});
    ASSERT_NE(nullptr, joystick);
    EXPECT_FALSE(joystick->GetXControl().IsEnabled());

    // With no axis at all the joystick is still built, and warns once with the same text as the
    // scratch pad.
    m_Log.Clear();
    ASSERT_NE(nullptr, Build<W::CGUIImageParamJoystick>(
                           &CSkinUIElementsHandler::BuildXYZImageParamJoystick, {}));
    ASSERT_EQ(1u, WarningTexts().size());
    EXPECT_EQ(", not connected to any parameter (x, y or z)", WarningTexts()[0]);
}

// Whole skins: the element table and the element's name in the warnings.
class SkinUIPadsSkinTest : public SkinWindowFixture
{
};

TEST_F(SkinUIPadsSkinTest, PadsLoadAndNameThemselvesInWarnings)
{
    // The MODEL comes before the pads so that "p" exists when they look it up. Of the four pads,
    // the first two name no axis and must warn; the other two are bound to "p".
    const std::string path = WriteSkin(
        "<MODEL><PARAM id=\"p\"/></MODEL>"
        "<ROW><XY_PARAM_PAD/><XYZ_PARAM_SCRATCH_PAD/><XY_ZOOM_SELECT_PAD x_param_id=\"p\"/>"
        "<XY_PARAM_PAD y_param_id=\"p\"/></ROW>");
    ASSERT_NE(nullptr, m_Window.PreParseSkin(path)) << m_Window.ReportText();
    EXPECT_TRUE(m_Window.LoadSkin(path)) << m_Window.ReportText();
    // All warnings of the load are counted, so an extra one from a bound pad would fail the test
    // even though both expected texts are present.
    int warnings = 0;
    for (const auto& entry : m_Window.GetLastReport())
        warnings += entry.type == kWarning ? 1 : 0;
    EXPECT_EQ(2, warnings) << m_Window.ReportText();
    EXPECT_TRUE(m_Window.Has(kWarning, "XY_PARAM_PAD, not connected to any parameter (x or y)"))
        << m_Window.ReportText();
    EXPECT_TRUE(
        m_Window.Has(kWarning, "XYZ_PARAM_SCRATCH_PAD, not connected to any parameter (x, y or z)"))
        << m_Window.ReportText();
}

} // namespace
