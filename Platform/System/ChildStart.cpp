#include "Platform/System/ChildStart.h"

#include "Platform/System/CallerSignals.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

extern char** environ;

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

// Puts every signal this process handles back to its default, as exec would: a signal that
// comes between the unblocking and the exec is not handled in the child as if it were this
// process (whose handlers end it, removing what it was writing).
void ResetHandlers()
{
    struct sigaction reset = {};
    sigemptyset(&reset.sa_mask);
    reset.sa_handler = SIG_DFL;
    for (int signal = 1; signal < NSIG; ++signal)
    {
        struct sigaction now = {};
        if (signal == SIGKILL || signal == SIGSTOP || sigaction(signal, nullptr, &now) != 0)
            continue;
        if ((now.sa_flags & SA_SIGINFO) != 0 ||
            (now.sa_handler != SIG_DFL && now.sa_handler != SIG_IGN))
            sigaction(signal, &reset, nullptr);
    }
}

// Moves fd to a number from 3 up (closed on exec), so that setting up the standard
// descriptors cannot overwrite it; answers the new number (fd itself when already there).
int AboveStandard(int fd)
{
    if (fd < 0 || fd > 2)
        return fd;
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
    return moved < 0 ? fd : moved;
}

// Writes error to report and ends the child that could not start its program.
[[noreturn]] void Fail(int report, int error)
{
    ssize_t written;
    do
        written = ::write(report, &error, sizeof(error));
    while (written < 0 && errno == EINTR);
    ::_exit(127);
}

// The standard output of a program that writes to no pipe of the starter's: this process's
// standard error, or /dev/null when that is closed (-1 when neither can be had).
int OutputThatIsNoData()
{
    if (::fcntl(STDERR_FILENO, F_GETFD) >= 0)
        return STDERR_FILENO;
    return ::open("/dev/null", O_WRONLY | O_CLOEXEC);
}

// Makes output the standard output and /dev/null the standard input: false when it cannot.
bool SetStandardInputOutput(int output)
{
    if (output == 1)
    {
        // Already there, and closed on exec as the pipe was made.
        if (::fcntl(1, F_SETFD, 0) != 0)
            return false;
    }
    else if (::dup2(output, 1) != 1)
        return false;
    const int input = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (input < 0)
        return false;
    if (input == 0)
        return ::fcntl(0, F_SETFD, 0) == 0;
    const bool ok = ::dup2(input, 0) == 0;
    ::close(input);
    return ok;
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
    {
        // The child is forked with every signal blocked: it gets this thread's mask back.
        pthread_sigmask(SIG_BLOCK, nullptr, &signals.Mask);
        return signals;
    }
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

pid_t ForkBlocked()
{
    sigset_t all;
    sigset_t own;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &own);
    const pid_t child = ::fork();
    if (child != 0)
    {
        const int error = errno;
        pthread_sigmask(SIG_SETMASK, &own, nullptr);
        errno = error;
    }
    return child;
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
    ResetHandlers();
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

void ExecInChild(const char* program, char* const argv[], const SChildSignals& signals, int report,
                 int output)
{
    // No handler of this process's runs here while the child is set up (a child forked
    // otherwise than by ForkBlocked is exposed until this point).
    sigset_t all;
    sigfillset(&all);
    sigprocmask(SIG_SETMASK, &all, nullptr);
    report = AboveStandard(report);
    if (output < 0)
        output = OutputThatIsNoData();
    output = AboveStandard(output);
    if (output < 0 || !SetStandardInputOutput(output))
        Fail(report, errno);
    if (signals.Known)
        ApplyChildSignals(signals);
    else
    {
        ResetHandlers();
        sigprocmask(SIG_SETMASK, &signals.Mask, nullptr);
    }
    CloseDescriptorsFrom3(report);
    ::execve(program, argv, environ);
    Fail(report, errno);
}

bool ReadExecReport(int report)
{
    // End of file: the program started (the pipe closed on exec); an errno: it did not.
    int error = 0;
    ssize_t got;
    do
        got = ::read(report, &error, sizeof(error));
    while (got < 0 && errno == EINTR);
    ::close(report);
    return got == 0;
}

} // namespace System
} // namespace Platform
