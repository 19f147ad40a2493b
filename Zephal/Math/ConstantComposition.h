#pragma once
// A constant whose value is a function applied to another constant: f(c). Stored as the
// polymorphic members "function" and "constFunction". A member that cannot be read is replaced
// by its default: the shared identity (borrowed) for the function, an owned constant 0 for the
// constant.
//
// Threads: nothing is locked; a function object is used by one thread at a time (another thread
// gets its own copy through Clone).

#include "Zephal/Core/Ownership.h"
#include "Zephal/Math/Function.h"

namespace Zephal
{
namespace Math
{
class CConstantComposition : public virtual IConstant
{
public:
    static const char* GetClassId() { return Runtime::ClassIds::kCConstantComposition; }

    // The state of an object created by class identifier: an owned copy of the identity over
    // an owned constant 0.
    CConstantComposition();
    // Both members take the ownership flag owned.
    CConstantComposition(IFunction* function, IConstant* constant, int owned);
    // Every member that is not null is cloned and owned.
    CConstantComposition(const CConstantComposition& other) = default;
    CConstantComposition& operator=(const CConstantComposition&) = delete;

    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    // Members are destroyed in reverse order: the constant first, then the function.
    ~CConstantComposition() override {}
    const char* GetTypeId() const override { return GetClassId(); }
    float GetValue() const override;
    IConstant* Clone() const override { return new CConstantComposition(*this); }
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

    const IFunction* GetFunction() const { return m_Function.Get(); }
    const IConstant* GetConstant() const { return m_Constant.Get(); }

private:
    Core::TOwnershipWithClone<const IFunction> m_Function;
    Core::TOwnershipWithClone<const IConstant> m_Constant;
};
} // namespace Math
} // namespace Zephal
