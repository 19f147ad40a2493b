#pragma once
// The channel count of an effect type's stream format code (PlugSDK_EffectTypeInfo's
// inputFormat and outputFormat), for any host of a module.
//
// Threads: a pure function; any thread.

#include <cstdint>

namespace Platform
{
namespace HostSDK
{

// 1 to 8 for the codes of mono to 7.1; 0 for a code that names no channel count.
int32_t ChannelsOfFormat(int32_t format);

} // namespace HostSDK
} // namespace Platform
