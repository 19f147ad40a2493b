/*
 * Opens the module's group, makes one instance and writes from it the Turtle of an LV2 bundle:
 * ports and editor in one file, factory presets in another, and the manifest entries as text for
 * the caller. Write runs the whole path: CLV2Ports lists the ports, PortText prints each, then the
 * presets are loaded one after another into the same instance, and its state chunk and controls
 * are read back. Those values are whatever the instance holds at that moment, so each preset must
 * be written out before the next is loaded. The exported function at the end checks its arguments
 * and copies the entries out.
 */
#include "ZephalExt/LV2Plugin/LV2Turtle.h"

#include "Platform/HostSDK/ChunkRecord.h"
#include "Platform/HostSDK/InstanceProcess.h"
#include "Platform/HostSDK/StreamFormat.h"
#include "Zephal/Audio/Plugin/Preset.h"
#include "ZephalExt/LV2Plugin/LV2Module.h"
#include "ZephalExt/LV2Plugin/LV2Ports.h"
#include "ZephalExt/LV2Plugin/LV2URIs.h"
#include "ZephalExt/RTASPlugin/RTASEffectProcess.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace ZephalExt
{
namespace LV2Plugin
{
namespace
{

// Both written files begin with this text, so a prefix used in PortText, UnitText or Write has to
// be declared here. The manifest entries go out without it and rely on the caller's own prefixes.
const char* const kPrefixes = "@prefix atom: <http://lv2plug.in/ns/ext/atom#> .\n"
                              "@prefix bufsz: <http://lv2plug.in/ns/ext/buf-size#> .\n"
                              "@prefix doap: <http://usefulinc.com/ns/doap#> .\n"
                              "@prefix foaf: <http://xmlns.com/foaf/0.1/> .\n"
                              "@prefix log: <http://lv2plug.in/ns/ext/log#> .\n"
                              "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
                              "@prefix midi: <http://lv2plug.in/ns/ext/midi#> .\n"
                              "@prefix opts: <http://lv2plug.in/ns/ext/options#> .\n"
                              "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
                              "@prefix rdf: <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n"
                              "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
                              "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
                              "@prefix ui: <http://lv2plug.in/ns/extensions/ui#> .\n"
                              "@prefix units: <http://lv2plug.in/ns/extensions/units#> .\n"
                              "@prefix urid: <http://lv2plug.in/ns/ext/urid#> .\n"
                              "@prefix xsd: <http://www.w3.org/2001/XMLSchema#> .\n\n";

// Builds a one-line Turtle string: quotes and backslashes are escaped, and a line break becomes a
// backslash and an n, since a string in single double quotes cannot span lines. Carriage returns
// and tabs turn into blanks; other bytes, UTF-8 among them, pass unchanged.
std::string Quoted(const std::string& text)
{
    std::string out = "\"";
    for (char c : text)
    {
        if (c == '"' || c == '\\')
            out += '\\';
        if (c == '\n')
            out += "\\n";
        else if (c == '\r' || c == '\t')
            out += ' ';
        else
            out += c;
    }
    return out + "\"";
}

// A float as a Turtle decimal (or double) literal; never a NaN or an infinity.
std::string Number(double value)
{
    // This test must come before the clamp: fmin and fmax ignore a NaN and return their other
    // argument, which would turn it into 3.4e38.
    if (std::isnan(value))
        value = 0.0;
    // The limits lie just inside the range of a float, so an infinity is written as 3.4e+38 or its
    // negative.
    value = std::fmax(-3.4e38, std::fmin(3.4e38, value));
    char text[64];
    // Nine significant digits are enough for a float to read back exactly.
    std::snprintf(text, sizeof(text), "%.9g", value);
    std::string out = text;
    // A bare "5" would be an integer in Turtle, so it becomes "5.0"; "0.5" and "1e-05" already
    // carry a point or an exponent.
    if (out.find_first_of(".e") == std::string::npos)
        out += ".0";
    return out;
}

// Three bytes make 24 bits, written as four digits of six bits, highest first: 77, 97, 110 give
// 19, 22, 5, 46, which is "TWFu". Empty data gives an empty string.
std::string Base64(const std::vector<unsigned char>& data)
{
    static const char* const kDigits =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    // Written as i + 2 < size because size - 2 would wrap round for data shorter than two bytes.
    for (; i + 2 < data.size(); i += 3)
    {
        const uint32_t v = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
        out += kDigits[(v >> 18) & 63];
        out += kDigits[(v >> 12) & 63];
        out += kDigits[(v >> 6) & 63];
        out += kDigits[v & 63];
    }
    if (i < data.size())
    {
        // One or two bytes are left over; the missing ones count as zero bits and "=" fills the
        // group up to four characters. The byte 77 alone gives "TQ==", and 77, 97 give "TWE=".
        const uint32_t v = (data[i] << 16) | (i + 1 < data.size() ? data[i + 1] << 8 : 0);
        out += kDigits[(v >> 18) & 63];
        out += kDigits[(v >> 12) & 63];
        out += i + 1 < data.size() ? kDigits[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// The unit as the LV2 units vocabulary names it, else a unit of its own with its symbol.
std::string UnitText(const std::string& unit)
{
    static const char* const kUnits[][2] = {{"Hz", "units:hz"},   {"kHz", "units:khz"},
                                            {"dB", "units:db"},   {"ms", "units:ms"},
                                            {"s", "units:s"},     {"%", "units:pc"},
                                            {"ct", "units:cent"}, {"oct", "units:oct"},
                                            {"bpm", "units:bpm"}, {"st", "units:semitone12TET"}};
    // The match is exact and heeds case, so "hz" would get a unit node of its own.
    for (const auto& known : kUnits)
        if (unit == known[0])
            return known[1];
    return "[ a units:Unit ; rdfs:label " + Quoted(unit) + " ; units:symbol " + Quoted(unit) +
           " ; units:render " + Quoted("%f " + unit) + " ]";
}

// Gives one port as a blank node without the separator after it: Write adds the comma or full
// stop, as it knows which port is the last. After the name, each optional statement brings its own
// leading semicolon, so any of them can be left out without breaking the syntax.
std::string PortText(const SPort& port, uint32_t index)
{
    std::ostringstream t;
    t << "  [\n";
    switch (port.kind)
    {
    case EPortKind::kAudioIn:
        t << "    a lv2:InputPort, lv2:AudioPort ;\n";
        break;
    case EPortKind::kAudioOut:
        t << "    a lv2:OutputPort, lv2:AudioPort ;\n";
        break;
    case EPortKind::kControlIn:
        t << "    a lv2:InputPort, lv2:ControlPort ;\n";
        break;
    case EPortKind::kControlOut:
    case EPortKind::kLatency:
        t << "    a lv2:OutputPort, lv2:ControlPort ;\n";
        break;
    case EPortKind::kMIDIIn:
        // connectionOptional allows a host to leave the MIDI ports unconnected, so the instance
        // cannot count on a buffer here.
        t << "    a lv2:InputPort, atom:AtomPort ;\n    atom:bufferType atom:Sequence ;\n"
             "    atom:supports midi:MidiEvent ;\n    lv2:designation lv2:control ;\n"
             "    lv2:portProperty lv2:connectionOptional ;\n";
        break;
    case EPortKind::kMIDIOut:
        t << "    a lv2:OutputPort, atom:AtomPort ;\n    atom:bufferType atom:Sequence ;\n"
             "    atom:supports midi:MidiEvent ;\n    lv2:portProperty lv2:connectionOptional ;\n";
        break;
    }
    t << "    lv2:index " << index << " ;\n    lv2:symbol " << Quoted(port.symbol)
      << " ;\n    lv2:name " << Quoted(port.name);
    // The latency output is a control port as well and needs a default and a range; audio and MIDI
    // ports end after their name.
    const bool control = port.kind == EPortKind::kControlIn ||
                         port.kind == EPortKind::kControlOut || port.kind == EPortKind::kLatency;
    if (control)
    {
        t << " ;\n    lv2:default " << Number(port.defaultValue) << " ;\n    lv2:minimum "
          << Number(port.minimum) << " ;\n    lv2:maximum " << Number(port.maximum);
        // The properties are collected first because they share one lv2:portProperty with commas
        // between them, as in "lv2:toggled, lv2:integer". An empty list writes nothing, not a
        // property without a value.
        std::vector<std::string> properties;
        if (port.toggled)
            properties.push_back("lv2:toggled");
        if (port.integer)
            properties.push_back("lv2:integer");
        if (port.enumeration)
            properties.push_back("lv2:enumeration");
        if (port.kind == EPortKind::kLatency)
        {
            properties.push_back("lv2:reportsLatency");
            // This goes out at once while the property waits in the list; they are separate
            // statements, and their order has no meaning in Turtle.
            t << " ;\n    lv2:designation lv2:latency";
        }
        if (port.enabled)
            t << " ;\n    lv2:designation lv2:enabled";
        for (size_t p = 0; p < properties.size(); ++p)
            t << (p == 0 ? " ;\n    lv2:portProperty " : ", ") << properties[p];
        if (!port.unit.empty())
            t << " ;\n    units:unit " << UnitText(port.unit);
        for (size_t s = 0; s < port.scalePoints.size(); ++s)
            t << (s == 0 ? " ;\n    lv2:scalePoint " : " ,\n      ") << "[ rdfs:label "
              << Quoted(port.scalePoints[s].label) << " ; rdf:value "
              << Number(port.scalePoints[s].value) << " ]";
    }
    // Turtle permits a semicolon before the closing bracket, so the end is the same whichever
    // optional statement came last.
    t << " ;\n  ]";
    return t.str();
}

// MakeSymbol's result with hyphens for underscores, which leaves only characters that need no
// escaping in a URI. Its "p_" rule carries over: "80s Lead" becomes "p-80s-lead".
std::string Slug(const std::string& name)
{
    std::string slug;
    for (char c : MakeSymbol(name))
        slug += c == '_' ? '-' : c;
    return slug;
}

bool WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    // Closing flushes what is still buffered, so the test comes after it: a failed open, write or
    // flush all leave the stream in a failed state, and a disk found full only at the flush is
    // caught too.
    file.close();
    if (!file)
    {
        std::fprintf(stderr, "lv2 turtle: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

// Owns the group and the instance for Write, so that each early return releases them. The instance
// goes first, as it was made from the group; null members are skipped, which covers a failure
// halfway.
struct SModuleInstance
{
    PlugSDK_Group* group = nullptr;
    PlugSDK_Instance* instance = nullptr;
    ~SModuleInstance()
    {
        if (instance != nullptr)
            PlugSDK_DestroyInstance(instance);
        if (group != nullptr)
            CloseMachOPlugIn(group);
    }
};

// The manifest is assigned only at the very end, so it stays as it was after a failure, although
// one of the files may already be on disk by then.
int32_t Write(const std::string& folder, const std::string& binary, std::string& manifest)
{
    // Only the version is filled in; the rest stays zero, as no host stands behind this instance.
    PlugSDK_HostServices services{};
    services.version = PLUGSDK_INTERFACE_VERSION;
    SModuleInstance m;
    m.group = NewMachOPlugIn(&services);
    PlugSDK_EffectTypeInfo type;
    if (m.group == nullptr || PlugSDK_GetEffectTypeInfo(m.group, 0, &type) != PlugSDK_NoError)
    {
        std::fprintf(stderr, "lv2 turtle: %s does not open\n", binary.c_str());
        return -1;
    }
    // A format that gives no channel count falls back to two. The one number serves inputs and
    // outputs alike, both in the setup and in the port list.
    int32_t channels = Platform::HostSDK::ChannelsOfFormat(type.inputFormat);
    if (channels <= 0)
        channels = 2;
    const PlugSDK_InstanceSetup setup = {1, 48000, channels, channels, 1};
    m.instance = PlugSDK_CreateInstance(m.group, 0, &setup);
    // The cast also gives null for a process of another type, so the one test below covers that
    // case and a missing process.
    auto* process = dynamic_cast<RTASPlugin::CRTASEffectProcess*>(
        Platform::HostSDK::ProcessOfInstance(m.instance));
    if (process == nullptr)
    {
        std::fprintf(stderr, "lv2 turtle: %s makes no instance\n", binary.c_str());
        return -1;
    }
    // Declared after m and therefore destroyed before it, so the ports' adapter pointers do not
    // outlive the instance.
    CLV2Ports ports;
    ports.Build(*process, channels, channels);

    const std::string uri = GetLV2PluginURI();
    // "synth.so" gives the stem "synth". Without ".so" in the name rfind gives npos, and the whole
    // name becomes the stem.
    const std::string stem = binary.substr(0, binary.rfind(".so"));
    const char* product = process->GetCore().GetProductInfo().GetName();
    const std::string name = product != nullptr ? product : stem;
    char maker[256] = "";
    PlugSDK_GetManufacturer(m.group, maker, sizeof(maker), nullptr);
    std::string makerName = maker;
    // Keeps the text before the first line break or bar: "Maker|Mk" becomes "Maker". With neither
    // in it, the name stays whole.
    makerName = makerName.substr(0, makerName.find_first_of("\n|"));

    std::ostringstream t;
    t << kPrefixes << "<" << uri << ">\n    a lv2:AnalyserPlugin, doap:Project ;\n"
      << "    doap:name " << Quoted(name) << " ;\n"
      << "    doap:maintainer [ foaf:name " << Quoted(makerName) << " ] ;\n"
      << "    ui:ui <" << uri << "#ui> ;\n"
      << "    lv2:optionalFeature lv2:hardRTCapable, urid:map, log:log, opts:options ;\n"
      << "    opts:supportedOption bufsz:maxBlockLength, bufsz:nominalBlockLength ;\n"
      << "    lv2:extensionData state:interface ;\n"
      << "    lv2:port\n";
    // The statement opened by lv2:port is closed by the last port's full stop. The list cannot be
    // empty, since Build adds "enabled", the MIDI ports and the latency whatever the parameters
    // are.
    for (uint32_t p = 0; p < ports.GetCount(); ++p)
        t << PortText(*ports.GetPort(p), p) << (p + 1 < ports.GetCount() ? " ,\n" : " .\n");
    // The editor: an X11 UI embedded in the host's window, reaching its instance directly.
    t << "\n<" << uri << "#ui>\n    a ui:X11UI ;\n"
      << "    lv2:requiredFeature ui:parent, <http://lv2plug.in/ns/ext/instance-access> ;\n"
      << "    lv2:optionalFeature ui:resize, ui:touch, ui:idleInterface, log:log, urid:map ;\n"
      << "    lv2:extensionData ui:idleInterface .\n";
    if (!WriteFile(folder + "/" + stem + ".ttl", t.str()))
        return -1;

    std::ostringstream entries;
    // These file names are relative, and a host resolves them against the manifest, so the binary
    // and both Turtle files have to lie beside it.
    entries << "<" << uri << ">\n    a lv2:Plugin ;\n    lv2:binary <" << binary
            << "> ;\n    rdfs:seeAlso <" << stem << ".ttl> .\n\n";
    entries << "<" << uri << "#ui>\n    a ui:X11UI ;\n    ui:binary <" << binary
            << "> ;\n    rdfs:seeAlso <" << stem << ".ttl> .\n\n";

    // The factory presets: each applied to the instance, then its controls and state written.
    std::ostringstream presets;
    presets << kPrefixes << "<" << kStateChunkURI
            << ">\n    a rdf:Property ;\n    rdfs:label \"state chunk\" ;\n"
               "    rdfs:comment \"The plug-in's whole state, as its own hosts save it.\" ;\n"
               "    rdfs:range atom:Chunk .\n\n";
    Zephal::Audio::Plugin::IPresets& bank = process->GetCore().GetPresets();
    // Only the function table is taken from the shared CLV2Module. Nothing is registered there,
    // and the calls act on the instance made above.
    const auto api = CLV2Module::Get().GetFunctions();
    for (int i = 0; i < bank.GetCount(); ++i)
    {
        Zephal::Audio::Plugin::IPreset* preset = bank.Get(i);
        // An absent preset, or one that does not load, is left out and the run goes on; one that
        // loads but gives no state ends it with -1.
        if (preset == nullptr || !preset->Load())
            continue;
        std::vector<unsigned char> record;
        if (Platform::HostSDK::TakeChunk(api, m.instance, RTASPlugin::kStateChunkID, record)
                .result != Platform::HostSDK::SChunkTaken::kTaken)
        {
            std::fprintf(stderr, "lv2 turtle: preset %d gives no state\n", i);
            return -1;
        }
        // The URI follows from the preset's name, so renaming a preset gives it a new URI, and a
        // session that refers to the old one no longer finds it.
        const std::string presetURI = uri + "/presets/" + Slug(preset->GetName());
        entries << "<" << presetURI << ">\n    a pset:Preset ;\n    lv2:appliesTo <" << uri
                << "> ;\n    rdfs:label " << Quoted(preset->GetName()) << " ;\n    rdfs:seeAlso <"
                << stem << "-presets.ttl> .\n\n";
        presets << "<" << presetURI << ">\n    a pset:Preset ;\n    lv2:appliesTo <" << uri
                << "> ;\n    rdfs:label " << Quoted(preset->GetName()) << " ;\n    lv2:port";
        // The port number cannot decide on the comma, since audio ports and unreadable controls
        // are passed over; the flag marks the first value really written.
        bool first = true;
        for (uint32_t p = 0; p < ports.GetCount(); ++p)
        {
            const SPort& port = *ports.GetPort(p);
            int32_t value = 0;
            // The kind is tested first, so the control is asked for only when the port has one to
            // set. "enabled" is an input control too, so a preset also records the bypass state.
            if (port.kind != EPortKind::kControlIn ||
                PlugSDK_GetControlValue(m.instance, port.control, &value) != PlugSDK_NoError)
                continue;
            presets << (first ? " " : " ,\n        ") << "[ lv2:symbol " << Quoted(port.symbol)
                    << " ; pset:value " << Number(CLV2Ports::ControlToPortValue(port, value))
                    << " ]";
            first = false;
        }
        // The chunk holds the plug-in's whole state, while the port values above cover only its
        // input controls.
        presets << " ;\n    state:state [\n        <" << kStateChunkURI << "> \"" << Base64(record)
                << "\"^^xsd:base64Binary\n    ] .\n\n";
    }
    if (!WriteFile(folder + "/" + stem + "-presets.ttl", presets.str()))
        return -1;
    manifest = entries.str();
    return static_cast<int32_t>(manifest.size());
}

} // namespace
} // namespace LV2Plugin
} // namespace ZephalExt

// The answer is the full length even when the copy was cut, so a caller can compare it with size:
// entries of 500 bytes and a size of 256 copy 255 bytes and a terminator, and answer 500. A null
// manifest or a size of 0 gives the length alone, but the files are written all the same.
int32_t ZephalLV2_WriteTurtle(const char* folder, const char* binary, char* manifest, int32_t size)
{
    if (folder == nullptr || binary == nullptr)
        return -1;
    std::string entries;
    const int32_t length = ZephalExt::LV2Plugin::Write(folder, binary, entries);
    if (length < 0)
        return -1;
    if (manifest != nullptr && size > 0)
    {
        const size_t n = std::min(entries.size(), static_cast<size_t>(size - 1));
        std::memcpy(manifest, entries.data(), n);
        manifest[n] = '\0';
    }
    return length;
}
