/*
 * Exercises capture parameters, curves and surfaces whose value a formula computes from other
 * capture objects bound to its names. Binding pushes the source's current value into the formula;
 * after that the source's value, begin and end events are passed on, and the computed object fires
 * its own. Overlapping gestures of several sources are merged through one capture count. In each
 * test the sources are declared before the object bound to them, so they are destroyed after it.
 */
#include "Zephal/DataModel/Objects/ParametrizedCaptureObject.h"

#include <gtest/gtest.h>

#include <memory>

#include "EventCounts.h"
#include "ParamListeners.h"
#include "Support/FunctionCommand.h"
#include "Zephal/DataModel/Objects/CaptureCurve.h"
#include "Zephal/DataModel/Objects/CaptureParam.h"
#include "Zephal/DataModel/Objects/CaptureSurface.h"
#include "Zephal/Math/Constant.h"
#include "Zephal/Math/FormulaBuilder.h"
#include "Zephal/Math/FunctionProxy.h"
#include "Zephal/Math/FunctionsCombination.h"
#include "Zephal/Math/FunctionsLibrary.h"
#include "Zephal/Math/LibraryFunction.h"

namespace Zephal
{
namespace DataModel
{
namespace Objects
{
namespace
{
using Testing::CEventCounts;
using Testing::ListenersOn;

void SetRange(CCaptureParam& param, float value)
{
    // The range is widened first, so that the test values already lie inside it when they are set.
    param.GetInfo().SetMin(-100.0f);
    param.GetInfo().SetMax(100.0f);
    param.SetValue(value);
}

CFormulaCaptureParam* NewFormulaParam(const char* formula)
{
    // The caller owns the returned object; the tests put it straight into a unique_ptr.
    return new CFormulaCaptureParam(Math::CreateParametrizedConstantFromFormula(formula));
}
} // namespace

TEST(ParametrizedCaptureObject, ParameterFollowsItsBoundParameters)
{
    CCaptureParam x, y, unused; // bound objects outlive their bindings
    SetRange(x, 2.0f);
    SetRange(y, 3.0f);
    std::unique_ptr<CFormulaCaptureParam> product(NewFormulaParam("x*y"));
    ASSERT_NE(product->GetFormula(), nullptr);
    // The counter is attached before the first binding, so it also sees the values that binding
    // itself pushes.
    CEventCounts counts(*product);

    EXPECT_TRUE(product->ConnectParameter("x", x));
    EXPECT_EQ(counts.values, 1); // binding pushes the current value once
    EXPECT_TRUE(product->ConnectParameter("y", y));
    EXPECT_EQ(counts.values, 2);
    EXPECT_EQ(product->GetValue(), 6.0f);

    x.SetValue(5.0f);
    EXPECT_EQ(counts.values, 3);
    EXPECT_EQ(product->GetValue(), 15.0f);
    x.SetValue(5.0f); // no change of x, no event
    EXPECT_EQ(counts.values, 3);

    // A name the formula does not use binds but never fires.
    EXPECT_TRUE(product->ConnectParameter("z", unused));
    EXPECT_EQ(counts.values, 3);
    EXPECT_FALSE(product->ConnectParameter(nullptr, unused));
    // The three bindings are x, y and the unused z; the refused null name added none.
    EXPECT_EQ(product->GetBindingsCount(), 3);
}

TEST(ParametrizedCaptureObject, RebindingReplacesTheOldObject)
{
    CCaptureParam first, second;
    SetRange(first, 1.0f);
    SetRange(second, 10.0f);
    std::unique_ptr<CFormulaCaptureParam> twice(NewFormulaParam("2*a"));
    twice->ConnectParameter("a", first);
    // A name holds one binding, so this call drops the one to first before second is used: 2 * 10
    // = 20, and the count stays at 1.
    twice->ConnectParameter("a", second);
    EXPECT_EQ(twice->GetValue(), 20.0f);
    EXPECT_EQ(twice->GetBindingsCount(), 1);

    CEventCounts counts(*twice);
    first.SetValue(7.0f);
    first.BeginCapture();
    EXPECT_EQ(counts.values, 0);
    EXPECT_EQ(counts.begins, 0);
    EXPECT_EQ(twice->GetValue(), 20.0f);
    first.EndCapture();
}

TEST(ParametrizedCaptureObject, OverlappingGesturesGiveOneBeginAndOneEnd)
{
    CCaptureParam a, b;
    SetRange(a, 1.0f);
    SetRange(b, 2.0f);
    std::unique_ptr<CFormulaCaptureParam> sum(NewFormulaParam("a+b"));
    sum->ConnectParameter("a", a);
    sum->ConnectParameter("b", b);
    CEventCounts counts(*sum);

    // Over these four calls the capture count runs 1, 2, 1, 0. The begin event fires on the step
    // from 0 to 1 and the end event on the step from 1 to 0, so the end of a, with b still held,
    // stays silent.
    a.BeginCapture();
    EXPECT_EQ(counts.begins, 1);
    EXPECT_TRUE(sum->IsCaptured());
    b.BeginCapture();
    a.EndCapture();
    EXPECT_EQ(counts.ends, 0);
    EXPECT_TRUE(sum->IsCaptured());
    b.EndCapture();
    EXPECT_EQ(counts.begins, 1);
    EXPECT_EQ(counts.ends, 1);
    EXPECT_FALSE(sum->IsCaptured());
    EXPECT_EQ(sum->GetCaptureCount(), 0);
}

TEST(ParametrizedCaptureObject, GestureCountIsOwnedByTheHandlers)
{
    CCaptureParam a, b;
    SetRange(a, 1.0f);
    SetRange(b, 2.0f);
    std::unique_ptr<CFormulaCaptureParam> sum(NewFormulaParam("a+b"));
    CEventCounts counts(*sum);

    // Bound while already inside a gesture: counted at once, and its end closes it.
    a.BeginCapture();
    sum->ConnectParameter("a", a);
    EXPECT_EQ(counts.begins, 1);
    EXPECT_EQ(sum->GetCaptureCount(), 1);
    a.EndCapture();
    EXPECT_EQ(counts.ends, 1);
    EXPECT_EQ(sum->GetCaptureCount(), 0);

    // A handler removed inside its gesture ends its share; bound again, it joins at once.
    sum->ConnectParameter("b", b);
    b.BeginCapture();
    sum->Disconnect(); // ends b's share
    EXPECT_EQ(counts.ends, 2);
    // b is still inside its gesture, so the count goes from 0 to 1 again. This is the third begin,
    // after the one for a and the one from b.BeginCapture. Binding a next adds nothing, because a
    // is idle.
    sum->ConnectParameter("b", b);
    EXPECT_EQ(counts.begins, 3);
    sum->ConnectParameter("a", a);
    b.EndCapture();
    EXPECT_EQ(counts.ends, 3);
    a.BeginCapture();
    EXPECT_EQ(counts.begins, 4);
    EXPECT_TRUE(sum->IsCaptured());
    a.EndCapture();
    EXPECT_EQ(sum->GetCaptureCount(), 0);

    // A stray end event of a bound object (no begin seen) is ignored.
    dynamic_cast<Core::INotify&>(b.GetEndCaptureEvent()).Notify();
    EXPECT_EQ(sum->GetCaptureCount(), 0);
    EXPECT_EQ(counts.ends, 4);
    a.BeginCapture();
    EXPECT_EQ(counts.begins, 5);
    EXPECT_EQ(sum->GetCaptureCount(), 1);
    a.EndCapture();
}

TEST(ParametrizedCaptureObject, DisconnectSilencesFormerBindings)
{
    CCaptureParam x;
    SetRange(x, 4.0f);
    std::unique_ptr<CFormulaCaptureParam> half(NewFormulaParam("x/2"));
    half->ConnectParameter("x", x);
    CEventCounts counts(*half);
    // The formula holds the 4 pushed by the binding, and 4 / 2 = 2. Disconnect stops the events
    // but leaves that constant in place; binding again pushes the 8 set in the meantime, which
    // gives 4.
    half->Disconnect();
    EXPECT_EQ(half->GetBindingsCount(), 0);
    x.SetValue(8.0f);
    x.BeginCapture();
    x.EndCapture();
    EXPECT_EQ(counts.values + counts.begins + counts.ends, 0);
    EXPECT_EQ(half->GetValue(), 2.0f); // the last pushed value stays

    half->ConnectParameter("x", x); // usable again
    EXPECT_EQ(half->GetValue(), 4.0f);
}

TEST(ParametrizedCaptureObject, FormulaWithoutNamesNeverFires)
{
    std::unique_ptr<CFormulaCaptureParam> constant(NewFormulaParam("1+2"));
    EXPECT_EQ(constant->GetValue(), 3.0f);
    // The iterator is a new object that the caller owns, and First places it at the start before
    // IsDone is asked.
    std::unique_ptr<Containers::IConstValueIterator<const char*>> names(
        constant->GetFormula()->NewConstantParametersIterator());
    names->First();
    EXPECT_TRUE(names->IsDone());

    // A null formula is accepted: the value then reads as 0 and binding is refused.
    CFormulaCaptureParam unparsed(nullptr);
    EXPECT_EQ(unparsed.GetValue(), 0.0f);
    CCaptureParam x;
    EXPECT_FALSE(unparsed.ConnectParameter("x", x));
}

TEST(ParametrizedCaptureObject, CurveTakesParametersAndCurves)
{
    // g(x) * k, built by hand so that the test depends only on the parametrized function.
    typedef TParametrizedFunction<Math::IFunction> CFormula;
    // The formula is given the addresses of these three locals, so nothing in it may delete them,
    // and they stand before the curve so that they outlive it.
    Math::CFunctionProxy g;
    Math::CConstantFunction k(1.0f);
    Math::TBinaryFunction<&Math::FunctionsLibrary::Product> product;
    CFormula* formula = new CFormula();
    formula->SetFunction(new Math::CFunctionsCombination(&g, &k, &product, 0));
    // Each place ties a name to the object that receives what is bound under it: the curve bound
    // to "g" goes into the proxy, and the value bound to "k" replaces the constant's initial 1.
    formula->AddFunctionPlace("g", &g);
    formula->AddConstantPlace("k", &k);

    CCaptureCurve shape; // y = x
    CCaptureParam gain;
    SetRange(gain, 3.0f);
    CFormulaCaptureCurve curve(formula);
    CEventCounts counts(curve);
    EXPECT_TRUE(curve.ConnectCurve("g", shape));
    EXPECT_TRUE(curve.ConnectParameter("k", gain));
    EXPECT_EQ(counts.values, 2);
    // The shape gives back its argument and the gain is 3, so 2 * 3 = 6. Once the shape is the
    // constant 5 the argument no longer matters, and the result is 5 * 3 = 15.
    EXPECT_EQ(curve.GetValue().Evaluate(2.0f), 6.0f);

    shape.SetValue(Math::CConstantFunction(5.0f));
    EXPECT_EQ(counts.values, 3);
    EXPECT_EQ(curve.GetValue().Evaluate(2.0f), 15.0f);

    // A curve and a parameter share the same capture count, so their overlapping gestures give one
    // begin and one end.
    shape.BeginCapture();
    gain.BeginCapture();
    shape.EndCapture();
    gain.EndCapture();
    EXPECT_EQ(counts.begins, 1);
    EXPECT_EQ(counts.ends, 1);
    curve.Disconnect();
}

TEST(ParametrizedCaptureObject, SurfaceTakesSurfaces)
{
    typedef TParametrizedFunction<Math::IBinaryFunction> CFormula;
    CFormula* formula = new CFormula();
    Math::CBinaryFunctionProxy* s = new Math::CBinaryFunctionProxy();
    // The proxy is both the whole formula and the place to be filled, so the surface shows just
    // what is bound to it: (2 + 4) / 2 = 3.
    formula->SetFunction(s); // s(x, y)
    formula->AddBinaryFunctionPlace("s", s);

    CCaptureSurface average; // (x + y) / 2
    CFormulaCaptureSurface surface(formula);
    CEventCounts counts(surface);
    EXPECT_TRUE(surface.ConnectSurface("s", average));
    EXPECT_EQ(counts.values, 1);
    EXPECT_EQ(surface.GetValue().Evaluate(2.0f, 4.0f), 3.0f);
    average.SetValue(Math::CConstantBinaryFunction(7.0f));
    EXPECT_EQ(counts.values, 2);
    EXPECT_EQ(surface.GetValue().Evaluate(2.0f, 4.0f), 7.0f);
    surface.Disconnect();
    // The result stays 7 although average now gives 1, so the formula works on its own copy and
    // does not read the bound surface at each evaluation.
    average.SetValue(Math::CConstantBinaryFunction(1.0f));
    EXPECT_EQ(counts.values, 2);
    EXPECT_EQ(surface.GetValue().Evaluate(2.0f, 4.0f), 7.0f);
}

TEST(ParametrizedCaptureObject, DestructionUnbinds)
{
    CCaptureParam x;
    SetRange(x, 1.0f);
    // The number of listeners is compared with this starting value and not with 0, so the test
    // does not depend on a fresh parameter having none.
    const int before = ListenersOn(x);
    {
        std::unique_ptr<CFormulaCaptureParam> formula(NewFormulaParam("x+1"));
        formula->ConnectParameter("x", x);
        EXPECT_GT(ListenersOn(x), before);
    }
    EXPECT_EQ(before, ListenersOn(x));
    x.SetValue(2.0f); // would reach a destroyed handler if it were still listening
    x.BeginCapture();
    x.EndCapture();
}

} // namespace Objects
} // namespace DataModel
} // namespace Zephal
