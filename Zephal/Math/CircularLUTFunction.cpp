#include "Zephal/Math/CircularLUTFunction.h"

#include "Zephal/Runtime/ObjectsFactory.h"

namespace Zephal
{
namespace Math
{
template class TCircularLUTFunction<CConstrainedSplineLookupTable>;

namespace
{
const Runtime::TClassRegistration<CCircularLUTFunction, IFunction> s_registration;
} // namespace
} // namespace Math
} // namespace Zephal
