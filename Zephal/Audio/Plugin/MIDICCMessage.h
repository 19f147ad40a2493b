#pragma once
// A MIDI control-change message: channel, controller number and value. The plug-in keeps the
// last message that reached an instance in one of these; the render path writes it on the
// audio thread and other threads read it (through CConstMIDICCMessageTimerProxy, which moves
// the change notification onto a timer's thread).
//
// The fields are atomics, so a reader on another thread reads each one whole; the changed
// event is a thread-safe provider, since it fires on the audio thread while other threads add
// and remove listeners; it fires without waiting for its lock (a change met while another
// thread holds it is announced with the event's next operation).
//
// Threads: written on the audio thread, read on any thread (atomic fields; a thread-safe event).

#include <atomic>

#include "Zephal/Core/EventProvider.h"
#include "Zephal/System/MTEventProvider.h"

namespace Zephal
{
namespace Audio
{
namespace Plugin
{

class IConstMIDICCMessage
{
public:
    virtual int GetChannel() const = 0;
    virtual int GetNumber() const = 0;
    virtual int GetValue() const = 0;
    virtual Core::IEventProvider& GetChangedEvent() = 0;
    virtual ~IConstMIDICCMessage() {}
};

class IMIDICCMessage : public virtual IConstMIDICCMessage
{
public:
    virtual void SetChannel(int channel) = 0;
    virtual void SetNumber(int number) = 0;
    virtual void SetValue(int value) = 0;
    // Takes the source's three values and fires once; without force only when one differs.
    virtual void CopyFrom(const IConstMIDICCMessage& source, bool force) = 0;
};

class CMIDICCMessage : public virtual IMIDICCMessage
{
public:
    // Channel, number and value 0.
    CMIDICCMessage();
    CMIDICCMessage(const CMIDICCMessage&) = delete;
    CMIDICCMessage& operator=(const CMIDICCMessage&) = delete;
    ~CMIDICCMessage() override;

    int GetChannel() const override { return m_Channel.load(); }
    int GetNumber() const override { return m_Number.load(); }
    int GetValue() const override { return m_Value.load(); }
    Core::IEventProvider& GetChangedEvent() override { return m_ChangedEvent; }

    // Each stores and fires only on a change.
    void SetChannel(int channel) override;
    void SetNumber(int number) override;
    void SetValue(int value) override;
    void CopyFrom(const IConstMIDICCMessage& source, bool force) override;

private:
    std::atomic<int> m_Channel;
    std::atomic<int> m_Number;
    std::atomic<int> m_Value;
    System::CMTEventProvider m_ChangedEvent;
};

} // namespace Plugin
} // namespace Audio
} // namespace Zephal
