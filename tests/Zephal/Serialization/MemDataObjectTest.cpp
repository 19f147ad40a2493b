/*
 * Tests CMemDataObject, an in-memory set of named, typed values that can be written, read,
 * removed, nested and turned into a stored form. That form is an int "ItemsCount" followed by
 * pairs "ItemName0", "Item0" and so on, where an item is a serialized CDataBuffer. Helper streams
 * count reads or have no end, and helper objects fail or nest deeply, to pin what loading does
 * with damaged data. Loading clears the old content first, keeps the items it can read and reports
 * false if one was lost; a bad count or too much depth is refused.
 */
#include "Zephal/Serialization/MemDataObject.h"
#include "Zephal/Serialization/DataBuffer.h"

#include <climits>
#include <cstring>

#include <gtest/gtest.h>

#include <string>

using Zephal::Serialization::CDataBuffer;
using Zephal::Serialization::CMemDataObject;
using Zephal::Serialization::IDeSerialize;
using Zephal::Serialization::IReadDataStream;
using Zephal::Serialization::ISerializable;
using Zephal::Serialization::IWriteDataStream;

namespace
{
// One int to nest; failWrite makes Serialize report failure after it has written the value.
class CMemPoint : public ISerializable
{
public:
    int x = 0;
    bool failWrite = false;
    bool Serialize(IWriteDataStream& stream) const override
    {
        stream.WriteInt("x", x);
        return !failWrite;
    }
    bool DeSerialize(const IReadDataStream& stream) override { return stream.ReadInt("x", x); }
};

// Forwards reads to a memory data object and counts them.
class CCountingStream : public IReadDataStream
{
public:
    explicit CCountingStream(const CMemDataObject& inner) : m_Inner(inner) {}
    // Mutable because the read methods are const and still have to count.
    mutable int reads = 0;
    // The comma operator counts first and then returns the result of the forwarded read.
    bool ReadBool(const char* n, bool& v) const override { return ++reads, m_Inner.ReadBool(n, v); }
    bool ReadInt(const char* n, int& v) const override { return ++reads, m_Inner.ReadInt(n, v); }
    bool ReadFloat(const char* n, float& v) const override
    {
        return ++reads, m_Inner.ReadFloat(n, v);
    }
    bool ReadDouble(const char* n, double& v) const override
    {
        return ++reads, m_Inner.ReadDouble(n, v);
    }
    bool ReadString(const char* n, char*& t) const override
    {
        return ++reads, m_Inner.ReadString(n, t);
    }
    bool ReadData(const char* n, void*& d, int& s) const override
    {
        return ++reads, m_Inner.ReadData(n, d, s);
    }
    bool ReadObject(const char* n, IDeSerialize& o) const override
    {
        return ++reads, m_Inner.ReadObject(n, o);
    }

private:
    const CMemDataObject& m_Inner;
};

// A stream in which every name holds a value and every nested object is the stream itself:
// a document of unbounded depth.
class CBottomlessStream : public IReadDataStream
{
public:
    // Assigns the value, then yields true through the comma.
    bool ReadBool(const char*, bool& v) const override { return v = false, true; }
    bool ReadInt(const char*, int& v) const override { return v = 1, true; }
    bool ReadFloat(const char*, float&) const override { return false; }
    bool ReadDouble(const char*, double&) const override { return false; }
    bool ReadString(const char*, char*& t) const override
    {
        // Allocated with new[] because readers of a string release it with delete[].
        t = new char[2]{'n', '\0'};
        return true;
    }
    bool ReadData(const char*, void*&, int&) const override { return false; }
    // Hands the object this same stream, so a reader that keeps asking for nested objects gets no
    // end from the data and has to stop by its own limit.
    bool ReadObject(const char*, IDeSerialize& o) const override { return o.DeSerialize(*this); }
};

// Writes itself as a chain: int "level" and the nested object "child", up to a target depth.
class CChain : public ISerializable
{
public:
    int level = 0;
    int target = 0;
    int deepestRead = -1;
    bool Serialize(IWriteDataStream& stream) const override
    {
        stream.WriteInt("level", level);
        // The last level written is target - 1: a target of 100 gives levels 0 to 99.
        if (level + 1 < target)
        {
            CChain child;
            child.level = level + 1;
            child.target = target;
            return stream.WriteObject("child", child);
        }
        return true;
    }
    // Finds how deep the stored chain goes. Having no readable child is the normal end, so the
    // result is true as soon as this object's own level was read.
    bool DeSerialize(const IReadDataStream& stream) override
    {
        if (!stream.ReadInt("level", level))
            return false;
        deepestRead = level;
        CChain child;
        // Takes the child's depth even if reading it failed, since it may have read levels before
        // the failure; otherwise the depth would be reported too low.
        if (stream.ReadObject("child", child))
            deepestRead = child.deepestRead;
        else if (child.deepestRead > deepestRead)
            deepestRead = child.deepestRead;
        return true;
    }
};
} // namespace

TEST(MemDataObjectTest, WriteReplacesWhateverTypeWasThere)
{
    CMemDataObject object;
    EXPECT_TRUE(object.WriteInt("v", 1));
    // Replaces both value and kind, so the int is gone and the count stays at 1.
    EXPECT_TRUE(object.WriteFloat("v", 2.5f));
    int i = 9;
    float f = 0.0f;
    EXPECT_FALSE(object.ReadInt("v", i));
    EXPECT_EQ(9, i);
    EXPECT_TRUE(object.ReadFloat("v", f));
    EXPECT_EQ(2.5f, f);
    EXPECT_TRUE(object.HasKey("v"));
    EXPECT_EQ(1, object.GetCount());
}

TEST(MemDataObjectTest, MissingNameAndWrongTypeLeaveTheDestinationUntouched)
{
    CMemDataObject object;
    object.WriteInt("int", 3);
    object.WriteString("text", "abc");
    // Each destination starts at a value that differs from what is stored, so a write by a failing
    // read shows up in the checks below.
    bool b = true;
    int i = 4;
    float f = 0.5f;
    double d = 0.25;
    char* text = nullptr;
    void* data = nullptr;
    int size = -3;
    CMemPoint point;
    point.x = 11;
    EXPECT_FALSE(object.ReadBool("int", b));
    EXPECT_FALSE(object.ReadInt("missing", i));
    EXPECT_FALSE(object.ReadFloat("int", f));
    EXPECT_FALSE(object.ReadDouble("int", d));
    EXPECT_FALSE(object.ReadString("int", text));
    EXPECT_FALSE(object.ReadData("text", data, size));
    EXPECT_FALSE(object.ReadObject("int", point));
    EXPECT_FALSE(object.HasKey("Int")); // names are case-sensitive
    EXPECT_TRUE(b);
    EXPECT_EQ(4, i);
    EXPECT_EQ(0.5f, f);
    EXPECT_EQ(0.25, d);
    EXPECT_EQ(nullptr, text);
    EXPECT_EQ(nullptr, data);
    EXPECT_EQ(-3, size);
    EXPECT_EQ(11, point.x);
}

TEST(MemDataObjectTest, StringsAndDataBlocks)
{
    CMemDataObject object;
    object.WriteString("null", nullptr);
    object.WriteString("empty", "");
    // An empty name is an ordinary key, not an error.
    object.WriteString("", "the empty name is a name");
    object.WriteData("block", nullptr, 0);
    // Starts as a non-null address to show that reading the null string stores null.
    char* text = reinterpret_cast<char*>(&object);
    EXPECT_TRUE(object.ReadString("null", text));
    EXPECT_EQ(nullptr, text);
    EXPECT_TRUE(object.ReadString("empty", text));
    ASSERT_NE(nullptr, text);
    EXPECT_STREQ("", text);
    delete[] text;
    EXPECT_TRUE(object.ReadString("", text));
    EXPECT_STREQ("the empty name is a name", text);
    delete[] text;
    void* data = &object;
    int size = 8;
    EXPECT_TRUE(object.ReadData("block", data, size));
    EXPECT_EQ(nullptr, data);
    EXPECT_EQ(0, size);
}

TEST(MemDataObjectTest, RemoveAndClear)
{
    CMemDataObject object;
    // Removing a name that is not there also counts as success.
    EXPECT_TRUE(object.Remove("missing"));
    object.WriteBool("a", true);
    object.WriteDouble("b", 1.0);
    EXPECT_TRUE(object.Remove("a"));
    EXPECT_FALSE(object.HasKey("a"));
    EXPECT_TRUE(object.HasKey("b"));
    object.Clear();
    EXPECT_EQ(0, object.GetCount());
}

TEST(MemDataObjectTest, WriteObjectKeepsWhatAFailingSerializeWrote)
{
    CMemDataObject object;
    CMemPoint point;
    point.x = 5;
    point.failWrite = true;
    // The result is true although Serialize returned false, and x = 5 is kept.
    // CIncrementalMemDataObject differs: it reports the failure and stores nothing.
    EXPECT_TRUE(object.WriteObject("p", point));
    CMemPoint read;
    EXPECT_TRUE(object.ReadObject("p", read));
    EXPECT_EQ(5, read.x);
}

TEST(MemDataObjectTest, SerializeStoredFormAndRoundTrip)
{
    CMemDataObject first;
    first.WriteInt("count", 3);
    CMemPoint point;
    point.x = 8;
    first.WriteObject("point", point);

    CMemDataObject second;
    // The object is both source and stream type, so one CMemDataObject can be stored inside
    // another and its raw keys inspected.
    EXPECT_TRUE(first.Serialize(second));
    int count = 0;
    EXPECT_TRUE(second.ReadInt("ItemsCount", count));
    EXPECT_EQ(2, count);
    // Checks that the keys exist but not which item has which number, as the order is not part of
    // what is tested.
    for (const char* key : {"ItemName0", "ItemName1", "Item0", "Item1"})
        EXPECT_TRUE(second.HasKey(key)) << key;

    CMemDataObject third;
    EXPECT_TRUE(third.DeSerialize(second));
    EXPECT_EQ(2, third.GetCount());
    int value = 0;
    EXPECT_TRUE(third.ReadInt("count", value));
    EXPECT_EQ(3, value);
    CMemPoint read;
    EXPECT_TRUE(third.ReadObject("point", read));
    EXPECT_EQ(8, read.x);
}

TEST(MemDataObjectTest, WholeObjectNestsInsideAnother)
{
    CMemDataObject inner;
    inner.WriteString("name", "inner");
    // 0.1 has no exact binary form, so the exact comparison below shows that the float keeps its
    // bits through two levels of storing.
    inner.WriteFloat("gain", 0.1f);
    CMemDataObject outer;
    EXPECT_TRUE(outer.WriteObject("state", inner));
    CMemDataObject copy;
    EXPECT_TRUE(outer.ReadObject("state", copy));
    float gain = 0.0f;
    EXPECT_TRUE(copy.ReadFloat("gain", gain));
    EXPECT_EQ(0.1f, gain);
}

TEST(MemDataObjectTest, DuplicateNameKeepsTheFirstItem)
{
    // Builds the stored form by hand, because a CMemDataObject cannot hold the name "x" twice
    // itself.
    CDataBuffer cell0;
    cell0.Set(1);
    CDataBuffer cell1;
    cell1.Set(2);
    CMemDataObject stored;
    stored.WriteInt("ItemsCount", 2);
    stored.WriteString("ItemName0", "x");
    stored.WriteString("ItemName1", "x");
    stored.WriteObject("Item0", cell0);
    stored.WriteObject("Item1", cell1);

    CMemDataObject read;
    // The second "x" with value 2 is dropped, and that does not count as a lost item: the result
    // is still true.
    EXPECT_TRUE(read.DeSerialize(stored));
    EXPECT_EQ(1, read.GetCount());
    int x = 0;
    EXPECT_TRUE(read.ReadInt("x", x));
    EXPECT_EQ(1, x);
}

TEST(MemDataObjectTest, MissingItemsAreSkippedAndTheOthersKept)
{
    // Three stored items; one of them loses its cell or its name, or its cell is unreadable.
    struct SCase
    {
        const char* removed; // the key taken out (or replaced by a string when "bad")
        bool bad;
        int lost; // index of the item that cannot come back
    };
    // The gap is placed at the end, in the middle and at the start, to show that loading goes on
    // past it; then a name is removed, and last a cell is made unreadable.
    const SCase cases[] = {
        {"Item2", false, 2},     {"Item1", false, 1}, {"Item0", false, 0},
        {"ItemName1", false, 1}, {"Item1", true, 1},
    };
    for (const SCase& c : cases)
    {
        CMemDataObject source;
        source.WriteInt("a", 1);
        source.WriteInt("b", 2);
        source.WriteInt("c", 3);
        CMemDataObject stored;
        ASSERT_TRUE(source.Serialize(stored));
        // Notes which name got which number, so the test does not depend on the order in which
        // Serialize writes the items.
        std::string names[3];
        for (int i = 0; i < 3; ++i)
        {
            char* name = nullptr;
            ASSERT_TRUE(stored.ReadString(("ItemName" + std::to_string(i)).c_str(), name));
            names[i] = name;
            delete[] name;
        }
        // Writing a string over the cell keeps the key but changes its kind, so reading it as an
        // object fails.
        if (c.bad)
            stored.WriteString(c.removed, "not a cell");
        else
            stored.Remove(c.removed);

        CMemDataObject read;
        // Must be gone afterwards: loading replaces the content even when it ends with false.
        read.WriteInt("old", 9);
        EXPECT_FALSE(read.DeSerialize(stored)) << c.removed;
        EXPECT_EQ(2, read.GetCount()) << c.removed;
        EXPECT_FALSE(read.HasKey("old"));
        for (int i = 0; i < 3; ++i)
        {
            int value = 0;
            EXPECT_EQ(i != c.lost, read.ReadInt(names[i].c_str(), value)) << c.removed << i;
            if (i != c.lost)
            {
                // The names give the expected values, a = 1, b = 2, c = 3, so a cell paired with
                // the wrong name would be caught.
                EXPECT_EQ(names[i] == "a" ? 1 : names[i] == "b" ? 2 : 3, value);
            }
        }
    }
}

TEST(MemDataObjectTest, CorruptOrMissingCountsAreRefusedAtOnce)
{
    // Negative counts and counts from 65537 up to INT_MAX have to fail before the item loop;
    // otherwise a damaged count could cause billions of reads.
    const int counts[] = {INT_MAX, -1, INT_MIN, 65537};
    for (int count : counts)
    {
        CMemDataObject stored;
        stored.WriteInt("ItemsCount", count);
        // The wrapper counts reads, so a single one proves that no item was looked up.
        CCountingStream stream(stored);
        CMemDataObject read;
        read.WriteInt("old", 1);
        EXPECT_FALSE(read.DeSerialize(stream)) << count;
        EXPECT_EQ(1, stream.reads) << count; // only the count was read
        EXPECT_EQ(0, read.GetCount());
    }

    CMemDataObject empty;
    CMemDataObject read;
    // A missing count is a failure, while a count of 0 is a valid empty object.
    EXPECT_FALSE(read.DeSerialize(empty));
    EXPECT_EQ(0, read.GetCount());

    CMemDataObject zero;
    zero.WriteInt("ItemsCount", 0);
    EXPECT_TRUE(read.DeSerialize(zero));
}

TEST(MemDataObjectTest, BottomlessDocumentIsRefused)
{
    // Its count is 1 and its name "n", so the top level looks valid and the refusal has to come
    // from further inside.
    CBottomlessStream stream;
    CMemDataObject read;
    EXPECT_FALSE(read.DeSerialize(stream));
}

TEST(MemDataObjectTest, NestingDeeperThanTheLimitIsRefused)
{
    CChain chain;
    chain.target = 1000;
    CMemDataObject object;
    // True although the chain was cut: WriteObject does not pass on the false from Serialize, so
    // success here does not mean that the full depth was stored.
    EXPECT_TRUE(object.WriteObject("root", chain));
    CChain read;
    // The result is left unchecked; the depth that was reached is what counts.
    object.ReadObject("root", read);
    // Levels 0 .. 255 were stored; the 257th nested object was refused.
    EXPECT_EQ(255, read.deepestRead);

    CChain shallow;
    // 100 levels stay under the limit, so the chain comes back whole, down to level 99.
    shallow.target = 100;
    CMemDataObject small;
    small.WriteObject("root", shallow);
    CChain readShallow;
    EXPECT_TRUE(small.ReadObject("root", readShallow));
    EXPECT_EQ(99, readShallow.deepestRead);
}
