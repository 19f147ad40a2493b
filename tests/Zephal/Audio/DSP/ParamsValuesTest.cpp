/*
 * Checks the parameter value vectors, the views that window or join them, and the variations that
 * describe how values move within a block. A variation is a list of terms, each a vector with one
 * entry per parameter: term 0 holds the value at the block's start and term 1 the change per
 * sample. FillParamsVariations builds these terms from the host's values and the applied ones, and
 * its result has to be passed into the next call so that a finished ramp is followed by one
 * holding block.
 */
#include "Zephal/Audio/DSP/ParamsValues.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

using namespace Zephal::Audio::DSP;

namespace
{
// Gives consecutive values, so that a value read through a view reveals the index it came from.
CParamsValues Sequence(int count, float start)
{
    CParamsValues values(count);
    for (int i = 0; i < count; ++i)
        values.SetValue(i, start + static_cast<float>(i));
    return values;
}

// The length is taken from term k itself, since terms of one variation may differ in size.
std::vector<float> TermValues(const IParamsVariations& v, int k)
{
    std::vector<float> out;
    for (int i = 0; i < v.Get(k).GetCount(); ++i)
        out.push_back(v.Get(k).Get(i));
    return out;
}
} // namespace

TEST(ParamsValuesTest, FixedVectorReadsZeroOutsideAndIgnoresWritesThere)
{
    CParamsValues three(3);
    EXPECT_EQ(3, three.GetCount());
    // INT_MIN and INT_MAX make sure the range check itself does not overflow.
    for (int i : {0, 1, 2, 3, -1, INT_MIN, INT_MAX})
        EXPECT_EQ(0.0f, three.Get(i));
    three.SetValue(3, 1.0f);
    three.SetValue(-1, 1.0f);
    three.SetValue(INT_MIN, 1.0f);
    three.SetValue(1, 2.5f);
    EXPECT_EQ(2.5f, three.Get(1));
    EXPECT_EQ(0.0f, three.Get(2));

    // A count of zero or less gives an empty vector with a null data pointer, on which reads and
    // writes must still work.
    for (int count : {0, -4})
    {
        CParamsValues none(count);
        EXPECT_EQ(0, none.GetCount());
        EXPECT_EQ(nullptr, none.GetValues());
        EXPECT_EQ(0.0f, none.Get(0));
        none.SetValue(0, 1.0f);
    }

    const float source[2] = {4.0f, 5.0f};
    CParamsValues copied(2, source);
    CParamsValues copy(copied);
    // The cast selects the constructor that takes the interface; without it the plain copy
    // constructor would run again.
    CParamsValues fromInterface(static_cast<const IConstParamsValues&>(copied));
    EXPECT_EQ(5.0f, copy.Get(1));
    EXPECT_EQ(5.0f, fromInterface.Get(1));
    // Assignment takes over the source's size as well, here from 3 values down to 2.
    three = copied;
    EXPECT_EQ(2, three.GetCount());
    EXPECT_EQ(4.0f, three.Get(0));
}

TEST(ParamsValuesTest, DeMuxWindowsAndMuxJoins)
{
    CParamsValues source = Sequence(21, 0.0f);
    // Both ends are inclusive: 0 to 19 are 20 values.
    CConstParamsValuesDeMux head(source, 0, 19);
    EXPECT_EQ(20, head.GetCount());
    EXPECT_EQ(19.0f, head.Get(19));
    CConstParamsValuesDeMux tail(source, 1, 20);
    EXPECT_EQ(20, tail.GetCount());
    EXPECT_EQ(1.0f, tail.Get(0));
    EXPECT_EQ(20.0f, tail.Get(19));
    EXPECT_EQ(0.0f, tail.Get(20));
    // A write through the window must not reach the source.
    tail.SetValue(0, 99.0f);
    EXPECT_EQ(1.0f, source.Get(1));
    // An end before the start (3 - 5 + 1 = -1) gives an empty window, not a negative count.
    CConstParamsValuesDeMux reversed(source, 5, 3);
    EXPECT_EQ(0, reversed.GetCount());

    CParamsValues left = Sequence(9, 0.0f), right = Sequence(9, 100.0f);
    CConstParamsValuesMux mux(&left, &right);
    EXPECT_EQ(18, mux.GetCount());
    EXPECT_EQ(8.0f, mux.Get(8));
    // Index 9 is the first past the nine left values, so it reads entry 0 of the right ones.
    EXPECT_EQ(100.0f, mux.Get(9));
    // A missing source adds no values, and indices past the first source then read 0.
    mux.SetSources(&right, nullptr);
    EXPECT_EQ(9, mux.GetCount());
    EXPECT_EQ(0.0f, mux.Get(9));
    EXPECT_EQ(0, CConstParamsValuesMux().GetCount());
}

TEST(ParamsValuesTest, DynamicValuesAndVariations)
{
    const float source[3] = {1, 2, 3};
    CDynamicParamsValues values(3, source);
    EXPECT_EQ(3, values.GetCount());
    CDynamicParamsValues other;
    other = values;
    EXPECT_EQ(3.0f, other.Get(2));
    other.SetValue(0, 7.0f);
    EXPECT_EQ(1.0f, values.Get(0));

    CDynamicParamsVariations variations(2, 4);
    EXPECT_EQ(2, variations.GetCount());
    EXPECT_EQ(4, variations.Get(1).GetCount());
    variations.GetTerm(0).SetValue(3, 0.5f);
    // Shrinking drops the four values of term 1, which comes back empty when the count grows
    // again.
    variations.SetCount(1);
    variations.SetCount(3);
    EXPECT_EQ(0.5f, variations.Get(0).Get(3));  // kept
    EXPECT_EQ(0, variations.Get(1).GetCount()); // added terms are empty
    EXPECT_EQ(0, variations.Get(2).GetCount());
    CDynamicParamsVariations copy(variations);
    EXPECT_EQ(3, copy.GetCount());
    EXPECT_EQ(0.5f, copy.Get(0).Get(3));
}

// Trim works from the last term backwards and stops at the first one with a nonzero value, so a
// zero term in the middle stays, as in the case that expects 3. A NaN counts as zero and an empty
// term is dropped, but term 0 is kept even when it holds nothing but zeros.
TEST(ParamsValuesTest, TrimDropsTrailingZeroTerms)
{
    struct Case
    {
        std::vector<std::vector<float>> terms;
        int expected;
    };
    const float nan = std::nanf("");
    const Case cases[] = {
        {{{1, 2}, {0, 0}, {0, 0}}, 1}, {{{0, 0}}, 1},     {{{1, 2}, {0, 0.5f}}, 2},
        {{{1, 2}, {0, nan}}, 1},       {{{1, 2}, {}}, 1}, {{{1, 2}, {0, 0}, {0, -1}}, 3},
    };
    for (const Case& c : cases)
    {
        // The terms start empty and are sized one by one, because a case may mix lengths.
        CDynamicParamsVariations v(static_cast<int>(c.terms.size()), 0);
        for (size_t k = 0; k < c.terms.size(); ++k)
        {
            v.GetTerm(static_cast<int>(k)).SetCount(static_cast<int>(c.terms[k].size()));
            for (size_t i = 0; i < c.terms[k].size(); ++i)
                v.GetTerm(static_cast<int>(k)).SetValue(static_cast<int>(i), c.terms[k][i]);
        }
        v.Trim();
        EXPECT_EQ(c.expected, v.GetCount());
    }
}

TEST(ParamsValuesTest, AssignFromCutsARunOutOfEveryTerm)
{
    CDynamicParamsVariations source(2, 21);
    for (int k = 0; k < 2; ++k)
        for (int i = 0; i < 21; ++i)
            source.GetTerm(k).SetValue(i, static_cast<float>(100 * k + i));
    CDynamicParamsVariations cut;
    // The arguments are a first index and a count, unlike the inclusive end of
    // CConstParamsValuesDeMux. Entry 19 of the cut is entry 20 of the source.
    cut.AssignFrom(&source, 1, 20, false);
    ASSERT_EQ(2, cut.GetCount());
    EXPECT_EQ(20, cut.Get(1).GetCount());
    EXPECT_EQ(1.0f, cut.Get(0).Get(0));
    EXPECT_EQ(120.0f, cut.Get(1).Get(19));

    cut.AssignFrom(nullptr, 0, 5, false); // nothing happens
    EXPECT_EQ(2, cut.GetCount());

    // A count of 0 - 1 (no values) never gives a negative size; values past the source read 0.
    cut.AssignFrom(&source, 0, -1, false);
    EXPECT_EQ(0, cut.Get(0).GetCount());
    // The source ends at index 20, so the run of four has two real values and two zeros.
    cut.AssignFrom(&source, 19, 4, false);
    EXPECT_EQ(std::vector<float>({19, 20, 0, 0}), TermValues(cut, 0));

    CDynamicParamsVariations none;
    // An empty source clears the target, while the null source above left it alone.
    cut.AssignFrom(&none, 0, 3, true);
    EXPECT_EQ(0, cut.GetCount());
}

TEST(ParamsValuesTest, HostFillRampsThenHoldsThenStops)
{
    CDynamicParamsVariations variations(2, 2);
    CParamsValues applied(2);
    applied.SetValue(0, 0.2f);
    CParamsValues host(2);
    host.SetValue(0, 0.6f);

    bool ramp = FillParamsVariations(variations, applied, host, 64, false);
    EXPECT_TRUE(ramp);
    ASSERT_EQ(2, variations.GetCount());
    EXPECT_FLOAT_EQ(0.2f, variations.Get(0).Get(0));
    // The step is (0.6 - 0.2) / 64 = 0.00625 per sample. The applied value moves to 0.6 at once,
    // as the start for the next block.
    EXPECT_FLOAT_EQ(0.00625f, variations.Get(1).Get(0));
    EXPECT_EQ(0.0f, variations.Get(0).Get(1));
    EXPECT_EQ(0.0f, variations.Get(1).Get(1));
    EXPECT_FLOAT_EQ(0.6f, applied.Get(0));

    // The host value has not changed, but the previous block ramped, so one block with a single
    // term holds 0.6.
    ramp = FillParamsVariations(variations, applied, host, 64, ramp);
    EXPECT_FALSE(ramp);
    ASSERT_EQ(1, variations.GetCount());
    EXPECT_FLOAT_EQ(0.6f, variations.Get(0).Get(0));

    // With no change and no ramp before it, a block gets no terms at all.
    ramp = FillParamsVariations(variations, applied, host, 64, ramp);
    EXPECT_FALSE(ramp);
    EXPECT_EQ(0, variations.GetCount());
}

TEST(ParamsValuesTest, HostFillStepIsDividedInDouble)
{
    // (new - applied) / samples in double, stored as float: here the float division would be
    // one step off in its last bit.
    const struct
    {
        float from, to;
        int samples;
        float step;
    } cases[] = {{0.1f, 5.1f, 7, 0.714285672f}, {0.1f, 0.33f, 3, 0.0766666681f}};
    for (const auto& c : cases)
    {
        CDynamicParamsVariations variations(2, 1);
        CParamsValues applied(1);
        applied.SetValue(0, c.from);
        CParamsValues host(1);
        host.SetValue(0, c.to);
        ASSERT_TRUE(FillParamsVariations(variations, applied, host, c.samples, false));
        EXPECT_EQ(c.step, variations.Get(1).Get(0)) << c.to;
        // This check proves that the chosen numbers do tell the two ways of dividing apart.
        EXPECT_NE((c.to - c.from) / static_cast<float>(c.samples), variations.Get(1).Get(0));
    }
}

TEST(ParamsValuesTest, HostFillDefersAChangeAnnouncedWithAnEmptyBlock)
{
    CDynamicParamsVariations variations(2, 1);
    CParamsValues applied(1);
    CParamsValues host(1);
    host.SetValue(0, 1.0f);
    // Zero samples leave nothing to spread the change over. Term 0 carries the host's 1.0, but the
    // applied value stays 0, so the next block of 10 samples still ramps from 0 by 1.0 / 10 = 0.1.
    EXPECT_FALSE(FillParamsVariations(variations, applied, host, 0, true));
    ASSERT_EQ(1, variations.GetCount());
    EXPECT_EQ(1.0f, variations.Get(0).Get(0));
    EXPECT_EQ(0.0f, applied.Get(0));

    EXPECT_TRUE(FillParamsVariations(variations, applied, host, 10, false));
    EXPECT_EQ(0.0f, variations.Get(0).Get(0));
    EXPECT_FLOAT_EQ(0.1f, variations.Get(1).Get(0));

    // A host value that is not a number counts as unchanged.
    host.SetValue(0, std::nanf(""));
    // After the ramp this is the holding block: term 0 repeats the applied 1.0 and the NaN reaches
    // neither vector.
    EXPECT_FALSE(FillParamsVariations(variations, applied, host, 10, true));
    EXPECT_EQ(1.0f, applied.Get(0));
    EXPECT_EQ(1.0f, variations.Get(0).Get(0));
}
