/*
 * Builds a core without handing it a configuration and checks that it uses the shared process-wide
 * instance, where the refresh rate of 50 given to the constructor shows up in the default
 * settings. The GUI connections are then read between ConnectGUI and DetachGUI.
 */
#include "Zephal/Audio/Plugin/AudioPluginInternals.h"

#include <gtest/gtest.h>

#include <memory>

#include "PluginCoreTestSupport.h"

using namespace Zephal;
using namespace Zephal::Audio::Plugin;

TEST(AudioPluginInternalsTest, UsesTheProcessConfiguration)
{
    // The process configuration is built on first use; its preferences go to a temporary
    // folder.
    Testing::CTempPluginFolder folder;
    // Declared outside the block, so this copy of the connections outlives the core and host it
    // was filled from.
    CGUIConnections seen;
    {
        std::unique_ptr<CAudioPluginInternals> core(
            new CAudioPluginInternals(new Testing::CTestFilter(), 50.0, new CNullPluginGUI()));
        EXPECT_EQ(&CAudioPluginConfig::GetInstance(), &core->GetConfiguration());
        EXPECT_TRUE(CAudioPluginConfig::GetInstance().IsInitialized());
        EXPECT_EQ(4, core->GetInputParamInfos().GetCount());
        EXPECT_EQ(4, core->GetMIDIController().GetInputCCSettings().GetCount());
        EXPECT_EQ(
            50.0,
            CAudioPluginConfig::GetInstance().GetDefaultSettings().GetDefaultOutputRefreshRate());
        Testing::CTestHostParams host(*core);
        core->ConnectGUI(&host.GetInputs(), &host.GetOutputs());
        seen = core->GetGUIConnections();
        EXPECT_EQ(&CAudioPluginConfig::GetInstance().GetFilePaths(), seen.GetDataPath());
        core->DetachGUI();
    }
}
