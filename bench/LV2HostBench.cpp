// quorvane_lv2_bench: what each LV2 analyzer costs a host, measured side by side in one run.
//
// A small lilv host instantiates the two Quorvane plug-ins of one bundle and the analyzers a
// Debian system packages beside them (lsp-plugins-lv2: Spectrum Analyzer x1 and x2, every
// channel analysed; x42-plugins: spectr30 mono and stereo; a missing one is skipped) at 48 kHz
// and feeds each the same prepared sound (pink noise, white noise, a logarithmic sweep; mono for
// the mono plug-ins, two different channels for the stereo ones) in blocks of the lengths the
// mode measures, at every FFT size both Quorvane and LSP offer (each set by its own port:
// Quorvane's "precision", LSP's "tol"; spectr30 is a filter bank without one). What is timed is
// the thread CPU spent inside run(): the plug-ins take turns, one pass over the sound each, and
// each one's figure is the minimum over the repeats, so a busy machine slows them alike and the
// ratios of one run still compare. Every other repeat times each block on its own for the worst
// block (99.9th percentile and maximum).
//
// In processes of their own (this program run again with a probe argument): the first instance
// (lilv_plugin_instantiate in a fresh process: wall time and resident memory added, the module's
// load included) and the further ones; the idle instance (made and activated, never run: the
// process's CPU over some seconds and the wake-ups of its threads, from the voluntary and
// involuntary context switches of /proc/self/task/*/status).
//
// Analysis work per second: in blocks of 32 samples a block in which an analysis frame completes
// (or, in Quorvane, its curves are refreshed) costs more than the median block; counting them
// over the sound gives how often each plug-in does that work per second of audio. The sound is a
// whole number of frames long and each block's least time over a few passes is kept, so that
// preemption on a busy machine does not add blocks.
//
// The start of a run: fresh instances at FFT 16384 (Quorvane at its highest Speed) each run from
// their first block on in blocks of 2048, every block timed; per block the least time over the
// instances. The first blocks carry whatever a plug-in leaves to its first run() calls (the
// host's settings applied, memory touched for the first time), so the maximum against the
// median shows what a host sees when it starts or reconfigures an instance.
//
// Options: --bundle <folder> (or QUORVANE_LV2_BUNDLE) picks the Quorvane bundle to measure, so
// the same program measures a build from before a change; --full measures every block length,
// FFT size and sound (minutes), the default is the quick mode (tens of seconds); --repeats <n>;
// --idle-seconds <n>; --part instances, idle, frames, run or start measures one part of the
// table; --only <name part>, --fft <size> and --block <frames> narrow the run part to one row
// (for profiling under callgrind).
//
// Threads: the program's own; the plug-ins may start threads of their own, which the idle rows
// count.

#include <dirent.h>
#include <dlfcn.h>
#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Bench.h"

#ifndef QUORVANE_LV2_BUNDLE_FOLDER
#define QUORVANE_LV2_BUNDLE_FOLDER ""
#endif

namespace
{

const double kSampleRate = 48000.0;
const int kMaxBlock = 4096;
// Where Debian installs LV2 bundles; a user's own folders are left out, so that an installed
// Quorvane cannot stand in for the bundle being measured.
const char* const kSystemLV2Path = "/usr/lib/lv2:/usr/local/lib/lv2:/usr/lib/x86_64-linux-gnu/lv2";

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...)
{
    char buffer[512];
    va_list args;
    va_start(args, format);
    vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    return buffer;
}

double ThreadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double ProcessSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double WallSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Resident memory of this process in bytes.
double ResidentBytes()
{
    FILE* f = fopen("/proc/self/statm", "r");
    if (f == nullptr)
        return 0.0;
    long size = 0, resident = 0;
    const int read = fscanf(f, "%ld %ld", &size, &resident);
    fclose(f);
    return read == 2 ? static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE))
                     : 0.0;
}

// The context switches of every thread of this process but the calling one (the bench's own
// thread sleeps while the idle rows count), and how many threads there are.
struct SSwitches
{
    long long count = 0;
    int threads = 0;
};

SSwitches OtherThreadsSwitches()
{
    SSwitches result;
    const pid_t self = static_cast<pid_t>(gettid());
    DIR* dir = opendir("/proc/self/task");
    if (dir == nullptr)
        return result;
    while (dirent* entry = readdir(dir))
    {
        if (entry->d_name[0] == '.')
            continue;
        ++result.threads;
        if (atoi(entry->d_name) == self)
            continue;
        FILE* f = fopen(Format("/proc/self/task/%s/status", entry->d_name).c_str(), "r");
        if (f == nullptr)
            continue;
        char line[256];
        while (fgets(line, sizeof(line), f) != nullptr)
        {
            long long n = 0;
            if (sscanf(line, "voluntary_ctxt_switches: %lld", &n) == 1 ||
                sscanf(line, "nonvoluntary_ctxt_switches: %lld", &n) == 1)
                result.count += n;
        }
        fclose(f);
    }
    closedir(dir);
    return result;
}

// ---------------------------------------------------------------------------------------------
// The host's side of the features the analyzers ask for.

class CURIDMap
{
public:
    CURIDMap()
    {
        m_Map.handle = this;
        m_Map.map = &CURIDMap::Map;
        m_Unmap.handle = this;
        m_Unmap.unmap = &CURIDMap::Unmap;
    }
    LV2_URID Get(const char* uri)
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        for (size_t i = 0; i < m_URIs.size(); ++i)
            if (m_URIs[i] == uri)
                return static_cast<LV2_URID>(i + 1);
        m_URIs.emplace_back(uri);
        return static_cast<LV2_URID>(m_URIs.size());
    }
    LV2_URID_Map* GetMap() { return &m_Map; }
    LV2_URID_Unmap* GetUnmap() { return &m_Unmap; }

private:
    static LV2_URID Map(LV2_URID_Map_Handle handle, const char* uri)
    {
        return static_cast<CURIDMap*>(handle)->Get(uri);
    }
    static const char* Unmap(LV2_URID_Unmap_Handle handle, LV2_URID urid)
    {
        CURIDMap* self = static_cast<CURIDMap*>(handle);
        std::lock_guard<std::mutex> lock(self->m_Lock);
        return urid >= 1 && urid <= self->m_URIs.size() ? self->m_URIs[urid - 1].c_str() : nullptr;
    }

    std::mutex m_Lock;
    std::vector<std::string> m_URIs;
    LV2_URID_Map m_Map;
    LV2_URID_Unmap m_Unmap;
};

// The features one host passes every instance: URIDs, the block length bounds and the rate.
class CHostFeatures
{
public:
    CHostFeatures()
    {
        m_Rate = static_cast<float>(kSampleRate);
        m_MinBlock = 1;
        m_MaxBlock = kMaxBlock;
        m_Nominal = 512;
        const LV2_URID atomInt = m_URIDs.Get(LV2_ATOM__Int);
        const LV2_URID atomFloat = m_URIDs.Get(LV2_ATOM__Float);
        m_Options[0] = {LV2_OPTIONS_INSTANCE, 0,       m_URIDs.Get(LV2_BUF_SIZE__minBlockLength),
                        sizeof(int32_t),      atomInt, &m_MinBlock};
        m_Options[1] = {LV2_OPTIONS_INSTANCE, 0,       m_URIDs.Get(LV2_BUF_SIZE__maxBlockLength),
                        sizeof(int32_t),      atomInt, &m_MaxBlock};
        m_Options[2] = {
            LV2_OPTIONS_INSTANCE, 0,       m_URIDs.Get(LV2_BUF_SIZE__nominalBlockLength),
            sizeof(int32_t),      atomInt, &m_Nominal};
        m_Options[3] = {LV2_OPTIONS_INSTANCE,
                        0,
                        m_URIDs.Get("http://lv2plug.in/ns/ext/parameters#sampleRate"),
                        sizeof(float),
                        atomFloat,
                        &m_Rate};
        m_Options[4] = {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr};
        m_MapFeature = {LV2_URID__map, m_URIDs.GetMap()};
        m_UnmapFeature = {LV2_URID__unmap, m_URIDs.GetUnmap()};
        m_OptionsFeature = {LV2_OPTIONS__options, m_Options};
        m_BoundedFeature = {LV2_BUF_SIZE__boundedBlockLength, nullptr};
        m_Features[0] = &m_MapFeature;
        m_Features[1] = &m_UnmapFeature;
        m_Features[2] = &m_OptionsFeature;
        m_Features[3] = &m_BoundedFeature;
        m_Features[4] = nullptr;
    }
    const LV2_Feature* const* Get() const { return m_Features; }
    LV2_URID Map(const char* uri) { return m_URIDs.Get(uri); }

private:
    CURIDMap m_URIDs;
    float m_Rate;
    int32_t m_MinBlock;
    int32_t m_MaxBlock;
    int32_t m_Nominal;
    LV2_Options_Option m_Options[5];
    LV2_Feature m_MapFeature;
    LV2_Feature m_UnmapFeature;
    LV2_Feature m_OptionsFeature;
    LV2_Feature m_BoundedFeature;
    const LV2_Feature* m_Features[5];
};

// ---------------------------------------------------------------------------------------------
// The plug-ins measured.

struct SSubject
{
    const char* name;
    const char* uri;
    int channels;
    // The port that chooses the FFT size and how a size maps to its value; null for none.
    const char* fftPort;
    float (*fftValue)(int size);
    bool ours;
};

float QuorvanePrecision(int size)
{
    // Precision p analyses 2^(p + 4) points.
    return static_cast<float>(std::lround(std::log2(static_cast<double>(size))) - 4);
}

float LSPTolerance(int size)
{
    // "FFT Tolerance": 0 = 1024 points, each step doubles.
    return static_cast<float>(std::lround(std::log2(static_cast<double>(size))) - 10);
}

const SSubject kSubjects[] = {
    {"Quorvane Mono", "https://www.velmora-audio.com/plugins/quorvane/mono", 1, "precision",
     QuorvanePrecision, true},
    {"LSP Spectrum Analyzer x1", "http://lsp-plug.in/plugins/lv2/spectrum_analyzer_x1", 1, "tol",
     LSPTolerance, false},
    {"x42 spectr30 mono", "http://gareus.org/oss/lv2/meters#spectr30mono", 1, nullptr, nullptr,
     false},
    {"Quorvane Stereo", "https://www.velmora-audio.com/plugins/quorvane/stereo", 2, "precision",
     QuorvanePrecision, true},
    {"LSP Spectrum Analyzer x2", "http://lsp-plug.in/plugins/lv2/spectrum_analyzer_x2", 2, "tol",
     LSPTolerance, false},
    {"x42 spectr30 stereo", "http://gareus.org/oss/lv2/meters#spectr30stereo", 2, nullptr, nullptr,
     false},
};

// The idle probe's name for the reference thread.
const char* const kIdleReference = "reference";

// The FFT sizes both Quorvane (32 to 16384) and LSP (1024 to 16384) offer.
const int kFullFFTSizes[] = {1024, 2048, 4096, 8192, 16384};
const int kQuickFFTSizes[] = {1024, 4096, 16384};
const int kFullBlocks[] = {32, 64, 256, 512, 2048, 4096};
const int kQuickBlocks[] = {32, 512, 4096};

class CWorld
{
public:
    explicit CWorld(const std::string& bundle)
    {
        m_World = lilv_world_new();
        LilvNode* path = lilv_new_string(m_World, kSystemLV2Path);
        lilv_world_set_option(m_World, LILV_OPTION_LV2_PATH, path);
        lilv_node_free(path);
        lilv_world_load_all(m_World);
        std::string folder = bundle;
        if (!folder.empty() && folder.back() != '/')
            folder += '/';
        LilvNode* uri = lilv_new_file_uri(m_World, nullptr, folder.c_str());
        lilv_world_load_bundle(m_World, uri);
        lilv_node_free(uri);
        m_Plugins = lilv_world_get_all_plugins(m_World);
        m_Input = lilv_new_uri(m_World, LV2_CORE__InputPort);
        m_Audio = lilv_new_uri(m_World, LV2_CORE__AudioPort);
        m_Control = lilv_new_uri(m_World, LV2_CORE__ControlPort);
        m_Atom = lilv_new_uri(m_World, LV2_ATOM__AtomPort);
    }
    ~CWorld()
    {
        lilv_node_free(m_Input);
        lilv_node_free(m_Audio);
        lilv_node_free(m_Control);
        lilv_node_free(m_Atom);
        lilv_world_free(m_World);
    }
    CWorld(const CWorld&) = delete;
    CWorld& operator=(const CWorld&) = delete;

    const LilvPlugin* Find(const char* uri) const
    {
        LilvNode* node = lilv_new_uri(m_World, uri);
        const LilvPlugin* plugin = lilv_plugins_get_by_uri(m_Plugins, node);
        lilv_node_free(node);
        return plugin;
    }
    bool Is(const LilvPlugin* plugin, const LilvPort* port, const LilvNode* kind) const
    {
        return lilv_port_is_a(plugin, port, kind);
    }
    const LilvNode* Input() const { return m_Input; }
    const LilvNode* Audio() const { return m_Audio; }
    const LilvNode* Control() const { return m_Control; }
    const LilvNode* Atom() const { return m_Atom; }

private:
    LilvWorld* m_World;
    const LilvPlugins* m_Plugins = nullptr;
    LilvNode* m_Input;
    LilvNode* m_Audio;
    LilvNode* m_Control;
    LilvNode* m_Atom;
};

// One instance with every port connected: control inputs at their defaults (every "on_<n>"
// channel switch of LSP on), outputs into scratch buffers, audio inputs to the sound.
class CInstance
{
public:
    CInstance(const CWorld& world, CHostFeatures& features, const LilvPlugin* plugin,
              const SSubject& subject, int fftSize, const char* speedPort = nullptr,
              float speed = 0.0f)
        : m_Plugin(plugin)
    {
        m_Instance = lilv_plugin_instantiate(plugin, kSampleRate, features.Get());
        if (m_Instance == nullptr)
            return;
        m_SequenceType = features.Map(LV2_ATOM__Sequence);
        const uint32_t ports = lilv_plugin_get_num_ports(plugin);
        m_Controls.assign(ports, 0.0f);
        std::vector<float> mins(ports), maxs(ports), defaults(ports);
        lilv_plugin_get_port_ranges_float(plugin, mins.data(), maxs.data(), defaults.data());
        for (uint32_t i = 0; i < ports; ++i)
        {
            const LilvPort* port = lilv_plugin_get_port_by_index(plugin, i);
            const bool input = world.Is(plugin, port, world.Input());
            const std::string symbol = lilv_node_as_string(lilv_port_get_symbol(plugin, port));
            if (world.Is(plugin, port, world.Audio()))
            {
                if (input)
                    m_AudioInputs.push_back(i);
                else
                {
                    m_Scratch.emplace_back(kMaxBlock, 0.0f);
                    lilv_instance_connect_port(m_Instance, i, m_Scratch.back().data());
                }
            }
            else if (world.Is(plugin, port, world.Control()))
            {
                float value =
                    std::isnan(defaults[i]) ? (std::isnan(mins[i]) ? 0.0f : mins[i]) : defaults[i];
                if (input && symbol.compare(0, 3, "on_") == 0)
                    value = 1.0f;
                if (input && subject.fftPort != nullptr && symbol == subject.fftPort)
                    value = subject.fftValue(fftSize);
                if (input && speedPort != nullptr && symbol == speedPort)
                    value = speed;
                m_Controls[i] = value;
                lilv_instance_connect_port(m_Instance, i, &m_Controls[i]);
                if (!input)
                    m_ControlOutputs.push_back(i);
            }
            else if (world.Is(plugin, port, world.Atom()))
            {
                m_Atoms.emplace_back(8192 / sizeof(uint64_t), 0);
                LV2_Atom_Sequence* sequence =
                    reinterpret_cast<LV2_Atom_Sequence*>(m_Atoms.back().data());
                sequence->atom.type = m_SequenceType;
                sequence->atom.size = sizeof(LV2_Atom_Sequence_Body);
                if (!input)
                    m_AtomOutputs.push_back(sequence);
                lilv_instance_connect_port(m_Instance, i, sequence);
            }
            else
            {
                // A port kind this host does not know: connected to a harmless buffer.
                m_Scratch.emplace_back(kMaxBlock, 0.0f);
                lilv_instance_connect_port(m_Instance, i, m_Scratch.back().data());
            }
        }
    }
    ~CInstance()
    {
        if (m_Instance != nullptr)
        {
            if (m_Active)
                lilv_instance_deactivate(m_Instance);
            lilv_instance_free(m_Instance);
        }
    }
    CInstance(const CInstance&) = delete;
    CInstance& operator=(const CInstance&) = delete;

    bool IsValid() const { return m_Instance != nullptr; }
    void Activate()
    {
        lilv_instance_activate(m_Instance);
        m_Active = true;
    }
    // Whether any output control port holds another value than at the last call (false at the
    // first call, which takes the values as they are); read between blocks, outside their
    // timing.
    bool OutputsChanged()
    {
        const bool first = m_LastOutputs.size() != m_ControlOutputs.size();
        m_LastOutputs.resize(m_ControlOutputs.size());
        bool changed = false;
        for (size_t k = 0; k < m_ControlOutputs.size(); ++k)
        {
            const float value = m_Controls[m_ControlOutputs[k]];
            changed |= !first && memcmp(&value, &m_LastOutputs[k], sizeof(value)) != 0;
            m_LastOutputs[k] = value;
        }
        return changed;
    }
    // Runs one block starting at frame `at` of the channels' sound.
    void Run(const std::vector<std::vector<float>>& sound, size_t at, int frames)
    {
        for (size_t c = 0; c < m_AudioInputs.size(); ++c)
        {
            const std::vector<float>& channel = sound[std::min(c, sound.size() - 1)];
            lilv_instance_connect_port(m_Instance, m_AudioInputs[c],
                                       const_cast<float*>(channel.data() + at));
        }
        for (LV2_Atom_Sequence* sequence : m_AtomOutputs)
        {
            sequence->atom.type = 0;
            sequence->atom.size = 8192 - sizeof(LV2_Atom);
        }
        lilv_instance_run(m_Instance, static_cast<uint32_t>(frames));
    }

private:
    const LilvPlugin* m_Plugin;
    LilvInstance* m_Instance = nullptr;
    bool m_Active = false;
    LV2_URID m_SequenceType = 0;
    std::vector<float> m_Controls;
    std::vector<uint32_t> m_ControlOutputs;
    std::vector<float> m_LastOutputs;
    std::vector<uint32_t> m_AudioInputs;
    std::vector<std::vector<float>> m_Scratch;
    std::vector<std::vector<uint64_t>> m_Atoms;
    std::vector<LV2_Atom_Sequence*> m_AtomOutputs;
};

// ---------------------------------------------------------------------------------------------
// The sound.

enum class ESound
{
    kPink,
    kWhite,
    kSweep
};

const char* SoundName(ESound sound)
{
    switch (sound)
    {
    case ESound::kPink:
        return "pink noise";
    case ESound::kWhite:
        return "white noise";
    case ESound::kSweep:
        return "sweep";
    }
    return "";
}

// One channel of the sound, `frames` long plus one block of slack; channel 1 differs from 0.
std::vector<float> MakeSound(ESound sound, int channel, size_t frames)
{
    std::vector<float> out(frames + kMaxBlock, 0.0f);
    Bench::CRandom noise(17 + 31 * static_cast<uint64_t>(channel));
    double b0 = 0, b1 = 0, b2 = 0, b3 = 0, b4 = 0, b5 = 0, b6 = 0;
    const double seconds = static_cast<double>(frames) / kSampleRate;
    double phase = 0.0;
    for (size_t i = 0; i < out.size(); ++i)
    {
        double v = 0.0;
        if (sound == ESound::kWhite)
            v = 0.5 * noise.Next();
        else if (sound == ESound::kPink)
        {
            // A -3 dB per octave filter over white noise (Kellet's refined coefficients).
            const double w = noise.Next();
            b0 = 0.99886 * b0 + w * 0.0555179;
            b1 = 0.99332 * b1 + w * 0.0750759;
            b2 = 0.96900 * b2 + w * 0.1538520;
            b3 = 0.86650 * b3 + w * 0.3104856;
            b4 = 0.55000 * b4 + w * 0.5329522;
            b5 = -0.7616 * b5 - w * 0.0168980;
            v = 0.11 * (b0 + b1 + b2 + b3 + b4 + b5 + b6 + w * 0.5362);
            b6 = w * 0.115926;
        }
        else
        {
            // 20 Hz to 20 kHz over the sound, logarithmic; the second channel sweeps down.
            const double t = static_cast<double>(i % frames) / static_cast<double>(frames);
            const double position = channel == 0 ? t : 1.0 - t;
            const double f = 20.0 * std::pow(1000.0, position);
            phase += 2.0 * M_PI * f / kSampleRate;
            if (phase > 2.0 * M_PI)
                phase -= 2.0 * M_PI;
            v = 0.5 * std::sin(phase);
            (void)seconds;
        }
        out[i] = static_cast<float>(v);
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// Statistics.

double Percentile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const size_t index = std::min(
        values.size() - 1, static_cast<size_t>(fraction * static_cast<double>(values.size())));
    return values[index];
}

struct SMeasure
{
    double best = -1.0;         // thread CPU seconds for the whole sound, the minimum
    std::vector<double> blocks; // thread CPU of each block of the per-block passes
};

// Thread CPU of one pass over the sound, the whole pass timed at once or each block timed (and
// then, with firstChange, the first block after which an output control port holds another
// value than after the block before it, -1 for none: where the plug-in publishes its first
// analysis). Kept out of line so that a profiler can count the passes alone (callgrind
// --toggle-collect).
__attribute__((noinline)) double RunPass(CInstance& instance,
                                         const std::vector<std::vector<float>>& sound,
                                         size_t frames, int block, std::vector<double>* blocks,
                                         int* firstChange = nullptr)
{
    if (blocks == nullptr)
    {
        const double start = ThreadSeconds();
        for (size_t at = 0; at + static_cast<size_t>(block) <= frames; at += block)
            instance.Run(sound, at, block);
        return ThreadSeconds() - start;
    }
    double total = 0.0;
    if (firstChange != nullptr)
        *firstChange = -1;
    for (size_t at = 0; at + static_cast<size_t>(block) <= frames; at += block)
    {
        const double start = ThreadSeconds();
        instance.Run(sound, at, block);
        const double spent = ThreadSeconds() - start;
        blocks->push_back(spent);
        total += spent;
        if (firstChange != nullptr && *firstChange < 0 && instance.OutputsChanged())
            *firstChange = static_cast<int>(blocks->size()) - 1;
    }
    return total;
}

// ---------------------------------------------------------------------------------------------
// The table.

class CTable
{
public:
    explicit CTable(std::vector<std::string> header) { m_Rows.push_back(std::move(header)); }
    void Add(std::vector<std::string> row) { m_Rows.push_back(std::move(row)); }
    void Print() const
    {
        std::vector<size_t> widths;
        for (const auto& row : m_Rows)
        {
            widths.resize(std::max(widths.size(), row.size()), 0);
            for (size_t i = 0; i < row.size(); ++i)
                widths[i] = std::max(widths[i], row[i].size());
        }
        for (size_t r = 0; r < m_Rows.size(); ++r)
        {
            std::string line = "|";
            for (size_t i = 0; i < widths.size(); ++i)
            {
                const std::string cell = i < m_Rows[r].size() ? m_Rows[r][i] : "";
                line += " " + cell + std::string(widths[i] - cell.size(), ' ') + " |";
            }
            printf("%s\n", line.c_str());
            if (r == 0)
            {
                line = "|";
                for (size_t width : widths)
                    line += std::string(width + 2, '-') + "|";
                printf("%s\n", line.c_str());
            }
        }
        fflush(stdout);
    }

private:
    std::vector<std::vector<std::string>> m_Rows;
};

std::string Percent(double cpuSeconds, double audioSeconds)
{
    return Format("%.4f %%", 100.0 * cpuSeconds / audioSeconds);
}

std::string Micro(double seconds)
{
    return Format("%.1f us", seconds * 1e6);
}

// ---------------------------------------------------------------------------------------------
// The bench.

struct SSettings
{
    std::string bundle;
    std::string self;
    bool full = false;
    int repeats = 0;
    double idleSeconds = 0.0;
    double soundSeconds = 0.0;
    std::string part; // empty for every part
    // One row of the run part, for profiling: plug-ins whose name holds this text, one FFT size
    // and one block length (empty or 0 for all).
    std::string only;
    int fftSize = 0;
    int block = 0;
};

class CLV2HostBench
{
public:
    CLV2HostBench(const SSettings& settings) : m_Settings(settings), m_World(settings.bundle)
    {
        for (const SSubject& subject : kSubjects)
        {
            const LilvPlugin* plugin = m_World.Find(subject.uri);
            m_Plugins.push_back(plugin);
            if (plugin == nullptr)
                printf("%s: skipped (not installed%s)\n", subject.name,
                       subject.ours ? Format(" in %s", settings.bundle.c_str()).c_str() : "");
        }
    }

    void Run()
    {
        printf("Quorvane bundle: %s\nmode: %s, %d repeats, %.0f s of sound at %.0f Hz per pass\n\n",
               m_Settings.bundle.c_str(), m_Settings.full ? "full" : "quick", m_Settings.repeats,
               m_Settings.soundSeconds, kSampleRate);
        const std::string& part = m_Settings.part;
        if (part.empty() || part == "instances")
            RunInstanceRows();
        if (part.empty() || part == "idle")
            RunIdleRows();
        if (part.empty() || part == "frames")
            RunFrameRows();
        if (part.empty() || part == "run")
            RunCostRows();
        if (part.empty() || part == "start")
            RunStartRows();
    }

    // The probes a child process runs.
    static int ProbeFirst(const SSettings& settings, const char* uri);
    static int ProbeIdle(const SSettings& settings, const char* uri);
    // Sleeps the calling thread and prints what the process's other threads spent meanwhile.
    static int MeasureIdle(const SSettings& settings);

private:
    std::vector<int> FFTSizes() const
    {
        if (m_Settings.fftSize > 0)
            return {m_Settings.fftSize};
        return m_Settings.full
                   ? std::vector<int>(std::begin(kFullFFTSizes), std::end(kFullFFTSizes))
                   : std::vector<int>(std::begin(kQuickFFTSizes), std::end(kQuickFFTSizes));
    }
    std::vector<int> Blocks() const
    {
        if (m_Settings.block > 0)
            return {m_Settings.block};
        return m_Settings.full ? std::vector<int>(std::begin(kFullBlocks), std::end(kFullBlocks))
                               : std::vector<int>(std::begin(kQuickBlocks), std::end(kQuickBlocks));
    }
    std::vector<ESound> Sounds() const
    {
        if (m_Settings.full)
            return {ESound::kPink, ESound::kWhite, ESound::kSweep};
        return {ESound::kPink};
    }

    // This program run again with a probe argument, and what it printed once it has ended.
    struct SChild
    {
        pid_t pid;
        int output;
    };
    SChild StartChild(const std::vector<std::string>& arguments) const;
    static std::string FinishChild(const SChild& child);
    void RunInstanceRows();
    void RunIdleRows();
    void RunFrameRows();
    void RunCostRows();
    void RunStartRows();

    SSettings m_Settings;
    CWorld m_World;
    CHostFeatures m_Features;
    std::vector<const LilvPlugin*> m_Plugins;
};

CLV2HostBench::SChild CLV2HostBench::StartChild(const std::vector<std::string>& arguments) const
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return SChild{-1, -1};
    const pid_t pid = fork();
    if (pid == 0)
    {
        dup2(pipeEnds[1], 1);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(m_Settings.self.c_str()));
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(m_Settings.self.c_str(), argv.data());
        _exit(127);
    }
    close(pipeEnds[1]);
    if (pid < 0)
    {
        close(pipeEnds[0]);
        return SChild{-1, -1};
    }
    return SChild{pid, pipeEnds[0]};
}

std::string CLV2HostBench::FinishChild(const SChild& child)
{
    std::string output;
    if (child.pid < 0)
        return output;
    char buffer[4096];
    ssize_t got = 0;
    while ((got = read(child.output, buffer, sizeof(buffer))) > 0)
        output.append(buffer, static_cast<size_t>(got));
    close(child.output);
    int status = 0;
    waitpid(child.pid, &status, 0);
    return output;
}

std::vector<std::string> CommonArguments(const SSettings& settings)
{
    return {"--bundle", settings.bundle};
}

int CLV2HostBench::ProbeFirst(const SSettings& settings, const char* uri)
{
    CWorld world(settings.bundle);
    CHostFeatures features;
    const LilvPlugin* plugin = world.Find(uri);
    if (plugin == nullptr)
        return 1;
    // What a host has done before it makes an instance: the world and the plug-in's data.
    lilv_plugin_get_num_ports(plugin);
    const double rss0 = ResidentBytes();
    const double wall0 = WallSeconds();
    // The module's load on its own (lilv's own dlopen of it then finds it loaded).
    char* path =
        lilv_file_uri_parse(lilv_node_as_uri(lilv_plugin_get_library_uri(plugin)), nullptr);
    void* module = path != nullptr ? dlopen(path, RTLD_NOW | RTLD_LOCAL) : nullptr;
    lilv_free(path);
    const double wallLoaded = WallSeconds();
    LilvInstance* first = lilv_plugin_instantiate(plugin, kSampleRate, features.Get());
    const double wall1 = WallSeconds();
    const double rss1 = ResidentBytes();
    if (first == nullptr || module == nullptr)
        return 1;
    const int further = 5;
    std::vector<LilvInstance*> others;
    double worst = 0.0;
    for (int i = 0; i < further; ++i)
    {
        const double start = WallSeconds();
        others.push_back(lilv_plugin_instantiate(plugin, kSampleRate, features.Get()));
        worst = std::max(worst, WallSeconds() - start);
    }
    const double wall2 = WallSeconds();
    const double rss2 = ResidentBytes();
    printf("%.9f %.0f %.9f %.9f %.0f %.9f\n", wall1 - wall0, rss1 - rss0, (wall2 - wall1) / further,
           worst, (rss2 - rss1) / further, wallLoaded - wall0);
    fflush(stdout);
    for (LilvInstance* instance : others)
        if (instance != nullptr)
            lilv_instance_free(instance);
    lilv_instance_free(first);
    dlclose(module);
    return 0;
}

int CLV2HostBench::ProbeIdle(const SSettings& settings, const char* uri)
{
    if (strcmp(uri, kIdleReference) == 0)
    {
        // Never joined: the process ends with it.
        std::thread(
            []
            {
                std::mutex lock;
                std::condition_variable never;
                std::unique_lock<std::mutex> held(lock);
                for (;;)
                    never.wait_for(held, std::chrono::milliseconds(50));
            })
            .detach();
        return MeasureIdle(settings);
    }
    CWorld world(settings.bundle);
    CHostFeatures features;
    const LilvPlugin* plugin = world.Find(uri);
    const SSubject* subject = nullptr;
    for (const SSubject& s : kSubjects)
        if (strcmp(s.uri, uri) == 0)
            subject = &s;
    if (plugin == nullptr || subject == nullptr)
        return 1;
    CInstance instance(world, features, plugin, *subject, 2048);
    if (!instance.IsValid())
        return 1;
    instance.Activate();
    return MeasureIdle(settings);
}

int CLV2HostBench::MeasureIdle(const SSettings& settings)
{
    // Whatever the instance starts settles first.
    usleep(500000);
    const SSwitches before = OtherThreadsSwitches();
    const double cpu0 = ProcessSeconds();
    const double own0 = ThreadSeconds();
    const double wall0 = WallSeconds();
    // One sleep: the host's thread stays out of what is measured.
    timespec rest{static_cast<time_t>(settings.idleSeconds),
                  static_cast<long>(std::fmod(settings.idleSeconds, 1.0) * 1e9)};
    while (nanosleep(&rest, &rest) != 0)
    {
    }
    const double cpu1 = ProcessSeconds();
    const double own1 = ThreadSeconds();
    const double wall1 = WallSeconds();
    const SSwitches after = OtherThreadsSwitches();
    printf("%.9f %.9f %lld %d\n", std::max(0.0, (cpu1 - cpu0) - (own1 - own0)), wall1 - wall0,
           after.count - before.count, after.threads);
    fflush(stdout);
    return 0;
}

void CLV2HostBench::RunInstanceRows()
{
    // Each probe in a fresh process, the plug-ins taking turns; the fastest of the rounds.
    const int rounds = m_Settings.full ? 5 : 3;
    struct SBest
    {
        double first = -1, firstBytes = 0, further = 0, furtherWorst = 0, furtherBytes = 0,
               load = 0;
    };
    std::vector<SBest> best(m_Plugins.size());
    for (int round = 0; round < rounds; ++round)
        for (size_t i = 0; i < m_Plugins.size(); ++i)
        {
            if (m_Plugins[i] == nullptr)
                continue;
            std::vector<std::string> arguments = CommonArguments(m_Settings);
            arguments.push_back("--probe-first");
            arguments.push_back(kSubjects[i].uri);
            const std::string output = FinishChild(StartChild(arguments));
            SBest got;
            if (sscanf(output.c_str(), "%lf %lf %lf %lf %lf %lf", &got.first, &got.firstBytes,
                       &got.further, &got.furtherWorst, &got.furtherBytes, &got.load) != 6)
                continue;
            if (best[i].first < 0 || got.first < best[i].first)
                best[i] = got;
        }
    printf("Making instances (lilv_plugin_instantiate in a fresh process, the module's load "
           "included; the fastest of %d rounds; memory: resident size added)\n\n",
           rounds);
    CTable table({"Plug-in", "First instance", "of which module load", "Memory",
                  "Further (mean of 5)", "Further (worst)", "Memory each"});
    for (size_t i = 0; i < m_Plugins.size(); ++i)
    {
        if (m_Plugins[i] == nullptr)
            continue;
        if (best[i].first < 0)
        {
            table.Add({kSubjects[i].name, "failed"});
            continue;
        }
        table.Add({kSubjects[i].name, Format("%.1f ms", best[i].first * 1e3),
                   Format("%.1f ms", best[i].load * 1e3),
                   Format("%.1f MB", best[i].firstBytes / 1e6),
                   Format("%.2f ms", best[i].further * 1e3),
                   Format("%.2f ms", best[i].furtherWorst * 1e3),
                   Format("%.2f MB", best[i].furtherBytes / 1e6)});
    }
    table.Print();
    printf("\n");
}

void CLV2HostBench::RunIdleRows()
{
    // All probes at once: each measures its own process, which sleeps but for the plug-in. The
    // reference is a bare thread that wakes every 50 ms and does nothing: what that many
    // wake-ups cost on this machine.
    std::vector<std::pair<std::string, const char*>> probes;
    for (size_t i = 0; i < m_Plugins.size(); ++i)
        if (m_Plugins[i] != nullptr)
            probes.emplace_back(kSubjects[i].name, kSubjects[i].uri);
    probes.emplace_back("reference: a thread waking every 50 ms", kIdleReference);
    std::vector<SChild> children;
    for (const auto& probe : probes)
    {
        std::vector<std::string> arguments = CommonArguments(m_Settings);
        arguments.insert(arguments.end(), {"--idle-seconds", Format("%g", m_Settings.idleSeconds),
                                           "--probe-idle", probe.second});
        children.push_back(StartChild(arguments));
    }
    printf("The idle instance (made and activated, never run; over %.0f s, the CPU and the "
           "context switches of the process's threads but the host's own, which sleeps)\n\n",
           m_Settings.idleSeconds);
    CTable table({"Plug-in", "CPU (% of a core)", "Wake-ups / s", "Threads"});
    for (size_t i = 0; i < probes.size(); ++i)
    {
        const std::string output = FinishChild(children[i]);
        double cpu = 0, wall = 0;
        long long switches = 0;
        int threads = 0;
        if (sscanf(output.c_str(), "%lf %lf %lld %d", &cpu, &wall, &switches, &threads) != 4 ||
            wall <= 0)
        {
            table.Add({probes[i].first, "failed"});
            continue;
        }
        table.Add({probes[i].first, Format("%.4f %%", 100.0 * cpu / wall),
                   Format("%.1f", static_cast<double>(switches) / wall), Format("%d", threads)});
    }
    table.Print();
    printf("\n");
}

void CLV2HostBench::RunFrameRows()
{
    // 25.6 s: a whole number of frames of every size and of a frame rate of 20 or 25 per second,
    // so that each pass over the sound computes its frames in the same blocks.
    const size_t frames = 1228800;
    const int block = 32;
    std::vector<std::vector<float>> sound = {MakeSound(ESound::kPink, 0, frames),
                                             MakeSound(ESound::kPink, 1, frames)};
    const int passes = m_Settings.full ? 5 : 3;
    printf("Analysis work per second of audio (pink noise in blocks of %d, one instance, the least "
           "time of each block over %d passes that each compute in the same blocks: the blocks "
           "whose run() costs 1.5x the median block and 1 us more, per second)\n\n",
           block, passes);
    std::vector<std::string> header = {"FFT size"};
    std::vector<size_t> measured;
    for (size_t i = 0; i < m_Plugins.size(); ++i)
        if (m_Plugins[i] != nullptr && kSubjects[i].fftPort != nullptr)
        {
            header.push_back(kSubjects[i].name);
            measured.push_back(i);
        }
    CTable table(header);
    for (int size : FFTSizes())
    {
        std::vector<std::string> row = {Format("%d", size)};
        for (size_t i : measured)
        {
            CInstance instance(m_World, m_Features, m_Plugins[i], kSubjects[i], size);
            if (!instance.IsValid())
            {
                row.push_back("failed");
                continue;
            }
            instance.Activate();
            RunPass(instance, sound, frames, block, nullptr);
            std::vector<double> least;
            for (int pass = 0; pass < passes; ++pass)
            {
                std::vector<double> blocks;
                blocks.reserve(frames / block);
                RunPass(instance, sound, frames, block, &blocks);
                if (least.empty())
                    least = blocks;
                for (size_t b = 0; b < least.size() && b < blocks.size(); ++b)
                    least[b] = std::min(least[b], blocks[b]);
            }
            const double median = Percentile(least, 0.5);
            long count = 0;
            for (double t : least)
                if (t > 1.5 * median && t > median + 1e-6)
                    ++count;
            row.push_back(Format("%.1f", static_cast<double>(count) * kSampleRate /
                                             static_cast<double>(frames)));
        }
        table.Add(row);
    }
    table.Print();
    printf("\n");
}

void CLV2HostBench::RunCostRows()
{
    const size_t frames = static_cast<size_t>(m_Settings.soundSeconds * kSampleRate);
    printf("Thread CPU inside run() (%% of a core: CPU seconds per second of audio, the minimum "
           "of %d alternating repeats; worst block: per-block timing in %d further repeats)\n\n",
           m_Settings.repeats, (m_Settings.repeats + 1) / 2);
    CTable table({"Sound", "Ch", "FFT", "Block", "Plug-in", "CPU (% of a core)", "x fastest peer",
                  "Block 99.9%", "Block max"});
    // spectr30 has no FFT size: measured once per sound and block length, at the first size.
    const std::vector<int> sizes = FFTSizes();
    for (ESound kind : Sounds())
        for (int channels = 1; channels <= 2; ++channels)
        {
            std::vector<std::vector<float>> sound;
            for (int c = 0; c < channels; ++c)
                sound.push_back(MakeSound(kind, c, frames));
            for (int size : sizes)
            {
                std::vector<size_t> group;
                for (size_t i = 0; i < m_Plugins.size(); ++i)
                    if (m_Plugins[i] != nullptr && kSubjects[i].channels == channels &&
                        (kSubjects[i].fftPort != nullptr || size == sizes.front()) &&
                        strstr(kSubjects[i].name, m_Settings.only.c_str()) != nullptr)
                        group.push_back(i);
                std::vector<std::unique_ptr<CInstance>> instances;
                for (size_t i : group)
                {
                    instances.emplace_back(
                        new CInstance(m_World, m_Features, m_Plugins[i], kSubjects[i], size));
                    if (instances.back()->IsValid())
                        instances.back()->Activate();
                }
                for (int block : Blocks())
                {
                    std::vector<SMeasure> measures(group.size());
                    // Warm-up: one pass each.
                    for (size_t g = 0; g < group.size(); ++g)
                        if (instances[g]->IsValid())
                            RunPass(*instances[g], sound, frames, block, nullptr);
                    const int rounds = m_Settings.repeats + (m_Settings.repeats + 1) / 2;
                    for (int r = 0; r < rounds; ++r)
                    {
                        // The per-block repeats interleave with the whole ones.
                        const bool perBlock = r % 3 == 1;
                        for (size_t g = 0; g < group.size(); ++g)
                        {
                            if (!instances[g]->IsValid())
                                continue;
                            if (perBlock)
                            {
                                RunPass(*instances[g], sound, frames, block, &measures[g].blocks);
                                continue;
                            }
                            const double spent =
                                RunPass(*instances[g], sound, frames, block, nullptr);
                            if (measures[g].best < 0 || spent < measures[g].best)
                                measures[g].best = spent;
                        }
                    }
                    double fastestPeer = -1.0;
                    for (size_t g = 0; g < group.size(); ++g)
                        if (!kSubjects[group[g]].ours && measures[g].best > 0 &&
                            (fastestPeer < 0 || measures[g].best < fastestPeer))
                            fastestPeer = measures[g].best;
                    for (size_t g = 0; g < group.size(); ++g)
                    {
                        const SSubject& subject = kSubjects[group[g]];
                        const SMeasure& m = measures[g];
                        if (m.best < 0)
                        {
                            table.Add({SoundName(kind), Format("%d", channels), Format("%d", size),
                                       Format("%d", block), subject.name, "failed"});
                            continue;
                        }
                        table.Add({SoundName(kind), Format("%d", channels),
                                   subject.fftPort != nullptr ? Format("%d", size) : "-",
                                   Format("%d", block), subject.name,
                                   Percent(m.best, m_Settings.soundSeconds),
                                   fastestPeer > 0 ? Format("%.2f", m.best / fastestPeer) : "-",
                                   Micro(Percentile(m.blocks, 0.999)),
                                   Micro(Percentile(m.blocks, 1.0))});
                    }
                }
            }
        }
    table.Print();
}

// The slowest of the blocks' medians over the runs, each run's blocks counted from the one in
// which its outputs first changed (runs without such a block are left out; when none has one,
// from the first block), over the runs that have the block, at least half of them; the label
// gives the time and the block ("first change", "+k" or "-k" from it, or "block k").
struct SAligned
{
    double median = 0.0;
    std::string label = "-";
};

SAligned SlowestAlignedMedian(const std::vector<std::vector<double>>& runs,
                              const std::vector<int>& firstChanges)
{
    std::vector<size_t> counted;
    for (size_t r = 0; r < runs.size(); ++r)
        if (firstChanges[r] >= 0)
            counted.push_back(r);
    const bool aligned = !counted.empty();
    if (!aligned)
        for (size_t r = 0; r < runs.size(); ++r)
            counted.push_back(r);
    long lead = 0;
    long longest = 0;
    for (const size_t r : counted)
    {
        const long first = aligned ? firstChanges[r] : 0;
        lead = std::max(lead, first);
        longest = std::max(longest, static_cast<long>(runs[r].size()) - first);
    }
    SAligned slowest;
    slowest.median = -1.0;
    for (long k = -lead; k < longest; ++k)
    {
        std::vector<double> at;
        for (const size_t r : counted)
        {
            const long b = (aligned ? firstChanges[r] : 0) + k;
            if (b >= 0 && b < static_cast<long>(runs[r].size()))
                at.push_back(runs[r][static_cast<size_t>(b)]);
        }
        if (at.empty() || 2 * at.size() < counted.size())
            continue;
        const double median = Percentile(at, 0.5);
        if (median <= slowest.median)
            continue;
        slowest.median = median;
        const std::string where = !aligned ? Format("block %ld", k + 1)
                                  : k == 0 ? std::string("first change")
                                           : Format("%+ld", k);
        slowest.label = Format("%s (%s)", Micro(median).c_str(), where.c_str());
    }
    if (slowest.median < 0.0)
        slowest.median = 0.0;
    return slowest;
}

// A fixed loop of `steps` dependent additions, the same work at every call.
__attribute__((noinline)) double FixedLoop(long steps)
{
    volatile double sink = 0.0;
    double x = 0.0;
    for (long i = 0; i < steps; ++i)
        x += static_cast<double>(i) * 1e-9;
    sink = x;
    return sink;
}

// What the machine alone puts into a run's slowest block: a fixed loop as long as a block of
// `seconds` (thread CPU), timed as the blocks are, `blocks` times a run over `runs` runs: the
// median over the runs of their slowest loop over the median loop (1.0 on a machine that never
// interrupts the thread).
double MachineSlowestOverMedian(double seconds, int runs, size_t blocks)
{
    long steps = 1000;
    for (int tries = 0; tries < 20; ++tries)
    {
        std::vector<double> times;
        for (int i = 0; i < 51; ++i)
        {
            const double start = ThreadSeconds();
            FixedLoop(steps);
            times.push_back(ThreadSeconds() - start);
        }
        const double median = Percentile(times, 0.5);
        if (median <= 0.0 || std::fabs(median - seconds) < 0.05 * seconds)
            break;
        steps = std::max(1L, static_cast<long>(static_cast<double>(steps) * seconds / median));
    }
    std::vector<double> all;
    std::vector<double> slowest;
    for (int r = 0; r < runs; ++r)
    {
        double worst = 0.0;
        for (size_t b = 0; b < blocks; ++b)
        {
            const double start = ThreadSeconds();
            FixedLoop(steps);
            const double spent = ThreadSeconds() - start;
            all.push_back(spent);
            worst = std::max(worst, spent);
        }
        slowest.push_back(worst);
    }
    const double median = Percentile(all, 0.5);
    return median > 0.0 ? Percentile(slowest, 0.5) / median : 0.0;
}

void CLV2HostBench::RunStartRows()
{
    // The largest FFT both offer, Quorvane at its highest Speed (the most staggered frames), in
    // blocks a host commonly runs; 4 s of sound, so that the median is a steady block.
    const int size = 16384;
    const int block = 2048;
    const float speed = 200.0f;
    const size_t frames = static_cast<size_t>(4.0 * kSampleRate);
    const int instances = m_Settings.full ? 30 : 12;
    const int firstShown = 4;
    printf("The start of a run: fresh instances at FFT %d (Quorvane's Speed %.0f), activated and "
           "run from their first block on in blocks of %d over %.0f s of pink noise, %d instances "
           "each, the plug-ins taking turns; every block timed (thread CPU). First blocks and "
           "\"Max\": the median over the instances of that block and of each one's slowest block "
           "(\"at\": the block most often slowest); \"Median\" and \"99.9%%\": of all blocks of "
           "all instances; \"Slowest median\": the largest of the blocks' medians over the "
           "instances (what every start pays, without one run's preemption); \"Aligned\": the same "
           "with each run's blocks counted from the one in which an output port first changed "
           "(\"first change\", where the plug-in first reports an analysis: the frame phase each "
           "Quorvane instance draws puts it at a different block in every run; \"-k\" and \"+k\": "
           "k blocks before and after it), over the runs that have that block, at least half; "
           "\"max x peer\": Max over the fastest peer's of the same channel count\n\n",
           size, speed, block, static_cast<double>(frames) / kSampleRate, instances);
    std::vector<std::string> header = {"Ch", "Plug-in"};
    for (int b = 0; b < firstShown; ++b)
        header.push_back(Format("Block %d", b + 1));
    for (const char* name :
         {"Median", "99.9%", "Max", "at", "Slowest median (block)", "max / median",
          "Slowest median, aligned (block)", "aligned / median", "max x peer"})
        header.push_back(name);
    CTable table(header);
    // The median block of our mono analyzer and its runs' length, for the machine's own line.
    double oursMedian = 0.0;
    size_t oursBlocks = 0;
    for (int channels = 1; channels <= 2; ++channels)
    {
        std::vector<std::vector<float>> sound;
        for (int c = 0; c < channels; ++c)
            sound.push_back(MakeSound(ESound::kPink, c, frames));
        std::vector<size_t> group;
        for (size_t i = 0; i < m_Plugins.size(); ++i)
            if (m_Plugins[i] != nullptr && kSubjects[i].channels == channels &&
                kSubjects[i].fftPort != nullptr)
                group.push_back(i);
        // Per plug-in and run, the thread CPU of each block, and the block of its first analysis.
        std::vector<std::vector<std::vector<double>>> runs(group.size());
        std::vector<std::vector<int>> firstChanges(group.size());
        for (int r = 0; r < instances; ++r)
            for (size_t g = 0; g < group.size(); ++g)
            {
                const SSubject& subject = kSubjects[group[g]];
                CInstance instance(m_World, m_Features, m_Plugins[group[g]], subject, size,
                                   subject.ours ? "speed" : nullptr, speed);
                if (!instance.IsValid())
                    continue;
                instance.Activate();
                std::vector<double> blocks;
                int firstChange = -1;
                RunPass(instance, sound, frames, block, &blocks, &firstChange);
                if (!blocks.empty())
                {
                    runs[g].push_back(blocks);
                    firstChanges[g].push_back(firstChange);
                }
            }
        // The median over the runs of their slowest block.
        std::vector<double> worst(group.size(), -1.0);
        double fastestPeer = -1.0;
        for (size_t g = 0; g < group.size(); ++g)
        {
            if (runs[g].empty())
                continue;
            std::vector<double> slowest;
            for (const std::vector<double>& blocks : runs[g])
                slowest.push_back(Percentile(blocks, 1.0));
            worst[g] = Percentile(slowest, 0.5);
            if (!kSubjects[group[g]].ours && (fastestPeer < 0 || worst[g] < fastestPeer))
                fastestPeer = worst[g];
        }
        for (size_t g = 0; g < group.size(); ++g)
        {
            std::vector<std::string> row = {Format("%d", channels), kSubjects[group[g]].name};
            if (runs[g].empty())
            {
                row.push_back("failed");
                table.Add(row);
                continue;
            }
            // Each block's median over the runs: preemption of one run does not reach it, work
            // every run does in that block (its start) does.
            std::vector<double> medians;
            for (size_t b = 0; b < runs[g].front().size(); ++b)
            {
                std::vector<double> at;
                for (const std::vector<double>& blocks : runs[g])
                    if (b < blocks.size())
                        at.push_back(blocks[b]);
                medians.push_back(Percentile(at, 0.5));
            }
            for (int b = 0; b < firstShown; ++b)
                row.push_back(b < static_cast<int>(medians.size()) ? Micro(medians[b]) : "-");
            std::vector<double> all;
            std::map<size_t, int> slowestAt;
            for (const std::vector<double>& blocks : runs[g])
            {
                all.insert(all.end(), blocks.begin(), blocks.end());
                ++slowestAt[static_cast<size_t>(std::max_element(blocks.begin(), blocks.end()) -
                                                blocks.begin())];
            }
            size_t mostOften = 0;
            int count = 0;
            for (const auto& entry : slowestAt)
                if (entry.second > count)
                {
                    mostOften = entry.first;
                    count = entry.second;
                }
            const double median = Percentile(all, 0.5);
            if (kSubjects[group[g]].ours && channels == 1)
            {
                oursMedian = median;
                oursBlocks = runs[g].front().size();
            }
            row.push_back(Micro(median));
            row.push_back(Micro(Percentile(all, 0.999)));
            row.push_back(Micro(worst[g]));
            row.push_back(Format("%zu", mostOften + 1));
            const size_t typical = static_cast<size_t>(
                std::max_element(medians.begin(), medians.end()) - medians.begin());
            row.push_back(Format("%s (%zu)", Micro(medians[typical]).c_str(), typical + 1));
            row.push_back(median > 0 ? Format("%.2f", worst[g] / median) : "-");
            const SAligned aligned = SlowestAlignedMedian(runs[g], firstChanges[g]);
            row.push_back(aligned.label);
            row.push_back(median > 0 ? Format("%.2f", aligned.median / median) : "-");
            row.push_back(fastestPeer > 0 ? Format("%.2f", worst[g] / fastestPeer) : "-");
            table.Add(row);
        }
    }
    table.Print();
    if (oursMedian > 0.0)
        printf("\nThe machine alone: a fixed loop as long as Quorvane Mono's median block (%s), "
               "timed the same way %zu times a run over %d runs: slowest / median %.2f (what "
               "interruptions of the thread, counted in its CPU time, put into \"max / median\" "
               "whatever the plug-in does)\n",
               Micro(oursMedian).c_str(), oursBlocks, instances,
               MachineSlowestOverMedian(oursMedian, instances, oursBlocks));
    printf("\n");
}

} // namespace

int main(int argc, char** argv)
{
    SSettings settings;
    const char* bundle = getenv("QUORVANE_LV2_BUNDLE");
    settings.bundle = bundle != nullptr && *bundle != '\0' ? bundle : QUORVANE_LV2_BUNDLE_FOLDER;
    const char* full = getenv("QUORVANE_LV2_BENCH_FULL");
    settings.full = full != nullptr && strcmp(full, "1") == 0;
    const char* probe = nullptr;
    const char* probeURI = nullptr;
    for (int i = 1; i < argc; ++i)
    {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--bundle" && hasValue)
            settings.bundle = argv[++i];
        else if (a == "--full")
            settings.full = true;
        else if (a == "--quick")
            settings.full = false;
        else if (a == "--repeats" && hasValue)
            settings.repeats = atoi(argv[++i]);
        else if (a == "--part" && hasValue &&
                 (strcmp(argv[i + 1], "instances") == 0 || strcmp(argv[i + 1], "idle") == 0 ||
                  strcmp(argv[i + 1], "frames") == 0 || strcmp(argv[i + 1], "run") == 0 ||
                  strcmp(argv[i + 1], "start") == 0))
            settings.part = argv[++i];
        else if (a == "--idle-seconds" && hasValue)
            settings.idleSeconds = atof(argv[++i]);
        else if (a == "--only" && hasValue)
            settings.only = argv[++i];
        else if (a == "--fft" && hasValue)
            settings.fftSize = atoi(argv[++i]);
        else if (a == "--block" && hasValue)
            settings.block = std::min(atoi(argv[++i]), kMaxBlock);
        else if ((a == "--probe-first" || a == "--probe-idle") && hasValue)
        {
            probe = argv[i];
            probeURI = argv[++i];
        }
        else
        {
            fprintf(
                stderr,
                "usage: %s [--quick | --full] [--bundle <Quorvane.lv2 folder>] "
                "[--repeats <n>] [--idle-seconds <s>] [--part instances|idle|frames|run|start]\n"
                "  [--only <plug-in name part>] [--fft <size>] [--block <frames>]\n"
                "  QUORVANE_LV2_BUNDLE=<folder> and QUORVANE_LV2_BENCH_FULL=1 do the same.\n",
                argv[0]);
            return 2;
        }
    }
    if (settings.repeats <= 0)
        settings.repeats = settings.full ? 7 : 5;
    if (!(settings.idleSeconds > 0.0))
        settings.idleSeconds = settings.full ? 10.0 : 3.0;
    settings.soundSeconds = 2.0;
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
    if (length <= 0)
        return 1;
    self[length] = '\0';
    settings.self = self;
    if (probe != nullptr && strcmp(probe, "--probe-first") == 0)
        return CLV2HostBench::ProbeFirst(settings, probeURI);
    if (probe != nullptr)
        return CLV2HostBench::ProbeIdle(settings, probeURI);
    if (access(settings.bundle.c_str(), R_OK) != 0)
    {
        fprintf(stderr, "quorvane_lv2_bench: no bundle at '%s'\n", settings.bundle.c_str());
        return 1;
    }
    CLV2HostBench bench(settings);
    bench.Run();
    return 0;
}
