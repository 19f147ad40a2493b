/*
 * Checks lookup tables under three interpolation policies: nearest, linear and constrained spline.
 * A table spreads its samples evenly over a range, turns an argument into a position by a scale of
 * (count - 1) / (max - min), and lets the policy combine the entries around it. Policies that read
 * neighbours rely on guard entries that repeat the end samples, so changing the count or an end
 * sample must refresh them. The tests cover clamping, degenerate ranges and counts, guard layout,
 * curve shape, generation from a function, and copying.
 */
#include "Zephal/Math/LookupTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using Zephal::Core::TConstrainedSplineInterpolator;
using Zephal::Core::TLinearInterpolator;
using Zephal::Core::TLookupTable;
using Zephal::Core::TNearestInterpolator;

typedef TLookupTable<float, TNearestInterpolator<float, float>> NearestTable;
typedef TLookupTable<float, TLinearInterpolator<float, float>> LinearTable;
typedef TLookupTable<float, TConstrainedSplineInterpolator<float, float>> SplineTable;

namespace
{
// Builds the table in the order the setters need: the range first with no samples, then the count,
// which makes room, then the values. SetValue also keeps the guards in step when it writes an end
// sample.
template <class Table> Table MakeTable(const std::vector<float>& samples, float min, float max)
{
    Table table(0, nullptr, min, max);
    table.SetCount(static_cast<int>(samples.size()));
    for (int k = 0; k < static_cast<int>(samples.size()); ++k)
        table.SetValue(k, samples[k]);
    return table;
}

float Double(float x)
{
    return 2.0f * x;
}

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// Holds the checks common to all policies. Five samples over 1 to 5 give a step of 1, so x = 1 + k
// falls exactly on sample k, where even the spline must return the stored value unchanged.
template <class Table> void CheckEnds()
{
    const Table table = MakeTable<Table>({3.0f, 5.0f, -1.0f, 7.0f, 4.0f}, 1.0f, 5.0f);
    EXPECT_EQ(table.Evaluate(1.0f), 3.0f);
    EXPECT_EQ(table.Evaluate(5.0f), 4.0f);
    // NaN compares false with everything, so clamping has to send it somewhere definite; the tests
    // expect the first sample, as for arguments below the range.
    for (float x : {0.0f, -1e30f, -kInf, kNaN})
        EXPECT_EQ(table.Evaluate(x), 3.0f) << x;
    for (float x : {5.5f, 1e30f, kInf})
        EXPECT_EQ(table.Evaluate(x), 4.0f) << x;
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(table.Evaluate(1.0f + k), table.GetValue(k)) << k;

    // An empty range, a single sample and no sample at all.
    const Table flat = MakeTable<Table>({6.0f, 2.0f, 9.0f}, 2.0f, 2.0f);
    // With min equal to max there is no scale to compute, and every argument reads sample 0, even
    // 100, which lies above the range.
    for (float x : {-3.0f, 2.0f, 2.5f, 100.0f, kNaN})
        EXPECT_EQ(flat.Evaluate(x), 6.0f) << x;
    const Table single = MakeTable<Table>({8.0f}, 0.0f, 1.0f);
    for (float x : {-1.0f, 0.0f, 0.5f, 1.0f, 2.0f})
        EXPECT_EQ(single.Evaluate(x), 8.0f) << x;
    const Table empty(0, nullptr, 0.0f, 1.0f);
    EXPECT_EQ(empty.GetCount(), 0);
    for (float x : {-1.0f, 0.0f, 0.5f, 1.0f, kNaN})
        EXPECT_EQ(empty.Evaluate(x), 0.0f) << x;

    // A range so narrow that its scale is not finite still reads the stored samples.
    const Table narrow = MakeTable<Table>({1.0f, 2.0f, 3.0f}, 0.0f, 1e-45f);
    // 1e-45f rounds to the smallest positive float, about 1.4e-45, so the scale 2 / 1.4e-45
    // exceeds the largest float, about 3.4e38.
    EXPECT_EQ(narrow.Evaluate(0.0f), 1.0f);
    EXPECT_EQ(narrow.Evaluate(1.0f), 3.0f);
    // A reversed range reads inside the table too.
    const Table reversed = MakeTable<Table>({1.0f, 2.0f, 3.0f}, 4.0f, 0.0f);
    for (float x : {-1.0f, 0.0f, 2.0f, 4.0f, 5.0f})
    {
        const float y = reversed.Evaluate(x);
        // Only the bounds are fixed for a reversed range, not which sample an argument reads.
        EXPECT_TRUE(y >= 1.0f && y <= 3.0f) << x;
    }
}
} // namespace

TEST(LookupTable, EveryPolicyClampsToTheEndsAndReadsItsSamples)
{
    CheckEnds<NearestTable>();
    CheckEnds<LinearTable>();
    CheckEnds<SplineTable>();
}

TEST(LookupTable, NearestAndLinearInterpolation)
{
    const NearestTable nearest =
        MakeTable<NearestTable>({0.0f, 1.0f, 4.0f, 9.0f, 16.0f}, 0.0f, 4.0f);
    // The scale is 4 / 4 = 1, so x is already the position: 2.5 rounds to sample 3, while 2.49
    // rounds to sample 2.
    EXPECT_EQ(nearest.Evaluate(2.5f), 9.0f); // halfway reads the upper sample
    EXPECT_EQ(nearest.Evaluate(2.49f), 4.0f);
    EXPECT_EQ(nearest.Evaluate(3.6f), 16.0f);

    const LinearTable linear = MakeTable<LinearTable>({0.0f, 1.0f, 4.0f, 9.0f, 16.0f}, 0.0f, 4.0f);
    // Halfway between 4 and 9 is 4 + 0.5 * 5 = 6.5; the last line below takes 9 + 0.75 * 7 =
    // 14.25.
    EXPECT_FLOAT_EQ(linear.Evaluate(2.5f), 6.5f);
    EXPECT_FLOAT_EQ(linear.Evaluate(0.25f), 0.25f);
    EXPECT_FLOAT_EQ(linear.Evaluate(3.75f), 14.25f);
}

TEST(LookupTable, GuardEntriesRepeatTheEndSamples)
{
    // Nearest needs no guard, linear needs one after the samples, and the spline needs one before
    // and two after. Sample k of a spline table therefore sits at entry k + 1.
    const NearestTable nearest = MakeTable<NearestTable>({1.0f, 2.0f, 3.0f}, 0.0f, 1.0f);
    EXPECT_EQ(nearest.GetEntriesCount(), 3);
    const LinearTable linear = MakeTable<LinearTable>({1.0f, 2.0f, 3.0f}, 0.0f, 1.0f);
    ASSERT_EQ(linear.GetEntriesCount(), 4);
    EXPECT_EQ(linear.GetEntries()[3], 3.0f);
    SplineTable spline = MakeTable<SplineTable>({1.0f, 2.0f, 3.0f}, 0.0f, 1.0f);
    ASSERT_EQ(spline.GetEntriesCount(), 6);
    const std::vector<float> expected = {1.0f, 1.0f, 2.0f, 3.0f, 3.0f, 3.0f};
    EXPECT_EQ(std::vector<float>(spline.GetEntries(), spline.GetEntries() + 6), expected);

    // Shrinking and growing keep the samples that fit and move the guards along.
    spline.SetCount(2);
    // Sample 1 is now the last, so both trailing guards take its value 2 instead of the former 3.
    EXPECT_EQ(std::vector<float>(spline.GetEntries(), spline.GetEntries() + 5),
              std::vector<float>({1.0f, 1.0f, 2.0f, 2.0f, 2.0f}));
    EXPECT_EQ(spline.Evaluate(1.0f), 2.0f);
    spline.SetCount(4);
    EXPECT_EQ(spline.GetValue(0), 1.0f);
    EXPECT_EQ(spline.GetValue(1), 2.0f);
    // The added samples are written before they are read; nothing here relies on what growing puts
    // in them.
    spline.SetValue(2, 5.0f);
    spline.SetValue(3, 6.0f);
    // Sample 3 sits at entry 4, so entries 5 and 6 are the trailing guards that SetValue
    // refreshed.
    EXPECT_EQ(spline.GetEntries()[5], 6.0f);
    EXPECT_EQ(spline.GetEntries()[6], 6.0f);
    EXPECT_FLOAT_EQ(spline.GetScale(), 3.0f);
    spline.SetCount(-5);
    EXPECT_EQ(spline.GetCount(), 0);
    EXPECT_EQ(spline.Evaluate(0.5f), 0.0f);
}

TEST(LookupTable, ConstrainedSplineFollowsStraightRunsAndNeverOvershoots)
{
    const SplineTable ramp = MakeTable<SplineTable>({0.0f, 10.0f, 20.0f, 30.0f}, 0.0f, 3.0f);
    // Between samples 1 and 2 the neighbours on both sides lie on the same line, so the spline has
    // slope 10 at both ends and reproduces it.
    for (int i = 0; i <= 20; ++i)
    {
        const float x = 1.0f + i / 20.0f;
        EXPECT_NEAR(ramp.Evaluate(x), 10.0f * x, 1e-4f) << x;
    }
    // The first segment starts flat: the leading guard repeats sample 0.
    EXPECT_LT(ramp.Evaluate(0.01f), 0.1f * 0.01f * 10.0f);

    const SplineTable peak = MakeTable<SplineTable>({0.0f, 10.0f, 0.0f}, 0.0f, 2.0f);
    EXPECT_EQ(peak.Evaluate(1.0f), 10.0f);
    float previous = peak.Evaluate(0.0f);
    EXPECT_EQ(previous, 0.0f);
    // Walks up the first segment in steps of 0.01: the curve may neither dip nor pass the sample
    // at its end.
    for (int i = 1; i <= 100; ++i)
    {
        const float y = peak.Evaluate(i / 100.0f);
        EXPECT_GE(y, previous) << i;
        EXPECT_LE(y, 10.0f) << i;
        previous = y;
    }
    // Slope 0 at the peak: the curve is symmetric and flat there.
    EXPECT_NEAR(peak.Evaluate(0.99f), peak.Evaluate(1.01f), 1e-4f);
    // A cubic from 0 to 10 that is flat at both ends is 10 * (3t² - 2t³), about 9.997 at t = 0.99.
    EXPECT_GT(peak.Evaluate(0.99f), 9.99f);
}

TEST(LookupTable, GeneratedTablesSampleTheFunction)
{
    const NearestTable nearest(5, &Double, 0.0f, 1.0f);
    const LinearTable linear(5, &Double, 0.0f, 1.0f);
    const SplineTable spline(5, &Double, 0.0f, 1.0f);
    for (int k = 0; k < 5; ++k)
    {
        // Five samples over 0 to 1 lie 0.25 apart, so sample k is Double(0.25 * k) = 0.5 * k.
        EXPECT_FLOAT_EQ(nearest.GetValue(k), 0.5f * k) << k;
        EXPECT_FLOAT_EQ(linear.GetValue(k), 0.5f * k) << k;
        EXPECT_FLOAT_EQ(spline.GetValue(k), 0.5f * k) << k;
    }
    EXPECT_EQ(linear.GetEntries()[5], 2.0f);
    EXPECT_EQ(spline.GetEntries()[0], 0.0f);
    EXPECT_EQ(spline.GetEntries()[6], 2.0f);
    EXPECT_EQ(spline.GetEntries()[7], 2.0f);
    EXPECT_FLOAT_EQ(spline.GetScale(), 4.0f);
    EXPECT_FLOAT_EQ(linear.Evaluate(0.3f), 0.6f);

    const SplineTable one(1, &Double, 3.0f, 4.0f);
    // One sample leaves no step to divide the range by; it is taken at min, where Double(3) = 6.
    EXPECT_EQ(one.GetValue(0), 6.0f);
    EXPECT_EQ(one.Evaluate(3.7f), 6.0f);
    const SplineTable none(0, &Double, 3.0f, 4.0f);
    EXPECT_EQ(none.Evaluate(3.5f), 0.0f);
    const LinearTable negative(-3, &Double, 3.0f, 4.0f);
    EXPECT_EQ(negative.GetCount(), 0);
    EXPECT_EQ(negative.Evaluate(3.5f), 0.0f);
}

TEST(LookupTable, CopiesAreIndependent)
{
    SplineTable source = MakeTable<SplineTable>({1.0f, 4.0f, 2.0f, 8.0f}, -1.0f, 2.0f);
    SplineTable copy(source);
    SplineTable assigned;
    assigned = source;
    // The source changes only after both copies exist, so storage shared with either would show up
    // as 100 in sample 1.
    source.SetValue(1, 100.0f);
    source.SetMax(10.0f);
    for (const SplineTable* table : {&copy, &assigned})
    {
        EXPECT_EQ(table->GetCount(), 4);
        EXPECT_EQ(table->GetMin(), -1.0f);
        EXPECT_EQ(table->GetMax(), 2.0f);
        EXPECT_EQ(table->GetValue(1), 4.0f);
        EXPECT_EQ(table->GetEntries()[0], 1.0f);
        EXPECT_EQ(table->GetEntries()[6], 8.0f);
        EXPECT_NE(table->GetValues(), source.GetValues());
    }
    EXPECT_EQ(copy.Evaluate(0.5f), assigned.Evaluate(0.5f));
}
