// How a plughost run without a display ends, at each point of the run: a signal (from outside,
// or sent by plughost itself at a named stage through PLUGHOST_TEST_END_AT), its input paused
// in a pipe, standard output failing, a file it cannot write, or the process killed outright.
// Each way keeps what the run made: the output WAV holds the frames the run says it rendered
// and its header says so, the state chunk is saved, or a chunk already there is left whole.

#include "Host/PlugHostRunner.h"
#include "Host/WaveInputs.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#if defined(PLUGHOST_PROGRAM) && defined(PLUGHOST_FIXTURE_MONO)

// A namespace of its own, tests and all: in a batch of the unity build, file-local names share
// one scope.
namespace PlugHostEnd
{

using Testing::CFifoWriter;
using Testing::ReadBytes;
using Testing::ReapPlugHost;
using Testing::StartPlugHost;
using Testing::WaveBytes;
using Zephal::Testing::CTempFolder;

// What a chunk file holds before the run: it must be there, whole, after a run that could
// not save its own.
const char kOldChunk[] = "the state saved by an earlier run";

// A bound against a hang, not a measure: a run ends within a fraction of a second.
constexpr double kEndBound = 20.0;

// The frames a WAV file plughost wrote declares in its header and holds (mono floats).
struct SWaveFrames
{
    bool wave = false; // RIFF/WAVE (not RF64: the output is small)
    long long declared = -1;
    long long held = -1;
};

SWaveFrames ReadWaveFrames(const std::string& path)
{
    SWaveFrames frames;
    const std::string bytes = ReadBytes(path);
    const size_t data = bytes.find("data");
    if (bytes.size() < 12 || data == std::string::npos || bytes.size() < data + 8)
        return frames;
    frames.wave = bytes.compare(0, 4, "RIFF") == 0 && bytes.compare(8, 4, "WAVE") == 0;
    uint32_t size = 0;
    std::memcpy(&size, bytes.data() + data + 4, sizeof(size));
    frames.declared = size / 4;
    frames.held = static_cast<long long>(bytes.size() - data - 8) / 4;
    return frames;
}

// Waits (boundedly) until the test says the running plughost is where it should be.
template <typename Ready> bool WaitUntil(Ready ready, double seconds = kEndBound)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end)
    {
        if (ready())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// What the kernel says the main thread of the process waits in.
std::string WaitChannel(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/wchan");
    std::string channel;
    std::getline(in, channel);
    return channel;
}

// The rendered frames as the run's line says them (-1: no such line).
long long RenderedFrames(const std::string& output)
{
    std::smatch match;
    if (std::regex_search(output, match, std::regex("rendered ([0-9]+) of the input's")))
        return std::stoll(match[1]);
    return -1;
}

enum class EInput
{
    kGenerated, // a generated second
    kUnopened,  // a FIFO nobody opens for writing
    kNoHeader,  // a FIFO opened, nothing written
    kPaused,    // a FIFO: a header declaring a second, ten blocks, then nothing
    kFile,      // a WAV file of a second
};

enum class EWritten
{
    kNothing, // no output file, the chunk there left as it was
    kPart,    // the output and the chunk, with less than the input
    kWhole,   // the output and the chunk, with all the input
};

struct SEndCase
{
    const char* name;
    const char* stage; // PLUGHOST_TEST_END_AT, or nullptr
    EInput input;
    int signal; // sent from outside once the run waits where the input says (0: none)
    bool realtime;
    int exitStatus;
    EWritten written;
};

constexpr long kBlock = 512;
constexpr long kPausedFrames = 10 * kBlock;

const SEndCase kEndCases[] = {
    {"BeforeTheModulesLoad", "start", EInput::kGenerated, 0, false, 1, EWritten::kPart},
    {"BeforeTheInputOpens", "input", EInput::kGenerated, 0, false, 1, EWritten::kPart},
    {"BeforeThePipeOpens", "input", EInput::kUnopened, 0, false, 1, EWritten::kNothing},
    {"BeforeTheSetUp", "setup", EInput::kGenerated, 0, false, 1, EWritten::kPart},
    {"BeforeTheDisplay", "display", EInput::kGenerated, 0, false, 1, EWritten::kPart},
    {"BeforeTheEditors", "editors", EInput::kGenerated, 0, false, 1, EWritten::kPart},
    {"WhileRendering", "render", EInput::kGenerated, 0, false, 1, EWritten::kPart},
    {"WhileFinishing", "finish", EInput::kGenerated, 0, false, 0, EWritten::kWhole},
    {"RealTimeSIGINT", nullptr, EInput::kGenerated, SIGINT, true, 1, EWritten::kPart},
    {"PipeNeverOpenedSIGTERM", nullptr, EInput::kUnopened, SIGTERM, false, 1, EWritten::kNothing},
    {"PipeWithoutHeaderSIGINT", nullptr, EInput::kNoHeader, SIGINT, false, 1, EWritten::kNothing},
    {"PipePausedSIGTERM", nullptr, EInput::kPaused, SIGTERM, false, 1, EWritten::kPart},
    {"PipePausedSIGINT", nullptr, EInput::kPaused, SIGINT, false, 1, EWritten::kPart},
    // The terminal closed (SIGHUP) ends the run as SIGTERM does.
    {"RealTimeSIGHUP", nullptr, EInput::kGenerated, SIGHUP, true, 1, EWritten::kPart},
    {"PipePausedSIGHUP", nullptr, EInput::kPaused, SIGHUP, false, 1, EWritten::kPart},
    // Served while the input opens: a file still opens (its header read whole), a FIFO's
    // opening, not begun yet, does not wait for a writer.
    {"WhileAFileOpens", "opening", EInput::kFile, 0, false, 1, EWritten::kPart},
    {"JustBeforeAFifoOpens", "opening", EInput::kUnopened, 0, false, 1, EWritten::kNothing},
};

void PrintTo(const SEndCase& c, std::ostream* out)
{
    *out << c.name;
}

class PlugHostEndingTest : public testing::TestWithParam<SEndCase>
{
};

// Signals at each stage of a run without a display, the input flowing or waited for: the run
// ends at once as at the end of its input, with its output holding (and its header declaring)
// the frames it says it rendered, and the state saved; ended before its input is open it writes
// nothing and leaves the chunk there as it was. Either way it fails, unless the input was
// already rendered whole.
TEST_P(PlugHostEndingTest, EndsWithTheOutputAndTheStateKept)
{
    const SEndCase& c = GetParam();
    CTempFolder folder("plughost-end");
    ASSERT_TRUE(folder.IsValid());
    const std::string wav = folder.Join("out.wav");
    const std::string chunk = folder.Join("state.chunk");
    const std::string log = folder.Join("log");
    ASSERT_TRUE(folder.WriteFile("state.chunk", kOldChunk));
    std::vector<std::string> arguments = {
        PLUGHOST_FIXTURE_MONO, "--print-every", "1", "--output", wav, "--save-chunk", chunk};
    long long inputFrames = 44100;
    std::unique_ptr<CFifoWriter> fifo;
    if (c.input == EInput::kFile)
    {
        const std::string path = folder.Join("in.wav");
        ASSERT_TRUE(Testing::WriteBytes(path, WaveBytes(44100, 2 * 44100)));
        arguments.insert(arguments.end(), {"--input", path});
    }
    else if (c.input == EInput::kGenerated)
    {
        arguments.insert(arguments.end(), {"--seconds", c.realtime ? "10" : "1"});
        if (c.realtime)
        {
            arguments.push_back("--realtime");
            inputFrames = 441000;
        }
    }
    else
    {
        const std::string path = folder.Join("fifo");
        std::string bytes;
        if (c.input == EInput::kPaused)
            bytes = WaveBytes(kPausedFrames, 2 * 44100);
        fifo = std::make_unique<CFifoWriter>(path, bytes,
                                             c.input == EInput::kUnopened
                                                 ? CFifoWriter::EAfter::kNoWriter
                                                 : CFifoWriter::EAfter::kPauses);
        arguments.insert(arguments.end(), {"--input", path});
    }
    if (c.stage != nullptr)
        setenv("PLUGHOST_TEST_END_AT", c.stage, 1);
    pid_t pid = StartPlugHost(arguments, "", folder.GetPath(), log);
    unsetenv("PLUGHOST_TEST_END_AT");
    ASSERT_GT(pid, 0);
    if (c.signal != 0)
    {
        // Where the run waits: the FIFO's opening, its header, its next block; or in the
        // middle of a real-time run.
        bool waiting = false;
        if (c.input == EInput::kUnopened || c.input == EInput::kNoHeader)
            waiting = WaitUntil(
                [&]
                {
                    const std::string channel = WaitChannel(pid);
                    return channel == "wait_for_partner" ||
                           channel.find("pipe") != std::string::npos ||
                           channel.find("poll") != std::string::npos;
                });
        else
        {
            const std::string last = c.input == EInput::kPaused
                                         ? "block " + std::to_string(kPausedFrames / kBlock - 1)
                                         : std::string("block 20:");
            waiting = WaitUntil([&] { return ReadBytes(log).find(last) != std::string::npos; });
        }
        EXPECT_TRUE(waiting) << ReadBytes(log);
        kill(pid, c.signal);
    }
    const int status = ReapPlugHost(pid, kEndBound);
    const std::string output = ReadBytes(log);
    ASSERT_EQ(c.exitStatus, status) << output;
    const long long rendered = RenderedFrames(output);
    const SWaveFrames frames = ReadWaveFrames(wav);
    // The signal that ended the run is named: a stage's is SIGTERM.
    const std::string ended =
        std::string("the run was ended by ") + (c.signal == SIGINT   ? "SIGINT"
                                                : c.signal == SIGHUP ? "SIGHUP"
                                                                     : "SIGTERM");
    switch (c.written)
    {
    case EWritten::kNothing:
        EXPECT_NE(std::string::npos, output.find(ended + " before its input was open")) << output;
        EXPECT_EQ(std::string::npos, output.find("cannot open")) << output;
        EXPECT_EQ(-1, rendered) << output;
        EXPECT_FALSE(frames.wave) << output;
        EXPECT_EQ(kOldChunk, ReadBytes(chunk)) << output;
        break;
    case EWritten::kPart:
    case EWritten::kWhole:
    {
        const long long expected = c.written == EWritten::kWhole ? inputFrames : rendered;
        if (c.written == EWritten::kWhole)
        {
            EXPECT_EQ(-1, rendered) << output;
        }
        else
        {
            EXPECT_NE(std::string::npos,
                      output.find("of the input's " + std::to_string(inputFrames) +
                                  " frames: " + ended + " before the input's end"))
                << output;
            if (c.input == EInput::kPaused)
            {
                EXPECT_EQ(kPausedFrames, rendered) << output;
            }
            // Sent before the audio starts, it renders nothing; once it runs, what it rendered.
            if (c.stage != nullptr)
            {
                if (std::strcmp(c.stage, "render") == 0)
                    EXPECT_GT(rendered, 0) << output;
                else
                    EXPECT_EQ(0, rendered) << output;
            }
            if (c.realtime)
            {
                EXPECT_LT(rendered, inputFrames / 2) << output;
            }
        }
        EXPECT_TRUE(frames.wave) << output;
        EXPECT_EQ(expected, frames.declared) << output;
        EXPECT_EQ(expected, frames.held) << output;
        EXPECT_NE(std::string::npos, output.find("saved chunk 'fxst'")) << output;
        EXPECT_NE(kOldChunk, ReadBytes(chunk)) << output;
        break;
    }
    }
}

INSTANTIATE_TEST_SUITE_P(Stages, PlugHostEndingTest, testing::ValuesIn(kEndCases),
                         [](const testing::TestParamInfo<SEndCase>& info)
                         { return std::string(info.param.name); });

struct SIgnoredCase
{
    const char* name;
    int signal;
    bool ignored; // ignored as plughost starts (else at its default)
};

const SIgnoredCase kIgnoredCases[] = {
    {"SIGHUPIgnored", SIGHUP, true},       {"SIGINTIgnored", SIGINT, true},
    {"SIGTERMIgnored", SIGTERM, true},     {"SIGHUPAtItsDefault", SIGHUP, false},
    {"SIGINTAtItsDefault", SIGINT, false}, {"SIGTERMAtItsDefault", SIGTERM, false},
};

void PrintTo(const SIgnoredCase& c, std::ostream* out)
{
    *out << c.name;
}

class PlugHostIgnoredSignalTest : public testing::TestWithParam<SIgnoredCase>
{
};

// A signal its caller ignored as it started plughost (`nohup` ignores SIGHUP, a script's
// background job SIGINT) stays ignored, as in any program: the run goes on to its input's end,
// writes it all and succeeds, however often the signal comes. At its default, the same signal
// ends the run.
TEST_P(PlugHostIgnoredSignalTest, AnIgnoredSignalLeavesTheRunWhole)
{
    const SIgnoredCase& c = GetParam();
    CTempFolder folder("plughost-ignored");
    ASSERT_TRUE(folder.IsValid());
    const std::string wav = folder.Join("out.wav");
    const std::string chunk = folder.Join("state.chunk");
    const std::string log = folder.Join("log");
    ASSERT_TRUE(folder.WriteFile("state.chunk", kOldChunk));
    Testing::SPlugHostStart start;
    start.preferences = folder.GetPath();
    start.log = log;
    pid_t pid = StartPlugHost({PLUGHOST_FIXTURE_MONO, "--seconds", "1", "--realtime",
                               "--print-every", "1", "--output", wav, "--save-chunk", chunk},
                              start, c.ignored ? std::vector<int>{c.signal} : std::vector<int>{});
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(WaitUntil([&] { return ReadBytes(log).find("block 20:") != std::string::npos; }))
        << ReadBytes(log);
    kill(pid, c.signal);
    if (c.ignored)
    {
        // A second one, which would end a run serving the signal at once.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        kill(pid, c.signal);
    }
    const int status = ReapPlugHost(pid, kEndBound);
    const std::string output = ReadBytes(log);
    const SWaveFrames frames = ReadWaveFrames(wav);
    EXPECT_TRUE(frames.wave) << output;
    EXPECT_NE(std::string::npos, output.find("saved chunk 'fxst'")) << output;
    if (c.ignored)
    {
        EXPECT_EQ(0, status) << output;
        EXPECT_EQ(-1, RenderedFrames(output)) << output;
        EXPECT_EQ(44100, frames.declared) << output;
        EXPECT_EQ(44100, frames.held) << output;
    }
    else
    {
        EXPECT_EQ(1, status) << output;
        const long long rendered = RenderedFrames(output);
        EXPECT_GT(rendered, 0) << output;
        EXPECT_LT(rendered, 44100) << output;
        EXPECT_EQ(rendered, frames.declared) << output;
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, PlugHostIgnoredSignalTest, testing::ValuesIn(kIgnoredCases),
                         [](const testing::TestParamInfo<SIgnoredCase>& info)
                         { return std::string(info.param.name); });

// Standard output failing (its reader gone, its disk full) ends the run as an interrupt does:
// the output and the state are written, and the status says the run failed.
TEST(PlugHostEndTest, StandardOutputFailingEndsTheRunWhole)
{
    struct SCase
    {
        const char* name;
        const char* redirect;
    };
    const SCase cases[] = {{"reader gone", "| head -c 1 >/dev/null"}, {"disk full", ">/dev/full"}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CTempFolder folder("plughost-stdout");
        ASSERT_TRUE(folder.IsValid());
        const std::string wav = folder.Join("out.wav");
        const std::string chunk = folder.Join("state.chunk");
        const std::string errors = folder.Join("errors");
        const std::string status = folder.Join("status");
        const std::string command =
            std::string("('") + PLUGHOST_PROGRAM + "' '" + PLUGHOST_FIXTURE_MONO +
            "' --seconds 5 --realtime --print-every 1 --output '" + wav + "' --save-chunk '" +
            chunk + "' 2>'" + errors + "'; echo $? >'" + status + "') " + c.redirect;
        ASSERT_NE(-1, std::system(command.c_str()));
        const std::string error = ReadBytes(errors);
        EXPECT_EQ("1\n", ReadBytes(status)) << error;
        EXPECT_NE(std::string::npos, error.find("cannot write to standard output")) << error;
        const long long rendered = RenderedFrames(error);
        EXPECT_GE(rendered, 0) << error;
        EXPECT_LT(rendered, 5 * 44100) << error;
        const SWaveFrames frames = ReadWaveFrames(wav);
        EXPECT_TRUE(frames.wave);
        EXPECT_EQ(rendered, frames.declared) << error;
        EXPECT_EQ(rendered, frames.held) << error;
        EXPECT_GE(ReadBytes(chunk).size(), 56u) << error;
    }
}

// A chunk that cannot be written whole (here: the file size limit at nothing) leaves the chunk
// it would replace as it was, and nothing of its own beside it.
TEST(PlugHostEndTest, AChunkNotWrittenWholeLeavesTheOldOne)
{
    CTempFolder folder("plughost-chunk");
    ASSERT_TRUE(folder.IsValid());
    const std::string chunk = folder.Join("state.chunk");
    ASSERT_TRUE(folder.WriteFile("state.chunk", kOldChunk));
    const std::string errors = folder.Join("errors");
    const std::string command = std::string("sh -c \"ulimit -f 0; exec '") + PLUGHOST_PROGRAM +
                                "' '" + PLUGHOST_FIXTURE_MONO +
                                "' --seconds 0.1 --print-every 0 --save-chunk '" + chunk +
                                "' >/dev/null 2>/dev/null\"";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(1, WEXITSTATUS(status));
    EXPECT_EQ(kOldChunk, ReadBytes(chunk));
    std::vector<std::string> entries;
    if (DIR* dir = opendir(folder.GetPath().c_str()))
    {
        while (dirent* entry = readdir(dir))
            if (entry->d_name[0] != '.')
                entries.push_back(entry->d_name);
        closedir(dir);
    }
    EXPECT_EQ(1u, entries.size()) << "left beside the chunk: " << testing::PrintToString(entries);

    // The same run without the limit replaces it.
    const std::string free = std::string("'") + PLUGHOST_PROGRAM + "' '" + PLUGHOST_FIXTURE_MONO +
                             "' --seconds 0.1 --print-every 0 --save-chunk '" + chunk +
                             "' >/dev/null 2>&1";
    EXPECT_EQ(0, std::system(free.c_str()));
    EXPECT_NE(kOldChunk, ReadBytes(chunk));
}

// The chunk saved where the path is no file: a FIFO with a reader waiting and a link to
// standard output (a pipe, as /dev/stdout is) get the chunk's bytes and stay what they are;
// standard output then carries the chunk alone, the lines going to standard error.
TEST(PlugHostEndTest, AChunkSavedToAPipeReachesItsReader)
{
    struct SPipeCase
    {
        const char* name;
        bool fifo; // else a link to /dev/stdout, the run's standard output a pipe
    };
    const SPipeCase cases[] = {{"FIFO with a reader", true}, {"link to standard output", false}};
    // A row that fails ends only itself.
    const auto row = [](const SPipeCase& c)
    {
        CTempFolder folder("plughost-chunk-pipe");
        ASSERT_TRUE(folder.IsValid());
        const std::string path = folder.Join("state.chunk");
        int reader = -1;
        if (c.fifo)
        {
            ASSERT_EQ(0, mkfifo(path.c_str(), 0600));
            reader = open(path.c_str(), O_RDONLY | O_NONBLOCK);
            ASSERT_GE(reader, 0);
        }
        else
            ASSERT_EQ(0, symlink("/dev/stdout", path.c_str()));
        // Standard output a pipe of its own; what the run prints there goes to standard error
        // when the chunk does.
        const std::string errors = folder.Join("errors");
        std::string output;
        FILE* pipe =
            popen((std::string("'") + PLUGHOST_PROGRAM + "' '" + PLUGHOST_FIXTURE_MONO +
                   "' --seconds 0.1 --print-every 0 --save-chunk '" + path + "' 2>'" + errors + "'")
                      .c_str(),
                  "r");
        ASSERT_NE(nullptr, pipe);
        char block[4096];
        size_t got;
        while ((got = std::fread(block, 1, sizeof(block), pipe)) > 0)
            output.append(block, got);
        const int ended = pclose(pipe);
        const int status = WIFEXITED(ended) ? WEXITSTATUS(ended) : -1;
        const std::string messages = ReadBytes(errors);
        EXPECT_EQ(0, status) << output << messages;
        std::string received = output;
        if (c.fifo)
        {
            received.clear();
            char buffer[4096];
            ssize_t n;
            while ((n = read(reader, buffer, sizeof(buffer))) > 0)
                received.append(buffer, static_cast<size_t>(n));
            close(reader);
        }
        std::smatch match;
        const std::string lines = c.fifo ? output : messages;
        ASSERT_TRUE(
            std::regex_search(lines, match, std::regex("saved chunk '.*' \\(([0-9]+) bytes\\)")))
            << output << messages;
        const size_t bytes = std::stoul(match[1]);
        // The record starts with its own size.
        const std::string size(reinterpret_cast<const char*>(&bytes), 4);
        const size_t at = received.find(size);
        ASSERT_NE(std::string::npos, at) << "the chunk did not arrive";
        EXPECT_GE(received.size() - at, bytes);
        // Standard output carries the chunk alone.
        if (!c.fifo)
        {
            EXPECT_EQ(bytes, received.size()) << received;
        }
        struct stat info;
        ASSERT_EQ(0, lstat(path.c_str(), &info));
        EXPECT_TRUE(c.fifo ? S_ISFIFO(info.st_mode) : S_ISLNK(info.st_mode))
            << "became a file: " << info.st_mode;
    };
    for (const SPipeCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        row(c);
    }
}

// What an output WAV file declares, checked against the file: its RIFF holds its chunks exactly
// (the data chunk last), declares no byte the file lacks, a float format has its fmt chunk's
// size extension, and libsndfile reads the frames declared.
struct SWholeWave
{
    std::string why; // empty: whole
    long long frames = -1;
    long long size = 0;
    long long riffEnd = 0;
};

SWholeWave WholeWave(const std::string& path)
{
    SWholeWave w;
    const std::string bytes = ReadBytes(path);
    w.size = static_cast<long long>(bytes.size());
    const auto little = [&bytes](size_t at)
    {
        uint32_t value = 0;
        std::memcpy(&value, bytes.data() + at, sizeof(value));
        return static_cast<long long>(value);
    };
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
    {
        w.why = "no RIFF/WAVE header (" + std::to_string(bytes.size()) + " bytes)";
        return w;
    }
    w.riffEnd = little(4) + 8;
    size_t at = 12;
    while (at + 8 <= bytes.size())
    {
        const long long size = little(at + 4);
        if (bytes.compare(at, 4, "fmt ") == 0 && (size < 18 || little(at + 8) % 65536 == 1))
            w.why = "a float format without its size extension";
        if (bytes.compare(at, 4, "data") == 0)
        {
            if (static_cast<long long>(at) + 8 + size != w.riffEnd)
                w.why = "the data chunk does not end the RIFF";
            w.frames = size / 4;
            break;
        }
        at += 8 + static_cast<size_t>(size) + (size & 1);
    }
    if (w.frames < 0)
        w.why = "no data chunk";
    if (w.riffEnd > w.size)
        w.why = "declares " + std::to_string(w.riffEnd) + " bytes of " + std::to_string(w.size);
    SF_INFO info = {};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr)
        w.why += std::string(" libsndfile refuses it: ") + sf_strerror(nullptr);
    else
    {
        sf_close(file);
        if (info.frames != w.frames)
            w.why += " libsndfile reads " + std::to_string(info.frames) + " frames";
    }
    return w;
}

// However the run ends, its output is a whole WAV file: ended before its first frame (a file
// of 0 frames), killed as the output opens, or stopped by the file size limit (the frames that
// fit, said on standard error).
TEST(PlugHostEndTest, TheOutputIsAWholeWaveFileHoweverTheRunEnds)
{
    enum class EHow
    {
        kEndedAtOnce,
        kKilledAsItOpens,
        kSizeLimit,
    };
    struct SWaveCase
    {
        const char* name;
        EHow how;
    };
    const SWaveCase cases[] = {{"ended before its first frame", EHow::kEndedAtOnce},
                               {"killed as the output opens", EHow::kKilledAsItOpens},
                               {"past the file size limit", EHow::kSizeLimit}};
    const auto row = [](const SWaveCase& c)
    {
        CTempFolder folder("plughost-wave");
        ASSERT_TRUE(folder.IsValid());
        const std::string wav = folder.Join("out.wav");
        std::string errors;
        if (c.how == EHow::kKilledAsItOpens)
        {
            pid_t pid = StartPlugHost({PLUGHOST_FIXTURE_MONO, "--seconds", "10", "--realtime",
                                       "--print-every", "0", "--output", wav},
                                      "", folder.GetPath(), folder.Join("log"));
            ASSERT_GT(pid, 0);
            struct stat status;
            EXPECT_TRUE(WaitUntil(
                [&] { return stat(wav.c_str(), &status) == 0 && status.st_size > 0; }, kEndBound));
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        else
        {
            const std::string command =
                std::string("sh -c \"") + (c.how == EHow::kSizeLimit ? "ulimit -f 40; " : "") +
                "exec '" + PLUGHOST_PROGRAM + "' '" + PLUGHOST_FIXTURE_MONO +
                "' --seconds 1 --print-every 0 --output '" + wav + "' >/dev/null 2>'" +
                folder.Join("errors") + "'\"";
            const std::string environment =
                c.how == EHow::kEndedAtOnce ? "PLUGHOST_TEST_END_AT=setup " : "";
            const int status = std::system((environment + command).c_str());
            ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
            EXPECT_EQ(1, WEXITSTATUS(status));
            errors = ReadBytes(folder.Join("errors"));
        }
        const SWholeWave w = WholeWave(wav);
        EXPECT_EQ("", w.why) << errors;
        if (c.how == EHow::kEndedAtOnce)
        {
            EXPECT_EQ(0, w.frames);
            EXPECT_EQ(w.size, w.riffEnd);
        }
        if (c.how == EHow::kSizeLimit)
        {
            // Cut back to the frames that fit, and says so.
            EXPECT_GT(w.frames, 0);
            EXPECT_LT(w.frames, 44100);
            EXPECT_EQ(w.size, w.riffEnd);
            EXPECT_NE(std::string::npos,
                      errors.find("first " + std::to_string(w.frames) + " of the 44100 frames"))
                << errors;
            EXPECT_NE(std::string::npos, errors.find(std::strerror(EFBIG))) << errors;
        }
    };
    for (const SWaveCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        row(c);
    }
}

// Killed where nothing can finish the output (SIGKILL), the WAV file still says the frames it
// holds, to within a second: its header is kept current as the run goes.
TEST(PlugHostEndTest, TheOutputHeaderIsKeptCurrent)
{
    CTempFolder folder("plughost-kill");
    ASSERT_TRUE(folder.IsValid());
    const std::string wav = folder.Join("out.wav");
    pid_t pid = StartPlugHost({PLUGHOST_FIXTURE_MONO, "--seconds", "10", "--realtime",
                               "--print-every", "0", "--output", wav},
                              "", folder.GetPath(), folder.Join("log"));
    ASSERT_GT(pid, 0);
    // More than two seconds of audio written: the header had its chances to be brought up
    // to date.
    const auto size = [&wav]()
    {
        struct stat status;
        return stat(wav.c_str(), &status) == 0 ? static_cast<long long>(status.st_size) : 0;
    };
    EXPECT_TRUE(WaitUntil([&] { return size() > 2 * 44100 * 4 + 200; }));
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    const SWaveFrames frames = ReadWaveFrames(wav);
    EXPECT_TRUE(frames.wave);
    EXPECT_GT(frames.declared, 0);
    EXPECT_LE(frames.declared, frames.held);
    EXPECT_LE(frames.held - frames.declared, 44100);
}

// A listing ended by a signal did not do what it was asked: it fails, as any run ended early.
TEST(PlugHostEndTest, AListingEndedFails)
{
    std::string output;
    EXPECT_EQ(1, Testing::RunPlugHost(std::string("--list '") + PLUGHOST_FIXTURE_MONO + "'", output,
                                      "PLUGHOST_TEST_END_AT=start"))
        << output;
}

// The names in a folder, but for . and ..
std::vector<std::string> FolderEntries(const std::string& path)
{
    std::vector<std::string> entries;
    if (DIR* dir = opendir(path.c_str()))
    {
        while (dirent* entry = readdir(dir))
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                entries.push_back(entry->d_name);
        closedir(dir);
    }
    return entries;
}

// Waits (boundedly) for a process to end; answers its raw status (-1: it did not end, and was
// killed).
int WaitForStatus(pid_t pid)
{
    int status = -1;
    if (!WaitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }))
    {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return -1;
    }
    return status;
}

// A second signal while the chunk is written ends the process at once, by the signal: the
// chunk there is left as it was, and nothing of the save is left beside it.
TEST(PlugHostEndTest, ASecondSignalWhileTheChunkIsSavedLeavesNothingBehind)
{
    CTempFolder folder("plughost-twice");
    ASSERT_TRUE(folder.IsValid());
    const std::string chunk = folder.Join("state.chunk");
    ASSERT_TRUE(folder.WriteFile("state.chunk", kOldChunk));
    // The first at the finish, the second once the new chunk is written beside the old one.
    setenv("PLUGHOST_TEST_END_AT", "finish,saving", 1);
    const pid_t pid = StartPlugHost(
        {PLUGHOST_FIXTURE_MONO, "--seconds", "0.1", "--print-every", "0", "--save-chunk", chunk},
        "", folder.GetPath(), folder.Join("log"));
    unsetenv("PLUGHOST_TEST_END_AT");
    ASSERT_GT(pid, 0);
    const int status = WaitForStatus(pid);
    const std::string log = ReadBytes(folder.Join("log"));
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status << "\n" << log;
    EXPECT_EQ(kOldChunk, ReadBytes(chunk));
    const std::vector<std::string> entries = FolderEntries(folder.GetPath());
    EXPECT_EQ(2u, entries.size()) << "beside the chunk and the log: "
                                  << testing::PrintToString(entries);
}

#if defined(PLUGHOST_SIGNAL_WHILE_LOADING)
// A signal that comes while the libraries run their initialisers, before main (here sent by a
// preloaded library's initialiser, the first to run), is served: the run ends at once as at
// its end, the output and the chunk written, and fails.
TEST(PlugHostEndTest, ASignalWhileTheLibrariesLoadIsServed)
{
    CTempFolder folder("plughost-loading");
    ASSERT_TRUE(folder.IsValid());
    const std::string wav = folder.Join("out.wav");
    const std::string chunk = folder.Join("state.chunk");
    ASSERT_TRUE(folder.WriteFile("state.chunk", kOldChunk));
    Testing::SPlugHostStart start;
    start.preferences = folder.GetPath();
    start.log = folder.Join("log");
    start.preload = PLUGHOST_SIGNAL_WHILE_LOADING;
    const pid_t pid = StartPlugHost({PLUGHOST_FIXTURE_MONO, "--seconds", "1", "--print-every", "0",
                                     "--output", wav, "--save-chunk", chunk},
                                    start);
    ASSERT_GT(pid, 0);
    const int status = WaitForStatus(pid);
    const std::string output = ReadBytes(folder.Join("log"));
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status) << "\n" << output;
    EXPECT_EQ(1, WEXITSTATUS(status)) << output;
    EXPECT_EQ(0, RenderedFrames(output)) << output;
    const SWaveFrames frames = ReadWaveFrames(wav);
    EXPECT_TRUE(frames.wave) << output;
    EXPECT_EQ(0, frames.declared) << output;
    EXPECT_NE(kOldChunk, ReadBytes(chunk)) << output;
}
#endif

enum class EReader
{
    kPipe, // a pipe
    kPty,  // a pseudo-terminal
};

struct SUnreadCase
{
    const char* name;
    EReader reader;
    bool realtime;
    int signal;
    bool readAfter; // standard output read after the signal (else never)
};

const SUnreadCase kUnreadCases[] = {
    {"PipeSIGTERM", EReader::kPipe, false, SIGTERM, false},
    {"PipeRealTimeSIGINT", EReader::kPipe, true, SIGINT, false},
    {"PipeSIGHUP", EReader::kPipe, false, SIGHUP, false},
    {"PtySIGTERM", EReader::kPty, false, SIGTERM, false},
    {"PipeReadAfterTheSignal", EReader::kPipe, false, SIGTERM, true},
};

void PrintTo(const SUnreadCase& c, std::ostream* out)
{
    *out << c.name;
}

class PlugHostUnreadTest : public testing::TestWithParam<SUnreadCase>
{
};

// Starts plughost with its standard output the descriptor given and its standard error the
// file given (the test's reader and log).
pid_t StartWithOutput(const std::vector<std::string>& arguments, int output,
                      const std::string& errors, const std::string& preferences)
{
    Testing::SPlugHostStart start;
    start.preferences = preferences;
    start.log = errors;
    start.output = output;
    return Testing::StartPlugHost(arguments, start);
}

// Standard output that nobody reads (a pipe, a terminal; as under "| less"), or that is read
// only once the run is ended, never holds the run's end: a signal ends it at once, the output
// finished and the chunk saved; the lines still waiting get a bounded time and the number of
// those dropped is said. No line is lost unsaid: what is read goes on from block to block.
TEST_P(PlugHostUnreadTest, TheRunEndsWhateverItsReader)
{
    const SUnreadCase& c = GetParam();
    CTempFolder folder("plughost-unread");
    ASSERT_TRUE(folder.IsValid());
    const std::string wav = folder.Join("out.wav");
    const std::string chunk = folder.Join("state.chunk");
    const std::string errors = folder.Join("errors");
    ASSERT_TRUE(folder.WriteFile("state.chunk", kOldChunk));
    int reader = -1, writer = -1;
    if (c.reader == EReader::kPipe)
    {
        int ends[2];
        ASSERT_EQ(0, pipe2(ends, O_CLOEXEC));
        reader = ends[0];
        writer = ends[1];
        // Small: the paced run fills it soon.
        if (c.realtime)
            fcntl(writer, F_SETPIPE_SZ, 4096);
    }
    else
    {
        reader = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        ASSERT_GE(reader, 0);
        ASSERT_EQ(0, grantpt(reader));
        ASSERT_EQ(0, unlockpt(reader));
        writer = open(ptsname(reader), O_RDWR | O_NOCTTY | O_CLOEXEC);
        ASSERT_GE(writer, 0);
    }
    std::vector<std::string> arguments = {
        PLUGHOST_FIXTURE_MONO, "--print-every", "1", "--output", wav, "--save-chunk", chunk};
    if (c.realtime)
        arguments.insert(arguments.end(), {"--realtime", "--block", "64", "--seconds", "600"});
    else
        arguments.insert(arguments.end(), {"--seconds", "3000"});
    pid_t pid = StartWithOutput(arguments, writer, errors, folder.GetPath());
    ASSERT_GT(pid, 0);
    // A pipe's writer is the child's alone (its end gone, the reader sees the end); a
    // terminal's stays open here, as a terminal's is.
    if (c.reader == EReader::kPipe)
        close(writer);
    // Standard output full: what is waiting to be read stays the same for a while.
    int before = -1, same = 0;
    const bool full = WaitUntil(
        [&]
        {
            int waiting = 0;
            ioctl(reader, FIONREAD, &waiting);
            same = waiting > 0 && waiting == before ? same + 1 : 0;
            before = waiting;
            return same >= 30;
        });
    EXPECT_TRUE(full) << ReadBytes(errors);
    kill(pid, c.signal);
    std::string lines;
    std::thread reading;
    if (c.readAfter)
        reading = std::thread(
            [&]()
            {
                char buffer[65536];
                ssize_t n;
                while ((n = read(reader, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR))
                    if (n > 0)
                        lines.append(buffer, static_cast<size_t>(n));
            });
    const int status = ReapPlugHost(pid, kEndBound);
    if (reading.joinable())
        reading.join();
    close(reader);
    if (c.reader == EReader::kPty)
        close(writer);
    const std::string error = ReadBytes(errors);
    ASSERT_EQ(1, status) << error;
    const long long rendered = RenderedFrames(error);
    EXPECT_GT(rendered, 0) << error;
    const SWaveFrames frames = ReadWaveFrames(wav);
    EXPECT_TRUE(frames.wave) << error;
    EXPECT_EQ(rendered, frames.declared) << error;
    EXPECT_EQ(rendered, frames.held) << error;
    EXPECT_GE(ReadBytes(chunk).size(), 56u) << error;
    EXPECT_NE(kOldChunk, ReadBytes(chunk)) << error;
    const bool dropped = std::regex_search(
        error, std::regex("[0-9]+ lines? of standard output dropped: it was not read"));
    if (!c.readAfter)
    {
        EXPECT_TRUE(dropped) << error;
        return;
    }
    // Every block's line read, in order, up to the end's; or those missing said.
    std::istringstream in(lines);
    std::string line;
    long next = 0;
    bool end = false;
    while (std::getline(in, line))
    {
        const std::string prefix = "[1] block ";
        if (line.compare(0, prefix.size(), prefix) != 0)
            continue;
        EXPECT_FALSE(end) << line;
        if (line.find("(end)") != std::string::npos)
        {
            end = true;
            continue;
        }
        ASSERT_EQ(next, std::atol(line.c_str() + prefix.size())) << "a line lost before: " << line;
        ++next;
    }
    EXPECT_GT(next, 0) << error;
    EXPECT_TRUE(end || dropped) << error;
    if (!dropped)
    {
        EXPECT_NE(std::string::npos, lines.find("saved chunk '")) << error;
    }
}

INSTANTIATE_TEST_SUITE_P(Readers, PlugHostUnreadTest, testing::ValuesIn(kUnreadCases),
                         [](const testing::TestParamInfo<SUnreadCase>& info)
                         { return std::string(info.param.name); });

} // namespace PlugHostEnd

#endif
