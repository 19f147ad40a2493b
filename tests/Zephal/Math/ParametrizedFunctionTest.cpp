/*
 * Tests formulas whose unknown names become parameters that can be set after building. A builder
 * parses the text once and returns an object holding the function and, for each kind of parameter,
 * the places where a name occurs. Constants start at 0, one-argument functions as the identity and
 * two-argument functions as the average. Setters write into those places, so a function obtained
 * earlier from GetFunction shows the new values without being rebuilt. The tests also cover how
 * names are sorted into kinds, cloning, and builds that fail.
 */
#include "Zephal/Math/ParametrizedFunction.h"

#include "Zephal/Math/FormulaBuilder.h"
#include "Zephal/Math/LibraryFunction.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

using namespace Zephal::Math;
namespace FL = Zephal::Math::FunctionsLibrary;
typedef Zephal::Containers::IConstValueIterator<const char*> INamesIterator;

namespace
{
// Takes ownership of the iterator and collects its names. A set alone would hide duplicates, so
// each insertion is checked to be new: a name used in several places must be listed once.
std::set<std::string> Names(INamesIterator* iterator)
{
    std::unique_ptr<INamesIterator> owned(iterator);
    std::set<std::string> names;
    EXPECT_TRUE(owned->IsDone()); // no current name before First
    for (owned->First(); !owned->IsDone(); owned->Next())
        EXPECT_TRUE(names.insert(owned->Get()).second) << owned->Get();
    return names;
}

// This and the two helpers below pass a freshly allocated iterator straight to Names, which
// deletes it.
template <class I> std::set<std::string> ConstantNames(const TIParametrizedFunction<I>& f)
{
    return Names(f.NewConstantParametersIterator());
}
template <class I> std::set<std::string> FunctionNames(const TIParametrizedFunction<I>& f)
{
    return Names(f.NewFunctionParametersIterator());
}
template <class I> std::set<std::string> BinaryNames(const TIParametrizedFunction<I>& f)
{
    return Names(f.NewBinaryFunctionParametersIterator());
}

typedef std::set<std::string> NameSet;
} // namespace

TEST(ParametrizedFunction, GainTimesCurve)
{
    std::unique_ptr<TIParametrizedFunction<IFunction>> formula(
        CreateParametrizedFunctionFromFormula("gain * curve(x)", "x"));
    ASSERT_NE(formula, nullptr);
    EXPECT_EQ(ConstantNames(*formula), NameSet({"gain"}));
    EXPECT_EQ(FunctionNames(*formula), NameSet({"curve"}));
    EXPECT_EQ(BinaryNames(*formula), NameSet());

    // Taken once and kept across all the setters below, which must therefore change the function
    // in place.
    const IFunction& function = *formula->GetFunction();
    // gain is still 0, so the product is 0 whatever the curve gives.
    EXPECT_EQ(function.Evaluate(3.0f), 0.0f);
    EXPECT_TRUE(formula->SetConstantParameter("gain", 2.0f));
    EXPECT_EQ(function.Evaluate(3.0f), 6.0f); // the curve is the identity until set

    std::unique_ptr<IFunction> square(CreateFunctionFromFormula("x * x", "x"));
    ASSERT_NE(square, nullptr);
    EXPECT_TRUE(formula->SetFunctionParameter("curve", *square));
    square.reset(); // the formula holds its own copy
    // 2 * (3 * 3) = 18; the source object has already been deleted, so the value can only come
    // from the formula's copy.
    EXPECT_EQ(function.Evaluate(3.0f), 18.0f);

    TFunction<&FL::Negate> negate;
    EXPECT_TRUE(formula->SetFunctionParameter("curve", negate));
    EXPECT_EQ(function.Evaluate(3.0f), -6.0f);
}

TEST(ParametrizedFunction, PlacesOfOneNameShareOneCopy)
{
    std::unique_ptr<TIParametrizedFunction<IConstant>> formula(
        CreateParametrizedConstantFromFormula("a + a + f(1) * f(2)"));
    ASSERT_NE(formula, nullptr);
    // The places are reachable only through the concrete class, not through the interface the
    // builder returns.
    auto* concrete = dynamic_cast<TParametrizedFunction<IConstant>*>(formula.get());
    ASSERT_NE(concrete, nullptr);
    ASSERT_NE(concrete->GetConstantPlaces("a"), nullptr);
    EXPECT_EQ(concrete->GetConstantPlaces("a")->size(), 2u);
    const auto* places = concrete->GetFunctionPlaces("f");
    ASSERT_NE(places, nullptr);
    ASSERT_EQ(places->size(), 2u);
    // Until it is set, each place borrows the shared identity. Ownership 0 matters: a proxy that
    // owned it would delete an object that other code uses.
    EXPECT_EQ(&(*places)[0]->GetFunction(), &TFunction<&FL::Identity>::Instance());
    EXPECT_EQ((*places)[0]->GetOwnership(), 0);
    // 0 + 0 + 1 * 2 = 2, with a at 0 and f as the identity.
    EXPECT_FLOAT_EQ(formula->GetFunction()->GetValue(), 2.0f);

    EXPECT_TRUE(formula->SetConstantParameter("a", 2.0f));
    TFunction<&FL::Square> square;
    EXPECT_TRUE(formula->SetFunctionParameter("f", square));
    // 2 + 2 + 1 * 4 = 8, as f now squares 1 and 2.
    EXPECT_FLOAT_EQ(formula->GetFunction()->GetValue(), 8.0f);
    EXPECT_EQ(&(*places)[0]->GetFunction(), &(*places)[1]->GetFunction());
    // Both places point to one copy, so exactly one may own it; two owners would delete it twice.
    EXPECT_EQ((*places)[0]->GetOwnership(), 1);
    EXPECT_EQ((*places)[1]->GetOwnership(), 0);

    // Setting again replaces the copy everywhere (the old one is freed: ASan checks).
    TFunction<&FL::Negate> negate;
    EXPECT_TRUE(formula->SetFunctionParameter("f", negate));
    // 2 + 2 + (-1) * (-2) = 6.
    EXPECT_FLOAT_EQ(formula->GetFunction()->GetValue(), 6.0f);
}

TEST(ParametrizedFunction, UnknownOrNullNamesChangeNothing)
{
    std::unique_ptr<TIParametrizedFunction<IConstant>> formula(
        CreateParametrizedConstantFromFormula("a + 1"));
    ASSERT_NE(formula, nullptr);
    TFunction<&FL::Negate> negate;
    TBinaryFunction<&FL::Sum> sum;
    EXPECT_FALSE(formula->SetConstantParameter("b", 5.0f));
    EXPECT_FALSE(formula->SetConstantParameter(nullptr, 5.0f));
    // The name a exists, but as a constant. Each setter looks only among names of its own kind, so
    // this fails like an unknown name.
    EXPECT_FALSE(formula->SetFunctionParameter("a", negate));
    EXPECT_FALSE(formula->SetFunctionParameter(nullptr, negate));
    EXPECT_FALSE(formula->SetBinaryFunctionParameter("a", sum));
    // Still 0 + 1: none of the refused calls touched a.
    EXPECT_EQ(formula->GetFunction()->GetValue(), 1.0f);
}

TEST(ParametrizedFunction, BinaryFunctionParameterStartsAsTheAverage)
{
    std::unique_ptr<TIParametrizedFunction<IBinaryFunction>> formula(
        CreateParametrizedBinaryFunctionFromFormula("s(x, y)", "x", "y"));
    ASSERT_NE(formula, nullptr);
    EXPECT_EQ(BinaryNames(*formula), NameSet({"s"}));
    // The average of 2 and 4 is 3; once s is the product, the same call gives 8.
    EXPECT_EQ(formula->GetFunction()->Evaluate(2.0f, 4.0f), 3.0f);
    TBinaryFunction<&FL::Product> product;
    EXPECT_TRUE(formula->SetBinaryFunctionParameter("s", product));
    EXPECT_EQ(formula->GetFunction()->Evaluate(2.0f, 4.0f), 8.0f);
}

TEST(ParametrizedFunction, OneNameInTwoKinds)
{
    std::unique_ptr<TIParametrizedFunction<IFunction>> formula(
        CreateParametrizedFunctionFromFormula("f + f(x)", "x"));
    ASSERT_NE(formula, nullptr);
    TFunction<&FL::Square> square;
    EXPECT_TRUE(formula->SetConstantParameter("f", 1.0f));
    EXPECT_TRUE(formula->SetFunctionParameter("f", square));
    // The constant f adds 1 and the function f adds 3 * 3, so the two parameters of one name stay
    // apart.
    EXPECT_EQ(formula->GetFunction()->Evaluate(3.0f), 10.0f);
}

TEST(ParametrizedFunction, WhichNamesBecomeParameters)
{
    // Each row lists the names expected per kind. The kind follows from use: a bare name is a
    // constant, a call with one argument a function, with two a binary function. A library name
    // counts as known only with its own number of arguments, so min(1) and a bare sin become
    // parameters. These formulas have no variables, so x is a parameter too, while pi and true are
    // built in.
    const struct
    {
        const char* formula;
        NameSet constants;
        NameSet functions;
        NameSet binaries;
    } cases[] = {
        {"sin(a)", {"a"}, {}, {}},
        {"sin", {"sin"}, {}, {}},
        {"f(1, 2)", {}, {}, {"f"}},
        {"min(1)", {}, {"min"}, {}},
        {"max(1, 2) + pi", {}, {}, {}},
        {"x + true", {"x"}, {}, {}},
        {"1 + 2", {}, {}, {}},
        {"g(h(k), sqrt(m)) + f(k, 1)", {"k", "m"}, {"h"}, {"f", "g"}},
    };
    for (const auto& c : cases)
    {
        std::unique_ptr<TIParametrizedFunction<IConstant>> formula(
            CreateParametrizedConstantFromFormula(c.formula));
        ASSERT_NE(formula, nullptr) << c.formula;
        EXPECT_EQ(ConstantNames(*formula), c.constants) << c.formula;
        EXPECT_EQ(FunctionNames(*formula), c.functions) << c.formula;
        EXPECT_EQ(BinaryNames(*formula), c.binaries) << c.formula;
    }

    // A null variable name is no variable: the identifier becomes a parameter.
    std::unique_ptr<TIParametrizedFunction<IFunction>> function(
        CreateParametrizedFunctionFromFormula("x + 1", nullptr));
    ASSERT_NE(function, nullptr);
    EXPECT_EQ(ConstantNames(*function), NameSet({"x"}));
}

TEST(ParametrizedFunction, CloneKeepsTheValuesOfItsTime)
{
    std::unique_ptr<TIParametrizedFunction<IFunction>> formula(
        CreateParametrizedFunctionFromFormula("gain * x", "x"));
    ASSERT_NE(formula, nullptr);
    EXPECT_TRUE(formula->SetConstantParameter("gain", 2.0f));
    // The clone takes the current gain of 2 with it and has no link to the formula's places, so
    // the later 5 reaches only the original.
    std::unique_ptr<IFunction> copy(formula->GetFunction()->Clone());
    EXPECT_TRUE(formula->SetConstantParameter("gain", 5.0f));
    EXPECT_EQ(copy->Evaluate(1.0f), 2.0f);
    EXPECT_EQ(formula->GetFunction()->Evaluate(1.0f), 5.0f);
}

TEST(ParametrizedFunction, FailedBuildsReturnNullAndLeakNothing)
{
    // Several of these fail only after parameters have been made, as in f(a)( or the
    // three-argument call to h, so a build must free its partial results. The expectations see
    // just the null result; a leak needs a memory checker to show.
    const char* failures[] = {
        "a + 'text'", "f(a, #1#)", "g(a) % 2", "sin(f(a)) + h(b, c, d)", "f(a)(", "", "min(a, 'x')",
    };
    for (const char* formula : failures)
    {
        EXPECT_EQ(CreateParametrizedConstantFromFormula(formula), nullptr) << formula;
        EXPECT_EQ(CreateParametrizedFunctionFromFormula(formula, "x"), nullptr) << formula;
        EXPECT_EQ(CreateParametrizedBinaryFunctionFromFormula(formula, "x", "y"), nullptr)
            << formula;
    }
    EXPECT_EQ(CreateParametrizedConstantFromFormula(nullptr), nullptr);
}

TEST(ParametrizedFunction, EmptyObjectHoldsNothing)
{
    TParametrizedFunction<IConstant> empty;
    EXPECT_EQ(empty.GetFunction(), nullptr);
    EXPECT_EQ(ConstantNames(empty), NameSet());
    EXPECT_FALSE(empty.SetConstantParameter("a", 1.0f));
    // SetFunction takes ownership of the pointer, so the test deletes neither constant itself.
    empty.SetFunction(new CConstant(3.0f));
    empty.SetFunction(new CConstant(4.0f)); // the first is deleted
    EXPECT_EQ(empty.GetFunction()->GetValue(), 4.0f);
}
