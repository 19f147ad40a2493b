#include "Platform/Kit/X11/DesktopFileChooser.h"

#include "Platform/Kit/NSApplication.h"
#include "Platform/Kit/NSRunLoop.h"
#include "Platform/System/ChildStart.h"
#include "Platform/System/ExecutableSearch.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>

namespace Platform
{
namespace Kit
{
namespace DesktopFileChooser
{
namespace
{

std::string BaseName(const std::string& program)
{
    const size_t slash = program.rfind('/');
    return slash == std::string::npos ? program : program.substr(slash + 1);
}

struct SChild
{
    int Fd = -1;
    std::string Output;
    bool Ended = false;
};

void ReadChild(int fd, short, void* info)
{
    SChild* child = static_cast<SChild*>(info);
    char buffer[4096];
    for (;;)
    {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n > 0)
        {
            // A path, not a stream: a runaway answer is cut.
            if (child->Output.size() < 65536)
                child->Output.append(buffer, static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            return;
        break;
    }
    if (!child->Ended)
    {
        child->Ended = true;
        NSApp()->StopModal();
    }
}

} // namespace

std::string Find()
{
    const char* desktop = std::getenv("XDG_CURRENT_DESKTOP");
    const bool kde = desktop && std::string(desktop).find("KDE") != std::string::npos;
    const std::string zenity = System::FindExecutable("zenity");
    const std::string kdialog = System::FindExecutable("kdialog");
    if (kde && !kdialog.empty())
        return kdialog;
    return !zenity.empty() ? zenity : kdialog;
}

std::vector<std::string> Arguments(const std::string& program, const FilePanel::SRequest& request,
                                   unsigned long owner)
{
    std::string start = request.Folder;
    if (!start.empty() && start.back() != '/')
        start += "/";
    start += request.Name;
    std::vector<std::string> args = {program};
    std::string patterns;
    for (const std::string& type : request.Types)
        patterns += (patterns.empty() ? "*." : " *.") + type;
    if (BaseName(program) == "kdialog")
    {
        args.push_back(request.Save ? "--getsavefilename" : "--getopenfilename");
        args.push_back(start.empty() ? "." : start);
        if (!patterns.empty())
            args.push_back(patterns);
        args.push_back("--title");
        args.push_back(request.Title);
        if (owner != 0)
        {
            args.push_back("--attach");
            args.push_back(std::to_string(owner));
        }
        return args;
    }
    args.push_back("--file-selection");
    args.push_back("--title=" + request.Title);
    if (request.Save)
    {
        args.push_back("--save");
        args.push_back("--confirm-overwrite");
    }
    if (!start.empty())
        args.push_back("--filename=" + start);
    if (!patterns.empty())
        args.push_back("--file-filter=" + patterns);
    if (owner != 0)
        args.push_back("--attach=" + std::to_string(owner));
    return args;
}

namespace
{

std::atomic<int> g_Running{0};

} // namespace

int RunningChooser()
{
    return g_Running.load();
}

bool Run(const std::string& program, const FilePanel::SRequest& request, unsigned long owner,
         bool* ok, std::string* path, const std::function<void(int pid)>& started)
{
    if (program.empty())
        return false;
    std::vector<std::string> args = Arguments(program, request, owner);
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(&a[0]);
    argv.push_back(nullptr);
    // The chooser gets the signals this process's caller gave it (those the caller ignored
    // too), no descriptor of this process's but its standard error, and a standard input and
    // output of its own. A second pipe, closed on exec, tells whether it started. It is forked
    // with every signal blocked: none of this process's handlers runs in it.
    const System::SChildSignals signals = System::GetChildSignals();
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return false;
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0)
    {
        close(fds[0]);
        close(fds[1]);
        return false;
    }
    const pid_t pid = System::ForkBlocked();
    if (pid == 0)
        System::ExecInChild(program.c_str(), argv.data(), signals, report[1], fds[1]);
    close(fds[1]);
    close(report[1]);
    const bool spawned = pid > 0 && System::ReadExecReport(report[0]);
    if (pid < 0)
        close(report[0]);
    if (!spawned)
    {
        if (pid > 0)
            while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR)
            {
            }
        close(fds[0]);
        return false;
    }
    g_Running = static_cast<int>(pid);
    if (started)
        started(static_cast<int>(pid));
    fcntl(fds[0], F_SETFL, fcntl(fds[0], F_GETFL) | O_NONBLOCK);
    SChild child;
    child.Fd = fds[0];
    CNSRunLoop* loop = CNSRunLoop::GetCurrent();
    const int source =
        loop->AddFdSource(fds[0], POLLIN, &ReadChild, &child, NSModalPanelRunLoopMode);
    // The Kit's windows go on repainting but take no input while the chooser is up.
    if (source)
        NSApp()->RunModalSession(nullptr, "desktop file chooser", request.Title);
    if (source)
        loop->RemoveFdSource(source);
    close(fds[0]);
    // A chooser still up when the session ended (the process is ending) is asked to go, and
    // made to when it has not gone within a second.
    const bool ended = child.Ended;
    if (!ended)
        kill(pid, SIGTERM);
    int status = 0;
    for (int tries = 0;; ++tries)
    {
        const pid_t reaped = waitpid(pid, &status, ended || tries > 100 ? 0 : WNOHANG);
        if (reaped == pid || (reaped < 0 && errno != EINTR))
        {
            g_Running = 0;
            break;
        }
        if (reaped == 0)
        {
            if (tries == 100)
                kill(pid, SIGKILL);
            else
                usleep(10000);
        }
    }
    // Cancelled as the process ends, or interrupted with it (Ctrl-C reaches the chooser too):
    // no other panel comes up instead.
    if (NSApp()->IsEndingModalSessions() ||
        (WIFSIGNALED(status) && (WTERMSIG(status) == SIGINT || WTERMSIG(status) == SIGTERM)))
    {
        *ok = false;
        return true;
    }
    if (!WIFEXITED(status))
        return false;
    std::string answer = child.Output;
    while (!answer.empty() && (answer.back() == '\n' || answer.back() == '\r'))
        answer.pop_back();
    if (WEXITSTATUS(status) == 0 && !answer.empty() && answer.find('\n') == std::string::npos)
    {
        *ok = true;
        *path = answer;
        return true;
    }
    if (WEXITSTATUS(status) == 1)
    {
        *ok = false;
        return true;
    }
    return false;
}

} // namespace DesktopFileChooser
} // namespace Kit
} // namespace Platform
