#pragma once
// A chain of functions of one variable applied one after the other: f_n(...f_2(f_1(x))), item 0
// applied first. Empty items are skipped; with no items the chain is the identity.
//
// Threads: nothing is locked; a function object is used by one thread at a time (another thread
// gets its own copy through Clone).

#include "Zephal/Math/NFunctionsAggregate.h"

namespace Zephal
{
namespace Math
{
class CFunctionsComposition : public TNFunctionsAggregate<IFunction>
{
public:
    static const char* GetClassId() { return Runtime::ClassIds::kCFunctionsComposition; }

    // count empty items with the ownership flag owned; by class identifier: no item, flag 0.
    explicit CFunctionsComposition(int count = 0, int owned = 0)
        : TNFunctionsAggregate<IFunction>(count, owned)
    {
    }
    CFunctionsComposition(const CFunctionsComposition& other) = default;

    ~CFunctionsComposition() override {}
    const char* GetTypeId() const override { return GetClassId(); }
    float Evaluate(float x) const override;
    IFunction* Clone() const override { return CloneAggregate(); }
    TNFunctionsAggregate<IFunction>* CloneAggregate() const override
    {
        return new CFunctionsComposition(*this);
    }
};
} // namespace Math
} // namespace Zephal
