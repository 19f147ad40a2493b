#pragma once
// The plug-in's own model data of one instance: the instance model built from the plug-in's
// model file and the shared model built from the model file that every instance of the process
// shares. Both are skin models; the state of the instance model rides inside the instance
// state document under its "model" key.
//
// This build loads no model: an instance always behaves as one whose model files are missing.
// Every operation on the models is then a no-op, the state reader and writer answer true and
// touch nothing, and the two forwarded events never fire.

#include "Zephal/Audio/Plugin/PluginGUI.h"
#include "Zephal/Core/CharString.h"
#include "Zephal/Core/EventProvider.h"
#include "Zephal/Serialization/Serialize.h"
#include "Zephal/System/MTEventProvider.h"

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

    SkinEngine::ISkinModel* GetModel() override { return nullptr; }
    const SkinEngine::ISkinModel* GetModel() const override { return nullptr; }
    SkinEngine::ISkinModel* GetSharedModel() override { return nullptr; }
    const SkinEngine::ISkinModel* GetSharedModel() const override { return nullptr; }
    Core::IEventProvider& GetModelChangedEvent() override { return m_ModelChangedEvent; }
    Core::IEventProvider& GetModelNotifyEvent() override { return m_ModelNotifyEvent; }

    // Writes the instance model's state; with no instance model nothing is written. True.
    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    // Reads the instance model's state; with no instance model nothing is read. True.
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

    // The model file of the connected data paths, or "" when none are connected.
    void GetModelFilePath(Core::CCharString& path) const;
    void GetSharedModelFilePath(Core::CCharString& path) const;

    // With a record: keeps a copy of every entry (and would load the models); with null:
    // empties the copy (and releases the models).
    void SetGUIConnections(const IPluginGUIConnections* connections);
    const CGUIConnections& GetGUIConnections() const { return m_Connections; }

    // The paths of the models in use; empty while there is none.
    const char* GetLoadedModelFilePath() const { return m_ModelFilePath.GetString(); }
    const char* GetLoadedSharedModelFilePath() const { return m_SharedModelFilePath.GetString(); }

private:
    CGUIConnections m_Connections;
    Core::CCharString m_ModelFilePath;
    Core::CCharString m_SharedModelFilePath;
    System::CMTEventProvider m_ModelChangedEvent;
    System::CMTEventProvider m_ModelNotifyEvent;
};

} // namespace Plugin
} // namespace Audio
} // namespace Zephal
