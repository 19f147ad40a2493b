/*
 * Binds the generic function objects to curves by handing the base constructor the library's
 * identity instance, the function it falls back on when the given one is null.
 */
#include "Zephal/DataModel/Objects/CaptureCurve.h"

#include "Zephal/Math/LibraryFunction.h"

namespace Zephal
{
namespace DataModel
{
namespace Objects
{

CConstCaptureCurve::CConstCaptureCurve(const Math::IFunction* function, int ownership)
    : TConstCaptureFunctionObject(function, ownership,
                                  Math::TFunction<&Math::FunctionsLibrary::Identity>::Instance())
{
}

CConstCaptureCurve::~CConstCaptureCurve() {}

CCaptureCurve::CCaptureCurve() {}

CCaptureCurve::~CCaptureCurve() {}

} // namespace Objects
} // namespace DataModel
} // namespace Zephal
