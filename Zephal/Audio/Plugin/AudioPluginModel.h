#pragma once
// The plug-in's own model data of one instance: the instance model built from the plug-in's
// model file ("Model/model.model") and the shared model built from the file that every
// instance of the process shares ("Model/shared.model"). Both are skin models; the state of
// the instance model rides inside the instance state document under its "model" key.
//
// Attach (SetGUIConnections with a record): the record is copied, then the shared model is
// loaded (once per process and path: instances share it through a table with user counts),
// then the instance model, which sees the plug-in's objects and the shared model's exposed
// objects. A missing file, a file whose loading logs an error, or no registered model builder
// (PluginModelBuilder.h) leaves the instance without that model: nothing is shown to the user,
// the next attach tries again. Detach (null) and destruction release the instance model, then
// the shared model (the last user deletes it).
//
// The loading itself is queued on the model thread and attach returns without waiting for it:
// a host making an instance does not pay for the parse, and a process making many instances
// has them parsed on the model thread while it goes on. Everything that reads the models
// (GetModel, GetSharedModel, the loaded paths, GetLoopThread, Serialize, DeSerialize, another
// attach) waits for a load still queued first, so a caller sees the models exactly as a
// loading attach would have left them. Detach and destruction drop a load not yet run.
//
// State: Serialize writes the instance model as an object under its name, or "model" when it
// has none; DeSerialize reads it back, and a stream without that key resets the model's
// persistent objects to their defaults. Without an instance model both do nothing. Both
// answer true. A caller that takes the state of a fresh instance only to restore it later
// (SetFreshStateWithoutWaiting) has a model whose load is still queued written as nothing
// instead of waiting for it: its state is the defaults, which a stream without it restores.
//
// Threads: every model of every instance lives on one process-wide message-loop thread, made
// by the first instance that needs it and deleted with the last one that used it (a holder's
// claim, TSingletonInstance). Releasing, saving and restoring run there while the caller
// waits (a synchronous Invoke; on the loop thread itself they run at once), an attach's load
// is queued there (a waiter has it run at once, ahead of other queued work); the shared
// table is touched only there. The two forwarded events are thread-safe providers that fire
// on the loop thread. Attach, detach and destruction come from the UI thread; the model thread
// never waits for it. Others hand work to the same thread through a claim of their own
// (CLoopClaim): an instance being made has the XML reader started and the global settings read
// there.

#include "Zephal/Audio/Plugin/PluginGUI.h"
#include "Zephal/Audio/Plugin/PluginModelBuilder.h"
#include "Zephal/Core/CharString.h"
#include "Zephal/Core/Command.h"
#include "Zephal/Core/SingletonInstance.h"
#include "Zephal/System/CriticalSection.h"
#include "Zephal/System/MessageLoop.h"
#include "Zephal/Core/EventProvider.h"
#include "Zephal/Serialization/Serialize.h"
#include "Zephal/System/MTEventProvider.h"

#include <atomic>
#include <functional>
#include <memory>

namespace Zephal
{
namespace Audio
{
namespace Plugin
{

class IAudioPluginModel
{
public:
    // The instance model, or null.
    virtual SkinEngine::ISkinModel* GetModel() = 0;
    virtual const SkinEngine::ISkinModel* GetModel() const = 0;
    // The shared model, or null.
    virtual SkinEngine::ISkinModel* GetSharedModel() = 0;
    virtual const SkinEngine::ISkinModel* GetSharedModel() const = 0;
    // Fired when a persistent object of the instance model or an exposed plug-in object
    // changed (thread-safe provider).
    virtual Core::IEventProvider& GetModelChangedEvent() = 0;
    // Fired when a change should be recorded as a history step (thread-safe provider).
    virtual Core::IEventProvider& GetModelNotifyEvent() = 0;
    virtual ~IAudioPluginModel() {}
};

class CAudioPluginModel : public virtual IAudioPluginModel,
                          public virtual Serialization::ISerializable
{
public:
    CAudioPluginModel();
    CAudioPluginModel(const CAudioPluginModel&) = delete;
    CAudioPluginModel& operator=(const CAudioPluginModel&) = delete;
    ~CAudioPluginModel() override;

    SkinEngine::ISkinModel* GetModel() override
    {
        WaitForLoad();
        return m_Model;
    }
    const SkinEngine::ISkinModel* GetModel() const override
    {
        WaitForLoad();
        return m_Model;
    }
    SkinEngine::ISkinModel* GetSharedModel() override
    {
        WaitForLoad();
        return m_SharedModel;
    }
    const SkinEngine::ISkinModel* GetSharedModel() const override
    {
        WaitForLoad();
        return m_SharedModel;
    }
    Core::IEventProvider& GetModelChangedEvent() override { return m_ModelChangedEvent; }
    Core::IEventProvider& GetModelNotifyEvent() override { return m_ModelNotifyEvent; }

    // Writes the instance model's state; with no instance model nothing is written. True.
    // A load still queued is waited for, unless SetFreshStateWithoutWaiting is set: then the
    // model is written as nothing (its state is the defaults).
    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    // Reads the instance model's state; with no instance model nothing is read. True.
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

    // The model file of the connected data paths, or "" when none are connected.
    void GetModelFilePath(Core::CCharString& path) const;
    void GetSharedModelFilePath(Core::CCharString& path) const;

    // With a record: keeps a copy of every entry, then loads the shared and the instance
    // model; with null: empties the copy, then releases the instance and the shared model.
    void SetGUIConnections(const IPluginGUIConnections* connections);
    const CGUIConnections& GetGUIConnections() const { return m_Connections; }

    // The paths of the models in use; empty while there is none.
    const char* GetLoadedModelFilePath() const
    {
        WaitForLoad();
        return m_ModelFilePath.GetString();
    }
    const char* GetLoadedSharedModelFilePath() const
    {
        WaitForLoad();
        return m_SharedModelFilePath.GetString();
    }

    // The process's model thread while this instance holds a claim on it, else null.
    System::CMessageLoopThread* GetLoopThread() const
    {
        WaitForLoad();
        return m_Thread.Get();
    }
    // While set (by the caller that serializes, around its call), Serialize does not wait for
    // a load still queued: for a fresh instance's state kept to restore its defaults.
    void SetFreshStateWithoutWaiting(bool set) { m_FreshStateWithoutWaiting.store(set); }
    // True while an attach's load is queued and has not run yet (it runs on the model thread by
    // itself, or at once for whoever waits for it).
    bool IsLoadPending() const { return m_LoadPending.load(std::memory_order_acquire); }
    // Returns once no load of an attach is queued (at once when none is).
    void WaitForLoad() const
    {
        if (IsLoadPending())
            RunPendingLoad();
    }
    // Claims on the process's model thread.
    static int GetLoopThreadUsers();

private:
    class CThreadHolder
        : public Core::TSingletonInstance<System::CMessageLoopThread, System::CCriticalSection>
    {
    public:
        ~CThreadHolder() override;
    };

public:
    // A claim on the process's model thread, from its first Post or Run for as long as it
    // lives, for work an instance being made hands there before (or besides) its model: the
    // thread is made by the first claim of the process and goes with the last, a model's among
    // them, so a claim held while an instance is made keeps the thread its model then claims.
    class CLoopClaim
    {
    public:
        CLoopClaim() {}
        CLoopClaim(const CLoopClaim&) = delete;
        CLoopClaim& operator=(const CLoopClaim&) = delete;
        // Queues work there and returns at once (work runs behind what is queued, or at once
        // for a waiter). False, with nothing queued, when there is no thread.
        bool Post(std::function<void()> work);
        // Runs work there and returns once it has run. False, with work not run, when there is
        // no thread or it stopped.
        bool Run(const std::function<void()>& work);

    private:
        CThreadHolder m_Thread;
    };

private:
    // Claims the loop thread, runs the work there and waits for it.
    void RunOnLoop(const std::function<void()>& work) const;
    // The same through a holder: false when there is no thread or it did not run the work.
    static bool RunOnLoop(CThreadHolder& holder, const std::function<void()>& work);
    // Runs work on the loop thread with the builder and the key of the instance model's state
    // (the model's name, or "model" when it has none); nothing without a model or a builder.
    void RunOnModelState(
        const std::function<void(IPluginModelBuilder& builder, const char* key)>& work) const;
    // The queued load, on the loop thread (waiting for it from elsewhere); nothing when it ran.
    void RunPendingLoad() const;
    void LoadPendingOnLoop();
    void LoadSharedModel();
    void LoadInstanceModel();
    void LoadSharedModelOnLoop();
    void LoadInstanceModelOnLoop();
    void ReleaseInstanceModelOnLoop();
    void ReleaseSharedModelOnLoop();
    void ReleaseModels();
    void OnModelChanged() { m_ModelChangedEvent.Notify(); }
    void OnModelNotify() { m_ModelNotifyEvent.Notify(); }

    SkinEngine::ISkinModel* m_Model;
    SkinEngine::ISkinModel* m_SharedModel;
    CGUIConnections m_Connections;
    mutable CThreadHolder m_Thread;
    Core::CCharString m_ModelFilePath;
    Core::CCharString m_SharedModelFilePath;
    System::CMTEventProvider m_ModelChangedEvent;
    Core::TCommand<CAudioPluginModel> m_ForwardChanged;
    System::CMTEventProvider m_ModelNotifyEvent;
    Core::TCommand<CAudioPluginModel> m_ForwardNotify;
    // An attach's load queued on the loop thread: set by the attach, cleared on the loop thread
    // by the load or by a detach. The queued command reaches this object through m_PendingLoad
    // (cleared on the loop thread too, so a command run after a detach does nothing).
    std::atomic<bool> m_LoadPending{false};
    std::atomic<bool> m_FreshStateWithoutWaiting{false};
    struct SPendingLoad
    {
        CAudioPluginModel* model;
    };
    std::shared_ptr<SPendingLoad> m_PendingLoad;
};

} // namespace Plugin
} // namespace Audio
} // namespace Zephal
