#pragma once
// An effect process that takes and sends MIDI through buffered nodes.
//
// Threads: the host's main thread, unless said otherwise above; nothing is locked.

#include "Platform/HostSDK/EffectProcess.h"

namespace Platform
{
namespace HostSDK
{

class CEffectProcessMIDI : public virtual CEffectProcess
{
public:
    CEffectProcessMIDI();
    ~CEffectProcessMIDI() override;

    // Opens the host's MIDI connection; false when the host offers no MIDI.
    bool OpenMIDIConnection() { return OpenMIDI(); }
    // Closes it; the nodes are disconnected (their owner deletes them afterwards).
    bool CloseMIDIConnection() { return CloseMIDI(); }
    bool IsMIDIConnectionOpen() const { return IsMIDIOpen(); }
};

} // namespace HostSDK
} // namespace Platform
