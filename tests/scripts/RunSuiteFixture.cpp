// The suites run-suite-test.py runs through ctest as the tree's own suites run: each suite is one
// outcome of the test runner (scripts/run-suite). Not one of the tree's tests: most of them fail
// on purpose.

// The launcher the tests start plughost with, here starting a shell in its place.
#define PLUGHOST_PROGRAM "/bin/sh"
#include "Host/PlugHostRunner.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace
{

// The file a program a test starts holds locked while it runs: once the test is done,
// run-suite-test.py can take the lock only if that program is gone too. Its folder is the
// checker's own (RUN_SUITE_FIXTURE_FOLDER).
std::string LockPath(const char* name)
{
    const char* folder = std::getenv("RUN_SUITE_FIXTURE_FOLDER");
    return (folder != nullptr ? std::string(folder) : testing::TempDir()) + "/" + name + ".lock";
}

// Starts a program that holds the lock named until it is killed, through the tests' launcher;
// false when it could not. Should nothing kill it, it ends by itself long after any run of the
// fixture (whose hangs end by themselves after 30 s), its lock still held when checked.
bool StartLockHolder(const char* name)
{
    const int lock = open(LockPath(name).c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
    if (lock < 0 || flock(lock, LOCK_EX) != 0)
        return false;
    // The program inherits the lock with the descriptor; this one is closed, leaving it the
    // only holder.
    const pid_t pid =
        Testing::StartPlugHost({"-c", "exec sleep 120"}, "", testing::TempDir(), "/dev/null");
    close(lock);
    if (pid > 0)
        std::printf("its program holds the lock\n");
    return pid > 0;
}

} // namespace

TEST(Passing, One) {}
TEST(Passing, Two) {}

// Every test of the suite disabled: listed, but nothing runs.
TEST(AllDisabled, DISABLED_One) {}

// A test's output need not end its line: GoogleTest's result line then follows it on the same line.
TEST(NoNewline, Output)
{
    std::printf("output without a final newline");
}
TEST(NoNewline, Errors)
{
    std::fprintf(stderr, "an error message without a final newline");
}

// A death test's child writes to the same output and leaves its parent's report alone.
TEST(Dying, AbortsInAChild)
{
    EXPECT_DEATH(
        {
            std::printf("the child dies");
            std::fflush(stdout);
            std::abort();
        },
        "");
}

// Each test is bounded from its start, not the suite: two tests under the fixture's limit
// together run past it.
TEST(Slow, First)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
}
TEST(Slow, Second)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
}

// Long past the limit the fixture's runner is given (2 s), yet it ends by itself should a runner
// not stop it. The tests after it must run.
TEST(Hanging, Before) {}
TEST(Hanging, Hangs)
{
    std::this_thread::sleep_for(std::chrono::seconds(30));
}
TEST(Hanging, After) {}

// Hangs outside any test: before the first (a SetUpTestSuite) and after the last, before the
// report is written (a TearDownTestSuite). The runner bounds both and names where it stopped.
class HangsBefore : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { std::this_thread::sleep_for(std::chrono::seconds(30)); }
};
TEST_F(HangsBefore, Passes) {}

class HangsAfter : public ::testing::Test
{
protected:
    static void TearDownTestSuite() { std::this_thread::sleep_for(std::chrono::seconds(30)); }
};
TEST_F(HangsAfter, Passes) {}

// A test that runs past its limit with a child of its own (no parent-death signal, not holding the
// output) holding a lock as the launcher's program does: the runner's kill must end the child too.
TEST(StopsGroup, LeavesAChild)
{
    int ready[2];
    ASSERT_EQ(0, pipe(ready));
    const std::string path = LockPath("StopsGroup");
    const pid_t child = fork();
    ASSERT_LE(0, child);
    if (child == 0)
    {
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 1);
        dup2(null, 2);
        const int lock = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
        if (lock < 0 || flock(lock, LOCK_EX) != 0 || write(ready[1], "x", 1) != 1)
            _exit(1);
        std::this_thread::sleep_for(std::chrono::seconds(120));
        _exit(0);
    }
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(1, read(ready[0], &byte, 1));
    std::printf("its child holds the lock\n");
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::seconds(30));
}

TEST(AllSkipped, One)
{
    GTEST_SKIP() << "no server here";
}
TEST(AllSkipped, Two)
{
    GTEST_SKIP();
}

TEST(PartlySkipped, Runs) {}
TEST(PartlySkipped, Skips)
{
    GTEST_SKIP();
}

TEST(SkipAndFail, Skips)
{
    GTEST_SKIP();
}
TEST(SkipAndFail, Fails)
{
    FAIL() << "planted failure beside a skip";
}

// A parameterized test's failure is named with its parameter after the test's name.
class Parameterized : public ::testing::TestWithParam<int>
{
};
TEST_P(Parameterized, FailsOnOne)
{
    EXPECT_NE(GetParam(), 1);
}
INSTANTIATE_TEST_SUITE_P(Values, Parameterized, ::testing::Values(0, 1, 2));

// Ways a test ends its process: a signal (a sanitizer's abort), the failing exit of a sanitizer's
// report, and exit() with status 0 called by the code under test. The tests after it must run, and
// the test before it, whose output does not end its line, must not run again.
TEST(Aborting, Before)
{
    std::printf("output without a final newline");
}
TEST(Aborting, Aborts)
{
    std::abort();
}
TEST(Aborting, FailsAfter)
{
    FAIL() << "planted failure after an abort";
}
TEST(Aborting, PassesAfter) {}

TEST(ReportExit, Exits)
{
    std::_Exit(1);
}
TEST(ReportExit, AlsoExits)
{
    std::_Exit(1);
}
TEST(ReportExit, PassesAfter) {}

TEST(ExitZero, Exits)
{
    std::exit(0);
}
TEST(ExitZero, PassesAfter) {}

// A write into a pipe nobody reads ends the program with SIGPIPE, as it does under a shell: the
// runner's own interpreter ignores the signal, and the program must not inherit that.
TEST(BrokenPipe, Writes)
{
    int ends[2];
    ASSERT_EQ(0, pipe(ends));
    close(ends[0]);
    const ssize_t written = write(ends[1], "x", 1);
    close(ends[1]);
    FAIL() << "the write answered " << written << " instead of ending the process";
}
TEST(BrokenPipe, PassesAfter) {}

// A child the test leaves behind that still holds the output when the program ends: the runner
// reads until the program ends, not until every holder lets go, and the child goes with it (its
// line never shows).
TEST(HoldsOutput, LeavesAChild)
{
    std::fflush(stdout);
    const pid_t child = fork();
    ASSERT_LE(0, child);
    if (child == 0)
    {
        std::this_thread::sleep_for(std::chrono::seconds(30));
        const char line[] = "the child let go of the output\n";
        _exit(write(1, line, sizeof line - 1) > 0 ? 0 : 1);
    }
}

// A test whose output echoes a child program's, start lines among it: the echoed test is not one
// of the suite's (none ended the process), and a crash after the echo is the echoing test's.
TEST(Echoing, AChildsOutput)
{
    std::printf("[ RUN      ] Echoing.Child\n");
}
TEST(EchoingAborts, Aborts)
{
    std::printf("[ RUN      ] EchoingAborts.Child\n[       OK ] EchoingAborts.Child (0 ms)\n");
    std::fflush(stdout);
    std::abort();
}

// A program a test started through the tests' launcher ends with the test program: when that
// crashes, and when its runner is killed (as ctest kills it past its TIMEOUT; run-suite-test.py
// kills it once the program is started).
TEST(StartedProgram, Crashes)
{
    ASSERT_TRUE(StartLockHolder("StartedProgram"));
    std::fflush(stdout);
    std::abort();
}
TEST(RunnerKilled, Hangs)
{
    ASSERT_TRUE(StartLockHolder("RunnerKilled"));
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::seconds(30));
}
