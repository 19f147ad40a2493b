// Writes the starting inputs of the fuzz targets with the project's own save paths, one folder
// per target under the folder given as the only argument: the stereo plug-in's state chunk data
// (default and changed), XML data objects in their three layouts holding every kind of value,
// global settings, a factory preset bank of saved instance states, stored math functions,
// formula and path texts, skins, and skins with a script for the skin script target, and plughost's
// input in every container it reads. Run at build time, so the seeds always follow the current
// formats.

#include "FuzzSupport.h"

#include "Platform/HostSDK/HostInterface.h"
#include "Platform/HostSDK/PlugInChunk.h"
#include "Platform/System/PreferencesFolder.h"
#include "PluginsFilters/QuorvanePro.h"
#include "Zephal/Audio/Plugin/AudioPluginDefaultSettings.h"
#include "Zephal/Audio/Plugin/AudioPluginInternalsBase.h"
#include "Zephal/Audio/Plugin/NullPluginGUI.h"
#include "Zephal/Math/EnvelopeTransformFunction.h"
#include "Zephal/Math/FormulaBuilder.h"
#include "Zephal/Math/LUTFunction.h"
#include "Zephal/Math/MemberReader.h"
#include "Zephal/Serialization/XmlDataObject.h"

#include "PluginCoreTestSupport.h" // the tests' configuration and host parameters

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace Zephal;
using Serialization::CXmlDataObject;

namespace
{
std::string g_Folder;

void Write(const char* target, const std::string& name, const std::string& bytes)
{
    const std::filesystem::path folder = std::filesystem::path(g_Folder) / target;
    std::filesystem::create_directories(folder);
    std::ofstream file(folder / name, std::ios::binary);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file)
        std::exit(1);
}

std::string Text(CXmlDataObject& document)
{
    char* text = nullptr;
    if (!document.SaveToString(text))
        std::exit(1);
    std::string result(text);
    delete[] text;
    return result;
}

std::string FileContents(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// --- State chunks of the stereo plug-in, through its C interface --------------------------

std::string StateData(PlugSDK_Instance* instance, uint32_t id)
{
    int32_t size = 0;
    if (PlugSDK_GetChunkSize(instance, id, &size) != PlugSDK_NoError)
        std::exit(1);
    std::vector<char> record(static_cast<size_t>(size));
    if (PlugSDK_GetChunk(instance, id, record.data(), size) != PlugSDK_NoError)
        std::exit(1);
    int32_t written = 0;
    std::memcpy(&written, record.data(), sizeof(written));
    const size_t header = static_cast<size_t>(Platform::HostSDK::kChunkHeaderSize);
    if (written < static_cast<int32_t>(header) || written > size)
        std::exit(1);
    return std::string(record.data() + header, static_cast<size_t>(written) - header);
}

void WriteStateChunks()
{
    setenv("XDG_CONFIG_HOME", Fuzz::CTempFolder::Get().c_str(), 1);
    PlugSDK_HostServices services = {};
    services.version = PLUGSDK_INTERFACE_VERSION;
    PlugSDK_Group* group = NewMachOPlugIn(&services);
    if (group == nullptr)
        std::exit(1);
    PlugSDK_InstanceSetup setup = {1, 44100, 2, 2, 1};
    PlugSDK_Instance* instance = PlugSDK_CreateInstance(group, 0, &setup);
    if (instance == nullptr)
        std::exit(1);
    uint32_t id = 0;
    PlugSDK_GetChunkInfo(instance, 0, &id, nullptr, 0);
    const std::string initial = StateData(instance, id);
    Write("state_chunk", "default", initial);
    Write("xml_data_object", "state", initial);

    // Every control moved off its default.
    const int32_t count = PlugSDK_GetControlCount(instance);
    for (int32_t c = 1; c <= count; ++c)
    {
        PlugSDK_ControlInfo info;
        if (PlugSDK_GetControlInfo(instance, c, &info) == PlugSDK_NoError)
            PlugSDK_SetControlValue(instance, c, info.defaultValue / 2 + 12345 * c);
    }
    Write("state_chunk", "changed", StateData(instance, id));
    PlugSDK_DestroyInstance(instance);
    CloseMachOPlugIn(group);
}

// --- XML data objects ----------------------------------------------------------------------

class CNested : public virtual Serialization::ISerialize
{
public:
    explicit CNested(int depth) : m_Depth(depth) {}
    bool Serialize(Serialization::IWriteDataStream& stream) const override
    {
        stream.WriteInt("depth", m_Depth);
        stream.WriteString("label", "nested <&> \"value\"");
        if (m_Depth > 0)
            stream.WriteObject("inner", CNested(m_Depth - 1));
        return true;
    }

private:
    int m_Depth;
};

void WriteDataObjects()
{
    const unsigned char bytes[] = {0, 1, 2, 0x7f, 0x80, 0xff, '<', '&'};
    for (int mode = 0; mode < 3; ++mode)
    {
        CXmlDataObject document("Document", mode);
        document.WriteBool("flag", true);
        document.WriteInt("count", -42);
        document.WriteFloat("gain", 0.125f);
        document.WriteDouble("rate", 44100.5);
        document.WriteString("name", "Preset \"A\" <1> & 'b'");
        document.WriteString("controls", "tab\tline\nbell\x07 escape\x1b end\x1f");
        document.WriteString("utf8", "\xc2\xb5s \xe2\x82\xac");
        document.WriteData("blob", bytes, sizeof(bytes));
        document.WriteObject("object", CNested(3));
        Write("xml_data_object", "mode" + std::to_string(mode), Text(document));
    }
}

// --- Global settings -------------------------------------------------------------------------

class CSeedPaths : public Audio::Plugin::CAudioPluginFilePathsBase
{
public:
    explicit CSeedPaths(const std::string& settingsFile)
    {
        m_GlobalSettingsFile = settingsFile.c_str();
        m_DefaultSkinFile = (Fuzz::CTempFolder::Get() + "/data/Skins/default.xml").c_str();
    }
};

void WriteGlobalSettings()
{
    const std::string path = Fuzz::CTempFolder::Get() + "/global.pref";
    CSeedPaths paths(path);
    Audio::Plugin::CAudioPluginDefaultSettings settings(
        paths, (Fuzz::CTempFolder::Get() + "/data").c_str());
    Audio::Plugin::CAudioPluginDefaultSettings::CParamInfos inputs, outputs;
    inputs.GetItems().SetSize(21, true);
    outputs.GetItems().SetSize(9, true);
    for (int i = 0; i < 21; ++i)
    {
        inputs.GetItems()[i].SetMin(-1.0f * i);
        inputs.GetItems()[i].SetMax(i + 1.0f);
    }
    settings.SetParamInfos(inputs, outputs);
    settings.Load();
    if (!settings.Save())
        std::exit(1);
    Write("global_pref", "default", FileContents(path));
    Write("xml_data_object", "global", FileContents(path));
    settings.SetSkinFile((Fuzz::CTempFolder::Get() + "/data/Skins/dark skin.xml").c_str());
    settings.SetOutputRefreshRate(30.0);
    if (!settings.Save())
        std::exit(1);
    Write("global_pref", "changed", FileContents(path));
}

// --- Factory presets: a bank of instance states ------------------------------------------------

class CBank
{
public:
    explicit CBank(Audio::Plugin::CAudioPluginInternalsBase& core, Testing::CTestHostParams& host)
        : m_Core(core), m_Host(host)
    {
    }
    // Writes the whole bank into the document.
    void WriteTo(CXmlDataObject& document, int count) const
    {
        document.WriteInt("PresetCount", count);
        for (int i = 0; i < count; ++i)
        {
            m_Core.SetProgramName(("Preset \"" + std::to_string(i) + "\" <&>").c_str());
            auto& inputs = m_Host.GetInputs();
            for (int p = 1; p < inputs.GetCount(); ++p)
            {
                auto& param = inputs.GetParam(p);
                const auto& info = param.GetInfo();
                param.SetValue(info.GetMin() + (info.GetMax() - info.GetMin()) *
                                                   static_cast<float>((i + p) % 5) / 4.0f);
            }
            document.WriteObject(("Preset" + std::to_string(i)).c_str(), m_Core);
        }
    }

private:
    Audio::Plugin::CAudioPluginInternalsBase& m_Core;
    Testing::CTestHostParams& m_Host;
};

// A fresh analyzer instance without an editor, on the given configuration (which outlives it).
std::unique_ptr<Audio::Plugin::CAudioPluginInternalsBase>
MakeInstance(Testing::CTestPluginConfig& config)
{
    return std::unique_ptr<Audio::Plugin::CAudioPluginInternalsBase>(
        new Audio::Plugin::CAudioPluginInternalsBase(new PluginsFilters::CQuorvanePro(), 50.0,
                                                     new Audio::Plugin::CNullPluginGUI(), nullptr,
                                                     &config));
}

void WriteFactoryPresets()
{
    const std::string& folder = Fuzz::CTempFolder::Get();
    Platform::System::CScopedPreferencesFolder preferences(folder.c_str());
    Testing::CTestPluginConfig config(folder, (folder + "/data").c_str());
    std::unique_ptr<Audio::Plugin::CAudioPluginInternalsBase> core = MakeInstance(config);
    Testing::CTestHostParams host(*core);
    core->ConnectGUI(&host.GetInputs(), &host.GetOutputs());
    for (int count : {1, 3})
    {
        CXmlDataObject bank("Presets", 0);
        CBank(*core, host).WriteTo(bank, count);
        Write("factory_presets", "bank" + std::to_string(count), Text(bank));
    }
    core->DetachGUI();
}

// The global settings of a user who mapped MIDI controllers to the analyzer's inputs (CC 7 to
// the first input after the bypass on any channel, CC 1 to the second on channel 1, CC 64 to the
// third), written by the instance's own settings: the "#global" section of the script seeds
// whose "cc" steps reach parameters.
std::string MappedControllersSettings()
{
    const std::string& folder = Fuzz::CTempFolder::Get();
    const std::string path = folder + "/global.pref";
    std::error_code error;
    std::filesystem::remove(path, error);
    Platform::System::CScopedPreferencesFolder preferences(folder.c_str());
    Testing::CTestPluginConfig config(folder, (folder + "/data").c_str());
    std::unique_ptr<Audio::Plugin::CAudioPluginInternalsBase> core = MakeInstance(config);
    auto& settings = core->GetMIDIController().GetInputCCSettings();
    const int mapped[][2] = {{7, 0}, {1, 1}, {64, 0}};
    for (int i = 0; i < 3 && i + 1 < settings.GetCount(); ++i)
    {
        Audio::Plugin::IMIDICCSetting* setting = settings.Get(i + 1);
        const auto* info = core->GetInputParamInfos().Get(i + 1);
        setting->SetNumber(mapped[i][0]);
        setting->SetChannel(mapped[i][1]);
        setting->SetMin(info->GetMin());
        setting->SetMax(info->GetMax());
        setting->Enable(true);
    }
    config.GetDefaultSettings().SetInputCCSettings(settings);
    if (!config.GetDefaultSettings().Save())
        std::exit(1);
    const std::string text = FileContents(path);
    std::filesystem::remove(path, error);
    return text.empty() || text.back() == '\n' ? text : text + "\n";
}

// --- Skins, models and preset files -------------------------------------------------------------

// Skins that use the preprocessor's directives and the model's elements, written for the
// fuzzers next to the factory skin and the tests' skin files.
const char* const kSkins[] = {
    "<SKIN width=\"200\" height=\"100\"><VARIABLE id=\"w\" formula=\"20*2\"/>"
    "<DEFINE><SIZED_TEXT base_type=\"TEXT\" width=\"$w$\" height=\"$w$\"/></DEFINE>"
    "<TEMPLATE id=\"LABEL\" text=\"\"><SIZED_TEXT value=\"$text$\"/></TEMPLATE>"
    "<ROW><REPEAT count=\"3\" index_name=\"i\"><LABEL text=\"item $i$\"/></REPEAT></ROW>"
    "</SKIN>",
    "<SKIN><MODEL><PARAM id=\"gain\" min=\"-60\" max=\"12\" default=\"0\" persistent=\"true\"/>"
    "<FORMULA_PARAM id=\"twice\" formula=\"gain*2\"/><STRING id=\"name\" default=\"x\"/>"
    "<COLLECTION id=\"voices\" count=\"3\" persistent=\"true\">"
    "<PARAM id=\"$item_id$.level\" persistent=\"true\"/></COLLECTION></MODEL>"
    "<COLUMN><IMAGE_PARAM_KNOB param_id=\"gain\"/><PARAM_TEXT param_id=\"twice\"/>"
    "<COLLECTION id=\"labels\" count=\"2\"><TEXT value=\"$item_id$\"/></COLLECTION>"
    "<FOREACH collection_id=\"voices\"><PARAM_TEXT param_id=\"$voices_item_id$.level\"/>"
    "</FOREACH>"
    "</COLUMN></SKIN>",
    "<SKIN layout_type=\"layer_stack\"><LAYER_STACK><TEXT value=\"&lt;a&amp;b&gt;\"/>"
    "<CURVE_GRAPH curve_id=\"dsp.output_curve0\" width=\"100\" height=\"50\"/></LAYER_STACK>"
    "<TABLE columns=\"2\"><TABLE_ROW><CELL><TEXT value=\"a\"/></CELL></TABLE_ROW></TABLE></SKIN>",
};

const char* const kModels[] = {
    "<MODEL id=\"instance\"><PARAM id=\"own\" persistent=\"true\"/>"
    "<PERSISTENT_PARAMS param_ids=\"dsp.input1;midi.last_message.cc;own\"/></MODEL>",
    "<MODEL><COLLECTION id=\"voices\" count=\"4\" persistent=\"true\">"
    "<PARAM id=\"$item_id$.gain\" persistent=\"true\"/></COLLECTION>"
    "<REPEAT count=\"3\" index_name=\"i\"><PARAM id=\"p$i$\" persistent=\"true\"/></REPEAT>"
    "</MODEL>",
    "<MODEL><PARAM id=\"a\" min=\"0\" max=\"10\"/><FORMULA_PARAM id=\"b\" formula=\"a*2\"/>"
    "<PARAM_LINK from=\"a\" to=\"dsp.input1\"/><STRING id=\"s\" default=\"x\" persistent=\"true\"/>"
    "<FORMULA_CURVE id=\"c\" formula=\"x*a\" persistent=\"true\"/>"
    "<PERSISTENT_OBJECTS object_ids=\"s;c\"/><EXPOSED_OBJECTS object_ids=\"a;b\"/></MODEL>",
};

// --- Skins with a script (fuzz/SkinScriptFuzzer.cpp) ------------------------------------------

// Played, drawn, saved and restored, and closed: the script of every skin seed; the small ones
// are also opened again and played while closed.
const char kPlayScript[] = "\n#script\nrender 4 tone\ntimers 40\ndraw\nstate\n"
                           "render 2 silence\ntimers 20\n";
const char kReopenScript[] = "close\nrender 2 tone\nopen\nrender 2 noise\ntimers 20\n";
// Clicks, a double click, a drag, a wheel turn, typed text and a menu item at the places of a
// skin's widgets.
const char kUserScript[] = "\n#script\ndraw\nclick 1\nclick 3\ndclick 5\ndrag 7 30 -20\n"
                           "wheel 9 3\ntype 11 42\nmenu 1\nclick 13\nclick 2\ntimers 600\n"
                           "drag 4 -10 40\nwheel 6 -2\ntype 8 -7\nstate\n";
// A collection added to a skin file, showing the instance model's values and a button that
// counts it, counted by the script (by the button too) up and down with the audio playing.
const char kCountedItems[] =
    "<COLLECTION id=\"extra\" count=\"2\" max_count=\"64\"><PARAM_TEXT param_id=\"model.db_top\"/>"
    "<INVISIBLE_PARAM_BUTTON param_id=\"extra.count\" width=\"20\" height=\"10\"/></COLLECTION>";
// The plug-in menu opened from right and Ctrl clicks and worked by its commands, Ctrl, Option and
// Shift clicks, hovering, keys, a drop-down list, paste, MIDI and host inputs on a whole skin.
const char kMenuScript[] = "\n#script\ndraw\nmenu 0 1\nrclick 0\n"
                           "menu 0 2\nmclick 2 c\ntype 20 3\nmclick 5 c\n"
                           "mclick 6 c\nmclick 7 c\nmclick 8 c\nplugin undo\nplugin redo\n"
                           "plugin preset 1\nplugin preset 3\nplugin save 0\n"
                           "param model.db_range 60\nplugin load 0\nplugin settings 1 ok\n"
                           "plugin global 2\nplugin about\nrclick 9 c\nmclick 10 a\n"
                           "mclick 11 s\nhover 4\ntimers 800\nhover 12 out\nkey down\n"
                           "key pagedown\nkey escape\nlist 13 2\npaste 14 5\ncc 7 100\n"
                           "input 1 0.3\ninput 0 1\nrender 4 tone\nstate\n";
// The same skins on the stereo analyzer.
const char kStereoScript[] = "\n#script\nstereo\nrender 8 tone\ntimers 40\ndraw\nclick 3\n"
                             "input 1 1\nrender 4 noise\nstate\nclose\nrender 2 tone\nopen\n";
const char kCountScript[] = "\n#script\nrender 4 tone\ncount extra 64\ndraw\nclick -1\n"
                            "timers 600\ncount extra 0\nrender 4 noise\ncount extra 3\nclick -2\n"
                            "state\nreload\ncount extra 1\n";

// Text inserted into a skin file before the first occurrence of a mark (the text unchanged when
// the mark is missing).
std::string Inserted(std::string text, const char* mark, const std::string& piece)
{
    const size_t at = text.find(mark);
    if (at != std::string::npos)
        text.insert(at, piece);
    return text;
}

// Collections in the history skin's 3D view whose count follows the audio: in the first seed a
// tone makes one layer and silence none, its items bound to the skin's own objects; in the
// second a collection of the model has one item in silence and none while a tone plays, and
// the items of a collection in the 3D view and of one in the window are bound to it; in the
// third the items of a collection are 3D views.
void WriteHistoryScripts()
{
    const std::string history = FileContents(std::string(QUORVANE_FACTORY_SKINS) + "/history.xml");
    const std::string script = "\n#script\nrender 8 tone\ntimers 40\ndraw\nrender 8 silence\n"
                               "timers 20\ncount layers 3\ndraw\nrender 8 tone\nstate\n"
                               "render 4 noise\nclose\nrender 4 silence\n";
    std::string own = Inserted(history, "</VIEW_3D>",
                               "<COLLECTION id=\"layers\" count=\"0\" max_count=\"4\">"
                               "<GRID_3D id=\"$item_id$.grid\" x_param_info_id=\"map_time.info\" "
                               "y_param_info_id=\"map_decades1.info\" "
                               "z_param_info_id=\"legend_level.info\">"
                               "<COLOR_SURFACE_3D surface_id=\"history\" x_positions_count=\"8\" "
                               "y_positions_count=\"8\"/><XY_CURVES_3D x_curve_id=\"decades1\" "
                               "y_curve_id=\"dsp.output_curve0\"/></GRID_3D></COLLECTION>");
    own = Inserted(own, "</SKIN>",
                   "<MODEL><FORMULA_PARAM id=\"loud\" formula=\"dsp.output0 &gt; 100\"/>"
                   "<PARAM_LINK from=\"loud\" to=\"layers.count\"/></MODEL>");
    Write("skin_script", "history_layers", own + script);

    std::string bound = Inserted(history, "</MODEL>",
                                 "<COLLECTION id=\"bands\" count=\"1\">"
                                 "<PARAM id=\"$item_id$.level\" min=\"0\" max=\"1\"/>"
                                 "<FORMULA_CURVE id=\"$item_id$.k\" formula=\"x\"/>"
                                 "</COLLECTION>");
    bound = Inserted(bound, "</VIEW_3D>",
                     "<COLLECTION id=\"layers\" count=\"1\"><GRID_3D "
                     "x_param_info_id=\"bands[0].level.info\" "
                     "y_param_info_id=\"bands[0].level.info\" "
                     "z_param_info_id=\"bands[0].level.info\"><XY_CURVES_3D "
                     "x_curve_id=\"bands[0].k\" y_curve_id=\"bands[0].k\"/></GRID_3D>"
                     "</COLLECTION>");
    bound = Inserted(bound, "</SKIN>",
                     "<COLLECTION id=\"readouts\" count=\"1\"><PARAM_TEXT "
                     "param_id=\"bands[0].level\" h_position=\"10\" v_position=\"10\"/>"
                     "<CURVE_GRAPH curve_id=\"bands[0].k\" width=\"40\" height=\"20\"/>"
                     "</COLLECTION><MODEL><FORMULA_PARAM id=\"quiet\" "
                     "formula=\"dsp.output0 &lt; 100\"/><PARAM_LINK from=\"quiet\" "
                     "to=\"bands.count\"/></MODEL>");
    Write("skin_script", "history_bound_bands", bound + script);

    // 3D views in the items of a collection: two while a tone plays, none in silence.
    const std::string views = Inserted(
        history, "</SKIN>",
        "<COLLECTION id=\"views\" count=\"1\" max_count=\"2\"><VIEW_3D width=\"40\" "
        "height=\"30\"><GRID_3D x_param_info_id=\"map_time.info\" "
        "y_param_info_id=\"map_decades1.info\" z_param_info_id=\"legend_level.info\">"
        "<XY_CURVES_3D x_curve_id=\"decades1\" y_curve_id=\"dsp.output_curve0\"/></GRID_3D>"
        "</VIEW_3D></COLLECTION><MODEL><FORMULA_PARAM id=\"loud\" "
        "formula=\"(dsp.output0 &gt; 100) * 2\"/><PARAM_LINK from=\"loud\" "
        "to=\"views.count\"/></MODEL>");
    Write("skin_script", "history_views",
          views + "\n#script\nrender 8 tone\ntimers 20\nrender 8 silence\ndraw\nstate\n"
                  "close\nrender 4 tone\n");
}

// A collection of the model that the window shows, counted by the script: its items go and
// come while a collection of the window is bound to one of them, then the state comes back.
const char kCountedSkin[] =
    "<SKIN width=\"200\" height=\"120\"><MODEL><COLLECTION id=\"voices\" count=\"3\" "
    "persistent=\"true\"><PARAM id=\"$item_id$.level\" persistent=\"true\"/></COLLECTION>"
    "</MODEL><COLUMN><PARAM_TEXT param_id=\"voices.count\"/><COLLECTION id=\"rows\" "
    "count=\"2\"><PARAM_TEXT param_id=\"voices[1].level\"/><TEXT value=\"$item_id$\"/>"
    "</COLLECTION></COLUMN></SKIN>"
    "\n#script\ndraw\nstate\ncount voices 0\ndraw\ncount voices 5\n"
    "param voices[4].level 0.5\nstate\ncount rows 0\ncount voices 1\ncount rows 3\n"
    "timers 40\nreload\nclose\n";

// Skins with a script that reach the ways an item's own change comes back to the collection
// that holds it (its link, a FOREACH in it, its parameter set by the host, by a saved state, by
// a click or by typed text, removing itself, an earlier sibling or every item, in the window's
// collections and the model's), an instance model collection whose items a skin shows, nested
// and FOREACH counts saved and restored, animated links and over-time objects in items, and
// collections counted over their whole range.
const struct
{
    const char* name;
    const char* text;
} kScriptCases[] = {
    {"item-nested-count-drives-its-collection",
     R"(<SKIN width="200" height="100"><COLLECTION id="c" count="2"><COLLECTION id="$item_id$.i" count="2"><PARAM id="$item_id$.q"/></COLLECTION><PARAM_LINK from="$item_id$.i.count" to="c.count"/></COLLECTION><MODEL><PARAM id="one" max="8" default="1"/><PARAM_LINK from="one" to="c[1].i.count"/></MODEL></SKIN>
#script
draw
param c[0].i.count 0
timers 40
state
)"},
    {"item-foreach-count-drives-its-collection",
     R"(<SKIN width="200" height="100"><COLLECTION id="c" count="3" max_count="8"><COLLECTION id="$item_id$.i" count="3" max_count="8"><PARAM id="$item_id$.q"/></COLLECTION><FOREACH id="$item_id$.f" collection_id="$item_id$.i" item_name="x"><PARAM id="$x$.r"/></FOREACH><PARAM_LINK from="$item_id$.f.count" to="c.count"/></COLLECTION></SKIN>
#script
draw
param c[2].i.count 2
param c[1].i.count 0
count c 3
param c[0].i.count 0
draw
)"},
    {"item-parameter-drives-its-collection",
     R"(<SKIN width="200" height="100"><COLLECTION id="c" count="3" max_count="8"><PARAM id="$item_id$.q" max="8" default="3"/><PARAM_LINK from="$item_id$.q" to="c.count"/><PARAM_TEXT param_id="$item_id$.q"/></COLLECTION></SKIN>
#script
draw
param c[2].q 2
param c[1].q 1
count c 3
param c[2].q 1
count c 3
param c[0].q 0
draw
)"},
    {"item-parameter-set-by-a-link-at-the-top",
     R"(<SKIN width="200" height="100"><COLLECTION id="c" count="2"><PARAM id="$item_id$.q" max="8" default="2"/><PARAM_LINK from="$item_id$.q" to="c.count"/></COLLECTION><MODEL><PARAM id="zero" max="8" default="2"/><PARAM_LINK from="zero" to="c[1].q"/></MODEL></SKIN>
#script
draw
param zero 0
count c 2
param zero 1
)"},
    {"item-nested-in-model-collections",
     R"(<SKIN width="200" height="100"><MODEL><COLLECTION id="c" count="2"><COLLECTION id="$item_id$.i" count="2"><PARAM id="$item_id$.q"/></COLLECTION><PARAM_LINK from="$item_id$.i.count" to="c.count"/></COLLECTION><PARAM id="one" max="8" default="2"/><PARAM_LINK from="one" to="c[1].i.count"/><COLLECTION id="m" count="2"><PARAM id="$item_id$.q" max="8" default="2"/><PARAM_LINK from="$item_id$.q" to="m.count"/></COLLECTION></MODEL><PARAM_TEXT param_id="c.count"/></SKIN>
#script
param one 1
param m[1].q 1
count m 2
param m[0].q 0
draw
)"},
    {"item-parameter-restored-from-a-state",
     R"(<SKIN width="200" height="100"><COLLECTION id="c" count="2" max_count="4"><PARAM id="$item_id$.q" max="4" default="2" persistent="true"/><PARAM_LINK id="$item_id$.l" from="$item_id$.q" to="c.count"/></COLLECTION></SKIN>
#script
param c[1].l.enabled 0
param c[1].q 1
state
close
open
draw
)"},
    {"item-count-button-clicked",
     R"(<SKIN width="200" height="100"><COLLECTION id="c" count="3" max_count="4"><INVISIBLE_PARAM_BUTTON param_id="c.count" width="120" height="20"/></COLLECTION></SKIN>
#script
draw
click 1
click 1
click 2
dclick 1
)"},
    {"item-count-typed-into-an-item",
     R"(<SKIN width="200" height="100"><COLLECTION id="c" count="3" max_count="4"><PARAM_TEXT_EDIT_BOX param_id="c.count" width="40" height="20"/></COLLECTION></SKIN>
#script
draw
type 4 1
count c 3
type 5 1
count c 3
type 6 0
type 3 1
)"},
    {"instance-model-collection-shown-by-the-skin",
     R"(<SKIN width="200" height="100"><PARAM_TEXT param_id="model.c[1].q"/><MODEL><PARAM id="zero" max="4" default="0"/><PARAM_LINK from="zero" to="model.n"/></MODEL></SKIN>
#model
<MODEL id="model"><PARAM id="n" max="4" default="2"/><COLLECTION id="c" count="2" max_count="4"><PARAM id="$item_id$.q"/></COLLECTION><PARAM_LINK from="n" to="c.count"/><EXPOSED_OBJECTS object_ids="n;c.count;c[1].q"/></MODEL>
#script
draw
timers 100
param model.n 3
timers 100
close
)"},
    {"nested-persistent-counts-saved-twice",
     R"(<SKIN width="200" height="100"><COLLECTION id="c" count="2" max_count="8" persistent="true"><COLLECTION id="$item_id$.i" item_name="j" count="2" max_count="8" persistent="true"><PARAM id="$j$.p" max="1" persistent="true"/></COLLECTION></COLLECTION></SKIN>
#script
count c 4
param c[2].i.count 3
param c[2].i[2].p 0.25
state
state
)"},
    {"foreach-over-another-collection-saved",
     R"(<SKIN width="200" height="100"><COLLECTION id="a" count="2" max_count="8" persistent="true"><PARAM id="$item_id$.v" max="1" persistent="true"/></COLLECTION><FOREACH id="f" collection_id="a" item_name="x"><COLLECTION id="$x$.k" count="1" max_count="8" persistent="true"><PARAM id="$item_id$.w" max="1" persistent="true"/></COLLECTION><PARAM_TEXT param_id="$a_x$.v"/></FOREACH><PARAM_TEXT param_id="f.count"/></SKIN>
#script
count a 4
param f[3].k.count 3
param f[3].k[2].w 0.5
param a[3].v 0.75
state
count a 1
count a 4
state
)"},
    {"animated-links-and-histories-in-items",
     R"(<SKIN width="300" height="200"><COLLECTION id="c" count="2" max_count="8"><PARAM id="$item_id$.q" max="1"/><PARAM id="$item_id$.a" max="1"/><PARAM_ANIMATED_LINK id="$item_id$.link" from="$item_id$.q" to="$item_id$.a" duration_ms="800"/><PARAM_ANIMATOR id="$item_id$.anim" param_id="$item_id$.q"/><CURVE_FROM_PARAM_OVER_TIME id="$item_id$.h" param_id="$item_id$.a" refresh_time_ms="20"/><SURFACE_FROM_CURVE_OVER_TIME id="$item_id$.s" curve_id="$item_id$.h" refresh_time_ms="40"/><ROW><CURVE_GRAPH curve_id="$item_id$.h" width="60" height="20"/><PARAM_TEXT param_id="$item_id$.a"/><SURFACE_COLORMAP_2DPLOT surface_id="$item_id$.s" width="40" height="20"/></ROW></COLLECTION><MODEL><PARAM id="n" type="integer" max="8" default="2"/><PARAM_ANIMATED_LINK from="n" to="c.count" duration_ms="600"/></MODEL></SKIN>
#script
param c[0].q 1
timers 300
param n 6
timers 700
param n 0
timers 400
param n 3
param c[2].q 1
timers 600
state
)"},
    {"values-between-steps",
     R"(<SKIN width="200" height="100"><PARAM id="n" type="integer" min="1" max="10" default="3"/><PARAM id="b" type="boolean" min="-1" max="1" default="1"/><PARAM id="e" type="enumeration" enum_values="a;b;c" max="2"/><COLUMN><PARAM_TEXT_EDIT_BOX param_id="n" width="60" height="20"/><PARAM_TEXT_EDIT_BOX param_id="model.show_peak" width="60" height="20"/><PARAM_TEXT param_id="b"/></COLUMN></SKIN>
#script
param n 7.5
param b 0.25
param e 1.5
param model.show_average 0.7
type 3 6.5
type 4 0.5
state
)"},
    {"counts-over-the-whole-range",
     R"(<SKIN width="200" height="100"><COLLECTION id="c" count="1" max_count="8192"><PARAM id="$item_id$.q" max="1" persistent="true"/></COLLECTION><COLLECTION id="d" count="1" persistent="true"><COLLECTION id="$item_id$.e" count="1"/></COLLECTION><PARAM_TEXT param_id="c.count"/></SKIN>
#script
count c 8192
count c 8193
count c -1
count d 4096
param d[4095].e.count 8192
count * 2
state
)"},
};

// Skins with a script that play the scene of each fault found in use so far: the plug-in menu
// from a right click and a Ctrl+click with a factory preset chosen in its sub-menu, tall lists
// at their ends, Ctrl+click after typing, undo after a gesture that removes its own item (typed
// and dragged), stored counts the collection refuses and values held for items and objects
// that cannot exist, nested items restored and reopened, an enumeration with a negative
// minimum, ranges written max-first, on/off records with an end that is not finite and host
// inputs off their steps, an editor larger than the screen, copy and paste in a type-in box,
// item errors beside the widget budget, a skin reloaded from a preset loaded by a button inside
// an item, the plug-in menu's commands with the settings dialogs and MIDI, and image widgets
// with the pictures of fuzz/images.
const struct
{
    const char* name;
    const char* text;
} kFaultScenes[] = {
    {"menu-submenu-from-right-and-ctrl-click",
     R"(<SKIN width="200" height="100"><TEXT value="graph" width="200" height="100"/></SKIN>
#script
draw
menu 0 1
rclick 0
menu 0 2
mclick 1 c
key down
key right
key return
menu 0 0
rclick 1 c
key escape
menu 0 3
mclick 0 c
state
)"},
    {"tall-menus-scroll",
     R"(<SKIN width="120" height="40"><PARAM id="e" type="enumeration" enum_values="a0;a1;a2;a3;a4;a5;a6;a7;a8;a9;b0;b1;b2;b3;b4;b5;b6;b7;b8;b9;c0;c1;c2;c3;c4;c5;c6;c7;c8;c9;d0;d1;d2;d3;d4;d5;d6;d7;d8;d9" max="39" persistent="true"/><INVISIBLE_PARAM_MENU_BUTTON param_id="e" width="120" height="40"/></SKIN>
#script
draw
list 1 39
key pagedown
key end
list 1 0
wheel 1 -5
menu 38
click 1
key home
rclick 1
state
)"},
    {"ctrl-click-after-typing",
     R"(<SKIN width="300" height="60"><TEMPLATE id="ACTION" action_id="" label=""><LAYER_STACK width="52" height="18"><TEXT value="$label$" width="52" height="18"/><INVISIBLE_ACTION_BUTTON action_id="$action_id$" width="52" height="18"/></LAYER_STACK></TEMPLATE><PARAM id="p" type="integer" min="0" max="10" default="7" persistent="true"/><ROW><PARAM_TEXT_EDIT_BOX param_id="p" width="60" height="20"/><ACTION action_id="Undo" label="Undo"/><ACTION action_id="Redo" label="Redo"/><TEXT value="beside" width="60" height="20"/></ROW></SKIN>
#script
draw
type 3 3
mclick 6 c
mclick 8 c
mclick 9 c
mclick 0 c
type 3 4
click 6
click 8
rclick 6
mclick 6 s
mclick 6 a
plugin undo
plugin redo
plugin undo
state
)"},
    {"undo-after-an-item-removes-itself",
     R"(<SKIN width="300" height="120"><COLUMN><COLLECTION id="c" count="3" max_count="8" persistent="true"><PARAM_TEXT_EDIT_BOX param_id="c.count" width="120" height="20"/></COLLECTION><PARAM_TEXT param_id="c.count" content="count {value}"/></COLUMN></SKIN>
#script
draw
type 1 1
plugin undo
type 1 5
plugin undo
plugin redo
type 2 1
type 1 2
plugin undo
plugin undo
plugin redo
state
)"},
    {"undo-after-a-knob-drag-removes-its-item",
     R"(<SKIN width="300" height="120"><COLUMN><COLLECTION id="c" count="4" max_count="8" persistent="true"><INVISIBLE_PARAM_BUTTON param_id="c.count" width="120" height="20"/><PARAM_TEXT param_id="c.count"/></COLLECTION></COLUMN><PARAM id="x" max="1" persistent="true"/><PARAM_TEXT_EDIT_BOX param_id="x" width="40" height="20"/></SKIN>
#script
draw
drag 4 0 -60
plugin undo
drag 1 0 40
type -1 0.5
plugin undo
plugin redo
wheel 3 4
plugin undo
state
)"},
    {"refused-stored-counts",
     R"(<SKIN width="200" height="100"><COLLECTION id="c" count="2" max_count="8" persistent="true"><COLLECTION id="$item_id$.i" item_name="j" count="2" max_count="8" persistent="true"><PARAM id="$j$.p" max="1" persistent="true"/></COLLECTION><PARAM id="$item_id$.p" max="1" persistent="true"/></COLLECTION></SKIN>
#script
param c[0].i[1].p 0.5
restore c.count 2.5
state
state
state
restore c.count abc
state
restore c[1].p =c[abc].p
state
restore c[1].p =c[-1].p
restore c[1].p =c[99999999].p
restore c[1].p =c[1].gone
state
state
close
open
)"},
    {"nested-items-restored-and-reopened",
     R"(<SKIN width="200" height="100"><COLLECTION id="c" count="1" max_count="8" persistent="true"><COLLECTION id="$item_id$.i" item_name="j" count="1" max_count="8" persistent="true"><PARAM id="$j$.v" max="4" type="integer" persistent="true"/></COLLECTION></COLLECTION><PARAM_TEXT param_id="c.count"/></SKIN>
#script
count c 3
param c[2].i.count 2
param c[2].i[1].v 3
state
close
state
open
restore c[2].i.count 3
state
)"},
    {"enumeration-with-a-negative-minimum",
     R"(<SKIN width="200" height="100"><PARAM id="e" type="enumeration" enum_values="Neg;Zero;Pos" min="-1" max="1" default="0" persistent="true"/><COLUMN><PARAM_TEXT param_id="e" width="80" height="20"/><PARAM_TEXT_EDIT_BOX param_id="e" width="80" height="20"/><INVISIBLE_PARAM_MENU_BUTTON param_id="e" width="80" height="20"/></COLUMN></SKIN>
#script
param e -1
draw
param e 1
type 2 Neg
type 2 Pos
type 2 -1
list 3 0
list 3 2
wheel 2 1
key down
key up
restore e -1
state
)"},
    {"ranges-written-max-first",
     R"(<SKIN width="200" height="100"><PARAM id="n" type="integer" min="5" max="1" default="5" persistent="true"/><PARAM id="b" type="boolean" min="20" max="10" default="20" persistent="true"/><PARAM id="r" min="1" max="-1" default="1" persistent="true"/><COLUMN><PARAM_TEXT_EDIT_BOX param_id="n" width="60" height="20"/><INVISIBLE_PARAM_TOGGLE_SWITCH param_id="b" width="60" height="20"/><PARAM_TEXT param_id="r"/></COLUMN></SKIN>
#script
draw
state
click 2
wheel 1 3
type 1 0
param n 2.5
param b 15
param r 0.5
restore n 9
restore b 10
drag 1 0 -40
key up
state
)"},
    {"on-off-with-an-infinite-end",
     R"(<SKIN width="200" height="100"><PARAM id="b" type="boolean" min="-inf" max="1" persistent="true"/><PARAM id="k" type="boolean" min="0" max="inf" persistent="true"/><PARAM id="t" type="integer" min="0" max="inf"/><COLUMN><INVISIBLE_PARAM_TOGGLE_SWITCH param_id="b" width="60" height="20"/><INVISIBLE_PARAM_BUTTON param_id="k" width="60" height="20"/><PARAM_TEXT param_id="t"/></COLUMN></SKIN>
#script
click 1
click 2
param b 0.5
param k 1e30
param t 2.5
input 1 0.37
input 2 nan
input 3 -inf
input 0 0.5
render 8 tone
timers 100
state
)"},
    {"editor-larger-than-the-screen",
     R"(<SKIN width="1400" height="1100"><PARAM id="e" type="enumeration" enum_values="a;b;c" max="2"/><INVISIBLE_PARAM_MENU_BUTTON param_id="e" width="20" height="20" h_position="1380" v_position="1080"/></SKIN>
#script
draw
click 0 1000 1000
list 1 2
rclick 1
mclick 0 c
close
open
)"},
    {"copy-and-paste-in-a-type-in-box",
     R"(<SKIN width="200" height="60"><PARAM id="p" max="100" persistent="true"/><COLUMN><PARAM_TEXT_EDIT_BOX param_id="p" width="80" height="20"/><PARAM_TEXT_EDIT_BOX param_id="p" width="80" height="20"/></COLUMN></SKIN>
#script
type 1 42
key c m
paste 2 7
paste 1 abc
click 1
key a m
key x m
key v m
key v m
key return
key left s
key tab
key backspace
state
)"},
    {"item-errors-beside-the-widget-budget",
     R"(<SKIN width="200" height="100"><COLLECTION id="c" count="1023" max_count="2048"><PARAM_TEXT param_id="nope"/></COLLECTION><REPEAT count="3"><TEXT value="x"/></REPEAT></SKIN>
#script
draw
count c 1024
reload
)"},
    {"skin-reloaded-from-a-preset-inside-an-item",
     R"(<SKIN width="200" height="100"><TEMPLATE id="ACTION" action_id="" label=""><LAYER_STACK width="52" height="18"><TEXT value="$label$" width="52" height="18"/><INVISIBLE_ACTION_BUTTON action_id="$action_id$" width="52" height="18"/></LAYER_STACK></TEMPLATE><COLLECTION id="c" count="2" max_count="4" persistent="true"><ROW><ACTION action_id="LoadPreset" label="Load"/><ACTION action_id="SavePreset" label="Save"/><INVISIBLE_PARAM_BUTTON param_id="c.count" width="20" height="20"/></ROW></COLLECTION></SKIN>
#script
plugin skin
panel 1
click 7
panel 1
click 5
panel 1
click 8
plugin globalskin
panel 1
click 10
state
)"},
    {"plugin-menu-settings-and-midi",
     R"(<SKIN width="240" height="100"><COLUMN><PARAM_TEXT param_id="midi.last_message.cc"/><PARAM_TEXT_EDIT_BOX param_id="model.db_range" width="80" height="20"/><PARAM_TEXT param_id="dsp.input1"/></COLUMN></SKIN>
#global
#script
cc 7 64
cc 64 127 5
draw
plugin settings 0 ok
plugin settings 1
plugin global 0 ok
plugin global 3
cc 7 100
cc 1 0 16
cc 64 127 2
plugin preset 0
plugin preset 5
plugin undo
plugin redo
plugin save 2
type 2 60
plugin load 2
plugin load 3
plugin about
hover 1
timers 900
hover 2 out
key escape
state
)"},
    {"image-widgets-with-pictures",
     R"(<SKIN width="300" height="200"><PARAM id="p" max="1" persistent="true"/><ROW><IMAGE image="back.png"/><IMAGE_PARAM_KNOB param_id="p" image="strip.png" images_count="4"/><IMAGE_PARAM_BUTTON param_id="p" image="strip.png" images_count="2"/><IMAGE_PARAM_SLIDER param_id="p" image="a.png" cursor_image="d.png"/><IMAGE image="c.png"/><IMAGE image="b.png"/></ROW></SKIN>
#script
draw
drag 2 0 -30
click 3
wheel 2 2
hover 4
drag 4 10 0
timers 200
state
)"},
};

// Every skin seed with the play script, the history skin with collections, and counts set by
// the script on the collections of a model.
// Calls write(name, contents) for every skin file of the factory data and of the tests.
template <class F> void ForEachSkinFile(F write)
{
    const char* const folders[] = {QUORVANE_FACTORY_SKINS, QUORVANE_TEST_SKINS};
    for (int folderIndex = 0; folderIndex < 2; ++folderIndex)
    {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folders[folderIndex], error))
        {
            if (entry.path().extension() != ".xml")
                continue;
            write("file" + std::to_string(folderIndex) + "_" + entry.path().filename().string(),
                  FileContents(entry.path().string()));
        }
    }
}

void WriteSkinScripts()
{
    int index = 0;
    for (const char* skin : kSkins)
        Write("skin_script", "skin" + std::to_string(index++),
              skin + std::string(kPlayScript) + kReopenScript);
    Write("skin_script", "counted", kCountedSkin);
    for (const auto& script : kScriptCases)
        Write("skin_script", script.name, script.text);
    for (const auto& script : kFaultScenes)
    {
        // A "#global" section holds the global settings of a user who mapped controllers.
        std::string text = script.text;
        const std::string global = "\n#global\n";
        const size_t at = text.find(global);
        if (at != std::string::npos)
            text.insert(at + global.size(), MappedControllersSettings());
        Write("skin_script", script.name, text);
    }
    ForEachSkinFile(
        [](const std::string& name, const std::string& contents)
        {
            Write("skin_script", name, contents + kPlayScript);
            Write("skin_script", name + "_used", contents + kUserScript);
            Write("skin_script", name + "_counted",
                  Inserted(contents, "</SKIN>", kCountedItems) + kCountScript);
            Write("skin_script", name + "_menus", contents + kMenuScript);
            Write("skin_script", name + "_stereo", contents + kStereoScript);
        });
    WriteHistoryScripts();
}

void WriteSkins()
{
    int index = 0;
    for (const char* skin : kSkins)
    {
        const std::string name = "skin" + std::to_string(index++);
        Write("skin", name, skin);
        Write("skin_parser", name, skin);
    }
    ForEachSkinFile(
        [](const std::string& name, const std::string& contents)
        {
            Write("skin", name, contents);
            Write("skin_parser", name, contents);
        });
    WriteSkinScripts();
    index = 0;
    for (const char* model : kModels)
    {
        const std::string name = "model" + std::to_string(index++);
        Write("plugin_model", name, model);
        Write("skin_parser", name, model);
    }
}

// Preset files as the editor's save command writes them: the state of a fresh instance, and
// one with every host parameter moved.
void WritePresetFiles()
{
    const std::string& folder = Fuzz::CTempFolder::Get();
    Platform::System::CScopedPreferencesFolder preferences(folder.c_str());
    Testing::CTestPluginConfig config(folder, (folder + "/data").c_str());
    std::unique_ptr<Audio::Plugin::CAudioPluginInternalsBase> core = MakeInstance(config);
    Testing::CTestHostParams host(*core);
    core->ConnectGUI(&host.GetInputs(), &host.GetOutputs());
    const std::string path = folder + "/seed.preset";
    for (const char* name : {"default", "changed"})
    {
        CXmlDataObject document("Preset", 0);
        if (!core->Serialize(document) || !document.SaveToFile(path.c_str()))
            std::exit(1);
        Write("preset_file", name, FileContents(path));
        auto& inputs = host.GetInputs();
        for (int p = 1; p < inputs.GetCount(); ++p)
        {
            auto& param = inputs.GetParam(p);
            param.SetValue(param.GetInfo().GetMax());
        }
        core->SetProgramName("Changed <&>");
    }
    core->DetachGUI();
}

// --- Math functions and formulas ------------------------------------------------------------

const char* const kFormulas[] = {
    "1 + 2 * 3",
    "-2^2 + 2^3^2 - 7 - 2 - 1",
    "3 > 2 and 1 = 1 or not (x <> 1) && y >= 2 || x <= .5",
    "max(sin(x), cos(y)) / min(sqrt(abs(x)), exp(log(2)))",
    "gain * curve(x) + surface(x, y) * offset - pi",
    "floor(x) + ceil(y) + round(x * y) + tanh(x) + sinh(y) + cosh(x) + tan(x)",
    "dsp.output1 * 2 + a..b - $v_2 + true - false",
    "'text' + #2020-01-01# + 10 % 3",
    "((((((((((x))))))))))",
    "-(-(x)) + !(!y)",
};

float Square(float x)
{
    return x * x;
}

template <class I> void WriteFunctions(const std::string& name, const char* member, const I* object)
{
    if (object == nullptr)
        return;
    for (int mode = 0; mode < 3; ++mode)
    {
        CXmlDataObject document("Functions", mode);
        Math::WriteMember(document, member, object);
        Write("math_registry", name + "_mode" + std::to_string(mode), Text(document));
    }
}

void WriteMath()
{
    int index = 0;
    for (const char* formula : kFormulas)
    {
        const std::string name = "formula" + std::to_string(index++);
        Write("formula", name, formula);
        std::unique_ptr<Math::IConstant> constant(Math::CreateConstantFromFormula(formula));
        WriteFunctions(name + "_constant", "constant", constant.get());
        std::unique_ptr<Math::IFunction> function(Math::CreateFunctionFromFormula(formula, "x"));
        WriteFunctions(name + "_function", "function", function.get());
        std::unique_ptr<Math::TIParametrizedFunction<Math::IBinaryFunction>> binary(
            Math::CreateParametrizedBinaryFunctionFromFormula(formula, "x", "y"));
        if (binary != nullptr)
            WriteFunctions(name + "_binary", "binaryFunction", binary->GetFunction());
    }
    Math::CNearestLUTFunction nearest(8, &Square, -1.0f, 1.0f);
    WriteFunctions<Math::IFunction>("lut_nearest", "function", &nearest);
    Math::CLinearLUTFunction linear(16, &Square, 0.0f, 4.0f);
    WriteFunctions<Math::IFunction>("lut_linear", "function", &linear);
    Math::CConstrainedSplineLUTFunction spline(5, &Square, -2.0f, 2.0f);
    WriteFunctions<Math::IFunction>("lut_spline", "function", &spline);
    Audio::DSP::Algorithm::CEnvelopeTransformFunction envelope;
    WriteFunctions<Math::IFunction>("envelope", "function", &envelope);
}

// --- Paths and texts -------------------------------------------------------------------------

void WriteTexts()
{
    const char* const texts[] = {
        "/home/user/Skins/../Skins/./dark.skin.xml\n/home/user\n_copy",
        "relative/path/file.txt\n/base/folder/\nx",
        "Velmora's Quorvane Pro (Stereo)\n \n-",
        "a*b?c[d]\n*?\nreplacement",
        "12.5e3 0x1F -7\n.\n,",
    };
    int index = 0;
    for (const char* text : texts)
        Write("paths_text", "text" + std::to_string(index++), text);
}

// Seeds of plughost's input in every container it reads: a few frames of 16-bit stereo (the
// AIFC mu-law one a byte a sample), whole and cut inside its audio, behind a chunk of each size
// of the placement table (none, 30 kB, 60 kB, 600 kB and 2 MiB, past any window a reader may
// keep), the header forms of AIFC and AU, the marks writers that cannot go back leave for a
// length not known, and headers cut inside their fields before the audio.
class CContainerSeed
{
public:
    static constexpr int kChannels = 2;
    static constexpr int kFrames = 48;

    // Appends count bytes of the value, big- or little-endian.
    static void Put(std::string& to, uint64_t value, int count, bool big)
    {
        for (int i = 0; i < count; ++i)
            to += static_cast<char>(value >> (8 * (big ? count - 1 - i : i)) & 0xFF);
    }
    // The frames: a sine in each channel, 16-bit samples (or mu-law bytes).
    static std::string Audio(bool big, bool mulaw = false)
    {
        std::string audio;
        for (int f = 0; f < kFrames; ++f)
            for (int c = 0; c < kChannels; ++c)
            {
                const int sample = static_cast<int>(12000 * std::sin(0.2 * (c + 1) * f));
                if (mulaw)
                    audio += static_cast<char>(0x80 ^ (f * 5 + c * 3));
                else
                    Put(audio, static_cast<uint16_t>(sample), 2, big);
            }
        return audio;
    }
    // A WAV format chunk's body: 16-bit PCM.
    static std::string Format(bool big)
    {
        std::string body;
        Put(body, 1, 2, big);
        Put(body, kChannels, 2, big);
        Put(body, 44100, 4, big);
        Put(body, 44100 * kChannels * 2, 4, big);
        Put(body, kChannels * 2, 2, big);
        Put(body, 16, 2, big);
        return body;
    }
    static std::string Chunk(const char* id, const std::string& body, bool big)
    {
        std::string chunk(id, 4);
        Put(chunk, body.size(), 4, big);
        chunk += body;
        if (body.size() % 2 != 0)
            chunk += '\0';
        return chunk;
    }
    // RIFF, RF64 or RIFX: fmt, a JUNK chunk of filler bytes, data.
    static std::string Wave(const char* id, size_t filler)
    {
        const bool big = std::strcmp(id, "RIFX") == 0;
        const bool rf64 = std::strcmp(id, "RF64") == 0;
        const std::string audio = Audio(big);
        std::string chunks;
        if (rf64)
        {
            std::string ds64;
            Put(ds64, 0, 8, false); // the RIFF size, set below
            Put(ds64, audio.size(), 8, false);
            Put(ds64, kFrames, 8, false);
            Put(ds64, 0, 4, false);
            chunks += Chunk("ds64", ds64, false);
        }
        chunks += Chunk("fmt ", Format(big), big);
        if (filler > 0)
            chunks += Chunk("JUNK", std::string(filler, '\0'), big);
        chunks += "data";
        Put(chunks, rf64 ? 0xFFFFFFFFu : audio.size(), 4, big);
        chunks += audio;
        std::string file(id, 4);
        Put(file, rf64 ? 0xFFFFFFFFu : 4 + chunks.size(), 4, big);
        file += "WAVE" + chunks;
        if (rf64)
            for (int i = 0; i < 8; ++i)
                file[20 + static_cast<size_t>(i)] =
                    static_cast<char>((file.size() - 8) >> (8 * i) & 0xFF);
        return file;
    }
    // Wave64: chunks named by GUIDs, sizes of 64 bits that count the chunk's own header.
    static std::string Guid(const char* letters)
    {
        static const char kRiffTail[] = "\x2E\x91\xCF\x11\xA5\xD6\x28\xDB\x04\xC1\x00\x00";
        static const char kTail[] = "\xF3\xAC\xD3\x11\x8C\xD1\x00\xC0\x4F\x8E\xDB\x8A";
        return std::string(letters, 4) +
               std::string(std::strcmp(letters, "riff") == 0 ? kRiffTail : kTail, 12);
    }
    static std::string Chunk64(const char* letters, const std::string& body, uint64_t size = 0)
    {
        std::string chunk = Guid(letters);
        Put(chunk, size != 0 ? size : 24 + body.size(), 8, false);
        chunk += body;
        chunk.append((8 - chunk.size() % 8) % 8, '\0');
        return chunk;
    }
    static std::string Wave64(size_t filler, uint64_t dataSize = 0)
    {
        std::string chunks = Chunk64("fmt ", Format(false));
        if (filler > 0)
            chunks += Chunk64("junk", std::string(filler, '\0'));
        chunks += Chunk64("data", Audio(false), dataSize);
        std::string file = Guid("riff");
        Put(file, 40 + chunks.size(), 8, false);
        return file + Guid("wave") + chunks;
    }
    // AIFF or AIFC (PCM, or mu-law): COMM, a filler chunk, SSND. frames and ssnd, where given,
    // are the sizes the header says.
    static std::string Aiff(bool aifc, size_t filler, bool mulaw = false, long long frames = -1,
                            long long ssnd = -1, uint32_t form = 0)
    {
        const std::string audio = Audio(true, mulaw);
        std::string comm;
        Put(comm, kChannels, 2, true);
        Put(comm, frames >= 0 ? static_cast<uint64_t>(frames) : kFrames, 4, true);
        Put(comm, 16, 2, true);
        comm += std::string("\x40\x0E\xAC\x44\0\0\0\0\0\0", 10); // 44100 as an 80-bit float
        if (aifc)
            comm += std::string(mulaw ? "ulaw" : "NONE") + std::string(2, '\0');
        std::string chunks;
        if (aifc)
            chunks += Chunk("FVER", std::string("\xA2\x80\x51\x40", 4), true);
        chunks += Chunk("COMM", comm, true);
        if (filler > 0)
            chunks += Chunk("FLLR", std::string(filler, '\0'), true);
        chunks += "SSND";
        Put(chunks, ssnd >= 0 ? static_cast<uint64_t>(ssnd) : 8 + audio.size(), 4, true);
        Put(chunks, 0, 8, true); // the offset and block size
        chunks += audio;
        std::string file = "FORM";
        Put(file, form != 0 ? form : 4 + chunks.size(), 4, true);
        return file + (aifc ? "AIFC" : "AIFF") + chunks;
    }
    // AU, ".snd" (big-endian) or "dns." (little-endian), an annotation of filler bytes.
    static std::string Au(bool big, size_t filler, uint32_t size = 0)
    {
        const std::string audio = Audio(big);
        std::string file = big ? ".snd" : "dns.";
        Put(file, 24 + filler, 4, big);
        Put(file, size != 0 ? size : audio.size(), 4, big);
        Put(file, 3, 4, big); // 16-bit PCM
        Put(file, 44100, 4, big);
        Put(file, kChannels, 4, big);
        return file + std::string(filler, '\0') + audio;
    }
    // CAF: desc, a free chunk of filler bytes, data (its edit count first).
    static std::string Caf(size_t filler, bool unknown = false)
    {
        const std::string audio = Audio(true);
        std::string desc;
        Put(desc, 0x40E5888000000000ull, 8, true); // 44100 as a 64-bit float
        desc += "lpcm";
        Put(desc, 0, 4, true); // big-endian integers
        Put(desc, kChannels * 2, 4, true);
        Put(desc, 1, 4, true);
        Put(desc, kChannels, 4, true);
        Put(desc, 16, 4, true);
        std::string file("caff\0\x01\0\0", 8);
        file += "desc";
        Put(file, desc.size(), 8, true);
        file += desc;
        if (filler > 0)
        {
            file += "free";
            Put(file, filler, 8, true);
            file += std::string(filler, '\0');
        }
        file += "data";
        Put(file, unknown ? ~uint64_t(0) : 4 + audio.size(), 8, true);
        Put(file, 0, 4, true);
        return file + audio;
    }
};

void WriteWaveInputs()
{
    using S = CContainerSeed;
    // The audio ends this many bytes short of its declared end: a cut inside the frames.
    const size_t kCut = S::kFrames / 2 * S::kChannels * 2 + 1;
    const struct
    {
        const char* name;
        size_t filler;
    } kPlaces[] = {
        {"none", 0}, {"30-kb", 30000}, {"60-kb", 60000}, {"600-kb", 600000}, {"2-mib", 2 << 20}};
    for (const auto& place : kPlaces)
    {
        const std::string files[][2] = {
            {"wav", S::Wave("RIFF", place.filler)},  {"rf64", S::Wave("RF64", place.filler)},
            {"rifx", S::Wave("RIFX", place.filler)}, {"wave64", S::Wave64(place.filler)},
            {"aiff", S::Aiff(false, place.filler)},  {"aifc", S::Aiff(true, place.filler)},
            {"caf", S::Caf(place.filler)},
        };
        for (const auto& file : files)
        {
            const std::string name = file[0] + "-chunk-" + place.name + "-before-the-audio";
            Write("wave_input", name, file[1]);
            Write("wave_input", name + "-cut", file[1].substr(0, file[1].size() - kCut));
        }
    }
    // The header forms beside the table's.
    Write("wave_input", "aifc-mulaw", S::Aiff(true, 0, true));
    Write("wave_input", "aifc-mulaw-cut",
          S::Aiff(true, 0, true).substr(0, S::Aiff(true, 0, true).size() - 7));
    Write("wave_input", "au-snd", S::Au(true, 0));
    Write("wave_input", "au-snd-annotated-cut",
          S::Au(true, 40).substr(0, S::Au(true, 40).size() - kCut));
    Write("wave_input", "au-dns", S::Au(false, 0));
    Write("wave_input", "au-dns-cut", S::Au(false, 0).substr(0, S::Au(false, 0).size() - kCut));
    // Marks of a length not known, as writers that cannot go back leave them: sox's AIFF (the
    // frames of 0x7F000000 bytes), zeros in AIFF, AU's and CAF's own, RF64 from a pipe.
    const long long soxFrames = 0x7F000000 / (S::kChannels * 2);
    Write("wave_input", "aiff-sox-pipe-mark-length-unknown",
          S::Aiff(false, 0, false, soxFrames, 8 + soxFrames * S::kChannels * 2, 0x7F000050));
    Write("wave_input", "aiff-zero-sizes-length-unknown", S::Aiff(false, 0, false, 0, 0, 0));
    Write("wave_input", "au-size-unknown", S::Au(true, 0, 0xFFFFFFFFu));
    Write("wave_input", "caf-data-size-unknown", S::Caf(0, true));
    // Headers cut inside their fields, before the audio.
    const struct
    {
        const char* name;
        std::string file;
        size_t at;
    } kCutHeaders[] = {
        {"aiff-cut-inside-comm", S::Aiff(false, 0), 12 + 8 + 9},
        {"aifc-cut-inside-the-ssnd-offset", S::Aiff(true, 0), 12 + 12 + 8 + 24 + 8 + 2},
        {"au-cut-inside-its-header", S::Au(true, 0), 17},
        {"caf-cut-inside-desc", S::Caf(0), 8 + 12 + 20},
        {"wave64-cut-inside-fmt", S::Wave64(0), 40 + 24 + 10},
        {"rifx-cut-inside-fmt", S::Wave("RIFX", 0), 12 + 8 + 6},
        {"wav-cut-inside-the-filler", S::Wave("RIFF", 30000), 12 + 24 + 8 + 1000},
    };
    for (const auto& header : kCutHeaders)
        Write("wave_input", header.name, header.file.substr(0, header.at));
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <seed folder>\n", argv[0]);
        return 2;
    }
    g_Folder = argv[1];
    WriteStateChunks();
    WriteDataObjects();
    WriteGlobalSettings();
    WriteFactoryPresets();
    WriteMath();
    WriteTexts();
    WriteSkins();
    WritePresetFiles();
    WriteWaveInputs();
    return 0;
}
