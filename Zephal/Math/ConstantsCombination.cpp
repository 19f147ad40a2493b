/*
 * Combines the values of two constants into one through the function held by the base class, and
 * supplies that base with its default operand.
 */
#include "Zephal/Math/ConstantsCombination.h"

#include "Zephal/Math/Constant.h"
#include "Zephal/Runtime/ObjectsFactory.h"

namespace Zephal
{
namespace Math
{
namespace
{
const Runtime::TClassRegistration<CConstantsCombination, IConstant>
    s_ConstantsCombinationRegistration;
} // namespace

// One flag covers all three members, so the average has to be a clone: with 1, the shared instance
// would be deleted along with this object.
CConstantsCombination::CConstantsCombination()
    : TNFunctionsCombination<IConstant>(
          new CConstant(0.0f), new CConstant(0.0f),
          TBinaryFunction<&FunctionsLibrary::Average>::Instance().Clone(), 1)
{
}

CConstantsCombination::CConstantsCombination(const IConstant* func1, const IConstant* func2,
                                             const IBinaryFunction* combineFunction, int owned)
    : TNFunctionsCombination<IConstant>(func1, func2, combineFunction, owned)
{
}

float CConstantsCombination::GetValue() const
{
    // A null operand counts as 0, and the order matters for a combining function that is not
    // symmetric.
    const float first = m_Func1 != nullptr ? m_Func1->GetValue() : 0.0f;
    const float second = m_Func2 != nullptr ? m_Func2->GetValue() : 0.0f;
    return Combine(first, second);
}

IConstant* CConstantsCombination::CreateDefaultFunction() const
{
    return new CConstant(0.0f);
}
} // namespace Math
} // namespace Zephal
