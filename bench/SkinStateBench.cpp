// Large skin states and collections (thread CPU time of the calling thread):
// - a skin model with 65,536 persistent parameters (the most items a stored list may hold):
//   its state saved into an instance state document and printed as text, then that text
//   loaded and the state restored into the model, against 1 s each;
// - a skin whose COLLECTION makes 1,000 TEXT items (just under the widget limit), loaded as
//   the editor loads it (pre-parse, then create, in a headless Kit window, until the run loop
//   is idle) and closed again, against 0.5 s each.

#include "Bench.h"

#include "Platform/Kit/Kit.h"
#include "Platform/Kit/KitDriver.h"
#include "Platform/Kit/NSView.h"
#include "Platform/Kit/NSWindow.h"
#include "Zephal/DataModel/Objects/CaptureParam.h"
#include "Zephal/GUI/OSX/WidgetAdapter.h"
#include "Zephal/GUI/ResourcesManager.h"
#include "Zephal/Serialization/XmlDataObject.h"
#include "Zephal/SkinEngine/SkinModel.h"
#include "Zephal/SkinEngine/UI/GUISkinWindow.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

namespace Bench
{

namespace
{

const int kStateItems = 65536;
const int kCollectionItems = 1000;

std::string Seconds(double seconds)
{
    return Format("%.3f s", seconds);
}

// When ok is false, the time cell reads "failed" and the verdict is "no" however short the
// measured time was.
void AddRow(CTable& table, const std::string& item, double seconds, double target, bool ok)
{
    // The verdict compares the unrounded time, so 1.0004 s against a target of 1.0 prints as
    // "1.000 s" and still gets "no".
    table.Add({"Skin state and collections", item, ok ? Seconds(seconds) : "failed", "", "",
               Format("<= %.1f s", target), ok && seconds <= target ? "yes" : "no"});
}

// One model serves both rows: it is filled outside the timed parts, saved to text, then restored
// from that same text.
void RunStateRows(CTable& table)
{
    using Zephal::DataModel::Objects::CCaptureParam;
    Zephal::SkinEngine::CSkinModel model(nullptr, nullptr);
    bool made = true;
    for (int i = 0; i < kStateItems; ++i)
    {
        const std::string id = "voice" + std::to_string(i) + ".gain";
        CCaptureParam* param = new CCaptureParam;
        param->GetInfo().SetMax(100.0f);
        // The values cycle through 0 to 99, below the maximum of 100 set above: item 150 gets 50.
        param->SetValue(static_cast<float>(i % 100));
        // made comes last in the chain, so each parameter is still added after an earlier failure,
        // while a single failure keeps the result false to the end.
        made = model.AddParam(id.c_str(), param, 1, 1) && model.MakePersistent(id.c_str(), false) &&
               made;
    }
    model.Enable(true);

    double start = ThreadSeconds();
    // Declared outside the block because the restore below reads it after the saving document is
    // gone.
    std::string text;
    bool saved = false;
    {
        Zephal::Serialization::CXmlDataObject document("Preset", 0);
        // Starts as null because a failed Serialize skips SaveToString, and the check below must
        // then find nothing to copy or free.
        char* printed = nullptr;
        saved = model.Serialize(document) && document.SaveToString(printed);
        if (printed != nullptr)
        {
            text = printed;
            delete[] printed;
        }
    }
    // Read after the block closes, so the time also covers copying the text and destroying the
    // document.
    const double save = ThreadSeconds() - start;

    start = ThreadSeconds();
    bool restored = false;
    {
        Zephal::Serialization::CXmlDataObject document("Preset", 0);
        restored = document.LoadFromMemory(text.data(), static_cast<int>(text.size())) &&
                   model.DeSerialize(document);
    }
    const double restore = ThreadSeconds() - start;

    const std::string item = Format("%d persistent parameters", kStateItems);
    // A failed setup marks both rows as failed, since their times would then not be for the full
    // number of parameters.
    AddRow(table, item + ", state saved to text", save, 1.0, made && saved);
    AddRow(table, item + ", state restored from text", restore, 1.0, made && restored);
}

void RunCollectionRows(CTable& table)
{
    std::string folder = "/tmp/quorvane-skin-bench-XXXXXX";
    // mkdtemp writes the unique name over the X characters in place, hence the writable buffer. On
    // failure the function returns without adding its rows.
    if (mkdtemp(&folder[0]) == nullptr)
        return;
    const std::string path = folder + "/collection.xml";
    if (std::FILE* file = std::fopen(path.c_str(), "w"))
    {
        std::fprintf(file,
                     "<SKIN width=\"400\" height=\"300\"><COLUMN>"
                     "<COLLECTION id=\"items\" count=\"%d\"><TEXT value=\"item $item_id$\"/>"
                     "</COLLECTION></COLUMN></SKIN>",
                     kCollectionItems);
        std::fclose(file);
    }

    // Remembers whether this function starts the Kit, so that it shuts down only what it started
    // and leaves a caller's Kit running.
    const bool kit = !Platform::Kit::IsInitialized();
    if (kit)
        Platform::Kit::Initialize();
    {
        // The block makes the driver go out of scope before the Kit is shut down.
        Platform::Kit::CKitDriver driver;
        Platform::Kit::CNSWindow* window = Platform::Kit::CNSWindow::New(
            Platform::Kit::CNSWindow::GetNSWindowClass(),
            Platform::Kit::NSMakeRect(100, 100, 400, 300), Platform::Kit::kNSTitledWindowMask);
        // Closing the window must not drop its reference, because the explicit Release after Close
        // does that.
        window->SetReleasedWhenClosed(false);
        {
            // This inner scope destroys the skin and its parent adapter while the window still
            // exists.
            Zephal::GUI::CWidgetAdapter parent(window->GetContentView());
            Zephal::SkinEngine::CGUISkinWindow skin;
            skin.SetShowReport(false);

            double start = ThreadSeconds();
            // CreateSkin runs only if the pre-parse returned a result.
            const bool loaded = skin.PreParseSkin(path.c_str()) != nullptr &&
                                skin.CreateSkin(parent, path.c_str(), true);
            // Pumped before the clock is read, so work the load left to the run loop counts as
            // load time.
            driver.PumpUntilIdle();
            const double load = ThreadSeconds() - start;

            start = ThreadSeconds();
            // Called explicitly, rather than left to the end of the scope, so that closing can be
            // timed apart from loading.
            skin.DestroySystemObject();
            driver.PumpUntilIdle();
            const double close = ThreadSeconds() - start;

            const std::string item = Format("COLLECTION of %d TEXT items", kCollectionItems);
            AddRow(table, item + ", skin loaded", load, 0.5, loaded);
            AddRow(table, item + ", skin closed", close, 0.5, loaded);
        }
        window->Close();
        Platform::Kit::Release(window);
        driver.PumpUntilIdle();
        // Done after the window is gone but before the Kit can be shut down.
        Zephal::GUI::CResourcesManager::GetInstance().Reset(true);
    }
    if (kit)
        Platform::Kit::Shutdown();
    std::error_code ignored;
    // The error_code overload reports a failed removal without throwing, and the result is
    // ignored: a leftover folder does not affect the rows.
    std::filesystem::remove_all(folder, ignored);
}

} // namespace

void RunSkinStateBenchmarks(CTable& table)
{
    RunStateRows(table);
    RunCollectionRows(table);
}

} // namespace Bench
