/*
 * Registers the library function objects, two-argument ones under IBinaryFunction and one-argument
 * ones under IFunction, so that they can be created by class identifier. The work is done by the
 * constructors of namespace-scope constants, which run during static initialization: in the order
 * written within this file, but in no fixed order relative to other files. The identifiers are
 * constexpr pointers, so they are ready before any of these constructors runs.
 */
#include "Zephal/Math/LibraryFunction.h"

#include "Zephal/Runtime/ObjectsFactory.h"

namespace Zephal
{
namespace Math
{
namespace
{
using Runtime::TClassRegistration;
namespace FL = FunctionsLibrary;

// A function registered in this group needs a TBinaryFunctionTraits specialization, since
// GetClassId and GetTypeId both read its kClassId.
const TClassRegistration<TBinaryFunction<&FL::X>, IBinaryFunction> s_XRegistration;
const TClassRegistration<TBinaryFunction<&FL::Y>, IBinaryFunction> s_YRegistration;
// Sum, Difference, Product and Division are also the folding steps of TFunctionsOperation. Those
// are separate classes with identifiers of their own, so neither registration stands in for the
// other.
const TClassRegistration<TBinaryFunction<&FL::Sum>, IBinaryFunction> s_SumRegistration;
const TClassRegistration<TBinaryFunction<&FL::Difference>, IBinaryFunction>
    s_DifferenceRegistration;
const TClassRegistration<TBinaryFunction<&FL::Product>, IBinaryFunction> s_ProductRegistration;
const TClassRegistration<TBinaryFunction<&FL::Division>, IBinaryFunction> s_DivisionRegistration;
const TClassRegistration<TBinaryFunction<&FL::Average>, IBinaryFunction> s_AverageRegistration;
const TClassRegistration<TBinaryFunction<&FL::Min>, IBinaryFunction> s_MinRegistration;
const TClassRegistration<TBinaryFunction<&FL::Max>, IBinaryFunction> s_MaxRegistration;
const TClassRegistration<TBinaryFunction<&FL::Power>, IBinaryFunction> s_PowerRegistration;
// Module and Distance have kShared = false. They can still be registered, because the assertion on
// that flag sits inside Instance() and is compiled only where Instance() is used.
const TClassRegistration<TBinaryFunction<&FL::Module>, IBinaryFunction> s_ModuleRegistration;
const TClassRegistration<TBinaryFunction<&FL::Distance>, IBinaryFunction> s_DistanceRegistration;
const TClassRegistration<TBinaryFunction<&FL::Equality>, IBinaryFunction> s_EqualityRegistration;
const TClassRegistration<TBinaryFunction<&FL::NotEqual>, IBinaryFunction> s_NotEqualRegistration;
const TClassRegistration<TBinaryFunction<&FL::LowerThan>, IBinaryFunction> s_LowerThanRegistration;
const TClassRegistration<TBinaryFunction<&FL::LowerThanEqual>, IBinaryFunction>
    s_LowerThanEqualRegistration;
const TClassRegistration<TBinaryFunction<&FL::GreaterThan>, IBinaryFunction>
    s_GreaterThanRegistration;
const TClassRegistration<TBinaryFunction<&FL::GreaterThanEqual>, IBinaryFunction>
    s_GreaterThanEqualRegistration;
const TClassRegistration<TBinaryFunction<&FL::And>, IBinaryFunction> s_AndRegistration;
const TClassRegistration<TBinaryFunction<&FL::Or>, IBinaryFunction> s_OrRegistration;
// From here on the functions take one argument, so the object template and the interface change
// together.
const TClassRegistration<TFunction<&FL::Identity>, IFunction> s_IdentityRegistration;
const TClassRegistration<TFunction<&FL::Negate>, IFunction> s_NegateRegistration;
const TClassRegistration<TFunction<&FL::Abs>, IFunction> s_AbsRegistration;
const TClassRegistration<TFunction<&FL::Square>, IFunction> s_SquareRegistration;
const TClassRegistration<TFunction<&FL::SquareRoot>, IFunction> s_SquareRootRegistration;
const TClassRegistration<TFunction<&FL::Exp>, IFunction> s_ExpRegistration;
const TClassRegistration<TFunction<&FL::Log>, IFunction> s_LogRegistration;
const TClassRegistration<TFunction<&FL::Sin>, IFunction> s_SinRegistration;
const TClassRegistration<TFunction<&FL::Cos>, IFunction> s_CosRegistration;
const TClassRegistration<TFunction<&FL::Tan>, IFunction> s_TanRegistration;
const TClassRegistration<TFunction<&FL::Sinh>, IFunction> s_SinhRegistration;
const TClassRegistration<TFunction<&FL::Cosh>, IFunction> s_CoshRegistration;
const TClassRegistration<TFunction<&FL::Tanh>, IFunction> s_TanhRegistration;
const TClassRegistration<TFunction<&FL::Floor>, IFunction> s_FloorRegistration;
const TClassRegistration<TFunction<&FL::Ceil>, IFunction> s_CeilRegistration;
const TClassRegistration<TFunction<&FL::Round>, IFunction> s_RoundRegistration;
const TClassRegistration<TFunction<&FL::Not>, IFunction> s_NotRegistration;
// TodB and FromdB can be registered but have no shared instance, like Module and Distance above.
const TClassRegistration<TFunction<&FL::TodB>, IFunction> s_TodBRegistration;
const TClassRegistration<TFunction<&FL::FromdB>, IFunction> s_FromdBRegistration;
// Each numbered variant is its own instantiation with its own identifier, so AssignFrom refuses to
// assign one from another.
const TClassRegistration<TFunction<&FL::NormLog>, IFunction> s_NormLogRegistration;
const TClassRegistration<TFunction<&FL::NormLog1>, IFunction> s_NormLog1Registration;
const TClassRegistration<TFunction<&FL::NormLog2>, IFunction> s_NormLog2Registration;
const TClassRegistration<TFunction<&FL::NormLog3>, IFunction> s_NormLog3Registration;
const TClassRegistration<TFunction<&FL::NormExp>, IFunction> s_NormExpRegistration;
const TClassRegistration<TFunction<&FL::NormExp1>, IFunction> s_NormExp1Registration;
const TClassRegistration<TFunction<&FL::NormExp2>, IFunction> s_NormExp2Registration;
const TClassRegistration<TFunction<&FL::NormExp3>, IFunction> s_NormExp3Registration;
} // namespace
} // namespace Math
} // namespace Zephal
