// The common widget options, placement, the shared readers of viewers and controls and the
// derived parameters they publish, run on a handler over a skin data (no parse).
#include "SkinUIBuilderFixture.h"

#include "Platform/Kit/Kit.h"

#include "Zephal/DataModel/Controls/CurveViewer.h"
#include "Zephal/DataModel/Controls/ParamControl.h"
#include "Zephal/DataModel/GUIWidgets/PushableWidgetState.h"
#include "Zephal/DataModel/Objects/CaptureParam.h"
#include "Zephal/GUI/LightWidgetAdapter.h"
#include "Zephal/GUI/LightWidgetTestObjects.h"
#include "Zephal/GUI/Widgets/TextEditBoxBase.h"
#include "Zephal/Layout/GroupLayoutCell.h"
#include "Zephal/Layout/TableLayoutCell.h"
#include "Zephal/SkinEngine/FindDynamicObject.h"
#include "Zephal/SkinEngine/UI/SkinUIElementsHandler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Zephal;
using SkinEngine::CSkinUIElementsHandler;

namespace
{

// Applies the handler's attribute readers to bare widgets, controls and viewers, and checks both
// the object itself and the derived parameters published for it in the model. A typical test names
// the parameters a skin would refer to with Use, applies a set of attributes, and looks the
// results up by full name, such as "w.opacity", with Find. The skin data belongs to the fixture
// and outlives the objects on a test's stack, so parameters and capture sources that refer to such
// objects are removed before the test ends. Widgets passed to the placement calls belong to the
// skin data and are not deleted by the tests.
typedef std::vector<std::pair<const char*, const char*>> OptionAttributes;

// A native widget that records the drawing settings it is given.
class CRecordingWidget : public GUITest::CTestWidget
{
public:
    void SetDrawingMode(int mode) override { drawingMode = mode; }
    void SetDeferredRedraw(bool deferred) override { deferredRedraw = deferred; }
    // Starts outside the modes 0 to 2 that the tests expect, so a widget that was never given a
    // mode is not mistaken for one set to 0.
    int drawingMode = -1;
    bool deferredRedraw = false;
};

class SkinUIWidgetOptionsTest : public SkinUITest::SkinUIHandlerTest
{
protected:
    // The caller owns the returned set and wraps it in a unique_ptr.
    static Containers::CNamedAttributes* Make(const OptionAttributes& list)
    {
        Containers::CNamedAttributes* attributes = new Containers::CNamedAttributes;
        for (const auto& a : list)
            attributes->SetValue(a.first, a.second);
        return attributes;
    }
};

TEST_F(SkinUIWidgetOptionsTest, Opacity)
{
    struct CCase
    {
        const char* value;
        float opacity;
    };
    // A percentage is divided by 100 and the result is limited to 0 to 1, so "150" gives 1 and
    // "-1" gives 0. Text that is no number, and "nan" with or without a percent sign, gives fully
    // opaque. An empty value counts as no attribute and leaves the widget's opacity alone.
    const CCase cases[] = {{"50%", 0.5f}, {"150", 1.0f},  {"-1", 0.0f},    {"nan", 1.0f},
                           {"inf", 1.0f}, {"-inf", 0.0f}, {"0.25", 0.25f}, {"x", 1.0f},
                           {"x%", 1.0f},  {"nan%", 1.0f}, {"", 0.3f}};
    for (const CCase& c : cases)
    {
        SCOPED_TRACE(c.value);
        GUITest::CTestLightWidget widget(0, 0, 10, 10);
        // No other case expects 0.3, so finding it afterwards means that the reader did not touch
        // the opacity.
        widget.SetOpacity(0.3f);
        std::unique_ptr<Containers::CNamedAttributes> attributes(Make({{"opacity", c.value}}));
        EXPECT_TRUE(m_Handler.ApplyLightWidgetOptions(widget, *attributes));
        EXPECT_FLOAT_EQ(c.opacity, widget.GetOpacity());
    }
}

TEST_F(SkinUIWidgetOptionsTest, VisibleAutoFocusAndBuffering)
{
    struct CCase
    {
        OptionAttributes attributes;
        bool shown, autoFocus, buffered;
    };
    // The words are not symmetric. A widget is hidden only by "false", so "no" still shows it.
    // "auto_focus" is off when missing, but once given it is on for anything except "false".
    // "buffered" takes precedence over "anti_flicker", which counts only when "buffered" is
    // missing.
    const CCase cases[] = {
        {{}, true, false, false},
        {{{"visible", "no"}}, true, false, false},
        {{{"visible", "false"}}, false, false, false},
        {{{"auto_focus", "no"}}, true, true, false},
        {{{"auto_focus", "false"}}, true, false, false},
        {{{"anti_flicker", "true"}}, true, false, true},
        {{{"buffered", "false"}, {"anti_flicker", "true"}}, true, false, false},
        {{{"buffered", "true"}}, true, false, true},
    };
    for (const CCase& c : cases)
    {
        GUITest::CTestLightWidget widget(0, 0, 10, 10);
        std::unique_ptr<Containers::CNamedAttributes> attributes(Make(c.attributes));
        EXPECT_TRUE(m_Handler.ApplyLightWidgetOptions(widget, *attributes));
        EXPECT_EQ(c.shown, widget.IsShown());
        EXPECT_EQ(c.autoFocus, widget.IsAutoFocus());
        EXPECT_EQ(c.buffered, widget.IsBuffered());
    }
}

TEST_F(SkinUIWidgetOptionsTest, NativeDrawingModes)
{
    struct CCase
    {
        OptionAttributes attributes;
        int mode;
    };
    // Without attributes the mode is 2; "card" selects 1 and "none" selects 0, and a misspelt case
    // such as "Card" falls back to 2. Buffering switched off forces 0 whatever the type says,
    // while switching it on leaves the chosen type in place. Here "no" is enough for
    // "anti_flicker" to switch off.
    const CCase cases[] = {
        {{}, 2},
        {{{"offscreen_type", "card"}}, 1},
        {{{"offscreen_type", "none"}}, 0},
        {{{"offscreen_type", "Card"}}, 2},
        {{{"offscreen_type", "card"}, {"buffered", "false"}}, 0},
        {{{"offscreen_type", "card"}, {"buffered", "true"}}, 1},
        {{{"anti_flicker", "no"}}, 0},
    };
    for (const CCase& c : cases)
    {
        CRecordingWidget widget;
        std::unique_ptr<Containers::CNamedAttributes> attributes(Make(c.attributes));
        EXPECT_TRUE(m_Handler.ApplyWidgetOptions(widget, *attributes));
        EXPECT_EQ(c.mode, widget.drawingMode);
        EXPECT_FALSE(widget.deferredRedraw);
    }
    // Raised only after the loop, because the cases above expect redraws that are not deferred.
    m_Data.SetRefreshPriority(2);
    CRecordingWidget widget;
    EXPECT_TRUE(m_Handler.ApplyWidgetOptions(widget, Containers::CNamedAttributes()));
    EXPECT_TRUE(widget.deferredRedraw) << "a high refresh priority defers redraws";
}

TEST_F(SkinUIWidgetOptionsTest, WidgetDerivedParams)
{
    // Only names listed here are published. "w.focus" is left out on purpose of the lookup below,
    // which must then find nothing.
    Use({"w.opacity", "w.mouse_over", "w.enabled"});
    GUITest::CTestLightWidget widget(0, 0, 10, 10);
    std::unique_ptr<Containers::CNamedAttributes> attributes(
        Make({{"id", "w"}, {"opacity", "40%"}, {"enabled", "false"}}));
    EXPECT_TRUE(m_Handler.ApplyLightWidgetOptions(widget, *attributes));
    EXPECT_FALSE(widget.IsEnabled());

    SkinEngine::TICaptureParam* opacity = Find<SkinEngine::TICaptureParam>("w.opacity");
    ASSERT_NE(nullptr, opacity);
    // The parameter's default is the opacity the element asked for, 40% or 0.4, and not a fixed 1.
    EXPECT_FLOAT_EQ(0.4f, opacity->GetInfo().GetDefault());
    opacity->SetValue(0.25f);
    EXPECT_FLOAT_EQ(0.25f, widget.GetOpacity());
    // The binding works in both directions: the parameter wrote to the widget just above, and now
    // it reports a change made on the widget directly.
    widget.SetOpacity(0.75f);
    EXPECT_FLOAT_EQ(0.75f, opacity->GetValue());

    // A read-only value is found through the const interface but not through the writable one, so
    // a null here together with a hit on the next line is what marks it as read-only.
    EXPECT_EQ(nullptr, Find<SkinEngine::TICaptureParam>("w.mouse_over")) << "read-only";
    ASSERT_NE(nullptr, Find<SkinEngine::TIConstCaptureParam>("w.mouse_over"));
    EXPECT_EQ(nullptr, Find<SkinEngine::TIConstCaptureParam>("w.focus")) << "not used by the skin";
    ASSERT_NE(nullptr, Find<SkinEngine::TICaptureParam>("w.enabled"));

    // A second widget with the same id: the model refuses, the reader fails.
    GUITest::CTestLightWidget other(0, 0, 10, 10);
    EXPECT_FALSE(m_Handler.ApplyLightWidgetOptions(other, *attributes));
    // The published parameters act on a widget that lives on this stack, so the model has to drop
    // them before the test returns.
    m_Data.GetModel().Clear();
}

TEST_F(SkinUIWidgetOptionsTest, Placement)
{
    GUITest::CTestLightWidget host(0, 0, 100, 100);
    GUITest::CTestWidget window;
    Layout::CGroupLayoutCell* root = new Layout::CGroupLayoutCell(0, 0, 0, 0, 0, 1);
    m_Data.AddRootCell(root);
    CSkinUIElementsHandler::CHandlerState state;
    state.m_RootCell = root;
    // Only the native half of the host is set, so a light widget has no light parent to go under
    // and needs an adapter.
    state.m_RootHost.widget = &window;
    m_Handler.RestoreState(state);
    const Core::C2DSize size(30, 20);

    // No light host: an adapter, registered as a native widget and queued.
    GUITest::CTestLightWidget* first = new GUITest::CTestLightWidget(0, 0, 10, 10);
    // The third argument is the default for mouse sensitivity: with true and no attribute, the
    // widget ends up sensitive. The light child further down passes false and stays insensitive.
    EXPECT_TRUE(m_Handler.PlaceWidget(first, Containers::CNamedAttributes(), true, size, false,
                                      false, true));
    CSkinUIElementsHandler::CWidgetPair top = m_Handler.GetCurrentHost();
    auto* adapter = dynamic_cast<GUI::CLightWidgetAdapter*>(top.widget);
    ASSERT_NE(nullptr, adapter);
    // The open entry holds both halves: the adapter as the native widget, and the light widget it
    // wraps.
    EXPECT_EQ(first, top.lightWidget);
    EXPECT_EQ(first, adapter->GetLightWidget());
    EXPECT_EQ(1u, m_Data.GetWidgetsCount());
    EXPECT_EQ(1u, m_Handler.GetOpenWidgetsCount());
    EXPECT_TRUE(first->IsMouseSensitive());
    EXPECT_EQ(2u, m_Data.GetRootCellsCount()) << "the cell went into the root cell";
    // Each placement is closed before the next one. Left open, this widget would be the current
    // host in place of the root host that the next case sets up.
    EXPECT_TRUE(m_Handler.EndWidget());

    // A light host in light mode: a light child of the host.
    state.m_RootHost.lightWidget = &host;
    m_Handler.RestoreState(state);
    GUITest::CTestLightWidget* second = new GUITest::CTestLightWidget(0, 0, 10, 10);
    std::unique_ptr<Containers::CNamedAttributes> insensitive(Make({{"mouse_sensitive", "no"}}));
    EXPECT_TRUE(m_Handler.PlaceWidget(second, *insensitive, false, size, false, false, true));
    EXPECT_EQ(nullptr, m_Handler.GetCurrentHost().widget);
    EXPECT_EQ(second, m_Handler.GetCurrentHost().lightWidget);
    EXPECT_EQ(&host, second->GetParent());
    EXPECT_EQ(1u, m_Data.GetLightWidgetsCount());
    EXPECT_FALSE(second->IsMouseSensitive()) << "off by default, on only for \"true\"";
    EXPECT_TRUE(m_Handler.EndWidget());

    // "system_widget" and light mode off both make adapters.
    std::unique_ptr<Containers::CNamedAttributes> system(Make({{"system_widget", "true"}}));
    EXPECT_TRUE(m_Handler.PlaceWidget(new GUITest::CTestLightWidget(0, 0, 10, 10), *system, true,
                                      size, false, false, true));
    EXPECT_NE(nullptr, dynamic_cast<GUI::CLightWidgetAdapter*>(m_Handler.GetCurrentHost().widget));
    EXPECT_TRUE(m_Handler.EndWidget());
    // The light host stays set. Turning light mode off must be enough on its own to make an
    // adapter.
    state.m_LightMode = false;
    m_Handler.RestoreState(state);
    EXPECT_TRUE(m_Handler.PlaceWidget(new GUITest::CTestLightWidget(0, 0, 10, 10),
                                      Containers::CNamedAttributes(), true, size, false, false,
                                      true));
    EXPECT_NE(nullptr, dynamic_cast<GUI::CLightWidgetAdapter*>(m_Handler.GetCurrentHost().widget));
    EXPECT_TRUE(m_Handler.EndWidget());
    // Three adapters were registered as native widgets: the first, the "system_widget" one and the
    // one with light mode off. The light child is not among them, as it is counted in the separate
    // list checked above.
    EXPECT_EQ(3u, m_Data.GetWidgetsCount());

    // The handler forgets its open widgets and cells before the skin data lets go of them, and
    // both steps run while the host and window on this stack still exist as parents.
    m_Handler.ClearStacks();
    m_Data.Clear();
}

TEST_F(SkinUIWidgetOptionsTest, EditBoxDefaults)
{
    // The box's own defaults are the windowing kit's system colours and cursor.
    ASSERT_TRUE(::Platform::Kit::Initialize());
    Layout::CGroupLayoutCell* root = new Layout::CGroupLayoutCell(0, 0, 0, 0, 0, 1);
    m_Data.AddRootCell(root);
    CSkinUIElementsHandler::CHandlerState state;
    state.m_RootCell = root;
    m_Handler.RestoreState(state);

    GUI::Widgets::CTextEditBoxBase* box = new GUI::Widgets::CTextEditBoxBase(nullptr);
    // Read before the options are applied, so the test can tell that the box kept its own colour
    // without naming a system colour that may differ between machines.
    const Graphics::CColor editBackground = box->GetEditBackgroundColor();
    // Besides setting options, this call places the box: it registers it with the skin data, gives
    // it a cell and leaves it open, which is why EndWidget has to follow.
    EXPECT_TRUE(m_Handler.ApplyEditBoxOptions(*box, Containers::CNamedAttributes()));
    EXPECT_TRUE(box->IsBordered());
    EXPECT_FALSE(box->GetChangeOnType());
    EXPECT_EQ(editBackground, box->GetEditBackgroundColor());
    // The box's cell goes into the root cell, so the last root cell is still the group added
    // above. Its preferred size is that of its only content, the 100 by 20 box.
    auto* cell = dynamic_cast<Layout::CBaseGroupLayoutCell*>(m_Data.GetRootCells().back());
    ASSERT_NE(nullptr, cell);
    EXPECT_EQ(100, cell->GetPreferredSize().width);
    EXPECT_EQ(20, cell->GetPreferredSize().height);
    EXPECT_EQ(1u, m_Data.GetWidgetsCount());
    EXPECT_TRUE(m_Handler.EndWidget());

    GUI::Widgets::CTextEditBoxBase* colored = new GUI::Widgets::CTextEditBoxBase(nullptr);
    std::unique_ptr<Containers::CNamedAttributes> attributes(Make(
        {{"background_color", "#102030"}, {"show_edges", "false"}, {"change_on_type", "true"}}));
    EXPECT_TRUE(m_Handler.ApplyEditBoxOptions(*colored, *attributes));
    EXPECT_EQ(Graphics::CColor(0x10, 0x20, 0x30), colored->GetBackgroundColor());
    // One attribute colours both the box and its edit area; without it the edit area keeps the
    // system colour, as checked above.
    EXPECT_EQ(Graphics::CColor(0x10, 0x20, 0x30), colored->GetEditBackgroundColor());
    EXPECT_FALSE(colored->IsBordered());
    EXPECT_TRUE(colored->GetChangeOnType());
    EXPECT_TRUE(m_Handler.EndWidget());
    // The boxes are dropped before the kit shuts down, because their default colours and cursor
    // come from it.
    m_Handler.ClearStacks();
    m_Data.Clear();
    ::Platform::Kit::Shutdown();
}

TEST_F(SkinUIWidgetOptionsTest, LineAndDrawStyles)
{
    struct CCase
    {
        const char* value;
        int line;
    };
    // Names must match exactly. Anything else, including "Dash", gives 0, the same result as
    // "solid" or a missing attribute.
    for (const CCase& c : {CCase{"dash", 1}, CCase{"dot", 2}, CCase{"dash_dot", 3},
                           CCase{"dash_dot_dot", 4}, CCase{"Dash", 0}, CCase{"solid", 0}})
    {
        std::unique_ptr<Containers::CNamedAttributes> attributes(Make({{"pen_style", c.value}}));
        EXPECT_EQ(c.line, CSkinUIElementsHandler::ReadLineStyle(*attributes, "pen_style"))
            << c.value;
    }
    EXPECT_EQ(0,
              CSkinUIElementsHandler::ReadLineStyle(Containers::CNamedAttributes(), "pen_style"));
    std::unique_ptr<Containers::CNamedAttributes> draw(
        Make({{"draw_style", "points"}, {"x_draw_style", "wireframe"}, {"y_draw_style", "solid"}}));
    // The second argument is put in front of "draw_style", and null means no prefix. For "z_"
    // there is no attribute, and the result is the default 2 (solid), not the 0 of the unprefixed
    // "points": a prefixed read does not fall back to the plain name.
    EXPECT_EQ(0, CSkinUIElementsHandler::ReadDrawStyle(*draw, nullptr));
    EXPECT_EQ(1, CSkinUIElementsHandler::ReadDrawStyle(*draw, "x_"));
    EXPECT_EQ(2, CSkinUIElementsHandler::ReadDrawStyle(*draw, "y_"));
    EXPECT_EQ(2, CSkinUIElementsHandler::ReadDrawStyle(*draw, "z_"));
}

// ---------------------------------------------------------------------------------------------
// Viewer and control readers

class SkinUIReadersTest : public SkinUIWidgetOptionsTest
{
protected:
    SkinUIReadersTest()
    {
        // The range of 1 to 100 sets the numbers in the tests below. On a linear scale the value
        // 10 lies at (10 - 1) / (100 - 1) = 9/99, and on a logarithmic one at log 10 / log 100 =
        // 0.5.
        m_Param.GetInfo() = DataModel::Objects::CParamInfo(2, 1.0f, 100.0f, 1.0f, "p", "", "");
    }
    DataModel::Objects::CCaptureParam m_Param;
};

TEST_F(SkinUIReadersTest, WithoutAnIdTheControlIsConfiguredAndNothingIsPublished)
{
    // These are the names that an empty id would produce, so a reader that published without
    // checking the id would be caught by the lookups below.
    Use({".value", ".zoom"});
    DataModel::Controls::CParamControl control(m_Param);
    std::unique_ptr<Containers::CNamedAttributes> attributes(
        Make({{"zoom", "2"}, {"offset", "0.5"}, {"fine_ratio", "4"}, {"positions_count", "5"}}));
    EXPECT_TRUE(m_Handler.ReadParamControlOptions(*attributes, control, nullptr));
    EXPECT_FLOAT_EQ(2.0f, control.GetZoom());
    EXPECT_FLOAT_EQ(0.5f, control.GetOffset());
    EXPECT_EQ(4, control.GetFineRatio());
    // The control becomes a capture source even without an id; only the publishing depends on one.
    EXPECT_EQ(1u, m_Data.GetCaptureSourcesCount());
    EXPECT_EQ(nullptr, Find<SkinEngine::TIConstCaptureParam>(".value"));
    EXPECT_EQ(nullptr, Find<SkinEngine::TIConstCaptureParam>(".zoom"));
    // The skin data would otherwise go on referring to a control that dies with this scope.
    m_Data.RemoveCaptureSource(&control);
}

TEST_F(SkinUIReadersTest, ViewerSettings)
{
    struct CCase
    {
        OptionAttributes attributes;
        int fineRatio;
        float zoom;
        bool zoomPositions;
        bool reverse;
        float positionOf10; // linear 9/99, log 0.5
    };
    const float linear = 9.0f / 99.0f;
    // A fine ratio below 1 is raised to 1, and so is a zoom of 0.5, even when "max_zoom" is given.
    // Zoom multiplies the position, so 3 gives 3 * 9/99, and reversing gives 1 - 9/99. "scale"
    // takes only the exact "log", and "zoom_positions" is switched off only by "false".
    const CCase cases[] = {
        {{}, 10, 1.0f, true, false, linear},
        {{{"fine_ratio", "0"}}, 1, 1.0f, true, false, linear},
        {{{"fine_ratio", "-3"}}, 1, 1.0f, true, false, linear},
        {{{"zoom", "0.5"}, {"max_zoom", "50"}}, 10, 1.0f, true, false, linear},
        {{{"zoom", "3"}}, 10, 3.0f, true, false, 3.0f * linear},
        {{{"zoom_positions", "no"}}, 10, 1.0f, true, false, linear},
        {{{"zoom_positions", "false"}}, 10, 1.0f, false, false, linear},
        {{{"scale", "Log"}}, 10, 1.0f, true, false, linear},
        {{{"scale", "log"}}, 10, 1.0f, true, false, 0.5f},
        {{{"reverse", "true"}}, 10, 1.0f, true, true, 1.0f - linear},
    };
    for (const CCase& c : cases)
    {
        DataModel::Controls::CParamControl control(m_Param);
        std::unique_ptr<Containers::CNamedAttributes> attributes(Make(c.attributes));
        EXPECT_TRUE(m_Handler.ReadParamControlOptions(*attributes, control, nullptr));
        EXPECT_EQ(c.fineRatio, control.GetFineRatio());
        EXPECT_FLOAT_EQ(c.zoom, control.GetZoom());
        EXPECT_EQ(c.zoomPositions, control.IsZoomPositions());
        EXPECT_EQ(c.reverse, control.IsReverse());
        EXPECT_NEAR(c.positionOf10, control.ValueToPosition(10.0f, true), 1e-5);
        m_Data.RemoveCaptureSource(&control);
    }
    // A second read resets what the first set.
    DataModel::Controls::CParamControl control(m_Param);
    std::unique_ptr<Containers::CNamedAttributes> zoomed(Make({{"zoom", "4"}, {"scale", "log"}}));
    m_Handler.ReadParamViewerOptions(*zoomed, control, nullptr);
    // With no attributes the reader writes the defaults back instead of skipping them, so neither
    // the zoom of 4 nor the logarithmic scale survives.
    m_Handler.ReadParamViewerOptions(Containers::CNamedAttributes(), control, nullptr);
    EXPECT_FLOAT_EQ(1.0f, control.GetZoom());
    EXPECT_NEAR(linear, control.ValueToPosition(10.0f, true), 1e-5);
}

TEST_F(SkinUIReadersTest, ControlValueMovesTheControlAndItsParameter)
{
    Use({"k.value", "k.zoom", "k.offset", "k.positions_count"});
    DataModel::Controls::CParamControl control(m_Param);
    std::unique_ptr<Containers::CNamedAttributes> attributes(
        Make({{"id", "k"}, {"max_zoom", "50"}, {"zoom", "0.5"}}));
    EXPECT_TRUE(m_Handler.ReadParamControlOptions(*attributes, control, nullptr));
    SkinEngine::TICaptureParam* value = Find<SkinEngine::TICaptureParam>("k.value");
    ASSERT_NE(nullptr, value);
    // Half way through the range of 1 to 100 is 1 + 0.5 * 99 = 50.5. The write moves the control,
    // and the control in turn sets the model parameter.
    value->SetValue(0.5f);
    EXPECT_FLOAT_EQ(0.5f, control.GetPosition());
    EXPECT_FLOAT_EQ(50.5f, m_Param.GetValue());
    EXPECT_FLOAT_EQ(0.5f, value->GetValue());

    SkinEngine::TICaptureParam* zoom = Find<SkinEngine::TICaptureParam>("k.zoom");
    ASSERT_NE(nullptr, zoom);
    // The requested zoom of 0.5 was raised to 1, the lower limit. "max_zoom" shows up as the
    // published parameter's maximum, which the next check reads.
    EXPECT_FLOAT_EQ(1.0f, zoom->GetValue()) << "max_zoom changes the range only";
    EXPECT_FLOAT_EQ(50.0f, zoom->GetInfo().GetMax());
    zoom->SetValue(2.0f);
    EXPECT_FLOAT_EQ(2.0f, control.GetZoom());
    ASSERT_NE(nullptr, Find<SkinEngine::TICaptureParam>("k.offset"));
    ASSERT_NE(nullptr, Find<SkinEngine::TICaptureParam>("k.positions_count"));
    // Both the capture source and the published parameters refer to the local control, so both are
    // removed while it still exists.
    m_Data.RemoveCaptureSource(&control);
    m_Data.GetModel().Clear();
}

TEST_F(SkinUIReadersTest, CurveViewerPrefixes)
{
    Use({"g.x_curve.x_zoom", "g.x_curve.orientation"});
    DataModel::Controls::CCurveViewer viewer(m_Data.GetModel().GetFallbackCurve());
    // With the prefix "x_curve." the zoom of 3 is used and the plain "x_zoom" of 5 is ignored.
    // Orientation works the other way round: the plain "vertical" counts and the prefixed
    // "horizontal" is ignored.
    std::unique_ptr<Containers::CNamedAttributes> attributes(
        Make({{"id", "g"},
              {"x_curve.x_zoom", "3"},
              {"x_zoom", "5"},
              {"x_curve.y_offset", "0.25"},
              {"orientation", "vertical"},
              {"x_curve.orientation", "horizontal"}}));
    EXPECT_TRUE(m_Handler.ReadCurveViewerOptions(*attributes, viewer, "x_curve."));
    EXPECT_FLOAT_EQ(3.0f, viewer.GetXConfig().GetZoom());
    EXPECT_FLOAT_EQ(0.25f, viewer.GetYConfig().GetOffset());
    EXPECT_TRUE(viewer.IsVertical()) << "the orientation attribute carries no prefix";
    // The published name is the id, a dot, the prefix and the attribute name: "g" + "." +
    // "x_curve." + "x_zoom".
    SkinEngine::TICaptureParam* zoom = Find<SkinEngine::TICaptureParam>("g.x_curve.x_zoom");
    ASSERT_NE(nullptr, zoom);
    EXPECT_FLOAT_EQ(3.0f, zoom->GetValue());
    // The parameter's name does carry the prefix, although the attribute it starts from does not.
    // Its value is 1 for vertical and 0 for horizontal, and writing it turns the viewer.
    SkinEngine::TICaptureParam* orientation =
        Find<SkinEngine::TICaptureParam>("g.x_curve.orientation");
    ASSERT_NE(nullptr, orientation);
    EXPECT_FLOAT_EQ(1.0f, orientation->GetValue());
    orientation->SetValue(0.0f);
    EXPECT_FALSE(viewer.IsVertical());
    m_Data.GetModel().Clear();
}

TEST_F(SkinUIReadersTest, MeterValueIsReadOnly)
{
    Use({"m.value"});
    // Set before the reader runs, because the published default is taken from the viewer's
    // position at that moment.
    m_Param.SetValue(50.5f);
    DataModel::Controls::CParamViewer viewer(m_Param);
    std::unique_ptr<Containers::CNamedAttributes> attributes(Make({{"id", "m"}, {"zoom", "2"}}));
    EXPECT_TRUE(m_Handler.ReadMeterViewerOptions(viewer, *attributes));
    EXPECT_FLOAT_EQ(2.0f, viewer.GetZoom());
    EXPECT_EQ(nullptr, Find<SkinEngine::TICaptureParam>("m.value"));
    SkinEngine::TIConstCaptureParam* value = Find<SkinEngine::TIConstCaptureParam>("m.value");
    ASSERT_NE(nullptr, value);
    EXPECT_FLOAT_EQ(viewer.GetPosition(), value->GetValue());
    EXPECT_FLOAT_EQ(viewer.GetPosition(), value->GetInfo().GetDefault());
    m_Param.SetValue(1.0f);
    // The value is read live from the viewer: it follows the model parameter without the options
    // being read again.
    EXPECT_FLOAT_EQ(viewer.GetPosition(), value->GetValue());
    m_Data.GetModel().Clear();
}

TEST_F(SkinUIReadersTest, RowsOfTheRootTableGoWithTheSkinData)
{
    // A collection item's rows live in the outer table and are removed when the item unloads.
    Layout::CTableLayoutCell table(0, 0, 0, 0, 0, 0);
    CSkinUIElementsHandler::CHandlerState state;
    state.m_RootTable = &table;
    m_Handler.RestoreState(state);
    // No table element is open, so the row goes into the root table of the handler's state.
    EXPECT_TRUE(m_Handler.BuildTableRow(Containers::CNamedAttributes()));
    EXPECT_TRUE(m_Handler.EndTableRow());
    // Closing the row leaves it in the table. It is the unload below that takes it out, and that
    // has to happen while the table still exists.
    EXPECT_EQ(1, table.GetRowCount());
    m_Data.Unload();
    EXPECT_EQ(0, table.GetRowCount());
}

TEST_F(SkinUIReadersTest, PushedStateIsReadOnly)
{
    Use({"b.pushed"});
    GUITest::CTestLightWidget widget(0, 0, 10, 10);
    DataModel::GUIWidgets::CPushableWidgetState state(widget);
    std::unique_ptr<Containers::CNamedAttributes> attributes(Make({{"id", "b"}}));
    EXPECT_TRUE(m_Handler.ExposePushedState(*attributes, state));
    EXPECT_EQ(nullptr, Find<SkinEngine::TICaptureParam>("b.pushed")) << "the model cannot press it";
    SkinEngine::TIConstCaptureParam* pushed = Find<SkinEngine::TIConstCaptureParam>("b.pushed");
    ASSERT_NE(nullptr, pushed);
    EXPECT_STREQ("Pushed", pushed->GetInfo().GetName());
    // The range goes up to 2, although releasing and pressing here only give 0 and 1.
    EXPECT_FLOAT_EQ(2.0f, pushed->GetInfo().GetMax());
    EXPECT_FLOAT_EQ(0.0f, pushed->GetValue());
    // Pressed through the state object itself, since the model has no writable parameter for it.
    // The published value shows the change at once.
    state.SetPushed(true);
    EXPECT_FLOAT_EQ(1.0f, pushed->GetValue());
    m_Data.GetModel().Clear();
}

} // namespace
