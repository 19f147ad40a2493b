/*
 * Holds a channel, number and value in atomics and raises one changed event when a setter or
 * CopyFrom alters them.
 */
#include "Zephal/Audio/Plugin/MIDICCMessage.h"

namespace Zephal
{
namespace Audio
{
namespace Plugin
{

CMIDICCMessage::CMIDICCMessage() : m_Channel(0), m_Number(0), m_Value(0) {}

CMIDICCMessage::~CMIDICCMessage() {}

void CMIDICCMessage::SetChannel(int channel)
{
    // The exchange stores and yields the old value in one step, so two threads setting the same
    // new channel notify once.
    if (m_Channel.exchange(channel) != channel)
        m_ChangedEvent.NotifyWithoutWaiting();
}

void CMIDICCMessage::SetNumber(int number)
{
    if (m_Number.exchange(number) != number)
        m_ChangedEvent.NotifyWithoutWaiting();
}

void CMIDICCMessage::SetValue(int value)
{
    if (m_Value.exchange(value) != value)
        m_ChangedEvent.NotifyWithoutWaiting();
}

void CMIDICCMessage::CopyFrom(const IConstMIDICCMessage& source, bool force)
{
    const int value = source.GetValue();
    const int number = source.GetNumber();
    const int channel = source.GetChannel();
    if (!force && value == m_Value.load() && number == m_Number.load() &&
        channel == m_Channel.load())
        return;
    // All three are stored before the single notification, so listeners aren't called between
    // fields. With force it is sent even for equal values.
    m_Value = value;
    m_Number = number;
    m_Channel = channel;
    m_ChangedEvent.NotifyWithoutWaiting();
}

} // namespace Plugin
} // namespace Audio
} // namespace Zephal
