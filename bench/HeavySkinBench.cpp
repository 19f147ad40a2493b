// Heavy skins: skins whose single attribute values (counts, rates, sizes, pictures) once made one
// draw take seconds or gigabytes, each opened in the mono module's editor as plughost opens it
// (a headless Kit window on a 1920 x 1080 screen, as a display bounds it, a 1 kHz sine fed
// between the frames so that a live curve over the heavy element refreshes 50 times a second),
// against the factory skin; the worst file with 3D objects against the history skin, the
// factory skin with a 3D landscape.
//
// Each case runs in a process of its own (this program run again with "heavy-case <n>"), so
// that its peak memory is its own; the parent reads the child's figures from its standard
// output and its peak resident size from wait4. Rows, per case:
// - open: thread CPU of opening the editor (parse, build, layout), for information;
// - first draw: the whole editor displayed right after it opened (every cache cold), thread CPU,
//   against 50 ms;
// - steady draw: the whole editor marked dirty and displayed again, the mean, against 4 x the
//   factory skin's;
// - live refresh: thread CPU of the user interface over one second of audio (50 periods of
//   20 ms, the audio rendered outside the measured intervals), against 4 x the factory skin's;
// - peak memory: the child's peak resident size, against 2 x the factory skin's.
// A case that takes too long is cut short (its figures say so); a child that gets no answer
// within kCaseSeconds is stopped. The skins and pictures are written into a temporary folder.
// HEAVY_SKINS_KEEP=1 keeps that folder; HEAVY_SKINS_ONLY=<substring> runs the matching cases.

#include "Bench.h"
#include "WorstSkin.h"

#include "ZephalExt/EditorHosting/HostWindows.h"
#include "Platform/HostSDK/PluginModule.h"
#include "Platform/Kit/Kit.h"
#include "Platform/Kit/KitDriver.h"
#include "Platform/Kit/NSScreen.h"
#include "Platform/Kit/NSView.h"
#include "Platform/Kit/NSWindow.h"
#include "Platform/System/Clock.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace Bench
{

namespace
{

constexpr int kRate = 44100;
constexpr int kBlock = 441;  // 10 ms
constexpr int kPeriods = 50; // one second of audio, 20 ms per period
constexpr int kSteadyDraws = 10;
constexpr double kCutSeconds = 5; // CPU after which a measurement stops early
constexpr int kCaseSeconds = 150; // wall time after which a case is stopped
constexpr rlim_t kMemoryLimit = rlim_t(8) << 30;

struct SCase
{
    const char* name;
    // The skin's content inside a 720 x 430 SKIN; null: the factory skin.
    const char* content;
    // Attributes of the SKIN element replacing the size.
    const char* skinSize;
    // A model element, if any.
    const char* model;
    // Peak memory allowed in MB; 0: twice the factory skin's. The worst file within every
    // limit is held to the bound of a build (Core/Limits.h), as the build bench holds it.
    double peakLimitMB = 0;
    // A skin of the module's data folder instead of content (Skins/<dataSkin>).
    const char* dataSkin = nullptr;
    // The case the draws are held to (index; the factory skin at first).
    int reference = 0;
};

// The live curve drawn over each heavy element.
#define LIVE_CURVE                                                                                 \
    "<CURVE_GRAPH curve_id=\"dsp.output_curve0\" width=\"640\" height=\"300\" x_scale=\"log\" "    \
    "color=\"#7EE07A\"/>"
#define OVER(element)                                                                              \
    "<LAYER_STACK h_position=\"50\" v_position=\"10\" width=\"640\" height=\"300\">" element       \
        LIVE_CURVE "</LAYER_STACK>"

// The worst skin within every per-kind limit, its model part apart.
std::string g_WorstModel;
const std::string g_WorstContent = WorstSkinContent(g_WorstModel) + OVER("");
// The same with the 3D samples of the build spent too, over the whole skin.
std::string g_Worst3DModel;
const std::string g_Worst3DContent = WorstSkinContent(g_Worst3DModel, true) + OVER("");
constexpr int kHistorySkin = 13;

const SCase kCases[] = {
    {"factory skin", nullptr, nullptr, nullptr},
    {"surface colour map 300x300, sample_rate 1e6",
     OVER("<SURFACE_COLORMAP_2DPLOT surface_id=\"s\" width=\"300\" height=\"300\" "
          "sample_rate=\"1000000\"/>"),
     nullptr, "<MODEL><FORMULA_SURFACE id=\"s\" formula=\"x*y\"/></MODEL>"},
    {"surface colour map 300x300, positions counts 16384",
     OVER("<SURFACE_COLORMAP_2DPLOT surface_id=\"s\" width=\"300\" height=\"300\" "
          "x_positions_count=\"16384\" y_positions_count=\"16384\"/>"),
     nullptr, "<MODEL><FORMULA_SURFACE id=\"s\" formula=\"x*y\"/></MODEL>"},
    {"grid, positions count 1e8",
     OVER("<CURVE_GRID curve_id=\"dsp.output_curve0\" width=\"640\" height=\"300\" "
          "x_positions_count=\"100000000\" y_positions_count=\"100000000\"/>"),
     nullptr, nullptr},
    {"grid, 16384 subdivisions",
     OVER("<CURVE_GRID curve_id=\"dsp.output_curve0\" width=\"640\" height=\"300\" "
          "x_positions_count=\"8\" y_positions_count=\"13\" x_subdiv_count=\"16384\" "
          "y_subdiv_count=\"16384\"/>"),
     nullptr, nullptr},
    {"ruler, positions count 1e6",
     "<ROW h_position=\"0\" v_position=\"4\"><CURVE_YSCALE curve_id=\"dsp.output_curve0\" "
     "width=\"46\" height=\"312\" y_positions_count=\"1000000\" content=\"{value} dB\"/>" OVER(
         "") "</ROW>",
     nullptr, nullptr},
    {"TEXT 16000x16000, opacity 0.5",
     OVER("<TEXT value=\"Spectrum\" width=\"16000\" height=\"16000\" opacity=\"0.5\"/>"), nullptr,
     nullptr},
    {"1x1 image tiled over 720x430",
     "<IMAGE image=\"dot.png\" repeat=\"true\" width=\"720\" height=\"430\"/>" OVER(""), nullptr,
     nullptr},
    {"REPEAT 32000 TEXT",
     "<COLUMN><REPEAT count=\"32000\"><TEXT value=\"x\" width=\"6\" height=\"6\"/></REPEAT>"
     "</COLUMN>" OVER(""),
     nullptr, nullptr},
    {"PNG 16384x16384", "<IMAGE image=\"huge.png\"/>" OVER(""), nullptr, nullptr},
    {"SKIN size 100000", OVER(""), "width=\"100000\" height=\"100000\"", nullptr},
    {"worst file within every per-kind limit", g_WorstContent.c_str(), nullptr,
     g_WorstModel.c_str(), 500},
    {"GRID_3D, positions count 1000",
     "<VIEW_3D width=\"300\" height=\"300\"><GRID_3D x_positions_count=\"1000\" "
     "y_positions_count=\"1000\" z_positions_count=\"1000\"/></VIEW_3D>" OVER(""),
     nullptr, nullptr},
    {"history skin", nullptr, nullptr, nullptr, 0, "history.xml"},
    {"worst file with 3D objects within every limit", g_Worst3DContent.c_str(), nullptr,
     g_Worst3DModel.c_str(), 500, nullptr, kHistorySkin},
};
constexpr int kCaseCount = int(sizeof(kCases) / sizeof(kCases[0]));

// ---- files -----------------------------------------------------------------------------------

void PutBE32(std::string& out, uint32_t v)
{
    const char bytes[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    out.append(bytes, 4);
}

void PutChunk(std::string& out, const char* type, const std::string& data)
{
    PutBE32(out, uint32_t(data.size()));
    std::string body(type, 4);
    body += data;
    out += body;
    PutBE32(out,
            uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
}

// A grey 8-bit PNG of the given size, every pixel 128; the rows are compressed one at a time so
// that no full-size buffer is made.
bool WriteGreyPng(const std::string& path, uint32_t width, uint32_t height)
{
    std::string file("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    PutBE32(header, width);
    PutBE32(header, height);
    header += std::string("\x08\x00\x00\x00\x00", 5); // 8-bit grey
    PutChunk(file, "IHDR", header);
    z_stream z = {};
    if (deflateInit(&z, 9) != Z_OK)
        return false;
    std::vector<unsigned char> row(size_t(width) + 1, 128);
    row[0] = 0; // no filter
    std::string compressed;
    std::vector<unsigned char> buffer(1 << 16);
    for (uint32_t y = 0; y <= height; ++y)
    {
        const bool last = y == height;
        z.next_in = last ? nullptr : row.data();
        z.avail_in = last ? 0 : uInt(row.size());
        do
        {
            z.next_out = buffer.data();
            z.avail_out = uInt(buffer.size());
            deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
            compressed.append(reinterpret_cast<char*>(buffer.data()), buffer.size() - z.avail_out);
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    PutChunk(file, "IDAT", compressed);
    PutChunk(file, "IEND", std::string());
    std::ofstream out(path, std::ios::binary);
    out.write(file.data(), std::streamsize(file.size()));
    return bool(out);
}

// The case's skin in the folder (or in the module's data folder); empty for the factory skin.
std::string WriteSkin(const std::string& folder, int index)
{
    const SCase& c = kCases[index];
#if defined(QUORVANE_MONO_MODULE)
    if (c.dataSkin != nullptr)
        return std::filesystem::path(QUORVANE_MONO_MODULE).parent_path().string() +
               "/QuorvaneMono data/Skins/" + c.dataSkin;
#endif
    if (c.content == nullptr)
        return std::string();
    const std::string path = folder + "/case" + std::to_string(index) + ".xml";
    std::ofstream out(path);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SKIN name=\"heavy\" "
        << (c.skinSize != nullptr ? c.skinSize : "width=\"720\" height=\"430\"")
        << " layout_type=\"layer_stack\" background_color=\"#15181D\" text_color=\"#B4BECA\" "
           "font_size=\"10\">"
        << (c.model != nullptr ? c.model : "") << c.content << "</SKIN>\n";
    return path;
}

// A configuration folder whose global settings name the skin for the mono module (none: the
// factory skin).
std::string WriteConfiguration(const std::string& folder, int index, const std::string& skin)
{
    const std::string config = folder + "/config" + std::to_string(index);
    mkdir(config.c_str(), 0700);
    mkdir((config + "/Velmora Audio").c_str(), 0700);
    const std::string plugin = config + "/Velmora Audio/QuorvaneMono";
    mkdir(plugin.c_str(), 0700);
    if (!skin.empty())
    {
        std::ofstream pref(plugin + "/global.pref");
        pref << "<GlobalSettings><version>3</version><skinFile>" << skin
             << "</skinFile></GlobalSettings>";
    }
    return config;
}

// ---- one case, in the child ------------------------------------------------------------------

struct SFigures
{
    double openMs = -1, firstMs = -1, steadyMs = -1, liveMsPerSecond = -1;
    int width = 0, height = 0;
    std::string note;
};

// The editor's window: the Kit window with a backing store over the host's window. A window is
// never larger than the screen, so an editor larger than the screen has a smaller window.
Platform::Kit::CNSWindow* FindEditorWindow()
{
    for (Platform::Kit::CNSWindow* window : Platform::Kit::CNSWindow::GetAllWindows())
    {
        const Platform::Kit::CNSWindow* parent = window->GetParentWindow();
        if (window->GetBackingContext() != nullptr && parent != nullptr && parent->IsForeign())
            return window;
    }
    return nullptr;
}

bool MeasureCase(const char* path, SFigures& f)
{
    Platform::Kit::Initialize();
    // A person sees the editor on a display, whose screen bounds its window: a common one here
    // (without a display the Kit's screen would grow to hold the whole editor for a snapshot).
    Platform::Kit::CNSScreen::SetScreenFrames({Platform::Kit::NSMakeRect(0, 0, 1920, 1080)});
    ZephalExt::EditorHosting::CHostWindows windows;
    PlugSDK_HostServices services = windows.MakeServices();
    Platform::HostSDK::CPluginModule module;
    std::string error;
    if (!module.Load(path, &services, &error))
    {
        f.note = "module: " + error;
        return false;
    }
    dlopen(path, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    const auto& api = module.Api();
    PlugSDK_InstanceSetup setup = {1, kRate, 1, 1, 1};
    PlugSDK_Instance* instance = api.PlugSDK_CreateInstance(module.GetGroup(), 0, &setup);
    if (instance == nullptr)
    {
        f.note = "no instance";
        return false;
    }
    api.PlugSDK_SetSampleRate(instance, kRate);
    Platform::System::SetClock(nullptr);
    bool ok = false;
    {
        Platform::Kit::CKitDriver driver;
        PlugSDK_Rect rect = {0, 0, 0, 0};
        double t0 = ThreadSeconds();
        if (api.PlugSDK_OpenView(instance, &rect) == PlugSDK_NoError)
        {
            f.width = rect.right - rect.left;
            f.height = rect.bottom - rect.top;
            ZephalExt::EditorHosting::SHostWindow& host =
                windows.Add("Quorvane", 100, 100, f.width, f.height, 1);
            ok = api.PlugSDK_AttachView(instance, ZephalExt::EditorHosting::CHostWindows::PortOf(
                                                      host)) == PlugSDK_NoError;
        }
        f.openMs = (ThreadSeconds() - t0) * 1e3;
        Platform::Kit::CNSWindow* window = ok ? FindEditorWindow() : nullptr;
        if (window == nullptr)
        {
            f.note = "no editor window";
            ok = false;
        }
        else
        {
            const Platform::Kit::NSSize shown = window->GetContentSize();
            if (int(shown.width) != f.width || int(shown.height) != f.height)
                f.note = "window " + std::to_string(int(shown.width)) + "x" +
                         std::to_string(int(shown.height));
            window->GetContentView()->SetNeedsDisplay(true);
            t0 = ThreadSeconds();
            window->DisplayIfNeeded();
            f.firstMs = (ThreadSeconds() - t0) * 1e3;
            driver.PumpUntilIdle();

            int draws = 0;
            double cpu = 0;
            while (draws < kSteadyDraws && cpu < kCutSeconds)
            {
                window->GetContentView()->SetNeedsDisplay(true);
                t0 = ThreadSeconds();
                window->DisplayIfNeeded();
                cpu += ThreadSeconds() - t0;
                ++draws;
            }
            f.steadyMs = cpu * 1e3 / draws;

            std::vector<float> in(kBlock), out(kBlock);
            float* inputs[1] = {in.data()};
            float* outputs[1] = {out.data()};
            long long position = 0;
            cpu = 0;
            int periods = 0;
            while (periods < kPeriods && cpu < kCutSeconds)
            {
                for (int b = 0; b < 2; ++b)
                {
                    for (int i = 0; i < kBlock; ++i)
                        in[size_t(i)] = float(
                            0.5 * std::sin(2.0 * M_PI * 1000.0 * double(position + i) / kRate));
                    position += kBlock;
                    api.PlugSDK_Render(instance, inputs, outputs, kBlock);
                }
                t0 = ThreadSeconds();
                driver.PumpFor(20);
                cpu += ThreadSeconds() - t0;
                ++periods;
            }
            f.liveMsPerSecond = cpu * 1e3 * kPeriods / periods;
            if (periods < kPeriods)
                f.note += (f.note.empty() ? "" : "; ") + std::string("live refresh cut after ") +
                          std::to_string(periods) + " periods";
        }
        api.PlugSDK_CloseView(instance);
        api.PlugSDK_DestroyInstance(instance);
        windows.Clear();
        driver.PumpUntilIdle();
    }
    return ok;
}

// ---- the parent ------------------------------------------------------------------------------

struct SResult
{
    bool ok = false;
    SFigures f;
    double peakMB = -1;
};

// Runs case n in a child process of this program; its figures come back on its standard
// output as one line "ok open first steady live width height note".
SResult RunChild(int index, const std::string& config)
{
    SResult r;
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return r;
    const pid_t pid = fork();
    if (pid < 0)
        return r;
    if (pid == 0)
    {
        dup2(pipeFds[1], 1);
        close(pipeFds[0]);
        close(pipeFds[1]);
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        char self[4096];
        const ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
        if (n <= 0)
            _exit(3);
        self[n] = 0;
        const std::string arg = std::to_string(index);
        execl(self, self, "heavy-case", arg.c_str(), static_cast<char*>(nullptr));
        _exit(3);
    }
    close(pipeFds[1]);
    fcntl(pipeFds[0], F_SETFL, O_NONBLOCK);
    std::string output;
    const double start = WallSeconds();
    int status = 0;
    struct rusage usage = {};
    bool done = false;
    while (!done)
    {
        char buffer[4096];
        ssize_t n;
        while ((n = read(pipeFds[0], buffer, sizeof(buffer))) > 0)
            output.append(buffer, size_t(n));
        const pid_t w = wait4(pid, &status, WNOHANG, &usage);
        if (w == pid)
            done = true;
        else if (WallSeconds() - start > kCaseSeconds)
        {
            kill(pid, SIGKILL);
            wait4(pid, &status, 0, &usage);
            r.f.note = "stopped after " + std::to_string(kCaseSeconds) + " s";
            close(pipeFds[0]);
            return r;
        }
        else
            usleep(20000);
    }
    char buffer[4096];
    ssize_t n;
    while ((n = read(pipeFds[0], buffer, sizeof(buffer))) > 0)
        output.append(buffer, size_t(n));
    close(pipeFds[0]);
    r.peakMB = double(usage.ru_maxrss) / 1024.0;
    const size_t line = output.rfind("heavy-result ");
    if (line == std::string::npos)
    {
        r.f.note = WIFSIGNALED(status)
                       ? "child killed by signal " + std::to_string(WTERMSIG(status))
                       : "child failed (status " + std::to_string(WEXITSTATUS(status)) + ")";
        return r;
    }
    int ok = 0;
    int consumed = 0;
    if (std::sscanf(output.c_str() + line, "heavy-result %d %lf %lf %lf %lf %d %d %n", &ok,
                    &r.f.openMs, &r.f.firstMs, &r.f.steadyMs, &r.f.liveMsPerSecond, &r.f.width,
                    &r.f.height, &consumed) >= 7)
    {
        r.ok = ok != 0;
        std::string note = output.substr(line + size_t(consumed));
        while (!note.empty() && (note.back() == '\n' || note.back() == ' '))
            note.pop_back();
        r.f.note = note;
    }
    return r;
}

std::string Ratio(double ours, double reference)
{
    return reference > 0 && ours >= 0 ? Format("%.2fx", ours / reference) : "";
}

} // namespace

int RunHeavySkinCase(int index)
{
#if defined(QUORVANE_MONO_MODULE)
    if (index < 0 || index >= kCaseCount)
        return 2;
    struct rlimit limit = {kMemoryLimit, kMemoryLimit};
    setrlimit(RLIMIT_AS, &limit);
    SFigures f;
    const bool ok = MeasureCase(QUORVANE_MONO_MODULE, f);
    std::printf("heavy-result %d %.6f %.6f %.6f %.6f %d %d %s\n", ok ? 1 : 0, f.openMs, f.firstMs,
                f.steadyMs, f.liveMsPerSecond, f.width, f.height, f.note.c_str());
    std::fflush(stdout);
    // The figures are out: the process ends without running the module's destructors again.
    _exit(0);
#else
    (void)index;
    return 2;
#endif
}

void RunHeavySkinBenchmarks(CTable& table)
{
#if defined(QUORVANE_MONO_MODULE)
    char folder[] = "/tmp/quorvane_heavy_XXXXXX";
    if (mkdtemp(folder) == nullptr)
        return;
    const std::string dir = folder;
    if (!WriteGreyPng(dir + "/dot.png", 1, 1) || !WriteGreyPng(dir + "/huge.png", 16384, 16384))
    {
        table.Add({"Heavy skins", "pictures", "failed to write", "", "", "", "no"});
        return;
    }
    const char* only = std::getenv("HEAVY_SKINS_ONLY");
    std::vector<SResult> results(kCaseCount);
    for (int index = 0; index < kCaseCount; ++index)
    {
        const SCase& c = kCases[index];
        // A case another one is held to runs whenever that one does.
        bool wanted = index == 0 || only == nullptr || std::strstr(c.name, only) != nullptr;
        for (int other = index + 1; other < kCaseCount && !wanted; ++other)
            wanted = kCases[other].reference == index &&
                     std::strstr(kCases[other].name, only) != nullptr;
        if (!wanted)
            continue;
        const std::string skin = WriteSkin(dir, index);
        const SResult r = RunChild(index, WriteConfiguration(dir, index, skin));
        results[size_t(index)] = r;
        const SResult& base = results[size_t(c.reference)];
        const std::string against = c.reference == 0 ? "factory" : kCases[c.reference].name;
        const std::string name = c.name;
        if (!r.ok)
        {
            table.Add({"Heavy skins", name, "failed: " + r.f.note,
                       r.peakMB >= 0 ? Format("peak %.0f MB", r.peakMB) : "", "", "", "no"});
            continue;
        }
        // A skin other cases are held to (the history skin) is measured, not judged: its
        // draws are the product's own and have their rows in the editor frame bench.
        bool judged = true;
        for (int other = 0; other < kCaseCount; ++other)
            judged = judged && !(index != 0 && kCases[other].reference == index);
        auto met = [judged](bool ok) { return judged ? (ok ? "yes" : "no") : "reference"; };
        const std::string size = Format("editor %dx%d", r.f.width, r.f.height) +
                                 (r.f.note.empty() ? "" : "; " + r.f.note);
        table.Add({"Heavy skins", name + ", open (parse, build, layout)",
                   Format("%.1f ms", r.f.openMs), Format("%.1f ms", base.f.openMs),
                   Ratio(r.f.openMs, base.f.openMs), size, ""});
        table.Add({"Heavy skins", name + ", first draw", Format("%.2f ms", r.f.firstMs),
                   Format("%.2f ms", base.f.firstMs), Ratio(r.f.firstMs, base.f.firstMs),
                   "<= 50 ms", met(r.f.firstMs <= 50.0)});
        table.Add({"Heavy skins", name + ", steady draw", Format("%.2f ms", r.f.steadyMs),
                   Format("%.2f ms", base.f.steadyMs), Ratio(r.f.steadyMs, base.f.steadyMs),
                   "<= 4x " + against, met(r.f.steadyMs <= 4.0 * base.f.steadyMs)});
        table.Add({"Heavy skins", name + ", live refresh CPU per second",
                   Format("%.1f ms", r.f.liveMsPerSecond),
                   Format("%.1f ms", base.f.liveMsPerSecond),
                   Ratio(r.f.liveMsPerSecond, base.f.liveMsPerSecond), "<= 4x " + against,
                   met(r.f.liveMsPerSecond <= 4.0 * base.f.liveMsPerSecond)});
        const bool ownPeakLimit = c.peakLimitMB > 0;
        const double peakLimit = ownPeakLimit ? c.peakLimitMB : 2.0 * base.peakMB;
        table.Add({"Heavy skins", name + ", peak memory", Format("%.0f MB", r.peakMB),
                   Format("%.0f MB", base.peakMB), Ratio(r.peakMB, base.peakMB),
                   ownPeakLimit ? Format("<= %.0f MB", peakLimit) : "<= 2x factory",
                   met(r.peakMB <= peakLimit)});
    }
    if (std::getenv("HEAVY_SKINS_KEEP") == nullptr)
    {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
#else
    (void)table;
#endif
}

} // namespace Bench
