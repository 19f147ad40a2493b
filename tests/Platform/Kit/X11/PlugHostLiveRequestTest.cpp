// plughost with --show --hold on an Xvfb of the test's own, ended by one request delivered
// twice: GNU timeout sends its signal to plughost and then to its whole process group (with
// --foreground, to plughost alone), a script kills it and then its group, the terminal it runs
// on is closed (SIGHUP from the shell, then from the kernel). Each is one request, which ends
// the held run as the input's end does: the output WAV whole, the state chunk saved; exit
// status 0, or 1 where standard output was the terminal closed, its lines after the signal
// lost.
#include "Host/PlugHostRunner.h"
#include "Host/SignalRequests.h"
#include "Host/WaveInputs.h"
#include "Platform/Kit/X11/LiveEditor.h"
#include "Platform/Kit/X11/XvfbServer.h"
#include "Support/TempFolder.h"

// gtest before Xlib, whose macros (None, Bool) would clash with its names.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <signal.h>

#include <string>
#include <vector>

#if defined(QUORVANE_MONO_MODULE) && defined(PLUGHOST_PROGRAM)

// A namespace of its own, tests and all: in a batch of the unity build, file-local names share
// one scope.
namespace PlugHostLiveRequest
{

using Testing::EDelivery;
using Testing::HasWindow;
using Testing::IgnoreXErrors;
using Testing::ReadBytes;
using Testing::WaitUntil;
using Testing::WriteSolidSkinPreferences;
using Zephal::Testing::CTempFolder;

const char kOldChunk[] = "the state saved by an earlier run";

struct SLiveRequestCase
{
    const char* name;
    EDelivery delivery;
    int signal;
    int runs; // where the old rule lost the run now and then: how many runs, each whole
};

void PrintTo(const SLiveRequestCase& c, std::ostream* out)
{
    *out << c.name;
}

const SLiveRequestCase kLiveRequestCases[] = {
    {"TimeoutTERM", EDelivery::kTimeout, SIGTERM, 1},
    {"TimeoutINT", EDelivery::kTimeout, SIGINT, 1},
    {"TimeoutHUP", EDelivery::kTimeout, SIGHUP, 1},
    {"TimeoutForegroundTERM", EDelivery::kTimeoutForeground, SIGTERM, 1},
    {"TimeoutForegroundINT", EDelivery::kTimeoutForeground, SIGINT, 1},
    {"TimeoutForegroundHUP", EDelivery::kTimeoutForeground, SIGHUP, 1},
    {"GroupKillTERM", EDelivery::kGroupKill, SIGTERM, 1},
    {"TerminalClosed", EDelivery::kTerminalClosed, SIGHUP, 3},
    {"ScriptTerminalClosed", EDelivery::kScriptTerminalClosed, SIGHUP, 3},
};

class PlugHostLiveRequestTest : public ::testing::TestWithParam<SLiveRequestCase>
{
protected:
    void SetUp() override { XSetErrorHandler(&IgnoreXErrors); }
    void TearDown() override
    {
        if (m_Peer)
            XCloseDisplay(m_Peer);
    }

    ::Testing::CXvfbServer m_Xvfb;
    Display* m_Peer = nullptr;
};

TEST_P(PlugHostLiveRequestTest, OneRequestEndsTheHeldRunWhole)
{
    const SLiveRequestCase& c = GetParam();
    SKIP_WITHOUT_XVFB();
    ASSERT_TRUE(m_Xvfb.Start("800x600x24")) << "Xvfb did not start";
    m_Peer = XOpenDisplay(m_Xvfb.GetName().c_str());
    ASSERT_NE(nullptr, m_Peer);
    // A group kill whose second delivery came late (this thread held up on a busy machine) is
    // two requests: tried again.
    int whole = 0;
    for (int attempt = 0; attempt < 3 + c.runs && whole < c.runs; ++attempt)
    {
        CTempFolder folder("plughost-live-request");
        ASSERT_TRUE(folder.IsValid());
        WriteSolidSkinPreferences(folder.GetPath());
        const std::string wav = folder.Join("out.wav");
        const std::string chunk = folder.Join("state.chunk");
        const std::string input = folder.Join("in.wav");
        ASSERT_TRUE(folder.WriteFile("state.chunk", kOldChunk));
        ASSERT_TRUE(::Testing::WriteBytes(input, ::Testing::WaveBytes(44100, 2 * 44100)));
        ::Testing::SPlugHostStart start;
        start.display = m_Xvfb.GetName();
        start.preferences = folder.GetPath();
        start.log = folder.Join("log");
        ::Testing::CRequestedRun run(c.delivery, c.signal);
        ASSERT_TRUE(run.Start({QUORVANE_MONO_MODULE, "--show", "--hold", "--input", input,
                               "--print-every", "1", "--output", wav, "--save-chunk", chunk},
                              start));
        ASSERT_GT(run.PlugHost(), 0) << ReadBytes(start.log);
        // The editor shows, and the audio runs.
        Window editor = 0;
        ASSERT_TRUE(WaitUntil([&] { return HasWindow(m_Peer, "QuorvaneMono", &editor); }))
            << ReadBytes(start.log);
        ASSERT_TRUE(WaitUntil([&] { return run.Said("block 20:"); })) << ReadBytes(start.log);
        const bool asCase = run.Deliver();
        const ::Testing::SRequestedEnd end = run.Wait(30);
        const std::string log = ReadBytes(start.log);
        ASSERT_TRUE(end.ended) << log;
        if (!asCase && end.signal != 0)
            continue;
        ASSERT_EQ(0, end.signal) << "ended at once by SIG" << ::Testing::SignalName(c.signal)
                                 << " in run " << whole + 1 << "\n"
                                 << log;
        const bool terminal = ::Testing::TerminalClosed(c.delivery);
        const ::Testing::SWrittenWave written = ::Testing::WrittenWave(wav);
        EXPECT_TRUE(written.whole) << log;
        EXPECT_GT(written.declared, 20 * 512) << log;
        EXPECT_EQ(written.held, written.declared) << log;
        EXPECT_NE(kOldChunk, ReadBytes(chunk)) << log;
        if (terminal)
        {
            // Its standard output the terminal closed: the signal is said first.
            EXPECT_EQ(1, end.exitStatus) << log;
            EXPECT_EQ(log.find("plughost: "),
                      log.find("plughost: the run was ended by SIGHUP, then standard output "
                               "could not be written (Input/output error)"))
                << log;
        }
        else
        {
            EXPECT_EQ(0, end.exitStatus) << log;
            EXPECT_NE(std::string::npos, log.find("saved chunk '")) << log;
        }
        if (HasFailure())
            return;
        ++whole;
    }
    EXPECT_EQ(c.runs, whole) << "the second delivery came late in each try";
}

INSTANTIATE_TEST_SUITE_P(Deliveries, PlugHostLiveRequestTest,
                         ::testing::ValuesIn(kLiveRequestCases),
                         [](const ::testing::TestParamInfo<SLiveRequestCase>& info)
                         { return std::string(info.param.name); });

} // namespace PlugHostLiveRequest

#endif
