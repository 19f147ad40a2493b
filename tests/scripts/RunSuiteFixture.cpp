// The suites run-suite-test.py runs through ctest as the tree's own suites run: each suite is one
// outcome of the test runner (scripts/run-suite). Not one of the tree's tests: most of them fail
// on purpose.

#include <gtest/gtest.h>

#include <cstdlib>

TEST(Passing, One) {}
TEST(Passing, Two) {}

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
// report, and exit() with status 0 called by the code under test. The tests after it must run.
TEST(Aborting, Before) {}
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
