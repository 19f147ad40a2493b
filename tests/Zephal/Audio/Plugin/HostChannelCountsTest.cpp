/*
 * Runs pairs of input and output counts through GetHostChannelCounts: a zero side takes the other
 * side's count, so 1/0 gives 1/1, while two nonzero sides stay as given, even 1/3.
 */
#include "Zephal/Audio/Plugin/HostChannelCounts.h"

#include <gtest/gtest.h>

using namespace Zephal;
using namespace Zephal::Audio;

TEST(HostChannelCountsTest, ASideWithoutChannelsTakesTheOther)
{
    struct
    {
        int in, out, expectedIn, expectedOut;
    } const cases[] = {
        {2, 2, 2, 2}, {0, 2, 2, 2}, {1, 0, 1, 1}, {0, 0, 2, 2}, {2, 0, 2, 2}, {1, 3, 1, 3},
    };
    for (const auto& c : cases)
    {
        DSP::CProcessInfo info(c.in, c.out);
        // Starting at -1, which no case expects, exposes a count left unwritten.
        int inputs = -1;
        int outputs = -1;
        Plugin::GetHostChannelCounts(info, inputs, outputs);
        EXPECT_EQ(c.expectedIn, inputs) << c.in << "/" << c.out;
        EXPECT_EQ(c.expectedOut, outputs) << c.in << "/" << c.out;
    }
}
