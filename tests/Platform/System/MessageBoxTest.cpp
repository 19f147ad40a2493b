/*
 * Checks the error, warning and info calls without a hook, and with a recorder that a scope
 * installs and removes.
 */
#include "Platform/System/MessageBox.h"

#include <gtest/gtest.h>

using namespace Platform;

TEST(MessageBox, WithoutAHookNothingIsShownAndTheCallReturns)
{
    ShowErrorMessage(nullptr, "text", "headline");
    ShowWarningMessage(nullptr, nullptr, nullptr);
    ShowInfoMessage(nullptr, "text", "headline");
}

TEST(MessageBox, TheHookReceivesStyleOwnerTextAndHeadlineUntilItIsRemoved)
{
    CRecordingMessageBoxHook recorder;
    // Only the address counts: it serves as an owner to compare.
    int view = 0;
    {
        CScopedMessageBoxHook scope(recorder);
        ShowErrorMessage(&view, "body e", "head e");
        ShowWarningMessage(nullptr, "body w", "head w");
        ShowInfoMessage(nullptr, nullptr, "head i");
    }
    ShowErrorMessage(nullptr, "after", "after");
    // The call made after the scope is not among the three, and the indexing below needs them all.
    ASSERT_EQ(3u, recorder.GetBoxes().size());
    EXPECT_EQ(EMessageStyle::kError, recorder.GetBoxes()[0].style);
    EXPECT_EQ(&view, recorder.GetBoxes()[0].owner);
    EXPECT_EQ("body e", recorder.GetBoxes()[0].text);
    EXPECT_EQ("head e", recorder.GetBoxes()[0].headline);
    EXPECT_EQ(EMessageStyle::kWarning, recorder.GetBoxes()[1].style);
    EXPECT_EQ(EMessageStyle::kInfo, recorder.GetBoxes()[2].style);
    // The null text of the info call is recorded as an empty string.
    EXPECT_EQ("", recorder.GetBoxes()[2].text);
}
