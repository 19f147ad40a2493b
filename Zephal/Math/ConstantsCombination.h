#pragma once
// A constant whose value combines two constants with a function of two variables: g(c1, c2),
// the first constant being the left operand. A constant that cannot be read becomes an owned
// constant 0.
//
// Threads: nothing is locked; a function object is used by one thread at a time (another thread
// gets its own copy through Clone).

#include "Zephal/Math/NFunctionsCombination.h"

namespace Zephal
{
namespace Math
{
class CConstantsCombination : public TNFunctionsCombination<IConstant>
{
public:
    static const char* GetClassId() { return Runtime::ClassIds::kCConstantsCombination; }

    // The state of an object created by class identifier: two owned constants 0 combined by an
    // owned copy of the average; its value is 0.
    CConstantsCombination();
    CConstantsCombination(const IConstant* func1, const IConstant* func2,
                          const IBinaryFunction* combineFunction, int owned);
    CConstantsCombination(const CConstantsCombination& other) = default;

    ~CConstantsCombination() override {}
    const char* GetTypeId() const override { return GetClassId(); }
    float GetValue() const override;
    IConstant* Clone() const override { return new CConstantsCombination(*this); }
    IConstant* CreateDefaultFunction() const override;
};
} // namespace Math
} // namespace Zephal
