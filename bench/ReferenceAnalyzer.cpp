/*
 * Turns a stream of samples into instant, peak-hold and average dB curves through overlapping FFT
 * frames. Setup must come first, since it derives the sizes and coefficients and allocates the
 * buffers. Process then windows samples into the staggered frames and passes each full one to
 * Analyze, which folds its power into one shared smoothed spectrum and marks the curves stale.
 * UpdateCurves converts that spectrum to dB later, on request, in a full pass or in the shorter
 * minimal one.
 */
#include "ReferenceAnalyzer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace Bench
{

// Before C++17 this definition is needed because assign() below takes kFloor by reference.
constexpr float CReferenceAnalyzer::kFloor;

CReferenceAnalyzer::CReferenceAnalyzer(bool minimal)
    : m_Minimal(minimal), m_N(0), m_Analyzers(0), m_Points(0), m_Attack(0.0f), m_Release(0.0f),
      m_AbsoluteThreshold(0.0f), m_RelativeThreshold(0.0f), m_SlopeExponent(0.0f),
      m_OffsetGain(1.0f), m_PeakFall(0.0f), m_PowerScale(0.0), m_SamplesSinceUpdate(0),
      m_AverageCount(0), m_Dirty(true), m_SpectrumOut(nullptr), m_Plan(nullptr)
{
}

CReferenceAnalyzer::~CReferenceAnalyzer()
{
    Free();
}

// Leaves null pointers and an empty frame list behind, so that Setup can call it before each new
// allocation and the destructor after any of them.
void CReferenceAnalyzer::Free()
{
    if (m_Plan != nullptr)
        fftw_destroy_plan(m_Plan);
    m_Plan = nullptr;
    for (double* frame : m_Frames)
        fftw_free(frame);
    m_Frames.clear();
    fftw_free(m_SpectrumOut);
    m_SpectrumOut = nullptr;
}

void CReferenceAnalyzer::Setup(double fs, const float* v)
{
    Free();
    const double ln10 = std::log(10.0);

    // Frame length and the number of staggered frames (float arithmetic, as the analyzer).
    m_N = 1 << (static_cast<int>(v[kPrecision]) + 4);
    // Overlap grows with speed: at N = 8192, 44100 Hz and speed 100 this is 8192 / (44100 / 10.5)
    // = 1.95, rounded below to 2 frames. The clamp keeps at least one.
    float a = static_cast<float>(m_N) / (static_cast<float>(fs) / (v[kSpeed] * 0.095f + 1.0f));
    a = std::max(a, 1.0f);
    m_Analyzers = static_cast<int>(a + 0.5f);

    // Attack and release: after half the time the gap has shrunk to a tenth.
    const float attackSamples = static_cast<float>(static_cast<double>(v[kAttack] * 0.001f) * fs);
    const float releaseSamples = static_cast<float>(static_cast<double>(v[kRelease] * 0.001f) * fs);
    const float nA = static_cast<float>(m_Analyzers);
    const float releaseDivisor = releaseSamples * 0.5f * nA;
    const float attackDivisor = nA * attackSamples * 0.5f;
    // The factor applies once per completed frame, and one completes every N / nA samples on
    // average, hence nA in the divisor. A time of zero gets factor 0, which drops the old value at
    // once and avoids the division by zero.
    m_Release =
        releaseSamples == 0.0f
            ? 0.0f
            : static_cast<float>(std::exp(m_N * -ln10 / static_cast<double>(releaseDivisor)));
    m_Attack = attackSamples == 0.0f
                   ? 0.0f
                   : static_cast<float>(std::exp(m_N * -ln10 / static_cast<double>(attackDivisor)));

    // Points reach up to 22 kHz: N = 4096 at 44100 Hz gives 2043 + 1 = 2044. At low sample rates
    // this exceeds the N / 2 + 1 bins of the FFT, so Analyze takes the smaller count.
    m_Points = static_cast<int>(std::trunc(m_N * static_cast<double>(22000.0f) / fs + 0.5)) + 1;

    m_AbsoluteThreshold = static_cast<float>(std::pow(10.0, v[kAbsThreshold] / 10.0));
    m_RelativeThreshold = v[kRelThreshold] * 0.01f;
    // Turns dB per octave into a power of the bin index: 3 dB gives about 0.9966, and doubling the
    // index then multiplies power by 2^0.9966, about 1.995.
    m_SlopeExponent = static_cast<float>(v[kSlope] * ln10 / (std::log(2.0) * 10.0));
    m_OffsetGain = static_cast<float>(std::pow(10.0, v[kOffset] / 10.0));
    // The fall in dB per sample; a refresh multiplies it by the samples elapsed.
    m_PeakFall = static_cast<float>(v[kPeakReset] / fs);

    // Hann window over N - 1; the normaliser is N.
    m_Window.resize(m_N);
    for (int i = 0; i < m_N; ++i)
        m_Window[i] = 0.5 - 0.5 * std::cos(i * 2.0 * 3.14159265358979323846 / (m_N - 1));
    // A constant input of 1 sums to about N / 2 in bin 0, so its square, N * N / 4, scales to
    // about 1, or 0 dB.
    m_PowerScale = 4.0 / (static_cast<double>(m_N) * m_N);

    m_Frames.resize(m_Analyzers);
    m_Positions.resize(m_Analyzers);
    for (int k = 0; k < m_Analyzers; ++k)
    {
        m_Frames[k] = static_cast<double*>(fftw_malloc(sizeof(double) * m_N));
        std::fill(m_Frames[k], m_Frames[k] + m_N, 0.0);
        // A negative position is the number of samples to pass over before the frame starts: with
        // N = 8192 and two frames, 0 and -4096. The wide product keeps k * N from overflowing.
        m_Positions[k] = -static_cast<int>(static_cast<long long>(k) * m_N / m_Analyzers);
    }
    m_SpectrumOut = static_cast<fftw_complex*>(fftw_malloc(sizeof(fftw_complex) * (m_N / 2 + 1)));
    // The best plan is found once per size (FFTW keeps its wisdom for the process); planning
    // writes over its input, so the frame is cleared again after.
    m_Plan = fftw_plan_dft_r2c_1d(m_N, m_Frames[0], m_SpectrumOut,
                                  m_Minimal ? FFTW_PATIENT : FFTW_ESTIMATE);
    std::fill(m_Frames[0], m_Frames[0] + m_N, 0.0);

    m_Spectrum.assign(m_Points, 0.0f);
    m_SlopeFactors.resize(m_Points);
    for (int i = 0; i < m_Points; ++i)
        m_SlopeFactors[i] = std::pow(static_cast<double>(i), static_cast<double>(m_SlopeExponent));
    m_Instant.assign(m_Points, kFloor);
    m_Peak.assign(m_Points, kFloor);
    m_Average.assign(m_Points, kFloor);
    m_SamplesSinceUpdate = 0;
    m_AverageCount = 0;
    // The first refresh therefore rebuilds even before a frame completes, and counts in the
    // average.
    m_Dirty = true;
}

void CReferenceAnalyzer::Process(const float* x, int n, int stride)
{
    m_SamplesSinceUpdate += n;
    int j = 0;
    while (j < n)
    {
        // Up to the next frame completion, so that frames are folded in time order.
        int chunk = n - j;
        // With N = 8192 and positions 0 and -4096, a long input is cut first at 8192 samples,
        // where frame 0 completes, then 4096 later, where frame 1 does. Positions stay below N
        // between chunks, so a chunk is never empty.
        for (int k = 0; k < m_Analyzers; ++k)
            chunk = std::min(chunk, m_N - m_Positions[k]);
        for (int k = 0; k < m_Analyzers; ++k)
        {
            int p = m_Positions[k];
            int count = chunk;
            const float* source = x + static_cast<long>(j) * stride;
            if (p < 0)
            {
                const int skip = std::min(-p, count);
                p += skip;
                count -= skip;
                source += static_cast<long>(skip) * stride;
            }
            double* frame = m_Frames[k] + p;
            const double* window = m_Window.data() + p;
            if (stride == 1)
                for (int i = 0; i < count; ++i)
                    frame[i] = static_cast<double>(source[i]) * window[i];
            else
                for (int i = 0; i < count; ++i)
                    frame[i] =
                        static_cast<double>(source[static_cast<long>(i) * stride]) * window[i];
            p += count;
            if (p == m_N)
            {
                Analyze(m_Frames[k]);
                p = 0;
            }
            m_Positions[k] = p;
        }
        j += chunk;
    }
}

void CReferenceAnalyzer::Analyze(double* frame)
{
    m_Dirty = true;
    // The plan was made on frame 0 but runs on any frame; FFTW requires the same alignment for
    // that, which fftw_malloc provides.
    fftw_execute_dft_r2c(m_Plan, frame, m_SpectrumOut);
    const int bins = std::min(m_N / 2 + 1, m_Points);
    for (int i = 0; i < bins; ++i)
    {
        const double re = m_SpectrumOut[i][0];
        const double im = m_SpectrumOut[i][1];
        const float squares = static_cast<float>(re * re + im * im);
        const float power = static_cast<float>(static_cast<double>(squares) * m_PowerScale);
        const float s = m_Spectrum[i];
        // The factor is the share of the old gap that remains: from s = 1 to power = 0 with c =
        // 0.1, the result is 0.1.
        const float c = power < s ? m_Release : m_Attack;
        float smoothed = (s - power) * c + power;
        // A NaN or infinity would otherwise stay in this recursion for good. Denormals go to zero
        // too, so Level meets only zero or normal values.
        if (std::fpclassify(smoothed) != FP_NORMAL)
            smoothed = 0.0f;
        m_Spectrum[i] = smoothed;
    }
}

void CReferenceAnalyzer::UpdateCurves()
{
    // Samples keep adding up across skipped refreshes, so the next rebuild applies the whole peak
    // fall.
    if (!m_Dirty)
        return;
    m_Dirty = false;
    if (m_Minimal)
    {
        UpdateCurvesMinimal();
        return;
    }
    const float floor = kFloor;
    float threshold = 1e-12f;
    threshold = std::max(threshold, m_AbsoluteThreshold);
    float loudest = 1e-12f;
    for (int i = 0; i < m_Points; ++i)
        loudest = std::max(loudest, m_Spectrum[i]);
    const double loudestdB = 10.0 * std::log10(static_cast<double>(loudest));
    // The relative threshold is a share of the dB range above the floor: loudest -20 dB at 50 %
    // gives -120 + 100 * 0.5 = -70 dB.
    const double relativedB = floor + (loudestdB - floor) * m_RelativeThreshold;
    threshold = std::max(threshold, static_cast<float>(std::pow(10.0, relativedB / 10.0)));

    const float fall = static_cast<float>(m_SamplesSinceUpdate) * m_PeakFall;
    const float weight = static_cast<float>(m_AverageCount);
    const float scale = 1.0f / static_cast<float>(m_AverageCount + 1.0);
    for (int i = 0; i < m_Points; ++i)
    {
        float p = m_Spectrum[i] * m_OffsetGain;
        // Bin 0 has no usable slope factor: zero to a negative power is infinite, and to a
        // positive one zero.
        if (i > 0 && m_SlopeExponent != 0.0f)
            p = static_cast<float>(p * m_SlopeFactors[i]);
        const float v =
            p >= threshold ? static_cast<float>(10.0 * std::log10(static_cast<double>(p))) : floor;
        m_Peak[i] = std::max(m_Peak[i] - fall, v);
        // Running mean over rebuilds: a mean of -60 after 3 and a new -40 give (3 * -60 - 40) / 4
        // = -55. At count 0 the initial floor has no weight.
        m_Average[i] = (weight * m_Average[i] + v) * scale;
        m_Instant[i] = v;
    }
    m_SamplesSinceUpdate = 0;
    ++m_AverageCount;
}

namespace
{
// 10 log10 p for a positive normal float, to about a float rounding: p = 2^e m with m in
// [sqrt(1/2), sqrt(2)), ln m from the rational series in s = (m - 1) / (m + 1). Plain float
// arithmetic, no table, no branch: the refresh loop below is vector code.
inline float Level(float p)
{
    uint32_t bits;
    std::memcpy(&bits, &p, sizeof(bits));
    // The constant is the bit pattern of sqrt(1/2), and the shift must be arithmetic so that e
    // rounds down. For p = 8, e = 3 and m = 1; for p = 0.5, e = -1 and m = 1.
    const int32_t e = static_cast<int32_t>(bits - 0x3F3504F3u) >> 23;
    const uint32_t mantissaBits = bits - (static_cast<uint32_t>(e) << 23);
    float m;
    std::memcpy(&m, &mantissaBits, sizeof(m));
    const float f = m - 1.0f;
    const float s = f / (2.0f + f);
    const float z = s * s;
    const float w = z * z;
    const float r =
        z * (0.66666662693f + w * 0.28498786688f) + w * (0.40000972152f + w * 0.24279078841f);
    const float h = 0.5f * f * f;
    // The large term f is kept apart from the small correction to limit rounding near m = 1, where
    // the result is exactly 0.
    const float ln = f - (h - s * (h + r));
    return static_cast<float>(e) * 3.0102999566f + ln * 4.3429448190f;
}

// c ? a : b without a branch (so that the division above stays in the vector loop).
inline float Select(bool c, float a, float b)
{
    uint32_t x;
    uint32_t y;
    std::memcpy(&x, &a, sizeof(x));
    std::memcpy(&y, &b, sizeof(y));
    // All ones when c holds, which passes the bits of a; otherwise zero, which passes those of b.
    const uint32_t mask = 0u - (c ? 1u : 0u);
    const uint32_t bits = (x & mask) | (y & ~mask);
    float v;
    std::memcpy(&v, &bits, sizeof(v));
    return v;
}
} // namespace

void CReferenceAnalyzer::UpdateCurvesMinimal()
{
    const float floor = kFloor;
    const float threshold = std::max(1e-12f, m_AbsoluteThreshold);
    const float fall = static_cast<float>(m_SamplesSinceUpdate) * m_PeakFall;
    const float weight = static_cast<float>(m_AverageCount);
    const float scale = 1.0f / static_cast<float>(m_AverageCount + 1.0);
    const float* spectrum = m_Spectrum.data();
    float* instant = m_Instant.data();
    float* peak = m_Peak.data();
    float* average = m_Average.data();
    for (int i = 0; i < m_Points; ++i)
    {
        const float p = spectrum[i];
        // Level runs for every point, even an empty one: for p = 0 it yields a finite -382 or so,
        // which Select replaces with the floor because the threshold is at least 1e-12.
        const float v = Select(p >= threshold, Level(p), floor);
        const float held = peak[i] - fall;
        peak[i] = v > held ? v : held;
        average[i] = (weight * average[i] + v) * scale;
        instant[i] = v;
    }
    // The same bookkeeping as in the full pass; peak fall and average weight depend on both being
    // updated once per rebuild.
    m_SamplesSinceUpdate = 0;
    ++m_AverageCount;
}

} // namespace Bench
