// The suites run-suite-test.py runs through ctest as the tree's own suites run: each suite is one
// outcome of the test runner (scripts/run-suite). Not one of the tree's tests: most of them fail
// on purpose.

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

TEST(Passing, One) {}
TEST(Passing, Two) {}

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
