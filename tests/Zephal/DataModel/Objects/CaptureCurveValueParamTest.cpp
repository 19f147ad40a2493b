/*
 * Checks a read-only value computed by evaluating a curve at the current value of a parameter. A
 * change of either input is passed on as a value event, and the gestures of both inputs are merged
 * into one. The value's record is the Y axis record of the curve, which also supplies the reading
 * when no X parameter is bound. The fixture owns both inputs, so they outlive the values that the
 * tests bind to them.
 */
#include "Zephal/DataModel/Objects/CaptureCurveValueParam.h"

#include <gtest/gtest.h>

#include "EventCounts.h"
#include "Support/FunctionCommand.h"
#include "Zephal/DataModel/Objects/CaptureCurve.h"
#include "Zephal/DataModel/Objects/CaptureParam.h"
#include "Zephal/Math/Constant.h"

namespace Zephal
{
namespace DataModel
{
namespace Objects
{
namespace
{
using Testing::CEventCounts;

class CaptureCurveValueParamTest : public ::testing::Test
{
protected:
    CaptureCurveValueParamTest()
    {
        // The range is wide enough for the 3, 5 and 9 written by the tests to pass unclamped.
        x.GetInfo().SetMin(-100.0f);
        x.GetInfo().SetMax(100.0f);
        CParamInfo y(2, -60.0f, 6.0f, -20.0f, "level", "dB", "");
        curve.GetInfo().SetYInfo(y);
    }

    CCaptureCurve curve; // y = x
    CCaptureParam x;
};
} // namespace

TEST_F(CaptureCurveValueParamTest, ReadsTheCurveAtX)
{
    CCaptureCurveValueParam value(&curve, &x);
    EXPECT_STREQ(value.GetInfo().GetName(), "level");
    EXPECT_EQ(value.GetInfo().GetMin(), -60.0f);
    x.SetValue(3.0f);
    EXPECT_EQ(value.GetValue(), 3.0f);

    CEventCounts counts(value);
    x.SetValue(5.0f);
    curve.SetValue(Math::CConstantFunction(7.0f));
    // One event comes from the move of x to 5 and one from the new curve.
    EXPECT_EQ(counts.values, 2);
    EXPECT_EQ(value.GetValue(), 7.0f);

    // The record follows the curve's Y axis, without a value event.
    curve.GetInfo().SetYInfo(CParamInfo(2, 0.0f, 1.0f, 0.5f, "ratio", "", ""));
    EXPECT_STREQ(value.GetInfo().GetName(), "ratio");
    EXPECT_EQ(counts.values, 2);
}

TEST_F(CaptureCurveValueParamTest, WithoutInputsReadsTheDefault)
{
    CCaptureCurveValueParam empty(nullptr, nullptr);
    EXPECT_EQ(empty.GetValue(), 0.0f);
    CCaptureCurveValueParam noX(&curve, nullptr);
    // With a curve but no x there is nothing to evaluate, so the Y record's default of -20 is
    // read. Without a curve there is no such record and the reading is 0.
    EXPECT_EQ(noX.GetValue(), -20.0f);

    CEventCounts counts(noX);
    noX.SetXParam(&x);
    EXPECT_EQ(counts.values, 0); // binding notifies nothing
    noX.Disconnect();
    x.SetValue(9.0f);
    curve.SetValue(Math::CConstantFunction(1.0f));
    EXPECT_EQ(counts.values, 0);
    EXPECT_EQ(noX.GetValue(), -20.0f);
}

TEST_F(CaptureCurveValueParamTest, OverlappingGesturesGiveOneBeginAndOneEnd)
{
    CCaptureCurveValueParam value(&curve, &x);
    CEventCounts counts(value);
    x.BeginCapture();
    curve.BeginCapture();
    EXPECT_EQ(counts.begins, 1);
    x.EndCapture();
    // The curve's gesture is still open, so the end of x's gesture is held back. Only the last
    // input to finish ends the merged gesture.
    EXPECT_EQ(counts.ends, 0);
    EXPECT_TRUE(value.IsCaptured());
    curve.EndCapture();
    EXPECT_EQ(counts.ends, 1);
    EXPECT_FALSE(value.IsCaptured());
}

TEST_F(CaptureCurveValueParamTest, RebindingNeverLeavesAGestureOpen)
{
    CCaptureCurveValueParam value(&curve, &x);
    CEventCounts counts(value);
    x.BeginCapture();
    // Unbinding x in mid-gesture has to send the matching end at once, because x's own end, which
    // comes later, is no longer heard.
    value.SetXParam(nullptr);
    EXPECT_FALSE(value.IsCaptured());
    EXPECT_EQ(counts.begins, 1);
    EXPECT_EQ(counts.ends, 1);
    x.EndCapture();
    EXPECT_EQ(counts.ends, 1);

    curve.BeginCapture();
    CCaptureCurveValueParam late(nullptr, &x);
    CEventCounts lateCounts(late);
    // The curve is already in a gesture when it is bound, so a begin is raised immediately.
    // Otherwise the later end would have no begin to match.
    late.SetCurve(&curve);
    EXPECT_TRUE(late.IsCaptured());
    EXPECT_EQ(lateCounts.begins, 1);
    curve.EndCapture();
    EXPECT_EQ(lateCounts.ends, 1);
}

} // namespace Objects
} // namespace DataModel
} // namespace Zephal
