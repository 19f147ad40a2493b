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
    int signal; // 0 tones, 1 noise, 2 silence then a tone, 3 tiny noise near the floor, 4 silence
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

// The engine with a case's settings, its frames starting at once.
void Configure(CEngine& engine, const SCase& c)
{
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
}

TEST(FFTAnalyzerRefreshTest, CurvesAndFrequenciesFollowTheStraightforwardRefresh)
{
    for (const SCase& c : kCases)
    {
        SCOPED_TRACE(c.name);
        CEngine engine;
        Configure(engine, c);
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

// ---------------------------------------------------------------------------------------------
// Curves nobody shows: an engine told so gives the output values of one that builds its curves,
// bit for bit and at the same refreshes, and when the curves are wanted again they are right at
// once: the instant curve that of the spectrum as it is, the peak hold and the average restarted
// from it.

enum EChange
{
    kNewOffset,
    kNewSlope,
    kNewAnalyzers,
    kNewRelative,
    kNewAbsolute
};

struct SUnshownCase
{
    SCase settings;
    EChange change; // a setting changed while the curves are hidden
};

const SUnshownCase kUnshownCases[] = {
    {{"tones, defaults", 1024, 2, 0.0f, 13230.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0}, kNewOffset},
    {{"noise, thresholds, slope and peak fall", 2048, 4, 2205.0f, 8820.0f, 1e-6f, 0.3f, -1.0f,
      3.98f, 0.00045f, 1},
     kNewSlope},
    {{"silence, then a tone", 512, 1, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0001f, 2},
     kNewAnalyzers},
    {{"tiny noise at the floor", 2048, 2, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 3},
     kNewRelative},
    // The tones' powers brought down to about the floor's: levels a rounding away from it.
    {{"loud tones near the floor", 1024, 2, 0.0f, 4410.0f, 0.0f, 0.0f, 0.0f, 2e-11f, 0.0002f, 0},
     kNewAbsolute},
    {{"a silent input", 1024, 2, 0.0f, 13230.0f, 0.0f, 0.2f, 1.0f, 1.0f, 0.0f, 4}, kNewOffset},
};

void Change(CEngine& engine, const SCase& c, EChange change)
{
    switch (change)
    {
    case kNewOffset:
        engine.SetOffsetGain(c.offset * 0.5f);
        break;
    case kNewSlope:
        engine.SetSlopeExponent(1.5f);
        break;
    case kNewAnalyzers:
        engine.Setup(44100.0, c.n, c.attack, c.release, c.analyzers + 2, 22000.0f);
        break;
    case kNewRelative:
        engine.SetRelativeThreshold(0.1f);
        break;
    case kNewAbsolute:
        engine.SetAbsoluteThreshold(1e-12f);
        break;
    }
}

const float* Values(const CEngine::CSpectrumFunction& curve)
{
    return curve.GetTable().GetValues();
}

// The peak hold and the average as the refresh keeps them, from the instant curves it makes.
struct SHeld
{
    std::vector<float> peak;
    std::vector<float> average;
    int32_t count = 0;

    void Restart(const float* instant, int points)
    {
        peak.assign(instant, instant + points);
        average = peak;
        count = 1;
    }

    void Update(const float* instant, float fall)
    {
        const float weight = static_cast<float>(count);
        const float scale = 1.0f / static_cast<float>(static_cast<double>(count) + 1.0);
        for (size_t i = 0; i < peak.size(); ++i)
        {
            const float held = peak[i] - fall;
            peak[i] = instant[i] > held || held != held ? instant[i] : held;
            average[i] = (weight * average[i] + instant[i]) * scale;
        }
        ++count;
    }
};

// The first point where two curves differ in their bits, or -1.
int FirstDifference(const float* a, const float* b, int points)
{
    for (int i = 0; i < points; ++i)
        if (std::memcmp(a + i, b + i, sizeof(float)) != 0)
            return i;
    return -1;
}

// Two engines fed the same blocks: one always shows its curves, the other only when asked.
class CShownAndHidden
{
public:
    explicit CShownAndHidden(const SCase& c)
    {
        Configure(m_Shown, c);
        Configure(m_Hidden, c);
        m_Hidden.SetCurvesWanted(false);
    }

    void Feed(const float* x, int samples)
    {
        for (CEngine* engine : {&m_Shown, &m_Hidden})
        {
            CAudioStream stream(const_cast<float*>(x), samples);
            CAudioStreams inputs(1, &stream);
            engine->ProcessBlock(&inputs, nullptr, samples, nullptr);
        }
    }

    // One output refresh of both, in the plug-in's order (values, then curves); the values
    // must agree in their bits. Answers what the hidden engine's curve update answered.
    bool Refresh(int block)
    {
        m_Since = m_Shown.GetSamplesSinceUpdate();
        EXPECT_EQ(m_Shown.UpdateFrequencies(), m_Hidden.UpdateFrequencies()) << block;
        const float shown[3] = {m_Shown.GetCenterFrequency(), m_Shown.GetMinFrequency(),
                                m_Shown.GetMaxFrequency()};
        const float hidden[3] = {m_Hidden.GetCenterFrequency(), m_Hidden.GetMinFrequency(),
                                 m_Hidden.GetMaxFrequency()};
        EXPECT_EQ(-1, FirstDifference(shown, hidden, 3)) << "block " << block;
        m_Refreshed = m_Shown.UpdateOutputCurves();
        return m_Hidden.UpdateOutputCurves();
    }

    CEngine& Shown() { return m_Shown; }
    CEngine& Hidden() { return m_Hidden; }
    const CEngine& View() const { return m_Hidden; }
    const CEngine& ShownView() const { return m_Shown; }
    bool ShownRefreshed() const { return m_Refreshed; }
    int32_t SamplesSinceLast() const { return m_Since; }

private:
    CEngine m_Shown;
    CEngine m_Hidden;
    bool m_Refreshed = false;
    int32_t m_Since = 0;
};

TEST(FFTAnalyzerRefreshTest, HiddenCurvesLeaveTheOutputValuesAsTheyAreAndComeBackRight)
{
    for (const SUnshownCase& u : kUnshownCases)
    {
        const SCase& c = u.settings;
        SCOPED_TRACE(c.name);
        CShownAndHidden engines(c);
        const int points = engines.View().GetPointsCount();
        const float floor = engines.View().GetFloor();
        const std::vector<float> atFloor(points, floor);
        const std::vector<float> x = Signal(c.signal, 44100);
        const int block = 441;
        SHeld held;
        int aboveFloor = 0;
        for (int b = 0; (b + 1) * block <= static_cast<int>(x.size()); ++b)
        {
            // Hidden for blocks 0 to 59 and 76 to 89, shown from 60 to 75 and from 90 on.
            const bool hidden = b < 60 || (b >= 76 && b < 90);
            if (b == 30)
            {
                Change(engines.Shown(), c, u.change);
                Change(engines.Hidden(), c, u.change);
            }
            if (b == 60)
            {
                // Wanted again with no new frame since the last refresh: the next refresh
                // brings the curves all the same.
                engines.Hidden().SetCurvesWanted(true);
                ASSERT_TRUE(engines.Refresh(b));
                EXPECT_FALSE(engines.ShownRefreshed());
            }
            if (b == 76)
                engines.Hidden().SetCurvesWanted(false);
            // Wanted again before a block that brings new frames.
            if (b == 90)
                engines.Hidden().SetCurvesWanted(true);
            if (b == 60 || b == 90)
            {
                if (b == 90)
                {
                    engines.Feed(x.data() + b * block, block);
                    ASSERT_TRUE(engines.Refresh(b));
                }
                const float* instant = Values(engines.View().GetInstant());
                ASSERT_EQ(
                    -1, FirstDifference(Values(engines.ShownView().GetInstant()), instant, points));
                held.Restart(instant, points);
                EXPECT_EQ(1, engines.View().GetAverageCount());
                if (b == 90)
                    continue;
            }
            engines.Feed(x.data() + b * block, block);
            const bool refreshed = engines.Refresh(b);
            const float* instant = Values(engines.View().GetInstant());
            const float* shownInstant = Values(engines.ShownView().GetInstant());
            for (int i = 0; i < points; ++i)
                aboveFloor += shownInstant[i] > floor ? 1 : 0;
            if (hidden)
            {
                EXPECT_FALSE(refreshed) << "block " << b;
                if (b < 60)
                {
                    // Never built while hidden (only the instant curve may be brought up to
                    // date, when the values are found again from it after a change).
                    ASSERT_EQ(-1, FirstDifference(Values(engines.View().GetPeak()), atFloor.data(),
                                                  points))
                        << "block " << b;
                    ASSERT_EQ(-1, FirstDifference(Values(engines.View().GetAverage()),
                                                  atFloor.data(), points))
                        << "block " << b;
                    if (b < 30)
                    {
                        ASSERT_EQ(-1, FirstDifference(instant, atFloor.data(), points));
                    }
                }
                continue;
            }
            EXPECT_EQ(engines.ShownRefreshed(), refreshed) << "block " << b;
            if (refreshed)
                held.Update(instant, static_cast<float>(engines.SamplesSinceLast()) *
                                         engines.View().GetPeakFall());
            ASSERT_EQ(-1, FirstDifference(shownInstant, instant, points)) << "block " << b;
            ASSERT_EQ(-1,
                      FirstDifference(held.peak.data(), Values(engines.View().GetPeak()), points))
                << "block " << b;
            ASSERT_EQ(-1, FirstDifference(held.average.data(), Values(engines.View().GetAverage()),
                                          points))
                << "block " << b;
        }
        if (c.signal != 4)
        {
            EXPECT_GT(aboveFloor, 0);
        }
    }
}

// A point whose power reaches the threshold may still have its level on the floor: it is not
// above the floor, whether the curves are shown or not. The loudest point of a tone is put there
// by the offset gain; every other point is then below the threshold, so the values say that no
// point is above the floor.
TEST(FFTAnalyzerRefreshTest, APointAtTheThresholdWithItsLevelOnTheFloorIsNotAboveIt)
{
    const SCase c = {"a tone", 1024, 1, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0};
    CShownAndHidden engines(c);
    const std::vector<float> x = Signal(c.signal, 4096);
    engines.Feed(x.data(), static_cast<int>(x.size()));
    engines.Refresh(0);
    const CEngine& view = engines.View();
    int loudest = 0;
    for (int i = 1; i < view.GetPointsCount(); ++i)
        if (view.GetPower(i) > view.GetPower(loudest))
            loudest = i;
    const float threshold = Zephal::Math::FunctionsLibrary::FromdB(2.0f * view.GetFloor());
    const float power = view.GetPower(loudest);
    float gain = threshold / power;
    while (power * gain < threshold)
        gain = std::nextafter(gain, 1.0f);
    const float p = power * gain;
    ASSERT_LE(Zephal::Math::FunctionsLibrary::TodB(p) * 0.5f, view.GetFloor());
    engines.Shown().SetOffsetGain(gain);
    engines.Hidden().SetOffsetGain(gain);
    // The values follow the curves of the refresh before.
    engines.Refresh(1);
    engines.Refresh(2);
    EXPECT_EQ(0.0f, view.GetMinFrequency());
    EXPECT_EQ(0.0f, view.GetMaxFrequency());
}

} // namespace
