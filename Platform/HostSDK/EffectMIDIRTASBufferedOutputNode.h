#pragma once
// The MIDI output of an effect process: events the plug-in sends wait in the node, up to its
// capacity, until the host reads them.
//
// The queue is a ring of fixed capacity, allocated with the node, that the sending side fills and
// the host empties without a lock between them: sending never waits and never allocates; a full
// node refuses the event.
//
// Threads: the plug-in sends on one thread at a time (its render path, on the audio thread); the
// host reads on its main thread, or on its audio thread (an LV2 host). Reading threads take turns
// under a lock of their own, which the sending side never takes and a reader never waits for: a
// reader that finds another one reading gets nothing this time, and the other takes the events.

#include "Platform/HostSDK/EffectMIDIOtherBufferedNode.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

namespace Platform
{
namespace HostSDK
{

class CEffectMIDIRTASBufferedOutputNode
{
public:
    CEffectMIDIRTASBufferedOutputNode(CEffectProcessMIDI* process, const char* name,
                                      int32_t capacity);
    virtual ~CEffectMIDIRTASBufferedOutputNode();
    CEffectMIDIRTASBufferedOutputNode(const CEffectMIDIRTASBufferedOutputNode&) = delete;
    CEffectMIDIRTASBufferedOutputNode& operator=(const CEffectMIDIRTASBufferedOutputNode&) = delete;

    bool Connect(int32_t channelMask);
    void Disconnect();
    bool IsConnected() const { return m_Connected; }

    // Sends one event; false when not connected, the length is not 1 to 4 or the node is full.
    bool PostMIDIEvent(const SMIDIEventRecord& event);
    bool SendEvent(int32_t time, int32_t length, uint8_t status, uint8_t data1, uint8_t data2);

    const std::string& GetName() const { return m_Name; }
    // Host side: takes up to max waiting events; answers how many (0 while another reader is
    // reading). Never waits.
    int32_t Drain(SMIDIEventRecord* events, int32_t max);
    // Host side: whether events wait to be read (any thread; a reader may take them first).
    bool HasWaitingEvents() const
    {
        return m_Read.load(std::memory_order_acquire) != m_Sent.load(std::memory_order_acquire);
    }

private:
    friend class CEffectProcess;
    CEffectProcessMIDI* m_Process;
    std::string m_Name;
    int32_t m_Capacity;
    bool m_Connected = false;
    std::unique_ptr<SMIDIEventRecord[]> m_Ring; // m_Capacity slots
    // Events read by the host and sent by the plug-in, counted from the start; slot = count %
    // capacity.
    std::atomic<uint64_t> m_Read{0};
    std::atomic<uint64_t> m_Sent{0};
    std::mutex m_DrainLock; // reading threads only
};

} // namespace HostSDK
} // namespace Platform
