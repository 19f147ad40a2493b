/*
 * Maps one index onto two lists: with 3 functions in the first, index 2 stays there and index 3
 * becomes index 0 of the second.
 */
#include "Zephal/Math/ConstFunctionValuesMux.h"

#include "Zephal/Math/LibraryFunction.h"

namespace Zephal
{
namespace Math
{
const IFunction& CConstFunctionValuesMux::Get(int index) const
{
    const int firstCount = CountOf(m_First);
    if (m_First != nullptr && index < firstCount)
        return m_First->Get(index);
    if (m_Second == nullptr)
        return TFunction<&FunctionsLibrary::Identity>::Instance();
    return m_Second->Get(index - firstCount);
}
} // namespace Math
} // namespace Zephal
