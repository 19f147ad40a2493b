/*
 * Holds no state of its own; the MIDI state lives in the virtual base.
 */
#include "Platform/HostSDK/EffectProcessMIDI.h"

namespace Platform
{
namespace HostSDK
{

CEffectProcessMIDI::CEffectProcessMIDI() = default;
CEffectProcessMIDI::~CEffectProcessMIDI() = default;

} // namespace HostSDK
} // namespace Platform
