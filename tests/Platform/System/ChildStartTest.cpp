#include "Platform/System/ChildStart.h"
#include "Platform/System/Opener.h"

#include "tests/Platform/System/StartedChild.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

using namespace StartedChildTest;

// The default application is started with the signals the caller gave this process, whatever
// this process blocked, ignored or handled since (a signal the caller ignored stays ignored,
// also one this process handles), and with no descriptor but standard input, output and error:
// not one this process holds without close-on-exec.
TEST(ChildStart, TheOpenerGetsTheCallersSignalsAndTheStandardDescriptorsOnly)
{
    CStandIn standIn("xdg-open");
    ASSERT_FALSE(standIn.GetFolder().empty());
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (standIn.GetFolder() + ":" + path).c_str(), 1);
    bool opened = false;
    {
        CAlteredSignals altered;
        EXPECT_TRUE(altered.IsValid());
        opened = Platform::System::OpenWithDefaultApplication("/tmp/a file.txt");
    }
    ::setenv("PATH", path.c_str(), 1);
    ASSERT_TRUE(opened);
    ASSERT_TRUE(standIn.Read());
    EXPECT_EQ(CAlteredSignals::kCallerBlocked, standIn.GetBlocked());
    EXPECT_EQ(CAlteredSignals::kCallerIgnored, standIn.GetIgnored());
    EXPECT_EQ(CAlteredSignals::OpenStandardDescriptors(), standIn.GetDescriptorNumbers())
        << standIn.DescribeDescriptors();
}

// A signal the caller ignored and this process handles since (SIGPIPE, as plughost handles
// it) is ignored in the default application, as in the desktop's chooser.
TEST(ChildStart, TheOpenerGetsASignalTheCallerIgnoredIgnored)
{
    CStandIn standIn("xdg-open");
    ASSERT_FALSE(standIn.GetFolder().empty());
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (standIn.GetFolder() + ":" + path).c_str(), 1);
    bool opened = false;
    std::string callerIgnored;
    {
        CCallerIgnoredPipe caller;
        EXPECT_TRUE(caller.IsHandled());
        callerIgnored = caller.GetCallerIgnored();
        opened = Platform::System::OpenWithDefaultApplication("/tmp/a file.txt");
    }
    ::setenv("PATH", path.c_str(), 1);
    ASSERT_TRUE(opened);
    ASSERT_TRUE(standIn.Read());
    EXPECT_TRUE(standIn.IsIgnored(SIGPIPE)) << standIn.GetIgnored();
    EXPECT_EQ(callerIgnored, standIn.GetIgnored());
}

// Without a record of the caller's signals (a program that made none), a started program gets
// this process's own, as it always did.
TEST(ChildStart, WithoutARecordNothingOfTheSignalsChanges)
{
    const Platform::System::SCallerSignals* previous = Platform::System::SetCallerSignals(nullptr);
    const Platform::System::SChildSignals signals = Platform::System::GetChildSignals();
    Platform::System::SetCallerSignals(previous);
    EXPECT_FALSE(signals.Known);
}
