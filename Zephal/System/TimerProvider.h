#pragma once
// Periodic timers that run commands on the provider's thread. Providers never own the
// commands given to AddTimer.
//
// Threads: an interface; each implementation states its own. Commands run on the provider's thread.

#include "Zephal/Core/Command.h"

namespace Zephal
{
namespace System
{

class ITimerProvider
{
public:
    // From now on the command runs about once per period (milliseconds; periods below 1 ms
    // count as 1 ms) on the provider's thread. Whether adding a command that already has a
    // timer changes its period or adds a second timer depends on the provider.
    virtual void AddTimer(int periodMs, Core::ICommand* command) = 0;
    // The command no longer runs. With deleteIt the provider deletes the command (when not
    // null) and clears the caller's pointer.
    virtual void RemoveTimer(Core::ICommand*& command, bool deleteIt) = 0;
    virtual ~ITimerProvider() {}
};

} // namespace System
} // namespace Zephal
