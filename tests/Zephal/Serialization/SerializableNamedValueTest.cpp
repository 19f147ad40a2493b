/*
 * Checks values that are stored beside their name, under the keys "name" and "value" of an
 * in-memory stream. The two keys are read independently: a failure of one makes the result false
 * but does not keep the other from being taken. Several objects share one stream in turn, which
 * works because writing a key again replaces its former value.
 */
#include "Zephal/Serialization/SerializableNamedValue.h"

#include <gtest/gtest.h>

#include "Zephal/Serialization/MemDataObject.h"

using Zephal::Serialization::CMemDataObject;
using Zephal::Serialization::IReadDataStream;
using Zephal::Serialization::ISerializable;
using Zephal::Serialization::IWriteDataStream;
using Zephal::Serialization::TSerializableNamedPointer;
using Zephal::Serialization::TSerializableNamedValue;

namespace
{
// Smallest possible nested object: one int under "v", so a single field shows whether "value" was
// read.
class CItem : public ISerializable
{
public:
    int value = 0;
    bool Serialize(IWriteDataStream& stream) const override { return stream.WriteInt("v", value); }
    bool DeSerialize(const IReadDataStream& stream) override { return stream.ReadInt("v", value); }
};
} // namespace

TEST(SerializableNamedValueTest, RoundTripsForEachValueType)
{
    CMemDataObject stream;
    EXPECT_TRUE(TSerializableNamedValue<int>("width", 10).Serialize(stream));
    TSerializableNamedValue<int> i;
    EXPECT_TRUE(i.DeSerialize(stream));
    EXPECT_STREQ("width", i.GetName());
    EXPECT_EQ(10, i.GetValue());

    EXPECT_TRUE(TSerializableNamedValue<float>("gain", 0.1f).Serialize(stream));
    TSerializableNamedValue<float> f;
    EXPECT_TRUE(f.DeSerialize(stream));
    EXPECT_EQ(0.1f, f.GetValue());

    EXPECT_TRUE(TSerializableNamedValue<char*>("label", " two  spaces ").Serialize(stream));
    TSerializableNamedValue<char*> s;
    EXPECT_TRUE(s.DeSerialize(stream));
    EXPECT_STREQ("label", s.GetName());
    EXPECT_STREQ(" two  spaces ", s.GetValue().GetString());
}

TEST(SerializableNamedValueTest, MissingOrMistypedValueKeepsTheFormerValue)
{
    CMemDataObject stream;
    // Only the name is stored. It is taken over, the value stays "former", and the result is still
    // false.
    stream.WriteString("name", "n");
    TSerializableNamedValue<char*> s("old", "former");
    EXPECT_FALSE(s.DeSerialize(stream));
    EXPECT_STREQ("n", s.GetName());
    EXPECT_STREQ("former", s.GetValue().GetString());

    stream.WriteString("value", "text");
    // The stored value is now a string, which an int read refuses rather than converts, so 3
    // stays.
    TSerializableNamedValue<int> i("old", 3);
    EXPECT_FALSE(i.DeSerialize(stream));
    EXPECT_EQ(3, i.GetValue());

    CMemDataObject nullName;
    // A null name is stored as a readable one and comes back as an empty string, so this read
    // counts as complete.
    nullName.WriteString("name", nullptr);
    nullName.WriteInt("value", 4);
    EXPECT_TRUE(i.DeSerialize(nullName));
    EXPECT_STREQ("", i.GetName());
    EXPECT_EQ(4, i.GetValue());
}

TEST(SerializableNamedValueTest, NamedPointerWritesTheObjectAsItsValue)
{
    CItem item;
    item.value = 9;
    CMemDataObject stream;
    EXPECT_TRUE(TSerializableNamedPointer<CItem>("element", &item).Serialize(stream));

    CItem read;
    TSerializableNamedPointer<CItem> pointer(nullptr, &read);
    EXPECT_TRUE(pointer.DeSerialize(stream));
    EXPECT_STREQ("element", pointer.GetName());
    EXPECT_EQ(9, read.value);

    stream.Remove("name");
    // Resetting the field proves that the 9 below comes from this read and not from the one
    // before.
    read.value = 0;
    EXPECT_FALSE(pointer.DeSerialize(stream));
    EXPECT_EQ(9, read.value); // the value is read whatever the name gave
}
