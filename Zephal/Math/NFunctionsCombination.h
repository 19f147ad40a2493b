#pragma once
// g(m1, m2): two members of one interface I combined by a function of two variables. One
// ownership flag covers the three members (1: the combination deletes them). Stored as the
// polymorphic members "func1", "func2" and "combineFunction". A member that cannot be read is
// replaced by CreateDefaultFunction (first and second member) or by an owned copy of the
// average (combining function); after DeSerialize the combination owns all three.
//
// Threads: nothing is locked; a function object is used by one thread at a time (another thread
// gets its own copy through Clone).

#include <typeinfo>

#include "Zephal/Core/ValueFactory.h"
#include "Zephal/Math/Function.h"
#include "Zephal/Math/LibraryFunction.h"
#include "Zephal/Math/MemberReader.h"

namespace Zephal
{
namespace Math
{
template <class I> class TNFunctionsCombination : public virtual I
{
public:
    // Members held with owned 0 are borrowed: they may be shared instances.
    TNFunctionsCombination(const I* func1, const I* func2, const IBinaryFunction* combineFunction,
                           int owned)
        : m_Func1(func1), m_Func2(func2), m_CombineFunction(combineFunction), m_Owned(owned)
    {
        FindAssignables();
    }

    // Every member is cloned; the copy owns its members.
    TNFunctionsCombination(const TNFunctionsCombination& other)
        : I(other), m_Func1(CloneOf(other.m_Func1)), m_Func2(CloneOf(other.m_Func2)),
          m_CombineFunction(CloneOf(other.m_CombineFunction)), m_Owned(1)
    {
        FindAssignables();
    }

    TNFunctionsCombination& operator=(const TNFunctionsCombination&) = delete;

    ~TNFunctionsCombination() override { DeleteMembers(); }

    bool Serialize(Serialization::IWriteDataStream& stream) const override
    {
        const bool first = WriteMember(stream, "func1", m_Func1);
        const bool second = WriteMember(stream, "func2", m_Func2);
        const bool combine = WriteMember(stream, "combineFunction", m_CombineFunction);
        return first && second && combine;
    }

    bool DeSerialize(const Serialization::IReadDataStream& stream) override
    {
        DeleteMembers();
        m_Func1 = nullptr;
        m_Func2 = nullptr;
        m_CombineFunction = nullptr;
        m_Owned = 1;

        I* func1 = nullptr;
        const bool firstRead = TMemberReader<I>::Read(stream, "func1", func1);
        m_Func1 = firstRead ? func1 : CreateDefaultFunction();

        I* func2 = nullptr;
        const bool secondRead = TMemberReader<I>::Read(stream, "func2", func2);
        m_Func2 = secondRead ? func2 : CreateDefaultFunction();

        IBinaryFunction* combine = nullptr;
        const bool combineRead =
            TMemberReader<IBinaryFunction>::Read(stream, "combineFunction", combine);
        m_CombineFunction = combineRead ? combine : DefaultCombineFunction();
        FindAssignables();
        return firstRead && secondRead && combineRead;
    }

    // The member put in place of a first or second member that cannot be read; the caller
    // owns it.
    virtual I* CreateDefaultFunction() const = 0;

    const I* GetFunc1() const { return m_Func1; }
    const I* GetFunc2() const { return m_Func2; }
    const IBinaryFunction* GetCombineFunction() const { return m_CombineFunction; }
    int GetOwnership() const { return m_Owned; }

    // Replaces the three members; the previous ones are deleted first when they were owned.
    void Set(const I* func1, const I* func2, const IBinaryFunction* combineFunction, int owned)
    {
        DeleteMembers();
        m_Func1 = func1;
        m_Func2 = func2;
        m_CombineFunction = combineFunction;
        m_Owned = owned;
        FindAssignables();
    }

protected:
    // Takes the other's members into this combination's own, in place, when this one owns its
    // members and each pair is of one class that takes values in place (a copy of a
    // combination of curves then refreshes without allocating). False, with nothing changed,
    // otherwise.
    bool AssignMembersFrom(const TNFunctionsCombination& other)
    {
        if (&other == this)
            return true;
        if (m_Owned != 1)
            return false;
        // Each member's assignable side was looked up when the member came.
        if (!CanAssign(m_Func1, m_Assignable1, other.m_Func1) ||
            !CanAssign(m_Func2, m_Assignable2, other.m_Func2) ||
            !CanAssign(m_CombineFunction, m_AssignableCombine, other.m_CombineFunction))
            return false;
        AssignMember(m_Assignable1, other.m_Func1);
        AssignMember(m_Assignable2, other.m_Func2);
        AssignMember(m_AssignableCombine, other.m_CombineFunction);
        return true;
    }

    // The combining function's value of (first, second); a missing combining function counts
    // as the average, so that evaluation never meets a null member.
    float Combine(float first, float second) const
    {
        if (m_CombineFunction == nullptr)
            return FunctionsLibrary::Average(first, second);
        return m_CombineFunction->Evaluate(first, second);
    }

    const I* m_Func1;
    const I* m_Func2;
    const IBinaryFunction* m_CombineFunction;
    int m_Owned;

private:
    // The members' assignable sides (FindAssignables), kept with the members.
    Core::TIAssignable<I>* m_Assignable1 = nullptr;
    Core::TIAssignable<I>* m_Assignable2 = nullptr;
    Core::TIAssignable<IBinaryFunction>* m_AssignableCombine = nullptr;

    static IBinaryFunction* DefaultCombineFunction()
    {
        return TBinaryFunction<&FunctionsLibrary::Average>::Instance().Clone();
    }

    // Objects of one class that take values in place succeed in AssignFrom; assignable is the
    // target's assignable side (null for a member that has none, or no member).
    template <class T>
    static bool CanAssign(const T* target, const Core::TIAssignable<T>* assignable, const T* source)
    {
        if (target == nullptr || source == nullptr)
            return target == source;
        return assignable != nullptr && typeid(*target) == typeid(*source);
    }
    // The side of a member that takes values in place, or null: a cast across its bases, made
    // when the member comes rather than at each assignment.
    template <class T> static Core::TIAssignable<T>* AssignableOf(const T* member)
    {
        return member != nullptr ? dynamic_cast<Core::TIAssignable<T>*>(const_cast<T*>(member))
                                 : nullptr;
    }
    void FindAssignables()
    {
        m_Assignable1 = AssignableOf(m_Func1);
        m_Assignable2 = AssignableOf(m_Func2);
        m_AssignableCombine = AssignableOf(m_CombineFunction);
    }
    // An owned member through the assignable side CanAssign found.
    template <class T> static void AssignMember(Core::TIAssignable<T>* target, const T* source)
    {
        if (target != nullptr)
            target->AssignFrom(*source);
    }

    template <class T> static T* CloneOf(const T* member)
    {
        return member != nullptr ? member->Clone() : nullptr;
    }

    void DeleteMembers()
    {
        if (m_Owned != 1)
            return;
        delete m_Func1;
        delete m_Func2;
        delete m_CombineFunction;
    }
};
} // namespace Math
} // namespace Zephal
