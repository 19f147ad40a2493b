// Loading hostile skins and models: files from a stranger that try to make a load hang or
// exhaust memory, each loaded as the plug-in loads it (a model file through the model loader,
// a skin through the skin window in a headless Kit window, its report shown through a hook
// that only measures it), in a process of its own so that its peak memory (wait4's maximum
// resident size) is its own. The reference is the factory skin as the plug-in loads it: the
// built stereo module, hosted as plughost hosts it, opens its editor (its data folder holds the
// model file and the skin's pictures, made at build time; the plug-in's objects are exposed);
// its alerts are the Kit's. Every case must load (or be refused) within 2 s and 2x the
// reference's peak memory; the worst file within every per-kind limit, which loads, within
// 2 s and 500 MB.
//
// A case that runs longer than SKIN_BUILD_TIMEOUT seconds (default 60) is stopped and shown as
// "> timeout"; each child is held to an address space of 8 GB. SKIN_BUILD_ALERTS=1 writes the
// alerts the loads show to the standard error; SKIN_BUILD_ONLY=<substring> runs the reference
// and the cases whose name holds it.

#include "WorstSkin.h"

#include "ZephalExt/EditorHosting/HostWindows.h"
#include "Platform/HostSDK/PluginModule.h"
#include "Platform/Kit/Kit.h"
#include "Platform/Kit/KitDriver.h"
#include "Platform/Kit/NSWindow.h"
#include "Platform/System/MessageBox.h"
#include "Zephal/CoreUtilities/MemMessageLog.h"
#include "Zephal/GUI/OSX/WidgetAdapter.h"
#include "Zephal/SkinEngine/PluginSkinModelLoading.h"
#include "Zephal/SkinEngine/SkinModel.h"
#include "Zephal/SkinEngine/UI/GUISkinWindow.h"

#include <cstdarg>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dlfcn.h>
#include <string>
#include <vector>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

double WallSeconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...)
{
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

namespace Kit = ::Platform::Kit;

struct SOutcome
{
    double seconds = 0;
    int loaded = 0;
    int alerts = 0;
    long long alertBytes = 0;
};

// Counts the alerts a load shows and the size of their text.
class CAlertMeter : public Platform::IMessageBoxHook
{
public:
    void Show(Platform::EMessageStyle, void*, const char* text, const char* headline) override
    {
        ++outcome->alerts;
        if (std::getenv("SKIN_BUILD_ALERTS") != nullptr)
            std::fprintf(stderr, "%s\n%.2000s\n", headline ? headline : "", text ? text : "");
        outcome->alertBytes += static_cast<long long>(std::string(text ? text : "").size() +
                                                      std::string(headline ? headline : "").size());
    }
    SOutcome* outcome = nullptr;
};

std::string Repeated(const std::string& text, int count)
{
    std::string result;
    result.reserve(text.size() * static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        result += text;
    return result;
}

struct SCase
{
    const char* name;
    bool skin;        // a skin (skin window) or a model file (model loader)
    std::string text; // the file; empty: the factory skin in the stereo module's editor
    // The case's memory target in MB; 0: 2x the reference's peak.
    double memoryMB = 0;
};

bool WriteText(const std::string& path, const std::string& text)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    return std::fclose(file) == 0 && ok;
}

// The factory skin opened in the stereo module's editor, in the child.
SOutcome LoadFactory()
{
    SOutcome outcome;
    Kit::Initialize();
    ZephalExt::EditorHosting::CHostWindows windows;
    PlugSDK_HostServices services = windows.MakeServices();
    Platform::HostSDK::CPluginModule module;
    std::string error;
    const double start = WallSeconds();
    if (!module.Load(QUORVANE_STEREO_MODULE, &services, &error))
    {
        std::fprintf(stderr, "%s\n", error.c_str());
        return outcome;
    }
    // Kept mapped until the process ends, as a host keeps its modules.
    dlopen(QUORVANE_STEREO_MODULE, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    const auto& api = module.Api();
    PlugSDK_InstanceSetup setup = {1, 44100, 2, 2, 1};
    PlugSDK_Instance* instance = api.PlugSDK_CreateInstance(module.GetGroup(), 0, &setup);
    PlugSDK_Rect rect = {0, 0, 0, 0};
    if (instance != nullptr && api.PlugSDK_OpenView(instance, &rect) == PlugSDK_NoError)
    {
        ZephalExt::EditorHosting::SHostWindow& window =
            windows.Add("Quorvane", 100, 100, rect.right - rect.left, rect.bottom - rect.top, 1);
        outcome.loaded = api.PlugSDK_AttachView(
                             instance, ZephalExt::EditorHosting::CHostWindows::PortOf(window)) ==
                         PlugSDK_NoError;
    }
    outcome.seconds = WallSeconds() - start;
    Kit::CKitDriver driver;
    for (const Kit::SAlertRecord& alert : driver.AlertRecords())
    {
        ++outcome.alerts;
        if (std::getenv("SKIN_BUILD_ALERTS") != nullptr)
            std::fprintf(stderr, "%s\n%.2000s\n", alert.MessageText.c_str(),
                         alert.InformativeText.c_str());
        outcome.alertBytes +=
            static_cast<long long>(alert.MessageText.size() + alert.InformativeText.size());
    }
    return outcome;
}

// Runs in the child.
SOutcome Load(const SCase& c, const std::string& path)
{
    if (c.text.empty())
        return LoadFactory();
    SOutcome outcome;
    CAlertMeter meter;
    meter.outcome = &outcome;
    Platform::CScopedMessageBoxHook hook(meter);
    const double start = WallSeconds();
    if (c.skin)
    {
        Kit::Initialize();
        Kit::CNSWindow* window =
            Kit::CNSWindow::New(Kit::CNSWindow::GetNSWindowClass(),
                                Kit::NSMakeRect(100, 100, 720, 430), Kit::kNSTitledWindowMask);
        window->SetReleasedWhenClosed(false);
        Zephal::GUI::CWidgetAdapter parent(window->GetContentView());
        Zephal::SkinEngine::CGUISkinWindow skin;
        // The plug-in's defines that the factory skin reads (a stereo instance).
        skin.GetSkinDefines().SetValue("PLUGIN_AUDIO_INPUTS_COUNT", "2");
        skin.GetSkinDefines().SetValue("PLUGIN_INPUT_PARAMS_COUNT", "2");
        outcome.loaded = skin.PreParseSkin(path.c_str()) != nullptr &&
                         skin.CreateSkin(parent, path.c_str(), true);
        // A kept skin's report is posted to the run loop, to show once the editor stands: it
        // belongs to the load.
        Kit::CKitDriver driver;
        driver.PumpUntilIdle();
    }
    else
    {
        Zephal::CoreUtilities::CMemMessageLog log;
        Zephal::SkinEngine::CSkinModel model(nullptr, nullptr, &log);
        outcome.loaded = Zephal::SkinEngine::LoadSkinModelFile(path.c_str(), model, log) &&
                         log.GetMessagesCount(Zephal::Core::IMessageLog::kError) == 0;
        if (log.GetMessagesCount(Zephal::Core::IMessageLog::kError) > 0)
            Zephal::SkinEngine::CSkinParser::ShowReport(log, nullptr, false, false);
    }
    outcome.seconds = WallSeconds() - start;
    return outcome;
}

struct SMeasure
{
    bool finished = false;
    SOutcome outcome;
    double peakMB = 0;
};

SMeasure Measure(const SCase& c, const std::string& path, int timeout)
{
    SMeasure m;
    int fds[2];
    if (pipe(fds) != 0)
        return m;
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0)
    {
        close(fds[0]);
        alarm(static_cast<unsigned>(timeout));
        struct rlimit limit;
        limit.rlim_cur = limit.rlim_max = rlim_t(8) << 30;
        setrlimit(RLIMIT_AS, &limit);
        const SOutcome outcome = Load(c, path);
        const ssize_t written = write(fds[1], &outcome, sizeof outcome);
        _exit(written == static_cast<ssize_t>(sizeof outcome) ? 0 : 1);
    }
    close(fds[1]);
    if (pid < 0)
    {
        close(fds[0]);
        return m;
    }
    SOutcome outcome;
    const bool read =
        ::read(fds[0], &outcome, sizeof outcome) == static_cast<ssize_t>(sizeof outcome);
    close(fds[0]);
    int status = 0;
    struct rusage usage = {};
    wait4(pid, &status, 0, &usage);
    m.peakMB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    m.finished = read && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    m.outcome = outcome;
    return m;
}

std::vector<SCase> Cases()
{
    std::vector<SCase> cases;
    const std::string kilo(1024, 'x');
    std::string laughs = "<!DOCTYPE SKIN [<!ENTITY a \"aaaaaaaaaa\">";
    const char* names = "abcdefghij";
    for (int i = 1; i < 10; ++i)
        laughs += std::string("<!ENTITY ") + names[i] + " \"" +
                  Repeated(std::string("&") + names[i - 1] + ";", 10) + "\">";
    laughs += "]><SKIN><TEXT text=\"&j;\"/></SKIN>";
    std::string entities =
        "<!DOCTYPE SKIN [<!ENTITY fg \"#FF8800\"><!ENTITY bg \"#202020\">]><SKIN>";
    for (int i = 0; i < 400; ++i)
        entities += "<TEXT text=\"label\" text_color=\"&fg;\" background_color=\"&bg;\"/>";
    entities += "</SKIN>";

    cases.push_back({"factory skin (reference)", true, ""});
    cases.push_back({"skin: collections nested 700 x 700", true,
                     "<SKIN><COLLECTION id=\"o\" count=\"700\"><COLLECTION id=\"$item_id$.i\" "
                     "count=\"700\" item_name=\"in\"><PARAM id=\"$in$.p\"/></COLLECTION>"
                     "</COLLECTION></SKIN>"});
    cases.push_back({"skin: three empty collections of 65,536", true,
                     "<SKIN><COLLECTION id=\"a\" count=\"65536\"></COLLECTION><COLLECTION id=\"b\" "
                     "count=\"65536\"></COLLECTION><COLLECTION id=\"c\" count=\"65536\">"
                     "</COLLECTION></SKIN>"});
    cases.push_back({"skin: a collection of 1e6", true,
                     "<SKIN><COLLECTION id=\"a\" count=\"1e6\"></COLLECTION></SKIN>"});
    cases.push_back({"model: REPEAT 100,000 of a persistent PARAM", false,
                     "<MODEL><REPEAT count=\"100000\"><PARAM id=\"p$index$\" min=\"0\" max=\"1\" "
                     "persistent=\"true\"/></REPEAT></MODEL>"});
    cases.push_back({"model: REPEAT 12,000 of a persistent PARAM (under the limit)", false,
                     "<MODEL><REPEAT count=\"12000\"><PARAM id=\"p$index$\" min=\"0\" max=\"1\" "
                     "persistent=\"true\"/></REPEAT></MODEL>"});
    cases.push_back({"skin: a collection of 4,000 PARAM items (under the limit)", true,
                     "<SKIN><COLLECTION id=\"a\" count=\"4000\"><PARAM id=\"$item_id$.p\"/>"
                     "</COLLECTION></SKIN>"});
    cases.push_back(
        {"model: 10^6 replays of a 512 KB attribute", false,
         "<MODEL><VARIABLE id=\"a\" value=\"" + kilo + "\"/><VARIABLE id=\"b\" value=\"" +
             Repeated("$a$", 512) +
             "\"/><REPEAT count=\"1000\"><REPEAT count=\"1000\" index_name=\"j\">"
             "<STRING id=\"s$index$_$j$\" default=\"$b$\"/></REPEAT></REPEAT></MODEL>"});
    cases.push_back({"model: a 1 MB formula repeated 20 times", false,
                     "<MODEL><VARIABLE id=\"f\" value=\"1+" + Repeated("(", (1 << 20) - 16) +
                         "\"/>" + Repeated("<REPEAT count=\"$f$\"/>", 20) + "</MODEL>"});
    cases.push_back(
        {"skin: 100,000 nested elements", true,
         "<SKIN>" + Repeated("<ROW>", 100000) + Repeated("</ROW>", 100000) + "</SKIN>"});
    cases.push_back(
        {"skin: 300,000 nested elements", true,
         "<SKIN>" + Repeated("<ROW>", 300000) + Repeated("</ROW>", 300000) + "</SKIN>"});
    cases.push_back({"skin: billion laughs", true, laughs});
    cases.push_back({"skin: 800 uses of two entities (loads)", true, entities});
    std::string model;
    const std::string worst = Bench::WorstSkinContent(model);
    // Every kind of the build spent at once: held to the heavy-skin bounds, 2 s and 500 MB.
    cases.push_back({"skin: worst file within every per-kind limit (loads)", true,
                     "<SKIN layout_type=\"layer_stack\">" + model + worst + "</SKIN>", 500});
    // The same with the build's 3D samples spent too (its history records a curve of its own:
    // no plug-in gives one here).
    std::string model3D;
    const std::string worst3D = Bench::WorstSkinContent(model3D, true, 720, 430, nullptr);
    cases.push_back({"skin: worst file within every per-kind limit, 3D samples included (loads)",
                     true,
                     "<SKIN width=\"720\" height=\"430\" layout_type=\"layer_stack\">" + model3D +
                         worst3D + "</SKIN>",
                     500});
    return cases;
}

} // namespace

int main()
{
    const char* timeoutText = std::getenv("SKIN_BUILD_TIMEOUT");
    const int timeout =
        timeoutText != nullptr && std::atoi(timeoutText) > 0 ? std::atoi(timeoutText) : 60;
    char folder[] = "/tmp/quorvane_skin_build_XXXXXX";
    if (mkdtemp(folder) == nullptr)
        return 1;
    std::printf("| Group | Case | Ours | Ratio | Target | Met |\n|---|---|---|---|---|---|\n");
    setenv("XDG_CONFIG_HOME", folder, 1);
    double referenceMB = 0;
    int index = 0;
    const char* only = std::getenv("SKIN_BUILD_ONLY");
    for (const SCase& c : Cases())
    {
        if (only != nullptr && !c.text.empty() &&
            std::string(c.name).find(only) == std::string::npos)
            continue;
        std::string path;
        if (!c.text.empty())
        {
            path = std::string(folder) + "/case" + std::to_string(index++) + ".xml";
            if (!WriteText(path, c.text))
                continue;
        }
        const SMeasure m = Measure(c, path, timeout);
        const bool reference = c.text.empty();
        if (reference)
            referenceMB = m.peakMB;
        std::string time =
            m.finished ? Format("%.3f s", m.outcome.seconds) : Format("> %d s (stopped)", timeout);
        std::string what = m.finished ? (m.outcome.loaded ? "loaded" : "refused") : "";
        if (m.finished && m.outcome.alerts > 0)
            what += Format(", %d alert(s) of %lld bytes", m.outcome.alerts, m.outcome.alertBytes);
        const bool met =
            m.finished && m.outcome.seconds <= 2.0 &&
            (reference || m.peakMB <= (c.memoryMB > 0 ? c.memoryMB : 2.0 * referenceMB));
        const std::string item = std::string(c.name) + (what.empty() ? "" : ": " + what);
        const std::string ours = time + Format(", %.0f MB peak", m.peakMB);
        const std::string ratio =
            reference ? "" : Format("%.2fx memory", referenceMB > 0 ? m.peakMB / referenceMB : 0.0);
        std::printf("| Skin and model builds | %s | %s | %s | %s | %s |\n", item.c_str(),
                    ours.c_str(), ratio.c_str(),
                    reference        ? "<= 2 s"
                    : c.memoryMB > 0 ? Format("<= 2 s, <= %.0f MB", c.memoryMB).c_str()
                                     : "<= 2 s, <= 2x memory",
                    met ? "yes" : "no");
        std::fflush(stdout);
    }
    for (int i = 0; i < index; ++i)
        unlink((std::string(folder) + "/case" + std::to_string(i) + ".xml").c_str());
    rmdir(folder);
    return 0;
}
