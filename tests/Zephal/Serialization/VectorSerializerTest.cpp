/*
 * Stores sequences as a count under the prefix plus "Count" and one nested object per item under
 * the prefix plus its index, and reads them back by three different rules. The fixed-size reader
 * ignores the count and tries each element the vector holds. The dynamic reader checks the count,
 * sizes the vector to it and stops at the first failure. The reader for standard containers checks
 * the count too, but appends one item after another. A counting stream between reader and data
 * shows that a refused count costs no item read.
 */
#include "Zephal/Serialization/VectorSerializer.h"

#include <climits>
#include <list>

#include <gtest/gtest.h>

#include "Zephal/Core/DynamicVector.h"
#include "Zephal/Serialization/MemDataObject.h"

using Zephal::Core::CStepGrowthStrategy;
using Zephal::Core::TDynamicVector;
using Zephal::Serialization::CMemDataObject;
using Zephal::Serialization::IDeSerialize;
using Zephal::Serialization::IReadDataStream;
using Zephal::Serialization::ISerializable;
using Zephal::Serialization::IWriteDataStream;
using Zephal::Serialization::MakeIndexedKey;
using Zephal::Serialization::TDynamicVectorDeSerializer;
using Zephal::Serialization::TStdContainerDeSerializer;
using Zephal::Serialization::TStdContainerSerializer;
using Zephal::Serialization::TVectorDeSerializer;
using Zephal::Serialization::TVectorSerializer;

namespace
{
// The default of -1 marks an element no read has filled, since the values stored by these tests
// are not negative.
class CItem : public ISerializable
{
public:
    CItem(int v = -1) : value(v) {}
    int value;
    bool Serialize(IWriteDataStream& stream) const override { return stream.WriteInt("v", value); }
    bool DeSerialize(const IReadDataStream& stream) override { return stream.ReadInt("v", value); }
};

typedef TDynamicVector<CItem, CStepGrowthStrategy> CItemVector;

// Counts the nested-object reads of a memory data object.
class CCountingStream : public IReadDataStream
{
public:
    // Only a reference is kept, so the wrapped object has to outlive this stream.
    explicit CCountingStream(const CMemDataObject& inner) : m_Inner(inner) {}
    // Mutable because the read methods of the interface are const.
    mutable int objectReads = 0;
    bool ReadBool(const char* n, bool& v) const override { return m_Inner.ReadBool(n, v); }
    bool ReadInt(const char* n, int& v) const override { return m_Inner.ReadInt(n, v); }
    bool ReadFloat(const char* n, float& v) const override { return m_Inner.ReadFloat(n, v); }
    bool ReadDouble(const char* n, double& v) const override { return m_Inner.ReadDouble(n, v); }
    bool ReadString(const char* n, char*& t) const override { return m_Inner.ReadString(n, t); }
    bool ReadData(const char* n, void*& d, int& s) const override
    {
        return m_Inner.ReadData(n, d, s);
    }
    bool ReadObject(const char* n, IDeSerialize& o) const override
    {
        // Counted before the call is passed on, so a read that fails counts as well.
        ++objectReads;
        return m_Inner.ReadObject(n, o);
    }

private:
    const CMemDataObject& m_Inner;
};

// Fills a vector from the given numbers and stores it under the prefix "item", which gives one key
// per number plus "itemCount".
void StoreItems(CMemDataObject& stream, std::initializer_list<int> values)
{
    CItemVector vector;
    vector.SetSize(static_cast<int>(values.size()), true);
    int i = 0;
    for (int v : values)
        vector[i++].value = v;
    EXPECT_TRUE(TVectorSerializer<CItemVector>(vector, "item").Serialize(stream));
}
} // namespace

TEST(VectorSerializerTest, IndexedKeys)
{
    EXPECT_STREQ("item0", MakeIndexedKey("item", 0).GetString());
    EXPECT_STREQ("Item123", MakeIndexedKey("Item", 123).GetString());
    EXPECT_STREQ("7", MakeIndexedKey("", 7).GetString());
}

TEST(VectorSerializerTest, WritesCountAndItems)
{
    CMemDataObject stream;
    StoreItems(stream, {10, 20, 30});
    int count = 0;
    EXPECT_TRUE(stream.ReadInt("itemCount", count));
    EXPECT_EQ(3, count);
    // Three items and the count make four keys.
    EXPECT_EQ(4, stream.GetCount());

    CMemDataObject empty;
    StoreItems(empty, {});
    EXPECT_EQ(1, empty.GetCount());
    EXPECT_TRUE(empty.ReadInt("itemCount", count));
    EXPECT_EQ(0, count);
}

TEST(VectorSerializerTest, FixedSizeReaderReadsTheItemsTheVectorHolds)
{
    CMemDataObject stream;
    StoreItems(stream, {10, 20, 30});
    // Removing a middle item tells a reader that goes on from one that stops. With four elements,
    // items 1 and 3 are missing, so the result is false while elements 0 and 2 are filled.
    stream.Remove("item1");
    CItemVector vector;
    vector.SetSize(4, true);
    EXPECT_FALSE(TVectorDeSerializer<CItemVector>(vector, "item").DeSerialize(stream));
    EXPECT_EQ(4, vector.GetSize()); // the count is not read
    EXPECT_EQ(10, vector[0].value);
    EXPECT_EQ(-1, vector[1].value);
    EXPECT_EQ(30, vector[2].value); // every item is tried
    EXPECT_EQ(-1, vector[3].value);

    CItemVector none;
    // An empty vector asks for no item, so nothing can fail.
    EXPECT_TRUE(TVectorDeSerializer<CItemVector>(none, "item").DeSerialize(stream));
}

TEST(VectorSerializerTest, DynamicReaderSizesTheVectorToTheStoredCount)
{
    CMemDataObject stream;
    StoreItems(stream, {10, 20, 30});
    CItemVector vector;
    // Starts longer than the stored list: the read has to shrink the vector from 7 to 3, not just
    // overwrite the front.
    vector.SetSize(7, true);
    EXPECT_TRUE(TDynamicVectorDeSerializer<CItemVector>(vector, "item").DeSerialize(stream));
    ASSERT_EQ(3, vector.GetSize());
    EXPECT_EQ(10, vector[0].value);
    EXPECT_EQ(30, vector[2].value);

    CMemDataObject empty;
    StoreItems(empty, {});
    EXPECT_TRUE(TDynamicVectorDeSerializer<CItemVector>(vector, "item").DeSerialize(empty));
    EXPECT_EQ(0, vector.GetSize());
}

TEST(VectorSerializerTest, DynamicReaderStopsAtTheFirstMissingItem)
{
    CMemDataObject stream;
    StoreItems(stream, {10, 20, 30});
    stream.Remove("item1");
    CItemVector vector;
    EXPECT_FALSE(TDynamicVectorDeSerializer<CItemVector>(vector, "item").DeSerialize(stream));
    // The vector is sized before its items are read. The elements from the failure on therefore
    // exist with their default, even element 2, whose item is stored.
    ASSERT_EQ(3, vector.GetSize());
    EXPECT_EQ(10, vector[0].value);
    EXPECT_EQ(-1, vector[1].value);
    EXPECT_EQ(-1, vector[2].value);
}

TEST(VectorSerializerTest, DynamicReaderRefusesBadCountsWithoutTouchingTheVector)
{
    // INT_MAX and -1 are plainly bad; 65537 shows that the default limit lies below it. The real
    // list has one item in each case.
    for (int count : {INT_MAX, -1, 65537})
    {
        CMemDataObject stream;
        StoreItems(stream, {10});
        stream.WriteInt("itemCount", count);
        CCountingStream counting(stream);
        CItemVector vector;
        vector.SetSize(2, true);
        // A mark that would be lost if the vector were resized or cleared before the count is
        // checked.
        vector[0].value = 5;
        EXPECT_FALSE(TDynamicVectorDeSerializer<CItemVector>(vector, "item").DeSerialize(counting));
        EXPECT_EQ(0, counting.objectReads);
        EXPECT_EQ(2, vector.GetSize());
        EXPECT_EQ(5, vector[0].value);
    }
    // A caller's tighter limit.
    CMemDataObject stream;
    StoreItems(stream, {1, 2, 3});
    CItemVector vector;
    // Three stored items against a limit of 2: the list is refused whole rather than cut to two
    // items.
    EXPECT_FALSE(TDynamicVectorDeSerializer<CItemVector>(vector, "item", 2).DeSerialize(stream));
    EXPECT_EQ(0, vector.GetSize());
    // A missing count.
    stream.Remove("itemCount");
    // A missing count is a failure here, whereas the named attributes reader takes it as an empty
    // table.
    EXPECT_FALSE(TDynamicVectorDeSerializer<CItemVector>(vector, "item").DeSerialize(stream));
}

TEST(VectorSerializerTest, StdListRoundTripAppends)
{
    std::list<CItem> source{CItem(1), CItem(2), CItem(3)};
    CMemDataObject stream;
    EXPECT_TRUE(TStdContainerSerializer<std::list<CItem>>(source, "setting").Serialize(stream));
    int count = 0;
    EXPECT_TRUE(stream.ReadInt("settingCount", count));
    EXPECT_EQ(3, count);

    // One element, 0, is there beforehand. Appending 1, 2 and 3 gives 0 to 3, which the loop below
    // checks in order.
    std::list<CItem> read{CItem(0)};
    // The extra parentheses keep the comma between the template arguments from splitting the
    // macro's argument.
    EXPECT_TRUE(
        (TStdContainerDeSerializer<CItem, std::list<CItem>>(read, "setting").DeSerialize(stream)));
    ASSERT_EQ(4u, read.size()); // not cleared first
    int expected = 0;
    for (const CItem& item : read)
        EXPECT_EQ(expected++, item.value);

    // Items held by pointer are written through the pointer.
    CItem a(7);
    std::list<CItem*> pointers{&a};
    CMemDataObject byPointer;
    EXPECT_TRUE(TStdContainerSerializer<std::list<CItem*>>(pointers, "p").Serialize(byPointer));
    EXPECT_TRUE(byPointer.HasKey("p0"));
}

TEST(VectorSerializerTest, StdListReaderStopsAtFirstFailureAndRefusesBadCounts)
{
    std::list<CItem> source{CItem(1), CItem(2), CItem(3)};
    CMemDataObject stream;
    TStdContainerSerializer<std::list<CItem>>(source, "s").Serialize(stream);
    stream.Remove("s1");
    std::list<CItem> read;
    EXPECT_FALSE(
        (TStdContainerDeSerializer<CItem, std::list<CItem>>(read, "s").DeSerialize(stream)));
    // An item that cannot be read is not added, so there are no default elements here as there are
    // with the dynamic vector.
    ASSERT_EQ(1u, read.size());
    EXPECT_EQ(1, read.front().value);

    stream.WriteInt("sCount", INT_MAX);
    CCountingStream counting(stream);
    // Emptied first, because this reader appends: otherwise the item from the read above would
    // still be there.
    read.clear();
    EXPECT_FALSE(
        (TStdContainerDeSerializer<CItem, std::list<CItem>>(read, "s").DeSerialize(counting)));
    EXPECT_EQ(0, counting.objectReads);
    EXPECT_TRUE(read.empty());

    stream.Remove("sCount");
    EXPECT_FALSE(
        (TStdContainerDeSerializer<CItem, std::list<CItem>>(read, "s").DeSerialize(stream)));
}
