#include "PluginsFilters/FFTAnalyzer.h"

#include "Support/MathCallCount.h"

#include "Zephal/Math/LUTFunction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{

using Zephal::Audio::DSP::CAudioStream;
using Zephal::Audio::DSP::CAudioStreams;

typedef Zephal::Audio::DSP::Algorithm::TFFTAnalyzer<float, float,
                                                    Zephal::Math::CConstrainedSplineLookupTable>
    CEngine;

// A few tones over a little noise, the same for every engine.
std::vector<float> ReserveSignal(int samples, double rate)
{
    std::vector<float> x(samples);
    uint32_t state = 12345u;
    for (int j = 0; j < samples; ++j)
    {
        state = state * 1664525u + 1013904223u;
        const double noise = (static_cast<double>(state >> 8) / 16777216.0 - 0.5) * 0.01;
        const double t = j / rate;
        x[j] = static_cast<float>(0.5 * std::sin(2.0 * 3.14159265358979 * 440.0 * t) +
                                  0.25 * std::sin(2.0 * 3.14159265358979 * 3150.0 * t) + noise);
    }
    return x;
}

// One Setup of a case: the frame length and analyzer count a host's settings ask for.
struct SReserveStep
{
    int n;
    int analyzers;
};

struct SReserveCase
{
    const char* name;
    double rate;
    int maxSize;
    int maxAnalyzers;
    float slopeExponent; // set before Reserve, as a restored setting is
    std::vector<SReserveStep> steps;
};

bool SameCurve(const CEngine::CSpectrumFunction& a, const CEngine::CSpectrumFunction& b)
{
    const auto& x = a.GetTable();
    const auto& y = b.GetTable();
    return x.GetCount() == y.GetCount() && x.GetMin() == y.GetMin() && x.GetMax() == y.GetMax() &&
           x.GetEntriesCount() == y.GetEntriesCount() &&
           std::memcmp(x.GetEntries(), y.GetEntries(), sizeof(float) * x.GetEntriesCount()) == 0;
}

// After Reserve, a change of frame length (the first block applying a host's Precision, or
// automation of it) only switches to windows, FFT tables and slope factors built there: the
// Setup and the blocks and refreshes after it compute no sine, cosine nor power. The analysis
// is that of an engine that builds everything when it is asked for, bit for bit, and the
// frequencies found right after a change are those a scan of the new table finds.
TEST(FFTAnalyzerReserveTest, FrameLengthChangesAfterReserveOnlySwitchToPreparedTables)
{
    const SReserveCase cases[] = {
        {"the largest frame at the highest speed",
         48000.0,
         16384,
         7,
         0.0f,
         {{2048, 2}, {16384, 7}}},
        {"down and up again",
         48000.0,
         16384,
         7,
         0.0f,
         {{16384, 7}, {256, 1}, {4096, 4}, {16384, 3}}},
        {"a slope", 44100.0, 8192, 4, 0.5f, {{1024, 1}, {8192, 4}, {512, 2}, {8192, 1}}},
        {"a high rate", 96000.0, 16384, 4, -0.25f, {{32, 1}, {16384, 4}, {64, 1}}},
    };
    const int block = 2048;
    for (const SReserveCase& c : cases)
    {
        CEngine reserved;
        CEngine plain;
        for (CEngine* engine : {&reserved, &plain})
        {
            engine->SetPhase(0.0f);
            engine->SetSlopeExponent(c.slopeExponent);
            engine->SetRelativeThreshold(0.1f);
        }
        reserved.Reserve(c.rate, c.maxSize, c.maxAnalyzers, 22000.0f);
        for (const SReserveStep& step : c.steps)
        {
            const std::vector<float> x = ReserveSignal(2 * step.n + 3 * block, c.rate);
            TestSupport::CMathCallCount count;
            reserved.Setup(c.rate, step.n, 0.0f, 0.1f * static_cast<float>(c.rate), step.analyzers,
                           22000.0f);
            reserved.UpdateFrequencies();
            const long atSetup = count.Stop();
            plain.Setup(c.rate, step.n, 0.0f, 0.1f * static_cast<float>(c.rate), step.analyzers,
                        22000.0f);
            // Taking the curve to write makes the next detection scan the table.
            plain.GetInstant();
            plain.UpdateFrequencies();
            EXPECT_EQ(0, atSetup) << c.name << ", n = " << step.n;
            EXPECT_EQ(plain.GetCenterFrequency(), reserved.GetCenterFrequency())
                << c.name << ", n = " << step.n;
            EXPECT_EQ(plain.GetMinFrequency(), reserved.GetMinFrequency())
                << c.name << ", n = " << step.n;
            EXPECT_EQ(plain.GetMaxFrequency(), reserved.GetMaxFrequency())
                << c.name << ", n = " << step.n;

            long inBlocks = 0;
            for (int j = 0; j + block <= static_cast<int>(x.size()); j += block)
            {
                for (CEngine* engine : {&reserved, &plain})
                {
                    CAudioStream stream(const_cast<float*>(x.data() + j), block);
                    CAudioStreams inputs(1, &stream);
                    TestSupport::CMathCallCount blockCount;
                    engine->ProcessBlock(&inputs, nullptr, block, nullptr);
                    engine->UpdateFrequencies();
                    engine->UpdateOutputCurves();
                    const long calls = blockCount.Stop();
                    if (engine == &reserved)
                        inBlocks += calls;
                }
            }
            EXPECT_EQ(0, inBlocks) << c.name << ", n = " << step.n;
            EXPECT_TRUE(SameCurve(plain.GetInstant(), reserved.GetInstant()))
                << c.name << ", n = " << step.n;
            EXPECT_TRUE(SameCurve(plain.GetPeak(), reserved.GetPeak()))
                << c.name << ", n = " << step.n;
            EXPECT_TRUE(SameCurve(plain.GetAverage(), reserved.GetAverage()))
                << c.name << ", n = " << step.n;
            reserved.UpdateFrequencies();
            plain.UpdateFrequencies();
            EXPECT_EQ(plain.GetCenterFrequency(), reserved.GetCenterFrequency())
                << c.name << ", n = " << step.n;
            EXPECT_EQ(plain.GetMaxFrequency(), reserved.GetMaxFrequency())
                << c.name << ", n = " << step.n;
            EXPECT_GT(reserved.GetMaxFrequency(), 3000.0f) << c.name << ", n = " << step.n;
        }
    }
}

// The windows and FFT tables depend on the frame length alone: the first engine's Reserve builds
// them and every further engine (another instance, the other channel) shares them, so that its
// Reserve computes no sine nor cosine, and powers only for slope factors of its own slope. The
// engines that share them analyse as the first does, bit for bit.
TEST(FFTAnalyzerReserveTest, FurtherEnginesShareTheWindowsAndTablesOfTheFirst)
{
    struct SCase
    {
        const char* name;
        double rate;
        int maxSize;
        float slopeExponent;
        int n; // the frame length set up after Reserve
    };
    const SCase cases[] = {
        {"no slope: nothing computed", 48000.0, 16384, 0.0f, 2048},
        {"the largest frame", 44100.0, 16384, 0.0f, 16384},
        {"a slope: its powers only", 48000.0, 8192, 0.5f, 512},
        {"a smaller bound than the first's", 96000.0, 1024, -0.25f, 64},
    };
    const int block = 1024;
    for (const SCase& c : cases)
    {
        CEngine first;
        first.SetSlopeExponent(c.slopeExponent);
        first.Reserve(c.rate, 16384, 4, 22000.0f);
        CEngine further;
        further.SetSlopeExponent(c.slopeExponent);
        TestSupport::CMathCallCount count;
        further.Reserve(c.rate, c.maxSize, 4, 22000.0f);
        const long calls = count.Stop();
        if (c.slopeExponent == 0.0f)
            EXPECT_EQ(0, calls) << c.name;
        else
            EXPECT_LE(calls, c.maxSize / 2 + 1) << c.name;

        const std::vector<float> x = ReserveSignal(2 * c.n + 3 * block, c.rate);
        for (CEngine* engine : {&first, &further})
        {
            engine->SetPhase(0.0f);
            engine->Setup(c.rate, c.n, 0.0f, 0.1f * static_cast<float>(c.rate), 2, 22000.0f);
            for (int j = 0; j + block <= static_cast<int>(x.size()); j += block)
            {
                CAudioStream stream(const_cast<float*>(x.data() + j), block);
                CAudioStreams inputs(1, &stream);
                engine->ProcessBlock(&inputs, nullptr, block, nullptr);
                engine->UpdateOutputCurves();
            }
        }
        EXPECT_TRUE(SameCurve(first.GetInstant(), further.GetInstant())) << c.name;
        EXPECT_TRUE(SameCurve(first.GetAverage(), further.GetAverage())) << c.name;
    }
}

// The cache lines of the window, the FFT table and its work area of a frame of n samples.
size_t TableLines(int n)
{
    const size_t work =
        sizeof(int) * static_cast<size_t>(Zephal::Audio::DSP::Algorithm::rdftWorkSize(n));
    return 2 * ((sizeof(double) * static_cast<size_t>(n) + 63) / 64) + (work + 63) / 64;
}

// The window and FFT tables of a frame length are shared and built off the audio thread: the
// blocks before the first frame (after a Setup of a new length or a Reset) read them ahead, each
// no more than its share of the lines left for its part of the samples left before that frame,
// and none in the first block (the one that applies a new length) unless the frame completes in
// it, so that all of them are read by the block whose frame is the first to complete; once
// read, later blocks read none.
TEST(FFTAnalyzerReserveTest, TheBlocksBeforeTheFirstFrameReadItsTablesAhead)
{
    struct SCase
    {
        const char* name;
        int n;
        int analyzers;
        float phase;
        int block;
    };
    const SCase cases[] = {
        {"the largest frame at the highest speed", 16384, 7, 0.0f, 2048},
        {"a late phase", 16384, 7, 0.95f, 2048},
        {"blocks longer than a frame", 1024, 1, 0.5f, 4096},
        {"odd blocks", 4096, 3, 0.3f, 333},
        {"blocks of one sample", 256, 2, 0.0f, 1},
    };
    const double rate = 48000.0;
    for (const SCase& c : cases)
    {
        CEngine engine;
        engine.Reserve(rate, 16384, 7, 22000.0f);
        engine.SetPhase(c.phase);
        engine.Setup(rate, c.n, 0.0f, 0.1f * static_cast<float>(rate), c.analyzers, 22000.0f);
        const size_t total = engine.GetTableLinesToRead();
        EXPECT_EQ(TableLines(c.n), total) << c.name;

        const std::vector<float> x = ReserveSignal(3 * c.n + 2 * c.block, rate);
        bool framed = false;
        int j = 0;
        for (; j + c.block <= static_cast<int>(x.size()) && !framed; j += c.block)
        {
            // The samples until the first frame completes.
            size_t until = static_cast<size_t>(-1);
            for (int k = 0; k < engine.GetAnalyzersCount(); ++k)
                until = std::min(until, static_cast<size_t>(c.n - engine.GetPosition(k)));
            const size_t before = engine.GetTableLinesToRead();
            CAudioStream stream(const_cast<float*>(x.data() + j), c.block);
            CAudioStreams inputs(1, &stream);
            engine.ProcessBlock(&inputs, nullptr, c.block, nullptr);
            const size_t after = engine.GetTableLinesToRead();
            const size_t block = static_cast<size_t>(c.block);
            if (until <= block)
            {
                EXPECT_EQ(0u, after) << c.name << ", the first frame's block at " << j;
            }
            else if (j == 0)
            {
                EXPECT_EQ(before, after) << c.name << ", the first block";
            }
            else
            {
                EXPECT_LE(before - after, (before * block + until - 1) / until)
                    << c.name << ", block at " << j;
            }
            for (int i = 0; i < engine.GetPointsCount() && !framed; ++i)
                framed = engine.GetPower(i) != 0.0f;
            EXPECT_EQ(framed, until <= block) << c.name << ", block at " << j;
        }
        EXPECT_TRUE(framed) << c.name;
        CAudioStream stream(const_cast<float*>(x.data() + j), c.block);
        CAudioStreams inputs(1, &stream);
        engine.ProcessBlock(&inputs, nullptr, c.block, nullptr);
        EXPECT_EQ(0u, engine.GetTableLinesToRead()) << c.name << ", a later block";

        // A Reset restarts the frames, and a new length's tables are read ahead as well.
        engine.Reset();
        EXPECT_EQ(total, engine.GetTableLinesToRead()) << c.name << ", after a Reset";
        const int other = c.n == 16384 ? 1024 : 2 * c.n;
        engine.Setup(rate, other, 0.0f, 0.1f * static_cast<float>(rate), c.analyzers, 22000.0f);
        EXPECT_EQ(TableLines(other), engine.GetTableLinesToRead())
            << c.name << ", a new frame length";
    }
}

} // namespace
