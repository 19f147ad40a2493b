// plughost with --show on an Xvfb of the test's own, ended at each point of its run: a signal
// before the display opens, before the editors open, while the audio runs; a signal or the
// window's close while the input flows or while its pipe has paused. Each way ends the run at
// once with the output WAV holding (and its header declaring) the frames the run says it
// rendered, and the state chunk saved.
#include "Host/PlugHostRunner.h"
#include "Host/WaveInputs.h"
#include "Platform/Kit/X11/LiveEditor.h"
#include "Platform/Kit/X11/XvfbServer.h"
#include "Support/TempFolder.h"
#include "Support/TestData.h"

// gtest before Xlib, whose macros (None, Bool) would clash with its names.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#if defined(QUORVANE_MONO_MODULE) && defined(PLUGHOST_PROGRAM)

// A namespace of its own, tests and all: in a batch of the unity build, file-local names share
// one scope.
namespace PlugHostLiveEnding
{

using Testing::AskToClose;
using Testing::HasWindow;
using Testing::IgnoreXErrors;
using Testing::ReadBytes;
using Testing::WaitUntil;
using Testing::WriteSolidSkinPreferences;
using Zephal::Testing::CTempFolder;

const char kOldChunk[] = "the state saved by an earlier run";
constexpr long kBlock = 512;
constexpr long kPausedFrames = 10 * kBlock;

enum class EEnding
{
    kStage, // plughost sends itself a SIGTERM at the stage named
    kSIGTERM,
    kSIGINT,
    kClose, // the editor's window closed
};

struct SLiveEndCase
{
    const char* name;
    const char* stage;
    EEnding ending;
    bool paused; // the input: a pipe that pauses after ten blocks (else ten minutes of silence)
    bool hold;
    int exitStatus;
};

void PrintTo(const SLiveEndCase& c, std::ostream* out)
{
    *out << c.name;
}

const SLiveEndCase kLiveEndCases[] = {
    {"SignalBeforeTheDisplayHeld", "display", EEnding::kStage, false, true, 0},
    {"SignalBeforeTheEditors", "editors", EEnding::kStage, false, false, 1},
    {"SignalWhileRendering", "render", EEnding::kStage, false, false, 1},
    {"SIGINTWhileTheInputFlows", nullptr, EEnding::kSIGINT, false, false, 1},
    {"CloseWhileTheInputFlows", nullptr, EEnding::kClose, false, false, 1},
    {"SIGTERMWhileTheInputPauses", nullptr, EEnding::kSIGTERM, true, false, 1},
    {"CloseWhileTheInputPauses", nullptr, EEnding::kClose, true, false, 1},
};

class PlugHostLiveEndingTest : public ::testing::TestWithParam<SLiveEndCase>
{
protected:
    void SetUp() override { XSetErrorHandler(&IgnoreXErrors); }
    void TearDown() override
    {
        if (m_Pid > 0)
        {
            kill(m_Pid, SIGKILL);
            waitpid(m_Pid, nullptr, 0);
        }
        if (m_Peer)
            XCloseDisplay(m_Peer);
    }

    ::Testing::CXvfbServer m_Xvfb;
    Display* m_Peer = nullptr;
    pid_t m_Pid = -1;
};

TEST_P(PlugHostLiveEndingTest, EndsWithTheOutputAndTheStateKept)
{
    const SLiveEndCase& c = GetParam();
    SKIP_WITHOUT_XVFB();
    ASSERT_TRUE(m_Xvfb.Start("800x600x24")) << "Xvfb did not start";
    m_Peer = XOpenDisplay(m_Xvfb.GetName().c_str());
    ASSERT_NE(nullptr, m_Peer);
    CTempFolder folder("plughost-live-end");
    ASSERT_TRUE(folder.IsValid());
    WriteSolidSkinPreferences(folder.GetPath());
    const std::string wav = folder.Join("out.wav");
    const std::string chunk = folder.Join("state.chunk");
    const std::string log = folder.Join("log");
    ASSERT_TRUE(folder.WriteFile("state.chunk", kOldChunk));
    std::vector<std::string> arguments = {QUORVANE_MONO_MODULE, "--show", "--print-every", "1",
                                          "--output",           wav,      "--save-chunk",  chunk};
    std::unique_ptr<::Testing::CFifoWriter> fifo;
    long long inputFrames = 600LL * 44100;
    if (c.paused)
    {
        const std::string path = folder.Join("fifo");
        fifo = std::make_unique<::Testing::CFifoWriter>(
            path, ::Testing::WaveBytes(kPausedFrames, 2 * 44100),
            ::Testing::CFifoWriter::EAfter::kPauses);
        arguments.insert(arguments.end(), {"--input", path});
        inputFrames = 44100;
    }
    else
        arguments.insert(arguments.end(), {"--signal", "silence", "--seconds", "600"});
    if (c.hold)
        arguments.push_back("--hold");
    if (c.stage != nullptr)
        setenv("PLUGHOST_TEST_END_AT", c.stage, 1);
    m_Pid = ::Testing::StartPlugHost(arguments, m_Xvfb.GetName(), folder.GetPath(), log);
    unsetenv("PLUGHOST_TEST_END_AT");
    ASSERT_GT(m_Pid, 0);
    if (c.ending != EEnding::kStage)
    {
        // The editor shows, and the audio reached the last block the pipe brings (or ran on).
        Window editor = 0;
        ASSERT_TRUE(WaitUntil([&] { return HasWindow(m_Peer, "QuorvaneMono", &editor); }))
            << ReadBytes(log);
        const std::string last =
            c.paused ? "block " + std::to_string(kPausedFrames / kBlock - 1) + ":" : "block 20:";
        ASSERT_TRUE(WaitUntil([&] { return ReadBytes(log).find(last) != std::string::npos; }))
            << ReadBytes(log);
        if (c.ending == EEnding::kClose)
            AskToClose(m_Peer, editor);
        else
            kill(m_Pid, c.ending == EEnding::kSIGINT ? SIGINT : SIGTERM);
    }
    const int status = ::Testing::WaitForPlugHost(m_Pid, 30);
    const std::string output = ReadBytes(log);
    ASSERT_EQ(c.exitStatus, status) << output;
    long long rendered = 0;
    std::smatch match;
    const bool said = std::regex_search(output, match,
                                        std::regex("rendered ([0-9]+) of the input's ([0-9]+) "
                                                   "frames: the run was ended (by SIG[A-Z]+ )?"
                                                   "before the input's end"));
    EXPECT_EQ(c.exitStatus != 0, said) << output;
    if (said)
    {
        rendered = std::stoll(match[1]);
        EXPECT_EQ(inputFrames, std::stoll(match[2])) << output;
    }
    if (c.paused)
    {
        EXPECT_EQ(kPausedFrames, rendered) << output;
    }
    else if (c.ending != EEnding::kStage || std::strcmp(c.stage, "render") == 0)
    {
        EXPECT_GT(rendered, 0) << output;
    }
    // The WAV says what it holds, and holds what the run rendered.
    const std::string bytes = ReadBytes(wav);
    const size_t data = bytes.find("data");
    ASSERT_NE(std::string::npos, data) << output;
    ASSERT_GE(bytes.size(), data + 8) << output;
    EXPECT_EQ(0, bytes.compare(0, 4, "RIFF")) << output;
    uint32_t size = 0;
    std::memcpy(&size, bytes.data() + data + 4, sizeof(size));
    EXPECT_EQ(rendered, size / 4) << output;
    EXPECT_EQ(rendered, static_cast<long long>(bytes.size() - data - 8) / 4) << output;
    EXPECT_NE(std::string::npos, output.find("saved chunk '")) << output;
    EXPECT_NE(kOldChunk, ReadBytes(chunk)) << output;
}

INSTANTIATE_TEST_SUITE_P(Stages, PlugHostLiveEndingTest, ::testing::ValuesIn(kLiveEndCases),
                         [](const ::testing::TestParamInfo<SLiveEndCase>& info)
                         { return std::string(info.param.name); });

} // namespace PlugHostLiveEnding

#endif
