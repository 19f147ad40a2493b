#pragma once
// What a program started by the code under test inherited, seen from outside: a stand-in for
// the program (a script put where the starter looks) that writes its process id beside itself
// and becomes `sleep`, which keeps what it inherited, unchanged, for the test to read in
// /proc: its blocked and ignored signals and its open descriptors. The stand-in is killed when
// the object goes.
//
// CAlteredSignals is a caller's record of signals (blocked: SIGUSR2; ignored: SIGQUIT and
// SIGHUP) and a process that changed them since, as plughost does: the calling thread blocks
// SIGURG instead, SIGPIPE is ignored, SIGHUP handled, and a descriptor is open without
// close-on-exec. Everything is put back when it goes.
//
// CCallerIgnoredPipe is this process as plughost's caller left it, SIGPIPE ignored, recorded
// then (as plughost records at its start), and SIGPIPE handled since, as plughost handles it.
//
// CInFrontOfPath puts a stand-in's folder in front of PATH while it lives.
//
// CNoRecord is this process as a plug-in module finds it inside another host, which made no
// record of its caller's signals: the calling thread blocks SIGUSR2 and SIGHUP is ignored. A
// started program is to get that mask and those ignored signals.
//
// CGroupInterrupts makes this process (a death test's child) a process group of its own and,
// from a thread, sends SIGINT to the group again and again, as a terminal's Ctrl-C reaches
// every process of its foreground group, while this process starts programs; this process's
// SIGINT handler notes each run in any other process (a child between fork and exec).
//
// CCapturedStream holds what this process writes to a standard descriptor in a file, or gives
// it standard input from a pipe holding a text, until it is taken.
//
// ZombieChildren lists the children of this process that ended and were not reaped.

#include "Platform/System/CallerSignals.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace StartedChildTest
{

// The C library's own signals (32 and 33, its threads' cancellation and set-id calls) are left
// out of a set of ignored signals as /proc shows it: a starter's C library may leave them
// ignored in a child of a process that handles them, whatever it was asked.
inline std::string WithoutLibrarySignals(const std::string& hex)
{
    const unsigned long long bits =
        std::strtoull(hex.c_str(), nullptr, 16) & ~((1ull << 31) | (1ull << 32));
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", bits);
    return text;
}

// A set of signals as /proc shows it ("0000000000000005": SIGHUP and SIGQUIT), without the C
// library's own.
inline std::string ShowSignals(const sigset_t& set)
{
    unsigned long long bits = 0;
    for (int signal = 1; signal <= 64 && signal < NSIG; ++signal)
        if (sigismember(&set, signal) == 1)
            bits |= 1ull << (signal - 1);
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", bits);
    return WithoutLibrarySignals(text);
}

// The signals this process ignores now.
inline sigset_t IgnoredSignals()
{
    sigset_t ignored;
    sigemptyset(&ignored);
    for (int signal = 1; signal < NSIG; ++signal)
    {
        struct sigaction action = {};
        if (sigaction(signal, nullptr, &action) == 0 && (action.sa_flags & SA_SIGINFO) == 0 &&
            action.sa_handler == SIG_IGN)
            sigaddset(&ignored, signal);
    }
    return ignored;
}

class CStandIn
{
public:
    // A stand-in named name in a folder of its own; with a body, a shell script of that body
    // instead (which Read cannot read).
    explicit CStandIn(const char* name, const char* body = nullptr)
    {
        char folder[] = "/tmp/started_child_XXXXXX";
        if (::mkdtemp(folder) == nullptr)
            return;
        m_Folder = folder;
        m_Program = m_Folder + "/" + name;
        // Builtins only before the exec: the shell sets its own mask as it starts a command.
        if (body != nullptr)
            std::ofstream(m_Program) << "#!/bin/sh\n" << body << "\n";
        else
            std::ofstream(m_Program)
                << "#!/bin/sh\necho $$ > '" << m_Folder << "/pid'\nexec sleep 30\n";
        ::chmod(m_Program.c_str(), 0755);
    }
    ~CStandIn()
    {
        if (m_Pid > 0)
            ::kill(m_Pid, SIGKILL);
        std::error_code ignored;
        if (!m_Folder.empty())
            std::filesystem::remove_all(m_Folder, ignored);
    }
    CStandIn(const CStandIn&) = delete;
    CStandIn& operator=(const CStandIn&) = delete;

    // Kills the stand-in now (once read), not when the object goes.
    void End()
    {
        if (m_Pid > 0)
            ::kill(m_Pid, SIGKILL);
        m_Pid = -1;
    }
    const std::string& GetFolder() const { return m_Folder; }
    const std::string& GetProgram() const { return m_Program; }

    // Waits (at most about 10 s) for the stand-in to have become `sleep` and to sleep, then
    // reads what it inherited. False when it never did.
    bool Read()
    {
        for (int tries = 0; tries < 1000; ++tries)
        {
            // Read until the process it names is `sleep`: the file may be read half written.
            std::ifstream in(m_Folder + "/pid");
            in >> m_Pid;
            if (m_Pid > 0 && IsSleeping())
                return ReadProcess();
            ::usleep(10000);
        }
        return false;
    }
    // The blocked and ignored signals, as /proc shows them ("0000000000000800").
    const std::string& GetBlocked() const { return m_Blocked; }
    const std::string& GetIgnored() const { return m_Ignored; }
    bool IsIgnored(int signal) const
    {
        return ((std::strtoull(m_Ignored.c_str(), nullptr, 16) >> (signal - 1)) & 1) == 1;
    }
    // The open descriptors, "number -> what" each.
    const std::vector<std::string>& GetDescriptors() const { return m_Descriptors; }
    std::string DescribeDescriptors() const
    {
        std::string text;
        for (const std::string& entry : m_Descriptors)
            text += entry + "\n";
        return text;
    }
    std::vector<int> GetDescriptorNumbers() const
    {
        std::vector<int> numbers;
        for (const std::string& entry : m_Descriptors)
            numbers.push_back(std::atoi(entry.c_str()));
        std::sort(numbers.begin(), numbers.end());
        return numbers;
    }

private:
    // Whether the stand-in is `sleep`, waiting in its sleep: until then the loader may hold a
    // library it maps open as a descriptor of its own, which is not one the stand-in inherited.
    bool IsSleeping() const
    {
        const std::string process = "/proc/" + std::to_string(m_Pid);
        std::ifstream comm(process + "/comm");
        std::string name;
        std::getline(comm, name);
        if (name != "sleep")
            return false;
        std::ifstream syscall(process + "/syscall");
        long call = -1;
        syscall >> call;
        return call == SYS_clock_nanosleep || call == SYS_nanosleep;
    }

    bool ReadProcess()
    {
        const std::string process = "/proc/" + std::to_string(m_Pid);
        std::ifstream status(process + "/status");
        for (std::string line; std::getline(status, line);)
        {
            if (line.rfind("SigBlk:", 0) == 0)
                m_Blocked = line.substr(line.find_first_not_of(" \t", 7));
            else if (line.rfind("SigIgn:", 0) == 0)
                m_Ignored = WithoutLibrarySignals(line.substr(line.find_first_not_of(" \t", 7)));
        }
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(process + "/fd", error))
        {
            std::error_code ignored;
            m_Descriptors.push_back(entry.path().filename().string() + " -> " +
                                    std::filesystem::read_symlink(entry.path(), ignored).string());
        }
        return !error && !m_Blocked.empty() && !m_Ignored.empty();
    }

    std::string m_Folder;
    std::string m_Program;
    pid_t m_Pid = 0;
    std::string m_Blocked;
    std::string m_Ignored;
    std::vector<std::string> m_Descriptors;
};

class CAlteredSignals
{
public:
    // What the stand-in is to show: the caller's mask and ignored signals.
    static constexpr const char* kCallerBlocked = "0000000000000800"; // SIGUSR2
    static constexpr const char* kCallerIgnored = "0000000000000005"; // SIGHUP, SIGQUIT

    CAlteredSignals()
    {
        sigemptyset(&m_Record.Mask);
        sigaddset(&m_Record.Mask, SIGUSR2);
        sigemptyset(&m_Record.Ignored);
        sigaddset(&m_Record.Ignored, SIGQUIT);
        sigaddset(&m_Record.Ignored, SIGHUP);
        m_PreviousRecord = Platform::System::SetCallerSignals(&m_Record);

        sigset_t urgent;
        sigemptyset(&urgent);
        sigaddset(&urgent, SIGURG);
        pthread_sigmask(SIG_SETMASK, &urgent, &m_SavedMask);
        struct sigaction ignore = {};
        ignore.sa_handler = SIG_IGN;
        struct sigaction handle = {};
        handle.sa_handler = &OnSignal;
        sigaction(SIGPIPE, &ignore, &m_SavedPipe);
        sigaction(SIGQUIT, &ignore, &m_SavedQuit);
        sigaction(SIGHUP, &handle, &m_SavedHangUp);
        m_Extra = ::open("/dev/null", O_RDONLY);
    }
    ~CAlteredSignals()
    {
        if (m_Extra >= 0)
            ::close(m_Extra);
        sigaction(SIGPIPE, &m_SavedPipe, nullptr);
        sigaction(SIGQUIT, &m_SavedQuit, nullptr);
        sigaction(SIGHUP, &m_SavedHangUp, nullptr);
        pthread_sigmask(SIG_SETMASK, &m_SavedMask, nullptr);
        Platform::System::SetCallerSignals(m_PreviousRecord);
    }
    CAlteredSignals(const CAlteredSignals&) = delete;
    CAlteredSignals& operator=(const CAlteredSignals&) = delete;

    bool IsValid() const { return m_Extra > 2; }

    // The standard descriptors open here, which a started program may keep.
    static std::vector<int> OpenStandardDescriptors()
    {
        std::vector<int> open;
        for (int fd = 0; fd <= 2; ++fd)
            if (::fcntl(fd, F_GETFD) >= 0)
                open.push_back(fd);
        return open;
    }

private:
    static void OnSignal(int) {}

    Platform::System::SCallerSignals m_Record;
    const Platform::System::SCallerSignals* m_PreviousRecord = nullptr;
    sigset_t m_SavedMask;
    struct sigaction m_SavedPipe = {};
    struct sigaction m_SavedQuit = {};
    struct sigaction m_SavedHangUp = {};
    int m_Extra = -1;
};

class CCallerIgnoredPipe
{
public:
    CCallerIgnoredPipe()
    {
        struct sigaction ignore = {};
        ignore.sa_handler = SIG_IGN;
        sigaction(SIGPIPE, &ignore, &m_SavedPipe);
        // Recorded as the process's start records: the calling thread's mask and every
        // signal ignored now.
        pthread_sigmask(SIG_BLOCK, nullptr, &m_Record.Mask);
        m_Record.Ignored = IgnoredSignals();
        m_PreviousRecord = Platform::System::SetCallerSignals(&m_Record);
        struct sigaction handle = {};
        handle.sa_handler = &OnSignal;
        sigaction(SIGPIPE, &handle, nullptr);
    }
    ~CCallerIgnoredPipe()
    {
        sigaction(SIGPIPE, &m_SavedPipe, nullptr);
        Platform::System::SetCallerSignals(m_PreviousRecord);
    }
    CCallerIgnoredPipe(const CCallerIgnoredPipe&) = delete;
    CCallerIgnoredPipe& operator=(const CCallerIgnoredPipe&) = delete;

    // Whether SIGPIPE is handled here now, not ignored.
    bool IsHandled() const
    {
        struct sigaction now = {};
        return sigaction(SIGPIPE, nullptr, &now) == 0 && now.sa_handler == &OnSignal;
    }
    // The caller's ignored signals, as /proc shows them in a started program.
    std::string GetCallerIgnored() const { return ShowSignals(m_Record.Ignored); }

private:
    static void OnSignal(int) {}

    Platform::System::SCallerSignals m_Record;
    const Platform::System::SCallerSignals* m_PreviousRecord = nullptr;
    struct sigaction m_SavedPipe = {};
};

class CInFrontOfPath
{
public:
    explicit CInFrontOfPath(const std::string& folder)
    {
        const char* path = std::getenv("PATH");
        m_Old = path ? path : "";
        ::setenv("PATH", (folder + ":" + m_Old).c_str(), 1);
    }
    ~CInFrontOfPath() { ::setenv("PATH", m_Old.c_str(), 1); }
    CInFrontOfPath(const CInFrontOfPath&) = delete;
    CInFrontOfPath& operator=(const CInFrontOfPath&) = delete;

private:
    std::string m_Old;
};

class CNoRecord
{
public:
    // What the started program is to show: this thread's mask, this process's ignored signals.
    static constexpr const char* kBlocked = "0000000000000800"; // SIGUSR2

    CNoRecord()
    {
        m_PreviousRecord = Platform::System::SetCallerSignals(nullptr);
        sigset_t user;
        sigemptyset(&user);
        sigaddset(&user, SIGUSR2);
        pthread_sigmask(SIG_SETMASK, &user, &m_SavedMask);
        struct sigaction ignore = {};
        ignore.sa_handler = SIG_IGN;
        sigaction(SIGHUP, &ignore, &m_SavedHangUp);
        m_Ignored = ShowSignals(IgnoredSignals());
    }
    ~CNoRecord()
    {
        sigaction(SIGHUP, &m_SavedHangUp, nullptr);
        pthread_sigmask(SIG_SETMASK, &m_SavedMask, nullptr);
        Platform::System::SetCallerSignals(m_PreviousRecord);
    }
    CNoRecord(const CNoRecord&) = delete;
    CNoRecord& operator=(const CNoRecord&) = delete;

    // This process's ignored signals, SIGHUP among them, as /proc shows them.
    const std::string& GetIgnored() const { return m_Ignored; }

private:
    const Platform::System::SCallerSignals* m_PreviousRecord = nullptr;
    sigset_t m_SavedMask;
    struct sigaction m_SavedHangUp = {};
    std::string m_Ignored;
};

class CGroupInterrupts
{
public:
    CGroupInterrupts()
    {
        if (::setpgid(0, 0) != 0 || ::getpgrp() != ::getpid() ||
            ::pipe2(m_Witness, O_CLOEXEC | O_NONBLOCK) != 0)
            return;
        s_Owner = ::getpid();
        s_Witness = m_Witness[1];
        struct sigaction handle = {};
        sigemptyset(&handle.sa_mask);
        handle.sa_handler = &OnInterrupt;
        sigaction(SIGINT, &handle, nullptr);
        m_Sender = std::thread(
            [this]
            {
                // This thread does not serve them: the one that starts the programs does.
                sigset_t interrupt;
                sigemptyset(&interrupt);
                sigaddset(&interrupt, SIGINT);
                pthread_sigmask(SIG_BLOCK, &interrupt, nullptr);
                while (!m_Stop.load())
                {
                    ::kill(0, SIGINT);
                    ::usleep(100);
                }
            });
        m_Valid = true;
    }
    ~CGroupInterrupts() { Stop(); }
    CGroupInterrupts(const CGroupInterrupts&) = delete;
    CGroupInterrupts& operator=(const CGroupInterrupts&) = delete;

    bool IsValid() const { return m_Valid; }

    // Stops the signals; answers how often the handler ran in another process.
    int Stop()
    {
        if (!m_Valid)
            return 0;
        m_Stop = true;
        if (m_Sender.joinable())
            m_Sender.join();
        char buffer[256];
        ssize_t got;
        while ((got = ::read(m_Witness[0], buffer, sizeof buffer)) > 0)
            m_Runs += static_cast<int>(got);
        return m_Runs;
    }

private:
    static void OnInterrupt(int)
    {
        if (::getpid() != s_Owner)
        {
            const char byte = 1;
            ssize_t written = ::write(s_Witness, &byte, 1);
            (void)written;
        }
    }

    static inline volatile pid_t s_Owner = 0;
    static inline volatile int s_Witness = -1;
    int m_Witness[2] = {-1, -1};
    std::thread m_Sender;
    std::atomic<bool> m_Stop{false};
    bool m_Valid = false;
    int m_Runs = 0;
};

class CCapturedStream
{
public:
    // Captures what is written to fd (1 or 2); for fd 0, gives it input to read instead.
    explicit CCapturedStream(int fd, const std::string& input = std::string()) : m_Fd(fd)
    {
        std::fflush(nullptr);
        m_Saved = ::dup(fd);
        if (fd == 0)
        {
            int pipe[2];
            if (::pipe2(pipe, O_CLOEXEC) != 0)
                return;
            ssize_t written = ::write(pipe[1], input.data(), input.size());
            (void)written;
            ::close(pipe[1]);
            m_Held = pipe[0];
        }
        else
        {
            char path[] = "/tmp/started_child_stream_XXXXXX";
            m_Held = ::mkostemp(path, O_CLOEXEC);
            ::unlink(path);
        }
        if (m_Saved >= 0 && m_Held >= 0)
            ::dup2(m_Held, fd);
    }
    ~CCapturedStream() { Take(); }
    CCapturedStream(const CCapturedStream&) = delete;
    CCapturedStream& operator=(const CCapturedStream&) = delete;

    // Puts the descriptor back; answers what was written to it (or, for standard input, what
    // was left unread).
    std::string Take()
    {
        if (m_Saved < 0 || m_Held < 0)
            return m_Text;
        std::fflush(nullptr);
        ::dup2(m_Saved, m_Fd);
        ::close(m_Saved);
        m_Saved = -1;
        if (m_Fd != 0)
            ::lseek(m_Held, 0, SEEK_SET);
        char buffer[4096];
        ssize_t got;
        while ((got = ::read(m_Held, buffer, sizeof buffer)) > 0)
            m_Text.append(buffer, static_cast<size_t>(got));
        ::close(m_Held);
        m_Held = -1;
        return m_Text;
    }

private:
    int m_Fd;
    int m_Saved = -1;
    int m_Held = -1;
    std::string m_Text;
};

// The process ids of this process's children that are zombies, from /proc.
inline std::vector<int> ZombieChildren()
{
    std::vector<int> zombies;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error))
    {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        // A process may end between the directory's listing and the read of its stat (the
        // read then fails with ESRCH): it is no zombie of ours, and nothing is read of it.
        const int fd = ::open((entry.path() / "stat").c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        std::string stat;
        char buffer[512];
        ssize_t got;
        while ((got = ::read(fd, buffer, sizeof buffer)) > 0)
            stat.append(buffer, static_cast<size_t>(got));
        ::close(fd);
        if (got < 0)
            continue;
        // "pid (name) state ppid ...": the name may hold spaces and parentheses itself.
        const size_t close = stat.rfind(')');
        if (close == std::string::npos || close + 4 > stat.size())
            continue;
        const char state = stat[close + 2];
        const int parent = std::atoi(stat.c_str() + close + 4);
        if (state == 'Z' && parent == static_cast<int>(::getpid()))
            zombies.push_back(std::atoi(name.c_str()));
    }
    return zombies;
}

} // namespace StartedChildTest
