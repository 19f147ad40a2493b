#pragma once
// g(m1, m2): two members of one interface I combined by a function of two variables. One
// ownership flag covers the three members (1: the combination deletes them). Stored as the
// polymorphic members "func1", "func2" and "combineFunction". A member that cannot be read is
// replaced by CreateDefaultFunction (first and second member) or by an owned copy of the
// average (combining function); after DeSerialize the combination owns all three.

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
        : m_func1(func1), m_func2(func2), m_combineFunction(combineFunction), m_owned(owned)
    {
    }

    // Every member is cloned; the copy owns its members.
    TNFunctionsCombination(const TNFunctionsCombination& other)
        : I(other), m_func1(CloneOf(other.m_func1)), m_func2(CloneOf(other.m_func2)),
          m_combineFunction(CloneOf(other.m_combineFunction)), m_owned(1)
    {
    }

    TNFunctionsCombination& operator=(const TNFunctionsCombination&) = delete;

    ~TNFunctionsCombination() override { DeleteMembers(); }

    bool Serialize(Serialization::IWriteDataStream& stream) const override
    {
        const bool first = WriteMember(stream, "func1", m_func1);
        const bool second = WriteMember(stream, "func2", m_func2);
        const bool combine = WriteMember(stream, "combineFunction", m_combineFunction);
        return first && second && combine;
    }

    bool DeSerialize(const Serialization::IReadDataStream& stream) override
    {
        DeleteMembers();
        m_func1 = nullptr;
        m_func2 = nullptr;
        m_combineFunction = nullptr;
        m_owned = 1;

        I* func1 = nullptr;
        const bool firstRead = TMemberReader<I>::Read(stream, "func1", func1);
        m_func1 = firstRead ? func1 : CreateDefaultFunction();

        I* func2 = nullptr;
        const bool secondRead = TMemberReader<I>::Read(stream, "func2", func2);
        m_func2 = secondRead ? func2 : CreateDefaultFunction();

        IBinaryFunction* combine = nullptr;
        const bool combineRead =
            TMemberReader<IBinaryFunction>::Read(stream, "combineFunction", combine);
        m_combineFunction = combineRead ? combine : DefaultCombineFunction();
        return firstRead && secondRead && combineRead;
    }

    // The member put in place of a first or second member that cannot be read; the caller
    // owns it.
    virtual I* CreateDefaultFunction() const = 0;

    const I* GetFunc1() const { return m_func1; }
    const I* GetFunc2() const { return m_func2; }
    const IBinaryFunction* GetCombineFunction() const { return m_combineFunction; }
    int GetOwnership() const { return m_owned; }

    // Replaces the three members; the previous ones are deleted first when they were owned.
    void Set(const I* func1, const I* func2, const IBinaryFunction* combineFunction, int owned)
    {
        DeleteMembers();
        m_func1 = func1;
        m_func2 = func2;
        m_combineFunction = combineFunction;
        m_owned = owned;
    }

protected:
    // The combining function's value of (first, second); a missing combining function counts
    // as the average, so that evaluation never meets a null member.
    float Combine(float first, float second) const
    {
        if (m_combineFunction == nullptr)
            return FunctionsLibrary::Average(first, second);
        return m_combineFunction->Evaluate(first, second);
    }

    const I* m_func1;
    const I* m_func2;
    const IBinaryFunction* m_combineFunction;
    int m_owned;

private:
    static IBinaryFunction* DefaultCombineFunction()
    {
        return TBinaryFunction<&FunctionsLibrary::Average>::Instance().Clone();
    }

    template <class T> static T* CloneOf(const T* member)
    {
        return member != nullptr ? member->Clone() : nullptr;
    }

    void DeleteMembers()
    {
        if (m_owned != 1)
            return;
        delete m_func1;
        delete m_func2;
        delete m_combineFunction;
    }
};
} // namespace Math
} // namespace Zephal
