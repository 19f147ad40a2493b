/*
 * Checks which calls on a CStringInfo fire its change event and which of them carry the default
 * text over. SetDefault, CopyFrom and assignment fire once per call, even if the text stays the
 * same, whereas constructing from another record leaves the default empty.
 */
#include "Zephal/DataModel/Objects/StringInfo.h"

#include "Support/FunctionCommand.h"

#include <gtest/gtest.h>

namespace
{

using Zephal::DataModel::Objects::CStringInfo;
using Zephal::DataModel::Objects::IConstStringInfo;
using Zephal::Testing::CCountingCommand;

TEST(StringInfoTest, SetDefaultAlwaysFires)
{
    CStringInfo info("Label", "Shown text", "x");
    CCountingCommand events;
    info.GetChangedEvent().AddListener(events);

    // The argument is the record's own text, so it must stay readable while it is being replaced.
    info.SetDefault(info.GetDefault());
    EXPECT_EQ(1, events.GetCount());
    EXPECT_STREQ("x", info.GetDefault());
    info.SetDefault(nullptr);
    EXPECT_EQ(2, events.GetCount());
    EXPECT_STREQ("", info.GetDefault());
    info.GetChangedEvent().RemoveListener(&events);
}

TEST(StringInfoTest, OnlyCopyFromCopiesTheDefaultText)
{
    CStringInfo source("Name", "Description", "x");
    const IConstStringInfo& asInterface = source;

    CStringInfo built(asInterface);
    EXPECT_STREQ("Name", built.GetName());
    EXPECT_STREQ("Description", built.GetDescription());
    EXPECT_STREQ("", built.GetDefault());
    // The copy constructor drops the default text too, so code that needs it has to use CopyFrom
    // or assignment.
    CStringInfo copied(source);
    EXPECT_STREQ("", copied.GetDefault());

    CCountingCommand events;
    built.GetChangedEvent().AddListener(events);
    built.CopyFrom(asInterface);
    EXPECT_EQ(1, events.GetCount());
    EXPECT_STREQ("x", built.GetDefault());
    // Copying a record from itself must keep its texts, and it still counts as a change.
    built.CopyFrom(static_cast<const IConstStringInfo&>(built));
    EXPECT_EQ(2, events.GetCount());
    EXPECT_STREQ("x", built.GetDefault());
    EXPECT_STREQ("Name", built.GetName());

    CStringInfo other("Other", nullptr, "y");
    built = other;
    EXPECT_EQ(3, events.GetCount());
    EXPECT_STREQ("y", built.GetDefault());
    EXPECT_STREQ("", built.GetDescription());
    built.GetChangedEvent().RemoveListener(&events);
}

} // namespace
