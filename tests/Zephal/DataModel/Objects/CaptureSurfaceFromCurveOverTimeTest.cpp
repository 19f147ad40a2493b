/*
 * Checks a surface that records a curve over time: on each timer tick it stores a clone of the
 * source curve in a bounded history, and evaluating it at a time and an X position interpolates
 * between the stored curves. Time runs from minus the duration up to 0 for the newest curve, while
 * the other two axes come from the curve's own X and Y records. Where the history has no curve,
 * the result is the curve's Y default. The fake clock and the timer have to move together, because
 * the stored curves are placed in time.
 */
#include "Zephal/DataModel/Objects/CaptureSurfaceFromCurveOverTime.h"

#include <gtest/gtest.h>

#include <limits>

#include "Platform/System/Clock.h"
#include "Support/FunctionCommand.h"
#include "Support/ManualTimerProvider.h"
#include "Zephal/DataModel/Objects/CaptureCurve.h"
#include "Zephal/Math/Constant.h"

namespace Zephal
{
namespace DataModel
{
namespace Objects
{
namespace
{
class CaptureSurfaceFromCurveOverTimeTest : public ::testing::Test
{
protected:
    // The scoped clock needs the fake clock already built, so the order of the two members
    // matters. The Y default of -90 set here is what the tests expect wherever no curve has been
    // stored.
    CaptureSurfaceFromCurveOverTimeTest() : scopedClock(clock)
    {
        curve.GetInfo().SetXInfo(CParamInfo(2, 20.0f, 20000.0f, 1000.0f, "frequency", "Hz", ""));
        curve.GetInfo().SetYInfo(CParamInfo(2, -90.0f, 0.0f, -90.0f, "level", "dB", ""));
    }

    // Moves the clock first, so a callback that reads it during the timer's advance gets the new
    // time.
    void Step(int ms)
    {
        clock.AdvanceMilliseconds(static_cast<uint64_t>(ms));
        timer.Advance(ms);
    }

    Platform::System::CFakeClock clock{1000000000ull};
    Platform::System::CScopedClock scopedClock;
    Testing::CManualTimerProvider timer;
    CCaptureCurve curve; // y = x until a test sets it
};
} // namespace

TEST_F(CaptureSurfaceFromCurveOverTimeTest, HistoryShapeAndAxes)
{
    CCaptureSurfaceFromCurveOverTime surface(&curve, timer);
    EXPECT_EQ(surface.GetRefreshTime(), 100);
    EXPECT_EQ(timer.GetLastAddedPeriod(), 100);
    EXPECT_EQ(surface.GetHistory().GetCapacity(), 128); // 10 s at 100 ms

    int changes = 0;
    Testing::CFunctionCommand onChange([&] { ++changes; });
    surface.GetValueChangedEvent().AddListener(onChange);
    surface.SetDuration(5000);
    // A new duration changes the time axis and the size of the history, and is reported as one
    // value change.
    EXPECT_EQ(changes, 1);
    // 5000 ms at 100 ms makes 50 curves, and 64 is the next power of two, just as 100 curves gave
    // 128 above.
    EXPECT_EQ(surface.GetHistory().GetCapacity(), 64);
    const CSurfaceInfo& info = surface.GetInfo();
    EXPECT_STREQ(info.GetXInfo().GetName(), "time");
    EXPECT_STREQ(info.GetXInfo().GetUnit(), "s");
    EXPECT_EQ(info.GetXInfo().GetMin(), -5.0f);
    EXPECT_EQ(info.GetXInfo().GetMax(), 0.0f);
    EXPECT_STREQ(info.GetYInfo().GetName(), "frequency");
    EXPECT_EQ(info.GetYInfo().GetMax(), 20000.0f);
    EXPECT_STREQ(info.GetZInfo().GetName(), "level");
    EXPECT_STREQ(info.GetZInfo().GetUnit(), "dB");

    // Before the first tick the surface is the curve's Y default everywhere.
    EXPECT_EQ(surface.GetValue().Evaluate(0.0f, 100.0f), -90.0f);
    EXPECT_EQ(surface.GetValue().Evaluate(-2.0f, 5.0f), -90.0f);

    // A refresh time of 0 is raised to 1 ms.
    surface.SetRefreshTime(0);
    EXPECT_EQ(surface.GetRefreshTime(), 1);
    EXPECT_EQ(surface.GetHistory().GetCapacity(), 4096); // 5000 curves, capped
    // The largest int must not overflow the size calculation; the capacity stays at the cap.
    surface.SetDuration(std::numeric_limits<int>::max());
    EXPECT_EQ(surface.GetHistory().GetCapacity(), 4096);
    surface.GetValueChangedEvent().RemoveListener(&onChange);
}

TEST_F(CaptureSurfaceFromCurveOverTimeTest, StoresAClonedCurveOnEveryTick)
{
    CCaptureSurfaceFromCurveOverTime surface(&curve, timer);
    surface.SetDuration(5000);
    int changes = 0;
    Testing::CFunctionCommand onChange([&] { ++changes; });
    surface.GetValueChangedEvent().AddListener(onChange);

    curve.SetValue(Math::CConstantFunction(-40.0f));
    Step(100);
    curve.SetValue(Math::CConstantFunction(-20.0f));
    Step(100);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(surface.GetValue().Evaluate(0.0f, 50.0f), -20.0f);
    // The curve of -40 is 0.1 s old and the one of -20 is at time 0, so halfway between them the
    // result is -30. At -0.1 itself the surface already gives the default -90 and not -40.
    EXPECT_FLOAT_EQ(surface.GetValue().Evaluate(-0.05f, 50.0f), -30.0f);
    EXPECT_EQ(surface.GetValue().Evaluate(-0.1f, 50.0f), -90.0f);

    curve.SetValue(Math::CConstantFunction(0.0f)); // the history holds clones
    EXPECT_EQ(surface.GetValue().Evaluate(0.0f, 50.0f), -20.0f);

    for (int i = 0; i < 100; ++i)
        Step(100);
    // 102 curves have been stored by now, more than the capacity of 64, so the count stops there.
    EXPECT_EQ(surface.GetHistory().GetPointsCount(), 64);
    EXPECT_FALSE(surface.IsCaptured());
    surface.GetValueChangedEvent().RemoveListener(&onChange);
}

TEST_F(CaptureSurfaceFromCurveOverTimeTest, PauseDisconnectAndDestruction)
{
    {
        CCaptureSurfaceFromCurveOverTime surface(&curve, timer);
        int changes = 0;
        Testing::CFunctionCommand onChange([&] { ++changes; });
        surface.GetValueChangedEvent().AddListener(onChange);

        surface.SetPaused(true);
        EXPECT_TRUE(surface.IsPaused());
        // Three refresh periods pass while paused, and none of them stores a curve or fires an
        // event.
        Step(300);
        EXPECT_EQ(changes, 0);
        surface.SetPaused(false);
        curve.SetValue(Math::CConstantFunction(-10.0f));
        Step(100);
        EXPECT_EQ(changes, 1);

        // Disconnecting counts as a change in itself, because without a source the value outside
        // the history becomes 0 instead of the curve's -90. Later ticks add nothing, and time 0
        // still gives the last stored curve although 300 ms have gone by.
        surface.Disconnect();
        EXPECT_EQ(changes, 2);
        Step(300);
        EXPECT_EQ(changes, 2);
        EXPECT_EQ(surface.GetValue().Evaluate(0.0f, 1.0f), -10.0f); // the stored curve stays
        EXPECT_EQ(surface.GetValue().Evaluate(-1.0f, 1.0f), 0.0f);

        // Setting the source again fires once more and brings back the curve's default of -90.
        surface.SetSource(&curve);
        EXPECT_EQ(changes, 3);
        EXPECT_EQ(surface.GetValue().Evaluate(-1.0f, 1.0f), -90.0f);
        // The command is destroyed before the surface, as it was declared later, so it has to be
        // detached while both exist.
        surface.GetValueChangedEvent().RemoveListener(&onChange);
    }
    // Destroying the surface has to remove its timer; the timer provider belongs to the fixture
    // and lives on.
    EXPECT_EQ(timer.GetTimersCount(), 0);
}

} // namespace Objects
} // namespace DataModel
} // namespace Zephal
