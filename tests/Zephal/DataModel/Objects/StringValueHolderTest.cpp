/*
 * Checks that a string holder reads null as an empty string, compares by content and shares no
 * text with its copies.
 */
#include "Zephal/DataModel/Objects/StringValueHolder.h"

#include <gtest/gtest.h>

using Zephal::DataModel::Objects::CStringValueHolder;

TEST(StringValueHolder, NullReadsAsEmptyAndCopiesAreIndependent)
{
    CStringValueHolder holder(nullptr);
    EXPECT_STREQ("", holder.GetValue());
    EXPECT_TRUE(holder.Equals(""));
    EXPECT_TRUE(holder.Equals(nullptr));
    holder.SetValue("abc");
    CStringValueHolder copy(holder);
    // The new value points into the held text, which therefore must not be released before it has
    // been copied.
    holder.SetValue(holder.GetValue() + 1);
    EXPECT_STREQ("bc", holder.GetValue());
    EXPECT_STREQ("abc", copy.GetValue());
    EXPECT_TRUE(copy != holder);
    copy = holder;
    EXPECT_TRUE(copy == holder);
}
