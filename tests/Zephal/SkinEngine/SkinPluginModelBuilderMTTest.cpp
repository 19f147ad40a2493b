// The plug-in model over real model files, with the skin engine's builder registered: the
// process-wide model thread, the shared model table, failed loads and the saved state.
#include "Support/TempFolder.h"
#include "Zephal/Audio/Plugin/AudioPluginModel.h"
#include "Zephal/Audio/Plugin/PluginModelBuilder.h"
#include "Zephal/Serialization/MemDataObject.h"
#include "Zephal/SkinEngine/FindDynamicObject.h"
#include "Zephal/SkinEngine/SkinModel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace Zephal
{
namespace
{

using Audio::Plugin::CAudioPluginModel;
using SkinEngine::TICaptureParam;

class CTestDataPath : public Audio::Plugin::IAudioPluginDataPath
{
public:
    explicit CTestDataPath(const std::string& folder)
        : m_Model(folder + "/Model/model.model"), m_Shared(folder + "/Model/shared.model")
    {
    }
    const char* GetModelFile() const override { return m_Model.c_str(); }
    const char* GetSharedModelFile() const override { return m_Shared.c_str(); }
    const char* GetManualFile() const override { return ""; }
    const char* GetGlobalSettingsFile() const override { return ""; }
    const char* GetDefaultSkinFile() const override { return ""; }
    const char* GetFactoryPresetsFile() const override { return ""; }
    const char* GetLegalFolder() const override { return ""; }

private:
    std::string m_Model;
    std::string m_Shared;
};

// Answers whether a stream holds an object under a name.
bool HasObject(const Serialization::IReadDataStream& stream, const char* name)
{
    struct CProbe : Serialization::IDeSerialize
    {
        bool DeSerialize(const Serialization::IReadDataStream&) override { return true; }
    } probe;
    return stream.ReadObject(name, probe);
}

const char kSharedModel[] = "<MODEL id=\"shared\"><PARAM id=\"gain\" max=\"1\"/><EXPOSED_OBJECTS "
                            "object_ids=\"gain\"/></MODEL>";
const char kInstanceModel[] =
    "<MODEL id=\"instance\"><PARAM id=\"level\" max=\"1\" default=\"0.2\"/>"
    "<PERSISTENT_PARAMS param_ids=\"level;shared.gain\"/></MODEL>";

class SkinPluginModelBuilderTest : public ::testing::Test
{
protected:
    SkinPluginModelBuilderTest() : m_Folder("zephal-plugin-model"), m_Paths(m_Folder.GetPath())
    {
        std::filesystem::create_directories(m_Folder.Join("Model"));
        m_Connections.SetDataPath(&m_Paths);
    }

    void WriteModels(const std::string& instance, const std::string& shared)
    {
        if (!instance.empty())
            m_Folder.WriteFile("Model/model.model", instance);
        if (!shared.empty())
            m_Folder.WriteFile("Model/shared.model", shared);
    }

    // Runs work on the model thread of the plug-in model, waiting for it.
    static void OnLoop(CAudioPluginModel& model, const std::function<void()>& work)
    {
        struct CWork : Core::ICommand
        {
            explicit CWork(const std::function<void()>& w) : m_Work(w) {}
            void Execute() override { m_Work(); }
            const std::function<void()>& m_Work;
        } command(work);
        ASSERT_NE(nullptr, model.GetLoopThread());
        model.GetLoopThread()->Invoke(&command, 0);
    }

    static TICaptureParam* Param(SkinEngine::ISkinModel* model, const char* id)
    {
        return model == nullptr ? nullptr
                                : SkinEngine::FindDynamicObject<TICaptureParam>(
                                      model->GetAllObjects(), id, false);
    }

    static float Value(CAudioPluginModel& model, SkinEngine::ISkinModel* skinModel, const char* id)
    {
        float value = -1.0f;
        OnLoop(model,
               [&]
               {
                   if (TICaptureParam* param = Param(skinModel, id))
                       value = param->GetValue();
               });
        return value;
    }

    static void Set(CAudioPluginModel& model, SkinEngine::ISkinModel* skinModel, const char* id,
                    float value)
    {
        OnLoop(model,
               [&]
               {
                   if (TICaptureParam* param = Param(skinModel, id))
                       param->SetValue(value);
               });
    }

    Testing::CTempFolder m_Folder;
    CTestDataPath m_Paths;
    Audio::Plugin::CGUIConnections m_Connections;
};

TEST_F(SkinPluginModelBuilderTest, TheSkinEngineRegistersItsBuilder)
{
    EXPECT_NE(nullptr, Audio::Plugin::GetPluginModelBuilder());
}

TEST_F(SkinPluginModelBuilderTest, TwoInstancesShareOneSharedModelAndOneThread)
{
    WriteModels(kInstanceModel, kSharedModel);
    std::unique_ptr<CAudioPluginModel> first(new CAudioPluginModel);
    std::unique_ptr<CAudioPluginModel> second(new CAudioPluginModel);
    EXPECT_EQ(0, CAudioPluginModel::GetLoopThreadUsers());

    first->SetGUIConnections(&m_Connections);
    EXPECT_EQ(1, CAudioPluginModel::GetLoopThreadUsers());
    second->SetGUIConnections(&m_Connections);
    EXPECT_EQ(2, CAudioPluginModel::GetLoopThreadUsers());
    ASSERT_NE(nullptr, first->GetSharedModel());
    ASSERT_NE(nullptr, first->GetModel());
    EXPECT_EQ(first->GetSharedModel(), second->GetSharedModel());
    EXPECT_NE(first->GetModel(), second->GetModel());
    EXPECT_EQ(first->GetLoopThread(), second->GetLoopThread());
    // The instance model reaches the shared model's exposed objects directly.
    EXPECT_NE(nullptr, Param(first->GetModel(), "shared.gain"));

    Set(*first, first->GetSharedModel(), "gain", 0.9f);
    first->SetGUIConnections(nullptr);
    EXPECT_EQ(nullptr, first->GetSharedModel());
    EXPECT_EQ(nullptr, first->GetModel());
    EXPECT_EQ(0.9f, Value(*second, second->GetSharedModel(), "gain")); // kept for the other

    second->SetGUIConnections(nullptr);
    first->SetGUIConnections(&m_Connections);
    EXPECT_EQ(0.0f, Value(*first, first->GetSharedModel(), "gain")); // loaded afresh

    // The thread goes with the last instance that used it, not with the last detach.
    first.reset();
    EXPECT_EQ(1, CAudioPluginModel::GetLoopThreadUsers());
    second.reset();
    EXPECT_EQ(0, CAudioPluginModel::GetLoopThreadUsers());
}

TEST_F(SkinPluginModelBuilderTest, MissingModelFilesLeaveNoModelAndNoThread)
{
    CAudioPluginModel model;
    model.SetGUIConnections(&m_Connections);
    EXPECT_EQ(nullptr, model.GetModel());
    EXPECT_EQ(nullptr, model.GetSharedModel());
    EXPECT_EQ(0, CAudioPluginModel::GetLoopThreadUsers());

    Serialization::CMemDataObject state;
    EXPECT_TRUE(model.Serialize(state));
    EXPECT_FALSE(HasObject(state, "model"));
    EXPECT_FALSE(HasObject(state, "instance"));
    EXPECT_TRUE(model.DeSerialize(state));
}

TEST_F(SkinPluginModelBuilderTest, AFileWithAnErrorIsDroppedAndTheNextAttachTriesAgain)
{
    WriteModels("<MODEL><PARAM id=\"a\"/><PARAM id=\"a\"/></MODEL>", "");
    CAudioPluginModel model;
    model.SetGUIConnections(&m_Connections);
    EXPECT_EQ(nullptr, model.GetModel());
    EXPECT_STREQ("", model.GetLoadedModelFilePath());

    model.SetGUIConnections(nullptr);
    WriteModels(kInstanceModel, "");
    model.SetGUIConnections(&m_Connections);
    ASSERT_NE(nullptr, model.GetModel());
    EXPECT_EQ(nullptr, model.GetSharedModel());
    EXPECT_EQ(0.2f, Value(model, model.GetModel(), "level"));
}

TEST_F(SkinPluginModelBuilderTest, StateTravelsUnderTheModelNameAndAMissingKeyResets)
{
    WriteModels(kInstanceModel, kSharedModel);
    Serialization::CMemDataObject state;
    {
        CAudioPluginModel model;
        model.SetGUIConnections(&m_Connections);
        ASSERT_NE(nullptr, model.GetModel());
        Set(model, model.GetModel(), "level", 0.7f);
        EXPECT_TRUE(model.Serialize(state));
    }
    EXPECT_TRUE(HasObject(state, "instance"));
    EXPECT_FALSE(HasObject(state, "model"));

    CAudioPluginModel restored;
    restored.SetGUIConnections(&m_Connections);
    EXPECT_EQ(0.2f, Value(restored, restored.GetModel(), "level"));
    EXPECT_TRUE(restored.DeSerialize(state));
    EXPECT_EQ(0.7f, Value(restored, restored.GetModel(), "level"));

    Serialization::CMemDataObject empty;
    EXPECT_TRUE(restored.DeSerialize(empty));
    EXPECT_EQ(0.2f, Value(restored, restored.GetModel(), "level"));
}

} // namespace
} // namespace Zephal
