// One request to end a plughost run without a display, however often and by whomever it is
// delivered: GNU timeout sends its signal to plughost and then to its whole process group, a
// script kills a process and then its group, the terminal closed sends SIGHUP from the shell
// and from the kernel, a wrapper (a shell's trap, timeout --foreground, a Python program)
// passes on the stop plughost got too. Each is one request, which ends the run with its output
// whole and its state saved, and the messages name the signal first. Asked again half a second
// later (a second Ctrl-C while the run waits for a call stuck in the sound-file library), the
// process ends at once, by the signal, leaving nothing of its own behind.

#include "Host/PlugHostRunner.h"
#include "Host/SignalRequests.h"
#include "Host/WaveInputs.h"
#include "Support/TempFolder.h"
#include "Support/WaitUntil.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#if defined(PLUGHOST_PROGRAM) && defined(PLUGHOST_FIXTURE_MONO) && defined(PLUGHOST_STUCK_LIBRARY)

// A namespace of its own, tests and all: in a batch of the unity build, file-local names share
// one scope.
namespace PlugHostSignalRequest
{

using Testing::CFifoWriter;
using Testing::CRequestedRun;
using Testing::EDelivery;
using Testing::ReadBytes;
using Testing::WaveBytes;
using Zephal::Testing::CTempFolder;

const char kOldChunk[] = "the state saved by an earlier run";

// A bound against a hang, not a measure: a run ends within a fraction of a second, one stuck
// in a call at most ten seconds after the signal.
constexpr double kEndBound = 40.0;

enum class EInput
{
    kPaced,    // a generated signal of 30 seconds, paced in real time
    kUnopened, // a FIFO nobody opens
    kStuck,    // a file, the sound-file library's 11th read of it never returning
    kSlow,     // a file, the library's 11th read of it taking a second (the run's end waits)
};

enum class EEnd
{
    kWhole,   // exit status 1, the output whole with the frames said, the state saved
    kNothing, // ended before its input was open: exit status 1, nothing written
    kAtOnce,  // ended at once by the signal: nothing said or saved, nothing left behind
};

struct SRequestCase
{
    const char* name;
    EDelivery delivery;
    int signal;
    EInput input;
    EEnd end;
    int runs; // where the old rule lost the run now and then: how many runs, each whole
};

void PrintTo(const SRequestCase& c, std::ostream* out)
{
    *out << c.name;
}

const SRequestCase kRequestCases[] = {
    {"TimeoutTERM", EDelivery::kTimeout, SIGTERM, EInput::kPaced, EEnd::kWhole, 1},
    {"TimeoutINT", EDelivery::kTimeout, SIGINT, EInput::kPaced, EEnd::kWhole, 1},
    {"TimeoutHUP", EDelivery::kTimeout, SIGHUP, EInput::kPaced, EEnd::kWhole, 1},
    {"TimeoutForegroundTERM", EDelivery::kTimeoutForeground, SIGTERM, EInput::kPaced, EEnd::kWhole,
     1},
    {"TimeoutForegroundINT", EDelivery::kTimeoutForeground, SIGINT, EInput::kPaced, EEnd::kWhole,
     1},
    {"TimeoutForegroundHUP", EDelivery::kTimeoutForeground, SIGHUP, EInput::kPaced, EEnd::kWhole,
     1},
    {"TimeoutSignalledTERM", EDelivery::kTimeoutSignalled, SIGTERM, EInput::kPaced, EEnd::kWhole,
     1},
    {"FifoTimeoutSignalledTERM", EDelivery::kTimeoutSignalled, SIGTERM, EInput::kUnopened,
     EEnd::kNothing, 1},
    {"FifoTimeoutHUP", EDelivery::kTimeout, SIGHUP, EInput::kUnopened, EEnd::kNothing, 1},
    {"FifoTimeoutForegroundINT", EDelivery::kTimeoutForeground, SIGINT, EInput::kUnopened,
     EEnd::kNothing, 1},
    {"GroupKillTERM", EDelivery::kGroupKill, SIGTERM, EInput::kPaced, EEnd::kWhole, 1},
    {"FifoGroupKillHUP", EDelivery::kGroupKill, SIGHUP, EInput::kUnopened, EEnd::kNothing, 1},
    {"CtrlC", EDelivery::kCtrlC, SIGINT, EInput::kPaced, EEnd::kWhole, 1},
    // One action, two senders: the shell and the kernel, a wrapper and what it passes on.
    {"TerminalClosed", EDelivery::kTerminalClosed, SIGHUP, EInput::kPaced, EEnd::kWhole, 8},
    {"ScriptTerminalClosed", EDelivery::kScriptTerminalClosed, SIGHUP, EInput::kPaced, EEnd::kWhole,
     6},
    {"TrapUnderTimeout", EDelivery::kTrapUnderTimeout, SIGTERM, EInput::kPaced, EEnd::kWhole, 6},
    {"TrapGroupStop", EDelivery::kTrapGroupStop, SIGTERM, EInput::kPaced, EEnd::kWhole, 3},
    {"CtrlCTimeoutForeground", EDelivery::kCtrlCTimeoutForeground, SIGINT, EInput::kPaced,
     EEnd::kWhole, 3},
    {"CtrlCPythonReading", EDelivery::kCtrlCPythonReading, SIGINT, EInput::kPaced, EEnd::kWhole, 3},
    // Its end waits for the slow read: the wrapper's SIGTERM comes a quarter second in.
    {"CtrlCPythonWaiting", EDelivery::kCtrlCPythonWaiting, SIGINT, EInput::kSlow, EEnd::kWhole, 1},
    {"CtrlCTee", EDelivery::kCtrlCTee, SIGINT, EInput::kPaced, EEnd::kWhole, 8},
    // The run waits for the stuck call (seconds), and the person asks again.
    {"CtrlCAgainLater", EDelivery::kCtrlCAgainLater, SIGINT, EInput::kStuck, EEnd::kAtOnce, 1},
    {"TERMAgainLater", EDelivery::kAgainLater, SIGTERM, EInput::kStuck, EEnd::kAtOnce, 1},
};

// The names in the folder.
std::vector<std::string> FolderEntries(const std::string& path)
{
    std::vector<std::string> names;
    if (DIR* folder = opendir(path.c_str()))
    {
        while (const dirent* entry = readdir(folder))
            if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
                names.push_back(entry->d_name);
        closedir(folder);
    }
    return names;
}

// What the kernel says the main thread of the process waits in.
std::string WaitChannel(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/wchan");
    std::string channel;
    std::getline(in, channel);
    return channel;
}

class PlugHostSignalRequestTest : public testing::TestWithParam<SRequestCase>
{
};

TEST_P(PlugHostSignalRequestTest, OneRequestHoweverOftenItComes)
{
    const SRequestCase& c = GetParam();
    // A group kill whose second delivery came late (this thread held up on a busy machine) is
    // two requests: tried again.
    int whole = 0;
    for (int attempt = 0; attempt < 3 + c.runs && whole < c.runs; ++attempt)
    {
        CTempFolder folder("plughost-request");
        ASSERT_TRUE(folder.IsValid());
        const std::string wav = folder.Join("out.wav");
        const std::string chunk = folder.Join("state.chunk");
        ASSERT_TRUE(folder.WriteFile("state.chunk", kOldChunk));
        std::vector<std::string> arguments = {
            PLUGHOST_FIXTURE_MONO, "--print-every", "1", "--output", wav, "--save-chunk", chunk};
        Testing::SPlugHostStart start;
        start.preferences = folder.GetPath();
        start.log = folder.Join("log");
        std::unique_ptr<CFifoWriter> fifo;
        switch (c.input)
        {
        case EInput::kPaced:
            arguments.insert(arguments.end(), {"--seconds", "30", "--realtime"});
            break;
        case EInput::kUnopened:
            fifo = std::make_unique<CFifoWriter>(folder.Join("fifo"), "",
                                                 CFifoWriter::EAfter::kNoWriter);
            ASSERT_TRUE(fifo->IsValid());
            arguments.insert(arguments.end(), {"--input", folder.Join("fifo")});
            break;
        case EInput::kStuck:
        case EInput::kSlow:
            ASSERT_TRUE(folder.WriteFile("in.wav", WaveBytes(44100, 2 * 44100)));
            arguments.insert(arguments.end(), {"--input", folder.Join("in.wav")});
            start.preload = PLUGHOST_STUCK_LIBRARY;
            setenv("PLUGHOST_TEST_STUCK_IN", c.input == EInput::kStuck ? "read:11" : "read:11:1000",
                   1);
            break;
        }
        CRequestedRun run(c.delivery, c.signal);
        const bool started = run.Start(arguments, start);
        unsetenv("PLUGHOST_TEST_STUCK_IN");
        ASSERT_TRUE(started);
        const pid_t pid = run.PlugHost();
        ASSERT_GT(pid, 0) << ReadBytes(start.log);
        // Where the run is when the request comes: rendering, waiting for the FIFO's writer,
        // or in the stuck call.
        const bool there = Zephal::Testing::WaitUntil(
            [&]
            {
                // The FIFO is opened without waiting, and its writer waited for in a poll.
                if (c.input == EInput::kUnopened)
                    return run.Said("instance [1]") &&
                           WaitChannel(pid).find("poll") != std::string::npos;
                return run.Said(c.input == EInput::kStuck  ? "stuck: "
                                : c.input == EInput::kSlow ? "slow: "
                                                           : "block 20:");
            },
            kEndBound);
        ASSERT_TRUE(there) << WaitChannel(pid) << "\n" << ReadBytes(start.log);
        const bool asCase = run.Deliver();
        const Testing::SRequestedEnd end = run.Wait(kEndBound);
        const std::string log = ReadBytes(start.log);
        ASSERT_TRUE(end.ended) << log;
        if ((!asCase || run.ForwardedLate()) && end.signal != 0)
            continue;
        const std::string named = Testing::SignalName(c.signal);
        // The Python wrapper's terminate() is sent as it meets the Ctrl-C, while the terminal's
        // SIGINT may still be on its way to plughost: on a loaded machine either comes first,
        // and plughost names the one it took as the request. One request, either way.
        const std::string ended =
            c.delivery == EDelivery::kCtrlCPythonReading && c.end == EEnd::kWhole
                ? "the run was ended by SIG(?:" + named + "|TERM)"
                : "the run was ended by SIG" + named;
        switch (c.end)
        {
        case EEnd::kWhole:
        {
            ASSERT_EQ(0, end.signal)
                << "ended at once by SIG" << end.signal << " in run " << whole + 1 << "\n"
                << log;
            EXPECT_EQ(1, end.exitStatus) << log;
            std::smatch match;
            ASSERT_TRUE(std::regex_search(
                log, match,
                std::regex("plughost: rendered ([0-9]+) of the input's " +
                           std::string(c.input == EInput::kPaced ? "1323000" : "44100") +
                           " frames: " + ended + " before the input's end\n")))
                << log;
            const long long rendered = std::stoll(match[1]);
            EXPECT_GT(rendered, c.input == EInput::kPaced ? 20 * 512 : 512) << log;
            const Testing::SWrittenWave written = Testing::WrittenWave(wav);
            EXPECT_TRUE(written.whole) << log;
            EXPECT_EQ(rendered, written.declared) << log;
            EXPECT_EQ(rendered, written.held) << log;
            EXPECT_NE(kOldChunk, ReadBytes(chunk)) << log;
            // Where standard output is the log (not a terminal closed, a reader ended).
            if (!Testing::TerminalClosed(c.delivery) && c.delivery != EDelivery::kCtrlCTee &&
                c.delivery != EDelivery::kCtrlCPythonReading)
            {
                EXPECT_NE(std::string::npos, log.find("saved chunk 'fxst'")) << log;
            }
            // The signal is said first; standard output failing after it (its reader ended by
            // the same Ctrl-C, its terminal closed) only after it.
            EXPECT_EQ(log.find("plughost: "), log.find("plughost: rendered ")) << log;
            EXPECT_EQ(std::string::npos, log.find("cannot write to standard output")) << log;
            break;
        }
        case EEnd::kNothing:
            ASSERT_EQ(0, end.signal) << "ended at once by SIG" << named << "\n" << log;
            EXPECT_EQ(1, end.exitStatus) << log;
            EXPECT_NE(std::string::npos, log.find("plughost: the run was ended while " +
                                                  folder.Join("fifo") + " was opened\n"))
                << log;
            EXPECT_NE(std::string::npos,
                      log.find("plughost: " + ended +
                               " before its input was open: nothing was rendered or written\n"))
                << log;
            EXPECT_NE(0, access(wav.c_str(), F_OK)) << "an output was written\n" << log;
            EXPECT_EQ(kOldChunk, ReadBytes(chunk)) << log;
            break;
        case EEnd::kAtOnce:
        {
            EXPECT_EQ(c.signal, end.signal) << "exit status " << end.exitStatus << "\n" << log;
            EXPECT_EQ(std::string::npos, log.find("rendered")) << log;
            EXPECT_EQ(std::string::npos, log.find("saved chunk")) << log;
            EXPECT_EQ(kOldChunk, ReadBytes(chunk)) << log;
            std::vector<std::string> entries = FolderEntries(folder.GetPath());
            std::sort(entries.begin(), entries.end());
            const std::vector<std::string> expected = {"in.wav", "log", "out.wav", "state.chunk"};
            EXPECT_EQ(expected, entries) << log;
            break;
        }
        }
        if (HasFailure())
            return;
        ++whole;
    }
    EXPECT_EQ(c.runs, whole) << "the second delivery came late in each try";
}

INSTANTIATE_TEST_SUITE_P(Deliveries, PlugHostSignalRequestTest, testing::ValuesIn(kRequestCases),
                         [](const testing::TestParamInfo<SRequestCase>& info)
                         { return std::string(info.param.name); });

} // namespace PlugHostSignalRequest

#endif
