#pragma once
// An editor that shows nothing: the instance core works with it exactly as with the skinned
// editor, so an instance can run where no editor is available (a process without a UI thread).
//
// It keeps the "GUI" entry it was last given and writes it back unchanged, so that a state
// saved with the skinned editor and re-saved by a process without one keeps the editor's
// state. The entry is opaque to it: it copies what a stored document (an XML stream) holds,
// and writes it back as texts and nested objects, which is all such a document keeps.
//
// Ownership: the editor owns its copy of the entry; the connection record's entries are not
// owned.
//
// Threads: like the rest of the instance state, saved and restored by one thread at a time
// (the host's chunk calls, preset loads, undo).

#include "Zephal/Audio/Plugin/PluginGUI.h"
#include "Zephal/Serialization/IncrementalMemDataObject.h"
#include "Zephal/Serialization/MemDataObject.h"
#include "Zephal/Serialization/XmlDataObject.h"

namespace Zephal
{
namespace Audio
{
namespace Plugin
{

class CNullPluginGUI : public IPluginGUI
{
public:
    CNullPluginGUI() : m_State("GUI", 0), m_Connected(false), m_Open(false) {}
    ~CNullPluginGUI() override {}

    void OnIdle() override {}
    // Writes the kept entry's values; always true, like the skinned editor.
    bool Serialize(Serialization::IWriteDataStream& stream) const override
    {
        m_State.CopyTo(stream);
        return true;
    }
    // A stored document replaces the kept entry with its values, an empty memory document
    // (what the core hands over for a state without "GUI") empties it; any other stream (an
    // undo step, which holds what this editor wrote) leaves it as it is. Always true.
    bool Deserialize(const Serialization::IReadDataStream& stream) override
    {
        if (const auto* stored = dynamic_cast<const Serialization::CXmlBaseDataObject*>(&stream))
        {
            m_State.Clear();
            stored->CopyTo(m_State);
        }
        else if (IsEmptyMemoryDocument(stream))
        {
            m_State.Clear();
        }
        return true;
    }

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
    static bool IsEmptyMemoryDocument(const Serialization::IReadDataStream& stream)
    {
        if (const auto* memory = dynamic_cast<const Serialization::CMemDataObject*>(&stream))
            return memory->GetCount() == 0;
        if (const auto* step =
                dynamic_cast<const Serialization::CIncrementalMemDataObject*>(&stream))
            return step->GetCount() == 0;
        return false;
    }

    Serialization::CXmlDataObject m_State;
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
