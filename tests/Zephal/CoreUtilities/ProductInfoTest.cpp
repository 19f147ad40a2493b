/*
 * Checks a product record that copies its four texts at construction. Unlike the object record it
 * keeps null apart from empty, also when it is copied from the concrete type or the read-only
 * interface.
 */
#include "Zephal/CoreUtilities/ProductInfo.h"

#include <gtest/gtest.h>

using Zephal::DataModel::Objects::CProductInfo;
using Zephal::DataModel::Objects::IConstProductInfo;

TEST(CProductInfo, KeepsCopiesOfItsTexts)
{
    char name[] = "Analyzer";
    CProductInfo info(name, "1.0", "(c) Velmora Audio", "Spectrum analysis");
    // Changes the caller's buffer; GetName still gives "Analyzer" because the record has its own
    // copy.
    name[0] = 'X';
    EXPECT_STREQ("Analyzer", info.GetName());
    EXPECT_STREQ("1.0", info.GetVersion());
    EXPECT_STREQ("(c) Velmora Audio", info.GetCopyright());
    EXPECT_STREQ("Spectrum analysis", info.GetDescription());
    // The cast reaches the concrete provider, which has the listener count; a new record starts
    // with none.
    EXPECT_EQ(
        0, dynamic_cast<Zephal::Core::CEventProvider&>(info.GetChangedEvent()).GetListenersCount());
}

TEST(CProductInfo, NullTextsStayNullInCopies)
{
    CProductInfo info("Name", "2.1", nullptr, nullptr);
    EXPECT_EQ(nullptr, info.GetCopyright());
    EXPECT_EQ(nullptr, info.GetDescription());

    CProductInfo copy(info);
    EXPECT_EQ(nullptr, copy.GetCopyright());
    EXPECT_EQ(nullptr, copy.GetDescription());
    EXPECT_STREQ("Name", copy.GetName());
    // A shared array would tie the copy to the source's lifetime.
    EXPECT_NE(info.GetName(), copy.GetName()); // its own array

    const IConstProductInfo& asInterface = info;
    CProductInfo fromInterface(asInterface);
    EXPECT_STREQ("2.1", fromInterface.GetVersion());
    EXPECT_EQ(nullptr, fromInterface.GetCopyright());

    CProductInfo empty("", "", "", "");
    EXPECT_STREQ("", empty.GetName());
    EXPECT_STREQ("", empty.GetCopyright());
}
