#pragma once
// A request to end a plughost run, delivered as the programs and people that send one deliver
// it: GNU timeout (its time up, or itself signalled), a kill of the process and then of its
// group, Ctrl-C on its terminal, the terminal closed under an interactive shell, a wrapper
// (a shell script's trap, a Python program) passing the stop on; once, or asked again half a
// second later. The tests of how a run ends start plughost here and say how it ended.
//
// Threads: the test's own thread only.

#include "Host/PlugHostRunner.h"
#include "Host/WaveInputs.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <deque>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

#if defined(PLUGHOST_PROGRAM)

namespace Testing
{

// How the request comes.
enum class EDelivery
{
    kTimeout,           // timeout's time is up: its signal to plughost, then to its group
    kTimeoutForeground, // the same under --foreground: to plughost alone
    kTimeoutSignalled,  // the signal sent to timeout, which passes it on as when time is up
    kGroupKill,         // the signal to plughost, then to its process group, by one sender
    kCtrlC,             // Ctrl-C on plughost's terminal (the signal is SIGINT)
    kAgainLater,        // the signal to plughost, and again half a second later
    kCtrlCAgainLater,   // Ctrl-C, and again half a second later
    // plughost in the foreground of an interactive bash on a terminal, whose window is then
    // closed: bash sends its job SIGHUP, and the kernel the foreground group as bash exits
    kTerminalClosed,
    kScriptTerminalClosed, // the same, plughost started by a script the shell runs
    // a bash wrapper whose trap passes SIGTERM on to plughost (its background job), under
    // timeout whose time is up (SIGTERM to the wrapper, then to the group)
    kTrapUnderTimeout,
    kTrapGroupStop, // the same wrapper, SIGTERM to every process of its group (a unit stopped)
    // Ctrl-C on `timeout --foreground`: the terminal's SIGINT, and the one timeout passes on
    kCtrlCTimeoutForeground,
    // Ctrl-C on a Python wrapper reading plughost's output: its KeyboardInterrupt calls
    // terminate() (SIGTERM) at once
    kCtrlCPythonReading,
    // the same, the wrapper waiting for plughost: its wait gives plughost a quarter of a second
    // to end by itself, then terminate() comes
    kCtrlCPythonWaiting,
    kCtrlCTee, // Ctrl-C on `plughost ... | tee LOG`: tee ends too, and standard output fails
};

// Whether plughost's standard output is a terminal that is closed under it.
inline bool TerminalClosed(EDelivery delivery)
{
    return delivery == EDelivery::kTerminalClosed || delivery == EDelivery::kScriptTerminalClosed;
}

// Whether the delivery's programs are started by a reaper of the test's (plughost may be left
// without its parent, whose end the test cannot see otherwise).
inline bool Reaped(EDelivery delivery)
{
    return TerminalClosed(delivery) || delivery == EDelivery::kTrapUnderTimeout ||
           delivery == EDelivery::kTrapGroupStop || delivery == EDelivery::kCtrlCTee;
}

// Whether the delivery is a Ctrl-C on a terminal of the test's.
inline bool ByCtrlC(EDelivery delivery)
{
    return delivery == EDelivery::kCtrlC || delivery == EDelivery::kCtrlCAgainLater ||
           delivery == EDelivery::kCtrlCTimeoutForeground ||
           delivery == EDelivery::kCtrlCPythonReading ||
           delivery == EDelivery::kCtrlCPythonWaiting || delivery == EDelivery::kCtrlCTee;
}

// Whether the program the test started tells plughost's end by its exit status (128 + N:
// ended by signal N), as timeout and the Python wrapper do.
inline bool ToldByRunner(EDelivery delivery)
{
    return delivery == EDelivery::kTimeout || delivery == EDelivery::kTimeoutForeground ||
           delivery == EDelivery::kTimeoutSignalled ||
           delivery == EDelivery::kCtrlCTimeoutForeground ||
           delivery == EDelivery::kCtrlCPythonReading || delivery == EDelivery::kCtrlCPythonWaiting;
}

// The word quoted for the shell.
inline std::string Quoted(const std::string& word)
{
    std::string quoted = "'";
    for (char c : word)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// The path of a program found on PATH (empty: none).
inline std::string ProgramPath(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "/usr/bin:/bin";
    size_t at = 0;
    while (at <= folders.size())
    {
        const size_t end = std::min(folders.find(':', at), folders.size());
        const std::string candidate = folders.substr(at, end - at) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
        at = end + 1;
    }
    return std::string();
}

// The processes below root (its children, theirs...), root first.
inline std::vector<pid_t> Descendants(pid_t root)
{
    std::vector<pid_t> all = {root};
    for (size_t next = 0; next < all.size(); ++next)
    {
        const std::string tasks = "/proc/" + std::to_string(all[next]) + "/task";
        DIR* folder = opendir(tasks.c_str());
        if (folder == nullptr)
            continue;
        while (const dirent* entry = readdir(folder))
        {
            if (entry->d_name[0] == '.')
                continue;
            std::ifstream in(tasks + "/" + entry->d_name + "/children");
            pid_t child = 0;
            while (in >> child)
                all.push_back(child);
        }
        closedir(folder);
    }
    return all;
}

// A pseudo-terminal of the test's: what is written on it is read and kept (as a terminal's
// window shows it), until it is closed, as a terminal's window is.
class CTerminal
{
public:
    CTerminal() = default;
    ~CTerminal() { Close(); }
    CTerminal(const CTerminal&) = delete;
    CTerminal& operator=(const CTerminal&) = delete;

    // Opens it; answers its path (empty: it could not be had).
    std::string Open()
    {
        m_Master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (m_Master < 0 || grantpt(m_Master) != 0 || unlockpt(m_Master) != 0)
            return std::string();
        const char* name = ptsname(m_Master);
        if (name == nullptr)
            return std::string();
        const std::string path = name;
        m_Reader = std::thread(
            [this]()
            {
                char buffer[4096];
                while (!m_Closing.load())
                {
                    struct pollfd ready = {m_Master, POLLIN, 0};
                    if (poll(&ready, 1, 20) <= 0)
                        continue;
                    const ssize_t got = read(m_Master, buffer, sizeof buffer);
                    if (got <= 0)
                    {
                        // Nobody has it open on the other side (yet, or any more).
                        std::this_thread::sleep_for(std::chrono::milliseconds(10));
                        continue;
                    }
                    std::lock_guard<std::mutex> guard(m_Lock);
                    m_Shown.append(buffer, static_cast<size_t>(got));
                }
            });
        return path;
    }

    bool Type(const std::string& text) const
    {
        return m_Master >= 0 &&
               write(m_Master, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    }

    std::string Shown()
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        return m_Shown;
    }

    // Closes its window: the terminal hangs up.
    void Close()
    {
        m_Closing = true;
        if (m_Reader.joinable())
            m_Reader.join();
        if (m_Master >= 0)
            close(m_Master);
        m_Master = -1;
    }

private:
    int m_Master = -1;
    std::thread m_Reader;
    std::atomic<bool> m_Closing{false};
    std::mutex m_Lock;
    std::string m_Shown;
};

// One program a reaper starts: its words (the first a path), where it runs, and its standard
// descriptors (-1: the reaper's own).
struct SReapedProgram
{
    std::vector<std::string> words;
    bool session = false;  // in a session of its own, the terminal its controlling terminal
    bool ownGroup = false; // in a process group of its own
    int in = -1, out = -1, err = -1;
};

// A process of the test's that starts programs and reaps each of their processes that ends:
// its children and, as their subreaper, every process of theirs left without a parent
// (plughost, once the shell or wrapper that started it is gone). It tells the test each one's
// wait status through a pipe. It ignores SIGINT, SIGTERM and SIGHUP (under Ctrl-C it may be in
// the terminal's foreground group); the programs get them at their defaults.
class CReaper
{
public:
    CReaper() = default;
    ~CReaper()
    {
        if (m_Pid > 0)
        {
            for (pid_t pid : Descendants(m_Pid))
                if (pid != m_Pid)
                    kill(pid, SIGKILL);
            kill(m_Pid, SIGKILL);
            waitpid(m_Pid, nullptr, 0);
        }
        if (m_Reports >= 0)
            close(m_Reports);
    }
    CReaper(const CReaper&) = delete;
    CReaper& operator=(const CReaper&) = delete;

    // Starts the reaper, in a session of its own on the terminal given (none: the test's), and
    // the programs; the environment is the test's with the assignments given ("NAME=VALUE").
    // The descriptors of the programs are closed here and in the reaper once they are started.
    // An assignment without '=' removes the variable.
    bool Start(const std::vector<SReapedProgram>& programs, const std::string& terminal,
               bool ownSession, const std::vector<std::string>& assignments)
    {
        int reports[2];
        if (pipe2(reports, O_CLOEXEC) != 0)
            return false;
        // All made before the fork: the reaper makes nothing (the test may have threads).
        std::vector<std::string> environment;
        for (char** at = environ; *at != nullptr; ++at)
        {
            const std::string entry = *at;
            const std::string name = entry.substr(0, entry.find('='));
            bool replaced = false;
            for (const std::string& assignment : assignments)
                replaced = replaced || assignment.substr(0, assignment.find('=')) == name;
            if (!replaced)
                environment.push_back(entry);
        }
        for (const std::string& assignment : assignments)
            if (assignment.find('=') != std::string::npos)
                environment.push_back(assignment);
        std::vector<char*> envp;
        for (std::string& entry : environment)
            envp.push_back(&entry[0]);
        envp.push_back(nullptr);
        std::vector<std::vector<std::string>> words;
        for (const SReapedProgram& program : programs)
            words.push_back(program.words);
        std::vector<std::vector<char*>> argvs(words.size());
        for (size_t i = 0; i < words.size(); ++i)
        {
            for (std::string& word : words[i])
                argvs[i].push_back(&word[0]);
            argvs[i].push_back(nullptr);
        }
        const pid_t parent = getpid();
        m_Pid = fork();
        if (m_Pid == 0)
            Reap(programs, argvs, envp.data(), terminal, ownSession, reports[1], parent);
        close(reports[1]);
        m_Reports = reports[0];
        for (const SReapedProgram& program : programs)
            for (int fd : {program.in, program.out, program.err})
                if (fd > STDERR_FILENO)
                    close(fd);
        return m_Pid > 0;
    }

    // The process id of the program started i-th (-1: not started within the bound).
    pid_t Program(size_t i, double seconds = 10)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (m_Started.size() <= i && Collect() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return m_Started.size() > i ? m_Started[i] : -1;
    }

    // Waits (at most the seconds given: a bound against a hang, not a measure) until the
    // process has ended and is reaped; answers whether it was, and its wait status.
    bool Ended(pid_t pid, int* status, double seconds)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        for (;;)
        {
            const bool open = Collect();
            const auto found = m_Reaped.find(pid);
            if (found != m_Reaped.end())
            {
                *status = found->second;
                return true;
            }
            if (!open || std::chrono::steady_clock::now() >= end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    pid_t Pid() const { return m_Pid; }

private:
    struct SReport
    {
        int started; // 1: a program started (status is its index), 0: a process reaped
        pid_t pid;
        int status;
    };

    [[noreturn]] static void Reap(const std::vector<SReapedProgram>& programs,
                                  std::vector<std::vector<char*>>& argvs, char** envp,
                                  const std::string& terminal, bool ownSession, int reports,
                                  pid_t parent)
    {
        if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent ||
            prctl(PR_SET_CHILD_SUBREAPER, 1) != 0)
            _exit(127);
        sigset_t ending;
        sigemptyset(&ending);
        for (int signal : {SIGINT, SIGTERM, SIGHUP})
        {
            ::signal(signal, SIG_IGN);
            sigaddset(&ending, signal);
        }
        sigprocmask(SIG_UNBLOCK, &ending, nullptr);
        // The test's descriptors are not the reaper's to hold (a terminal's master held here
        // would never hang up): only its report pipe and the programs' own are kept.
        for (int fd = STDERR_FILENO + 1; fd < 4096; ++fd)
        {
            bool kept = fd == reports;
            for (const SReapedProgram& program : programs)
                kept = kept || fd == program.in || fd == program.out || fd == program.err;
            if (!kept)
                close(fd);
        }
        if (ownSession)
        {
            const int fd = setsid() < 0 ? -1 : open(terminal.c_str(), O_RDWR);
            if (fd < 0 || dup2(fd, STDIN_FILENO) < 0)
                _exit(127);
            if (fd != STDIN_FILENO)
                close(fd);
        }
        for (size_t i = 0; i < programs.size(); ++i)
        {
            const SReapedProgram& program = programs[i];
            const pid_t pid = fork();
            if (pid == 0)
            {
                for (int signal : {SIGINT, SIGTERM, SIGHUP})
                    ::signal(signal, SIG_DFL);
                if (program.session)
                {
                    const int fd = setsid() < 0 ? -1 : open(terminal.c_str(), O_RDWR);
                    if (fd < 0 || dup2(fd, STDIN_FILENO) < 0 || dup2(fd, STDOUT_FILENO) < 0 ||
                        dup2(fd, STDERR_FILENO) < 0)
                        _exit(127);
                    if (fd > STDERR_FILENO)
                        close(fd);
                }
                else if (program.ownGroup && setpgid(0, 0) != 0)
                    _exit(127);
                if ((program.in >= 0 && dup2(program.in, STDIN_FILENO) < 0) ||
                    (program.out >= 0 && dup2(program.out, STDOUT_FILENO) < 0) ||
                    (program.err >= 0 && dup2(program.err, STDERR_FILENO) < 0))
                    _exit(127);
                execve(argvs[i][0], argvs[i].data(), envp);
                _exit(127);
            }
            const SReport started = {1, pid, static_cast<int>(i)};
            ssize_t written = write(reports, &started, sizeof started);
            (void)written;
        }
        for (const SReapedProgram& program : programs)
            for (int fd : {program.in, program.out, program.err})
                if (fd > STDERR_FILENO)
                    close(fd);
        for (;;)
        {
            int status = 0;
            const pid_t pid = waitpid(-1, &status, 0);
            if (pid > 0)
            {
                const SReport reaped = {0, pid, status};
                ssize_t written = write(reports, &reaped, sizeof reaped);
                (void)written;
            }
            else if (errno != EINTR)
                _exit(0);
        }
    }

    // Takes the reports written so far; answers whether more may come.
    bool Collect()
    {
        for (;;)
        {
            struct pollfd ready = {m_Reports, POLLIN, 0};
            if (poll(&ready, 1, 0) <= 0)
                return true;
            SReport report;
            if (read(m_Reports, &report, sizeof report) != sizeof report)
                return false; // the reaper is gone, all reaped
            if (report.started)
                m_Started.push_back(report.pid);
            else
                m_Reaped[report.pid] = report.status;
        }
    }

    pid_t m_Pid = -1;
    int m_Reports = -1;
    std::vector<pid_t> m_Started;
    std::map<pid_t, int> m_Reaped;
};

inline bool UnderTimeout(EDelivery delivery)
{
    return delivery == EDelivery::kTimeout || delivery == EDelivery::kTimeoutForeground ||
           delivery == EDelivery::kTimeoutSignalled;
}

// Whether the delivery is two requests: the second ends the process at once.
inline bool TwoRequests(EDelivery delivery)
{
    return delivery == EDelivery::kAgainLater || delivery == EDelivery::kCtrlCAgainLater;
}

inline const char* SignalName(int signal)
{
    return signal == SIGINT ? "INT" : signal == SIGHUP ? "HUP" : "TERM";
}

// How the run ended.
struct SRequestedEnd
{
    bool ended = false;  // false: it did not end within the bound, and was killed
    int exitStatus = -1; // its exit status (-1: ended by a signal)
    int signal = 0;      // the signal that ended it (0: it exited)
};

// A plughost run started to be ended by one delivery of a request (or two requests).
class CRequestedRun
{
public:
    CRequestedRun(EDelivery delivery, int signal) : m_Delivery(delivery), m_Signal(signal) {}
    ~CRequestedRun()
    {
        if (m_Started > 0)
        {
            // Its group where it has one of its own, itself and plughost in any case.
            if (m_Delivery != EDelivery::kTimeoutForeground)
                kill(-m_Started, SIGKILL);
            if (m_PlugHost > 0)
                kill(m_PlugHost, SIGKILL);
            kill(m_Started, SIGKILL);
            waitpid(m_Started, nullptr, 0);
        }
        else if (m_PlugHost > 0 && Reaped(m_Delivery))
            kill(m_PlugHost, SIGKILL);
    }
    CRequestedRun(const CRequestedRun&) = delete;
    CRequestedRun& operator=(const CRequestedRun&) = delete;

    // Starts plughost with the arguments, as start says, under timeout where the delivery is
    // its, with --preserve-status so that its exit status is plughost's; in a process group
    // of its own; with a terminal of its own; or as the delivery's shell, wrapper or pipeline
    // starts it. The scripts the delivery needs are written beside start.log. Answers whether
    // it started.
    bool Start(const std::vector<std::string>& arguments, SPlugHostStart start)
    {
        m_Log = start.log;
        m_Arguments = arguments;
        const std::string folder = start.log.substr(0, start.log.rfind('/'));
        m_Folder = folder;
        std::string line = Quoted(PLUGHOST_PROGRAM);
        for (const std::string& argument : arguments)
            line += " " + Quoted(argument);
        if (ByCtrlC(m_Delivery) || TerminalClosed(m_Delivery))
        {
            start.terminal = m_Terminal.Open();
            if (start.terminal.empty())
                return false;
        }
        if (Reaped(m_Delivery))
            return StartReaped(line, folder, start);
        if (UnderTimeout(m_Delivery) || m_Delivery == EDelivery::kCtrlCTimeoutForeground)
        {
            // Its time, a guard only: the test says when the time is up.
            start.runner = {"timeout", "--preserve-status", "-s", SignalName(m_Signal)};
            if (m_Delivery == EDelivery::kTimeoutForeground ||
                m_Delivery == EDelivery::kCtrlCTimeoutForeground)
                start.runner.push_back("--foreground");
            start.runner.push_back("120");
        }
        else if (m_Delivery == EDelivery::kCtrlCPythonReading ||
                 m_Delivery == EDelivery::kCtrlCPythonWaiting)
        {
            // A wrapper as such wrappers are written: Ctrl-C's KeyboardInterrupt terminates
            // its child, and its exit status tells how the child ended. A library to preload
            // is plughost's, not Python's.
            const bool reading = m_Delivery == EDelivery::kCtrlCPythonReading;
            std::ofstream script(folder + "/wrapper.py");
            script << "import os, subprocess, sys\n"
                      "environment = dict(os.environ)\n"
                      "if 'TEST_PRELOAD' in environment:\n"
                      "    environment['LD_PRELOAD'] = environment.pop('TEST_PRELOAD')\n"
                      "    environment['ASAN_OPTIONS'] = (environment.get('ASAN_OPTIONS', '') +\n"
                      "        ':verify_asan_link_order=0').lstrip(':')\n"
                   << (reading ? "child = subprocess.Popen(sys.argv[1:], env=environment, "
                                 "stdout=subprocess.PIPE)\n"
                               : "child = subprocess.Popen(sys.argv[1:], env=environment)\n")
                   << "try:\n"
                   << (reading ? "    for line in child.stdout:\n"
                                 "        sys.stdout.buffer.write(line)\n"
                                 "        sys.stdout.flush()\n"
                               : "")
                   << "    child.wait()\n"
                      "except KeyboardInterrupt:\n"
                      "    child.terminate()\n"
                      "    child.wait()\n"
                      "code = child.returncode\n"
                      "sys.exit(code if code >= 0 else 128 - code)\n";
            script.close();
            start.runner = {"python3", folder + "/wrapper.py"};
            if (!start.preload.empty())
                setenv("TEST_PRELOAD", start.preload.c_str(), 1);
            start.preload.clear();
        }
        else if (!ByCtrlC(m_Delivery))
            start.ownGroup = true;
        m_Started = StartPlugHost(arguments, start);
        unsetenv("TEST_PRELOAD");
        if (!UnderTimeout(m_Delivery) && !ToldByRunner(m_Delivery))
            m_PlugHost = m_Started;
        return m_Started > 0;
    }

    // plughost's process id: under another program, once it is there (-1: none within the
    // bound, a guard against a hang).
    pid_t PlugHost(double seconds = 30)
    {
        const pid_t root = Reaped(m_Delivery) ? m_Reaper.Pid() : m_Started;
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (m_PlugHost <= 0 && root > 0 && std::chrono::steady_clock::now() < end)
        {
            // The process whose program is plughost, once it has made the exec.
            for (pid_t pid : Descendants(root))
                if (ReadBytes("/proc/" + std::to_string(pid) + "/comm") == "plughost\n")
                    m_PlugHost = pid;
            if (m_PlugHost <= 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return m_PlugHost;
    }

    // Whether plughost has said the text: on standard output or error, in its log or on its
    // terminal.
    bool Said(const std::string& text)
    {
        return ReadBytes(m_Log).find(text) != std::string::npos ||
               (TerminalClosed(m_Delivery) && m_Terminal.Shown().find(text) != std::string::npos) ||
               (m_Delivery == EDelivery::kCtrlCTee &&
                ReadBytes(m_Log.substr(0, m_Log.rfind('/')) + "/tee.log").find(text) !=
                    std::string::npos);
    }

    // Delivers the request (or the two). Answers whether it was the delivery the case is: a
    // group kill whose second delivery came late (this thread held up past a moment on a
    // busy machine) is two requests, and answers false.
    bool Deliver()
    {
        switch (m_Delivery)
        {
        case EDelivery::kTimeout:
        case EDelivery::kTimeoutForeground:
            // What its timer sends it when its time is up.
            kill(m_Started, SIGALRM);
            return true;
        case EDelivery::kTimeoutSignalled:
            kill(m_Started, m_Signal);
            return true;
        case EDelivery::kGroupKill:
        {
            // The second once the first is taken (two pending at once would be one).
            const auto sent = std::chrono::steady_clock::now();
            kill(m_PlugHost, m_Signal);
            for (int polls = 0; polls < 1000000 && Pending(); ++polls)
            {
            }
            kill(-m_PlugHost, m_Signal);
            return std::chrono::steady_clock::now() - sent < std::chrono::milliseconds(50);
        }
        case EDelivery::kAgainLater:
            kill(m_PlugHost, m_Signal);
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            kill(m_PlugHost, m_Signal);
            return true;
        case EDelivery::kCtrlCAgainLater:
        {
            const bool first = CtrlC();
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            return first && CtrlC();
        }
        case EDelivery::kTerminalClosed:
        case EDelivery::kScriptTerminalClosed:
            m_Terminal.Close();
            return true;
        case EDelivery::kTrapUnderTimeout:
            m_DeliveredAt = RealTimeSeconds();
            return kill(m_Reaper.Program(0), SIGALRM) == 0;
        case EDelivery::kTrapGroupStop:
            m_DeliveredAt = RealTimeSeconds();
            return kill(-m_Reaper.Program(0), SIGTERM) == 0;
        case EDelivery::kCtrlC:
        case EDelivery::kCtrlCTimeoutForeground:
        case EDelivery::kCtrlCPythonReading:
        case EDelivery::kCtrlCPythonWaiting:
        case EDelivery::kCtrlCTee:
            return CtrlC();
        }
        return false;
    }

    // Whether a wrapper's trap passed the signal on later than a quarter second after it was
    // delivered: plughost may then have taken it as a second request, which ends a run at once.
    bool ForwardedLate() const
    {
        if (m_DeliveredAt <= 0.0)
            return false;
        // The shell's clock in microseconds.
        std::ifstream in(m_Folder + "/trap.at");
        long long at = 0;
        if (!(in >> at))
            return false;
        return static_cast<double>(at) * 1e-6 - m_DeliveredAt > 0.25;
    }

    static double RealTimeSeconds()
    {
        struct timespec now = {};
        clock_gettime(CLOCK_REALTIME, &now);
        return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
    }

    // Waits for plughost, or the program that tells its end, to end, at most the seconds given
    // (a bound against a hang, not a measure); one not ended by then is killed.
    SRequestedEnd Wait(double seconds)
    {
        SRequestedEnd end;
        int status = 0;
        if (Reaped(m_Delivery))
        {
            if (m_PlugHost <= 0 || !m_Reaper.Ended(m_PlugHost, &status, seconds))
                return end;
            m_PlugHost = -1;
        }
        else
        {
            const auto bound =
                std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
            while (m_Started > 0 && std::chrono::steady_clock::now() < bound)
            {
                if (waitpid(m_Started, &status, WNOHANG) == m_Started)
                {
                    m_Started = -1;
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            if (m_Started > 0)
                return end;
        }
        end.ended = true;
        if (WIFSIGNALED(status))
            end.signal = WTERMSIG(status);
        else if (ToldByRunner(m_Delivery) && WEXITSTATUS(status) > 128)
            end.signal = WEXITSTATUS(status) - 128; // the runner's word for plughost's end
        else
            end.exitStatus = WEXITSTATUS(status);
        return end;
    }

private:
    // Started by a reaper: an interactive shell on the terminal, a wrapper script, or plughost
    // and tee in the terminal's foreground group.
    bool StartReaped(const std::string& line, const std::string& folder,
                     const SPlugHostStart& start)
    {
        std::vector<std::string> assignments = {"XDG_CONFIG_HOME=" + start.preferences, "PS1=$ ",
                                                "HISTFILE=/dev/null"};
        assignments.push_back(start.display.empty() ? std::string("DISPLAY")
                                                    : "DISPLAY=" + start.display);
        const std::string bash = ProgramPath("bash");
        std::vector<SReapedProgram> programs;
        std::string typed;
        switch (m_Delivery)
        {
        case EDelivery::kTerminalClosed:
        case EDelivery::kScriptTerminalClosed:
        {
            // Its standard output the terminal, its messages in the log.
            const std::string command = line + " 2>" + Quoted(start.log);
            if (m_Delivery == EDelivery::kScriptTerminalClosed)
            {
                std::ofstream(folder + "/render.sh") << command << "\n";
                typed = "bash " + Quoted(folder + "/render.sh") + "\n";
            }
            else
                typed = command + "\n";
            SReapedProgram shell;
            shell.words = {bash, "--norc", "--noprofile", "-i"};
            shell.session = true;
            programs.push_back(shell);
            break;
        }
        case EDelivery::kTrapUnderTimeout:
        case EDelivery::kTrapGroupStop:
        {
            // The trap notes when it passes the signal on: on a loaded machine the shell may
            // come to it later than the moment within which a second delivery is the same
            // request, and the run then rightly ends at once.
            std::ofstream(folder + "/wrapper.sh")
                << "at=" << Quoted(folder + "/trap.at") << "\n"
                << "trap 'printf \"%s\\n\" \"${EPOCHREALTIME/[.,]/}\" >\"$at\"; kill -TERM $child' "
                   "TERM\n"
                << line << " >" << Quoted(start.log) << " 2>&1 &\n"
                << "child=$!\nwait $child\n";
            SReapedProgram wrapper;
            wrapper.words = {bash, folder + "/wrapper.sh"};
            if (m_Delivery == EDelivery::kTrapUnderTimeout)
                wrapper.words.insert(wrapper.words.begin(), {ProgramPath("timeout"), "120"});
            else
                wrapper.ownGroup = true;
            programs.push_back(wrapper);
            break;
        }
        case EDelivery::kCtrlCTee:
        {
            int pipe[2];
            if (pipe2(pipe, O_CLOEXEC) != 0)
                return false;
            SReapedProgram plughost;
            plughost.words = {PLUGHOST_PROGRAM};
            plughost.words.insert(plughost.words.end(), m_Arguments.begin(), m_Arguments.end());
            plughost.out = pipe[1];
            plughost.err = open(start.log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            SReapedProgram tee;
            tee.words = {ProgramPath("tee"), folder + "/tee.log"};
            tee.in = pipe[0];
            tee.out = open("/dev/null", O_WRONLY | O_CLOEXEC);
            programs = {plughost, tee};
            break;
        }
        default:
            return false;
        }
        if (!m_Reaper.Start(programs, start.terminal, m_Delivery == EDelivery::kCtrlCTee,
                            assignments))
            return false;
        if (!typed.empty())
        {
            // The shell's prompt first, as a person waits for it.
            for (int polls = 0; polls < 1000 && m_Terminal.Shown().find("$ ") == std::string::npos;
                 ++polls)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            return m_Terminal.Type(typed);
        }
        return true;
    }

    // Whether the signal sent to plughost waits to be taken.
    bool Pending() const
    {
        std::ifstream in("/proc/" + std::to_string(m_PlugHost) + "/status");
        std::string line;
        while (std::getline(in, line))
            if (line.compare(0, 7, "ShdPnd:") == 0 || line.compare(0, 7, "SigPnd:") == 0)
                if ((std::stoull(line.substr(7), nullptr, 16) & (1ull << (m_Signal - 1))) != 0)
                    return true;
        return false;
    }

    bool CtrlC() const { return m_Terminal.Type(std::string(1, '\003')); }

    EDelivery m_Delivery;
    int m_Signal;
    pid_t m_Started = -1;
    pid_t m_PlugHost = -1;
    std::string m_Log;
    std::string m_Folder;
    double m_DeliveredAt = 0.0;
    std::vector<std::string> m_Arguments;
    CTerminal m_Terminal;
    CReaper m_Reaper;
};

// What an output WAV file of mono floats that plughost wrote says of itself: whole when its
// RIFF size is the file's and its data chunk ends it, the frames it declares the frames it
// holds.
struct SWrittenWave
{
    bool whole = false;
    long long declared = -1;
    long long held = -1;
};

inline SWrittenWave WrittenWave(const std::string& path)
{
    SWrittenWave w;
    const std::string bytes = ReadBytes(path);
    const size_t data = bytes.find("data");
    if (bytes.size() < 12 || data == std::string::npos || bytes.size() < data + 8 ||
        bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
        return w;
    uint32_t riff = 0;
    uint32_t size = 0;
    std::memcpy(&riff, bytes.data() + 4, sizeof(riff));
    std::memcpy(&size, bytes.data() + data + 4, sizeof(size));
    w.declared = size / 4;
    w.held = static_cast<long long>(bytes.size() - data - 8) / 4;
    w.whole = riff + 8ull == bytes.size() && data + 8ull + size == bytes.size();
    return w;
}

} // namespace Testing

#endif
