/*
 * Gives the audio plugin layer its way to create, load and reset skin models without handling the
 * concrete model class. A global object registers the builder during static initialisation and
 * withdraws it at destruction. A caller obtains an empty model, has a skin file loaded into it,
 * works with its state and events, and returns it for deletion. Both kinds of load share one
 * helper that gives the model a temporary message log and treats a logged error as failure.
 */
#include "Zephal/SkinEngine/SkinPluginModelBuilder.h"

#include "Zephal/CoreUtilities/MemMessageLog.h"
#include "Zephal/Serialization/MemDataObject.h"
#include "Zephal/SkinEngine/PluginSkinModelLoading.h"
#include "Zephal/SkinEngine/SkinModel.h"

namespace Zephal
{
namespace SkinEngine
{

namespace
{

// Runs a load with a fresh log on the model; true when the load succeeded and logged no error.
template <class Load> bool LoadWithLog(ISkinModel& model, Load load)
{
    CoreUtilities::CMemMessageLog log;
    // Errors that the model's objects report during the load thus land in the same log as the
    // loader's. The previous log has to be put back before this function ends, or the model would
    // keep a pointer to a destroyed local.
    Core::IMessageLog* previous = model.GetAllObjects().SetMessageLog(&log);
    const bool loaded = load(log);
    model.GetAllObjects().SetMessageLog(previous);
    return loaded && log.GetMessagesCount(Core::IMessageLog::kError) == 0;
}

struct CRegistration
{
    CRegistration() { Audio::Plugin::SetPluginModelBuilder(&m_Builder); }
    ~CRegistration()
    {
        // Withdraws only its own builder, so one registered later by other code stays in place.
        if (Audio::Plugin::GetPluginModelBuilder() == &m_Builder)
            Audio::Plugin::SetPluginModelBuilder(nullptr);
    }
    CSkinPluginModelBuilder m_Builder;
};

CRegistration g_Registration;

} // namespace

ISkinModel* CSkinPluginModelBuilder::NewModel(System::ITimerProvider* timerProvider,
                                              System::IThreadInvoker* threadInvoker)
{
    return new CSkinModel(timerProvider, threadInvoker);
}

void CSkinPluginModelBuilder::DeleteModel(ISkinModel* model)
{
    // Matches the new in NewModel, which keeps allocation and release in the same module.
    delete model;
}

bool CSkinPluginModelBuilder::LoadSharedModel(ISkinModel& model, const char* path)
{
    return LoadWithLog(model, [&](CoreUtilities::CMemMessageLog& log)
                       { return LoadSkinModelFile(path, model, log); });
}

bool CSkinPluginModelBuilder::LoadInstanceModel(
    ISkinModel& model, const char* path, const Audio::Plugin::IPluginGUIConnections& connections,
    Core::ICommand* listener1, Core::ICommand* listener2, ISkinModel* sharedModel)
{
    return LoadWithLog(model,
                       [&](CoreUtilities::CMemMessageLog& log) {
                           return LoadPluginSkinModel(path, model, connections, log, listener1,
                                                      listener2, sharedModel);
                       });
}

const char* CSkinPluginModelBuilder::GetName(const ISkinModel& model)
{
    return model.GetName();
}

Serialization::ISerializable& CSkinPluginModelBuilder::GetState(ISkinModel& model)
{
    return model;
}

void CSkinPluginModelBuilder::ResetState(ISkinModel& model)
{
    // An empty state names no object: applying it sets every persistent object to its default.
    CSkinModel::CState empty;
    // The empty state passes through a data object in memory, so a reset takes the same
    // DeSerialize path as restoring a saved state.
    Serialization::CMemDataObject data;
    data.WriteObject("state", empty);
    model.DeSerialize(data);
}

Core::IEventProvider& CSkinPluginModelBuilder::GetPersistentObjectChangedEvent(ISkinModel& model)
{
    return model.GetPersistentObjectChangedEvent();
}

Core::IEventProvider& CSkinPluginModelBuilder::GetPersistentObjectNotifyEvent(ISkinModel& model)
{
    return model.GetPersistentObjectNotifyEvent();
}

} // namespace SkinEngine
} // namespace Zephal
