// The steady editor frame allocates nothing: each module loaded as a host loads it, its factory
// skin (and the stereo module's history skin) open in a headless Kit window, a 1 kHz sine fed
// 20 ms at a time with the user interface run between, as the host's main thread runs it. After
// a warm-up (a second, or until the history is full) every allocation of the program counts, on
// any thread (the plug-in's model thread too), over the pumps that draw the curves and readouts
// and over the blocks.
// The Kit runs on a fake clock, so the frames come without waiting. This program links the
// counting operator new (Support/AllocationCount.h).
//
// A module reads its global settings (the chosen skin among them) once per process, at its
// first instance, and stays loaded: each case therefore runs in a child process of its own,
// which reports its counts back through a pipe.

#include "ZephalExt/EditorHosting/HostWindows.h"
#include "Platform/HostSDK/PluginModule.h"
#include "Platform/Kit/Kit.h"
#include "Platform/Kit/KitDriver.h"
#include "Platform/Kit/NSView.h"
#include "Platform/Kit/NSWindow.h"
#include "Platform/System/Clock.h"
#include "Support/AllocationCount.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <dlfcn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#if defined(QUORVANE_STEREO_MODULE) && defined(QUORVANE_MONO_MODULE)

namespace
{

constexpr int kRate = 44100;
constexpr int kBlock = 441;        // 10 ms
constexpr int kBlocksPerFrame = 2; // 20 ms of audio per 50 Hz frame
constexpr int kWarmupFrames = 50;  // 1 s: curves and peak hold settle, storage grows once
// The history skin's warm-up: its ring of captures (32 at 200 ms for a 5 s history) fills;
// until then each capture stores a new curve.
constexpr int kHistoryWarmupFrames = 400; // 8 s
constexpr int kCountedFrames = 40;

struct SCase
{
    const char* name;
    const char* module;
    const char* skin; // a factory skin other than the default, or null
    int warmupFrames;
};

void PrintTo(const SCase& c, std::ostream* out)
{
    *out << c.name;
}

// What a case's child process reports.
struct SReport
{
    char error[512] = {}; // empty: the editor opened and ran
    long pumpAllocations = -1;
    long blockAllocations = -1;
    unsigned long frames = 0; // displays while counting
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

void Fail(SReport& report, const std::string& error)
{
    std::snprintf(report.error, sizeof report.error, "%s", error.c_str());
}

// The settings folder of the case, with the skin chosen as a user chooses it: in the module's
// global settings.
bool PrepareSettings(const SCase& c, const std::string& folder, SReport& report)
{
    mkdir(folder.c_str(), 0700);
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    if (c.skin == nullptr)
        return true;
    const std::string module(c.module);
    const std::string settings =
        folder + "/Velmora Audio/" +
        (module.find("Stereo") != std::string::npos ? "QuorvaneStereo" : "QuorvaneMono");
    mkdir((folder + "/Velmora Audio").c_str(), 0700);
    mkdir(settings.c_str(), 0700);
    const std::string skin = module.substr(0, module.size() - 3) + " data/Skins/" + c.skin;
    FILE* file = std::fopen((settings + "/global.pref").c_str(), "w");
    if (file == nullptr)
    {
        Fail(report, "cannot write " + settings + "/global.pref");
        return false;
    }
    std::fprintf(file,
                 "<GlobalSettings><version>3</version><skinFile>%s</skinFile>"
                 "</GlobalSettings>",
                 skin.c_str());
    std::fclose(file);
    return true;
}

// Opens the case's editor, runs it a second, then counts (in the child process).
void RunEditor(const SCase& c, SReport& report)
{
    ZephalExt::EditorHosting::CHostWindows windows;
    PlugSDK_HostServices services = windows.MakeServices();
    Platform::HostSDK::CPluginModule module;
    std::string error;
    if (!module.Load(c.module, &services, &error))
        return Fail(report, "cannot load the module: " + error);
    const auto& api = module.Api();
    PlugSDK_EffectTypeInfo type;
    if (api.PlugSDK_GetEffectTypeInfo(module.GetGroup(), 0, &type) != PlugSDK_NoError)
        return Fail(report, "no effect type 0");
    const int channels = type.inputFormat == 1 ? 2 : 1;
    PlugSDK_InstanceSetup setup = {1, kRate, channels, channels, 1};
    PlugSDK_Instance* instance = api.PlugSDK_CreateInstance(module.GetGroup(), 0, &setup);
    if (instance == nullptr)
        return Fail(report, "no instance");
    api.PlugSDK_SetSampleRate(instance, kRate);

    Platform::Kit::CKitDriver driver;
    Platform::System::CFakeClock clock(Platform::System::GetSystemTicks());
    Platform::System::CScopedClock scopedClock(clock);
    driver.SetFakeClock(&clock);
    // A skin report is an alert: answered here, so that it cannot wait for a user.
    for (int i = 0; i < 4; ++i)
        driver.ScriptAlert(1000);
    PlugSDK_Rect rect = {0, 0, 0, 0};
    if (api.PlugSDK_OpenView(instance, &rect) != PlugSDK_NoError)
        return Fail(report, "no editor");
    ZephalExt::EditorHosting::SHostWindow& host =
        windows.Add("Quorvane", 100, 100, rect.right - rect.left, rect.bottom - rect.top, 1);
    if (api.PlugSDK_AttachView(instance, ZephalExt::EditorHosting::CHostWindows::PortOf(host)) !=
        PlugSDK_NoError)
        return Fail(report, "the editor did not attach");
    if (FindEditorWindow() == nullptr)
        return Fail(report, "no editor window of 760 x 470");

    std::vector<std::vector<float>> in(static_cast<size_t>(channels), std::vector<float>(kBlock));
    std::vector<std::vector<float>> out(static_cast<size_t>(channels), std::vector<float>(kBlock));
    std::vector<float*> inPointers, outPointers;
    for (size_t k = 0; k < in.size(); ++k)
    {
        inPointers.push_back(in[k].data());
        outPointers.push_back(out[k].data());
    }
    long long position = 0;
    auto render = [&]()
    {
        for (int b = 0; b < kBlocksPerFrame; ++b)
        {
            for (int i = 0; i < kBlock; ++i)
            {
                const float v =
                    float(0.5 * std::sin(2.0 * M_PI * 1000.0 * double(position + i) / kRate));
                for (auto& channel : in)
                    channel[size_t(i)] = v;
            }
            position += kBlock;
            api.PlugSDK_Render(instance, inPointers.data(), outPointers.data(), kBlock);
        }
    };

    driver.PumpUntilIdle();
    if (!driver.AlertRecords().empty())
        return Fail(report, "skin report: " + driver.AlertRecords().front().MessageText + ": " +
                                driver.AlertRecords().front().InformativeText);
    for (int f = 0; f < c.warmupFrames; ++f)
    {
        render();
        driver.PumpFor(20);
    }
    const uint64_t displays = Platform::Kit::CNSWindow::GetDrawingDisplayCount();
    report.pumpAllocations = 0;
    report.blockAllocations = 0;
    for (int f = 0; f < kCountedFrames; ++f)
    {
        {
            TestSupport::CProcessAllocationCount count;
            render();
            report.blockAllocations += count.Stop();
        }
        TestSupport::CProcessAllocationCount count;
        driver.PumpFor(20);
        report.pumpAllocations += count.Stop();
    }
    report.frames =
        static_cast<unsigned long>(Platform::Kit::CNSWindow::GetDrawingDisplayCount() - displays);
    api.PlugSDK_CloseView(instance);
    api.PlugSDK_DestroyInstance(instance);
    windows.Clear();
    driver.PumpUntilIdle();
}

class EditorFrameAllocationTest : public ::testing::TestWithParam<SCase>
{
};

TEST_P(EditorFrameAllocationTest, SteadyFramesAllocateNothing)
{
    const SCase& c = GetParam();
    const std::string folder =
        testing::TempDir() + "editor_frame_alloc_" + std::to_string(getpid()) + "_" + c.name;
    int channel[2];
    ASSERT_EQ(0, pipe(channel));
    const pid_t child = fork();
    ASSERT_LE(0, child);
    if (child == 0)
    {
        close(channel[0]);
        SReport report;
        if (PrepareSettings(c, folder, report))
        {
            if (Platform::Kit::Initialize())
            {
                RunEditor(c, report);
                Platform::Kit::Shutdown();
            }
            else
                Fail(report, "the Kit did not start");
        }
        const ssize_t written = write(channel[1], &report, sizeof report);
        _exit(written == ssize_t(sizeof report) ? 0 : 1);
    }
    close(channel[1]);
    SReport report;
    size_t got = 0;
    for (ssize_t n;
         got < sizeof report &&
         (n = read(channel[0], reinterpret_cast<char*>(&report) + got, sizeof report - got)) > 0;)
        got += size_t(n);
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    ASSERT_EQ(sizeof report, got);
    ASSERT_STREQ("", report.error);
    // The curves and readouts were drawn again while counting.
    EXPECT_LT(static_cast<unsigned long>(kCountedFrames / 10), report.frames);
    EXPECT_EQ(0, report.pumpAllocations) << "over " << kCountedFrames << " frames";
    EXPECT_EQ(0, report.blockAllocations)
        << "over " << kCountedFrames * kBlocksPerFrame << " blocks";
}

INSTANTIATE_TEST_SUITE_P(
    FactorySkins, EditorFrameAllocationTest,
    ::testing::Values(SCase{"StereoFactorySkin", QUORVANE_STEREO_MODULE, nullptr, kWarmupFrames},
                      SCase{"MonoFactorySkin", QUORVANE_MONO_MODULE, nullptr, kWarmupFrames},
                      SCase{"StereoHistorySkin", QUORVANE_STEREO_MODULE, "history.xml",
                            kHistoryWarmupFrames}),
    [](const ::testing::TestParamInfo<SCase>& info) { return std::string(info.param.name); });

} // namespace

#endif
