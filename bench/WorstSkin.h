#pragma once
// The worst skin within every per-kind limit of Core/Limits.h: each kind of the build's budget
// is spent to just under its limit at once (formula text, widgets placed, collection items,
// objects, elements replayed, bytes expanded), with every widget on the same pixels so that a
// draw touches them all. The benches hold it to the cost bounds of a heavy skin.
//
// Threads: the benchmark's thread only.

#include "Zephal/Core/Limits.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace Bench
{

// The elements inside a SKIN (of any size, laid out as a layer stack); modelElement gets the
// MODEL part (its formulas).
inline std::string WorstSkinContent(std::string& modelElement)
{
    namespace Limits = Zephal::Core::Limits;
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
                   "\"/></REPEAT></MODEL>";
    // Widgets: the most one skin places, less a few for the model's elements and the rest.
    const int widgets = Limits::kMaxSkinWidgets - 64;
    // Items: the most one build makes, each with one persistent object; together with the
    // widgets they fill the objects of the build.
    const int items = static_cast<int>(std::min<int64_t>(
        Limits::kMaxBuildItems, Limits::kMaxBuildObjects - widgets - formulas - 64));
    // The objects left: persistent parameters of the skin's model.
    const int params = static_cast<int>(
        std::max<int64_t>(0, Limits::kMaxBuildObjects - widgets - items - formulas - 64));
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
           "\"><PARAM id=\"$item_id$.p\" persistent=\"true\"/></COLLECTION>";
}

} // namespace Bench
