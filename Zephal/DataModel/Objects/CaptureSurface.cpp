/*
 * Builds a surface over the function value object, adding just the average as its fallback: with
 * no function given, inputs 2 and 4 read as 3.
 */
#include "Zephal/DataModel/Objects/CaptureSurface.h"

#include "Zephal/Math/LibraryFunction.h"

namespace Zephal
{
namespace DataModel
{
namespace Objects
{

CConstCaptureSurface::CConstCaptureSurface(const Math::IBinaryFunction* function, int ownership)
    : TConstCaptureFunctionObject(
          function, ownership, Math::TBinaryFunction<&Math::FunctionsLibrary::Average>::Instance())
{
}

CConstCaptureSurface::~CConstCaptureSurface() {}

CCaptureSurface::CCaptureSurface() {}

CCaptureSurface::~CCaptureSurface() {}

} // namespace Objects
} // namespace DataModel
} // namespace Zephal
