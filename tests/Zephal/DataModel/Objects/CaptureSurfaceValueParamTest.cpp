/*
 * Checks a read-only parameter computed by evaluating a surface at the current values of two other
 * parameters. A change of either parameter or of the surface's function is passed on as a value
 * event, and the parameter's description comes from the surface's Z info. The gestures of the
 * three inputs merge into one that lasts from the first begin to the last end. Inputs may be null,
 * rebound or disconnected at run time, and binding raises no value event.
 */
#include "Zephal/DataModel/Objects/CaptureSurfaceValueParam.h"

#include <gtest/gtest.h>

#include "EventCounts.h"
#include "Support/FunctionCommand.h"
#include "Zephal/DataModel/Objects/CaptureParam.h"
#include "Zephal/DataModel/Objects/CaptureSurface.h"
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
typedef Math::TBinaryFunction<&Math::FunctionsLibrary::Product> CProduct;

using Testing::CEventCounts;

class CaptureSurfaceValueParamTest : public ::testing::Test
{
protected:
    CaptureSurfaceValueParamTest()
    {
        // The range is set before the values so that the numbers used in the tests (2, 3, 4 and
        // -1) lie inside it.
        for (CCaptureParam* p : {&x, &y})
        {
            p->GetInfo().SetMin(-10.0f);
            p->GetInfo().SetMax(10.0f);
        }
        surface.SetValue(CProduct());
        // The default of 1 differs from the product of the inputs, 2 * 3 = 6, so a test can tell a
        // fallback from a computed value.
        surface.GetInfo().SetZInfo(CParamInfo(2, -100.0f, 100.0f, 1.0f, "level", "dB", ""));
        x.SetValue(2.0f);
        y.SetValue(3.0f);
    }

    CCaptureSurface surface;
    CCaptureParam x;
    CCaptureParam y;
};
} // namespace

TEST_F(CaptureSurfaceValueParamTest, ReadsTheSurfaceAtXAndY)
{
    CCaptureSurfaceValueParam value(&surface, &x, &y);
    EXPECT_EQ(value.GetValue(), 6.0f);
    EXPECT_STREQ(value.GetInfo().GetName(), "level");
    EXPECT_STREQ(value.GetInfo().GetUnit(), "dB");
    EXPECT_EQ(value.GetInfo().GetMax(), 100.0f);

    CEventCounts counts(value);
    // The event only announces the change; the value is read afterwards as 4 * 3 = 12.
    x.SetValue(4.0f);
    EXPECT_EQ(counts.values, 1);
    EXPECT_EQ(value.GetValue(), 12.0f);
    y.SetValue(-1.0f);
    // An equal function still raises an event, which with the change of y makes three. The value
    // is now 4 * -1 = -4.
    surface.SetValue(CProduct());
    EXPECT_EQ(counts.values, 3);
    EXPECT_EQ(value.GetValue(), -4.0f);

    // The info is read through to the surface, so the new name shows at once, but a change of
    // description is no value event.
    surface.GetInfo().SetZInfo(CParamInfo(2, 0.0f, 1.0f, 0.0f, "ratio", "", ""));
    EXPECT_STREQ(value.GetInfo().GetName(), "ratio");
    EXPECT_EQ(counts.values, 3);
}

TEST_F(CaptureSurfaceValueParamTest, MissingInputsReadTheDefault)
{
    // Without a surface there is no Z info to take a default from, and the value is 0.
    CCaptureSurfaceValueParam empty(nullptr, nullptr, nullptr);
    EXPECT_EQ(empty.GetValue(), 0.0f);
    // One missing axis is enough to give the Z default of 1.
    CCaptureSurfaceValueParam noY(&surface, &x, nullptr);
    EXPECT_EQ(noY.GetValue(), 1.0f);

    CEventCounts counts(noY);
    noY.SetYParam(&y);
    noY.SetSurface(&surface);
    EXPECT_EQ(counts.values, 0); // binding notifies nothing
    EXPECT_EQ(noY.GetValue(), 6.0f);

    // After this, none of the three changes below may reach the listener.
    noY.Disconnect();
    x.SetValue(1.0f);
    y.SetValue(1.0f);
    surface.SetValue(CProduct());
    EXPECT_EQ(counts.values, 0);
    EXPECT_EQ(noY.GetValue(), 1.0f);
}

TEST_F(CaptureSurfaceValueParamTest, OverlappingGesturesGiveOneBeginAndOneEnd)
{
    CCaptureSurfaceValueParam value(&surface, &x, &y);
    CEventCounts counts(value);
    // The first begin opens the merged gesture and the next two only join it. It stays open after
    // x and y end, because the surface still holds its share.
    x.BeginCapture();
    surface.BeginCapture();
    y.BeginCapture();
    EXPECT_EQ(counts.begins, 1);
    x.EndCapture();
    y.EndCapture();
    EXPECT_EQ(counts.ends, 0);
    EXPECT_TRUE(value.IsCaptured());
    surface.EndCapture();
    EXPECT_EQ(counts.ends, 1);
    EXPECT_FALSE(value.IsCaptured());
    // The surface is no longer in a gesture, so a surplus end must not produce a second end event.
    surface.EndCapture();
    EXPECT_EQ(counts.ends, 1);
}

TEST_F(CaptureSurfaceValueParamTest, SameParameterOnBothAxesAndRebinding)
{
    // One parameter fills both roles, giving 2 * 2 = 4. Its gesture must still count once, with
    // one begin and one end.
    CCaptureSurfaceValueParam value(&surface, &x, &x);
    EXPECT_EQ(value.GetValue(), 4.0f);
    CEventCounts counts(value);
    x.BeginCapture();
    EXPECT_EQ(counts.begins, 1);
    x.EndCapture();
    EXPECT_EQ(counts.ends, 1);

    // An input unbound inside its gesture ends its share; one bound inside a gesture joins it.
    y.BeginCapture();
    value.SetYParam(&y);
    EXPECT_EQ(counts.begins, 2);
    value.SetYParam(nullptr);
    EXPECT_EQ(counts.ends, 2);
    EXPECT_FALSE(value.IsCaptured());
    // y was unbound above and its share is already closed, so its real end adds nothing to the
    // count.
    y.EndCapture();
    EXPECT_EQ(counts.ends, 2);
}

} // namespace Objects
} // namespace DataModel
} // namespace Zephal
