#include "Platform/Kit/KitFilePanel.h"
#include "Platform/Kit/KitTestFixture.h"
#include "Platform/Kit/X11/DesktopFileChooser.h"

#include "tests/Platform/System/StartedChild.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <string>

using namespace Platform::Kit;
using namespace StartedChildTest;

namespace
{
class DesktopChooserChildTest : public Testing::CKitTest
{
protected:
    // Runs the stand-in as the chooser; answers whether it read what it was started with.
    static bool RunChooser(CStandIn& standIn, bool save)
    {
        FilePanel::SRequest request;
        request.Title = save ? "Save Preset" : "Open Preset";
        request.Save = save;
        bool ok = false;
        std::string path;
        bool read = false;
        DesktopFileChooser::Run(standIn.GetProgram(), request, 0, &ok, &path,
                                [&](int)
                                {
                                    read = standIn.Read();
                                    standIn.End();
                                });
        return read;
    }
};
} // namespace

// The desktop's chooser is started with the signals the caller gave this process, not those
// this process blocked, ignored or handled since (plughost blocks SIGURG in every thread and
// ignores SIGPIPE; a signal the caller ignored stays ignored, also one this process handles),
// exactly as the default application is, and with its own standard input and output, this process's
// standard error and nothing else: not a descriptor this process holds without close-on-exec.
TEST_F(DesktopChooserChildTest, TheChooserGetsTheCallersSignalsAndTheStandardDescriptorsOnly)
{
    CStandIn standIn("zenity");
    ASSERT_FALSE(standIn.GetFolder().empty());
    bool read = false;
    {
        CAlteredSignals altered;
        EXPECT_TRUE(altered.IsValid());
        read = RunChooser(standIn, false);
    }
    ASSERT_TRUE(read);
    EXPECT_EQ(CAlteredSignals::kCallerBlocked, standIn.GetBlocked());
    EXPECT_EQ(CAlteredSignals::kCallerIgnored, standIn.GetIgnored());
    EXPECT_EQ((std::vector<int>{0, 1, 2}), standIn.GetDescriptorNumbers())
        << standIn.DescribeDescriptors();
}

// A caller that ignored SIGPIPE (so that a write to a closed pipe answers an error) has it
// ignored in the chooser too, though plughost handles SIGPIPE since: the chooser is the
// caller's program as much as plughost is.
TEST_F(DesktopChooserChildTest, ASignalTheCallerIgnoredStaysIgnoredThoughThisProcessHandlesIt)
{
    CStandIn standIn("zenity");
    ASSERT_FALSE(standIn.GetFolder().empty());
    bool read = false;
    std::string callerIgnored;
    {
        CCallerIgnoredPipe caller;
        EXPECT_TRUE(caller.IsHandled());
        callerIgnored = caller.GetCallerIgnored();
        read = RunChooser(standIn, true);
    }
    ASSERT_TRUE(read);
    EXPECT_TRUE(standIn.IsIgnored(SIGPIPE)) << standIn.GetIgnored();
    EXPECT_EQ(callerIgnored, standIn.GetIgnored());
}

// Inside another host, which made no record of its caller's signals (a plug-in module's case),
// the chooser gets this process's signals as they are: the starting thread's mask (not every
// signal blocked, as its child was forked) and the signals ignored here.
TEST_F(DesktopChooserChildTest, WithoutARecordTheChooserGetsThisProcesssOwnSignals)
{
    CStandIn standIn("zenity");
    ASSERT_FALSE(standIn.GetFolder().empty());
    bool read = false;
    std::string ignored;
    {
        CNoRecord none;
        ignored = none.GetIgnored();
        read = RunChooser(standIn, false);
    }
    ASSERT_TRUE(read);
    EXPECT_EQ(CNoRecord::kBlocked, standIn.GetBlocked());
    EXPECT_TRUE(standIn.IsIgnored(SIGHUP)) << standIn.GetIgnored();
    EXPECT_EQ(ignored, standIn.GetIgnored());
}

// A signal that comes while the chooser is being started (Ctrl-C reaches the whole foreground
// group) runs none of this process's handlers in its child between fork and exec: plughost's
// would end the child as if it were plughost, removing the file it writes.
using DesktopChooserChildDeathTest = DesktopChooserChildTest;
TEST_F(DesktopChooserChildDeathTest, NoHandlerOfThisProcessRunsInTheChoosersChild)
{
    CStandIn standIn("zenity", "exit 1");
    ASSERT_FALSE(standIn.GetFolder().empty());
    EXPECT_EXIT(
        {
            CGroupInterrupts interrupts;
            if (!interrupts.IsValid())
                std::_Exit(2);
            FilePanel::SRequest request;
            request.Title = "Open Preset";
            for (int start = 0; start < 100; ++start)
            {
                bool ok = false;
                std::string path;
                DesktopFileChooser::Run(standIn.GetProgram(), request, 0, &ok, &path);
            }
            const int runs = interrupts.Stop();
            std::fprintf(stderr, "handler runs in children: %d\n", runs);
            std::_Exit(runs == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "handler runs in children: 0");
}

// A chooser that is there but cannot be started (not executable) is not run: Run answers
// false, so that the Kit's own panel is shown, and nobody is told of a process.
TEST_F(DesktopChooserChildTest, AChooserThatCannotStartIsNotRun)
{
    CStandIn standIn("zenity");
    ASSERT_FALSE(standIn.GetFolder().empty());
    ASSERT_EQ(0, ::chmod(standIn.GetProgram().c_str(), 0644));
    FilePanel::SRequest request;
    request.Title = "Open Preset";
    bool ok = true;
    std::string path;
    bool started = false;
    EXPECT_FALSE(DesktopFileChooser::Run(standIn.GetProgram(), request, 0, &ok, &path,
                                         [&](int) { started = true; }));
    EXPECT_FALSE(started);
    EXPECT_EQ(0, DesktopFileChooser::RunningChooser());
}
