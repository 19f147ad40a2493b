// The editor frame: a built Quorvane module loaded as a host loads it, its factory skin editor
// open in a headless Kit window of 760 x 470, a 1 kHz sine fed block by block (20 ms of audio
// between frames, so that the outputs refresh 50 times per second), and the user interface run
// between the blocks as the host's main thread runs it.
//
// Rows, per module (stereo and mono), and for the second factory skin (the spectrum history as
// colour map and 3D view) in the stereo module, each measured in a process of its own after a
// warm-up (one second; for the history skin, until its history is full):
// - steady frame: thread CPU of the UI thread over the pumps of 0.8 s of audio (timers, the
//   redraw of what changed: curves, readouts) divided by the frames drawn, the best of five
//   batches, against 2 ms (the skin's views refresh at their own period, 50 ms unless the
//   skin sets one, so not every 20 ms period draws; the ratio column says how many do);
// - full redraw: the whole window marked dirty and displayed, thread CPU, the mean of 30;
// - heap allocations per steady frame (operator new over the pumps, per frame drawn, the
//   worst batch);
// - heap allocations per steady-state block of the whole plug-in (the host's render call:
//   bypass, filter, publication of the outputs), with the editor open and without one.
//
// The analyzer starts each instance at a random phase, so the curves differ a little from run
// to run: EDITOR_FRAME_SNAPSHOT=<prefix> writes the settled editor as <prefix>-<inputs>.png for
// a look. EDITOR_FRAME_PERIODS=<n> measures over n periods instead of 5 x 40 (for profilers),
// EDITOR_FRAME_FAKE=1 runs the Kit's timers on a fake clock (no waiting; the caches stay warm,
// so its times are lower than the host's). EDITOR_FRAME_TRACE=<prefix> writes where the
// steady frames allocate as <prefix>-<inputs>.txt (scripts/alloc-trace makes it readable).
//
// The audio is rendered on the UI thread between the pumps, outside the measured intervals.
// The module paths come from the build (bench/CMakeLists.txt); the editor's settings go to a
// temporary configuration folder, so the factory skin shows whatever the user has set
// elsewhere.

#include "Bench.h"

#include "ZephalExt/EditorHosting/HostWindows.h"
#include "Platform/HostSDK/PluginModule.h"
#include "Platform/Kit/Kit.h"
#include "Platform/Kit/KitDriver.h"
#include "Platform/Kit/NSView.h"
#include "Platform/Kit/NSWindow.h"
#include "Platform/System/Clock.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace Bench
{

namespace
{

constexpr int kRate = 44100;
constexpr int kBlock = 441;        // 10 ms
constexpr int kBlocksPerFrame = 2; // 20 ms of audio per 50 Hz frame
constexpr int kWarmupFrames = 50;  // 1 s: curves and peak hold settle, caches fill
// The history skin's warm-up: its ring of captures (32 at 200 ms for a 5 s history) fills;
// until then each capture stores a new curve.
constexpr int kHistoryWarmupFrames = 400; // 8 s
constexpr int kBatches = 5;
constexpr int kPeriodsPerBatch = 40; // 0.8 s
constexpr int kFullRedraws = 30;

struct SResult
{
    bool ok = false;
    std::string error;
    double frameMs = 0.0;
    double fullRedrawMs = 0.0;
    double allocationsPerFrame = 0.0;
    double allocationsPerBlock = 0.0;
    double displaysPerPeriod = 0.0;
};

// The Kit window that shows the editor: the one with a backing store of the skin's size.
Platform::Kit::CNSWindow* FindEditorWindow()
{
    for (Platform::Kit::CNSWindow* window : Platform::Kit::CNSWindow::GetAllWindows())
    {
        const Platform::Kit::NSSize size = window->GetContentSize();
        if (window->GetBackingContext() != nullptr && size.width == 760 && size.height == 470)
            return window;
    }
    return nullptr;
}

class CInstance
{
public:
    CInstance(Platform::HostSDK::CPluginModule& module, PlugSDK_Instance* instance, int inputs,
              int outputs)
        : m_Module(module), m_Instance(instance), m_In(size_t(inputs), std::vector<float>(kBlock)),
          m_Out(size_t(outputs), std::vector<float>(kBlock))
    {
        for (auto& channel : m_In)
            m_InPointers.push_back(channel.data());
        for (auto& channel : m_Out)
            m_OutPointers.push_back(channel.data());
    }

    void RenderBlock()
    {
        for (int i = 0; i < kBlock; ++i)
        {
            const float v =
                float(0.5 * std::sin(2.0 * M_PI * 1000.0 * double(m_Position + i) / kRate));
            for (auto& channel : m_In)
                channel[size_t(i)] = v;
        }
        m_Position += kBlock;
        m_Module.Api().PlugSDK_Render(m_Instance, m_InPointers.data(), m_OutPointers.data(),
                                      kBlock);
    }

private:
    Platform::HostSDK::CPluginModule& m_Module;
    PlugSDK_Instance* m_Instance;
    std::vector<std::vector<float>> m_In;
    std::vector<std::vector<float>> m_Out;
    std::vector<float*> m_InPointers;
    std::vector<float*> m_OutPointers;
    long long m_Position = 0;
};

// A module loaded as plughost loads it (host windows as its window services) with one instance
// of its first effect type at the bench's rate. The instance is the caller's to destroy.
struct SHostedModule
{
    ZephalExt::EditorHosting::CHostWindows m_Windows;
    PlugSDK_HostServices m_Services = {};
    Platform::HostSDK::CPluginModule m_Module;
    PlugSDK_Instance* m_Instance = nullptr;
    int m_Inputs = 0;

    bool Open(const char* path, std::string& error)
    {
        m_Services = m_Windows.MakeServices();
        if (!m_Module.Load(path, &m_Services, &error))
            return false;
        // Kept mapped until the program ends, as a host keeps its modules.
        dlopen(path, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        const auto& api = m_Module.Api();
        PlugSDK_EffectTypeInfo type;
        if (api.PlugSDK_GetEffectTypeInfo(m_Module.GetGroup(), 0, &type) != PlugSDK_NoError)
        {
            error = "no effect type 0";
            return false;
        }
        m_Inputs = type.inputFormat == 1 ? 2 : 1;
        PlugSDK_InstanceSetup setup = {1, kRate, m_Inputs, m_Inputs, 1};
        m_Instance = api.PlugSDK_CreateInstance(m_Module.GetGroup(), 0, &setup);
        if (m_Instance == nullptr)
        {
            error = "no instance";
            return false;
        }
        api.PlugSDK_SetSampleRate(m_Instance, kRate);
        return true;
    }
};

SResult Measure(const char* path, int warmupFrames)
{
    SResult r;
    SHostedModule hosted;
    if (!hosted.Open(path, r.error))
        return r;
    ZephalExt::EditorHosting::CHostWindows& windows = hosted.m_Windows;
    Platform::HostSDK::CPluginModule& module = hosted.m_Module;
    const auto& api = module.Api();
    PlugSDK_Instance* const instance = hosted.m_Instance;
    const int inputs = hosted.m_Inputs;
    PlugSDK_Rect rect = {0, 0, 0, 0};
    Platform::Kit::CKitDriver driver;
    Platform::System::CFakeClock clock(Platform::System::GetSystemTicks());
    Platform::System::CScopedClock scopedClock(clock);
    if (std::getenv("EDITOR_FRAME_FAKE"))
        driver.SetFakeClock(&clock);
    else
        Platform::System::SetClock(nullptr);
    if (api.PlugSDK_OpenView(instance, &rect) == PlugSDK_NoError)
    {
        ZephalExt::EditorHosting::SHostWindow& window =
            windows.Add("Quorvane", 100, 100, rect.right - rect.left, rect.bottom - rect.top, 1);
        if (api.PlugSDK_AttachView(instance, ZephalExt::EditorHosting::CHostWindows::PortOf(
                                                 window)) == PlugSDK_NoError)
            r.ok = true;
    }
    Platform::Kit::CNSWindow* window = r.ok ? FindEditorWindow() : nullptr;
    if (window == nullptr)
    {
        r.ok = false;
        r.error = "no editor window of 720 x 430";
    }
    else
    {
        CInstance audio(module, instance, inputs, inputs);
        auto frame = [&]()
        {
            for (int b = 0; b < kBlocksPerFrame; ++b)
                audio.RenderBlock();
        };
        driver.PumpUntilIdle();
        for (int f = 0; f < warmupFrames; ++f)
        {
            frame();
            driver.PumpFor(20);
        }

        int batches = kBatches;
        int periods = kPeriodsPerBatch;
        if (const char* n = std::getenv("EDITOR_FRAME_PERIODS"))
        {
            batches = 1;
            periods = std::max(1, std::atoi(n));
        }
        // CPU per drawn frame, the best batch: the periods in which nothing changed cost
        // little, and counting them would hide the cost of the frames that draw.
        r.frameMs = 1e30;
        const char* trace = std::getenv("EDITOR_FRAME_TRACE");
        double drawnAll = 0.0;
        for (int batch = 0; batch < batches; ++batch)
        {
            double cpu = 0.0;
            uint64_t allocations = 0;
            const uint64_t displays = Platform::Kit::CNSWindow::GetDrawingDisplayCount();
            uint64_t blockAllocations = 0;
            for (int f = 0; f < periods; ++f)
            {
                const uint64_t b0 = AllocationCount();
                frame();
                blockAllocations += AllocationCount() - b0;
                const uint64_t a0 = AllocationCount();
                if (trace != nullptr)
                    StartAllocationTrace();
                const double t0 = ThreadSeconds();
                driver.PumpFor(20);
                cpu += ThreadSeconds() - t0;
                if (trace != nullptr)
                    StopAllocationTrace();
                allocations += AllocationCount() - a0;
            }
            const double drawn = std::max(
                1.0, double(Platform::Kit::CNSWindow::GetDrawingDisplayCount() - displays));
            drawnAll += drawn;
            r.frameMs = std::min(r.frameMs, cpu * 1e3 / drawn);
            r.allocationsPerFrame = std::max(r.allocationsPerFrame, double(allocations) / drawn);
            r.allocationsPerBlock = std::max(
                r.allocationsPerBlock, double(blockAllocations) / (periods * kBlocksPerFrame));
        }
        r.displaysPerPeriod = drawnAll / (batches * periods);
        if (trace != nullptr)
            WriteAllocationTrace(
                (std::string(trace) + "-" + std::to_string(inputs) + ".txt").c_str());

        // Audio stopped: the outputs keep their last values, the user interface settles.
        driver.PumpFor(200);
        double redraw = 0.0;
        for (int i = 0; i < kFullRedraws; ++i)
        {
            window->GetContentView()->SetNeedsDisplay(true);
            const double t0 = ThreadSeconds();
            window->DisplayIfNeeded();
            redraw += ThreadSeconds() - t0;
        }
        r.fullRedrawMs = redraw * 1e3 / kFullRedraws;
        if (const char* snapshot = std::getenv("EDITOR_FRAME_SNAPSHOT"))
            driver.Snapshot(
                window, (std::string(snapshot) + "-" + std::to_string(inputs) + ".png").c_str());
    }
    api.PlugSDK_CloseView(instance);
    api.PlugSDK_DestroyInstance(instance);
    windows.Clear();
    driver.PumpUntilIdle();
    return r;
}

// The render path alone: an instance without an editor, rendered block by block after one
// second of warm-up; the allocations of the steady blocks, per block.
SResult MeasureBlocks(const char* path)
{
    SResult r;
    SHostedModule hosted;
    if (!hosted.Open(path, r.error))
        return r;
    Platform::HostSDK::CPluginModule& module = hosted.m_Module;
    const auto& api = module.Api();
    PlugSDK_Instance* const instance = hosted.m_Instance;
    const int inputs = hosted.m_Inputs;
    {
        CInstance audio(module, instance, inputs, inputs);
        for (int b = 0; b < kRate / kBlock; ++b)
            audio.RenderBlock();
        const int blocks = 5 * kRate / kBlock;
        const uint64_t a0 = AllocationCount();
        for (int b = 0; b < blocks; ++b)
            audio.RenderBlock();
        r.allocationsPerBlock = double(AllocationCount() - a0) / blocks;
        r.ok = true;
    }
    api.PlugSDK_DestroyInstance(instance);
    return r;
}

// A result as it crosses the pipe from the child process.
struct SResultRecord
{
    bool ok;
    char error[256];
    double values[5];
};

SResultRecord ToRecord(const SResult& r)
{
    SResultRecord record = {};
    record.ok = r.ok;
    std::snprintf(record.error, sizeof record.error, "%s", r.error.c_str());
    const double values[5] = {r.frameMs, r.fullRedrawMs, r.allocationsPerFrame,
                              r.allocationsPerBlock, r.displaysPerPeriod};
    std::copy(values, values + 5, record.values);
    return record;
}

SResult FromRecord(const SResultRecord& record)
{
    SResult r;
    r.ok = record.ok;
    r.error = record.error;
    r.frameMs = record.values[0];
    r.fullRedrawMs = record.values[1];
    r.allocationsPerFrame = record.values[2];
    r.allocationsPerBlock = record.values[3];
    r.displaysPerPeriod = record.values[4];
    return r;
}

// Measure and MeasureBlocks of a module in a child process: a module reads its global
// settings (the chosen skin among them) once per process, at its first instance, and stays
// loaded, so each case needs a process of its own to open the skin its settings name.
void MeasureInChild(const char* path, int warmupFrames, SResult& editor, SResult& blocks)
{
    int channel[2];
    if (pipe(channel) != 0)
    {
        editor.error = blocks.error = "no pipe";
        return;
    }
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0)
    {
        close(channel[0]);
        const bool kit = !Platform::Kit::IsInitialized();
        if (kit)
            Platform::Kit::Initialize();
        const SResultRecord records[2] = {ToRecord(Measure(path, warmupFrames)),
                                          ToRecord(MeasureBlocks(path))};
        if (kit)
            Platform::Kit::Shutdown();
        const ssize_t written = write(channel[1], records, sizeof records);
        _exit(written == ssize_t(sizeof records) ? 0 : 1);
    }
    close(channel[1]);
    SResultRecord records[2] = {};
    size_t got = 0;
    if (child > 0)
    {
        for (ssize_t n;
             got < sizeof records && (n = read(channel[0], reinterpret_cast<char*>(records) + got,
                                               sizeof records - got)) > 0;)
            got += size_t(n);
        waitpid(child, nullptr, 0);
    }
    close(channel[0]);
    if (got != sizeof records)
    {
        editor.error = blocks.error = "the measuring process failed";
        return;
    }
    editor = FromRecord(records[0]);
    blocks = FromRecord(records[1]);
}

} // namespace

void RunEditorFrameBenchmarks(CTable& table)
{
#if defined(QUORVANE_STEREO_MODULE) && defined(QUORVANE_MONO_MODULE)
    // The editors' settings go to a folder of their own.
    char folder[] = "/tmp/quorvane_bench_XXXXXX";
    if (mkdtemp(folder) != nullptr)
        setenv("XDG_CONFIG_HOME", folder, 1);
    struct SCase
    {
        const char* name;
        const char* path;
        const char* skin; // a factory skin other than the default, or null
        int warmupFrames;
    };
    const SCase cases[] = {
        {"stereo, factory skin 760x470, 1 kHz sine", QUORVANE_STEREO_MODULE, nullptr,
         kWarmupFrames},
        {"mono, factory skin 760x470, 1 kHz sine", QUORVANE_MONO_MODULE, nullptr, kWarmupFrames},
        {"stereo, history skin 760x470, 1 kHz sine", QUORVANE_STEREO_MODULE, "history.xml",
         kHistoryWarmupFrames}};
    for (const SCase& c : cases)
    {
        // Another factory skin is chosen as a user chooses it: in the module's global settings.
        const std::string settings =
            std::string(folder) + "/Velmora Audio/" +
            (std::string(c.path).find("Stereo") != std::string::npos ? "QuorvaneStereo"
                                                                     : "QuorvaneMono");
        const std::string pref = settings + "/global.pref";
        if (c.skin != nullptr)
        {
            const std::string module(c.path);
            const std::string data = module.substr(0, module.size() - 3) + " data/Skins/" + c.skin;
            mkdir((std::string(folder) + "/Velmora Audio").c_str(), 0700);
            mkdir(settings.c_str(), 0700);
            if (FILE* file = std::fopen(pref.c_str(), "w"))
            {
                std::fprintf(file,
                             "<GlobalSettings><version>3</version><skinFile>%s</skinFile>"
                             "</GlobalSettings>",
                             data.c_str());
                std::fclose(file);
            }
        }
        SResult r, blocks;
        MeasureInChild(c.path, c.warmupFrames, r, blocks);
        if (c.skin != nullptr)
            std::remove(pref.c_str());
        if (!r.ok)
        {
            table.Add({"Editor frame CPU", c.name, "failed: " + r.error, "", "", "", "no"});
            continue;
        }
        table.Add({"Editor frame CPU", std::string(c.name) + ", steady frame (50 Hz audio)",
                   Format("%.3f ms", r.frameMs), "",
                   Format("%.2f frames / 20 ms", r.displaysPerPeriod), "<= 2 ms",
                   r.frameMs <= 2.0 ? "yes" : "no"});
        table.Add({"Editor frame CPU", std::string(c.name) + ", full redraw",
                   Format("%.3f ms", r.fullRedrawMs), "", "", "<= 8 ms",
                   r.fullRedrawMs <= 8.0 ? "yes" : "no"});
        table.Add({"Heap allocations / frame", std::string(c.name) + ", steady state",
                   Format("%.3g", r.allocationsPerFrame), "", "", "0",
                   r.allocationsPerFrame == 0.0 ? "yes" : "no"});
        table.Add({"Heap allocations / block",
                   std::string(c.name) + ", plug-in render, editor open",
                   Format("%.3g", r.allocationsPerBlock), "", "", "0",
                   r.allocationsPerBlock == 0.0 ? "yes" : "no"});
        if (!blocks.ok)
            table.Add({"Heap allocations / block", std::string(c.name) + ", plug-in render",
                       "failed: " + blocks.error, "", "", "", "no"});
        else
            table.Add({"Heap allocations / block",
                       std::string(c.name) + ", plug-in render, no editor, steady state",
                       Format("%.3g", blocks.allocationsPerBlock), "", "", "0",
                       blocks.allocationsPerBlock == 0.0 ? "yes" : "no"});
    }
#else
    (void)table;
#endif
}

} // namespace Bench
