// The per-sample and per-bin passes of a frame: every build of the frame fill and of the
// smoothings, from the packed spectrum and from the bins' powers (the baseline, AVX2 and
// AVX-512, the fill's AVX2 build serving for AVX-512) gives the bits of the plain formulas (a
// sample at a time, a bin at a time) on every length (vector steps and their remainders) and on
// the values that take the edge paths (zeros, subnormals, NaN, infinities, powers that overflow
// a float); an engine fed a contiguous stream (copied a run at a time) smooths to the same bits
// as one fed the same samples through a strided stream (a sample at a time), whatever the block
// lengths; and its powers are those of its frames filled, transformed and smoothed one by one.

#include "PluginsFilters/FFTAnalyzer.h"

#include "Zephal/Math/LUTFunction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace FFTAnalyzerFrameTests
{

using Zephal::Audio::DSP::CAudioStream;
using Zephal::Audio::DSP::CAudioStreams;
using Zephal::Audio::DSP::Algorithm::ERDFTBuild;

typedef Zephal::Audio::DSP::Algorithm::TFFTAnalyzer<float, float,
                                                    Zephal::Math::CConstrainedSplineLookupTable>
    CEngine;

// Every build of the passes, by name; the ones the machine cannot run are skipped.
struct SBuild
{
    ERDFTBuild build;
    const char* name;
};
const SBuild kBuilds[] = {
    {ERDFTBuild::Baseline, "baseline"},
    {ERDFTBuild::AVX2, "AVX2"},
    {ERDFTBuild::AVX512, "AVX-512"},
};

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInfinity = std::numeric_limits<float>::infinity();
const float kSubnormal = std::numeric_limits<float>::denorm_min() * 3.0f;

uint32_t Bits(float x)
{
    uint32_t bits;
    std::memcpy(&bits, &x, sizeof(bits));
    return bits;
}

uint64_t Bits(double x)
{
    uint64_t bits;
    std::memcpy(&bits, &x, sizeof(bits));
    return bits;
}

// A bin's smoothing as written out: the squared magnitude rounded to float, scaled in double,
// the release toward a lower power, the attack otherwise, and 0 for what is not a normal finite
// number.
float PlainSmooth(float s, double squares, double powerScale, float attack, float release)
{
    const float power =
        static_cast<float>(static_cast<double>(static_cast<float>(squares)) * powerScale);
    const float c = power < s ? release : attack;
    const float smoothed = (s - power) * c + power;
    const float magnitude = std::fabs(smoothed);
    if (magnitude >= std::numeric_limits<float>::min() &&
        magnitude <= std::numeric_limits<float>::max())
        return smoothed;
    return 0.0f;
}

// The smoothing of a packed frame of n samples into `bins` powers, a bin at a time.
void PlainSmoothFrame(float* spectrum, const double* a, int n, int bins, double powerScale,
                      float attack, float release)
{
    const int half = n / 2;
    for (int k = 0; k < bins; ++k)
    {
        double squares;
        if (k == 0)
            squares = a[0] * a[0];
        else if (k == half)
            squares = a[1] * a[1];
        else
            squares = a[2 * k] * a[2 * k] + a[2 * k + 1] * a[2 * k + 1];
        spectrum[k] = PlainSmooth(spectrum[k], squares, powerScale, attack, release);
    }
}

// The powers of the bins of a packed frame of n samples, as rdftWindowedPowers hands them.
std::vector<float> BinPowers(const std::vector<double>& a, int n)
{
    std::vector<float> powers(static_cast<size_t>(n / 2 + 1));
    powers[0] = static_cast<float>(a[0] * a[0]);
    powers[static_cast<size_t>(n / 2)] = static_cast<float>(a[1] * a[1]);
    for (int k = 1; k < n / 2; ++k)
        powers[static_cast<size_t>(k)] = static_cast<float>(
            a[2 * static_cast<size_t>(k)] * a[2 * static_cast<size_t>(k)] +
            a[2 * static_cast<size_t>(k) + 1] * a[2 * static_cast<size_t>(k) + 1]);
    return powers;
}

// A frame's worth of values: noise in [-scale, scale] with some special values put in.
std::vector<double> Frame(int size, double scale, unsigned seed, const std::vector<double>& special)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> uniform(-scale, scale);
    std::vector<double> a(static_cast<size_t>(size));
    for (double& x : a)
        x = uniform(random);
    for (size_t i = 0; i < special.size() && i < a.size(); ++i)
        a[(i * 7 + 3) % a.size()] = special[i];
    return a;
}

std::vector<float> Powers(int count, float scale, unsigned seed, const std::vector<float>& special)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> uniform(0.0f, scale);
    std::vector<float> s(static_cast<size_t>(count));
    for (float& x : s)
        x = uniform(random);
    for (size_t i = 0; i < special.size() && i < s.size(); ++i)
        s[(i * 5 + 1) % s.size()] = special[i];
    return s;
}

struct SSmoothCase
{
    const char* name;
    int n;        // frame length
    int bins;     // smoothed powers, at most n / 2 + 1
    double scale; // of the frame's values
    float powers; // of the smoothed powers before the frame
    double powerScale;
    float attack;
    float release;
    std::vector<double> specialSamples;
    std::vector<float> specialPowers;
};

TEST(FFTAnalyzerFrameTest, SmoothingBuildsGiveTheBitsOfThePlainFormula)
{
    const double large = 1e30;
    const SSmoothCase cases[] = {
        {"noise, every bin", 1024, 513, 1.0, 1e-3f, 4.0 / (1024.0 * 1024.0), 0.3f, 0.9f, {}, {}},
        {"bins below the half, a vector step and a rest",
         1024,
         470,
         1.0,
         1e-3f,
         1e-6,
         0.0f,
         0.95f,
         {},
         {}},
        {"the smallest frame", 4, 3, 0.5, 0.1f, 0.25, 0.5f, 0.5f, {}, {}},
        {"a frame of 32, every rest length below a vector step",
         32,
         17,
         1.0,
         0.2f,
         1e-3,
         0.1f,
         0.8f,
         {},
         {}},
        {"one bin", 64, 1, 1.0, 0.2f, 1e-3, 0.1f, 0.8f, {}, {}},
        {"two bins", 64, 2, 1.0, 0.2f, 1e-3, 0.1f, 0.8f, {}, {}},
        {"nine bins", 64, 9, 1.0, 0.2f, 1e-3, 0.1f, 0.8f, {}, {}},
        {"no smoothing", 256, 129, 1.0, 1.0f, 1e-4, 0.0f, 0.0f, {}, {}},
        {"non-finite samples and zeros",
         256,
         129,
         1.0,
         1e-2f,
         1e-4,
         0.2f,
         0.9f,
         {std::nan(""), std::numeric_limits<double>::infinity(),
          -std::numeric_limits<double>::infinity(), 0.0, -0.0, 0.0, 0.0},
         {}},
        {"squares past the float range", 128, 65, large, 1.0f, 1.0, 0.2f, 0.9f, {}, {}},
        {"subnormal results and powers",
         128,
         65,
         1e-22,
         1e-40f,
         1.0,
         0.5f,
         0.5f,
         {},
         {kSubnormal, 0.0f, std::numeric_limits<float>::min()}},
        {"powers that are not finite",
         128,
         65,
         1.0,
         1.0f,
         1e-2,
         0.5f,
         0.5f,
         {},
         {kInfinity, kNaN, std::numeric_limits<float>::max()}},
    };
    for (const SSmoothCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (unsigned seed = 1; seed <= 3; ++seed)
        {
            const std::vector<double> a = Frame(c.n, c.scale, seed, c.specialSamples);
            const std::vector<float> before = Powers(c.bins, c.powers, seed + 10, c.specialPowers);
            std::vector<float> expected = before;
            PlainSmoothFrame(expected.data(), a.data(), c.n, c.bins, c.powerScale, c.attack,
                             c.release);
            for (const SBuild& b : kBuilds)
            {
                std::vector<float> got = before;
                // One guard past the bins, which nothing may write.
                got.push_back(-1.0f);
                if (!CEngine::SmoothFrameWithBuild(b.build, got.data(), a.data(), c.n, c.bins,
                                                   c.powerScale, c.attack, c.release))
                    continue; // not on this machine
                for (int k = 0; k < c.bins; ++k)
                    ASSERT_EQ(Bits(expected[k]), Bits(got[k]))
                        << "build " << b.name << ", seed " << seed << ", bin " << k << ": "
                        << expected[k] << " vs " << got[k];
                EXPECT_EQ(-1.0f, got.back()) << "written past the bins";

                // The same from the bins' powers, as the windowed transform hands them.
                std::vector<float> fromPowers = before;
                fromPowers.push_back(-1.0f);
                const std::vector<float> powers = BinPowers(a, c.n);
                ASSERT_TRUE(CEngine::SmoothPowersWithBuild(b.build, fromPowers.data(),
                                                           powers.data(), c.bins, c.powerScale,
                                                           c.attack, c.release));
                for (int k = 0; k < c.bins; ++k)
                    ASSERT_EQ(Bits(expected[k]), Bits(fromPowers[k]))
                        << "build " << b.name << ", seed " << seed << ", bin " << k
                        << " from the powers: " << expected[k] << " vs " << fromPowers[k];
                EXPECT_EQ(-1.0f, fromPowers.back()) << "written past the bins";
            }
        }
    }
}

struct SRefreshCase
{
    const char* name;
    int count;
    double slope; // exponent of the slope factors; 0: no slope
    float gain;
    float threshold;
    float floor;
    std::vector<float> special;
};

// The instant curve's pass, levels or point powers: every build gives the baseline's bits (the
// levels or powers, the per-lane detection sums and the mark for the exact path) on every length
// (steps of eight points and their rests), with and without slope, and on powers that take the
// edge paths (zeros, subnormals, infinities, NaN, powers at the threshold and the floor).
TEST(FFTAnalyzerFrameTest, InstantCurveBuildsGiveTheBaselineBits)
{
    const float floor = -120.0f;
    const float floorPower = 1e-24f;
    const SRefreshCase cases[] = {
        {"none", 0, 0.0, 1.0f, 1e-20f, floor, {}},
        {"below a step", 7, 0.0, 1.0f, 1e-20f, floor, {}},
        {"a step", 8, 0.0, 2.0f, 1e-20f, floor, {}},
        {"steps and a rest", 8 * 64 + 5, 0.0, 1.0f, 1e-8f, floor, {}},
        {"a curve's points", 2044, 0.0, 0.5f, 1e-12f, floor, {}},
        {"sloped", 2044, 0.3, 1.0f, 1e-12f, floor, {}},
        {"sloped, steep, a rest", 1000 + 3, 1.5, 3.0f, 1e-10f, -90.0f, {}},
        {"edge powers",
         203,
         0.0,
         1.0f,
         1e-12f,
         floor,
         {0.0f, kSubnormal, kInfinity, kNaN, 1e-12f, floorPower, 1.00001e-24f, 3e38f,
          std::numeric_limits<float>::min()}},
    };
    for (const SRefreshCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::vector<float> spectrum =
            Powers(c.count + 1, 1e-3f, static_cast<unsigned>(c.count) + 3, c.special);
        std::vector<double> slopeFactors(static_cast<size_t>(c.count) + 1, 1.0);
        for (int i = 1; i <= c.count; ++i)
            slopeFactors[static_cast<size_t>(i)] = std::pow(static_cast<double>(i), c.slope);
        const double* slope = c.slope != 0.0 ? slopeFactors.data() : nullptr;
        for (bool levels : {true, false})
        {
            std::vector<float> expected(static_cast<size_t>(c.count) + 1, -5.0f);
            double expectedWeights = 0.0;
            double expectedMoments = 0.0;
            bool expectedSuspect = false;
            ASSERT_TRUE(CEngine::RefreshInstantWithBuild(
                ERDFTBuild::Baseline, spectrum.data(), slope, c.count, c.gain, c.threshold, c.floor,
                levels, expected.data(), expectedWeights, expectedMoments, expectedSuspect));
            EXPECT_EQ(-5.0f, expected.back()) << "written past the points";
            for (const SBuild& b : kBuilds)
            {
                std::vector<float> got(static_cast<size_t>(c.count) + 1, -5.0f);
                double weights = -1.0;
                double moments = -1.0;
                bool suspect = !expectedSuspect;
                if (!CEngine::RefreshInstantWithBuild(b.build, spectrum.data(), slope, c.count,
                                                      c.gain, c.threshold, c.floor, levels,
                                                      got.data(), weights, moments, suspect))
                    continue; // not on this machine
                for (size_t i = 0; i < got.size(); ++i)
                    ASSERT_EQ(Bits(expected[i]), Bits(got[i]))
                        << "build " << b.name << ", levels " << levels << ", point " << i;
                EXPECT_EQ(Bits(expectedWeights), Bits(weights)) << b.name << ", " << levels;
                EXPECT_EQ(Bits(expectedMoments), Bits(moments)) << b.name << ", " << levels;
                EXPECT_EQ(expectedSuspect, suspect) << b.name << ", " << levels;
            }
        }
    }
}

struct SFillCase
{
    const char* name;
    int count;
    std::vector<float> special;
};

TEST(FFTAnalyzerFrameTest, FillBuildsGiveTheBitsOfThePlainProduct)
{
    const SFillCase cases[] = {
        {"none", 0, {}},
        {"one", 1, {}},
        {"three, below a vector step", 3, {}},
        {"a block of 32", 32, {}},
        {"an odd run", 333, {}},
        {"a whole frame", 4096, {}},
        {"special samples", 45, {kNaN, kInfinity, -kInfinity, kSubnormal, -0.0f, 0.0f}},
    };
    for (const SFillCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::mt19937 random(static_cast<unsigned>(c.count) + 5);
        std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
        std::vector<float> x(static_cast<size_t>(c.count));
        for (float& v : x)
            v = uniform(random);
        for (size_t i = 0; i < c.special.size() && i < x.size(); ++i)
            x[i * 3 % x.size()] = c.special[i];
        std::vector<double> window(static_cast<size_t>(c.count));
        for (int i = 0; i < c.count; ++i)
            window[static_cast<size_t>(i)] = 0.5 - 0.5 * std::cos(0.01 * i);
        for (const SBuild& b : kBuilds)
        {
            std::vector<double> frame(static_cast<size_t>(c.count) + 1, -2.0);
            if (!CEngine::FillRunWithBuild(b.build, frame.data(), window.data(), x.data(), c.count))
                continue;
            for (int i = 0; i < c.count; ++i)
            {
                const double expected =
                    static_cast<double>(x[static_cast<size_t>(i)]) * window[static_cast<size_t>(i)];
                ASSERT_EQ(Bits(expected), Bits(frame[static_cast<size_t>(i)]))
                    << "build " << b.name << ", sample " << i;
            }
            EXPECT_EQ(-2.0, frame.back()) << "written past the run";
        }
    }
}

struct SStreamCase
{
    const char* name;
    int n;
    int analyzers;
    float phase;
    std::vector<int> blocks; // taken in turn until the sound ends
};

void FeedBlock(CEngine& engine, float* buffer, int floats, int stride, int samples)
{
    CAudioStream stream(buffer, floats, stride);
    CAudioStreams inputs(1, &stream);
    engine.ProcessBlock(&inputs, nullptr, samples, nullptr);
}

// feed(block, at, length) for each block of a sound of `samples` samples, the lengths taken in
// turn from `blocks`, the last one cut at the end of the sound.
template <class F> void ForEachBlock(int samples, const std::vector<int>& blocks, F feed)
{
    int at = 0;
    for (size_t b = 0; at < samples; ++b)
    {
        int length = blocks[b % blocks.size()];
        if (length > samples - at)
            length = samples - at;
        feed(b, at, length);
        at += length;
    }
}

TEST(FFTAnalyzerFrameTest, ContiguousAndStridedStreamsSmoothAlike)
{
    const SStreamCase cases[] = {
        {"32 points, blocks of 1", 32, 1, 0.0f, {1}},
        {"32 points, three analyzers, uneven blocks", 32, 3, 0.37f, {7, 1, 13, 64, 5}},
        {"1024 points, host blocks", 1024, 1, 0.5f, {32, 512, 333, 4096}},
        {"1024 points, four analyzers", 1024, 4, 0.25f, {64, 1000, 3}},
        {"4096 points, long blocks", 4096, 2, 0.0f, {4096, 4095, 17}},
    };
    const int samples = 3 * 4096 + 77;
    std::mt19937 random(42);
    std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
    std::vector<float> sound(samples);
    for (float& x : sound)
        x = uniform(random);
    std::vector<float> strided(2 * static_cast<size_t>(samples), 100.0f);
    for (int i = 0; i < samples; ++i)
        strided[2 * static_cast<size_t>(i)] = sound[static_cast<size_t>(i)];

    for (const SStreamCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CEngine contiguous;
        CEngine spread;
        for (CEngine* engine : {&contiguous, &spread})
        {
            engine->SetPhase(c.phase);
            engine->Setup(48000.0, c.n, 100.0f, 2000.0f, c.analyzers, 22000.0f);
            engine->Reset();
        }
        ForEachBlock(samples, c.blocks,
                     [&](size_t b, int at, int length)
                     {
                         FeedBlock(contiguous, sound.data() + at, length, 1, length);
                         FeedBlock(spread, strided.data() + 2 * static_cast<size_t>(at), 2 * length,
                                   2, length);
                         for (int k = 0; k < c.analyzers; ++k)
                             ASSERT_EQ(contiguous.GetPosition(k), spread.GetPosition(k))
                                 << "block " << b;
                     });
        ASSERT_EQ(contiguous.GetPointsCount(), spread.GetPointsCount());
        int nonzero = 0;
        for (int i = 0; i < contiguous.GetPointsCount(); ++i)
        {
            ASSERT_EQ(Bits(contiguous.GetPower(i)), Bits(spread.GetPower(i))) << "point " << i;
            nonzero += contiguous.GetPower(i) > 0.0f ? 1 : 0;
        }
        // The frames were analysed at all.
        EXPECT_GT(nonzero, contiguous.GetPointsCount() / 2);
    }
}

// The engine's smoothed powers are those of its frames taken one by one as written out: each
// frame's samples times the Hann window filled into an array, transformed by rdft and smoothed a
// bin at a time, the frames in the order they complete (by time, then by analyzer). Whatever
// the frame length (filled before the transform, or read by its first pass, one group or two at
// a time, over the whole array beyond the cache block), the number of analyzers sharing the
// transform's array and the block lengths; on samples that are tiny, subnormal, signed zeros or
// huge.
TEST(FFTAnalyzerFrameTest, PowersAreThoseOfFramesFilledTransformedAndSmoothedOneByOne)
{
    using Zephal::Audio::DSP::Algorithm::rdftWithBuild;
    using Zephal::Audio::DSP::Algorithm::rdftWorkSize;
    const SStreamCase cases[] = {
        {"16 points, blocks of 1", 16, 1, 0.0f, {1}},
        {"64 points, three analyzers, uneven blocks", 64, 3, 0.0f, {7, 1, 13, 64, 5}},
        {"1024 points, host blocks", 1024, 1, 0.0f, {32, 512, 333, 4096}},
        {"1024 points, four analyzers", 1024, 4, 0.0f, {64, 1000, 3}},
        {"8192 points, two analyzers", 8192, 2, 0.0f, {4096, 4095, 17}},
    };
    const float specials[] = {0.0f, -0.0f, kSubnormal, -1e-30f, 3e38f, 1e-20f};
    for (const SStreamCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const int samples = 3 * c.n + 77;
        std::mt19937 random(static_cast<unsigned>(c.n + c.analyzers));
        std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
        std::vector<float> sound(static_cast<size_t>(samples));
        for (float& x : sound)
            x = uniform(random);
        for (size_t i = 0; i < sizeof(specials) / sizeof(specials[0]); ++i)
            sound[(i * 131 + 9) % sound.size()] = specials[i];

        CEngine engine;
        engine.SetPhase(c.phase);
        engine.Setup(48000.0, c.n, 100.0f, 2000.0f, c.analyzers, 22000.0f);
        engine.Reset();

        // The frames of every analyzer that complete within the sound, in the order they do.
        struct SFrame
        {
            int end;
            int analyzer;
        };
        std::vector<SFrame> frames;
        for (int k = 0; k < c.analyzers; ++k)
            for (int end = c.n - engine.GetPosition(k); end <= samples; end += c.n)
                frames.push_back(SFrame{end, k});
        std::sort(frames.begin(), frames.end(),
                  [](const SFrame& x, const SFrame& y)
                  { return x.end != y.end ? x.end < y.end : x.analyzer < y.analyzer; });
        ASSERT_GE(frames.size(), 3u);

        const int points = engine.GetPointsCount();
        const int bins = points < c.n / 2 + 1 ? points : c.n / 2 + 1;
        std::vector<float> expected(static_cast<size_t>(points), 0.0f);
        std::vector<double> window(static_cast<size_t>(c.n));
        const double step = 2.0 * 3.14159265358979323846 / static_cast<double>(c.n - 1);
        for (int i = 0; i < c.n; ++i)
            window[static_cast<size_t>(i)] = 0.5 - 0.5 * std::cos(static_cast<double>(i) * step);
        std::vector<double> table(static_cast<size_t>(c.n), 0.0);
        std::vector<int> work(static_cast<size_t>(rdftWorkSize(c.n)), 0);
        for (const SFrame& f : frames)
        {
            std::vector<double> a(static_cast<size_t>(c.n));
            for (int i = 0; i < c.n; ++i)
                a[static_cast<size_t>(i)] =
                    static_cast<double>(sound[static_cast<size_t>(f.end - c.n + i)]) *
                    window[static_cast<size_t>(i)];
            ASSERT_TRUE(
                rdftWithBuild(ERDFTBuild::Baseline, c.n, 1, a.data(), work.data(), table.data()));
            PlainSmoothFrame(expected.data(), a.data(), c.n, bins,
                             4.0 / (static_cast<double>(c.n) * c.n), engine.GetAttackCoefficient(),
                             engine.GetReleaseCoefficient());
        }

        ForEachBlock(samples, c.blocks,
                     [&](size_t, int at, int length)
                     { FeedBlock(engine, sound.data() + at, length, 1, length); });
        int nonzero = 0;
        for (int i = 0; i < points; ++i)
        {
            ASSERT_EQ(Bits(expected[static_cast<size_t>(i)]), Bits(engine.GetPower(i)))
                << "point " << i;
            nonzero += expected[static_cast<size_t>(i)] > 0.0f ? 1 : 0;
        }
        EXPECT_GT(nonzero, bins / 2);
    }
}

TEST(FFTAnalyzerFrameTest, RelativeThresholdOfZeroShowsWhatNoneShows)
{
    // A loud tone over quiet noise, on an engine that never had a relative threshold and on
    // ones given a fraction of 0 (on, at the floor), and of a little more (which must cut).
    const int n = 256;
    std::vector<float> x(4 * n);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> uniform(-1e-4f, 1e-4f);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = 0.9f * static_cast<float>(std::sin(0.3 * static_cast<double>(i))) + uniform(random);
    const float fractions[] = {-1.0f, 0.0f, -0.0f, 0.5f};
    std::vector<std::vector<float>> curves;
    for (float fraction : fractions)
    {
        CEngine engine;
        engine.SetPhase(0.0f);
        engine.Setup(48000.0, n, 0.0f, 0.0f, 1, 22000.0f);
        engine.Reset();
        if (fraction >= -0.5f)
            engine.SetRelativeThreshold(fraction);
        FeedBlock(engine, x.data(), static_cast<int>(x.size()), 1, static_cast<int>(x.size()));
        engine.UpdateOutputCurves();
        const float* values = engine.GetInstant().GetTable().GetValues();
        curves.emplace_back(values, values + engine.GetPointsCount());
    }
    for (size_t k = 1; k <= 2; ++k)
        for (size_t i = 0; i < curves[0].size(); ++i)
            ASSERT_EQ(Bits(curves[0][i]), Bits(curves[k][i]))
                << "fraction " << fractions[k] << ", point " << i;
    int cut = 0;
    for (size_t i = 0; i < curves[0].size(); ++i)
        cut += curves[3][i] != curves[0][i] ? 1 : 0;
    EXPECT_GT(cut, 0) << "half way to the loudest bin cuts the noise";
}

} // namespace FFTAnalyzerFrameTests
