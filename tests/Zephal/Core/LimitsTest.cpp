/*
 * Checks that IsValidCount accepts 0 and its upper bound, by default kMaxStoredItems, and refuses
 * -1 and values above the bound.
 */
#include "Zephal/Core/Limits.h"

#include <gtest/gtest.h>

using namespace Zephal::Core::Limits;

TEST(Limits, CountsOutsideTheBoundsAreRefused)
{
    EXPECT_TRUE(IsValidCount(0));
    EXPECT_TRUE(IsValidCount(kMaxStoredItems));
    EXPECT_FALSE(IsValidCount(-1));
    EXPECT_FALSE(IsValidCount(kMaxStoredItems + 1));
    EXPECT_FALSE(IsValidCount(2147483647));
    EXPECT_TRUE(IsValidCount(kMaxLookupTableValues, kMaxLookupTableValues));
}
