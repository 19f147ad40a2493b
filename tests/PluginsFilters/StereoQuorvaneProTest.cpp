/*
 * Checks the stereo analyzer, which runs two mono analyzers and adds combined outputs. Its 27
 * values come in nines: left, right, combined. Its 12 curves come in threes: left, right, mean of
 * both, larger of both. A test usually calls Start, then either writes levels straight into the
 * engines' spectrum tables or feeds tones, and then reads the outputs. Curves read the tables when
 * evaluated, whereas the values and dirty flags are brought up to date by UpdateOutputs.
 */
#include "PluginsFilters/StereoQuorvanePro.h"

#include "PluginsFilters/QuorvaneProTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{

using PluginsFilters::CQuorvanePro;
using PluginsFilters::CStereoQuorvanePro;
using QuorvaneProTests::Defaults;
using QuorvaneProTests::Loudest;
using QuorvaneProTests::SPeak;
using QuorvaneProTests::Tone;
using Zephal::Audio::DSP::CAudioStream;
using Zephal::Audio::DSP::CAudioStreams;
using Zephal::Audio::DSP::CParamsValues;
using Zephal::Audio::DSP::CProcessBlock;
using Zephal::Audio::DSP::IFilter;

// Both analyzers at 44100 Hz with frame phase 0 and the given precision.
void Start(CStereoQuorvanePro& stereo, float precision = 7.0f)
{
    stereo.GetLeft().SetFramePhase(0.0f);
    stereo.GetRight().SetFramePhase(0.0f);
    bool reset = true;
    stereo.Initialize(44100.0, reset);
    // Both analyzers receive this one set of values, so they work with the same precision and
    // share one frequency axis; several tests use the left engine's positions for both.
    CParamsValues values = Defaults();
    values.SetValue(CQuorvanePro::kPrecision, precision);
    stereo.UpdateParameters(values);
    // Reset comes last, once rate and precision are in place, so that both engines enter the test
    // in the same fresh state.
    stereo.GetLeft().GetEngine().Reset();
    stereo.GetRight().GetEngine().Reset();
}

// Every point of one of an analyzer's tables: value inside [first, last], floor elsewhere.
template <class Curve>
void FillTable(Curve& curve, float value, int first = 0, int last = 1 << 30, float floor = -120.0f)
{
    // Both bounds are included: 2 to 60 fills 59 points. The default last lies far beyond the
    // table, so leaving it out fills everything from first on. Only the table is written; a test
    // that needs new output values must also call SetDirty on the engine.
    auto& table = curve.GetTable();
    for (int i = 0; i < table.GetCount(); ++i)
        table.SetValue(i, i >= first && i <= last ? value : floor);
}

// The block length is taken from left, so right must be at least as long. The output list is empty
// because the analyzer has no audio outputs.
void Feed(IFilter& filter, std::vector<float>& left, std::vector<float>& right)
{
    CAudioStream streams[2] = {CAudioStream(left.data(), static_cast<int>(left.size())),
                               CAudioStream(right.data(), static_cast<int>(right.size()))};
    CAudioStreams inputs(2, streams);
    CAudioStreams outputs(0, nullptr);
    CProcessBlock block;
    block.inputs = &inputs;
    block.outputs = &outputs;
    block.samplesCount = static_cast<int>(left.size());
    filter.Process(block);
}

// Asks the stereo analyzer's own flag for curve k. It is separate from the mono analyzer's flag,
// which UpdateOutputs passes on and then clears.
bool Dirty(CStereoQuorvanePro& stereo, int k)
{
    return stereo.GetOutputCurvesDirty().Get(k)->IsDirty();
}

TEST(StereoQuorvaneProTest, DeclaresItsOutputs)
{
    CStereoQuorvanePro stereo;
    const IFilter::IConstParamInfos& params = stereo.GetOutputParamInfos();
    ASSERT_EQ(27, params.GetCount());
    EXPECT_STREQ("Center Freq (L)", params.Get(0)->GetName());
    EXPECT_STREQ("Trans. Max Pitch (L)", params.Get(8)->GetName());
    EXPECT_STREQ("Center Freq (R)", params.Get(9)->GetName());
    // The trailing space belongs to the expected name: the combined records carry no channel mark,
    // but keep the space in front of it.
    EXPECT_STREQ("Center Freq ", params.Get(18)->GetName());
    EXPECT_STREQ("Trans. Max Pitch ", params.Get(26)->GetName());
    EXPECT_STREQ("Hz", params.Get(19)->GetUnit());
    EXPECT_EQ(22000.0f, params.Get(20)->GetMax());

    const char* const curves[] = {
        "Instant Spectrum (L)", "Max Spectrum (L)",  "Average Spectrum (L)",
        "Instant Spectrum (R)", "Max Spectrum (R)",  "Average Spectrum (R)",
        "Avg Instant Spectrum", "Avg Peak Spectrum", "Avg Averaged Spectrum",
        "Max Instant Spectrum", "Max Peak Spectrum", "Max Average Spectrum"};
    const IFilter::IConstCurveInfos& infos = stereo.GetOutputCurveInfos();
    ASSERT_EQ(12, infos.GetCount());
    ASSERT_EQ(12, stereo.GetOutputCurves().GetCount());
    ASSERT_EQ(12, stereo.GetOutputCurvesDirty().GetCount());
    for (int k = 0; k < 12; ++k)
    {
        EXPECT_STREQ(curves[k], infos.Get(k)->GetName());
        EXPECT_STREQ("Frequency", infos.Get(k)->GetXInfo().GetName());
        EXPECT_EQ(-120.0f, infos.Get(k)->GetYInfo().GetMin());
        EXPECT_FALSE(Dirty(stereo, k));
    }
    EXPECT_STREQ("", infos.Get(7)->GetDescription());

    // A new analyzer reports 0 everywhere until its first update.
    ASSERT_EQ(27, stereo.GetOutputParamValues().GetCount());
    for (int i = 0; i < 27; ++i)
        EXPECT_EQ(0.0f, stereo.GetOutputParamValues().Get(i));

    // Input parameters appear once, not per channel, since both analyzers take the same ones.
    EXPECT_EQ(20, stereo.GetInputParamInfos().GetCount());
    EXPECT_EQ(2, stereo.GetProcessInfo().GetInputs().GetCount());
    EXPECT_EQ(0, stereo.GetProcessInfo().GetOutputs().GetCount());
    EXPECT_EQ(nullptr, stereo.GetOutputDataSync());
    EXPECT_STREQ("Stereo Quorvane Pro", stereo.GetProductInfo().GetName());
    EXPECT_STREQ("Spectrum Analyzer (Stereo)", stereo.GetProductInfo().GetDescription());
}

TEST(StereoQuorvaneProTest, CombinedValuesAreMeanSmallerAndLarger)
{
    CStereoQuorvanePro stereo;
    Start(stereo);
    stereo.UpdateOutputs();
    auto& left = stereo.GetLeft().GetEngine();
    auto& right = stereo.GetRight().GetEngine();
    // One floor serves both tables, as Start gives both engines the same settings.
    const float floor = left.GetFloor();
    // Left spans a wider band than right: the combined minimum and maximum are the left's.
    FillTable(left.GetInstant(), -20.0f, 2, 60, floor);
    FillTable(right.GetInstant(), -20.0f, 4, 40, floor);
    // FillTable marks nothing, so the engines have to be told that their spectra changed before
    // the values are worked out again.
    left.SetDirty();
    right.SetDirty();
    stereo.UpdateOutputs();

    const Zephal::Audio::DSP::IParamsValues& v = stereo.GetOutputParamValues();
    EXPECT_FLOAT_EQ(left.PositionToFrequency(2), v.Get(CQuorvanePro::kMinFreq));
    EXPECT_FLOAT_EQ(right.PositionToFrequency(40), v.Get(9 + CQuorvanePro::kMaxFreq));
    // The centre is the middle of the filled band: (2 + 60) / 2 = 31 on the left and (4 + 40) / 2
    // = 22 on the right.
    EXPECT_NEAR(left.PositionToFrequency(31), v.Get(CQuorvanePro::kCenterFreq), 1.0f);
    EXPECT_NEAR(right.PositionToFrequency(22), v.Get(9 + CQuorvanePro::kCenterFreq), 1.0f);
    // The nine values form three triples of centre, minimum and maximum, so k % 3 picks the rule.
    // For k = 4 the smaller of values 4 and 13 must stand at 22.
    for (int k = 0; k < 9; ++k)
    {
        const float a = v.Get(k);
        const float b = v.Get(9 + k);
        const float expected = k % 3 == 0   ? (a + b) * 0.5f
                               : k % 3 == 1 ? std::fmin(a, b)
                                            : std::fmax(a, b);
        EXPECT_EQ(expected, v.Get(18 + k)) << k;
    }
    EXPECT_EQ(v.Get(CQuorvanePro::kMinFreq), v.Get(18 + CQuorvanePro::kMinFreq));
    EXPECT_EQ(v.Get(CQuorvanePro::kMaxFreq), v.Get(18 + CQuorvanePro::kMaxFreq));
    EXPECT_NEAR(0.5f * (left.PositionToFrequency(31) + right.PositionToFrequency(22)),
                v.Get(18 + CQuorvanePro::kCenterFreq), 1.0f);

    // With exact bins at 100 and 300 Hz worth of table positions, the centre is 200 Hz.
    const float step = left.PositionToFrequency(1) - left.PositionToFrequency(0);
    // The position nearest to 100 Hz, so the real frequency may be a little off. It is rounded
    // once and then tripled, which keeps the right tone at three times the left one; the mean is
    // then (1 + 3) / 2 = 2 times the left, and the test compares with that rather than with a
    // fixed 200.
    const int one = static_cast<int>(std::lround(100.0f / step));
    FillTable(left.GetInstant(), -20.0f, one, one, floor);
    FillTable(right.GetInstant(), -20.0f, 3 * one, 3 * one, floor);
    left.SetDirty();
    right.SetDirty();
    stereo.UpdateOutputs();
    const float fl = left.PositionToFrequency(one);
    const float fr = left.PositionToFrequency(3 * one);
    EXPECT_NEAR(fl, v.Get(0), 0.01f);
    EXPECT_NEAR(fr, v.Get(9), 0.01f);
    EXPECT_NEAR(2.0f * fl, v.Get(18), 0.05f);
}

TEST(StereoQuorvaneProTest, AvgAndMaxCurvesCombineTheChannelsInDecibels)
{
    CStereoQuorvanePro stereo;
    Start(stereo);
    stereo.UpdateOutputs();
    auto& left = stereo.GetLeft().GetEngine();
    auto& right = stereo.GetRight().GetEngine();
    // The left channel is louder here and the right one in the peak tables, so taking one fixed
    // channel for the maximum would fail. Every point has the same level, so interpolation plays
    // no part.
    FillTable(left.GetInstant(), -60.0f);
    FillTable(right.GetInstant(), -80.0f);
    FillTable(left.GetPeak(), -90.0f);
    FillTable(right.GetPeak(), -30.0f);
    const IFilter::ICurves& curves = stereo.GetOutputCurves();
    for (float x : {100.0f, 1000.0f, 15000.0f})
    {
        EXPECT_NEAR(-60.0f, curves.Get(0).Evaluate(x), 1e-3f);
        EXPECT_NEAR(-80.0f, curves.Get(3).Evaluate(x), 1e-3f);
        // The mean is taken of the decibel values, (-60 - 80) / 2 = -70; a mean of the powers
        // would give about -63.
        EXPECT_NEAR(-70.0f, curves.Get(6).Evaluate(x), 1e-3f);
        EXPECT_NEAR(-60.0f, curves.Get(9).Evaluate(x), 1e-3f);
        EXPECT_NEAR(-60.0f, curves.Get(7).Evaluate(x), 1e-3f);
        EXPECT_NEAR(-30.0f, curves.Get(10).Evaluate(x), 1e-3f);
    }
    // Compared by address: the channel curves are the engines' own objects, not copies.
    EXPECT_EQ(&left.GetAverage(), &curves.Get(2));
    EXPECT_EQ(&right.GetInstant(), &curves.Get(3));
}

TEST(StereoQuorvaneProTest, DirtyFlagsWhenOnlyTheLeftInstantCurveChanged)
{
    CStereoQuorvanePro stereo;
    Start(stereo);
    // Takes up whatever Start left marked. With the stereo flags cleared after it, the next update
    // can only show changes made since.
    stereo.UpdateOutputs();
    for (int k = 0; k < 12; ++k)
        stereo.GetOutputCurvesDirty().Get(k)->ClearDirty();
    // Nothing changed: nothing becomes dirty.
    stereo.UpdateOutputs();
    for (int k = 0; k < 12; ++k)
        EXPECT_FALSE(Dirty(stereo, k)) << k;

    stereo.GetOutputCurvesDirty().Get(4)->SetDirty(); // set before: stays set
    stereo.GetLeft().GetOutputCurvesDirty().Get(CQuorvanePro::kInstantSpectrum)->SetDirty();
    stereo.UpdateOutputs();
    // Curve 0 comes from the left analyzer and curve 4 was marked by hand. All six combined curves
    // are marked too, although only 6 and 9 are built from the instant spectrum.
    const bool expected[12] = {true, false, false, false, true, false,
                               true, true,  true,  true,  true, true};
    for (int k = 0; k < 12; ++k)
        EXPECT_EQ(expected[k], Dirty(stereo, k)) << k;
    // The update uses up the mono flag; left standing, it would mark the curves again at every
    // later update.
    EXPECT_FALSE(stereo.GetLeft().GetOutputCurvesDirty().Get(0)->IsDirty());
}

TEST(StereoQuorvaneProTest, CloneKeepsTheValuesAndFollowsItsOwnAnalyzers)
{
    CStereoQuorvanePro stereo;
    Start(stereo);
    stereo.UpdateOutputs();
    std::unique_ptr<IFilter> clone(stereo.Clone());
    CStereoQuorvanePro& copy = dynamic_cast<CStereoQuorvanePro&>(*clone);
    // The copy reports the original's values before it has had an update of its own.
    for (int i = 0; i < 27; ++i)
        EXPECT_EQ(stereo.GetOutputParamValues().Get(i), copy.GetOutputParamValues().Get(i));
    EXPECT_STREQ("Center Freq ", copy.GetOutputParamInfos().Get(18)->GetName());
    EXPECT_STREQ("Max Average Spectrum", copy.GetOutputCurveInfos().Get(11)->GetName());

    const IFilter::ICurves& curves = copy.GetOutputCurves();
    EXPECT_EQ(&copy.GetLeft().GetEngine().GetInstant(), &curves.Get(0));
    EXPECT_EQ(&copy.GetRight().GetEngine().GetPeak(), &curves.Get(4));
    // The copy's base muxes and combinations read the copy's analyzers.
    EXPECT_EQ(&copy.GetRight().GetEngine().GetAverage(),
              &copy.CStereoQuorvanePro::Base::GetOutputCurves().Get(5));
    // The qualified call goes to the base class's own list, even where the stereo class overrides
    // the method. Flag 3 is the first of the right channel.
    EXPECT_EQ(copy.GetRight().GetOutputCurvesDirty().Get(0),
              copy.CStereoQuorvanePro::Base::GetOutputCurvesDirty().Get(3));
    bool reset = true;
    copy.Initialize(44100.0, reset);
    copy.UpdateOutputs();
    // The levels tell the two objects apart: the copy's -10 and -30 give a mean of -20 and a
    // maximum of -10. Reading the original's left table instead would give -65 and -30.
    FillTable(copy.GetLeft().GetEngine().GetInstant(), -10.0f);
    FillTable(copy.GetRight().GetEngine().GetInstant(), -30.0f);
    FillTable(stereo.GetLeft().GetEngine().GetInstant(), -100.0f);
    EXPECT_NEAR(-20.0f, curves.Get(6).Evaluate(1000.0f), 1e-3f);
    EXPECT_NEAR(-10.0f, curves.Get(9).Evaluate(1000.0f), 1e-3f);
    // Marks the left peak curve on the copy's mono analyzer; it has to arrive as the copy's curve
    // 1.
    copy.GetLeft().GetOutputCurvesDirty().Get(1)->SetDirty();
    copy.UpdateOutputs();
    EXPECT_TRUE(Dirty(copy, 1));
    EXPECT_FALSE(copy.GetLeft().GetOutputCurvesDirty().Get(1)->IsDirty());
}

TEST(StereoQuorvaneProTest, ToneOnTheLeftOnly)
{
    CStereoQuorvanePro stereo;
    Start(stereo, 5.0f); // 512-point frames
    std::vector<float> left = Tone(2048, 1000.0);
    std::vector<float> right(2048, 0.0f);
    Feed(stereo, left, right);
    stereo.UpdateOutputs();

    const auto& engine = stereo.GetLeft().GetEngine();
    const float floor = engine.GetFloor();
    const SPeak loudest = Loudest(stereo.GetLeft());
    // At 512 points a frame the axis points lie 44100 / 511, about 86 Hz, apart, so the tolerance
    // is a little more than one step.
    EXPECT_NEAR(1000.0f, loudest.frequency, 100.0f);
    EXPECT_GT(loudest.level, -20.0f);
    const IFilter::ICurves& curves = stereo.GetOutputCurves();
    // The silent channel must sit exactly on the floor at each frequency, with nothing leaking
    // over from the left.
    for (float x : {100.0f, 1000.0f, 5000.0f})
        EXPECT_EQ(floor, curves.Get(3).Evaluate(x)) << x;
    // The louder channel is the left one.
    const float x = loudest.frequency;
    EXPECT_NEAR(curves.Get(0).Evaluate(x), curves.Get(9).Evaluate(x), 1e-4f);
}

TEST(StereoQuorvaneProTest, IdenticalChannelsGiveIdenticalCombinations)
{
    CStereoQuorvanePro stereo;
    Start(stereo, 4.0f);
    std::vector<float> left = Tone(1024, 3000.0, 0.5f);
    std::vector<float> right = left;
    Feed(stereo, left, right);
    stereo.UpdateOutputs();
    const IFilter::ICurves& curves = stereo.GetOutputCurves();
    // Steps by a factor rather than a fixed distance, which spreads 12 points from 50 Hz to about
    // 17 kHz.
    for (float x = 50.0f; x < 20000.0f; x *= 1.7f)
        for (int k = 0; k < 3; ++k)
        {
            const float channel = curves.Get(k).Evaluate(x);
            // Stops the test if the channels differ, as the comparisons below need one common
            // level. The equal frame phases set in Start are part of what makes an exact match
            // possible.
            ASSERT_EQ(channel, curves.Get(3 + k).Evaluate(x)) << x;
            EXPECT_NEAR(channel, curves.Get(6 + k).Evaluate(x), 1e-4f) << x;
            // The larger of two equal levels is that level, so this is exact, while the mean is
            // allowed a small rounding error.
            EXPECT_EQ(channel, curves.Get(9 + k).Evaluate(x)) << x;
        }
}

// A new host rate with the parameters kept reaches both analyzers, and the combined curves
// read over the new axis.
TEST(StereoQuorvaneProTest, NewSampleRateReachesBothChannels)
{
    CStereoQuorvanePro stereo;
    Start(stereo);
    bool reset = false;
    stereo.Initialize(48000.0, reset);
    QuorvaneProTests::ExpectAxis(stereo.GetLeft(), 48000.0, 940, "left");
    QuorvaneProTests::ExpectAxis(stereo.GetRight(), 48000.0, 940, "right");

    // Only the top 40 of the 940 points are raised. Position 920 lies well inside them, so
    // interpolation can't draw in the floor. Read with the 44100 Hz spacing and the same frame
    // length, its frequency would fall near position 1001, beyond the filled stretch.
    FillTable(stereo.GetLeft().GetEngine().GetInstant(), -20.0f, 900, 939);
    FillTable(stereo.GetRight().GetEngine().GetInstant(), -20.0f, 900, 939);
    const float high = stereo.GetLeft().GetEngine().PositionToFrequency(920);
    EXPECT_GT(high, 22000.0f * 0.95f);
    EXPECT_NEAR(-20.0f,
                stereo.GetOutputCurves().Get(CStereoQuorvanePro::kAvgCurvesStart).Evaluate(high),
                1e-3f);
}

} // namespace
