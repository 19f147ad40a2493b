#pragma once
// An n-ary operation over functions of one variable: at x it folds the items' values with one
// library function of two variables, left to right. No items give 0; an empty first item
// counts as 0 and later empty items are skipped. Sum, Difference, Product and Division are
// registered by class identifier.
//
// Threads: nothing is locked; a function object is used by one thread at a time (another thread
// gets its own copy through Clone).

#include "Zephal/Math/LibraryFunction.h"
#include "Zephal/Math/NFunctionsAggregate.h"

namespace Zephal
{
namespace Math
{
template <BinaryLibraryFunction Op> struct TFunctionsOperationTraits;

template <BinaryLibraryFunction Op>
class TFunctionsOperation : public TNFunctionsAggregate<IFunction>
{
public:
    static const char* GetClassId() { return TFunctionsOperationTraits<Op>::kClassId; }

    // count empty items with the ownership flag owned; by class identifier: no item, flag 0.
    explicit TFunctionsOperation(int count = 0, int owned = 0)
        : TNFunctionsAggregate<IFunction>(count, owned)
    {
    }
    TFunctionsOperation(const TFunctionsOperation& other) = default;

    ~TFunctionsOperation() override {}
    const char* GetTypeId() const override { return GetClassId(); }

    float Evaluate(float x) const override
    {
        const int count = m_Items.GetSize();
        if (count <= 0)
            return 0.0f;
        float result = m_Items[0] != nullptr ? m_Items[0]->Evaluate(x) : 0.0f;
        for (int i = 1; i < count; ++i)
        {
            if (m_Items[i] != nullptr)
                result = Op(result, m_Items[i]->Evaluate(x));
        }
        return result;
    }

    IFunction* Clone() const override { return new TFunctionsOperation(*this); }
    TNFunctionsAggregate<IFunction>* CloneAggregate() const override
    {
        return new TFunctionsOperation(*this);
    }
};

template <> struct TFunctionsOperationTraits<&FunctionsLibrary::Sum>
{
    static constexpr const char* kClassId = Runtime::ClassIds::kTFunctionsOperationSum;
};
template <> struct TFunctionsOperationTraits<&FunctionsLibrary::Difference>
{
    static constexpr const char* kClassId = Runtime::ClassIds::kTFunctionsOperationDifference;
};
template <> struct TFunctionsOperationTraits<&FunctionsLibrary::Product>
{
    static constexpr const char* kClassId = Runtime::ClassIds::kTFunctionsOperationProduct;
};
template <> struct TFunctionsOperationTraits<&FunctionsLibrary::Division>
{
    static constexpr const char* kClassId = Runtime::ClassIds::kTFunctionsOperationDivision;
};
} // namespace Math
} // namespace Zephal
