// Every math class of the registry table is created through the registry by (class
// identifier, interface identifier) and evaluates.
#include "Zephal/Math/Function.h"

#include "Zephal/Math/FunctionsLibrary.h"
#include "Zephal/Runtime/ClassIds.h"
#include "Zephal/Runtime/ObjectsFactory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>

using namespace Zephal::Math;
namespace FL = Zephal::Math::FunctionsLibrary;
namespace Ids = Zephal::Runtime::ClassIds;
namespace IIds = Zephal::Runtime::InterfaceIds;
using Zephal::Runtime::CObjectsFactory;
using Zephal::Runtime::CreateObject;

namespace
{
// Both inputs are exact in binary. They differ so that a function which depends on argument order,
// such as the difference, would reveal swapped arguments.
const float kX = 0.5f;
const float kY = 0.25f;

// What a freshly created object gives at kX (and kY).
std::map<std::string, float> ExpectedValues()
{
    // These objects hold no content of their own yet, so the values show their defaults.
    // Two-argument wrappers fall back to the average, (0.5 + 0.25) / 2 = 0.375, one-argument
    // wrappers return their input, and constants and operations on an empty set of functions give
    // 0. The string keys make later lookups compare the identifier's text and not its address.
    std::map<std::string, float> values = {
        {Ids::kCBinaryFunctionComposition, FL::Average(kX, kY)},
        {Ids::kCBinaryFunctionProxy, FL::Average(kX, kY)},
        {Ids::kCBinaryFunctionsCombination, FL::Average(kX, kY)},
        {Ids::kCConstant, 0.0f},
        {Ids::kCConstantBinaryFunction, 0.0f},
        {Ids::kCConstantComposition, 0.0f},
        {Ids::kCConstantFunction, 0.0f},
        {Ids::kCConstantsCombination, 0.0f},
        {Ids::kCEnvelopeTransformFunction, 0.0f},
        {Ids::kCFunctionProxy, kX},
        {Ids::kCFunctionsCombination, kX},
        {Ids::kCFunctionsComposition, kX},
        {Ids::kTFunctionsOperationSum, 0.0f},
        {Ids::kTFunctionsOperationDifference, 0.0f},
        {Ids::kTFunctionsOperationProduct, 0.0f},
        {Ids::kTFunctionsOperationDivision, 0.0f},
    };
    // Each identifier is paired with the plain library function that its class should wrap.
    const struct
    {
        const char* id;
        float (*f)(float);
    } unary[] = {
        {Ids::kTFunctionIdentity, FL::Identity}, {Ids::kTFunctionNegate, FL::Negate},
        {Ids::kTFunctionSquare, FL::Square},     {Ids::kTFunctionSquareRoot, FL::SquareRoot},
        {Ids::kTFunctionExp, FL::Exp},           {Ids::kTFunctionLog, FL::Log},
        {Ids::kTFunctionNormExp, FL::NormExp},   {Ids::kTFunctionNormLog, FL::NormLog},
        {Ids::kTFunctionNormExp1, FL::NormExp1}, {Ids::kTFunctionNormLog1, FL::NormLog1},
        {Ids::kTFunctionNormExp2, FL::NormExp2}, {Ids::kTFunctionNormLog2, FL::NormLog2},
        {Ids::kTFunctionNormExp3, FL::NormExp3}, {Ids::kTFunctionNormLog3, FL::NormLog3},
        {Ids::kTFunctionTodB, FL::TodB},         {Ids::kTFunctionFromdB, FL::FromdB},
        {Ids::kTFunctionNot, FL::Not},           {Ids::kTFunctionCos, FL::Cos},
        {Ids::kTFunctionSin, FL::Sin},           {Ids::kTFunctionTan, FL::Tan},
        {Ids::kTFunctionCosh, FL::Cosh},         {Ids::kTFunctionSinh, FL::Sinh},
        {Ids::kTFunctionTanh, FL::Tanh},         {Ids::kTFunctionFloor, FL::Floor},
        {Ids::kTFunctionCeil, FL::Ceil},         {Ids::kTFunctionRound, FL::Round},
        {Ids::kTFunctionAbs, FL::Abs},
    };
    // The expected value comes from calling the same function directly, so the test can demand
    // exact equality, whatever rounding the platform's math library has for functions such as the
    // exponential.
    for (const auto& u : unary)
        values[u.id] = u.f(kX);
    // The same pairing for functions of two arguments, always called as (kX, kY). An identifier
    // listed twice would overwrite its earlier entry and leave the map smaller, which the final
    // count would catch.
    const struct
    {
        const char* id;
        float (*f)(float, float);
    } binary[] = {
        {Ids::kTBinaryFunctionAverage, FL::Average},
        {Ids::kTBinaryFunctionMax, FL::Max},
        {Ids::kTBinaryFunctionMin, FL::Min},
        {Ids::kTBinaryFunctionSum, FL::Sum},
        {Ids::kTBinaryFunctionDifference, FL::Difference},
        {Ids::kTBinaryFunctionProduct, FL::Product},
        {Ids::kTBinaryFunctionPower, FL::Power},
        {Ids::kTBinaryFunctionDivision, FL::Division},
        {Ids::kTBinaryFunctionModule, FL::Module},
        {Ids::kTBinaryFunctionDistance, FL::Distance},
        {Ids::kTBinaryFunctionEquality, FL::Equality},
        {Ids::kTBinaryFunctionNotEqual, FL::NotEqual},
        {Ids::kTBinaryFunctionLowerThan, FL::LowerThan},
        {Ids::kTBinaryFunctionLowerThanEqual, FL::LowerThanEqual},
        {Ids::kTBinaryFunctionGreaterThan, FL::GreaterThan},
        {Ids::kTBinaryFunctionGreaterThanEqual, FL::GreaterThanEqual},
        {Ids::kTBinaryFunctionAnd, FL::And},
        {Ids::kTBinaryFunctionOr, FL::Or},
        {Ids::kTBinaryFunctionX, FL::X},
        {Ids::kTBinaryFunctionY, FL::Y},
    };
    for (const auto& b : binary)
        values[b.id] = b.f(kX, kY);
    return values;
}
} // namespace

TEST(Function, EveryMathClassIsCreatedByIdentifierAndEvaluates)
{
    const std::map<std::string, float> expected = ExpectedValues();
    int tested = 0;
    // The loop runs over the registry table rather than the expected values, because the table
    // supplies the interface under which each class has to be created.
    for (const auto& row : Zephal::Runtime::kCreatableClasses)
    {
        auto found = expected.find(row.classId);
        if (found == expected.end())
            continue; // built with other libraries (data buffer, lookup tables, ...)
        ++tested;
        // Adds the class name to any failure below, as the checks are the same for every row.
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(CObjectsFactory::GetInstance().IsRegistered(row.classId, row.classId));
        // The object arrives as an untyped pointer that stands for the requested interface. It may
        // be cast back to that interface alone, because a cast from void applies no pointer
        // adjustment; this is why the branches below choose by the row's interface identifier.
        void* created = CreateObject(row.classId, row.interfaceId);
        ASSERT_NE(created, nullptr);
        // Interface identifiers are C strings, so they are compared by content.
        if (std::strcmp(row.interfaceId, IIds::kIFunction) == 0)
        {
            IFunction* function = static_cast<IFunction*>(created);
            EXPECT_STREQ(function->GetTypeId(), row.classId);
            // Exact comparison is intended: the object has to run the same computation as the
            // direct call.
            EXPECT_EQ(function->Evaluate(kX), found->second);
            // The caller owns what the registry creates, and deletes it through the interface it
            // was cast to.
            delete function;
        }
        else if (std::strcmp(row.interfaceId, IIds::kIBinaryFunction) == 0)
        {
            IBinaryFunction* function = static_cast<IBinaryFunction*>(created);
            EXPECT_STREQ(function->GetTypeId(), row.classId);
            // The arguments keep the order used for the expected values, which matters for
            // difference, division, power and the ordered comparisons.
            EXPECT_EQ(function->Evaluate(kX, kY), found->second);
            delete function;
        }
        else
        {
            // This stops the test before the cast if a row has some other interface; reading such
            // an object as a constant would be undefined behaviour.
            ASSERT_STREQ(row.interfaceId, IIds::kIConstant);
            IConstant* constant = static_cast<IConstant*>(created);
            EXPECT_STREQ(constant->GetTypeId(), row.classId);
            EXPECT_EQ(constant->GetValue(), found->second);
            delete constant;
        }
        // Never under another math interface.
        const char* other = std::strcmp(row.interfaceId, IIds::kIFunction) == 0 ? IIds::kIConstant
                                                                                : IIds::kIFunction;
        // Function rows are asked for as constants, and all other rows as functions. The registry
        // must answer null, since a caller would otherwise cast the pointer to the wrong type.
        // Nothing needs deleting when the check holds.
        EXPECT_EQ(CreateObject(row.classId, other), nullptr);
    }
    // Rows without an expected value were skipped silently, so this count is what exposes an
    // expected class that is absent from the registry table.
    EXPECT_EQ(tested, static_cast<int>(expected.size()));
    // The fixed total is 16 default objects, 27 one-argument and 20 two-argument functions. It
    // must be updated when a class is added, and it catches an entry lost from the expected
    // values, which the comparison above would not notice.
    EXPECT_EQ(tested, 63);
}
