#pragma once
// Inside a module: the effect process behind one of its C interface's instance handles, for
// the module's own shells that drive its instances through the C interface and need what the
// interface does not say (a control's range and unit, an output's raw value).
//
// Threads: any thread; the handle must be live.

#include "Platform/HostSDK/HostInterface.h"

namespace Platform
{
namespace HostSDK
{

class CEffectProcess;

// Null for a null handle.
CEffectProcess* ProcessOfInstance(PlugSDK_Instance* instance);

} // namespace HostSDK
} // namespace Platform
