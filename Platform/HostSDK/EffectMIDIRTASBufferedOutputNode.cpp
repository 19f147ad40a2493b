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
    : m_process(process), m_name(name ? name : ""), m_capacity(std::max(0, capacity))
{
}

CEffectMIDIRTASBufferedOutputNode::~CEffectMIDIRTASBufferedOutputNode()
{
    Disconnect();
}

bool CEffectMIDIRTASBufferedOutputNode::Connect(int32_t)
{
    if (m_connected)
        return true;
    CEffectProcess* process = m_process;
    if (process == nullptr || !m_process->IsMIDIConnectionOpen())
        return false;
    process->AddNode(this);
    m_connected = true;
    return true;
}

void CEffectMIDIRTASBufferedOutputNode::Disconnect()
{
    if (!m_connected)
        return;
    m_connected = false;
    if (m_process != nullptr)
        static_cast<CEffectProcess*>(m_process)->RemoveNode(this);
}

bool CEffectMIDIRTASBufferedOutputNode::PostMIDIEvent(const SMIDIEventRecord& event)
{
    if (!m_connected || event.length < 1 || event.length > 4)
        return false;
    std::lock_guard<std::mutex> lock(m_lock);
    if (static_cast<int32_t>(m_queue.size()) >= m_capacity)
        return false;
    m_queue.push_back(event);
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
    std::lock_guard<std::mutex> lock(m_lock);
    int32_t n = 0;
    for (; n < max && !m_queue.empty(); ++n)
    {
        events[n] = m_queue.front();
        m_queue.pop_front();
    }
    return n;
}

} // namespace HostSDK
} // namespace Platform
