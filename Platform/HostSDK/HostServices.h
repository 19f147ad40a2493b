#pragma once
// The services of the host that loaded this module, as given to NewMachOPlugIn. Set once when
// the module is loaded, before any instance exists; read from any thread afterwards.
//
// Threads: set before any instance exists; read from any thread afterwards.

#include "Platform/HostSDK/HostInterface.h"

namespace Platform
{
namespace HostSDK
{

// Copies the services (null: none, every callback null).
void SetHostServices(const PlugSDK_HostServices* services);
// The current services; callbacks the host did not offer are null.
const PlugSDK_HostServices& GetHostServices();

} // namespace HostSDK
} // namespace Platform
