/*
 * Formula texts go through the builder's entry points, and the resulting objects are checked by
 * value and, for some, by the structure of the object tree. A build yields either a whole object
 * that the caller owns, held here in a unique_ptr, or null when any part of the text cannot be
 * built. Later tests push the nesting, chain and length limits, where the builders must refuse the
 * text rather than exhaust the stack.
 */
#include "Zephal/Math/FormulaBuilder.h"

#include "Zephal/Core/Limits.h"
#include "Zephal/Math/Constant.h"
#include "Zephal/Math/ConstantsCombination.h"
#include "Zephal/Math/FunctionsComposition.h"
#include "Zephal/Math/LibraryFunction.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace Zephal::Math;
namespace FL = Zephal::Math::FunctionsLibrary;

TEST(FormulaBuilder, Constants)
{
    // The operator rules show in the values. A leading minus binds tighter than the power, so -2^2
    // is (-2)^2 = 4, and powers group from the left, so 2^3^2 is 8^2 = 64. Comparisons and logical
    // operators give 1 or 0 as floats, and they have word and symbol spellings.
    const struct
    {
        const char* formula;
        float value;
    } cases[] = {
        {"1 + 2 * 3", 7.0f},
        {"-2^2", 4.0f},
        {"2^3^2", 64.0f},
        {"7 - 2 - 1", 4.0f},
        {"3 > 2 and 1 = 1", 1.0f},
        {"1 < 2 or 1 > 2", 1.0f},
        {"2 <= 1 || 0", 0.0f},
        {"1 <> 2", 1.0f},
        {"1 == 2", 0.0f},
        {"2 >= 2 && 1", 1.0f},
        {"pi", 3.14159274f},
        {"true", 1.0f},
        {"false", 0.0f},
        {"max(1, 2)", 2.0f},
        {"min(1, 2)", 1.0f},
        {"sqrt(16)", 4.0f},
        {"abs(-3)", 3.0f},
        {"round(2.5)", 3.0f},
        {"floor(-1.5)", -2.0f},
        {"ceil(1.2)", 2.0f},
        {"not 0", 1.0f},
        {"!1", 0.0f},
        {"3 / 2", 1.5f},
        {".5 + 007", 7.5f},
        {"-(-(2))", 2.0f},
        {"exp(0) + cos(0) + cosh(0)", 3.0f},
        {"log(1) + sin(0) + tan(0) + sinh(0) + tanh(0)", 0.0f},
    };
    for (const auto& c : cases)
    {
        std::unique_ptr<IConstant> constant(CreateConstantFromFormula(c.formula));
        ASSERT_NE(constant, nullptr) << c.formula;
        EXPECT_FLOAT_EQ(constant->GetValue(), c.value) << c.formula;
    }
}

TEST(FormulaBuilder, ConstantsThatAreNotBuilt)
{
    // Some of these are valid syntax that has no constant to build: the remainder operator,
    // strings, dates, free names and unknown functions. Others have the wrong number of arguments
    // or are broken text. Function names are case sensitive, so Sqrt is unknown although sqrt is
    // not. One unsupported node is enough to fail the whole formula, as in 1 + 2 % 3.
    const char* failures[] = {
        "10 % 3",       "'text'",    "#2020-01-01#", "2 *", "",
        "max(1, 2, 3)", "min(1)",    "Sqrt(16)",     "x",   "f()",
        "f(1)",         "g(1, 2)",   "1.5.2",        "--x", "f(1,)",
        "sin(1) + 'a'", "1 + 2 % 3", "2 ?",          "2\v", "1 | 2",
    };
    // The raw result needs no owner here, because the expected value is null.
    for (const char* formula : failures)
        EXPECT_EQ(CreateConstantFromFormula(formula), nullptr) << formula;
    EXPECT_EQ(CreateConstantFromFormula(nullptr), nullptr);
}

TEST(FormulaBuilder, EveryNodeBecomesOneObject)
{
    std::unique_ptr<IConstant> constant(CreateConstantFromFormula("1 + 2 * 3"));
    // The multiplication binds tighter, so the root is the sum, with the constant 1 as first
    // operand and the product 2 * 3 as second.
    const auto* sum = dynamic_cast<const CConstantsCombination*>(constant.get());
    ASSERT_NE(sum, nullptr);
    // Type identifiers are compared as text, since the combine function is reached through its
    // interface.
    EXPECT_STREQ(sum->GetCombineFunction()->GetTypeId(), TBinaryFunction<&FL::Sum>::GetClassId());
    // The combine function must be a separate object and not the shared instance: the combination
    // owns it, as the next check shows, and would otherwise delete an object that others use.
    EXPECT_NE(sum->GetCombineFunction(), &TBinaryFunction<&FL::Sum>::Instance());
    EXPECT_EQ(sum->GetOwnership(), 1);
    const auto* one = dynamic_cast<const CConstant*>(sum->GetFunc1());
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->GetValue(), 1.0f);
    const auto* product = dynamic_cast<const CConstantsCombination*>(sum->GetFunc2());
    ASSERT_NE(product, nullptr);
    EXPECT_STREQ(product->GetCombineFunction()->GetTypeId(),
                 TBinaryFunction<&FL::Product>::GetClassId());
}

TEST(FormulaBuilder, Functions)
{
    // Each row names its own variable, so t works as well as x. The minus again applies before the
    // power: -x^2 at 3 is (-3)^2 = 9. A comparison gives a function that returns 1 or 0.
    const struct
    {
        const char* formula;
        const char* variable;
        float x;
        float value;
    } cases[] = {
        {"2 * x + 1", "x", 3.0f, 7.0f},     {"-x^2", "x", 3.0f, 9.0f},
        {"sqrt(x) - 1", "x", 16.0f, 3.0f},  {"max(t, 0.5)", "t", 0.25f, 0.5f},
        {"pi * 2", "x", 0.0f, 6.28318548f}, {"x > 1", "x", 2.0f, 1.0f},
    };
    for (const auto& c : cases)
    {
        std::unique_ptr<IFunction> function(CreateFunctionFromFormula(c.formula, c.variable));
        ASSERT_NE(function, nullptr) << c.formula;
        EXPECT_FLOAT_EQ(function->Evaluate(c.x), c.value) << c.formula;
    }

    // A formula without the variable is a flat function.
    std::unique_ptr<IFunction> flat(CreateFunctionFromFormula("3", "x"));
    const auto* constant = dynamic_cast<const CConstantFunction*>(flat.get());
    ASSERT_NE(constant, nullptr);
    EXPECT_EQ(constant->Evaluate(10.0f), 3.0f);

    // A function is applied to its argument: item 0 the argument, item 1 the function.
    std::unique_ptr<IFunction> root(CreateFunctionFromFormula("sqrt(x)", "x"));
    const auto* composition = dynamic_cast<const CFunctionsComposition*>(root.get());
    ASSERT_NE(composition, nullptr);
    ASSERT_EQ(composition->GetCount(), 2);
    // The variable itself is built as the identity function, so even sqrt of the bare variable is
    // a composition of two items.
    EXPECT_STREQ(composition->GetItem(0)->GetTypeId(), TFunction<&FL::Identity>::GetClassId());
    EXPECT_STREQ(composition->GetItem(1)->GetTypeId(), TFunction<&FL::SquareRoot>::GetClassId());
}

TEST(FormulaBuilder, FunctionsThatAreNotBuilt)
{
    // The name in the text has to match the variable passed in; x is a free name here and nothing
    // supplies its value.
    EXPECT_EQ(CreateFunctionFromFormula("2 * x + 1", "t"), nullptr);
    // This entry point accepts no leftover parameters, while the parametrized ones keep such a
    // name to be set later.
    EXPECT_EQ(CreateFunctionFromFormula("x + y", "x"), nullptr);
    EXPECT_EQ(CreateFunctionFromFormula("x", nullptr), nullptr);
    EXPECT_EQ(CreateFunctionFromFormula("curve(x)", "x"), nullptr);
    EXPECT_EQ(CreateFunctionFromFormula(nullptr, "x"), nullptr);
}

TEST(FormulaBuilder, PiWinsOverAVariableOfThatName)
{
    std::unique_ptr<IFunction> function(CreateFunctionFromFormula("pi", "pi"));
    ASSERT_NE(function, nullptr);
    // Evaluating at 1 tells the two meanings apart: a variable would return 1, the constant
    // returns pi.
    EXPECT_FLOAT_EQ(function->Evaluate(1.0f), 3.14159274f);
}

TEST(FormulaBuilder, TwoVariables)
{
    std::unique_ptr<TIParametrizedFunction<IBinaryFunction>> surface(
        CreateParametrizedBinaryFunctionFromFormula("x * y + offset", "x", "y"));
    ASSERT_NE(surface, nullptr);
    // A parameter that has not been set counts as 0, so the result is 2 * 3 + 0 = 6.
    EXPECT_FLOAT_EQ(surface->GetFunction()->Evaluate(2.0f, 3.0f), 6.0f);
    // Setting the parameter changes the function already built, with no new parse: the same point
    // now gives 7.
    EXPECT_TRUE(surface->SetConstantParameter("offset", 1.0f));
    EXPECT_FLOAT_EQ(surface->GetFunction()->Evaluate(2.0f, 3.0f), 7.0f);

    std::unique_ptr<TIParametrizedFunction<IBinaryFunction>> swapped(
        CreateParametrizedBinaryFunctionFromFormula("a - b + sqrt(a)", "a", "b"));
    ASSERT_NE(swapped, nullptr);
    // The first name takes the first argument: 4 - 1 + sqrt(4) = 5. With the arguments exchanged
    // it would be 1 - 4 + 1 = -2.
    EXPECT_FLOAT_EQ(swapped->GetFunction()->Evaluate(4.0f, 1.0f), 5.0f);
}

TEST(FormulaBuilder, DeepNestingAndLongChainsFailWithoutCrashing)
{
    std::string deep(10000, '(');
    deep += "1";
    deep += std::string(10000, ')');
    EXPECT_EQ(CreateConstantFromFormula(deep.c_str()), nullptr);
    EXPECT_EQ(CreateParametrizedFunctionFromFormula(deep.c_str(), "x"), nullptr);

    // Calls count as nesting just like plain brackets, and 300 of them are past the limit.
    std::string nested = "x";
    for (int i = 0; i < 300; ++i)
        nested = "sin(" + nested + ")";
    EXPECT_EQ(CreateFunctionFromFormula(nested.c_str(), "x"), nullptr);

    // A leading minus nests the call it applies to: 128 of them over 128 calls is the limit.
    const auto negatedCalls = [](int levels)
    {
        std::string text = "x";
        for (int i = 0; i < levels; ++i)
            text = "-sin(" + text + ")";
        return text;
    };
    // Each step adds two levels, one for the minus and one for the call's bracket, so 128 steps
    // make 256 levels. One more step makes 258 and is refused.
    std::unique_ptr<IFunction> atLimit(CreateFunctionFromFormula(negatedCalls(128).c_str(), "x"));
    EXPECT_NE(atLimit, nullptr);
    EXPECT_EQ(CreateFunctionFromFormula(negatedCalls(129).c_str(), "x"), nullptr);

    // A chain of operators is no nesting, but its tree is as deep as it is long.
    std::string chain = "1";
    for (int i = 0; i < 999; ++i)
        chain += "+1";
    std::unique_ptr<IConstant> sum(CreateConstantFromFormula(chain.c_str()));
    ASSERT_NE(sum, nullptr);
    // The chain has 999 additions and so 1000 terms of 1; whole numbers of this size add up
    // exactly in float.
    EXPECT_EQ(sum->GetValue(), 1000.0f);
    // The same chain grows to 100,999 additions, about 202,000 characters, and must now give null
    // instead of overflowing the stack.
    for (int i = 0; i < 100000; ++i)
        chain += "+1";
    EXPECT_EQ(CreateConstantFromFormula(chain.c_str()), nullptr);
}

// Text the lexer drops must not hide nesting from the limit: a bad escape ends the string early,
// and the brackets quoted after it are lexed as brackets.
TEST(FormulaBuilder, HiddenNestingFailsWithEveryBuilder)
{
    for (const char* escape : {"'\t", "'\\q"})
    {
        // The final quote makes the text look like one long string literal, which a simple scan
        // for quotes would skip as having no nesting.
        const std::string formula =
            escape + std::string(100000, '(') + "1" + std::string(100000, ')') + "'";
        // The pointer stays valid for all five calls because the string lives until the end of the
        // loop body.
        const char* text = formula.c_str();
        EXPECT_EQ(CreateConstantFromFormula(text), nullptr) << escape;
        EXPECT_EQ(CreateFunctionFromFormula(text, "x"), nullptr) << escape;
        EXPECT_EQ(CreateParametrizedConstantFromFormula(text), nullptr) << escape;
        EXPECT_EQ(CreateParametrizedFunctionFromFormula(text, "x"), nullptr) << escape;
        EXPECT_EQ(CreateParametrizedBinaryFunctionFromFormula(text, "x", "y"), nullptr) << escape;
    }
}

// A text past the formula length limit is refused unread by every entry point; IsFormulaTooLong
// tells such a text from an invalid one, so that a message can name the limit.
TEST(FormulaBuilder, TextsPastTheLengthLimitAreToldApart)
{
    const size_t limit = static_cast<size_t>(Zephal::Core::Limits::kMaxFormulaLength);
    // Trailing spaces fill the text without changing its meaning. This one is exactly at the limit
    // and must still build the constant 1; the next is one character longer and must fail.
    const std::string atLimit = "1" + std::string(limit - 1, ' ');
    const std::string past = "1" + std::string(limit, ' ');
    EXPECT_FALSE(IsFormulaTooLong(nullptr));
    // Broken but short: only the length decides this answer, not whether the text would parse.
    EXPECT_FALSE(IsFormulaTooLong("x +* "));
    EXPECT_FALSE(IsFormulaTooLong(atLimit.c_str()));
    EXPECT_TRUE(IsFormulaTooLong(past.c_str()));
    EXPECT_TRUE(IsFormulaTooLong(std::string(1 << 20, '1').c_str()));

    std::unique_ptr<IConstant> constant(CreateConstantFromFormula(atLimit.c_str()));
    ASSERT_NE(nullptr, constant);
    EXPECT_EQ(1.0f, constant->GetValue());
    // The temporary unique_ptr frees the object should one be built after all, so a failing check
    // does not leak as well.
    EXPECT_EQ(nullptr, std::unique_ptr<IConstant>(CreateConstantFromFormula(past.c_str())));
    EXPECT_EQ(nullptr, std::unique_ptr<IFunction>(CreateFunctionFromFormula(past.c_str(), "x")));
    EXPECT_EQ(nullptr, std::unique_ptr<TIParametrizedFunction<IBinaryFunction>>(
                           CreateParametrizedBinaryFunctionFromFormula(past.c_str(), "x", "y")));
}
