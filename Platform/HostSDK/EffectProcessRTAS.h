#pragma once
// An effect process that renders audio on the host's audio thread (ProcessAudioBlock) with
// the host's channel counts and sample rate.
//
// Threads: ProcessAudioBlock on the host's audio thread; everything else on its main thread.

#include "Platform/HostSDK/EffectProcess.h"

namespace Platform
{
namespace HostSDK
{

class CEffectProcessRTAS : public virtual CEffectProcess
{
public:
    CEffectProcessRTAS();
    ~CEffectProcessRTAS() override;
};

} // namespace HostSDK
} // namespace Platform
