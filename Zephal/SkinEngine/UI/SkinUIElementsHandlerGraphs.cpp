// The graph elements and the axes drawn with them: CURVE_GRAPH, XY_CURVES_GRAPH,
// SURFACE_COLORMAP_2DPLOT, GRID, CURVE_GRID, RULER, CURVE_XSCALE, CURVE_YSCALE and COLOR_SCALE.
//
// Every builder runs the same sequence: a text style scope (so a colour attribute whose default
// is the current colour takes the element's own "text_color"), the widget made on the model's
// fallback object(s), the identifier binding(s) queued, the viewer readers, the drawer
// attributes in the order of the element's table, the drawer size (the given "width" and
// "height", 0 for an absent one, which the layout cell then sizes), the drawer properties
// offered to the model as "<id>.<property>", and the placement as a widget that ignores the
// mouse unless "mouse_sensitive" is "true". A failed step fails the element; the other steps
// still run.
//
// Bounds: a "sample_rate" that is not a finite number reads as 1.0, and one that would take
// more than 16,384 samples along the drawer's sampled extent is lowered to that count; the
// graph keeps the rate the skin asked for and bounds it again whenever its drawer is resized
// (so a graph sized by its layout cell is bounded by the size it gets). A colour map whose rate
// asks for more than 4 samples per pixel (its drawer's bound) gets a warning.
// The number of points of an XY graph, from the attribute or written through the model, is held
// to 0..16,384.
#include "Zephal/SkinEngine/UI/SkinUIElementsHandler.h"

#include "Zephal/DataModel/GUIWidgets/GUIColorScaleViewer.h"
#include "Zephal/DataModel/GUIWidgets/GUICurveGridViewer.h"
#include "Zephal/DataModel/GUIWidgets/GUICurveViewer.h"
#include "Zephal/DataModel/GUIWidgets/GUIGrid.h"
#include "Zephal/DataModel/GUIWidgets/GUIRuler.h"
#include "Zephal/DataModel/GUIWidgets/GUISurfaceColorMap.h"
#include "Zephal/DataModel/GUIWidgets/GUIXCurveRuler.h"
#include "Zephal/DataModel/GUIWidgets/GUIYCurveRuler.h"
#include "Zephal/DataModel/GUIWidgets/XYCurvesViewer.h"
#include "Zephal/DataModel/Objects/ParamValueToText.h"
#include "Zephal/Graphics/ColorAttribute.h"
#include "Zephal/SkinEngine/PropertyParams.h"

#include <cmath>

namespace Zephal
{
namespace SkinEngine
{
using Containers::IConstNamedAttributes;
using DataModel::Objects::CEnumToText;
using DataModel::Objects::IConstParamInfo;
namespace W = DataModel::GUIWidgets;

namespace
{

const float kMaxExtraPixels = 2147483648.0f; // 2^31, the published upper bound
const int kMaxSamples = 16384;
const int kMaxXYPositions = 16384;

// "sample_rate": non-finite reads as 1.0.
float ReadSampleRate(const IConstNamedAttributes& attributes)
{
    const float rate = Containers::GetFloatAttribute(attributes, "sample_rate", 1.0f);
    return std::isfinite(rate) ? rate : 1.0f;
}

// At most kMaxSamples samples along the extent (an empty extent counts as 1 pixel).
float BoundSampleRate(float rate, int extent)
{
    const double length = extent > 1 ? double(extent) : 1.0;
    if (double(rate) * length > double(kMaxSamples))
    {
        return static_cast<float>(double(kMaxSamples) / length);
    }
    return rate;
}

// A graph widget whose drawer samples at the asked rate, bounded by its current extent (the
// sampled length of a curve graph, the longer side of a colour map).
template <class Widget, class Drawer> class TBoundedRateGraph : public Widget
{
public:
    template <class Source>
    explicit TBoundedRateGraph(Source& source)
        : Widget(source), m_Rate(1.0f), m_OnSize(this, &TBoundedRateGraph::ApplyRate)
    {
        GetDrawer().GetSizeEvents().AddListener(m_OnSize);
    }
    ~TBoundedRateGraph() override { GetDrawer().GetSizeEvents().RemoveListener(&m_OnSize); }

    void SetRequestedRate(float rate)
    {
        m_Rate = rate;
        ApplyRate();
    }

private:
    Drawer& GetDrawer();
    int GetExtent();
    void ApplyRate() { GetDrawer().SetSampleRate(BoundSampleRate(m_Rate, GetExtent())); }

    float m_Rate;
    Core::TCommand<TBoundedRateGraph> m_OnSize;
};

typedef TBoundedRateGraph<W::CGUICurveViewer, W::CCurveGraphics> CBoundedCurveGraph;
typedef TBoundedRateGraph<W::CGUISurfaceColorMap, W::CGUISurfaceColorMapDrawer> CBoundedColorMap;

template <> W::CCurveGraphics& CBoundedCurveGraph::GetDrawer()
{
    return GetCurveGraphics();
}
template <> int CBoundedCurveGraph::GetExtent()
{
    const Core::C2DSize size = GetCurveGraphics().GetSize();
    return GetViewer().IsVertical() ? size.height : size.width;
}
template <> W::CGUISurfaceColorMapDrawer& CBoundedColorMap::GetDrawer()
{
    return GetColorMapDrawer();
}
template <> int CBoundedColorMap::GetExtent()
{
    const Core::C2DSize size = GetColorMapDrawer().GetSize();
    return size.width > size.height ? size.width : size.height;
}

int BoundPositions(int count)
{
    return count < 0 ? 0 : (count > kMaxXYPositions ? kMaxXYPositions : count);
}

DataModel::Objects::IParamValueToText* NoTexts()
{
    return nullptr;
}

// A read-only extra-pixels value of a drawer, relaying the drawer's change event.
template <class Drawer>
bool ExposeExtraPixels(CSkinUIElementsHandler& handler, const IConstNamedAttributes& attributes,
                       Drawer& drawer, const char* property, float (Drawer::*getter)() const,
                       Core::IEventProvider& changed)
{
    return handler.ExposeDerived(
        attributes, property, nullptr, IConstParamInfo::kInteger, 0.0f, kMaxExtraPixels, NoTexts,
        (drawer.*getter)(),
        [&]
        {
            return new TConstPropertyParam<Drawer, float>(&drawer, getter, ObjectEvent(changed),
                                                          nullptr, nullptr);
        },
        &CSkinUIElementsHandler::AddConstDerivedParam);
}

template <class Drawer>
bool ExposeBothExtraPixels(CSkinUIElementsHandler& handler, const IConstNamedAttributes& attributes,
                           Drawer& drawer, Core::IEventProvider& changed)
{
    const bool x = ExposeExtraPixels(handler, attributes, drawer, "x_extra_pixels",
                                     &Drawer::GetXExtraPixels, changed);
    const bool y = ExposeExtraPixels(handler, attributes, drawer, "y_extra_pixels",
                                     &Drawer::GetYExtraPixels, changed);
    return x && y;
}

// A read-write "anti_alias" of a drawer ("Off;On"); the wrapper notifies its own writes.
template <class Drawer>
bool ExposeAntiAlias(CSkinUIElementsHandler& handler, const IConstNamedAttributes& attributes,
                     Drawer& drawer, bool (Drawer::*getter)() const, void (Drawer::*setter)(bool))
{
    return handler.ExposeDerived(
        attributes, "anti_alias", nullptr, IConstParamInfo::kBoolean, 0.0f, 1.0f,
        [] { return new CEnumToText("Off;On", 0); }, (drawer.*getter)() ? 1.0f : 0.0f,
        [&]
        {
            return new TPropertyParam<Drawer, bool>(&drawer, getter, setter, nullptr, nullptr,
                                                    nullptr, nullptr, nullptr);
        },
        &CSkinUIElementsHandler::AddDerivedParam);
}

// An int property of an XY graph (Value int, or the graph style enumeration written as an int).
template <class Value>
bool ExposeXYGraphInt(CSkinUIElementsHandler& handler, const IConstNamedAttributes& attributes,
                      W::CXYCurvesGraphics& graphics, const char* property,
                      Value (W::CXYCurvesGraphics::*getter)() const,
                      void (W::CXYCurvesGraphics::*setter)(Value), float max, const char* texts)
{
    return handler.ExposeDerived(
        attributes, property, nullptr, IConstParamInfo::kInteger, 0.0f, max,
        [texts]() -> DataModel::Objects::IParamValueToText*
        { return texts != nullptr ? new CEnumToText(texts, 0) : nullptr; },
        static_cast<float>((graphics.*getter)()),
        [&]
        {
            return new TEnumPropertyParam<W::CXYCurvesGraphics, Value>(
                &graphics, getter, setter, nullptr, nullptr, nullptr, nullptr, nullptr);
        },
        &CSkinUIElementsHandler::AddDerivedParam);
}

// Steps 5 of the common sequence: the given size (0 for an absent dimension) to the drawer.
struct CGraphSize
{
    int width;
    int height;
    bool autoWidth() const { return width == -1; }
    bool autoHeight() const { return height == -1; }
    Core::C2DSize ToSize() const
    {
        return Core::C2DSize(autoWidth() ? 0 : width, autoHeight() ? 0 : height);
    }
};

CGraphSize ReadGraphSize(const IConstNamedAttributes& attributes)
{
    return CGraphSize{Containers::GetIntAttribute(attributes, "width", -1),
                      Containers::GetIntAttribute(attributes, "height", -1)};
}

Graphics::CColor ReadColor(const IConstNamedAttributes& attributes, const char* name,
                           const Graphics::CColor& defaultColor)
{
    return Containers::GetColorAttribute(attributes, name, defaultColor);
}

// The drawer attributes GRID and CURVE_GRID share.
void ReadGridDrawerOptions(CSkinUIElementsHandler& handler, W::CGridGraphics& grid,
                           const IConstNamedAttributes& attributes)
{
    const Graphics::CColor current =
        CSkinUIElementsHandler::UnpackColor(handler.GetCurrentTextColor());
    grid.SetOriginColor(ReadColor(attributes, "origin_color", current));
    grid.SetOriginPenStyle(CSkinUIElementsHandler::ReadLineStyle(attributes, "origin_pen_style"));
    const Graphics::CColor color = ReadColor(attributes, "color", current);
    grid.SetColor(color);
    grid.SetPenStyle(CSkinUIElementsHandler::ReadLineStyle(attributes, "pen_style"));
    // Subdivisions follow the grid's own colour, not the inherited one.
    grid.SetSubdivColor(ReadColor(attributes, "subdiv_color", color));
    grid.SetSubdivPenStyle(CSkinUIElementsHandler::ReadLineStyle(attributes, "subdiv_pen_style"));
    grid.SetXSubdivCount(Containers::GetIntAttribute(attributes, "x_subdiv_count", 0));
    grid.SetYSubdivCount(Containers::GetIntAttribute(attributes, "y_subdiv_count", 0));
}

// The rest GRID and CURVE_GRID share: the drawer attributes, the size, the extra pixels and the
// placement (true when the extra pixels and the placement succeed).
bool PlaceGrid(CSkinUIElementsHandler& handler, GUI::ILightWidget* widget, W::CGridGraphics& grid,
               const IConstNamedAttributes& attributes)
{
    ReadGridDrawerOptions(handler, grid, attributes);
    const CGraphSize size = ReadGraphSize(attributes);
    grid.SetSize(size.ToSize());
    const bool pixels = ExposeBothExtraPixels(handler, attributes, grid, grid.GetChangedEvents());
    const bool placed = handler.PlaceWidget(widget, attributes, false, size.ToSize(),
                                            size.autoWidth(), size.autoHeight(), true);
    return pixels && placed;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Curves and surfaces

bool CSkinUIElementsHandler::ReadSurfaceViewerOptions(const IConstNamedAttributes& attributes,
                                                      DataModel::Controls::ISurfaceViewer& viewer,
                                                      const char* prefix)
{
    const Core::CCharString base(prefix != nullptr ? prefix : "");
    Core::CCharString x(base), y(base), z(base);
    x.Append("x_");
    y.Append("y_");
    z.Append("z_");
    const bool okX = ReadParamViewerOptions(attributes, viewer.GetXConfig(), x.GetString());
    const bool okY = ReadParamViewerOptions(attributes, viewer.GetYConfig(), y.GetString());
    const bool okZ = ReadParamViewerOptions(attributes, viewer.GetZConfig(), z.GetString());
    return okX && okY && okZ;
}

bool CSkinUIElementsHandler::BuildCurveGraph(const IConstNamedAttributes& attributes)
{
    PushTextStyle(attributes);
    CBoundedCurveGraph* widget = new CBoundedCurveGraph(m_SkinData->GetModel().GetFallbackCurve());
    BindCurveId(widget->GetViewer(), attributes);
    const bool reader = ReadCurveViewerOptions(attributes, widget->GetViewer(), nullptr);

    W::CCurveGraphics& graphics = widget->GetCurveGraphics();
    graphics.SetColor(ReadColor(attributes, "color", UnpackColor(GetCurrentTextColor())));
    graphics.SetPenStyle(ReadLineStyle(attributes, "pen_style"));
    graphics.SetGraphStyle(Containers::IsAttributeEqual(attributes, "graph_style", "bargraph") ? 1
                                                                                               : 0);
    graphics.SetAntiAlias(!Containers::IsAttributeEqual(attributes, "anti_alias", "false"));
    const CGraphSize size = ReadGraphSize(attributes);
    graphics.SetSize(size.ToSize());
    widget->SetRequestedRate(ReadSampleRate(attributes));

    const bool pixels =
        ExposeBothExtraPixels(*this, attributes, graphics, graphics.GetChangedEvents());
    const bool antiAlias =
        ExposeAntiAlias(*this, attributes, graphics, &W::CCurveGraphics::IsAntiAlias,
                        &W::CCurveGraphics::SetAntiAlias);
    const bool placed = PlaceWidget(widget, attributes, false, size.ToSize(), size.autoWidth(),
                                    size.autoHeight(), true);
    return reader && pixels && antiAlias && placed;
}

bool CSkinUIElementsHandler::BuildXYCurvesGraph(const IConstNamedAttributes& attributes)
{
    PushTextStyle(attributes);
    ISkinModel& model = m_SkinData->GetModel();
    W::CXYCurvesViewer* widget =
        new W::CXYCurvesViewer(model.GetFallbackCurve(), model.GetFallbackCurve());
    BindCurveId(widget->GetXCurveViewer(), attributes, "x_");
    BindCurveId(widget->GetYCurveViewer(), attributes, "y_");
    const bool readerX = ReadCurveViewerOptions(attributes, widget->GetXCurveViewer(), "x_curve.");
    const bool readerY = ReadCurveViewerOptions(attributes, widget->GetYCurveViewer(), "y_curve.");

    W::CXYCurvesGraphics& graphics = widget->GetXYCurvesGraphics();
    graphics.SetColor(ReadColor(attributes, "color", UnpackColor(GetCurrentTextColor())));
    graphics.SetPenStyle(ReadLineStyle(attributes, "pen_style"));
    graphics.SetGraphStyle(Containers::IsAttributeEqual(attributes, "graph_style", "curve")
                               ? W::CXYCurvesGraphics::kCurve
                               : W::CXYCurvesGraphics::kDots);
    graphics.SetAntiAlias(!Containers::IsAttributeEqual(attributes, "anti_alias", "false"));
    graphics.SetPositionsCount(
        BoundPositions(Containers::GetIntAttribute(attributes, "positions_count", 1024)));
    const CGraphSize size = ReadGraphSize(attributes);
    graphics.SetSize(size.ToSize());

    const bool pixels =
        ExposeBothExtraPixels(*this, attributes, graphics, graphics.GetViewChangedEvent());
    const bool antiAlias =
        ExposeAntiAlias(*this, attributes, graphics, &W::CXYCurvesGraphics::GetAntiAlias,
                        &W::CXYCurvesGraphics::SetAntiAlias);
    const bool style = ExposeXYGraphInt(*this, attributes, graphics, "graph_style",
                                        &W::CXYCurvesGraphics::GetGraphStyle,
                                        &W::CXYCurvesGraphics::SetGraphStyle, 1.0f, "Dots;Curve");
    const bool positions = ExposeXYGraphInt(
        *this, attributes, graphics, "positions_count", &W::CXYCurvesGraphics::GetPositionsCount,
        &W::CXYCurvesGraphics::HoldPositionsCount, kMaxExtraPixels, nullptr);
    const bool placed = PlaceWidget(widget, attributes, false, size.ToSize(), size.autoWidth(),
                                    size.autoHeight(), true);
    return readerX && readerY && pixels && antiAlias && style && positions && placed;
}

bool CSkinUIElementsHandler::BuildSurfaceColormap2DPlot(const IConstNamedAttributes& attributes)
{
    PushTextStyle(attributes);
    CBoundedColorMap* widget = new CBoundedColorMap(m_SkinData->GetModel().GetFallbackSurface());
    BindSurfaceId(widget->GetViewer(), attributes);
    const bool reader = ReadSurfaceViewerOptions(attributes, widget->GetViewer(), nullptr);

    W::CGUISurfaceColorMapDrawer& drawer = widget->GetColorMapDrawer();
    drawer.SetLowColor(ReadColor(attributes, "low_color", Graphics::CColor(0, 0, 0)));
    drawer.SetHighColor(ReadColor(attributes, "high_color", Graphics::CColor(255, 255, 255)));
    drawer.SetAntiAlias(!Containers::IsAttributeEqual(attributes, "anti_alias", "false"));
    const CGraphSize size = ReadGraphSize(attributes);
    drawer.SetSize(size.ToSize());
    // The rate samples both axes: the longer one bounds it.
    const float rate = ReadSampleRate(attributes);
    widget->SetRequestedRate(rate);
    if (double(rate) * rate > W::CGUISurfaceColorMapDrawer::kMaxSamplesPerPixel && m_Log != nullptr)
    {
        // The drawer samples no finer than its stretch can show; say so once.
        Core::CCharString message(m_Parser != nullptr ? m_Parser->GetCurrentElementName()
                                                      : "SURFACE_COLORMAP_2DPLOT");
        message.Append(", sample_rate lowered: a colour map takes at most 4 samples per pixel");
        m_Log->AddMessage(Core::IMessageLog::kWarning, message.GetString(), 0);
    }

    const bool pixels = ExposeBothExtraPixels(*this, attributes, drawer, drawer.GetChangedEvents());
    const bool placed = PlaceWidget(widget, attributes, false, size.ToSize(), size.autoWidth(),
                                    size.autoHeight(), true);
    return reader && pixels && placed;
}

// ---------------------------------------------------------------------------------------------
// Grids, rulers and scales

bool CSkinUIElementsHandler::BuildGrid(const IConstNamedAttributes& attributes)
{
    PushTextStyle(attributes);
    const IConstParamInfo& fallback = m_SkinData->GetModel().GetFallbackParam().GetInfo();
    W::CGUIGrid* widget = new W::CGUIGrid(fallback, fallback);
    W::CGridGraphics& grid = widget->GetGridGraphics();
    // The readers' answers are not used: a grid axis that cannot be set up still draws.
    const bool hasX = attributes.GetValue("x_param_info_id") != nullptr;
    if (hasX)
    {
        BindParamInfoId(widget->GetXConfig(), attributes, "x_");
        ReadParamViewerOptions(attributes, widget->GetXConfig(), "x_");
    }
    else
    {
        grid.SetXLinesEnabled(false);
    }
    const bool hasY = attributes.GetValue("y_param_info_id") != nullptr;
    if (hasY)
    {
        BindParamInfoId(widget->GetYConfig(), attributes, "y_");
        ReadParamViewerOptions(attributes, widget->GetYConfig(), "y_");
    }
    else
    {
        grid.SetYLinesEnabled(false);
    }
    if (!hasX && !hasY && m_Log != nullptr)
    {
        Core::CCharString message(m_Parser != nullptr ? m_Parser->GetCurrentElementName() : "GRID");
        message.Append(", not connected to any parameter information (x or y)");
        m_Log->AddMessage(Core::IMessageLog::kWarning, message.GetString(), 0);
    }
    return PlaceGrid(*this, widget, grid, attributes);
}

bool CSkinUIElementsHandler::BuildCurveGrid(const IConstNamedAttributes& attributes)
{
    PushTextStyle(attributes);
    W::CGUICurveGridViewer* widget =
        new W::CGUICurveGridViewer(m_SkinData->GetModel().GetFallbackCurve());
    BindCurveId(widget->GetViewer(), attributes);
    const bool reader = ReadCurveViewerOptions(attributes, widget->GetViewer(), nullptr);
    W::CGridGraphics& grid = widget->GetGridGraphics();
    const bool placed = PlaceGrid(*this, widget, grid, attributes);
    return reader && placed;
}

bool CSkinUIElementsHandler::BuildRuler(const IConstNamedAttributes& attributes)
{
    PushTextStyle(attributes);
    W::CGUIRuler* widget = new W::CGUIRuler(m_SkinData->GetModel().GetFallbackParam().GetInfo());
    BindParamInfoId(widget->GetConfig(), attributes);
    const bool reader = ReadParamViewerOptions(attributes, widget->GetConfig(), nullptr);
    W::CGUIRulerGraphics& ruler = widget->GetRulerGraphics();
    // Its answer is not used: labels in the default format are still labels.
    m_ModelFactory.ReadValueTextOptions(ruler.GetTextViewer().GetFormatter(), attributes);
    ruler.SetColor(ReadColor(attributes, "color", UnpackColor(GetCurrentTextColor())));
    const int margin = Containers::GetIntAttribute(attributes, "margin", 0);
    const bool vertical = Containers::IsAttributeEqual(attributes, "orientation", "vertical");
    if (vertical)
    {
        ruler.SetVertical(1);
    }
    ruler.SetMargin(
        Containers::GetIntAttribute(attributes, vertical ? "v_margin" : "h_margin", margin));
    ruler.SetCenter(Containers::IsAttributeEqual(
        attributes, vertical ? "text_v_align" : "text_h_align", "center"));
    ruler.SetFont(GetCurrentFont());
    ruler.FitHeightToText();
    // The height is never left to the layout cell: one label line unless given.
    const CGraphSize given = ReadGraphSize(attributes);
    Core::C2DSize size = ruler.GetSize();
    if (!given.autoWidth())
    {
        size.width = given.width;
    }
    if (!given.autoHeight())
    {
        size.height = given.height;
    }
    ruler.SetSize(size);
    const bool placed =
        PlaceWidget(widget, attributes, false, size, given.autoWidth(), false, true);
    return reader && placed;
}

// CURVE_XSCALE and CURVE_YSCALE: the labels of one axis of a curve viewer.
template <class Ruler>
static bool BuildCurveScale(CSkinUIElementsHandler& handler,
                            const IConstNamedAttributes& attributes, const char* marginName,
                            const char* alignName)
{
    handler.PushTextStyle(attributes);
    Ruler* widget = new Ruler(handler.GetSkinData().GetModel().GetFallbackCurve());
    handler.BindCurveId(widget->GetViewer(), attributes);
    const bool reader = handler.ReadCurveViewerOptions(attributes, widget->GetViewer(), nullptr);
    W::CGUIRulerGraphics& ruler = widget->GetRulerGraphics();
    const bool texts = handler.GetModelFactory().ReadValueTextOptions(
        ruler.GetTextViewer().GetFormatter(), attributes);
    ruler.SetColor(ReadColor(attributes, "color",
                             CSkinUIElementsHandler::UnpackColor(handler.GetCurrentTextColor())));
    // "margin" is a RULER attribute only.
    ruler.SetMargin(Containers::GetIntAttribute(attributes, marginName, 0));
    ruler.SetCenter(Containers::IsAttributeEqual(attributes, alignName, "center"));
    ruler.SetFont(handler.GetCurrentFont());
    const CGraphSize size = ReadGraphSize(attributes);
    ruler.SetSize(size.ToSize());
    const bool placed = handler.PlaceWidget(widget, attributes, false, size.ToSize(),
                                            size.autoWidth(), size.autoHeight(), true);
    return reader && texts && placed;
}

bool CSkinUIElementsHandler::BuildCurveXScale(const IConstNamedAttributes& attributes)
{
    return BuildCurveScale<W::CGUIXCurveRuler>(*this, attributes, "h_margin", "text_h_align");
}

bool CSkinUIElementsHandler::BuildCurveYScale(const IConstNamedAttributes& attributes)
{
    return BuildCurveScale<W::CGUIYCurveRuler>(*this, attributes, "v_margin", "text_v_align");
}

bool CSkinUIElementsHandler::BuildColorScale(const IConstNamedAttributes& attributes)
{
    PushTextStyle(attributes);
    W::CGUIColorScaleViewer* widget =
        new W::CGUIColorScaleViewer(m_SkinData->GetModel().GetFallbackParam().GetInfo());
    BindParamInfoId(widget->GetConfig(), attributes);
    const bool reader = ReadParamViewerOptions(attributes, widget->GetConfig(), nullptr);
    W::CColorScaleGraphics& scale = widget->GetColorScaleGraphics();
    scale.SetLowColor(ReadColor(attributes, "low_color", Graphics::CColor(0, 0, 0)));
    scale.SetHighColor(ReadColor(attributes, "high_color", Graphics::CColor(255, 255, 255)));
    if (Containers::IsAttributeEqual(attributes, "orientation", "vertical"))
    {
        scale.SetVertical(1);
    }
    const CGraphSize size = ReadGraphSize(attributes);
    scale.SetSize(size.ToSize());
    const bool placed = PlaceWidget(widget, attributes, false, size.ToSize(), size.autoWidth(),
                                    size.autoHeight(), true);
    return reader && placed;
}

void CSkinUIElementsHandler::RegisterGraphElements(CSkinParser& parser)
{
    static const struct
    {
        const char* element;
        StartMember member;
    } kElements[] = {
        {"CURVE_GRAPH", &CSkinUIElementsHandler::BuildCurveGraph},
        {"XY_CURVES_GRAPH", &CSkinUIElementsHandler::BuildXYCurvesGraph},
        {"SURFACE_COLORMAP_2DPLOT", &CSkinUIElementsHandler::BuildSurfaceColormap2DPlot},
        {"GRID", &CSkinUIElementsHandler::BuildGrid},
        {"CURVE_GRID", &CSkinUIElementsHandler::BuildCurveGrid},
        {"RULER", &CSkinUIElementsHandler::BuildRuler},
        {"CURVE_XSCALE", &CSkinUIElementsHandler::BuildCurveXScale},
        {"CURVE_YSCALE", &CSkinUIElementsHandler::BuildCurveYScale},
        {"COLOR_SCALE", &CSkinUIElementsHandler::BuildColorScale},
    };
    for (const auto& entry : kElements)
    {
        RegisterElementStartMember(parser, entry.element, this, entry.member);
        RegisterElementEndMember(parser, entry.element, this, &CSkinUIElementsHandler::EndWidget);
    }
}

} // namespace SkinEngine
} // namespace Zephal
