// The curve update against the straightforward one it replaced (a point at a time, levels
// through the exact table conversion, the frequencies found by a second walk over the instant
// table): on the same smoothed spectra the curves agree within 1e-4 dB, the minimum and maximum
// frequency are equal and the centre frequency agrees within 1e-4 relative. And a steady-state
// block and refresh allocate nothing (counted by the test program's operator new).

#include "PluginsFilters/FFTAnalyzer.h"

#include "Support/AllocationCount.h"
#include "Zephal/Math/LUTFunction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace
{

using Zephal::Audio::DSP::CAudioStream;
using Zephal::Audio::DSP::CAudioStreams;

typedef Zephal::Audio::DSP::Algorithm::TFFTAnalyzer<float, float,
                                                    Zephal::Math::CConstrainedSplineLookupTable>
    CEngine;

// ---------------------------------------------------------------------------------------------
// The previous refresh, kept as it was.
struct SOldTables
{
    SOldTables()
    {
        for (int i = 0; i < 256; ++i)
        {
            const double c = 1.0 + i / 256.0;
            inverse[i] = 1.0 / c;
            logarithm[i] = std::log(c);
            power[i] = std::exp2(i / 256.0);
        }
    }
    double inverse[256];
    double logarithm[256];
    double power[256];
};

const SOldTables& OldTables()
{
    static const SOldTables tables;
    return tables;
}

constexpr double kLn2High = 0x1.62e42fefa3800p-1;
constexpr double kLn2Low = 0x1.ef35793c76730p-45;
constexpr double kLog2Of10High = 0x1.a934f0p+1;
constexpr double kLog2Of10Low = 0x1.2f346e2bf924bp-24;

float OldPowerTodB(float x)
{
    const SOldTables& tables = OldTables();
    uint32_t bits;
    std::memcpy(&bits, &x, sizeof(bits));
    const uint32_t exponentBits = bits >> 23;
    if (exponentBits == 0 || exponentBits >= 255)
        return Zephal::Math::FunctionsLibrary::TodB(x);
    const int index = static_cast<int>((bits >> 15) & 255);
    const int e = static_cast<int>(exponentBits) - 127;
    const double r = static_cast<double>(bits & 0x7FFF) * 0x1p-23 * tables.inverse[index];
    const double r2 = r * r;
    const double series = (r + r2 * (-1.0 / 2 + r * (1.0 / 3))) +
                          (r2 * r2) * ((-1.0 / 4 + r * (1.0 / 5)) + r2 * (-1.0 / 6));
    const double ln = (e * kLn2High + tables.logarithm[index]) + (series + e * kLn2Low);
    return static_cast<float>(ln * (20.0 / 2.30258509299404568402));
}

float OldDBToPower(float x)
{
    const SOldTables& tables = OldTables();
    const float exponent = x * 0.05f;
    float y = exponent;
    if (y < -300.0f)
        y = -300.0f;
    if (y > 300.0f)
        y = 300.0f;
    const double high = static_cast<double>(y) * kLog2Of10High;
    const double low = static_cast<double>(y) * kLog2Of10Low;
    const double scaled = (high * 256.0 + 0x1.8p52) - 0x1.8p52;
    const int k = static_cast<int>(scaled);
    const double f = ((high - scaled * (1.0 / 256.0)) + low) * 0.69314718055994530942;
    const double f2 = f * f;
    const double series = (1.0 + f) + f2 * ((1.0 / 2 + f * (1.0 / 6)) + f2 * (1.0 / 24));
    const uint64_t scaleBits = static_cast<uint64_t>((k >> 8) + 1023) << 52;
    double scale;
    std::memcpy(&scale, &scaleBits, sizeof(scale));
    const float power = static_cast<float>(tables.power[k & 255] * series * scale);
    return exponent == exponent ? power : exponent;
}

// The old curves and output values, kept beside the engine and fed its smoothed spectrum.
struct SOldRefresh
{
    std::vector<float> instant;
    std::vector<float> peak;
    std::vector<float> average;
    int32_t averageCount = 0;
    float center = 0.0f;
    float minimum = 0.0f;
    float maximum = 0.0f;

    void Start(const CEngine& engine)
    {
        const int count = engine.GetPointsCount();
        instant.assign(count, engine.GetFloor());
        peak = instant;
        average = instant;
        averageCount = 0;
    }

    // The engine's settings; samples since the last refresh as the engine counts them.
    void UpdateCurves(const CEngine& engine, int32_t samplesSinceUpdate, bool absoluteOn,
                      bool sloped, const std::vector<double>& slopeFactors)
    {
        const int count = static_cast<int>(instant.size());
        const float floor = engine.GetFloor();
        float threshold = Zephal::Math::FunctionsLibrary::FromdB(2.0f * floor);
        if (absoluteOn && engine.GetAbsoluteThreshold() > threshold)
            threshold = engine.GetAbsoluteThreshold();
        if (engine.GetRelativeThreshold() != 0.0f)
        {
            float loudest = 1e-12f;
            for (int i = 0; i < count; ++i)
                if (engine.GetPower(i) > loudest)
                    loudest = engine.GetPower(i);
            const float level =
                2.0f * floor + (Zephal::Math::FunctionsLibrary::TodB(loudest) - 2.0f * floor) *
                                   engine.GetRelativeThreshold();
            const float relative = Zephal::Math::FunctionsLibrary::FromdB(level);
            if (relative > threshold)
                threshold = relative;
        }
        const float fall = static_cast<float>(samplesSinceUpdate) * engine.GetPeakFall();
        const float weight = static_cast<float>(averageCount);
        const float scale = 1.0f / static_cast<float>(static_cast<double>(averageCount) + 1.0);
        for (int i = 0; i < count; ++i)
        {
            float p = engine.GetPower(i) * engine.GetOffsetGain();
            if (i > 0 && sloped)
                p = static_cast<float>(static_cast<double>(p) * slopeFactors[i]);
            const float v = p >= threshold ? OldPowerTodB(p) * 0.5f : floor;
            float held = peak[i] - fall;
            if (v > held || held != held)
                held = v;
            average[i] = (weight * average[i] + v) * scale;
            peak[i] = held;
            instant[i] = v;
        }
        ++averageCount;
    }

    void UpdateFrequencies(const CEngine& engine)
    {
        const auto& table = engine.GetInstant().GetTable();
        const int count = static_cast<int>(instant.size());
        // (engine is const here: the engine's own detection is not disturbed)
        const double xmin = table.GetMin();
        double weights = 0.0;
        double moments = 0.0;
        int first = -1;
        int last = -1;
        for (int i = 0; i < count; ++i)
        {
            const float v = instant[i];
            const float power = OldDBToPower(2.0f * v);
            weights += power;
            moments += static_cast<double>(i) * power;
            if (v > engine.GetFloor())
            {
                if (first < 0)
                    first = i;
                last = i;
            }
        }
        const double c = weights != 0.0 ? moments / weights : 0.0;
        center = engine.PositionToFrequency(c);
        minimum = engine.PositionToFrequency(first >= 0 ? first : 0);
        if (last >= 0)
        {
            maximum = engine.PositionToFrequency(last);
        }
        else
        {
            maximum = static_cast<float>(xmin);
            center = static_cast<float>(xmin);
        }
    }
};

// ---------------------------------------------------------------------------------------------
struct SCase
{
    const char* name;
    int n;
    int analyzers;
    float attack;            // samples
    float release;           // samples
    float absoluteThreshold; // power; 0 leaves the threshold off
    float relativeThreshold; // fraction; 0 leaves it off
    float slope;             // exponent
    float offset;            // gain
    float peakFall;          // dB per sample
    int signal;              // 0 tones, 1 noise, 2 silence then a tone, 3 tiny noise near the floor
};

const SCase kCases[] = {
    {"tones, defaults", 2048, 2, 0.0f, 13230.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0},
    {"noise, fast", 4096, 4, 2205.0f, 44100.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 1},
    {"tones, slope and offset", 2048, 3, 441.0f, 13230.0f, 0.0f, 0.0f, 1.5f, 0.063f, 0.0f, 0},
    {"noise, thresholds and peak fall", 1024, 2, 0.0f, 8820.0f, 1e-6f, 0.3f, -1.0f, 3.98f, 0.00045f,
     1},
    {"silence, then a tone", 512, 1, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0001f, 2},
    {"tiny noise at the floor", 2048, 2, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 3},
};

std::vector<float> Signal(int kind, int samples)
{
    std::vector<float> x(samples, 0.0f);
    uint64_t state = 12345;
    auto noise = [&state]
    {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(state >> 11) * (2.0 / 9007199254740992.0) - 1.0;
    };
    const double pi = 3.14159265358979323846;
    for (int j = 0; j < samples; ++j)
    {
        const double t = j / 44100.0;
        switch (kind)
        {
        case 0:
            x[j] = static_cast<float>(0.5 * std::sin(2 * pi * 440.0 * t) +
                                      0.05 * std::sin(2 * pi * 3000.0 * t + 1.0) +
                                      0.001 * std::sin(2 * pi * 12000.0 * t + 2.0));
            break;
        case 1:
            x[j] = static_cast<float>(0.4 * noise());
            break;
        case 2:
            x[j] = j < samples / 2 ? 0.0f : static_cast<float>(0.3 * std::sin(2 * pi * 1000.0 * t));
            break;
        case 3:
            // Powers around 1e-12: levels right at the floor.
            x[j] = static_cast<float>(6e-5 * noise());
            break;
        }
    }
    return x;
}

TEST(FFTAnalyzerRefreshTest, CurvesAndFrequenciesFollowTheStraightforwardRefresh)
{
    for (const SCase& c : kCases)
    {
        SCOPED_TRACE(c.name);
        CEngine engine;
        engine.SetPhase(0.0f);
        engine.Setup(44100.0, c.n, c.attack, c.release, c.analyzers, 22000.0f);
        engine.Reset();
        if (c.absoluteThreshold != 0.0f)
            engine.SetAbsoluteThreshold(c.absoluteThreshold);
        if (c.relativeThreshold != 0.0f)
            engine.SetRelativeThreshold(c.relativeThreshold);
        engine.SetSlopeExponent(c.slope);
        engine.SetOffsetGain(c.offset);
        engine.SetPeakFall(c.peakFall);
        std::vector<double> slopeFactors(engine.GetPointsCount());
        for (int i = 0; i < engine.GetPointsCount(); ++i)
            slopeFactors[i] =
                i > 0 ? std::pow(static_cast<double>(i), static_cast<double>(c.slope)) : 1.0;
        SOldRefresh old;
        old.Start(engine);
        // Read through the const view: taking the instant curve for writing would make the
        // engine find its frequencies by a walk of the table instead.
        const CEngine& view = engine;
        const float* instant = view.GetInstant().GetTable().GetValues();

        const std::vector<float> x = Signal(c.signal, 44100);
        const int block = 441; // 100 refreshes a second
        double worst = 0.0;
        int refreshes = 0;
        int above = 0;
        int nearFloor = 0; // levels within a thousandth of a dB of the floor, not at it
        for (int j = 0; j + block <= static_cast<int>(x.size()); j += block)
        {
            CAudioStream stream(const_cast<float*>(x.data() + j), block);
            CAudioStreams inputs(1, &stream);
            engine.ProcessBlock(&inputs, nullptr, block, nullptr);
            // The plug-in's refresh order: output values, then the curves.
            engine.UpdateFrequencies();
            old.UpdateFrequencies(engine);
            EXPECT_EQ(old.minimum, engine.GetMinFrequency()) << "refresh " << refreshes;
            EXPECT_EQ(old.maximum, engine.GetMaxFrequency()) << "refresh " << refreshes;
            EXPECT_NEAR(old.center, engine.GetCenterFrequency(), 1e-4 * std::fabs(old.center))
                << "refresh " << refreshes;
            const int32_t since = engine.GetSamplesSinceUpdate();
            if (!engine.UpdateOutputCurves())
                continue;
            old.UpdateCurves(engine, since, c.absoluteThreshold != 0.0f, c.slope != 0.0f,
                             slopeFactors);
            ++refreshes;
            const float* peak = view.GetPeak().GetTable().GetValues();
            const float* average = view.GetAverage().GetTable().GetValues();
            for (int i = 0; i < engine.GetPointsCount(); ++i)
            {
                worst =
                    std::fmax(worst, std::fabs(static_cast<double>(instant[i]) - old.instant[i]));
                worst = std::fmax(worst, std::fabs(static_cast<double>(peak[i]) - old.peak[i]));
                worst =
                    std::fmax(worst, std::fabs(static_cast<double>(average[i]) - old.average[i]));
                // The floor test is exact: a point is at the floor on both sides or on neither.
                ASSERT_EQ(old.instant[i] > engine.GetFloor(), instant[i] > engine.GetFloor())
                    << "point " << i << " refresh " << refreshes;
                above += instant[i] > engine.GetFloor() ? 1 : 0;
                nearFloor += std::fabs(old.instant[i] - engine.GetFloor()) < 1e-3f &&
                                     old.instant[i] != engine.GetFloor()
                                 ? 1
                                 : 0;
            }
        }
        EXPECT_GT(refreshes, 10);
        EXPECT_LE(worst, 1e-4);
        if (c.signal != 2)
        {
            EXPECT_GT(above, 0);
        }
        if (c.signal == 3)
        {
            EXPECT_GT(nearFloor, 0);
        }
    }
}

TEST(FFTAnalyzerRefreshTest, LevelsOfSpecialPowersAreThoseOfTheExactConversion)
{
    // Infinite powers (and the NaN of an empty bin times an infinite gain) take the exact path.
    CEngine engine;
    engine.SetPhase(0.0f);
    engine.Setup(44100.0, 64, 0.0f, 0.0f, 1, 22000.0f);
    engine.Reset();
    engine.SetOffsetGain(std::numeric_limits<float>::infinity());
    std::vector<float> x(64, 0.0f);
    x[10] = 1.0f;
    CAudioStream stream(x.data(), 64);
    CAudioStreams inputs(1, &stream);
    engine.ProcessBlock(&inputs, nullptr, 64, nullptr);
    ASSERT_TRUE(engine.UpdateOutputCurves());
    const CEngine& view = engine;
    const auto& table = view.GetInstant().GetTable();
    const float threshold = Zephal::Math::FunctionsLibrary::FromdB(2.0f * engine.GetFloor());
    int infinite = 0;
    for (int i = 0; i < engine.GetPointsCount(); ++i)
    {
        const float p = engine.GetPower(i) * engine.GetOffsetGain();
        infinite += std::isinf(p) ? 1 : 0;
        const float expected = p >= threshold ? OldPowerTodB(p) * 0.5f : engine.GetFloor();
        if (std::isnan(expected))
        {
            EXPECT_TRUE(std::isnan(table.GetValue(i))) << i;
        }
        else
        {
            EXPECT_EQ(expected, table.GetValue(i)) << i;
        }
    }
    EXPECT_GT(infinite, 0);
}

TEST(FFTAnalyzerRefreshTest, SteadyStateBlocksAndRefreshesAllocateNothing)
{
    CEngine engine;
    engine.SetPhase(0.0f);
    engine.Setup(44100.0, 4096, 0.0f, 13230.0f, 8, 22000.0f);
    engine.Reset();
    engine.SetRelativeThreshold(0.2f);
    engine.SetSlopeExponent(1.0f);
    const std::vector<float> x = Signal(0, 44100);
    const int block = 512;
    long steady = 0;
    for (int j = 0; j + block <= static_cast<int>(x.size()); j += block)
    {
        CAudioStream stream(const_cast<float*>(x.data() + j), block);
        CAudioStreams inputs(1, &stream);
        TestSupport::CAllocationCount count;
        engine.ProcessBlock(&inputs, nullptr, block, nullptr);
        engine.UpdateFrequencies();
        engine.UpdateOutputCurves();
        const long made = count.Stop();
        if (j >= 8 * block)
            steady += made;
    }
    EXPECT_EQ(0, steady);
}

} // namespace
