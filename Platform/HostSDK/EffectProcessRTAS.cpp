/*
 * Adds no members; the most derived class constructs the shared virtual base.
 */
#include "Platform/HostSDK/EffectProcessRTAS.h"

namespace Platform
{
namespace HostSDK
{

CEffectProcessRTAS::CEffectProcessRTAS() = default;
CEffectProcessRTAS::~CEffectProcessRTAS() = default;

} // namespace HostSDK
} // namespace Platform
