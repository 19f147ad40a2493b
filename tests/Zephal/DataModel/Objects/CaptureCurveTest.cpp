/*
 * Checks a curve value object that stores a function instead of a number. The tests write a
 * function with SetValue, evaluate what GetValue returns and count value events, so copying,
 * notification and ownership are all observed from outside. A probe function, whose destructor
 * sets a flag and whose Clone can return null, covers the cases an ordinary function cannot
 * reveal. Listeners added by hand are local objects that die before the curve does, so those tests
 * remove them before returning.
 */
#include "Zephal/DataModel/Objects/CaptureCurve.h"

#include "EventCounts.h"
#include "GestureChecks.h"
#include "Support/FunctionCommand.h"
#include "Zephal/Math/Constant.h"
#include "Zephal/Math/LibraryFunction.h"

#include <gtest/gtest.h>

using namespace Zephal;
using Zephal::DataModel::Objects::CCaptureCurve;
using Zephal::DataModel::Objects::CConstCaptureCurve;
using Zephal::Testing::CCountingCommand;
using Zephal::Testing::CValueChangedCounter;

namespace
{
// A function that reports its destruction and whose copies can be made to fail.
class CProbeFunction : public virtual Math::IFunction
{
public:
    // The flag is borrowed and must outlive the probe, because the destructor writes through it.
    // Null turns the report off.
    CProbeFunction(float value, bool* destroyed, bool cloneFails = false)
        : m_Value(value), m_Destroyed(destroyed), m_CloneFails(cloneFails)
    {
    }
    ~CProbeFunction() override
    {
        if (m_Destroyed != nullptr)
        {
            *m_Destroyed = true;
        }
    }
    bool Serialize(Serialization::IWriteDataStream&) const override { return true; }
    bool DeSerialize(const Serialization::IReadDataStream&) override { return true; }
    const char* GetTypeId() const override { return "probe"; }
    float Evaluate(float) const override { return m_Value; }
    Math::IFunction* Clone() const override
    {
        // A clone carries no flag, so destroying a copy can never be mistaken for the destruction
        // of the original.
        return m_CloneFails ? nullptr : new CProbeFunction(m_Value, nullptr);
    }

private:
    float m_Value;
    bool* m_Destroyed;
    bool m_CloneFails;
};

} // namespace

TEST(CCaptureCurveTest, NewCurveIsTheIdentity)
{
    CCaptureCurve curve;
    for (float x : {-100.0f, -1.0f, 0.0f, 0.5f, 3.0f, 20000.0f})
    {
        EXPECT_EQ(x, curve.GetValue().Evaluate(x));
    }
    EXPECT_FALSE(curve.IsCaptured());
    EXPECT_STREQ("", curve.GetInfo().GetName());
    EXPECT_STREQ("", curve.GetInfo().GetDescription());
    // Its own copy, not the shared instance.
    EXPECT_NE(static_cast<const Math::IFunction*>(
                  &Math::TFunction<&Math::FunctionsLibrary::Identity>::Instance()),
              &curve.GetValue());
}

TEST(CCaptureCurveTest, SetValueHoldsACloneAndFiresEveryTime)
{
    CCaptureCurve curve;
    CValueChangedCounter changed(curve);
    Math::CConstantFunction constant(2);
    curve.SetValue(constant);
    EXPECT_EQ(1, changed.GetCount());
    EXPECT_EQ(2.0f, curve.GetValue().Evaluate(7));
    EXPECT_NE(static_cast<const Math::IFunction*>(&constant), &curve.GetValue());

    // No equality test: an equal function notifies again.
    curve.SetValue(constant);
    EXPECT_EQ(2, changed.GetCount());

    // The caller's object stays the caller's: changing it later does not reach the curve.
    constant.SetValue(9);
    EXPECT_EQ(2.0f, curve.GetValue().Evaluate(7));
}

TEST(CCaptureCurveTest, SettingTheCurvesOwnFunctionIsSafe)
{
    CCaptureCurve curve;
    curve.SetValue(Math::CConstantFunction(-60));
    CValueChangedCounter changed(curve);
    // The argument refers to the function the curve holds at this moment. The copy must therefore
    // exist before the old function is released, or Clone would run on a destroyed object.
    curve.SetValue(curve.GetValue());
    EXPECT_EQ(1, changed.GetCount());
    EXPECT_EQ(-60.0f, curve.GetValue().Evaluate(0));
}

TEST(CCaptureCurveTest, ListenersReadTheNewFunction)
{
    CCaptureCurve curve;
    float seen = 0;
    // The listener evaluates the curve while the event is being raised. It sees 5 only if the new
    // function is in place before the notification; the old identity would give 1.
    Testing::CFunctionCommand read([&] { seen = curve.GetValue().Evaluate(1); });
    curve.GetValueChangedEvent().AddListener(read);
    curve.SetValue(Math::CConstantFunction(5));
    EXPECT_EQ(5.0f, seen);
    curve.GetValueChangedEvent().RemoveListener(&read);
}

TEST(CCaptureCurveTest, FailedCloneLeavesTheCurveUnchanged)
{
    CCaptureCurve curve;
    CValueChangedCounter changed(curve);
    CProbeFunction uncopyable(4, nullptr, true);
    // Clone returns null here. The curve keeps its identity, so 3 evaluates to 3 and not to the
    // probe's 4, and no event is raised for a write that did not happen.
    curve.SetValue(uncopyable);
    EXPECT_EQ(0, changed.GetCount());
    EXPECT_EQ(3.0f, curve.GetValue().Evaluate(3));
}

TEST(CCaptureCurveTest, ConstCurveHonoursTheOwnershipFlag)
{
    // Declared before the probe on purpose: the probe still writes to this flag when both go out
    // of scope at the end of the test.
    bool destroyed = false;
    CProbeFunction borrowed(1, &destroyed);
    {
        // Flag 0 lends the function: the curve exposes the very same object and must not delete it
        // when the inner scope ends.
        CConstCaptureCurve curve(&borrowed, 0);
        EXPECT_EQ(&borrowed, &curve.GetValue());
    }
    EXPECT_FALSE(destroyed);

    bool ownedDestroyed = false;
    {
        // Flag 1 hands the heap object over, so the curve's destructor deletes it and the test has
        // no delete of its own.
        CConstCaptureCurve curve(new CProbeFunction(1, &ownedDestroyed), 1);
        EXPECT_EQ(1.0f, curve.GetValue().Evaluate(0));
    }
    EXPECT_TRUE(ownedDestroyed);

    // Without a function, whatever the flag, the curve owns an identity of its own.
    CConstCaptureCurve identity(nullptr, 0);
    EXPECT_EQ(4.0f, identity.GetValue().Evaluate(4));
    EXPECT_FALSE(identity.IsCaptured());
}

TEST(CCaptureCurveTest, InfoIsWritableInPlaceAndHasItsOwnEvent)
{
    CCaptureCurve curve;
    CValueChangedCounter changed(curve);
    CCountingCommand infoChanged;
    // The record has an event separate from the value's. Renaming raises this one once and leaves
    // the value counter at 0.
    curve.GetInfo().GetChangedEvent().AddListener(infoChanged);
    curve.GetInfo().SetName("Spectrum");
    EXPECT_STREQ("Spectrum", curve.GetInfo().GetName());
    EXPECT_EQ(1, infoChanged.GetCount());
    EXPECT_EQ(0, changed.GetCount());
    curve.GetInfo().GetChangedEvent().RemoveListener(&infoChanged);
}

TEST(CCaptureCurveTest, WorksThroughTheValueObjectInterface)
{
    CCaptureCurve curve;
    DataModel::TICaptureObject<const Math::IFunction&, DataModel::Objects::IConstCurveInfo>&
        object = curve;
    object.SetValue(Math::TFunction<&Math::FunctionsLibrary::Square>::Instance());
    EXPECT_EQ(9.0f, object.GetValue().Evaluate(3));
    EXPECT_EQ(&curve.GetInfo(), &object.GetInfo());
}

TEST(CCaptureCurveTest, GestureActsOnTransitionsOnly)
{
    CCaptureCurve curve;
    Zephal::Testing::ExpectGestureOnTransitionsOnly(curve);
}
