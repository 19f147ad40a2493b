#pragma once
// A test fixture that starts the Kit on the test's thread with clean diagnostics and stops it
// afterwards, checking that the test left no Kit object alive unless it says so.
//
// Threads: the test's own thread only.

#include "Platform/Kit/Diagnostics.h"
#include "Platform/Kit/Kit.h"

#include <gtest/gtest.h>

#include <string>

namespace Platform
{
namespace Kit
{
namespace Testing
{

class CKitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Initialize());
        ResetDiagnostics();
    }

    void TearDown() override
    {
        long total = 0;
        const std::string live = DescribeLiveObjects(&total);
        EXPECT_EQ(m_ExpectedLeaks, total) << live;
        Shutdown();
    }

    // Fault lines recorded so far, joined for failure messages.
    static std::string FaultText()
    {
        std::string text;
        for (const std::string& fault : GetFaults())
            text += fault + "\n";
        return text;
    }

    long m_ExpectedLeaks = 0;
};

} // namespace Testing
} // namespace Kit
} // namespace Platform
