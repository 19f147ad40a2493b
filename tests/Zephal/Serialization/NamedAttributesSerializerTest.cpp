/*
 * Writes name/value tables to an in-memory stream and reads them back, checking the stored layout
 * as well as the table after good and bad input. A table of n entries is stored as "count" plus
 * one nested object per entry, keyed by its position from "0" to n-1. The reader drops what its
 * table held before, takes the items in order and stops at the first one it cannot read.
 */
#include "Zephal/Serialization/NamedAttributesSerializer.h"

#include <climits>

#include <gtest/gtest.h>

#include "Zephal/Serialization/MemDataObject.h"
#include "Zephal/Serialization/SerializableNamedValue.h"

using Zephal::Containers::CNamedAttributes;
using Zephal::Serialization::CMemDataObject;
using Zephal::Serialization::CNamedAttributesDeSerializer;
using Zephal::Serialization::CNamedAttributesSerializer;
using Zephal::Serialization::CSerializableNamedAttributes;
using Zephal::Serialization::TSerializableNamedPointer;
using Zephal::Serialization::TSerializableNamedValue;

TEST(NamedAttributesSerializerTest, TableRoundTripThroughMemory)
{
    CNamedAttributes table;
    table.SetValue("width", "10");
    table.SetValue("height", "20");
    CMemDataObject stream;
    EXPECT_TRUE(CNamedAttributesSerializer(&table).Serialize(stream));
    int count = 0;
    EXPECT_TRUE(stream.ReadInt("count", count));
    EXPECT_EQ(2, count);
    EXPECT_TRUE(stream.HasKey("0"));
    EXPECT_TRUE(stream.HasKey("1"));
    EXPECT_FALSE(stream.HasKey("2"));

    CNamedAttributes read;
    // An entry from before the read shows that the table is cleared first: it has to be gone
    // afterwards, not merged with the two stored ones.
    read.SetValue("stale", "x");
    EXPECT_TRUE(CNamedAttributesDeSerializer(&read).DeSerialize(stream));
    EXPECT_STREQ("10", read.GetValue("width"));
    EXPECT_STREQ("20", read.GetValue("height"));
    EXPECT_EQ(nullptr, read.GetValue("stale"));
}

TEST(NamedAttributesSerializerTest, StoredThroughAMemoryDataObjectInsideAnotherStream)
{
    CNamedAttributes table;
    table.SetValue("a", "1");
    CSerializableNamedAttributes attributes(&table);
    TSerializableNamedPointer<CSerializableNamedAttributes> element("knob", &attributes);
    CMemDataObject inner;
    EXPECT_TRUE(element.Serialize(inner));
    CMemDataObject outer;
    EXPECT_TRUE(inner.Serialize(outer)); // the memory data object's own stored form

    CMemDataObject innerRead;
    EXPECT_TRUE(innerRead.DeSerialize(outer));
    CNamedAttributes readTable;
    CSerializableNamedAttributes readAttributes(&readTable);
    // The name starts as null, so "knob" can only come from the stream.
    TSerializableNamedPointer<CSerializableNamedAttributes> readElement(nullptr, &readAttributes);
    // The layers come off in reverse: the inner object is rebuilt from the outer stream first, and
    // only then holds the keys this read needs.
    EXPECT_TRUE(readElement.DeSerialize(innerRead));
    EXPECT_STREQ("knob", readElement.GetName());
    EXPECT_STREQ("1", readTable.GetValue("a"));
}

TEST(NamedAttributesSerializerTest, MissingCountReadsAsAnEmptyTable)
{
    CMemDataObject stream;
    CNamedAttributes read;
    read.SetValue("stale", "x");
    EXPECT_TRUE(CNamedAttributesDeSerializer(&read).DeSerialize(stream));
    EXPECT_EQ(nullptr, read.GetValue("stale"));
}

TEST(NamedAttributesSerializerTest, MissingItemStopsReadingAndAnswersFalse)
{
    CMemDataObject stream;
    // The count promises three items but "1" is left out. Item 0 is read, item 1 fails, and
    // "third" is not reached although it is stored under "2".
    stream.WriteInt("count", 3);
    stream.WriteObject("0", TSerializableNamedValue<char*>("first", "1"));
    stream.WriteObject("2", TSerializableNamedValue<char*>("third", "3"));
    CNamedAttributes read;
    EXPECT_FALSE(CNamedAttributesDeSerializer(&read).DeSerialize(stream));
    EXPECT_STREQ("1", read.GetValue("first"));
    EXPECT_EQ(nullptr, read.GetValue("")); // no entry made up for the missing item
    EXPECT_EQ(nullptr, read.GetValue("third"));
}

TEST(NamedAttributesSerializerTest, BadCountsAreRefused)
{
    for (int count : {INT_MAX, -5})
    {
        CMemDataObject stream;
        stream.WriteInt("count", count);
        // Item 0 is valid, so "first" would appear in the table if a bad count were only noticed
        // after reading had begun.
        stream.WriteObject("0", TSerializableNamedValue<char*>("first", "1"));
        CNamedAttributes read;
        EXPECT_FALSE(CNamedAttributesDeSerializer(&read).DeSerialize(stream)) << count;
        EXPECT_EQ(nullptr, read.GetValue("first"));
    }
}
