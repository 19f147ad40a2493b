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
      m_Buffer(buffer), m_BufferCount(buffer ? std::max(0, bufferCount) : 0),
      m_Ring(new SQueued[static_cast<size_t>(m_Capacity)]())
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
    const int64_t clock = m_Clock.load(std::memory_order_relaxed);
    const int64_t end = clock + frames;
    uint64_t fetched = m_Fetched.load(std::memory_order_relaxed);
    const uint64_t queued = m_Queued.load(std::memory_order_acquire);
    // Events due in this block, in order, as many as the buffer holds; those that were due but
    // found no room come first in the next block, at time 0.
    while (fetched != queued && m_EventCount < m_BufferCount)
    {
        const SQueued& slot = m_Ring[fetched % static_cast<uint64_t>(m_Capacity)];
        if (slot.time >= end)
            break;
        SMIDIEventRecord event = slot.event;
        event.timestamp = slot.time > clock ? static_cast<int32_t>(slot.time - clock) : 0;
        m_Buffer[m_EventCount++] = event;
        ++fetched;
    }
    m_Fetched.store(fetched, std::memory_order_release);
    m_Clock.store(end, std::memory_order_release);
    return true;
}

int32_t CEffectMIDIOtherBufferedNode::Queue(const SMIDIEventRecord* events, int32_t count)
{
    if (events == nullptr || count <= 0)
        return 0;
    std::lock_guard<std::mutex> lock(m_QueueLock);
    // The audio side only ever moves these forward: a stale read leaves less room, never too
    // much, and an event timed by a clock that moved on meanwhile comes at once.
    const int64_t clock = m_Clock.load(std::memory_order_acquire);
    const uint64_t fetched = m_Fetched.load(std::memory_order_acquire);
    uint64_t queued = m_Queued.load(std::memory_order_relaxed);
    int32_t taken = 0;
    for (; taken < count && queued - fetched < static_cast<uint64_t>(m_Capacity); ++taken)
    {
        SQueued& slot = m_Ring[queued % static_cast<uint64_t>(m_Capacity)];
        slot.event = events[taken];
        slot.time = clock + std::max<int32_t>(0, slot.event.timestamp);
        // Kept in time order: a later-queued event never overtakes an earlier one.
        if (queued != fetched && slot.time < m_LastQueued)
            slot.time = m_LastQueued;
        m_LastQueued = slot.time;
        ++queued;
    }
    m_Queued.store(queued, std::memory_order_release);
    return taken;
}

int32_t CEffectMIDIOtherBufferedNode::GetQueuedCount() const
{
    const uint64_t fetched = m_Fetched.load(std::memory_order_acquire);
    const uint64_t queued = m_Queued.load(std::memory_order_acquire);
    return static_cast<int32_t>(queued - fetched);
}

} // namespace HostSDK
} // namespace Platform
