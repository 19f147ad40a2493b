/*
 * Checks the mapping between a parameter's values and the normalized positions a widget shows. A
 * value goes through the record's range, an optional log scale or response curve, the reversal,
 * the position count and the zoom window; the way back must give values the parameter can hold.
 * Settings and record changes feed the same mapping and are announced by events. A configuration
 * keeps listening to its record, so the records here are declared first and outlive it.
 */
#include "Zephal/DataModel/Controls/ParamViewerConfig.h"

#include "Support/FunctionCommand.h"
#include "Zephal/DataModel/Objects/ParamInfo.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

using Zephal::DataModel::Controls::CParamViewerConfig;
using Zephal::DataModel::Objects::CParamInfo;
using Zephal::Testing::CCountingCommand;
using Zephal::Testing::CFunctionCommand;

namespace
{
// Fixes the texts, which do not matter to the mapping. In these tests type 1 is a whole-number
// range, type 2 a real one, and types 0 and 3 have two states.
CParamInfo MakeInfo(int type, float min, float max, float def = 0.0f)
{
    return CParamInfo(type, min, max, def, "p", "", "");
}

// Counts the four setting events of a config for the life of the object.
struct CConfigEvents
{
    // The configuration is held by reference and used again in the destructor, so it must outlive
    // this object.
    explicit CConfigEvents(CParamViewerConfig& config) : m_Config(config)
    {
        config.GetChangedEvent().AddListener(changed);
        config.GetZoomChangedEvent().AddListener(zoom);
        config.GetOffsetChangedEvent().AddListener(offset);
        config.GetParamInfoChangedEvent().AddListener(info);
    }
    // The counters are members and still exist while this body runs, so the configuration's events
    // let go of them before they are destroyed.
    ~CConfigEvents()
    {
        m_Config.GetChangedEvent().RemoveListener(&changed);
        m_Config.GetZoomChangedEvent().RemoveListener(&zoom);
        m_Config.GetOffsetChangedEvent().RemoveListener(&offset);
        m_Config.GetParamInfoChangedEvent().RemoveListener(&info);
    }
    CCountingCommand changed, zoom, offset, info;
    CParamViewerConfig& m_Config;
};
} // namespace

TEST(CParamViewerConfigTest, RealRangeMapsLinearlyBothWays)
{
    CParamInfo info = MakeInfo(2, 0, 10);
    CParamViewerConfig config(info);
    // A count of -1 stands for continuous positions, the natural state of a real range.
    EXPECT_EQ(-1, config.GetPositionsCount());
    EXPECT_FLOAT_EQ(0.25f, config.ValueToPosition(2.5f, false));
    EXPECT_FLOAT_EQ(2.5f, config.PositionToValue(0.25f));
    // Without clamping a value outside the range lies outside [0, 1].
    EXPECT_FLOAT_EQ(1.5f, config.ValueToPosition(15.0f, false));
    EXPECT_FLOAT_EQ(1.0f, config.ValueToPosition(15.0f, true));
    // A NaN value clamps to the lower end, so no NaN reaches a widget.
    EXPECT_FLOAT_EQ(0.0f, config.ValueToPosition(std::nanf(""), true));
}

TEST(CParamViewerConfigTest, IntegerParameterHasItsNaturalPositions)
{
    CParamInfo info = MakeInfo(1, 0, 10);
    CParamViewerConfig config(info);
    EXPECT_EQ(11, config.GetPositionsCount());
    EXPECT_EQ(11, config.GetNaturalPositionsCount());
    // The value snaps to the nearest of 11 positions: 3.4 is nearest to 3, which lies at 0.3.
    EXPECT_FLOAT_EQ(0.3f, config.ValueToPosition(3.4f, false));
    EXPECT_EQ(3.0f, config.PositionToValue(0.33f));
    // 0.66 * 10 = 6.6 rounds to 7; it is not cut down to 6.
    EXPECT_EQ(7.0f, config.PositionToValue(0.66f));

    // Capped at the natural count; 0 means one position.
    config.SetPositionsCount(20);
    EXPECT_EQ(11, config.GetPositionsCount());
    // For a whole-number range a negative count asks for the natural one, unless
    // SetContinuousForAnyType is on.
    config.SetPositionsCount(-5);
    EXPECT_EQ(11, config.GetPositionsCount());
    config.SetPositionsCount(0);
    EXPECT_EQ(1, config.GetPositionsCount());
    // With a single position there is no step to divide by; everything maps to the minimum and to
    // position 0.
    for (float p : {0.0f, 0.4f, 1.0f})
    {
        EXPECT_EQ(0.0f, config.PositionToValue(p)) << p;
    }
    for (float v : {0.0f, 5.0f, 10.0f})
    {
        EXPECT_EQ(0.0f, config.ValueToPosition(v, false)) << v;
    }
    EXPECT_EQ(1.0f, config.GetVisiblePositionsCount());
}

TEST(CParamViewerConfigTest, ContinuousForAnyTypeKeepsANegativeCountContinuous)
{
    CParamInfo info = MakeInfo(1, 0, 10);
    CParamInfo other = MakeInfo(0, 0, 1);
    CParamViewerConfig config(info);
    CConfigEvents events(config);
    config.SetContinuousForAnyType(true);
    EXPECT_EQ(11, config.GetPositionsCount()) << "the flag alone changes no count";
    EXPECT_EQ(0, events.changed.GetCount());

    // With the flag on, the negative count is taken as continuous instead of being replaced by the
    // natural 11.
    config.SetPositionsCount(-1);
    EXPECT_EQ(-1, config.GetPositionsCount());
    EXPECT_EQ(-1.0f, config.GetVisiblePositionsCount());
    EXPECT_EQ(1, events.changed.GetCount());
    // Positions no longer snap; values of an integer parameter are still whole.
    EXPECT_FLOAT_EQ(0.34f, config.ValueToPosition(3.4f, false));
    // Continuous positions do not make the values continuous: 0.33 * 10 = 3.3 is still stored as
    // 3.
    EXPECT_EQ(3.0f, config.PositionToValue(0.33f));

    // Record changes and a new record keep it continuous.
    info.SetMax(5);
    EXPECT_EQ(-1, config.GetPositionsCount());
    config.SetParamInfo(other);
    EXPECT_EQ(-1, config.GetPositionsCount());

    // Positive counts are still capped, 0 is still 1, and a reset gives the natural count.
    config.SetParamInfo(info);
    // The record's maximum is still 5 from above, so its natural count is 6 and the request for 20
    // is cut to that.
    config.SetPositionsCount(20);
    EXPECT_EQ(6, config.GetPositionsCount());
    config.SetPositionsCount(0);
    EXPECT_EQ(1, config.GetPositionsCount());
    config.ResetPositionsCount();
    EXPECT_EQ(6, config.GetPositionsCount());

    // Off again, a negative request is the natural count once more.
    config.SetContinuousForAnyType(false);
    config.SetPositionsCount(-1);
    EXPECT_EQ(6, config.GetPositionsCount());
}

// Every position of an integer parameter reads its own integer; zero is a positive zero, so
// that a stored value never reads "-0".
TEST(CParamViewerConfigTest, IntegerPositionsGiveEachIntegerAndAPositiveZero)
{
    struct
    {
        float min, max;
        bool reverse;
    } const cases[] = {{0, 10, false}, {-10, 0, false}, {-5, 5, false}, {-3, -1, false},
                       {1, 4, false},  {0, 10, true},   {-5, 5, true},  {-10, 0, true}};
    for (auto const& c : cases)
    {
        CParamInfo info = MakeInfo(1, c.min, c.max);
        CParamViewerConfig config(info);
        config.SetReverse(c.reverse);
        int const n = config.GetPositionsCount();
        for (int k = 0; k < n; ++k)
        {
            // A single position has no steps, and the guard avoids dividing by zero.
            float const position = n > 1 ? static_cast<float>(k) / static_cast<float>(n - 1) : 0.0f;
            float const u = c.reverse ? 1.0f - position : position;
            // The result of lround is an integer, which has no negative zero, so the expected
            // value is a positive zero.
            float const expected = static_cast<float>(std::lround((c.max - c.min) * u + c.min));
            float const value = config.PositionToValue(position);
            EXPECT_EQ(expected, value) << c.min << ".." << c.max << " at " << position;
            // Negative and positive zero compare equal, so the check above cannot tell them apart
            // and the sign bit is tested separately.
            EXPECT_FALSE(std::signbit(value) && value == 0.0f)
                << c.min << ".." << c.max << " at " << position << " gives -0";
        }
    }
}

TEST(CParamViewerConfigTest, RealParameterAcceptsAnyCount)
{
    CParamInfo info = MakeInfo(2, 0, 1);
    CParamViewerConfig config(info);
    CConfigEvents events(config);
    config.SetPositionsCount(5);
    EXPECT_EQ(1, events.changed.GetCount());
    // Setting the count it already has must not notify.
    config.SetPositionsCount(5);
    EXPECT_EQ(1, events.changed.GetCount());
    struct
    {
        float in;
        // Five positions are 0.25 apart. 0.13 / 0.25 = 0.52 rounds to one step, giving 0.25, while
        // 0.1 / 0.25 = 0.4 rounds to 0.
        float snapped;
    } const cases[] = {{0.1f, 0.0f}, {0.13f, 0.25f}, {0.49f, 0.5f}, {0.7f, 0.75f}, {0.95f, 1.0f}};
    for (auto const& c : cases)
    {
        EXPECT_FLOAT_EQ(c.snapped, config.ValueToPosition(c.in, false)) << c.in;
        // The range is 0 to 1, so positions and values share the same numbers and one table serves
        // both directions.
        EXPECT_FLOAT_EQ(c.snapped, config.PositionToValue(c.in)) << c.in;
    }
    // Any negative count is stored as -1 for a real range.
    config.SetPositionsCount(-7);
    EXPECT_EQ(-1, config.GetPositionsCount());
    config.SetPositionsCount(0);
    EXPECT_EQ(1, config.GetPositionsCount());
    config.ResetPositionsCount();
    EXPECT_EQ(-1, config.GetPositionsCount());
}

TEST(CParamViewerConfigTest, ReverseMirrorsAfterTheCurve)
{
    CParamInfo info = MakeInfo(2, 0, 10, 2);
    CParamViewerConfig config(info);
    std::vector<std::string> order;
    CFunctionCommand onReverse([&] { order.push_back("reverse"); });
    CFunctionCommand onChanged([&] { order.push_back("changed"); });
    config.GetReverseChangedEvent().AddListener(onReverse);
    config.GetChangedEvent().AddListener(onChanged);

    config.SetReverse(true);
    config.SetReverse(true);
    // The second SetReverse(true) is silent, and the specific event comes before the general one.
    EXPECT_EQ((std::vector<std::string>{"reverse", "changed"}), order);
    EXPECT_TRUE(config.IsReverse());
    EXPECT_FLOAT_EQ(0.0f, config.GetStartPosition(true));
    // When reversed, position 0 belongs to the maximum, 10, and position 1 to the minimum.
    EXPECT_FLOAT_EQ(config.ValueToPosition(10.0f, true), config.GetStartPosition(true));
    EXPECT_FLOAT_EQ(1.0f, config.GetEndPosition(true));
    // The default 2 lies at 0.2 of the range and is mirrored to 1 - 0.2 = 0.8.
    EXPECT_FLOAT_EQ(0.8f, config.GetDefaultPosition(true));
    EXPECT_FLOAT_EQ(8.0f, config.PositionToValue(0.2f));

    config.GetReverseChangedEvent().RemoveListener(&onReverse);
    config.GetChangedEvent().RemoveListener(&onChanged);
}

// A widget's position gives the step the parameter holds for it: a two-state parameter the end
// on the position's side of the middle of its range (wherever the range lies, so that -1 .. 1
// turns on and 10 .. 20 off), halfway the upper end, an integer parameter the nearest step
// counted from its minimum, halfway the upper one; a zero is a positive zero.
TEST(CParamViewerConfigTest, PositionsGiveTheStepTheParameterHolds)
{
    struct
    {
        int type;
        float min, max;
        bool continuous;
        // For -10 to 0, position 0.75 is 7.5 steps from the minimum; halfway goes up to 8, giving
        // -2. For -0.3 to 0.4 the range is shorter than one step, so even position 1 gives the
        // minimum.
        float position, value;
    } const cases[] = {
        {0, 0, 1, false, 0.3f, 0},        {0, 0, 1, false, 0.7f, 1},
        {0, -1, 1, false, 1.0f, 1},       {0, -1, 1, false, 0.0f, -1},
        {0, -1, 1, true, 0.5f, 1},        {0, -1, 1, true, 0.49f, -1},
        {3, 10, 20, false, 0.0f, 10},     {3, 10, 20, false, 0.3f, 10},
        {3, 10, 20, false, 1.0f, 20},     {3, 10, 20, true, 0.5f, 20},
        {0, 1, 0, false, 0.0f, 1},        {0, 1, 0, false, 1.0f, 0},
        {1, -10, 0, true, 0.75f, -2},     {1, -10, 0, true, 0.25f, -7},
        {1, 1, 10, true, 0.5f, 6},        {1, -0.3f, 0.4f, false, 1.0f, -0.3f},
        {1, -0.0f, 0.0f, false, 0.0f, 0}, {1, -1, 0, true, 0.9f, 0},
    };
    for (auto const& c : cases)
    {
        CParamInfo info = MakeInfo(c.type, c.min, c.max);
        CParamViewerConfig config(info);
        if (c.continuous)
        {
            // Both calls are needed. Without the flag a negative count becomes the natural one,
            // and a position such as 0.5 would snap to a step before the halfway rule could be
            // seen.
            config.SetContinuousForAnyType(true);
            config.SetPositionsCount(-1);
        }
        float const value = config.PositionToValue(c.position);
        EXPECT_EQ(c.value, value) << c.type << " " << c.min << ".." << c.max << " at "
                                  << c.position;
        // Rounding a small negative number, such as the -0.1 at position 0.9 of -1 to 0, could
        // leave a negative zero that EXPECT_EQ accepts.
        EXPECT_FALSE(std::signbit(value) && value == 0.0f)
            << c.min << ".." << c.max << " at " << c.position << " gives -0";
    }
}

TEST(CParamViewerConfigTest, ZoomAndOffsetSelectTheVisibleWindow)
{
    CParamInfo info = MakeInfo(2, 0, 10);
    CParamViewerConfig config(info);
    CConfigEvents events(config);
    config.SetZoom(2.0f);
    config.SetOffset(0.5f);
    EXPECT_EQ(1, events.zoom.GetCount());
    EXPECT_EQ(1, events.offset.GetCount());
    // Zoom and offset each fire their own event and the general one, hence two.
    EXPECT_EQ(2, events.changed.GetCount());

    // Zoom 2 shows half of the range and offset 0.5 centres it, so the window runs from 2.5 to
    // 7.5.
    EXPECT_FLOAT_EQ(0.5f, config.ValueToPosition(5.0f, false));
    // 0 lies 2.5 below the window's start, and the window is 5 wide: -2.5 / 5 = -0.5.
    EXPECT_FLOAT_EQ(-0.5f, config.ValueToPosition(0.0f, false));
    EXPECT_FLOAT_EQ(1.5f, config.ValueToPosition(10.0f, false));
    EXPECT_FLOAT_EQ(0.0f, config.ValueToPosition(0.0f, true));
    EXPECT_FLOAT_EQ(1.0f, config.ValueToPosition(10.0f, true));
    EXPECT_FLOAT_EQ(5.0f, config.PositionToValue(0.5f));
    EXPECT_FLOAT_EQ(2.5f, config.PositionToValue(0.0f));

    // Same values, NaN and infinities change nothing.
    config.SetZoom(2.0f);
    config.SetZoom(std::nanf(""));
    config.SetZoom(std::numeric_limits<float>::infinity());
    config.SetOffset(0.5f);
    config.SetOffset(std::nanf(""));
    EXPECT_EQ(1, events.zoom.GetCount());
    EXPECT_EQ(1, events.offset.GetCount());
    EXPECT_EQ(2.0f, config.GetZoom());

    // Below 1 is stored as 1, and still notifies.
    config.SetZoom(0.5f);
    EXPECT_EQ(1.0f, config.GetZoom());
    EXPECT_EQ(2, events.zoom.GetCount());
    // At zoom 1 the whole range is visible, so the offset still stored at 0.5 shifts nothing.
    EXPECT_FLOAT_EQ(0.25f, config.ValueToPosition(2.5f, false));
}

TEST(CParamViewerConfigTest, LogScaleMapsTheGeometricMiddleToHalf)
{
    CParamInfo info = MakeInfo(2, 20, 20000);
    CParamViewerConfig config(info);
    config.SetLogScale(true);
    // The geometric middle is sqrt(20 * 20000), about 632.46; on a linear scale this value would
    // lie near 0.03.
    EXPECT_NEAR(0.5f, config.ValueToPosition(632.46f, false), 1e-5);
    EXPECT_NEAR(632.46f, config.PositionToValue(0.5f), 0.01);
    EXPECT_NEAR(20000.0f, config.PositionToValue(1.0f), 0.1);

    // No logarithm for these ranges: everything maps to 0 and to the minimum, never NaN.
    CParamInfo zeroMin = MakeInfo(2, 0, 100);
    CParamViewerConfig zeroConfig(zeroMin);
    zeroConfig.SetLogScale(true);
    EXPECT_EQ(0.0f, zeroConfig.ValueToPosition(50.0f, false));
    EXPECT_EQ(0.0f, zeroConfig.PositionToValue(0.7f));
    CParamInfo crossing = MakeInfo(2, -10, 10);
    CParamViewerConfig crossingConfig(crossing);
    crossingConfig.SetLogScale(true);
    EXPECT_EQ(0.0f, crossingConfig.ValueToPosition(5.0f, false));
    // The fallback is the range's minimum, -10 here, and not zero.
    EXPECT_EQ(-10.0f, crossingConfig.PositionToValue(0.7f));
}

TEST(CParamViewerConfigTest, ZoomPositionsOffSpreadsTheCountOverTheRange)
{
    CParamInfo info = MakeInfo(1, 0, 10);
    CParamViewerConfig config(info);
    config.SetZoom(2.0f);
    EXPECT_EQ(11, config.GetPositionsCount());
    // Half of the 10 steps are visible, and both ends count: 10 / 2 + 1 = 6.
    EXPECT_FLOAT_EQ(6.0f, config.GetVisiblePositionsCount());
    config.SetZoomPositions(false);
    // The 11 positions now belong to the window, so the whole range holds (11 - 1) * 2 + 1 = 21.
    EXPECT_EQ(21, config.GetPositionsCount());
    EXPECT_FLOAT_EQ(11.0f, config.GetVisiblePositionsCount());

    CParamInfo real = MakeInfo(2, 0, 1);
    CParamViewerConfig continuous(real);
    continuous.SetZoomPositions(false);
    continuous.SetZoom(3.0f);
    // A continuous count has no steps to multiply, so zooming must leave it negative.
    EXPECT_LT(continuous.GetPositionsCount(), 0);
    EXPECT_EQ(-1.0f, continuous.GetVisiblePositionsCount());
}

TEST(CParamViewerConfigTest, FollowsChangesOfItsRecord)
{
    CParamInfo other = MakeInfo(2, 100, 200);
    CParamInfo info = MakeInfo(1, 0, 10);
    CParamViewerConfig config(info);
    CConfigEvents events(config);
    info.SetMax(5);
    // The range 0 to 5 has 6 whole numbers, so the count of 11 is cut down.
    EXPECT_EQ(6, config.GetPositionsCount());
    EXPECT_GE(events.changed.GetCount(), 1);
    info.SetMax(10);
    // A wider range does not raise the count again; the 6 positions are spread over 0 to 10, one
    // every 0.2.
    EXPECT_EQ(6, config.GetPositionsCount());
    EXPECT_FLOAT_EQ(0.2f, config.ValueToPosition(2.0f, false));

    // A real record makes the count continuous only through a reset.
    info.SetType(2);
    EXPECT_EQ(6, config.GetPositionsCount());
    config.ResetPositionsCount();
    EXPECT_EQ(-1, config.GetPositionsCount());

    // Binding another record moves the listener and fires info-changed once.
    config.SetParamInfo(other);
    EXPECT_EQ(1, events.info.GetCount());
    EXPECT_EQ(&other, &config.GetParamInfo());
    EXPECT_FLOAT_EQ(0.5f, config.ValueToPosition(150.0f, false));
    // The count is noted after the move, so any later event must come from the old record, which
    // should no longer be heard.
    int const changes = events.changed.GetCount();
    info.SetMax(50);
    EXPECT_EQ(changes, events.changed.GetCount());
}

TEST(CParamViewerConfigTest, HugeAndEmptyIntegerRangesStayInRange)
{
    // A count beyond the int range saturates instead of overflowing.
    CParamInfo huge = MakeInfo(1, 0, 1e12f);
    CParamViewerConfig config(huge);
    EXPECT_EQ(INT_MAX, config.GetPositionsCount());
    // The mapping itself still works with a saturated count: half of 1e12 lies at 0.5.
    EXPECT_FLOAT_EQ(0.5f, config.ValueToPosition(5e11f, false));
    config.SetZoomPositions(false);
    // The count is already at its limit and the zoom would multiply it by 1000, so this product
    // must saturate as well.
    config.SetZoom(1000.0f);
    EXPECT_EQ(INT_MAX, config.GetPositionsCount());

    // A maximum below the minimum has no positions: continuous.
    CParamInfo empty = MakeInfo(1, 10, 5);
    CParamViewerConfig emptyConfig(empty);
    EXPECT_EQ(-1, emptyConfig.GetPositionsCount());

    // Rounding of far-out values happens in floating point.
    CParamInfo wide = MakeInfo(1, -1e38f, 1e38f);
    CParamViewerConfig wideConfig(wide);
    // The width of 2e38 fits a float, whose largest value is about 3.4e38, but no integer type
    // could hold the result.
    EXPECT_TRUE(std::isfinite(wideConfig.PositionToValue(1.0f)));
}

TEST(CParamViewerConfigTest, ResponseCurvesRoundTrip)
{
    CParamInfo info = MakeInfo(2, 0, 1);
    CParamViewerConfig config(info);
    CConfigEvents events(config);
    for (int code = 0; code < 13; ++code)
    {
        config.SetResponseCurve(code);
        for (float p : {0.1f, 0.5f, 0.9f})
        {
            // The position is turned into a value and back, so each curve must be undone by its
            // inverse within 0.0001.
            EXPECT_NEAR(p, config.ValueToPosition(config.PositionToValue(p), false), 1e-4)
                << code << " " << p;
        }
    }
    // Each code notifies once, code 0 included.
    EXPECT_EQ(13, events.changed.GetCount());
    config.SetResponseCurve(-1);
    // Code -1 applies no curve, so the mapping over 0 to 1 is the identity again.
    EXPECT_FLOAT_EQ(0.3f, config.PositionToValue(0.3f));
    config.SetResponseCurve(8);
    // The round trip would also pass if curves were ignored; this shows that one really bends the
    // mapping.
    EXPECT_GT(std::fabs(config.PositionToValue(0.3f) - 0.3f), 0.01f);
}
