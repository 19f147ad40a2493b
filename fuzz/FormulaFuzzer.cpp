// The formula language through every builder: a formula text is built as a constant, a function
// of "x", and the three parametrized forms; whatever is built is evaluated, re-parametrized and
// evaluated again. Each object built must evaluate bit for bit as its clone and as what its
// stored forms read back as (MathProbe.h; XML in one layout per input, by its length). The
// function of "x" is also sampled into a lookup table of each kind (its samples written here, not
// read), whose copies must hold every sample: a table reader that misreads every copy alike
// (the last sample as the first) is found only from a table that did not come through it.

#include "FuzzSupport.h"
#include "MathProbe.h"

#include "Zephal/Math/FormulaBuilder.h"
#include "Zephal/Math/Function.h"
#include "Zephal/Math/LUTFunction.h"
#include "Zephal/Math/LibraryFunction.h"

#include <memory>
#include <vector>

using namespace Zephal::Math;

namespace
{
// The XML layout of this input's stored copies: each input one (the registry target stores
// in every layout), so that a formula costs one XML round trip per object built.
int g_Layout = 0;

template <class I> void Check(const I* built)
{
    if (built != nullptr)
        Fuzz::ExpectCopiesEvaluateAlike(*built, g_Layout);
}

std::vector<const char*> Names(Zephal::Containers::IConstValueIterator<const char*>* iterator)
{
    std::unique_ptr<Zephal::Containers::IConstValueIterator<const char*>> owned(iterator);
    std::vector<const char*> names;
    for (owned->First(); !owned->IsDone(); owned->Next())
        names.push_back(owned->Get());
    return names;
}

// The function sampled into a lookup-table function of class F over [-1, 1], count samples.
template <class F> void CheckSampled(const IFunction& function, int count)
{
    F sampled(count, nullptr, -1.0f, 1.0f);
    for (int k = 0; k < count; ++k)
        sampled.GetTable().SetValue(k,
                                    function.Evaluate(-1.0f + 2.0f * static_cast<float>(k) /
                                                                  static_cast<float>(count - 1)));
    Check<IFunction>(&sampled);
}

// Sets every parameter (numbers, then library functions), evaluating after each kind.
template <class I> void CheckParametrized(TIParametrizedFunction<I>* built)
{
    std::unique_ptr<TIParametrizedFunction<I>> owned(built);
    if (owned == nullptr)
        return;
    Check<I>(owned->GetFunction());
    float value = 0.25f;
    for (const char* name : Names(owned->NewConstantParametersIterator()))
    {
        owned->SetConstantParameter(name, value);
        value = -2.0f * value - 1.0f;
    }
    Check<I>(owned->GetFunction());
    for (const char* name : Names(owned->NewFunctionParametersIterator()))
        owned->SetFunctionParameter(name, TFunction<&FunctionsLibrary::Sin>::Instance());
    for (const char* name : Names(owned->NewBinaryFunctionParametersIterator()))
        owned->SetBinaryFunctionParameter(name,
                                          TBinaryFunction<&FunctionsLibrary::Max>::Instance());
    Check<I>(owned->GetFunction());
    owned->SetConstantParameter(nullptr, 1.0f);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text = Fuzz::TextOf(data, size);
    const char* formula = text.c_str();
    g_Layout = static_cast<int>(size % 3);

    std::unique_ptr<IConstant> constant(CreateConstantFromFormula(formula));
    Check<IConstant>(constant.get());
    std::unique_ptr<IFunction> function(CreateFunctionFromFormula(formula, "x"));
    Check<IFunction>(function.get());
    if (function != nullptr)
    {
        const int count = 2 + static_cast<int>(size % 15);
        CheckSampled<CNearestLUTFunction>(*function, count);
        CheckSampled<CLinearLUTFunction>(*function, count);
        CheckSampled<CConstrainedSplineLUTFunction>(*function, count);
    }
    std::unique_ptr<IFunction> noVariable(CreateFunctionFromFormula(formula, nullptr));
    Check<IFunction>(noVariable.get());

    CheckParametrized<IConstant>(CreateParametrizedConstantFromFormula(formula));
    CheckParametrized<IFunction>(CreateParametrizedFunctionFromFormula(formula, "x"));
    CheckParametrized<IBinaryFunction>(
        CreateParametrizedBinaryFunctionFromFormula(formula, "x", "y"));
    return 0;
}
