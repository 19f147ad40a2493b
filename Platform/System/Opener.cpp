#include "Platform/System/Opener.h"

#include "Platform/System/ChildStart.h"
#include "Platform/System/ExecutableSearch.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace Platform
{
namespace System
{
namespace
{
const char kOpenerProgram[] = "xdg-open";

std::atomic<IOpener*> g_opener{nullptr};

// How long the opener is watched for an early end: "xdg-open" that finds no application for
// the text ends at once with a status of its own (3: no method available), while one that
// opened it ends with 0 or stays as long as the program it started (a browser started for the
// address). The caller (a menu item) waits for it, so the watch is short.
constexpr long kEarlyEndNanoseconds = 1000 * 1000 * 1000L;

long long Nanoseconds(const struct timespec& time)
{
    return static_cast<long long>(time.tv_sec) * 1000000000LL + time.tv_nsec;
}

// In the child between this process and the opener (async-signal-safe): whether the opener
// failed within the watch, ended by a signal or by a status other than 0. One still running
// at the watch's end is taken as opened, and left to itself.
bool EndedEarlyInFailure(pid_t opener)
{
    struct timespec now = {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    const long long end = Nanoseconds(now) + kEarlyEndNanoseconds;
    const struct timespec pause = {0, 5 * 1000 * 1000};
    for (;;)
    {
        int status = 0;
        const pid_t ended = ::waitpid(opener, &status, WNOHANG);
        if (ended == opener)
            return !WIFEXITED(status) || WEXITSTATUS(status) != 0;
        if (ended < 0 && errno != EINTR)
            return false;
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        if (Nanoseconds(now) >= end)
            return false;
        ::nanosleep(&pause, nullptr);
    }
}

// Starts the opener as a grandchild: the child forks it, watches it for a moment and exits,
// so the opener is re-parented to the system and nobody in this process waits for it longer
// than the watch. No thread is left behind (a module that started it may be unloaded while the
// opener still runs). A pipe closed on exec tells whether the program started, the child's
// status whether it ended at once in failure (not opened). Both are forked with every signal
// blocked, so that none of this process's handlers runs in them. The opener gets the signals
// this process's caller gave it, /dev/null as standard input, this process's standard error
// as its standard output (not this process's standard output, which may be data: a chunk
// written to "/dev/stdout") and no other descriptor.
bool SpawnOpener(const char* text)
{
    // Looked up before forking, so that the child runs only async-signal-safe calls.
    const std::string program = FindExecutable(kOpenerProgram);
    if (program.empty())
        return false;
    const std::vector<std::string> arguments = GetOpenerArguments(text);
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const SChildSignals signals = GetChildSignals();

    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return false;
    const pid_t child = ForkBlocked();
    if (child < 0)
    {
        ::close(report[0]);
        ::close(report[1]);
        return false;
    }
    if (child == 0)
    {
        ::close(report[0]);
        const pid_t grandchild = ::fork();
        if (grandchild == 0)
        {
            ::setsid();
            ExecInChild(program.c_str(), argv.data(), signals, report[1], -1);
        }
        ::close(report[1]);
        ::_exit(grandchild < 0 || EndedEarlyInFailure(grandchild) ? 1 : 0);
    }
    ::close(report[1]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR)
    {
    }
    const bool started = ReadExecReport(report[0]);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && started;
}
} // namespace

bool IsOpenableText(const char* text)
{
    return text && text[0] != '\0' && text[0] != '-';
}

std::vector<std::string> GetOpenerArguments(const char* text)
{
    return {kOpenerProgram, text ? text : ""};
}

bool OpenWithDefaultApplication(const char* text)
{
    if (!IsOpenableText(text))
        return false;
    if (IOpener* opener = g_opener.load(std::memory_order_acquire))
        return opener->Open(text);
    return SpawnOpener(text);
}

IOpener* SetOpener(IOpener* opener)
{
    return g_opener.exchange(opener, std::memory_order_acq_rel);
}

} // namespace System
} // namespace Platform
