#pragma once
// Whether one output parameter of the plug-in is reported to the host as automation: an enable
// flag with change events and a small record of its own ("version" 1, "enabled").
//
// The flag is an atomic, written on the UI thread and read on the audio thread; the events are
// thread-safe providers and fire on the thread that changed the flag.
//
// Threads: the UI thread writes, the audio thread reads (an atomic flag); events fire on the
// writing thread.

#include <atomic>

#include "Zephal/Core/EnableInterface.h"
#include "Zephal/Serialization/Serialize.h"
#include "Zephal/System/MTEventProvider.h"

namespace Zephal
{
namespace Audio
{
namespace Plugin
{

class IAutomationSetting : public virtual Core::IEnable
{
public:
    // Notified after each change of the flag, after the enabled-changed event.
    virtual Core::IEventProvider& GetChangedEvent() = 0;
};

class CAutomationSetting : public virtual IAutomationSetting,
                           public virtual Serialization::ISerializable
{
public:
    // Enabled.
    CAutomationSetting();
    // The other's flag; the events start without listeners.
    CAutomationSetting(const CAutomationSetting& other);
    explicit CAutomationSetting(const IAutomationSetting& other);
    // Both take the flag without firing.
    CAutomationSetting& operator=(const CAutomationSetting& other);
    CAutomationSetting& operator=(const IAutomationSetting& other);
    ~CAutomationSetting() override;

    bool IsEnabled() const override { return m_Enabled.load(); }
    Core::IEventProvider& GetEnableChangedEvent() override { return m_EnabledChangedEvent; }
    // On a change: stores, fires enabled-changed, then changed.
    void Enable(bool enable) override;
    Core::IEventProvider& GetChangedEvent() override { return m_ChangedEvent; }

    // "version" = 1, then "enabled"; true when both were written.
    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    // Reads "version" and "enabled" (a missing key keeps the flag); fires both events when
    // the flag changed. True when both were read.
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

private:
    std::atomic<bool> m_Enabled;
    System::CMTEventProvider m_EnabledChangedEvent;
    System::CMTEventProvider m_ChangedEvent;
};

} // namespace Plugin
} // namespace Audio
} // namespace Zephal
