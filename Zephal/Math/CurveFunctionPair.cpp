/*
 * Translates between curve codes, their names and pairs of shared functions that undo each other.
 * The code is the common key: it indexes the name table and selects the pair, so the table and the
 * switch must stay in step.
 */
#include "Zephal/Math/CurveFunctionPair.h"

#include "Zephal/Math/LibraryFunction.h"

#include <cstring>

namespace Zephal
{
namespace Math
{
namespace
{
namespace FL = FunctionsLibrary;

// The position is the code. Raising the count without adding a name would leave a null entry,
// which GetCurveCode would pass to strcmp.
const char* const kCurveNames[kCurveCodesCount] = {
    "Log3", "Log2",   "Log1", "Log0", "Square Root", "Log", "Linear",
    "Exp",  "Square", "Exp0", "Exp1", "Exp2",        "Exp3"};

template <UnaryLibraryFunction F> const IFunction* Shared()
{
    return &TFunction<F>::Instance();
}
} // namespace

const IFunction* GetCurveFunctionPair(unsigned int code, const IFunction*& function,
                                      const IFunction*& inverse)
{
    // Codes c and 12 - c hold the same two functions with the roles swapped: 4 gives square root
    // and square, 8 gives square and square root. The inverse is both stored in the reference and
    // returned.
    switch (code)
    {
    case 0:
        function = Shared<&FL::NormLog3>();
        inverse = Shared<&FL::NormExp3>();
        break;
    case 1:
        function = Shared<&FL::NormLog2>();
        inverse = Shared<&FL::NormExp2>();
        break;
    case 2:
        function = Shared<&FL::NormLog1>();
        inverse = Shared<&FL::NormExp1>();
        break;
    case 4:
        function = Shared<&FL::SquareRoot>();
        inverse = Shared<&FL::Square>();
        break;
    case 5:
        function = Shared<&FL::NormLog>();
        inverse = Shared<&FL::NormExp>();
        break;
    case 7:
        function = Shared<&FL::NormExp>();
        inverse = Shared<&FL::NormLog>();
        break;
    case 8:
        function = Shared<&FL::Square>();
        inverse = Shared<&FL::SquareRoot>();
        break;
    case 10:
        function = Shared<&FL::NormExp1>();
        inverse = Shared<&FL::NormLog1>();
        break;
    case 11:
        function = Shared<&FL::NormExp2>();
        inverse = Shared<&FL::NormLog2>();
        break;
    case 12:
        function = Shared<&FL::NormExp3>();
        inverse = Shared<&FL::NormLog3>();
        break;
    default: // 3 "Log0", 6 "Linear", 9 "Exp0" and every code outside the table
        function = Shared<&FL::Identity>();
        // The identity undoes itself, so one object serves both roles.
        inverse = function;
        break;
    }
    return inverse;
}

const char* GetCurveName(unsigned int code)
{
    // The code is unsigned, so a negative number converted to it becomes huge and gives null too.
    return code < kCurveCodesCount ? kCurveNames[code] : nullptr;
}

unsigned int GetCurveCode(const char* name)
{
    if (name == nullptr)
        return kLinearCurveCode;
    for (unsigned int code = 0; code < kCurveCodesCount; ++code)
    {
        // The whole name must match, including case: "Log" gives 5 and is not taken for "Log3",
        // though that comes first.
        if (std::strcmp(name, kCurveNames[code]) == 0)
            return code;
    }
    // An unknown name gives the same answer as "Linear", so callers cannot tell the two apart by
    // the result.
    return kLinearCurveCode;
}
} // namespace Math
} // namespace Zephal
