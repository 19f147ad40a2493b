/*
 * Checks who deletes an object held by TOwnership or TOwnershipWithClone. The held type counts its
 * live instances and clones in static counters, so a leak shows as a count that is too high and an
 * extra delete as one too low. The tests go through destruction, reassignment, release, moving,
 * deletion through the base interfaces and copying by clone.
 */
#include "Zephal/Core/Ownership.h"

#include <gtest/gtest.h>

#include <utility>

using Zephal::Core::IDestroy;
using Zephal::Core::IVoid;
using Zephal::Core::TOwnership;
using Zephal::Core::TOwnershipWithClone;

namespace
{
// Counts its live instances so that tests see every delete.
class CTracked
{
public:
    explicit CTracked(int value = 0) : m_Value(value) { ++s_Live; }
    // Written out because the implicit copy would not count itself, while the destructor still
    // would, and the balance would go wrong.
    CTracked(const CTracked& other) : m_Value(other.m_Value) { ++s_Live; }
    virtual ~CTracked() { --s_Live; }

    CTracked* Clone() const
    {
        ++s_Clones;
        return new CTracked(*this);
    }

    int m_Value;
    static int s_Live;
    static int s_Clones;
};
int CTracked::s_Live = 0;
int CTracked::s_Clones = 0;

class OwnershipTest : public ::testing::Test
{
protected:
    // The counters are static and shared by the tests, so each test starts them again from zero.
    void SetUp() override
    {
        CTracked::s_Live = 0;
        CTracked::s_Clones = 0;
    }
    // Runs after the test body has returned, so its local objects are already gone and the balance
    // must be 0.
    void TearDown() override { EXPECT_EQ(0, CTracked::s_Live) << "leaked or over-deleted"; }
};
} // namespace

TEST_F(OwnershipTest, DestructionDeletesOnlyWithFlagOne)
{
    CTracked kept(1);
    // Only the exact value 1 means owning; 2 and -1 are stored as given but delete nothing. The
    // object is a local, so a delete here would be an error.
    for (int flag : {0, 2, -1})
    {
        {
            TOwnership<CTracked> holder(&kept, flag);
            EXPECT_EQ(&kept, holder.Get());
            EXPECT_EQ(flag, holder.GetOwnership());
        }
        EXPECT_EQ(1, CTracked::s_Live) << "flag " << flag;
    }
    {
        TOwnership<CTracked> holder(new CTracked(2), 1);
        EXPECT_EQ(2, CTracked::s_Live);
    }
    EXPECT_EQ(1, CTracked::s_Live);
    {
        TOwnership<CTracked> empty(nullptr, 1); // a null pointer is left alone
        TOwnership<CTracked> defaulted;
        EXPECT_EQ(nullptr, defaulted.Get());
        EXPECT_EQ(0, defaulted.GetOwnership());
    }
}

TEST_F(OwnershipTest, ReassignDeletesTheOldOwnedObject)
{
    TOwnership<CTracked> holder(new CTracked(1), 1);
    // The old flag decides the fate of the old object: it was 1, so the first object is deleted.
    // The new 0 applies to the second one.
    holder.Set(new CTracked(2), 0);
    EXPECT_EQ(1, CTracked::s_Live); // the first one went
    CTracked* second = holder.Get();
    EXPECT_EQ(2, second->m_Value);
    holder.Set(nullptr, 1); // not owned: survives
    EXPECT_EQ(1, CTracked::s_Live);
    delete second;

    // Setting the object already held only changes the flag.
    CTracked* third = new CTracked(3);
    holder.Set(third, 1);
    // Holding the same pointer again must not delete it first, or the holder would be left with a
    // dead object.
    holder.Set(third, 1);
    EXPECT_EQ(1, CTracked::s_Live);
    EXPECT_EQ(third, holder.Get());
    // The flag can be read and replaced.
    holder.SetOwnership(0);
    // With the flag at 0, Reset drops the pointer without deleting it, then puts the flag back to
    // 1. The test therefore deletes third itself.
    holder.Reset();
    EXPECT_EQ(nullptr, holder.Get());
    EXPECT_EQ(1, holder.GetOwnership());
    EXPECT_EQ(1, CTracked::s_Live);
    delete third;
}

TEST_F(OwnershipTest, ResetAndRelease)
{
    TOwnership<CTracked> holder(new CTracked(1), 1);
    holder.Reset();
    EXPECT_EQ(0, CTracked::s_Live);
    EXPECT_EQ(nullptr, holder.Get());
    EXPECT_EQ(1, holder.GetOwnership());

    holder.Set(new CTracked(2), 1);
    // Unlike Reset, Release hands the object over alive, and the caller has to delete it.
    CTracked* released = holder.Release();
    EXPECT_EQ(nullptr, holder.Get());
    EXPECT_EQ(1, holder.GetOwnership());
    EXPECT_EQ(1, CTracked::s_Live);
    delete released;
}

TEST_F(OwnershipTest, MoveTransfersOwnership)
{
    TOwnership<CTracked> first(new CTracked(1), 1);
    TOwnership<CTracked> second(std::move(first));
    EXPECT_EQ(nullptr, first.Get());
    EXPECT_EQ(1, second.Get()->m_Value);
    TOwnership<CTracked> third(new CTracked(3), 1);
    third = std::move(second); // deletes the 3
    EXPECT_EQ(1, CTracked::s_Live);
    EXPECT_EQ(1, third.Get()->m_Value);
}

TEST_F(OwnershipTest, DeletedThroughIVoidAndIDestroy)
{
    CTracked* object = new CTracked(5);
    IVoid* holder = new TOwnership<CTracked>(object, 1);
    EXPECT_EQ(object, static_cast<CTracked*>(holder->GetVoid()));
    // Deleting through the base interface must reach the holder's own destructor, which then
    // deletes the object it owns.
    IDestroy* asDestroy = holder;
    delete asDestroy;
    EXPECT_EQ(0, CTracked::s_Live);

    CTracked kept(6);
    IVoid* notOwning = new TOwnership<const CTracked>(&kept, 0);
    EXPECT_EQ(&kept, static_cast<const CTracked*>(notOwning->GetVoid()));
    delete notOwning;
    EXPECT_EQ(1, CTracked::s_Live);
}

TEST_F(OwnershipTest, CloneVariantClonesOnCopy)
{
    CTracked shared(7);
    // The source only borrows its object, yet a copy of it owns a clone: the flag is not copied
    // along.
    TOwnershipWithClone<const CTracked> borrowed(&shared, 0);
    {
        TOwnershipWithClone<const CTracked> copy(borrowed);
        EXPECT_EQ(1, CTracked::s_Clones);
        EXPECT_NE(&shared, copy.Get());
        EXPECT_EQ(7, copy.Get()->m_Value);
        EXPECT_EQ(1, copy.GetOwnership()); // every copy owns its own
        EXPECT_EQ(2, CTracked::s_Live);
    }
    EXPECT_EQ(1, CTracked::s_Live);

    TOwnershipWithClone<const CTracked> owned(new CTracked(8), 1);
    owned = borrowed; // deletes the 8, holds a clone of the 7
    // The two live objects are shared and the clone; the 8 has been deleted.
    EXPECT_EQ(2, CTracked::s_Live);
    EXPECT_EQ(7, owned.Get()->m_Value);
    EXPECT_NE(&shared, owned.Get());
    owned = owned; // self-assignment keeps the object
    EXPECT_EQ(7, owned.Get()->m_Value);

    TOwnershipWithClone<const CTracked> empty;
    TOwnershipWithClone<const CTracked> emptyCopy(empty);
    EXPECT_EQ(nullptr, emptyCopy.Get());

    // SetClone leaves the argument with the caller and replaces the held clone by a new one, so
    // the count stays at 2. Null just drops the clone.
    owned.SetClone(&shared);
    EXPECT_EQ(2, CTracked::s_Live);
    EXPECT_NE(&shared, owned.Get());
    owned.SetClone(nullptr);
    EXPECT_EQ(1, CTracked::s_Live);
}
