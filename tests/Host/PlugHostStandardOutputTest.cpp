// Standard output as the caller made it: a pipe left non-blocking is waited on as a blocking one
// is, a socket is written as a pipe is, a line longer than the print queue's bound reaches a
// reader that reads; a chunk's save held by a reader that does not read ends with the first
// signal, saying what was not written; and an output on standard output arrives whole whatever
// standard error does.

#include "Host/PlugHostRunner.h"
#include "Host/WaveInputs.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#if defined(PLUGHOST_PROGRAM) && defined(PLUGHOST_FIXTURE_MONO)

// A namespace of its own, tests and all: in a batch of the unity build, file-local names share
// one scope.
namespace PlugHostStandardOutput
{

using Testing::ReadBytes;
using Testing::ReapPlugHost;
using Testing::RunPlugHost;
using Testing::StartPlugHost;
using Testing::WaitForMainThreadInCall;
using Zephal::Testing::CTempFolder;

// A bound against a hang, not a measure.
constexpr double kEndBound = 30.0;

// The fixture's state chunk at its defaults, saved into a file.
std::string DefaultChunk(const CTempFolder& folder)
{
    const std::string path = folder.Join("default.chunk");
    std::string output;
    if (RunPlugHost(std::string("'") + PLUGHOST_FIXTURE_MONO +
                        "' --seconds 0.05 --print-every 0 --save-chunk '" + path + "'",
                    output) != 0)
        return std::string();
    return ReadBytes(path);
}

// Fills the pipe (or FIFO) through the descriptor to the brim; answers what it wrote.
std::string Fill(int fd)
{
    const int holds = fcntl(fd, F_GETPIPE_SZ);
    if (holds <= 0)
        return std::string();
    const std::string filler(static_cast<size_t>(holds), 'x');
    return write(fd, filler.data(), filler.size()) == holds ? filler : std::string();
}

// Reads what the descriptor gives until its end.
std::string ReadAll(int fd)
{
    std::string got;
    char buffer[65536];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof(buffer))) != 0)
    {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        got.append(buffer, static_cast<size_t>(n));
    }
    return got;
}

// The lines of the fixture's FIXTURE_PRINT_LINES ("COUNT LENGTH") that arrived whole.
long WholeFixtureLines(const std::string& text, long length)
{
    long whole = 0;
    size_t at = 0;
    while (at < text.size())
    {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            break;
        if (text.compare(at, 13, "fixture line ") == 0 && static_cast<long>(end - at) == length)
            ++whole;
        at = end + 1;
    }
    return whole;
}

enum class EStdout
{
    kNonBlockingPipe, // a pipe whose writing end the caller left O_NONBLOCK
    kSocket,          // one end of a socketpair
    kFile,            // a regular file
};

enum class EWhat
{
    kLines, // the fixture prints FIXTURE_PRINT_LINES
    kChunk, // --save-chunk /dev/stdout
    kWave,  // --output /dev/stdout
};

struct SOutputCase
{
    const char* name;
    EStdout out;
    EWhat what;
    long count, length; // the fixture's lines (kLines)
    bool full;          // the pipe full before the run: its first write waits for the reader
    int status;
    const char* said; // in the messages (nullptr: no message of plughost's)
};

// Read a second after the run starts: by then every write that could not wait has failed.
TEST(PlugHostStandardOutputTest, StandardOutputIsWrittenAsTheCallerMadeIt)
{
    const SOutputCase cases[] = {
        {"lines into a non-blocking pipe", EStdout::kNonBlockingPipe, EWhat::kLines, 3000, 200,
         false, 0, nullptr},
        {"a chunk into a non-blocking pipe", EStdout::kNonBlockingPipe, EWhat::kChunk, 0, 0, true,
         0, nullptr},
        {"a chunk into a socket", EStdout::kSocket, EWhat::kChunk, 0, 0, false, 0, nullptr},
        {"lines into a socket", EStdout::kSocket, EWhat::kLines, 3000, 200, false, 0, nullptr},
        {"a WAV into a socket", EStdout::kSocket, EWhat::kWave, 0, 0, false, 2, "is a socket"},
        {"lines longer than the queue into a file", EStdout::kFile, EWhat::kLines, 3, 3000000,
         false, 0, nullptr},
    };
    CTempFolder shared("plughost-stdout-chunk");
    ASSERT_TRUE(shared.IsValid());
    const std::string chunk = DefaultChunk(shared);
    ASSERT_GT(chunk.size(), 8u);
    // A row that fails ends only itself.
    const auto row = [&chunk](const SOutputCase& c)
    {
        CTempFolder folder("plughost-stdout");
        ASSERT_TRUE(folder.IsValid());
        int ends[2] = {-1, -1}; // [0] read by the test, [1] plughost's standard output
        std::string filler;
        switch (c.out)
        {
        case EStdout::kNonBlockingPipe:
            ASSERT_EQ(0, pipe2(ends, O_CLOEXEC));
            if (c.full)
                filler = Fill(ends[1]);
            ASSERT_EQ(c.full, !filler.empty());
            ASSERT_EQ(0, fcntl(ends[1], F_SETFL, fcntl(ends[1], F_GETFL) | O_NONBLOCK));
            break;
        case EStdout::kSocket:
            ASSERT_EQ(0, socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends));
            break;
        case EStdout::kFile:
            ends[1] =
                open(folder.Join("out").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            ASSERT_GE(ends[1], 0);
            break;
        }
        std::vector<std::string> arguments = {PLUGHOST_FIXTURE_MONO, "--seconds", "0.05",
                                              "--print-every", "0"};
        if (c.what == EWhat::kChunk)
            arguments.insert(arguments.end(), {"--save-chunk", "/dev/stdout"});
        if (c.what == EWhat::kWave)
            arguments.insert(arguments.end(), {"--output", "/dev/stdout"});
        Testing::SPlugHostStart start;
        start.preferences = folder.GetPath();
        start.log = folder.Join("log");
        start.output = ends[1];
        if (c.what == EWhat::kLines)
            setenv("FIXTURE_PRINT_LINES",
                   (std::to_string(c.count) + " " + std::to_string(c.length)).c_str(), 1);
        pid_t pid = StartPlugHost(arguments, start);
        unsetenv("FIXTURE_PRINT_LINES");
        close(ends[1]);
        ASSERT_GT(pid, 0);
        std::string received;
        if (ends[0] >= 0)
        {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            received = ReadAll(ends[0]);
            close(ends[0]);
        }
        const int status = ReapPlugHost(pid, kEndBound);
        if (c.out == EStdout::kFile)
            received = ReadBytes(folder.Join("out"));
        const std::string log = ReadBytes(start.log);
        EXPECT_EQ(c.status, status) << log;
        if (c.said != nullptr)
        {
            EXPECT_NE(std::string::npos, log.find(c.said)) << log;
        }
        else
        {
            EXPECT_EQ(std::string::npos, log.find("plughost:")) << log;
        }
        switch (c.what)
        {
        case EWhat::kLines:
            EXPECT_EQ(c.count, WholeFixtureLines(received, c.length));
            break;
        case EWhat::kChunk:
            EXPECT_TRUE(received == filler + chunk) << received.size() << " bytes";
            break;
        case EWhat::kWave:
            EXPECT_EQ("", received);
            break;
        }
    };
    for (const SOutputCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        row(c);
    }
}

// A chunk saved into a FIFO or a pipe whose reader holds it open and does not read: the run's
// first SIGTERM ends the save's wait, and the run fails saying that the chunk was not written
// whole (where a second signal used to be needed, ending the process with nothing said).
TEST(PlugHostStandardOutputTest, AChunkHeldByAReaderThatDoesNotReadEndsWithTheFirstSignal)
{
    struct SCase
    {
        const char* name;
        bool fifo; // else /dev/stdout, standard output a pipe
    };
    const SCase cases[] = {{"a FIFO", true}, {"standard output a pipe", false}};
    const auto row = [](const SCase& c)
    {
        CTempFolder folder("plughost-stdout-unread");
        ASSERT_TRUE(folder.IsValid());
        const std::string fifo = folder.Join("state.chunk");
        int ends[2] = {-1, -1}; // [0] the reader that does not read, [1] the pipe's writing end
        if (c.fifo)
        {
            ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
            ends[0] = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            ends[1] = open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
        }
        else
            ASSERT_EQ(0, pipe2(ends, O_CLOEXEC));
        ASSERT_GE(ends[0], 0);
        ASSERT_GE(ends[1], 0);
        ASSERT_FALSE(Fill(ends[1]).empty());
        Testing::SPlugHostStart start;
        start.preferences = folder.GetPath();
        start.log = folder.Join("log");
        if (!c.fifo)
            start.output = ends[1];
        const std::string target = c.fifo ? fifo : "/dev/stdout";
        pid_t pid = StartPlugHost({PLUGHOST_FIXTURE_MONO, "--seconds", "0.05", "--print-every", "0",
                                   "--save-chunk", target},
                                  start);
        close(ends[1]);
        ASSERT_GT(pid, 0);
        // Its main thread waits in the chunk's write, its blocks done.
        EXPECT_TRUE(WaitForMainThreadInCall(pid, SYS_write, start.log)) << ReadBytes(start.log);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        kill(pid, SIGTERM);
        // A bound against the hang this is about, not a measure.
        const int status = ReapPlugHost(pid, 20);
        close(ends[0]);
        const std::string log = ReadBytes(start.log);
        EXPECT_EQ(1, status) << log;
        EXPECT_NE(std::string::npos, log.find("cannot write " + target)) << log;
        EXPECT_NE(std::string::npos, log.find("were not written whole")) << log;
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        row(c);
    }
}

// Standard error closed, or failing, while an output goes to standard output: the lines, which
// go to standard error then, are dropped where it cannot take them, as its messages are, and
// nothing else changes. A write refused there (a reader gone after three lines, a full disk, a
// descriptor open for reading only) is standard error's failure, not standard output's: the
// output arrives whole and the run ends with status 0, as with standard error on the null
// device, or with the output in a file of its own. The kill guard bounds a run that would wait
// for a time-out; its status then fails the case.
TEST(PlugHostStandardOutputTest, AnOutputOnStandardOutputArrivesWholeWhateverStandardErrorDoes)
{
    struct SCase
    {
        const char* name;
        const char* option;
        const char* path;    // '@' is the case's folder
        const char* streams; // standard output's and error's redirections ('@' the folder)
        const char* reader;  // what reads the run's pipe ("": the test)
    };
    const SCase cases[] = {
        {"the WAV on standard output, standard error closed", "--output", "-", ">'@/stdout' 2>&-",
         ""},
        {"the WAV on standard output, standard error the null device", "--output", "-",
         ">'@/stdout' 2>/dev/null", ""},
        {"the WAV into a file, standard error closed", "--output", "@/file", ">'@/stdout' 2>&-",
         ""},
        {"the chunk on standard output, standard error closed", "--save-chunk", "-",
         ">'@/stdout' 2>&-", ""},
        {"the WAV on standard output, standard error a pipe whose reader leaves after 3 lines",
         "--output", "-", "2>&1 >'@/stdout'", "| head -3 >/dev/null"},
        {"the WAV on standard output, standard error a full disk", "--output", "-",
         ">'@/stdout' 2>/dev/full", ""},
        {"the WAV on standard output, standard error open for reading only", "--output", "-",
         ">'@/stdout' 2<'@/reference'", ""},
        {"the chunk on standard output, standard error a full disk", "--save-chunk", "-",
         ">'@/stdout' 2>/dev/full", ""},
    };
    const std::string program = std::string("timeout -s KILL 120 '") + PLUGHOST_PROGRAM + "' '" +
                                PLUGHOST_FIXTURE_MONO + "' --seconds 1 --print-every 1 ";
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CTempFolder folder("plughost-stdout-no-errors");
        ASSERT_TRUE(folder.IsValid());
        // The reference: the same run into a file of its own, standard error open.
        std::string output;
        ASSERT_EQ(0, Testing::RunShell(program + c.option + " '" + folder.Join("reference") +
                                           "' >/dev/null 2>&1",
                                       output));
        const std::string expected = ReadBytes(folder.Join("reference"));
        ASSERT_FALSE(expected.empty());
        // The run's own status, whatever reads its standard error.
        const std::string path = Testing::In(folder, c.path);
        Testing::RunShell("{ " + program + c.option + " '" + path + "' " +
                              Testing::In(folder, c.streams) + "; echo $? >'" +
                              folder.Join("status") + "'; } " + c.reader,
                          output);
        EXPECT_EQ("0\n", ReadBytes(folder.Join("status")));
        const std::string got = ReadBytes(path == "-" ? folder.Join("stdout") : path);
        EXPECT_TRUE(got == expected) << got.size() << " bytes arrived of " << expected.size();
    }
}

} // namespace PlugHostStandardOutput

#endif
