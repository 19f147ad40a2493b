// A plughost run caught in a call that never returns and makes no system call (a module's
// load, the sound-file library's opening or reading of its input) is ended by the first
// SIGINT, SIGTERM or SIGHUP all the same: what can be finished without the call is (the
// output a whole WAV file of the frames written), what cannot is said, and the run fails.

#include "Host/PlugHostRunner.h"
#include "Host/WaveInputs.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#if defined(PLUGHOST_PROGRAM) && defined(PLUGHOST_FIXTURE_MONO) &&                                 \
    defined(PLUGHOST_STUCK_MODULE) && defined(PLUGHOST_STUCK_LIBRARY)

// A namespace of its own, tests and all: in a batch of the unity build, file-local names share
// one scope.
namespace PlugHostStuck
{

using Testing::In;
using Testing::ReadBytes;
using Testing::ReapPlugHost;
using Testing::StartPlugHost;
using Testing::WaveBytes;
using Zephal::Testing::CTempFolder;

// What a chunk file holds before the run: a run that cannot save its own leaves it whole.
const char kOldChunk[] = "the state saved by an earlier run";

// A bound against a hang, not a measure: such a run ends a few seconds after the signal.
constexpr double kEndBound = 90.0;

// The seconds plughost waits for such a call, as it says them: longer under the sanitizers
// (this program is built as plughost is).
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
const char kSeconds[] = "10";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
const char kSeconds[] = "10";
#else
const char kSeconds[] = "2";
#endif
#else
const char kSeconds[] = "2";
#endif

struct SStuckCase
{
    const char* name;
    bool stuckModule;    // the module is the one whose load never returns (else the fixture)
    const char* stuckIn; // PLUGHOST_TEST_STUCK_IN for the library preloaded (nullptr: none)
    const char* stage;   // PLUGHOST_TEST_END_AT (nullptr: the signal comes once it is stuck)
    int signal;          // sent from outside once the run is stuck (0: none)
    const char* said;    // '@' is the case's folder, '#' the module, '%' the seconds
    long frames;         // the frames the output holds and declares (-1: no output written)
};

const SStuckCase kStuckCases[] = {
    {"AModuleLoadSIGTERM", true, nullptr, nullptr, SIGTERM,
     "plughost: the run was ended while the module # was loaded: its code did not return "
     "within % seconds; nothing was rendered or written\n",
     -1},
    // The signal came first; the load that began after it is waited for as long.
    {"AModuleLoadAfterTheSignal", true, nullptr, "start", 0,
     "plughost: the run was ended while the module # was loaded: its code did not return "
     "within % seconds; nothing was rendered or written\n",
     -1},
    {"TheLibraryOpeningSIGINT", false, "open", nullptr, SIGINT,
     "plughost: the run was ended while --input @/in.wav was opened: the sound-file library "
     "did not return within % seconds; nothing was rendered or written\n",
     -1},
    {"TheLibraryReadingSIGTERM", false, "read:11", nullptr, SIGTERM,
     "plughost: the run was ended while --input @/in.wav was read: the sound-file library did "
     "not return within % seconds; 5120 frames were rendered, and @/out.wav is a WAV file of "
     "them; --save-chunk @/state.chunk was not written\n",
     5120},
    {"TheLibraryReadingSIGHUP", false, "read:11", nullptr, SIGHUP,
     "plughost: the run was ended while --input @/in.wav was read: the sound-file library did "
     "not return within % seconds; 5120 frames were rendered, and @/out.wav is a WAV file of "
     "them; --save-chunk @/state.chunk was not written\n",
     5120},
};

void PrintTo(const SStuckCase& c, std::ostream* out)
{
    *out << c.name;
}

// Waits (boundedly) until the log shows the run stuck, as the stuck code says it as it starts.
bool WaitUntilStuck(const std::string& log)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(kEndBound);
    while (std::chrono::steady_clock::now() < end)
    {
        if (ReadBytes(log).find("stuck: ") != std::string::npos)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

class PlugHostStuckTest : public testing::TestWithParam<SStuckCase>
{
};

// The run ends by itself once the call has not returned for two seconds (ten under the
// sanitizers) after the signal, or after its start when the signal came first, with status 1, the
// reason said on standard error, the output (where one was open) a WAV file whose header declares
// the frames it holds, and the state chunk there left as it was.
TEST_P(PlugHostStuckTest, TheFirstSignalEndsTheRun)
{
    const SStuckCase& c = GetParam();
    CTempFolder folder("plughost-stuck");
    ASSERT_TRUE(folder.IsValid());
    ASSERT_TRUE(folder.WriteFile("state.chunk", kOldChunk));
    ASSERT_TRUE(folder.WriteFile("in.wav", WaveBytes(44100, 2 * 44100)));
    const std::string module = c.stuckModule ? PLUGHOST_STUCK_MODULE : PLUGHOST_FIXTURE_MONO;
    Testing::SPlugHostStart start;
    start.preferences = folder.GetPath();
    start.log = folder.Join("log");
    if (c.stuckIn != nullptr)
    {
        start.preload = PLUGHOST_STUCK_LIBRARY;
        setenv("PLUGHOST_TEST_STUCK_IN", c.stuckIn, 1);
    }
    if (c.stage != nullptr)
        setenv("PLUGHOST_TEST_END_AT", c.stage, 1);
    pid_t pid =
        StartPlugHost({module, "--input", folder.Join("in.wav"), "--print-every", "1", "--output",
                       folder.Join("out.wav"), "--save-chunk", folder.Join("state.chunk")},
                      start);
    unsetenv("PLUGHOST_TEST_STUCK_IN");
    unsetenv("PLUGHOST_TEST_END_AT");
    ASSERT_GT(pid, 0);
    if (c.signal != 0)
    {
        EXPECT_TRUE(WaitUntilStuck(start.log)) << ReadBytes(start.log);
        kill(pid, c.signal);
    }
    const int status = ReapPlugHost(pid, kEndBound);
    const std::string log = ReadBytes(start.log);
    EXPECT_EQ(1, status) << log;
    std::string said = In(folder, c.said);
    if (said.find('#') != std::string::npos)
        said.replace(said.find('#'), 1, module);
    said.replace(said.find('%'), 1, kSeconds);
    EXPECT_NE(std::string::npos, log.find(said)) << log;
    EXPECT_EQ(kOldChunk, ReadBytes(folder.Join("state.chunk")));
    if (c.frames < 0)
    {
        EXPECT_NE(0, access(folder.Join("out.wav").c_str(), F_OK)) << "an output was written";
    }
    else
    {
        EXPECT_EQ(c.frames, Testing::WavFrames(folder.Join("out.wav"))) << "declared";
        EXPECT_EQ(c.frames, Testing::WavFrames(folder.Join("out.wav"), true)) << "held";
    }
}

INSTANTIATE_TEST_SUITE_P(Calls, PlugHostStuckTest, testing::ValuesIn(kStuckCases),
                         [](const testing::TestParamInfo<SStuckCase>& info)
                         { return std::string(info.param.name); });

} // namespace PlugHostStuck

#endif
