/*
 * Checks conversions to int that stay defined for input outside the int range: real values are
 * truncated, or shifted by a half and then truncated, and 64-bit integers are clamped. Tables pair
 * each input with its expected result, including both ends of the range.
 */
#include "Zephal/Core/IntConversion.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <limits>

namespace Zephal
{
namespace Core
{
namespace
{

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInfinity = std::numeric_limits<double>::infinity();

TEST(IntConversion, RealValuesTruncateOrShiftByAHalfWithinTheIntRange)
{
    struct Case
    {
        double value;
        int truncated;
        int addHalfAndTruncated;
    };
    // The half is added first: -1.2 becomes -0.7 and truncates to 0, while INT_MAX - 0.25 becomes
    // INT_MAX + 0.25 and is held at INT_MAX. NaN gives 0 in both functions.
    const Case cases[] = {
        {0.0, 0, 0},
        {0.49, 0, 0},
        {0.5, 0, 1},
        {1.5, 1, 2},
        {2.7, 2, 3},
        // Below zero the shifted value is truncated toward zero: not the nearest int.
        {-0.5, 0, 0},
        {-0.7, 0, 0},
        {-1.2, -1, 0},
        {-1.5, -1, -1},
        {-1.7, -1, -1},
        {-2.5, -2, -2},
        {kNaN, 0, 0},
        {kInfinity, INT_MAX, INT_MAX},
        {-kInfinity, INT_MIN, INT_MIN},
        {1e300, INT_MAX, INT_MAX},
        {-1e300, INT_MIN, INT_MIN},
        {static_cast<double>(INT_MAX), INT_MAX, INT_MAX},
        {static_cast<double>(INT_MAX) - 0.25, INT_MAX - 1, INT_MAX},
        // The shift happens before the bound: INT_MIN itself comes back one above.
        {static_cast<double>(INT_MIN), INT_MIN, INT_MIN + 1},
        {static_cast<double>(INT_MIN) + 0.25, INT_MIN + 1, INT_MIN + 1},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.truncated, TruncateToInt(c.value)) << c.value;
        EXPECT_EQ(c.addHalfAndTruncated, AddHalfAndTruncateToInt(c.value)) << c.value;
    }
}

TEST(IntConversion, WideIntegersAreHeldInsideTheIntRange)
{
    // The entries just outside the range widen to int64_t before adding or subtracting 1, as the
    // same sum in int would overflow.
    const struct
    {
        int64_t value;
        int expected;
    } cases[] = {
        {0, 0},
        {-7, -7},
        {INT_MAX, INT_MAX},
        {int64_t(INT_MAX) + 1, INT_MAX},
        {INT_MIN, INT_MIN},
        {int64_t(INT_MIN) - 1, INT_MIN},
        {std::numeric_limits<int64_t>::max(), INT_MAX},
        {std::numeric_limits<int64_t>::min(), INT_MIN},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, ClampToInt(c.value)) << c.value;
}

} // namespace
} // namespace Core
} // namespace Zephal
