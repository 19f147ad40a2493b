/*
 * Drives a spectrum analyzer through its filter interface and checks what its engine and outputs
 * report. Most tests share one path: set the frame phase, initialize at a rate, apply a full
 * parameter set, push a block of samples, then refresh the outputs and read the instant, peak and
 * average tables or the frequency and pitch values. The order matters, because a refresh shows a
 * spectrum only after enough samples have completed a frame, and the output values trail the
 * curves by one refresh. Sine inputs are placed on whole bins of the frame, so the expected levels
 * and frequencies can be worked out by hand. The last tests change rate, precision and speed on a
 * running analyzer.
 */
#include "PluginsFilters/QuorvanePro.h"

#include "PluginsFilters/QuorvaneProTestSupport.h"
#include "Support/MathCallCount.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{

using PluginsFilters::CQuorvanePro;
using QuorvaneProTests::Defaults;
using QuorvaneProTests::Sine;
using QuorvaneProTests::Text;
using Zephal::Audio::DSP::CAudioStream;
using Zephal::Audio::DSP::CAudioStreams;
using Zephal::Audio::DSP::CDynamicParamsVariations;
using Zephal::Audio::DSP::CParamsValues;
using Zephal::Audio::DSP::CProcessBlock;
using Zephal::DataModel::Objects::IConstParamInfo;

// NaN compares unequal to everything, itself included, so results that may hold it are checked
// with isnan or by their bits instead of EXPECT_EQ.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// The analyzer exposes its hooks for the tests.
class CTestAnalyzer : public CQuorvanePro
{
public:
    using CQuorvanePro::UpdateOutputCurves;
    using CQuorvanePro::UpdateOutputParams;
};

// An analyzer at 44100 Hz with frame phase 0, with the defaults and the given changes.
void Start(CQuorvanePro& analyzer, const std::vector<std::pair<int, float>>& changes = {},
           double rate = 44100.0)
{
    // A new analyzer's phase is only known to lie between 0 and 1. Fixing it at 0 before
    // Initialize makes the first frame complete after exactly one frame length, which the sample
    // counts in the tests rely on.
    analyzer.SetFramePhase(0.0f);
    bool reset = true;
    analyzer.Initialize(rate, reset);
    if (!changes.empty())
    {
        // UpdateParameters takes the whole set, so the changes are laid over the defaults. With no
        // changes this branch is skipped and the analyzer keeps what Initialize set up with reset
        // true.
        CParamsValues values = Defaults();
        for (const auto& change : changes)
            values.SetValue(change.first, change.second);
        analyzer.UpdateParameters(values);
        // The reset follows the parameters, so it acts on an engine that already has the requested
        // frame size.
        analyzer.GetEngine().Reset();
    }
}

// Pushes all the samples as a single block. The vector is taken by value because the stream needs
// a writable pointer; that pointer refers to the local copy and is valid only during this call.
void Feed(CQuorvanePro& analyzer, std::vector<float> x)
{
    CAudioStream stream(x.data(), static_cast<int>(x.size()));
    CAudioStreams inputs(1, &stream);
    // The analyzer declares no audio output, so the block carries an empty output list.
    CAudioStreams outputs(0, nullptr);
    CProcessBlock block;
    block.inputs = &inputs;
    block.outputs = &outputs;
    block.samplesCount = static_cast<int>(x.size());
    analyzer.Process(block);
}

// The index is a point of the table, not a frequency. With the sines used here point i is bin i of
// the frame: bin 4 of a 32-sample frame is read at index 4.
float Instant(const CQuorvanePro& analyzer, int i)
{
    return analyzer.GetEngine().GetInstant().GetTable().GetValue(i);
}
// The highest level kept for the point. With the default Peak Reset of 0 dB/s it stays up through
// later quiet frames until a reset.
float Peak(const CQuorvanePro& analyzer, int i)
{
    return analyzer.GetEngine().GetPeak().GetTable().GetValue(i);
}
// The running mean of the levels in dB, not of amplitudes, as the reset test's (new - 120) / 2
// shows.
float Average(const CQuorvanePro& analyzer, int i)
{
    return analyzer.GetEngine().GetAverage().GetTable().GetValue(i);
}

// Pins the index, name, type, range, default, unit and printed text of each input. The row order
// is the parameter order, so moving a row here means the parameter indices have moved too.
TEST(QuorvaneProTest, DeclaresItsInputs)
{
    struct Row
    {
        const char* name;
        int type;
        float min, max, def;
        const char* unit;
        float sample;
        const char* text;
    };
    // Names are compared exactly, including the trailing space in the three "Amount " names. The
    // samples show the formatting: 12.34 prints as "12.3" with one decimal, Slope and the pitch
    // offsets carry a sign even at zero ("+0"), and type 0 prints On or Off.
    const Row rows[] = {
        {"Precision", 1, 1, 10, 7, "", 7, "7"},
        {"Speed", 2, 0, 200, 100, "%", 100, "100"},
        {"Attack", 2, 0, 5000, 0, "ms", 12.34f, "12.3"},
        {"Release", 2, 0, 5000, 300, "ms", 300, "300.0"},
        {"Peak Reset", 2, 0, 60, 0, "dB/s", 1.5f, "1.5"},
        {"Abs Threshold", 2, -120, 0, -120, "dB", -12, "-12.0"},
        {"Rel Threshold", 2, 0, 100, 0, "%", 50, "50"},
        {"Slope", 2, -10, 10, 0, "dB/Oct", 3, "+3.0"},
        {"Offset", 2, -40, 40, 0, "dB", -6, "-6.0"},
        {"Reset Peak", 3, 0, 1, 0, "", 1, "1"},
        {"Reset Average", 3, 0, 1, 0, "", 0, "0"},
        {"Center Pitch Reverse", 0, 0, 1, 0, "", 1, "On"},
        {"Center Pitch Amount ", 2, 0, 400, 100, "%", 100, "100"},
        {"Center Pitch Offset", 2, -200, 200, 0, "%", 5, "+5"},
        {"Min Pitch Reverse", 0, 0, 1, 0, "", 0, "Off"},
        {"Min Pitch Amount ", 2, 0, 400, 100, "%", 100, "100"},
        {"Min Pitch Offset", 2, -200, 200, 0, "%", -5, "-5"},
        {"Max Pitch Reverse", 0, 0, 1, 0, "", 1, "On"},
        {"Max Pitch Amount ", 2, 0, 400, 100, "%", 100, "100"},
        {"Max Pitch Offset", 2, -200, 200, 0, "%", 0, "+0"},
    };
    CQuorvanePro analyzer;
    const auto& infos = analyzer.GetInputParamInfos();
    // An ASSERT, because the loop below reads 20 entries and must not run past a shorter list.
    ASSERT_EQ(20, infos.GetCount());
    for (int i = 0; i < 20; ++i)
    {
        const IConstParamInfo& info = *infos.Get(i);
        SCOPED_TRACE(rows[i].name);
        EXPECT_STREQ(rows[i].name, info.GetName());
        EXPECT_EQ(rows[i].type, info.GetType());
        EXPECT_EQ(rows[i].min, info.GetMin());
        EXPECT_EQ(rows[i].max, info.GetMax());
        EXPECT_EQ(rows[i].def, info.GetDefault());
        EXPECT_STREQ(rows[i].unit, info.GetUnit());
        EXPECT_EQ(rows[i].text, Text(info, rows[i].sample));
        // Only the first parameter has a description; the others must return an empty string
        // rather than null, since STREQ treats the two as different.
        EXPECT_STREQ(i == 0 ? "Precision of the audio to frequencies transform." : "",
                     info.GetDescription());
    }
}

TEST(QuorvaneProTest, DeclaresItsOutputsCurvesAndIdentity)
{
    EXPECT_EQ(137.0f, PluginsFilters::MaximumPitch);
    CQuorvanePro analyzer;
    const char* names[] = {"Center Freq",         "Min Freq",         "Max Freq",
                           "Center Pitch",        "Min Pitch",        "Max Pitch",
                           "Trans. Center Pitch", "Trans. Min Pitch", "Trans. Max Pitch"};
    const auto& outputs = analyzer.GetOutputParamInfos();
    ASSERT_EQ(9, outputs.GetCount());
    for (int i = 0; i < 9; ++i)
    {
        const IConstParamInfo& info = *outputs.Get(i);
        EXPECT_STREQ(names[i], info.GetName());
        EXPECT_EQ(2, info.GetType());
        // The first three outputs are frequencies in Hz, the other six are pitches without a unit.
        EXPECT_EQ(i < 3 ? 10.0f : 0.0f, info.GetMin());
        EXPECT_EQ(i < 3 ? 22000.0f : 137.0f, info.GetMax());
        EXPECT_EQ(i < 3 ? 10.0f : 0.0f, info.GetDefault());
        EXPECT_STREQ(i < 3 ? "Hz" : "", info.GetUnit());
        // Frequencies and pitches alike are printed as rounded whole numbers, so 440.6 reads
        // "441".
        EXPECT_EQ("441", Text(info, 440.6f));
    }
    const char* curves[] = {"Instant Spectrum", "Max Spectrum", "Average Spectrum"};
    const auto& curveInfos = analyzer.GetOutputCurveInfos();
    ASSERT_EQ(3, curveInfos.GetCount());
    for (int i = 0; i < 3; ++i)
    {
        const auto& info = *curveInfos.Get(i);
        EXPECT_STREQ(curves[i], info.GetName());
        EXPECT_STREQ("Frequency", info.GetXInfo().GetName());
        EXPECT_STREQ("Hz", info.GetXInfo().GetUnit());
        EXPECT_EQ(10.0f, info.GetXInfo().GetMin());
        EXPECT_EQ(22000.0f, info.GetXInfo().GetMax());
        EXPECT_STREQ("Gain", info.GetYInfo().GetName());
        EXPECT_STREQ("dB", info.GetYInfo().GetUnit());
        EXPECT_EQ(-120.0f, info.GetYInfo().GetMin());
        EXPECT_EQ(0.0f, info.GetYInfo().GetMax());
        EXPECT_EQ(-120.0f, info.GetYInfo().GetDefault());
    }
    EXPECT_EQ(0, analyzer.GetOutputStringInfos().GetCount());
    EXPECT_EQ(0, analyzer.GetOutputSurfaceInfos().GetCount());
    EXPECT_EQ(nullptr, analyzer.GetOutputDataSync());
    EXPECT_EQ(0, analyzer.GetLatencySamples());

    EXPECT_STREQ("Quorvane Pro", analyzer.GetProductInfo().GetName());
    EXPECT_STREQ("1.0", analyzer.GetProductInfo().GetVersion());
    EXPECT_STREQ("Spectrum Analyzer", analyzer.GetProductInfo().GetDescription());
    EXPECT_NE(0u, std::strlen(analyzer.GetProductInfo().GetCopyright()));
    EXPECT_EQ(1, analyzer.GetProcessInfo().GetInputs().GetCount());
    EXPECT_EQ(0, analyzer.GetProcessInfo().GetOutputs().GetCount());

    // The curves are the engine's tables; the frequencies read 10 Hz until the first update.
    const auto& functions = analyzer.GetOutputCurves();
    ASSERT_EQ(3, functions.GetCount());
    // Addresses are compared, not contents: the published curves are the engine's own table
    // objects, so a change in the engine shows without a copy.
    EXPECT_EQ(&analyzer.GetEngine().GetInstant(), &functions.Get(0));
    EXPECT_EQ(&analyzer.GetEngine().GetPeak(), &functions.Get(1));
    EXPECT_EQ(&analyzer.GetEngine().GetAverage(), &functions.Get(2));
    ASSERT_EQ(3, analyzer.GetOutputCurvesDirty().GetCount());
    EXPECT_FALSE(analyzer.GetOutputCurvesDirty().Get(0)->IsDirty());
    const auto& values = analyzer.GetOutputParamValues();
    ASSERT_EQ(9, values.GetCount());
    EXPECT_EQ(10.0f, values.Get(0));
    EXPECT_EQ(10.0f, values.Get(2));
    EXPECT_EQ(0.0f, values.Get(3));
    // Only the range can be checked on a new analyzer, which is why tests that count samples set
    // the phase themselves.
    const float phase = analyzer.GetEngine().GetPhase();
    EXPECT_TRUE(phase >= 0.0f && phase <= 1.0f);
}

// Checks how Precision and Speed become a frame size and a number of analyzers, including values
// out of range and NaN.
TEST(QuorvaneProTest, ParametersSizeTheEngine)
{
    struct Case
    {
        float precision, speed;
        int size, analyzers;
    };
    // The size is 32 doubled once per step above 1, so 7 gives 32 * 64 = 2048 and 10 gives 16384.
    // Values outside the range are clamped (-5 acts as 1, 1e9 as 10), a NaN precision falls back
    // to the default 7, and halves round up (7.5 acts as 8, 1.5 as 2). At 16384 samples the speed
    // settings 0, 100 and 200 give 1, 4 and 7 analyzers.
    const Case cases[] = {{1, 100, 32, 1},
                          {7, 100, 2048, 1},
                          {10, 100, 16384, 4},
                          {10, 0, 16384, 1},
                          {10, 200, 16384, 7},
                          {kNaN, 100, 2048, 1},
                          {1e9f, 100, 16384, 4},
                          {-5, kNaN, 32, 1},
                          {10, 1e9f, 16384, 7},
                          // A precision between two steps is the step its knob shows.
                          {7.5f, 100, 4096, 1},
                          {7.4f, 100, 2048, 1},
                          {1.5f, 100, 64, 1}};
    for (const Case& c : cases)
    {
        CQuorvanePro analyzer;
        Start(analyzer, {{CQuorvanePro::kPrecision, c.precision}, {CQuorvanePro::kSpeed, c.speed}});
        EXPECT_EQ(c.size, analyzer.GetEngine().GetFFTSize()) << c.precision;
        EXPECT_EQ(c.analyzers, analyzer.GetEngine().GetAnalyzersCount()) << c.speed;
    }
    CQuorvanePro analyzer;
    Start(analyzer);
    EXPECT_EQ(1023, analyzer.GetEngine().GetPointsCount());
    EXPECT_EQ(0.0f, analyzer.GetEngine().GetAttackCoefficient());
    // The default release of 300 ms at 44100 Hz is 0.3 * 44100 = 13230 samples.
    EXPECT_FLOAT_EQ(13230.0f, analyzer.GetEngine().GetReleaseSamples());
    EXPECT_EQ(83476, analyzer.GetTailSamples());
    // A very low rate asks for more analyzers than the engine keeps.
    CQuorvanePro slow;
    Start(slow, {{CQuorvanePro::kPrecision, 10}, {CQuorvanePro::kSpeed, 200}}, 1000.0);
    EXPECT_EQ(64, slow.GetEngine().GetAnalyzersCount());
}

// Parameters and blocks that arrive before Initialize must leave the engine without a frame size
// or points. The same object is then initialized, to show that the early calls do not disturb
// later work.
TEST(QuorvaneProTest, DoesNothingBeforeInitialize)
{
    CQuorvanePro analyzer;
    CParamsValues values = Defaults();
    values.SetValue(CQuorvanePro::kResetPeak, 1.0f);
    analyzer.UpdateParameters(values);
    EXPECT_EQ(0, analyzer.GetEngine().GetFFTSize());
    Feed(analyzer, std::vector<float>(64, 1.0f));
    EXPECT_EQ(0, analyzer.GetEngine().GetPointsCount());

    // Once initialised, a press resets the peak.
    Start(analyzer, {{CQuorvanePro::kPrecision, 1}, {CQuorvanePro::kRelease, 0}});
    // One 32-sample frame of a sine on bin 4, then one of silence. With release 0 the instant
    // level drops at once while the peak holds, so the reset below has something to clear.
    Feed(analyzer, Sine(32, 4, 32));
    analyzer.UpdateOutputs();
    Feed(analyzer, std::vector<float>(32, 0.0f));
    analyzer.UpdateOutputs();
    ASSERT_GT(Peak(analyzer, 4), -20.0f);
    // Precision and Release are repeated because an update replaces the whole set; left at their
    // defaults they would switch the frame to 2048 samples.
    CParamsValues press = Defaults();
    press.SetValue(CQuorvanePro::kPrecision, 1);
    press.SetValue(CQuorvanePro::kRelease, 0);
    press.SetValue(CQuorvanePro::kResetPeak, 1.0f);
    analyzer.UpdateParameters(press);
    // The last frame was silent, so the cleared peak reads exactly the -120 dB floor.
    EXPECT_EQ(-120.0f, Peak(analyzer, 4));
}

TEST(QuorvaneProTest, FirstFrameAfterExactlyOneFrameWithPhaseZero)
{
    CTestAnalyzer analyzer;
    Start(analyzer, {{CQuorvanePro::kPrecision, 5}});
    const int n = 512;
    // Refreshes once and clears the flags, so that a flag seen later can only come from the
    // samples fed below.
    analyzer.UpdateOutputs();
    for (int k = 0; k < 3; ++k)
        analyzer.GetOutputCurvesDirty().Get(k)->ClearDirty();
    // One sample short of the 512-sample frame: nothing may be published yet, and the next single
    // sample must complete it.
    Feed(analyzer, std::vector<float>(n - 1, 0.5f));
    analyzer.UpdateOutputs();
    EXPECT_FALSE(analyzer.GetOutputCurvesDirty().Get(0)->IsDirty());
    Feed(analyzer, std::vector<float>(1, 0.5f));
    analyzer.UpdateOutputs();
    for (int k = 0; k < 3; ++k)
        EXPECT_TRUE(analyzer.GetOutputCurvesDirty().Get(k)->IsDirty());
    // A constant input has its energy at zero frequency, so it shows at point 0.
    EXPECT_GT(Instant(analyzer, 0), -20.0f);
}

// Checks the absolute level scale with a sine that fits exactly 20 periods into the 2048-sample
// frame.
TEST(QuorvaneProTest, FullScaleSineOnBinTwenty)
{
    CQuorvanePro analyzer;
    Start(analyzer);
    ASSERT_EQ(2048, analyzer.GetEngine().GetFFTSize());
    Feed(analyzer, Sine(2048, 20, 2048));
    analyzer.UpdateOutputs();
    // A full-scale sine reads as half its amplitude, 20 * log10(0.5) = -6.02 dB.
    EXPECT_NEAR(-6.0248, Instant(analyzer, 20), 0.01);
    // The curve evaluates the table at its frequency.
    const float x = analyzer.GetEngine().PositionToFrequency(20);
    EXPECT_NEAR(Instant(analyzer, 20), analyzer.GetOutputCurves().Get(0).Evaluate(x), 1e-3);
}

// The reset acts on a change of the parameter in either direction, not on its level: 0 to 1
// resets, 1 to 1 does not, 1 to 0 resets again.
TEST(QuorvaneProTest, ResetPeakOnPressAndOnRelease)
{
    CQuorvanePro analyzer;
    Start(analyzer, {{CQuorvanePro::kPrecision, 1}, {CQuorvanePro::kRelease, 0}});
    // Leaves the instant level at the floor and the peak high, the only state in which a peak
    // reset can be told apart from no reset.
    auto loudThenQuiet = [&analyzer]()
    {
        Feed(analyzer, Sine(32, 4, 32));
        analyzer.UpdateOutputs();
        Feed(analyzer, std::vector<float>(32, 0.0f));
        analyzer.UpdateOutputs();
    };
    // Must repeat the settings given to Start, or the first update would also change the frame
    // size and hide the effect of the button.
    CParamsValues values = Defaults();
    values.SetValue(CQuorvanePro::kPrecision, 1);
    values.SetValue(CQuorvanePro::kRelease, 0);
    loudThenQuiet();
    EXPECT_EQ(-120.0f, Instant(analyzer, 4));
    EXPECT_GT(Peak(analyzer, 4), -20.0f);

    values.SetValue(CQuorvanePro::kResetPeak, 1);
    analyzer.UpdateParameters(values);
    EXPECT_EQ(-120.0f, Peak(analyzer, 4));
    // Raises the peak again while the button is still held, so that a repeated update with the
    // same value has a peak it could wrongly clear.
    loudThenQuiet();
    EXPECT_GT(Peak(analyzer, 4), -20.0f);
    // Held: no second reset.
    analyzer.UpdateParameters(values);
    EXPECT_GT(Peak(analyzer, 4), -20.0f);
    // Released: reset again.
    values.SetValue(CQuorvanePro::kResetPeak, 0);
    analyzer.UpdateParameters(values);
    EXPECT_EQ(-120.0f, Peak(analyzer, 4));
}

TEST(QuorvaneProTest, ResetAverageRestartsFromTheInstantValues)
{
    CQuorvanePro analyzer;
    Start(analyzer, {{CQuorvanePro::kPrecision, 1}, {CQuorvanePro::kRelease, 0}});
    Feed(analyzer, Sine(32, 4, 32));
    analyzer.UpdateOutputs();
    Feed(analyzer, std::vector<float>(32, 0.0f));
    analyzer.UpdateOutputs();
    // The mean of a loud and a silent frame lies above the floor, so the equality after the reset
    // cannot hold by chance.
    ASSERT_GT(Average(analyzer, 4), -120.0f);
    CParamsValues values = Defaults();
    values.SetValue(CQuorvanePro::kPrecision, 1);
    values.SetValue(CQuorvanePro::kRelease, 0);
    values.SetValue(CQuorvanePro::kResetAverage, 1);
    analyzer.UpdateParameters(values);
    EXPECT_EQ(Instant(analyzer, 4), Average(analyzer, 4));
    // The instant values count as the first entry of the new average.
    EXPECT_EQ(1, analyzer.GetEngine().GetAverageCount());
    // The next update weighs the restarted average as one.
    Feed(analyzer, Sine(32, 4, 32));
    analyzer.UpdateOutputs();
    // The restarted average is -120 with weight one, so a new level of about -6 dB gives (-6 -
    // 120) / 2, about -63 dB.
    EXPECT_NEAR((Instant(analyzer, 4) - 120.0f) / 2.0f, Average(analyzer, 4), 1e-3f);
}

// Refreshes without feeding a sample, then checks how the center pitch transform treats a pitch of
// 0.
TEST(QuorvaneProTest, SilenceGivesZeroHertzAndPitchZero)
{
    struct Case
    {
        float reverse, amount, offset, transposed;
    };
    // The pitch is first mirrored to 137 - pitch if reversed, then scaled by the amount, then
    // shifted by the offset as a share of 137. For pitch 0, an offset of 50 % gives 68.5, and
    // reverse with 400 % gives 137 * 4 = 548, so the result is not clamped to the pitch range.
    const Case cases[] = {{0, 100, 0, 0},      {0, 100, 50, 68.5f}, {1, 100, 0, 137},
                          {1, 400, 0, 548},    // An on/off value halfway is on, as its
                          {0.5f, 100, 0, 137}, // button shows it.
                          {0.4f, 100, 0, 0}};
    for (const Case& c : cases)
    {
        CQuorvanePro analyzer;
        Start(analyzer, {{CQuorvanePro::kCenterPitchReverse, c.reverse},
                         {CQuorvanePro::kCenterPitchAmount, c.amount},
                         {CQuorvanePro::kCenterPitchOffset, c.offset}});
        analyzer.UpdateOutputs();
        const auto& values = analyzer.GetOutputParamValues();
        // The first six values are the three frequencies and their pitches. After the refresh they
        // read 0, below the declared 10 Hz minimum and unlike the initial 10 Hz.
        for (int k = 0; k < 6; ++k)
            EXPECT_EQ(0.0f, values.Get(k)) << k;
        EXPECT_FLOAT_EQ(c.transposed, values.Get(CQuorvanePro::kTransCenterPitch));
        // The center settings must not leak into the transform of the minimum pitch.
        EXPECT_EQ(0.0f, values.Get(CQuorvanePro::kTransMinPitch));
    }
}

// The scale is 69 + 12 * log2(f / 440), clamped to 0..137. So 880 Hz is one octave up at 81, 30000
// Hz would be about 142 and gives 137, and 8 Hz would be about -0.4 and gives 0. Zero, negative
// and NaN inputs, for which the logarithm gives no usable value, also yield 0.
TEST(QuorvaneProTest, FrequencyToPitch)
{
    EXPECT_NEAR(69.0f, CQuorvanePro::FrequencyToPitch(440.0f), 1e-4f);
    EXPECT_NEAR(136.73f, CQuorvanePro::FrequencyToPitch(22000.0f), 0.005f);
    EXPECT_NEAR(81.0f, CQuorvanePro::FrequencyToPitch(880.0f), 1e-4f);
    EXPECT_EQ(137.0f, CQuorvanePro::FrequencyToPitch(30000.0f));
    EXPECT_EQ(0.0f, CQuorvanePro::FrequencyToPitch(8.0f));
    EXPECT_EQ(0.0f, CQuorvanePro::FrequencyToPitch(0.0f));
    EXPECT_EQ(0.0f, CQuorvanePro::FrequencyToPitch(-5.0f));
    EXPECT_EQ(0.0f, CQuorvanePro::FrequencyToPitch(kNaN));
}

// Comparing bits is stricter than comparing floats: it tells 0 from -0 and lets a NaN match an
// identical NaN. The memcpy reads the representation without breaking the aliasing rules.
uint32_t Bits(float x)
{
    uint32_t bits;
    std::memcpy(&bits, &x, sizeof(bits));
    return bits;
}

// Every refresh gives the output values of the formulas applied afresh to the engine's
// frequencies, bit for bit: each frequency, its pitch (FrequencyToPitch) and that pitch through
// its transform, whether the frame moved the frequencies, left them as they were, or only a
// transform or the sample rate changed in between.
TEST(QuorvaneProTest, OutputValuesFollowTheFormulasAtEveryRefresh)
{
    const float nan = kNaN;
    std::vector<float> withNaN = Sine(64, 4, 32);
    // Sample 9 falls in the first of the two 32-sample frames, so the second one is free of NaN.
    withNaN[9] = nan;
    // The steps run in order on one analyzer, each starting from the state the previous one left,
    // so reordering them changes what is tested.
    const struct
    {
        const char* step;
        std::vector<float> input; // fed before the refresh (none: no new frame)
        std::vector<std::pair<int, float>> changes;
        double rate; // a new sample rate, the parameters kept (0: none)
    } steps[] = {
        {"silence", std::vector<float>(64, 0.0f), {}, 0.0},
        {"no new frame", {}, {}, 0.0},
        {"a tone", Sine(64, 4, 32), {}, 0.0},
        {"the same frame again", {}, {}, 0.0},
        {"transforms alone change",
         {},
         {{CQuorvanePro::kMaxPitchReverse, 1.0f},
          {CQuorvanePro::kCenterPitchAmount, 250.0f},
          {CQuorvanePro::kMinPitchOffset, -50.0f}},
         0.0},
        {"a tone at the top of the range", Sine(64, 16, 32), {}, 0.0},
        {"a tone below the floor", Sine(64, 4, 32, 1e-9f), {}, 0.0},
        {"one NaN sample", withNaN, {}, 0.0},
        {"a tone at the bottom of the range", Sine(64, 1, 32), {}, 0.0},
        {"a transform back, the same frame", {}, {{CQuorvanePro::kMaxPitchReverse, 0.0f}}, 0.0},
        {"a new sample rate", {}, {}, 96000.0},
        {"a tone at the new rate", Sine(64, 6, 32), {}, 0.0},
        {"silence again", std::vector<float>(96, 0.0f), {}, 0.0},
    };
    CQuorvanePro analyzer;
    Start(analyzer, {{CQuorvanePro::kPrecision, 1}, {CQuorvanePro::kRelease, 0}});
    // Kept across the steps, so changes add up: the step that turns the maximum's reverse off
    // still runs with the 250 % center amount and the -50 % minimum offset set earlier.
    CParamsValues params = Defaults();
    params.SetValue(CQuorvanePro::kPrecision, 1);
    params.SetValue(CQuorvanePro::kRelease, 0);
    const auto& engine = analyzer.GetEngine();
    const auto& values = analyzer.GetOutputParamValues();
    for (const auto& s : steps)
    {
        SCOPED_TRACE(s.step);
        if (!s.changes.empty())
        {
            for (const auto& change : s.changes)
                params.SetValue(change.first, change.second);
            analyzer.UpdateParameters(params);
        }
        if (s.rate > 0.0)
        {
            // False keeps the current parameters, so only the rate changes.
            bool reset = false;
            analyzer.Initialize(s.rate, reset);
        }
        if (!s.input.empty())
            Feed(analyzer, s.input);
        // Two refreshes: the values follow the curves one refresh later.
        for (int refresh = 0; refresh < 2; ++refresh)
        {
            analyzer.UpdateOutputs();
            // Read after the refresh, so the comparison holds on both passes whichever frame the
            // frequencies stem from. The order center, minimum, maximum must match the output
            // indices and GetPitchTransform(k).
            const float frequencies[3] = {engine.GetCenterFrequency(), engine.GetMinFrequency(),
                                          engine.GetMaxFrequency()};
            for (int k = 0; k < 3; ++k)
            {
                const float pitch = CQuorvanePro::FrequencyToPitch(frequencies[k]);
                EXPECT_EQ(Bits(frequencies[k]), Bits(values.Get(CQuorvanePro::kCenterFreq + k)))
                    << k;
                EXPECT_EQ(Bits(pitch), Bits(values.Get(CQuorvanePro::kCenterPitch + k))) << k;
                EXPECT_EQ(Bits(analyzer.GetPitchTransform(k).Evaluate(pitch)),
                          Bits(values.Get(CQuorvanePro::kTransCenterPitch + k)))
                    << k;
            }
        }
    }
}

// Follows one tone from the threshold through the detected range to the pitches and their
// transforms.
TEST(QuorvaneProTest, DetectsATone)
{
    CTestAnalyzer analyzer;
    // Above -30 dB only the tone's bin and its two neighbours remain.
    Start(analyzer, {{CQuorvanePro::kAbsThreshold, -30}});
    Feed(analyzer, Sine(2048, 20, 2048));
    analyzer.UpdateOutputs();
    // The values follow the curves one refresh later.
    analyzer.UpdateOutputParams();
    const auto& engine = analyzer.GetEngine();
    const auto& values = analyzer.GetOutputParamValues();
    // With bins 19 to 21 left, the range runs from about 409.1 to 452.2 Hz. The two neighbours
    // balance each other, which puts the center on the tone at about 430.7 Hz.
    EXPECT_FLOAT_EQ(engine.PositionToFrequency(19), values.Get(CQuorvanePro::kMinFreq));
    EXPECT_FLOAT_EQ(engine.PositionToFrequency(21), values.Get(CQuorvanePro::kMaxFreq));
    EXPECT_NEAR(engine.PositionToFrequency(20), values.Get(CQuorvanePro::kCenterFreq), 0.5f);
    EXPECT_FLOAT_EQ(CQuorvanePro::FrequencyToPitch(values.Get(CQuorvanePro::kCenterFreq)),
                    values.Get(CQuorvanePro::kCenterPitch));
    // Amount 100 %, offset 0, reverse off: the pitch unchanged.
    EXPECT_FLOAT_EQ(values.Get(CQuorvanePro::kMaxPitch), values.Get(CQuorvanePro::kTransMaxPitch));

    // A new transpose setting shows at the next update without a new frame.
    CParamsValues params = Defaults();
    // The threshold is repeated so that the new set differs from the running one only in the
    // reverse switch.
    params.SetValue(CQuorvanePro::kAbsThreshold, -30);
    params.SetValue(CQuorvanePro::kMaxPitchReverse, 1);
    analyzer.UpdateParameters(params);
    analyzer.UpdateOutputParams();
    // The maximum pitch of about 69.47 is mirrored to about 67.53.
    EXPECT_FLOAT_EQ(137.0f - values.Get(CQuorvanePro::kMaxPitch),
                    values.Get(CQuorvanePro::kTransMaxPitch));
}

// A NaN must stay out of the published table and must not linger in the engine: the next frame
// without one has to read the usual level.
TEST(QuorvaneProTest, OneNaNSampleDoesNotFreezeTheSpectrum)
{
    CQuorvanePro analyzer;
    Start(analyzer, {{CQuorvanePro::kPrecision, 1}, {CQuorvanePro::kRelease, 0}});
    std::vector<float> x = Sine(32, 4, 32);
    x[7] = kNaN;
    Feed(analyzer, x);
    analyzer.UpdateOutputs();
    for (int i = 0; i < analyzer.GetEngine().GetPointsCount(); ++i)
        ASSERT_FALSE(std::isnan(Instant(analyzer, i))) << i;
    Feed(analyzer, Sine(32, 4, 32));
    analyzer.UpdateOutputs();
    EXPECT_NEAR(-6.0f, Instant(analyzer, 4), 0.5f);
    // The output values trail the curves by one refresh, so this second call brings them up to the
    // last frame.
    analyzer.UpdateOutputs();
    EXPECT_TRUE(std::isfinite(analyzer.GetOutputParamValues().Get(0)));
}

// Parameters can also arrive inside a block as variations. The two terms differ on purpose:
// precision 2 in the first gives 64 samples, whereas the zeros of the second lie below the
// smallest step and could not.
TEST(QuorvaneProTest, VariationsApplyTheirFirstTerm)
{
    CQuorvanePro analyzer;
    Start(analyzer);
    CDynamicParamsVariations variations(2, 20);
    CParamsValues defaults = Defaults();
    for (int i = 0; i < 20; ++i)
    {
        variations.GetTerm(0).SetValue(i, defaults.Get(i));
        variations.GetTerm(1).SetValue(i, 0.0f);
    }
    variations.GetTerm(0).SetValue(CQuorvanePro::kPrecision, 2);
    // Fewer samples than a frame, so the new size must come from applying the parameters, not from
    // completing a frame.
    std::vector<float> x(16, 0.0f);
    CAudioStream stream(x.data(), 16);
    CAudioStreams inputs(1, &stream);
    CAudioStreams outputs(0, nullptr);
    CProcessBlock block;
    block.inputs = &inputs;
    block.outputs = &outputs;
    block.samplesCount = 16;
    block.variations = &variations;
    analyzer.Process(block);
    EXPECT_EQ(64, analyzer.GetEngine().GetFFTSize());
}

TEST(QuorvaneProTest, CloneStartsFreshAndKeepsTheSettings)
{
    CQuorvanePro analyzer;
    Start(analyzer, {{CQuorvanePro::kPrecision, 3}});
    // Moves the source's first frequency from its initial 10 Hz to 0, so that the 10 Hz read from
    // the clone proves its output values start anew instead of being copied.
    analyzer.UpdateOutputs();
    ASSERT_EQ(0.0f, analyzer.GetOutputParamValues().Get(0));
    // The caller owns the returned object. The cast to a reference throws if the clone has another
    // type, which fails the test.
    std::unique_ptr<Zephal::Audio::DSP::IFilter> clone(analyzer.Clone());
    CQuorvanePro& copy = dynamic_cast<CQuorvanePro&>(*clone);
    EXPECT_EQ(10.0f, copy.GetOutputParamValues().Get(0));
    EXPECT_EQ(0, copy.GetEngine().GetFFTSize());
    // The clone's curves must refer to its own engine; pointing at the source's would leave them
    // dangling once the source is gone.
    EXPECT_EQ(&copy.GetEngine().GetInstant(), &copy.GetOutputCurves().Get(0));
    EXPECT_EQ(20, copy.GetInputParamInfos().GetCount());
    EXPECT_STREQ("Center Pitch Amount ", copy.GetInputParamInfos().Get(12)->GetName());
    // Initialize keeping the parameters brings back the copied settings.
    copy.SetFramePhase(0.0f);
    bool reset = false;
    copy.Initialize(44100.0, reset);
    // Precision 3 gives 128 samples, so the copied setting was used and not the default, which
    // would give 2048.
    EXPECT_EQ(128, copy.GetEngine().GetFFTSize());
    EXPECT_EQ(137.0f, copy.GetPitchTransform(0).max);
}

// A rate change with reset false must still recompute what depends on the rate: the points up to
// 22000 Hz, and the release, 0.3 * 48000 = 14400 samples.
TEST(QuorvaneProTest, NewSampleRateReachesTheEngineWhenParametersAreKept)
{
    CQuorvanePro analyzer;
    Start(analyzer);
    ASSERT_EQ(1023, analyzer.GetEngine().GetPointsCount());
    bool reset = false;
    analyzer.Initialize(48000.0, reset);
    EXPECT_EQ(940, analyzer.GetEngine().GetPointsCount());
    EXPECT_FLOAT_EQ(14400.0f, analyzer.GetEngine().GetReleaseSamples());
}

// A new host rate moves the frequency axis at once, with the parameters kept: the tables'
// range follows the rate whether the number of points changes (2048-point frames, 44.1 to
// 48 kHz: 1023 to 940 points) or stays (32-point frames, 44.1 to 45 kHz: 17 points both).
TEST(QuorvaneProTest, NewSampleRateMovesTheFrequencyAxis)
{
    struct SCase
    {
        float precision;
        double rate;
        int pointsBefore, pointsAfter;
    };
    // The counts match the bins needed to reach 22000 Hz, rounded up, plus one for point 0. For
    // 2048 samples that is 1021.7 to 1022 + 1 = 1023 at 44.1 kHz and 938.7 to 939 + 1 = 940 at 48
    // kHz. For 32 samples 15.96 and 15.64 both round up to 16, giving 17 each time, so a changed
    // count alone cannot signal a new axis.
    const SCase cases[] = {{7.0f, 48000.0, 1023, 940}, {1.0f, 45000.0, 17, 17}};
    for (const SCase& c : cases)
    {
        CQuorvanePro analyzer;
        Start(analyzer, {{CQuorvanePro::kPrecision, c.precision}});
        const int n = analyzer.GetEngine().GetFFTSize();
        // Checks the axis at the old rate first, so the second check shows a real move.
        QuorvaneProTests::ExpectAxis(analyzer, 44100.0, c.pointsBefore, "before");
        bool reset = false;
        analyzer.Initialize(c.rate, reset);
        QuorvaneProTests::ExpectAxis(analyzer, c.rate, c.pointsAfter, "after");
        EXPECT_EQ(n, analyzer.GetEngine().GetFFTSize()); // the precision was kept
        // The last point sits at the new end of the range.
        const float xmax = analyzer.GetEngine().GetInstant().GetTable().GetMax();
        EXPECT_FLOAT_EQ(xmax, analyzer.GetEngine().PositionToFrequency(c.pointsAfter - 1));
    }
}

// Initialize prepares everything any Precision and Speed can ask for at the host's rate: the
// first block applying a host's settings, and any change of them later, computes no window,
// no transform table and no slope factor (no sine, cosine nor power) while blocks run.
TEST(QuorvaneProTest, PrecisionAndSpeedChangesBuildNoTablesWhileBlocksRun)
{
    struct SCase
    {
        const char* name;
        double rate;
        std::vector<std::pair<float, float>> settings; // Precision and Speed, one after another
    };
    // The settings of a case run one after another on the same analyzer. It starts at the default
    // precision 7, so the sweep lists the nine other steps.
    const SCase cases[] = {
        {"the host's first block asks for the largest frame", 48000.0, {{10.0f, 200.0f}}},
        {"automated down and up", 48000.0, {{10.0f, 100.0f}, {1.0f, 0.0f}, {10.0f, 200.0f}}},
        {"every precision at 44.1 kHz",
         44100.0,
         {{1.0f, 50.0f},
          {2.0f, 50.0f},
          {3.0f, 50.0f},
          {4.0f, 50.0f},
          {5.0f, 50.0f},
          {6.0f, 50.0f},
          {8.0f, 50.0f},
          {9.0f, 50.0f},
          {10.0f, 50.0f}}},
        {"a high rate", 192000.0, {{10.0f, 200.0f}, {3.0f, 200.0f}}},
    };
    const int block = 2048;
    for (const SCase& c : cases)
    {
        CTestAnalyzer analyzer;
        // Initialized without parameter changes, so the first setting of each case reaches the
        // engine only while the calls are being counted.
        Start(analyzer, {}, c.rate);
        for (const auto& setting : c.settings)
        {
            CParamsValues values = Defaults();
            values.SetValue(CQuorvanePro::kPrecision, setting.first);
            values.SetValue(CQuorvanePro::kSpeed, setting.second);
            const int n = CQuorvanePro::FrameSize(setting.first);
            // Built before the counter starts, since making a sine calls the functions being
            // counted. The length leaves at least two full frames even after the loop drops an
            // incomplete last block: precision 10 gives 36864 samples, or 18 blocks.
            const std::vector<float> x = Sine(2 * n + 2 * block, 40, 2048);
            // Counting begins here and covers the parameter update as well as the blocks, so work
            // deferred from one to the other is still seen.
            TestSupport::CMathCallCount count;
            analyzer.UpdateParameters(values);
            for (int j = 0; j + block <= static_cast<int>(x.size()); j += block)
            {
                Feed(analyzer, std::vector<float>(x.begin() + j, x.begin() + j + block));
                analyzer.UpdateOutputParams();
                analyzer.UpdateOutputCurves();
            }
            // Stops the count before the checks below, so their own work is not included.
            EXPECT_EQ(0, count.Stop()) << c.name << ", precision " << setting.first;
            EXPECT_EQ(n, analyzer.GetEngine().GetFFTSize()) << c.name;
            // A level above -20 dB shows that the tone was really analysed at the new size;
            // otherwise a count of zero could simply mean that nothing ran.
            EXPECT_GT(QuorvaneProTests::Loudest(analyzer).level, -20.0f)
                << c.name << ", precision " << setting.first;
        }
    }
}

} // namespace
