#pragma once
// The audio channel counts the host adapter announces for a filter.
//
// Threads: a pure function; any thread.

#include "Zephal/Audio/DSP/ProcessInfo.h"

namespace Zephal
{
namespace Audio
{
namespace Plugin
{

// The input and output counts of the process information; a side with none takes the other
// side's count, and a filter with neither is announced as 2 in, 2 out. Never 0 for both.
void GetHostChannelCounts(const DSP::IProcessInfo& processInfo, int& inputs, int& outputs);

} // namespace Plugin
} // namespace Audio
} // namespace Zephal
