#pragma once
// Runs the plughost program (PLUGHOST_PROGRAM) as a user runs it, for the tests of the host
// program and of the plug-in modules it loads: to its end, or started in the background.
//
// Threads: the test's own thread only.

#include "Host/WaveInputs.h"
#include "Support/ArgumentVector.h"
#include "Support/TempFolder.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#if defined(PLUGHOST_PROGRAM)

namespace Testing
{

// The text of a case with every '@' replaced by the folder's path.
inline std::string In(const Zephal::Testing::CTempFolder& folder, const std::string& text)
{
    std::string out;
    for (char c : text)
        out += c == '@' ? folder.GetPath() : std::string(1, c);
    return out;
}

// Runs plughost with the arguments (already quoted for the shell), after the optional
// environment assignments; answers its exit status (-1 when it could not run or did not exit)
// and fills output with its standard output and error (with errorsOnly, its standard error
// alone).
// Runs the shell command; answers its exit status (-1 when it could not run or did not exit)
// and fills output with what it wrote on its standard output.
inline int RunShell(const std::string& command, std::string& output)
{
    output.clear();
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return -1;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0)
        output.append(buffer, n);
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline int RunPlugHost(const std::string& arguments, std::string& output,
                       const std::string& environment = std::string(), bool errorsOnly = false)
{
    std::string command = environment;
    if (!command.empty())
        command += " ";
    command += std::string("'") + PLUGHOST_PROGRAM + "' " + arguments +
               (errorsOnly ? " 2>&1 >/dev/null" : " 2>&1");
    return RunShell(command, output);
}

// Where a plughost started in the background writes, and what it finds around it.
struct SPlugHostStart
{
    std::string display;     // the X display (none: DISPLAY unset)
    std::string preferences; // its preferences folder (XDG_CONFIG_HOME)
    std::string log;         // the file its standard error goes to, and its standard output
                             // unless output is given
    int output = -1;         // the descriptor its standard output goes to (-1: the log)
    std::string programs;    // a folder put first on its PATH (none: PATH as it is)
    std::string preload;     // a library preloaded into it (none: no preload)
    // The program that runs plughost with its arguments, found on PATH (as `timeout 60`: none,
    // plughost itself). The process started is that program's.
    std::vector<std::string> runner;
    bool ownGroup = false; // in a process group of its own, as a shell's job is
    // A terminal (a pseudo-terminal's path) that becomes its controlling terminal, in a session
    // of its own whose foreground it is, and its standard input (none: the test's).
    std::string terminal;
};

// Starts plughost in the background with the arguments given (a word each), as start says;
// answers its process id (-1 when it could not start). The caller waits for it. It is killed
// when the test program ends, however that ends (a crash, or killed with its runner): its
// parent-death signal, which comes when the thread that started it ends, the test's own.
// SIGINT, SIGTERM and SIGHUP, which the tests send it, come to it at their defaults whatever
// the test program was given (a background job of a script has SIGINT ignored, `nohup` SIGHUP,
// and plughost leaves a signal ignored as it was), but for those in ignored.
inline pid_t StartPlugHost(const std::vector<std::string>& arguments, const SPlugHostStart& start,
                           const std::vector<int>& ignored = {})
{
    std::vector<std::string> words = start.runner;
    words.push_back(PLUGHOST_PROGRAM);
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv = Zephal::Testing::ArgumentVector(words);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0)
    {
        // The test program may have ended before the signal was set: then it is not waited for.
        if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent)
            _exit(127);
        sigset_t ending;
        sigemptyset(&ending);
        for (int signal : {SIGINT, SIGTERM, SIGHUP})
        {
            std::signal(signal, SIG_DFL);
            sigaddset(&ending, signal);
        }
        sigprocmask(SIG_UNBLOCK, &ending, nullptr);
        for (int signal : ignored)
            std::signal(signal, SIG_IGN);
        if (!start.terminal.empty())
        {
            const int terminal = setsid() < 0 ? -1 : open(start.terminal.c_str(), O_RDWR);
            if (terminal < 0 || dup2(terminal, 0) < 0)
                _exit(127);
            if (terminal != 0)
                close(terminal);
        }
        else if (start.ownGroup && setpgid(0, 0) != 0)
            _exit(127);
        const int log = open(start.log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(start.output >= 0 ? start.output : log, 1);
        dup2(log, 2);
        if (start.display.empty())
            unsetenv("DISPLAY");
        else
            setenv("DISPLAY", start.display.c_str(), 1);
        setenv("XDG_CONFIG_HOME", start.preferences.c_str(), 1);
        if (!start.programs.empty())
        {
            const char* path = std::getenv("PATH");
            const std::string programs =
                start.programs + ":" + (path != nullptr ? path : "/usr/bin:/bin");
            setenv("PATH", programs.c_str(), 1);
        }
        if (!start.preload.empty())
        {
            // The preloaded library comes before the sanitizer's runtime in the list of
            // libraries, which the sanitizer would refuse.
            const char* asan = std::getenv("ASAN_OPTIONS");
            const std::string options = std::string(asan != nullptr ? asan : "") +
                                        (asan != nullptr && *asan != 0 ? ":" : "") +
                                        "verify_asan_link_order=0";
            setenv("ASAN_OPTIONS", options.c_str(), 1);
            setenv("LD_PRELOAD", start.preload.c_str(), 1);
        }
        execvp(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

// The same, its standard output and error going to the file given.
inline pid_t StartPlugHost(const std::vector<std::string>& arguments, const std::string& display,
                           const std::string& preferences, const std::string& outputPath)
{
    SPlugHostStart start;
    start.display = display;
    start.preferences = preferences;
    start.log = outputPath;
    return StartPlugHost(arguments, start);
}

// Waits (at most the seconds given: a bound against a hang, not a measure) for a plughost
// started in the background to end; answers its exit status, -1 when it did not end or did not
// exit. Once it has ended, pid is -1.
inline int WaitForPlugHost(pid_t& pid, double seconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (pid > 0 && std::chrono::steady_clock::now() < end)
    {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
        {
            pid = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
}

// Waits as WaitForPlugHost does; a plughost that has not ended by then is killed and reaped, so
// that no test leaves one behind. Answers what WaitForPlugHost answered; pid is -1 after.
inline int ReapPlugHost(pid_t& pid, double seconds)
{
    const int status = WaitForPlugHost(pid, seconds);
    if (pid > 0)
    {
        kill(pid, SIGKILL);
        WaitForPlugHost(pid, 10);
    }
    return status;
}

// Waits (at most the seconds given: a bound against a hang, not a measure) until the main
// thread of the plughost started in the background is in the system call given (as the kernel
// says in /proc) and its log (start.log) shows the run's last line, its blocks done: there it
// waits for the other side of what it reads or writes. Answers whether it came there.
inline bool WaitForMainThreadInCall(pid_t pid, long call, const std::string& log,
                                    double seconds = 30)
{
    const std::string calls = "/proc/" + std::to_string(pid) + "/syscall";
    const std::string in = std::to_string(call) + " ";
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end)
    {
        if (ReadBytes(calls).compare(0, in.size(), in) == 0 &&
            ReadBytes(log).find("(end)") != std::string::npos)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

} // namespace Testing

#endif
