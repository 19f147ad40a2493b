#include "Platform/System/Opener.h"

#include <atomic>
#include <cerrno>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace Platform
{
namespace System
{
namespace
{
const char kOpenerProgram[] = "xdg-open";

std::atomic<IOpener*> g_opener{nullptr};

bool SpawnOpener(const char* text)
{
    const std::vector<std::string> arguments = GetOpenerArguments(text);
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    pid_t child = 0;
    if (posix_spawnp(&child, kOpenerProgram, nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    // Reap the child without making the caller (often the UI thread) wait for it.
    try
    {
        std::thread(
            [child]()
            {
                int status = 0;
                while (waitpid(child, &status, 0) < 0 && errno == EINTR)
                {
                }
            })
            .detach();
    }
    catch (...)
    {
        // No thread to reap it: the child stays a zombie until the process ends, which is
        // harmless; the open itself did start.
    }
    return true;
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
