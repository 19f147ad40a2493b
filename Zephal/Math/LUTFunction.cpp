/*
 * Instantiates the lookup-table function for the three interpolation policies and registers each
 * under IFunction through static objects.
 */
#include "Zephal/Math/LUTFunction.h"

#include "Zephal/Runtime/ObjectsFactory.h"

namespace Zephal
{
namespace Math
{
// Explicit instantiation compiles every member here, used or not.
template class TLUTFunction<CNearestLookupTable>;
template class TLUTFunction<CLinearLookupTable>;
template class TLUTFunction<CConstrainedSplineLookupTable>;

namespace
{
const Runtime::TClassRegistration<CNearestLUTFunction, IFunction> s_nearestRegistration;
const Runtime::TClassRegistration<CLinearLUTFunction, IFunction> s_linearRegistration;
const Runtime::TClassRegistration<CConstrainedSplineLUTFunction, IFunction> s_splineRegistration;
} // namespace
} // namespace Math
} // namespace Zephal
