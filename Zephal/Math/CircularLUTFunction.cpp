/*
 * Instantiates the rotated lookup-table function for the constrained-spline table and registers it
 * as a function class.
 */
#include "Zephal/Math/CircularLUTFunction.h"

#include "Zephal/Runtime/ObjectsFactory.h"

namespace Zephal
{
namespace Math
{
template class TCircularLUTFunction<CConstrainedSplineLookupTable>;

namespace
{
const Runtime::TClassRegistration<CCircularLUTFunction, IFunction>
    s_CircularLUTFunctionRegistration;
} // namespace
} // namespace Math
} // namespace Zephal
