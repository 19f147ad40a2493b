/*
 * Loads, shares, saves and releases an instance's models by sending the work to one message-loop
 * thread. An attach posts a command that ends in LoadPendingOnLoop; a reader that cannot wait for
 * its turn reaches the same function through a synchronous call, and whichever comes first does
 * the load. The methods ending in OnLoop touch the models and the process-wide table of shared
 * models, so they have to run on that thread. The connections must be copied before a load is
 * posted, because the file paths are read from them.
 */
#include "Zephal/Audio/Plugin/AudioPluginModel.h"

#include "Zephal/Audio/Plugin/PluginModelBuilder.h"

#include <atomic>
#include <memory>
#include <string>
#include <unistd.h>
#include <unordered_map>
#include <utility>

namespace Zephal
{
namespace Audio
{
namespace Plugin
{

namespace
{

std::atomic<IPluginModelBuilder*> g_Builder{nullptr};

// The shared models of the process by file path; touched only on the loop thread.
struct CSharedModelRecord
{
    // Owned by the table: deleted when users falls to 0, not by the instances that point to it.
    SkinEngine::ISkinModel* model;
    int users;
};

std::unordered_map<std::string, CSharedModelRecord>& SharedModels()
{
    static std::unordered_map<std::string, CSharedModelRecord> table;
    return table;
}

class CWorkCommand : public Core::ICommand
{
public:
    explicit CWorkCommand(const std::function<void()>& work) : m_Work(work) {}
    void Execute() override { m_Work(); }

private:
    // A reference is enough because the caller stays blocked in Invoke until the work has run.
    const std::function<void()>& m_Work;
};

bool FileExists(const Core::CCharString& path)
{
    // F_OK tests existence alone, so a file that exists but cannot be read passes here and is left
    // to the builder to reject.
    return path.GetLength() > 0 && ::access(path.GetString(), F_OK) == 0;
}

// Work queued on the loop thread (an attach's load, a claim's post); owned by the loop's queue.
template <class F> class TPostedCommand : public Core::ICommand
{
public:
    explicit TPostedCommand(F work) : m_Work(std::move(work)) {}
    void Execute() override { m_Work(); }

private:
    // Held by value, since the function that posted the work may have returned before it runs.
    F m_Work;
};

} // namespace

IPluginModelBuilder* SetPluginModelBuilder(IPluginModelBuilder* builder)
{
    // Returns the previous builder, so a caller can put it back later.
    return g_Builder.exchange(builder);
}

IPluginModelBuilder* GetPluginModelBuilder()
{
    return g_Builder.load();
}

CAudioPluginModel::CThreadHolder::~CThreadHolder()
{
    Release();
}

// Both forwarding commands keep a pointer to this object, so it must stay at one address; copying
// is deleted in the class.
CAudioPluginModel::CAudioPluginModel()
    : m_Model(nullptr), m_SharedModel(nullptr),
      m_ForwardChanged(this, &CAudioPluginModel::OnModelChanged),
      m_ForwardNotify(this, &CAudioPluginModel::OnModelNotify)
{
}

CAudioPluginModel::~CAudioPluginModel()
{
    ReleaseModels();
}

int CAudioPluginModel::GetLoopThreadUsers()
{
    return CThreadHolder::GetCount();
}

void CAudioPluginModel::RunOnLoop(const std::function<void()>& work) const
{
    // The result is dropped: without a thread the work is skipped, and callers notice by finding
    // the model pointers unchanged.
    RunOnLoop(m_Thread, work);
}

bool CAudioPluginModel::RunOnLoop(CThreadHolder& holder, const std::function<void()>& work)
{
    System::CMessageLoopThread* loop = holder.Acquire();
    if (loop == nullptr)
        return false;
    CWorkCommand command(work);
    return loop->Invoke(&command, 0);
}

bool CAudioPluginModel::CLoopClaim::Post(std::function<void()> work)
{
    System::CMessageLoopThread* loop = m_Thread.Acquire();
    if (loop == nullptr)
        return false;
    return loop->InvokeAsync(new TPostedCommand<std::function<void()>>(std::move(work)), 1);
}

bool CAudioPluginModel::CLoopClaim::Run(const std::function<void()>& work)
{
    return RunOnLoop(m_Thread, work);
}

void CAudioPluginModel::RunPendingLoad() const
{
    // The const getters end up here, yet the load fills in members, hence the cast.
    RunOnLoop([this] { const_cast<CAudioPluginModel*>(this)->LoadPendingOnLoop(); });
}

void CAudioPluginModel::LoadPendingOnLoop()
{
    // Called again from inside the load (the builder asking for the models) it does nothing:
    // the load under way answers with what it has made so far, as a loading attach did.
    if (!m_LoadPending.load(std::memory_order_acquire) || m_PendingLoad->model == nullptr)
        return;
    // Clearing the record first turns both the queued command and a nested call into no-ops. The
    // pending flag stays set until both models are done, so readers on other threads keep waiting
    // instead of seeing half a load. The shared model goes first because the instance model is
    // built with a pointer to it.
    m_PendingLoad->model = nullptr;
    LoadSharedModel();
    LoadInstanceModel();
    m_LoadPending.store(false, std::memory_order_release);
}

void CAudioPluginModel::RunOnModelState(
    const std::function<void(IPluginModelBuilder& builder, const char* key)>& work) const
{
    // Has to come before the null test below, as a queued load may still be about to set m_Model.
    WaitForLoad();
    IPluginModelBuilder* builder = GetPluginModelBuilder();
    if (m_Model == nullptr || builder == nullptr)
        return;
    // Capturing by reference works because the call returns after the work has finished.
    RunOnLoop(
        [&]
        {
            const char* name = builder->GetName(*m_Model);
            work(*builder, name != nullptr && name[0] != '\0' ? name : "model");
        });
}

bool CAudioPluginModel::Serialize(Serialization::IWriteDataStream& stream) const
{
    // A model still to be loaded has nobody's changes: its state is the model file's defaults,
    // which a state without it restores (DeSerialize resets the model).
    if (m_FreshStateWithoutWaiting.load() && IsLoadPending())
        return true;
    RunOnModelState([&](IPluginModelBuilder& builder, const char* key)
                    { stream.WriteObject(key, builder.GetState(*m_Model)); });
    return true;
}

bool CAudioPluginModel::DeSerialize(const Serialization::IReadDataStream& stream)
{
    RunOnModelState(
        [&](IPluginModelBuilder& builder, const char* key)
        {
            Serialization::ISerializable& state = builder.GetState(*m_Model);
            if (!stream.ReadObject(key, state))
                builder.ResetState(*m_Model); // no state of this model: back to the defaults
        });
    return true;
}

void CAudioPluginModel::GetModelFilePath(Core::CCharString& path) const
{
    path = "";
    if (const IAudioPluginDataPath* paths = m_Connections.GetDataPath())
        path = paths->GetModelFile();
}

void CAudioPluginModel::GetSharedModelFilePath(Core::CCharString& path) const
{
    path = "";
    if (const IAudioPluginDataPath* paths = m_Connections.GetDataPath())
        path = paths->GetSharedModelFile();
}

void CAudioPluginModel::SetGUIConnections(const IPluginGUIConnections* connections)
{
    if (connections != nullptr)
    {
        // A load still queued reads the record: it runs before the record changes.
        WaitForLoad();
        m_Connections.CopyFrom(*connections);
        // Nothing to load (no builder, no model file, no model to replace): no thread either.
        Core::CCharString shared;
        Core::CCharString path;
        GetSharedModelFilePath(shared);
        GetModelFilePath(path);
        // An existing instance model is reason enough to queue a load even if its new file is
        // missing, because the load is what releases the old model. A shared model already held,
        // with no instance model and no model file, queues nothing.
        if (GetPluginModelBuilder() == nullptr ||
            !((m_SharedModel == nullptr && FileExists(shared)) || m_Model != nullptr ||
              FileExists(path)))
            return;
        System::CMessageLoopThread* loop = m_Thread.Acquire();
        if (loop == nullptr)
            return;
        // Each attach gets a new record, shared between this object and the queued command. Record
        // and flag are both set before posting, because the loop may run the command immediately.
        m_PendingLoad = std::make_shared<SPendingLoad>(SPendingLoad{this});
        m_LoadPending.store(true, std::memory_order_release);
        std::shared_ptr<SPendingLoad> pending = m_PendingLoad;
        // Captures the record and not this: the command can still be in the queue after the object
        // is gone, and then finds a null model.
        auto load = [pending]
        {
            if (CAudioPluginModel* model = pending->model)
                model->LoadPendingOnLoop();
        };
        loop->InvokeAsync(new TPostedCommand<decltype(load)>(load), 1);
        return;
    }
    m_Connections.Clear();
    ReleaseModels();
}

void CAudioPluginModel::ReleaseModels()
{
    // A load not run yet is dropped; one under way is let finish (the loop runs one command at a
    // time), then released below.
    if (m_PendingLoad != nullptr)
    {
        RunOnLoop(
            [this]
            {
                m_PendingLoad->model = nullptr;
                m_LoadPending.store(false, std::memory_order_release);
            });
        m_PendingLoad.reset();
    }
    // The instance model goes first, since it was built with a pointer to the shared one.
    if (m_Model != nullptr)
        RunOnLoop([this] { ReleaseInstanceModelOnLoop(); });
    if (m_SharedModel != nullptr)
        RunOnLoop([this] { ReleaseSharedModelOnLoop(); });
    m_ModelFilePath = "";
    m_SharedModelFilePath = "";
}

void CAudioPluginModel::LoadSharedModel()
{
    // A shared model already held is kept, even if the new connections name another shared file.
    if (m_SharedModel != nullptr || GetPluginModelBuilder() == nullptr)
        return;
    Core::CCharString path;
    GetSharedModelFilePath(path);
    if (!FileExists(path))
        return;
    // Set before the call because LoadSharedModelOnLoop takes its table key from this member;
    // emptied again below if no model resulted.
    m_SharedModelFilePath = path;
    RunOnLoop([this] { LoadSharedModelOnLoop(); });
    if (m_SharedModel == nullptr)
        m_SharedModelFilePath = "";
}

void CAudioPluginModel::LoadSharedModelOnLoop()
{
    IPluginModelBuilder* builder = GetPluginModelBuilder();
    System::CMessageLoopThread* loop = m_Thread.Get();
    const std::string key = m_SharedModelFilePath.GetString();
    auto found = SharedModels().find(key);
    if (found != SharedModels().end())
    {
        // Three instances with the same path parse the file once and bring users to 3.
        ++found->second.users;
        m_SharedModel = found->second.model;
        return;
    }
    SkinEngine::ISkinModel* model = builder->NewModel(&loop->GetTimerProvider(), loop);
    const bool loaded = builder->LoadSharedModel(*model, key.c_str());
    loop->GetTimerSerializer().ResetCounters();
    if (!loaded)
    {
        // A failed model never enters the table, so a later attach with this path tries the file
        // again.
        builder->DeleteModel(model);
        return;
    }
    SharedModels()[key] = CSharedModelRecord{model, 1};
    m_SharedModel = model;
}

void CAudioPluginModel::LoadInstanceModel()
{
    if (GetPluginModelBuilder() == nullptr)
        return;
    // The old model is released before the new path is checked, so a missing file leaves the
    // instance with none. It also has to precede the assignment of m_ModelFilePath, which the
    // release empties.
    if (m_Model != nullptr)
        RunOnLoop([this] { ReleaseInstanceModelOnLoop(); });
    Core::CCharString path;
    GetModelFilePath(path);
    if (!FileExists(path))
        return;
    m_ModelFilePath = path;
    RunOnLoop([this] { LoadInstanceModelOnLoop(); });
    if (m_Model == nullptr)
        m_ModelFilePath = "";
}

void CAudioPluginModel::LoadInstanceModelOnLoop()
{
    IPluginModelBuilder* builder = GetPluginModelBuilder();
    System::CMessageLoopThread* loop = m_Thread.Get();
    m_Model = builder->NewModel(&loop->GetTimerProvider(), loop);
    const bool loaded =
        builder->LoadInstanceModel(*m_Model, m_ModelFilePath.GetString(), m_Connections,
                                   &m_ForwardChanged, &m_ForwardNotify, m_SharedModel);
    loop->GetTimerSerializer().ResetCounters();
    if (!loaded)
    {
        // The listeners are added further down, so a failed model has none to remove.
        builder->DeleteModel(m_Model);
        m_Model = nullptr;
        return;
    }
    builder->GetPersistentObjectNotifyEvent(*m_Model).AddListener(&m_ForwardNotify);
    builder->GetPersistentObjectChangedEvent(*m_Model).AddListener(&m_ForwardChanged);
}

void CAudioPluginModel::ReleaseInstanceModelOnLoop()
{
    if (m_Model == nullptr)
        return;
    IPluginModelBuilder* builder = GetPluginModelBuilder();
    // The events belong to the model, so the listeners must be taken off before it is deleted.
    builder->GetPersistentObjectChangedEvent(*m_Model).RemoveListener(&m_ForwardChanged);
    builder->GetPersistentObjectNotifyEvent(*m_Model).RemoveListener(&m_ForwardNotify);
    builder->DeleteModel(m_Model);
    m_Model = nullptr;
    m_ModelFilePath = "";
}

void CAudioPluginModel::ReleaseSharedModelOnLoop()
{
    m_SharedModel = nullptr;
    // The path is the key to the table entry, so it is emptied only after this lookup.
    auto found = SharedModels().find(m_SharedModelFilePath.GetString());
    if (found != SharedModels().end())
    {
        // With 2 users the first release leaves 1 and the model stays; the second reaches 0 and
        // deletes it.
        if (--found->second.users == 0)
        {
            // The pointer is copied out first, because erase invalidates found.
            SkinEngine::ISkinModel* model = found->second.model;
            SharedModels().erase(found);
            GetPluginModelBuilder()->DeleteModel(model);
        }
    }
    m_SharedModelFilePath = "";
}

} // namespace Plugin
} // namespace Audio
} // namespace Zephal
