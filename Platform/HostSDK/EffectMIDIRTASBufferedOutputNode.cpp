#include "Platform/HostSDK/EffectMIDIRTASBufferedOutputNode.h"

#include "Platform/HostSDK/EffectProcessMIDI.h"

#include <algorithm>

namespace Platform
{
namespace HostSDK
{

CEffectMIDIRTASBufferedOutputNode::CEffectMIDIRTASBufferedOutputNode(CEffectProcessMIDI* process,
                                                                     const char* name,
                                                                     int32_t capacity)
    : m_Process(process), m_Name(name ? name : ""), m_Capacity(std::max(0, capacity)),
      m_Ring(new SMIDIEventRecord[static_cast<size_t>(m_Capacity)]())
{
}

CEffectMIDIRTASBufferedOutputNode::~CEffectMIDIRTASBufferedOutputNode()
{
    Disconnect();
}

bool CEffectMIDIRTASBufferedOutputNode::Connect(int32_t)
{
    if (m_Connected)
        return true;
    CEffectProcess* process = m_Process;
    if (process == nullptr || !m_Process->IsMIDIConnectionOpen())
        return false;
    process->AddNode(this);
    m_Connected = true;
    return true;
}

void CEffectMIDIRTASBufferedOutputNode::Disconnect()
{
    if (!m_Connected)
        return;
    m_Connected = false;
    if (m_Process != nullptr)
        static_cast<CEffectProcess*>(m_Process)->RemoveNode(this);
}

bool CEffectMIDIRTASBufferedOutputNode::PostMIDIEvent(const SMIDIEventRecord& event)
{
    if (!m_Connected || event.length < 1 || event.length > 4)
        return false;
    const uint64_t sent = m_Sent.load(std::memory_order_relaxed);
    // The host only moves m_Read forward: a stale read leaves less room, never too much.
    if (sent - m_Read.load(std::memory_order_acquire) >= static_cast<uint64_t>(m_Capacity))
        return false;
    m_Ring[sent % static_cast<uint64_t>(m_Capacity)] = event;
    m_Sent.store(sent + 1, std::memory_order_release);
    return true;
}

bool CEffectMIDIRTASBufferedOutputNode::SendEvent(int32_t time, int32_t length, uint8_t status,
                                                  uint8_t data1, uint8_t data2)
{
    SMIDIEventRecord event = {};
    event.timestamp = time < 0 ? 0 : time;
    event.length = length;
    event.data[0] = status;
    event.data[1] = data1;
    event.data[2] = data2;
    return PostMIDIEvent(event);
}

int32_t CEffectMIDIRTASBufferedOutputNode::Drain(SMIDIEventRecord* events, int32_t max)
{
    if (events == nullptr || max <= 0)
        return 0;
    // Nothing sent since the last read: the usual answer, given without the readers' lock.
    if (!HasWaitingEvents())
        return 0;
    // An LV2 host reads on its audio thread, which never waits: a reader that finds another
    // one reading leaves the events to it.
    std::unique_lock<std::mutex> lock(m_DrainLock, std::try_to_lock);
    if (!lock.owns_lock())
        return 0;
    uint64_t read = m_Read.load(std::memory_order_relaxed);
    const uint64_t sent = m_Sent.load(std::memory_order_acquire);
    int32_t n = 0;
    for (; n < max && read != sent; ++n, ++read)
        events[n] = m_Ring[read % static_cast<uint64_t>(m_Capacity)];
    m_Read.store(read, std::memory_order_release);
    return n;
}

} // namespace HostSDK
} // namespace Platform
