#pragma once
// f(g(x, y)): a function of one variable applied to a function of two variables. Stored as the
// polymorphic members "function" (outer) and "binaryFunction" (inner). A member that cannot be
// read is replaced by the shared identity (outer) or the shared average (inner), borrowed.
//
// Threads: nothing is locked; a function object is used by one thread at a time (another thread
// gets its own copy through Clone).

#include "Zephal/Core/Ownership.h"
#include "Zephal/Math/Function.h"

namespace Zephal
{
namespace Math
{
class CBinaryFunctionComposition : public virtual IBinaryFunction
{
public:
    static const char* GetClassId() { return Runtime::ClassIds::kCBinaryFunctionComposition; }

    // The state of an object created by class identifier: the shared identity over the shared
    // average, both borrowed.
    CBinaryFunctionComposition();
    // Both members take the ownership flag owned.
    CBinaryFunctionComposition(const IFunction* outer, const IBinaryFunction* inner, int owned);
    // Every member that is not null is cloned and owned.
    CBinaryFunctionComposition(const CBinaryFunctionComposition& other) = default;
    CBinaryFunctionComposition& operator=(const CBinaryFunctionComposition&) = delete;

    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    // Members are destroyed in reverse order: the inner function first, then the outer.
    ~CBinaryFunctionComposition() override {}
    const char* GetTypeId() const override { return GetClassId(); }
    float Evaluate(float x, float y) const override;
    IBinaryFunction* Clone() const override { return new CBinaryFunctionComposition(*this); }
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

    const IFunction* GetOuter() const { return m_Outer.Get(); }
    const IBinaryFunction* GetInner() const { return m_Inner.Get(); }

private:
    Core::TOwnershipWithClone<const IFunction> m_Outer;
    Core::TOwnershipWithClone<const IBinaryFunction> m_Inner;
};
} // namespace Math
} // namespace Zephal
