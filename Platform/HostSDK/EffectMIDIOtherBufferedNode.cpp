#include "Platform/HostSDK/EffectMIDIOtherBufferedNode.h"

#include "Platform/HostSDK/EffectProcessMIDI.h"

#include <algorithm>

namespace Platform
{
namespace HostSDK
{

CEffectMIDIOtherBufferedNode::CEffectMIDIOtherBufferedNode(CEffectProcessMIDI* process,
                                                           int32_t capacity, int32_t,
                                                           const char* name,
                                                           SMIDIEventRecord* buffer,
                                                           int32_t bufferCount)
    : m_Process(process), m_Capacity(std::max(0, capacity)), m_Name(name ? name : ""),
      m_Buffer(buffer), m_BufferCount(buffer ? std::max(0, bufferCount) : 0)
{
}

CEffectMIDIOtherBufferedNode::~CEffectMIDIOtherBufferedNode()
{
    Disconnect();
}

bool CEffectMIDIOtherBufferedNode::Connect(int32_t, int32_t)
{
    if (m_Connected)
        return true;
    CEffectProcess* process = m_Process;
    if (process == nullptr || !m_Process->IsMIDIConnectionOpen() || m_BufferCount == 0)
        return false;
    process->AddNode(this);
    m_Connected = true;
    return true;
}

void CEffectMIDIOtherBufferedNode::Disconnect()
{
    if (!m_Connected)
        return;
    m_Connected = false;
    if (m_Process != nullptr)
        static_cast<CEffectProcess*>(m_Process)->RemoveNode(this);
}

bool CEffectMIDIOtherBufferedNode::FetchEvents(int32_t frames)
{
    m_EventCount = 0;
    if (!m_Connected || frames < 0)
        return false;
    std::lock_guard<std::mutex> lock(m_Lock);
    // Events due in this block, in order, as many as the buffer holds.
    while (!m_Queue.empty() && m_EventCount < m_BufferCount && m_Queue.front().timestamp < frames)
    {
        m_Buffer[m_EventCount++] = m_Queue.front();
        m_Queue.pop_front();
    }
    // The rest move one block closer; those that were due but found no room come first in
    // the next block.
    for (SMIDIEventRecord& event : m_Queue)
        event.timestamp = event.timestamp >= frames ? event.timestamp - frames : 0;
    return true;
}

int32_t CEffectMIDIOtherBufferedNode::Queue(const SMIDIEventRecord* events, int32_t count)
{
    if (events == nullptr || count <= 0)
        return 0;
    std::lock_guard<std::mutex> lock(m_Lock);
    int32_t taken = 0;
    for (; taken < count && static_cast<int32_t>(m_Queue.size()) < m_Capacity; ++taken)
    {
        SMIDIEventRecord event = events[taken];
        if (event.timestamp < 0)
            event.timestamp = 0;
        // Kept in time order: a later-queued event never overtakes an earlier one.
        if (!m_Queue.empty() && event.timestamp < m_Queue.back().timestamp)
            event.timestamp = m_Queue.back().timestamp;
        m_Queue.push_back(event);
    }
    return taken;
}

int32_t CEffectMIDIOtherBufferedNode::GetQueuedCount() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return static_cast<int32_t>(m_Queue.size());
}

} // namespace HostSDK
} // namespace Platform
