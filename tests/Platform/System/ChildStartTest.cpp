#include "Platform/System/ChildStart.h"
#include "Platform/System/Opener.h"

#include "tests/Platform/System/StartedChild.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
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

// Inside another host, which made no record of its caller's signals (a plug-in module's case),
// the default application gets this process's signals as they are: the starting thread's mask
// (not every signal blocked, as its child was forked) and the signals ignored here.
TEST(ChildStart, WithoutARecordTheOpenerGetsThisProcesssOwnSignals)
{
    CStandIn standIn("xdg-open");
    ASSERT_FALSE(standIn.GetFolder().empty());
    CInFrontOfPath path(standIn.GetFolder());
    bool opened = false;
    std::string ignored;
    {
        CNoRecord none;
        ignored = none.GetIgnored();
        opened = Platform::System::OpenWithDefaultApplication("/tmp/a file.txt");
    }
    ASSERT_TRUE(opened);
    ASSERT_TRUE(standIn.Read());
    EXPECT_EQ(CNoRecord::kBlocked, standIn.GetBlocked());
    EXPECT_TRUE(standIn.IsIgnored(SIGHUP)) << standIn.GetIgnored();
    EXPECT_EQ(ignored, standIn.GetIgnored());
}

// What the default application prints goes to this process's standard error, never to its
// standard output (plughost's data where it writes a chunk to "/dev/stdout"), and it reads
// nothing of this process's standard input (plughost's input read from "/dev/stdin"). How it
// ended comes through the opening's descriptor: its status ("xdg-open" that finds no
// application for the text ends with 3; one that failed otherwise, 4) or the signal that
// ended it, also in a process that ignores SIGCHLD (as its caller may have left it), where
// the system would reap an ended child unasked.
TEST(ChildStart, TheOpenerWritesNoDataAndItsEndIsTold)
{
    using Platform::System::SOpenerEnd;
    const struct
    {
        const char* body;
        SOpenerEnd end;
        const char* error;
        bool childrenIgnored;
    } cases[] = {
        {"read line; echo \"opened, read '$line'\"",
         {SOpenerEnd::kExited, 0},
         "opened, read ''\n",
         false},
        {"echo 'no method available'; exit 3",
         {SOpenerEnd::kExited, 3},
         "no method available\n",
         false},
        {"echo 'action failed'; exit 4", {SOpenerEnd::kExited, 4}, "action failed\n", false},
        {"echo 'ended'; kill -TERM $$", {SOpenerEnd::kSignalled, SIGTERM}, "ended\n", false},
        {"echo 'action failed'; exit 4", {SOpenerEnd::kExited, 4}, "action failed\n", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.body) + (c.childrenIgnored ? " (SIGCHLD ignored)" : ""));
        struct sigaction ignore = {};
        sigemptyset(&ignore.sa_mask);
        ignore.sa_handler = c.childrenIgnored ? SIG_IGN : SIG_DFL;
        struct sigaction saved = {};
        ::sigaction(SIGCHLD, &ignore, &saved);
        CStandIn standIn("xdg-open", c.body);
        ASSERT_FALSE(standIn.GetFolder().empty());
        CInFrontOfPath path(standIn.GetFolder());
        bool told = false;
        SOpenerEnd end;
        std::string input, output, error;
        {
            CCapturedStream in(0, "data\n");
            CCapturedStream out(1);
            CCapturedStream err(2);
            std::unique_ptr<Platform::System::COpening> opening =
                Platform::System::StartOpening("https://velmora.example/");
            if (opening)
            {
                pollfd readable = {opening->GetDescriptor(), POLLIN, 0};
                while (!(told = opening->TakeEnd(end)) && ::poll(&readable, 1, 20000) > 0)
                {
                }
            }
            error = err.Take();
            output = out.Take();
            input = in.Take();
        }
        ::sigaction(SIGCHLD, &saved, nullptr);
        ASSERT_TRUE(told);
        EXPECT_EQ(c.end.How, end.How);
        EXPECT_EQ(c.end.Number, end.Number);
        EXPECT_EQ("", output);
        EXPECT_EQ(c.error, error);
        EXPECT_EQ("data\n", input) << "left unread";
    }
}

// Sets SIGCHLD's disposition (ignored, as a caller may leave it, or the default) while it
// lives.
class CChildrenSignal
{
public:
    explicit CChildrenSignal(bool ignored)
    {
        struct sigaction action = {};
        sigemptyset(&action.sa_mask);
        action.sa_handler = ignored ? SIG_IGN : SIG_DFL;
        ::sigaction(SIGCHLD, &action, &m_Saved);
    }
    ~CChildrenSignal() { ::sigaction(SIGCHLD, &m_Saved, nullptr); }
    CChildrenSignal(const CChildrenSignal&) = delete;
    CChildrenSignal& operator=(const CChildrenSignal&) = delete;

private:
    struct sigaction m_Saved = {};
};

// Waits (bounded) for the opening's end: false when none came.
bool WaitForEnd(Platform::System::COpening& opening, Platform::System::SOpenerEnd& end)
{
    pollfd readable = {opening.GetDescriptor(), POLLIN, 0};
    bool told = false;
    while (!(told = opening.TakeEnd(end)) && ::poll(&readable, 1, 20000) > 0)
    {
    }
    return told;
}

// An opener that cannot be started says so, and why, whichever start fails: the system
// refusing a process (EAGAIN, as under ulimit -u) to this process's child, to the watcher or
// to the opener itself, no "xdg-open" on PATH, or one that cannot be executed. Also where this
// process ignores SIGCHLD, so that no child's status can be waited for; no child is left
// unreaped.
TEST(ChildStart, AnOpenerThatCannotBeStartedTellsWhy)
{
    using Platform::System::EOpenerProcess;
    using Platform::System::SOpenerEnd;
    enum EStart
    {
        kRefused,
        kMissing,
        kNotExecutable,
    };
    const struct
    {
        const char* name;
        EStart start;
        EOpenerProcess refused;
        int error;
    } cases[] = {
        {"this process's child refused", kRefused, EOpenerProcess::kStarter, EAGAIN},
        {"the watcher refused", kRefused, EOpenerProcess::kWatcher, EAGAIN},
        {"the opener refused", kRefused, EOpenerProcess::kOpener, EAGAIN},
        {"the opener refused memory", kRefused, EOpenerProcess::kOpener, ENOMEM},
        {"no xdg-open on PATH", kMissing, EOpenerProcess::kStarter, ENOENT},
        {"an xdg-open that is no program", kNotExecutable, EOpenerProcess::kStarter, ENOEXEC},
    };
    for (const auto& c : cases)
        for (const bool childrenIgnored : {false, true})
        {
            SCOPED_TRACE(std::string(c.name) + (childrenIgnored ? " (SIGCHLD ignored)" : ""));
            CStandIn standIn("xdg-open", "exit 0");
            ASSERT_FALSE(standIn.GetFolder().empty());
            if (c.start == kMissing)
                std::remove(standIn.GetProgram().c_str());
            if (c.start == kNotExecutable)
                std::ofstream(standIn.GetProgram(), std::ios::trunc)
                    << std::string("\x7f\x01\x02", 3);
            const char* path = std::getenv("PATH");
            const std::string old = path ? path : "";
            // Only the stand-in's folder: no other xdg-open is found.
            ::setenv("PATH", standIn.GetFolder().c_str(), 1);
            SOpenerEnd end;
            std::string said, output;
            {
                CChildrenSignal children(childrenIgnored);
                Platform::System::CScopedOpenerRefusal refusal(c.refused,
                                                               c.start == kRefused ? c.error : 0);
                CCapturedStream out(1);
                std::unique_ptr<Platform::System::COpening> opening =
                    Platform::System::StartOpening("https://velmora.example/");
                if (!opening)
                    said = "(nothing started)";
                else if (!WaitForEnd(*opening, end))
                    said = "(no end told)";
                else if (!end.IsFailure())
                    said = "(no failure told)";
                else
                    said = Platform::System::DescribeOpenerFailure(end);
                output = out.Take();
            }
            ::setenv("PATH", old.c_str(), 1);
            EXPECT_EQ(std::string("xdg-open could not be started (") + std::strerror(c.error) + ")",
                      said);
            EXPECT_EQ(SOpenerEnd::kNotStarted, end.How);
            EXPECT_EQ(c.error, end.Number);
            EXPECT_EQ("", output);
            EXPECT_EQ(std::vector<int>(), ZombieChildren());
        }
}

// The system's own refusal, not a stand-in for it: a process that may start no other (a
// limit of 0 processes, under a user other than root, which no such limit binds) is told
// that the opener could not be started for want of a process, with SIGCHLD at its default
// and ignored.
TEST(ChildStart, AnOpenerRefusedByAProcessLimitTellsWhy)
{
    CStandIn standIn("xdg-open", "exit 0");
    ASSERT_FALSE(standIn.GetFolder().empty());
    // Found by the other user too.
    ::chmod(standIn.GetFolder().c_str(), 0755);
    CInFrontOfPath path(standIn.GetFolder());
    for (const bool childrenIgnored : {false, true})
    {
        SCOPED_TRACE(childrenIgnored ? "SIGCHLD ignored" : "SIGCHLD at its default");
        int pipe[2];
        ASSERT_EQ(0, ::pipe2(pipe, O_CLOEXEC));
        std::fflush(nullptr);
        const pid_t child = ::fork();
        ASSERT_LE(0, child);
        if (child == 0)
        {
            std::string said;
            const struct rlimit none = {0, 0};
            if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
                said = "skip: root cannot be left";
            else if (::setrlimit(RLIMIT_NPROC, &none) != 0)
                said = "skip: no limit on processes";
            else
            {
                CChildrenSignal children(childrenIgnored);
                std::unique_ptr<Platform::System::COpening> opening =
                    Platform::System::StartOpening("https://velmora.example/");
                Platform::System::SOpenerEnd end;
                if (!opening)
                    said = "nothing started";
                else if (!WaitForEnd(*opening, end))
                    said = "no end told";
                else
                    said = Platform::System::DescribeOpenerFailure(end);
            }
            ssize_t written = ::write(pipe[1], said.data(), said.size());
            (void)written;
            std::_Exit(0);
        }
        ::close(pipe[1]);
        std::string said;
        char buffer[256];
        ssize_t got;
        while ((got = ::read(pipe[0], buffer, sizeof buffer)) > 0)
            said.append(buffer, static_cast<size_t>(got));
        ::close(pipe[0]);
        int status = 0;
        ASSERT_EQ(child, ::waitpid(child, &status, 0));
        if (said.rfind("skip: ", 0) == 0)
            GTEST_SKIP() << said;
        EXPECT_EQ("xdg-open could not be started (Resource temporarily unavailable)", said);
    }
}

// A signal that comes while a program is being started (Ctrl-C reaches the whole foreground
// group) runs none of this process's handlers in the children between fork and exec:
// plughost's would end such a child as if it were plughost, removing the file it writes.
TEST(ChildStartDeathTest, NoHandlerOfThisProcessRunsInTheOpenersChildren)
{
    CStandIn standIn("xdg-open", "exit 0");
    ASSERT_FALSE(standIn.GetFolder().empty());
    CInFrontOfPath path(standIn.GetFolder());
    EXPECT_EXIT(
        {
            CGroupInterrupts interrupts;
            if (!interrupts.IsValid())
                std::_Exit(2);
            for (int start = 0; start < 100; ++start)
                Platform::System::OpenWithDefaultApplication("/tmp/a file.txt");
            const int runs = interrupts.Stop();
            std::fprintf(stderr, "handler runs in children: %d\n", runs);
            std::_Exit(runs == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "handler runs in children: 0");
}
