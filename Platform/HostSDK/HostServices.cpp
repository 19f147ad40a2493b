/*
 * Keeps one process-wide copy of the host's callback table, zeroed before each set, so the
 * callbacks are null until a table arrives and after a null one.
 */
#include "Platform/HostSDK/HostServices.h"

#include <cstring>

namespace Platform
{
namespace HostSDK
{

namespace
{

PlugSDK_HostServices& Services()
{
    static PlugSDK_HostServices services = {};
    return services;
}

} // namespace

void SetHostServices(const PlugSDK_HostServices* services)
{
    PlugSDK_HostServices& current = Services();
    std::memset(&current, 0, sizeof(current));
    if (services != nullptr)
        current = *services;
}

const PlugSDK_HostServices& GetHostServices()
{
    return Services();
}

} // namespace HostSDK
} // namespace Platform
