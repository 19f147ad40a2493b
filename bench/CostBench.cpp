// Costs that must follow the work: each case is measured at a small and a large size in the
// same run, and the large size's time per object is judged against the small one's (a cost
// that grows with the square of the size shows as a ratio near the ratio of the sizes):
// - the deferred-destruction queue: objects handed over inside a scope under two owners, one
//   owner taking its own back, the rest destroyed at the scope's end;
// - a collection's items dropped at once (its count set to 0) and the model closed, with every
//   item linked to one shared source parameter and without links, built from a model file as
//   a skin's model is;
// - a pointer move over an open menu of 50 and of 800 items, in a Kit menu window;
// - a formula parse, nested 32 and 256 levels deep (the nesting limit): closed groups, and
//   every level left open and followed by what cannot follow it (an error at each level).
// Thread CPU time of the calling thread; the best of a few runs.

#include "Bench.h"

#include "Platform/Kit/Kit.h"
#include "Platform/Kit/KitDriver.h"
#include "Platform/Kit/KitPresenter.h"
#include "Platform/Kit/NSMenu.h"
#include "Platform/Kit/NSWindow.h"
#include "Zephal/Core/DeferredDestruction.h"
#include "Zephal/Core/Limits.h"
#include "Zephal/CoreUtilities/MemMessageLog.h"
#include "Zephal/Math/FormulaParse.h"
#include "Zephal/SkinEngine/FindDynamicObject.h"
#include "Zephal/SkinEngine/SkinModel.h"
#include "Zephal/SkinEngine/SkinModelFactory.h"
#include "Zephal/SkinEngine/SkinParser.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace Bench
{

namespace
{

// The per-object time of the large size may be this many times the small size's.
constexpr double kTargetRatio = 2.0;

std::string Micro(double seconds)
{
    return Format("%.3f us", seconds * 1e6);
}

// The best of some runs of one measurement (seconds of thread CPU, as the measurement answers
// it, or a negative value on failure).
double Best(int runs, const std::function<double()>& measure)
{
    double best = -1;
    for (int i = 0; i < runs; ++i)
    {
        const double seconds = measure();
        if (seconds < 0)
            return -1;
        best = best < 0 ? seconds : std::min(best, seconds);
    }
    return best;
}

// One row: the large size's time per unit against the small size's (negative: failed).
void AddRatio(CTable& table, const std::string& item, const std::string& smallName, double perSmall,
              double perLarge)
{
    const bool ok = perSmall >= 0 && perLarge >= 0;
    const double ratio = ok && perSmall > 0 ? perLarge / perSmall : 0;
    table.Add({"Cost as it grows", item, ok ? Micro(perLarge) : "failed",
               ok ? Micro(perSmall) + " at " + smallName : "", ok ? Format("%.2f", ratio) : "",
               Format("<= %.1f", kTargetRatio), ok && ratio <= kTargetRatio ? "yes" : "no"});
}

// Per object: the small size's time per object as the reference, the large one's against it.
void AddPair(CTable& table, const std::string& item, int small, double smallSeconds, int large,
             double largeSeconds)
{
    const bool ok = smallSeconds >= 0 && largeSeconds >= 0;
    AddRatio(table, Format("%s, %d, per object", item.c_str(), large), Format("%d", small),
             ok ? smallSeconds / small : -1, ok ? largeSeconds / large : -1);
}

// --- The deferred-destruction queue ---

double DeferredDrain(int count)
{
    using Zephal::Core::CDeferredDestruction;
    int first = 0, second = 0;
    double start = 0;
    {
        CDeferredDestruction::CScope scope;
        start = ThreadSeconds();
        for (int i = 0; i < count; ++i)
            CDeferredDestruction::Destroy(std::make_unique<int>(i), i % 2 ? &first : &second);
        CDeferredDestruction::DestroyQueued(&first);
    }
    return ThreadSeconds() - start;
}

// --- Dropping a collection's items ---

// Builds the model, then answers the thread CPU of setting the count to 0 (drop) and of
// destroying the model with its items (close), or false.
bool DropItems(const std::string& folder, int count, bool linked, double* drop, double* close)
{
    const std::string path = folder + "/model.xml";
    if (std::FILE* file = std::fopen(path.c_str(), "w"))
    {
        std::fprintf(
            file,
            "<MODEL><PARAM id=\"src\" max=\"1\"/><COLLECTION id=\"c\" count=\"%d\" "
            "max_count=\"%d\"><PARAM id=\"$item_id$.q\" max=\"1\"/>%s</COLLECTION></MODEL>",
            count, count, linked ? "<PARAM_LINK from=\"src\" to=\"$item_id$.q\"/>" : "");
        std::fclose(file);
    }
    else
        return false;
    using namespace Zephal;
    CoreUtilities::CMemMessageLog log;
    SkinEngine::CSkinParser parser(&log);
    auto model = std::make_unique<SkinEngine::CSkinModel>(nullptr, nullptr, &log);
    bool built = false;
    {
        SkinEngine::CSkinModelFactory factory(&log, &parser, model.get());
        built = factory.Parse(path.c_str(), false);
    }
    SkinEngine::TICaptureParam* items = SkinEngine::FindDynamicObject<SkinEngine::TICaptureParam>(
        model->GetAllObjects(), "c.count", false);
    if (!built || items == nullptr || items->GetValue() != static_cast<float>(count))
        return false;
    double start = ThreadSeconds();
    items->SetValue(0.0f);
    *drop = ThreadSeconds() - start;
    if (items->GetValue() != 0.0f)
        return false;
    items->SetValue(static_cast<float>(count));
    start = ThreadSeconds();
    model.reset();
    *close = ThreadSeconds() - start;
    return true;
}

void RunDropRows(CTable& table)
{
    std::string folder = "/tmp/quorvane-cost-bench-XXXXXX";
    if (mkdtemp(&folder[0]) == nullptr)
        return;
    const int small = 1024, large = 8192;
    for (bool linked : {true, false})
    {
        double seconds[2][2] = {{-1, -1}, {-1, -1}}; // [size][drop, close]
        for (int s = 0; s < 2; ++s)
        {
            const int count = s == 0 ? small : large;
            seconds[s][0] = Best(3,
                                 [&]
                                 {
                                     double drop = 0, close = 0;
                                     if (!DropItems(folder, count, linked, &drop, &close))
                                         return -1.0;
                                     seconds[s][1] =
                                         seconds[s][1] < 0 ? close : std::min(seconds[s][1], close);
                                     return drop;
                                 });
        }
        const std::string what = linked ? "items each linked to one source" : "items, no links";
        AddPair(table, "count set to 0, " + what, small, seconds[0][0], large, seconds[1][0]);
        AddPair(table, "model closed, " + what, small, seconds[0][1], large, seconds[1][1]);
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

// --- A pointer move over an open menu ---

class CNoPresenter : public Platform::Kit::IKitPresenter
{
public:
    void OnWindowChanged(Platform::Kit::CNSWindow*) override {}
    void OnWindowDestroyed(Platform::Kit::CNSWindow*) override {}
    void OnWindowDisplayed(Platform::Kit::CNSWindow*,
                           const std::vector<Platform::Kit::NSRect>&) override
    {
    }
    void OnCursorChanged(Platform::Kit::CNSCursor*) override {}
};

// Thread CPU of one pointer move between two rows of the open menu (the mean of 200).
double MenuMove(Platform::Kit::CKitDriver& driver, int count)
{
    using namespace Platform::Kit;
    CNSMenu* menu = CNSMenu::New();
    for (int i = 0; i < count; ++i)
        menu->AddItemWithTitleText("Preset number " + std::to_string(i), nullptr, "");
    double seconds = -1;
    driver.ScriptModal(
        [&]
        {
            const std::vector<CNSWindow*> windows = CNSWindow::GetOrderedWindows();
            if (windows.empty())
                return;
            CNSWindow* window = windows.front();
            constexpr int kMoves = 200;
            const double start = ThreadSeconds();
            for (int i = 0; i < kMoves; ++i)
                driver.MouseMoved(window, 40, i % 2 ? 30 : 50);
            seconds = (ThreadSeconds() - start) / kMoves;
            driver.KeyDown(window, "\x1b");
        });
    menu->Track(NSMakeRect(20, 700, 1, 1), -1, "bench");
    Release(menu);
    return seconds;
}

void RunMenuRows(CTable& table)
{
    using namespace Platform::Kit;
    const bool kit = !IsInitialized();
    if (kit)
        Initialize();
    CNoPresenter presenter;
    SetPresenter(&presenter);
    {
        CKitDriver driver;
        const int small = 50, large = 800;
        const double a = Best(3, [&] { return MenuMove(driver, small); });
        const double b = Best(3, [&] { return MenuMove(driver, large); });
        // Per move, not per item: a move's cost does not grow with the menu.
        AddRatio(table, Format("pointer move over an open menu of %d items", large),
                 Format("%d items", small), a, b);
    }
    SetPresenter(nullptr);
    if (kit)
        Shutdown();
}

// --- A nested formula parsed ---

// Thread CPU of one parse of text (the mean of 20), or a negative value when the parse does not
// end as expected.
double ParseFormula(const std::string& text, bool parses)
{
    constexpr int kParses = 20;
    const double start = ThreadSeconds();
    for (int i = 0; i < kParses; ++i)
    {
        Zephal::Math::CFormulaParse parse(text.c_str());
        if ((parse.GetTree() != nullptr) != parses)
            return -1;
    }
    return (ThreadSeconds() - start) / kParses;
}

void RunFormulaRows(CTable& table)
{
    const int small = 32, large = Zephal::Core::Limits::kMaxNesting;
    const struct
    {
        const char* what;
        bool parses;
        std::string (*text)(int levels);
    } shapes[] = {
        {"closed groups", true,
         [](int levels)
         {
             const size_t count = static_cast<size_t>(levels);
             return std::string(count, '(') + "x" + std::string(count, ')');
         }},
        {"every level left open, then operators", false,
         [](int levels)
         {
             const size_t count = static_cast<size_t>(levels);
             return std::string(count, '(') + std::string(count, '+');
         }},
    };
    for (const auto& shape : shapes)
    {
        const std::string smallText = shape.text(small), largeText = shape.text(large);
        const double a = Best(5, [&] { return ParseFormula(smallText, shape.parses); });
        const double b = Best(5, [&] { return ParseFormula(largeText, shape.parses); });
        AddRatio(table, Format("formula parse, %s, %d levels, per level", shape.what, large),
                 Format("%d levels", small), a < 0 ? -1 : a / small, b < 0 ? -1 : b / large);
    }
}

} // namespace

void RunCostBenchmarks(CTable& table)
{
    const int small = 8192, large = 131072;
    const double a = Best(5, [&] { return DeferredDrain(small); });
    const double b = Best(5, [&] { return DeferredDrain(large); });
    AddPair(table, "deferred destruction, objects handed over in a scope", small, a, large, b);
    RunDropRows(table);
    RunMenuRows(table);
    RunFormulaRows(table);
}

} // namespace Bench
