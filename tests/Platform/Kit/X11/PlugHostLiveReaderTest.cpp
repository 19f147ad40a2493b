// plughost with --show on an Xvfb of the test's own, ended in ways that must not hold it: its
// editor's window destroyed by another client, and a signal or the window's close while
// nothing reads its standard output. Each way ends the run at once, the output WAV declaring
// the frames it holds and the state chunk saved.
#include "Host/PlugHostRunner.h"
#include "Host/WaveInputs.h"
#include "Platform/Kit/X11/LiveEditor.h"
#include "Platform/Kit/X11/XvfbServer.h"
#include "Support/ArgumentVector.h"
#include "Support/TempFolder.h"
#include "Support/TestData.h"

// gtest before Xlib, whose macros (None, Bool) would clash with its names.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#if defined(QUORVANE_MONO_MODULE) && defined(PLUGHOST_PROGRAM)

// A namespace of its own, tests and all: in a batch of the unity build, file-local names share
// one scope.
namespace PlugHostLiveReader
{

using Testing::AskToClose;
using Testing::HasWindow;
using Testing::IgnoreXErrors;
using Testing::ReadBytes;
using Testing::WaitUntil;
using Testing::WriteSolidSkinPreferences;
using Zephal::Testing::CTempFolder;

const char kOldChunk[] = "the state saved by an earlier run";

long long FileSize(const std::string& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0 ? static_cast<long long>(status.st_size) : 0;
}

// Starts plughost on the display given, its standard error to the log, its standard output
// to the descriptor given (-1: the log too); the folder given (if any) first on its PATH.
pid_t Start(const std::vector<std::string>& arguments, const std::string& display,
            const std::string& preferences, const std::string& log, int output,
            const std::string& programs = std::string())
{
    return Testing::StartPlugHost(arguments,
                                  {display, preferences, log, output, programs, {}, {}, false, {}});
}

enum class EEnding
{
    kDestroyed, // the editor's window destroyed by another client
    kSIGTERM,
    kClose, // the editor's window asked to close
};

struct SReaderCase
{
    const char* name;
    EEnding ending;
    bool unread; // standard output a pipe nobody reads
    bool hold;
    int exitStatus;
};

void PrintTo(const SReaderCase& c, std::ostream* out)
{
    *out << c.name;
}

const SReaderCase kReaderCases[] = {
    {"WindowDestroyed", EEnding::kDestroyed, false, false, 1},
    {"WindowDestroyedHeld", EEnding::kDestroyed, false, true, 0},
    // Lines dropped fail a run that would have succeeded.
    {"StdoutUnreadSIGTERM", EEnding::kSIGTERM, true, true, 1},
    {"StdoutUnreadClose", EEnding::kClose, true, true, 1},
};

class PlugHostLiveReaderTest : public ::testing::TestWithParam<SReaderCase>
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
        if (m_Reader >= 0)
            close(m_Reader);
        if (m_Peer)
            XCloseDisplay(m_Peer);
    }

    ::Testing::CXvfbServer m_Xvfb;
    Display* m_Peer = nullptr;
    pid_t m_Pid = -1;
    int m_Reader = -1;
};

TEST_P(PlugHostLiveReaderTest, EndsWithTheOutputAndTheStateKept)
{
    const SReaderCase& c = GetParam();
    SKIP_WITHOUT_XVFB();
    ASSERT_TRUE(m_Xvfb.Start("800x600x24")) << "Xvfb did not start";
    m_Peer = XOpenDisplay(m_Xvfb.GetName().c_str());
    ASSERT_NE(nullptr, m_Peer);
    CTempFolder folder("plughost-live-reader");
    ASSERT_TRUE(folder.IsValid());
    WriteSolidSkinPreferences(folder.GetPath());
    const std::string wav = folder.Join("out.wav");
    const std::string chunk = folder.Join("state.chunk");
    const std::string log = folder.Join("log");
    ASSERT_TRUE(folder.WriteFile("state.chunk", kOldChunk));
    std::vector<std::string> arguments = {QUORVANE_MONO_MODULE, "--show",  "--print-every", "1",
                                          "--output",           wav,       "--save-chunk",  chunk,
                                          "--signal",           "silence", "--seconds",     "600"};
    if (c.hold)
        arguments.push_back("--hold");
    int writer = -1;
    if (c.unread)
    {
        // A small pipe, its lines short and many: it is full at once.
        arguments.insert(arguments.end(), {"--block", "64"});
        int ends[2];
        ASSERT_EQ(0, pipe2(ends, O_CLOEXEC));
        m_Reader = ends[0];
        writer = ends[1];
        fcntl(writer, F_SETPIPE_SZ, 4096);
    }
    m_Pid = Start(arguments, m_Xvfb.GetName(), folder.GetPath(), log, writer);
    ASSERT_GT(m_Pid, 0);
    if (writer >= 0)
        close(writer);
    Window editor = 0;
    ASSERT_TRUE(WaitUntil([&] { return HasWindow(m_Peer, "QuorvaneMono", &editor); }))
        << ReadBytes(log);
    if (c.unread)
    {
        // Standard output full (what waits to be read stays the same), and the audio goes on
        // all the same.
        int before = -1, same = 0;
        EXPECT_TRUE(WaitUntil(
            [&]
            {
                int waiting = 0;
                ioctl(m_Reader, FIONREAD, &waiting);
                same = waiting > 0 && waiting == before ? same + 1 : 0;
                before = waiting;
                return same >= 30;
            }))
            << ReadBytes(log);
        // Two more seconds of audio (the bound only against a hang).
        const long long size = FileSize(wav);
        EXPECT_TRUE(WaitUntil([&] { return FileSize(wav) > size + 2 * 44100 * 4; }, 20))
            << ReadBytes(log);
    }
    else
        ASSERT_TRUE(
            WaitUntil([&] { return ReadBytes(log).find("block 20:") != std::string::npos; }))
            << ReadBytes(log);
    switch (c.ending)
    {
    case EEnding::kDestroyed:
        XDestroyWindow(m_Peer, editor);
        XSync(m_Peer, False);
        break;
    case EEnding::kSIGTERM:
        kill(m_Pid, SIGTERM);
        break;
    case EEnding::kClose:
        AskToClose(m_Peer, editor);
        break;
    }
    const int status = ::Testing::WaitForPlugHost(m_Pid, 30);
    const std::string output = ReadBytes(log);
    ASSERT_EQ(c.exitStatus, status) << output;
    if (c.unread)
    {
        EXPECT_NE(std::string::npos, output.find("of standard output dropped: it was not read"))
            << output;
    }
    else if (c.exitStatus != 0)
    {
        EXPECT_NE(std::string::npos,
                  output.find(c.ending == EEnding::kSIGTERM
                                  ? "the run was ended by SIGTERM before the input's end"
                                  : "the run was ended before the input's end"))
            << output;
    }
    const std::string bytes = ReadBytes(wav);
    const size_t data = bytes.find("data");
    ASSERT_NE(std::string::npos, data) << output;
    ASSERT_GE(bytes.size(), data + 8) << output;
    uint32_t size = 0;
    std::memcpy(&size, bytes.data() + data + 4, sizeof(size));
    EXPECT_GT(size, 0u) << output;
    EXPECT_EQ(static_cast<long long>(size / 4), static_cast<long long>(bytes.size() - data - 8) / 4)
        << output;
    EXPECT_GE(ReadBytes(chunk).size(), 56u) << output;
    EXPECT_NE(kOldChunk, ReadBytes(chunk)) << output;
}

INSTANTIATE_TEST_SUITE_P(Endings, PlugHostLiveReaderTest, ::testing::ValuesIn(kReaderCases),
                         [](const ::testing::TestParamInfo<SReaderCase>& info)
                         { return std::string(info.param.name); });

// Whether a process is there and not a zombie.
bool IsRunning(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    std::getline(in, stat);
    const size_t close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z';
}

class PlugHostLiveChooserTest : public PlugHostLiveReaderTest
{
};

// Two signals while the desktop's chooser is open (a SIGTERM, then a SIGINT): the second ends
// plughost at once, and the chooser with it (a stand-in for zenity that only waits).
TEST_F(PlugHostLiveChooserTest, ASecondSignalEndsTheChooserToo)
{
    SKIP_WITHOUT_XVFB();
    ASSERT_TRUE(m_Xvfb.Start("800x600x24")) << "Xvfb did not start";
    m_Peer = XOpenDisplay(m_Xvfb.GetName().c_str());
    ASSERT_NE(nullptr, m_Peer);
    CTempFolder folder("plughost-live-chooser");
    ASSERT_TRUE(folder.IsValid());
    WriteSolidSkinPreferences(folder.GetPath());
    const std::string programs = folder.Join("programs");
    const std::string started = folder.Join("chooser");
    ASSERT_EQ(0, mkdir(programs.c_str(), 0700));
    {
        std::ofstream stub(programs + "/zenity");
        // Asked to go, it goes 0.8 s later.
        stub << "#!/bin/sh\ntrap 'sleep 0.8; kill $!; exit 0' TERM\necho $$ >'" << started
             << ".part'\nmv '" << started << ".part' '" << started << "'\nsleep 60 &\nwait\n";
    }
    ASSERT_EQ(0, chmod((programs + "/zenity").c_str(), 0700));
    const std::string log = folder.Join("log");
    m_Pid = Start({QUORVANE_MONO_MODULE, "--show", "--hold", "--signal", "silence", "--seconds",
                   "0.1", "--save-chunk", folder.Join("state.chunk")},
                  m_Xvfb.GetName(), folder.GetPath(), log, -1, programs);
    ASSERT_GT(m_Pid, 0);
    Window editor = 0;
    ASSERT_TRUE(WaitUntil([&] { return HasWindow(m_Peer, "QuorvaneMono", &editor); }))
        << ReadBytes(log);
    XWindowAttributes place;
    ASSERT_TRUE(XGetWindowAttributes(m_Peer, editor, &place));
    auto key = [&](KeySym symbol)
    {
        const KeyCode code = XKeysymToKeycode(m_Peer, symbol);
        XTestFakeKeyEvent(m_Peer, code, True, CurrentTime);
        XTestFakeKeyEvent(m_Peer, code, False, CurrentTime);
        XSync(m_Peer, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    };
    // The editor's menu, from its end up to Load Preset... (About, Legal Information, Get More
    // Skins, the website, Global Settings, Current Preset Settings, Save Preset...); tried
    // again while the chooser does not come (the editor may not take input yet).
    bool chooser = false;
    for (int attempt = 0; attempt < 3 && !chooser; ++attempt)
    {
        key(XK_Escape);
        XTestFakeMotionEvent(m_Peer, DefaultScreen(m_Peer), place.x + place.width / 2,
                             place.y + place.height / 2, CurrentTime);
        XTestFakeButtonEvent(m_Peer, 3, True, CurrentTime);
        XTestFakeButtonEvent(m_Peer, 3, False, CurrentTime);
        XSync(m_Peer, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        for (int i = 0; i < 8; ++i)
            key(XK_Up);
        key(XK_Return);
        chooser = WaitUntil([&] { return !ReadBytes(started).empty(); }, 10);
    }
    ASSERT_TRUE(chooser) << ReadBytes(log);
    const pid_t stub = static_cast<pid_t>(std::atol(ReadBytes(started).c_str()));
    ASSERT_GT(stub, 0);
    ASSERT_TRUE(WaitUntil([&] { return IsRunning(stub); }));
    // The second request half a second after the first, while the first is still served: the
    // chooser, asked to go, takes its time (up to a second before it is made to).
    kill(m_Pid, SIGTERM);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    kill(m_Pid, SIGINT);
    ::Testing::WaitForPlugHost(m_Pid, 30);
    EXPECT_EQ(-1, m_Pid) << ReadBytes(log);
    const bool gone = WaitUntil([&] { return !IsRunning(stub); }, 10);
    if (!gone)
        kill(stub, SIGKILL);
    EXPECT_TRUE(gone) << "the chooser is left running\n" << ReadBytes(log);
}

} // namespace PlugHostLiveReader

#endif
