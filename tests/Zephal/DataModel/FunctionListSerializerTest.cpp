/*
 * Checks that a list of functions survives being written to an XML document and read back, and how
 * the reader treats damaged input. A list is stored under a name prefix, as a count plus one
 * numbered entry per item, so "function" gives functionCount, function0 and so on. The writing
 * vector points at objects the test keeps, while the reading vector receives new objects that the
 * test must detach and delete. The reader's result tells whether everything was read, but after a
 * failed entry the vector can still hold the others.
 */
#include "Zephal/DataModel/FunctionListSerializer.h"

#include "Zephal/Math/Constant.h"
#include "Zephal/Math/FunctionsLibrary.h"
#include "Zephal/Math/FunctionsOperation.h"
#include "Zephal/Math/LibraryFunction.h"
#include "Zephal/Serialization/XmlDataObject.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace Zephal;
using DataModel::CFunctionDeSerializersVector;
using DataModel::CFunctionListDeSerializer;
using DataModel::CFunctionListSerializer;
using DataModel::CFunctionSerializersVector;
using Math::IFunction;
using Serialization::CXmlDataObject;
namespace FL = Zephal::Math::FunctionsLibrary;

namespace
{
// Writes the document to text and parses it back, as a model file would be.
std::unique_ptr<CXmlDataObject> Reparse(CXmlDataObject& document)
{
    // SaveToString leaves an array that the caller frees with delete[]. The checks are EXPECT
    // because gtest's ASSERT macros need a function returning void.
    char* text = nullptr;
    EXPECT_TRUE(document.SaveToString(text));
    std::unique_ptr<CXmlDataObject> loaded(new CXmlDataObject("model", 0));
    EXPECT_TRUE(loaded->LoadFromMemory(text, static_cast<int>(std::strlen(text))));
    delete[] text;
    return loaded;
}

void DeleteObjects(CFunctionDeSerializersVector& items)
{
    // Detach gives the object up to the caller. Deleting null does nothing, so empty entries need
    // no test.
    for (int i = 0; i < items.GetSize(); ++i)
    {
        delete items[i].Detach();
    }
}
} // namespace

TEST(FunctionListSerializer, SizingFollowsTheStepRule)
{
    struct Case
    {
        int size;
        bool shrink;
        int capacity;
    };
    // The step is 4 and each case starts at capacity 8. Size 10 grows to 12, the next whole step.
    // Shrinking to 2 leaves six spare places and cuts the capacity to exactly 2, while shrinking
    // to 5 leaves only three and keeps 8. Without the shrink flag even size 3 keeps 8.
    Case const cases[] = {{10, true, 12}, {2, true, 2}, {5, true, 8}, {3, false, 8}};
    for (Case const& c : cases)
    {
        CFunctionSerializersVector items(4);
        items.SetSize(8, true);
        ASSERT_EQ(items.GetCapacity(), 8);
        Math::CConstantFunction kept(1.0f);
        // The object lives on the stack, so the vector must only point at it and never delete it.
        items[0].SetObject(&kept);
        items.SetSize(c.size, c.shrink);
        EXPECT_EQ(items.GetSize(), c.size);
        EXPECT_EQ(items.GetCapacity(), c.capacity) << c.size;
        EXPECT_EQ(items[0].GetObject(), &kept); // kept across a reallocation
    }
}

TEST(FunctionListSerializer, SumOperationRoundTripsThroughXml)
{
    Math::TFunctionsOperation<&FL::Sum> sum(2, 1);
    sum.SetItem(0, new Math::TFunction<&FL::Square>());
    sum.SetItem(1, new Math::CConstantFunction(0.5f));
    Math::CConstantFunction constant(-2.0f);

    CFunctionSerializersVector out(4);
    out.SetSize(3, true);
    out[0].SetObject(&sum);
    // A null object still takes an index and is included in the stored count of 3.
    out[1].SetObject(nullptr);
    out[2].SetObject(&constant);
    CXmlDataObject document("model", 0);
    ASSERT_TRUE(CFunctionListSerializer(out, "function").Serialize(document));
    std::unique_ptr<CXmlDataObject> loaded = Reparse(document);

    int count = 0;
    ASSERT_TRUE(loaded->ReadInt("functionCount", count));
    EXPECT_EQ(count, 3);

    CFunctionDeSerializersVector in(4);
    // An empty item reads as an empty entry (no object); the list is whole.
    EXPECT_TRUE(CFunctionListDeSerializer(in, "function").DeSerialize(*loaded));
    ASSERT_EQ(in.GetSize(), 3);
    // Detaching into smart pointers frees the objects even if an ASSERT below leaves the test
    // early.
    std::unique_ptr<IFunction> readSum(in[0].Detach());
    std::unique_ptr<IFunction> readConstant(in[2].Detach());
    EXPECT_EQ(in[1].GetObject(), nullptr);
    ASSERT_NE(readSum, nullptr);
    ASSERT_NE(readConstant, nullptr);
    EXPECT_STREQ(readSum->GetTypeId(), sum.GetTypeId());
    for (float x : {-2.0f, 0.0f, 0.75f, 3.0f})
    {
        // The comparison is exact, so the text form may not lose any precision that shows at these
        // inputs.
        EXPECT_EQ(readSum->Evaluate(x), sum.Evaluate(x)) << x;
    }
    EXPECT_EQ(readConstant->Evaluate(1.0f), -2.0f);

    // Without the empty item every read succeeds.
    out[1].SetObject(&constant);
    CXmlDataObject full("model", 0);
    ASSERT_TRUE(CFunctionListSerializer(out, "function").Serialize(full));
    CFunctionDeSerializersVector all(4);
    EXPECT_TRUE(CFunctionListDeSerializer(all, "function").DeSerialize(*Reparse(full)));
    EXPECT_EQ(all.GetSize(), 3);
    DeleteObjects(all);
}

TEST(FunctionListSerializer, RefusedCountsLeaveTheVectorUnchanged)
{
    struct Case
    {
        char const* name;
        int count; // -1000000 means: no count stored
    };
    Case const cases[] = {{"missing", -1000000}, {"negative", -1}, {"beyond the limit", 4097}};
    // A count is refused before the vector is resized, so the size of 2 and the capacity of 4 set
    // here survive the failed read.
    for (Case const& c : cases)
    {
        CXmlDataObject document("model", 0);
        if (c.count != -1000000)
        {
            ASSERT_TRUE(document.WriteInt("functionCount", c.count));
        }
        CFunctionDeSerializersVector items(4);
        items.SetSize(2, true);
        EXPECT_FALSE(CFunctionListDeSerializer(items, "function").DeSerialize(document)) << c.name;
        EXPECT_EQ(items.GetSize(), 2) << c.name;
        EXPECT_EQ(items.GetCapacity(), 4) << c.name;
    }
}

TEST(FunctionListSerializer, UnreadableItemDoesNotStopTheList)
{
    Math::CConstantFunction one(1.0f);
    CFunctionSerializersVector out(1);
    out.SetSize(4, true);
    for (int i = 0; i < 4; ++i)
    {
        out[i].SetObject(&one);
    }
    CXmlDataObject document("model", 0);
    ASSERT_TRUE(CFunctionListSerializer(out, "function").Serialize(document));
    std::unique_ptr<CXmlDataObject> loaded = Reparse(document);
    // Removing the entry while the count stays 4 makes index 2 unreadable. Unlike an entry stored
    // empty, which reads as success, this makes the result false, yet index 3 is still read.
    ASSERT_TRUE(loaded->Remove("function2"));

    CFunctionDeSerializersVector in(1);
    EXPECT_FALSE(CFunctionListDeSerializer(in, "function").DeSerialize(*loaded));
    ASSERT_EQ(in.GetSize(), 4);
    EXPECT_NE(in[1].GetObject(), nullptr);
    EXPECT_EQ(in[2].GetObject(), nullptr);
    EXPECT_NE(in[3].GetObject(), nullptr); // read after the failure
    DeleteObjects(in);
}

TEST(FunctionListSerializer, EmptyListStoresOnlyItsCount)
{
    CFunctionSerializersVector out(1);
    CXmlDataObject document("model", 0);
    ASSERT_TRUE(CFunctionListSerializer(out, "item").Serialize(document));
    // Starting from -1 shows that the 0 was really read from the document.
    int count = -1;
    EXPECT_TRUE(document.ReadInt("itemCount", count));
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(document.HasKey("item0"));

    CFunctionDeSerializersVector in(1);
    // The vector starts with two entries, so the read must actively bring it down to zero.
    in.SetSize(2, true);
    EXPECT_TRUE(CFunctionListDeSerializer(in, "item").DeSerialize(*Reparse(document)));
    EXPECT_EQ(in.GetSize(), 0);
}
