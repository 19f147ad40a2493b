#pragma once
// g(f1(x), f2(x)) and g(f1(x, y), f2(x, y)): two functions combined point by point by a
// function of two variables, f1 giving the left operand. A function member that cannot be read
// becomes an owned copy of the identity (one variable) or of the average (two variables).
//
// Threads: nothing is locked; a function object is used by one thread at a time (another thread
// gets its own copy through Clone).

#include "Zephal/Math/NFunctionsCombination.h"

namespace Zephal
{
namespace Math
{
class CFunctionsCombination : public TNFunctionsCombination<IFunction>,
                              public virtual Core::TIAssignable<IFunction>
{
public:
    static const char* GetClassId() { return Runtime::ClassIds::kCFunctionsCombination; }

    // The state of an object created by class identifier: the shared identity twice combined
    // by the shared average, all borrowed; it evaluates to x.
    CFunctionsCombination();
    CFunctionsCombination(const IFunction* func1, const IFunction* func2,
                          const IBinaryFunction* combineFunction, int owned);
    CFunctionsCombination(const CFunctionsCombination& other) = default;

    ~CFunctionsCombination() override {}
    const char* GetTypeId() const override { return GetClassId(); }
    float Evaluate(float x) const override;
    IFunction* Clone() const override { return new CFunctionsCombination(*this); }
    // A combination of this class whose members this one can take in place (it owns its
    // members, as every copy does, and each pair is of one class that takes values in place).
    bool AssignFrom(const IFunction& source) override;
    IFunction* CreateDefaultFunction() const override;
};

class CBinaryFunctionsCombination : public TNFunctionsCombination<IBinaryFunction>
{
public:
    static const char* GetClassId() { return Runtime::ClassIds::kCBinaryFunctionsCombination; }

    // The state of an object created by class identifier: the shared average three times, all
    // borrowed; it evaluates to (x + y) / 2.
    CBinaryFunctionsCombination();
    CBinaryFunctionsCombination(const IBinaryFunction* func1, const IBinaryFunction* func2,
                                const IBinaryFunction* combineFunction, int owned);
    CBinaryFunctionsCombination(const CBinaryFunctionsCombination& other) = default;

    ~CBinaryFunctionsCombination() override {}
    const char* GetTypeId() const override { return GetClassId(); }
    float Evaluate(float x, float y) const override;
    IBinaryFunction* Clone() const override { return new CBinaryFunctionsCombination(*this); }
    IBinaryFunction* CreateDefaultFunction() const override;
};
} // namespace Math
} // namespace Zephal
