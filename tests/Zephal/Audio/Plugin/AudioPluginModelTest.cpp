/*
 * Checks the model holder with no model files present, and the record of GUI connections it takes
 * its file paths from. Paths are answered from the record once one is set, while the models
 * themselves stay null and saving or restoring state still succeeds. The second test covers how
 * the record copies and clears its pointers.
 */
#include "Zephal/Audio/Plugin/AudioPluginModel.h"

#include <gtest/gtest.h>

#include "PluginCoreTestSupport.h"
#include "Zephal/Serialization/MemDataObject.h"

using namespace Zephal;
using namespace Zephal::Audio::Plugin;

TEST(AudioPluginModelTest, WithoutModelFilesEveryOperationIsANoOp)
{
    Testing::CTempPluginFolder folder;
    Testing::CTestPluginPaths paths(folder.GetPath());
    CAudioPluginModel model;
    // Starts non-empty, so the check shows that the path is cleared when no record is set, not
    // merely left untouched.
    Core::CCharString path("stale");
    model.GetModelFilePath(path);
    EXPECT_STREQ("", path.GetString());

    CGUIConnections connections;
    connections.SetDataPath(&paths);
    model.SetGUIConnections(&connections);
    model.GetModelFilePath(path);
    EXPECT_STREQ(paths.GetModelFile(), path.GetString());
    model.GetSharedModelFilePath(path);
    EXPECT_STREQ(paths.GetSharedModelFile(), path.GetString());
    EXPECT_EQ(nullptr, model.GetModel());
    EXPECT_EQ(nullptr, model.GetSharedModel());

    Serialization::CMemDataObject state;
    EXPECT_TRUE(model.Serialize(state));
    EXPECT_TRUE(model.DeSerialize(state));
    model.SetGUIConnections(nullptr);
    EXPECT_EQ(nullptr, model.GetGUIConnections().GetDataPath());
}

TEST(GUIConnectionsTest, CopyTakesEveryEntryAndClearDropsThem)
{
    CGUIConnections source;
    CDefaultFlag flag(true);
    CMIDIController controller(2, 1);
    source.SetMIDIInputDefault(&flag);
    source.SetAutomationOutputDefault(&flag);
    source.SetMIDIController(&controller);
    // The cast to the interface selects the constructor that copies through the interface's
    // getters, not the class's own copy constructor.
    CGUIConnections copy(static_cast<const IPluginGUIConnections&>(source));
    EXPECT_EQ(&flag, copy.GetMIDIInputDefault());
    EXPECT_EQ(&flag, copy.GetAutomationOutputDefault());
    EXPECT_EQ(&controller, copy.GetMIDIController());
    EXPECT_EQ(nullptr, copy.GetHistory());
    copy.Clear();
    EXPECT_EQ(nullptr, copy.GetMIDIController());
}
