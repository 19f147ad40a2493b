/*
 * Checks a container that answers an interface pointer for a text identifier. Each entry is a
 * TOwnership holder, whose flag says whether the object behind it is deleted together with the
 * holder. AddObject takes a ready holder, while AddInterface takes the object and the flag. The
 * container disposes of its holders, including one refused for a taken identifier, and its hash
 * table grows as members are added.
 */
#include "Zephal/Runtime/DynamicObject.h"

#include "Zephal/Runtime/ClassIds.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace Zephal::Runtime;
using Zephal::Core::TOwnership;

namespace
{
// The virtual destructor lets an owning holder delete a CCurveObject through ICurve and still
// reach the destructor that counts.
class ICurve
{
public:
    virtual int Points() const = 0;
    virtual ~ICurve() {}
};

class IRefresh
{
public:
    virtual int Period() const = 0;
    virtual ~IRefresh() {}
};

// Offers two interfaces; records its destruction.
class CCurveObject : public ICurve, public IRefresh
{
public:
    explicit CCurveObject(int* destroyed = nullptr) : m_Destroyed(destroyed) {}
    ~CCurveObject() override
    {
        if (m_Destroyed)
            ++*m_Destroyed;
    }
    int Points() const override { return 12; }
    int Period() const override { return 40; }

private:
    // Borrowed counter, or null for no counting. It must outlive the object, whose destructor
    // writes to it.
    int* m_Destroyed;
};

const char* const kCurveId = InterfaceIds::kTICaptureObjectCurve;
const char* const kRefreshId = InterfaceIds::kIRefreshTime;
} // namespace

TEST(DynamicObject, AnswersEachInterfaceUnderItsIdentifier)
{
    CCurveObject curve;
    CDynamicObject object;
    EXPECT_EQ(193, object.GetBucketCount());
    // curve lives on the stack, so no holder may own it: the flag is 0 here, and leaving it out in
    // AddInterface has to mean the same.
    EXPECT_TRUE(object.AddObject(new TOwnership<ICurve>(&curve, 0), kCurveId));
    EXPECT_TRUE(object.AddInterface<IRefresh>(&curve, kRefreshId));
    EXPECT_EQ(2, object.GetCount());

    ICurve* asCurve = GetObjectAs<ICurve>(object, kCurveId);
    IRefresh* asRefresh = GetObjectAs<IRefresh>(object, kRefreshId);
    // The two bases lie at different addresses inside curve, so each identifier must answer its
    // own base pointer.
    ASSERT_EQ(static_cast<ICurve*>(&curve), asCurve);
    ASSERT_EQ(static_cast<IRefresh*>(&curve), asRefresh);
    EXPECT_EQ(12, asCurve->Points());
    EXPECT_EQ(40, asRefresh->Period());

    const IDynamicObject& constObject = object;
    EXPECT_EQ(static_cast<const ICurve*>(&curve), GetObjectAs<ICurve>(constObject, kCurveId));
}

TEST(DynamicObject, AbsentCaseChangedOrNullIdentifiersGiveNull)
{
    CCurveObject curve;
    CDynamicObject object;
    object.AddInterface<ICurve>(&curve, kCurveId);
    std::string lowered(kCurveId);
    // Identifiers match by exact case. This check works only while kCurveId contains an upper-case
    // letter, since otherwise the lowered text would be equal.
    for (char& c : lowered)
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));

    EXPECT_EQ(nullptr, object.GetObject(InterfaceIds::kIConstParamInfo));
    EXPECT_EQ(nullptr, object.GetObject(lowered.c_str()));
    EXPECT_EQ(nullptr, object.GetObject(nullptr));
    EXPECT_EQ(nullptr, object.GetObject(""));
}

TEST(DynamicObject, SecondHolderUnderAnIdentifierIsDeletedAndTheFirstStays)
{
    int destroyed = 0;
    CCurveObject kept;
    CDynamicObject object;
    EXPECT_TRUE(object.AddInterface<ICurve>(&kept, kCurveId));
    // The refused holder owns its object, so deleting the holder destroys it at once.
    EXPECT_FALSE(object.AddInterface<ICurve>(new CCurveObject(&destroyed), kCurveId, 1));
    EXPECT_EQ(1, destroyed);
    EXPECT_EQ(static_cast<ICurve*>(&kept), GetObjectAs<ICurve>(object, kCurveId));
    // A null holder is refused without leaving an entry behind, so the count stays 1.
    EXPECT_FALSE(object.AddObject(nullptr, kRefreshId));
    EXPECT_EQ(nullptr, object.GetObject(kRefreshId));
    EXPECT_EQ(1, object.GetCount());
}

TEST(DynamicObject, DestructionDeletesOnlyWhatItsHoldersOwn)
{
    // Declared before the objects that write to them, the counters outlive them all.
    int borrowedDestroyed = 0, ownedDestroyed = 0;
    std::unique_ptr<CCurveObject> borrowed(new CCurveObject(&borrowedDestroyed));
    {
        // The inner scope ends the container while borrowed is still alive. That object is entered
        // twice with flag 0; an owning flag on either entry would delete it here.
        CDynamicObject object;
        object.AddInterface<ICurve>(borrowed.get(), kCurveId, 0);
        object.AddInterface<IRefresh>(borrowed.get(), kRefreshId, 0);
        object.AddInterface<ICurve>(new CCurveObject(&ownedDestroyed),
                                    InterfaceIds::kTIConstCaptureObjectCurve, 1);
    }
    EXPECT_EQ(0, borrowedDestroyed);
    EXPECT_EQ(1, ownedDestroyed);
}

TEST(DynamicObject, ManyMembersStayReachableWhenTheTableGrows)
{
    CCurveObject curve;
    CDynamicObject object;
    char id[64];
    for (int i = 0; i < 300; ++i)
    {
        // The buffer is overwritten on each turn, so a table that kept the caller's pointer would
        // see its keys change.
        snprintf(id, sizeof(id), "{%08X-0000-4000-8000-000000000000}", i);
        ASSERT_TRUE(object.AddInterface<ICurve>(&curve, id));
    }
    EXPECT_EQ(389, object.GetBucketCount());
    for (int i = 0; i < 300; ++i)
    {
        snprintf(id, sizeof(id), "{%08X-0000-4000-8000-000000000000}", i);
        EXPECT_NE(nullptr, object.GetObject(id)) << i;
    }
}

TEST(DynamicObject, ATableSizedForAFewMembersGrowsByTheSameList)
{
    CCurveObject curve;
    // Asking for 16 gives 53 buckets. Sixty members go past 53 but not past 97, so one step of
    // growth is enough.
    CDynamicObject object(16);
    EXPECT_EQ(53, object.GetBucketCount());
    char id[64];
    for (int i = 0; i < 60; ++i)
    {
        snprintf(id, sizeof(id), "{%08X-0000-4000-8000-000000000000}", i);
        ASSERT_TRUE(object.AddInterface<ICurve>(&curve, id));
    }
    EXPECT_EQ(97, object.GetBucketCount());
    for (int i = 0; i < 60; ++i)
    {
        snprintf(id, sizeof(id), "{%08X-0000-4000-8000-000000000000}", i);
        EXPECT_NE(nullptr, object.GetObject(id)) << i;
    }
}

TEST(DynamicObject, EveryDynamicObjectSharesOneTypeInfo)
{
    CDynamicObject a, b;
    const IRTTypeInfo& info = a.GetTypeInfo();
    EXPECT_EQ(&info, &b.GetTypeInfo());
    EXPECT_STREQ("CDynamicObject", info.GetName());
    EXPECT_STREQ("{333790A5-1B99-4191-9302-B44A3503D4E4}", info.GetId());

    // A separately built TTypeInfo is another object with the same texts, so its name and
    // identifier are compared as text and not by address.
    TTypeInfo<CDynamicObject> other;
    EXPECT_STREQ(info.GetName(), other.GetName());
    EXPECT_STREQ(info.GetId(), other.GetId());
}
