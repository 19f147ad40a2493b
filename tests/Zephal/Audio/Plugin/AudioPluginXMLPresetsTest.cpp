/*
 * Writes preset bank files into a temporary folder, builds a core on that folder and checks which
 * bank it offers and what loading an entry does. A file that can't be read as a bank leaves an
 * empty legacy bank in its place, while a readable one gives an XML bank, even with no entries in
 * it. Loading needs host parameters connected first, and the tests detach them before the core
 * goes. Because the bank is read at its first use, the file must be in place before the core is
 * first asked about its presets.
 */
#include "Zephal/Audio/Plugin/AudioPluginXMLPresets.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PluginCoreTestSupport.h"
#include "Zephal/Audio/Plugin/AudioPluginLegacyPresets.h"

using namespace Zephal;
using namespace Zephal::Audio::Plugin;
using Zephal::Testing::CTempPluginFolder;
using Zephal::Testing::CTestFilter;
using Zephal::Testing::CTestHostParams;
using Zephal::Testing::CTestPluginConfig;
using Zephal::Testing::Repeated;

namespace
{

// Builds the body of one preset element. Only param2 of the three parameters is written: it
// reaches input parameter 3, since parameter 0 is bypass, and the two left out must come back as
// defaults. A null name leaves out progName altogether, which is not the same as an empty one.
std::string Preset(const char* name, float size)
{
    std::string text = "<version>2</version>";
    if (name != nullptr)
        text += std::string("<progName>") + name + "</progName>";
    text += "<inputParams><paramCount>3</paramCount><param2>" + std::to_string(size) +
            "</param2></inputParams>";
    return text;
}

class AudioPluginXMLPresetsTest : public ::testing::Test
{
protected:
    AudioPluginXMLPresetsTest()
        : m_Config(m_Folder.GetPath(), (m_Folder.GetPath() + "/data").c_str())
    {
    }

    // The caller owns the core and must destroy it before the fixture ends, because it points at
    // m_Config. The filter is made without legacy presets, so a fallback bank has a count of 0.
    CAudioPluginInternalsBase* NewCore()
    {
        return new CAudioPluginInternalsBase(new CTestFilter(), 50.0, new CNullPluginGUI(), nullptr,
                                             &m_Config);
    }

    CTempPluginFolder m_Folder;
    CTestPluginConfig m_Config;
};

} // namespace

TEST_F(AudioPluginXMLPresetsTest, MissingFileGivesAnEmptyLegacyBank)
{
    std::unique_ptr<CAudioPluginInternalsBase> core(NewCore());
    EXPECT_FALSE(core->HasXMLPresets());
    // The type is checked as well as the count, since an XML bank can be empty too.
    EXPECT_NE(nullptr, dynamic_cast<CAudioPluginLegacyPresets*>(&core->GetPresets()));
    EXPECT_EQ(0, core->GetPresets().GetCount());
}

TEST_F(AudioPluginXMLPresetsTest, UnparsableFileGivesAnEmptyLegacyBank)
{
    m_Folder.WriteFile("factory.presets", "<Presets><PresetCount>1</Presets");
    std::unique_ptr<CAudioPluginInternalsBase> core(NewCore());
    EXPECT_FALSE(core->HasXMLPresets());
    EXPECT_EQ(0, core->GetPresets().GetCount());
}

// Bank files that crashed, hung or overflowed the XML reader: refused whole.
TEST_F(AudioPluginXMLPresetsTest, HostileFilesGiveAnEmptyLegacyBank)
{
    // The second text passes its length, 9 characters plus the zero byte, because a plain literal
    // would stop at that byte. The last text is a complete bank followed by a second root element,
    // and it is refused although its first part could be read alone.
    const std::string files[] = {
        "<a></<![CDATA[",
        std::string("<Presets>\0", 10),
        "<Presets>" + Repeated("<\x7f>", 100000),
        "<a q=\"" + Repeated("<a>", 100000),
        Repeated("<a><?xml version=\"></a>\"?>", 100000),
        "<Presets><PresetCount>1</PresetCount><Preset0><progName>A</progName></Preset0>"
        "</Presets><Presets/>",
    };
    for (const std::string& file : files)
    {
        m_Folder.WriteFile("factory.presets", file);
        std::unique_ptr<CAudioPluginInternalsBase> core(NewCore());
        // Some of these texts run to hundreds of thousands of characters, so a failure prints just
        // the first 40.
        EXPECT_FALSE(core->HasXMLPresets()) << file.substr(0, 40);
        EXPECT_EQ(0, core->GetPresets().GetCount()) << file.substr(0, 40);
    }
}

TEST_F(AudioPluginXMLPresetsTest, BankListsThePresetsInOrderAndLoadsThem)
{
    m_Folder.WriteFile("factory.presets",
                       "<?xml version=\"1.0\"?><Presets><PresetCount>3</PresetCount>"
                       "<Preset0>" +
                           Preset("Bright", 10.0f) +
                           "</Preset0>"
                           "<Preset1>" +
                           Preset("Dark", 42.0f) +
                           "</Preset1>"
                           "<Preset2>" +
                           Preset(nullptr, 77.0f) + "</Preset2></Presets>");
    std::unique_ptr<CAudioPluginInternalsBase> core(NewCore());
    ASSERT_TRUE(core->HasXMLPresets());
    IPresets& bank = core->GetPresets();
    ASSERT_EQ(3, bank.GetCount());
    EXPECT_STREQ("Bright", bank.Get(0)->GetName());
    EXPECT_STREQ("Dark", bank.Get(1)->GetName());
    EXPECT_STREQ("Dark", bank.Get(1)->GetName()); // read again, same text
    // An entry without a name is listed with an empty string, yet loading it below names the
    // program "Default".
    EXPECT_STREQ("", bank.Get(2)->GetName());

    CTestHostParams host(*core);
    core->ConnectGUI(&host.GetInputs(), &host.GetOutputs());
    bank.Get(1)->Load();
    EXPECT_STREQ("Dark", core->GetProgramName());
    // Entry 1 stored 42 as param2, which is input parameter 3.
    EXPECT_EQ(42.0f, core->GetInputParamValue(3));
    EXPECT_EQ(0.5f, core->GetInputParamValue(1)); // missing value: default
    bank.Get(2)->Load();
    EXPECT_STREQ("Default", core->GetProgramName());
    EXPECT_EQ(77.0f, core->GetInputParamValue(3));
    core->DetachGUI();
}

// A bank entry is read by the rule every stored state is read by: a version is a whole number
// from 0 to 2 written as one, or the entry is refused, not applied (Load answers false) and the
// instance keeps what it had; the other entries still load. An entry without a version is of
// the oldest kind, read with its missing entries at their defaults, as the same document is
// as a chunk or a preset file.
TEST_F(AudioPluginXMLPresetsTest, AnEntryIsReadByTheRuleOfEveryStoredState)
{
    // White space around the number is accepted, but a sign, a fraction, an exponent, a
    // hexadecimal prefix or trailing text is not. An empty version element is refused, unlike a
    // missing one, and 99999999999 stands for numbers too large for a 32-bit integer.
    const struct
    {
        const char* version; // null: no version
        bool applied;
    } cases[] = {
        {"2", true},     {"0", true},
        {"1", true},     {" 2 ", true},
        {"\n1\n", true}, {nullptr, true},
        {"1.5", false},  {"2x", false},
        {"2abc", false}, {"2e0", false},
        {"0x2", false},  {"2.5", false},
        {"0x3", false},  {"-1", false},
        {"+2", false},   {"9", false},
        {"3", false},    {"", false},
        {" ", false},    {"2 2", false},
        {"two", false},  {"99999999999", false},
    };
    // The bank announces one entry more than the table holds, for the entry without settings
    // appended after the loop.
    const int count = static_cast<int>(sizeof(cases) / sizeof(cases[0]));
    std::string file = "<Presets><PresetCount>" + std::to_string(count + 1) + "</PresetCount>";
    for (int i = 0; i < count; ++i)
    {
        std::string entry = "<progName>Entry" + std::to_string(i) + "</progName>";
        if (cases[i].version != nullptr)
            entry = std::string("<version>") + cases[i].version + "</version>" + entry;
        // Each entry stores its own value, 10 + i, so a load that reached the wrong entry would
        // show. For example " 2 " is case 3 and stores 13.
        entry += "<inputParams><paramCount>3</paramCount><param2>" + std::to_string(10 + i) +
                 "</param2></inputParams>";
        file += "<Preset" + std::to_string(i) + ">" + entry + "</Preset" + std::to_string(i) + ">";
    }
    // An entry with no settings at all: the oldest kind, every setting at its default.
    file += "<Preset" + std::to_string(count) + "/></Presets>";
    m_Folder.WriteFile("factory.presets", file);
    std::unique_ptr<CAudioPluginInternalsBase> core(NewCore());
    ASSERT_TRUE(core->HasXMLPresets());
    IPresets& bank = core->GetPresets();
    ASSERT_EQ(count + 1, bank.GetCount());
    CTestHostParams host(*core);
    core->ConnectGUI(&host.GetInputs(), &host.GetOutputs());
    for (int i = 0; i < count; ++i)
    {
        SCOPED_TRACE(cases[i].version != nullptr ? std::string("version '") + cases[i].version + "'"
                                                 : std::string("no version"));
        // These marks differ from anything an entry stores and from the default of 0.5. After a
        // refused load they must still be there; after an applied one all three must be gone,
        // including parameter 1, which no entry mentions.
        core->SetProgramName("Kept");
        core->SetInputParamValue(3, 90.0f);
        core->SetInputParamValue(1, 0.25f);
        EXPECT_EQ(cases[i].applied, bank.Get(i)->Load());
        if (cases[i].applied)
        {
            EXPECT_EQ("Entry" + std::to_string(i), std::string(core->GetProgramName()));
            EXPECT_EQ(static_cast<float>(10 + i), core->GetInputParamValue(3));
            EXPECT_EQ(0.5f, core->GetInputParamValue(1)) << "missing entries: their defaults";
        }
        else
        {
            EXPECT_STREQ("Kept", core->GetProgramName());
            EXPECT_EQ(90.0f, core->GetInputParamValue(3));
            EXPECT_EQ(0.25f, core->GetInputParamValue(1));
        }
        // The name is read separately from the state, so a refused entry still appears in the list
        // under its own name.
        EXPECT_EQ("Entry" + std::to_string(i), std::string(bank.Get(i)->GetName()))
            << "listed whatever its version";
    }
    // Moves parameter 3 away from its default before the entry without settings is loaded.
    core->SetInputParamValue(3, 90.0f);
    EXPECT_TRUE(bank.Get(count)->Load());
    EXPECT_STREQ("Default", core->GetProgramName());
    core->DetachGUI();
}

TEST_F(AudioPluginXMLPresetsTest, CountIsHeldToTheElementsPresent)
{
    // The count is the number of elements found with an index below the announced count. So 5
    // announced with three present gives 3, and 3 announced with Preset1 missing gives 2. A
    // negative or missing count gives 0 even though Preset0 is there.
    struct Case
    {
        const char* body;
        int count;
    } cases[] = {
        {"<PresetCount>5</PresetCount><Preset0/><Preset1/><Preset2/>", 3},
        {"<PresetCount>3</PresetCount><Preset0/><Preset2/>", 2},
        {"<PresetCount>-4</PresetCount><Preset0/>", 0},
        {"<PresetCount>2147483647</PresetCount><Preset0/>", 1},
        {"<Preset0/>", 0},
    };
    for (const Case& c : cases)
    {
        m_Folder.WriteFile("factory.presets", std::string("<Presets>") + c.body + "</Presets>");
        std::unique_ptr<CAudioPluginInternalsBase> core(NewCore());
        // A bank that ends up with no entries still counts as XML: only an unreadable or missing
        // file brings back the legacy bank.
        ASSERT_TRUE(core->HasXMLPresets()) << c.body;
        EXPECT_EQ(c.count, core->GetPresets().GetCount()) << c.body;
    }
    // The presets keep their own indexes: a gap is skipped, not renumbered.
    m_Folder.WriteFile("factory.presets", "<Presets><PresetCount>3</PresetCount>"
                                          "<Preset0><progName>A</progName></Preset0>"
                                          "<Preset2><progName>C</progName></Preset2></Presets>");
    std::unique_ptr<CAudioPluginInternalsBase> core(NewCore());
    ASSERT_EQ(2, core->GetPresets().GetCount());
    // Position 1 in the bank is the element Preset2, so a position must not be used to build an
    // element name.
    EXPECT_STREQ("C", core->GetPresets().Get(1)->GetName());
}

// The bank is read where it is first used, not when the core is made: a host making an
// instance reads no preset file. What the file holds at the first use is the bank, whichever
// way it is first reached (the core, or the connections record the editor lists it through).
TEST_F(AudioPluginXMLPresetsTest, TheBankIsReadAtItsFirstUse)
{
    // The file present while the core is made. Its names, A and B, appear in none of the expected
    // results, so a bank read too early would be noticed.
    const std::string made = "<Presets><PresetCount>2</PresetCount>"
                             "<Preset0><progName>A</progName></Preset0>"
                             "<Preset1><progName>B</progName></Preset1></Presets>";
    const struct
    {
        const char* name;
        const char* atFirstUse; // null: the file is gone
        bool xml;
        std::vector<std::string> names;
    } cases[] = {
        {"rewritten",
         "<Presets><PresetCount>1</PresetCount>"
         "<Preset0><progName>C</progName></Preset0></Presets>",
         true,
         {"C"}},
        {"unreadable", "<Presets><PresetCount>1</Presets", false, {}},
        {"removed", nullptr, false, {}},
    };
    // Two routes to the same bank. The lambdas spell out their return type because a deduced one
    // would drop the reference and return by value.
    const struct
    {
        const char* name;
        std::function<IPresets&(CAudioPluginInternalsBase& core, const CGUIConnections& record)>
            bank;
    } uses[] = {
        {"the core's bank",
         [](CAudioPluginInternalsBase& core, const CGUIConnections&) -> IPresets&
         { return core.GetPresets(); }},
        {"the record's bank",
         [](CAudioPluginInternalsBase&, const CGUIConnections& record) -> IPresets&
         { return *record.GetPresets(); }},
    };
    for (const auto& c : cases)
        for (const auto& use : uses)
        {
            SCOPED_TRACE(std::string(c.name) + ", first reached as " + use.name);
            // Restored on each pass, since the previous one rewrote or removed the file.
            m_Folder.WriteFile("factory.presets", made);
            std::unique_ptr<CAudioPluginInternalsBase> core(NewCore());
            CTestHostParams host(*core);
            core->ConnectGUI(&host.GetInputs(), &host.GetOutputs());
            // The file changes only after ConnectGUI, so neither making the core nor connecting it
            // may read the bank.
            if (c.atFirstUse != nullptr)
                m_Folder.WriteFile("factory.presets", c.atFirstUse);
            else
                std::remove(m_Folder.Join("factory.presets").c_str());
            // This must be the first access. HasXMLPresets also depends on the file having been
            // read, so asking it earlier would settle the bank before the chosen route is tried.
            IPresets& bank = use.bank(*core, core->GetGUIConnections());
            std::vector<std::string> names;
            for (int i = 0; i < bank.GetCount(); ++i)
                names.push_back(bank.Get(i)->GetName());
            EXPECT_EQ(c.names, names);
            EXPECT_EQ(c.xml, core->HasXMLPresets());
            // Both routes must lead to one object, whichever was used first.
            EXPECT_EQ(&core->GetPresets(), core->GetGUIConnections().GetPresets());
            core->DetachGUI();
        }
}

// A preset made without a core has nothing to read or to load into, so its name is empty and Load
// reports failure.
TEST(AudioPluginXMLPresetTest, DefaultPresetDoesNothing)
{
    CAudioPluginXMLPreset preset;
    EXPECT_STREQ("", preset.GetName());
    EXPECT_FALSE(preset.Load());
}

// One reader is used twice on the same document. Without progName it reports failure and keeps an
// empty name; once the name is written it succeeds, although the document has neither a version
// nor parameters.
TEST(ProgramNameDeSerializerTest, ReadsOnlyTheName)
{
    Serialization::CXmlDataObject document("Preset", 0);
    CProgramNameDeSerializer reader;
    EXPECT_FALSE(reader.DeSerialize(document));
    EXPECT_STREQ("", reader.GetName());
    document.WriteString("progName", "Warm");
    EXPECT_TRUE(reader.DeSerialize(document));
    EXPECT_STREQ("Warm", reader.GetName());
}
