// Loading model files into a model with the plug-in's objects, and merging models of one
// thread.
#include "Support/ManualTimerProvider.h"
#include "Support/TempFolder.h"
#include "Zephal/Audio/Plugin/MIDIController.h"
#include "Zephal/CoreUtilities/MemMessageLog.h"
#include "Zephal/DataModel/Objects/CaptureParam.h"
#include "Zephal/SkinEngine/PluginSkinModelLoading.h"
#include "Zephal/SkinEngine/SkinModel.h"
#include "Zephal/SkinEngine/SkinModelExposure.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Zephal
{
namespace
{

using SkinEngine::CSkinModel;

// A fixed list of capture params that acts as the plug-in's inputs and owns them. Get does not
// check its index, so callers have to stay between 0 and GetCount() - 1.
class CInputs : public Containers::IVector<Audio::Plugin::IInputParam>
{
public:
    explicit CInputs(int count)
    {
        for (int i = 0; i < count; ++i)
            m_Params.emplace_back(new DataModel::Objects::CCaptureParam());
    }
    int GetCount() const override { return static_cast<int>(m_Params.size()); }
    const Audio::Plugin::IInputParam* Get(int index) const override
    {
        return m_Params[index].get();
    }
    Audio::Plugin::IInputParam* Get(int index) override { return m_Params[index].get(); }

private:
    std::vector<std::unique_ptr<DataModel::Objects::CCaptureParam>> m_Params;
};

// Collects the names in a set, so that comparisons do not depend on the order of the walk. The
// iterator belongs to the caller, hence the unique_ptr.
std::set<std::string> Ids(const SkinEngine::ISkinDynamicObjectsDictionary& dictionary)
{
    std::set<std::string> ids;
    std::unique_ptr<Containers::IConstValueIterator<const char*>> names(
        dictionary.NewNamesIterator());
    for (names->First(); !names->IsDone(); names->Next())
        ids.insert(names->Get());
    return ids;
}

// A model named name exposing the params of ids.
std::unique_ptr<CSkinModel> ExposingModel(const char* name, const std::vector<std::string>& ids)
{
    std::unique_ptr<CSkinModel> model(new CSkinModel(nullptr, nullptr));
    model->SetName(name);
    for (const std::string& id : ids)
    {
        // Expose is given nothing but the id, so the param is added under that id first.
        model->AddParam(id.c_str(), new DataModel::Objects::CCaptureParam(), 1, 1);
        model->Expose(id.c_str());
    }
    return model;
}

TEST(MergeModelObjectsTest, FilterPicksTheNamesAndTheSourceNamePrefixesThem)
{
    // Declared before the models it is merged into and therefore destroyed after them; they refer
    // to its objects.
    std::unique_ptr<CSkinModel> shared = ExposingModel("shared", {"gain", "volume"});
    CSkinModel target(nullptr, nullptr);
    SkinEngine::CSkinModelExposure filter;
    // The filter works on the name an object gets in the target, "shared.gain", and not on its id
    // "gain" in the source.
    filter.DeclareUsed("shared.gain");
    EXPECT_TRUE(SkinEngine::MergeModelObjects(target, *shared, &filter));
    EXPECT_EQ((std::set<std::string>{"shared.gain"}), Ids(target.GetAllObjects()));
    // Both models answer the same pointer: merging shares the object and does not copy it.
    EXPECT_EQ(shared->GetAllObjects().Find("gain"), target.GetAllObjects().Find("shared.gain"));
    // A merged object is not exposed by the target in its turn.
    EXPECT_TRUE(Ids(target.GetExposedObjects()).empty());

    CSkinModel all(nullptr, nullptr);
    // Without a filter, both exposed objects are taken.
    EXPECT_TRUE(SkinEngine::MergeModelObjects(all, *shared, nullptr));
    EXPECT_EQ((std::set<std::string>{"shared.gain", "shared.volume"}), Ids(all.GetAllObjects()));
}

TEST(MergeModelObjectsTest, UnnamedSourceGivesBareIdsAndADuplicateFailsAlone)
{
    // An empty model name adds no prefix and no dot, so the ids can clash with those of the
    // target.
    std::unique_ptr<CSkinModel> source = ExposingModel("", {"a", "b", "c"});
    CoreUtilities::CMemMessageLog log;
    CSkinModel target(nullptr, nullptr, &log);
    target.AddParam("b", new DataModel::Objects::CCaptureParam(), 1, 1);
    // False reports the clash over "b" only; "a" and "c" are merged all the same, so a failed
    // merge is not undone.
    EXPECT_FALSE(SkinEngine::MergeModelObjects(target, *source, nullptr));
    EXPECT_EQ((std::set<std::string>{"a", "b", "c"}), Ids(target.GetAllObjects()));
    // The target keeps its own "b"; the one from the source does not replace it.
    EXPECT_NE(source->GetAllObjects().Find("b"), target.GetAllObjects().Find("b"));
    EXPECT_GT(log.GetMessagesCount(Core::IMessageLog::kError), 0);
}

class PluginSkinModelLoadingTest : public ::testing::Test
{
protected:
    // The connections keep pointers to the inputs and the MIDI controller, so these are members
    // with the lifetime of the fixture. The count of 4 inputs is also what the test of the plug-in
    // defines expects to find in an id.
    PluginSkinModelLoadingTest() : m_Inputs(4), m_MIDI(4, 0), m_Model(&m_Timers, nullptr)
    {
        m_Connections.SetInputParams(&m_Inputs);
        m_Connections.SetMIDIController(&m_MIDI);
    }

    std::string Write(const std::string& body)
    {
        m_Folder.WriteFile("model.model", body);
        return m_Folder.Join("model.model");
    }

    Testing::CTempFolder m_Folder{"zephal-model-loading"};
    Testing::CManualTimerProvider m_Timers;
    CoreUtilities::CMemMessageLog m_Log;
    CInputs m_Inputs;
    Audio::Plugin::CMIDIController m_MIDI;
    Audio::Plugin::CGUIConnections m_Connections;
    // Declared last and so destroyed first, while the timers, the inputs and the MIDI controller
    // still exist.
    CSkinModel m_Model;
};

TEST_F(PluginSkinModelLoadingTest, OnlyThePluginObjectsTheFileUsesAreExposed)
{
    // The list names two plug-in objects and the file's own param. Using "midi.last_message.cc"
    // brings in its parent "midi.last_message" too, but not the sibling
    // "midi.last_message.channel".
    const std::string path =
        Write("<MODEL id=\"instance\"><PARAM id=\"own\"/>"
              "<PERSISTENT_PARAMS param_ids=\"dsp.input1;midi.last_message.cc;own\"/>"
              "</MODEL>");
    ASSERT_TRUE(SkinEngine::LoadPluginSkinModel(path.c_str(), m_Model, m_Connections, m_Log,
                                                nullptr, nullptr, nullptr));
    const std::set<std::string> ids = Ids(m_Model.GetAllObjects());
    for (const char* id : {"dsp.input1", "midi.last_message", "midi.last_message.cc", "own"})
        EXPECT_EQ(1u, ids.count(id)) << id;
    // Close neighbours of the names in use, which the file never mentions; finding one would mean
    // that objects are exposed without regard to the file.
    for (const char* id :
         {"dsp.input0", "dsp.input2", "midi.input1.cc", "midi.last_message.channel"})
        EXPECT_EQ(0u, ids.count(id)) << id;
    EXPECT_STREQ("instance", m_Model.GetName());
}

TEST_F(PluginSkinModelLoadingTest, SecondModelIsMergedOnlyWhereTheFileUsesIt)
{
    // Local to the test body, so it is destroyed before the fixture's m_Model, which refers to its
    // objects after the load.
    std::unique_ptr<CSkinModel> shared = ExposingModel("shared", {"gain", "volume"});
    const std::string path = Write("<MODEL><PERSISTENT_PARAMS param_ids=\"shared.gain\"/></MODEL>");
    ASSERT_TRUE(SkinEngine::LoadPluginSkinModel(path.c_str(), m_Model, m_Connections, m_Log,
                                                nullptr, nullptr, shared.get()));
    const std::set<std::string> ids = Ids(m_Model.GetAllObjects());
    EXPECT_EQ(1u, ids.count("shared.gain"));
    EXPECT_EQ(0u, ids.count("shared.volume"));
    m_Model.Clear(); // the merged objects are the shared model's: it goes after its users
}

TEST_F(PluginSkinModelLoadingTest, FailedPreParseExposesNothing)
{
    // Nothing was written under this name, so the load fails. The model must still be empty, which
    // shows that no plug-in objects are added ahead of a failure.
    EXPECT_FALSE(SkinEngine::LoadPluginSkinModel(m_Folder.Join("missing.model").c_str(), m_Model,
                                                 m_Connections, m_Log, nullptr, nullptr, nullptr));
    EXPECT_TRUE(Ids(m_Model.GetAllObjects()).empty());
    EXPECT_GT(m_Log.GetMessagesCount(Core::IMessageLog::kError), 0);
}

TEST_F(PluginSkinModelLoadingTest, PluginDefinesReachThePluginModelOnly)
{
    // The text between the dollar signs is replaced by the number of inputs, 4, so the id becomes
    // "p4".
    const std::string path = Write("<MODEL><PARAM id=\"p$PLUGIN_INPUT_PARAMS_COUNT$\"/></MODEL>");
    ASSERT_TRUE(SkinEngine::LoadPluginSkinModel(path.c_str(), m_Model, m_Connections, m_Log,
                                                nullptr, nullptr, nullptr));
    EXPECT_EQ(1u, Ids(m_Model.GetAllObjects()).count("p4"));

    CSkinModel plain(&m_Timers, nullptr);
    CoreUtilities::CMemMessageLog log;
    // This loader gets no plug-in connections, so the same file yields no "p4". The result is
    // ignored because only the absence of that id matters.
    SkinEngine::LoadSkinModelFile(path.c_str(), plain, log);
    EXPECT_EQ(0u, Ids(plain.GetAllObjects()).count("p4"));
}

} // namespace
} // namespace Zephal
