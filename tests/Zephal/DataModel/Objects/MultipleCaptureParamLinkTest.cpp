/*
 * Checks the mux functions that reduce several floats to one, and three links that push a combined
 * value from many sources to many destinations: parameters through a mux function, curves through
 * a function operation, strings through a separator. The mux tests call the functions directly
 * through a helper, while the link tests fill the sources, enable the link and read the
 * destinations back. Some tests use one object as both source and destination, so that a change
 * can meet its own origin. Each link is a local that is destroyed before the objects it joins.
 */
#include "Zephal/DataModel/Objects/MultipleCaptureParamLink.h"

#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "LinkTestSupport.h"
#include "Zephal/Core/Value.h"
#include "Zephal/DataModel/Objects/CaptureCurve.h"
#include "Zephal/DataModel/Objects/CaptureString.h"
#include "Zephal/DataModel/Objects/MultipleCaptureCurveLink.h"
#include "Zephal/DataModel/Objects/MultipleCaptureStringLink.h"
#include "Zephal/Math/Constant.h"
#include "Zephal/Math/FunctionsOperation.h"
#include "Zephal/Math/LibraryFunction.h"

using namespace Zephal;
using namespace Zephal::DataModel::Objects;
using Zephal::Testing::CParamRecorder;
using Zephal::Testing::SetRange;

namespace
{

// A plain float holder (TValue drops NaN, and the NaN rules need one).
class CFloat : public virtual Core::TIConstValue<float>
{
public:
    explicit CFloat(float value) : m_Value(value) {}
    // The vector needs this to relocate elements. Only the number is copied: m_Event starts fresh,
    // so listeners stay with the original.
    CFloat(const CFloat& other) : Core::TIConstValue<float>(), m_Value(other.m_Value) {}
    Core::IEventProvider& GetValueChangedEvent() override { return m_Event; }
    float GetValue() const override { return m_Value; }

private:
    float m_Value;
    Core::CEventProvider m_Event;
};

// Applies the mux function chosen by key to the numbers in their given order. The function reads
// value objects through an iterator, so each float is wrapped in a CFloat first.
float Mux(const char* key, std::vector<float> numbers)
{
    std::vector<CFloat> values;
    values.reserve(numbers.size());
    for (float x : numbers)
    {
        values.emplace_back(x);
    }
    // Addresses are taken only after the last emplace_back, when values no longer reallocates, and
    // values must stay alive until the call returns.
    std::vector<const Core::TIConstValue<float>*> pointers;
    for (const auto& value : values)
    {
        pointers.push_back(&value);
    }
    Containers::TStdConstIterator<Core::TIConstValue<float>, decltype(pointers),
                                  Containers::TPointerToRefConverter<Core::TIConstValue<float>>>
        iterator(pointers);
    return GetMuxFunction(key)(iterator);
}

// The comparison keys test neighbours in order and give 1 only if every pair holds: 1, 2, 2 passes
// "<=" but fails "<" at the final 2, 2. A single value has no pair and gives 1, yet an empty list
// gives 0. An unknown or null key falls back to the mean, so 4 and 2 give 3.
TEST(MuxFunctionsTest, Table)
{
    const struct
    {
        const char* key;
        std::vector<float> values;
        float expected;
    } cases[] = {
        {"max", {3, 1, 2}, 3},
        {"min", {3, 1, 2}, 1},
        {"mean", {3, 1, 2}, 2},
        {"-mean", {3, 1, 2}, -2},
        {"-max", {3, 1, 2}, -3},
        {"-min", {3, 1, 2}, -1},
        {"<", {3, 1, 2}, 0},
        {">", {3, 1, 2}, 0},
        {"<=", {1, 2, 2}, 1},
        {"<", {1, 2, 2}, 0},
        {">=", {2, 2, 1}, 1},
        {"=", {2, 2, 2}, 1},
        {"<", {5}, 1},
        {"<=", {5}, 1},
        {">", {5}, 1},
        {">=", {5}, 1},
        {"=", {5}, 1},
        {"max", {}, 0},
        {"mean", {}, 0},
        {"<", {}, 0},
        {"unknown", {3, 1, 2}, 2},
        {nullptr, {4, 2}, 3},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.key != nullptr ? c.key : "(null)");
        EXPECT_EQ(c.expected, Mux(c.key, c.values));
    }
}

// Plain C++ comparisons with NaN are false, but here such a pair passes "<" and "=" and fails ">"
// and ">=".
TEST(MuxFunctionsTest, NaNPairs)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(1.0f, Mux("<", {1, nan}));
    EXPECT_EQ(1.0f, Mux("=", {nan, 1}));
    EXPECT_EQ(0.0f, Mux(">", {2, nan}));
    EXPECT_EQ(0.0f, Mux(">=", {nan, 1}));
}

// The range 0 to 10 keeps the values used below as they are set; tests that need another range
// change it before enabling the link.
class MultipleCaptureParamLinkTest : public ::testing::Test
{
protected:
    MultipleCaptureParamLinkTest()
    {
        for (CCaptureParam* p : {&a, &b, &c, &out})
        {
            SetRange(*p, 0.0f, 10.0f);
        }
    }

    CCaptureParam a, b, c, out;
};

// Nothing reaches out before Enable. On a live link, a new mux function or a source change pushes
// at once; the last mean is (3 + 4 + 2) / 3 = 3.
TEST_F(MultipleCaptureParamLinkTest, DefaultMuxIsTheMaximum)
{
    a.SetValue(3.0f);
    b.SetValue(1.0f);
    c.SetValue(2.0f);
    CMultipleCaptureParamLink link;
    EXPECT_EQ(&MuxMax, link.GetMuxFunction());
    link.AddSource(&a);
    link.AddSource(&b);
    link.AddSource(&c);
    link.AddDestination(&out);
    EXPECT_EQ(0.0f, out.GetValue());
    link.Enable(true);
    EXPECT_EQ(3.0f, out.GetValue());
    link.SetMuxFunction(&MuxMin);
    EXPECT_EQ(1.0f, out.GetValue());
    link.SetMuxFunction(&MuxMean);
    EXPECT_EQ(2.0f, out.GetValue());
    b.SetValue(4.0f);
    EXPECT_EQ(3.0f, out.GetValue());
}

TEST_F(MultipleCaptureParamLinkTest, GroupFollowsWithoutWritingBackIntoTheOrigin)
{
    for (CCaptureParam* p : {&a, &b, &c})
    {
        SetRange(*p, 0.0f, 1.0f);
    }
    b.SetValue(0.2f);
    c.SetValue(0.2f);
    CMultipleCaptureParamLink link;
    link.SetTriggerOnModify(true);
    for (CCaptureParam* p : {&a, &b, &c})
    {
        link.AddSource(p);
        link.AddDestination(p);
    }
    link.Enable(true);
    // The recorders start after Enable, so they hold only what a.SetValue causes. The one entry
    // for a is the caller's own write.
    CParamRecorder recordA(a, true);
    CParamRecorder recordB(b, true);
    a.SetValue(0.8f);
    EXPECT_FLOAT_EQ(0.8f, b.GetValue());
    EXPECT_FLOAT_EQ(0.8f, c.GetValue());
    EXPECT_EQ("value=0.8", recordA.Joined());
    EXPECT_EQ("value=0.8", recordB.Joined());
}

// Each source is scaled by its own range: 5 of 0..10 is 0.5 and 100 of 0..100 is 1. Their mean,
// 0.75, lands in 20..40 as 20 + 0.75 * 20 = 35.
TEST_F(MultipleCaptureParamLinkTest, NormalizedMean)
{
    SetRange(b, 0.0f, 100.0f);
    SetRange(out, 20.0f, 40.0f);
    a.SetValue(5.0f);
    b.SetValue(100.0f);
    CMultipleCaptureParamLink link;
    link.SetMuxFunction(GetMuxFunction("mean"));
    link.SetNormalized(true);
    link.AddSource(&a);
    link.AddSource(&b);
    link.AddDestination(&out);
    link.Enable(true);
    EXPECT_FLOAT_EQ(35.0f, out.GetValue());
}

// The untouched source sits at 0, the start of its range; reversing turns that 0 into 1, which is
// 10 in the range of out.
TEST_F(MultipleCaptureParamLinkTest, NormalizedReverseAtTheMinimumGivesTheMaximum)
{
    CMultipleCaptureParamLink link;
    link.SetNormalized(true);
    link.SetReverse(true);
    link.AddSource(&a);
    link.AddDestination(&out);
    link.Enable(true);
    EXPECT_EQ(10.0f, out.GetValue());
}

TEST_F(MultipleCaptureParamLinkTest, TriggerMinGatesPushes)
{
    for (CCaptureParam* p : {&a, &b, &c})
    {
        SetRange(*p, 0.0f, 1.0f);
    }
    b.SetValue(0.6f);
    c.SetValue(0.1f);
    CMultipleCaptureParamLink link;
    link.SetTriggerMin(0.5f);
    link.EnableTriggerMin(true);
    for (CCaptureParam* p : {&a, &b, &c})
    {
        link.AddSource(p);
        link.AddDestination(p);
    }
    // Enabling writes only the destinations below the bound (a and c, not b).
    CParamRecorder recordB(b);
    link.Enable(true);
    EXPECT_FLOAT_EQ(0.6f, a.GetValue());
    EXPECT_FLOAT_EQ(0.6f, c.GetValue());
    EXPECT_TRUE(recordB.Events().empty());
    // The maximum of 0.3, 0.6 and 0.6 is still 0.6, so b and c read the same; 0.7 is the new
    // maximum and spreads.
    a.SetValue(0.3f);
    EXPECT_FLOAT_EQ(0.6f, b.GetValue());
    EXPECT_FLOAT_EQ(0.6f, c.GetValue());
    a.SetValue(0.7f);
    EXPECT_FLOAT_EQ(0.7f, b.GetValue());
    EXPECT_FLOAT_EQ(0.7f, c.GetValue());
}

TEST_F(MultipleCaptureParamLinkTest, GesturesEnablePauseAndDisconnect)
{
    CMultipleCaptureParamLink link;
    link.AddSource(&a);
    link.AddSource(&b);
    link.AddDestination(&out);
    // The gesture begins before the link is live, so Enable itself has to carry it over to out.
    // After the second Enable, one EndCapture is enough to release out.
    a.BeginCapture();
    link.Enable(true);
    EXPECT_TRUE(out.IsCaptured());
    link.Enable(false);
    EXPECT_TRUE(out.IsCaptured()) << "disabling leaves the gestures running";
    link.Enable(true);
    a.EndCapture();
    EXPECT_FALSE(out.IsCaptured());

    int enableEvents = 0;
    Testing::CFunctionCommand onEnable([&] { ++enableEvents; });
    link.GetEnableChangedEvent().AddListener(onEnable);
    // Pausing and resuming each raise the enable event, hence two. The 6 set meanwhile is held
    // back and arrives on resume.
    link.Pause(true);
    a.SetValue(6.0f);
    EXPECT_EQ(0.0f, out.GetValue());
    link.Pause(false);
    EXPECT_EQ(2, enableEvents);
    EXPECT_EQ(6.0f, out.GetValue());
    // onEnable is declared after link and so destroyed first; it is detached while both exist.
    link.GetEnableChangedEvent().RemoveListener(&onEnable);

    // Disconnect empties both lists and removes the listener from a, but leaves the enabled state
    // alone.
    link.Disconnect();
    EXPECT_EQ(0, link.GetSourcesCount());
    EXPECT_EQ(0, link.GetDestinationsCount());
    EXPECT_EQ(0, Testing::ListenersCount(a.GetValueChangedEvent()));
    EXPECT_TRUE(link.IsEnabled());
}

// Null sources are not counted. On a live link a new destination receives the current 4 and a new
// source lifts it to 7; while paused, neither adding c nor setting it to 9 changes out.
TEST_F(MultipleCaptureParamLinkTest, AdditionsPushOnlyWhenLive)
{
    a.SetValue(4.0f);
    b.SetValue(7.0f);
    CMultipleCaptureParamLink link;
    link.AddSource(&a);
    link.AddSource(nullptr);
    link.AddDestination(nullptr);
    EXPECT_EQ(1, link.GetSourcesCount());
    link.Enable(true);
    link.AddDestination(&out);
    EXPECT_EQ(4.0f, out.GetValue());
    link.AddSource(&b);
    EXPECT_EQ(7.0f, out.GetValue());
    link.Pause(true);
    link.AddSource(&c);
    c.SetValue(9.0f);
    EXPECT_EQ(7.0f, out.GetValue());
}

// g is never set and evaluates as x, so at 3 the sum is 2 + 3 = 5, then 1 + 3 = 4.
TEST(MultipleCaptureCurveLinkTest, SumsTheSourcesAndSkipsTheOrigin)
{
    CCaptureCurve f;
    CCaptureCurve g;
    CCaptureCurve out;
    f.SetValue(Math::CConstantFunction(2.0f));
    CMultipleCaptureCurveLink link;
    link.AddSource(&f);
    link.AddSource(&g);
    link.AddDestination(&out);
    link.AddDestination(&f);
    link.Enable(true);
    EXPECT_FLOAT_EQ(5.0f, out.GetValue().Evaluate(3.0f)); // 2 + x
    // f's own change does not come back into f.
    f.SetValue(Math::CConstantFunction(1.0f));
    EXPECT_FLOAT_EQ(4.0f, out.GetValue().Evaluate(3.0f));
    EXPECT_FLOAT_EQ(1.0f, f.GetValue().Evaluate(3.0f));

    // The operation passed in is a temporary that ends with this statement, so later results must
    // not depend on it. The product at 3 is 1 * 3 = 3.
    link.SetOperation(Math::TFunctionsOperation<&Math::FunctionsLibrary::Product>());
    EXPECT_FLOAT_EQ(3.0f, out.GetValue().Evaluate(3.0f));
    EXPECT_EQ(0, link.GetOperation().GetCount());
}

// Sources join in the order they were added, and one without text keeps its place between two
// separators. Changing the separator or a source rebuilds the text at once.
TEST(MultipleCaptureStringLinkTest, JoinsWithTheSeparator)
{
    CCaptureString first;
    CCaptureString empty;
    CCaptureString third;
    CCaptureString out;
    first.SetValue("a");
    third.SetValue("c");
    CMultipleCaptureStringLink link;
    link.SetSeparator(", ");
    link.AddDestination(&out);
    link.Enable(true);
    EXPECT_STREQ("", out.GetValue());
    link.AddSource(&first);
    link.AddSource(&empty);
    link.AddSource(&third);
    EXPECT_STREQ("a, , c", out.GetValue());
    link.SetSeparator("|");
    EXPECT_STREQ("a||c", out.GetValue());
    empty.SetValue("b");
    EXPECT_STREQ("a|b|c", out.GetValue());
}

} // namespace
