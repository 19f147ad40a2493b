#pragma once
// A test fixture that starts the Kit on the test's thread with clean diagnostics and stops it
// afterwards, checking that the test left no Kit object alive unless it says so. Whatever windows
// a test left open (it stopped half-way on a failed assertion, or forgot them) are closed then,
// with the views in them, after that check: the Kit's objects outlive its shutdown, and the next
// test's own check must not count them. One failure stays one failure.
//
// Threads: the test's own thread only.

#include "Platform/Kit/Diagnostics.h"
#include "Platform/Kit/Kit.h"
#include "Platform/Kit/NSWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
        if (HasFailure() || total != m_ExpectedLeaks)
            CloseLeftWindows();
        Shutdown();
    }

    // Closes every window still there; each is held over the closing, as closing one may let go
    // of another (its child, a sheet).
    static void CloseLeftWindows()
    {
        const std::vector<CNSWindow*> windows = CNSWindow::GetAllWindows();
        for (CNSWindow* window : windows)
            Retain(window);
        for (CNSWindow* window : windows)
            window->Close();
        for (CNSWindow* window : windows)
            Release(window);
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
