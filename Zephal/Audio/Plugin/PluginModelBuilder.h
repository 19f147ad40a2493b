#pragma once
// What the plug-in model needs of the skin engine, seen from the plug-in core: making, loading,
// persisting and deleting skin models. The skin engine is built on top of the plug-in core, so
// the core reaches it through this interface, which the skin engine registers once for the
// process (SetPluginModelBuilder, at static initialisation). Without a registered builder a
// plug-in model loads nothing, as if its model files were missing.
//
// Loading: the model gets a fresh message log for the load and loses it afterwards; a load
// answers false when the log held an error (the caller then deletes the model).
//
// Ownership: models made by NewModel belong to the caller, who deletes them with DeleteModel.
// The registered builder is not owned; it lives as long as the process.
//
// Threads: every operation on a model runs on the thread of the timer provider and invoker the
// model was made with. Registering and reading the builder are atomic.

#include "Zephal/Audio/Plugin/PluginGUI.h"
#include "Zephal/Core/Command.h"
#include "Zephal/Core/EventProvider.h"
#include "Zephal/Serialization/Serialize.h"
#include "Zephal/System/ThreadInvoker.h"
#include "Zephal/System/TimerProvider.h"

namespace Zephal
{
namespace SkinEngine
{
class ISkinModel;
} // namespace SkinEngine

namespace Audio
{
namespace Plugin
{

class IPluginModelBuilder
{
public:
    virtual SkinEngine::ISkinModel* NewModel(System::ITimerProvider* timerProvider,
                                             System::IThreadInvoker* threadInvoker) = 0;
    virtual void DeleteModel(SkinEngine::ISkinModel* model) = 0;
    // A model file alone (the shared model).
    virtual bool LoadSharedModel(SkinEngine::ISkinModel& model, const char* path) = 0;
    // The plug-in's model file with the plug-in's defines and objects (listeners 1 and 2) and
    // the shared model's objects (null: none).
    virtual bool LoadInstanceModel(SkinEngine::ISkinModel& model, const char* path,
                                   const IPluginGUIConnections& connections,
                                   Core::ICommand* listener1, Core::ICommand* listener2,
                                   SkinEngine::ISkinModel* sharedModel) = 0;
    virtual const char* GetName(const SkinEngine::ISkinModel& model) = 0;
    virtual Serialization::ISerializable& GetState(SkinEngine::ISkinModel& model) = 0;
    // Sets every persistent object of the model to its default.
    virtual void ResetState(SkinEngine::ISkinModel& model) = 0;
    virtual Core::IEventProvider&
    GetPersistentObjectChangedEvent(SkinEngine::ISkinModel& model) = 0;
    virtual Core::IEventProvider& GetPersistentObjectNotifyEvent(SkinEngine::ISkinModel& model) = 0;
    virtual ~IPluginModelBuilder() {}
};

// The process's builder (null: none); SetPluginModelBuilder answers the one it replaced.
IPluginModelBuilder* SetPluginModelBuilder(IPluginModelBuilder* builder);
IPluginModelBuilder* GetPluginModelBuilder();

} // namespace Plugin
} // namespace Audio
} // namespace Zephal
