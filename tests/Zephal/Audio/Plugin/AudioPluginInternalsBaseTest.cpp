#include "Zephal/Audio/Plugin/AudioPluginInternalsBase.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <memory>
#include <cstring>
#include <string>
#include <vector>

#include "PluginCoreTestSupport.h"
#include "PluginsFilters/QuorvanePro.h"
#include "Support/FunctionCommand.h"
#include "Zephal/Audio/Plugin/AudioPluginInternals.h"
#include "Zephal/Serialization/MemDataObject.h"
#include "Zephal/Serialization/XmlDataObject.h"
#include "Zephal/Math/CurveFunctionPair.h"

using namespace Zephal;
using namespace Zephal::Audio::Plugin;
namespace DSP = Zephal::Audio::DSP;
using Zephal::Serialization::CXmlDataObject;
using Zephal::Testing::CTempPluginFolder;
using Zephal::Testing::CTestFilter;
using Zephal::Testing::CTestHostParams;
using Zephal::Testing::CTestPluginConfig;
using Zephal::Testing::ElementsAtDepth;

namespace
{

// Writes the core's state as XML text. The checks are EXPECT because an ASSERT can't be used in a
// function that returns a value; after a failure the text comes back empty or partial.
// SaveToString hands over an array that must be freed with delete[].
std::string ToXml(const CAudioPluginInternalsBase& core)
{
    CXmlDataObject document("Preset", 0);
    EXPECT_TRUE(core.Serialize(document));
    char* text = nullptr;
    EXPECT_TRUE(document.SaveToString(text));
    std::string result = text != nullptr ? text : "";
    delete[] text;
    return result;
}

bool LoadXml(CXmlDataObject& document, const std::string& text)
{
    return document.LoadFromMemory(text.data(), static_cast<int>(text.size()));
}

// Reads the text into the core and expects the core to accept it. A failing ASSERT leaves just
// this function, not the calling test, so the test goes on with the core as it was.
void Restore(CAudioPluginInternalsBase& core, const std::string& text)
{
    CXmlDataObject document("Preset", 0);
    ASSERT_TRUE(LoadXml(document, text));
    EXPECT_TRUE(core.DeSerialize(document));
}

// Gives each test a fresh temporary folder and a configuration that reads from it. m_Folder has to
// stay declared before m_Config: members are made in that order, and the configuration needs the
// folder's path. The cores are locals of the test bodies, so they are gone before the
// configuration they point to.
class AudioPluginInternalsBaseTest : public ::testing::Test
{
protected:
    AudioPluginInternalsBaseTest()
        : m_Config(m_Folder.GetPath(), (m_Folder.GetPath() + "/data").c_str())
    {
    }

    // The core takes over the filter and the editor; the tests keep at most a plain pointer to
    // them and don't delete them. The default argument is evaluated at each call, so two cores
    // don't share an editor. 50.0 is the refresh rate, and the null is the product info, which
    // makes the core use the filter's.
    CAudioPluginInternalsBase* NewCore(DSP::IFilter* filter, IPluginGUI* gui = new CNullPluginGUI())
    {
        return new CAudioPluginInternalsBase(filter, 50.0, gui, nullptr, &m_Config);
    }

    CTempPluginFolder m_Folder;
    CTestPluginConfig m_Config;
};

} // namespace

TEST_F(AudioPluginInternalsBaseTest, MonoAnalyzerGetsBypassInFrontOfItsParameters)
{
    std::unique_ptr<CAudioPluginInternalsBase> core(NewCore(new PluginsFilters::CQuorvanePro()));
    const auto& infos = core->GetInputParamInfos();
    // The filter's 20 parameters and the bypass.
    ASSERT_EQ(21, infos.GetCount());
    const DataModel::Objects::IConstParamInfo& bypass = *infos.Get(0);
    EXPECT_STREQ("Bypass", bypass.GetName());
    EXPECT_EQ(DataModel::Objects::IConstParamInfo::kBoolean, bypass.GetType());
    EXPECT_EQ(0.0f, bypass.GetMin());
    EXPECT_EQ(1.0f, bypass.GetMax());
    EXPECT_EQ(0.0f, bypass.GetDefault());
    char* text = nullptr;
    bypass.GetValueToText()->ValueToText(0.0f, &text);
    EXPECT_STREQ("Off", text);
    // ValueToText allocates a new text at each call, so the first is freed before the pointer is
    // used again.
    delete[] text;
    bypass.GetValueToText()->ValueToText(1.0f, &text);
    EXPECT_STREQ("On", text);
    delete[] text;
    // The shift by one: the filter's parameter 0 is the core's parameter 1.
    EXPECT_STREQ(core->GetFilter().GetInputParamInfos().Get(0)->GetName(), infos.Get(1)->GetName());
    // One input controller setting for each input parameter, the bypass included.
    EXPECT_EQ(21, core->GetMIDIController().GetInputCCSettings().GetCount());
    EXPECT_EQ(core->GetOutputParamInfos().GetCount(),
              core->GetMIDIController().GetOutputCCSettings().GetCount());
    EXPECT_STREQ("User", core->GetProgramName());
    EXPECT_TRUE(core->GetMIDIInputDefault().GetValue());
    EXPECT_EQ(128, core->GetHistory().GetMaxSteps());
}

TEST_F(AudioPluginInternalsBaseTest, FreshCoreWritesOnlyTheAlwaysPresentKeysInOrder)
{
    // No ConnectGUI here: without host parameters there are no values to save, which is why
    // "bypass" and "inputParams" are among the absent keys below.
    std::unique_ptr<CAudioPluginInternalsBase> core(NewCore(new PluginsFilters::CQuorvanePro()));
    const std::string xml = ToXml(*core);
    const char* order[] = {"<version>2</version>",
                           "<progName>User</progName>",
                           "<MIDIInputDefault>",
                           "<MIDIOutputDefault>",
                           "<GUI",
                           "<model",
                           "<AutomationOutputDefault>"};
    // Each key must be found at or after the one before it. "<GUI" and "<model" are left open
    // because the element may be written empty or with content.
    size_t last = 0;
    for (const char* key : order)
    {
        const size_t at = xml.find(key);
        ASSERT_NE(std::string::npos, at) << key << " in " << xml;
        EXPECT_GE(at, last) << key;
        last = at;
    }
    // The three settings lists are written just when their "default" flag is false; a fresh core
    // has the flags true.
    for (const char* absent : {"bypass", "inputParams", "MIDIInputSettings", "MIDIOutputSettings",
                               "AutomationOutputSettings"})
        EXPECT_EQ(std::string::npos, xml.find(absent)) << absent;
}

TEST_F(AudioPluginInternalsBaseTest, ConnectedCoreWritesTheFilterParametersWithoutTheBypass)
{
    std::unique_ptr<CAudioPluginInternalsBase> core(NewCore(new PluginsFilters::CQuorvanePro()));
    CTestHostParams host(*core);
    core->ConnectGUI(&host.GetInputs(), &host.GetOutputs());
    const DataModel::Objects::IConstParamInfo& first = *core->GetInputParamInfos().Get(1);
    // The maximum is a value the parameter can hold exactly, so it can be compared with == after
    // the trip through text.
    const float firstValue = first.GetMax();
    ASSERT_TRUE(core->SetInputParamValue(1, firstValue));
    ASSERT_TRUE(core->SetInputParamValue(0, 1.0f));

    CXmlDataObject document("Preset", 0);
    ASSERT_TRUE(core->Serialize(document));
    // -1 lies outside the bypass range of 0 to 1, so a value that was not read can't pass for a
    // real one.
    float bypass = -1.0f;
    EXPECT_TRUE(document.ReadFloat("bypass", bypass));
    EXPECT_EQ(1.0f, bypass);

    struct CReader : public Serialization::IDeSerialize
    {
        bool DeSerialize(const Serialization::IReadDataStream& stream) override
        {
            stream.ReadInt("paramCount", count);
            // Tries one key more than the 20 expected: if the bypass were also written into the
            // list, "param20" would exist and present would be 21.
            for (int i = 0; i < 21; ++i)
            {
                float value = 0.0f;
                if (stream.ReadFloat(("param" + std::to_string(i)).c_str(), value))
                {
                    ++present;
                    if (i == 0)
                        param0 = value;
                }
            }
            return true;
        }
        int count = 0;
        int present = 0;
        float param0 = 0.0f;
    } reader;
    ASSERT_TRUE(document.ReadObject("inputParams", reader));
    EXPECT_EQ(20, reader.count);
    EXPECT_EQ(20, reader.present);
    EXPECT_EQ(firstValue, reader.param0);
    // The host object is declared after the core and so is destroyed first; detaching ends the
    // connection while both still exist.
    core->DetachGUI();
}

TEST_F(AudioPluginInternalsBaseTest, ConnectionRecordReachesTheEditor)
{
    // Kept as a plain pointer for looking at the editor; the core owns it, so it is valid as long
    // as the core is.
    CNullPluginGUI* gui = new CNullPluginGUI();
    std::unique_ptr<CAudioPluginInternalsBase> core(NewCore(new CTestFilter(), gui));
    CTestHostParams host(*core);
    core->ConnectGUI(&host.GetInputs(), &host.GetOutputs());
    ASSERT_TRUE(gui->IsConnected());
    const CGUIConnections& seen = gui->GetConnections();
    // Compared as untyped addresses: the editor must be given the host's own object, not a copy of
    // it.
    EXPECT_EQ(&host.GetInputs(), static_cast<void*>(seen.GetInputParams()));
    // The cast picks the core's ISerializable part, whose address may differ from that of the core
    // itself.
    EXPECT_EQ(static_cast<Serialization::ISerializable*>(core.get()), seen.GetState());
    EXPECT_EQ(&core->GetHistory(), seen.GetHistory());
    EXPECT_EQ(&core->GetPresets(), seen.GetPresets());
    EXPECT_EQ(&core->GetModel(), seen.GetPluginModel());
    EXPECT_EQ(&core->GetMIDIInputDefault(), seen.GetMIDIInputDefault());
    EXPECT_EQ(&m_Config.GetFilePaths(), seen.GetDataPath());
    EXPECT_STREQ("Test Filter", seen.GetProductInfo()->GetName());
    // The model holds a connection record of its own, filled by the same ConnectGUI call and
    // emptied by the same DetachGUI call.
    EXPECT_EQ(seen.GetPresets(), core->GetModel().GetGUIConnections().GetPresets());
    core->DetachGUI();
    EXPECT_FALSE(gui->IsConnected());
    EXPECT_EQ(nullptr, gui->GetConnections().GetHistory());
    EXPECT_EQ(nullptr, core->GetModel().GetGUIConnections().GetHistory());
}

TEST_F(AudioPluginInternalsBaseTest, RestoreDefaultsAndProgramName)
{
    std::unique_ptr<CAudioPluginInternalsBase> core(NewCore(new CTestFilter()));
    CTestHostParams host(*core);
    core->ConnectGUI(&host.GetInputs(), &host.GetOutputs());
    // Moved away from their defaults first, so the restore below has something to undo.
    core->SetInputParamValue(2, 7.0f);
    core->SetInputParamValue(0, 1.0f);

    // No progName: "Default"; no bypass: off; no inputParams: every default.
    Restore(*core, "<Preset><version>2</version></Preset>");
    EXPECT_STREQ("Default", core->GetProgramName());
    EXPECT_EQ(0.0f, core->GetInputParamValue(0));
    EXPECT_EQ(-0.0f + 0.0f, core->GetInputParamValue(2));
    // Core index 1 was not touched above, so this is its default before and after; indices 0 and 2
    // are the ones that show the reset.
    EXPECT_EQ(0.5f, core->GetInputParamValue(1));
    EXPECT_EQ(10.0f, core->GetInputParamValue(3));

    // An empty progName element gives an empty name.
    Restore(*core, "<Preset><progName/></Preset>");
    // A missing element and an empty one differ: the first gives "Default", the second is taken as
    // written.
    EXPECT_STREQ("", core->GetProgramName());
}

TEST_F(AudioPluginInternalsBaseTest, RestoredValuesAreHeldToTheirRanges)
{
    std::unique_ptr<CAudioPluginInternalsBase> core(NewCore(new CTestFilter()));
    CTestHostParams host(*core);
    core->ConnectGUI(&host.GetInputs(), &host.GetOutputs());
    Restore(*core, "<Preset><bypass>5</bypass><inputParams><paramCount>3</paramCount>"
                   "<param0>1e9</param0><param1>nan</param1><param2>-50</param2>"
                   "</inputParams></Preset>");
    // Read with the shift by one: the bypass 5 is held to 1, param0 = 1e9 becomes index 1 at its
    // maximum 1, param1 = nan becomes index 2 at its default 0, and param2 = -50 becomes index 3
    // at its minimum 0.
    EXPECT_EQ(1.0f, core->GetInputParamValue(0));
    EXPECT_EQ(1.0f, core->GetInputParamValue(1));
    EXPECT_EQ(0.0f, core->GetInputParamValue(2)); // NaN: the default
    EXPECT_EQ(0.0f, core->GetInputParamValue(3));
    // Extra values are ignored; missing ones take their defaults.
    Restore(*core, "<Preset><inputParams><param0>0.25</param0><param7>3</param7>"
                   "</inputParams></Preset>");
    // param0 is index 1. Index 3 stood at 0 after the first restore and has no entry here, so it
    // goes to its default 10 and does not keep its old value.
    EXPECT_EQ(0.25f, core->GetInputParamValue(1));
    EXPECT_EQ(10.0f, core->GetInputParamValue(3));
}

TEST_F(AudioPluginInternalsBaseTest, StateRoundTripThroughXmlTextIsExact)
{
    std::unique_ptr<PluginsFilters::CQuorvanePro> probe(new PluginsFilters::CQuorvanePro());
    // release() hands the filter to the core, so it has one owner and is not deleted twice.
    std::unique_ptr<CAudioPluginInternalsBase> core(NewCore(probe.release()));
    CTestHostParams host(*core);
    core->ConnectGUI(&host.GetInputs(), &host.GetOutputs());
    const int count = core->GetInputParamInfos().GetCount();
    std::vector<float> wanted(count);
    for (int i = 0; i < count; ++i)
    {
        const DataModel::Objects::IConstParamInfo& info = *core->GetInputParamInfos().Get(i);
        // A value that needs every digit of a float, inside the range.
        float value = info.GetMin() + (info.GetMax() - info.GetMin()) * (0.1f + 0.0371f * i);
        // The fraction runs from 0.1 at i = 0 to 0.1 + 0.0371 * 20 = 0.842 at i = 20, so real
        // values stay inside their range. Other types have steps and would round such a value, so
        // they take their maximum.
        if (info.GetType() != DataModel::Objects::IConstParamInfo::kReal)
            value = info.GetMax();
        core->SetInputParamValue(i, value);
        // What the core holds after setting is the reference, not the value passed in, as the core
        // may adjust it.
        wanted[i] = core->GetInputParamValue(i);
    }
    // Letters outside ASCII and the characters XML must escape, so both encoding and escaping are
    // covered.
    core->SetProgramName("Grüße & <friends>");
    // With the flag at true the settings list would not be written, and the number 42 below would
    // be lost.
    core->GetMIDIInputDefault().SetValue(false);
    core->GetMIDIController().GetInputCCSettings().Get(3)->SetNumber(42);

    const std::string xml = ToXml(*core);
    EXPECT_EQ(xml, ToXml(*core)); // writing twice gives the same document

    // Everything saved is changed before the restore; otherwise a restore that did nothing would
    // pass.
    for (int i = 0; i < count; ++i)
        core->SetInputParamValue(i, core->GetInputParamInfos().Get(i)->GetDefault());
    core->SetProgramName("other");
    core->GetMIDIInputDefault().SetValue(true);
    core->GetMIDIController().GetInputCCSettings().Get(3)->SetNumber(1);

    Restore(*core, xml);
    // Compared without a tolerance: the text must carry enough digits to give back the same float.
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(wanted[i], core->GetInputParamValue(i)) << i;
    EXPECT_STREQ("Grüße & <friends>", core->GetProgramName());
    EXPECT_FALSE(core->GetMIDIInputDefault().GetValue());
    EXPECT_EQ(42, core->GetMIDIController().GetInputCCSettings().Get(3)->GetNumber());
    EXPECT_EQ(xml, ToXml(*core));
}

TEST_F(AudioPluginInternalsBaseTest, VersionOneDocumentLeavesAutomationToTheGlobalSettings)
{
    std::unique_ptr<CAudioPluginInternalsBase> core(NewCore(new CTestFilter()));
    // Set to false first, so the true expected after the version 1 document must come from the
    // restore. That document says 0, yet its entry is not taken; the same entry in a version 2
    // document is.
    core->GetAutomationOutputDefault().SetValue(false);
    Restore(*core, "<Preset><version>1</version>"
                   "<AutomationOutputDefault>0</AutomationOutputDefault></Preset>");
    EXPECT_TRUE(core->GetAutomationOutputDefault().GetValue());
    Restore(*core, "<Preset><version>2</version>"
                   "<AutomationOutputDefault>0</AutomationOutputDefault></Preset>");
    EXPECT_FALSE(core->GetAutomationOutputDefault().GetValue());
}

TEST_F(AudioPluginInternalsBaseTest, MIDIInputSettingsFollowTheGlobalOnesOnlyWhileDefault)
{
    std::unique_ptr<CAudioPluginInternalsBase> core(NewCore(new CTestFilter()));
    CAudioPluginDefaultSettings& global = m_Config.GetDefaultSettings();
    // A reference to the instance's live list, so later changes show through it without asking
    // again.
    auto& instance = core->GetMIDIController().GetInputCCSettings();

    CMIDICCSettings changed;
    // A separate copy: editing it affects neither the instance nor the global settings until it is
    // handed to SetInputCCSettings.
    changed.AssignFrom(instance);
    changed.Get(1)->SetNumber(99);
    global.SetInputCCSettings(changed);
    // Nothing was called on the core. Its flag is still true, so it took the new global list by
    // itself.
    EXPECT_EQ(99, instance.Get(1)->GetNumber());

    core->GetMIDIInputDefault().SetValue(false);
    changed.Get(1)->SetNumber(77);
    global.SetInputCCSettings(changed);
    // The flag is now false, so the instance keeps 99 while the global list moves on to 77.
    EXPECT_EQ(99, instance.Get(1)->GetNumber());

    // A document whose flag is false but without its list keeps the global list.
    Restore(*core, "<Preset><MIDIInputDefault>0</MIDIInputDefault></Preset>");
    EXPECT_FALSE(core->GetMIDIInputDefault().GetValue());
    // 77 and not 99: with no list in the document the instance falls back to the current global
    // list, even though its flag stays false.
    EXPECT_EQ(77, instance.Get(1)->GetNumber());
}

TEST_F(AudioPluginInternalsBaseTest, WithoutAnEditorTheGUIKeyIsSkippedBothWays)
{
    std::unique_ptr<CAudioPluginInternalsBase> core(NewCore(new CTestFilter(), nullptr));
    CTestHostParams host(*core);
    core->ConnectGUI(&host.GetInputs(), &host.GetOutputs());
    const std::string xml = ToXml(*core);
    EXPECT_EQ(std::string::npos, xml.find("<GUI"));
    EXPECT_NE(std::string::npos, xml.find("<model"));
    // Restore expects success, so an editor entry that nobody can use is passed over and does not
    // make the document fail.
    Restore(*core, "<Preset><GUI><useDefault>0</useDefault></GUI></Preset>");
    core->DetachGUI();
}

// A process without a UI thread runs the null editor: the skinned editor's entry it restored
// comes back unchanged in every state it saves, also after undo steps, and a state without
// "GUI" leaves it nothing.
TEST_F(AudioPluginInternalsBaseTest, TheNullEditorKeepsTheEditorStateItWasGiven)
{
    // Compared later as plain text, so it must be spelled exactly as the writer spells it, down to
    // the blank in the empty stringStates element.
    const std::string entry = "<GUI><useDefault>0</useDefault><skinFile>Skins/dark.xml</skinFile>"
                              "<version>2</version><state><version>1</version>"
                              "<paramStates><count>1</count><param0><id>gain</id>"
                              "<value>0.25</value></param0></paramStates><stringStates />"
                              "</state></GUI>";
    // Cuts the "GUI" element out of a saved state: an empty string when there is none, otherwise
    // the text from "<GUI" to the end of its closing tag.
    auto entryOf = [](const std::string& xml)
    {
        const size_t begin = xml.find("<GUI");
        const size_t end = xml.find("</GUI>");
        if (begin == std::string::npos)
            return std::string();
        // No closing tag means an empty element, cut after its "/>": for "<GUI />" the "/>" is at
        // offset 5, and 5 + 2 gives the 7 characters.
        if (end == std::string::npos)
            return xml.substr(begin, xml.find("/>", begin) + 2 - begin);
        // 6 is the length of "</GUI>".
        return xml.substr(begin, end + 6 - begin);
    };

    std::unique_ptr<CAudioPluginInternalsBase> core(NewCore(new CTestFilter()));
    CTestHostParams host(*core);
    core->ConnectGUI(&host.GetInputs(), &host.GetOutputs());
    EXPECT_EQ("<GUI />", entryOf(ToXml(*core)));

    Restore(*core, "<Preset><progName>P</progName>" + entry + "</Preset>");
    const std::string saved = ToXml(*core);
    EXPECT_EQ(entry, entryOf(saved));
    Restore(*core, saved);
    // Compares the whole document, so a second save and restore changes nothing else either.
    EXPECT_EQ(saved, ToXml(*core));

    Serialization::IHistoryManager& history = core->GetHistory();
    // Undo and redo pass the state through the core's reader and writer again, so the entry has to
    // survive those trips too.
    history.PushState();
    core->SetInputParamValue(3, 20.0f);
    history.PushState();
    history.Undo();
    EXPECT_EQ(entry, entryOf(ToXml(*core)));
    history.Redo();
    EXPECT_EQ(entry, entryOf(ToXml(*core)));

    Restore(*core, "<Preset><progName>P</progName></Preset>");
    EXPECT_EQ("<GUI />", entryOf(ToXml(*core)));
    core->DetachGUI();
}

TEST_F(AudioPluginInternalsBaseTest, PublishOutputsCopiesOnlyWhatChanged)
{
    CTestFilter* filter = new CTestFilter();
    // Set before the core is made, because the core takes its first copy of the curve then; that
    // copy is the 1.0 checked below.
    filter->SetCurve(1.0f, false);
    std::unique_ptr<CAudioPluginInternalsBase> core(NewCore(filter));
    auto& curve = core->GetOutputCurves().GetHolder(0);
    auto& text = core->GetOutputStrings().GetHolder(0);
    int curveNotes = 0;
    int textNotes = 0;
    Testing::CFunctionCommand onCurve([&] { ++curveNotes; });
    Testing::CFunctionCommand onText([&] { ++textNotes; });
    curve.GetValueChangedEvent().AddListener(onCurve);
    text.GetValueChangedEvent().AddListener(onText);

    // A clean curve keeps its copy; the unchanged (null) string is not announced, even at the
    // first publication.
    filter->SetCurve(2.0f, false);
    core->PublishOutputs();
    EXPECT_EQ(0, curveNotes);
    EXPECT_EQ(0, textNotes);
    // GetValue answers a new function that the caller owns.
    std::unique_ptr<Math::IFunction> copy(curve.GetValue());
    EXPECT_EQ(1.0f, copy->Evaluate(0.0f));

    filter->SetCurve(3.0f, true);
    filter->SetString("peak");
    core->PublishOutputs();
    EXPECT_EQ(1, curveNotes);
    EXPECT_EQ(1, textNotes);
    // Publishing the curve also clears the filter's dirty flag, so the next call has nothing to
    // copy.
    EXPECT_FALSE(filter->IsCurveDirty());
    copy.reset(curve.GetValue());
    EXPECT_EQ(3.0f, copy->Evaluate(0.0f));
    char* value = text.GetValue();
    EXPECT_STREQ("peak", value);
    // The string holder also hands out a copy, here an array for delete[].
    delete[] value;

    // A publication with nothing new must not notify again.
    core->PublishOutputs();
    EXPECT_EQ(1, curveNotes);
    EXPECT_EQ(1, textNotes);

    // Going from "peak" to null is a change like others: it is announced, and the holder then
    // answers null.
    filter->SetString(nullptr);
    core->PublishOutputs();
    EXPECT_EQ(2, textNotes);
    EXPECT_EQ(nullptr, text.GetValue());

    // The two listeners are destroyed before the core, as they are declared after it, so they are
    // taken off the events first.
    curve.GetValueChangedEvent().RemoveListener(&onCurve);
    text.GetValueChangedEvent().RemoveListener(&onText);
}

// Curves are copied for their readers only: a curve nobody listens to (no editor open) stays
// dirty in the filter, and the first publication after a reader subscribes brings it, whether or
// not it changed again since.
TEST_F(AudioPluginInternalsBaseTest, PublishOutputsCopiesACurveOnlyForItsReaders)
{
    CTestFilter* filter = new CTestFilter();
    filter->SetCurve(1.0f, false);
    // The core's first copy is 1.0; it is what the holder shows until a reader subscribes.
    std::unique_ptr<CAudioPluginInternalsBase> core(NewCore(filter));
    auto& curve = core->GetOutputCurves().GetHolder(0);
    int notes = 0;
    Testing::CFunctionCommand onCurve([&] { ++notes; });
    enum EListen
    {
        kKeep,
        kSubscribe,
        kUnsubscribe
    };
    // The steps build on one another and can't be reordered. The curve reaches 3 unread, so the
    // first subscriber gets 3 and misses 2; after it leaves, the holder stays at 4 while the
    // filter goes to 5, which the next subscriber gets.
    const struct
    {
        const char* step;
        EListen listen;
        float value;   // the filter's curve before the publication (NaN: left as it is)
        float held;    // what a reader copies from the holder after it
        int notes;     // notifications so far
        bool dirty;    // the filter's flag after it
        bool listened; // what the core tells the filter before its refresh
    } steps[] = {
        {"nobody listens: no copy, the curve stays dirty", kKeep, 2.0f, 1.0f, 0, true, false},
        {"a second refresh nobody reads", kKeep, 3.0f, 1.0f, 0, true, false},
        {"a reader comes: the curve it missed, unchanged since", kSubscribe, NAN, 3.0f, 1, false,
         true},
        {"the reader follows each refresh", kKeep, 4.0f, 4.0f, 2, false, true},
        {"the reader leaves: copies stop", kUnsubscribe, 5.0f, 4.0f, 2, true, false},
        {"a reader comes back", kSubscribe, NAN, 5.0f, 3, false, true},
    };
    for (const auto& s : steps)
    {
        SCOPED_TRACE(s.step);
        if (s.listen == kSubscribe)
            curve.GetValueChangedEvent().AddListener(onCurve);
        else if (s.listen == kUnsubscribe)
            curve.GetValueChangedEvent().RemoveListener(&onCurve);
        EXPECT_EQ(s.listened, core->IsAnyOutputCurveListened());
        // NaN compares unequal to everything, itself included, so it has to be tested with isnan.
        // Skipping SetCurve leaves both the value and the dirty flag from the step before.
        if (!std::isnan(s.value))
            filter->SetCurve(s.value, true);
        // The answer is true even in the steps where no curve is copied.
        EXPECT_TRUE(core->PublishOutputs());
        // Reading the value does not count as listening: without a subscription this answers the
        // older copy.
        std::unique_ptr<Math::IFunction> copy(curve.GetValue());
        EXPECT_EQ(s.held, copy->Evaluate(0.0f));
        EXPECT_EQ(s.notes, notes);
        EXPECT_EQ(s.dirty, filter->IsCurveDirty());
    }
    // The last step leaves the listener subscribed, and it is destroyed before the core.
    curve.GetValueChangedEvent().RemoveListener(&onCurve);
}

TEST_F(AudioPluginInternalsBaseTest, OwnClockFollowsSampleRateAndGlobalRefreshRate)
{
    std::unique_ptr<CAudioPluginInternalsBase> core(NewCore(new CTestFilter()));
    bool reset = true;
    core->SetSampleRate(48000.0, reset);
    DSP::IOutputDataSync& sync = core->GetOutputDataSync();
    EXPECT_TRUE(sync.IsDue());
    // The clock is due right after the sample rate is set, so the count starts from a restart.
    sync.Restart();
    EXPECT_FALSE(sync.IsDue());
    // At 48000 samples a second and 50 refreshes a second the period is 48000 / 50 = 960 samples:
    // 959 are one short, and one more makes it due.
    core->AddProcessedSamples(959);
    EXPECT_FALSE(sync.IsDue());
    core->AddProcessedSamples(1);
    EXPECT_TRUE(sync.IsDue());

    m_Config.GetDefaultSettings().SetOutputRefreshRate(100.0);
    // A change of the global rate reaches the clock of a core that already exists. The period
    // becomes 48000 / 100 = 480 samples.
    EXPECT_EQ(100.0, sync.GetRefreshRate());
    sync.Restart();
    core->AddProcessedSamples(480);
    EXPECT_TRUE(sync.IsDue());
}

// A filter with a clock of its own: the core counts nothing and answers the filter's clock.
class CClockedTestFilter : public CTestFilter
{
public:
    // A clone starts with a new clock and does not share or copy this one.
    IFilter* Clone() const override { return new CClockedTestFilter(); }
    DSP::IOutputDataSync* GetOutputDataSync() override { return &clock; }
    DSP::COutputDataSync clock;
};

// Counting a block's samples and taking the clock in one call: the clock answered is the one
// GetOutputDataSync answers, and only the core's own clock counts the samples.
TEST_F(AudioPluginInternalsBaseTest, CountedSamplesReachTheClockInForce)
{
    struct SCase
    {
        const char* name;
        bool filterClock;
    } cases[] = {{"the core's own clock", false}, {"the filter's clock", true}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Kept beside the core, which owns the filter, so the test can set and read the filter's
        // clock directly.
        CClockedTestFilter* clocked = c.filterClock ? new CClockedTestFilter() : nullptr;
        std::unique_ptr<CAudioPluginInternalsBase> core(
            NewCore(clocked != nullptr ? clocked : new CTestFilter()));
        bool reset = true;
        core->SetSampleRate(48000.0, reset);
        if (clocked != nullptr)
        {
            // The same rates as the core's own clock, so the period is 960 samples here too. That
            // this clock is not due later shows that it was not fed, not that its period is
            // longer.
            clocked->clock.SetSampleRate(48000.0);
            clocked->clock.SetRefreshRate(50.0);
        }
        DSP::IOutputDataSync& inForce = core->GetOutputDataSync();
        // Starts the count from zero; 959 and then 1 sample add up to exactly one period.
        inForce.Restart();
        DSP::IOutputDataSync& counted = core->CountProcessedSamples(959);
        EXPECT_EQ(&inForce, &counted);
        EXPECT_FALSE(counted.IsDue());
        core->CountProcessedSamples(1);
        // 960 samples are the own clock's period at 48 kHz and 50 refreshes a second; the
        // filter's clock counts only what its filter counts.
        EXPECT_EQ(!c.filterClock, counted.IsDue());
        if (clocked != nullptr)
        {
            EXPECT_EQ(0, clocked->clock.GetCounter());
        }
    }
}

TEST_F(AudioPluginInternalsBaseTest, IncomingCCSetsTheMappedParameter)
{
    std::unique_ptr<CAudioPluginInternalsBase> core(NewCore(new CTestFilter()));
    CTestHostParams host(*core);
    core->ConnectGUI(&host.GetInputs(), &host.GetOutputs());
    IMIDICCSetting& setting = *core->GetMIDIController().GetInputCCSettings().Get(2);
    // Channel 0 in a setting accepts a message from other channels: the one sent below comes on
    // channel 3.
    setting.SetChannel(0);
    setting.SetNumber(7);
    setting.SetMin(-10.0f);
    setting.SetMax(10.0f);
    setting.SetCurve(Math::kLinearCurveCode);
    setting.Enable(true);
    EXPECT_EQ(1, core->MapInputCC(3, 7, 127));
    // The highest controller value, 127, gives the setting's maximum on the linear curve.
    EXPECT_EQ(10.0f, core->GetInputParamValue(2));
    setting.SetChannel(2);
    // The setting now wants channel 2, so a message on channel 3 is not taken. Value 0 would have
    // mapped to -10, so the 10 still held shows that nothing was set.
    EXPECT_EQ(0, core->MapInputCC(3, 7, 0));
    EXPECT_EQ(10.0f, core->GetInputParamValue(2));
    core->DetachGUI();
}

// A stored state is read only when it is an instance state document: root "Preset", and a
// "version" this core reads when there is one (none and 0 are the oldest kind, 1 the one
// without automation settings, 2 the current one). Anything else is refused before it is read.
TEST(AudioPluginStateDocumentTest, OnlyAStateOfAKnownVersionIsAState)
{
    // The pairs mark the edges of the rule. Blanks around the number and a leading zero are
    // accepted, but a sign, a fraction, an exponent or a hexadecimal prefix is not. 4294967298 is
    // 2^32 + 2, which would pass as 2 if it were cut to 32 bits. The root name is compared with
    // its case, so "preset" is refused.
    const struct
    {
        const char* text;
        bool state;
    } cases[] = {
        {"<Preset/>", true},
        {"<Preset><progName>x</progName></Preset>", true},
        {"<Preset><version>0</version></Preset>", true},
        {"<Preset><version>1</version></Preset>", true},
        {"<Preset><version>2</version><progName>x</progName></Preset>", true},
        {"<Preset><version>3</version></Preset>", false},
        {"<Preset><version>-1</version></Preset>", false},
        {"<Preset><version>two</version></Preset>", false},
        {"<Preset><version></version></Preset>", false},
        // A whole number written as one, blanks around it aside: not read by its first digits.
        {"<Preset><version> 2\n</version></Preset>", true},
        {"<Preset><version>02</version></Preset>", true},
        {"<Preset><version>1.5</version></Preset>", false},
        {"<Preset><version>2x</version></Preset>", false},
        {"<Preset><version>2abc</version></Preset>", false},
        {"<Preset><version>2e0</version></Preset>", false},
        {"<Preset><version>0x2</version></Preset>", false},
        {"<Preset><version>2.5</version></Preset>", false},
        {"<Preset><version>0x3</version></Preset>", false},
        {"<Preset><version>+2</version></Preset>", false},
        {"<Preset><version>-0</version></Preset>", false},
        {"<Preset><version>9</version></Preset>", false},
        {"<Preset><version>2 2</version></Preset>", false},
        {"<Preset><version> </version></Preset>", false},
        {"<Preset><version>4294967298</version></Preset>", false},
        {"<Preset><version><a>2</a></version></Preset>", false},
        {"<Other><a>1</a></Other>", false},
        {"<Other><version>2</version><progName>x</progName></Other>", false},
        {"<preset/>", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        CXmlDataObject document("Preset", 0);
        // The refused texts must load as well: they are valid XML, and it is IsStateDocument that
        // turns them down.
        ASSERT_TRUE(document.LoadFromMemory(c.text, static_cast<int>(std::strlen(c.text))));
        EXPECT_EQ(c.state, CAudioPluginInternalsBase::IsStateDocument(document));
    }
}

// A setting's range is a float range of any size: the mapping is computed in double and held
// to the parameter's range ("Tilt": -10 .. 10, written either way round), and a value that is
// not finite is never stored, so the next saved state holds only values the parameter can take
// back.
TEST_F(AudioPluginInternalsBaseTest, IncomingCCIsHeldToTheParameterRange)
{
    const float inf = std::numeric_limits<float>::infinity();
    // Inside the parameter's range and equal to neither its default 0 nor a limit, so a write of
    // another value would show.
    const float unchanged = 3.0f;
    // With -FLT_MAX to FLT_MAX the span is twice FLT_MAX, which overflows a float but not a
    // double. Controller value 64 lies at 64 / 127, about 0.504, so the result is about 0.008 of
    // FLT_MAX and is held to 10. With infinite ends there is no finite result, and the parameter
    // keeps its 3.
    const struct
    {
        float min, max;
        int value;
        float expected;
    } cases[] = {
        {-FLT_MAX, FLT_MAX, 64, 10.0f},   {-FLT_MAX, FLT_MAX, 0, -10.0f},
        {FLT_MAX, -FLT_MAX, 127, -10.0f}, {-20.0f, 20.0f, 127, 10.0f},
        {-5.0f, 5.0f, 127, 5.0f},         {-5.0f, 5.0f, 0, -5.0f},
        {-inf, inf, 64, unchanged},       {inf, inf, 127, unchanged},
    };
    // Run for both ways the filter can state its range, since the limits must hold whichever end
    // comes first.
    for (const bool maxFirst : {false, true})
        for (const auto& c : cases)
        {
            SCOPED_TRACE(maxFirst ? "range written maximum first" : "range written minimum first");
            std::unique_ptr<CAudioPluginInternalsBase> core(
                NewCore(new CTestFilter(nullptr, maxFirst)));
            CTestHostParams host(*core);
            core->ConnectGUI(&host.GetInputs(), &host.GetOutputs());
            ASSERT_TRUE(core->SetInputParamValue(2, unchanged));
            IMIDICCSetting& setting = *core->GetMIDIController().GetInputCCSettings().Get(2);
            setting.SetChannel(0);
            setting.SetNumber(7);
            setting.SetMin(c.min);
            setting.SetMax(c.max);
            setting.SetCurve(Math::kLinearCurveCode);
            setting.Enable(true);
            core->MapInputCC(1, 7, c.value);
            EXPECT_EQ(c.expected, core->GetInputParamValue(2))
                << c.min << " " << c.max << " " << c.value;

            // The saved state brings the same value back.
            CXmlDataObject document("Preset", 0);
            ASSERT_TRUE(core->Serialize(document));
            char* text = nullptr;
            ASSERT_TRUE(document.SaveToString(text));
            CXmlDataObject loaded("Preset", 0);
            ASSERT_TRUE(loaded.LoadFromMemory(text, static_cast<int>(std::strlen(text))));
            delete[] text;
            // A second core starts from defaults, so the value checked on it can have come just
            // from the document, also in the cases where the first core kept its 3.
            std::unique_ptr<CAudioPluginInternalsBase> other(
                NewCore(new CTestFilter(nullptr, maxFirst)));
            CTestHostParams otherHost(*other);
            other->ConnectGUI(&otherHost.GetInputs(), &otherHost.GetOutputs());
            // The result is not looked at here; the value checked next shows whether the parameter
            // was restored.
            other->DeSerialize(loaded);
            EXPECT_EQ(c.expected, other->GetInputParamValue(2)) << c.min << " " << c.max;
            other->DetachGUI();
            core->DetachGUI();
        }
}

// "Size" (0 .. 100) is stepped: whatever sets it, a value between two steps is the step it
// rounds to (halfway, the upper one), as the master bypass is on or off. The core's own
// setters: a value set by the editor or a legacy preset, a MIDI controller, and the state
// document (the reader of the host's chunk and of preset files).
TEST_F(AudioPluginInternalsBaseTest, ASteppedParameterTakesTheNearestStepWhateverSetsIt)
{
    enum ESetter
    {
        kSetValue,
        kController,
        kDocument
    };
    const struct
    {
        ESetter setter;
        int index;
        float value, expected;
    } cases[] = {
        {kSetValue, 3, 41.5f, 42.0f},   {kSetValue, 3, 41.4f, 41.0f},    {kSetValue, 0, 0.5f, 1.0f},
        {kController, 3, 12.5f, 13.0f}, {kController, 3, 99.7f, 100.0f}, {kDocument, 3, 7.5f, 8.0f},
        {kDocument, 0, 0.5f, 1.0f},     {kDocument, 2, 7.25f, 7.25f}, // "Tilt" has no steps
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.setter) + " " + std::to_string(c.index) + " " +
                     std::to_string(c.value));
        std::unique_ptr<CAudioPluginInternalsBase> core(NewCore(new CTestFilter()));
        CTestHostParams host(*core);
        core->ConnectGUI(&host.GetInputs(), &host.GetOutputs());
        // The three ways must agree, so one table serves them and the same check follows the
        // switch.
        switch (c.setter)
        {
        case kSetValue:
            ASSERT_TRUE(core->SetInputParamValue(c.index, c.value));
            break;
        case kController:
        {
            IMIDICCSetting& setting = *core->GetMIDIController().GetInputCCSettings().Get(c.index);
            setting.SetChannel(0);
            setting.SetNumber(7);
            // With minimum and maximum equal, the mapping gives that value whatever the controller
            // sends, so an unrounded number such as 12.5 reaches the parameter exactly.
            setting.SetMin(c.value);
            setting.SetMax(c.value);
            setting.SetCurve(Math::kLinearCurveCode);
            setting.Enable(true);
            EXPECT_EQ(1, core->MapInputCC(1, 7, 64));
            break;
        }
        case kDocument:
        {
            // A core writes values that are already rounded, so the number between two steps is
            // put into the saved text by hand.
            CXmlDataObject document("Preset", 0);
            ASSERT_TRUE(core->Serialize(document));
            char* text = nullptr;
            ASSERT_TRUE(document.SaveToString(text));
            std::string xml = text;
            delete[] text;
            // The bypass has a key of its own and the others count from the filter's first
            // parameter: index 3 is "param2".
            const std::string key = c.index == 0 ? "bypass" : "param" + std::to_string(c.index - 1);
            const size_t begin = xml.find("<" + key + ">");
            const size_t end = xml.find("</" + key + ">");
            ASSERT_NE(std::string::npos, begin) << xml;
            ASSERT_NE(std::string::npos, end) << xml;
            char number[32];
            // %g writes up to six significant digits, enough for the table's 7.5, 0.5 and 7.25.
            std::snprintf(number, sizeof(number), "%g", static_cast<double>(c.value));
            // Replaces what stands between the tags. The 2 counts "<" and ">", so for "param2" the
            // text is kept up to 8 characters after begin, and again from the closing tag on.
            xml = xml.substr(0, begin + key.size() + 2) + number + xml.substr(end);
            CXmlDataObject loaded("Preset", 0);
            ASSERT_TRUE(loaded.LoadFromMemory(xml.c_str(), static_cast<int>(xml.size())));
            core->DeSerialize(loaded);
            break;
        }
        }
        EXPECT_EQ(c.expected, core->GetInputParamValue(c.index));
        core->DetachGUI();
    }
}

TEST_F(AudioPluginInternalsBaseTest, UndoAndRedoRestoreParameterValues)
{
    std::unique_ptr<CAudioPluginInternalsBase> core(NewCore(new CTestFilter()));
    CTestHostParams host(*core);
    core->ConnectGUI(&host.GetInputs(), &host.GetOutputs());
    Serialization::IHistoryManager& history = core->GetHistory();
    // Each push records the state as it is then. The four states hold, for indices 3 and 2: 10 and
    // 0, 20 and 0, 30 and 0, 30 and -5.
    history.PushState();
    core->SetInputParamValue(3, 20.0f);
    history.PushState();
    core->SetInputParamValue(3, 30.0f);
    history.PushState();
    core->SetInputParamValue(2, -5.0f);
    history.PushState();

    history.Undo();
    history.Undo();
    // Two steps back from the fourth state is the second one.
    EXPECT_EQ(20.0f, core->GetInputParamValue(3));
    EXPECT_EQ(0.0f, core->GetInputParamValue(2));
    EXPECT_TRUE(history.CanRedo());
    history.Redo();
    EXPECT_EQ(30.0f, core->GetInputParamValue(3));
    EXPECT_EQ(0.0f, core->GetInputParamValue(2));
    // The fourth state, with -5, is still ahead after one redo.
    EXPECT_TRUE(history.CanRedo());
    core->DetachGUI();
}

TEST_F(AudioPluginInternalsBaseTest, ProductInfoFallsBackToTheFilters)
{
    std::unique_ptr<CAudioPluginInternalsBase> core(NewCore(new CTestFilter()));
    EXPECT_STREQ("Test Filter", core->GetProductInfo().GetName());
    DataModel::Objects::CProductInfo own("Own", "2", "", "");
    // Made directly, since NewCore passes no product info of its own.
    std::unique_ptr<CAudioPluginInternalsBase> named(
        new CAudioPluginInternalsBase(new CTestFilter(), 50.0, nullptr, &own, &m_Config));
    EXPECT_STREQ("Own", named->GetProductInfo().GetName());
    // The core answers from an object of its own, not from the one passed in.
    EXPECT_NE(static_cast<const void*>(&own), &named->GetProductInfo());
}

TEST_F(AudioPluginInternalsBaseTest, EveryKeyOfAFullDocumentInWriteOrder)
{
    std::unique_ptr<CAudioPluginInternalsBase> core(NewCore(new PluginsFilters::CQuorvanePro()));
    CTestHostParams host(*core);
    core->ConnectGUI(&host.GetInputs(), &host.GetOutputs());
    // With the three flags at false the settings lists are written too, and the connected host
    // brings the bypass and the parameters, so the document has its full set of keys.
    core->GetMIDIInputDefault().SetValue(false);
    core->GetMIDIOutputDefault().SetValue(false);
    core->GetAutomationOutputDefault().SetValue(false);
    const std::string xml = ToXml(*core);
    // Compares the complete list of top-level elements, so an extra key fails as much as a missing
    // or moved one.
    EXPECT_EQ((std::vector<std::string>{"version", "progName", "bypass", "inputParams",
                                        "MIDIInputDefault", "MIDIInputSettings",
                                        "MIDIOutputDefault", "MIDIOutputSettings", "GUI", "model",
                                        "AutomationOutputDefault", "AutomationOutputSettings"}),
              ElementsAtDepth(xml, 1));

    // The lists: "settingCount" then "setting0" ...; inputParams: "paramCount" then "param0" ...
    CXmlDataObject document("Preset", 0);
    ASSERT_TRUE(LoadXml(document, xml));
    // Reads one list by its key prefix: the stored count, and separately how far the numbered
    // entries really go, so the two can be compared.
    struct CKeys : public Serialization::IDeSerialize
    {
        struct CAny : public Serialization::IDeSerialize
        {
            // Accepts an entry without reading it; just its presence matters.
            bool DeSerialize(const Serialization::IReadDataStream&) override { return true; }
        };
        explicit CKeys(const char* prefix) : m_Prefix(prefix) {}
        bool DeSerialize(const Serialization::IReadDataStream& stream) override
        {
            stream.ReadInt((m_Prefix + "Count").c_str(), count);
            // Goes well past the longest list of 21, so surplus entries would be seen. present is
            // the highest index found plus one.
            for (int i = 0; i < 40; ++i)
            {
                const std::string key = m_Prefix + std::to_string(i);
                CAny any;
                float value = 0.0f;
                // Parameters are stored as plain numbers, settings as objects, so each kind needs
                // its own read.
                if (m_Prefix == "param" ? stream.ReadFloat(key.c_str(), value)
                                        : stream.ReadObject(key.c_str(), any))
                    present = i + 1;
            }
            return true;
        }
        std::string m_Prefix;
        int count = -1;
        int present = 0;
    };
    CKeys midiIn("setting"), midiOut("setting"), automation("setting"), params("param");
    ASSERT_TRUE(document.ReadObject("MIDIInputSettings", midiIn));
    ASSERT_TRUE(document.ReadObject("MIDIOutputSettings", midiOut));
    ASSERT_TRUE(document.ReadObject("AutomationOutputSettings", automation));
    ASSERT_TRUE(document.ReadObject("inputParams", params));
    // The input settings count the bypass and so are 21, while "inputParams" leaves it out and has
    // 20, as the bypass is stored under its own key. The 9 belongs to the outputs, for MIDI and
    // automation alike.
    EXPECT_EQ(21, midiIn.count);
    EXPECT_EQ(21, midiIn.present);
    EXPECT_EQ(9, midiOut.count);
    EXPECT_EQ(9, midiOut.present);
    EXPECT_EQ(9, automation.count);
    EXPECT_EQ(9, automation.present);
    EXPECT_EQ(20, params.count);
    EXPECT_EQ(20, params.present);
    core->DetachGUI();
}
