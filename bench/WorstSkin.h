#pragma once
// The worst skin within every per-kind limit of Core/Limits.h: each kind of the build's budget
// is spent to just under its limit at once (formula text, widgets placed, collection items,
// objects, elements replayed, bytes expanded), with every widget on the same pixels so that a
// draw touches them all. The benches hold it to the cost bounds of a heavy skin.
//
// Its 3D variant (with3D) adds the 3D samples of the build, spent to the limit by wireframe
// surfaces (a smoothed stroke for each edge) of a history of the live curve that gains a row
// every 200 ms as the history skin's does, in one VIEW_3D over the given area, so that every
// draw of the editor draws them all again. The benches hold it to the history skin, the
// factory skin with a 3D landscape.
//
// Threads: the benchmark's thread only.

#include "Zephal/Core/Limits.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace Bench
{

// Surfaces of the 3D variant: the edge of each (samples per axis) and how many of them spend the
// build's 3D samples.
constexpr int kWorst3DSurfaceEdge = 32;
constexpr int kWorst3DSurfaces = static_cast<int>(Zephal::Core::Limits::kMaxBuild3DSamples /
                                                  (kWorst3DSurfaceEdge * kWorst3DSurfaceEdge));

// The 3D part: a VIEW_3D of width x height at the origin whose surfaces spend the build's 3D
// samples; modelElement gets the history they show, of liveCurve (null: a formula curve of its
// own, where no plug-in gives one).
inline std::string Worst3DContent(std::string& modelElement, int width, int height,
                                  const char* liveCurve)
{
    modelElement =
        std::string("<MODEL>") +
        (liveCurve != nullptr ? ""
                              : "<FORMULA_CURVE id=\"worst_curve\" formula=\"x\" x_min=\"0\" "
                                "x_max=\"1\"/>") +
        "<SURFACE_FROM_CURVE_OVER_TIME id=\"worst_history\" curve_id=\"" +
        (liveCurve != nullptr ? liveCurve : "worst_curve") +
        "\" duration_ms=\"5000\" refresh_time_ms=\"200\"/></MODEL>";
    const std::string edge = std::to_string(kWorst3DSurfaceEdge);
    std::string view = "<VIEW_3D h_position=\"0\" v_position=\"0\" width=\"" +
                       std::to_string(width) + "\" height=\"" + std::to_string(height) +
                       "\" transform.rx=\"60\" transform.rz=\"-30\">";
    for (int i = 0; i < kWorst3DSurfaces; ++i)
        view += "<COLOR_SURFACE_3D surface_id=\"worst_history\" y_scale=\"log\" "
                "draw_style=\"wireframe\" x_positions_count=\"" +
                edge + "\" y_positions_count=\"" + edge + "\"/>";
    return view + "</VIEW_3D>";
}

// The elements inside a SKIN (of any size, laid out as a layer stack); modelElement gets the
// MODEL part (its formulas, and the 3D variant's history). The 3D variant's view covers
// width x height; its history records liveCurve (see Worst3DContent).
inline std::string WorstSkinContent(std::string& modelElement, bool with3D = false, int width = 720,
                                    int height = 430, const char* liveCurve = "dsp.output_curve0")
{
    namespace Limits = Zephal::Core::Limits;
    std::string model3D;
    const std::string content3D = with3D ? Worst3DContent(model3D, width, height, liveCurve) : "";
    // Objects (and widgets: the view) the 3D part takes.
    const int objects3D = with3D ? kWorst3DSurfaces + 4 : 0;
    const int widgets3D = with3D ? 1 : 0;
    // Formula text: formulas at the length limit, as many as the budget takes (less one, for
    // the rest of the skin).
    const int formulaLength = Limits::kMaxFormulaLength - 16;
    const int formulas = static_cast<int>(Limits::kMaxBuildFormulaBytes / formulaLength) - 1;
    // As many tokens as the length holds, in groups so that no chain outgrows the nesting of
    // a formula's tree.
    std::string group = "(1";
    for (int i = 0; i < 100; ++i)
        group += "+1";
    group += ")";
    std::string formula = group;
    while (static_cast<int>(formula.size() + 1 + group.size()) <= formulaLength)
        formula += "+" + group;
    modelElement = "<MODEL><REPEAT count=\"" + std::to_string(formulas) +
                   "\"><FORMULA_PARAM id=\"f$index$\" formula=\"" + formula +
                   "\"/></REPEAT></MODEL>" + model3D;
    // Widgets: the most one skin places, less a few for the model's elements and the rest.
    const int widgets = Limits::kMaxSkinWidgets - 64 - widgets3D;
    // Items: the most one build makes, each with one persistent object; together with the
    // widgets they fill the objects of the build.
    const int items = static_cast<int>(std::min<int64_t>(
        Limits::kMaxBuildItems, Limits::kMaxBuildObjects - widgets - formulas - 64 - objects3D));
    // The objects left: persistent parameters of the skin's model.
    const int params = static_cast<int>(std::max<int64_t>(
        0, Limits::kMaxBuildObjects - widgets - items - formulas - 64 - objects3D));
    // Replays and expanded bytes: what is left of them spent on variables.
    const int64_t replaysLeft =
        Limits::kMaxBuildReplayedElements - widgets - items - formulas - params - 1000;
    const int64_t bytesLeft = Limits::kMaxBuildExpandedBytes - int64_t(formulas) * formulaLength -
                              int64_t(widgets) * 8 - int64_t(items + params) * 32 -
                              (int64_t(2) << 20);
    const int64_t valueLength = std::max<int64_t>(1, bytesLeft / replaysLeft - 24);
    // A REPEAT holds at most kMaxRepeatCount: repeats of repeats.
    const int64_t inner = std::min<int64_t>(Limits::kMaxRepeatCount, replaysLeft - 2);
    const int64_t outer = std::max<int64_t>(1, replaysLeft / (inner + 1));
    return "<REPEAT count=\"" + std::to_string(params) +
           "\"><PARAM id=\"q$index$\" max=\"1\" persistent=\"true\"/></REPEAT>"
           "<VARIABLE id=\"t\" value=\"" +
           std::string(static_cast<size_t>(valueLength), 'v') + "\"/><REPEAT count=\"" +
           std::to_string(outer) + "\"><REPEAT count=\"" + std::to_string(inner) +
           "\" index_name=\"j\"><VARIABLE id=\"v\" value=\"$t$\" override=\"true\"/></REPEAT>"
           "</REPEAT>"
           "<REPEAT count=\"" +
           std::to_string(widgets) +
           "\"><TEXT value=\"x\" width=\"1\" height=\"1\"/></REPEAT>"
           "<COLLECTION id=\"c\" count=\"" +
           std::to_string(items) +
           "\"><PARAM id=\"$item_id$.p\" persistent=\"true\"/></COLLECTION>" + content3D;
}

} // namespace Bench
