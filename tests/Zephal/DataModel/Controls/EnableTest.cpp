/*
 * Checks that an enable flag starts on by default or as constructed, and that listeners are told
 * of a change once the new state can be read back.
 */
#include "Zephal/DataModel/Controls/Enable.h"

#include "Support/FunctionCommand.h"

#include <gtest/gtest.h>

using Zephal::Core::CEnable;
using Zephal::Testing::CFunctionCommand;

TEST(CEnableTest, NotifiesOnlyChangesAfterStoring)
{
    CEnable enable;
    EXPECT_TRUE(enable.IsEnabled());
    int calls = 0;
    bool seen = true;
    CFunctionCommand listener(
        [&]
        {
            ++calls;
            seen = enable.IsEnabled();
        });
    enable.GetEnableChangedEvent().AddListener(listener);
    enable.Enable(true);
    EXPECT_EQ(0, calls);
    enable.Enable(false);
    EXPECT_EQ(1, calls);
    EXPECT_FALSE(seen);
    // The flag is already off, so this call is silent.
    enable.Enable(false);
    enable.Enable(true);
    EXPECT_EQ(2, calls);
    enable.GetEnableChangedEvent().RemoveListener(&listener);

    CEnable disabled(false);
    EXPECT_FALSE(disabled.IsEnabled());
}
