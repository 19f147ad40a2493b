#include "Platform/System/ChildStart.h"

#include "Platform/System/CallerSignals.h"

#include <cerrno>
#include <climits>
#include <sys/resource.h>
#include <unistd.h>

namespace Platform
{
namespace System
{

// The record lives in the shared Quartz library (CallerSignals.h): a program that does not link
// it has none, and its children inherit its own signals as before.
const SCallerSignals* GetCallerSignals() __attribute__((weak));

namespace
{

bool IsIgnored(const struct sigaction& action)
{
    return (action.sa_flags & SA_SIGINFO) == 0 && action.sa_handler == SIG_IGN;
}

// Closes the descriptors from first to last, one by one where the system has no close_range.
void CloseRange(unsigned int first, unsigned int last)
{
    if (first > last || ::close_range(first, last, 0) == 0)
        return;
    struct rlimit limit = {};
    unsigned int end = 65536;
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        limit.rlim_cur < end)
        end = static_cast<unsigned int>(limit.rlim_cur);
    for (unsigned int fd = first; fd <= last && fd < end; ++fd)
        ::close(static_cast<int>(fd));
}

} // namespace

SChildSignals GetChildSignals()
{
    SChildSignals signals;
    sigemptyset(&signals.Mask);
    sigemptyset(&signals.ToDefault);
    sigemptyset(&signals.ToIgnore);
    const SCallerSignals* caller = GetCallerSignals ? GetCallerSignals() : nullptr;
    if (caller == nullptr)
        return signals;
    signals.Known = true;
    signals.Mask = caller->Mask;
    for (int signal = 1; signal < NSIG; ++signal)
    {
        struct sigaction now = {};
        if (signal == SIGKILL || signal == SIGSTOP || sigaction(signal, nullptr, &now) != 0)
            continue;
        const bool callerIgnored = sigismember(&caller->Ignored, signal) == 1;
        if (callerIgnored && !IsIgnored(now))
            sigaddset(&signals.ToIgnore, signal);
        else if (!callerIgnored && IsIgnored(now))
            sigaddset(&signals.ToDefault, signal);
    }
    return signals;
}

bool SetSpawnSignals(posix_spawnattr_t* attributes, const SChildSignals& signals)
{
    if (!signals.Known)
        return true;
    short flags = 0;
    if (posix_spawnattr_getflags(attributes, &flags) != 0)
        return false;
    return posix_spawnattr_setsigmask(attributes, &signals.Mask) == 0 &&
           posix_spawnattr_setsigdefault(attributes, &signals.ToDefault) == 0 &&
           posix_spawnattr_setflags(attributes, static_cast<short>(flags | POSIX_SPAWN_SETSIGMASK |
                                                                   POSIX_SPAWN_SETSIGDEF)) == 0;
}

bool CloseDescriptorsOnSpawn(posix_spawn_file_actions_t* actions)
{
    return posix_spawn_file_actions_addclosefrom_np(actions, 3) == 0;
}

void ApplyChildSignals(const SChildSignals& signals)
{
    if (!signals.Known)
        return;
    // Everything blocked while the dispositions change: a signal put back to its default
    // waits for the program, which gets it under the caller's mask.
    sigset_t all;
    sigfillset(&all);
    sigprocmask(SIG_SETMASK, &all, nullptr);
    struct sigaction action = {};
    sigemptyset(&action.sa_mask);
    for (int signal = 1; signal < NSIG; ++signal)
    {
        if (sigismember(&signals.ToDefault, signal) == 1)
            action.sa_handler = SIG_DFL;
        else if (sigismember(&signals.ToIgnore, signal) == 1)
            action.sa_handler = SIG_IGN;
        else
            continue;
        sigaction(signal, &action, nullptr);
    }
    sigprocmask(SIG_SETMASK, &signals.Mask, nullptr);
}

void CloseDescriptorsFrom3(int keep)
{
    if (keep < 3)
    {
        CloseRange(3, UINT_MAX);
        return;
    }
    CloseRange(3, static_cast<unsigned int>(keep) - 1);
    CloseRange(static_cast<unsigned int>(keep) + 1, UINT_MAX);
}

} // namespace System
} // namespace Platform
