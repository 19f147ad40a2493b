/*
 * Runs the gate on four threads at once, over one text it must accept and one it must refuse, and
 * expects the same two answers in all 20 rounds of each thread.
 */
#include "Zephal/Serialization/XmlInputGate.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using Zephal::Serialization::CXmlInputGate;

namespace
{
CXmlInputGate::EResult Check(const std::string& text)
{
    return CXmlInputGate::Check(text.data(), text.size());
}

std::string Repeat(const std::string& piece, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += piece;
    return text;
}
} // namespace

// The first checks of the process race to initialise the parser library.
TEST(XmlInputGateMTTest, ChecksRunOnSeveralThreadsAtOnce)
{
    const std::string good = "<r>" + Repeat("<v>&#x01;</v>", 1000) + "</r>";
    // The tags stay open, so kTooDeep is expected only because the depth limit is met before the
    // missing end tags are.
    const std::string bad = Repeat("<a>", CXmlInputGate::kMaxDepth + 1);
    std::vector<std::thread> threads;
    // One slot for each thread, so no two threads write the same int; the slots are read only
    // after the joins.
    std::vector<int> failures(4, 0);
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back(
            [&, t]()
            {
                for (int i = 0; i < 20; ++i)
                {
                    if (Check(good) != CXmlInputGate::kAccepted ||
                        Check(bad) != CXmlInputGate::kTooDeep)
                        ++failures[static_cast<size_t>(t)];
                }
            });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ(failures[static_cast<size_t>(t)], 0) << t;
    EXPECT_TRUE(CXmlInputGate::InitializeParser());
}
