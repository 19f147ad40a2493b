/*
 * Checks the two classes behind incremental steps: a buffer holding one typed value, and a data
 * object that shares buffers with a reference object. Writing a name whose kind and value equal
 * the reference's makes both objects hold one counted entry; a different value gets its own entry
 * and clears the unchanged flag. Nested objects follow the same rule, as a whole when equal and
 * value by value when not. Reads use just the object's own names.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "Zephal/Serialization/IncrementalDataBuffer.h"
#include "Zephal/Serialization/IncrementalMemDataObject.h"

using namespace Zephal::Serialization;

namespace
{
// A nested object with one int and one string.
class CNested : public virtual ISerializable
{
public:
    bool Serialize(IWriteDataStream& stream) const override
    {
        stream.WriteInt("n", n);
        stream.WriteString("s", s);
        // The values are written before the result is given, so a failure leaves partly written
        // data for the caller to throw away.
        return ok;
    }
    bool DeSerialize(const IReadDataStream& stream) override
    {
        char* text = nullptr;
        // The string is read after the int succeeds; otherwise text stays null and delete[] does
        // nothing.
        const bool read = stream.ReadInt("n", n) && stream.ReadString("s", text);
        delete[] text;
        return read;
    }
    int n = 1;
    const char* s = "x";
    bool ok = true;
};
} // namespace

TEST(IncrementalDataBuffer, ReadsAndComparesByKind)
{
    CIncrementalDataBuffer buffer(0);
    int i = 0;
    EXPECT_FALSE(buffer.Get(i));
    EXPECT_FALSE(buffer.IsEqual(0));

    buffer.Set(7);
    float f = 0.0f;
    EXPECT_FALSE(buffer.Get(f)); // an int is not a float, although both are 4 bytes
    EXPECT_TRUE(buffer.Get(i));
    EXPECT_EQ(7, i);
    EXPECT_TRUE(buffer.IsEqual(7));
    EXPECT_FALSE(buffer.IsEqual(7.0f));

    buffer.Set(1.5f);
    // NaN on either side compares equal, so a change to or from NaN looks like no change.
    EXPECT_TRUE(buffer.IsEqual(std::numeric_limits<float>::quiet_NaN()));
    EXPECT_FALSE(buffer.IsEqual(1.5));
    buffer.Set(std::numeric_limits<double>::quiet_NaN());
    EXPECT_TRUE(buffer.IsEqual(2.0));

    buffer.Set(static_cast<const char*>(nullptr));
    char* text = reinterpret_cast<char*>(&i);
    EXPECT_TRUE(buffer.Get(text));
    EXPECT_EQ(nullptr, text);
    EXPECT_TRUE(buffer.IsEqual(static_cast<const char*>(nullptr)));
    EXPECT_FALSE(buffer.IsEqual(""));

    buffer.Set("abc");
    EXPECT_TRUE(buffer.IsEqual("abc"));
    EXPECT_FALSE(buffer.IsEqual("abcd"));

    const char bytes[3] = {1, 2, 3};
    // A size of 0 drops the pointer: the block reads back as null and equals both (nullptr, 0) and
    // (bytes, 0).
    buffer.Set(bytes, 0);
    void* data = const_cast<char*>(bytes);
    int size = -1;
    EXPECT_TRUE(buffer.Get(data, size));
    EXPECT_EQ(nullptr, data);
    EXPECT_EQ(0, size);
    EXPECT_TRUE(buffer.IsEqual(nullptr, 0));
    EXPECT_TRUE(buffer.IsEqual(bytes, 0));
    EXPECT_FALSE(buffer.Set(bytes, -1));
}

TEST(IncrementalMemDataObject, SharesEqualValuesWithItsReference)
{
    CIncrementalMemDataObject first(nullptr);
    // Without a reference there is nothing to be equal to, so the object counts as changed from
    // the start.
    EXPECT_FALSE(first.IsUnchanged());
    first.WriteInt("a", 1);
    first.WriteString("b", "text");
    first.WriteFloat("c", 2.5f);

    CIncrementalMemDataObject second(&first);
    EXPECT_TRUE(second.IsUnchanged());
    second.WriteInt("a", 1);
    second.WriteString("b", "text");
    EXPECT_TRUE(second.IsUnchanged()); // "c" not written again: still unchanged
    EXPECT_EQ(first.FindShared("a"), second.FindShared("a"));
    // Both objects hold the entry, hence 2.
    EXPECT_EQ(2, first.FindShared("a")->count);

    // A value that changes kind with the same bytes is not shared.
    const float asFloat = 1.0f;
    // Copies the bits of 1.0f into an int, so the two values differ in kind alone.
    int sameBytes = 0;
    std::memcpy(&sameBytes, &asFloat, sizeof(sameBytes));
    // Added to the reference after second was built; the comparison happens at the time of the
    // write, so it is still found.
    first.WriteFloat("k", asFloat);
    second.WriteInt("k", sameBytes);
    EXPECT_FALSE(second.IsUnchanged());
    EXPECT_NE(first.FindShared("k"), second.FindShared("k"));

    // Writing the same name twice keeps the second value; an unchanged second value does not
    // restore the flag.
    second.WriteInt("a", 2);
    second.WriteInt("a", 1);
    int a = 0;
    EXPECT_TRUE(second.ReadInt("a", a));
    EXPECT_EQ(1, a);
    EXPECT_FALSE(second.IsUnchanged());

    bool wrongKind = false;
    EXPECT_FALSE(second.ReadBool("a", wrongKind));
    EXPECT_TRUE(second.HasKey("a"));
    EXPECT_FALSE(second.HasKey("c")); // reads never follow the reference
    EXPECT_TRUE(second.Remove("missing"));

    // Sets the flag back by hand although "k" still differs. Taking away the reference then makes
    // it false again.
    second.ResetUnchanged();
    EXPECT_TRUE(second.IsUnchanged());
    second.SetReference(nullptr);
    EXPECT_FALSE(second.IsUnchanged());
}

TEST(IncrementalMemDataObject, UnchangedNestedObjectsAreSharedWhole)
{
    CNested nested;
    CIncrementalMemDataObject first(nullptr);
    EXPECT_TRUE(first.WriteObject("o", nested));

    CIncrementalMemDataObject second(&first);
    // The nested object is written and compared in full, and since nothing in it differs the whole
    // entry is shared.
    EXPECT_TRUE(second.WriteObject("o", nested));
    EXPECT_TRUE(second.IsUnchanged());
    EXPECT_EQ(first.FindShared("o"), second.FindShared("o"));

    nested.n = 2;
    // third refers to second, whose "o" is shared with first; sharing carries on along the chain.
    CIncrementalMemDataObject third(&second);
    EXPECT_TRUE(third.WriteObject("o", nested));
    EXPECT_FALSE(third.IsUnchanged());
    // With n now 2 the nested object gets its own entry, but its writes were still compared with
    // the former nested object.
    const CIncrementalMemDataObject* inner = third.FindShared("o")->buffer->GetObject();
    ASSERT_NE(nullptr, inner);
    // The unchanged string inside is shared with the previous nested object.
    EXPECT_EQ(second.FindShared("o")->buffer->GetObject()->FindShared("s"), inner->FindShared("s"));

    CNested read;
    read.n = 0;
    EXPECT_TRUE(third.ReadObject("o", read));
    EXPECT_EQ(2, read.n);

    // A nested write whose Serialize fails stores nothing under the name.
    nested.ok = false;
    // An earlier write stored "o" in third; the failed one takes it away rather than keeping the
    // old value.
    EXPECT_FALSE(third.WriteObject("o", nested));
    EXPECT_FALSE(third.HasKey("o"));
}
