/*
 * Checks through the interface that a flag starts clear, stays set when set twice and is reset by
 * one clear.
 */
#include "Zephal/Core/Dirty.h"

#include <gtest/gtest.h>

using namespace Zephal::Core;

TEST(DirtyTest, NewFlagIsClearAndFollowsSetAndClear)
{
    CDirty dirty;
    IDirty& flag = dirty;
    EXPECT_FALSE(flag.IsDirty());
    flag.SetDirty();
    flag.SetDirty();
    EXPECT_TRUE(flag.IsDirty());
    flag.ClearDirty();
    EXPECT_FALSE(flag.IsDirty());
}
