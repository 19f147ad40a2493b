#include "Host/Printing.h"

#include "Host/Endings.h"

#include "Platform/HostSDK/ControlConversion.h"
#include "Platform/System/CallerSignals.h"

#include <limits.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

namespace PlugHost
{

bool g_StdoutFailed = false;

std::string CodeText(uint32_t code)
{
    char text[5] = {static_cast<char>(code >> 24), static_cast<char>(code >> 16),
                    static_cast<char>(code >> 8), static_cast<char>(code), 0};
    for (int i = 0; i < 4; ++i)
        if (text[i] < 32 || text[i] > 126)
            text[i] = '?';
    return text;
}

std::string OneLine(std::string text)
{
    for (char& c : text)
        if (c == '\n')
            c = '|';
    return text;
}

void PrintModule(const CPluginModule& module)
{
    const auto& api = module.Api();
    uint32_t manufacturer = 0;
    int32_t version = 0;
    char text[512];
    api.PlugSDK_GetManufacturer(module.GetGroup(), text, sizeof(text), &manufacturer);
    std::printf("module %s\n  manufacturer: %s ('%s')\n", module.GetPath().c_str(),
                OneLine(text).c_str(), CodeText(manufacturer).c_str());
    api.PlugSDK_GetPluginNames(module.GetGroup(), text, sizeof(text), &version);
    std::printf("  names: %s (version %d)\n", OneLine(text).c_str(), version);
    int32_t types = api.PlugSDK_GetEffectTypeCount(module.GetGroup());
    for (int32_t t = 0; t < types; ++t)
    {
        PlugSDK_EffectTypeInfo info;
        if (api.PlugSDK_GetEffectTypeInfo(module.GetGroup(), t, &info) != PlugSDK_NoError)
            continue;
        std::printf("  effect type %d: '%s' \"%s\" classification %d, formats %d/%d, "
                    "capabilities",
                    t, CodeText(info.pluginTypeID).c_str(), OneLine(info.names).c_str(),
                    info.classification, info.inputFormat, info.outputFormat);
        for (int32_t c = 0; c < info.capabilityCount && c < 16; ++c)
            std::printf(" %d", info.capabilities[c]);
        std::printf("\n");
    }
}

void PrintControls(const SInstance& s, const std::function<std::string(int32_t)>& tail)
{
    const auto& api = s.module->Api();
    int32_t count = api.PlugSDK_GetControlCount(s.instance);
    for (int32_t i = 1; i <= count; ++i)
    {
        PlugSDK_ControlInfo info;
        char value[64] = "";
        if (api.PlugSDK_GetControlInfo(s.instance, i, &info) != PlugSDK_NoError)
            continue;
        api.PlugSDK_GetControlValueText(s.instance, i, info.value, value, sizeof(value));
        std::printf("  control %d '%s' \"%s\" = %s (%d)%s%s, steps %d; %s\n", i,
                    CodeText(info.id).c_str(), info.name, value, info.value,
                    info.isMasterBypass ? ", master bypass" : "",
                    info.continuous ? ", continuous" : "", info.numSteps, tail(i).c_str());
    }
    int32_t chunks = api.PlugSDK_GetChunkCount(s.instance);
    for (int32_t c = 0; c < chunks; ++c)
    {
        uint32_t id = 0;
        char name[128] = "";
        api.PlugSDK_GetChunkInfo(s.instance, c, &id, name, sizeof(name));
        std::printf("  chunk '%s' \"%s\"\n", CodeText(id).c_str(), name);
    }
}

std::string ControlName(const SInstance& s, int32_t index)
{
    PlugSDK_ControlInfo info;
    std::string name = "control " + std::to_string(index);
    if (s.module->Api().PlugSDK_GetControlInfo(s.instance, index, &info) == PlugSDK_NoError)
        name += " \"" + OneLine(info.name) + "\"";
    return name;
}

std::string AcceptedTexts(const SInstance& s, int32_t index)
{
    const auto& api = s.module->Api();
    PlugSDK_ControlInfo info;
    std::string accepted = "a number";
    if (api.PlugSDK_GetControlInfo(s.instance, index, &info) != PlugSDK_NoError ||
        info.numSteps < 2)
        return accepted;
    const int32_t listed = std::min<int32_t>(info.numSteps, 16);
    accepted += " or one of ";
    for (int32_t step = 0; step < listed; ++step)
    {
        char name[64] = "";
        api.PlugSDK_GetControlValueText(s.instance, index,
                                        Platform::HostSDK::StepToControl(step, info.numSteps), name,
                                        sizeof(name));
        accepted += (step > 0 ? ", \"" : "\"") + OneLine(name) + "\"";
    }
    if (listed < info.numSteps)
        accepted += " (and " + std::to_string(info.numSteps - listed) + " more)";
    return accepted;
}

std::string OutputControlsLine(const SInstance& s, long block)
{
    const auto& api = s.module->Api();
    std::string line = "[" + std::to_string(s.token) + "] block " + std::to_string(block) + ":";
    for (int32_t index : s.outputControls)
    {
        PlugSDK_ControlInfo info;
        char value[64] = "";
        if (api.PlugSDK_GetControlInfo(s.instance, index, &info) != PlugSDK_NoError)
            continue;
        api.PlugSDK_GetControlValueText(s.instance, index, info.value, value, sizeof(value));
        line += std::string(" ") + info.name + "=" + value;
    }
    return line;
}

namespace
{

// Standard output's bytes the queue holds at most for the lines of the run (the audio's, the
// plug-ins'): about ten thousand lines. What is printed otherwise (the main thread's few lines)
// may go a little past it before it is dropped too. Standard error's messages are few.
constexpr size_t kLinesBound = 1u << 20;
constexpr size_t kStdoutBound = 2u << 20;
constexpr size_t kStderrBound = 4u << 20;
// A line longer than its stream's bound is not dropped for its length alone: such lines go past
// the bound, not counted in it, up to this many bytes of them queued at once (a line longer
// than this is dropped).
constexpr size_t kLongLinesBound = 64u << 20;
// What the writer takes from the queue at once, and writes at most in one write where its lines
// allow: no more than a pipe takes whole, so that a line is never cut where a write is
// interrupted, nor parted by another's write into the same pipe.
constexpr size_t kBatchSize = 64u << 10;
constexpr size_t kPieceSize = PIPE_BUF;
// Once the run was ended: how long its last lines may wait for their reader, how long the
// writer's write, interrupted, may take to give up (a write that cannot be interrupted), then
// how long what is left for standard error may wait.
constexpr auto kEndingWait = std::chrono::seconds(2);
constexpr auto kCutWait = std::chrono::seconds(1);
constexpr auto kMessageWait = std::chrono::seconds(1);
// Sent to the writer's thread to interrupt the write that holds it once its time is over.
const int kCutSignal = SIGURG;

struct SEntry
{
    int fd; // 1 or 2: the stream, standard output or error
    std::string bytes;
    bool pastBound = false; // a line longer than the bound, queued past it
};

// The lines in bytes: each ended by its line break, and what follows the last one.
long LinesIn(const std::string& bytes)
{
    const long lines = static_cast<long>(std::count(bytes.begin(), bytes.end(), '\n'));
    return lines + (!bytes.empty() && bytes.back() != '\n' ? 1 : 0);
}

// The queue of what is printed, and its writer's state (under lock). It holds whole lines: what
// a stream's stdio hands over of a line not ended yet (a line longer than its buffer, a message
// printed in parts) waits in partial until the line is whole.
struct SQueue
{
    std::mutex lock;
    std::condition_variable changed;
    std::deque<SEntry> entries;
    size_t queued[3] = {0, 0, 0};    // bytes queued for standard output [1] and error [2]
    size_t pastBound[3] = {0, 0, 0}; // bytes of lines longer than the bound queued past it
    std::string partial[3];          // the start of each stream's line not ended yet
    bool partialDropped[3] = {false, false, false}; // that line was dropped: its rest too
    pthread_t writer = {};
    bool busy = false; // the writer is writing (busyFd, busyLines)
    int busyFd = 0;
    long busyLines = 0;
    bool cut = false;          // the writer gives up what it writes (the time for it is over)
    bool closed = false;       // printing finished: the writer is gone (or held by its write)
    bool stuck = false;        // closed with the writer held by its write
    long dropped = 0;          // lines of standard output dropped
    long droppedLong = 0;      // lines of standard output dropped for their length
    bool stdoutInLine = false; // the writer stopped in the middle of a line of standard output
    std::string errorLeft;     // what the writer stopped before writing of standard error
    int stdoutError = 0;       // why standard output failed (0: it has not)
    std::atomic<bool> stdoutFailing{false};
    void (*wake)(void*) = nullptr;
    void* wakeInfo = nullptr;
    bool restWritten = false;
};

// Made once and never freed: the writer may still be held by a write as the process ends.
SQueue* g_Queue = nullptr;

// Where standard output's lines are written: standard error while an output of the run is
// standard output's own file; -1, nowhere, where the caller closed standard error then.
std::atomic<int> g_LinesFd{1};

// The descriptor a stream's bytes are written to.
int Descriptor(int fd)
{
    return fd == 1 ? g_LinesFd.load() : fd;
}

// Whether standard output's lines and standard error's messages go to one file (as under
// `2>&1`, or a terminal for both).
bool OneFileForBoth()
{
    struct stat out, error;
    return fstat(Descriptor(1), &out) == 0 && fstat(Descriptor(2), &error) == 0 &&
           out.st_dev == error.st_dev && out.st_ino == error.st_ino;
}

void OnCutSignal(int) {}

// The cut signal as a set, to block or unblock it.
sigset_t CutSignalSet()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, kCutSignal);
    return set;
}

// The cut signal is the writer's alone: blocked from before main, so that every thread (the
// run's, and those the libraries start) inherits it blocked and only the writer unblocks it. One
// sent from outside to the process then reaches the writer alone, whose write or wait it
// interrupts without effect (the write is taken up again unless the writer was cut): no read,
// open or write of another thread fails with EINTR because of it.
void BlockCutSignal(int, char**, char**)
{
    // The programs plughost starts get the mask its caller gave it (the first hook records it).
    Platform::System::RecordCallerSignals();
    const sigset_t set = CutSignalSet();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

__attribute__((section(".preinit_array"), used)) void (*g_BlockCutSignal)(int, char**,
                                                                          char**) = &BlockCutSignal;

// Whether a write that failed with the error is to wait for the stream to take more: standard
// output or error left non-blocking by the caller (as some runtimes leave their pipes) is
// waited on as a blocking one is, its file's flags, shared with other processes, left as they
// are. A signal interrupts the wait as it interrupts a write.
bool WaitedToWrite(int fd, int error)
{
    if (error != EAGAIN && error != EWOULDBLOCK)
        return false;
    struct pollfd ready = {fd, POLLOUT, 0};
    return poll(&ready, 1, -1) >= 0 || errno == EINTR;
}

// Writes all of the bytes, taking up a write cut by a signal where it stopped.
bool WriteAll(int fd, const char* at, size_t left, int* error)
{
    while (left > 0)
    {
        const ssize_t n = write(fd, at, left);
        if (n < 0 && (errno == EINTR || WaitedToWrite(fd, errno)))
            continue;
        if (n <= 0)
        {
            *error = n < 0 ? errno : EIO;
            return false;
        }
        at += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// The writer's write of a batch of lines to the descriptor, in pieces of whole lines that a pipe
// takes whole (a longer line in a write of its own). A signal interrupts it once cut is set:
// written says what was written then. Answers whether it wrote all.
bool WriteLines(SQueue* q, int fd, const std::string& bytes, size_t* written, int* error)
{
    *written = 0;
    while (*written < bytes.size())
    {
        size_t end = bytes.size();
        if (end - *written > kPieceSize)
        {
            const size_t last = bytes.rfind('\n', *written + kPieceSize - 1);
            if (last != std::string::npos && last >= *written)
                end = last + 1;
            else
            {
                const size_t next = bytes.find('\n', *written + kPieceSize);
                end = next != std::string::npos ? next + 1 : bytes.size();
            }
        }
        while (*written < end)
        {
            {
                std::lock_guard<std::mutex> guard(q->lock);
                if (q->cut)
                    return false;
            }
            const ssize_t n = write(fd, bytes.data() + *written, end - *written);
            if (n < 0 && (errno == EINTR || WaitedToWrite(fd, errno)))
                continue;
            if (n <= 0)
            {
                *error = n < 0 ? errno : EIO;
                return false;
            }
            *written += static_cast<size_t>(n);
        }
    }
    return true;
}

void Writer(SQueue* q)
{
    const sigset_t cut = CutSignalSet();
    pthread_sigmask(SIG_UNBLOCK, &cut, nullptr);
    std::unique_lock<std::mutex> guard(q->lock);
    for (;;)
    {
        q->changed.wait(guard, [q]() { return !q->entries.empty() || q->closed || q->cut; });
        if (q->closed || q->cut)
            return;
        // What follows for the same stream goes in one batch.
        const int fd = q->entries.front().fd;
        std::string bytes;
        while (!q->entries.empty() && q->entries.front().fd == fd &&
               (bytes.empty() || bytes.size() + q->entries.front().bytes.size() <= kBatchSize))
        {
            bytes += q->entries.front().bytes;
            (q->entries.front().pastBound ? q->pastBound : q->queued)[fd] -=
                q->entries.front().bytes.size();
            q->entries.pop_front();
        }
        q->busy = true;
        q->busyFd = fd;
        q->busyLines = LinesIn(bytes);
        // Where standard output's lines go to standard error, a write they fail is standard
        // error's failure, not standard output's.
        const int descriptor = Descriptor(fd);
        guard.unlock();
        int error = 0;
        size_t written = 0;
        const bool whole = WriteLines(q, descriptor, bytes, &written, &error);
        guard.lock();
        q->busy = false;
        if (!whole && error == 0)
        {
            // Cut: the lines whose line break was written are delivered, the others dropped;
            // what standard error was left without is said after the rest.
            if (fd == 1)
            {
                q->dropped += LinesIn(bytes.substr(written));
                q->stdoutInLine = written > 0 && bytes[written - 1] != '\n';
            }
            else
                q->errorLeft = bytes.substr(written);
            q->changed.notify_all();
            return;
        }
        // Only a failed write to standard output's own descriptor is its failure: that is how
        // the run learns its reader went away or its disk is full, and it ends there. Standard
        // error that cannot be written (closed, full, read-only, its reader gone) loses the
        // lines it refuses, as it loses the messages, and nothing else: the run and its
        // outputs go on.
        if (!whole && descriptor == STDOUT_FILENO && q->stdoutError == 0)
        {
            // What standard output still has queued is lost with it (said as its failure).
            q->stdoutError = error;
            q->stdoutFailing = true;
            for (auto it = q->entries.begin(); it != q->entries.end();)
                it = it->fd == 1 ? q->entries.erase(it) : it + 1;
            q->queued[1] = q->pastBound[1] = 0;
            if (q->wake != nullptr)
                q->wake(q->wakeInfo);
        }
        q->changed.notify_all();
    }
}

// Queues whole lines for standard output or error (under lock): never waits for the stream.
// Beyond the bound standard output's lines are dropped and counted; but what is longer than the
// bound by itself (a line no queue of that bound could hold) goes past it while there is room
// for such lines, so that a reader that reads gets it.
void PushLocked(SQueue* q, int fd, std::string bytes, size_t bound)
{
    if (bytes.empty())
        return;
    if (bytes.size() > bound && q->pastBound[fd] + bytes.size() <= kLongLinesBound)
    {
        q->pastBound[fd] += bytes.size();
        q->entries.push_back({fd, std::move(bytes), true});
        q->changed.notify_all();
        return;
    }
    if (q->queued[fd] + bytes.size() > bound)
    {
        if (fd == 1)
            (bytes.size() > kLongLinesBound ? q->droppedLong : q->dropped) += LinesIn(bytes);
        return;
    }
    q->queued[fd] += bytes.size();
    q->entries.push_back({fd, std::move(bytes), false});
    q->changed.notify_all();
}

// After the end of printing (the process ending), what is printed is written as it comes,
// unless the writer was left held by a stream that is not read. Answers false when printing
// has not ended (the lock still held).
bool WriteAfterTheEnd(SQueue* q, std::unique_lock<std::mutex>& guard, int fd, const char* bytes,
                      size_t size)
{
    if (!q->closed)
        return false;
    if (q->stuck)
    {
        if (fd == 1)
            q->dropped += LinesIn(std::string(bytes, size));
        return true;
    }
    guard.unlock();
    int error = 0;
    WriteAll(Descriptor(fd), bytes, size, &error);
    return true;
}

// Queues lines for standard output or error.
void Push(int fd, const char* bytes, size_t size, size_t bound)
{
    SQueue* q = g_Queue;
    std::unique_lock<std::mutex> guard(q->lock);
    if (fd == 1 && (q->stdoutError != 0 || g_LinesFd.load() < 0))
        return; // lost with standard output, which said so, or with nowhere to go
    if (!WriteAfterTheEnd(q, guard, fd, bytes, size))
        PushLocked(q, fd, std::string(bytes, size), bound);
}

// What a stream's stdio hands over: its whole lines are queued, the start of a line not ended
// yet waits for the rest. A line that outgrows what the queue could take of it is dropped (and
// counted) once.
ssize_t WriteToQueue(void* cookie, const char* bytes, size_t size)
{
    const int fd = static_cast<int>(reinterpret_cast<intptr_t>(cookie));
    const size_t bound = fd == 1 ? kStdoutBound : kStderrBound;
    SQueue* q = g_Queue;
    std::unique_lock<std::mutex> guard(q->lock);
    if ((fd == 1 && (q->stdoutError != 0 || g_LinesFd.load() < 0)) ||
        WriteAfterTheEnd(q, guard, fd, bytes, size))
        return static_cast<ssize_t>(size);
    const char* end = bytes + size;
    const char* last = static_cast<const char*>(memrchr(bytes, '\n', size));
    std::string& partial = q->partial[fd];
    if (last != nullptr)
    {
        const char* from = bytes;
        if (q->partialDropped[fd])
        {
            // The rest of a line dropped: gone with it.
            from = static_cast<const char*>(std::memchr(bytes, '\n', size)) + 1;
            q->partialDropped[fd] = false;
        }
        partial.append(from, static_cast<size_t>(last + 1 - from));
        PushLocked(q, fd, std::move(partial), bound);
        partial.clear();
        bytes = last + 1;
    }
    if (q->partialDropped[fd])
        return static_cast<ssize_t>(size);
    partial.append(bytes, static_cast<size_t>(end - bytes));
    if (partial.size() > bound && q->pastBound[fd] + partial.size() > kLongLinesBound)
    {
        if (fd == 1)
            ++(partial.size() > kLongLinesBound ? q->droppedLong : q->dropped);
        partial.clear();
        partial.shrink_to_fit();
        q->partialDropped[fd] = true;
    }
    return static_cast<ssize_t>(size);
}

} // namespace

void SHost::Print(std::string line)
{
    line += '\n';
    if (g_Queue != nullptr)
        Push(1, line.data(), line.size(), kLinesBound);
    else
        std::fputs(line.c_str(), stdout);
}

bool StartPrinting()
{
    if (g_Queue != nullptr)
        return true;
    g_Queue = new SQueue;
    for (int fd : {1, 2})
    {
        cookie_io_functions_t io = {nullptr, &WriteToQueue, nullptr, nullptr};
        FILE* stream = fopencookie(reinterpret_cast<void*>(static_cast<intptr_t>(fd)), "w", io);
        if (stream == nullptr)
            continue;
        // Lines go onto the queue as they are printed; the queue's writer sees them out.
        setvbuf(stream, nullptr, fd == 1 ? _IOLBF : _IONBF, BUFSIZ);
        (fd == 1 ? stdout : stderr) = stream;
    }
    // The writer's write is interrupted only once its time is over, by a signal of its own
    // that restarts nothing. Blocked in every other thread (from before main; again here for a
    // program that calls this without the loader's start), and reaching the writer from
    // outside it changes nothing: so it is served even where the caller ignored it.
    BlockCutSignal(0, nullptr, nullptr);
    struct sigaction action = {};
    sigemptyset(&action.sa_mask);
    action.sa_handler = &OnCutSignal;
    sigaction(kCutSignal, &action, nullptr);
    // The signals that end the run go to the other threads: the writer's writes are not cut.
    sigset_t signals, saved;
    sigemptyset(&signals);
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&signals, signal);
    pthread_sigmask(SIG_BLOCK, &signals, &saved);
    std::thread writer;
    try
    {
        writer = std::thread(&Writer, g_Queue);
    }
    catch (const std::system_error& failure)
    {
        pthread_sigmask(SIG_SETMASK, &saved, nullptr);
        SayAtOnce("cannot start the printing thread", failure.code().value());
        return false;
    }
    g_Queue->writer = writer.native_handle();
    writer.detach();
    pthread_sigmask(SIG_SETMASK, &saved, nullptr);
    return true;
}

void PrintLinesOnStandardError()
{
    // Standard error the caller closed takes none of them: they are dropped as its messages
    // are, not taken for standard output failing, which would end the run and lose the output
    // standard output carries.
    g_LinesFd = StandardStreamClosed(STDERR_FILENO) ? -1 : 2;
}

void PrintAudioLine(std::string line, bool mayWait, const std::atomic<bool>& stop)
{
    SQueue* q = g_Queue;
    line += '\n';
    if (q == nullptr)
    {
        std::fputs(line.c_str(), stdout);
        return;
    }
    if (mayWait)
    {
        std::unique_lock<std::mutex> guard(q->lock);
        while (!q->closed && q->stdoutError == 0 && !stop.load() &&
               q->queued[1] + line.size() > kLinesBound)
            q->changed.wait_for(guard, std::chrono::milliseconds(20));
    }
    Push(1, line.data(), line.size(), kLinesBound);
}

void WakeOnStdoutFailure(void (*wake)(void*), void* info)
{
    if (g_Queue == nullptr)
        return;
    std::lock_guard<std::mutex> guard(g_Queue->lock);
    g_Queue->wake = wake;
    g_Queue->wakeInfo = info;
}

bool StdoutFailing()
{
    return g_Queue != nullptr && g_Queue->stdoutFailing.load();
}

bool FlushStdout(SRun* run)
{
    std::fflush(stdout);
    int error = 0;
    if (g_Queue != nullptr)
    {
        std::lock_guard<std::mutex> guard(g_Queue->lock);
        error = g_Queue->stdoutError;
    }
    else if (std::ferror(stdout))
        error = EIO;
    if (error == 0)
        return true;
    // A terminal that went away answers EIO at once, while the SIGHUP of the same hang-up may
    // still be on its way: the run waits for it once, as long as one request's repeats may
    // take (Endings.cpp), so that the hang-up, not its first symptom, is said to have ended it.
    static std::atomic<bool> waitedForHangUp{false};
    if (error == EIO && run != nullptr && !SignalCame() && !waitedForHangUp.exchange(true))
    {
        for (int waited = 0; waited < 350 && !SignalCame(); waited += 5)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (run != nullptr && !run->stop.load())
        EndRun(*run, SRun::EEnd::kStdoutFailed);
    // Standard output failing once a signal came (its reader ended by the same Ctrl-C, the
    // terminal closed) is said at the end, after the signal (FinishPrinting): the run was
    // ended by the signal, not by the failure.
    if (!g_StdoutFailed && !SignalCame())
    {
        g_StdoutFailed = true;
        std::fprintf(stderr, "plughost: cannot write to standard output (%s)%s\n",
                     std::strerror(error), run != nullptr ? "; ending the run" : "");
    }
    return false;
}

void PrintLines(SRun& run)
{
    FlushStdout(&run);
}

bool FinishPrinting(bool ended)
{
    std::fflush(stdout);
    std::fflush(stderr);
    SQueue* q = g_Queue;
    if (q == nullptr)
        return !std::ferror(stdout);
    std::unique_lock<std::mutex> guard(q->lock);
    // A last line without its line break is a line all the same.
    for (int fd : {1, 2})
    {
        if (!q->partialDropped[fd] && (fd == 2 || q->stdoutError == 0))
            PushLocked(q, fd, std::move(q->partial[fd]), fd == 1 ? kStdoutBound : kStderrBound);
        q->partial[fd].clear();
    }
    const auto drained = [q]() { return q->entries.empty() && !q->busy; };
    bool bounded = ended || g_Interrupted;
    auto deadline = std::chrono::steady_clock::now() + kEndingWait;
    while (!drained())
    {
        const auto now = std::chrono::steady_clock::now();
        if (!bounded && g_Interrupted)
        {
            bounded = true;
            deadline = now + kEndingWait;
        }
        if (bounded && now >= deadline)
            break;
        q->changed.wait_for(guard, std::chrono::milliseconds(50));
    }
    // The writer gives up: its write, held by a reader that does not read, is interrupted
    // (again until it has, a signal may come just before the write begins), so that what it
    // delivered is known.
    q->cut = true;
    q->changed.notify_all();
    const auto cutDeadline = std::chrono::steady_clock::now() + kCutWait;
    while (q->busy && std::chrono::steady_clock::now() < cutDeadline)
    {
        pthread_kill(q->writer, kCutSignal);
        q->changed.wait_for(guard, std::chrono::milliseconds(10));
    }
    // What is left: standard output's lines are dropped, standard error's messages written
    // apart from the writer (which may be held by standard output still, if its write could
    // not be interrupted).
    std::string rest = q->errorLeft;
    long dropped = q->dropped;
    for (const SEntry& entry : q->entries)
        if (entry.fd == 1)
            dropped += LinesIn(entry.bytes);
        else
            rest += entry.bytes;
    if (q->busy && q->busyFd == 1)
        dropped += q->busyLines;
    q->entries.clear();
    q->queued[1] = q->queued[2] = 0;
    q->pastBound[1] = q->pastBound[2] = 0;
    q->stuck = q->busy;
    q->closed = true;
    q->dropped = 0;
    q->changed.notify_all();
    const long droppedLong = q->droppedLong;
    q->droppedLong = 0;
    const int error = q->stdoutError;
    const bool inLine = q->stdoutInLine;
    guard.unlock();
    if (error != 0 && !g_StdoutFailed)
    {
        g_StdoutFailed = true;
        if (const char* signal = EndingSignalName())
            rest += std::string("plughost: the run was ended by ") + signal +
                    ", then standard output could not be written (" + std::strerror(error) + ")\n";
        else
            rest += std::string("plughost: cannot write to standard output (") +
                    std::strerror(error) + ")\n";
    }
    if (dropped > 0)
        rest += "plughost: " + std::to_string(dropped) + (dropped == 1 ? " line" : " lines") +
                " of standard output dropped: it was not read\n";
    if (droppedLong > 0)
        rest += "plughost: " + std::to_string(droppedLong) +
                (droppedLong == 1 ? " line" : " lines") +
                " of standard output dropped: longer than " +
                std::to_string(kLongLinesBound >> 20) + " MiB\n";
    // Into the file that has a line of standard output cut short, a message starts a line of
    // its own.
    if (!rest.empty() && inLine && OneFileForBoth())
        rest.insert(0, 1, '\n');
    if (!rest.empty())
    {
        // A thread of its own, waited for a bounded time: standard error may not be read
        // either.
        const auto writeRest = [q, rest]()
        {
            int failure = 0;
            WriteAll(Descriptor(2), rest.data(), rest.size(), &failure);
            std::lock_guard<std::mutex> done(q->lock);
            q->restWritten = true;
            q->changed.notify_all();
        };
        try
        {
            std::thread(writeRest).detach();
        }
        catch (const std::system_error&)
        {
            writeRest(); // no thread to be had: written here, unbounded
        }
        guard.lock();
        q->changed.wait_for(guard, kMessageWait, [q]() { return q->restWritten; });
    }
    return error == 0 && dropped == 0 && droppedLong == 0;
}

} // namespace PlugHost
