/*
 * Checks that a default vector equals zero and that sum, difference, scaling and comparison work
 * per component; the sample values are exact in binary, so plain equality holds.
 */
#include "Zephal/Core/Vector3.h"

#include <gtest/gtest.h>

TEST(Vector3, DefaultsToOriginAndComputesComponentWise)
{
    VMath::Vector3<float> origin;
    EXPECT_EQ(VMath::Vector3<float>(0.0f, 0.0f, 0.0f), origin);
    VMath::Vector3<float> a(1.0f, 2.0f, 3.0f);
    VMath::Vector3<float> b(0.5f, -1.0f, 4.0f);
    EXPECT_EQ(VMath::Vector3<float>(1.5f, 1.0f, 7.0f), a + b);
    EXPECT_EQ(VMath::Vector3<float>(0.5f, 3.0f, -1.0f), a - b);
    EXPECT_EQ(VMath::Vector3<float>(2.0f, 4.0f, 6.0f), a * 2.0f);
    EXPECT_TRUE(a != b);
}
