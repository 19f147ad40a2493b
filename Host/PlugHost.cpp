// plughost: a small command-line host for plug-in modules. It loads one or more modules side
// by side, names them, lists their effect types and controls, creates instances, renders a
// sound file or a generated signal through them in blocks on an audio thread, sets controls,
// queues MIDI CC, saves and restores the state chunk, and prints the output controls as the
// rendering runs. It also opens the plug-ins' editors in host windows of its own: its main
// thread is the UI thread of the process (it starts the shared Kit, as a host starts its UI
// framework), offers the window services the editors embed through, resizes a host window when
// its plug-in asks ('SETV'), writes PNG snapshots of the editors and, with an X display, shows
// them live.

#include "Platform/HostSDK/ControlConversion.h"
#include "Platform/HostSDK/FourCharCode.h"
#include "Platform/HostSDK/HostInterface.h"
#include "Platform/HostSDK/PluginModule.h"
#include "Platform/Kit/Kit.h"
#include "Platform/Kit/KitDriver.h"
#include "Platform/Kit/NSApplication.h"
#include "Platform/Kit/NSObject.h"
#include "Platform/Kit/NSRunLoop.h"
#include "Platform/Kit/NSWindow.h"
#include "Platform/Kit/X11/X11Presenter.h"
#include "Host/HostWindows.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

using Platform::HostSDK::CPluginModule;

namespace
{

const char* const kUsage =
    "Usage: plughost [options] MODULE [MODULE...]\n"
    "\n"
    "Loads plug-in modules (side by side in one process), names them and renders audio\n"
    "through their instances in blocks on an audio thread.\n"
    "\n"
    "Options:\n"
    "  -h, --help             show this text\n"
    "  --list                 print names, effect types and controls, then stop\n"
    "  --type N               effect type index to instantiate (default 0)\n"
    "  --instances N          instances per module (default 1)\n"
    "  --input FILE           render this sound file (WAV or another libsndfile format), or\n"
    "                         what a pipe brings (WAV only); a WAV header that does not know\n"
    "                         its length (0xFFFFFFFF or 0) ends where the data ends\n"
    "  --signal KIND          generated input when no file is given: sine, noise or silence\n"
    "                         (default sine)\n"
    "  --frequency HZ         frequency of the sine (default 1000)\n"
    "  --amplitude A          peak amplitude of the generated signal (default 0.5)\n"
    "  --seconds S            length of the generated signal (default 1)\n"
    "  --rate HZ              sample rate of the generated signal (default 44100)\n"
    "  --block N              block size in samples (default 512)\n"
    "  --output FILE          write the first instance's output as a WAV file\n"
    "  --set INDEX=TEXT       set control INDEX (from 1) as the host does; TEXT is read by the\n"
    "                         control: a number (followed by nothing but the control's unit,\n"
    "                         as in \"12 ms\") or one of its value names, as --list shows\n"
    "                         them (\"raw:N\" gives the 32-bit control value N); a text it\n"
    "                         cannot read leaves it as it is and the exit status is 1, as\n"
    "                         does an output control; a stepped control takes the step\n"
    "                         nearest to the value\n"
    "  --cc CH:NUM:VAL        queue a MIDI control change (channel 1-16, number and value\n"
    "                         0-127) before rendering; repeatable\n"
    "  --cc-count N           queue each --cc N times (default 1)\n"
    "  --load-chunk FILE      restore the state chunk from FILE before rendering\n"
    "  --save-chunk FILE      save the state chunk to FILE after rendering\n"
    "  --chunk ID             four-character id of the state chunk (default: the first one\n"
    "                         the plug-in registers)\n"
    "  --print-every N        print the output controls every N blocks (default 20; 0: at the\n"
    "                         end only)\n"
    "  --verbose              also print control gestures, the plug-ins' log lines, host\n"
    "                         messages, keys and the editors' file panels (the editors'\n"
    "                         alerts, skin reports among them, are always printed, on\n"
    "                         standard error)\n"
    "  --editor               open each instance's editor in a host window of its own\n"
    "  --snapshot FILE        write the first instance's editor as a PNG picture after the run\n"
    "                         (the user interface runs 500 ms first); implies --editor\n"
    "  --snapshot-block N     take the snapshot after block N instead: the audio pauses there\n"
    "  --show                 show the editors live on the X display ($DISPLAY) while the\n"
    "                         input plays in real time; implies --editor and --realtime;\n"
    "                         the run ends with the input, also while an editor's alert,\n"
    "                         menu or dialog is open\n"
    "  --realtime             pace the blocks to the sample rate (the user interface runs\n"
    "                         between them)\n"
    "  --screenshot FILE      with --show: write what the display shows of the first editor's\n"
    "                         window as a PNG picture at the end of the run\n"
    "  --loop                 with --show: play the input again from its start each time it\n"
    "                         ends, until an editor's window is closed; the input must be a\n"
    "                         file (a pipe is read once)\n"
    "  --hold                 with --show: once the input ends, go on with silence until an\n"
    "                         editor's window is closed\n"
    "                         (closing it, or an interrupt, ends the run as the input's end\n"
    "                         does: the chunk is saved when asked and the exit status is 0)\n"
    "\n"
    "With several modules (or instances), each instance renders the same input. Output controls\n"
    "are the controls whose names begin with \"OUT:\".\n"
    "A run without --loop or --hold renders its whole input, also while an editor's alert or\n"
    "dialog waits for an answer: one ended before the input's end (its window closed, an\n"
    "interrupt) or whose input cannot be read to the end it announces says how much it rendered\n"
    "and exits with status 1. Any run whose input cannot be read to that end (it is neither\n"
    "looped nor held), or whose X display goes away, ends there the same way, its output and\n"
    "chunk written.\n"
    "SIGINT and SIGTERM end a run this way from its start to its end, with or without a\n"
    "display, also while it waits for its input (a second signal ends it at once); ended before\n"
    "its input (a pipe) is open, it writes nothing. Standard output failing (its reader gone, its "
    "disk\n"
    "full) ends it the same way, with status 1. The state chunk replaces its file only once\n"
    "written whole; the output WAV is written as the run goes, its header kept current about\n"
    "once a second, and becomes RF64 past 4 GiB of audio.\n";

struct SOptions
{
    std::vector<std::string> modules;
    bool list = false;
    int type = 0;
    int instances = 1;
    std::string input;
    std::string signal = "sine";
    double frequency = 1000.0;
    double amplitude = 0.5;
    double seconds = 1.0;
    int rate = 44100;
    int block = 512;
    std::string output;
    std::vector<std::pair<int, std::string>> sets;
    std::vector<PlugSDK_MIDIEventRecord> ccs;
    int ccCount = 1;
    std::string loadChunk;
    std::string saveChunk;
    std::string chunkID;
    int printEvery = 20;
    bool verbose = false;
    bool editor = false;
    std::string snapshot;
    int snapshotBlock = 0; // 0: after the run
    bool show = false;
    bool realtime = false;
    bool loop = false;
    bool hold = false;
    std::string screenshot;
};

// Host state shared with the plug-ins' callbacks (which may run on the audio thread). The
// services' context is its host windows part (the window services find their windows there).
struct SHost : PlugHost::CHostWindows
{
    std::mutex lock;
    std::deque<std::string> lines;
    std::condition_variable wake;
    bool verbose = false;
    std::atomic<long> touches{0};
    std::atomic<long> releases{0};
    std::atomic<long> changes{0};
    // Main (UI) thread only.
    std::thread::id mainThread;
    std::function<void(int32_t token)> onResize;

    void Print(std::string line)
    {
        std::lock_guard<std::mutex> guard(lock);
        lines.push_back(std::move(line));
        wake.notify_one();
    }
};

struct SInstance
{
    CPluginModule* module = nullptr;
    PlugSDK_Instance* instance = nullptr;
    int32_t token = 0;
    int32_t inputs = 0;
    int32_t outputs = 0;
    std::vector<int32_t> outputControls;
    std::vector<std::vector<float>> outBuffers;
};

volatile std::sig_atomic_t g_Interrupted = 0;
// The write ends of the pipes a signal wakes (-1: none): the run's watch of the signals
// (WatchSignals) and the user interface's run loop (while editors are live on a display).
volatile std::sig_atomic_t g_SignalFd = -1;
volatile std::sig_atomic_t g_InterruptFd = -1;

// SIGINT and SIGTERM: only a flag and a byte down each pipe; the run, woken by them wherever
// it waits, ends as at the end of its input (every dialog closed, the output and the state
// written). A second signal while the first is served ends the process as the signal does by
// default.
void OnInterrupt(int signal)
{
    if (g_Interrupted)
    {
        std::signal(signal, SIG_DFL);
        std::raise(signal);
        return;
    }
    g_Interrupted = 1;
    const int saved = errno;
    const char byte = 1;
    for (int fd : {static_cast<int>(g_SignalFd), static_cast<int>(g_InterruptFd)})
        if (fd >= 0)
        {
            ssize_t written = write(fd, &byte, 1);
            (void)written;
        }
    errno = saved;
}

// SIGPIPE (standard output's reader gone) and SIGXFSZ (a file past the size limit): the write
// fails and the run ends as its failure says. A handler, not SIG_IGN: the programs the editors
// start (a desktop's chooser) get the default action back at exec.
void OnWriteSignal(int) {}

// The signals are served from the start of the process to its end. SIGINT and SIGTERM do not
// restart what they interrupt: a wait that cannot be woken otherwise (the opening of a FIFO
// nobody writes to) ends with the signal.
void InstallSignals()
{
    struct sigaction action = {};
    sigemptyset(&action.sa_mask);
    action.sa_handler = &OnInterrupt;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    action.sa_handler = &OnWriteSignal;
    action.sa_flags = SA_RESTART;
    sigaction(SIGPIPE, &action, nullptr);
    sigaction(SIGXFSZ, &action, nullptr);
}

// As the program starts, before main: a signal that comes while it loads is served too.
const bool g_SignalsInstalled = (InstallSignals(), true);

// Whether standard output failed (its reader gone, its disk full); said once. Main thread.
bool g_StdoutFailed = false;

// For the tests: PLUGHOST_TEST_END_AT=STAGE sends the process a SIGTERM at the stage named, as
// if it came from outside at that instant (README, "Tests").
void SignalAtStage(const char* stage)
{
    const char* wanted = std::getenv("PLUGHOST_TEST_END_AT");
    if (wanted != nullptr && std::strcmp(wanted, stage) == 0)
        kill(getpid(), SIGTERM);
}

SHost* HostOf(void* context)
{
    return static_cast<SHost*>(static_cast<PlugHost::CHostWindows*>(context));
}

void OnTouched(void* c, int32_t token, int32_t index)
{
    SHost* host = HostOf(c);
    ++host->touches;
    if (host->verbose)
        host->Print("[" + std::to_string(token) + "] touch " + std::to_string(index));
}

void OnChanged(void* c, int32_t token, int32_t index, int32_t value)
{
    SHost* host = HostOf(c);
    ++host->changes;
    if (host->verbose)
        host->Print("[" + std::to_string(token) + "] value " + std::to_string(index) + " " +
                    std::to_string(value));
}

void OnReleased(void* c, int32_t token, int32_t index)
{
    SHost* host = HostOf(c);
    ++host->releases;
    if (host->verbose)
        host->Print("[" + std::to_string(token) + "] release " + std::to_string(index));
}

int32_t OnMessage(void* c, int32_t token, const void* record, int32_t length)
{
    SHost* host = HostOf(c);
    if (host->verbose)
        host->Print("[" + std::to_string(token) + "] message of " + std::to_string(length) +
                    " bytes");
    // A window resize request: 'SETV' after the host reference; the window follows the view.
    if (record != nullptr && length >= 8)
    {
        uint32_t code = 0;
        std::memcpy(&code, static_cast<const unsigned char*>(record) + 4, sizeof(code));
        if (code == Platform::HostSDK::MakeFourCharCode("SETV") && host->onResize &&
            std::this_thread::get_id() == host->mainThread)
            host->onResize(token);
    }
    return PlugSDK_NoError;
}

void OnLog(void* c, int32_t token, const char* text)
{
    SHost* host = HostOf(c);
    if (host->verbose)
        host->Print("[" + std::to_string(token) + "] log: " + text);
}

bool ParseInt(const char* text, int minimum, int maximum, int* value)
{
    if (text == nullptr || *text == '\0')
        return false;
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (*end != '\0' || v < minimum || v > maximum)
        return false;
    *value = static_cast<int>(v);
    return true;
}

bool ParseDouble(const char* text, double minimum, double maximum, double* value)
{
    if (text == nullptr || *text == '\0')
        return false;
    char* end = nullptr;
    double v = std::strtod(text, &end); // the process runs in the C locale
    if (*end != '\0' || !std::isfinite(v) || v < minimum || v > maximum)
        return false;
    *value = v;
    return true;
}

bool ParseCC(const char* text, PlugSDK_MIDIEventRecord* event)
{
    int channel = 0, number = 0, value = 0;
    char tail = 0;
    if (std::sscanf(text, "%d:%d:%d%c", &channel, &number, &value, &tail) != 3 || channel < 1 ||
        channel > 16 || number < 0 || number > 127 || value < 0 || value > 127)
        return false;
    *event = PlugSDK_MIDIEventRecord{};
    event->length = 3;
    event->data[0] = static_cast<uint8_t>(0xB0 + channel - 1);
    event->data[1] = static_cast<uint8_t>(number);
    event->data[2] = static_cast<uint8_t>(value);
    return true;
}

// 0 on success, 1 to stop successfully (--help), 2 on a usage error.
int ParseArguments(int argc, char** argv, SOptions& o)
{
    for (int i = 1; i < argc; ++i)
    {
        std::string a = argv[i];
        auto value = [&](const char* name) -> const char*
        {
            if (i + 1 >= argc)
            {
                std::fprintf(stderr, "plughost: %s needs a value\n", name);
                return nullptr;
            }
            return argv[++i];
        };
        const char* v = nullptr;
        bool ok = true;
        if (a == "-h" || a == "--help")
        {
            std::fputs(kUsage, stdout);
            return 1;
        }
        else if (a == "--list")
            o.list = true;
        else if (a == "--verbose")
            o.verbose = true;
        else if (a == "--editor")
            o.editor = true;
        else if (a == "--show")
            o.show = true;
        else if (a == "--realtime")
            o.realtime = true;
        else if (a == "--screenshot")
            ok = (v = value("--screenshot")) != nullptr && *v != '\0' && (o.screenshot = v, true);
        else if (a == "--loop")
            o.loop = true;
        else if (a == "--hold")
            o.hold = true;
        else if (a == "--snapshot")
            ok = (v = value("--snapshot")) != nullptr && *v != '\0' && (o.snapshot = v, true);
        else if (a == "--snapshot-block")
            ok = (v = value("--snapshot-block")) && ParseInt(v, 1, 1 << 30, &o.snapshotBlock);
        else if (a == "--type")
            ok = (v = value("--type")) && ParseInt(v, 0, 1000, &o.type);
        else if (a == "--instances")
            ok = (v = value("--instances")) && ParseInt(v, 1, 64, &o.instances);
        else if (a == "--input")
            ok = (v = value("--input")) != nullptr && (o.input = v, true);
        else if (a == "--signal")
        {
            ok = (v = value("--signal")) != nullptr;
            if (ok)
            {
                o.signal = v;
                ok = o.signal == "sine" || o.signal == "noise" || o.signal == "silence";
            }
        }
        else if (a == "--frequency")
            ok = (v = value("--frequency")) && ParseDouble(v, 0.0, 1e6, &o.frequency);
        else if (a == "--amplitude")
            ok = (v = value("--amplitude")) && ParseDouble(v, 0.0, 100.0, &o.amplitude);
        else if (a == "--seconds")
            ok = (v = value("--seconds")) && ParseDouble(v, 0.0, 3600.0, &o.seconds);
        else if (a == "--rate")
            ok = (v = value("--rate")) && ParseInt(v, 1000, 768000, &o.rate);
        else if (a == "--block")
            ok = (v = value("--block")) && ParseInt(v, 1, 65536, &o.block);
        else if (a == "--output")
            ok = (v = value("--output")) != nullptr && (o.output = v, true);
        else if (a == "--set")
        {
            ok = (v = value("--set")) != nullptr;
            const char* eq = ok ? std::strchr(v, '=') : nullptr;
            int index = 0;
            ok = ok && eq != nullptr && ParseInt(std::string(v, eq).c_str(), 1, 1 << 20, &index);
            if (ok)
                o.sets.emplace_back(index, std::string(eq + 1));
        }
        else if (a == "--cc")
        {
            PlugSDK_MIDIEventRecord event;
            ok = (v = value("--cc")) && ParseCC(v, &event);
            if (ok)
                o.ccs.push_back(event);
        }
        else if (a == "--cc-count")
            ok = (v = value("--cc-count")) && ParseInt(v, 1, 100000, &o.ccCount);
        else if (a == "--load-chunk")
            ok = (v = value("--load-chunk")) != nullptr && (o.loadChunk = v, true);
        else if (a == "--save-chunk")
            ok = (v = value("--save-chunk")) != nullptr && (o.saveChunk = v, true);
        else if (a == "--chunk")
            ok = (v = value("--chunk")) != nullptr && std::strlen(v) == 4 && (o.chunkID = v, true);
        else if (a == "--print-every")
            ok = (v = value("--print-every")) && ParseInt(v, 0, 1 << 20, &o.printEvery);
        else if (!a.empty() && a[0] == '-')
        {
            std::fprintf(stderr, "plughost: unknown option %s (see --help)\n", a.c_str());
            return 2;
        }
        else
            o.modules.push_back(a);
        if (!ok)
        {
            std::fprintf(stderr, "plughost: bad value for %s (see --help)\n", a.c_str());
            return 2;
        }
    }
    if (o.modules.empty())
    {
        std::fprintf(stderr, "plughost: no module given (see --help)\n");
        return 2;
    }
    if (o.snapshotBlock > 0 && o.snapshot.empty())
    {
        std::fprintf(stderr, "plughost: --snapshot-block needs --snapshot (see --help)\n");
        return 2;
    }
    if ((o.loop || o.hold || !o.screenshot.empty()) && !o.show)
    {
        if (!o.screenshot.empty())
        {
            std::fprintf(stderr, "plughost: --screenshot needs --show (see --help)\n");
            return 2;
        }
        std::fprintf(stderr, "plughost: --loop and --hold need --show (see --help)\n");
        return 2;
    }
    if (o.loop && o.hold)
    {
        std::fprintf(stderr, "plughost: --loop and --hold exclude each other (see --help)\n");
        return 2;
    }
    // A pipe is read once: there is no start to go back to.
    struct stat status;
    if (o.loop && !o.input.empty() && stat(o.input.c_str(), &status) == 0 &&
        !S_ISREG(status.st_mode))
    {
        std::fprintf(stderr,
                     "plughost: --loop needs an input that can be read again: %s is not a file "
                     "(a pipe is read once; save it to a file to loop it)\n",
                     o.input.c_str());
        return 2;
    }
    if (!o.snapshot.empty() || o.show)
        o.editor = true;
    return 0;
}

std::string CodeText(uint32_t code)
{
    char text[5] = {static_cast<char>(code >> 24), static_cast<char>(code >> 16),
                    static_cast<char>(code >> 8), static_cast<char>(code), 0};
    for (int i = 0; i < 4; ++i)
        if (text[i] < 32 || text[i] > 126)
            text[i] = '?';
    return text;
}

std::string OneLine(std::string text)
{
    for (char& c : text)
        if (c == '\n')
            c = '|';
    return text;
}

int32_t ChannelsOfFormat(int32_t format)
{
    switch (format)
    {
    case 0:
        return 1;
    case 1:
        return 2;
    case 2:
        return 3;
    case 3:
        return 4;
    case 5:
        return 5;
    case 6:
        return 6;
    case 8:
        return 7;
    case 10:
        return 8;
    default:
        return 0;
    }
}

void PrintModule(const CPluginModule& module)
{
    const auto& api = module.Api();
    uint32_t manufacturer = 0;
    int32_t version = 0;
    char text[512];
    api.PlugSDK_GetManufacturer(module.GetGroup(), text, sizeof(text), &manufacturer);
    std::printf("module %s\n  manufacturer: %s ('%s')\n", module.GetPath().c_str(),
                OneLine(text).c_str(), CodeText(manufacturer).c_str());
    api.PlugSDK_GetPluginNames(module.GetGroup(), text, sizeof(text), &version);
    std::printf("  names: %s (version %d)\n", OneLine(text).c_str(), version);
    int32_t types = api.PlugSDK_GetEffectTypeCount(module.GetGroup());
    for (int32_t t = 0; t < types; ++t)
    {
        PlugSDK_EffectTypeInfo info;
        if (api.PlugSDK_GetEffectTypeInfo(module.GetGroup(), t, &info) != PlugSDK_NoError)
            continue;
        std::printf("  effect type %d: '%s' \"%s\" classification %d, formats %d/%d, "
                    "capabilities",
                    t, CodeText(info.pluginTypeID).c_str(), OneLine(info.names).c_str(),
                    info.classification, info.inputFormat, info.outputFormat);
        for (int32_t c = 0; c < info.capabilityCount && c < 16; ++c)
            std::printf(" %d", info.capabilities[c]);
        std::printf("\n");
    }
}

void PrintControls(const SInstance& s)
{
    const auto& api = s.module->Api();
    int32_t count = api.PlugSDK_GetControlCount(s.instance);
    for (int32_t i = 1; i <= count; ++i)
    {
        PlugSDK_ControlInfo info;
        char value[64] = "";
        if (api.PlugSDK_GetControlInfo(s.instance, i, &info) != PlugSDK_NoError)
            continue;
        api.PlugSDK_GetControlValueText(s.instance, i, info.value, value, sizeof(value));
        std::printf("  control %d '%s' \"%s\" = %s (%d)%s%s, steps %d\n", i,
                    CodeText(info.id).c_str(), info.name, value, info.value,
                    info.isMasterBypass ? ", master bypass" : "",
                    info.continuous ? ", continuous" : "", info.numSteps);
    }
    int32_t chunks = api.PlugSDK_GetChunkCount(s.instance);
    for (int32_t c = 0; c < chunks; ++c)
    {
        uint32_t id = 0;
        char name[128] = "";
        api.PlugSDK_GetChunkInfo(s.instance, c, &id, name, sizeof(name));
        std::printf("  chunk '%s' \"%s\"\n", CodeText(id).c_str(), name);
    }
}

// "control N" and its name, for messages.
std::string ControlName(const SInstance& s, int32_t index)
{
    PlugSDK_ControlInfo info;
    std::string name = "control " + std::to_string(index);
    if (s.module->Api().PlugSDK_GetControlInfo(s.instance, index, &info) == PlugSDK_NoError)
        name += " \"" + OneLine(info.name) + "\"";
    return name;
}

// What a control reads from a typed text, for the message when it cannot read one: a number,
// and the names of a stepped control's positions (the first 16 of them).
std::string AcceptedTexts(const SInstance& s, int32_t index)
{
    const auto& api = s.module->Api();
    PlugSDK_ControlInfo info;
    std::string accepted = "a number";
    if (api.PlugSDK_GetControlInfo(s.instance, index, &info) != PlugSDK_NoError ||
        info.numSteps < 2)
        return accepted;
    const int32_t listed = std::min<int32_t>(info.numSteps, 16);
    accepted += " or one of ";
    for (int32_t step = 0; step < listed; ++step)
    {
        char name[64] = "";
        api.PlugSDK_GetControlValueText(s.instance, index,
                                        Platform::HostSDK::StepToControl(step, info.numSteps), name,
                                        sizeof(name));
        accepted += (step > 0 ? ", \"" : "\"") + OneLine(name) + "\"";
    }
    if (listed < info.numSteps)
        accepted += " (and " + std::to_string(info.numSteps - listed) + " more)";
    return accepted;
}

std::string OutputControlsLine(const SInstance& s, long block)
{
    const auto& api = s.module->Api();
    std::string line = "[" + std::to_string(s.token) + "] block " + std::to_string(block) + ":";
    for (int32_t index : s.outputControls)
    {
        PlugSDK_ControlInfo info;
        char value[64] = "";
        if (api.PlugSDK_GetControlInfo(s.instance, index, &info) != PlugSDK_NoError)
            continue;
        api.PlugSDK_GetControlValueText(s.instance, index, info.value, value, sizeof(value));
        line += std::string(" ") + info.name + "=" + value;
    }
    return line;
}

uint32_t ChunkIDOf(const SInstance& s, const std::string& text)
{
    if (text.size() == 4)
        return Platform::HostSDK::MakeFourCharCode(text[0], text[1], text[2], text[3]);
    uint32_t id = 0;
    s.module->Api().PlugSDK_GetChunkInfo(s.instance, 0, &id, nullptr, 0);
    return id;
}

// Writes the bytes as the file at path, replacing it only once they are whole: they are
// written beside it (same folder, a name of their own), flushed to the disk, then renamed over
// it. A write that fails (the disk full, the file size limit) leaves the file that was there as
// it was and removes what it wrote. A symbolic link is followed: the file it names is replaced.
// error says why it failed.
bool WriteWhole(std::string path, const void* bytes, size_t size, std::string* error)
{
    struct stat status;
    if (lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode))
        if (char* target = realpath(path.c_str(), nullptr))
        {
            path = target;
            std::free(target);
        }
    const bool existed = stat(path.c_str(), &status) == 0;
    // A file that could not be written in place is not replaced either.
    if (existed && access(path.c_str(), W_OK) != 0)
    {
        *error = std::strerror(errno);
        return false;
    }
    const std::string temporary = path + ".plughost-" + std::to_string(getpid());
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
    {
        *error = std::strerror(errno);
        return false;
    }
    const char* at = static_cast<const char*>(bytes);
    size_t left = size;
    int failed = 0;
    while (left > 0 && failed == 0)
    {
        const ssize_t n = write(fd, at, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            failed = n < 0 ? errno : ENOSPC;
        else
        {
            at += n;
            left -= static_cast<size_t>(n);
        }
    }
    // The mode of the file replaced is kept (a new one gets the umask's, as before).
    if (failed == 0 && existed && fchmod(fd, status.st_mode & 07777) != 0)
        failed = errno;
    if (failed == 0 && fsync(fd) != 0 && errno != EINVAL && errno != EROFS)
        failed = errno;
    if (close(fd) != 0 && failed == 0)
        failed = errno;
    if (failed == 0 && rename(temporary.c_str(), path.c_str()) != 0)
        failed = errno;
    if (failed != 0)
    {
        unlink(temporary.c_str());
        *error = std::strerror(failed);
        return false;
    }
    return true;
}

bool SaveChunk(const SInstance& s, const std::string& idText, const std::string& path)
{
    const auto& api = s.module->Api();
    uint32_t id = ChunkIDOf(s, idText);
    int32_t size = 0;
    int32_t status = api.PlugSDK_GetChunkSize(s.instance, id, &size);
    if (status != PlugSDK_NoError)
    {
        std::fprintf(stderr, "plughost: chunk '%s' has no size (status %d)\n", CodeText(id).c_str(),
                     status);
        return false;
    }
    std::vector<unsigned char> record(static_cast<size_t>(size));
    status = api.PlugSDK_GetChunk(s.instance, id, record.data(), size);
    if (status != PlugSDK_NoError)
    {
        std::fprintf(stderr, "plughost: cannot get chunk '%s' (status %d)\n", CodeText(id).c_str(),
                     status);
        return false;
    }
    int32_t written = 0;
    std::memcpy(&written, record.data(), sizeof(written));
    std::string error;
    const bool ok = WriteWhole(path, record.data(), static_cast<size_t>(written), &error);
    if (!ok)
        std::fprintf(stderr, "plughost: cannot write %s (%s); the file there is left as it was\n",
                     path.c_str(), error.c_str());
    else
        std::printf("[%d] saved chunk '%s' (%d bytes) to %s\n", s.token, CodeText(id).c_str(),
                    written, path.c_str());
    return ok;
}

bool LoadChunk(const SInstance& s, const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
    {
        std::fprintf(stderr, "plughost: cannot read %s\n", path.c_str());
        return false;
    }
    std::vector<unsigned char> record;
    unsigned char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof(buffer), file)) > 0 && record.size() < (64u << 20))
        record.insert(record.end(), buffer, buffer + n);
    std::fclose(file);
    if (record.size() < 56)
    {
        std::fprintf(stderr, "plughost: %s is not a chunk record\n", path.c_str());
        return false;
    }
    uint32_t id = 0;
    std::memcpy(&id, record.data() + 20, sizeof(id));
    int32_t status = s.module->Api().PlugSDK_SetChunk(s.instance, id, record.data(),
                                                      static_cast<int32_t>(record.size()));
    if (status != PlugSDK_NoError)
    {
        std::fprintf(stderr, "plughost: the plug-in refused chunk %s (status %d)\n", path.c_str(),
                     status);
        return false;
    }
    std::printf("[%d] restored chunk '%s' from %s\n", s.token, CodeText(id).c_str(), path.c_str());
    return true;
}

// A WAV header's data chunk: where its size lies and what the header declares. Programs that
// write WAV to a pipe cannot go back to fill in the size: they leave 0xFFFFFFFF, or 0.
struct SWaveData
{
    size_t sizeAt = 0;      // the offset of the data chunk's size field; the audio follows it
    uint32_t size = 0;      // in bytes
    size_t formatAt = 0;    // the offset of the fmt chunk (its id)
    size_t formatBytes = 0; // the fmt chunk's bytes, id, size and padding included
    uint16_t format = 0;
    uint16_t channels = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 0;
    bool empty = false; // a size of 0 with another chunk after it: no audio

    bool LengthUnknown() const { return !empty && (size == 0 || size == 0xFFFFFFFFu); }
    // Whether the data is a sequence of frames of samples (PCM, float, A-law, mu-law or
    // extensible) rather than a codec's blocks.
    bool HoldsFrames() const
    {
        return format == 1 || format == 3 || format == 6 || format == 7 || format == 0xFFFE;
    }
    // The bytes of a frame as the sound-file library reads it: a sample of each channel, as
    // wide as its bits take. The header's block align is not asked: writers get it wrong, and
    // the library does not read by it (0: not a frame format).
    long long FrameBytes() const
    {
        return HoldsFrames() ? static_cast<long long>(channels) * ((bitsPerSample + 7) / 8) : 0;
    }
    // The frames declared (-1: not known, or counted by the codec's blocks).
    long long DeclaredFrames() const
    {
        return FrameBytes() > 0 && !LengthUnknown() ? static_cast<long long>(size) / FrameBytes()
                                                    : -1;
    }
};

// The header's chunks before the audio are looked for within this many bytes.
const size_t kWaveHeaderBound = 1 << 20;

uint32_t LittleEndian(const std::string& bytes, size_t at, int count)
{
    uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
    return value;
}

// What the first bytes of an input say of it as a WAV file.
enum class EWaveHeader
{
    kNotWave,   // no RIFF/WAVE: another format
    kWave,      // the data chunk was found after a usable fmt chunk
    kCut,       // the input ends before its data
    kPastBound, // no data chunk within kWaveHeaderBound bytes
    kNoFormat,  // a data chunk with no usable fmt chunk before it
};

// Reads a WAV header from its first bytes, as many as read(buffer, wanted) appends (fewer at
// the end of the input); once it found the data chunk, the bytes end with its size field.
EWaveHeader ReadWaveHeader(std::string& bytes,
                           const std::function<bool(std::string&, size_t)>& read, SWaveData* wave)
{
    if (!read(bytes, 12))
        return bytes.size() >= 4 && bytes.compare(0, 4, "RIFF") == 0 ? EWaveHeader::kCut
                                                                     : EWaveHeader::kNotWave;
    if (bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
        return EWaveHeader::kNotWave;
    for (size_t at = 12;;)
    {
        if (at + 8 > kWaveHeaderBound)
            return EWaveHeader::kPastBound;
        if (!read(bytes, at + 8))
            return EWaveHeader::kCut;
        const uint32_t size = LittleEndian(bytes, at + 4, 4);
        if (bytes.compare(at, 4, "data") == 0)
        {
            wave->sizeAt = at + 4;
            wave->size = size;
            return wave->channels > 0 ? EWaveHeader::kWave : EWaveHeader::kNoFormat;
        }
        const size_t next = at + 8 + static_cast<size_t>(size) + (size & 1);
        if (bytes.compare(at, 4, "fmt ") == 0)
        {
            if (size < 16)
                return EWaveHeader::kNoFormat;
            if (at + 8 + 16 > kWaveHeaderBound)
                return EWaveHeader::kPastBound;
            if (!read(bytes, at + 8 + 16))
                return EWaveHeader::kCut;
            wave->formatAt = at;
            wave->formatBytes = next - at;
            wave->format = static_cast<uint16_t>(LittleEndian(bytes, at + 8, 2));
            wave->channels = static_cast<uint16_t>(LittleEndian(bytes, at + 8 + 2, 2));
            wave->blockAlign = static_cast<uint16_t>(LittleEndian(bytes, at + 8 + 12, 2));
            wave->bitsPerSample = static_cast<uint16_t>(LittleEndian(bytes, at + 8 + 14, 2));
        }
        at = next;
    }
}

// Whether the 8 bytes at the offset are a chunk's header (an id of four letters, digits or
// spaces, starting with a letter) rather than audio.
bool IsChunkHeader(const std::string& bytes, size_t at)
{
    if (bytes.size() < at + 8 || !std::isalpha(static_cast<unsigned char>(bytes[at])))
        return false;
    for (size_t i = at; i < at + 4; ++i)
        if (!std::isalnum(static_cast<unsigned char>(bytes[i])) && bytes[i] != ' ')
            return false;
    return true;
}

// The input, read from the file or generated one block at a time, so that memory stays the
// same whatever the length.
class CInput
{
public:
    CInput()
    {
        // The wake pipe is there from the start, so that Interrupt may come at any time.
        if (pipe2(m_Wake, O_CLOEXEC | O_NONBLOCK) != 0)
            m_Wake[0] = m_Wake[1] = -1;
    }
    CInput(const CInput&) = delete;
    CInput& operator=(const CInput&) = delete;
    ~CInput()
    {
        if (m_File != nullptr)
            sf_close(m_File);
        for (int fd : {m_Wake[0], m_Wake[1], m_Source})
            if (fd >= 0)
                close(fd);
    }

    bool Open(const SOptions& o, int32_t wantedChannels)
    {
        m_Options = &o;
        if (!o.input.empty())
        {
            SF_INFO info = {};
            SWaveData wave;
            const char* refused = nullptr;
            const bool isWave = OpenFile(o.input, &info, &wave, &refused);
            if (m_File == nullptr)
            {
                if (m_Interrupted.load())
                    std::fprintf(stderr, "plughost: the run was ended while %s was opened\n",
                                 o.input.c_str());
                else if (refused != nullptr)
                    std::fprintf(stderr, "plughost: cannot read %s: %s\n", o.input.c_str(),
                                 refused);
                else
                    std::fprintf(stderr, "plughost: cannot open %s: %s\n", o.input.c_str(),
                                 m_Source < 0 ? std::strerror(errno) : sf_strerror(nullptr));
                return false;
            }
            if (info.channels < 1 || info.channels > 64 || info.frames < 0 || info.samplerate <= 0)
            {
                std::fprintf(stderr, "plughost: %s has an unusable format\n", o.input.c_str());
                return false;
            }
            m_Rate = info.samplerate;
            m_Channels = info.channels;
            m_Frames = static_cast<long long>(info.frames);
            // A stream read in segments goes on as far as its data goes.
            if (m_Segmented)
                m_Frames = std::numeric_limits<long long>::max() / 2;
            // A header that does not know its length: the data's end is the input's end. One
            // that declares more than the file holds was given to the library with its declared
            // length, so that the library counts (and reads) the frames the header declares:
            // the input is cut short where its data ends.
            m_LengthUnknown = isWave && wave.LengthUnknown();
            if (isWave && wave.DeclaredFrames() > m_Frames)
                m_Frames = wave.DeclaredFrames();
            return true;
        }
        m_Rate = o.rate;
        m_Channels = wantedChannels > 0 ? wantedChannels : 2;
        m_Frames = std::llround(o.seconds * o.rate);
        return true;
    }

    int Rate() const { return m_Rate; }
    int32_t Channels() const { return m_Channels; }
    // The input's length in frames, as its file or the options give it; where a WAV header
    // did not know it, the frames read once its data ended. Read by the main thread once the
    // audio thread joined.
    long long Frames() const { return m_Frames; }

    // What Read does at the end of the input: ends (the default), starts again from the
    // beginning, or goes on with silence. Set from the main thread, also once a dialog has
    // started the audio thread that reads it.
    enum EAtEnd
    {
        kEnd,
        kLoop,
        kHold
    };
    void SetAtEnd(EAtEnd atEnd) { m_AtEnd.store(atEnd); }
    // Whether the file ended (or failed) before the length it announced. Read ends the input
    // there whatever it does at the end: looping or holding an input that cannot be read
    // whole would hide that it was not. An input interrupted is not cut: the run was ended,
    // not the input. Read by the main thread once the audio thread joined.
    bool IsCut() const { return m_Cut || m_NotReadAgain; }
    // Whether Frames is the input's length: not while a stream whose header did not know it
    // has not reached its end. Read by the main thread once the audio thread joined.
    bool IsLengthKnown() const { return !m_LengthUnknown || m_Seekable; }
    const char* CutReason() const
    {
        return m_NotReadAgain ? "the input could not be read again to loop it"
                              : "the input could not be read to its end";
    }

    // Wakes a Read (or an Open) blocked waiting for its input and makes every later Read
    // answer 0: the run is ending. Safe from any thread (not from a signal handler); harmless
    // before Open, after the end, and again.
    void Interrupt()
    {
        if (m_Interrupted.exchange(true))
            return;
        const char byte = 1;
        ssize_t written = write(m_Wake[1], &byte, 1);
        (void)written;
    }

    // Fills channels[c][0 .. n) with the next frames (at most n); answers how many (0 at the
    // end).
    int32_t Read(std::vector<std::vector<float>>& channels, int32_t n)
    {
        if (n <= 0 || IsCut() || m_Interrupted.load())
            return 0;
        const EAtEnd atEnd = m_AtEnd.load();
        long long left = m_Frames - m_Position;
        if (left <= 0 && atEnd == kLoop && m_Frames > 0)
        {
            // An input that cannot go back to its start ends: silence is no loop of it.
            if (m_File != nullptr && sf_seek(m_File, 0, SEEK_SET) != 0 && !Reopen())
            {
                m_NotReadAgain = true;
                return 0;
            }
            m_Position = 0;
            left = m_Frames;
        }
        if (left <= 0 && atEnd != kEnd)
        {
            // An empty input, or --hold: silence.
            for (auto& channel : channels)
                std::fill(channel.begin(), channel.begin() + n, 0.0f);
            return n;
        }
        if (left <= 0)
            return 0;
        int32_t count = static_cast<int32_t>(std::min<long long>(n, left));
        if (m_File != nullptr)
        {
            m_Interleaved.resize(static_cast<size_t>(count) * static_cast<size_t>(m_Channels));
            sf_count_t got = sf_readf_float(m_File, m_Interleaved.data(), count);
            // A stream of a codec's blocks is given to the library a segment at a time.
            while (got < count && m_Segmented && !m_Virtual.ended && !m_Interrupted.load() &&
                   NextSegment())
                got += sf_readf_float(m_File,
                                      m_Interleaved.data() + static_cast<size_t>(got) *
                                                                 static_cast<size_t>(m_Channels),
                                      count - got);
            // A codec's decoder fills the blocks its data lacks with silence: the data's end is
            // where the virtual file found it.
            const bool ended = got < count || m_Virtual.ended;
            // A read cut off by Interrupt says nothing of the input: it just ends here.
            if (ended && m_Interrupted.load())
                return 0;
            count = got > 0 ? static_cast<int32_t>(got) : 0;
            if (ended)
            {
                // Where a header did not know the length, the end of the data is the input's
                // end (unless reading failed).
                if (m_LengthUnknown && sf_error(m_File) == SF_ERR_NO_ERROR)
                {
                    m_Frames = m_Position + count;
                    m_LengthUnknown = false;
                }
                else
                    m_Cut = true;
            }
            for (int32_t f = 0; f < count; ++f)
                for (int32_t c = 0; c < m_Channels; ++c)
                    channels[static_cast<size_t>(c)][static_cast<size_t>(f)] =
                        m_Interleaved[static_cast<size_t>(f) * static_cast<size_t>(m_Channels) +
                                      static_cast<size_t>(c)];
        }
        else
        {
            const SOptions& o = *m_Options;
            for (int32_t i = 0; i < count; ++i)
            {
                const long long f = m_Position + i;
                float v = 0.0f;
                if (o.signal == "sine")
                    v = static_cast<float>(o.amplitude *
                                           std::sin(2.0 * M_PI * o.frequency * f / o.rate));
                else if (o.signal == "noise")
                    v = static_cast<float>(o.amplitude) * m_Noise(m_Random);
                for (auto& channel : channels)
                    channel[static_cast<size_t>(i)] = v;
            }
        }
        m_Position += count;
        return count;
    }

private:
    // The length a stream is given: it has none, and the library must not stop it short.
    static constexpr sf_count_t kStreamLength = sf_count_t(1) << 60;
    // The data chunk a stream of a codec's blocks is given to the library in.
    static constexpr uint32_t kSegmentBytes = 1u << 24;

    // Reads at most count bytes of the source; waits for a stream to bring some, until it
    // ends or Interrupt is called. Answers the bytes read (0 at the end or once interrupted,
    // -1 on an error).
    static ssize_t ReadSource(int source, bool seekable, off_t at, char* to, size_t count,
                              const std::atomic<bool>& interrupted, int wake)
    {
        for (;;)
        {
            if (interrupted.load())
                return 0;
            if (!seekable)
            {
                // Also polled with a timeout: the wake pipe may have failed to open.
                pollfd ready[2] = {{source, POLLIN, 0}, {wake, POLLIN, 0}};
                const int polled = poll(ready, 2, 250);
                if (polled < 0 && errno != EINTR)
                    return -1;
                if (polled <= 0 || ready[1].revents != 0)
                    continue;
            }
            const ssize_t n = seekable ? pread(source, to, count, at) : ::read(source, to, count);
            if (n < 0 && (errno == EINTR || errno == EAGAIN))
                continue;
            return n;
        }
    }

    // Opens the input with the sound-file library; answers whether it is a WAV file whose
    // data chunk was found (wave tells it); refused says why a header that is no good was
    // refused. A header that does not know its length is read to the data's end: the library
    // counts a size of 0 as no audio, and a size it can read (0xFFFFFFFF, up to 4 GiB) as a
    // bound, so frames are given to it as an RF64 header of the same format whose data goes
    // on as far as the data goes. A pipe (or anything else that cannot seek) is read once,
    // and only as WAV: its header is read here, and the library reads the header made of it
    // and the rest of the stream through the virtual file, which waits for the stream.
    bool OpenFile(const std::string& path, SF_INFO* info, SWaveData* wave, const char** refused)
    {
        m_Source = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat status;
        if (m_Source < 0 || fstat(m_Source, &status) != 0)
            return false;
        const bool seekable = S_ISREG(status.st_mode);
        m_Seekable = seekable;
        const int source = m_Source;
        const int wake = m_Wake[0];
        std::string header;
        auto read = [&](std::string& bytes, size_t wanted)
        {
            char buffer[4096];
            while (bytes.size() < wanted)
            {
                const size_t chunk = std::min(sizeof(buffer), wanted - bytes.size());
                const ssize_t n = ReadSource(source, seekable, static_cast<off_t>(bytes.size()),
                                             buffer, chunk, m_Interrupted, wake);
                if (n <= 0)
                    return false;
                bytes.append(buffer, static_cast<size_t>(n));
            }
            return true;
        };
        const EWaveHeader kind = ReadWaveHeader(header, read, wave);
        if (m_Interrupted.load())
            return false;
        if (kind == EWaveHeader::kCut)
            *refused = "its WAV header ends before its audio data";
        else if (kind == EWaveHeader::kPastBound)
            *refused = "its WAV header has no audio data within its first 1 MiB, as far as "
                       "plughost looks for it";
        else if (kind == EWaveHeader::kNoFormat)
            *refused = "its WAV header has no usable format (fmt) chunk before its audio data";
        if (*refused != nullptr)
            return false;
        if (kind == EWaveHeader::kNotWave)
        {
            if (seekable)
            {
                m_File = sf_open_fd(m_Source, SFM_READ, info, SF_FALSE);
                return false;
            }
            // Another format would be handed to every decoder the library has, on a stream
            // none of them can go back in: only WAV is taken.
            *refused = "a pipe is read only as WAV (RIFF/WAVE: PCM, float, A-law, mu-law or a "
                       "compressed WAV format); save another format to a file to read it";
            return false;
        }
        const size_t dataAt = wave->sizeAt + 4;
        // A data size of 0 followed by another chunk is an empty data chunk, not an unknown
        // length.
        if (wave->size == 0)
            wave->empty = read(header, dataAt + 8) && IsChunkHeader(header, dataAt);
        if (m_Interrupted.load())
            return false;
        const bool unknown = wave->LengthUnknown();
        // The bytes of the data chunk that a file holds.
        const long long held =
            seekable ? static_cast<long long>(status.st_size) - static_cast<long long>(dataAt) : 0;
        const bool cut = seekable && !unknown && held < static_cast<long long>(wave->size);
        if (seekable && !unknown && !cut)
        {
            m_File = sf_open_fd(m_Source, SFM_READ, info, SF_FALSE);
            return true;
        }
        // The header the library reads, in place of the input's first bytes.
        std::string made = header.substr(0, dataAt);
        if (unknown && wave->FrameBytes() > 0)
        {
            const long long data = seekable ? held : kStreamLength;
            made = RF64Header(header, *wave, data);
        }
        else if (unknown && seekable)
            made.replace(wave->sizeAt, 4, "\xFF\xFF\xFF\xFF", 4);
        else if (unknown)
        {
            // The library counts a codec's frames in an int: a stream of blocks whose length
            // is not known is given to it as data chunks of whole blocks, one after the other.
            const uint32_t blocks =
                std::max<uint32_t>(1, kSegmentBytes / std::max<uint16_t>(1, wave->blockAlign));
            const uint32_t segment = blocks * std::max<uint16_t>(1, wave->blockAlign);
            for (int i = 0; i < 4; ++i)
                made[wave->sizeAt + static_cast<size_t>(i)] =
                    static_cast<char>((segment >> (8 * i)) & 0xFF);
            m_Segmented = true;
        }
        m_Virtual.dataStart = static_cast<sf_count_t>(made.size());
        made += header.substr(dataAt);
        m_Virtual.fd = m_Source;
        m_Virtual.seekable = seekable;
        m_Virtual.header = made;
        m_Virtual.sourceAt = static_cast<off_t>(header.size());
        m_Virtual.streamAt = static_cast<sf_count_t>(made.size());
        m_Virtual.interrupted = &m_Interrupted;
        m_Virtual.wake = wake;
        // A file whose data is shorter than its header declares is as long as it declares:
        // the library counts the frames declared and cannot read them all.
        const long long declaredEnd = static_cast<long long>(made.size() - header.size() + dataAt) +
                                      (unknown ? 0 : static_cast<long long>(wave->size));
        m_Virtual.length = seekable
                               ? std::max<long long>(static_cast<long long>(made.size()) +
                                                         static_cast<long long>(status.st_size) -
                                                         static_cast<long long>(header.size()),
                                                     declaredEnd)
                               : kStreamLength;
        m_Virtual.dataEnd = unknown ? m_Virtual.length : declaredEnd;
        m_File = OpenVirtual(info);
        return true;
    }

    // Goes on to the next segment of a stream of blocks: the library reads the header again,
    // then the stream where the last segment ended. Answers whether it could.
    bool NextSegment()
    {
        m_Virtual.header.resize(static_cast<size_t>(m_Virtual.dataStart));
        m_Virtual.streamAt = m_Virtual.dataStart;
        SF_INFO info = {};
        return TakeOver(OpenVirtual(&info), info);
    }

    // Reads on from the file opened again, where it has the channels read so far; answers
    // whether it could (a file that cannot take over is closed).
    bool TakeOver(SNDFILE* file, const SF_INFO& info)
    {
        if (file == nullptr || info.channels != m_Channels)
        {
            if (file != nullptr)
                sf_close(file);
            return false;
        }
        sf_close(m_File);
        m_File = file;
        return true;
    }

    SNDFILE* OpenVirtual(SF_INFO* info)
    {
        SF_VIRTUAL_IO io = {&SVirtualFile::Length, &SVirtualFile::Seek, &SVirtualFile::Read,
                            &SVirtualFile::Write, &SVirtualFile::Tell};
        m_Virtual.position = 0;
        m_Virtual.ended = false;
        m_Virtual.opening = true;
        SNDFILE* file = sf_open_virtual(&io, SFM_READ, info, &m_Virtual);
        m_Virtual.opening = false;
        return file;
    }

    // Opens a file again from its start, for a format the library cannot seek in (GSM 6.10
    // among them); answers whether it could.
    bool Reopen()
    {
        if (!m_Seekable)
            return false;
        SF_INFO info = {};
        SNDFILE* file = m_Virtual.fd >= 0 ? OpenVirtual(&info)
                        : lseek(m_Source, 0, SEEK_SET) == 0
                            ? sf_open_fd(m_Source, SFM_READ, &info, SF_FALSE)
                            : nullptr;
        return TakeOver(file, info);
    }

    // An RF64 header for a WAV header's format whose data holds the bytes given.
    static std::string RF64Header(const std::string& header, const SWaveData& wave, long long data)
    {
        std::string made;
        auto put = [&made](unsigned long long value, int count)
        {
            for (int i = 0; i < count; ++i)
                made.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
        };
        made += "RF64";
        put(0xFFFFFFFFu, 4);
        made += "WAVEds64";
        put(28, 4);
        put(static_cast<unsigned long long>(data) + 36 + 28 + wave.formatBytes, 8); // RIFF size
        put(static_cast<unsigned long long>(data), 8);                              // data size
        put(static_cast<unsigned long long>(data / wave.FrameBytes()), 8);          // frames
        put(0, 4);                                                                  // no table
        made += header.substr(wave.formatAt, wave.formatBytes);
        made += "data";
        put(0xFFFFFFFFu, 4);
        return made;
    }

    // The input as the library reads it: the header made for it, then the source's bytes
    // from where its header ended. A stream is read as it comes: only the next byte of it
    // can be read, and reading it waits for it (until Interrupt).
    struct SVirtualFile
    {
        int fd = -1;
        bool seekable = true;
        sf_count_t length = 0;
        sf_count_t position = 0;
        std::string header;
        off_t sourceAt = 0;      // the source's offset of the byte after the header
        sf_count_t streamAt = 0; // a stream's next byte
        // While the library opens the file, what it reads of a stream is kept with the header:
        // a codec reads its first block there, and the library goes back to the data's start.
        bool opening = false;
        sf_count_t dataStart = 0; // where the data starts in the header made
        sf_count_t dataEnd = 0;   // where the data ends, as its header declares
        bool ended = false;       // a read of the data came short: the data ends there
        const std::atomic<bool>* interrupted = nullptr;
        int wake = -1;

        static sf_count_t Length(void* self) { return static_cast<SVirtualFile*>(self)->length; }
        static sf_count_t Tell(void* self) { return static_cast<SVirtualFile*>(self)->position; }
        static sf_count_t Seek(sf_count_t offset, int whence, void* self)
        {
            SVirtualFile& f = *static_cast<SVirtualFile*>(self);
            const sf_count_t base = whence == SEEK_CUR   ? f.position
                                    : whence == SEEK_END ? f.length
                                                         : 0;
            if (base + offset >= 0)
                f.position = base + offset;
            return f.position;
        }
        static sf_count_t Read(void* to, sf_count_t count, void* self)
        {
            SVirtualFile& f = *static_cast<SVirtualFile*>(self);
            char* bytes = static_cast<char*>(to);
            sf_count_t done = 0;
            while (done < count)
            {
                const sf_count_t made = static_cast<sf_count_t>(f.header.size());
                const sf_count_t at = f.position + done;
                ssize_t n = 0;
                if (at < made)
                {
                    n = static_cast<ssize_t>(std::min<sf_count_t>(count - done, made - at));
                    std::memcpy(bytes + done, f.header.data() + at, static_cast<size_t>(n));
                }
                else if (f.seekable || (at == f.streamAt && at < f.dataEnd))
                {
                    // Of a stream, nothing after its data: another chunk is no audio.
                    const sf_count_t wanted =
                        f.seekable ? count - done : std::min(count - done, f.dataEnd - at);
                    n = ReadSource(f.fd, f.seekable, f.sourceAt + static_cast<off_t>(at - made),
                                   bytes + done, static_cast<size_t>(wanted), *f.interrupted,
                                   f.wake);
                    if (!f.seekable && n > 0)
                    {
                        f.streamAt += n;
                        if (f.opening)
                            f.header.append(bytes + done, static_cast<size_t>(n));
                    }
                    // The source ended (or failed) within the data: the data ends there.
                    f.ended = f.ended || (n <= 0 && at < f.dataEnd);
                }
                if (n <= 0)
                    break;
                done += n;
            }
            f.position += done;
            return done;
        }
        static sf_count_t Write(const void*, sf_count_t, void*) { return 0; }
    };

    std::atomic<EAtEnd> m_AtEnd{kEnd};
    std::atomic<bool> m_Interrupted{false};
    bool m_Cut = false;           // audio thread
    bool m_NotReadAgain = false;  // audio thread: a loop that could not go back to the start
    bool m_LengthUnknown = false; // audio thread, once the input is open
    bool m_Seekable = false;      // the library counted the frames of a file
    bool m_Segmented = false;     // a stream of blocks of unknown length, read in segments
    int m_Source = -1;
    int m_Wake[2] = {-1, -1}; // Interrupt writes to [1]; a read waiting for a stream polls [0]
    SVirtualFile m_Virtual;
    const SOptions* m_Options = nullptr;
    SNDFILE* m_File = nullptr;
    int m_Rate = 44100;
    int32_t m_Channels = 0;
    long long m_Frames = 0;
    long long m_Position = 0;
    std::vector<float> m_Interleaved;
    std::mt19937 m_Random{12345};
    std::uniform_real_distribution<float> m_Noise{-1.0f, 1.0f};
};

// The first instance's output, written as a WAV file block by block, in place. Its header is
// brought up to date about once a second of audio, so that a file cut where nothing could
// finish it (the process killed, a crash, the power lost) still says the frames it holds, to
// within a second. It is written as RF64 that falls back to WAV: a plain WAV file (its header
// keeps room for RF64's) while its data stays under 4 GiB, RF64 once past, never a WAV header
// whose sizes wrap.
class COutputFile
{
public:
    COutputFile() = default;
    COutputFile(const COutputFile&) = delete;
    COutputFile& operator=(const COutputFile&) = delete;
    ~COutputFile() { Close(); }

    bool Open(const std::string& path, int rate, int32_t channels)
    {
        SF_INFO info = {};
        info.samplerate = rate;
        info.channels = channels;
        info.format = SF_FORMAT_RF64 | SF_FORMAT_FLOAT;
        if (channels < 1)
            return false;
        m_File = sf_open(path.c_str(), SFM_WRITE, &info);
        if (m_File == nullptr)
        {
            std::fprintf(stderr, "plughost: cannot write %s: %s\n", path.c_str(),
                         sf_strerror(nullptr));
            return false;
        }
        if (sf_command(m_File, SFC_RF64_AUTO_DOWNGRADE, nullptr, SF_TRUE) != SF_TRUE)
        {
            std::fprintf(stderr, "plughost: cannot write %s as WAV\n", path.c_str());
            sf_close(m_File);
            m_File = nullptr;
            return false;
        }
        m_Channels = channels;
        m_UpdateEvery = rate;
        m_SinceUpdate = 0;
        return true;
    }

    bool IsOpen() const { return m_File != nullptr; }

    void Write(const std::vector<std::vector<float>>& channels, int32_t frames)
    {
        if (m_File == nullptr || frames <= 0)
            return;
        m_Interleaved.resize(static_cast<size_t>(frames) * static_cast<size_t>(m_Channels));
        for (int32_t f = 0; f < frames; ++f)
            for (int32_t c = 0; c < m_Channels; ++c)
                m_Interleaved[static_cast<size_t>(f) * static_cast<size_t>(m_Channels) +
                              static_cast<size_t>(c)] =
                    channels[static_cast<size_t>(c)][static_cast<size_t>(f)];
        if (sf_writef_float(m_File, m_Interleaved.data(), frames) != frames)
            m_Failed = true;
        m_SinceUpdate += frames;
        if (m_SinceUpdate >= m_UpdateEvery && !m_Failed)
        {
            sf_command(m_File, SFC_UPDATE_HEADER_NOW, nullptr, 0);
            m_SinceUpdate = 0;
        }
    }

    // Closes the file; false when any write failed.
    bool Close()
    {
        if (m_File != nullptr && sf_close(m_File) != 0)
            m_Failed = true;
        m_File = nullptr;
        return !m_Failed;
    }

private:
    SNDFILE* m_File = nullptr;
    int32_t m_Channels = 0;
    long long m_UpdateEvery = 44100; // frames between updates of the header: a second
    long long m_SinceUpdate = 0;
    bool m_Failed = false;
    std::vector<float> m_Interleaved;
};

// The module's file name without folder and extension: the title of its host windows.
std::string ModuleName(const std::string& path)
{
    std::string name = path.substr(path.find_last_of('/') + 1);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0)
        name.erase(dot);
    return name;
}

// Opens an instance's editor in a new host window: the view's size is asked first, the window
// made that size, then the view attached to the window's port. False when there is no editor.
bool OpenEditor(SHost& host, SInstance& s, int index)
{
    const auto& api = s.module->Api();
    PlugSDK_Rect rect = {0, 0, 0, 0};
    int32_t status = api.PlugSDK_OpenView(s.instance, &rect);
    if (status != PlugSDK_NoError)
    {
        std::printf("[%d] no editor (status %d)\n", s.token, status);
        return false;
    }
    PlugHost::SHostWindow& window =
        host.Add(ModuleName(s.module->GetPath()), 100.0 + 40 * index, 100.0 + 40 * index,
                 rect.right - rect.left, rect.bottom - rect.top, s.token);
    status = api.PlugSDK_AttachView(s.instance, PlugHost::CHostWindows::PortOf(window));
    if (status != PlugSDK_NoError)
    {
        std::printf("[%d] the editor could not attach (status %d)\n", s.token, status);
        return false;
    }
    PlugSDK_Rect view = {0, 0, 0, 0};
    api.PlugSDK_GetViewRect(s.instance, &view);
    std::printf("[%d] editor in host window %d \"%s\" at %.0f,%.0f: %dx%d, view rect %d,%d,%d,%d, "
                "alpha %.2f, %zu child window(s)\n",
                s.token, window.number, window.title.c_str(), window.x, window.y, window.width,
                window.height, view.top, view.left, view.bottom, view.right, window.alpha,
                window.children.size());
    return true;
}

// The width and height of a PNG file, from its header chunk.
bool PNGSize(const std::string& path, unsigned* width, unsigned* height)
{
    unsigned char header[24];
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    const bool read = std::fread(header, 1, sizeof(header), file) == sizeof(header);
    std::fclose(file);
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!read || std::memcmp(header, kSignature, 8) != 0 || std::memcmp(header + 12, "IHDR", 4))
        return false;
    auto big = [&header](int at)
    {
        return static_cast<unsigned>(header[at]) << 24 |
               static_cast<unsigned>(header[at + 1]) << 16 |
               static_cast<unsigned>(header[at + 2]) << 8 | static_cast<unsigned>(header[at + 3]);
    };
    *width = big(16);
    *height = big(20);
    return true;
}

// Writes the first instance's editor, after the user interface ran for 500 ms.
bool TakeSnapshot(SHost& host, const SInstance& s, const std::string& path)
{
    Platform::Kit::CKitDriver().PumpFor(500);
    const int32_t status = s.module->Api().PlugSDK_SnapshotView(s.instance, path.c_str());
    if (status != PlugSDK_NoError)
    {
        // The editor's size tells the likeliest cause: a view with nothing to picture.
        PlugSDK_Rect view = {0, 0, 0, 0};
        s.module->Api().PlugSDK_GetViewRect(s.instance, &view);
        std::fprintf(stderr,
                     "plughost: cannot write a snapshot of [%d] to %s (status %d; the editor is "
                     "%dx%d)\n",
                     s.token, path.c_str(), status, view.right - view.left, view.bottom - view.top);
        return false;
    }
    // The size of the picture as written (the editor may have been cut to the screen, so the
    // host window's size is not necessarily what the picture holds).
    unsigned width = 0, height = 0;
    if (!PNGSize(path, &width, &height))
    {
        std::fprintf(stderr, "plughost: the snapshot %s of [%d] is not a PNG picture\n",
                     path.c_str(), s.token);
        return false;
    }
    const PlugHost::SHostWindow* window = host.FindByToken(s.token);
    std::printf("[%d] wrote snapshot %s (%ux%u; host window %dx%d)\n", s.token, path.c_str(), width,
                height, window != nullptr ? window->width : 0,
                window != nullptr ? window->height : 0);
    return true;
}

// One run of the host: what its phases share, made in this order and so gone in the reverse
// one (the presenter before the output, the input and the instances; the modules before the
// host state their callbacks reach).
struct SRun
{
    explicit SRun(const SOptions& options) : o(options) {}
    SRun(const SRun&) = delete;
    SRun& operator=(const SRun&) = delete;

    const SOptions& o;
    SHost host;
    PlugSDK_HostServices services = {};
    std::vector<std::unique_ptr<CPluginModule>> modules;
    std::vector<SInstance> instances;
    int32_t maxInputs = 0;
    int exitCode = 0;
    CInput input;
    COutputFile output;
    std::unique_ptr<Platform::Kit::CX11Presenter> presenter;
    std::atomic<bool> stop{false};
    bool realtime = false;
    bool endless = false; // the input goes on until an editor's window is closed
    // Why the run ends (main thread): its first cause only, which the end says. A display lost
    // while a termination is served, or once the input is over, is no cause of its own.
    enum class EEnd
    {
        kRunning,
        kInput,       // the input is over
        kUser,        // an editor's window closed, an interrupt or a termination
        kDisplayLost, // the connection to the X display was lost
        kStdoutFailed // standard output could not be written
    };
    EEnd end = EEnd::kRunning;
    bool editors = false; // an editor is open
    bool snapshotWanted = false;
    bool snapshotTaken = false;
    // The editors' alerts and file panels printed and scripted so far.
    size_t alertsSeen = 0;
    size_t alertsScripted = 0;
    size_t panelsSeen = 0;
    size_t panelsScripted = 0;
    // The signals' pipes (-1: none), made as the run starts: the watch's, read by the thread
    // that wakes the run wherever it waits, and the run loop's, with its source while editors
    // are live (0: none).
    int signalPipe[2] = {-1, -1};
    std::thread signalWatch;
    // Set as the input starts to open: a signal then interrupts it (before, it is left to
    // open, if it opens at once).
    std::atomic<bool> inputOpening{false};
    int interruptPipe[2] = {-1, -1};
    int interruptSource = 0;
    // While editors are live on a display: the timer that runs in every run-loop mode, modal
    // ones among them (null: none). It starts the audio as soon as a dialog holds the user
    // interface while the editors open, prints the audio's lines and the alerts as they come,
    // and ends the run once its input is over while a dialog holds the user interface.
    Platform::Kit::CFRunLoopTimerRef watchTimer = nullptr;
    // The audio thread: started once (StartAudio), joined at the end of Render. inputDone is
    // set when it has stopped (its input over, or the run ended); rendered counts the frames
    // it rendered.
    std::thread audio;
    bool audioStarted = false; // main thread only
    std::atomic<bool> inputDone{false};
    std::atomic<long long> rendered{0};
    // The audio waits after the block named for the snapshot (both under host.lock).
    bool pausedForSnapshot = false;
    bool resume = false;
};

// Records why the run ends, unless a cause came first: a signal not served yet (its byte still
// in the pipe) or an input that is over by itself.
void NoteEnd(SRun& run, SRun::EEnd cause)
{
    if (run.end != SRun::EEnd::kRunning)
        return;
    if (g_Interrupted)
        run.end = SRun::EEnd::kUser;
    else if (run.inputDone.load() && !run.stop.load())
        run.end = SRun::EEnd::kInput;
    else
        run.end = cause;
}

// Ends the run from the user interface's side (a signal, an editor's window closed, the display
// lost, standard output failing, the input over while a dialog is open): every alert, panel,
// menu and desktop chooser open now or later closes, the audio stops (also while it waits for
// its input), and the run ends as at the end of its input (the editors closed, then the output
// and the state chunk written).
void EndRun(SRun& run, SRun::EEnd cause)
{
    NoteEnd(run, cause);
    run.stop = true;
    run.input.Interrupt();
    Platform::Kit::NSApp()->EndModalSessions();
}

// Flushes standard output. Once it fails (its reader gone, its disk full) the run ends as an
// interrupt ends it, and fails: what it printed is lost, not the output file or the state.
// A write cut by a signal is the signal's doing, not a failure. Main thread.
bool FlushStdout(SRun* run)
{
    if (std::fflush(stdout) == 0 && !std::ferror(stdout))
        return true;
    const int error = errno;
    if (error == EINTR && g_Interrupted && !g_StdoutFailed)
    {
        std::clearerr(stdout);
        return true;
    }
    if (!g_StdoutFailed)
    {
        g_StdoutFailed = true;
        std::fprintf(stderr, "plughost: cannot write to standard output (%s)%s\n",
                     std::strerror(error), run != nullptr ? "; ending the run" : "");
    }
    if (run != nullptr && !run->stop.load())
        EndRun(*run, SRun::EEnd::kStdoutFailed);
    return false;
}

void DrainInterrupts(int fd, short, void* info)
{
    char buffer[16];
    while (read(fd, buffer, sizeof buffer) > 0)
    {
    }
    EndRun(*static_cast<SRun*>(info), SRun::EEnd::kUser);
}

// SIGINT and SIGTERM end the run wherever it waits, from its start: a thread of the run waits
// for the signal's byte and stops the audio, wakes its input (a read waiting for a pipe that
// paused, its opening) and the main thread. Before this the signals only set the flag, which
// the run looks at between its stages.
void WatchSignals(SRun& run)
{
    if (pipe2(run.signalPipe, O_CLOEXEC) != 0)
        run.signalPipe[0] = run.signalPipe[1] = -1;
    if (pipe2(run.interruptPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        run.interruptPipe[0] = run.interruptPipe[1] = -1;
    if (run.signalPipe[0] >= 0)
    {
        // The signals go to the other threads: the main thread's waits are the ones they cut.
        sigset_t signals, saved;
        sigemptyset(&signals);
        sigaddset(&signals, SIGINT);
        sigaddset(&signals, SIGTERM);
        pthread_sigmask(SIG_BLOCK, &signals, &saved);
        const int fd = run.signalPipe[0];
        run.signalWatch = std::thread(
            [&run, fd]()
            {
                char byte = 0;
                while (read(fd, &byte, 1) < 0 && errno == EINTR)
                {
                }
                if (!g_Interrupted)
                    return; // the run is over
                run.stop = true;
                if (run.inputOpening.load())
                    run.input.Interrupt();
                std::lock_guard<std::mutex> guard(run.host.lock);
                run.host.wake.notify_all();
            });
        pthread_sigmask(SIG_SETMASK, &saved, nullptr);
    }
    g_InterruptFd = run.interruptPipe[1];
    g_SignalFd = run.signalPipe[1];
    // A signal that came before the pipes were there.
    if (g_Interrupted)
        for (int fd : {run.signalPipe[1], run.interruptPipe[1]})
            if (fd >= 0)
            {
                const char byte = 1;
                ssize_t written = write(fd, &byte, 1);
                (void)written;
            }
}

// The run is over: the signals set the flag only, until the process ends.
void UnwatchSignals(SRun& run)
{
    g_SignalFd = -1;
    g_InterruptFd = -1;
    if (run.signalWatch.joinable())
    {
        const char byte = 0;
        ssize_t written = write(run.signalPipe[1], &byte, 1);
        (void)written;
        run.signalWatch.join();
    }
    for (int* pipe : {run.signalPipe, run.interruptPipe})
        for (int end = 0; end < 2; ++end)
            if (pipe[end] >= 0)
            {
                close(pipe[end]);
                pipe[end] = -1;
            }
}

// While editors are live on a display, the signals' pipe wakes the user interface's run loop
// in every mode, modal ones among them: the run ends as when an editor's window is closed,
// also while a dialog is open.
void WatchInterrupts(SRun& run)
{
    if (run.interruptPipe[0] < 0 || run.interruptSource != 0)
        return;
    run.interruptSource = Platform::Kit::CNSRunLoop::GetCurrent()->AddFdSource(
        run.interruptPipe[0], POLLIN, &DrainInterrupts, &run, Platform::Kit::kCFRunLoopCommonModes);
}

void UnwatchInterrupts(SRun& run)
{
    if (run.interruptSource)
        Platform::Kit::CNSRunLoop::GetCurrent()->RemoveFdSource(run.interruptSource);
    run.interruptSource = 0;
}

// The host state and its services record: the window services of its host windows, and the
// callbacks that count and print what the plug-ins tell.
void SetUpHost(SRun& run)
{
    const SOptions& o = run.o;
    SHost& host = run.host;
    PlugSDK_HostServices& services = run.services;
    host.verbose = o.verbose;
    host.mainThread = std::this_thread::get_id();
    services = host.MakeServices();
    services.controlTouched = OnTouched;
    services.controlChanged = OnChanged;
    services.controlReleased = OnReleased;
    services.postMessage = OnMessage;
    services.logMessage = OnLog;
    host.onKey = [&host](const PlugHost::SHostWindow& window, const PlugSDK_KeyEvent& key)
    {
        if (host.verbose)
            host.Print("host window " + std::to_string(window.number) + ": key " +
                       (key.type == 10   ? "down"
                        : key.type == 11 ? "up"
                                         : "flags") +
                       " code " + std::to_string(key.keyCode) + " \"" + key.characters + "\"");
    };
}

// Modules: each loaded with the host's services, named, and kept mapped. False when one cannot
// be loaded.
bool LoadModules(SRun& run)
{
    const SOptions& o = run.o;
    const PlugSDK_HostServices& services = run.services;
    std::vector<std::unique_ptr<CPluginModule>>& modules = run.modules;
    for (const std::string& path : o.modules)
    {
        auto module = std::make_unique<CPluginModule>();
        std::string error;
        if (!module->Load(path.c_str(), &services, &error))
        {
            std::fprintf(stderr, "plughost: %s: %s\n", path.c_str(), error.c_str());
            return false;
        }
        // A module stays mapped until the process ends, as hosts keep them: what it caches
        // for the whole process (fonts, classes) is released with the process, not at unload.
        dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        PrintModule(*module);
        modules.push_back(std::move(module));
    }
    return true;
}

// Instances: the channel counts come from the type's formats, else from the input.
// False when a module has no such effect type; an instance that cannot be made sets the exit
// status.
bool CreateInstances(SRun& run)
{
    const SOptions& o = run.o;
    std::vector<SInstance>& instances = run.instances;
    int32_t& maxInputs = run.maxInputs;
    int& exitCode = run.exitCode;
    int32_t token = 0;
    for (auto& module : run.modules)
    {
        PlugSDK_EffectTypeInfo type;
        if (module->Api().PlugSDK_GetEffectTypeInfo(module->GetGroup(), o.type, &type) !=
            PlugSDK_NoError)
        {
            std::fprintf(stderr, "plughost: %s has no effect type %d\n", module->GetPath().c_str(),
                         o.type);
            return false;
        }
        for (int i = 0; i < o.instances; ++i)
        {
            SInstance s;
            s.module = module.get();
            s.token = ++token;
            s.inputs = ChannelsOfFormat(type.inputFormat);
            s.outputs = ChannelsOfFormat(type.outputFormat);
            if (s.inputs == 0)
                s.inputs = 2;
            if (s.outputs == 0)
                s.outputs = s.inputs;
            PlugSDK_InstanceSetup setup = {s.token, o.input.empty() ? o.rate : 0, s.inputs,
                                           s.outputs, 1};
            s.instance = module->Api().PlugSDK_CreateInstance(module->GetGroup(), o.type, &setup);
            if (s.instance == nullptr)
            {
                std::fprintf(stderr, "plughost: %s could not create an instance\n",
                             module->GetPath().c_str());
                exitCode = 1;
                break;
            }
            int32_t count = module->Api().PlugSDK_GetControlCount(s.instance);
            for (int32_t c = 1; c <= count; ++c)
            {
                PlugSDK_ControlInfo info;
                if (module->Api().PlugSDK_GetControlInfo(s.instance, c, &info) == PlugSDK_NoError &&
                    std::strncmp(info.name, "OUT:", 4) == 0)
                    s.outputControls.push_back(c);
            }
            maxInputs = std::max(maxInputs, s.inputs);
            std::printf("instance [%d] of %s: %d in, %d out\n", s.token, module->GetPath().c_str(),
                        s.inputs, s.outputs);
            if (o.list)
                PrintControls(s);
            instances.push_back(std::move(s));
        }
    }
    return true;
}

// Every instance closes its editor and goes, then the host windows.
void DestroyInstances(SRun& run)
{
    std::vector<SInstance>& instances = run.instances;
    SHost& host = run.host;
    for (SInstance& s : instances)
    {
        s.module->Api().PlugSDK_CloseView(s.instance);
        s.module->Api().PlugSDK_DestroyInstance(s.instance);
    }
    instances.clear();
    host.Clear();
}

// Main-thread set-up: sample rate, chunk, controls, MIDI. Then the output file.
void SetUpInstances(SRun& run)
{
    const SOptions& o = run.o;
    CInput& input = run.input;
    COutputFile& output = run.output;
    std::vector<SInstance>& instances = run.instances;
    int& exitCode = run.exitCode;
    for (SInstance& s : instances)
    {
        const auto& api = s.module->Api();
        api.PlugSDK_SetSampleRate(s.instance, input.Rate());
        if (!o.loadChunk.empty() && !LoadChunk(s, o.loadChunk))
            exitCode = 1;
        for (const auto& set : o.sets)
        {
            int32_t value = 0;
            int32_t status;
            // An output control shows what the plug-in measures: a value set there would be
            // overwritten by the next block, so it is refused rather than ignored.
            if (std::find(s.outputControls.begin(), s.outputControls.end(), set.first) !=
                s.outputControls.end())
            {
                std::fprintf(stderr,
                             "plughost: [%d] %s is an output: the plug-in sets it, not the host\n",
                             s.token, ControlName(s, set.first).c_str());
                exitCode = 1;
                continue;
            }
            if (set.second.compare(0, 4, "raw:") == 0)
            {
                // A decimal number and nothing else: no digits at all (raw:) is no value.
                const char* digits = set.second.c_str() + 4;
                const char* first = digits[0] == '-' ? digits + 1 : digits;
                char* end = nullptr;
                const long long raw = std::strtoll(digits, &end, 10);
                const bool whole = std::isdigit(static_cast<unsigned char>(*first)) && *end == '\0';
                if (!whole || raw < INT32_MIN || raw > INT32_MAX)
                {
                    std::fprintf(stderr,
                                 "plughost: [%d] %s cannot read \"%s\": raw: takes a whole "
                                 "number from %d to %d\n",
                                 s.token, ControlName(s, set.first).c_str(), set.second.c_str(),
                                 INT32_MIN, INT32_MAX);
                    exitCode = 1;
                    continue;
                }
                status = PlugSDK_NoError;
                value = static_cast<int32_t>(raw);
            }
            else
            {
                status = api.PlugSDK_GetControlValueFromText(s.instance, set.first,
                                                             set.second.c_str(), &value);
                // A text the control cannot read leaves it as it is.
                if (status == PlugSDK_ErrBadArgument)
                {
                    std::fprintf(stderr, "plughost: [%d] %s cannot read \"%s\": it reads %s\n",
                                 s.token, ControlName(s, set.first).c_str(), set.second.c_str(),
                                 AcceptedTexts(s, set.first).c_str());
                    exitCode = 1;
                    continue;
                }
            }
            if (status == PlugSDK_NoError)
                status = api.PlugSDK_SetControlValue(s.instance, set.first, value);
            if (status != PlugSDK_NoError)
            {
                std::fprintf(stderr, "plughost: cannot set control %d (status %d)\n", set.first,
                             status);
                exitCode = 1;
            }
        }
        if (!o.ccs.empty())
        {
            std::vector<PlugSDK_MIDIEventRecord> events;
            for (int n = 0; n < o.ccCount; ++n)
                events.insert(events.end(), o.ccs.begin(), o.ccs.end());
            int32_t queued = api.PlugSDK_QueueMIDIInput(s.instance, events.data(),
                                                        static_cast<int32_t>(events.size()));
            std::printf("[%d] queued %d of %zu MIDI events\n", s.token, queued < 0 ? 0 : queued,
                        events.size());
        }
        s.outBuffers.assign(static_cast<size_t>(s.outputs),
                            std::vector<float>(static_cast<size_t>(o.block), 0.0f));
    }
    if (!o.output.empty() && !instances.empty() &&
        !output.Open(o.output, input.Rate(), instances.front().outputs))
        exitCode = 1;
}

// Prints the lines the audio thread and the plug-ins' callbacks queued (main thread).
void PrintLines(SRun& run)
{
    SHost& host = run.host;
    {
        std::lock_guard<std::mutex> guard(host.lock);
        if (host.lines.empty())
            return;
        while (!host.lines.empty())
        {
            std::printf("%s\n", host.lines.front().c_str());
            host.lines.pop_front();
        }
    }
    // Seen as they come, also where the output goes to a file.
    FlushStdout(&run);
}

// Starts the audio thread (once): it renders every instance block by block while the main
// thread prints and runs the user interface. For a snapshot it waits after the block named
// until the picture is written. Called when the editors are open, or earlier, from the watch
// timer, as soon as a dialog holds their opening: the audio never waits for an answer.
void StartAudio(SRun& run)
{
    if (run.audioStarted)
        return;
    run.audioStarted = true;
    const SOptions& o = run.o;
    const int pauseAfter = !o.snapshot.empty() && !run.instances.empty() ? o.snapshotBlock : 0;
    run.audio = std::thread(
        [&run, &o, pauseAfter]()
        {
            SHost& host = run.host;
            CInput& input = run.input;
            const bool realtime = run.realtime;
            const auto start = std::chrono::steady_clock::now();
            long long rendered = 0;
            std::vector<float> silence(static_cast<size_t>(o.block), 0.0f);
            std::vector<std::vector<float>> in(static_cast<size_t>(input.Channels()),
                                               std::vector<float>(static_cast<size_t>(o.block)));
            long block = 0;
            for (int32_t n; !run.stop.load() && (n = input.Read(in, o.block)) > 0; ++block)
            {
                for (SInstance& s : run.instances)
                {
                    std::vector<float*> ins(static_cast<size_t>(s.inputs));
                    std::vector<float*> outs(static_cast<size_t>(s.outputs));
                    for (int32_t c = 0; c < s.inputs; ++c)
                        ins[static_cast<size_t>(c)] = c < input.Channels()
                                                          ? in[static_cast<size_t>(c)].data()
                                                          : silence.data();
                    for (int32_t c = 0; c < s.outputs; ++c)
                        outs[static_cast<size_t>(c)] = s.outBuffers[static_cast<size_t>(c)].data();
                    s.module->Api().PlugSDK_Render(s.instance, ins.data(), outs.data(), n);
                    if (o.printEvery > 0 && block % o.printEvery == 0 && !s.outputControls.empty())
                        host.Print(OutputControlsLine(s, block));
                }
                if (run.output.IsOpen())
                    run.output.Write(run.instances.front().outBuffers, n);
                rendered += n;
                run.rendered = rendered;
                if (pauseAfter > 0 && block + 1 == pauseAfter)
                {
                    std::unique_lock<std::mutex> guard(host.lock);
                    run.pausedForSnapshot = true;
                    host.wake.notify_one();
                    host.wake.wait(guard, [&]() { return run.resume; });
                }
                if (block == 1)
                    SignalAtStage("render");
                // Paced in short steps: an end of the run is seen within one, whatever the
                // block's length.
                if (realtime)
                {
                    const auto due =
                        start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                    std::chrono::duration<double>(static_cast<double>(rendered) /
                                                                  input.Rate()));
                    while (!run.stop.load() && std::chrono::steady_clock::now() < due)
                        std::this_thread::sleep_until(std::min(
                            due, std::chrono::steady_clock::now() + std::chrono::milliseconds(50)));
                }
            }
            for (SInstance& s : run.instances)
                if (!s.outputControls.empty())
                    host.Print(OutputControlsLine(s, block) + " (end)");
            run.inputDone = true;
            std::lock_guard<std::mutex> guard(host.lock);
            host.wake.notify_one();
        });
}

// Prints the alerts (and with --verbose the file panels) that appeared since the last call.
// An alert is recorded as it opens, so on a display it is printed while it waits for its
// answer (the watch timer calls this inside its modal loop), not once it has been answered.
void PrintNewAlerts(SRun& run)
{
    const SOptions& o = run.o;
    const std::unique_ptr<Platform::Kit::CX11Presenter>& presenter = run.presenter;
    size_t& alertsSeen = run.alertsSeen;
    size_t& panelsSeen = run.panelsSeen;
    Platform::Kit::CKitDriver driver;
    const auto& panels = driver.PanelRecords();
    for (; panelsSeen < panels.size(); ++panelsSeen)
        if (o.verbose)
            std::printf("file panel: %s%s\n", OneLine(panels[panelsSeen].Title).c_str(),
                        presenter ? "" : " (cancelled)");
    // Alerts go to standard error with or without --verbose: a skin the user chose that was
    // refused (and the factory skin shown instead) must not pass unseen.
    const auto& records = driver.AlertRecords();
    for (; alertsSeen < records.size(); ++alertsSeen)
    {
        const auto& alert = records[alertsSeen];
        std::fflush(stdout);
        std::fprintf(stderr, "alert: %s%s%s\n", OneLine(alert.MessageText).c_str(),
                     alert.InformativeText.empty() ? "" : ": ",
                     OneLine(alert.InformativeText).c_str());
    }
}

// Alerts of the editors (skin reports among them) are answered with their default button
// and file panels cancelled when nobody is at a display; alerts are always printed (on
// standard error), file panels with --verbose.
void ServeAlerts(SRun& run)
{
    const std::unique_ptr<Platform::Kit::CX11Presenter>& presenter = run.presenter;
    size_t& alertsScripted = run.alertsScripted;
    size_t& panelsScripted = run.panelsScripted;
    Platform::Kit::CKitDriver driver;
    PrintNewAlerts(run);
    if (presenter)
        return;
    for (; alertsScripted < driver.AlertRecords().size() + 16; ++alertsScripted)
        driver.ScriptAlert(1000);
    for (; panelsScripted < driver.PanelRecords().size() + 16; ++panelsScripted)
        driver.ScriptPanel(false);
}

void OnWatchTimer(Platform::Kit::CFRunLoopTimerRef, void* info)
{
    SRun& run = *static_cast<SRun*>(info);
    const bool modal = Platform::Kit::NSApp()->GetModalDepth() > 0;
    // A dialog (an alert, a menu, a panel, the desktop's chooser) raised while the editors
    // open holds the opening until it is answered: the audio starts now, not once it is.
    if (modal)
        StartAudio(run);
    PrintLines(run);
    PrintNewAlerts(run);
    // A dialog holds the user interface past the input's end: the run ends on time all the
    // same, as when the editor's window is closed. Without one the main loop sees the end
    // itself.
    if (run.inputDone.load() && !run.stop.load() && modal)
        EndRun(run, SRun::EEnd::kInput);
}

// The watch timer runs in every run-loop mode, modal ones among them, from when the editors
// start to open on a display until the run ends.
void WatchRun(SRun& run)
{
    if (run.watchTimer != nullptr)
        return;
    const Platform::Kit::CFTimeInterval interval = 0.05;
    Platform::Kit::CFRunLoopTimerContext context{0, &run, nullptr, nullptr, nullptr};
    run.watchTimer = Platform::Kit::CFRunLoopTimerCreate(
        Platform::Kit::kCFAllocatorDefault, Platform::Kit::CFAbsoluteTimeGetCurrent() + interval,
        interval, 0, 0, &OnWatchTimer, &context);
    if (run.watchTimer != nullptr)
        Platform::Kit::CFRunLoopAddTimer(Platform::Kit::CFRunLoopGetCurrent(), run.watchTimer,
                                         Platform::Kit::kCFRunLoopCommonModes);
}

void UnwatchRun(SRun& run)
{
    if (run.watchTimer == nullptr)
        return;
    Platform::Kit::CFRunLoopRemoveTimer(Platform::Kit::CFRunLoopGetCurrent(), run.watchTimer,
                                        Platform::Kit::kCFRunLoopCommonModes);
    Platform::Kit::CFRunLoopTimerInvalidate(run.watchTimer);
    Platform::Kit::CFRelease(run.watchTimer);
    run.watchTimer = nullptr;
}

// Editors: one host window per instance; the X display when asked for and reachable.
void OpenEditors(SRun& run)
{
    const SOptions& o = run.o;
    SHost& host = run.host;
    std::vector<SInstance>& instances = run.instances;
    CInput& input = run.input;
    int& exitCode = run.exitCode;
    std::unique_ptr<Platform::Kit::CX11Presenter>& presenter = run.presenter;
    bool& realtime = run.realtime;
    bool& endless = run.endless;
    bool& editors = run.editors;
    bool& snapshotWanted = run.snapshotWanted;
    realtime = o.realtime;
    // Ended before the display opened (a signal, standard output failing): the run ends without
    // it, as it would have ended with its editors live (a looping or holding run as asked).
    SignalAtStage("display");
    if (g_Interrupted || run.stop.load())
    {
        run.endless = o.show && (o.loop || o.hold);
        run.snapshotWanted = !o.snapshot.empty() && !instances.empty();
        return;
    }
    if (o.show)
    {
        presenter = std::make_unique<Platform::Kit::CX11Presenter>();
        if (!presenter->Start(nullptr))
        {
            std::fprintf(stderr, "plughost: %s; --show ignored\n", presenter->GetError().c_str());
            presenter.reset();
        }
        else
        {
            realtime = true;
            // A display that goes away (logged out, a forwarded display dropped, the server
            // restarted) ends the run as an interrupt does, and fails it: the output and the
            // state are kept, the Kit runs on without the display until the end. Lost once the
            // run was ending for another cause (a termination served, the window closed, the
            // input over), it is not what ended it: the run ends as that cause says.
            presenter->SetLostHandler(
                [&run]()
                {
                    NoteEnd(run, SRun::EEnd::kDisplayLost);
                    if (run.end == SRun::EEnd::kDisplayLost)
                    {
                        std::fflush(stdout);
                        std::fprintf(stderr, "plughost: the X display was lost; ending the run\n");
                    }
                    EndRun(run, SRun::EEnd::kDisplayLost);
                });
            // File panels: the desktop's chooser where there is one, else the Kit's own.
            presenter->SetUseDesktopChooser(std::getenv("PLUGHOST_KIT_PANELS") == nullptr);
            // Closing an editor's window on the display ends the run, dialogs open or not.
            presenter->SetCloseHandler([&run](Platform::Kit::CNSWindow*)
                                       { EndRun(run, SRun::EEnd::kUser); });
            // A window the user or the window manager moved: its host window moves along.
            presenter->SetMoveHandler(
                [&host, &instances](Platform::Kit::CNSWindow* window, int left, int top)
                {
                    Platform::Kit::CNSWindow* parent = window->GetParentWindow();
                    const int number = parent && parent->IsForeign()
                                           ? parent->GetForeignSource()->GetWindowNumber()
                                           : 0;
                    for (SInstance& s : instances)
                        if (PlugHost::SHostWindow* w = host.FindByToken(s.token))
                            if (w->number == number)
                            {
                                w->x = left;
                                w->y = top;
                            }
                });
            WatchInterrupts(run);
        }
    }
    // With the editors live the input may go on until their window is closed (or the user
    // interrupts); without a display nobody could close it, so the input ends as it is.
    endless = presenter && (o.loop || o.hold);
    if (endless)
        input.SetAtEnd(o.loop ? CInput::kLoop : CInput::kHold);
    else if (o.loop || o.hold)
        std::fprintf(stderr, "plughost: no live editors; %s ignored\n",
                     o.loop ? "--loop" : "--hold");
    if (presenter)
        WatchRun(run);
    host.onResize = [&host, &instances](int32_t token)
    {
        PlugHost::SHostWindow* window = host.FindByToken(token);
        for (SInstance& s : instances)
        {
            PlugSDK_Rect view;
            if (window == nullptr || s.token != token ||
                s.module->Api().PlugSDK_GetViewRect(s.instance, &view) != PlugSDK_NoError)
                continue;
            window->width = view.right - view.left;
            window->height = view.bottom - view.top;
            host.Print("[" + std::to_string(token) + "] host window " +
                       std::to_string(window->number) + " resized to " +
                       std::to_string(window->width) + "x" + std::to_string(window->height));
        }
    };
    SignalAtStage("editors");
    if (o.editor && !g_Interrupted && !run.stop.load())
    {
        ServeAlerts(run);
        for (size_t i = 0; i < instances.size(); ++i)
        {
            editors = OpenEditor(host, instances[i], static_cast<int>(i)) || editors;
            ServeAlerts(run);
        }
    }
    if (endless && !editors && !g_Interrupted)
    {
        std::fprintf(stderr, "plughost: no live editors; %s ignored\n",
                     o.loop ? "--loop" : "--hold");
        input.SetAtEnd(CInput::kEnd);
    }
    // Without a live editor the user interface does not run: the signals end the run through
    // the main thread's wait.
    if (!editors)
    {
        UnwatchInterrupts(run);
        UnwatchRun(run);
    }
    snapshotWanted = !o.snapshot.empty() && !instances.empty();
    if (snapshotWanted && !editors)
    {
        std::fprintf(stderr, "plughost: no editor to take a snapshot of\n");
        exitCode = 1;
    }
}

// The main thread prints and runs the user interface until the audio thread is done. An end
// of the run (a signal, standard output failing) is seen at once: the audio stops, also while
// it waits for its input.
void Render(SRun& run)
{
    const SOptions& o = run.o;
    SHost& host = run.host;
    std::vector<SInstance>& instances = run.instances;
    int& exitCode = run.exitCode;
    const bool editors = run.editors;
    // Ended before the audio starts: it renders nothing.
    if (g_Interrupted && !run.stop.load())
        EndRun(run, SRun::EEnd::kUser);
    StartAudio(run);
    bool stopping = false;
    for (;;)
    {
        std::unique_lock<std::mutex> guard(host.lock);
        auto ready = [&]()
        {
            return !host.lines.empty() || run.inputDone.load() ||
                   (run.pausedForSnapshot && !run.resume) ||
                   (!stopping && (run.stop.load() || g_Interrupted));
        };
        if (editors)
            host.wake.wait_for(guard, std::chrono::milliseconds(10), ready);
        else
            host.wake.wait(guard, ready);
        bool printed = false;
        while (!host.lines.empty())
        {
            std::printf("%s\n", host.lines.front().c_str());
            host.lines.pop_front();
            printed = true;
        }
        if (run.pausedForSnapshot && !run.resume)
        {
            guard.unlock();
            // Without an editor there is nothing to take: the audio goes on (the missing
            // editor is already an error). Nor once the run is ending.
            if (editors && !run.stop.load())
            {
                if (!TakeSnapshot(host, instances.front(), o.snapshot))
                    exitCode = 1;
                run.snapshotTaken = true;
            }
            guard.lock();
            run.resume = true;
            host.wake.notify_all();
        }
        const bool done = run.inputDone.load();
        guard.unlock();
        // Seen as they come, also where the output goes to a file.
        if (printed)
            FlushStdout(&run);
        if (g_Interrupted && !run.stop.load())
            EndRun(run, SRun::EEnd::kUser);
        if (!stopping && run.stop.load())
        {
            stopping = true;
            NoteEnd(run, SRun::EEnd::kUser);
            run.input.Interrupt();
            // The audio waiting for a snapshot goes on to its end.
            guard.lock();
            run.resume = true;
            host.wake.notify_all();
            guard.unlock();
        }
        // The user interface runs at least once after the editors opened, however short the
        // input: what they posted (a skin's report among them) is shown and printed.
        if (editors)
        {
            Platform::Kit::CKitDriver().PumpFor(10);
            ServeAlerts(run);
        }
        if (done)
        {
            NoteEnd(run, SRun::EEnd::kInput);
            break;
        }
    }
    run.audio.join();
    PrintLines(run);
}

// Pictures: the snapshot when the run did not take it, and what the display shows of the
// first editor.
void TakePictures(SRun& run)
{
    const SOptions& o = run.o;
    SHost& host = run.host;
    std::vector<SInstance>& instances = run.instances;
    int& exitCode = run.exitCode;
    const std::unique_ptr<Platform::Kit::CX11Presenter>& presenter = run.presenter;
    const bool editors = run.editors;
    const bool snapshotWanted = run.snapshotWanted;
    const bool snapshotTaken = run.snapshotTaken;
    if (snapshotWanted && editors && !snapshotTaken &&
        !TakeSnapshot(host, instances.front(), o.snapshot))
        exitCode = 1;
    if (editors)
        ServeAlerts(run);
    for (const std::string& line : host.lines)
        std::printf("%s\n", line.c_str());
    host.lines.clear();
    if (!o.screenshot.empty() && !(presenter && editors))
    {
        std::fprintf(stderr, "plughost: no editor on a display to take a screenshot of\n");
        exitCode = 1;
    }
    else if (!o.screenshot.empty())
    {
        // The first editor's own window: the Kit window over the first host window.
        Platform::Kit::CNSWindow* shown = nullptr;
        for (Platform::Kit::CNSWindow* w : Platform::Kit::CNSWindow::GetOrderedWindows())
        {
            Platform::Kit::CNSWindow* parent = w->GetParentWindow();
            if (parent && parent->IsForeign())
                shown = w;
        }
        Platform::Kit::CKitDriver().PumpFor(100);
        if (shown && presenter->CaptureScreen(shown, o.screenshot.c_str()))
            std::printf("wrote screenshot %s\n", o.screenshot.c_str());
        else
        {
            std::fprintf(stderr, "plughost: cannot write a screenshot to %s\n",
                         o.screenshot.c_str());
            exitCode = 1;
        }
    }
}

// The editors close before anything of the run is written: a gesture still open as the run
// ends (a knob held, a button down, a type-in box open) ends with its control, so the host
// hears each release (printed with --verbose) and the state saved is the one the controls leave
// once released, as a host saves it. The instances stay until the state is saved.
void CloseEditors(SRun& run)
{
    for (SInstance& s : run.instances)
        s.module->Api().PlugSDK_CloseView(s.instance);
    PrintLines(run);
}

// The end of the run, once the editors are closed: the plug-ins' MIDI output, the output file,
// the state chunk, and the gestures the host heard.
void Finish(SRun& run)
{
    const SOptions& o = run.o;
    SHost& host = run.host;
    std::vector<SInstance>& instances = run.instances;
    COutputFile& output = run.output;
    int& exitCode = run.exitCode;
    for (SInstance& s : instances)
    {
        PlugSDK_MIDIEventRecord events[256];
        int32_t total = 0, n;
        PlugSDK_MIDIEventRecord last = {};
        while ((n = s.module->Api().PlugSDK_ReadMIDIOutput(s.instance, events, 256)) > 0)
        {
            total += n;
            last = events[n - 1];
        }
        if (total > 0)
            std::printf("[%d] MIDI out: %d events, last %02X %02X %02X\n", s.token, total,
                        last.data[0], last.data[1], last.data[2]);
    }
    if (output.IsOpen())
    {
        if (output.Close())
            std::printf("wrote %s\n", o.output.c_str());
        else
        {
            std::fprintf(stderr, "plughost: cannot write %s\n", o.output.c_str());
            exitCode = 1;
        }
    }
    if (!o.saveChunk.empty() && !instances.empty() &&
        !SaveChunk(instances.front(), o.chunkID, o.saveChunk))
        exitCode = 1;
    std::printf("host: %ld touches, %ld values, %ld releases from the plug-ins\n",
                host.touches.load(), host.changes.load(), host.releases.load());
    // A run that ends with its input renders all of it: one that rendered less (ended by a
    // close or a signal before the input's end, or an input that could not be read to the end
    // it announced) did not do what it was asked, whatever the reason. An input cut short
    // fails a looping or holding run too, and so does a display lost before any other cause
    // ended the run: nobody ended it, it was cut off.
    const long long rendered = run.rendered.load();
    const bool cut = run.input.IsCut();
    const bool displayLost = run.end == SRun::EEnd::kDisplayLost;
    const bool stdoutFailed = run.end == SRun::EEnd::kStdoutFailed;
    if (g_StdoutFailed)
        exitCode = 1;
    if (!instances.empty() &&
        (displayLost || stdoutFailed || cut || (!run.endless && rendered < run.input.Frames())))
    {
        const char* why = displayLost        ? "the X display was lost"
                          : stdoutFailed     ? "standard output could not be written"
                          : cut              ? run.input.CutReason()
                          : !run.stop.load() ? "the input could not be read to its end"
                                             : "the run was ended before the input's end";
        std::fflush(stdout);
        // A looping or holding run may have rendered more than its input holds.
        if (!run.input.IsLengthKnown())
            std::fprintf(stderr,
                         "plughost: rendered %lld frames of the input (its length "
                         "unknown): %s\n",
                         rendered, why);
        else if (rendered <= run.input.Frames())
            std::fprintf(stderr, "plughost: rendered %lld of the input's %lld frames: %s\n",
                         rendered, run.input.Frames(), why);
        else
            std::fprintf(stderr, "plughost: rendered %lld frames (the input's %lld %s): %s\n",
                         rendered, run.input.Frames(),
                         o.loop ? "frames looped" : "frames, then silence", why);
        exitCode = 1;
    }
}

// Before its input (a pipe) is open, a run ended has nothing to write: the output's format
// comes from the input, and the state chunk is not saved (what --load-chunk restores is not
// restored yet).
// Whether the input opens without waiting for anything: the generated signal, a file.
bool OpensAtOnce(const SOptions& o)
{
    struct stat status;
    return o.input.empty() || (stat(o.input.c_str(), &status) == 0 && S_ISREG(status.st_mode));
}

int EndedBeforeInput(SRun& run)
{
    FlushStdout(nullptr);
    std::fprintf(stderr,
                 "plughost: the run was ended before its input was open: nothing was rendered or "
                 "written\n");
    DestroyInstances(run);
    return 1;
}

int RunStages(SRun& run)
{
    const SOptions& o = run.o;
    SignalAtStage("start");
    SetUpHost(run);
    if (!LoadModules(run) || !CreateInstances(run))
        return 1;
    if (run.exitCode != 0 || o.list)
    {
        DestroyInstances(run);
        return run.exitCode;
    }
    SignalAtStage("input");
    // From here on a signal wakes the input's opening (a FIFO's header awaited). One that came
    // before it leaves an input that opens at once (a file, the generated signal) to open: the
    // run then ends as at its end, with all it can write. A pipe's opening could wait for its
    // writer: it is not begun.
    run.inputOpening = true;
    if (g_Interrupted && !OpensAtOnce(o))
        return EndedBeforeInput(run);
    if (!run.input.Open(o, run.maxInputs))
    {
        if (g_Interrupted)
            return EndedBeforeInput(run);
        DestroyInstances(run);
        return 1;
    }
    // From here on the run ends as at the end of its input, whenever it is ended: the output
    // and the state chunk are written with what was rendered.
    SignalAtStage("setup");
    SetUpInstances(run);
    FlushStdout(&run);
    OpenEditors(run);
    Render(run);
    TakePictures(run);
    CloseEditors(run);
    SignalAtStage("finish");
    Finish(run);
    DestroyInstances(run);
    run.modules.clear();
    UnwatchInterrupts(run);
    UnwatchRun(run);
    if (run.presenter)
        run.presenter->Stop();
    return run.exitCode;
}

int RunHost(const SOptions& o)
{
    SRun run(o);
    WatchSignals(run);
    const int exitCode = RunStages(run);
    UnwatchSignals(run);
    return exitCode;
}

} // namespace

// fontconfig keeps parts of its default configuration unreachable at exit: not ours to report.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n"
           "leak:libOSMesa\n";
}

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "C");
    SOptions o;
    int parsed = ParseArguments(argc, argv, o);
    if (parsed != 0)
        return parsed == 1 ? 0 : 2;
    // The main thread is the process's UI thread: the Kit is started before any module is
    // loaded and stopped after every module is gone.
    (void)g_SignalsInstalled;
    Platform::Kit::Initialize();
    int exitCode = RunHost(o);
    const long live = Platform::Kit::Shutdown();
    if (live > 0 && o.verbose)
        std::printf("host: %ld user-interface objects still alive at the end (%s)\n", live,
                    Platform::Kit::DescribeLiveObjects().c_str());
    // What was printed and not yet flushed: lines lost there fail the run too.
    if (!FlushStdout(nullptr))
        exitCode = 1;
    return exitCode;
}
