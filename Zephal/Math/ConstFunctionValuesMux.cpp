#include "Zephal/Math/ConstFunctionValuesMux.h"

#include "Zephal/Math/LibraryFunction.h"

namespace Zephal
{
namespace Math
{
const IFunction& CConstFunctionValuesMux::Get(int index) const
{
    const int firstCount = CountOf(m_first);
    if (m_first != nullptr && index < firstCount)
        return m_first->Get(index);
    if (m_second == nullptr)
        return TFunction<&FunctionsLibrary::Identity>::Instance();
    return m_second->Get(index - firstCount);
}
} // namespace Math
} // namespace Zephal
