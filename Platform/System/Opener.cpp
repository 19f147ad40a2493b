#include "Platform/System/Opener.h"

#include "Platform/System/ChildStart.h"
#include "Platform/System/ExecutableSearch.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Platform
{
namespace System
{
namespace
{
const char kOpenerProgram[] = "xdg-open";

std::atomic<IOpener*> g_opener{nullptr};

// Starts the opener as a grandchild: the child forks it and exits at once, so the opener is
// re-parented to the system and nobody in this process waits for it. No thread is left behind
// (a module that started it may be unloaded while the opener still runs). A pipe closed on
// exec tells whether the program started. The opener gets the signals this process's caller
// gave it and no descriptor of this process's but standard input, output and error.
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
    const pid_t child = ::fork();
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
        ::_exit(grandchild < 0 ? 1 : 0);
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
