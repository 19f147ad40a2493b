// SIGURG sent to plughost from outside, over and over (a signal whose default is to be
// ignored, which the printing's writer uses to cut its own write short): every read, open and
// write of the run goes on as without it, whether the caller left SIGURG at its default or
// ignored it.

#include "Host/PlugHostRunner.h"
#include "Host/WaveInputs.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#if defined(PLUGHOST_PROGRAM) && defined(PLUGHOST_FIXTURE_MONO)

// A namespace of its own, tests and all: in a batch of the unity build, file-local names share
// one scope.
namespace PlugHostUrgentSignal
{

using Testing::ReadBytes;
using Testing::ReapPlugHost;
using Testing::RunPlugHost;
using Testing::StartPlugHost;
using Testing::WaitForMainThreadInCall;
using Zephal::Testing::CTempFolder;

// A bound against a hang, not a measure.
constexpr double kEndBound = 30.0;

enum class EWait
{
    kLoadFromFIFO,      // --load-chunk reads a FIFO whose writer is slow
    kSaveToFullPipe,    // --save-chunk /dev/stdout into a pipe its reader empties slowly
    kSaveToWaitingFIFO, // --save-chunk into a FIFO whose reader comes late
};

struct SUrgentCase
{
    const char* name;
    EWait wait;
    bool ignored; // the caller gave plughost SIGURG ignored
};

void PrintTo(const SUrgentCase& c, std::ostream* out)
{
    *out << c.name;
}

// Sends SIGURG to the process every millisecond or two for as long as it lives.
class CUrgentSender
{
public:
    explicit CUrgentSender(pid_t pid)
        : m_Thread(
              [this, pid]()
              {
                  while (!m_Stop.load())
                  {
                      kill(pid, SIGURG);
                      std::this_thread::sleep_for(std::chrono::microseconds(1500));
                  }
              })
    {
    }
    ~CUrgentSender()
    {
        m_Stop = true;
        m_Thread.join();
    }
    CUrgentSender(const CUrgentSender&) = delete;
    CUrgentSender& operator=(const CUrgentSender&) = delete;

private:
    std::atomic<bool> m_Stop{false};
    std::thread m_Thread;
};

// Reads what the descriptor gives until its end, a little at a time.
std::string ReadSlowly(int fd)
{
    std::string got;
    char buffer[512];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof(buffer))) != 0)
    {
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            break;
        }
        got.append(buffer, static_cast<size_t>(n));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return got;
}

// Writes the bytes into the FIFO from a process of its own (a reader that gave up costs it
// its SIGPIPE), in two halves some time apart; answers its id.
pid_t WriteInHalves(const std::string& fifo, const std::string& bytes)
{
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const int writer = open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
    if (writer < 0)
        _exit(1);
    const size_t half = bytes.size() / 2;
    if (write(writer, bytes.data(), half) != static_cast<ssize_t>(half))
        _exit(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    if (write(writer, bytes.data() + half, bytes.size() - half) !=
        static_cast<ssize_t>(bytes.size() - half))
        _exit(1);
    _exit(0);
}

const SUrgentCase kUrgentCases[] = {
    {"LoadFromAFIFO", EWait::kLoadFromFIFO, false},
    {"LoadFromAFIFOSignalIgnored", EWait::kLoadFromFIFO, true},
    {"SaveToStandardOutputAFullPipe", EWait::kSaveToFullPipe, false},
    {"SaveToStandardOutputAFullPipeSignalIgnored", EWait::kSaveToFullPipe, true},
    {"SaveToAFIFOWaitingForItsReader", EWait::kSaveToWaitingFIFO, false},
    {"SaveToAFIFOWaitingForItsReaderSignalIgnored", EWait::kSaveToWaitingFIFO, true},
};

class PlugHostUrgentSignalTest : public testing::TestWithParam<SUrgentCase>
{
};

// The chunk loaded from a FIFO is the one saved after; the chunk saved into a pipe or a FIFO
// arrives whole; the run exits 0 and says nothing of a failure.
TEST_P(PlugHostUrgentSignalTest, ASignalFromOutsideChangesNothing)
{
    const SUrgentCase& c = GetParam();
    CTempFolder folder("plughost-urgent");
    ASSERT_TRUE(folder.IsValid());
    // A state that is not the fixture's default, to see that it went round.
    const std::string state = folder.Join("state.chunk");
    std::string output;
    ASSERT_EQ(0, RunPlugHost(std::string("'") + PLUGHOST_FIXTURE_MONO +
                                 "' --seconds 0.05 --print-every 0 --set 2=75 --save-chunk '" +
                                 state + "'",
                             output))
        << output;
    const std::string chunk = ReadBytes(state);
    ASSERT_GT(chunk.size(), 8u);

    const std::string fifo = folder.Join("fifo");
    const std::string saved = folder.Join("saved.chunk");
    std::vector<std::string> arguments = {PLUGHOST_FIXTURE_MONO, "--seconds", "0.05",
                                          "--print-every", "0"};
    Testing::SPlugHostStart start;
    start.preferences = folder.GetPath();
    start.log = folder.Join("log");
    int pipeEnds[2] = {-1, -1};
    std::string filler;
    switch (c.wait)
    {
    case EWait::kLoadFromFIFO:
        ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
        arguments.insert(arguments.end(), {"--load-chunk", fifo, "--save-chunk", saved});
        break;
    case EWait::kSaveToFullPipe:
    {
        // Standard output a pipe already full: the chunk's write waits for the reader.
        ASSERT_EQ(0, pipe2(pipeEnds, O_CLOEXEC));
        const int holds = fcntl(pipeEnds[1], F_GETPIPE_SZ);
        ASSERT_GT(holds, 0);
        filler.assign(static_cast<size_t>(holds), 'x');
        ASSERT_EQ(holds, write(pipeEnds[1], filler.data(), filler.size()));
        start.output = pipeEnds[1];
        arguments.insert(arguments.end(), {"--save-chunk", "/dev/stdout", "--load-chunk", state});
        break;
    }
    case EWait::kSaveToWaitingFIFO:
        ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
        arguments.insert(arguments.end(), {"--load-chunk", state, "--save-chunk", fifo});
        break;
    }
    pid_t pid =
        c.ignored ? StartPlugHost(arguments, start, {SIGURG}) : StartPlugHost(arguments, start);
    if (pipeEnds[1] >= 0)
        close(pipeEnds[1]);
    ASSERT_GT(pid, 0);
    std::string received;
    pid_t writer = -1;
    {
        CUrgentSender urgent(pid);
        switch (c.wait)
        {
        case EWait::kLoadFromFIFO:
            // The run waits in the FIFO's open, then in its read between the writer's halves.
            writer = WriteInHalves(fifo, chunk);
            ASSERT_GT(writer, 0);
            break;
        case EWait::kSaveToFullPipe:
            EXPECT_TRUE(WaitForMainThreadInCall(pid, SYS_write, start.log)) << ReadBytes(start.log);
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            received = ReadSlowly(pipeEnds[0]);
            close(pipeEnds[0]);
            break;
        case EWait::kSaveToWaitingFIFO:
        {
            EXPECT_TRUE(WaitForMainThreadInCall(pid, SYS_openat, start.log))
                << ReadBytes(start.log);
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            // Not waiting in the open for a writer that may have given up.
            const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            ASSERT_GE(reader, 0);
            struct pollfd there = {reader, POLLIN, 0};
            if (poll(&there, 1, 5000) == 1)
            {
                fcntl(reader, F_SETFL, fcntl(reader, F_GETFL) & ~O_NONBLOCK);
                received = ReadSlowly(reader);
            }
            close(reader);
            break;
        }
        }
        const int status = ReapPlugHost(pid, kEndBound);
        if (writer > 0)
        {
            kill(writer, SIGKILL);
            waitpid(writer, nullptr, 0);
        }
        const std::string log = ReadBytes(start.log);
        EXPECT_EQ(0, status) << log;
        EXPECT_EQ(std::string::npos, log.find("plughost:")) << log;
        EXPECT_TRUE(std::regex_search(
            log, std::regex("saved chunk '.*' \\(" + std::to_string(chunk.size()) + " bytes\\)")))
            << log;
    }
    switch (c.wait)
    {
    case EWait::kLoadFromFIFO:
        EXPECT_EQ(chunk, ReadBytes(saved)) << "the chunk loaded is not the one saved";
        break;
    case EWait::kSaveToFullPipe:
        EXPECT_EQ(filler + chunk, received);
        break;
    case EWait::kSaveToWaitingFIFO:
        EXPECT_EQ(chunk, received);
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Waits, PlugHostUrgentSignalTest, testing::ValuesIn(kUrgentCases),
                         [](const testing::TestParamInfo<SUrgentCase>& info)
                         { return std::string(info.param.name); });

} // namespace PlugHostUrgentSignal

#endif
