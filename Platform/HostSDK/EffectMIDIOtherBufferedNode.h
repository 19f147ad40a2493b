#pragma once
// The MIDI input of an effect process. The host queues events (up to the node's capacity);
// each block the plug-in fetches the events due in that block into its own event buffer, at
// most as many as the buffer holds, and the rest wait for the next block (at time 0).
//
// Threads: the host queues on its main thread, the plug-in fetches on the audio thread; the queue
// is locked.

#include "Platform/HostSDK/HostInterface.h"

#include <cstddef>
#include <cstdint>
#include <deque>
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
    mutable std::mutex m_Lock;
    std::deque<SMIDIEventRecord> m_Queue;
};

} // namespace HostSDK
} // namespace Platform
