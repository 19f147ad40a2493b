#include "Zephal/Audio/DSP/FFT.h"

#include "Support/MathCallCount.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

using Zephal::Audio::DSP::Algorithm::rdft;
using Zephal::Audio::DSP::Algorithm::TFFT;

namespace
{
const long double kTwoPi = 6.283185307179586476925286766559L;

std::vector<double> Random(int n, unsigned seed)
{
    std::mt19937 generator(seed);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    std::vector<double> x(n);
    for (double& v : x)
        v = uniform(generator);
    return x;
}

std::vector<double> Transform(const std::vector<double>& x)
{
    TFFT<double> fft;
    fft.SetCount(static_cast<int>(x.size()));
    std::vector<double> a = x;
    fft.Forward(a.data());
    return a;
}

// Bin k of the packed spectrum: R[k] and I[k] in long double.
void ReferenceBin(const std::vector<double>& x, int k, long double& re, long double& im)
{
    const int n = static_cast<int>(x.size());
    re = 0.0L;
    im = 0.0L;
    for (int j = 0; j < n; ++j)
    {
        const long double angle = kTwoPi * static_cast<long double>((int64_t(j) * k) % n) / n;
        re += x[j] * std::cos(angle);
        im += x[j] * std::sin(angle);
    }
}

// The whole packed spectrum, from a long-double transform.
std::vector<long double> Reference(const std::vector<double>& x)
{
    const int n = static_cast<int>(x.size());
    std::vector<long double> cosines(n), sines(n);
    for (int j = 0; j < n; ++j)
    {
        cosines[j] = std::cos(kTwoPi * j / n);
        sines[j] = std::sin(kTwoPi * j / n);
    }
    std::vector<long double> packed(n);
    for (int k = 0; k <= n / 2; ++k)
    {
        long double re = 0.0L, im = 0.0L;
        for (int j = 0; j < n; ++j)
        {
            const int index = static_cast<int>((int64_t(j) * k) % n);
            re += x[j] * cosines[index];
            im += x[j] * sines[index];
        }
        if (k == 0)
            packed[0] = re;
        else if (k == n / 2)
            packed[1] = re;
        else
        {
            packed[2 * k] = re;
            packed[2 * k + 1] = im;
        }
    }
    return packed;
}

template <class A, class B>
double RelativeRmsError(const std::vector<A>& got, const std::vector<B>& want)
{
    long double error = 0.0L, norm = 0.0L;
    for (size_t i = 0; i < got.size(); ++i)
    {
        const long double d = static_cast<long double>(got[i]) - static_cast<long double>(want[i]);
        error += d * d;
        norm += static_cast<long double>(want[i]) * want[i];
    }
    return static_cast<double>(std::sqrt(error / norm));
}

std::vector<int> Sizes(int from, int to)
{
    std::vector<int> sizes;
    for (int n = from; n <= to; n *= 2)
        sizes.push_back(n);
    return sizes;
}
} // namespace

TEST(FFT, ConstantFrameGivesOnlyTheSum)
{
    for (int n : Sizes(4, 16384))
    {
        const std::vector<double> a = Transform(std::vector<double>(n, 0.75));
        EXPECT_NEAR(a[0], 0.75 * n, 1e-12 * n) << n;
        double largest = 0.0;
        for (int i = 1; i < n; ++i)
            largest = std::max(largest, std::fabs(a[i]));
        EXPECT_LT(largest, 1e-12 * n) << n;
    }
}

TEST(FFT, CosinesAndSinesLandInTheirBins)
{
    for (int n : Sizes(4, 16384))
    {
        for (int m : {1, n / 4, n / 2 - 1, n / 3 + 1})
        {
            if (m <= 0 || m >= n / 2)
                continue;
            std::vector<double> c(n), s(n);
            for (int j = 0; j < n; ++j)
            {
                const long double angle = kTwoPi * ((int64_t(m) * j) % n) / n;
                c[j] = static_cast<double>(std::cos(angle));
                s[j] = static_cast<double>(std::sin(angle));
            }
            const std::vector<double> a = Transform(c);
            const std::vector<double> b = Transform(s);
            for (int i = 0; i < n; ++i)
            {
                EXPECT_NEAR(a[i], i == 2 * m ? n / 2.0 : 0.0, 1e-11 * n)
                    << n << " " << m << " " << i;
                EXPECT_NEAR(b[i], i == 2 * m + 1 ? n / 2.0 : 0.0, 1e-11 * n)
                    << n << " " << m << " " << i;
            }
        }
        // The alternating frame lands in a[1].
        std::vector<double> alternating(n);
        for (int j = 0; j < n; ++j)
            alternating[j] = (j & 1) ? -1.0 : 1.0;
        const std::vector<double> a = Transform(alternating);
        EXPECT_NEAR(a[1], n, 1e-12 * n);
        EXPECT_NEAR(a[0], 0.0, 1e-12 * n);
    }
}

TEST(FFT, MatchesALongDoubleTransformForSmallSizes)
{
    for (int n : Sizes(4, 2048))
    {
        const std::vector<double> x = Random(n, 1000u + n);
        EXPECT_LE(RelativeRmsError(Transform(x), Reference(x)), 1e-13) << n;
    }
}

TEST(FFT, LargeSizesMatchOnImpulsesSampledBinsEnergyAndLinearity)
{
    std::mt19937 generator(7u);
    for (int n : Sizes(4096, 16384))
    {
        // An impulse at j0 has the closed form R[k] = cos(2 pi j0 k / n), I[k] = sin(...).
        for (int j0 : {0, 1, n / 2 + 3, n - 1, static_cast<int>(generator() % n)})
        {
            std::vector<double> x(n, 0.0);
            x[j0] = 1.0;
            std::vector<long double> expected(n);
            for (int k = 0; k <= n / 2; ++k)
            {
                const long double angle = kTwoPi * ((int64_t(j0) * k) % n) / n;
                if (k == 0)
                    expected[0] = std::cos(angle);
                else if (k == n / 2)
                    expected[1] = std::cos(angle);
                else
                {
                    expected[2 * k] = std::cos(angle);
                    expected[2 * k + 1] = std::sin(angle);
                }
            }
            EXPECT_LE(RelativeRmsError(Transform(x), expected), 1e-13) << n << " " << j0;
        }

        const std::vector<double> x = Random(n, 11u + n);
        const std::vector<double> y = Random(n, 29u + n);
        const std::vector<double> fx = Transform(x);
        const std::vector<double> fy = Transform(y);

        // Bins of a random frame, against the long-double sums.
        std::vector<double> got;
        std::vector<long double> want;
        for (int k : {1, 2, 17, n / 4, n / 2 - 1, static_cast<int>(1 + generator() % (n / 2 - 1))})
        {
            long double re, im;
            ReferenceBin(x, k, re, im);
            got.push_back(fx[2 * k]);
            got.push_back(fx[2 * k + 1]);
            want.push_back(re);
            want.push_back(im);
        }
        EXPECT_LE(RelativeRmsError(got, want), 1e-13) << n;

        // Energy: |X0|^2 + |X(n/2)|^2 + 2 sum (R^2 + I^2) = n sum x^2.
        long double energy = 0.0L, spectrum = 0.0L;
        for (double v : x)
            energy += static_cast<long double>(v) * v;
        spectrum =
            static_cast<long double>(fx[0]) * fx[0] + static_cast<long double>(fx[1]) * fx[1];
        for (int i = 2; i < n; ++i)
            spectrum += 2.0L * fx[i] * fx[i];
        EXPECT_NEAR(static_cast<double>(spectrum / (n * energy)), 1.0, 1e-13) << n;

        // Linearity.
        std::vector<double> mix(n);
        std::vector<double> expected(n);
        for (int i = 0; i < n; ++i)
        {
            mix[i] = 0.5 * x[i] - 2.0 * y[i];
            expected[i] = 0.5 * fx[i] - 2.0 * fy[i];
        }
        EXPECT_LE(RelativeRmsError(Transform(mix), expected), 1e-13) << n;
    }
}

TEST(FFT, BackwardUndoesForwardUpToHalfTheSize)
{
    for (int n : Sizes(4, 16384))
    {
        TFFT<double> fft;
        fft.SetCount(n);
        const std::vector<double> x = Random(n, 3u + n);
        std::vector<double> a = x;
        fft.Forward(a.data());
        fft.Backward(a.data());
        for (double& v : a)
            v *= 2.0 / n;
        EXPECT_LE(RelativeRmsError(a, x), 1e-13) << n;
    }
}

TEST(FFT, TablesAreBuiltOncePerSize)
{
    TFFT<double> fft;
    EXPECT_EQ(fft.GetCount(), 0);
    fft.SetCount(64);
    EXPECT_EQ(fft.GetCount(), 64);
    EXPECT_EQ(fft.GetWorkArea()[0], 0);
    const std::vector<double> x = Random(64, 5u);
    std::vector<double> first = x;
    fft.Forward(first.data());
    EXPECT_NE(fft.GetWorkArea()[0], 0);
    const int built = fft.GetWorkArea()[0];

    // The same size keeps the tables; another size rebuilds them at the next transform.
    fft.SetCount(64);
    EXPECT_EQ(fft.GetWorkArea()[0], built);
    std::vector<double> second = x;
    fft.Forward(second.data());
    EXPECT_EQ(first, second);

    fft.SetCount(256);
    EXPECT_EQ(fft.GetWorkArea()[0], 0);
    const std::vector<double> y = Random(256, 6u);
    std::vector<double> a = y;
    fft.Forward(a.data());
    EXPECT_LE(RelativeRmsError(a, Reference(y)), 1e-13);
    fft.SetCount(64);
    std::vector<double> third = x;
    fft.Forward(third.data());
    EXPECT_EQ(first, third);

    // The transform runs on tables handed in directly, too.
    std::vector<double> table(64);
    std::vector<int> work(10, 0);
    std::vector<double> direct = x;
    rdft(64, 1, direct.data(), work.data(), table.data());
    EXPECT_EQ(direct, first);
}

TEST(FFT, SizesThatAreNotPowersOfTwoLeaveTheFrameAlone)
{
    std::vector<double> table(64, 0.0);
    std::vector<int> work(10, 0);
    for (int n : {-8, 0, 1, 2, 3, 6, 12, 48})
    {
        std::vector<double> a(64, 1.0);
        rdft(n, 1, a.data(), work.data(), table.data());
        EXPECT_EQ(a, std::vector<double>(64, 1.0)) << n;
    }
    TFFT<double> fft;
    fft.SetCount(-4);
    EXPECT_EQ(fft.GetCount(), 0);
    double frame[1] = {2.0};
    fft.Forward(frame);
    EXPECT_EQ(frame[0], 2.0);
}

// A build for an instruction set must give the bits of the baseline one, forward and back, at
// every size whose pass plan differs (odd and even powers, sizes below and above the cache
// block). Skips when the machine cannot run the build.
static void ExpectBaselineBits(Zephal::Audio::DSP::Algorithm::ERDFTBuild build, const char* name)
{
    using Zephal::Audio::DSP::Algorithm::ERDFTBuild;
    using Zephal::Audio::DSP::Algorithm::rdftWithBuild;
    for (int n = 4; n <= 65536; n *= 2)
    {
        for (int isgn : {1, -1})
        {
            const std::vector<double> x = Random(n, static_cast<unsigned>(n + isgn));
            std::vector<double> baseline = x;
            std::vector<double> built = x;
            std::vector<double> table(n, 0.0);
            std::vector<int> work(static_cast<int>(std::sqrt(static_cast<double>(n))) + 2, 0);
            ASSERT_TRUE(rdftWithBuild(ERDFTBuild::Baseline, n, isgn, baseline.data(), work.data(),
                                      table.data()));
            if (!rdftWithBuild(build, n, isgn, built.data(), work.data(), table.data()))
                GTEST_SKIP() << "no " << name << " on this machine";
            ASSERT_EQ(0, std::memcmp(baseline.data(), built.data(), n * sizeof(double)))
                << name << ", n = " << n << ", isgn = " << isgn;
            EXPECT_NE(baseline, x) << n;
        }
    }
}

TEST(FFT, BaselineAndAVX2BuildsGiveTheSameBits)
{
    ExpectBaselineBits(Zephal::Audio::DSP::Algorithm::ERDFTBuild::AVX2, "AVX2");
}

// The AVX-512 build has fused multiply-adds at hand: contracted, a product and a sum would be
// rounded once and the bits would differ from the other builds'.
TEST(FFT, BaselineAndAVX512BuildsGiveTheSameBits)
{
    ExpectBaselineBits(Zephal::Audio::DSP::Algorithm::ERDFTBuild::AVX512, "AVX-512");
}

// The windowed transform gives, with every build, the bits of the plain transform of the frame
// filled with the products, and its powers those of the bins of that spectrum: at every size
// whose pass plan differs (the frame filled first below 64 samples, the fused first pass above,
// one group or two at a time, over the whole array beyond the cache block; the separation's
// eight-, four-, two- and one-bin steps), on samples that are large, tiny, subnormal or signed
// zeros. It writes n doubles and n / 2 + 1 powers and nothing else; the samples and the window
// are left as they were.
TEST(FFT, WindowedTransformGivesTheBitsOfTheFilledFrame)
{
    using Zephal::Audio::DSP::Algorithm::ERDFTBuild;
    using Zephal::Audio::DSP::Algorithm::rdftWindowedPowersWithBuild;
    using Zephal::Audio::DSP::Algorithm::rdftWindowedWithBuild;
    using Zephal::Audio::DSP::Algorithm::rdftWithBuild;
    using Zephal::Audio::DSP::Algorithm::rdftWorkSize;
    const struct
    {
        ERDFTBuild build;
        const char* name;
    } builds[] = {{ERDFTBuild::Baseline, "baseline"},
                  {ERDFTBuild::AVX2, "AVX2"},
                  {ERDFTBuild::AVX512, "AVX-512"}};
    const float specials[] = {0.0f, -0.0f, 1e-40f, -3e-42f, 3e38f, -1e-30f, 1.0f};
    for (int n = 4; n <= 65536; n *= 2)
    {
        const std::vector<double> random = Random(n, static_cast<unsigned>(3 * n));
        std::vector<float> x(static_cast<size_t>(n));
        std::vector<double> window(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
        {
            x[i] = static_cast<float>(random[i]);
            window[i] = 0.5 - 0.5 * std::cos(6.283185307179586 * i / (n - 1));
        }
        for (int i = 0; i < 7 && i < n; ++i)
            x[static_cast<size_t>((i * 37 + 5) % n)] = specials[i];
        const std::vector<float> samples = x;
        const std::vector<double> windowKept = window;
        std::vector<double> filled(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            filled[i] = static_cast<double>(x[i]) * window[i];
        std::vector<double> table(n, 0.0);
        std::vector<int> work(rdftWorkSize(n), 0);
        ASSERT_TRUE(
            rdftWithBuild(ERDFTBuild::Baseline, n, 1, filled.data(), work.data(), table.data()));
        std::vector<float> expectedPowers(static_cast<size_t>(n / 2 + 1));
        expectedPowers[0] = static_cast<float>(filled[0] * filled[0]);
        expectedPowers[n / 2] = static_cast<float>(filled[1] * filled[1]);
        for (int k = 1; k < n / 2; ++k)
            expectedPowers[k] = static_cast<float>(filled[2 * k] * filled[2 * k] +
                                                   filled[2 * k + 1] * filled[2 * k + 1]);
        for (const auto& b : builds)
        {
            SCOPED_TRACE(testing::Message() << b.name << ", n = " << n);
            std::vector<double> a(static_cast<size_t>(n) + 1, -7.0);
            if (!rdftWindowedWithBuild(b.build, n, x.data(), window.data(), a.data(), work.data(),
                                       table.data()))
                continue;
            ASSERT_EQ(0, std::memcmp(filled.data(), a.data(), n * sizeof(double)));
            EXPECT_EQ(-7.0, a.back()) << "written past the frame";
            EXPECT_EQ(samples, x);
            EXPECT_EQ(windowKept, window);

            std::vector<float> powers(static_cast<size_t>(n / 2 + 2), -3.0f);
            ASSERT_TRUE(rdftWindowedPowersWithBuild(b.build, n, x.data(), window.data(), a.data(),
                                                    powers.data(), work.data(), table.data()));
            ASSERT_EQ(0, std::memcmp(expectedPowers.data(), powers.data(),
                                     expectedPowers.size() * sizeof(float)));
            EXPECT_EQ(-3.0f, powers.back()) << "written past the powers";
            EXPECT_EQ(-7.0, a.back()) << "written past the work array";
        }
    }
}

// The windowed transform and its powers through TFFT (tables built at its first transform, or
// reserved), and what they leave alone: sizes that are not powers of two and missing samples,
// window or powers.
TEST(FFT, WindowedTransformOfTFFTAndBadInput)
{
    using Zephal::Audio::DSP::Algorithm::rdftWindowed;
    using Zephal::Audio::DSP::Algorithm::rdftWindowedPowers;
    const int n = 1024;
    std::vector<float> x(n);
    std::vector<double> window(n);
    for (int i = 0; i < n; ++i)
    {
        x[i] = static_cast<float>(std::sin(0.3 * i));
        window[i] = 0.5 - 0.5 * std::cos(6.283185307179586 * i / (n - 1));
    }
    std::vector<double> filled(n);
    for (int i = 0; i < n; ++i)
        filled[i] = static_cast<double>(x[i]) * window[i];
    const std::vector<double> expected = Transform(filled);
    for (bool reserved : {false, true})
    {
        TFFT<double> fft;
        if (reserved)
            fft.Reserve(4 * n);
        fft.SetCount(n);
        std::vector<double> a(n, 0.0);
        fft.ForwardWindowed(x.data(), window.data(), a.data());
        EXPECT_EQ(expected, a) << reserved;
        std::vector<float> powers(n / 2 + 1, 0.0f);
        fft.ForwardWindowedPowers(x.data(), window.data(), a.data(), powers.data());
        for (int k = 1; k < n / 2; ++k)
            ASSERT_EQ(static_cast<float>(expected[2 * k] * expected[2 * k] +
                                         expected[2 * k + 1] * expected[2 * k + 1]),
                      powers[k])
                << reserved << ", bin " << k;
    }

    std::vector<double> table(n, 0.0);
    std::vector<int> work(64, 0);
    const struct
    {
        const char* name;
        int n;
        bool samples;
        bool window;
        bool powers;
    } cases[] = {{"size 0", 0, true, true, true},       {"size 3", 3, true, true, true},
                 {"size 1000", 1000, true, true, true}, {"negative size", -8, true, true, true},
                 {"no samples", n, false, true, true},  {"no window", n, true, false, true},
                 {"no powers", n, true, true, false}};
    for (const auto& c : cases)
    {
        std::vector<double> a(n, 5.0);
        std::vector<float> powers(n / 2 + 1, 6.0f);
        if (c.powers)
        {
            rdftWindowed(c.n, c.samples ? x.data() : nullptr, c.window ? window.data() : nullptr,
                         a.data(), work.data(), table.data());
            EXPECT_EQ(std::vector<double>(n, 5.0), a) << c.name;
        }
        rdftWindowedPowers(c.n, c.samples ? x.data() : nullptr, c.window ? window.data() : nullptr,
                           a.data(), c.powers ? powers.data() : nullptr, work.data(), table.data());
        EXPECT_EQ(std::vector<double>(n, 5.0), a) << c.name;
        EXPECT_EQ(std::vector<float>(n / 2 + 1, 6.0f), powers) << c.name;
    }
}

// The older way to name a build, by whether it is the AVX2 one, names the same builds.
TEST(FFT, NamingTheAVX2BuildByAFlagRunsTheSameBuilds)
{
    using Zephal::Audio::DSP::Algorithm::ERDFTBuild;
    using Zephal::Audio::DSP::Algorithm::rdftWithBuild;
    using Zephal::Audio::DSP::Algorithm::rdftWorkSize;
    const int n = 1024;
    for (bool avx2 : {false, true})
    {
        const std::vector<double> x = Random(n, 7u);
        std::vector<double> byFlag = x;
        std::vector<double> byName = x;
        std::vector<double> table(n, 0.0);
        std::vector<int> work(rdftWorkSize(n), 0);
        const ERDFTBuild build = avx2 ? ERDFTBuild::AVX2 : ERDFTBuild::Baseline;
        const bool ran = rdftWithBuild(build, n, 1, byName.data(), work.data(), table.data());
        EXPECT_EQ(ran, rdftWithBuild(avx2, n, 1, byFlag.data(), work.data(), table.data()));
        EXPECT_EQ(byName, byFlag) << avx2;
        EXPECT_EQ(ran, byName != x) << avx2;
    }
}

// Reserve builds the tables of every power of two up to its bound, so that SetCount to one of
// them and the transforms that follow compute no sine nor cosine (work an audio thread should
// not do when a host changes the size), and the transforms give the bits of tables built on
// the first transform. Sizes beyond the bound, or not powers of two, keep the tables of their
// own, built at their first transform.
TEST(FFT, ReserveBuildsTheTablesOfEverySizeUpToItsBound)
{
    struct SCase
    {
        const char* name;
        std::vector<int> reserves; // Reserve calls, in order
        std::vector<int> sizes;    // SetCount then a forward and a backward transform, in order
        int prepared;              // the largest size built by Reserve
    };
    const SCase cases[] = {
        {"every size up to the bound", {16384}, {16384, 32, 4, 8, 1024, 8192, 64, 16384}, 16384},
        {"a bound that is not a power of two", {3000}, {2048, 4, 512}, 2048},
        {"a second, larger bound adds sizes", {64, 4096}, {4096, 64, 128, 8}, 4096},
        {"a smaller second bound changes nothing", {1024, 16}, {1024, 32}, 1024},
        {"no bound below the smallest size", {3}, {}, 0},
    };
    for (const SCase& c : cases)
    {
        TFFT<double> fft;
        for (int bound : c.reserves)
            fft.Reserve(bound);
        EXPECT_EQ(c.prepared, fft.GetPreparedCount()) << c.name;
        for (int n : c.sizes)
        {
            const std::vector<double> x = Random(n, static_cast<unsigned>(n));
            std::vector<double> expected = x;
            std::vector<double> expectedBack = x;
            {
                TFFT<double> plain;
                plain.SetCount(n);
                plain.Forward(expected.data());
                expectedBack = expected;
                plain.Backward(expectedBack.data());
            }
            TestSupport::CMathCallCount count;
            fft.SetCount(n);
            EXPECT_EQ(n / 2, fft.GetWorkArea()[0]) << c.name << ", n = " << n;
            std::vector<double> a = x;
            fft.Forward(a.data());
            EXPECT_EQ(0, std::memcmp(expected.data(), a.data(), n * sizeof(double)))
                << c.name << ", n = " << n;
            fft.Backward(a.data());
            EXPECT_EQ(0, std::memcmp(expectedBack.data(), a.data(), n * sizeof(double)))
                << c.name << ", n = " << n;
            EXPECT_EQ(0, count.Stop()) << c.name << ", n = " << n;
        }
    }

    // Beyond the bound and off the powers of two: the own tables, built at the first transform.
    TFFT<double> fft;
    fft.Reserve(256);
    for (int n : {512, 48, 100})
    {
        fft.SetCount(n);
        EXPECT_EQ(0, fft.GetWorkArea()[0]) << n;
    }
    fft.SetCount(512);
    const std::vector<double> y = Random(512, 9u);
    std::vector<double> a = y;
    fft.Forward(a.data());
    EXPECT_LE(RelativeRmsError(a, Reference(y)), 1e-13);
    // Back to a built size, and a Reserve under a size in use: the built tables.
    fft.SetCount(256);
    EXPECT_EQ(128, fft.GetWorkArea()[0]);
    fft.SetCount(64);
    fft.Reserve(1024);
    EXPECT_EQ(32, fft.GetWorkArea()[0]);
}

// rdftTables builds what the first transform would, bit for bit, and refuses the sizes a
// transform leaves alone.
TEST(FFT, TablesBuiltAheadAreThoseOfTheFirstTransform)
{
    using Zephal::Audio::DSP::Algorithm::rdftTables;
    using Zephal::Audio::DSP::Algorithm::rdftWorkSize;
    for (int n = 4; n <= 65536; n *= 2)
    {
        std::vector<double> lazyTable(n, 0.0);
        std::vector<int> lazyWork(rdftWorkSize(n), 0);
        std::vector<double> a(n, 0.25);
        rdft(n, 1, a.data(), lazyWork.data(), lazyTable.data());
        std::vector<double> table(n, 0.0);
        std::vector<int> work(rdftWorkSize(n), 0);
        ASSERT_TRUE(rdftTables(n, work.data(), table.data())) << n;
        EXPECT_EQ(lazyWork, work) << n;
        EXPECT_EQ(0, std::memcmp(lazyTable.data(), table.data(), n * sizeof(double))) << n;
    }
    std::vector<double> table(64, 1.0);
    std::vector<int> work(10, 7);
    for (int n : {-8, 0, 1, 2, 3, 6, 12, 48})
    {
        EXPECT_FALSE(rdftTables(n, work.data(), table.data())) << n;
        EXPECT_EQ(std::vector<double>(64, 1.0), table) << n;
        EXPECT_EQ(std::vector<int>(10, 7), work) << n;
    }
}

// The tables Reserve takes depend on the size alone: every transform of the process shares
// those of a size, built by the first Reserve to ask for it, so that a further transform's
// Reserve computes no sine nor cosine and holds no copy of its own; the shared tables are
// those rdftTables builds, bit for bit, and sizes it refuses get none.
TEST(FFT, ReservedTablesAreSharedByEveryTransform)
{
    using Zephal::Audio::DSP::Algorithm::rdftSharedTables;
    using Zephal::Audio::DSP::Algorithm::rdftTables;
    using Zephal::Audio::DSP::Algorithm::rdftWorkSize;
    struct SCase
    {
        const char* name;
        int first;  // the bound of the first transform's Reserve
        int second; // then that of another transform, which builds nothing
    };
    const SCase cases[] = {
        {"the same bound", 16384, 16384},
        {"a smaller bound", 16384, 512},
        {"a bound that is not a power of two", 4096, 3000},
    };
    for (const SCase& c : cases)
    {
        TFFT<double> first;
        first.Reserve(c.first);
        TestSupport::CMathCallCount count;
        TFFT<double> second;
        second.Reserve(c.second);
        EXPECT_EQ(0, count.Stop()) << c.name;
        for (int n = 4; n <= second.GetPreparedCount(); n *= 2)
        {
            first.SetCount(n);
            second.SetCount(n);
            EXPECT_EQ(first.GetTable(), second.GetTable()) << c.name << ", n = " << n;
            EXPECT_EQ(first.GetWorkArea(), second.GetWorkArea()) << c.name << ", n = " << n;
        }
    }

    for (int n : {4, 8, 1024, 65536, 0, 2, 3, 6, 100, -8})
    {
        const int* ip = nullptr;
        const double* w = nullptr;
        const bool valid = n >= 4 && (n & (n - 1)) == 0;
        ASSERT_EQ(valid, rdftSharedTables(n, &ip, &w)) << n;
        if (!valid)
        {
            EXPECT_EQ(nullptr, ip) << n;
            EXPECT_EQ(nullptr, w) << n;
            continue;
        }
        std::vector<double> table(n, 0.0);
        std::vector<int> work(rdftWorkSize(n), 0);
        ASSERT_TRUE(rdftTables(n, work.data(), table.data())) << n;
        EXPECT_EQ(0, std::memcmp(table.data(), w, n * sizeof(double))) << n;
        EXPECT_EQ(0, std::memcmp(work.data(), ip, work.size() * sizeof(int))) << n;
        const int* again = nullptr;
        const double* wAgain = nullptr;
        ASSERT_TRUE(rdftSharedTables(n, &again, &wAgain)) << n;
        EXPECT_EQ(ip, again) << n;
        EXPECT_EQ(w, wAgain) << n;
    }
}
