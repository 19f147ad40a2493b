// The graph, grid, ruler and scale elements, built by their handler members under a light host
// (no parse) so that the widget each one made can be looked at; the warnings that name the
// element, and the loads of whole skins, run through a parse.
#include "SkinUIBuilderFixture.h"

#include "Zephal/DataModel/GUIWidgets/GUIColorScaleViewer.h"
#include "Zephal/DataModel/GUIWidgets/GUICurveGridViewer.h"
#include "Zephal/DataModel/GUIWidgets/GUICurveViewer.h"
#include "Zephal/DataModel/GUIWidgets/GUIGrid.h"
#include "Zephal/DataModel/GUIWidgets/GUIRuler.h"
#include "Zephal/DataModel/GUIWidgets/GUISurfaceColorMap.h"
#include "Zephal/DataModel/GUIWidgets/GUIXCurveRuler.h"
#include "Zephal/DataModel/GUIWidgets/GUIYCurveRuler.h"
#include "Zephal/DataModel/GUIWidgets/XYCurvesViewer.h"
#include "Zephal/GUI/LightWidgetTestObjects.h"
#include "Zephal/Layout/GroupLayoutCell.h"
#include "Zephal/SkinEngine/FindDynamicObject.h"
#include "Zephal/SkinEngine/UI/SkinUIElementsHandler.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Zephal;
using SkinEngine::CSkinUIElementsHandler;
namespace W = DataModel::GUIWidgets;

namespace
{

using namespace SkinUITest;

// Attribute lists go straight to one handler member, and the widget it made is inspected for what
// the drawer, viewer or ruler kept of them. The handler, its host and its log are shared by all
// elements built within a test, so published names and warnings carry over from one build to the
// next. Names must be announced with Use before the build that is to publish them. The last tests
// instead pre-parse and then load a skin file and read the window's report.
class SkinUIGraphsTest : public SkinUIBuilderTest
{
protected:
    // The optional result receives the handler member's own answer, which is separate from the
    // returned widget: a build can answer false and still give a widget, as the curve grid with a
    // taken name shows.
    W::CGUICurveViewer* CurveGraph(const Attributes& list, bool* result = nullptr)
    {
        return Build<W::CGUICurveViewer>(&CSkinUIElementsHandler::BuildCurveGraph, list, result);
    }
};

TEST_F(SkinUIGraphsTest, CurveGraphDrawerAttributes)
{
    struct CCase
    {
        Attributes attributes;
        int graphStyle;
        bool antiAlias;
        Graphics::CColor color;
        int penStyle;
    };
    const Graphics::CColor black(0, 0, 0);
    // Values are matched exactly and anything unknown keeps the default. "Bargraph" stays style 0,
    // and of the three negative spellings only "false" switches anti-aliasing off. The line colour
    // comes from text_color unless color is given too: with #00FF00 and #FF0000 the result is red.
    const CCase cases[] = {
        {{{"curve_id", "c"}}, 0, true, black, 0},
        {{{"curve_id", "c"}, {"graph_style", "bargraph"}}, 1, true, black, 0},
        {{{"curve_id", "c"}, {"graph_style", "Bargraph"}}, 0, true, black, 0},
        {{{"curve_id", "c"}, {"anti_alias", "no"}}, 0, true, black, 0},
        {{{"curve_id", "c"}, {"anti_alias", "0"}}, 0, true, black, 0},
        {{{"curve_id", "c"}, {"anti_alias", "false"}}, 0, false, black, 0},
        {{{"curve_id", "c"}, {"text_color", "#00FF00"}}, 0, true, Graphics::CColor(0, 255, 0), 0},
        {{{"curve_id", "c"}, {"text_color", "#00FF00"}, {"color", "#FF0000"}, {"pen_style", "dot"}},
         0,
         true,
         Graphics::CColor(255, 0, 0),
         2},
    };
    for (const CCase& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.attributes));
        bool ok = false;
        W::CGUICurveViewer* widget = CurveGraph(c.attributes, &ok);
        // This has to stop the test, since the lines below dereference the widget.
        ASSERT_NE(nullptr, widget);
        EXPECT_TRUE(ok);
        const W::CCurveGraphics& graphics = widget->GetCurveGraphics();
        EXPECT_EQ(c.graphStyle, graphics.GetGraphStyle());
        EXPECT_EQ(c.antiAlias, graphics.IsAntiAlias());
        EXPECT_EQ(c.color, graphics.GetColor());
        EXPECT_EQ(c.penStyle, graphics.GetPenStyle());
        EXPECT_FALSE(widget->IsMouseSensitive());
        EXPECT_EQ(&m_Host, widget->GetParent());
    }
    // An unbalanced stack would let one element's font or colour leak into the next one built by
    // the same handler, so both must be empty after all the cases, including those that set
    // text_color.
    EXPECT_EQ(0u, m_Handler.GetFontStackSize()) << "each element's end closed its text style";
    EXPECT_EQ(0u, m_Handler.GetColorStackSize());
}

TEST_F(SkinUIGraphsTest, SampleRateIsFiniteAndBounded)
{
    struct CCase
    {
        Attributes attributes;
        float rate;
    };
    // Two limits apply. A rate that is not finite falls back to 1, and the rate times the length
    // of the x axis may not exceed 16384 samples: 1000 at width 100 becomes 16384 / 100 = 163.84.
    // With no length known, the rate itself is held to 16384, so 1e9 is cut but 1000 passes.
    const CCase cases[] = {
        {{}, 1.0f},
        {{{"sample_rate", "2.5"}}, 2.5f},
        {{{"sample_rate", "nan"}}, 1.0f},
        {{{"sample_rate", "inf"}}, 1.0f},
        {{{"sample_rate", "-inf"}}, 1.0f},
        {{{"sample_rate", "0"}}, 0.0f},
        {{{"sample_rate", "-2"}}, 1.0f}, // refused by the drawer: nothing drawn stays its default
        {{{"sample_rate", "1000"}, {"width", "100"}}, 163.84f},
        {{{"sample_rate", "1000"}, {"height", "100"}, {"orientation", "vertical"}}, 163.84f},
        {{{"sample_rate", "1000"}, {"height", "100"}}, 1000.0f}, // x runs along the absent width
        {{{"sample_rate", "1e9"}}, 16384.0f},
    };
    for (const CCase& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.attributes));
        Attributes attributes = c.attributes;
        // The curve id is added here so that the table holds just what varies; the empty first row
        // therefore still describes a complete element.
        attributes.push_back({"curve_id", "c"});
        W::CGUICurveViewer* widget = CurveGraph(attributes);
        ASSERT_NE(nullptr, widget);
        EXPECT_FLOAT_EQ(c.rate, widget->GetCurveGraphics().GetSampleRate());
    }
    // A graph sized later (by its cell) is bounded by the size it gets, and freed again.
    W::CGUICurveViewer* later = CurveGraph({{"curve_id", "c"}, {"sample_rate", "1000"}});
    ASSERT_NE(nullptr, later);
    // No width is known yet, so only the overall limit of 16384 applies and 1000 is kept.
    EXPECT_FLOAT_EQ(1000.0f, later->GetCurveGraphics().GetSampleRate());
    later->GetCurveGraphics().SetSize(Core::C2DSize(200, 40));
    // The x axis is now 200 pixels long and 16384 / 200 = 81.92 is below the requested 1000.
    EXPECT_FLOAT_EQ(81.92f, later->GetCurveGraphics().GetSampleRate());
    later->GetCurveGraphics().SetSize(Core::C2DSize(10, 40));
    // At 10 pixels the limit is 1638.4, above the request, so 1000 returns. This works only if the
    // requested rate is kept apart from the bounded one; overwriting it at the first resize would
    // leave 81.92 here.
    EXPECT_FLOAT_EQ(1000.0f, later->GetCurveGraphics().GetSampleRate());

    W::CGUISurfaceColorMap* map = Build<W::CGUISurfaceColorMap>(
        &CSkinUIElementsHandler::BuildSurfaceColormap2DPlot,
        {{"surface_id", "s"}, {"sample_rate", "100"}, {"width", "50"}, {"height", "200"}});
    ASSERT_NE(nullptr, map);
    // Height 200 is longer than width 50, so the limit is 16384 / 200 = 81.92 and not 16384 / 50 =
    // 327.68. The getter reports this axis limit only; the limit of samples per pixel that the
    // load warns about does not show in it.
    EXPECT_FLOAT_EQ(81.92f, map->GetColorMapDrawer().GetSampleRate())
        << "the longer axis bounds it";
}

TEST_F(SkinUIGraphsTest, SizeGivenOrZeroAndLeftToTheCell)
{
    W::CGUICurveViewer* widget = CurveGraph({{"curve_id", "c"}, {"width", "80"}});
    ASSERT_NE(nullptr, widget);
    EXPECT_EQ(80, widget->GetCurveGraphics().GetSize().width);
    // A missing side is stored as 0 and is not derived from the side that was given.
    EXPECT_EQ(0, widget->GetCurveGraphics().GetSize().height);
    widget = CurveGraph(
        {{"curve_id", "c"}, {"width", "80"}, {"height", "30"}, {"mouse_sensitive", "true"}});
    ASSERT_NE(nullptr, widget);
    EXPECT_EQ(Core::C2DSize(80, 30), widget->GetCurveGraphics().GetSize());
    EXPECT_TRUE(widget->IsMouseSensitive());
}

TEST_F(SkinUIGraphsTest, CurveGraphPublishesItsDrawerProperties)
{
    // Without an id nothing is made, even for names the skin uses.
    Use({"g.x_extra_pixels", "g.anti_alias"});
    // The names are announced before the element is built, so that their absence afterwards can
    // only come from the missing id.
    ASSERT_NE(nullptr, CurveGraph({{"curve_id", "c"}}));
    EXPECT_EQ(nullptr, ConstParam("g.x_extra_pixels"));
    EXPECT_EQ(nullptr, Param("g.anti_alias"));
    // With an id only the used names are made.
    ASSERT_NE(nullptr, CurveGraph({{"curve_id", "c"}, {"id", "h"}}));
    // Only names starting with "g." were announced, so an element called "h" publishes nothing
    // although it has an id.
    EXPECT_EQ(nullptr, ConstParam("h.x_extra_pixels"));

    // Announced names add up: x_extra_pixels and anti_alias from the first call are still in use
    // for the build below, which finds all three.
    Use({"g.y_extra_pixels"});
    bool ok = false;
    W::CGUICurveViewer* widget = CurveGraph(
        {{"curve_id", "c"}, {"id", "g"}, {"x_zoom", "2"}, {"width", "300"}, {"height", "100"}},
        &ok);
    ASSERT_NE(nullptr, widget);
    EXPECT_TRUE(ok);
    SkinEngine::TIConstCaptureParam* x = ConstParam("g.x_extra_pixels");
    SkinEngine::TIConstCaptureParam* y = ConstParam("g.y_extra_pixels");
    SkinEngine::TICaptureParam* antiAlias = Param("g.anti_alias");
    ASSERT_NE(nullptr, x);
    ASSERT_NE(nullptr, y);
    ASSERT_NE(nullptr, antiAlias);
    // A read-only value is found through ConstParam but not through Param, so the skin cannot
    // write a size that is computed from the zoom.
    EXPECT_EQ(nullptr, Param("g.x_extra_pixels")) << "read-only";
    // The extra pixels are the part of the zoomed drawing that does not fit: 300 * (2 - 1) = 300.
    // The y axis keeps zoom 1, which gives 100 * (1 - 1) = 0.
    EXPECT_FLOAT_EQ(300.0f, x->GetValue());
    EXPECT_FLOAT_EQ(0.0f, y->GetValue()) << "no zoom";
    // This is 2 to the power of 31, which is also what the largest 32-bit signed integer becomes
    // when rounded to float.
    EXPECT_FLOAT_EQ(2147483648.0f, x->GetInfo().GetMax());
    EXPECT_EQ(1, x->GetInfo().GetType());
    EXPECT_FLOAT_EQ(1.0f, antiAlias->GetInfo().GetMax());
    EXPECT_EQ(0, antiAlias->GetInfo().GetType());
    EXPECT_EQ("On", Text(antiAlias->GetInfo(), 1.0f));
    EXPECT_EQ("Off", Text(antiAlias->GetInfo(), 0.0f));
    EXPECT_FLOAT_EQ(1.0f, antiAlias->GetValue());
    // The parameter is a live link to the drawer: writing it changes the widget's own flag without
    // another build.
    antiAlias->SetValue(0.0f);
    EXPECT_FALSE(widget->GetCurveGraphics().IsAntiAlias());

    // The extra pixels follow the zoom.
    widget->GetViewer().GetXConfig().SetZoom(3.0f);
    // Nothing was rebuilt or read again from attributes; the same parameter now gives 300 * (3 -
    // 1) = 600.
    EXPECT_FLOAT_EQ(600.0f, x->GetValue());
}

TEST_F(SkinUIGraphsTest, XYCurvesGraph)
{
    // All four names must be in use before the build, because the checks below reach the graph's
    // drawer through the published parameters.
    Use({"xy.graph_style", "xy.positions_count", "xy.anti_alias", "xy.x_extra_pixels"});
    bool ok = false;
    W::CXYCurvesViewer* widget =
        Build<W::CXYCurvesViewer>(&CSkinUIElementsHandler::BuildXYCurvesGraph,
                                  {{"id", "xy"},
                                   {"x_curve_id", "a"},
                                   {"y_curve_id", "b"},
                                   {"x_curve.y_zoom", "2"},
                                   {"y_curve.x_zoom", "3"},
                                   {"width", "100"},
                                   {"graph_style", "Curve"}},
                                  &ok);
    ASSERT_NE(nullptr, widget);
    EXPECT_TRUE(ok);
    W::CXYCurvesGraphics& graphics = widget->GetXYCurvesGraphics();
    // The prefixes "x_curve." and "y_curve." send an attribute to one of the two inner viewers.
    // Different zooms on different axes make a mix-up of viewer or axis visible.
    EXPECT_FLOAT_EQ(2.0f, widget->GetXCurveViewer().GetYConfig().GetZoom());
    EXPECT_FLOAT_EQ(3.0f, widget->GetYCurveViewer().GetXConfig().GetZoom());
    EXPECT_EQ(W::CXYCurvesGraphics::kDots, graphics.GetGraphStyle()) << "only \"curve\" joins";
    EXPECT_TRUE(graphics.GetAntiAlias());
    EXPECT_EQ(1024, graphics.GetPositionsCount());
    EXPECT_FALSE(widget->IsMouseSensitive());

    SkinEngine::TICaptureParam* style = Param("xy.graph_style");
    ASSERT_NE(nullptr, style);
    EXPECT_EQ(1, style->GetInfo().GetType());
    style->SetValue(1.0f);
    EXPECT_EQ(W::CXYCurvesGraphics::kCurve, graphics.GetGraphStyle());
    // The style is put back to dots first; otherwise the curve style left by the write of 1 would
    // hide whether 7 had any effect.
    style->SetValue(0.0f);
    style->SetValue(7.0f);
    EXPECT_EQ(W::CXYCurvesGraphics::kCurve, graphics.GetGraphStyle())
        << "a stray number joins the points";
    EXPECT_EQ("Curve", Text(style->GetInfo(), style->GetValue()));
    EXPECT_FLOAT_EQ(1.0f, Param("xy.anti_alias")->GetInfo().GetMax());
    ASSERT_NE(nullptr, ConstParam("xy.x_extra_pixels"));
    // Width 100 with the x curve's y zoom of 2 gives 100 * (2 - 1) = 100. Taking the y curve's x
    // zoom of 3 by mistake would give 200.
    EXPECT_FLOAT_EQ(100.0f, ConstParam("xy.x_extra_pixels")->GetValue())
        << "the x curve's value zoom";

    // The points count is held to 0..16,384, from the attribute and through the model.
    SkinEngine::TICaptureParam* positions = Param("xy.positions_count");
    ASSERT_NE(nullptr, positions);
    EXPECT_FLOAT_EQ(1024.0f, positions->GetValue());
    // Writes through the model are clamped, not refused: 50000 ends at 16384, -5 at 0, and 300
    // passes unchanged.
    positions->SetValue(50000.0f);
    EXPECT_EQ(16384, graphics.GetPositionsCount());
    positions->SetValue(-5.0f);
    EXPECT_EQ(0, graphics.GetPositionsCount());
    positions->SetValue(300.0f);
    EXPECT_EQ(300, graphics.GetPositionsCount());
    for (const char* count : {"100000", "-3", "20"})
    {
        W::CXYCurvesViewer* other = Build<W::CXYCurvesViewer>(
            &CSkinUIElementsHandler::BuildXYCurvesGraph, {{"x_curve_id", "a"},
                                                          {"y_curve_id", "b"},
                                                          {"positions_count", count},
                                                          {"graph_style", "curve"}});
        ASSERT_NE(nullptr, other);
        // The attribute follows the same range as the parameter: 100000 is cut to 16384, -3 is
        // raised to 0 and 20 is kept.
        const int expected =
            std::string(count) == "100000" ? 16384 : (std::string(count) == "-3" ? 0 : 20);
        EXPECT_EQ(expected, other->GetXYCurvesGraphics().GetPositionsCount());
        EXPECT_EQ(W::CXYCurvesGraphics::kCurve, other->GetXYCurvesGraphics().GetGraphStyle());
    }
}

TEST_F(SkinUIGraphsTest, SurfaceColormap)
{
    Use({"m.y_extra_pixels"});
    bool ok = false;
    W::CGUISurfaceColorMap* widget =
        Build<W::CGUISurfaceColorMap>(&CSkinUIElementsHandler::BuildSurfaceColormap2DPlot,
                                      {{"id", "m"},
                                       {"surface_id", "s"},
                                       {"x_zoom", "2"},
                                       {"y_zoom", "4"},
                                       {"z_zoom", "3"},
                                       {"height", "10"},
                                       {"anti_alias", "false"},
                                       {"high_color", "#102030"}},
                                      &ok);
    // The three zooms differ on purpose, so that each check below fails if two axes are exchanged.
    ASSERT_NE(nullptr, widget);
    EXPECT_TRUE(ok);
    W::CGUISurfaceColorMapDrawer& drawer = widget->GetColorMapDrawer();
    EXPECT_FLOAT_EQ(2.0f, widget->GetViewer().GetXConfig().GetZoom());
    EXPECT_FLOAT_EQ(4.0f, widget->GetViewer().GetYConfig().GetZoom());
    EXPECT_FLOAT_EQ(3.0f, widget->GetViewer().GetZConfig().GetZoom());
    EXPECT_FALSE(drawer.IsAntiAlias());
    // Only high_color was given, so the low colour shows that the two ends are read independently
    // and that black is its default.
    EXPECT_EQ(Graphics::CColor(0, 0, 0), drawer.GetLowColor());
    EXPECT_EQ(Graphics::CColor(0x10, 0x20, 0x30), drawer.GetHighColor());
    ASSERT_NE(nullptr, ConstParam("m.y_extra_pixels"));
    // Height 10 with y zoom 4 gives 10 * (4 - 1) = 30; the x zoom would give 10 and the z zoom 20.
    EXPECT_FLOAT_EQ(30.0f, ConstParam("m.y_extra_pixels")->GetValue());
}

TEST_F(SkinUIGraphsTest, GridAxesFollowTheirParameterAttributes)
{
    struct CCase
    {
        Attributes attributes;
        bool x, y;
        int warnings;
    };
    // Lines are switched on by the presence of the attribute, not by its value: an empty
    // x_param_info_id still enables the x lines and does not warn. The warning comes only when
    // both attributes are absent.
    const CCase cases[] = {
        {{{"y_param_info_id", "p"}}, false, true, 0},
        {{{"x_param_info_id", "p"}}, true, false, 0},
        {{{"x_param_info_id", ""}, {"y_param_info_id", "p"}}, true, true, 0},
        {{}, false, false, 1},
    };
    for (const CCase& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.attributes));
        // The log is shared by all builds, so it is emptied to make the warning count belong to
        // this case alone.
        m_Log.Clear();
        bool ok = false;
        W::CGUIGrid* grid =
            Build<W::CGUIGrid>(&CSkinUIElementsHandler::BuildGrid, c.attributes, &ok);
        ASSERT_NE(nullptr, grid);
        EXPECT_TRUE(ok) << "a grid without parameters is still built";
        EXPECT_EQ(c.x, grid->GetGridGraphics().IsXLinesEnabled());
        EXPECT_EQ(c.y, grid->GetGridGraphics().IsYLinesEnabled());
        EXPECT_EQ(c.warnings, Warnings());
    }
    // A grid ignores its readers' answers, a curve grid does not: "g.x_zoom" is taken first.
    Use({"g.x_zoom"});
    // This graph publishes "g.x_zoom" and keeps the name, so the two elements below, which have
    // the same id, both meet a name that is already taken.
    ASSERT_NE(nullptr, CurveGraph({{"curve_id", "c"}, {"id", "g"}}));
    bool ok = false;
    ASSERT_NE(nullptr, Build<W::CGUIGrid>(&CSkinUIElementsHandler::BuildGrid,
                                          {{"id", "g"}, {"x_param_info_id", "p"}}, &ok));
    EXPECT_TRUE(ok);
    ASSERT_NE(nullptr, Build<W::CGUICurveGridViewer>(&CSkinUIElementsHandler::BuildCurveGrid,
                                                     {{"id", "g"}, {"curve_id", "c"}}, &ok));
    // The variable was true after the plain grid, so the false comes from this build. The widget
    // itself exists all the same, as the assertion above requires.
    EXPECT_FALSE(ok);
}

TEST_F(SkinUIGraphsTest, CurveGridReadsTheCurveViewer)
{
    Use({"cg.x_extra_pixels"});
    bool ok = false;
    W::CGUICurveGridViewer* grid =
        Build<W::CGUICurveGridViewer>(&CSkinUIElementsHandler::BuildCurveGrid,
                                      {{"id", "cg"},
                                       {"curve_id", "c"},
                                       {"x_zoom", "1.5"},
                                       {"width", "200"},
                                       {"orientation", "vertical"}},
                                      &ok);
    ASSERT_NE(nullptr, grid);
    EXPECT_TRUE(ok);
    // Orientation is read into the viewer here, as part of the attributes a curve grid has in
    // common with a curve graph.
    EXPECT_TRUE(grid->GetViewer().IsVertical());
    // A curve grid has its x lines without any x_param_info_id, unlike the plain grid.
    EXPECT_TRUE(grid->GetGridGraphics().IsXLinesEnabled());
    ASSERT_NE(nullptr, ConstParam("cg.x_extra_pixels"));
    // Width 200 with zoom 1.5 gives 200 * (1.5 - 1) = 100. The width is used although the grid is
    // vertical; the height was not given.
    EXPECT_FLOAT_EQ(100.0f, ConstParam("cg.x_extra_pixels")->GetValue());
}

TEST_F(SkinUIGraphsTest, RulerMarginsAlignmentAndHeight)
{
    struct CCase
    {
        Attributes attributes;
        int vertical, margin;
        bool center;
    };
    // The direction decides which attributes count. A vertical ruler takes v_margin and
    // text_v_align, a horizontal one h_margin and text_h_align, and those of the other direction
    // are ignored. The plain margin is used only when the matching one is absent: 4, 6 and 2 on a
    // horizontal ruler give 6. "Vertical" with a capital counts as horizontal.
    const CCase cases[] = {
        {{{"orientation", "vertical"}, {"margin", "4"}, {"v_margin", "2"}}, 1, 2, false},
        {{{"orientation", "vertical"}, {"margin", "4"}}, 1, 4, false},
        {{{"orientation", "vertical"}, {"h_margin", "3"}}, 1, 0, false},
        {{{"margin", "4"}, {"h_margin", "6"}, {"v_margin", "2"}}, 0, 6, false},
        {{{"orientation", "Vertical"}, {"margin", "5"}}, 0, 5, false},
        {{{"text_h_align", "center"}}, 0, 0, true},
        {{{"text_v_align", "center"}}, 0, 0, false},
        {{{"orientation", "vertical"}, {"text_v_align", "center"}}, 1, 0, true},
        {{{"orientation", "vertical"}, {"text_h_align", "center"}}, 1, 0, false},
    };
    for (const CCase& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.attributes));
        Attributes attributes = c.attributes;
        attributes.push_back({"param_info_id", "p"});
        W::CGUIRuler* ruler = Build<W::CGUIRuler>(&CSkinUIElementsHandler::BuildRuler, attributes);
        ASSERT_NE(nullptr, ruler);
        EXPECT_EQ(c.vertical, ruler->GetRulerGraphics().GetVertical());
        EXPECT_EQ(c.margin, ruler->GetRulerGraphics().GetMargin());
        EXPECT_EQ(c.center, ruler->GetRulerGraphics().IsCenter());
    }

    // Without "height": one label line high, never left to the cell.
    W::CGUIRuler* line = Build<W::CGUIRuler>(&CSkinUIElementsHandler::BuildRuler,
                                             {{"param_info_id", "p"}, {"width", "120"}});
    ASSERT_NE(nullptr, line);
    // The height depends on the font in use, so it is kept for comparison and not checked against
    // a fixed number.
    const int lineHeight = line->GetRulerGraphics().GetSize().height;
    EXPECT_GT(lineHeight, 0);
    EXPECT_EQ(120, line->GetRulerGraphics().GetSize().width);
    W::CGUIRuler* big = Build<W::CGUIRuler>(&CSkinUIElementsHandler::BuildRuler,
                                            {{"param_info_id", "p"}, {"font_size", "30"}});
    ASSERT_NE(nullptr, big);
    // The height must be measured while the element's own text style is active; measured with the
    // surrounding font, both rulers would be equally high.
    EXPECT_GT(big->GetRulerGraphics().GetSize().height, lineHeight) << "the element's own font";
    W::CGUIRuler* tall = Build<W::CGUIRuler>(&CSkinUIElementsHandler::BuildRuler,
                                             {{"param_info_id", "p"}, {"height", "40"}});
    ASSERT_NE(nullptr, tall);
    // A given height replaces the measured one.
    EXPECT_EQ(40, tall->GetRulerGraphics().GetSize().height);
}

TEST_F(SkinUIGraphsTest, CurveScalesReadOnlyTheirOwnMargin)
{
    struct CCase
    {
        bool x;
        Attributes attributes;
        int margin;
        bool center;
    };
    // Unlike the plain ruler, these scales do not read margin at all: 4 leaves 0. From the same
    // pair of 3 and 7 the x scale takes h_margin and the y scale v_margin, and each obeys only the
    // text alignment along its own direction.
    const CCase cases[] = {
        {true, {{"margin", "4"}}, 0, false},
        {true, {{"h_margin", "3"}, {"v_margin", "7"}, {"text_h_align", "center"}}, 3, true},
        {true, {{"text_v_align", "center"}}, 0, false},
        {false, {{"margin", "4"}}, 0, false},
        {false, {{"h_margin", "3"}, {"v_margin", "7"}, {"text_v_align", "center"}}, 7, true},
    };
    for (const CCase& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.attributes));
        Attributes attributes = c.attributes;
        attributes.push_back({"curve_id", "c"});
        bool ok = false;
        // The two scales are different widget types, but both give out ruler graphics of this
        // type, so the checks after the branch can be shared. The pointer refers into the widget
        // and owns nothing.
        W::CGUIRulerGraphics* graphics = nullptr;
        if (c.x)
        {
            W::CGUIXCurveRuler* scale = Build<W::CGUIXCurveRuler>(
                &CSkinUIElementsHandler::BuildCurveXScale, attributes, &ok);
            ASSERT_NE(nullptr, scale);
            graphics = &scale->GetRulerGraphics();
        }
        else
        {
            W::CGUIYCurveRuler* scale = Build<W::CGUIYCurveRuler>(
                &CSkinUIElementsHandler::BuildCurveYScale, attributes, &ok);
            ASSERT_NE(nullptr, scale);
            graphics = &scale->GetRulerGraphics();
        }
        EXPECT_TRUE(ok);
        EXPECT_EQ(c.margin, graphics->GetMargin());
        EXPECT_EQ(c.center, graphics->IsCenter());
        // There is no measured label height here, in contrast to the plain ruler, which never
        // reports 0.
        EXPECT_EQ(Core::C2DSize(0, 0), graphics->GetSize()) << "sized by the cell";
    }
}

TEST_F(SkinUIGraphsTest, ColorScaleOrientation)
{
    // The capitalised spelling is included because the match is exact; it must give the same
    // result as "horizontal".
    for (const char* orientation : {"vertical", "Vertical", "horizontal"})
    {
        SCOPED_TRACE(orientation);
        bool ok = false;
        W::CGUIColorScaleViewer* scale = Build<W::CGUIColorScaleViewer>(
            &CSkinUIElementsHandler::BuildColorScale,
            {{"param_info_id", "p"}, {"orientation", orientation}, {"width", "10"}}, &ok);
        ASSERT_NE(nullptr, scale);
        EXPECT_TRUE(ok);
        EXPECT_EQ(std::string(orientation) == "vertical" ? 1 : 0,
                  scale->GetColorScaleGraphics().GetVertical());
        // The missing height stays 0 even though the length of a vertical scale runs along it.
        EXPECT_EQ(Core::C2DSize(10, 0), scale->GetColorScaleGraphics().GetSize());
    }
}

// Whole skins: the element table, the pre-parse declarations and the warning's element name.
class SkinUIGraphsSkinTest : public SkinUITest::SkinWindowFixture
{
};

TEST_F(SkinUIGraphsSkinTest, GraphElementsLoad)
{
    // Each of the nine graph elements appears once, and every id it refers to is declared in the
    // model in front of it, so a warning cannot be blamed on a missing curve, surface or
    // parameter.
    const std::string path = WriteSkin(
        "<MODEL><PARAM id=\"p\" min=\"0\" max=\"10\"/><FORMULA_CURVE id=\"c\" formula=\"x\"/>"
        "<FORMULA_CURVE id=\"d\" formula=\"1-x\"/>"
        "<FORMULA_SURFACE id=\"s\" formula=\"x*y\"/></MODEL>"
        "<COLUMN><CURVE_GRAPH curve_id=\"c\"/><XY_CURVES_GRAPH x_curve_id=\"c\" y_curve_id=\"d\"/>"
        "<SURFACE_COLORMAP_2DPLOT surface_id=\"s\"/><GRID x_param_info_id=\"p.info\"/>"
        "<CURVE_GRID curve_id=\"c\"/><RULER param_info_id=\"p.info\"/><CURVE_XSCALE "
        "curve_id=\"c\"/>"
        "<CURVE_YSCALE curve_id=\"c\"/><COLOR_SCALE param_info_id=\"p.info\"/></COLUMN>");
    // The pre-parse comes before the load of the same path, and its failure ends the test with the
    // report as explanation.
    ASSERT_NE(nullptr, m_Window.PreParseSkin(path)) << m_Window.ReportText();
    EXPECT_TRUE(m_Window.LoadSkin(path)) << m_Window.ReportText();
    // A successful load may still have logged warnings, so the report is searched separately and
    // the text of an offending entry is printed.
    for (const auto& entry : m_Window.GetLastReport())
        EXPECT_NE(Core::IMessageLog::kWarning, entry.type) << entry.text;
    // One widget per element is the minimum; a lower bound leaves room for further light widgets.
    EXPECT_GE(m_Window.GetSkinData().GetLightWidgetsCount(), 9u)
        << "each a light child of the background";
}

TEST_F(SkinUIGraphsSkinTest, GridWithoutParametersWarnsOnceAndLoads)
{
    const std::string path = WriteSkin("<GRID/>");
    ASSERT_NE(nullptr, m_Window.PreParseSkin(path)) << m_Window.ReportText();
    EXPECT_TRUE(m_Window.LoadSkin(path)) << m_Window.ReportText();
    int warnings = 0;
    // Counting the entries shows that the warning is not repeated, which the search for its text
    // below could not tell.
    for (const auto& entry : m_Window.GetLastReport())
        warnings += entry.type == Core::IMessageLog::kWarning ? 1 : 0;
    EXPECT_EQ(1, warnings) << m_Window.ReportText();
    // The text starts with the element's name, which is known only during a parse; this is why the
    // message is checked here and not in the direct build.
    EXPECT_TRUE(m_Window.Has(Core::IMessageLog::kWarning,
                             "GRID, not connected to any parameter information (x or y)"))
        << m_Window.ReportText();
}

TEST_F(SkinUIGraphsSkinTest, AColourMapRateAboveItsBoundWarnsAndLoads)
{
    // Rates up to 2 (four samples per pixel) are ordinary; above, the drawer samples less and
    // the log says so.
    for (const char* rate : {"2", "1e6"})
    {
        SCOPED_TRACE(rate);
        // One window loads both skins: each declares its own surface.
        const std::string id = std::string("s") + (std::string(rate) == "2" ? "2" : "big");
        const std::string path = WriteSkin("<MODEL><FORMULA_SURFACE id=\"" + id +
                                           "\" formula=\"x*y\"/></MODEL>"
                                           "<SURFACE_COLORMAP_2DPLOT surface_id=\"" +
                                           id +
                                           "\" width=\"300\" height=\"300\" "
                                           "sample_rate=\"" +
                                           rate + "\"/>");
        ASSERT_NE(nullptr, m_Window.PreParseSkin(path)) << m_Window.ReportText();
        // Lowering the rate is no error: the load succeeds for both values and only the log
        // differs.
        EXPECT_TRUE(m_Window.LoadSkin(path)) << m_Window.ReportText();
        const bool warned = m_Window.Has(Core::IMessageLog::kWarning,
                                         "SURFACE_COLORMAP_2DPLOT, sample_rate lowered: a colour "
                                         "map takes at most 4 samples per pixel");
        EXPECT_EQ(std::string(rate) != "2", warned) << m_Window.ReportText();
    }
}

} // namespace
