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
    : m_process(process), m_capacity(std::max(0, capacity)), m_name(name ? name : ""),
      m_buffer(buffer), m_bufferCount(buffer ? std::max(0, bufferCount) : 0)
{
}

CEffectMIDIOtherBufferedNode::~CEffectMIDIOtherBufferedNode()
{
    Disconnect();
}

bool CEffectMIDIOtherBufferedNode::Connect(int32_t, int32_t)
{
    if (m_connected)
        return true;
    CEffectProcess* process = m_process;
    if (process == nullptr || !m_process->IsMIDIConnectionOpen() || m_bufferCount == 0)
        return false;
    process->AddNode(this);
    m_connected = true;
    return true;
}

void CEffectMIDIOtherBufferedNode::Disconnect()
{
    if (!m_connected)
        return;
    m_connected = false;
    if (m_process != nullptr)
        static_cast<CEffectProcess*>(m_process)->RemoveNode(this);
}

bool CEffectMIDIOtherBufferedNode::FetchEvents(int32_t frames)
{
    m_eventCount = 0;
    if (!m_connected || frames < 0)
        return false;
    std::lock_guard<std::mutex> lock(m_lock);
    // Events due in this block, in order, as many as the buffer holds.
    while (!m_queue.empty() && m_eventCount < m_bufferCount && m_queue.front().timestamp < frames)
    {
        m_buffer[m_eventCount++] = m_queue.front();
        m_queue.pop_front();
    }
    // The rest move one block closer; those that were due but found no room come first in
    // the next block.
    for (SMIDIEventRecord& event : m_queue)
        event.timestamp = event.timestamp >= frames ? event.timestamp - frames : 0;
    return true;
}

int32_t CEffectMIDIOtherBufferedNode::Queue(const SMIDIEventRecord* events, int32_t count)
{
    if (events == nullptr || count <= 0)
        return 0;
    std::lock_guard<std::mutex> lock(m_lock);
    int32_t taken = 0;
    for (; taken < count && static_cast<int32_t>(m_queue.size()) < m_capacity; ++taken)
    {
        SMIDIEventRecord event = events[taken];
        if (event.timestamp < 0)
            event.timestamp = 0;
        // Kept in time order: a later-queued event never overtakes an earlier one.
        if (!m_queue.empty() && event.timestamp < m_queue.back().timestamp)
            event.timestamp = m_queue.back().timestamp;
        m_queue.push_back(event);
    }
    return taken;
}

int32_t CEffectMIDIOtherBufferedNode::GetQueuedCount() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return static_cast<int32_t>(m_queue.size());
}

} // namespace HostSDK
} // namespace Platform
