// Our real FFT against FFTW's real-to-complex transform: time per transform and accuracy
// against a long-double DFT.

#include "Bench.h"
#include "PluginsFilters/FFTAnalyzer.h"
#include "Zephal/Audio/DSP/FFT.h"
#include "Zephal/Math/LUTFunction.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace Bench
{
namespace
{
using Zephal::Audio::DSP::Algorithm::ERDFTBuild;
using Zephal::Audio::DSP::Algorithm::TFFT;

const int kMinSize = 32;
const int kMaxSize = 16384;
// Sizes up to this get the full long-double DFT; above it, kSampledBins bins spread over the
// spectrum (the DFT costs O(N) per bin).
const int kFullDFTSize = 4096;
const int kSampledBins = 257;

// A batch of transforms lasts at least this long; the best of kBatches batches counts.
const double kBatchSeconds = 0.002;
const int kBatches = 15;

template <class F> double BestSecondsPerCall(F call)
{
    int reps = 1;
    for (;;)
    {
        const double t0 = WallSeconds();
        for (int r = 0; r < reps; ++r)
            call();
        if (WallSeconds() - t0 >= kBatchSeconds || reps >= (1 << 24))
            break;
        reps *= 2;
    }
    double best = 1e30;
    for (int b = 0; b < kBatches; ++b)
    {
        const double t0 = WallSeconds();
        for (int r = 0; r < reps; ++r)
            call();
        const double t = (WallSeconds() - t0) / reps;
        best = std::min(best, t);
    }
    return best;
}

struct SSpeed
{
    double ours;
    double fftw;
    double measure; // FFTW with a MEASURE plan; 0 when not measured
};

// From this size on, FFTW's MEASURE plan is timed too (the target sizes).
const int kMeasureFrom = 2048;

// Both sides copy the frame into their input buffer before each transform: ours works in
// place, so this is what a caller pays, and FFTW's out-of-place transform pays the same copy.
SSpeed MeasureSpeed(int n)
{
    CRandom random(1000 + n);
    std::vector<double> x(n);
    for (double& v : x)
        v = random.Next();

    double* a = static_cast<double*>(fftw_malloc(sizeof(double) * n));
    double* in = static_cast<double*>(fftw_malloc(sizeof(double) * n));
    fftw_complex* out = static_cast<fftw_complex*>(fftw_malloc(sizeof(fftw_complex) * (n / 2 + 1)));
    fftw_plan plan = fftw_plan_dft_r2c_1d(n, in, out, FFTW_ESTIMATE);
    // Planning by measurement writes over the arrays: made before anything is copied in.
    fftw_plan measured =
        n >= kMeasureFrom ? fftw_plan_dft_r2c_1d(n, in, out, FFTW_MEASURE) : nullptr;

    TFFT<double> fft;
    fft.SetCount(n);
    std::memcpy(a, x.data(), sizeof(double) * n);
    fft.Forward(a); // builds the tables

    SSpeed speed;
    // Interleaved so that a change of clock speed hits both alike.
    speed.ours = 1e30;
    speed.fftw = 1e30;
    speed.measure = measured != nullptr ? 1e30 : 0.0;
    for (int round = 0; round < 2; ++round)
    {
        if (measured != nullptr)
            speed.measure =
                std::min(speed.measure, BestSecondsPerCall(
                                            [&]
                                            {
                                                std::memcpy(in, x.data(), sizeof(double) * n);
                                                fftw_execute(measured);
                                            }));
        speed.ours = std::min(speed.ours, BestSecondsPerCall(
                                              [&]
                                              {
                                                  std::memcpy(a, x.data(), sizeof(double) * n);
                                                  fft.Forward(a);
                                              }));
        speed.fftw = std::min(speed.fftw, BestSecondsPerCall(
                                              [&]
                                              {
                                                  std::memcpy(in, x.data(), sizeof(double) * n);
                                                  fftw_execute(plan);
                                              }));
    }

    fftw_destroy_plan(plan);
    if (measured != nullptr)
        fftw_destroy_plan(measured);
    fftw_free(out);
    fftw_free(in);
    fftw_free(a);
    return speed;
}

// ----------------------------------------------------------------------------------------------
// Accuracy. The signals, all from fixed seeds.
enum ESignal
{
    kNoise,
    kWindowedNoise,
    kImpulses,
    kBinSine,
    kOffBinSine,
    kTinyNoise,
    kSignalsCount
};

std::vector<double> MakeSignal(int signal, int n)
{
    const long double twoPi = 6.283185307179586476925286766559L;
    std::vector<double> x(n, 0.0);
    CRandom random(77 + 13 * signal + n);
    switch (signal)
    {
    case kNoise:
        for (double& v : x)
            v = random.Next();
        break;
    case kWindowedNoise:
        for (int j = 0; j < n; ++j)
            x[j] = random.Next() * static_cast<double>(0.5L - 0.5L * std::cos(twoPi * j / (n - 1)));
        break;
    case kImpulses:
        x[0] = 1.0;
        x[n / 3] = -0.75;
        x[n - 1] = 0.5;
        x[n / 2 + 1] = 0.25;
        break;
    case kBinSine:
    {
        const int bin = n / 8 + 1;
        for (int j = 0; j < n; ++j)
            x[j] = static_cast<double>(std::sin(
                twoPi * static_cast<long double>((static_cast<int64_t>(j) * bin) % n) / n));
        break;
    }
    case kOffBinSine:
    {
        const long double bin = n / 5 + 0.37L;
        for (int j = 0; j < n; ++j)
            x[j] = static_cast<double>(0.8L * std::sin(twoPi * bin * j / n + 0.3L));
        break;
    }
    case kTinyNoise:
        for (double& v : x)
            v = random.Next() * 1e-30;
        break;
    }
    return x;
}

// cos and sin of 2 pi m / n, m < n, in long double.
struct STwiddles
{
    explicit STwiddles(int n) : cosines(n), sines(n)
    {
        const long double twoPi = 6.283185307179586476925286766559L;
        for (int m = 0; m < n; ++m)
        {
            cosines[m] = std::cos(twoPi * m / n);
            sines[m] = std::sin(twoPi * m / n);
        }
    }
    std::vector<long double> cosines;
    std::vector<long double> sines;
};

// The bins checked at size n.
std::vector<int> CheckedBins(int n)
{
    std::vector<int> bins;
    const int half = n / 2;
    if (n <= kFullDFTSize)
    {
        for (int k = 0; k <= half; ++k)
            bins.push_back(k);
    }
    else
    {
        for (int s = 0; s < kSampledBins; ++s)
            bins.push_back(static_cast<int>(static_cast<int64_t>(s) * half / (kSampledBins - 1)));
        // and the bins the sines sit on or next to
        bins.push_back(n / 8 + 1);
        bins.push_back(n / 5);
        bins.push_back(n / 5 + 1);
    }
    std::sort(bins.begin(), bins.end());
    bins.erase(std::unique(bins.begin(), bins.end()), bins.end());
    return bins;
}

struct SAccuracy
{
    double ours; // worst relative RMS error over the signals
    double fftw;
};

// R[k] = sum x cos, I[k] = sum x sin; ours packs them as described in FFT.h, FFTW's r2c gives
// X[k] = R[k] - i I[k].
SAccuracy MeasureAccuracy(int n)
{
    const STwiddles twiddles(n);
    const std::vector<int> bins = CheckedBins(n);

    TFFT<double> fft;
    fft.SetCount(n);
    double* in = static_cast<double*>(fftw_malloc(sizeof(double) * n));
    fftw_complex* out = static_cast<fftw_complex*>(fftw_malloc(sizeof(fftw_complex) * (n / 2 + 1)));
    fftw_plan plan = fftw_plan_dft_r2c_1d(n, in, out, FFTW_ESTIMATE);

    SAccuracy worst = {0.0, 0.0};
    std::vector<double> a(n);
    for (int signal = 0; signal < kSignalsCount; ++signal)
    {
        const std::vector<double> x = MakeSignal(signal, n);
        a = x;
        fft.Forward(a.data());
        std::memcpy(in, x.data(), sizeof(double) * n);
        fftw_execute(plan);

        long double norm = 0.0L;
        long double errorOurs = 0.0L;
        long double errorFFTW = 0.0L;
        for (int k : bins)
        {
            long double re = 0.0L;
            long double im = 0.0L;
            int64_t m = 0;
            for (int j = 0; j < n; ++j)
            {
                re += x[j] * twiddles.cosines[m];
                im += x[j] * twiddles.sines[m];
                m += k;
                if (m >= n)
                    m -= n;
            }
            double oursRe;
            double oursIm;
            if (k == 0)
            {
                oursRe = a[0];
                oursIm = 0.0;
            }
            else if (k == n / 2)
            {
                oursRe = a[1];
                oursIm = 0.0;
            }
            else
            {
                oursRe = a[2 * k];
                oursIm = a[2 * k + 1];
            }
            const long double dRe = oursRe - re;
            const long double dIm = oursIm - im;
            const long double fRe = out[k][0] - re;
            const long double fIm = -out[k][1] - im;
            norm += re * re + im * im;
            errorOurs += dRe * dRe + dIm * dIm;
            errorFFTW += fRe * fRe + fIm * fIm;
        }
        if (norm > 0.0L)
        {
            worst.ours = std::max(worst.ours, static_cast<double>(std::sqrt(errorOurs / norm)));
            worst.fftw = std::max(worst.fftw, static_cast<double>(std::sqrt(errorFFTW / norm)));
        }
    }

    fftw_destroy_plan(plan);
    fftw_free(out);
    fftw_free(in);
    return worst;
}

std::string Micros(double seconds)
{
    return Format("%.3f us", seconds * 1e6);
}

// The analyzer's two per-frame passes of a frame of n samples with one build (the fill has
// no AVX-512 build: the AVX2 one serves): the fill of the
// whole frame and the smoothing of its bins, seconds per call each (0 when the machine cannot
// run the build).
typedef Zephal::Audio::DSP::Algorithm::TFFTAnalyzer<float, float,
                                                    Zephal::Math::CConstrainedSplineLookupTable>
    CAnalyzerEngine;

struct SPassSpeed
{
    double fill;
    double smooth;
};

SPassSpeed MeasurePasses(ERDFTBuild build, int n)
{
    CRandom random(2000 + n);
    std::vector<float> x(n);
    std::vector<double> window(n);
    std::vector<double> frame(n);
    std::vector<double> a(n);
    std::vector<float> spectrum(n / 2 + 1);
    for (int i = 0; i < n; ++i)
    {
        x[i] = static_cast<float>(random.Next());
        window[i] = 0.5 - 0.5 * std::cos(2.0 * 3.14159265358979323846 * i / n);
        a[i] = random.Next() * 30.0;
    }
    for (float& s : spectrum)
        s = static_cast<float>(std::fabs(random.Next())) * 1e-3f;
    if (!CAnalyzerEngine::FillRunWithBuild(build, frame.data(), window.data(), x.data(), n))
        return SPassSpeed{0.0, 0.0};
    const double powerScale = 4.0 / (static_cast<double>(n) * n);
    SPassSpeed speed;
    speed.fill = BestSecondsPerCall(
        [&]
        { CAnalyzerEngine::FillRunWithBuild(build, frame.data(), window.data(), x.data(), n); });
    speed.smooth = BestSecondsPerCall(
        [&]
        {
            CAnalyzerEngine::SmoothFrameWithBuild(build, spectrum.data(), a.data(), n, n / 2 + 1,
                                                  powerScale, 0.3f, 0.9f);
        });
    return speed;
}

// A frame's window and transform with one build: the fill of the windowed samples into the
// array followed by the transform, against the windowed transform, whose first pass reads the
// samples and the window itself (the same bits); and the whole frame as the analyzer took it
// (fill, transform, smoothing from the packed spectrum) against the way it takes it now (the
// windowed transform handing the bins' powers over to the smoothing); seconds per frame each
// (0 when the machine cannot run the build).
struct SWindowedSpeed
{
    double separate;
    double fused;
    double frameSeparate;
    double frameFused;
};

SWindowedSpeed MeasureWindowed(ERDFTBuild build, int n)
{
    using Zephal::Audio::DSP::Algorithm::rdftTables;
    using Zephal::Audio::DSP::Algorithm::rdftWindowedPowersWithBuild;
    using Zephal::Audio::DSP::Algorithm::rdftWindowedWithBuild;
    using Zephal::Audio::DSP::Algorithm::rdftWithBuild;
    using Zephal::Audio::DSP::Algorithm::rdftWorkSize;
    CRandom random(3000 + n);
    std::vector<float> x(n);
    std::vector<double> window(n);
    std::vector<double> a(n);
    std::vector<double> table(n);
    std::vector<int> work(rdftWorkSize(n));
    std::vector<float> powers(n / 2 + 1);
    std::vector<float> spectrum(n / 2 + 1, 1e-3f);
    for (int i = 0; i < n; ++i)
    {
        x[i] = static_cast<float>(random.Next());
        window[i] = 0.5 - 0.5 * std::cos(2.0 * 3.14159265358979323846 * i / (n - 1));
    }
    const double powerScale = 4.0 / (static_cast<double>(n) * n);
    rdftTables(n, work.data(), table.data());
    if (!rdftWindowedWithBuild(build, n, x.data(), window.data(), a.data(), work.data(),
                               table.data()))
        return SWindowedSpeed{0.0, 0.0, 0.0, 0.0};
    SWindowedSpeed speed;
    speed.separate = BestSecondsPerCall(
        [&]
        {
            CAnalyzerEngine::FillRunWithBuild(build, a.data(), window.data(), x.data(), n);
            rdftWithBuild(build, n, 1, a.data(), work.data(), table.data());
        });
    speed.fused = BestSecondsPerCall(
        [&] {
            rdftWindowedWithBuild(build, n, x.data(), window.data(), a.data(), work.data(),
                                  table.data());
        });
    speed.frameSeparate = BestSecondsPerCall(
        [&]
        {
            CAnalyzerEngine::FillRunWithBuild(build, a.data(), window.data(), x.data(), n);
            rdftWithBuild(build, n, 1, a.data(), work.data(), table.data());
            CAnalyzerEngine::SmoothFrameWithBuild(build, spectrum.data(), a.data(), n, n / 2 + 1,
                                                  powerScale, 0.3f, 0.9f);
        });
    speed.frameFused = BestSecondsPerCall(
        [&]
        {
            rdftWindowedPowersWithBuild(build, n, x.data(), window.data(), a.data(), powers.data(),
                                        work.data(), table.data());
            CAnalyzerEngine::SmoothPowersWithBuild(build, spectrum.data(), powers.data(), n / 2 + 1,
                                                   powerScale, 0.3f, 0.9f);
        });
    return speed;
}

// The instant curve's pass over `points` smoothed powers with one build, the point powers
// (what a refresh computes while no editor shows the curves) or the levels; seconds per pass
// (0 when the machine cannot run the build).
double MeasureInstantPass(ERDFTBuild build, int points, bool levels)
{
    CRandom random(4000 + points);
    std::vector<float> spectrum(points);
    std::vector<float> out(points);
    for (float& s : spectrum)
        s = static_cast<float>(std::fabs(random.Next())) * 1e-3f;
    double weights = 0.0;
    double moments = 0.0;
    bool suspect = false;
    const auto pass = [&]
    {
        return CAnalyzerEngine::RefreshInstantWithBuild(build, spectrum.data(), nullptr, points,
                                                        1.0f, 1e-12f, -120.0f, levels, out.data(),
                                                        weights, moments, suspect);
    };
    if (!pass())
        return 0.0;
    return BestSecondsPerCall(pass);
}

} // namespace

void RunFramePassBenchmarks(CTable& table)
{
    for (int n = 1024; n <= kMaxSize; n *= 4)
    {
        const SPassSpeed avx2 = MeasurePasses(ERDFTBuild::AVX2, n);
        const SPassSpeed avx512 = MeasurePasses(ERDFTBuild::AVX512, n);
        if (avx2.fill <= 0.0 || avx512.fill <= 0.0)
            continue; // the machine has no AVX-512: the AVX2 build serves
        table.Add({"Bin smoothing, AVX-512 vs AVX2", Format("N=%d", n), Micros(avx512.smooth),
                   Micros(avx2.smooth), Format("%.2f", avx512.smooth / avx2.smooth), "", ""});
        const double both = (avx512.fill + avx512.smooth) / (avx2.fill + avx2.smooth);
        table.Add({"Both passes, AVX-512 vs AVX2", Format("N=%d", n),
                   Micros(avx512.fill + avx512.smooth), Micros(avx2.fill + avx2.smooth),
                   Format("%.2f", both), "", ""});
    }
    for (int points : {513, 2044})
        for (bool levels : {false, true})
        {
            const double avx2 = MeasureInstantPass(ERDFTBuild::AVX2, points, levels);
            const double avx512 = MeasureInstantPass(ERDFTBuild::AVX512, points, levels);
            if (avx2 <= 0.0 || avx512 <= 0.0)
                continue;
            table.Add({"Instant curve pass, AVX-512 vs AVX2",
                       Format("%d points, %s", points, levels ? "levels" : "powers"),
                       Micros(avx512), Micros(avx2), Format("%.2f", avx512 / avx2), "", ""});
        }
    const struct
    {
        ERDFTBuild build;
        const char* name;
    } builds[] = {{ERDFTBuild::AVX2, "AVX2"}, {ERDFTBuild::AVX512, "AVX-512"}};
    for (const auto& b : builds)
        for (int n = 1024; n <= kMaxSize; n *= 2)
        {
            const SWindowedSpeed speed = MeasureWindowed(b.build, n);
            if (speed.fused <= 0.0)
                continue;
            table.Add({"Windowed transform vs fill + transform", Format("N=%d, %s", n, b.name),
                       Micros(speed.fused), Micros(speed.separate),
                       Format("%.2f", speed.fused / speed.separate), "", ""});
            table.Add({"Frame: with powers vs fill, rdft, smoothing", Format("N=%d, %s", n, b.name),
                       Micros(speed.frameFused), Micros(speed.frameSeparate),
                       Format("%.2f", speed.frameFused / speed.frameSeparate), "", ""});
        }
}

void RunFFTBenchmarks(CTable& table)
{
    for (int n = kMinSize; n <= kMaxSize; n *= 2)
    {
        const SSpeed speed = MeasureSpeed(n);
        const double ratio = speed.ours / speed.fftw;
        const bool targeted = n >= 2048;
        table.Add({"FFT time/transform", Format("N=%d", n), Micros(speed.ours), Micros(speed.fftw),
                   Format("%.2f", ratio), targeted ? "<= 1.5" : "",
                   targeted ? (ratio <= 1.5 ? "yes" : "no") : ""});
        if (speed.measure > 0.0)
        {
            const double measured = speed.ours / speed.measure;
            table.Add({"FFT time vs MEASURE plan", Format("N=%d", n), Micros(speed.ours),
                       Micros(speed.measure), Format("%.2f", measured), "<= 1.2",
                       measured <= 1.2 ? "yes" : "no"});
        }
    }
    for (int n = kMinSize; n <= kMaxSize; n *= 2)
    {
        const SAccuracy accuracy = MeasureAccuracy(n);
        table.Add({"FFT rel. RMS error", Format("N=%d%s", n, n > kFullDFTSize ? " (sampled)" : ""),
                   Format("%.2e", accuracy.ours), Format("%.2e", accuracy.fftw),
                   Format("%.2f", accuracy.fftw > 0.0 ? accuracy.ours / accuracy.fftw : 0.0),
                   "<= 1e-13", accuracy.ours <= 1e-13 ? "yes" : "no"});
    }
}

} // namespace Bench
