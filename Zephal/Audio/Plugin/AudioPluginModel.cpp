#include "Zephal/Audio/Plugin/AudioPluginModel.h"

namespace Zephal
{
namespace Audio
{
namespace Plugin
{

CAudioPluginModel::CAudioPluginModel() {}

CAudioPluginModel::~CAudioPluginModel()
{
    SetGUIConnections(nullptr);
}

bool CAudioPluginModel::Serialize(Serialization::IWriteDataStream&) const
{
    // No instance model: nothing to write.
    return true;
}

bool CAudioPluginModel::DeSerialize(const Serialization::IReadDataStream&)
{
    // No instance model: nothing to restore.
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
        m_Connections.CopyFrom(*connections);
        // Loading the shared and the instance model needs the skin model; until then an
        // instance behaves as one whose model files are missing.
        return;
    }
    m_Connections.Clear();
    m_ModelFilePath = "";
    m_SharedModelFilePath = "";
}

} // namespace Plugin
} // namespace Audio
} // namespace Zephal
