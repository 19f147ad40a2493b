/*
 * Runs a bank of three legacy presets, supplied through the filter, against a core built on a test
 * configuration. The tests connect host parameters, set known values, load a preset through the
 * bank, then read the parameters and the program name back. Value i of a preset belongs to input
 * parameter i + 1, because parameter 0 is the bypass switch.
 */
#include "Zephal/Audio/Plugin/AudioPluginLegacyPresets.h"

#include <gtest/gtest.h>

#include <memory>

#include "PluginCoreTestSupport.h"

using namespace Zephal;
using namespace Zephal::Audio::Plugin;
using Zephal::Audio::DSP::CLegacyPreset;
using Zephal::Audio::DSP::CLegacyPresets;
using Zephal::Audio::DSP::ILegacyPreset;
using Zephal::Testing::CTempPluginFolder;
using Zephal::Testing::CTestFilter;
using Zephal::Testing::CTestHostParams;
using Zephal::Testing::CTestPluginConfig;

namespace
{

class AudioPluginLegacyPresetsTest : public ::testing::Test
{
protected:
    AudioPluginLegacyPresetsTest()
        : m_Config(m_Folder.GetPath(), (m_Folder.GetPath() + "/data").c_str())
    {
        const float values[] = {0.25f, -3.0f, 60.0f};
        // A nonzero entry marks a parameter to randomise. Only index 1 is set, so loading changes
        // parameter 2 and leaves 1 and 3 alone.
        const float mask[] = {0.0f, -1.0f, 0.0f};
        const CLegacyPreset source[] = {
            CLegacyPreset(ILegacyPreset::kValuesPreset, "Flat", nullptr, 3, values),
            CLegacyPreset(ILegacyPreset::kRandomMaskPreset, "Shuffle tilt", nullptr, 3, mask),
            CLegacyPreset(ILegacyPreset::kValuesPreset, nullptr, nullptr, 3, values),
        };
        m_Legacy.reset(new CLegacyPresets(3, source));
        m_Core.reset(new CAudioPluginInternalsBase(new CTestFilter(m_Legacy.get()), 50.0, nullptr,
                                                   nullptr, &m_Config));
    }

    // Members are destroyed in reverse order, so the core goes first, while the presets and
    // configuration it was given by pointer still exist. Keep the core last.
    CTempPluginFolder m_Folder;
    CTestPluginConfig m_Config;
    std::unique_ptr<CLegacyPresets> m_Legacy;
    std::unique_ptr<CAudioPluginInternalsBase> m_Core;
};

} // namespace

TEST_F(AudioPluginLegacyPresetsTest, BankNamesTheFiltersPresets)
{
    IPresets& bank = m_Core->GetPresets();
    ASSERT_EQ(3, bank.GetCount());
    EXPECT_STREQ("Flat", bank.Get(0)->GetName());
    EXPECT_STREQ("Shuffle tilt", bank.Get(1)->GetName());
    EXPECT_STREQ("", bank.Get(2)->GetName());
    // Index 3 is one past the last preset: the name must be empty and Load must be harmless, as
    // for a preset with no core.
    CAudioPluginLegacyPreset outside(m_Core.get(), 3);
    EXPECT_STREQ("", outside.GetName());
    outside.Load();
    CAudioPluginLegacyPreset none;
    EXPECT_STREQ("", none.GetName());
    none.Load();
}

TEST_F(AudioPluginLegacyPresetsTest, ValuesPresetSetsParametersAndSwitchesBypassOff)
{
    CTestHostParams host(*m_Core);
    m_Core->ConnectGUI(&host.GetInputs(), &host.GetOutputs());
    // Bypass is switched on first, so the 0 read after the load proves that the load switched it
    // off.
    m_Core->SetInputParamValue(0, 1.0f);
    m_Core->GetPresets().Get(0)->Load();
    EXPECT_EQ(0.0f, m_Core->GetInputParamValue(0));
    EXPECT_EQ(0.25f, m_Core->GetInputParamValue(1));
    EXPECT_EQ(-3.0f, m_Core->GetInputParamValue(2));
    EXPECT_EQ(60.0f, m_Core->GetInputParamValue(3));
    EXPECT_STREQ("Flat", m_Core->GetProgramName());
    m_Core->DetachGUI();
}

TEST_F(AudioPluginLegacyPresetsTest, MaskPresetRandomisesOnlyMaskedParameters)
{
    CTestHostParams host(*m_Core);
    m_Core->ConnectGUI(&host.GetInputs(), &host.GetOutputs());
    m_Core->SetInputParamValue(1, 0.75f);
    m_Core->SetInputParamValue(3, 33.0f);
    m_Core->GetPresets().Get(1)->Load();
    EXPECT_EQ(0.75f, m_Core->GetInputParamValue(1));
    EXPECT_EQ(33.0f, m_Core->GetInputParamValue(3));
    // The new value is random, so only its range, -10 to 10, can be checked.
    const float tilt = m_Core->GetInputParamValue(2);
    EXPECT_GE(tilt, -10.0f);
    EXPECT_LE(tilt, 10.0f);
    EXPECT_STREQ("Shuffle tilt", m_Core->GetProgramName());
    m_Core->DetachGUI();
}

TEST_F(AudioPluginLegacyPresetsTest, LoadWithoutHostParametersOnlyNamesTheProgram)
{
    m_Core->GetPresets().Get(0)->Load();
    EXPECT_STREQ("Flat", m_Core->GetProgramName());
}
