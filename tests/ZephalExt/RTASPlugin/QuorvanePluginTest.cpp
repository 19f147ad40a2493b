// The two built plug-in modules, loaded as a host loads them, and plughost running them.

#include "Host/PlugHostRunner.h"
#include "Platform/HostSDK/ControlConversion.h"
#include "Platform/HostSDK/FourCharCode.h"
#include "Platform/HostSDK/PluginModule.h"
#include "Platform/Kit/Kit.h"
#include "PluginsFilters/QuorvanePro.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <dlfcn.h>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#if defined(QUORVANE_STEREO_MODULE) && defined(QUORVANE_MONO_MODULE) && defined(PLUGHOST_PROGRAM)

using Platform::HostSDK::CPluginModule;
using Platform::HostSDK::MakeFourCharCode;

namespace
{

std::string PrivatePreferences()
{
    std::string folder = testing::TempDir() + "quorvane_prefs_" + std::to_string(getpid());
    mkdir(folder.c_str(), 0700);
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    return folder;
}

struct SModule
{
    SModule(const char* path)
    {
        PrivatePreferences();
        services.version = PLUGSDK_INTERFACE_VERSION;
        std::string error;
        loaded = module.Load(path, &services, &error);
        EXPECT_TRUE(loaded) << error;
        // Kept mapped until the program ends, as a host keeps its modules: the caches a module
        // keeps for the whole process (its editor's fonts) are not torn down at unload.
        if (loaded)
            dlopen(path, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    }
    PlugSDK_HostServices services = {};
    CPluginModule module;
    bool loaded = false;
};

int RunPlugHost(const std::string& arguments, std::string& output)
{
    return Testing::RunPlugHost(arguments, output,
                                "XDG_CONFIG_HOME='" + PrivatePreferences() + "'");
}

std::vector<unsigned char> ReadModuleFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(file),
                                      std::istreambuf_iterator<char>());
}

// The state document inside a chunk record (its text after the 56-byte header).
std::string ChunkText(const std::vector<unsigned char>& record)
{
    if (record.size() <= 56)
        return std::string();
    return std::string(reinterpret_cast<const char*>(record.data()) + 56);
}

// A new instance of the stereo module on a stereo track, destroyed with the object.
struct SStereoInstance
{
    explicit SStereoInstance(const char* path = QUORVANE_STEREO_MODULE) : module(path)
    {
        PlugSDK_InstanceSetup setup = {1, 44100, 2, 2, 1};
        if (module.loaded)
            instance = Api().PlugSDK_CreateInstance(module.module.GetGroup(), 0, &setup);
    }
    ~SStereoInstance()
    {
        if (instance != nullptr)
            Api().PlugSDK_DestroyInstance(instance);
    }
    const Platform::HostSDK::SPlugSDKFunctions& Api() const { return module.module.Api(); }
    // The state chunk's document (empty when the chunk cannot be read).
    std::string StateText() const
    {
        int32_t size = 0;
        if (Api().PlugSDK_GetChunkSize(instance, MakeFourCharCode("kwtr"), &size) != 0 || size <= 0)
            return std::string();
        std::vector<unsigned char> record(static_cast<size_t>(size));
        if (Api().PlugSDK_GetChunk(instance, MakeFourCharCode("kwtr"), record.data(), size) != 0)
            return std::string();
        return ChunkText(record);
    }
    int32_t Control(int32_t index) const
    {
        int32_t value = 0;
        EXPECT_EQ(0, Api().PlugSDK_GetControlValue(instance, index, &value)) << index;
        return value;
    }

    SModule module;
    PlugSDK_Instance* instance = nullptr;
};

void WriteFile(const std::string& path, const std::vector<unsigned char>& bytes)
{
    if (FILE* file = std::fopen(path.c_str(), "wb"))
    {
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
}

} // namespace

TEST(QuorvanePluginTest, IdentityOfBothBuilds)
{
    struct SCase
    {
        const char* path;
        const char* names;
        uint32_t type;
        int32_t format;
    } cases[] = {
        {QUORVANE_STEREO_MODULE, "Velmora's Quorvane Pro S\nVQQuorvanPr(Str)\nVQQnP(S)",
         MakeFourCharCode("qs7t"), 1},
        {QUORVANE_MONO_MODULE, "Velmora's Quorvane Pro M\nVQQuorvanePr(Mn)\nVQQnP(M)",
         MakeFourCharCode("qm4n"), 0},
    };
    for (const SCase& c : cases)
    {
        SModule m(c.path);
        ASSERT_TRUE(m.loaded);
        EXPECT_EQ(c.names, m.module.GetPluginNames());
        EXPECT_EQ("Velmora Audio\nVLM", m.module.GetManufacturerNames());
        uint32_t id = 0;
        char text[128];
        m.module.Api().PlugSDK_GetManufacturer(m.module.GetGroup(), text, sizeof(text), &id);
        EXPECT_EQ(MakeFourCharCode("kwtr"), id);
        ASSERT_EQ(1, m.module.Api().PlugSDK_GetEffectTypeCount(m.module.GetGroup()));
        PlugSDK_EffectTypeInfo info;
        ASSERT_EQ(0, m.module.Api().PlugSDK_GetEffectTypeInfo(m.module.GetGroup(), 0, &info));
        EXPECT_EQ(c.type, info.pluginTypeID);
        EXPECT_EQ(c.format, info.inputFormat);
        EXPECT_EQ(c.format, info.outputFormat);
        // The data folder beside the module.
        struct stat st;
        std::string data = std::string(c.path);
        data = data.substr(0, data.size() - 3) + " data/Presets";
        EXPECT_EQ(0, stat(data.c_str(), &st)) << data;
    }
}

TEST(QuorvanePluginTest, BothModulesLiveSideBySide)
{
    SModule stereo(QUORVANE_STEREO_MODULE);
    SModule mono(QUORVANE_MONO_MODULE);
    ASSERT_TRUE(stereo.loaded && mono.loaded);
    PlugSDK_InstanceSetup setup = {1, 44100, 1, 1, 1};
    const auto& api = mono.module.Api();
    PlugSDK_Instance* a = api.PlugSDK_CreateInstance(mono.module.GetGroup(), 0, &setup);
    PlugSDK_Instance* b = api.PlugSDK_CreateInstance(mono.module.GetGroup(), 0, &setup);
    ASSERT_NE(nullptr, a);
    ASSERT_NE(nullptr, b);
    EXPECT_NE(a, b);
    std::vector<float> in(1024), out(1024, 1.0f);
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = static_cast<float>(i % 17) / 17.0f - 0.5f;
    float* inputs[1] = {in.data()};
    float* outputs[1] = {out.data()};
    EXPECT_EQ(0, api.PlugSDK_Render(a, inputs, outputs, 1024));
    EXPECT_EQ(in, out);
    api.PlugSDK_DestroyInstance(a);
    api.PlugSDK_DestroyInstance(b);
}

// A chunk the plug-in cannot use: plughost says the plug-in refused it and exits non-zero,
// leaving --save-chunk's file unwritten, and the instance keeps its state. The damaged chunks
// come from a state whose first parameters were changed, so a chunk read up to the damage would
// show in the state the instance holds afterwards, which must be the one it held before.
TEST(QuorvanePluginStateTest, RefusedChunksAreReportedAndChangeNothing)
{
    const std::string base = testing::TempDir() + "quorvane_refused_" + std::to_string(getpid());
    const std::string fresh = base + "_fresh.chunk";
    const std::string changed = base + "_changed.chunk";
    const std::string bad = base + "_bad.chunk";
    const std::string after = base + "_after.chunk";
    const std::string run = "--signal silence --seconds 0.05 --print-every 0 ";
    std::string out;
    ASSERT_EQ(0,
              RunPlugHost(run + "--save-chunk '" + fresh + "' '" QUORVANE_STEREO_MODULE "'", out))
        << out;
    ASSERT_EQ(0, RunPlugHost(run + "--set 2=raw:2147483647 --set 3=raw:2147483647 --save-chunk '" +
                                 changed + "' '" QUORVANE_STEREO_MODULE "'",
                             out))
        << out;
    const std::vector<unsigned char> freshRecord = ReadModuleFile(fresh);
    const std::vector<unsigned char> record = ReadModuleFile(changed);
    ASSERT_GT(record.size(), 57u);
    ASSERT_NE(freshRecord, record);
    const std::string text(record.begin() + 56, record.end() - 1);
    const size_t param2 = text.find("</param2>");
    ASSERT_NE(std::string::npos, param2) << text;

    // The changed chunk's header with another text (and its NUL), the size field to match.
    const auto withText = [&](const std::string& data, bool nul)
    {
        std::vector<unsigned char> bytes(56 + data.size() + (nul ? 1 : 0), 0);
        std::memcpy(bytes.data(), record.data(), 56);
        std::memcpy(bytes.data() + 56, data.data(), data.size());
        const int32_t size = static_cast<int32_t>(bytes.size());
        std::memcpy(bytes.data(), &size, sizeof(size));
        return bytes;
    };
    const struct
    {
        const char* name;
        std::vector<unsigned char> bytes;
    } cases[] = {
        {"cut after param2", withText(text.substr(0, param2 + 9), true)},
        {"header only", withText("", false)},
        {"garbage after the state", withText(text + "<Preset>", true)},
        {"cut-off end tag into CDATA", withText("<a></<![CDATA[", false)},
        {"embedded NUL", withText(std::string("<a>\0", 4), false)},
        {"a document of another kind", withText("<Other><a>1</a></Other>", true)},
    };
    for (const auto& c : cases)
    {
        WriteFile(bad, c.bytes);
        std::remove(after.c_str());
        EXPECT_EQ(1, RunPlugHost(run + "--load-chunk '" + bad + "' --save-chunk '" + after +
                                     "' '" QUORVANE_STEREO_MODULE "'",
                                 out))
            << c.name << "\n"
            << out;
        EXPECT_NE(std::string::npos, out.find("the plug-in refused chunk")) << c.name << out;
        EXPECT_EQ(std::string::npos, out.find("restored chunk")) << c.name << out;
        EXPECT_NE(std::string::npos, out.find("--save-chunk " + after + " was not written"))
            << c.name << out;
        EXPECT_TRUE(ReadModuleFile(after).empty()) << c.name;
        SStereoInstance instance;
        ASSERT_NE(nullptr, instance.instance);
        const std::string before = instance.StateText();
        ASSERT_FALSE(before.empty());
        std::vector<unsigned char> bytes = c.bytes;
        EXPECT_NE(0,
                  instance.Api().PlugSDK_SetChunk(instance.instance, MakeFourCharCode("kwtr"),
                                                  bytes.data(), static_cast<int32_t>(bytes.size())))
            << c.name;
        EXPECT_EQ(before, instance.StateText()) << c.name;
    }
    // The whole changed chunk is taken.
    ASSERT_EQ(0, RunPlugHost(run + "--load-chunk '" + changed + "' --save-chunk '" + after +
                                 "' '" QUORVANE_STEREO_MODULE "'",
                             out))
        << out;
    EXPECT_EQ(record, ReadModuleFile(after));
    for (const std::string& path : {fresh, changed, bad, after})
        std::remove(path.c_str());
}

// A chunk record is read only when its document is an instance state: its root element
// "Preset" and its version one this build reads (none, an older one or the current one). A
// well-formed document of another kind, or of a later version, is refused like a damaged one,
// and the instance keeps the state it had (its Precision and program name included); an older
// state is read with its missing entries at their defaults.
TEST(QuorvanePluginStateTest, AStateDocumentOfAnotherKindIsRefusedAndTheStateKept)
{
    SStereoInstance instance;
    ASSERT_NE(nullptr, instance.instance);
    const auto record = [&]
    {
        int32_t size = 0;
        EXPECT_EQ(0, instance.Api().PlugSDK_GetChunkSize(instance.instance,
                                                         MakeFourCharCode("kwtr"), &size));
        std::vector<unsigned char> bytes(static_cast<size_t>(size > 0 ? size : 0));
        EXPECT_EQ(0, instance.Api().PlugSDK_GetChunk(instance.instance, MakeFourCharCode("kwtr"),
                                                     bytes.data(), size));
        return bytes;
    };
    // Precision (control 2) away from its default of 7.
    ASSERT_EQ(0, instance.Api().PlugSDK_SetControlValue(instance.instance, 2, 2147483647));
    const std::vector<unsigned char> header = record();
    ASSERT_GT(header.size(), 56u);
    const std::string state = ChunkText(header);
    ASSERT_NE(std::string::npos, state.find("<progName>User</progName>")) << state;
    ASSERT_EQ(std::string::npos, state.find("<param0>7</param0>")) << state;
    const size_t version = state.find("<version>2</version>");
    ASSERT_NE(std::string::npos, version) << state;
    const auto withVersion = [&](const std::string& text)
    { return std::string(state).replace(version, 20, "<version>" + text + "</version>"); };
    const auto renamed = [&](const std::string& root)
    {
        std::string text = state;
        text.replace(text.find("<Preset>"), 8, "<" + root + ">");
        text.replace(text.rfind("</Preset>"), 9, "</" + root + ">");
        return text;
    };
    const struct
    {
        const char* name;
        std::string text;
        bool taken;
        const char* holds; // after the load (refused: the state as it was)
    } cases[] = {
        {"another kind of document", "<Other><a>1</a></Other>", false, nullptr},
        {"a state under another root", renamed("Other"), false, nullptr},
        {"a root differing in case", renamed("preset"), false, nullptr},
        {"a later version", withVersion("3"), false, nullptr},
        {"a version that is not a number", withVersion("two"), false, nullptr},
        {"a negative version", withVersion("-1"), false, nullptr},
        // A version is read whole, not by its leading digits.
        {"version 1.5", withVersion("1.5"), false, nullptr},
        {"version 2x", withVersion("2x"), false, nullptr},
        {"version 2abc", withVersion("2abc"), false, nullptr},
        {"version 2e0", withVersion("2e0"), false, nullptr},
        {"version 0x2", withVersion("0x2"), false, nullptr},
        {"version 2.5", withVersion("2.5"), false, nullptr},
        {"version 0x3", withVersion("0x3"), false, nullptr},
        {"version 9", withVersion("9"), false, nullptr},
        {"an empty version", withVersion(""), false, nullptr},
        {"the current version between blanks", withVersion(" 2\n"), true,
         "<progName>User</progName>"},
        {"the current version", withVersion("2"), true, "<progName>User</progName>"},
        {"an older state: missing entries take their defaults",
         "<Preset><version>1</version><progName>Old</progName></Preset>", true,
         "<progName>Old</progName>"},
        {"a state without a version", "<Preset><progName>Older</progName></Preset>", true,
         "<param0>7</param0>"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Back to the changed state before each load.
        std::vector<unsigned char> bytes = header;
        ASSERT_EQ(0, instance.Api().PlugSDK_SetChunk(instance.instance, MakeFourCharCode("kwtr"),
                                                     bytes.data(),
                                                     static_cast<int32_t>(bytes.size())));
        ASSERT_EQ(state, instance.StateText());
        bytes.resize(56);
        bytes.insert(bytes.end(), c.text.begin(), c.text.end());
        bytes.push_back(0);
        const int32_t size = static_cast<int32_t>(bytes.size());
        std::memcpy(bytes.data(), &size, sizeof(size));
        const int32_t status = instance.Api().PlugSDK_SetChunk(
            instance.instance, MakeFourCharCode("kwtr"), bytes.data(), size);
        const std::string after = instance.StateText();
        if (!c.taken)
        {
            EXPECT_NE(0, status);
            EXPECT_EQ(state, after);
            continue;
        }
        EXPECT_EQ(0, status);
        EXPECT_NE(std::string::npos, after.find(c.holds)) << after;
    }
}

TEST(QuorvanePluginTest, ATone440ReadsCentre440AndPitch69)
{
    std::string out;
    const std::string chunk =
        testing::TempDir() + "quorvane_" + std::to_string(getpid()) + ".chunk";
    // The release set away from its default, so that the restore below shows in the state.
    const int32_t release = PluginsFilters::CQuorvanePro::kRelease + 2;
    ASSERT_EQ(0, RunPlugHost("--signal sine --frequency 440 --seconds 1 --print-every 0 "
                             "--set " +
                                 std::to_string(release) + "=1234 --save-chunk '" + chunk +
                                 "' '" QUORVANE_STEREO_MODULE "'",
                             out))
        << out;
    // With --print-every 0 the outputs are printed once, at the end of the run.
    EXPECT_NE(std::string::npos, out.find("OUT:Center Pitch (1)=69 ")) << out;
    size_t at = out.find("OUT:Center Freq (1)=");
    ASSERT_NE(std::string::npos, at) << out;
    double centre = std::atof(out.c_str() + at + std::strlen("OUT:Center Freq (1)="));
    EXPECT_NEAR(440.0, centre, 5.0) << out;
    EXPECT_NE(std::string::npos, out.find("saved chunk 'kwtr'")) << out;

    // The saved state loads back into a new run.
    ASSERT_EQ(0, RunPlugHost("--signal silence --seconds 0.1 --print-every 0 --load-chunk '" +
                                 chunk + "' '" QUORVANE_STEREO_MODULE "'",
                             out))
        << out;
    EXPECT_NE(std::string::npos, out.find("restored chunk 'kwtr'")) << out;

    // ... and into a new instance, whose state is then the saved one. plughost runs a UI thread,
    // so its instances carry the skinned editor's entry; this process runs one too while the
    // instance lives, so that both sides write the same editor state.
    std::vector<unsigned char> record = ReadModuleFile(chunk);
    std::remove(chunk.c_str());
    ASSERT_GT(record.size(), 57u);
    struct SUIThread
    {
        SUIThread() { EXPECT_TRUE(Platform::Kit::Initialize()); }
        ~SUIThread() { Platform::Kit::Shutdown(); }
    } uiThread;
    SStereoInstance restored;
    ASSERT_NE(nullptr, restored.instance);
    int32_t expected = 0;
    ASSERT_EQ(0, restored.Api().PlugSDK_GetControlValueFromText(restored.instance, release, "1234",
                                                                &expected));
    ASSERT_NE(expected, restored.Control(release)); // the default is elsewhere
    ASSERT_EQ(0,
              restored.Api().PlugSDK_SetChunk(restored.instance, MakeFourCharCode("kwtr"),
                                              record.data(), static_cast<int32_t>(record.size())));
    EXPECT_EQ(expected, restored.Control(release));
    uint8_t equal = 0;
    EXPECT_EQ(0, restored.Api().PlugSDK_CompareChunk(restored.instance, record.data(),
                                                     static_cast<int32_t>(record.size()), &equal));
    EXPECT_EQ(1, equal);
}

// A state saved by a process with the skinned editor (plughost runs a UI thread), restored and
// saved again by one that runs none (this one, whose instances get the editor that shows
// nothing), keeps the editor's entry: the state comes back whole.
TEST(QuorvanePluginStateTest, AProcessWithoutAnEditorKeepsTheEditorStateOfAChunk)
{
    const std::string chunk =
        testing::TempDir() + "quorvane_editor_state_" + std::to_string(getpid()) + ".chunk";
    std::string out;
    ASSERT_EQ(0, RunPlugHost("--signal silence --seconds 0.05 --print-every 0 --save-chunk '" +
                                 chunk + "' '" QUORVANE_STEREO_MODULE "'",
                             out))
        << out;
    std::vector<unsigned char> record = ReadModuleFile(chunk);
    std::remove(chunk.c_str());
    const std::string text = ChunkText(record);
    const size_t begin = text.find("<GUI>");
    const size_t end = text.find("</GUI>");
    ASSERT_NE(std::string::npos, begin) << text;
    ASSERT_NE(std::string::npos, end) << text;
    const std::string entry = text.substr(begin, end + 6 - begin);
    ASSERT_NE(std::string::npos, entry.find("<useDefault>")) << entry;

    ASSERT_FALSE(Platform::Kit::IsInitialized());
    SStereoInstance restored;
    ASSERT_NE(nullptr, restored.instance);
    ASSERT_EQ(0,
              restored.Api().PlugSDK_SetChunk(restored.instance, MakeFourCharCode("kwtr"),
                                              record.data(), static_cast<int32_t>(record.size())));
    const std::string saved = restored.StateText();
    EXPECT_NE(std::string::npos, saved.find(entry)) << saved;
    EXPECT_EQ(text, saved);
    uint8_t equal = 0;
    EXPECT_EQ(0, restored.Api().PlugSDK_CompareChunk(restored.instance, record.data(),
                                                     static_cast<int32_t>(record.size()), &equal));
    EXPECT_EQ(1, equal);
}

// The host's bypass control set on in one run is saved as bypass 1 and restores a bypassed
// instance; set off, it is saved as 0 and restores an active one.
TEST(QuorvanePluginTest, HostSetBypassIsSavedAndRestored)
{
    const struct
    {
        const char* text;
        const char* stored;
        int32_t control;
    } cases[] = {{"on", "<bypass>1</bypass>", 1}, {"off", "<bypass>0</bypass>", 0}};
    for (const auto& c : cases)
    {
        const std::string chunk = testing::TempDir() + "quorvane_bypass_" +
                                  std::to_string(getpid()) + "_" + c.text + ".chunk";
        std::string out;
        ASSERT_EQ(0, RunPlugHost(std::string("--signal silence --seconds 0.1 --print-every 0 "
                                             "--set 1=on --set 1=") +
                                     c.text + " --save-chunk '" + chunk +
                                     "' '" QUORVANE_STEREO_MODULE "'",
                                 out))
            << out;
        std::vector<unsigned char> record = ReadModuleFile(chunk);
        std::remove(chunk.c_str());
        EXPECT_NE(std::string::npos, ChunkText(record).find(c.stored)) << ChunkText(record);

        SStereoInstance restored;
        ASSERT_NE(nullptr, restored.instance);
        ASSERT_EQ(0, restored.Api().PlugSDK_SetControlValue(restored.instance, 1, 1 - c.control));
        ASSERT_EQ(0, restored.Api().PlugSDK_SetChunk(restored.instance, MakeFourCharCode("kwtr"),
                                                     record.data(),
                                                     static_cast<int32_t>(record.size())));
        EXPECT_EQ(c.control, restored.Control(1)) << c.text;
    }
}

// plughost --set reads a text as the control does: a stepped control's value names as its value
// text shows them (in any case) or a number, followed by nothing but the control's unit. Any
// other text leaves the control as it was (in the saved state too), and the run ends with a
// message naming the control and what it reads. Each case runs plughost: the table is shared
// out by topic among suites of their own (each a ctest test), so that none runs for minutes on
// a busy machine.
namespace
{

struct SSetCase
{
    const char* set;
    int exitStatus;
    const char* stored;
    const char* message;
};

// A case is named by its setting in GoogleTest's lines.
void PrintTo(const SSetCase& c, std::ostream* out)
{
    *out << c.set;
}

// Value names, numbers and other texts.
const SSetCase kSetTexts[] = {
    {"22=Mid-Side", 0, "<param20>1</param20>", nullptr},
    {"22=mid-side", 0, "<param20>1</param20>", nullptr},
    {"22=1", 0, "<param20>1</param20>", nullptr},
    {"22=Mid", 1, "<param20>0</param20>",
     "control 22 \"Stereo Mode\" cannot read \"Mid\": it reads a number or one of "
     "\"Stereo\", \"Mid-Side\""},
    {"2=abc", 1, "<param0>7</param0>",
     "control 2 \"Precision\" cannot read \"abc\": it reads a number or one of \"1\""},
    {"3=fast", 1, "<param1>100</param1>",
     "control 3 \"Speed\" cannot read \"fast\": it reads a number"},
    {"2=3", 0, "<param0>3</param0>", nullptr},
};

// After the number, the control's unit or nothing; a number between two steps of a stepped
// control sets the step it rounds to.
const SSetCase kSetUnitsAndSteps[] = {
    {"2=0x5", 1, "<param0>7</param0>", "control 2 \"Precision\" cannot read \"0x5\""},
    {"2=5 pts", 1, "<param0>7</param0>", "control 2 \"Precision\" cannot read \"5 pts\""},
    {"4=12 ms", 0, "<param2>12</param2>", nullptr}, // 12 through the control units, exactly
    {"4=12 s", 1, "<param2>0</param2>", "control 4 \"Attack\" cannot read \"12 s\""},
    {"3=50%", 0, "<param1>50</param1>", nullptr},
    {"2=7.5", 0, "<param0>8</param0>", nullptr},
    {"13=0.5", 0, "<param11>1</param11>", nullptr},
    {"22=0.5", 0, "<param20>1</param20>", nullptr},
};

// A raw control value is a whole number and nothing else; an output control is the plug-in's
// to set.
const SSetCase kSetRawValuesAndOutputs[] = {
    {"4=raw:", 1, "<param2>0</param2>", "control 4 \"Attack\" cannot read \"raw:\""},
    {"4=raw:-", 1, "<param2>0</param2>", "control 4 \"Attack\" cannot read \"raw:-\""},
    {"4=raw: 5", 1, "<param2>0</param2>", "control 4 \"Attack\" cannot read \"raw: 5\""},
    {"2=raw:2147483648", 1, "<param0>7</param0>",
     "control 2 \"Precision\" cannot read \"raw:2147483648\""},
    {"2=raw:-2147483648", 0, "<param0>1</param0>", nullptr},
    {"23=5000", 1, "<param0>7</param0>",
     "control 23 \"OUT:Center Freq (1)\" is an output: the plug-in sets it, not the host"},
};

class QuorvanePluginSetTest : public ::testing::TestWithParam<SSetCase>
{
};

} // namespace

TEST_P(QuorvanePluginSetTest, SetTakesValueNamesAndNumbersAndRefusesOtherText)
{
    const SSetCase& c = GetParam();
    SCOPED_TRACE(c.set);
    const std::string chunk =
        testing::TempDir() + "quorvane_set_" + std::to_string(getpid()) + ".chunk";
    std::remove(chunk.c_str());
    std::string out;
    EXPECT_EQ(c.exitStatus,
              RunPlugHost(std::string("--signal silence --seconds 0.02 --print-every 0 --set '") +
                              c.set + "' --save-chunk '" + chunk + "' '" QUORVANE_STEREO_MODULE "'",
                          out))
        << out;
    const std::string text = ChunkText(ReadModuleFile(chunk));
    std::remove(chunk.c_str());
    EXPECT_NE(std::string::npos, text.find(c.stored)) << text;
    if (c.message != nullptr)
        EXPECT_NE(std::string::npos, out.find(c.message)) << out;
    else
        EXPECT_EQ(std::string::npos, out.find("cannot read")) << out;
}

INSTANTIATE_TEST_SUITE_P(Texts, QuorvanePluginSetTest, ::testing::ValuesIn(kSetTexts));
INSTANTIATE_TEST_SUITE_P(UnitsAndSteps, QuorvanePluginSetTest,
                         ::testing::ValuesIn(kSetUnitsAndSteps));
INSTANTIATE_TEST_SUITE_P(RawValuesAndOutputs, QuorvanePluginSetTest,
                         ::testing::ValuesIn(kSetRawValuesAndOutputs));

// A stepped control holds one of its steps whatever sets it: a value between two steps is the
// step it rounds to (halfway, the upper one), and the host reads back that step's control
// value, its value text names it and the saved state keeps it. Precision (control 2, 1 to
// 10), Center Pitch Reverse (13, on/off) and Stereo Mode (22, "Stereo" or "Mid-Side") of the
// stereo module, set by a text the host's user typed, by the host's automation (a control
// value between two positions), by a state chunk (a preset file is read by the same reader)
// and by a MIDI controller whose setting ends between two steps.
TEST(QuorvanePluginTest, SteppedControlsHoldTheStepTheyShowWhateverSetsThem)
{
    const struct
    {
        int32_t control;
        float min, max;
        const char* typed;
        float between;
        float step;
        const char* shown;
    } controls[] = {
        {2, 1.0f, 10.0f, "7.5", 7.5f, 8.0f, "8"},
        {2, 1.0f, 10.0f, "3.2", 3.2f, 3.0f, "3"},
        {13, 0.0f, 1.0f, "0.5", 0.5f, 1.0f, "On"},
        {22, 0.0f, 1.0f, "0.5", 0.5f, 1.0f, "Mid-Side"},
        {22, 0.0f, 1.0f, "0.3", 0.3f, 0.0f, "Stereo"},
    };
    enum ESetter
    {
        kTypedText,
        kAutomation,
        kStateChunk,
        kMIDIController
    };
    const char* const setterNames[] = {"typed text", "automation", "state chunk",
                                       "MIDI controller"};
    const auto number = [](float value)
    {
        char text[32];
        std::snprintf(text, sizeof(text), "%g", static_cast<double>(value));
        return std::string(text);
    };
    for (const auto& c : controls)
        for (const ESetter setter : {kTypedText, kAutomation, kStateChunk, kMIDIController})
        {
            SCOPED_TRACE(std::string(setterNames[setter]) + ", control " +
                         std::to_string(c.control) + " = " + c.typed);
            SStereoInstance s;
            ASSERT_NE(nullptr, s.instance);
            const auto& api = s.Api();
            const std::string key = "param" + std::to_string(c.control - 2);
            const std::string stored = "<" + key + ">";
            std::vector<unsigned char> record(56, 0);
            int32_t size = 0;
            ASSERT_EQ(0, api.PlugSDK_GetChunkSize(s.instance, MakeFourCharCode("kwtr"), &size));
            record.resize(static_cast<size_t>(size));
            ASSERT_EQ(
                0, api.PlugSDK_GetChunk(s.instance, MakeFourCharCode("kwtr"), record.data(), size));
            std::string text = ChunkText(record);
            const size_t at = text.find(stored);
            ASSERT_NE(std::string::npos, at) << text;
            const size_t end = text.find("</" + key + ">", at);
            ASSERT_NE(std::string::npos, end) << text;
            // The fresh state's header with another document (and its NUL).
            const auto setText = [&](const std::string& document)
            {
                std::vector<unsigned char> bytes(record.begin(), record.begin() + 56);
                bytes.insert(bytes.end(), document.begin(), document.end());
                bytes.push_back(0);
                const int32_t total = static_cast<int32_t>(bytes.size());
                std::memcpy(bytes.data(), &total, sizeof(total));
                return api.PlugSDK_SetChunk(s.instance, MakeFourCharCode("kwtr"), bytes.data(),
                                            total);
            };
            switch (setter)
            {
            case kTypedText:
            {
                int32_t value = 0;
                ASSERT_EQ(
                    0, api.PlugSDK_GetControlValueFromText(s.instance, c.control, c.typed, &value));
                ASSERT_EQ(0, api.PlugSDK_SetControlValue(s.instance, c.control, value));
                break;
            }
            case kAutomation:
                ASSERT_EQ(0, api.PlugSDK_SetControlValue(
                                 s.instance, c.control,
                                 Platform::HostSDK::ParamValueToControl(c.between, c.min, c.max)));
                break;
            case kStateChunk:
                ASSERT_EQ(0,
                          setText(text.substr(0, at + stored.size()) + c.typed + text.substr(end)));
                break;
            case kMIDIController:
            {
                // CC 20 on any channel sets the parameter within a range that begins and ends
                // between two steps.
                const std::string flag = "<MIDIInputDefault>1</MIDIInputDefault>";
                const size_t f = text.find(flag);
                ASSERT_NE(std::string::npos, f) << text;
                const std::string item = "setting" + std::to_string(c.control - 1);
                const std::string mapping =
                    "<MIDIInputDefault>0</MIDIInputDefault><MIDIInputSettings><" + item +
                    "><channel>0</channel><version>1</version><number>20</number><enabled>1"
                    "</enabled><min>" +
                    number(c.between) + "</min><max>" + number(c.between) + "</max></" + item +
                    "></MIDIInputSettings>";
                ASSERT_EQ(0, setText(text.substr(0, f) + mapping + text.substr(f + flag.size())));
                PlugSDK_MIDIEventRecord cc = {0, 3, {0xB3, 20, 64, 0}, 0};
                ASSERT_EQ(1, api.PlugSDK_QueueMIDIInput(s.instance, &cc, 1));
                std::vector<float> left(512, 0.0f), right(512, 0.0f), outLeft(512), outRight(512);
                float* inputs[2] = {left.data(), right.data()};
                float* outputs[2] = {outLeft.data(), outRight.data()};
                ASSERT_EQ(0, api.PlugSDK_Render(s.instance, inputs, outputs, 512));
                break;
            }
            }
            const int32_t control = s.Control(c.control);
            EXPECT_EQ(Platform::HostSDK::ParamValueToControl(c.step, c.min, c.max), control);
            char shown[64] = {};
            ASSERT_EQ(0, api.PlugSDK_GetControlValueText(s.instance, c.control, control, shown,
                                                         sizeof(shown)));
            EXPECT_STREQ(c.shown, shown);
            const std::string saved = s.StateText();
            EXPECT_NE(std::string::npos, saved.find(stored + number(c.step) + "</" + key + ">"))
                << saved;
        }
}

// Model files in the data folder beside the module: each instance loads the instance model
// (which sees the shared model's objects) and its state rides in the state chunk; a model
// file that does not parse leaves the instance without a model, and all else runs as before.
TEST(QuorvanePluginModelTest, ModelFilesBesideTheModuleRideInTheState)
{
    namespace fs = std::filesystem;
    // A copy of the module of its own, so that its data folder is one this test owns.
    const fs::path folder =
        fs::path(testing::TempDir()) / ("quorvane_model_" + std::to_string(getpid()));
    fs::remove_all(folder);
    const fs::path models = folder / "QuorvaneStereo data" / "Model";
    fs::create_directories(models);
    const std::string module = (folder / "QuorvaneStereo.so").string();
    fs::copy_file(QUORVANE_STEREO_MODULE, module);
    auto write = [&](const char* name, const char* text) { std::ofstream(models / name) << text; };
    write("shared.model", "<MODEL id=\"shared\"><PARAM id=\"gain\" max=\"1\" default=\"0.25\"/>"
                          "<EXPOSED_OBJECTS object_ids=\"gain\"/></MODEL>");
    write("model.model", "<MODEL id=\"instance\"><PARAM id=\"level\" max=\"1\" default=\"0.5\"/>"
                         "<PERSISTENT_PARAMS param_ids=\"level;shared.gain\"/></MODEL>");
    {
        SStereoInstance first(module.c_str());
        ASSERT_NE(nullptr, first.instance);
        const std::string text = first.StateText();
        EXPECT_NE(std::string::npos, text.find("<model><instance><state>")) << text;
        EXPECT_NE(std::string::npos, text.find("<name>level</name><value>0.5</value>")) << text;
        EXPECT_NE(std::string::npos, text.find("<name>shared.gain</name><value>0.25</value>"))
            << text;

        // The state goes into a second instance (the shared model now has two users).
        SStereoInstance second(module.c_str());
        ASSERT_NE(nullptr, second.instance);
        int32_t size = 0;
        ASSERT_EQ(
            0, first.Api().PlugSDK_GetChunkSize(first.instance, MakeFourCharCode("kwtr"), &size));
        std::vector<unsigned char> record(static_cast<size_t>(size));
        ASSERT_EQ(0, first.Api().PlugSDK_GetChunk(first.instance, MakeFourCharCode("kwtr"),
                                                  record.data(), size));
        ASSERT_EQ(0, second.Api().PlugSDK_SetChunk(second.instance, MakeFourCharCode("kwtr"),
                                                   record.data(), size));
        uint8_t equal = 0;
        EXPECT_EQ(0,
                  second.Api().PlugSDK_CompareChunk(second.instance, record.data(), size, &equal));
        EXPECT_EQ(1, equal);
    }

    // plughost renders through the module with its models, saving and restoring the state.
    std::string out;
    const std::string chunk = (folder / "state.chunk").string();
    ASSERT_EQ(0, RunPlugHost("--signal sine --seconds 0.2 --print-every 0 --save-chunk '" + chunk +
                                 "' '" + module + "'",
                             out))
        << out;
    EXPECT_NE(std::string::npos, ChunkText(ReadModuleFile(chunk)).find("<model><instance><state>"));
    ASSERT_EQ(0, RunPlugHost("--signal silence --seconds 0.1 --print-every 0 --load-chunk '" +
                                 chunk + "' '" + module + "'",
                             out))
        << out;

    // A model file that does not parse: no model, nothing saved for it.
    write("model.model", "<MODEL id=\"instance\"><PARAM id=");
    {
        SStereoInstance broken(module.c_str());
        ASSERT_NE(nullptr, broken.instance);
        const std::string text = broken.StateText();
        EXPECT_NE(std::string::npos, text.find("<model />")) << text;
    }
    fs::remove_all(folder);
}

// A FOREACH (inside an item of A) over a collection that lives inside an item of B: a restored
// state in which B has no item takes the FOREACH's source away, and plughost still renders,
// saves and removes the instance (before, the instance's removal touched the freed source).
TEST(QuorvanePluginModelTest, AForEachOutlivesTheItemThatHeldItsSource)
{
    namespace fs = std::filesystem;
    const fs::path folder =
        fs::path(testing::TempDir()) / ("quorvane_foreach_" + std::to_string(getpid()));
    fs::remove_all(folder);
    const fs::path models = folder / "QuorvaneStereo data" / "Model";
    fs::create_directories(models);
    const std::string module = (folder / "QuorvaneStereo.so").string();
    fs::copy_file(QUORVANE_STEREO_MODULE, module);
    auto write = [&](const std::string& body)
    { std::ofstream(models / "model.model") << "<MODEL id=\"instance\">" + body + "</MODEL>"; };
    const std::string chunk = (folder / "state.chunk").string();
    std::string out;

    // A state in which B has no item.
    write("<COLLECTION id=\"B\" count=\"0\" persistent=\"true\"/>");
    ASSERT_EQ(0, RunPlugHost("--signal silence --seconds 0.05 --print-every 0 --save-chunk '" +
                                 chunk + "' '" + module + "'",
                             out))
        << out;
    ASSERT_NE(std::string::npos, ChunkText(ReadModuleFile(chunk)).find("B.count")) << out;

    write("<COLLECTION id=\"B\" count=\"1\" persistent=\"true\">"
          "<COLLECTION id=\"$item_id$.v\" count=\"2\"/></COLLECTION>"
          "<COLLECTION id=\"A\" count=\"1\">"
          "<FOREACH id=\"$item_id$.f\" collection_id=\"B[0].v\" item_name=\"x\">"
          "<PARAM id=\"$x$.p\"/></FOREACH></COLLECTION>");
    const std::string resaved = (folder / "resaved.chunk").string();
    EXPECT_EQ(0, RunPlugHost("--signal silence --seconds 0.05 --print-every 0 --load-chunk '" +
                                 chunk + "' --save-chunk '" + resaved + "' '" + module + "'",
                             out))
        << out;
    EXPECT_NE(std::string::npos, out.find("restored chunk")) << out;
    const std::string text = ChunkText(ReadModuleFile(resaved));
    EXPECT_NE(std::string::npos, text.find("<model><instance><state>")) << text;
    fs::remove_all(folder);
}

#endif
