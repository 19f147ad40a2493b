#include "Host/Endings.h"

#include "Platform/Kit/NSApplication.h"
#include "Platform/Kit/NSRunLoop.h"
#include "Platform/Kit/X11/DesktopFileChooser.h"
#include "Platform/System/CallerSignals.h"
#include "Platform/System/WholeFile.h"
#include "Host/Printing.h"
#include "Host/Run.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

namespace PlugHost
{

volatile std::sig_atomic_t g_Interrupted = 0;

namespace
{

// The write ends of the pipes a signal wakes (-1: none): the run's watch of the signals
// (WatchSignals) and the user interface's run loop (while editors are live on a display).
// g_Waking counts the handlers between their look at them and their write: the pipes are
// closed only once none is, so that a handler never writes into a descriptor closed and made
// again for something else.
std::atomic<int> g_SignalFd{-1};
std::atomic<int> g_InterruptFd{-1};
std::atomic<int> g_Waking{0};
static_assert(std::atomic<int>::is_always_lock_free, "used by a signal handler");

// The signals of the ending this process serves (a bit each): those its caller ignored are
// left ignored. Set before main, read only after.
int g_ServedSignals = 0;

// Set by the signals' watch once it has served the first signal (the run stopped, its input
// woken): the tests' signal at a stage waits for it.
std::atomic<bool> g_Served{false};

// Whether the run was ended by something other than its input's end (main thread).
bool g_RunEnded = false;

} // namespace

// A call that may not return, as CMayNotReturn made it: one for each thread that can make one
// at a time (the main thread opening the input or loading a module, the audio thread reading
// the input). The watch holds its lock from its look to the end of the process, so that a call
// that returns meanwhile goes no further than its end.
struct SCallMade
{
    std::mutex lock;
    bool made = false;
    std::chrono::steady_clock::time_point since;
    const char* what = nullptr;
    const char* name = nullptr;
    const char* done = nullptr;
    const char* who = nullptr;
};

namespace
{

SCallMade g_Calls[2];

// The end of a run whose call did not return (its lock held): what can be finished without it
// is, the rest said. The stuck thread is inside the call: the output is written by the audio
// thread only between its reads, and before the audio starts there is none.
[[noreturn]] void EndStuck(SRun& run, const SCallMade& call)
{
    const SOptions& o = run.o;
    const long long rendered = run.rendered.load();
    char kept[2048] = "nothing was rendered or written";
    const bool some = run.output.IsOpen() || rendered > 0;
    if (run.output.IsOpen())
    {
        const bool whole = run.output.Close();
        const long long held = run.output.FramesHeld();
        if (whole || held == rendered)
            std::snprintf(kept, sizeof kept,
                          "%lld frames were rendered, and %s is a WAV file of them", rendered,
                          o.output.c_str());
        else
            std::snprintf(kept, sizeof kept,
                          "%lld frames were rendered, and %s is a WAV file of the first %lld (%s)",
                          rendered, o.output.c_str(), held, std::strerror(run.output.Error()));
    }
    else if (rendered > 0)
        std::snprintf(kept, sizeof kept, "%lld frames were rendered", rendered);
    // Saved only once the run is over, which it is not: what --save-chunk names stays as it was.
    char chunk[1024] = "";
    if (some && !o.saveChunk.empty())
        std::snprintf(chunk, sizeof chunk, "; --save-chunk %s was not written",
                      o.saveChunk.c_str());
    if (const char* temporary = Platform::System::WholeFileTemporary())
        unlink(temporary);
    const int chooser = Platform::Kit::DesktopFileChooser::RunningChooser();
    if (chooser > 0)
        kill(chooser, SIGTERM);
    std::fprintf(stderr,
                 "plughost: the run was ended while %s %s was %s: %s did not return within %d "
                 "seconds; %s%s\n",
                 call.what, call.name, call.done, call.who, kStuckSeconds, kept, chunk);
    // The lines printed so far wait for their reader a bounded time, as at any ended run's end.
    FinishPrinting(true);
    _exit(1);
}

// After the first signal is served, until the run is over (UnwatchSignals' 0 down the pipe; a
// signal's 1 may follow the one served, written again by WatchSignals): a call that has not
// returned within the bound, from the later of the signal and its start, ends the process.
void WatchCalls(SRun& run, int fd)
{
    const auto served = std::chrono::steady_clock::now();
    const auto bound = std::chrono::seconds(kStuckSeconds);
    for (;;)
    {
        struct pollfd over = {fd, POLLIN, 0};
        char byte = 1;
        if (poll(&over, 1, 50) > 0 && read(fd, &byte, 1) == 1 && byte == 0)
            return;
        for (SCallMade& call : g_Calls)
        {
            std::unique_lock<std::mutex> guard(call.lock);
            if (call.made &&
                std::chrono::steady_clock::now() - std::max(call.since, served) >= bound)
                EndStuck(run, call);
        }
    }
}

// How long after the first signal any of the three is the same request, delivered again. One
// action of a person often reaches the process more than once, by more than one sender:
// - the terminal closed: the shell sends SIGHUP to its job, and the kernel, as the shell exits,
//   sends SIGHUP to the terminal's foreground group (a fraction of a millisecond apart);
// - GNU timeout sends its signal to the run and then to the whole process group the run is in,
//   a script kills a process and then its group, a wrapper's trap passes on the SIGTERM that
//   reached it and the run alike, timeout --foreground passes on the Ctrl-C the run got too
//   (a few system calls apart, microseconds, or tens of milliseconds on a busy machine);
// - a Python wrapper's Ctrl-C reaches the run, and the wrapper, whose wait for its child gives
//   the child a quarter of a second to end by itself, then sends SIGTERM (250 ms after).
// A person asking again does so once the first did not end the run, which takes seeing it go
// on: half a second and more. 0.35 s lies between the two, with a tenth of a second and more
// to spare on either side for a busy machine.
constexpr long kOneRequestNanoseconds = 350L * 1000 * 1000;

// The request the run was ended by: its signal and when it came. Written once by the handler
// that serves the first signal; g_Request says when it is there to be read.
struct SRequest
{
    int signal = 0;
    struct timespec at = {};
};
SRequest g_First;
std::atomic<int> g_Request{0}; // 0: none yet, 1: being written, 2: written
static_assert(std::atomic<int>::is_always_lock_free, "used by a signal handler");

long long Nanoseconds(const struct timespec& at)
{
    return static_cast<long long>(at.tv_sec) * 1000000000LL + at.tv_nsec;
}

// The first request, once its handler has written it (null: none came).
const SRequest* FirstRequest()
{
    // Written by the handler on another thread, a few instructions from done (the three
    // signals are blocked while a handler runs, so that one is never the same thread's).
    int request = g_Request.load();
    while (request == 1)
        request = g_Request.load();
    return request == 2 ? &g_First : nullptr;
}

// Whether a signal that comes once the run is being ended is the request that ended it, come
// again: any of the three, from whoever sent it, within a moment of the first.
bool SameRequest(const struct timespec& now)
{
    const SRequest* first = FirstRequest();
    if (first == nullptr)
        return false;
    const long long since = Nanoseconds(now) - Nanoseconds(first->at);
    return since >= 0 && since < kOneRequestNanoseconds;
}

// SIGINT, SIGTERM and SIGHUP: only a flag and a byte down each pipe; the run, woken by them
// wherever it waits, ends as at the end of its input (every dialog closed, the output and the
// state written). A second request while the first is served ends the process as the signal
// does by default, leaving nothing of its own behind: not the temporary of a file being
// written whole, nor a desktop chooser it started. The first request delivered again (the
// terminal's hang-up after the shell's, timeout's second delivery to the process group, a
// wrapper passing it on) is not a second one, and changes nothing.
void OnInterrupt(int signal)
{
    const int saved = errno;
    struct timespec now = {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (g_Interrupted)
    {
        if (SameRequest(now))
        {
            errno = saved;
            return;
        }
        if (const char* temporary = Platform::System::WholeFileTemporary())
            unlink(temporary);
        const int chooser = Platform::Kit::DesktopFileChooser::RunningChooser();
        if (chooser > 0)
            kill(chooser, SIGTERM);
        std::signal(signal, SIG_DFL);
        std::raise(signal);
        return;
    }
    int none = 0;
    if (g_Request.compare_exchange_strong(none, 1))
    {
        g_First.signal = signal;
        g_First.at = now;
        g_Request.store(2);
    }
    g_Interrupted = 1;
    const char byte = 1;
    ++g_Waking;
    for (int fd : {g_SignalFd.load(), g_InterruptFd.load()})
        if (fd >= 0)
        {
            ssize_t written = write(fd, &byte, 1);
            (void)written;
        }
    --g_Waking;
    errno = saved;
}

// SIGPIPE (standard output's reader gone) and SIGXFSZ (a file past the size limit): the write
// fails and the run ends as its failure says. A handler, not SIG_IGN: the programs the editors
// start (a desktop's chooser) get the default action back at exec.
void OnWriteSignal(int) {}

// The signals are served from the start of the process to its end, each unless the caller
// ignored it: as in any program, a signal ignored when the process starts stays ignored
// (`nohup` ignores SIGHUP, a shell gives its background jobs SIGINT ignored). SIGINT, SIGTERM
// and SIGHUP (the terminal closed) do not restart what they interrupt: a wait that cannot be
// woken otherwise ends with the signal.
void InstallSignals(int, char**, char**)
{
    struct sigaction action = {};
    // A handler is never interrupted by another of the three on its thread.
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&action.sa_mask, signal);
    action.sa_handler = &OnInterrupt;
    action.sa_flags = 0;
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
    {
        struct sigaction inherited = {};
        if (sigaction(signal, nullptr, &inherited) == 0 && (inherited.sa_flags & SA_SIGINFO) == 0 &&
            inherited.sa_handler == SIG_IGN)
            continue;
        if (sigaction(signal, &action, nullptr) == 0)
            g_ServedSignals |= 1 << signal;
    }
    sigemptyset(&action.sa_mask);
    action.sa_handler = &OnWriteSignal;
    action.sa_flags = SA_RESTART;
    sigaction(SIGPIPE, &action, nullptr);
    sigaction(SIGXFSZ, &action, nullptr);
}

// The standard descriptors the caller closed (a bit each), held since on the null device.
int g_ClosedStreams = 0;

// A standard descriptor closed when the process starts would be taken by the first descriptor
// the process opens (a pipe of its own, a file it reads), and what is written to the stream
// would land there. As careful programs do, each is held on the null device before anything
// else opens one, opened the other way round (standard input for writing, standard output and
// error for reading), so that a read or write through it fails as through a closed descriptor
// (EBADF), and writing to a stream the caller closed fails as it did.
void HoldClosedStreams()
{
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd)
    {
        if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF)
            continue;
        // The lowest descriptor free: this one, those below it being open.
        const int held = open("/dev/null", (fd == STDIN_FILENO ? O_WRONLY : O_RDONLY) | O_NOCTTY);
        if (held != fd)
        {
            static const char message[] = "plughost: cannot hold a closed standard descriptor on "
                                          "/dev/null\n";
            ssize_t written = write(STDERR_FILENO, message, sizeof message - 1);
            (void)written;
            _exit(1);
        }
        g_ClosedStreams |= 1 << fd;
    }
}

// Run by the loader once it has mapped and linked the program and every library it links,
// before any of them runs its own initialisers (and so before main), and before anything of
// the process opens a descriptor: the closed standard descriptors are held first. Then a signal
// that comes while those initialisers run, or later, is served. One that comes earlier, while
// the loader is still at its work (the first tens of milliseconds after exec; under
// AddressSanitizer also while it sets itself up, hundreds in all), has its default action: the
// process ends at once, with nothing written.
void StartProcess(int argc, char** argv, char** environment)
{
    // The programs plughost starts get the signals its caller gave it, not those it sets here.
    Platform::System::RecordCallerSignals();
    HoldClosedStreams();
    InstallSignals(argc, argv, environment);
}

__attribute__((section(".preinit_array"), used)) void (*g_StartProcess)(int, char**,
                                                                        char**) = &StartProcess;

void DrainInterrupts(int fd, short, void* info)
{
    char buffer[16];
    while (read(fd, buffer, sizeof buffer) > 0)
    {
    }
    EndRun(*static_cast<SRun*>(info), SRun::EEnd::kSignal);
}

} // namespace

void SignalAtStage(const char* stage)
{
    // One stage, or several separated by commas (a signal at each).
    const char* wanted = std::getenv("PLUGHOST_TEST_END_AT");
    if (wanted == nullptr)
        return;
    const size_t length = std::strlen(stage);
    bool named = false;
    for (const char* at = wanted; at != nullptr && !named;)
    {
        named = std::strncmp(at, stage, length) == 0 && (at[length] == '\0' || at[length] == ',');
        at = std::strchr(at, ',');
        if (at != nullptr)
            ++at;
    }
    if (!named)
        return;
    // The signal at a later stage is a second request, as a person's second Ctrl-C is: it comes
    // once the moment in which the same signal again is the first request repeated is over.
    if (const SRequest* first = FirstRequest())
    {
        struct timespec now = {};
        clock_gettime(CLOCK_MONOTONIC, &now);
        const long long left = Nanoseconds(first->at) + kOneRequestNanoseconds - Nanoseconds(now);
        if (left > 0)
            std::this_thread::sleep_for(std::chrono::nanoseconds(left) +
                                        std::chrono::milliseconds(10));
    }
    kill(getpid(), SIGTERM);
    if ((g_ServedSignals & (1 << SIGTERM)) == 0)
        return; // ignored: nothing to wait for
    // Served at this instant: what the watch does (the run stopped, its input woken) is done
    // before the stage goes on. A bound, not a measure: the watch may not be there.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (g_SignalFd.load() >= 0 && !g_Served.load() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

bool StandardStreamClosed(int fd)
{
    return fd >= STDIN_FILENO && fd <= STDERR_FILENO && (g_ClosedStreams & (1 << fd)) != 0;
}

bool RunWasEnded()
{
    return g_Interrupted || g_RunEnded;
}

bool SignalCame()
{
    // A signal sent to the process waits for a thread to take it: that may be this one, once
    // the three are blocked here for a moment and let through again, which serves it here and
    // now, before this goes on.
    sigset_t ending, saved;
    sigemptyset(&ending);
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&ending, signal);
    if (pthread_sigmask(SIG_BLOCK, &ending, &saved) == 0)
        pthread_sigmask(SIG_SETMASK, &saved, nullptr);
    return g_Interrupted != 0;
}

const char* EndingSignalName()
{
    const SRequest* first = FirstRequest();
    if (first == nullptr)
        return nullptr;
    switch (first->signal)
    {
    case SIGINT:
        return "SIGINT";
    case SIGTERM:
        return "SIGTERM";
    case SIGHUP:
        return "SIGHUP";
    }
    return "a signal";
}

void NoteEnd(SRun& run, SRun::EEnd cause)
{
    if (run.end != SRun::EEnd::kRunning)
        return;
    // A signal and another cause of one action (Ctrl-C ends the reader of standard output
    // too) may be seen in either order: the signal, sent first, is taken first.
    if (SignalCame())
        run.end = SRun::EEnd::kSignal;
    else if (run.inputDone.load() && !run.stop.load())
        run.end = SRun::EEnd::kInput;
    else
        run.end = cause;
}

void EndRun(SRun& run, SRun::EEnd cause)
{
    if (cause != SRun::EEnd::kInput)
        g_RunEnded = true;
    NoteEnd(run, cause);
    run.stop = true;
    run.input.Interrupt();
    Platform::Kit::NSApp()->EndModalSessions();
}

void SayAtOnce(const char* what, int error)
{
    char message[512];
    const int length = error != 0 ? std::snprintf(message, sizeof message, "plughost: %s (%s)\n",
                                                  what, std::strerror(error))
                                  : std::snprintf(message, sizeof message, "plughost: %s\n", what);
    if (length <= 0)
        return;
    size_t left = std::min(static_cast<size_t>(length), sizeof message - 1);
    if (message[left - 1] != '\n')
        message[left - 1] = '\n'; // cut short: a line all the same
    const char* at = message;
    while (left > 0)
    {
        const ssize_t written = write(STDERR_FILENO, at, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        at += written;
        left -= static_cast<size_t>(written);
    }
}

void EndAtOnce(const char* what, int error)
{
    SayAtOnce(what, error);
    if (const char* temporary = Platform::System::WholeFileTemporary())
        unlink(temporary);
    const int chooser = Platform::Kit::DesktopFileChooser::RunningChooser();
    if (chooser > 0)
        kill(chooser, SIGTERM);
    _exit(1);
}

bool WatchSignals(SRun& run)
{
    // Without its pipes a signal could not wake the run: it would play to its end.
    if (pipe2(run.signalPipe, O_CLOEXEC) != 0 ||
        pipe2(run.interruptPipe, O_CLOEXEC | O_NONBLOCK) != 0)
    {
        SayAtOnce("cannot make the pipe that wakes the run on a signal", errno);
        return false;
    }
    {
        // The signals go to the other threads: the main thread's waits are the ones they cut.
        sigset_t signals, saved;
        sigemptyset(&signals);
        sigaddset(&signals, SIGINT);
        sigaddset(&signals, SIGTERM);
        sigaddset(&signals, SIGHUP);
        pthread_sigmask(SIG_BLOCK, &signals, &saved);
        const int fd = run.signalPipe[0];
        try
        {
            run.signalWatch = std::thread(
                [&run, fd]()
                {
                    char byte = 0;
                    while (read(fd, &byte, 1) < 0 && errno == EINTR)
                    {
                    }
                    if (byte == 0 || !g_Interrupted)
                        return; // the run is over
                    run.stop = true;
                    if (run.inputOpening.load())
                        run.input.Interrupt();
                    {
                        std::lock_guard<std::mutex> guard(run.host.lock);
                        run.host.wake.notify_all();
                    }
                    g_Served = true;
                    WatchCalls(run, fd);
                });
        }
        catch (const std::system_error& failure)
        {
            pthread_sigmask(SIG_SETMASK, &saved, nullptr);
            SayAtOnce("cannot start the thread that serves the signals", failure.code().value());
            return false;
        }
        pthread_sigmask(SIG_SETMASK, &saved, nullptr);
    }
    g_InterruptFd.store(run.interruptPipe[1]);
    g_SignalFd.store(run.signalPipe[1]);
    // A signal that came before the pipes were there.
    if (g_Interrupted)
        for (int fd : {run.signalPipe[1], run.interruptPipe[1]})
            if (fd >= 0)
            {
                const char byte = 1;
                ssize_t written = write(fd, &byte, 1);
                (void)written;
            }
    return true;
}

CMayNotReturn::CMayNotReturn(const char* what, const std::string& name, const char* done,
                             const char* who)
{
    for (SCallMade& call : g_Calls)
    {
        std::lock_guard<std::mutex> guard(call.lock);
        if (call.made)
            continue;
        call.made = true;
        call.since = std::chrono::steady_clock::now();
        call.what = what;
        call.name = name.c_str();
        call.done = done;
        call.who = who;
        m_Call = &call;
        return;
    }
}

CMayNotReturn::~CMayNotReturn()
{
    if (m_Call == nullptr)
        return;
    std::lock_guard<std::mutex> guard(m_Call->lock);
    m_Call->made = false;
}

// The run is over: the signals set the flag only, until the process ends.
void UnwatchSignals(SRun& run)
{
    g_SignalFd.store(-1);
    g_InterruptFd.store(-1);
    // A handler that took a descriptor before it was withdrawn writes into it before it is
    // closed. It runs on another thread (on this one it ends before this goes on), briefly.
    while (g_Waking.load() != 0)
        std::this_thread::yield();
    if (run.signalWatch.joinable())
    {
        const char byte = 0;
        ssize_t written = write(run.signalPipe[1], &byte, 1);
        (void)written;
        run.signalWatch.join();
    }
    for (int* pipe : {run.signalPipe, run.interruptPipe})
        for (int end = 0; end < 2; ++end)
            if (pipe[end] >= 0)
            {
                close(pipe[end]);
                pipe[end] = -1;
            }
}

// While editors are live on a display, the signals' pipe wakes the user interface's run loop
// in every mode, modal ones among them: the run ends as when an editor's window is closed,
// also while a dialog is open.
void WatchInterrupts(SRun& run)
{
    if (run.interruptPipe[0] < 0 || run.interruptSource != 0)
        return;
    run.interruptSource = Platform::Kit::CNSRunLoop::GetCurrent()->AddFdSource(
        run.interruptPipe[0], POLLIN, &DrainInterrupts, &run, Platform::Kit::kCFRunLoopCommonModes);
}

void UnwatchInterrupts(SRun& run)
{
    if (run.interruptSource)
        Platform::Kit::CNSRunLoop::GetCurrent()->RemoveFdSource(run.interruptSource);
    run.interruptSource = 0;
}

} // namespace PlugHost
