/*
 * Drives the spectrum analyzer with synthetic signals and compares sizes, levels and detected
 * frequencies with values worked out by hand. Samples go in through ProcessBlock; a completed
 * frame updates the power of the bins and marks the curves dirty. UpdateOutputCurves then turns
 * power into the instant, peak and average tables in dB, and UpdateFrequencies derives the centre,
 * minimum and maximum frequency from the instant table. Power can therefore be read right after
 * feeding, but a curve needs UpdateOutputCurves first. Each test builds its own engines, so no
 * state passes between tests.
 */
#include "PluginsFilters/FFTAnalyzer.h"

#include "PluginsFilters/QuorvaneProTestSupport.h"

#include "Zephal/Math/LUTFunction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{

using Zephal::Audio::DSP::CAudioStream;
using Zephal::Audio::DSP::CAudioStreams;

typedef Zephal::Audio::DSP::Algorithm::TFFTAnalyzer<float, float,
                                                    Zephal::Math::CConstrainedSplineLookupTable>
    CEngine;

using QuorvaneProTests::Sine;

// Passes all of x as one block, so a frame can complete inside the call. The vector is taken by
// value because the stream wants a writable pointer, and the caller's samples stay untouched.
void Feed(CEngine& engine, std::vector<float> x)
{
    CAudioStream stream(x.data(), static_cast<int>(x.size()));
    CAudioStreams inputs(1, &stream);
    engine.ProcessBlock(&inputs, nullptr, static_cast<int>(x.size()), nullptr);
}

// An engine at 44100 Hz with phase 0, ready for its first frame.
void Prepare(CEngine& engine, int n, float attack = 0.0f, float release = 0.0f, int analyzers = 1)
{
    // Phase 0 with one analyzer puts the write position at 0 after Reset, so exactly n samples
    // complete the first frame. The tests rely on this when they feed n samples and read at once.
    engine.SetPhase(0.0f);
    engine.Setup(44100.0, n, attack, release, analyzers, 22000.0f);
    engine.Reset();
}

// Level in dB of point i as of the last UpdateOutputCurves, not of the last block fed. The const
// reference selects the read-only GetInstant.
float Point(const CEngine& engine, int i)
{
    return engine.GetInstant().GetTable().GetValue(i);
}

TEST(FFTAnalyzerTest, NewEngineIsEmptyAndDirty)
{
    CEngine engine;
    EXPECT_EQ(0, engine.GetFFTSize());
    EXPECT_EQ(0, engine.GetAnalyzersCount());
    EXPECT_EQ(0, engine.GetPointsCount());
    EXPECT_TRUE(engine.IsCurvesDirty());
    EXPECT_TRUE(engine.IsValuesDirty());
    EXPECT_FLOAT_EQ(-120.0f, engine.GetFloor());
    EXPECT_FLOAT_EQ(1e-6f, engine.GetAbsoluteThreshold());
    EXPECT_FLOAT_EQ(1.0f, engine.GetOffsetGain());
    // Nothing to process, nothing to divide by.
    Feed(engine, std::vector<float>(64, 1.0f));
    // Both updates return true without any Setup because a new engine starts dirty; with no points
    // the frequencies must come out as 0.
    EXPECT_TRUE(engine.UpdateOutputCurves());
    EXPECT_TRUE(engine.UpdateFrequencies());
    EXPECT_EQ(0.0f, engine.GetCenterFrequency());
    EXPECT_EQ(0.0f, engine.GetMaxFrequency());
    EXPECT_EQ(0, engine.GetTailSamples());
}

TEST(FFTAnalyzerTest, SetupSizesTablesOverTheDetectorRange)
{
    CEngine engine;
    Prepare(engine, 2048);
    EXPECT_EQ(2048, engine.GetFFTSize());
    EXPECT_EQ(1, engine.GetAnalyzersCount());
    ASSERT_EQ(1023, engine.GetPointsCount());
    // The range ends at 1023 * 44100 / 2047, about 22039 Hz, so it just covers the 22000 Hz asked
    // for.
    const float max = 1023.0f * (44100.0f / 2047.0f);
    for (const CEngine::CSpectrumFunction* f :
         {&engine.GetInstant(), &engine.GetPeak(), &engine.GetAverage()})
    {
        EXPECT_EQ(1023, f->GetTable().GetCount());
        EXPECT_FLOAT_EQ(0.0f, f->GetTable().GetMin());
        EXPECT_FLOAT_EQ(max, f->GetTable().GetMax());
        EXPECT_FLOAT_EQ(-120.0f, f->GetTable().GetValue(0));
        EXPECT_FLOAT_EQ(-120.0f, f->GetTable().GetValue(1022));
    }
    // Table point j stands at j / (M - 1) of the range.
    EXPECT_FLOAT_EQ(0.0f, engine.PositionToFrequency(0));
    EXPECT_FLOAT_EQ(max, engine.PositionToFrequency(1022));

    // Another rate with the same number of points still moves the range.
    engine.UpdateOutputCurves();
    // Both updates clear the dirty flags first, so the flag found set below can only come from the
    // second Setup.
    engine.UpdateFrequencies();
    engine.Setup(44090.0, 2048, 0.0f, 0.0f, 1, 22000.0f);
    ASSERT_EQ(1023, engine.GetPointsCount());
    EXPECT_FLOAT_EQ(1023.0f * (44090.0f / 2047.0f), engine.GetPeak().GetTable().GetMax());
    EXPECT_TRUE(engine.IsValuesDirty());
}

TEST(FFTAnalyzerTest, RefusesImpossibleSizes)
{
    CEngine engine;
    Prepare(engine, 64);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A bad length, rate or top frequency leaves the engine as it was: 48 is no power of two and 1
    // << 20 is too long. The later calls use the valid length 128, so accepting one of them would
    // show as a size other than 64.
    engine.Setup(44100.0, 0, 0, 0, 1, 22000.0f);
    engine.Setup(44100.0, 48, 0, 0, 1, 22000.0f);
    engine.Setup(44100.0, 1 << 20, 0, 0, 1, 22000.0f);
    engine.Setup(0.0, 128, 0, 0, 1, 22000.0f);
    engine.Setup(nan, 128, 0, 0, 1, 22000.0f);
    engine.Setup(44100.0, 128, 0, 0, 1, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(64, engine.GetFFTSize());
    // Unlike the sizes above, an analyzer count out of range is clamped: 0 becomes 1 and 1000
    // becomes kMaxAnalyzers.
    engine.Setup(44100.0, 64, 0, 0, 0, 22000.0f);
    EXPECT_EQ(1, engine.GetAnalyzersCount());
    engine.Setup(44100.0, 64, 0, 0, 1000, 22000.0f);
    EXPECT_EQ(CEngine::kMaxAnalyzers, engine.GetAnalyzersCount());
}

TEST(FFTAnalyzerTest, FramesCompleteOnTheirStaggeredSchedule)
{
    const int n = 64;
    for (int analyzers : {1, 3})
    {
        CEngine engine;
        Prepare(engine, n, 0, 0, analyzers);
        for (int k = 0; k < analyzers; ++k)
            EXPECT_EQ(-(k * n / analyzers), engine.GetPosition(k));
        // Analyzer k completes its first frame after n + k * n / analyzers samples.
        for (int k = 0; k < analyzers; ++k)
        {
            engine.UpdateOutputCurves();
            // Samples still missing after analyzer k - 1 completed. With n = 64 and 3 analyzers
            // the first frames end at 64, 85 and 106 samples, so the waits are 64, 21 and 21. The
            // integer division must round as in the start positions 0, -21 and -42.
            const int wait = n + k * n / analyzers - (k > 0 ? n + (k - 1) * n / analyzers : 0);
            // Stopping one sample short shows that the frame ends on the exact sample, not merely
            // somewhere in the block.
            Feed(engine, std::vector<float>(wait - 1, 0.5f));
            EXPECT_FALSE(engine.IsCurvesDirty()) << analyzers << " " << k;
            Feed(engine, std::vector<float>(1, 0.5f));
            EXPECT_TRUE(engine.IsCurvesDirty()) << analyzers << " " << k;
        }
    }
    // The phase delays every frame after Reset.
    CEngine engine;
    Prepare(engine, n, 0, 0, 2);
    engine.SetPhase(0.5f);
    engine.Reset();
    EXPECT_EQ(-32, engine.GetPosition(0));
    EXPECT_EQ(-64, engine.GetPosition(1));
}

TEST(FFTAnalyzerTest, FullScaleSineReadsMinusSixDecibels)
{
    CEngine engine;
    Prepare(engine, 2048);
    Feed(engine, Sine(2048, 20, 2048));
    ASSERT_TRUE(engine.UpdateOutputCurves());
    // A real sine of amplitude 1 puts half its amplitude in the positive-frequency bin, and 20 *
    // log10(0.5) is about -6.02 dB.
    EXPECT_NEAR(-6.0248, Point(engine, 20), 0.01);
    EXPECT_LT(Point(engine, 40), -60.0f);
    // The peak and the average start from the same frame.
    EXPECT_FLOAT_EQ(Point(engine, 20), engine.GetPeak().GetTable().GetValue(20));
    EXPECT_FLOAT_EQ(Point(engine, 20), engine.GetAverage().GetTable().GetValue(20));
}

TEST(FFTAnalyzerTest, NoSmoothingGivesTheLastFramesPower)
{
    CEngine smoothed;
    Prepare(smoothed, 256);
    Feed(smoothed, Sine(256, 8, 256, 1.0f));
    // With attack and release 0 this second frame must replace the louder first one completely,
    // hence the exact comparison with an engine that never saw it.
    Feed(smoothed, Sine(256, 8, 256, 0.25f));
    CEngine fresh;
    Prepare(fresh, 256);
    Feed(fresh, Sine(256, 8, 256, 0.25f));
    for (int i = 0; i < smoothed.GetPointsCount(); ++i)
        ASSERT_EQ(fresh.GetPower(i), smoothed.GetPower(i)) << i;
    EXPECT_GT(fresh.GetPower(8), 0.0f);
}

TEST(FFTAnalyzerTest, ReleaseSmoothsFallingPower)
{
    const int n = 256;
    const float release = 4410.0f;
    CEngine engine;
    Prepare(engine, n, 0.0f, release);
    // Power falls tenfold in half the release time, that is 20 dB over the whole of it. Here c =
    // exp(-256 * 2.3026 / 2205), about 0.765 per frame of 256 samples.
    const float c = static_cast<float>(std::exp(n * -std::log(10.0) / (release * 0.5f)));
    EXPECT_FLOAT_EQ(c, engine.GetReleaseCoefficient());
    EXPECT_EQ(0.0f, engine.GetAttackCoefficient());
    Feed(engine, Sine(n, 8, n));
    const float loud = engine.GetPower(8);
    Feed(engine, std::vector<float>(n, 0.0f));
    EXPECT_FLOAT_EQ(loud * c, engine.GetPower(8));
}

TEST(FFTAnalyzerTest, NonFiniteSampleDoesNotFreezeBins)
{
    const int n = 32;
    CEngine engine;
    // The long release keeps about 0.989 of the old power per frame, so a NaN or infinity let into
    // the smoothed power would stay there and spoil the clean frame fed last.
    Prepare(engine, n, 0.0f, 13230.0f);
    std::vector<float> x = Sine(n, 4, n);
    x[5] = std::numeric_limits<float>::quiet_NaN();
    Feed(engine, x);
    for (int i = 0; i < engine.GetPointsCount(); ++i)
        ASSERT_TRUE(std::isfinite(engine.GetPower(i))) << i;
    x[5] = std::numeric_limits<float>::infinity();
    Feed(engine, x);
    Feed(engine, Sine(n, 4, n));
    engine.UpdateOutputCurves();
    EXPECT_NEAR(-6.0, Point(engine, 4), 0.5);
}

TEST(FFTAnalyzerTest, TailCoversReleaseAndPeakFall)
{
    CEngine engine;
    Prepare(engine, 2048, 0.0f, 13230.0f);
    // Two frames plus the time to fall 120 dB at 20 dB per release: 2 * 2048 + 6 * 13230 = 83476.
    EXPECT_EQ(83476, engine.GetTailSamples());
    engine.SetPeakFall(60.0f / 44100.0f);
    // The peak needs 120 / 60 = 2 seconds, or 88200 samples, to reach the floor. That is longer
    // than the 79380 of the release, and the longer of the two counts, not their sum.
    EXPECT_EQ(2 * 2048 + 88200, engine.GetTailSamples());
    // A tiny fall rate counts as none; the tail never overflows.
    engine.SetPeakFall(1e-6f);
    EXPECT_EQ(83476, engine.GetTailSamples());
    engine.Setup(44100.0, 2048, 0.0f, 1e12f, 1, 22000.0f);
    EXPECT_EQ(std::numeric_limits<int32_t>::max(), engine.GetTailSamples());
}

TEST(FFTAnalyzerTest, ThresholdsSlopeAndOffset)
{
    const int n = 256;
    CEngine engine;
    Prepare(engine, n);
    // As power, 1e-12 is -120 dB, the floor itself, so neither threshold hides the quiet sine 40
    // dB below the loud one.
    engine.SetAbsoluteThreshold(1e-12f);
    engine.SetRelativeThreshold(0.0f);
    std::vector<float> x = Sine(n, 8, n);
    std::vector<float> quiet = Sine(n, 40, n, 0.01f);
    for (int j = 0; j < n; ++j)
        x[j] += quiet[j];
    Feed(engine, x);
    engine.UpdateOutputCurves();
    const float loud = Point(engine, 8);
    const float soft = Point(engine, 40);
    EXPECT_NEAR(loud - 40.0f, soft, 0.1f);

    // Offset adds dB; the slope adds s dB per octave of the bin index.
    engine.SetOffsetGain(Zephal::Math::FunctionsLibrary::FromdB(2.0f * 6.0f));
    // The exponent, about 0.997, makes index^exponent as a power gain equal 3 dB per octave: bin 8
    // is three octaves above bin 1 and gains 9 dB, bin 40 gains about 16 dB.
    const float exponent = static_cast<float>(3.0 * std::log(10.0) / (std::log(2.0) * 10.0));
    engine.SetSlopeExponent(exponent);
    ASSERT_TRUE(engine.UpdateOutputCurves());
    EXPECT_NEAR(loud + 6.0f + 3.0f * 3.0f, Point(engine, 8), 1e-3f);
    EXPECT_NEAR(soft + 6.0f + 3.0f * std::log2(40.0f), Point(engine, 40), 1e-3f);
    // The levels loud and soft were measured without offset and slope, so both must be neutral
    // again before the threshold checks compare with them.
    engine.SetOffsetGain(1.0f);
    engine.SetSlopeExponent(0.0f);

    // An absolute threshold between the two levels hides the soft bin.
    engine.SetAbsoluteThreshold(Zephal::Math::FunctionsLibrary::FromdB(2.0f * (soft + 10.0f)));
    engine.UpdateOutputCurves();
    EXPECT_FLOAT_EQ(-120.0f, Point(engine, 40));
    EXPECT_FLOAT_EQ(loud, Point(engine, 8));

    // A relative threshold at 90 % of the way from -120 dB to the loudest bin does the same.
    engine.SetAbsoluteThreshold(1e-12f);
    // With the loudest bin near -6 dB the limit lies at -120 + 0.9 * 114, about -17 dB, well above
    // the soft bin near -46 dB.
    engine.SetRelativeThreshold(0.9f);
    engine.UpdateOutputCurves();
    EXPECT_FLOAT_EQ(-120.0f, Point(engine, 40));
    EXPECT_FLOAT_EQ(loud, Point(engine, 8));
}

TEST(FFTAnalyzerTest, PeakFallsAndAverageRuns)
{
    const int n = 64;
    CEngine engine;
    Prepare(engine, n);
    engine.SetAbsoluteThreshold(1e-12f);
    // The fall is in dB per sample, so the silent frame of 64 samples lowers the peak by 0.64 dB
    // while the instant value drops straight to the floor.
    engine.SetPeakFall(0.01f);
    Feed(engine, Sine(n, 4, n));
    engine.UpdateOutputCurves();
    const float loud = Point(engine, 4);
    Feed(engine, std::vector<float>(n, 0.0f));
    engine.UpdateOutputCurves();
    EXPECT_FLOAT_EQ(-120.0f, Point(engine, 4));
    EXPECT_NEAR(loud - n * 0.01f, engine.GetPeak().GetTable().GetValue(4), 1e-4f);
    // Two updates folded: the mean of the two instant values.
    EXPECT_NEAR((loud - 120.0f) / 2.0f, engine.GetAverage().GetTable().GetValue(4), 1e-3f);
    EXPECT_EQ(2, engine.GetAverageCount());

    // Both resets show in the tables without another UpdateOutputCurves, and the average count
    // then reads 1, not 0.
    engine.ResetPeak();
    EXPECT_FLOAT_EQ(-120.0f, engine.GetPeak().GetTable().GetValue(4));
    engine.ResetAverage();
    EXPECT_FLOAT_EQ(-120.0f, engine.GetAverage().GetTable().GetValue(4));
    EXPECT_EQ(1, engine.GetAverageCount());
}

TEST(FFTAnalyzerTest, PointsAboveHalfTheFrameShowTheFloor)
{
    CEngine engine;
    engine.SetPhase(0.0f);
    // 22000 Hz lies above half of this rate, so the table has more points than the 33 bins, 0 to
    // 32, that a frame of 64 samples provides. The rest have no power to show.
    engine.Setup(32000.0, 64, 0, 0, 1, 22000.0f);
    engine.Reset();
    ASSERT_EQ(45, engine.GetPointsCount());
    Feed(engine, std::vector<float>(64, 1.0f));
    engine.UpdateOutputCurves();
    EXPECT_GT(Point(engine, 0), -10.0f);
    for (int i = 33; i < 45; ++i)
        EXPECT_FLOAT_EQ(-120.0f, Point(engine, i)) << i;
}

TEST(FFTAnalyzerTest, FewPointsNeverDivideByZero)
{
    CEngine engine;
    engine.SetPhase(0.0f);
    // One bin spans over 300 kHz here, so only point 0 remains and the usual spacing of j / (M -
    // 1) would divide by zero.
    engine.Setup(1e7, 32, 0, 0, 1, 22000.0f);
    ASSERT_EQ(1, engine.GetPointsCount());
    Feed(engine, std::vector<float>(32, 1.0f));
    engine.SetRelativeThreshold(0.5f);
    EXPECT_TRUE(engine.UpdateOutputCurves());
    EXPECT_TRUE(engine.UpdateFrequencies());
    EXPECT_EQ(0.0f, engine.GetCenterFrequency());
    EXPECT_EQ(0.0f, engine.GetMinFrequency());
    EXPECT_EQ(0.0f, engine.GetMaxFrequency());
}

TEST(FFTAnalyzerTest, DetectsFrequenciesFromTheInstantTable)
{
    CEngine engine;
    Prepare(engine, 256);
    engine.UpdateOutputCurves();
    // Silence: everything at the start of the range.
    ASSERT_TRUE(engine.UpdateFrequencies());
    EXPECT_EQ(0.0f, engine.GetCenterFrequency());
    EXPECT_EQ(0.0f, engine.GetMinFrequency());
    EXPECT_EQ(0.0f, engine.GetMaxFrequency());
    // With nothing changed since, a second call does no work and returns false; the steps below
    // therefore call SetDirty after writing to the table.
    EXPECT_FALSE(engine.UpdateFrequencies());

    // One point above the floor: min = max = its frequency, the centre next to it.
    Zephal::Math::CConstrainedSplineLookupTable& table = engine.GetInstant().GetTable();
    table.SetValue(10, -20.0f);
    engine.SetDirty();
    ASSERT_TRUE(engine.UpdateFrequencies());
    EXPECT_FLOAT_EQ(engine.PositionToFrequency(10), engine.GetMinFrequency());
    EXPECT_FLOAT_EQ(engine.PositionToFrequency(10), engine.GetMaxFrequency());
    EXPECT_NEAR(engine.PositionToFrequency(10), engine.GetCenterFrequency(), 0.01f);
    EXPECT_GT(engine.GetCenterFrequency(), engine.PositionToFrequency(10));

    // The last point above the floor gives exactly the top of the range.
    const int last = engine.GetPointsCount() - 1;
    table.SetValue(last, -20.0f);
    // The point was written through the kept table reference, with no call on the engine, so it
    // has to be told to detect again.
    engine.SetDirty();
    engine.UpdateFrequencies();
    EXPECT_FLOAT_EQ(table.GetMax(), engine.GetMaxFrequency());
    // Two points of equal level balance halfway between them, which may fall between two table
    // points, hence the fractional position.
    EXPECT_NEAR(engine.PositionToFrequency((10 + last) / 2.0), engine.GetCenterFrequency(), 1.0f);
}

} // namespace
