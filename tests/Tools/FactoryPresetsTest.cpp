// The factory preset writer: each variant's bank holds the five presets in order, and the real
// instance core of the variant reads them back with their settings.
#include "PluginCoreTestSupport.h"
#include "PluginsFilters/MSLRQuorvanePro.h"
#include "PluginsFilters/QuorvanePro.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace
{

using namespace Zephal;
using Audio::Plugin::CAudioPluginInternalsBase;

// The program path is quoted here because it may hold spaces, while the arguments reach the shell
// as they are, so callers quote their own file paths. The answer is the raw status of std::system,
// good only for telling zero from non-zero.
int RunTool(const std::string& arguments)
{
    return std::system(
        (std::string("\"") + QUORVANE_FACTORY_PRESETS + "\" " + arguments + " 2>/dev/null")
            .c_str());
}

class FactoryPresetsTest : public ::testing::TestWithParam<bool>
{
protected:
    FactoryPresetsTest() : m_Config(m_Folder.GetPath(), (m_Folder.GetPath() + "/data").c_str()) {}

    CAudioPluginInternalsBase* NewCore(bool stereo)
    {
        Audio::DSP::IFilter* filter = nullptr;
        if (stereo)
            filter = new PluginsFilters::CMSLRQuorvanePro();
        else
            filter = new PluginsFilters::CQuorvanePro();
        return new CAudioPluginInternalsBase(filter, 50.0, new Audio::Plugin::CNullPluginGUI(),
                                             nullptr, &m_Config);
    }
    // Input values by parameter name.
    static std::map<std::string, float> Values(CAudioPluginInternalsBase& core)
    {
        // Keyed by name, so two parameters of one name would share an entry and the later index
        // would win.
        std::map<std::string, float> values;
        for (int i = 0; i < core.GetInputParamInfos().GetCount(); ++i)
            values[core.GetInputParamInfos().Get(i)->GetName()] = core.GetInputParamValue(i);
        return values;
    }

    // Declared before m_Config, whose constructor takes this folder's path: members are built in
    // declaration order.
    Testing::CTempPluginFolder m_Folder;
    Testing::CTestPluginConfig m_Config;
};

TEST_P(FactoryPresetsTest, TheBankReadsBackIntoTheVariantsCore)
{
    const bool stereo = GetParam();
    const std::string file = m_Folder.Join("factory.presets");
    ASSERT_EQ(0, RunTool(std::string(stereo ? "stereo" : "mono") + " \"" + file + "\""));

    // Made after the tool has written the bank into the folder that the configuration was given.
    std::unique_ptr<CAudioPluginInternalsBase> core(NewCore(stereo));
    ASSERT_TRUE(core->HasXMLPresets());
    Audio::Plugin::IPresets& bank = core->GetPresets();
    ASSERT_EQ(5, bank.GetCount());
    const char* const names[] = {"Default", "Fast", "Smooth", "Fine", "Voice"};
    for (int i = 0; i < 5; ++i)
        EXPECT_STREQ(names[i], bank.Get(i)->GetName());

    Testing::CTestHostParams host(*core);
    core->ConnectGUI(&host.GetInputs(), &host.GetOutputs());
    // Taken before any Load, so it holds what the core starts with; every later comparison builds
    // on it.
    const std::map<std::string, float> defaults = Values(*core);
    bank.Get(0)->Load();
    EXPECT_EQ(defaults, Values(*core)) << "\"Default\" is the defaults";
    struct
    {
        int preset;
        std::map<std::string, float> changed;
    } const cases[] = {{1, {{"Attack", 0.0f}, {"Release", 50.0f}}},
                       {2, {{"Attack", 50.0f}, {"Release", 2000.0f}}},
                       {3, {{"Precision", 10.0f}}},
                       {4, {{"Slope", 3.0f}, {"Abs Threshold", -80.0f}}}};
    // Nothing is reset between cases, so a preset must also put back what the one before it
    // changed: after "Smooth" set Attack to 50, "Fine" has to return it to its default while
    // setting Precision to 10.
    for (const auto& test : cases)
    {
        SCOPED_TRACE(names[test.preset]);
        bank.Get(test.preset)->Load();
        std::map<std::string, float> expected = defaults;
        for (const auto& change : test.changed)
        {
            // Without this check a misspelt name would be inserted by operator[] below and show up
            // only as a puzzling map difference.
            ASSERT_EQ(1u, expected.count(change.first)) << change.first;
            expected[change.first] = change.second;
        }
        EXPECT_EQ(expected, Values(*core));
        EXPECT_STREQ(names[test.preset], core->GetProgramName());
    }
    // The host is declared after the core and so destroyed first; detaching here happens while the
    // connected parameters still exist.
    core->DetachGUI();
}

INSTANTIATE_TEST_SUITE_P(Variants, FactoryPresetsTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info)
                         { return info.param ? "Stereo" : "Mono"; });

// Covers a missing argument list, a variant other than mono and stereo, and a target folder that
// does not exist.
TEST(FactoryPresetsToolTest, BadArgumentsAndUnwritableFilesFail)
{
    EXPECT_NE(0, RunTool(""));
    EXPECT_NE(0, RunTool("surround /tmp/x.presets"));
    EXPECT_NE(0, RunTool("mono /no/such/folder/factory.presets"));
}

} // namespace
