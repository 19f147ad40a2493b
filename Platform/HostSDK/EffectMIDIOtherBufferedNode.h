#pragma once
// The MIDI input of an effect process. The host queues events (up to the node's capacity);
// each block the plug-in fetches the events due in that block into its own event buffer, at
// most as many as the buffer holds, and the rest wait for the next block (at time 0).
//
// The queue is a ring of fixed capacity, allocated with the node, that one side fills and the
// other empties without a lock between them: fetching never waits and never allocates. Each
// queued event keeps its time on the node's own clock (the first sample of the next block to
// fetch, advanced by each fetch), so the host's side never rewrites what the plug-in's side reads.
// An event queued while a block is being fetched counts from the block after it; one whose time
// has passed comes at time 0.
//
// Threads: the host queues on its main thread (queuing threads take turns under a lock of their
// own, which the audio thread never takes), the plug-in fetches on the audio thread; the counts
// may be read on any thread.

#include "Platform/HostSDK/HostInterface.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace Platform
{
namespace HostSDK
{

class CEffectProcessMIDI;

typedef PlugSDK_MIDIEventRecord SMIDIEventRecord;
static_assert(sizeof(SMIDIEventRecord) == 16, "MIDI event record layout");
static_assert(offsetof(SMIDIEventRecord, data) == 8, "MIDI status at offset 8");

class CEffectMIDIOtherBufferedNode
{
public:
    // buffer: the process's event buffer of bufferCount records, filled by FetchEvents.
    CEffectMIDIOtherBufferedNode(CEffectProcessMIDI* process, int32_t capacity, int32_t value,
                                 const char* name, SMIDIEventRecord* buffer, int32_t bufferCount);
    template <size_t N>
    CEffectMIDIOtherBufferedNode(CEffectProcessMIDI* process, int32_t capacity, int32_t value,
                                 const char* name, SMIDIEventRecord (&buffer)[N])
        : CEffectMIDIOtherBufferedNode(process, capacity, value, name, buffer,
                                       static_cast<int32_t>(N))
    {
    }
    virtual ~CEffectMIDIOtherBufferedNode();
    CEffectMIDIOtherBufferedNode(const CEffectMIDIOtherBufferedNode&) = delete;
    CEffectMIDIOtherBufferedNode& operator=(const CEffectMIDIOtherBufferedNode&) = delete;

    // Connects the node to the host's MIDI (the process's connection must be open).
    bool Connect(int32_t channelMask, int32_t flags);
    void Disconnect();
    bool IsConnected() const { return m_Connected; }

    void SetBlockPosition(int64_t position) { m_BlockPosition = position; }
    int64_t GetBlockPosition() const { return m_BlockPosition; }
    // Moves the events of the next frames samples into the event buffer (at most its size).
    bool FetchEvents(int32_t frames);
    // Events in the buffer since the last fetch.
    int32_t GetEventCount() const { return m_EventCount; }
    const std::string& GetName() const { return m_Name; }
    int32_t GetCapacity() const { return m_Capacity; }
    int32_t GetBufferCount() const { return m_BufferCount; }

    // Host side: queues events (answers how many were taken) and counts those waiting.
    int32_t Queue(const SMIDIEventRecord* events, int32_t count);
    int32_t GetQueuedCount() const;

private:
    friend class CEffectProcess;
    CEffectProcessMIDI* m_Process;
    int32_t m_Capacity;
    std::string m_Name;
    SMIDIEventRecord* m_Buffer;
    int32_t m_BufferCount;
    int32_t m_EventCount = 0;
    int64_t m_BlockPosition = 0;
    bool m_Connected = false;
    struct SQueued
    {
        int64_t time; // on the node's clock
        SMIDIEventRecord event;
    };
    std::unique_ptr<SQueued[]> m_Ring; // m_Capacity slots
    // Events taken by the audio side and queued by the host's side, counted from the start;
    // slot = count % capacity.
    std::atomic<uint64_t> m_Fetched{0};
    std::atomic<uint64_t> m_Queued{0};
    // The first sample of the next block to fetch (the audio side's; read when queuing).
    std::atomic<int64_t> m_Clock{0};
    std::mutex m_QueueLock;   // queuing threads only
    int64_t m_LastQueued = 0; // the time of the last event queued (under m_QueueLock)
};

} // namespace HostSDK
} // namespace Platform
