#pragma once
// The skin engine's side of the plug-in model: makes CSkinModels and loads the plug-in's model
// files into them (PluginSkinModelLoading.h). One instance is registered with the plug-in core
// at static initialisation (the skin library is linked whole), so every plug-in model of a
// program that links the skin engine loads its models.
//
// A load gives the model a fresh message log for its duration and answers false when the log
// then holds an error (the messages are discarded).
//
// Threads: no state of its own; each call runs on the thread of the model it is given.

#include "Zephal/Audio/Plugin/PluginModelBuilder.h"

namespace Zephal
{
namespace SkinEngine
{

class CSkinPluginModelBuilder : public virtual Audio::Plugin::IPluginModelBuilder
{
public:
    ISkinModel* NewModel(System::ITimerProvider* timerProvider,
                         System::IThreadInvoker* threadInvoker) override;
    void DeleteModel(ISkinModel* model) override;
    bool LoadSharedModel(ISkinModel& model, const char* path) override;
    bool LoadInstanceModel(ISkinModel& model, const char* path,
                           const Audio::Plugin::IPluginGUIConnections& connections,
                           Core::ICommand* listener1, Core::ICommand* listener2,
                           ISkinModel* sharedModel) override;
    const char* GetName(const ISkinModel& model) override;
    Serialization::ISerializable& GetState(ISkinModel& model) override;
    void ResetState(ISkinModel& model) override;
    Core::IEventProvider& GetPersistentObjectChangedEvent(ISkinModel& model) override;
    Core::IEventProvider& GetPersistentObjectNotifyEvent(ISkinModel& model) override;
};

} // namespace SkinEngine
} // namespace Zephal
