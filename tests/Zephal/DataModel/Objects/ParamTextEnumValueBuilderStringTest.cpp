/*
 * Stores semicolon-separated names through the builder and checks that they become the value texts
 * of a CParamInfo. The text goes in by SetValue, the record then answers through its converter,
 * and the change events of both the record and the builder are counted on the way. The first name
 * belongs to the range's minimum, so the tests also cover how a float minimum becomes an int, and
 * that the record still works once the builder is gone.
 */
#include "Zephal/DataModel/Objects/ParamTextEnumValueBuilderString.h"

#include "Support/FunctionCommand.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

namespace
{

using Zephal::DataModel::Objects::CParamInfo;
using Zephal::DataModel::Objects::CParamTextEnumValueBuilderString;
using Zephal::DataModel::Objects::IParamValueToText;
using Zephal::Testing::CCountingCommand;

std::string Text(const CParamInfo& info, float value)
{
    // ValueToText hands back a new[] array, so it has to be released with delete[]. A null result
    // becomes a visible marker, because a std::string must not be built from null.
    char* text = nullptr;
    info.GetValueToText()->ValueToText(value, &text);
    std::string result = text != nullptr ? text : "<null>";
    delete[] text;
    return result;
}

TEST(ParamTextEnumValueBuilderStringTest, StoringTextsRenamesTheValues)
{
    CParamInfo info(1, 1.0f, 3.0f, 1.0f, "Mode", "", "");
    CParamTextEnumValueBuilderString builder(info);
    EXPECT_STREQ("", builder.GetValue());
    EXPECT_EQ("1", Text(info, 1.0f)); // untouched until a text is stored

    CCountingCommand infoEvents;
    CCountingCommand valueEvents;
    info.GetChangedEvent().AddListener(infoEvents);
    builder.GetValueChangedEvent().AddListener(valueEvents);

    builder.SetValue("A;B;C");
    EXPECT_EQ(1, infoEvents.GetCount());
    EXPECT_EQ(1, valueEvents.GetCount());
    EXPECT_STREQ("A;B;C", builder.GetValue());
    EXPECT_EQ("A", Text(info, 1.0f));
    EXPECT_EQ("C", Text(info, 3.0f));
    // With the minimum at 1, the value 3 is item 2, while 0 would be item -1, which no name
    // covers.
    EXPECT_EQ("Out Of Bounds", Text(info, 0.0f));

    // The same text again changes nothing.
    builder.SetValue("A;B;C");
    EXPECT_EQ(1, infoEvents.GetCount());
    EXPECT_EQ(1, valueEvents.GetCount());

    // The counters are destroyed before the record and the builder, so they are taken off the
    // events while they still exist.
    info.GetChangedEvent().RemoveListener(&infoEvents);
    builder.GetValueChangedEvent().RemoveListener(&valueEvents);
}

TEST(ParamTextEnumValueBuilderStringTest, RecordOwnsItsConverterAndOutlivesTheBuilder)
{
    CParamInfo info(1, 0.0f, 1.0f, 0.0f, "", "", "");
    {
        CParamTextEnumValueBuilderString builder(info);
        builder.SetValue("Off;On");
        const IParamValueToText* installed = info.GetValueToText();
        // Different addresses show that the record holds a converter of its own and not a pointer
        // into the builder, which dies at the end of this block.
        EXPECT_NE(static_cast<const IParamValueToText*>(&builder.GetConverter()), installed);
    }
    EXPECT_EQ("On", Text(info, 1.0f));
}

TEST(ParamTextEnumValueBuilderStringTest, FirstFromMinimumIsRangeChecked)
{
    struct Case
    {
        float min;
        int first;
    };
    // The minimum is rounded to the nearest whole number with halves going up: -0.5 gives 0 and
    // -1.5 gives -1, but -0.6 gives -1. NaN gives 0, and values beyond int stop at INT_MAX or
    // INT_MIN.
    const Case cases[] = {{1.0f, 1},   {0.6f, 1},          {-0.4f, 0},        {-1.0f, -1},
                          {-2.0f, -2}, {std::nanf(""), 0}, {-0.5f, 0},        {-0.6f, -1},
                          {-1.5f, -1}, {1e30f, INT_MAX},   {-1e30f, INT_MIN}, {INFINITY, INT_MAX}};
    for (const Case& c : cases)
        EXPECT_EQ(c.first, CParamTextEnumValueBuilderString::FirstFromMinimum(c.min)) << c.min;

    // The first value stops at INT_MAX here, so 0 lies far below the only name, and the distance
    // between the two must not wrap round to a valid index.
    CParamInfo huge(1, 1e30f, 1e30f, 0.0f, "", "", "");
    CParamTextEnumValueBuilderString builder(huge);
    builder.SetValue("X");
    EXPECT_EQ("Out Of Bounds", Text(huge, 0.0f));
}

// The names of an enumeration stored over a range that begins below zero: the first name is the
// minimum's, as for any other minimum.
TEST(ParamTextEnumValueBuilderStringTest, TheFirstNameIsTheNegativeMinimums)
{
    struct SCase
    {
        float min, max;
        float value;
        const char* text;
    } cases[] = {
        {-1.0f, 1.0f, -1.0f, "Neg"},  {-1.0f, 1.0f, 0.0f, "Zero"},
        {-1.0f, 1.0f, 1.0f, "Pos"},   {-1.0f, 1.0f, 2.0f, "Out Of Bounds"},
        {-3.0f, -1.0f, -3.0f, "Neg"}, {-3.0f, -1.0f, -1.0f, "Pos"},
    };
    // The index is the value minus the minimum: -1 - (-3) = 2 names Pos, and 2 - (-1) = 3 is one
    // past the end.
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max) + " " +
                     std::to_string(c.value));
        CParamInfo info(1, c.min, c.max, c.min, "Sign", "", "");
        CParamTextEnumValueBuilderString builder(info);
        builder.SetValue("Neg;Zero;Pos");
        EXPECT_EQ(c.text, Text(info, c.value));
    }
}

} // namespace
