/*
 * Evaluates a chain by feeding each result into the next item, and registers the class for
 * creation by identifier.
 */
#include "Zephal/Math/FunctionsComposition.h"

#include "Zephal/Runtime/ObjectsFactory.h"

namespace Zephal
{
namespace Math
{
namespace
{
const Runtime::TClassRegistration<CFunctionsComposition, IFunction>
    s_FunctionsCompositionRegistration;
} // namespace

float CFunctionsComposition::Evaluate(float x) const
{
    float value = x;
    const int count = m_Items.GetSize();
    for (int i = 0; i < count; ++i)
    {
        // Square, an empty item, then negate: 3 becomes 9, stays 9, ends as -9.
        if (m_Items[i] != nullptr)
            value = m_Items[i]->Evaluate(value);
    }
    return value;
}
} // namespace Math
} // namespace Zephal
