// plughost --show whose display is cut while it is being opened: a proxy in front of the
// test's own Xvfb cuts the program's connection at each of its writes in turn, from the
// connection's set-up to the first request of the editor's own (both ways a server's end
// reaches a client: the connection closed, its sending side shut down).
#include "Host/PlugHostRunner.h"
#include "Host/WaveInputs.h"
#include "Platform/Kit/X11/CuttingProxy.h"
#include "Platform/Kit/X11/X11CallLog.h"
#include "Platform/Kit/X11/XvfbServer.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#if defined(QUORVANE_MONO_MODULE) && defined(PLUGHOST_PROGRAM)

namespace
{

// One run of the table: plughost on a proxy of its own, cut at the write given.
struct SRow
{
    ::Testing::CCuttingProxy::ECut How;
    uint64_t Write = 0;
    std::string Base;
    std::unique_ptr<::Testing::CCuttingProxy> Proxy;
    std::unique_ptr<::Testing::CX11CallLog> Log;
    pid_t Pid = -1;
};

// A server that drops the connection's set-up is no display: --show says so and the run goes on
// without a window, to its end. Cut at any later write, Xlib's own opening of the display
// included (its requests before XOpenDisplay returns, where Xlib's default handler ended the
// process with "X connection to ... broken", the output's header at 0 frames and no state
// saved), the display is lost: the run ends as an interrupt ends it and fails, exit status 1,
// the output file finished with all it rendered and said so, the state chunk saved. The rows
// go on until the connection is cut only once the opening is over (a call of the editor's own
// met the loss); a few run side by side, each through a proxy of its own.
TEST(PlugHostLiveOpeningCutTest, TheDisplayCutAtEachWriteOfItsOpeningEndsTheRunWhole)
{
    SKIP_WITHOUT_XVFB();
    ::Testing::CXvfbServer xvfb;
    ASSERT_TRUE(xvfb.Start("800x600x24")) << "Xvfb did not start";
    const std::string base =
        testing::TempDir() + "plughost_opening_cut_" + std::to_string(getpid());
    // Preferences of its own, none written: the factory skin.
    const std::string preferences = base + "_prefs";
    mkdir(preferences.c_str(), 0700);
    const long input = 88200;
    const uint64_t side = 3;
    using ECut = ::Testing::CCuttingProxy::ECut;
    struct SMode
    {
        ECut How;
        uint64_t Next;
        bool Over;
    };
    // The set-up is written as the client connects: its sending side is cut from the next.
    SMode modes[] = {{ECut::kClose, 1, false}, {ECut::kSendingSide, 2, false}};
    auto start = [&](SRow& row)
    {
        std::remove((row.Base + ".wav").c_str());
        std::remove((row.Base + ".chunk").c_str());
        setenv("ZEPHAL_X11_CALLS", row.Log->GetPath().c_str(), 1);
        row.Pid = ::Testing::StartPlugHost({QUORVANE_MONO_MODULE, "--show", "--signal", "noise",
                                            "--seconds", "2", "--output", row.Base + ".wav",
                                            "--save-chunk", row.Base + ".chunk"},
                                           row.Proxy->GetName(), preferences, row.Base + ".txt");
        unsetenv("ZEPHAL_X11_CALLS");
    };
    for (int batch = 0; batch < 8; ++batch)
    {
        std::vector<SRow> rows;
        for (SMode& mode : modes)
            for (uint64_t i = 0; i < side && !mode.Over; ++i)
            {
                SRow row;
                row.How = mode.How;
                row.Write = mode.Next++;
                row.Base = base + "_" + std::to_string(rows.size());
                row.Proxy = std::make_unique<::Testing::CCuttingProxy>();
                ASSERT_TRUE(row.Proxy->Start(xvfb.GetName())) << "the proxy did not start";
                row.Proxy->CutAt(row.Write, row.How);
                row.Log = std::make_unique<::Testing::CX11CallLog>(row.Base + ".calls");
                ASSERT_TRUE(row.Log->IsOpen());
                start(row);
                ASSERT_GT(row.Pid, 0);
                rows.push_back(std::move(row));
            }
        if (rows.empty())
            break;
        for (SRow& row : rows)
        {
            SCOPED_TRACE(std::string(row.How == ECut::kClose ? "closed" : "sending side cut") +
                         " at write " + std::to_string(row.Write));
            int exitCode = ::Testing::WaitForPlugHost(row.Pid, 120);
            // The row is a cut at its write: a connection that ended before the proxy came to it
            // (on a loaded machine, seen once among several test runs side by side) has not
            // run it. It runs again, three times in all, the cut still set for the next one.
            for (int attempt = 1; attempt < 3 && row.Write > 1 && !row.Proxy->WasCut(); ++attempt)
            {
                if (row.Pid > 0)
                {
                    kill(row.Pid, SIGKILL);
                    waitpid(row.Pid, nullptr, 0);
                }
                start(row);
                exitCode = ::Testing::WaitForPlugHost(row.Pid, 120);
            }
            if (row.Pid > 0)
            {
                kill(row.Pid, SIGKILL);
                waitpid(row.Pid, nullptr, 0);
            }
            const std::string wav = row.Base + ".wav";
            const std::string chunk = row.Base + ".chunk";
            const std::string text = ::Testing::ReadBytes(row.Base + ".txt");
            EXPECT_TRUE(row.Proxy->WasCut()) << text;
            EXPECT_EQ(std::string::npos, text.find("broken")) << text;
            const long frames = ::Testing::WavFrames(wav, false);
            EXPECT_EQ(frames, ::Testing::WavFrames(wav, true)) << text;
            EXPECT_GT(::Testing::ReadBytes(chunk).size(), 56u) << text;
            if (row.Write == 1)
            {
                EXPECT_EQ(0, exitCode) << text;
                EXPECT_NE(std::string::npos, text.find("plughost: cannot open X display '" +
                                                       row.Proxy->GetName() + "'; --show ignored"))
                    << text;
                EXPECT_EQ(input, frames) << text;
            }
            else
            {
                EXPECT_EQ(1, exitCode) << text;
                EXPECT_NE(std::string::npos,
                          text.find("plughost: the X display was lost; ending the run"))
                    << text;
                const std::string said = "plughost: rendered " + std::to_string(frames) +
                                         " of the input's " + std::to_string(input) +
                                         " frames: the X display was lost";
                EXPECT_NE(std::string::npos, text.find(said)) << said << "\n" << text;
                EXPECT_LT(frames, input) << text;
            }
            // Lost inside the opening, no call of the editor's own was made.
            if (row.Log->Calls() > 0)
                for (SMode& mode : modes)
                    mode.Over = mode.Over || mode.How == row.How;
            for (const std::string& path : {wav, chunk, row.Base + ".txt"})
                std::remove(path.c_str());
        }
        if (testing::Test::HasFailure())
            break;
    }
    for (const SMode& mode : modes)
    {
        // Set-up, at least one write of Xlib's own opening, the editor's first call.
        EXPECT_TRUE(mode.Over) << "the opening was not over by write " << mode.Next - 1;
        EXPECT_GE(mode.Next - 1, 3u);
    }
    rmdir(preferences.c_str());
}

} // namespace

#endif
