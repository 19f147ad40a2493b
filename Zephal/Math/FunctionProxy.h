#pragma once
// A holder of one replaceable function that evaluates it. A proxy never holds null: where it
// would, it borrows the shared default (the identity for one variable, the average for two).
// Stored as the polymorphic member "value".
//
// Threads: nothing is locked; a function object is used by one thread at a time (another thread
// gets its own copy through Clone).

#include "Zephal/Core/Ownership.h"
#include "Zephal/Math/Function.h"

namespace Zephal
{
namespace Math
{
class CFunctionProxy : public virtual IFunction
{
public:
    static const char* GetClassId() { return Runtime::ClassIds::kCFunctionProxy; }

    // Holds function with the flag owned; null holds the shared identity, borrowed.
    explicit CFunctionProxy(const IFunction* function = nullptr, int owned = 0);
    // The held function is cloned and owned.
    CFunctionProxy(const CFunctionProxy& other) = default;
    CFunctionProxy& operator=(const CFunctionProxy&) = delete;

    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    ~CFunctionProxy() override {}
    const char* GetTypeId() const override { return GetClassId(); }
    float Evaluate(float x) const override { return m_Value.Get()->Evaluate(x); }
    IFunction* Clone() const override { return new CFunctionProxy(*this); }
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

    // Replaces the held function; the previous one is deleted first when it was owned. Null
    // holds the shared identity, borrowed.
    void SetFunction(const IFunction* function, int owned);
    const IFunction& GetFunction() const { return *m_Value.Get(); }
    int GetOwnership() const { return m_Value.GetOwnership(); }

private:
    Core::TOwnershipWithClone<const IFunction> m_Value;
};

class CBinaryFunctionProxy : public virtual IBinaryFunction
{
public:
    static const char* GetClassId() { return Runtime::ClassIds::kCBinaryFunctionProxy; }

    // Holds function with the flag owned; null holds the shared average, borrowed.
    explicit CBinaryFunctionProxy(const IBinaryFunction* function = nullptr, int owned = 0);
    CBinaryFunctionProxy(const CBinaryFunctionProxy& other) = default;
    CBinaryFunctionProxy& operator=(const CBinaryFunctionProxy&) = delete;

    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    ~CBinaryFunctionProxy() override {}
    const char* GetTypeId() const override { return GetClassId(); }
    float Evaluate(float x, float y) const override { return m_Value.Get()->Evaluate(x, y); }
    IBinaryFunction* Clone() const override { return new CBinaryFunctionProxy(*this); }
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

    void SetFunction(const IBinaryFunction* function, int owned);
    const IBinaryFunction& GetFunction() const { return *m_Value.Get(); }
    int GetOwnership() const { return m_Value.GetOwnership(); }

private:
    Core::TOwnershipWithClone<const IBinaryFunction> m_Value;
};
} // namespace Math
} // namespace Zephal
