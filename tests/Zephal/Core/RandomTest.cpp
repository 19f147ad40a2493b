/*
 * Checks that RandomFloat stays between its two bounds in whichever order they are given, and that
 * its values follow the C library's rand(), so the same srand() seed repeats the same draw.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "Zephal/Core/Random.h"

using Zephal::Core::CRandom;

TEST(Random, DrawsStayWithinTheBounds)
{
    CRandom random;
    random.RandomSeed();
    const float bounds[][2] = {{0.0f, 1.0f}, {1.0f, 0.0f}, {-3.0f, 7.5f}, {-1e30f, 1e30f}};
    for (const auto& b : bounds)
    {
        // The pairs may be reversed, as in {1, 0}, so the limits are sorted before comparing.
        const float low = b[0] < b[1] ? b[0] : b[1];
        const float high = b[0] < b[1] ? b[1] : b[0];
        for (int i = 0; i < 2000; ++i)
        {
            const float value = random.RandomFloat(b[0], b[1]);
            ASSERT_GE(value, low);
            ASSERT_LE(value, high);
        }
    }
    for (int i = 0; i < 100; ++i)
    {
        EXPECT_EQ(5.0f, random.RandomFloat(5.0f, 5.0f));
    }
}

TEST(Random, FollowsTheLibraryGenerator)
{
    CRandom random;
    srand(42);
    const float first = random.RandomFloat(0.0f, 1.0f);
    srand(42);
    EXPECT_EQ(first, random.RandomFloat(0.0f, 1.0f));
    srand(42);
    const int r = rand();
    // The draw from 0 to 1 is the first rand() value times a constant; rounding calls for an
    // approximate comparison.
    EXPECT_FLOAT_EQ(static_cast<float>(r) * 4.656613e-10f, first);
}
