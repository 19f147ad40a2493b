// The plug-in model over real model files, with the skin engine's builder registered: the
// process-wide model thread, the shared model table, failed loads and the saved state.
#include "Support/TempFolder.h"
#include "Zephal/Audio/Plugin/AudioPluginModel.h"
#include "Zephal/Audio/Plugin/PluginModelBuilder.h"
#include "Zephal/Serialization/MemDataObject.h"
#include "Zephal/SkinEngine/FindDynamicObject.h"
#include "Zephal/SkinEngine/SkinModel.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>

namespace Zephal
{
namespace
{

using Audio::Plugin::CAudioPluginModel;
using SkinEngine::TICaptureParam;

// Builds both model paths once and hands out pointers into its own strings, so it must outlive
// every CGUIConnections that was given its address. The kinds of file these tests don't use answer
// with an empty string.
class CTestDataPath : public Audio::Plugin::IAudioPluginDataPath
{
public:
    // Only composes the two paths; neither file has to exist yet, which is what lets a test attach
    // with no model files at all.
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
    // Reads nothing and accepts whatever it is given, so the result of ReadObject depends on the
    // object being there and not on its content.
    struct CProbe : Serialization::IDeSerialize
    {
        bool DeSerialize(const Serialization::IReadDataStream&) override { return true; }
    } probe;
    return stream.ReadObject(name, probe);
}

// The gain has no default here; the tests find it at 0 after each fresh load, so any other value
// must have been set by a test.
const char kSharedModel[] = "<MODEL id=\"shared\"><PARAM id=\"gain\" max=\"1\"/><EXPOSED_OBJECTS "
                            "object_ids=\"gain\"/></MODEL>";
// The default 0.2 differs from 0, so a level that was loaded can be told from one that was merely
// zeroed. The persistent list names the shared parameter with its model id in front, as
// shared.gain. The id "instance" is also the key the saved state is looked up under.
const char kInstanceModel[] =
    "<MODEL id=\"instance\"><PARAM id=\"level\" max=\"1\" default=\"0.2\"/>"
    "<PERSISTENT_PARAMS param_ids=\"level;shared.gain\"/></MODEL>";

class SkinPluginModelBuilderTest : public ::testing::Test
{
protected:
    SkinPluginModelBuilderTest() : m_Folder("zephal-plugin-model"), m_Paths(m_Folder.GetPath())
    {
        // The paths point into this subfolder, so it is made before any test writes a model file
        // there.
        std::filesystem::create_directories(m_Folder.Join("Model"));
        m_Connections.SetDataPath(&m_Paths);
    }

    // An empty text means that the file is not touched: it stays missing, or keeps what an earlier
    // call in the same test wrote.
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
            // A reference is enough because Invoke returns only after Execute has run, so the
            // caller's function is still alive when it is called.
            const std::function<void()>& m_Work;
        } command(work);
        // A failed assertion leaves only this helper, not the test that called it. Value then
        // answers its -1 and Set changes nothing.
        ASSERT_NE(nullptr, model.GetLoopThread());
        model.GetLoopThread()->Invoke(&command, 0);
    }

    // Looks the parameter up by id and gives null for a null model or an unknown id, so callers
    // must check the result. Value and Set call it on the model thread.
    static TICaptureParam* Param(SkinEngine::ISkinModel* model, const char* id)
    {
        return model == nullptr ? nullptr
                                : SkinEngine::FindDynamicObject<TICaptureParam>(
                                      model->GetAllObjects(), id, false);
    }

    static float Value(CAudioPluginModel& model, SkinEngine::ISkinModel* skinModel, const char* id)
    {
        // Starts outside the range the tests use, so a missing parameter or model shows up as -1
        // instead of passing for a real 0. The lambda writes it on the model thread, and it is
        // read only after Invoke has returned.
        float value = -1.0f;
        OnLoop(model,
               [&]
               {
                   if (TICaptureParam* param = Param(skinModel, id))
                       value = param->GetValue();
               });
        return value;
    }

    // Does nothing when the parameter is not found; a test notices that only when it reads the
    // value back.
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

    // The order matters: m_Paths is built from the path of m_Folder, and m_Connections is then
    // given the address of m_Paths. Destruction runs the other way round, so the connections go
    // first.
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
    // Constructing an instance does not count as using the thread; the count rises with each
    // attach below, from 0 to 1 to 2.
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

    // Written through the first instance and read through the second after the first detached: 0.9
    // proves that both saw one object and that it survives while one of them still holds it.
    Set(*first, first->GetSharedModel(), "gain", 0.9f);
    first->SetGUIConnections(nullptr);
    EXPECT_EQ(nullptr, first->GetSharedModel());
    EXPECT_EQ(nullptr, first->GetModel());
    EXPECT_EQ(0.9f, Value(*second, second->GetSharedModel(), "gain")); // kept for the other

    // Now neither instance is attached, so the shared model is let go and the next attach reads
    // the file again. The gain is therefore 0 and no longer 0.9.
    second->SetGUIConnections(nullptr);
    first->SetGUIConnections(&m_Connections);
    EXPECT_EQ(0.0f, Value(*first, first->GetSharedModel(), "gain")); // loaded afresh

    // The thread goes with the last instance that used it, not with the last detach.
    first.reset();
    // The second instance was detached above yet still counts as a user, so the count is 1 here
    // and drops to 0 only with its destruction.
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

    // Saving without a model succeeds but writes no object, neither under "model" nor under the id
    // the instance file would have had. Restoring that empty state succeeds too.
    Serialization::CMemDataObject state;
    EXPECT_TRUE(model.Serialize(state));
    EXPECT_FALSE(HasObject(state, "model"));
    EXPECT_FALSE(HasObject(state, "instance"));
    EXPECT_TRUE(model.DeSerialize(state));
}

TEST_F(SkinPluginModelBuilderTest, AFileWithAnErrorIsDroppedAndTheNextAttachTriesAgain)
{
    // Two parameters with the same id make the file fail to load. The whole model is dropped, and
    // the loaded path stays empty as well.
    WriteModels("<MODEL><PARAM id=\"a\"/><PARAM id=\"a\"/></MODEL>", "");
    CAudioPluginModel model;
    model.SetGUIConnections(&m_Connections);
    EXPECT_EQ(nullptr, model.GetModel());
    EXPECT_STREQ("", model.GetLoadedModelFilePath());

    // Detaching makes the next call a new attach, which reads the corrected file. The shared file
    // is still missing, so the instance model loads alone although its persistent list names
    // shared.gain.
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
    // Declared outside the block so that it outlives the instance that fills it; the restore then
    // works from the stored data alone.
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
    // The new instance starts at the default 0.2, so the 0.7 found after DeSerialize can only have
    // come from the saved state.
    EXPECT_EQ(0.2f, Value(restored, restored.GetModel(), "level"));
    EXPECT_TRUE(restored.DeSerialize(state));
    EXPECT_EQ(0.7f, Value(restored, restored.GetModel(), "level"));

    Serialization::CMemDataObject empty;
    // A state without the "instance" key is no failure: it puts the level back from 0.7 to 0.2
    // instead of leaving it as it was.
    EXPECT_TRUE(restored.DeSerialize(empty));
    EXPECT_EQ(0.2f, Value(restored, restored.GetModel(), "level"));
}

// Holds the process's model thread busy until Release (or two seconds at most, so that an attach
// that waits for the thread shows as slow instead of hanging the test).
class CBusyModelThread
{
public:
    // The holder must already be attached with a loaded model, because its thread pointer is used
    // unchecked. On return the thread is certain to be inside the wait, not just about to reach
    // it.
    explicit CBusyModelThread(CAudioPluginModel& holder)
    {
        // A shared future can be copied into the lambda, which is itself copied into the command;
        // a plain future could only be moved.
        std::shared_future<void> released = m_Release.get_future().share();
        // Held through a shared pointer because a promise can't be copied, and because the
        // constructor may return while the model thread is still inside set_value.
        std::shared_ptr<std::promise<void>> started = std::make_shared<std::promise<void>>();
        std::future<void> running = started->get_future();
        auto busy = [released, started]
        {
            started->set_value();
            released.wait_for(std::chrono::seconds(2));
        };
        struct CBusy : Core::ICommand
        {
            explicit CBusy(decltype(busy) b) : m_Busy(b) {}
            void Execute() override { m_Busy(); }
            // Kept by value, unlike the work in OnLoop: the command goes on running after the
            // constructor and its locals are gone.
            decltype(busy) m_Busy;
        };
        holder.GetLoopThread()->InvokeAsync(new CBusy(busy), 1);
        // Without this wait, a load queued next might find the thread still idle, and the test
        // would measure nothing.
        running.wait();
    }
    // Leaving the scope frees the thread, also when a failed assertion ends the test early.
    ~CBusyModelThread() { Release(); }
    void Release()
    {
        // A promise may be set only once and throws the second time. The flag lets an explicit
        // Release be followed by the one in the destructor.
        if (!m_Released)
            m_Release.set_value();
        m_Released = true;
    }

private:
    std::promise<void> m_Release;
    bool m_Released = false;
};

TEST_F(SkinPluginModelBuilderTest, AttachQueuesTheLoadInsteadOfWaitingForTheModelThread)
{
    WriteModels(kInstanceModel, kSharedModel);
    CAudioPluginModel holder;
    // Attaching the holder and asking for its model first makes sure that the thread runs and the
    // shared model is loaded before the thread is blocked.
    holder.SetGUIConnections(&m_Connections);
    ASSERT_NE(nullptr, holder.GetModel());
    CAudioPluginModel model;
    // Lives outside the block so that it is judged only after the thread has been released.
    std::chrono::steady_clock::duration took{};
    {
        CBusyModelThread busy(holder);
        const auto start = std::chrono::steady_clock::now();
        model.SetGUIConnections(&m_Connections);
        took = std::chrono::steady_clock::now() - start;
        EXPECT_TRUE(model.IsLoadPending());
    }
    // One second lies well below the two seconds the thread can stay blocked. An attach that
    // waited would take about two, since the release comes only after it returns.
    EXPECT_LT(took, std::chrono::seconds(1))
        << "the attach waited "
        << std::chrono::duration_cast<std::chrono::milliseconds>(took).count()
        << " ms for the busy model thread";
    // Whoever asks for the model gets it as an attach that loaded would have left it.
    ASSERT_NE(nullptr, model.GetModel());
    // Asking for the model above completed the queued load, so nothing is pending any more, and
    // the shared model is the very object the holder uses.
    EXPECT_FALSE(model.IsLoadPending());
    EXPECT_EQ(holder.GetSharedModel(), model.GetSharedModel());
    EXPECT_EQ(0.2f, Value(model, model.GetModel(), "level"));
}

// What a host may do to an instance at once, before the model thread came to its load: each
// order runs while the load is still queued and must leave the model as a loading attach would.
TEST_F(SkinPluginModelBuilderTest, EveryOrderRightAfterAttachSeesTheModelAsLoaded)
{
    WriteModels(kInstanceModel, kSharedModel);
    Serialization::CMemDataObject saved;
    {
        CAudioPluginModel source;
        source.SetGUIConnections(&m_Connections);
        Set(source, source.GetModel(), "level", 0.7f);
        source.Serialize(saved);
    }
    // The state of the model taken while its load is queued, as a host takes a fresh
    // instance's defaults (on the test's thread: it must not wait for the busy model thread).
    Serialization::CMemDataObject fresh;
    // One case of the table. The order runs on a thread of its own while the load is queued, the
    // check on the test's thread after that thread has been joined.
    struct SOrder
    {
        const char* name;
        // The order, on a thread of its own while the model thread is busy; then what it left.
        std::function<void(CAudioPluginModel& model)> order;
        // May be empty, as for "destroy", where no model is left to look at.
        std::function<void(CAudioPluginModel& model)> check;
        // The order gets only a reference and can't delete the model, so this tells the loop to
        // reset the owning pointer on the host thread.
        bool destroys;
    };
    const SOrder orders[] = {
        {"restore a saved state", [&](CAudioPluginModel& m) { m.DeSerialize(saved); },
         [&](CAudioPluginModel& m) { EXPECT_EQ(0.7f, Value(m, m.GetModel(), "level")); }, false},
        {"save, then restore that into a loaded model",
         [&](CAudioPluginModel& m)
         {
             // Hides the outer state of the same name. This one is saved with waiting, so it does
             // hold the "instance" object.
             Serialization::CMemDataObject fresh;
             m.Serialize(fresh);
             EXPECT_TRUE(HasObject(fresh, "instance"));
             CAudioPluginModel other;
             other.SetGUIConnections(&m_Connections);
             // Moves the other model to 0.7 first; otherwise the 0.2 expected after the next
             // restore would prove nothing.
             other.DeSerialize(saved);
             other.DeSerialize(fresh);
             EXPECT_EQ(0.2f, Value(other, other.GetModel(), "level"));
         },
         [&](CAudioPluginModel& m) { EXPECT_EQ(0.2f, Value(m, m.GetModel(), "level")); }, false},
        {"take the fresh state without waiting, then restore it over a changed model",
         [&](CAudioPluginModel& m)
         {
             // The restore completes the queued load and gives 0.7. The outer fresh state holds no
             // "instance" object, so restoring it resets the level to 0.2.
             m.DeSerialize(saved);
             EXPECT_EQ(0.7f, Value(m, m.GetModel(), "level"));
             m.DeSerialize(fresh);
         },
         [&](CAudioPluginModel& m) { EXPECT_EQ(0.2f, Value(m, m.GetModel(), "level")); }, false},
        {"ask for the models",
         [](CAudioPluginModel& m)
         {
             EXPECT_NE(nullptr, m.GetModel());
             EXPECT_NE(nullptr, m.GetSharedModel());
         },
         [](CAudioPluginModel& m) { EXPECT_STRNE("", m.GetLoadedModelFilePath()); }, false},
        {"detach", [](CAudioPluginModel& m) { m.SetGUIConnections(nullptr); },
         [](CAudioPluginModel& m)
         {
             EXPECT_EQ(nullptr, m.GetModel());
             EXPECT_EQ(nullptr, m.GetSharedModel());
             EXPECT_STREQ("", m.GetLoadedModelFilePath());
         },
         false},
        {"attach again", [&](CAudioPluginModel& m) { m.SetGUIConnections(&m_Connections); },
         [](CAudioPluginModel& m) { EXPECT_EQ(0.2f, Value(m, m.GetModel(), "level")); }, false},
        {"destroy", [](CAudioPluginModel&) {}, nullptr, true},
    };
    for (const SOrder& order : orders)
    {
        SCOPED_TRACE(order.name);
        // A new holder for each order keeps the thread and the shared model alive during that
        // order, and lets each one start from the same user count.
        CAudioPluginModel holder;
        holder.SetGUIConnections(&m_Connections);
        ASSERT_NE(nullptr, holder.GetModel());
        std::unique_ptr<CAudioPluginModel> model(new CAudioPluginModel);
        {
            CBusyModelThread busy(holder);
            model->SetGUIConnections(&m_Connections);
            EXPECT_TRUE(model->IsLoadPending());
            // The table's lambdas refer to this one object, so what the previous order left in it
            // must go before it is filled again.
            fresh.Clear();
            // With the flag set, Serialize returns at once, writes no "instance" object and leaves
            // the load pending. It is cleared again so that a save made by the order itself waits
            // for the load.
            model->SetFreshStateWithoutWaiting(true);
            model->Serialize(fresh);
            model->SetFreshStateWithoutWaiting(false);
            EXPECT_TRUE(model->IsLoadPending());
            EXPECT_FALSE(HasObject(fresh, "instance"));
            // An order may block until the model thread is free. Run here, it would hold up the
            // Release below until the two seconds had passed.
            std::thread host(
                [&]
                {
                    order.order(*model);
                    if (order.destroys)
                        model.reset();
                });
            // The order reaches the model thread while the load is still queued behind it.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            // The release must come before the join, since the host thread may be waiting for the
            // model thread. The join in turn must come before the check, which uses the same
            // model.
            busy.Release();
            host.join();
        }
        if (order.check)
            order.check(*model);
        // Already null after "destroy", where this does nothing. Either way the holder is then the
        // one user left, and it goes at the end of each pass.
        model.reset();
        EXPECT_EQ(1, CAudioPluginModel::GetLoopThreadUsers());
    }
    EXPECT_EQ(0, CAudioPluginModel::GetLoopThreadUsers());
}

} // namespace
} // namespace Zephal
