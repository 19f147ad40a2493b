/*
 * Stores polymorphic objects together with their class id, so that a reader that knows only the
 * interface can create the right class. A member is stored as "isNull" and, for an object that
 * names its class, "type" and a nested "content". The reader has the registered class created from
 * the id, lets the new object read "content", and hands it out through Detach, after which the
 * caller deletes it. The count of live shapes shows whether a failed read left anything allocated.
 */
#include "Zephal/Serialization/TypeSerializer.h"

#include <gtest/gtest.h>

#include <memory>

#include "Zephal/Runtime/ObjectsFactory.h"
#include "Zephal/Serialization/MemDataObject.h"
#include "Zephal/Serialization/SerializableNamedValue.h"
#include "Zephal/Serialization/VectorSerializer.h"
#include "Zephal/Core/DynamicVector.h"

using Zephal::Serialization::CMemDataObject;
using Zephal::Serialization::CTypeSerializer;
using Zephal::Serialization::IReadDataStream;
using Zephal::Serialization::ITypeSerializable;
using Zephal::Serialization::IWriteDataStream;
using Zephal::Serialization::TRuntimeDeSerializer;
using Zephal::Serialization::TSerializableNamedTypedPointer;

namespace
{
// The interface through which the readers create and return shapes. Tests delete shapes through
// this type, which is sound because the destructor is virtual, as the override in CPolygon
// requires.
class IShape : public virtual ITypeSerializable
{
public:
    static const char* GetInterfaceId() { return "{5A0C1E77-2B3D-4f00-9E1A-0B1C2D3E4F50}"; }
    virtual int GetSides() const = 0;
};

// Shared by all tests and includes shapes on the stack, so a test compares it with a value taken
// just before the read instead of with zero.
int g_liveShapes = 0;

// A registered shape with one stored value.
class CPolygon : public IShape
{
public:
    // The implicit copy constructor would not pass here while the destructor would still count
    // down, so copying a shape would put the counter out of step.
    CPolygon(int sides = 0) : m_Sides(sides) { ++g_liveShapes; }
    ~CPolygon() override { --g_liveShapes; }
    static const char* GetClassId() { return "{5A0C1E77-2B3D-4f00-9E1A-0B1C2D3E4F51}"; }
    const char* GetTypeId() const override { return GetClassId(); }
    int GetSides() const override { return m_Sides; }
    bool Serialize(IWriteDataStream& stream) const override
    {
        return stream.WriteInt("sides", m_Sides);
    }
    bool DeSerialize(const IReadDataStream& stream) override
    {
        // A content without "sides" gives false, and that failure makes the whole member
        // unreadable.
        return stream.ReadInt("sides", m_Sides);
    }

private:
    int m_Sides;
};

// A shape whose class is not registered.
class CUnregistered : public CPolygon
{
public:
    // Differs from the id of CPolygon in the last digit only, and no registration in the program's
    // tests here carries it.
    const char* GetTypeId() const override { return "{5A0C1E77-2B3D-4f00-9E1A-0B1C2D3E4F52}"; }
};

// A shape that does not name its class.
class CAnonymous : public CPolygon
{
public:
    const char* GetTypeId() const override { return nullptr; }
};

// Registers CPolygon under IShape while namespace-scope objects are initialized, before the tests
// run. Without it the reads below could not create a shape from its id.
const Zephal::Runtime::TClassRegistration<CPolygon, IShape> s_registration;

int CountKeys(const CMemDataObject& object)
{
    return object.GetCount();
}
} // namespace

TEST(TypeSerializerTest, MemberRoundTripCreatesTheStoredClass)
{
    CPolygon square(4);
    const int liveBefore = g_liveShapes;
    CMemDataObject stream;
    EXPECT_TRUE(CTypeSerializer(&square).Serialize(stream));
    bool isNull = true;
    EXPECT_TRUE(stream.ReadBool("isNull", isNull));
    EXPECT_FALSE(isNull);
    char* type = nullptr;
    EXPECT_TRUE(stream.ReadString("type", type));
    EXPECT_STREQ(CPolygon::GetClassId(), type);
    // ReadString gives an array that belongs to the caller.
    delete[] type;

    TRuntimeDeSerializer<IShape> reader;
    EXPECT_TRUE(reader.DeSerialize(stream));
    IShape* shape = reader.Detach();
    ASSERT_NE(nullptr, shape);
    EXPECT_EQ(4, shape->GetSides());
    delete shape;
    EXPECT_EQ(liveBefore, g_liveShapes);
}

TEST(TypeSerializerTest, NullMemberStoresOnlyIsNullAndReadsAsNoObject)
{
    CMemDataObject stream;
    EXPECT_TRUE(CTypeSerializer(nullptr).Serialize(stream));
    EXPECT_EQ(1, CountKeys(stream));
    bool isNull = false;
    EXPECT_TRUE(stream.ReadBool("isNull", isNull));
    EXPECT_TRUE(isNull);

    // A stored null is a valid "no object": the read succeeds and creates nothing.
    const int liveBefore = g_liveShapes;
    TRuntimeDeSerializer<IShape> reader;
    EXPECT_TRUE(reader.DeSerialize(stream));
    EXPECT_EQ(nullptr, reader.GetObject());
    EXPECT_EQ(liveBefore, g_liveShapes);
    // A reader that held an object from an earlier read forgets it (the caller owns it).
    CPolygon square(4);
    CMemDataObject stored;
    CTypeSerializer(&square).Serialize(stored);
    ASSERT_TRUE(reader.DeSerialize(stored));
    // The smart pointer frees the detached shape even when an assertion ends the test early.
    std::unique_ptr<IShape> first(reader.Detach());
    ASSERT_NE(nullptr, first);
    EXPECT_TRUE(reader.DeSerialize(stream));
    EXPECT_EQ(nullptr, reader.GetObject());
}

TEST(TypeSerializerTest, UnreadableMembersLeaveNoObjectAndNothingAllocated)
{
    CPolygon triangle(3);
    CUnregistered unregistered;
    CAnonymous anonymous;
    // Taken after the three local shapes exist, so they are part of the baseline and only what a
    // read creates can change the count.
    const int liveBefore = g_liveShapes;

    CMemDataObject unknownClass;
    CTypeSerializer(&unregistered).Serialize(unknownClass);

    CMemDataObject noClassId;
    // A null class id does not fail the write, but neither "type" nor "content" is stored. The gap
    // is noticed only when the member is read.
    EXPECT_TRUE(CTypeSerializer(&anonymous).Serialize(noClassId));
    EXPECT_EQ(1, CountKeys(noClassId)); // "isNull" false alone

    CMemDataObject badContent;
    CTypeSerializer(&triangle).Serialize(badContent);
    CMemDataObject emptyContent;
    // The class id stays valid while the content is now empty. The object can be created and only
    // then fails to read "sides", so this case checks that it is deleted again.
    badContent.WriteObject("content", emptyContent);

    CMemDataObject missingContent;
    CTypeSerializer(&triangle).Serialize(missingContent);
    missingContent.Remove("content");

    CMemDataObject missingIsNull;
    CTypeSerializer(&triangle).Serialize(missingIsNull);
    // Type and content are both intact here, yet without "isNull" the member does not count as
    // readable.
    missingIsNull.Remove("isNull");

    CMemDataObject wrongCase;
    wrongCase.WriteBool("isNull", false);
    // The registered id with its hexadecimal letters in lower case. Everything else is valid, so
    // the refusal shows that ids are compared with regard to case.
    wrongCase.WriteString("type", "{5a0c1e77-2b3d-4f00-9e1a-0b1c2d3e4f51}");
    CMemDataObject content;
    content.WriteInt("sides", 3);
    wrongCase.WriteObject("content", content);

    const CMemDataObject* cases[] = {&unknownClass,   &noClassId,     &badContent,
                                     &missingContent, &missingIsNull, &wrongCase};
    for (const CMemDataObject* stored : cases)
    {
        TRuntimeDeSerializer<IShape> reader;
        EXPECT_FALSE(reader.DeSerialize(*stored));
        EXPECT_EQ(nullptr, reader.GetObject());
        EXPECT_EQ(liveBefore, g_liveShapes);
    }
}

TEST(TypeSerializerTest, NamedTypedPointerRoundTrip)
{
    CPolygon* pentagon = new CPolygon(5);
    TSerializableNamedTypedPointer<IShape> item("curve", pentagon);
    CMemDataObject stream;
    EXPECT_TRUE(item.Serialize(stream));
    EXPECT_TRUE(stream.HasKey("name"));
    EXPECT_TRUE(stream.HasKey("value"));

    TSerializableNamedTypedPointer<IShape> read("old", new CPolygon(1));
    // Both pentagon and the one-sided shape are counted here. The read deletes one shape and
    // creates one, so the number is the same afterwards.
    const int liveBefore = g_liveShapes;
    EXPECT_TRUE(read.DeSerialize(stream)); // deletes the object it held, creates the stored one
    EXPECT_EQ(liveBefore, g_liveShapes);
    EXPECT_STREQ("curve", read.GetName());
    ASSERT_NE(nullptr, read.GetObject());
    EXPECT_EQ(5, read.GetObject()->GetSides());
    delete read.Detach();
    // The writing wrapper does not delete its object when it is destroyed, so pentagon remains the
    // test's to free.
    delete pentagon;
}

TEST(TypeSerializerTest, NamedTypedPointerWithUnreadableValue)
{
    CMemDataObject stream;
    stream.WriteString("name", "surface");
    // A stored null is a good read for TRuntimeDeSerializer alone, but the named wrapper treats it
    // as a failure. The name is taken all the same.
    stream.WriteObject("value", CTypeSerializer(nullptr));

    // Taken before the held shape is created, so equality at the end means that the shape was
    // deleted although nothing took its place.
    const int liveBefore = g_liveShapes;
    TSerializableNamedTypedPointer<IShape> read("old", new CPolygon(1));
    EXPECT_FALSE(read.DeSerialize(stream));
    EXPECT_STREQ("surface", read.GetName());
    EXPECT_EQ(nullptr, read.GetObject());
    EXPECT_EQ(liveBefore, g_liveShapes);
}

TEST(TypeSerializerTest, ListOfPolymorphicMembers)
{
    using Zephal::Core::CStepGrowthStrategy;
    using Zephal::Core::TDynamicVector;
    // The elements are serializers and readers themselves, which lets the generic vector code
    // store objects of differing classes without knowing about them.
    typedef TDynamicVector<CTypeSerializer, CStepGrowthStrategy> CWriters;
    typedef TDynamicVector<TRuntimeDeSerializer<IShape>, CStepGrowthStrategy> CReaders;

    CPolygon a(3);
    CPolygon b(4);
    CPolygon c(5);
    CWriters writers;
    writers.SetSize(3, true);
    writers[0].SetObject(&a);
    writers[1].SetObject(&b);
    writers[2].SetObject(&c);
    CMemDataObject stream;
    EXPECT_TRUE(
        Zephal::Serialization::TVectorSerializer<CWriters>(writers, "item").Serialize(stream));

    CReaders readers;
    EXPECT_TRUE(Zephal::Serialization::TDynamicVectorDeSerializer<CReaders>(readers, "item")
                    .DeSerialize(stream));
    ASSERT_EQ(3, readers.GetSize());
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_NE(nullptr, readers[i].GetObject());
        EXPECT_EQ(3 + i, readers[i].GetObject()->GetSides());
        // Detaching empties each reader before the vector is used again. The test then owns the
        // shape and frees it.
        delete readers[i].Detach();
    }

    // Item 1 missing: three elements, the second and third without an object.
    stream.Remove("item1");
    EXPECT_FALSE(Zephal::Serialization::TDynamicVectorDeSerializer<CReaders>(readers, "item")
                     .DeSerialize(stream));
    ASSERT_EQ(3, readers.GetSize());
    ASSERT_NE(nullptr, readers[0].GetObject());
    EXPECT_EQ(nullptr, readers[1].GetObject());
    EXPECT_EQ(nullptr, readers[2].GetObject());
    delete readers[0].Detach();
}
