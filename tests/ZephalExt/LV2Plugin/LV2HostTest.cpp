// The plug-ins in a host built on lilv, the library Ardour, jalv and Carla load LV2 with: the
// host's log, its block lengths (in-place buffers), the output values, and the state saved and
// restored, with damaged states among them.

#include "Support/AllocationCount.h"
#include "Zephal/Core/Command.h"
#include "ZephalExt/LV2Plugin/LV2Instance.h"
#include "ZephalExt/LV2Plugin/LV2Programs.h"
#include "ZephalExt/RTASPlugin/RTASEffectProcess.h"

#include <gtest/gtest.h>
#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/log/log.h>
#include <lv2/options/options.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <cmath>
#include <cstdarg>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

using namespace LV2Testing;

namespace
{

constexpr int32_t kMaxBlock = 4096;

int LogPrintf(LV2_Log_Handle handle, LV2_URID type, const char* format, ...);

// One lilv world with the tree's bundle, the host features a DAW offers (URID map, log,
// options with the block lengths), and one instance at a time.
class CLilvHost
{
public:
    CLilvHost()
    {
        m_World = lilv_world_new();
        LilvNode* bundle =
            lilv_new_file_uri(m_World, nullptr, (std::string(LV2_BUNDLE) + "/").c_str());
        lilv_world_load_bundle(m_World, bundle);
        lilv_node_free(bundle);
        m_Map.handle = this;
        m_Map.map = [](LV2_URID_Map_Handle h, const char* uri)
        { return static_cast<CLilvHost*>(h)->Map(uri); };
        m_Log.handle = this;
        m_Log.printf = LogPrintf;
        m_Log.vprintf = [](LV2_Log_Handle h, LV2_URID, const char* format, va_list args)
        { return static_cast<CLilvHost*>(h)->Logged(format, args); };
        m_Options[0] = {
            LV2_OPTIONS_INSTANCE, 0,          Map(LV2_BUF_SIZE__maxBlockLength), sizeof(int32_t),
            Map(LV2_ATOM__Int),   &m_MaxBlock};
        m_Options[1] = {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr};
        m_MapFeature = {LV2_URID__map, &m_Map};
        m_LogFeature = {LV2_LOG__log, &m_Log};
        m_OptionsFeature = {LV2_OPTIONS__options, m_Options};
        m_Features[0] = &m_MapFeature;
        m_Features[1] = &m_LogFeature;
        m_Features[2] = &m_OptionsFeature;
        m_Features[3] = nullptr;
    }
    ~CLilvHost()
    {
        Close();
        lilv_world_free(m_World);
    }

    LV2_URID Map(const char* uri)
    {
        auto found = m_URIDs.find(uri);
        if (found != m_URIDs.end())
            return found->second;
        const LV2_URID id = static_cast<LV2_URID>(m_URIDs.size() + 1);
        m_URIDs[uri] = id;
        return id;
    }
    int Logged(const char* format, va_list args)
    {
        char text[2048];
        const int n = std::vsnprintf(text, sizeof(text), format, args);
        m_Logged += text;
        return n;
    }
    const std::string& GetLog() const { return m_Logged; }

    // The plug-in at the rate: true when the host has an instance.
    bool Open(const char* uri, double rate)
    {
        Close();
        LilvNode* node = lilv_new_uri(m_World, uri);
        m_Plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(m_World), node);
        lilv_node_free(node);
        if (m_Plugin == nullptr)
            return false;
        m_Instance = lilv_plugin_instantiate(m_Plugin, rate, m_Features);
        if (m_Instance == nullptr)
            return false;
        const uint32_t ports = lilv_plugin_get_num_ports(m_Plugin);
        m_Controls.assign(ports, 0.0f);
        std::vector<float> defaults(ports, 0.0f);
        lilv_plugin_get_port_ranges_float(m_Plugin, nullptr, nullptr, defaults.data());
        LilvNode* control = lilv_new_uri(m_World, LV2_CORE__ControlPort);
        for (uint32_t p = 0; p < ports; ++p)
        {
            const LilvPort* port = lilv_plugin_get_port_by_index(m_Plugin, p);
            if (lilv_port_is_a(m_Plugin, port, control))
            {
                m_Controls[p] = std::isnan(defaults[p]) ? 0.0f : defaults[p];
                lilv_instance_connect_port(m_Instance, p, &m_Controls[p]);
            }
        }
        lilv_node_free(control);
        lilv_instance_activate(m_Instance);
        return true;
    }
    void Close()
    {
        if (m_Instance != nullptr)
        {
            lilv_instance_deactivate(m_Instance);
            lilv_instance_free(m_Instance);
        }
        m_Instance = nullptr;
    }

    uint32_t Port(const char* symbol) const
    {
        LilvNode* node = lilv_new_string(m_World, symbol);
        const LilvPort* port = lilv_plugin_get_port_by_symbol(m_Plugin, node);
        lilv_node_free(node);
        EXPECT_NE(nullptr, port) << symbol;
        return port != nullptr ? lilv_port_get_index(m_Plugin, port) : 0;
    }
    float& Control(const char* symbol) { return m_Controls[Port(symbol)]; }
    // The ranges the bundle declares, per port.
    void Ranges(float* minimum, float* maximum) const
    {
        lilv_plugin_get_port_ranges_float(m_Plugin, minimum, maximum, nullptr);
    }
    // Audio through channel buffers the host gives (input and output may be one buffer).
    void ConnectAudio(const char* symbol, float* buffer)
    {
        lilv_instance_connect_port(m_Instance, Port(symbol), buffer);
    }
    void Run(uint32_t frames) { lilv_instance_run(m_Instance, frames); }
    // The plug-in's own instance (what instance-access gives an editor).
    void* Handle() const { return lilv_instance_get_handle(m_Instance); }
    void ConnectPort(const char* symbol, void* buffer)
    {
        lilv_instance_connect_port(m_Instance, Port(symbol), buffer);
    }

    // The instance's state as the host saves it (Turtle, with the ports' values).
    std::string SaveState()
    {
        LilvState* state = lilv_state_new_from_instance(
            m_Plugin, m_Instance, &m_Map, nullptr, nullptr, nullptr, nullptr,
            [](const char* symbol, void* user, uint32_t* size, uint32_t* type) -> const void*
            {
                CLilvHost* host = static_cast<CLilvHost*>(user);
                *size = sizeof(float);
                *type = host->Map(LV2_ATOM__Float);
                return &host->Control(symbol);
            },
            this, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, m_Features);
        char* text =
            lilv_state_to_string(m_World, &m_Map, &m_Unmap, state, "urn:test:state", nullptr);
        std::string result = text != nullptr ? text : "";
        lilv_free(text);
        lilv_state_free(state);
        return result;
    }
    // Another instance of the plug-in open, with the same features (null where the plug-in
    // refuses it); the caller frees it.
    LilvInstance* Instantiate(double rate)
    {
        return lilv_plugin_instantiate(m_Plugin, rate, m_Features);
    }
    // Restores a saved state (its port values too) into the instance given (null: the host's
    // own); false when lilv cannot read it.
    bool RestoreState(const std::string& text, LilvInstance* instance = nullptr)
    {
        return Restore(lilv_state_new_from_string(m_World, &m_Map, text.c_str()),
                       instance != nullptr ? instance : m_Instance);
    }

    // Applies one of the bundle's presets (its port values and its state); false when lilv
    // does not find it.
    bool ApplyPreset(const std::string& uri)
    {
        LilvNode* node = lilv_new_uri(m_World, uri.c_str());
        lilv_world_load_resource(m_World, node);
        LilvState* state = lilv_state_new_from_world(m_World, &m_Map, node);
        lilv_node_free(node);
        return Restore(state, m_Instance);
    }

private:
    // Restores the state (its port values into the host's controls) and frees it; false
    // without one.
    bool Restore(LilvState* state, LilvInstance* instance)
    {
        if (state == nullptr)
            return false;
        lilv_state_restore(
            state, instance,
            [](const char* symbol, void* user, const void* value, uint32_t size, uint32_t)
            {
                if (size == sizeof(float))
                    static_cast<CLilvHost*>(user)->Control(symbol) =
                        *static_cast<const float*>(value);
            },
            this, 0, m_Features);
        lilv_state_free(state);
        return true;
    }

    LilvWorld* m_World = nullptr;
    const LilvPlugin* m_Plugin = nullptr;
    LilvInstance* m_Instance = nullptr;
    std::map<std::string, LV2_URID> m_URIDs;
    LV2_URID_Map m_Map{};
    LV2_URID_Unmap m_Unmap{this,
                           [](LV2_URID_Unmap_Handle h, LV2_URID id) -> const char*
                           {
                               for (const auto& u : static_cast<CLilvHost*>(h)->m_URIDs)
                                   if (u.second == id)
                                       return u.first.c_str();
                               return nullptr;
                           }};
    LV2_Log_Log m_Log{};
    int32_t m_MaxBlock = kMaxBlock;
    LV2_Options_Option m_Options[2];
    LV2_Feature m_MapFeature{};
    LV2_Feature m_LogFeature{};
    LV2_Feature m_OptionsFeature{};
    const LV2_Feature* m_Features[4];
    std::vector<float> m_Controls;
    std::string m_Logged;
};

int LogPrintf(LV2_Log_Handle handle, LV2_URID, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int n = static_cast<CLilvHost*>(handle)->Logged(format, args);
    va_end(args);
    return n;
}

// The base64 text of the state chunk in a saved state.
// (lilv writes it in long quotes, over several lines).
const std::regex kChunkText("\"{1,3}([A-Za-z0-9+/=\\s]+)\"{1,3}\\^\\^(xsd:base64Binary|<http://"
                            "www.w3.org/2001/XMLSchema#base64Binary>)");

std::string Decode(const std::string& text)
{
    static const std::string digits =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    uint32_t bits = 0;
    int count = 0;
    for (char c : text)
    {
        const size_t d = digits.find(c);
        if (d == std::string::npos)
            continue;
        bits = (bits << 6) | static_cast<uint32_t>(d);
        count += 6;
        if (count >= 8)
        {
            count -= 8;
            out += static_cast<char>((bits >> count) & 0xFF);
        }
    }
    return out;
}

std::string ChunkOf(const std::string& state)
{
    std::smatch m;
    return std::regex_search(state, m, kChunkText) ? Decode(m[1]) : std::string();
}

std::string WithChunk(const std::string& state, const std::string& chunk)
{
    std::smatch m;
    if (!std::regex_search(state, m, kChunkText))
        return state;
    return m.prefix().str() + "\"" + LV2Testing::EncodeBase64(chunk) +
           "\"^^<http://www.w3.org/2001/XMLSchema#base64Binary>" + m.suffix().str();
}

// The saved state with another value of one port.
std::string WithPortValue(const std::string& state, const std::string& symbol,
                          const std::string& value)
{
    std::smatch m;
    if (!std::regex_search(
            state, m, std::regex("(lv2:symbol \"" + symbol + "\"\\s*;\\s*pset:value )[-0-9.e+]+")))
        return state;
    return m.prefix().str() + m[1].str() + value + m.suffix().str();
}

// The state document (XML) in a chunk record.
std::string DocumentOf(const std::string& chunk)
{
    return chunk.size() > 56 ? chunk.substr(56) : std::string();
}

// A host may save, restore, apply a preset, run or close the instance at once after making it,
// while the plug-in's model is still being built on the model thread: each acts as on an
// instance whose model is there (the same state, bit for bit), and closing neither hangs nor
// leaks.
TEST(LV2Host, EveryCallRightAfterInstantiateActsAsOnAWholeInstance)
{
    const std::string preset = std::string(kMonoURI) + "/presets/fast";
    // The reference: an instance whose model is surely built (a save waits for it).
    CLilvHost settled;
    ASSERT_TRUE(settled.Open(kMonoURI, 48000));
    settled.SaveState();
    const std::string fresh = ChunkOf(settled.SaveState());
    ASSERT_FALSE(fresh.empty());
    settled.Control("precision") = 10;
    settled.Control("attack") = 40;
    settled.Run(0);
    const std::string saved = settled.SaveState();
    ASSERT_NE(std::string::npos, DocumentOf(ChunkOf(saved)).find("<param0>10</param0>"));
    ASSERT_TRUE(settled.ApplyPreset(preset));
    settled.Run(0);
    const std::string presetChunk = ChunkOf(settled.SaveState());
    ASSERT_NE(fresh, presetChunk);

    struct SCall
    {
        const char* name;
        std::function<void(CLilvHost& host)> call;
        std::string chunk; // what the instance saves after the call ("" when it is closed)
    };
    std::vector<float> audio(256, 0.25f);
    const SCall calls[] = {
        {"save", [&](CLilvHost& host) { EXPECT_TRUE(fresh == ChunkOf(host.SaveState())); }, fresh},
        {"restore a saved state",
         [&](CLilvHost& host)
         {
             ASSERT_TRUE(host.RestoreState(saved));
             EXPECT_EQ(10.0f, host.Control("precision"));
         },
         ChunkOf(saved)},
        {"apply a factory preset", [&](CLilvHost& host) { ASSERT_TRUE(host.ApplyPreset(preset)); },
         presetChunk},
        {"run a block",
         [&](CLilvHost& host)
         {
             host.ConnectAudio("in", audio.data());
             host.ConnectAudio("out", audio.data());
             host.Run(256);
             EXPECT_EQ(std::vector<float>(256, 0.25f), audio);
         },
         fresh},
        {"close", [](CLilvHost& host) { host.Close(); }, ""},
    };
    for (const SCall& c : calls)
    {
        SCOPED_TRACE(c.name);
        CLilvHost host;
        ASSERT_TRUE(host.Open(kMonoURI, 48000));
        c.call(host);
        if (!c.chunk.empty())
        {
            host.Run(0);
            EXPECT_TRUE(c.chunk == ChunkOf(host.SaveState()))
                << DocumentOf(ChunkOf(host.SaveState()));
        }
        EXPECT_EQ("", host.GetLog());
    }
}

// A state of port values only (a host's default state) is no damaged state: the instance keeps
// its own.
TEST(LV2Host, StateOfPortValuesOnlyKeepsTheInstancesOwn)
{
    CLilvHost host;
    ASSERT_TRUE(host.Open(kMonoURI, 48000));
    host.Control("precision") = 10;
    host.Run(0);
    const std::string before = ChunkOf(host.SaveState());
    std::smatch m;
    const std::string saved = host.SaveState();
    ASSERT_TRUE(std::regex_search(saved, m, std::regex("state:state \\[[^\\]]*\\]")));
    ASSERT_TRUE(host.RestoreState(m.prefix().str() + m.suffix().str().substr(1)));
    EXPECT_EQ("", host.GetLog());
    EXPECT_TRUE(before == ChunkOf(host.SaveState()));
}

TEST(LV2Host, StateComesBackWhole)
{
    CLilvHost host;
    ASSERT_TRUE(host.Open(kStereoURI, 48000));
    host.Control("precision") = 10;
    host.Control("enabled") = 0;
    host.Run(0);
    const std::string saved = host.SaveState();
    const std::string chunk = ChunkOf(saved);
    ASSERT_FALSE(chunk.empty()) << saved;
    EXPECT_NE(std::string::npos, DocumentOf(chunk).find("<param0>10</param0>"))
        << DocumentOf(chunk);

    // A fresh instance (at its defaults) restored from it holds the same state.
    CLilvHost other;
    ASSERT_TRUE(other.Open(kStereoURI, 48000));
    ASSERT_TRUE(other.RestoreState(saved));
    other.Run(0);
    EXPECT_EQ(10.0f, other.Control("precision"));
    EXPECT_EQ(0.0f, other.Control("enabled"));
    EXPECT_TRUE(chunk == ChunkOf(other.SaveState())) << "the restored state differs";
    EXPECT_EQ("", other.GetLog());
}

// The chunk record with the first text flag of its state document replaced (its length word
// made the new record's); the chunk as it was when the document has no flag.
std::string WithDocumentText(const std::string& chunk, const std::string& flag,
                             const std::string& replacement)
{
    std::string document = DocumentOf(chunk);
    const size_t at = document.find(flag);
    if (at == std::string::npos)
        return chunk;
    document.replace(at, flag.size(), replacement);
    std::string record = chunk.substr(0, 56) + document;
    const int32_t length = static_cast<int32_t>(record.size());
    std::memcpy(&record[0], &length, sizeof(length));
    return record;
}

// The chunk with a MIDI input mapping of its own: CC number on any channel sets the input
// control index (0 the bypass, then the parameters in the state's order) over low to high;
// every other setting is off.
std::string WithInputMapping(const std::string& chunk, int index, int number, int settings,
                             float low, float high)
{
    std::string mapping =
        "<MIDIInputDefault>0</MIDIInputDefault><MIDIInputSettings><settingCount>" +
        std::to_string(settings) + "</settingCount>";
    for (int i = 0; i < settings; ++i)
        mapping += "<setting" + std::to_string(i) +
                   "><channel>0</channel><version>1</version><number>" +
                   std::to_string(i == index ? number : 0) + "</number><enabled>" +
                   (i == index ? "1" : "0") + "</enabled><curve>Linear</curve><min>" +
                   std::to_string(low) + "</min><max>" + std::to_string(high) + "</max></setting" +
                   std::to_string(i) + ">";
    mapping += "</MIDIInputSettings>";
    return WithDocumentText(chunk, "<MIDIInputDefault>1</MIDIInputDefault>", mapping);
}

// The chunk with one MIDI output setting enabled: the centre frequency (0 to 2000 Hz) out on
// CC 30 of channel 1.
std::string WithCentreFrequencyOnCC30(const std::string& chunk)
{
    return WithDocumentText(
        chunk, "<MIDIOutputDefault>1</MIDIOutputDefault>",
        "<MIDIOutputDefault>0</MIDIOutputDefault><MIDIOutputSettings><settingCount>1"
        "</settingCount><setting0><channel>1</channel><version>1</version><number>30</number>"
        "<enabled>1</enabled><curve>Linear</curve><min>0</min><max>2000</max></setting0>"
        "</MIDIOutputSettings>");
}

// Connects the audio ports to one buffer (the sound rendered in place) and the MIDI output port
// to a sequence buffer.
void ConnectInPlaceWithMIDIOut(CLilvHost& host, std::vector<float>& audio, uint8_t* sequence)
{
    host.ConnectAudio("in", audio.data());
    host.ConnectAudio("out", audio.data());
    host.ConnectPort("midi_out", sequence);
}

struct SBadState
{
    const char* name;
    std::string (*spoil)(const std::string& chunk);
};

// A damaged state: the instance takes its defaults (whatever it held before), the host's log
// says why, and the instance goes on running.
TEST(LV2Host, DamagedStateGivesTheDefaultsAndSaysSo)
{
    const SBadState cases[] = {
        {"corrupt",
         [](const std::string& chunk)
         {
             std::string bad = chunk;
             for (size_t i = 60; i < bad.size(); i += 7)
                 bad[i] = static_cast<char>(bad[i] ^ 0x5A);
             return bad;
         }},
        {"truncated", [](const std::string& chunk) { return chunk.substr(0, chunk.size() / 2); }},
        {"later version",
         [](const std::string& chunk) {
             return std::regex_replace(chunk, std::regex("<version>2</version>"),
                                       "<version>9</version>");
         }},
        {"empty", [](const std::string&) { return std::string(); }},
    };
    CLilvHost fresh;
    ASSERT_TRUE(fresh.Open(kMonoURI, 48000));
    const std::string defaults = ChunkOf(fresh.SaveState());
    for (const SBadState& c : cases)
    {
        SCOPED_TRACE(c.name);
        CLilvHost host;
        ASSERT_TRUE(host.Open(kMonoURI, 48000));
        // The instance holds a state beyond its ports' values (a controller mapping) and
        // ports away from their defaults.
        host.Run(0);
        const std::string first = host.SaveState();
        ASSERT_TRUE(host.RestoreState(
            WithChunk(first, WithInputMapping(ChunkOf(first), 3, 22, 21, 0, 500))));
        host.Control("precision") = 10;
        host.Control("attack") = 40;
        host.Run(0);
        const std::string saved = host.SaveState();
        ASSERT_NE(std::string::npos, DocumentOf(ChunkOf(saved)).find("<number>22</number>"));
        const std::string spoiled = c.spoil(ChunkOf(saved));
        ASSERT_NE(spoiled, ChunkOf(saved));
        // The session's port values are the defaults', so that only the chunk is at stake.
        const std::string restored = WithPortValue(
            WithPortValue(WithChunk(saved, spoiled), "precision", "7.0"), "attack", "0.0");
        ASSERT_NE(std::string::npos, restored.find("pset:value 7.0")) << restored;
        ASSERT_TRUE(host.RestoreState(restored));
        EXPECT_NE(std::string::npos,
                  host.GetLog().find("Velmora's Quorvane Pro M: the saved state was not restored"))
            << host.GetLog();
        EXPECT_NE(std::string::npos, host.GetLog().find("the plug-in starts from its defaults"))
            << host.GetLog();
        std::vector<float> audio(256, 0.25f);
        host.ConnectAudio("in", audio.data());
        host.ConnectAudio("out", audio.data());
        host.Run(256);
        EXPECT_TRUE(DocumentOf(defaults) == DocumentOf(ChunkOf(host.SaveState())))
            << DocumentOf(ChunkOf(host.SaveState()));
    }
}

// The chunk with the 32-bit word at the header's offset replaced (4: the record's version, 12
// and 16: the plug-in's type, as the record says it twice).
std::string WithHeaderWord(const std::string& chunk, size_t at, const char* word)
{
    std::string record = chunk;
    if (record.size() >= 56)
        record.replace(at, 4, word, 4);
    return record;
}

// A state the chunk's rules take otherwise than stored (another plug-in's, of a later record
// version, without a value or with one out of its range) is taken as far as it applies, and the
// host's log says so, through the log of the instance it was given to; a state of the
// instance's own, taken whole, is not spoken of.
TEST(LV2Host, StateTakenInPartOrChangedIsSaidInTheLog)
{
    CLilvHost mono;
    ASSERT_TRUE(mono.Open(kMonoURI, 48000));
    mono.Control("precision") = 4;
    mono.Run(0);
    const std::string monoState = mono.SaveState();
    CLilvHost source;
    ASSERT_TRUE(source.Open(kStereoURI, 48000));
    source.Control("precision") = 4;
    source.Run(0);
    const std::string saved = source.SaveState();
    const std::string chunk = ChunkOf(saved);
    ASSERT_NE(std::string::npos, DocumentOf(chunk).find("<param0>4</param0>"));
    struct SCase
    {
        const char* name;
        std::string state;
        const char* taken; // the precision the instance takes, as its state says it
        std::vector<std::string> said;
    };
    const char* const prefix =
        "Velmora's Quorvane Pro S: the saved state was taken in part or changed: ";
    // The stereo instance's own state, with its chunk replaced.
    auto with = [&saved](const std::string& record) { return WithChunk(saved, record); };
    const SCase cases[] = {
        {"its own", saved, "<param0>4</param0>", {}},
        {"the mono plug-in's",
         monoState,
         "<param0>4</param0>",
         {"it is another plug-in's state (type 'qm4n'; this one is 'qs7t')"}},
        {"another type in its record",
         with(WithHeaderWord(WithHeaderWord(chunk, 12, "n4mq"), 16, "n4mq")),
         "<param0>4</param0>",
         {"it is another plug-in's state (type 'qm4n'; this one is 'qs7t')"}},
        {"a later record version",
         with(WithHeaderWord(chunk, 4, "\x09\0\0\0")),
         "<param0>4</param0>",
         {"its record is of version 9, where this plug-in writes version 1"}},
        {"a value past its range",
         with(WithDocumentText(chunk, "<param0>4</param0>", "<param0>99</param0>")),
         "<param0>10</param0>",
         {"values changed to fit their parameters: Precision 99 to 10"}},
        {"no value of a parameter",
         with(WithDocumentText(chunk, "<param0>4</param0>", "")),
         "<param0>7</param0>",
         {"it holds no value of Precision (default taken)"}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CLilvHost host;
        ASSERT_TRUE(host.Open(kStereoURI, 48000));
        ASSERT_TRUE(host.RestoreState(c.state));
        EXPECT_NE(std::string::npos, DocumentOf(ChunkOf(host.SaveState())).find(c.taken));
        if (c.said.empty())
        {
            EXPECT_EQ("", host.GetLog());
        }
        for (const std::string& part : c.said)
        {
            EXPECT_NE(std::string::npos, host.GetLog().find(prefix)) << host.GetLog();
            EXPECT_NE(std::string::npos, host.GetLog().find(part)) << host.GetLog();
        }
        EXPECT_EQ(std::string::npos, host.GetLog().find("was not restored")) << host.GetLog();
    }
}

// A session of more than 256 instances of a plug-in: each is made, and what the last one logs
// reaches the host's log through its own token. Run by hand
// (--gtest_also_run_disabled_tests): 300 instances take some 20 s of processor time and 700 MB
// under AddressSanitizer, past what one test of the suite may take.
TEST(LV2Host, DISABLED_MoreThan256InstancesOpenAndLogThroughTheirTokens)
{
    CLilvHost host;
    ASSERT_TRUE(host.Open(kMonoURI, 48000));
    host.Run(0);
    const std::string saved = host.SaveState();
    const std::string chunk = ChunkOf(saved);
    ASSERT_NE(std::string::npos, DocumentOf(chunk).find("<param0>"));
    std::vector<LilvInstance*> instances;
    for (int i = 1; i < 300; ++i)
    {
        LilvInstance* instance = host.Instantiate(48000);
        EXPECT_NE(nullptr, instance) << "instance " << i + 1 << ": " << host.GetLog();
        if (instance == nullptr)
            break;
        instances.push_back(instance);
    }
    EXPECT_EQ("", host.GetLog());
    if (!instances.empty())
    {
        const std::string damaged = std::regex_replace(
            DocumentOf(chunk), std::regex("<param0>[^<]*</param0>"), "<param0>99</param0>");
        std::string record = chunk.substr(0, 56) + damaged;
        const int32_t length = static_cast<int32_t>(record.size());
        std::memcpy(&record[0], &length, sizeof(length));
        ASSERT_TRUE(host.RestoreState(WithChunk(saved, record), instances.back()));
        EXPECT_NE(std::string::npos, host.GetLog().find("Precision 99 to 10")) << host.GetLog();
    }
    for (LilvInstance* instance : instances)
        lilv_instance_free(instance);
}

// A controller moves the control its mapping names, from a MIDI sequence the host hands over on
// a 4-byte boundary (as jalv does: an event's 64-bit time is then not 8-byte aligned).
TEST(LV2Host, MappedControllerMovesItsControlFromAnUnalignedSequence)
{
    CLilvHost host;
    ASSERT_TRUE(host.Open(kMonoURI, 48000));
    host.Run(0);
    const std::string saved = host.SaveState();
    // Attack (the third parameter, 0 to 500 ms) on CC 22.
    const std::string mapped = WithInputMapping(ChunkOf(saved), 3, 22, 21, 0.0f, 500.0f);
    ASSERT_NE(ChunkOf(saved), mapped);
    ASSERT_TRUE(host.RestoreState(WithChunk(saved, mapped)));
    ASSERT_EQ("", host.GetLog());

    // The sequence, 4 bytes into an 8-byte aligned buffer: one CC 22 at 127 at frame 3.
    alignas(8) uint8_t buffer[4 + 256] = {};
    uint8_t* sequence = buffer + 4;
    const uint32_t sequenceType = host.Map(LV2_ATOM__Sequence);
    const uint32_t midiType = host.Map("http://lv2plug.in/ns/ext/midi#MidiEvent");
    const uint8_t message[3] = {0xB0, 22, 127};
    const int64_t time = 3;
    const uint32_t eventSize = 3;
    const uint32_t sequenceSize = 8 + 16 + 8; // body header, event header, padded message
    const uint32_t zero = 0;
    std::memcpy(sequence, &sequenceSize, 4);
    std::memcpy(sequence + 4, &sequenceType, 4);
    std::memcpy(sequence + 8, &zero, 4);  // unit: frames
    std::memcpy(sequence + 12, &zero, 4); // pad
    std::memcpy(sequence + 16, &time, 8);
    std::memcpy(sequence + 24, &eventSize, 4);
    std::memcpy(sequence + 28, &midiType, 4);
    std::memcpy(sequence + 32, message, 3);
    host.ConnectPort("midi_in", sequence);
    std::vector<float> audio(256, 0.25f);
    host.ConnectAudio("in", audio.data());
    host.ConnectAudio("out", audio.data());
    host.Run(256);
    host.ConnectPort("midi_in", nullptr);
    host.Run(256);
    EXPECT_NE(std::string::npos, DocumentOf(ChunkOf(host.SaveState())).find("<param2>500</param2>"))
        << DocumentOf(ChunkOf(host.SaveState()));
}

// The controller messages the user enables for an output value go out through the MIDI output
// port: the centre frequency of a tone, on CC 30 of channel 1, into the host's buffer.
TEST(LV2Host, EnabledOutputControllerGoesOutThroughTheMIDIPort)
{
    CLilvHost host;
    ASSERT_TRUE(host.Open(kMonoURI, 48000));
    host.Run(0);
    const std::string saved = host.SaveState();
    const std::string record = WithCentreFrequencyOnCC30(ChunkOf(saved));
    ASSERT_NE(ChunkOf(saved), record);
    ASSERT_TRUE(host.RestoreState(WithChunk(saved, record)));
    ASSERT_EQ("", host.GetLog());

    alignas(8) uint8_t buffer[4096];
    std::vector<float> audio(512);
    ConnectInPlaceWithMIDIOut(host, audio, buffer);
    const uint32_t chunkType = host.Map(LV2_ATOM__Chunk);
    const uint32_t midiType = host.Map("http://lv2plug.in/ns/ext/midi#MidiEvent");
    std::vector<std::string> messages;
    for (int block = 0; block < 200; ++block)
    {
        for (size_t i = 0; i < audio.size(); ++i)
            audio[i] = 0.5f * static_cast<float>(std::sin(6.283185307179586 * 1000.0 *
                                                          (block * 512.0 + i) / 48000.0));
        // The host hands the room of the sequence's body.
        const uint32_t room = sizeof(buffer) - 8;
        std::memcpy(buffer, &room, 4);
        std::memcpy(buffer + 4, &chunkType, 4);
        host.Run(512);
        uint32_t size = 0;
        std::memcpy(&size, buffer, 4);
        for (uint32_t offset = 16; offset + 16 <= 8 + size;)
        {
            uint32_t eventSize = 0, eventType = 0;
            std::memcpy(&eventSize, buffer + offset + 8, 4);
            std::memcpy(&eventType, buffer + offset + 12, 4);
            if (eventType == midiType && eventSize == 3)
                messages.emplace_back(reinterpret_cast<const char*>(buffer + offset + 16), 3);
            offset += 16 + ((eventSize + 7) & ~7u);
        }
    }
    ASSERT_FALSE(messages.empty()) << "no controller message went out";
    // 1 kHz over 0 .. 2000 Hz: the middle of the controller's range.
    const std::string& last = messages.back();
    EXPECT_EQ(0xB0, static_cast<uint8_t>(last[0]));
    EXPECT_EQ(30, last[1]);
    EXPECT_NEAR(64, last[2], 3);
}

// A block that sends no controller message still leaves the MIDI output port an empty sequence
// of its own (a host may hand the buffer with anything in it), unless the room the host gives
// cannot hold a sequence's head: then the buffer is left as it came.
TEST(LV2Host, ABlockWithoutMessagesLeavesAnEmptySequence)
{
    CLilvHost host;
    ASSERT_TRUE(host.Open(kMonoURI, 48000));
    alignas(8) uint8_t buffer[256];
    std::vector<float> audio(512);
    ConnectInPlaceWithMIDIOut(host, audio, buffer);
    const uint32_t chunkType = host.Map(LV2_ATOM__Chunk);
    const uint32_t sequenceType = host.Map(LV2_ATOM__Sequence);
    const struct
    {
        const char* what;
        uint32_t room; // of the sequence's body, as the host hands it in the atom's size
        uint32_t frames;
        bool written;
    } cases[] = {
        {"ample room", sizeof(buffer) - 8, 512, true},
        {"room for the head alone", 8, 512, true},
        {"a block without samples", sizeof(buffer) - 8, 0, true},
        {"room short of the head", 7, 512, false},
        {"no room", 0, 512, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::memset(buffer, 0xEE, sizeof(buffer));
        std::memcpy(buffer, &c.room, 4);
        std::memcpy(buffer + 4, &chunkType, 4);
        host.Run(c.frames);
        uint32_t head[4];
        std::memcpy(head, buffer, sizeof(head));
        if (c.written)
        {
            EXPECT_EQ(8u, head[0]); // the body: its unit and pad, no event
            EXPECT_EQ(sequenceType, head[1]);
            EXPECT_EQ(0u, head[2]);
            EXPECT_EQ(0u, head[3]);
        }
        else
        {
            EXPECT_EQ(c.room, head[0]);
            EXPECT_EQ(chunkType, head[1]);
            EXPECT_EQ(0xEEEEEEEEu, head[2]);
        }
    }
}

// run() with MIDI coming in and going out allocates nothing once the instance runs: the
// controllers (one of them mapped to a parameter) go through the MIDI input's queue to the
// mapping, the enabled output controller through the MIDI output's queue to the host's buffer.
// Counted by the program's own operator new on the thread that runs the blocks.
TEST(LV2Allocation, RunWithMIDIInAndOutAllocatesNothing)
{
    CLilvHost host;
    ASSERT_TRUE(host.Open(kMonoURI, 48000));
    host.Run(0);
    const std::string saved = host.SaveState();
    // Attack (0 to 500 ms) on CC 22; the centre frequency out on CC 30 of channel 1.
    const std::string record =
        WithCentreFrequencyOnCC30(WithInputMapping(ChunkOf(saved), 3, 22, 21, 0.0f, 500.0f));
    ASSERT_TRUE(host.RestoreState(WithChunk(saved, record)));
    ASSERT_EQ("", host.GetLog());

    alignas(8) uint8_t input[1024];
    alignas(8) uint8_t output[4096];
    std::vector<float> audio(256);
    host.ConnectAudio("in", audio.data());
    host.ConnectAudio("out", audio.data());
    host.ConnectPort("midi_in", input);
    host.ConnectPort("midi_out", output);
    const uint32_t sequenceType = host.Map(LV2_ATOM__Sequence);
    const uint32_t chunkType = host.Map(LV2_ATOM__Chunk);
    const uint32_t midiType = host.Map("http://lv2plug.in/ns/ext/midi#MidiEvent");
    long allocations = 0;
    int sent = 0;
    for (int block = 0; block < 400; ++block)
    {
        for (size_t i = 0; i < audio.size(); ++i)
            audio[i] = 0.5f * static_cast<float>(std::sin(6.283185307179586 * 1000.0 *
                                                          (block * 256.0 + i) / 48000.0));
        // Three controllers a block: the mapped one (its value moving), two others.
        uint32_t size = 8;
        const uint32_t zero = 0;
        std::memcpy(input + 8, &zero, 4);
        std::memcpy(input + 12, &zero, 4);
        for (int e = 0; e < 3; ++e)
        {
            const int64_t time = 40 * e + block % 7;
            const uint32_t eventSize = 3;
            const uint8_t message[8] = {0xB0, static_cast<uint8_t>(e == 0 ? 22 : 40 + e),
                                        static_cast<uint8_t>((block + e) & 0x7F)};
            std::memcpy(input + 8 + size, &time, 8);
            std::memcpy(input + 16 + size, &eventSize, 4);
            std::memcpy(input + 20 + size, &midiType, 4);
            std::memcpy(input + 24 + size, message, 8);
            size += 24;
        }
        std::memcpy(input, &size, 4);
        std::memcpy(input + 4, &sequenceType, 4);
        const uint32_t room = sizeof(output) - 8;
        std::memcpy(output, &room, 4);
        std::memcpy(output + 4, &chunkType, 4);
        // The first blocks set the instance going (as a host's first run).
        if (block < 4)
        {
            host.Run(256);
        }
        else
        {
            TestSupport::CAllocationCount count;
            host.Run(256);
            allocations += count.Stop();
        }
        uint32_t outSize = 0;
        std::memcpy(&outSize, output, 4);
        if (outSize > 8)
            ++sent;
    }
    EXPECT_EQ(0, allocations);
    // The path was taken: the mapped controller moved its parameter, controllers went out.
    EXPECT_GT(sent, 0);
    const auto attack = [](const std::string& document)
    {
        const size_t start = document.find("<param2>");
        const size_t end = document.find("</param2>");
        return start != std::string::npos && end > start ? document.substr(start, end - start)
                                                         : std::string();
    };
    const std::string before = attack(DocumentOf(ChunkOf(saved)));
    const std::string after = attack(DocumentOf(ChunkOf(host.SaveState())));
    EXPECT_FALSE(after.empty());
    EXPECT_NE(before, after);
}

// The parameter's value event, whose listeners are the editor's and take its locks, is not
// fired by run(): a control the host changed is announced on a thread that may wait (here the
// host's state call; the editor's loop in a host with the editor open).
TEST(LV2Host, RunAnnouncesNoControlChange)
{
    struct SCounter : Zephal::Core::ICommand
    {
        void Execute() override
        {
            ++runs;
            thread = std::this_thread::get_id();
        }
        int runs = 0;
        std::thread::id thread;
    } counter;
    CLilvHost host;
    ASSERT_TRUE(host.Open(kMonoURI, 48000));
    host.Run(0);
    auto* instance = static_cast<ZephalExt::LV2Plugin::CLV2Instance*>(host.Handle());
    const uint32_t attack = host.Port("attack");
    const int32_t control = instance->GetPorts().GetPort(attack)->control;
    auto& adapter = instance->GetProcess()->GetInputAdapters().GetAdapter(control - 1);
    adapter.GetValueChangedEvent().AddListener(counter);
    std::vector<float> audio(64, 0.25f);
    host.ConnectAudio("in", audio.data());
    host.ConnectAudio("out", audio.data());
    host.Control("attack") = 40;
    std::thread audioThread([&host]() { host.Run(64); });
    audioThread.join();
    EXPECT_EQ(0, counter.runs) << "run() fired the value event";
    EXPECT_EQ(40.0f, adapter.GetValue()) << "the block did not take the value";
    host.SaveState();
    EXPECT_EQ(1, counter.runs);
    EXPECT_EQ(std::this_thread::get_id(), counter.thread);
    Zephal::Core::ICommand* listener = &counter;
    adapter.GetValueChangedEvent().RemoveListener(listener);
}

// The analyzer's rates are taken; others are refused at instantiation with a line in the
// host's log.
TEST(LV2Host, RefusesRatesOutsideTheAnalyzersThroughTheLog)
{
    const struct
    {
        double rate;
        bool taken;
    } cases[] = {{1000, true}, {44100, true},    {768000, true},  {999, false},
                 {0, false},   {44100.5, false}, {768001, false}, {1e12, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.rate);
        CLilvHost host;
        EXPECT_EQ(c.taken, host.Open(kStereoURI, c.rate));
        if (c.taken)
        {
            EXPECT_EQ("", host.GetLog());
            continue;
        }
        EXPECT_NE(std::string::npos,
                  host.GetLog().find("Velmora's Quorvane Pro S: cannot run at a sample rate of"))
            << host.GetLog();
    }
}

// Blocks of any length up to the host's maximum, in place (input and output one buffer): the
// sound unchanged, and the output values measure it (a 1 kHz tone's centre frequency).
TEST(LV2Host, AnyBlockLengthInPlaceKeepsTheSoundAndMeasuresIt)
{
    for (const char* uri : {kMonoURI, kStereoURI})
    {
        SCOPED_TRACE(uri);
        const bool stereo = uri == kStereoURI;
        CLilvHost host;
        ASSERT_TRUE(host.Open(uri, 48000));
        const size_t frames = 48000;
        std::vector<float> left(frames), right(frames);
        for (size_t i = 0; i < frames; ++i)
            left[i] = right[i] =
                0.5f * static_cast<float>(std::sin(6.283185307179586 * 1000.0 * i / 48000.0));
        const std::vector<float> expected = left;
        const uint32_t lengths[] = {1, 7, 333, 64, 4096, 1, 2047, 4095};
        size_t done = 0;
        for (size_t k = 0; done < frames; ++k)
        {
            const uint32_t n = static_cast<uint32_t>(std::min<size_t>(
                lengths[k % (sizeof(lengths) / sizeof(lengths[0]))], frames - done));
            host.ConnectAudio(stereo ? "in_l" : "in", left.data() + done);
            host.ConnectAudio(stereo ? "out_l" : "out", left.data() + done);
            if (stereo)
            {
                host.ConnectAudio("in_r", right.data() + done);
                host.ConnectAudio("out_r", right.data() + done);
            }
            host.Run(n);
            done += n;
        }
        EXPECT_TRUE(expected == left);
        EXPECT_TRUE(!stereo || expected == right);
        const float centre = host.Control("out_center_freq");
        EXPECT_NEAR(1000.0f, centre, 30.0f);
        EXPECT_EQ(0.0f, host.Control("latency"));
    }
}

} // namespace

namespace
{

std::string ReadText(const std::string& path)
{
    std::ifstream file(path);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The plug-in's value of a control port now, as its parameter holds it (the enabled port's:
// its bypass, 1 when bypassed).
float ValueOf(CLilvHost& host, const char* symbol)
{
    auto* instance = static_cast<ZephalExt::LV2Plugin::CLV2Instance*>(host.Handle());
    const auto& port = *instance->GetPorts().GetPort(host.Port(symbol));
    return instance->GetProcess()->GetInputAdapters().GetAdapter(port.control - 1).GetValue();
}

} // namespace

// A value the host sets on a port is the value the plug-in holds, bit for bit: 0 on the ranges
// centred on it (Slope, Offset, the pitch offsets), round numbers, the ends; and the factory
// presets hold the values they were made with (no 2.33e-9 where 0 is meant).
TEST(LV2Host, ValuesTheHostSetsComeBackBitForBit)
{
    CLilvHost host;
    ASSERT_TRUE(host.Open(kMonoURI, 48000));
    const struct
    {
        const char* symbol;
        float value;
    } cases[] = {{"slope", 0.0f},
                 {"slope", -3.5f},
                 {"slope", 10.0f},
                 {"offset", 0.0f},
                 {"offset", 0.1f},
                 {"offset", -40.0f},
                 {"center_pitch_offset", 0.0f},
                 {"min_pitch_offset", 0.0f},
                 {"max_pitch_offset", 12.0f},
                 {"attack", 12.3f},
                 {"release", 4999.9f},
                 {"abs_threshold", -72.5f},
                 {"speed", 100.0f},
                 {"precision", 3.0f}};
    for (const auto& c : cases)
    {
        host.Control(c.symbol) = c.value;
        host.Run(0);
        const float back = ValueOf(host, c.symbol);
        EXPECT_EQ(0, std::memcmp(&c.value, &back, sizeof(float)))
            << c.symbol << ": set " << c.value << ", read back " << back;
    }

    // Every value the factory presets give a port is the plainest its control holds.
    const std::string presets = ReadText(std::string(LV2_BUNDLE) + "/QuorvaneMono-presets.ttl");
    ASSERT_FALSE(presets.empty());
    const std::regex value("pset:value ([-0-9.e+]+)");
    int tiny = 0, values = 0;
    for (auto it = std::sregex_iterator(presets.begin(), presets.end(), value);
         it != std::sregex_iterator(); ++it, ++values)
    {
        const double v = std::stod((*it)[1].str());
        if (v != 0.0 && std::fabs(v) < 1e-6)
            ++tiny;
    }
    EXPECT_GT(values, 20);
    EXPECT_EQ(0, tiny) << "preset values of a few billionths where 0 is meant";
}

// LV2's rule for every lv2:toggled port: above zero is on. "enabled" plays through the
// analyzer, a pitch reverse switch reverses, and a reset button presses at any value above 0.
TEST(LV2Host, TogglesAreOnAboveZero)
{
    CLilvHost host;
    ASSERT_TRUE(host.Open(kMonoURI, 48000));
    auto* instance = static_cast<ZephalExt::LV2Plugin::CLV2Instance*>(host.Handle());
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        float value;
        bool on;
    } cases[] = {{1.0f, true},   {0.01f, true}, {0.5f, true},   {0.49f, true},  {2.0f, true},
                 {1e-30f, true}, {0.0f, false}, {-0.0f, false}, {-0.5f, false}, {-1.0f, false},
                 {nan, false},   {0.75f, true}, {0.0f, false}};
    for (const char* symbol : {"enabled", "center_pitch_reverse", "max_pitch_reverse"})
        for (const auto& c : cases)
        {
            SCOPED_TRACE(std::string(symbol) + " at " + std::to_string(c.value));
            host.Control(symbol) = c.value;
            host.Run(0);
            const bool bypass = instance->GetPorts().GetPort(host.Port(symbol))->enabled;
            EXPECT_EQ(c.on != bypass ? 1.0f : 0.0f, ValueOf(host, symbol));
        }
}

// The output ports stay inside the ranges the bundle declares: a 1 kHz tone, whose spectrum
// reaches down to 0 Hz and up to the Nyquist frequency at the default thresholds, reads 10 Hz
// and 22 kHz at the ends, as the plug-in's own hosts show it.
TEST(LV2Host, OutputsStayInsideTheirDeclaredRanges)
{
    for (const char* uri : {kMonoURI, kStereoURI})
    {
        SCOPED_TRACE(uri);
        CLilvHost host;
        ASSERT_TRUE(host.Open(uri, 48000));
        const bool stereo = uri == kStereoURI;
        std::vector<float> left(4096), right(4096);
        for (int block = 0; block < 12; ++block)
        {
            for (size_t i = 0; i < left.size(); ++i)
                left[i] = right[i] =
                    0.5f *
                    static_cast<float>(std::sin(6.283185307179586 * 1000.0 *
                                                static_cast<double>(block * 4096 + i) / 48000.0));
            host.ConnectAudio(stereo ? "in_l" : "in", left.data());
            host.ConnectAudio(stereo ? "out_l" : "out", left.data());
            if (stereo)
            {
                host.ConnectAudio("in_r", right.data());
                host.ConnectAudio("out_r", right.data());
            }
            host.Run(4096);
        }
        const auto& ports =
            static_cast<ZephalExt::LV2Plugin::CLV2Instance*>(host.Handle())->GetPorts();
        const uint32_t count = ports.GetCount();
        std::vector<float> minimum(count), maximum(count);
        host.Ranges(minimum.data(), maximum.data());
        int outputs = 0;
        for (uint32_t p = 0; p < count; ++p)
        {
            const auto& port = *ports.GetPort(p);
            if (port.kind != ZephalExt::LV2Plugin::EPortKind::kControlOut)
                continue;
            ++outputs;
            const float value = host.Control(port.symbol.c_str());
            EXPECT_GE(value, minimum[p]) << port.symbol;
            EXPECT_LE(value, maximum[p]) << port.symbol;
        }
        EXPECT_EQ(stereo ? 27 : 9, outputs);
        EXPECT_EQ(10.0f, host.Control("out_min_freq"));
        EXPECT_NEAR(1000.0f, host.Control("out_center_freq"), 30.0f);
    }
}

// The host may connect a control port anew between runs (to another buffer, or to none): each
// block reads an input port where it is connected now and writes every output port there, also
// one the host overwrote, whether or not the value changed since.
TEST(LV2Host, ControlPortsAreReadAndWrittenWhereTheHostConnectsThem)
{
    CLilvHost host;
    ASSERT_TRUE(host.Open(kMonoURI, 48000));
    std::vector<float> audio(4096);
    for (int block = 0; block < 12; ++block)
    {
        for (size_t i = 0; i < audio.size(); ++i)
            audio[i] =
                0.5f * static_cast<float>(std::sin(
                           6.283185307179586 * 1000.0 *
                           static_cast<double>(block * 4096 + static_cast<int>(i)) / 48000.0));
        host.ConnectAudio("in", audio.data());
        host.ConnectAudio("out", audio.data());
        host.Run(4096);
    }
    const float centre = host.Control("out_center_freq");
    ASSERT_NEAR(1000.0f, centre, 30.0f);

    float& own = host.Control("attack");
    float other = 0.0f;
    const struct
    {
        const char* what;
        float* connect; // null: left unconnected
        float own;      // the host's own buffer's value, then other's
        float other;
        float applied;
    } inputs[] = {
        {"written between blocks", &own, 40.0f, 0.0f, 40.0f},
        {"written again", &own, 41.5f, 0.0f, 41.5f},
        {"connected to another buffer", &other, 41.5f, 55.0f, 55.0f},
        {"its first buffer written while connected to another", &other, 20.0f, 55.0f, 55.0f},
        {"left unconnected, both buffers written", nullptr, 70.0f, 71.0f, 55.0f},
        {"connected again to a buffer of the value held", &other, 70.0f, 55.0f, 55.0f},
        {"connected again to its first buffer", &own, 80.0f, 55.0f, 80.0f}};
    for (const auto& c : inputs)
    {
        SCOPED_TRACE(c.what);
        own = c.own;
        other = c.other;
        host.ConnectPort("attack", c.connect);
        host.Run(0);
        EXPECT_EQ(c.applied, ValueOf(host, "attack"));
    }

    float& shown = host.Control("out_center_freq");
    float& latency = host.Control("latency");
    float elsewhere = 0.0f;
    const struct
    {
        const char* what;
        float* connect; // null: left unconnected
        float written;  // what the host writes into every buffer before the block
        float first;    // then found in the port's first buffer, and in the other
        float second;
    } outputs[] = {
        {"overwritten by the host", &shown, -1.0f, centre, -1.0f},
        {"connected to another buffer", &elsewhere, -2.0f, -2.0f, centre},
        {"left unconnected", nullptr, -3.0f, -3.0f, -3.0f},
        {"connected again", &shown, -4.0f, centre, -4.0f},
    };
    for (const auto& c : outputs)
    {
        SCOPED_TRACE(c.what);
        shown = elsewhere = latency = c.written;
        host.ConnectPort("out_center_freq", c.connect);
        host.Run(0);
        EXPECT_EQ(c.first, shown);
        EXPECT_EQ(c.second, elsewhere);
        EXPECT_EQ(0.0f, latency);
    }
}
