/*
 * Exercises CDataBuffer, which holds one value together with its kind, through its setters,
 * getters, comparisons and stored form. A getter succeeds when the kind matches and otherwise
 * leaves its destination as it was. Strings and blocks come back as new[] copies that the caller
 * frees, or as null for a null string or an empty block. Serialize writes an int "type" beside a
 * "value", and DeSerialize reads them back; some tests write these names by hand to feed it
 * partial or odd forms.
 */
#include "Zephal/Serialization/DataBuffer.h"

#include <cmath>
#include <cstring>
#include <limits>

#include <gtest/gtest.h>

#include "Zephal/Runtime/ClassIds.h"
#include "Zephal/Runtime/ObjectsFactory.h"
#include "Zephal/Serialization/MemDataObject.h"

using Zephal::Serialization::CDataBuffer;
using Zephal::Serialization::CMemDataObject;
using Zephal::Serialization::IDeSerialize;
using Zephal::Serialization::IReadDataStream;
using Zephal::Serialization::ISerializable;
using Zephal::Serialization::IWriteDataStream;

namespace
{
// A small object with one int, to store as the object kind.
class CPoint : public ISerializable
{
public:
    int x = 0;
    bool Serialize(IWriteDataStream& stream) const override { return stream.WriteInt("x", x); }
    bool DeSerialize(const IReadDataStream& stream) override { return stream.ReadInt("x", x); }
};
} // namespace

TEST(DataBufferTest, NewBufferAnswersFalseToEveryReadAndComparison)
{
    CDataBuffer buffer;
    EXPECT_EQ(-1, buffer.GetType());
    bool b = true;
    int i = 7;
    float f = 1.5f;
    double d = 2.5;
    // The pointers start at a real address, not null, so a getter that wrongly stored null would
    // be noticed. They are compared but not dereferenced.
    char* text = reinterpret_cast<char*>(&i);
    void* data = &i;
    int size = 3;
    CPoint point;
    EXPECT_FALSE(buffer.Get(b));
    EXPECT_FALSE(buffer.Get(i));
    EXPECT_FALSE(buffer.Get(f));
    EXPECT_FALSE(buffer.Get(d));
    EXPECT_FALSE(buffer.Get(text));
    EXPECT_FALSE(buffer.Get(data, size));
    EXPECT_FALSE(buffer.Get(point));
    EXPECT_TRUE(b);
    EXPECT_EQ(7, i);
    EXPECT_EQ(1.5f, f);
    EXPECT_EQ(2.5, d);
    EXPECT_EQ(reinterpret_cast<char*>(&i), text);
    EXPECT_EQ(3, size);
    EXPECT_FALSE(buffer.IsEqual(true));
    EXPECT_FALSE(buffer.IsEqual(7));
    EXPECT_FALSE(buffer.IsEqual(1.5f));
    EXPECT_FALSE(buffer.IsEqual(2.5));
    EXPECT_FALSE(buffer.IsEqual(static_cast<const char*>(nullptr)));
    // Even the empty block differs from a buffer that was never written: the kind is tested, not
    // just the length of 0.
    EXPECT_FALSE(buffer.IsEqual(nullptr, 0));
}

TEST(DataBufferTest, ScalarsReadBackOnlyAsTheirOwnKind)
{
    CDataBuffer buffer;
    buffer.Set(42);
    int i = 0;
    float f = -1.0f;
    EXPECT_TRUE(buffer.Get(i));
    EXPECT_EQ(42, i);
    EXPECT_FALSE(buffer.Get(f)); // same width, other kind
    EXPECT_EQ(-1.0f, f);
    EXPECT_TRUE(buffer.IsEqual(42));
    EXPECT_FALSE(buffer.IsEqual(43));

    buffer.Set(1.25f);
    double d = 9.0;
    // There is no widening between kinds: 1.25f converts to double exactly, yet the double getter
    // refuses it and d stays 9.0 until a double is stored below.
    EXPECT_FALSE(buffer.Get(d));
    EXPECT_FALSE(buffer.IsEqual(1.25)); // a float is not a double
    EXPECT_TRUE(buffer.IsEqual(1.25f));

    buffer.Set(true);
    bool b = false;
    EXPECT_TRUE(buffer.Get(b));
    EXPECT_TRUE(b);
    EXPECT_TRUE(buffer.IsEqual(true));
    EXPECT_FALSE(buffer.IsEqual(false));

    buffer.Set(-0.125);
    EXPECT_TRUE(buffer.Get(d));
    EXPECT_EQ(-0.125, d);
}

TEST(DataBufferTest, NaNOnEitherSideComparesEqual)
{
    // With a plain == these comparisons would be false, since NaN equals nothing. Code that uses
    // IsEqual to detect a change will therefore miss a move to or from NaN.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    CDataBuffer buffer;
    buffer.Set(1.5f);
    EXPECT_TRUE(buffer.IsEqual(nan));
    buffer.Set(nan);
    EXPECT_TRUE(buffer.IsEqual(1.5f));
    buffer.Set(std::numeric_limits<double>::quiet_NaN());
    EXPECT_TRUE(buffer.IsEqual(3.0));
}

TEST(DataBufferTest, StringsNullAndEmptyAreDistinct)
{
    CDataBuffer buffer;
    EXPECT_TRUE(buffer.Set(static_cast<const char*>(nullptr)));
    // A non-null start shows that the getter really stores null for a null string; it succeeds
    // with null rather than failing.
    char* text = reinterpret_cast<char*>(&buffer);
    EXPECT_TRUE(buffer.Get(text));
    EXPECT_EQ(nullptr, text);
    EXPECT_TRUE(buffer.IsEqual(static_cast<const char*>(nullptr)));
    EXPECT_FALSE(buffer.IsEqual(""));

    buffer.Set("");
    // The length counts the closing NUL, so "" has length 1 and "abc" has 4. That is what keeps an
    // empty string apart from a null one.
    EXPECT_EQ(1, buffer.GetLength());
    EXPECT_TRUE(buffer.Get(text));
    ASSERT_NE(nullptr, text);
    EXPECT_STREQ("", text);
    delete[] text;
    EXPECT_TRUE(buffer.IsEqual(""));
    EXPECT_FALSE(buffer.IsEqual(static_cast<const char*>(nullptr)));

    buffer.Set("abc");
    EXPECT_EQ(4, buffer.GetLength());
    EXPECT_TRUE(buffer.IsEqual("abc"));
    EXPECT_FALSE(buffer.IsEqual("abd"));
}

TEST(DataBufferTest, DataBlocks)
{
    CDataBuffer buffer;
    // A null pointer with size 0 is a valid block, and reading it succeeds with null and 0.
    EXPECT_TRUE(buffer.Set(nullptr, 0));
    void* data = &buffer;
    int size = 5;
    EXPECT_TRUE(buffer.Get(data, size));
    EXPECT_EQ(nullptr, data);
    EXPECT_EQ(0, size);
    EXPECT_TRUE(buffer.IsEqual(nullptr, 0));

    // The zero in the middle shows that blocks are copied and compared by size, not up to a NUL.
    const unsigned char bytes[3] = {1, 0, 255};
    buffer.Set(bytes, 3);
    EXPECT_TRUE(buffer.Get(data, size));
    ASSERT_EQ(3, size);
    EXPECT_EQ(0, std::memcmp(bytes, data, 3));
    // delete[] needs the element type back, because a void pointer cannot be deleted.
    delete[] static_cast<unsigned char*>(data);
    EXPECT_TRUE(buffer.IsEqual(bytes, 3));
    EXPECT_FALSE(buffer.IsEqual(bytes, 2));

    // A negative size is refused and leaves an empty block.
    EXPECT_FALSE(buffer.Set(bytes, -1));
    EXPECT_EQ(0, buffer.GetLength());
}

TEST(DataBufferTest, NestedObjectRoundTrip)
{
    CDataBuffer buffer;
    CPoint point;
    point.x = 12;
    EXPECT_TRUE(buffer.Set(point));
    // Objects are kind 0, so 0 does not mean "unset"; that is -1.
    EXPECT_EQ(0, buffer.GetType());
    EXPECT_NE(0, buffer.GetLength());
    CPoint read;
    EXPECT_TRUE(buffer.Get(read));
    EXPECT_EQ(12, read.x);
    int i = 3;
    EXPECT_FALSE(buffer.Get(i));
}

// Seven kinds pass through a fresh stream twice: the first loop checks the results and the kind,
// the second fills copies whose values are then compared one by one.
TEST(DataBufferTest, StoredFormRoundTripsEveryKind)
{
    CPoint point;
    point.x = -4;
    CDataBuffer source[7];
    source[0].Set(true);
    source[1].Set(-17);
    source[2].Set(0.1f);
    source[3].Set(1e300);
    source[4].Set("text with  spaces");
    // The block holds a NUL and has none at its end, so it would be cut short if it were stored as
    // a string.
    const char block[4] = {'a', '\0', 'b', 'c'};
    source[5].Set(block, 4);
    source[6].Set(point);

    for (CDataBuffer& original : source)
    {
        CMemDataObject stream;
        EXPECT_TRUE(original.Serialize(stream));
        CDataBuffer copy;
        EXPECT_TRUE(copy.DeSerialize(stream));
        EXPECT_EQ(original.GetType(), copy.GetType());
    }
    CDataBuffer copies[7];
    for (int k = 0; k < 7; ++k)
    {
        CMemDataObject stream;
        source[k].Serialize(stream);
        copies[k].DeSerialize(stream);
    }
    EXPECT_TRUE(copies[0].IsEqual(true));
    EXPECT_TRUE(copies[1].IsEqual(-17));
    EXPECT_TRUE(copies[2].IsEqual(0.1f));
    EXPECT_TRUE(copies[3].IsEqual(1e300));
    EXPECT_TRUE(copies[4].IsEqual("text with  spaces"));
    // 17 characters, counting both spaces in the middle, plus the NUL.
    EXPECT_EQ(18, copies[4].GetLength());
    EXPECT_TRUE(copies[5].IsEqual(block, 4));
    CPoint read;
    EXPECT_TRUE(copies[6].Get(read));
    EXPECT_EQ(-4, read.x);
}

TEST(DataBufferTest, NeverWrittenBufferStoresTypeMinusOneAndEmptyValue)
{
    CDataBuffer buffer;
    CMemDataObject stream;
    EXPECT_TRUE(buffer.Serialize(stream));
    int type = 0;
    EXPECT_TRUE(stream.ReadInt("type", type));
    EXPECT_EQ(-1, type);
    void* data = &type;
    int size = 1;
    EXPECT_TRUE(stream.ReadData("value", data, size));
    EXPECT_EQ(nullptr, data);
    EXPECT_EQ(0, size);

    CDataBuffer copy;
    // The copy holds an int beforehand, so kind -1 and length 0 afterwards prove that loading
    // replaced the old content.
    copy.Set(5);
    EXPECT_TRUE(copy.DeSerialize(stream));
    EXPECT_EQ(-1, copy.GetType());
    EXPECT_EQ(0, copy.GetLength());
}

TEST(DataBufferTest, MissingTypeKeepsFormerKindAndAnswersFalse)
{
    CMemDataObject stream;
    const int raw = 99;
    // Four bytes are the size of an int, so this value becomes readable if the buffer already has
    // the int kind.
    stream.WriteData("value", &raw, 4);

    CDataBuffer fresh;
    EXPECT_FALSE(fresh.DeSerialize(stream));
    EXPECT_EQ(-1, fresh.GetType());
    // The value is taken in even though the result is false; a caller that ignores the result
    // works with a changed buffer.
    EXPECT_EQ(4, fresh.GetLength());

    CDataBuffer former;
    former.Set(1);
    EXPECT_FALSE(former.DeSerialize(stream));
    // 2 is the int kind left by Set(1).
    EXPECT_EQ(2, former.GetType());
    int value = 0;
    EXPECT_TRUE(former.Get(value)); // the raw bytes, read under the kind it had
    EXPECT_EQ(99, value);
}

TEST(DataBufferTest, StoredStringWithoutNulGetsOneInsideItsLength)
{
    CMemDataObject stream;
    // 5 is the string kind. The three raw bytes have no NUL, so loading adds one and the length
    // becomes 4; without it, reading the text as a C string would run past the end.
    stream.WriteInt("type", 5);
    const char raw[3] = {'a', 'b', 'c'};
    stream.WriteData("value", raw, 3);

    CDataBuffer buffer;
    EXPECT_TRUE(buffer.DeSerialize(stream));
    EXPECT_EQ(4, buffer.GetLength());
    EXPECT_TRUE(buffer.IsEqual("abc"));
    char* text = nullptr;
    EXPECT_TRUE(buffer.Get(text));
    EXPECT_STREQ("abc", text);
    delete[] text;
}

TEST(DataBufferTest, WrongLengthForTheKindIsNotReadable)
{
    CMemDataObject stream;
    // An int needs four bytes but two are stored. Loading still succeeds, and the length is
    // checked when the value is read or compared.
    stream.WriteInt("type", 2);
    const char raw[2] = {1, 2};
    stream.WriteData("value", raw, 2);
    CDataBuffer buffer;
    EXPECT_TRUE(buffer.DeSerialize(stream));
    int value = 5;
    EXPECT_FALSE(buffer.Get(value));
    EXPECT_EQ(5, value);
    EXPECT_FALSE(buffer.IsEqual(0));
}

TEST(DataBufferTest, RegisteredUnderItsClassIdentifierOnly)
{
    using Zephal::Runtime::CreateObject;
    const char* id = Zephal::Runtime::ClassIds::kCDataBuffer;
    // The first argument names the class and the second the interface wanted. The result is a void
    // pointer, so it is cast straight to the class that was asked for, and the caller deletes it.
    void* created = CreateObject(id, id);
    ASSERT_NE(nullptr, created);
    CDataBuffer* buffer = static_cast<CDataBuffer*>(created);
    EXPECT_EQ(-1, buffer->GetType());
    EXPECT_STREQ(id, buffer->GetTypeId());
    delete buffer;

    // A known class asked for under an interface it is not registered for gives null.
    EXPECT_EQ(nullptr, CreateObject(id, Zephal::Runtime::InterfaceIds::kIFunction));
    EXPECT_EQ(nullptr, CreateObject("{e39ef26d-bed5-40a7-8e3f-f563b4fc5cce}",
                                    "{e39ef26d-bed5-40a7-8e3f-f563b4fc5cce}"));
}
