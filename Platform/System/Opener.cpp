#include "Platform/System/Opener.h"

#include "Platform/System/ChildStart.h"
#include "Platform/System/ExecutableSearch.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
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

// The process whose start a test refuses (-1: none) and the errno it is refused with.
std::atomic<int> g_refusedProcess{-1};
std::atomic<int> g_refusedError{0};

// Forks the given process of the opener's (the starter through ForkBlocked), or answers -1
// with the refused errno where a test refuses it. Async-signal-safe: the children read what
// the test set before they were forked.
pid_t ForkOpenerProcess(EOpenerProcess process)
{
    if (g_refusedProcess.load(std::memory_order_relaxed) == static_cast<int>(process))
    {
        errno = g_refusedError.load(std::memory_order_relaxed);
        return -1;
    }
    return process == EOpenerProcess::kStarter ? ForkBlocked() : ::fork();
}

// What the watcher writes: how the opener ended and its number, in one write that a pipe
// delivers whole.
struct SEndRecord
{
    int How;
    int Number;
};
static_assert(sizeof(SEndRecord) == 2 * sizeof(int), "the record is two numbers");

void CloseQuietly(int fd)
{
    if (fd >= 0)
        ::close(fd);
}

// Async-signal-safe: writes the whole record, retrying an interrupted write. A reader gone
// (the opening dropped) makes it fail with EPIPE, SIGPIPE being blocked here.
void WriteRecord(int fd, SOpenerEnd::EHow how, int number)
{
    const SEndRecord record = {static_cast<int>(how), number};
    ssize_t written;
    do
        written = ::write(fd, &record, sizeof(record));
    while (written < 0 && errno == EINTR);
}

// The watcher (async-signal-safe, every signal blocked, adopted by the system): lets go of
// this process's descriptors (a pipe this process writes to is not kept open by it while the
// opener runs, maybe for as long as a browser it started), starts the opener, waits for it and
// writes how it ended to out.
[[noreturn]] void WatchOpener(const char* program, char* const argv[], const SChildSignals& signals,
                              int out)
{
    if (out <= STDERR_FILENO)
    {
        const int moved = ::fcntl(out, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
        if (moved < 0)
            ::_exit(1);
        out = moved;
    }
    const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (null >= 0)
    {
        ::dup2(null, STDIN_FILENO);
        ::dup2(null, STDOUT_FILENO);
        if (null > STDERR_FILENO)
            ::close(null);
    }
    CloseDescriptorsFrom3(out);
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
    {
        WriteRecord(out, SOpenerEnd::kNotStarted, errno);
        ::_exit(0);
    }
    // A process that ignores SIGCHLD (or asked not to keep ended children) would have the
    // opener reaped by the system before the watcher could read its status: the watcher keeps
    // its children for itself, and the opener gets the disposition back.
    struct sigaction keep = {};
    sigemptyset(&keep.sa_mask);
    keep.sa_handler = SIG_DFL;
    struct sigaction inherited = {};
    ::sigaction(SIGCHLD, &keep, &inherited);
    const pid_t opener = ForkOpenerProcess(EOpenerProcess::kOpener);
    if (opener == 0)
    {
        ::sigaction(SIGCHLD, &inherited, nullptr);
        ::setsid();
        ExecInChild(program, argv, signals, report[1], -1);
    }
    const int forkError = errno;
    ::close(report[1]);
    if (opener < 0)
    {
        WriteRecord(out, SOpenerEnd::kNotStarted, forkError);
        ::_exit(0);
    }
    // An errno: the program could not be started (the pipe closes on exec otherwise).
    int error = 0;
    ssize_t got;
    do
        got = ::read(report[0], &error, sizeof(error));
    while (got < 0 && errno == EINTR);
    ::close(report[0]);
    int status = 0;
    pid_t ended;
    do
        ended = ::waitpid(opener, &status, 0);
    while (ended < 0 && errno == EINTR);
    if (got == static_cast<ssize_t>(sizeof(error)))
        WriteRecord(out, SOpenerEnd::kNotStarted, error);
    else if (ended != opener)
        WriteRecord(out, SOpenerEnd::kUnknown, 0);
    else if (WIFSIGNALED(status))
        WriteRecord(out, SOpenerEnd::kSignalled, WTERMSIG(status));
    else
        WriteRecord(out, SOpenerEnd::kExited, WEXITSTATUS(status));
    ::_exit(0);
}

// Starts the watcher through a child that ends as soon as it has forked it, so that the
// watcher is adopted by the system: this process waits only for that child, and no zombie of
// its own is left whatever becomes of the opening. Both are forked with every signal blocked,
// so that none of this process's handlers runs in them. Whichever start fails (the system
// refusing a process, under a limit on their number, as well as a program that is missing or
// cannot be executed), the opening tells it with its errno: the pipe says it, never the
// child's status, which a process that ignores SIGCHLD cannot wait for.
std::unique_ptr<COpening> SpawnOpener(const char* text)
{
    // Looked up before forking, so that the children run only async-signal-safe calls.
    const std::string program = FindExecutable(kOpenerProgram);
    if (program.empty())
        return COpening::MakeEnded(SOpenerEnd{SOpenerEnd::kNotStarted, ENOENT});
    const std::vector<std::string> arguments = GetOpenerArguments(text);
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const SChildSignals signals = GetChildSignals();

    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0)
        return nullptr;
    const pid_t child = ForkOpenerProcess(EOpenerProcess::kStarter);
    if (child < 0)
    {
        const int error = errno;
        ::close(pipe[0]);
        ::close(pipe[1]);
        return COpening::MakeEnded(SOpenerEnd{SOpenerEnd::kNotStarted, error});
    }
    if (child == 0)
    {
        ::close(pipe[0]);
        const pid_t watcher = ForkOpenerProcess(EOpenerProcess::kWatcher);
        if (watcher == 0)
            WatchOpener(program.c_str(), argv.data(), signals, pipe[1]);
        if (watcher < 0)
            WriteRecord(pipe[1], SOpenerEnd::kNotStarted, errno);
        ::_exit(watcher < 0 ? 1 : 0);
    }
    ::close(pipe[1]);
    // Only reaped: where SIGCHLD is ignored the system has reaped it already and there is no
    // status to read.
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR)
    {
    }
    return std::unique_ptr<COpening>(new COpening(pipe[0]));
}
} // namespace

std::string DescribeOpenerFailure(const SOpenerEnd& end)
{
    switch (end.How)
    {
    case SOpenerEnd::kNotStarted:
    {
        std::string text = std::string(kOpenerProgram) + " could not be started";
        if (end.Number != 0)
        {
            char buffer[256];
            text += std::string(" (") + ::strerror_r(end.Number, buffer, sizeof buffer) + ")";
        }
        return text;
    }
    case SOpenerEnd::kSignalled:
    {
        std::string text = "the opener was ended by signal " + std::to_string(end.Number);
        if (const char* name = ::sigabbrev_np(end.Number))
            text += std::string(" (SIG") + name + ")";
        return text;
    }
    case SOpenerEnd::kExited:
        switch (end.Number)
        {
        case 0:
            return std::string();
        case 1:
            return "xdg-open was given bad arguments";
        case 2:
            return "the file was not found";
        case 3:
            return "no application to open it was found";
        case 4:
            return "the application failed to open it";
        default:
            return "it failed with status " + std::to_string(end.Number);
        }
    case SOpenerEnd::kUnknown:
        break;
    }
    return std::string();
}

COpening::COpening(int descriptor) : m_Descriptor(descriptor), m_Record()
{
    if (m_Descriptor >= 0)
        ::fcntl(m_Descriptor, F_SETFL, ::fcntl(m_Descriptor, F_GETFL) | O_NONBLOCK);
}

COpening::~COpening()
{
    CloseQuietly(m_Descriptor);
}

std::unique_ptr<COpening> COpening::MakeEnded(const SOpenerEnd& end)
{
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0)
        return nullptr;
    WriteRecord(pipe[1], end.How, end.Number);
    ::close(pipe[1]);
    return std::unique_ptr<COpening>(new COpening(pipe[0]));
}

bool COpening::TakeEnd(SOpenerEnd& end)
{
    while (!m_Ended)
    {
        const ssize_t got =
            m_Descriptor < 0 ? 0 : ::read(m_Descriptor, m_Record + m_Got, sizeof(m_Record) - m_Got);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return false;
        if (got > 0)
            m_Got += static_cast<size_t>(got);
        if (got > 0 && m_Got < sizeof(m_Record))
            continue;
        m_Ended = true;
        if (m_Got == sizeof(m_Record))
        {
            SEndRecord record;
            std::memcpy(&record, m_Record, sizeof(record));
            if (record.How >= SOpenerEnd::kExited && record.How <= SOpenerEnd::kUnknown)
            {
                m_End.How = static_cast<SOpenerEnd::EHow>(record.How);
                m_End.Number = record.Number;
            }
        }
    }
    end = m_End;
    return true;
}

bool IsOpenableText(const char* text)
{
    return text && text[0] != '\0' && text[0] != '-';
}

std::vector<std::string> GetOpenerArguments(const char* text)
{
    return {kOpenerProgram, text ? text : ""};
}

std::unique_ptr<COpening> StartOpening(const char* text)
{
    if (!IsOpenableText(text))
        return nullptr;
    if (IOpener* opener = g_opener.load(std::memory_order_acquire))
        return opener->Start(text);
    return SpawnOpener(text);
}

bool OpenWithDefaultApplication(const char* text)
{
    std::unique_ptr<COpening> opening = StartOpening(text);
    SOpenerEnd end;
    return opening != nullptr && !(opening->TakeEnd(end) && end.How == SOpenerEnd::kNotStarted);
}

IOpener* SetOpener(IOpener* opener)
{
    return g_opener.exchange(opener, std::memory_order_acq_rel);
}

void RefuseOpenerProcess(EOpenerProcess process, int error)
{
    g_refusedError.store(error, std::memory_order_relaxed);
    g_refusedProcess.store(error != 0 ? static_cast<int>(process) : -1, std::memory_order_relaxed);
}

} // namespace System
} // namespace Platform
