/*
 * Instantiates the spline-table variant in this one translation unit and registers it with the
 * object factory as an IFunction.
 */
#include "Zephal/Math/DeprecatedCircularLUTFunction.h"

#include "Zephal/Runtime/ObjectsFactory.h"

namespace Zephal
{
namespace Math
{
template class TDeprecatedCircularLUTFunction<CConstrainedSplineLookupTable>;

namespace
{
const Runtime::TClassRegistration<CDeprecatedCircularLUTFunction, IFunction>
    s_DeprecatedCircularLUTFunctionRegistration;
} // namespace
} // namespace Math
} // namespace Zephal
