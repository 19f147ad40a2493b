#pragma once
// An editor that shows nothing and keeps no state of its own: the instance core works with it
// exactly as with the skinned editor (its "GUI" object is written empty and read back as
// nothing), so an instance can run where no editor is available.

#include "Zephal/Audio/Plugin/PluginGUI.h"

namespace Zephal
{
namespace Audio
{
namespace Plugin
{

class CNullPluginGUI : public IPluginGUI
{
public:
    CNullPluginGUI() : m_Connected(false), m_Open(false) {}
    ~CNullPluginGUI() override {}

    void OnIdle() override {}
    bool Serialize(Serialization::IWriteDataStream&) const override { return true; }
    bool Deserialize(const Serialization::IReadDataStream&) override { return true; }

    void SetConnections(const IPluginGUIConnections* connections) override
    {
        if (connections != nullptr)
            m_Connections.CopyFrom(*connections);
        else
            m_Connections.Clear();
        m_Connected = connections != nullptr;
    }
    bool Open(void* parent) override
    {
        m_Open = parent != nullptr;
        return m_Open;
    }
    void Close() override { m_Open = false; }
    void Show(bool) override {}
    void SetBounds(int, int, int, int) override {}
    void Redraw() override {}
    Core::C2DSize GetSize() const override { return Core::C2DSize(); }
    const char* GetLabel() const override { return ""; }
    void* GetSystemHandle() const override { return nullptr; }
    Core::IEventProvider& GetSizeChangedEvents() override { return m_SizeChangedEvent; }
    Core::IEventProvider& GetNotificationEvents() override { return m_NotificationEvent; }
    float GetOpacity() const override { return 1.0f; }
    Core::IEventProvider& GetOpacityChangedEvents() override { return m_OpacityChangedEvent; }

    // The entries last handed over (all null while disconnected).
    const CGUIConnections& GetConnections() const { return m_Connections; }
    bool IsConnected() const { return m_Connected; }
    bool IsOpen() const { return m_Open; }

private:
    CGUIConnections m_Connections;
    bool m_Connected;
    bool m_Open;
    Core::CEventProvider m_SizeChangedEvent;
    Core::CEventProvider m_NotificationEvent;
    Core::CEventProvider m_OpacityChangedEvent;
};

} // namespace Plugin
} // namespace Audio
} // namespace Zephal
