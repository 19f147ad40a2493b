// The cost of the live editor as a user meets it: plughost --show on an X display of its own
// (Xvfb), a spoken voice looping through the plug-in in real time, measured as percent of one
// core over a steady stretch, against the same run without the editor. The difference is what
// the editor costs; it stays within 3 % of a core for each factory skin.
//
// Cases: the mono and the stereo module with the factory skin, the stereo module with the
// history skin, and both modules side by side in one host (two editors). Each run plays a
// long file made of the voice repeated (so the run without an editor plays the same input for
// as long), waits out a warm-up (the editor opens, the history fills), then reads the process's
// CPU time (user and system, /proc/<pid>/stat) over a stretch of wall time, and stops it with
// an interrupt, which plughost takes as the end of its input.
//
// The rows are only meaningful on a quiet machine: the Xvfb server draws on other cores, and
// other load stretches the real-time loop. Where Xvfb, plughost or the voice file is missing
// the rows say so and nothing is measured. LIVE_EDITOR_SECONDS=<n> changes the stretch (10 s).

#include "Bench.h"

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <ftw.h>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace Bench
{

namespace
{

constexpr const char* kVoice = "/usr/share/sounds/alsa/Front_Center.wav";
constexpr double kWarmupSeconds = 7.0; // the history skin's five seconds fill within it
constexpr double kDefaultSeconds = 10.0;

// A program on the PATH, or an empty string.
std::string FindProgram(const char* name)
{
    const char* path = std::getenv("PATH");
    std::string all = path != nullptr ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= all.size())
    {
        const size_t end = all.find(':', start);
        const std::string folder =
            all.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!folder.empty())
        {
            const std::string candidate = folder + "/" + name;
            if (access(candidate.c_str(), X_OK) == 0)
                return candidate;
        }
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return std::string();
}

// The voice's 16-bit PCM samples repeated for at least the given seconds, as a WAV file of
// the same format. False when the voice is not a plain PCM WAV file.
bool WriteLoopedVoice(const std::string& path, double seconds, std::string& error)
{
    std::ifstream in(kVoice, std::ios::binary);
    std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (file.size() < 44 || file.compare(0, 4, "RIFF") != 0 || file.compare(8, 4, "WAVE") != 0)
    {
        error = std::string(kVoice) + " is missing or not a WAV file";
        return false;
    }
    auto u32 = [&file](size_t at)
    {
        uint32_t v;
        std::memcpy(&v, &file[at], 4);
        return v;
    };
    std::string format, data;
    for (size_t at = 12; at + 8 <= file.size();)
    {
        const uint32_t size = u32(at + 4);
        if (size > file.size() - at - 8)
            break;
        if (file.compare(at, 4, "fmt ") == 0)
            format = file.substr(at + 8, size);
        else if (file.compare(at, 4, "data") == 0)
            data = file.substr(at + 8, size);
        at += 8 + size + (size & 1);
    }
    if (format.size() < 16 || data.empty())
    {
        error = std::string(kVoice) + " has no PCM data";
        return false;
    }
    uint32_t bytesPerSecond;
    std::memcpy(&bytesPerSecond, &format[8], 4);
    if (bytesPerSecond == 0)
    {
        error = std::string(kVoice) + " has no rate";
        return false;
    }
    const double voiceSeconds = double(data.size()) / bytesPerSecond;
    const int repeats = int(seconds / voiceSeconds) + 1;
    std::ofstream out(path, std::ios::binary);
    auto put32 = [&out](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    const uint32_t bytes = uint32_t(data.size()) * uint32_t(repeats);
    out.write("RIFF", 4);
    put32(4 + 8 + uint32_t(format.size()) + 8 + bytes);
    out.write("WAVEfmt ", 8);
    put32(uint32_t(format.size()));
    out.write(format.data(), std::streamsize(format.size()));
    out.write("data", 4);
    put32(bytes);
    for (int i = 0; i < repeats; ++i)
        out.write(data.data(), std::streamsize(data.size()));
    if (!out)
    {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

// An Xvfb server of its own; the display number it chose, or -1.
struct SDisplay
{
    pid_t pid = -1;
    int number = -1;

    bool Start(const std::string& xvfb)
    {
        int channel[2];
        if (pipe(channel) != 0)
            return false;
        std::fflush(nullptr);
        pid = fork();
        if (pid == 0)
        {
            close(channel[0]);
            const int null = open("/dev/null", O_RDWR);
            dup2(null, 1);
            dup2(null, 2);
            const std::string fd = std::to_string(channel[1]);
            execl(xvfb.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen",
                  "0", "1600x1200x24", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(channel[1]);
        char text[32] = {};
        size_t got = 0;
        // The server writes its number and a newline once it accepts clients.
        for (ssize_t n; got + 1 < sizeof text && (n = read(channel[0], text + got, 1)) > 0;)
        {
            got += size_t(n);
            if (text[got - 1] == '\n')
                break;
        }
        close(channel[0]);
        if (pid > 0 && got > 0)
            number = std::atoi(text);
        return number >= 0;
    }

    ~SDisplay()
    {
        if (pid > 0)
        {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
};

// CPU seconds (user and system) of a process so far, or a negative value.
double ProcessSeconds(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return -1.0;
    // The command name is in parentheses and may hold spaces: the fields follow the last ')'.
    const size_t close = line.rfind(')');
    if (close == std::string::npos)
        return -1.0;
    unsigned long long utime = 0, stime = 0;
    // Fields 14 and 15 (utime, stime); after ')' comes field 3.
    const char* p = line.c_str() + close + 1;
    int field = 2;
    while (*p != '\0' && field < 13)
    {
        while (*p == ' ')
            ++p;
        while (*p != ' ' && *p != '\0')
            ++p;
        ++field;
    }
    if (std::sscanf(p, " %llu %llu", &utime, &stime) != 2)
        return -1.0;
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

struct SLiveResult
{
    bool ok = false;
    std::string error;
    double percent = 0.0;
};

// One plughost run: percent of a core over the stretch after the warm-up.
SLiveResult MeasureRun(const std::vector<std::string>& arguments, const std::string& environment,
                       int display, double seconds)
{
    SLiveResult r;
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0)
    {
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        setenv("DISPLAY", (":" + std::to_string(display)).c_str(), 1);
        setenv("XDG_CONFIG_HOME", environment.c_str(), 1);
        std::vector<char*> argv;
        for (const std::string& a : arguments)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    if (child < 0)
    {
        r.error = "cannot start plughost";
        return r;
    }
    auto running = [child]() { return waitpid(child, nullptr, WNOHANG) == 0; };
    auto sleepFor = [&](double s)
    {
        const double end = WallSeconds() + s;
        while (WallSeconds() < end && running())
            usleep(50000);
    };
    sleepFor(kWarmupSeconds);
    const double c0 = ProcessSeconds(child);
    const double w0 = WallSeconds();
    sleepFor(seconds);
    const double c1 = ProcessSeconds(child);
    const double w1 = WallSeconds();
    const bool alive = running();
    if (alive)
    {
        kill(child, SIGINT);
        const double end = WallSeconds() + 5.0;
        while (WallSeconds() < end && running())
            usleep(20000);
        if (running())
            kill(child, SIGKILL);
    }
    waitpid(child, nullptr, 0);
    if (!alive || c0 < 0.0 || c1 < c0)
    {
        r.error = "plughost ended early";
        return r;
    }
    r.ok = true;
    r.percent = 100.0 * (c1 - c0) / (w1 - w0);
    return r;
}

} // namespace

void RunLiveEditorBenchmarks(CTable& table)
{
#if defined(QUORVANE_STEREO_MODULE) && defined(QUORVANE_MONO_MODULE) && defined(PLUGHOST_PROGRAM)
    const char* const group = "Live editor CPU (% of a core)";
    const std::string xvfb = FindProgram("Xvfb");
    std::string reason;
    if (xvfb.empty())
        reason = "skipped: Xvfb not found (Debian package xvfb)";
    else if (access(PLUGHOST_PROGRAM, X_OK) != 0)
        reason = "skipped: " PLUGHOST_PROGRAM " not built";
    double seconds = kDefaultSeconds;
    if (const char* s = std::getenv("LIVE_EDITOR_SECONDS"))
        seconds = std::max(1.0, std::atof(s));
    char folder[] = "/tmp/quorvane_live_XXXXXX";
    bool made = false;
    if (reason.empty() && !(made = mkdtemp(folder) != nullptr))
        reason = "skipped: no temporary folder";
    // The voice, the settings and whatever the runs saved there go at the end.
    auto cleanup = [&folder, made]()
    {
        if (made)
            nftw(
                folder,
                [](const char* path, const struct stat*, int, struct FTW*)
                { return std::remove(path); },
                16, FTW_DEPTH | FTW_PHYS);
    };
    const std::string voice = std::string(folder) + "/voice.wav";
    if (reason.empty() && !WriteLoopedVoice(voice, kWarmupSeconds + seconds + 10.0, reason))
        reason = "skipped: " + reason;
    SDisplay display;
    if (reason.empty() && !display.Start(xvfb))
        reason = "skipped: Xvfb did not start";
    if (!reason.empty())
    {
        std::printf("live editor: %s\n", reason.c_str());
        table.Add({group, "plughost --show, voice looping", reason, "", "", "", ""});
        cleanup();
        return;
    }

    // A settings folder per skin: the default one has none, the history one names the skin.
    const std::string plain = std::string(folder) + "/plain";
    const std::string history = std::string(folder) + "/history";
    mkdir(plain.c_str(), 0700);
    mkdir(history.c_str(), 0700);
    mkdir((history + "/Velmora Audio").c_str(), 0700);
    for (const char* name : {"QuorvaneStereo", "QuorvaneMono"})
    {
        const std::string settings = history + "/Velmora Audio/" + name;
        mkdir(settings.c_str(), 0700);
        const std::string module(std::string(name) == "QuorvaneStereo" ? QUORVANE_STEREO_MODULE
                                                                       : QUORVANE_MONO_MODULE);
        std::ofstream(settings + "/global.pref")
            << "<GlobalSettings><version>3</version><skinFile>"
            << module.substr(0, module.size() - 3) + " data/Skins/history.xml"
            << "</skinFile></GlobalSettings>";
    }

    struct SCase
    {
        const char* name;
        std::vector<std::string> modules;
        const std::string* settings;
    };
    const SCase cases[] = {
        {"mono, factory skin", {QUORVANE_MONO_MODULE}, &plain},
        {"stereo, factory skin", {QUORVANE_STEREO_MODULE}, &plain},
        {"stereo, history skin", {QUORVANE_STEREO_MODULE}, &history},
        {"two modules (mono and stereo), factory skins",
         {QUORVANE_MONO_MODULE, QUORVANE_STEREO_MODULE},
         &plain},
    };
    for (const SCase& c : cases)
    {
        std::vector<std::string> arguments = {PLUGHOST_PROGRAM};
        arguments.insert(arguments.end(), c.modules.begin(), c.modules.end());
        arguments.insert(arguments.end(), {"--input", voice, "--print-every", "0", "--realtime"});
        const SLiveResult without = MeasureRun(arguments, *c.settings, display.number, seconds);
        arguments.push_back("--show");
        const SLiveResult with = MeasureRun(arguments, *c.settings, display.number, seconds);
        const std::string item = std::string(c.name) + ", plughost --show, voice looping";
        if (!with.ok || !without.ok)
        {
            table.Add({group, item, "failed: " + (with.ok ? without.error : with.error), "", "", "",
                       "no"});
            continue;
        }
        // 3 % of a core for each editor shown.
        const double share = with.percent - without.percent;
        const double target = 3.0 * double(c.modules.size());
        table.Add({group, item + ", editor's share", Format("%.1f %%", share),
                   Format("%.1f %% without the editor", without.percent),
                   Format("%.1f %% in all", with.percent), Format("<= %.0f %%", target),
                   share <= target ? "yes" : "no"});
    }
    cleanup();
#else
    (void)table;
#endif
}

} // namespace Bench
