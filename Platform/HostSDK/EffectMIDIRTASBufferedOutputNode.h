#pragma once
// The MIDI output of an effect process: events the plug-in sends (on any thread) wait in the
// node, up to its capacity, until the host reads them.
//
// Threads: the plug-in sends on any thread, the host reads on its main thread; the queue is locked.

#include "Platform/HostSDK/EffectMIDIOtherBufferedNode.h"

#include <deque>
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
    // Host side: takes up to max waiting events; answers how many.
    int32_t Drain(SMIDIEventRecord* events, int32_t max);

private:
    friend class CEffectProcess;
    CEffectProcessMIDI* m_Process;
    std::string m_Name;
    int32_t m_Capacity;
    bool m_Connected = false;
    std::mutex m_Lock;
    std::deque<SMIDIEventRecord> m_Queue;
};

} // namespace HostSDK
} // namespace Platform
