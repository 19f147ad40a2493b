/*
 * Evaluates two functions at the same point and passes both results to the inherited Combine, once
 * for one variable and once for two. The default constructors borrow the shared library instances
 * with flag 0, whereas CreateDefaultFunction gives a fresh clone. The one-variable class can also
 * take over the members of another object in place through AssignFrom.
 */
#include "Zephal/Math/FunctionsCombination.h"

#include <typeinfo>

#include "Zephal/Runtime/ObjectsFactory.h"

namespace Zephal
{
namespace Math
{
namespace
{
const Runtime::TClassRegistration<CBinaryFunctionsCombination, IBinaryFunction>
    s_binaryCombinationRegistration;
const Runtime::TClassRegistration<CFunctionsCombination, IFunction>
    s_FunctionsCombinationRegistration;

const IFunction* SharedIdentity()
{
    return &TFunction<&FunctionsLibrary::Identity>::Instance();
}

const IBinaryFunction* SharedAverage()
{
    return &TBinaryFunction<&FunctionsLibrary::Average>::Instance();
}
} // namespace

CFunctionsCombination::CFunctionsCombination()
    : TNFunctionsCombination<IFunction>(SharedIdentity(), SharedIdentity(), SharedAverage(), 0)
{
}

CFunctionsCombination::CFunctionsCombination(const IFunction* func1, const IFunction* func2,
                                             const IBinaryFunction* combineFunction, int owned)
    : TNFunctionsCombination<IFunction>(func1, func2, combineFunction, owned)
{
}

bool CFunctionsCombination::AssignFrom(const IFunction& source)
{
    // The exact classes are compared, so an object of a derived class is refused as well. The cast
    // below depends on this test: dynamic_cast to const void* gives the start of the most derived
    // object, which is known to be a CFunctionsCombination only when the types match.
    if (typeid(source) != typeid(*this))
        return false;
    // Of this very class: the whole object is one, reached without a search of the bases.
    return AssignMembersFrom(
        *static_cast<const CFunctionsCombination*>(dynamic_cast<const void*>(&source)));
}

float CFunctionsCombination::Evaluate(float x) const
{
    // A missing member counts as the identity.
    const float first = m_Func1 != nullptr ? m_Func1->Evaluate(x) : x;
    const float second = m_Func2 != nullptr ? m_Func2->Evaluate(x) : x;
    // With a squaring first function, no second one and the average as combiner, x = 3 gives 9 and
    // 3, hence 6.
    return Combine(first, second);
}

IFunction* CFunctionsCombination::CreateDefaultFunction() const
{
    // A clone, because the caller owns the result and the shared instance must not be deleted.
    return SharedIdentity()->Clone();
}

CBinaryFunctionsCombination::CBinaryFunctionsCombination()
    : TNFunctionsCombination<IBinaryFunction>(SharedAverage(), SharedAverage(), SharedAverage(), 0)
{
}

CBinaryFunctionsCombination::CBinaryFunctionsCombination(const IBinaryFunction* func1,
                                                         const IBinaryFunction* func2,
                                                         const IBinaryFunction* combineFunction,
                                                         int owned)
    : TNFunctionsCombination<IBinaryFunction>(func1, func2, combineFunction, owned)
{
}

float CBinaryFunctionsCombination::Evaluate(float x, float y) const
{
    // A missing member counts as the average.
    const float first =
        m_Func1 != nullptr ? m_Func1->Evaluate(x, y) : FunctionsLibrary::Average(x, y);
    const float second =
        m_Func2 != nullptr ? m_Func2->Evaluate(x, y) : FunctionsLibrary::Average(x, y);
    // With the product first, no second function and the average as combiner, (2, 6) gives 12 and
    // 4, hence 8.
    return Combine(first, second);
}

IBinaryFunction* CBinaryFunctionsCombination::CreateDefaultFunction() const
{
    return SharedAverage()->Clone();
}
} // namespace Math
} // namespace Zephal
