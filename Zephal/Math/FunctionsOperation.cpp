/*
 * Registers the difference, product, division and sum forms of TFunctionsOperation as IFunction
 * classes; each instantiation is a distinct class, so each has a registration object of its own.
 */
#include "Zephal/Math/FunctionsOperation.h"

#include "Zephal/Runtime/ObjectsFactory.h"

namespace Zephal
{
namespace Math
{
namespace
{
namespace FL = FunctionsLibrary;
const Runtime::TClassRegistration<TFunctionsOperation<&FL::Difference>, IFunction>
    s_differenceRegistration;
const Runtime::TClassRegistration<TFunctionsOperation<&FL::Product>, IFunction>
    s_productRegistration;
const Runtime::TClassRegistration<TFunctionsOperation<&FL::Division>, IFunction>
    s_divisionRegistration;
const Runtime::TClassRegistration<TFunctionsOperation<&FL::Sum>, IFunction> s_sumRegistration;
} // namespace
} // namespace Math
} // namespace Zephal
