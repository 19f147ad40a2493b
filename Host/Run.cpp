#include "Host/Run.h"

#include "Platform/HostSDK/FourCharCode.h"
#include "Platform/HostSDK/StreamFormat.h"
#include "Platform/Kit/KitDriver.h"
#include "Platform/Kit/NSApplication.h"
#include "Host/ChunkFile.h"
#include "Host/Editors.h"
#include "Host/Endings.h"
#include "Host/OutputPaths.h"
#include "Host/Pictures.h"
#include "Host/Printing.h"
#include "Host/StatusText.h"
#include "ZephalExt/EditorHosting/EditorLoop.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <system_error>

namespace PlugHost
{

namespace
{

// The audio thread: it renders every instance block by block while the main thread prints and
// runs the user interface. For a snapshot it waits after the block named until the picture is
// written.
void StartAudioThread(SRun& run)
{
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
            // The library's reading may never return (a file it loops in): the end of the run
            // waits for it a bounded time only. The generated signal is no library's.
            const auto read = [&]()
            {
                if (o.input.empty())
                    return input.Read(in, o.block);
                const CMayNotReturn call("--input", o.input, "read", "the sound-file library");
                return input.Read(in, o.block);
            };
            long block = 0;
            for (int32_t n; !run.stop.load() && (n = read()) > 0; ++block)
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
                        PrintAudioLine(OutputControlsLine(s, block), !realtime, run.stop);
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
                    PrintAudioLine(OutputControlsLine(s, block) + " (end)", !realtime, run.stop);
            run.inputDone = true;
            std::lock_guard<std::mutex> guard(host.lock);
            host.wake.notify_one();
        });
}

} // namespace

// Starts the audio thread (once). Called when the editors are open, or earlier, from the watch
// timer, as soon as a dialog holds their opening: the audio never waits for an answer.
void StartAudio(SRun& run)
{
    if (run.audioStarted)
        return;
    run.audioStarted = true;
    try
    {
        StartAudioThread(run);
    }
    catch (const std::system_error& failure)
    {
        // Nothing renders: the run ends at once, as what it is.
        SayAtOnce("cannot start the audio thread", failure.code().value());
        EndRun(run, SRun::EEnd::kNoAudio);
        run.inputDone = true;
    }
}

namespace
{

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
    if (std::this_thread::get_id() == host->mainThread && !host->restoring.empty())
        std::fprintf(stderr, "plughost: %s: %s\n", host->restoring.c_str(), text);
    else if (host->verbose)
        host->Print("[" + std::to_string(token) + "] log: " + text);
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

// Why a module did not load, as the user can act on it: a file that is no module (a sound file
// given without --input), no regular file (opened by nobody: a FIFO would wait for its writer),
// a link whose target is missing, a name found nowhere (saying where the loader looked), or
// what the loader or the module said.
void SayNotLoaded(const CPluginModule& module, const std::string& path, const std::string& error)
{
    if (module.GetFailure() == CPluginModule::EFailure::kNotAFile)
    {
        std::fprintf(stderr, "plughost: %s is not a plug-in module (%s)\n", path.c_str(),
                     error.c_str());
        return;
    }
    if (module.GetFailure() == CPluginModule::EFailure::kNoTarget)
    {
        std::fprintf(stderr,
                     "plughost: %s: no such module: it is a symbolic link, and its target %s is "
                     "missing\n",
                     path.c_str(), error.c_str());
        return;
    }
    if (module.GetFailure() == CPluginModule::EFailure::kNotAModule)
    {
        char head[12] = {};
        FILE* file = std::fopen(path.c_str(), "rb");
        const bool wave =
            file != nullptr && std::fread(head, 1, sizeof head, file) == sizeof head &&
            (std::memcmp(head, "RIFF", 4) == 0 || std::memcmp(head, "RF64", 4) == 0) &&
            std::memcmp(head + 8, "WAVE", 4) == 0;
        if (file != nullptr)
            std::fclose(file);
        const std::string why =
            wave ? "it is a WAV file: a sound file to render is given with --input"
                 : "it is no shared object: " + error.substr(error.rfind(": ") + 2);
        std::fprintf(stderr, "plughost: %s is not a plug-in module (%s)\n", path.c_str(),
                     why.c_str());
        return;
    }
    if (module.GetFailure() == CPluginModule::EFailure::kNotFound)
    {
        // The folders as the loader answers for this process: LD_LIBRARY_PATH's, a run path
        // that applies, the default ones.
        std::string where;
        for (const std::string& folder : CPluginModule::GetSearchedFolders())
            where += (where.empty() ? "in the folders it searches (" : ", ") + folder;
        if (!where.empty())
            where += "; in each, the subfolders it tries for this processor too)";
        struct stat info;
        const char* const cache = "/etc/ld.so.cache";
        if (stat(cache, &info) == 0)
            where += std::string(where.empty() ? "in " : ", nor in ") + "its cache " + cache;
        const char* libraryPath = std::getenv("LD_LIBRARY_PATH");
        if (libraryPath != nullptr && *libraryPath == '\0')
            libraryPath = nullptr;
        std::fprintf(stderr,
                     "plughost: %s: no such module: no file of that name in the current folder, "
                     "and the loader found none %s; LD_LIBRARY_PATH is %s%s\n",
                     path.c_str(), where.empty() ? "where it looked" : where.c_str(),
                     libraryPath != nullptr ? "" : "not set",
                     libraryPath != nullptr ? libraryPath : "");
        return;
    }
    std::fprintf(stderr, "plughost: %s: %s\n", path.c_str(), error.c_str());
}

// Modules: each loaded with the host's services and kept mapped; once all are open, the files
// the loader mapped are compared with the outputs, then the modules are named. 0, else the exit
// status: 1 when one cannot be loaded, 2 when an output would write over one.
int LoadModules(SRun& run)
{
    const SOptions& o = run.o;
    const PlugSDK_HostServices& services = run.services;
    std::vector<std::unique_ptr<CPluginModule>>& modules = run.modules;
    std::vector<std::string> mapped;
    for (const std::string& path : o.modules)
    {
        auto module = std::make_unique<CPluginModule>();
        std::string error;
        bool loaded = false;
        {
            // The module's initialisers and its own opening run here, and may never return:
            // the end of the run waits for them a bounded time only.
            const CMayNotReturn call("the module", path, "loaded", "its code");
            loaded = module->Load(path.c_str(), &services, &error);
        }
        if (!loaded)
        {
            SayNotLoaded(*module, path, error);
            return 1;
        }
        // A module stays mapped until the process ends, as hosts keep them: what it caches
        // for the whole process (fonts, classes) is released with the process, not at unload.
        mapped.push_back(module->GetMappedFile());
        dlopen(mapped.back().c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        modules.push_back(std::move(module));
    }
    // Where the loader's search ended is known only now; nothing is written before (the lines
    // naming the modules among it).
    if (const int refused = CheckOutputsAgainstModules(o, mapped))
        return refused;
    for (const auto& module : modules)
        PrintModule(*module);
    return 0;
}

// The unit a control reads after a number, asked of the control: the host interface names no
// unit, but a control that knows one reads "0 <unit>" and no other word after the number. One
// that reads any word there has no unit of its own (""); a unit none of these is not found ("").
// The table holds the units of the plug-ins' parameters and the usual ones besides.
std::string ControlUnit(const SInstance& s, int32_t index)
{
    static const char* const kUnits[] = {"%",      "ms", "s",  "Hz",  "kHz",     "dB", "dB/s",
                                         "dB/Oct", "ct", "st", "oct", "samples", "bpm"};
    const auto& api = s.module->Api();
    const auto reads = [&](const std::string& text)
    {
        int32_t value = 0;
        return api.PlugSDK_GetControlValueFromText(s.instance, index, text.c_str(), &value) ==
               PlugSDK_NoError;
    };
    if (reads("0 plughost"))
        return std::string();
    for (const char* unit : kUnits)
        if (reads(std::string("0 ") + unit))
            return unit;
    return std::string();
}

// What --set reads for a control: a number (in its unit), or one of its value names.
std::string SetTexts(const SInstance& s, int32_t index)
{
    std::string texts = AcceptedTexts(s, index); // "a number", then the names
    const std::string unit = ControlUnit(s, index);
    if (!unit.empty())
        texts.insert(std::strlen("a number"), " in " + unit);
    return texts;
}

// The listing of --list: each control as the host sees it and what --set reads for it, then the
// state chunks.
void ListControls(const SInstance& s)
{
    PrintControls(s,
                  [&s](int32_t i)
                  {
                      const bool output =
                          std::find(s.outputControls.begin(), s.outputControls.end(), i) !=
                          s.outputControls.end();
                      return output ? std::string("an output: --set refuses it")
                                    : "--set reads " + SetTexts(s, i);
                  });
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
            s.inputs = Platform::HostSDK::ChannelsOfFormat(type.inputFormat);
            s.outputs = Platform::HostSDK::ChannelsOfFormat(type.outputFormat);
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
                ListControls(s);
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

// What of an input whose channels are not the plug-in's reaches it, said once a module: the
// audio thread gives an instance the input's first channels and silence past the input's last,
// mixing and spreading nothing.
void SayChannels(const SRun& run)
{
    const int32_t has = run.input.Channels();
    const CPluginModule* said = nullptr;
    for (const SInstance& s : run.instances)
    {
        if (run.o.input.empty() || s.inputs == has || s.module == said)
            continue;
        said = s.module;
        const int32_t takes = s.inputs;
        std::string what;
        if (has > takes)
            what = takes == 1
                       ? std::string("it gets channel 1") + (has == 2 ? " (left)" : "") + " only"
                       : "it gets channels 1 to " + std::to_string(takes) + " only";
        else if (takes - has == 1)
            what = "its input " + std::to_string(takes) + (takes == 2 ? " (right)" : "") +
                   " is silent";
        else
            what = "its inputs " + std::to_string(has + 1) + " to " + std::to_string(takes) +
                   " are silent";
        std::fprintf(stderr, "plughost: --input %s has %d channel%s and %s takes %d: %s\n",
                     run.o.input.c_str(), has, has == 1 ? "" : "s", s.module->GetPath().c_str(),
                     takes, what.c_str());
    }
}

// Main-thread set-up: sample rate, chunk, controls, MIDI. Then the output file.
void SetUpInstances(SRun& run)
{
    const SOptions& o = run.o;
    SayChannels(run);
    CInput& input = run.input;
    COutputFile& output = run.output;
    std::vector<SInstance>& instances = run.instances;
    int& exitCode = run.exitCode;
    for (SInstance& s : instances)
    {
        const auto& api = s.module->Api();
        api.PlugSDK_SetSampleRate(s.instance, input.Rate());
        run.host.restoring = o.loadChunk;
        const bool loaded = o.loadChunk.empty() || LoadChunk(s, o.loadChunk);
        run.host.restoring.clear();
        if (!loaded)
        {
            exitCode = 1;
            run.chunkNotLoaded = run.chunkNotLoaded || &s == &instances.front();
        }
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
                                 SetTexts(s, set.first).c_str());
                    exitCode = 1;
                    continue;
                }
            }
            if (status == PlugSDK_NoError)
                status = api.PlugSDK_SetControlValue(s.instance, set.first, value);
            if (status != PlugSDK_NoError)
            {
                // A control number past the plug-in's says which numbers it has.
                const int32_t count = api.PlugSDK_GetControlCount(s.instance);
                const std::string has = status != PlugSDK_ErrUnknownControl ? std::string()
                                        : count > 0
                                            ? "; its controls are 1 to " + std::to_string(count)
                                            : std::string("; it has no controls");
                std::fprintf(stderr, "plughost: [%d] cannot set control %d: %s%s (status %d)\n",
                             s.token, set.first, StatusText(status), has.c_str(), status);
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
    // Into standard output's own file through its descriptor, as any program's output.
    if (!o.output.empty() && !instances.empty() && !run.chunkNotLoaded &&
        !(o.outputToStdout ? output.OpenDescriptor(STDOUT_FILENO, o.output, input.Rate(),
                                                   instances.front().outputs)
                           : output.Open(o.output, input.Rate(), instances.front().outputs)))
        exitCode = 1;
}

// Before its input (a pipe) is open, a run ended has nothing to write: the output's format
// comes from the input, and the state chunk is not saved (what --load-chunk restores is not
// restored yet).
// Whether the input opens without waiting for anything: the generated signal, a file.
bool OpensAtOnce(const SOptions& o)
{
    struct stat status;
    return o.input.empty() ||
           (stat(ReadPath(o.input).c_str(), &status) == 0 && S_ISREG(status.st_mode));
}

int EndedBeforeInput(SRun& run)
{
    FlushStdout(nullptr);
    const char* signal = EndingSignalName();
    std::fprintf(stderr,
                 "plughost: the run was ended%s%s before its input was open: nothing was rendered "
                 "or written\n",
                 signal != nullptr ? " by " : "", signal != nullptr ? signal : "");
    DestroyInstances(run);
    return 1;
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
        EndRun(run, SRun::EEnd::kSignal);
    StartAudio(run);
    bool stopping = false;
    for (;;)
    {
        std::unique_lock<std::mutex> guard(host.lock);
        auto ready = [&]()
        {
            return run.inputDone.load() || (run.pausedForSnapshot && !run.resume) ||
                   (!stopping && (run.stop.load() || g_Interrupted || StdoutFailing()));
        };
        if (editors)
            host.wake.wait_for(guard, std::chrono::milliseconds(10), ready);
        else
            host.wake.wait(guard, ready);
        if (run.pausedForSnapshot && !run.resume)
        {
            guard.unlock();
            // Without an editor there is nothing to take: the audio goes on (the missing
            // editor is already an error). Nor once the run is ending.
            if (editors && !run.stop.load())
            {
                if (!TakeSnapshot(host, instances.front(), o.snapshot, o.snapshotToStdout))
                    exitCode = 1;
                run.snapshotTaken = true;
            }
            guard.lock();
            run.resume = true;
            host.wake.notify_all();
        }
        const bool done = run.inputDone.load();
        guard.unlock();
        // Standard output failing ends the run; its lines are written by the queue's writer.
        FlushStdout(&run);
        if (g_Interrupted && !run.stop.load())
            EndRun(run, SRun::EEnd::kSignal);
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
            ZephalExt::EditorHosting::CEditorLoop::Pump(10);
            ServeAlerts(run);
        }
        if (done)
        {
            NoteEnd(run, SRun::EEnd::kInput);
            break;
        }
    }
    if (run.audio.joinable())
        run.audio.join();
    // A --snapshot-block past the input's end: the audio never paused, and the snapshot is taken
    // once the run is over (TakePictures). The blocks are whole but for the last.
    if (editors && run.snapshotWanted && o.snapshotBlock > 0 && !run.pausedForSnapshot &&
        !run.stop.load())
    {
        const long long blocks = (run.rendered.load() + o.block - 1) / o.block;
        const std::string where =
            blocks > 0 ? "after block " + std::to_string(blocks) : "the input holding no block";
        std::fflush(stdout);
        std::fprintf(stderr,
                     "plughost: --snapshot-block %d is past the input's end: the snapshot is "
                     "taken at the end, %s\n",
                     o.snapshotBlock, where.c_str());
    }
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
            // The file is still a whole WAV file: of the frames written before the failure.
            std::fprintf(stderr,
                         "plughost: cannot write %s (%s); it is a WAV file of the first %lld of "
                         "the %lld frames rendered\n",
                         o.output.c_str(), std::strerror(output.Error()), output.FramesHeld(),
                         output.FramesGiven());
            exitCode = 1;
        }
    }
    // A chunk that was not loaded leaves the files as they were, as a run ended before its input
    // opened does: what would be written is a state nobody asked for.
    if (run.chunkNotLoaded)
        for (const std::string* written : {&o.output, &o.saveChunk})
            if (!written->empty())
            {
                std::fprintf(stderr,
                             "plughost: %s %s was not written: the chunk of --load-chunk %s was "
                             "not loaded\n",
                             written == &o.output ? "--output" : "--save-chunk", written->c_str(),
                             o.loadChunk.c_str());
                exitCode = 1;
            }
    if (!o.saveChunk.empty() && !instances.empty() && !run.chunkNotLoaded &&
        !SaveChunk(instances.front(), o.chunkID, o.saveChunk, o.chunkToStdout))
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
    const bool noAudio = run.end == SRun::EEnd::kNoAudio;
    if (g_StdoutFailed)
        exitCode = 1;
    if (!instances.empty() && (displayLost || stdoutFailed || noAudio || cut ||
                               (!run.endless && rendered < run.input.Frames())))
    {
        // A signal is named: which of them came says who ended the run (Ctrl-C, the terminal
        // closed, a stop from a service manager or timeout).
        const char* signal = run.end == SRun::EEnd::kSignal ? EndingSignalName() : nullptr;
        const std::string ended =
            signal != nullptr
                ? std::string("the run was ended by ") + signal + " before the input's end"
                : std::string("the run was ended before the input's end");
        const char* why = displayLost        ? "the X display was lost"
                          : stdoutFailed     ? "standard output could not be written"
                          : noAudio          ? "the audio thread could not start"
                          : cut              ? run.input.CutReason()
                          : !run.stop.load() ? "the input could not be read to its end"
                                             : ended.c_str();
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

// Whether no path the run reads or writes names a standard stream the caller closed: held on
// the null device, that stream would be read as empty, or written into nothing. Else says so.
bool NamesNoClosedStream(const SOptions& o)
{
    static const char* const kStreams[] = {"standard input", "standard output", "standard error"};
    const struct
    {
        const std::string& path;
        bool read;
    } places[] = {{o.input, true},      {o.loadChunk, true}, {o.output, false},
                  {o.saveChunk, false}, {o.snapshot, false}, {o.screenshot, false}};
    for (const auto& place : places)
    {
        const int fd = place.path.empty() ? -1
                                          : StandardStreamNamed(place.read ? ReadPath(place.path)
                                                                           : WritePath(place.path));
        if (fd >= 0 && StandardStreamClosed(fd))
        {
            std::fprintf(stderr, "plughost: cannot %s %s: %s is closed\n",
                         place.read ? "read" : "write", place.path.c_str(), kStreams[fd]);
            return false;
        }
    }
    return true;
}

int RunStages(SRun& run)
{
    const SOptions& o = run.o;
    SignalAtStage("start");
    if (!NamesNoClosedStream(o))
        return 1;
    // An output that cannot be made or written fails the run before anything loads or is read;
    // a listing writes none.
    if (!o.list && !OutputsWritable(o))
        return 1;
    SetUpHost(run);
    if (const int loaded = LoadModules(run))
        return loaded;
    if (!CreateInstances(run))
        return 1;
    if (run.exitCode != 0 || o.list)
    {
        DestroyInstances(run);
        // A listing ended by a signal did not do what it was asked either.
        if (g_Interrupted && run.exitCode == 0)
        {
            std::fflush(stdout);
            std::fprintf(stderr, "plughost: the run was ended by %s before its end\n",
                         EndingSignalName() != nullptr ? EndingSignalName() : "a signal");
            return 1;
        }
        return run.exitCode;
    }
    SignalAtStage("input");
    // From here on a signal wakes the opening of an input that may wait (a FIFO's writer, its
    // header). An input that opens at once (a file, the generated signal) is left to open,
    // whenever the signal comes: the run then ends as at its end, with all it can write. A
    // pipe's opening could wait for its writer: after a signal it is not begun.
    const bool atOnce = OpensAtOnce(o);
    run.inputOpening = !atOnce;
    if (g_Interrupted && !atOnce)
        return EndedBeforeInput(run);
    SignalAtStage("opening");
    bool opened = false;
    {
        // The library's opening may never return (a header it loops in): the end of the run
        // waits for it a bounded time only. The generated signal is no library's.
        std::optional<CMayNotReturn> call;
        if (!o.input.empty())
            call.emplace("--input", o.input, "opened", "the sound-file library");
        opened = run.input.Open(o, run.maxInputs);
    }
    if (!opened)
    {
        if (g_Interrupted)
            return EndedBeforeInput(run);
        DestroyInstances(run);
        return 1;
    }
    // An input's rate is held to --rate's range: no instance is run at a rate it does not serve.
    if (run.input.Rate() < kLowestRate || run.input.Rate() > kHighestRate)
    {
        std::fprintf(stderr,
                     "plughost: cannot read %s: its sample rate, %d Hz, is outside the rates the "
                     "instances are run at (%d to %d Hz)\n",
                     o.input.c_str(), run.input.Rate(), kLowestRate, kHighestRate);
        DestroyInstances(run);
        return 1;
    }
    // From here on the run ends as at the end of its input, whenever it is ended: the output
    // and the state chunk are written with what was rendered.
    SignalAtStage("setup");
    SetUpInstances(run);
    // An output that could not be opened fails the run here, before its first block: nothing
    // would keep what the input played.
    if (!o.output.empty() && !run.instances.empty() && !run.chunkNotLoaded && !run.output.IsOpen())
    {
        DestroyInstances(run);
        return 1;
    }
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

} // namespace

int RunHost(const SOptions& o)
{
    SRun run(o);
    // An output into standard output's file: the lines go where they cannot land inside it.
    if (o.LinesToStderr())
        PrintLinesOnStandardError();
    // Standard output failing wakes the run wherever its main thread waits.
    WakeOnStdoutFailure(
        [](void* info)
        {
            SHost& host = static_cast<SRun*>(info)->host;
            std::lock_guard<std::mutex> guard(host.lock);
            host.wake.notify_all();
        },
        &run);
    // A run without its signal handling would play to its end whatever signal came.
    if (run.input.WakeError() != 0)
        SayAtOnce("cannot make the pipe that wakes the input on a signal", run.input.WakeError());
    if (run.input.WakeError() != 0 || !WatchSignals(run))
    {
        UnwatchSignals(run);
        WakeOnStdoutFailure(nullptr, nullptr);
        return 1;
    }
    const int exitCode = RunStages(run);
    UnwatchSignals(run);
    WakeOnStdoutFailure(nullptr, nullptr);
    return exitCode;
}

} // namespace PlugHost
