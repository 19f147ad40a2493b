/*
 * Checks the table that turns a curve code into a function and its inverse, and the names that
 * belong to the codes. The functions are shared instances, so the tests compare addresses and
 * delete nothing.
 */
#include "Zephal/Math/CurveFunctionPair.h"

#include "Zephal/Math/LibraryFunction.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Zephal::Math;
namespace FL = Zephal::Math::FunctionsLibrary;

TEST(CurveFunctionPair, SelectsSharedFunctionAndInverse)
{
    const IFunction* identity = &TFunction<&FL::Identity>::Instance();
    const IFunction* squareRoot = &TFunction<&FL::SquareRoot>::Instance();
    const IFunction* square = &TFunction<&FL::Square>::Instance();
    // Codes 3, 6 and 9 select identity both ways, as do the listed codes above 12.
    const struct
    {
        unsigned int code;
        const IFunction* function;
        const IFunction* inverse;
    } cases[] = {
        {4, squareRoot, square},
        {8, square, squareRoot},
        {0, &TFunction<&FL::NormLog3>::Instance(), &TFunction<&FL::NormExp3>::Instance()},
        {7, &TFunction<&FL::NormExp>::Instance(), &TFunction<&FL::NormLog>::Instance()},
        {3, identity, identity},
        {6, identity, identity},
        {9, identity, identity},
        {13, identity, identity},
        {4294967295u, identity, identity},
    };
    for (const auto& c : cases)
    {
        // Starting from null shows whether the call really sets both outputs.
        const IFunction* function = nullptr;
        const IFunction* inverse = nullptr;
        const IFunction* returned = GetCurveFunctionPair(c.code, function, inverse);
        EXPECT_EQ(function, c.function) << c.code;
        EXPECT_EQ(inverse, c.inverse) << c.code;
        EXPECT_EQ(returned, inverse) << c.code;
    }
}

TEST(CurveFunctionPair, InverseUndoesFunctionAndMirrorsPair)
{
    for (unsigned int code = 0; code < kCurveCodesCount; ++code)
    {
        const IFunction *function = nullptr, *inverse = nullptr;
        GetCurveFunctionPair(code, function, inverse);
        const IFunction *mirrorFunction = nullptr, *mirrorInverse = nullptr;
        // Codes mirror around 6: code 4 is square root with square as inverse, and 12 - 4 = 8 is
        // the reverse. The codes are unsigned, so one above 12 would wrap around here.
        GetCurveFunctionPair(12 - code, mirrorFunction, mirrorInverse);
        EXPECT_EQ(function, mirrorInverse) << code;
        for (int i = 0; i <= 100; ++i)
        {
            const float x = static_cast<float>(i) / 100.0f;
            // The tolerance allows for float rounding in two evaluations.
            EXPECT_NEAR(inverse->Evaluate(function->Evaluate(x)), x, 2e-6f) << code << " " << x;
        }
    }
}

TEST(CurveFunctionPair, NamesAndCodes)
{
    EXPECT_STREQ(GetCurveName(0), "Log3");
    EXPECT_STREQ(GetCurveName(4), "Square Root");
    EXPECT_STREQ(GetCurveName(12), "Exp3");
    EXPECT_EQ(GetCurveName(13), nullptr);
    EXPECT_EQ(GetCurveCode("Exp1"), 10u);
    EXPECT_EQ(GetCurveCode("Square Root"), 4u);
    // Names are case-sensitive; an unmatched or null name gives 6, an identity code.
    EXPECT_EQ(GetCurveCode("square root"), 6u);
    EXPECT_EQ(GetCurveCode(nullptr), 6u);
}
