#include "ReferenceAnalyzer.h"

#include <algorithm>
#include <cmath>

namespace Bench
{

constexpr float CReferenceAnalyzer::kFloor;

CReferenceAnalyzer::CReferenceAnalyzer()
    : m_n(0), m_analyzers(0), m_points(0), m_attack(0.0f), m_release(0.0f),
      m_absoluteThreshold(0.0f), m_relativeThreshold(0.0f), m_slopeExponent(0.0f),
      m_offsetGain(1.0f), m_peakFall(0.0f), m_powerScale(0.0), m_samplesSinceUpdate(0),
      m_averageCount(0), m_dirty(true), m_spectrumOut(nullptr), m_plan(nullptr)
{
}

CReferenceAnalyzer::~CReferenceAnalyzer()
{
    Free();
}

void CReferenceAnalyzer::Free()
{
    if (m_plan != nullptr)
        fftw_destroy_plan(m_plan);
    m_plan = nullptr;
    for (double* frame : m_frames)
        fftw_free(frame);
    m_frames.clear();
    fftw_free(m_spectrumOut);
    m_spectrumOut = nullptr;
}

void CReferenceAnalyzer::Setup(double fs, const float* v)
{
    Free();
    const double ln10 = std::log(10.0);

    // Frame length and the number of staggered frames (float arithmetic, as the analyzer).
    m_n = 1 << (static_cast<int>(v[kPrecision]) + 4);
    float a = static_cast<float>(m_n) / (static_cast<float>(fs) / (v[kSpeed] * 0.095f + 1.0f));
    a = std::max(a, 1.0f);
    m_analyzers = static_cast<int>(a + 0.5f);

    // Attack and release: after half the time the gap has shrunk to a tenth.
    const float attackSamples = static_cast<float>(static_cast<double>(v[kAttack] * 0.001f) * fs);
    const float releaseSamples = static_cast<float>(static_cast<double>(v[kRelease] * 0.001f) * fs);
    const float nA = static_cast<float>(m_analyzers);
    const float releaseDivisor = releaseSamples * 0.5f * nA;
    const float attackDivisor = nA * attackSamples * 0.5f;
    m_release =
        releaseSamples == 0.0f
            ? 0.0f
            : static_cast<float>(std::exp(m_n * -ln10 / static_cast<double>(releaseDivisor)));
    m_attack = attackSamples == 0.0f
                   ? 0.0f
                   : static_cast<float>(std::exp(m_n * -ln10 / static_cast<double>(attackDivisor)));

    m_points = static_cast<int>(std::trunc(m_n * static_cast<double>(22000.0f) / fs + 0.5)) + 1;

    m_absoluteThreshold = static_cast<float>(std::pow(10.0, v[kAbsThreshold] / 10.0));
    m_relativeThreshold = v[kRelThreshold] * 0.01f;
    m_slopeExponent = static_cast<float>(v[kSlope] * ln10 / (std::log(2.0) * 10.0));
    m_offsetGain = static_cast<float>(std::pow(10.0, v[kOffset] / 10.0));
    m_peakFall = static_cast<float>(v[kPeakReset] / fs);

    // Hann window over N - 1; the normaliser is N.
    m_window.resize(m_n);
    for (int i = 0; i < m_n; ++i)
        m_window[i] = 0.5 - 0.5 * std::cos(i * 2.0 * 3.14159265358979323846 / (m_n - 1));
    m_powerScale = 4.0 / (static_cast<double>(m_n) * m_n);

    m_frames.resize(m_analyzers);
    m_positions.resize(m_analyzers);
    for (int k = 0; k < m_analyzers; ++k)
    {
        m_frames[k] = static_cast<double*>(fftw_malloc(sizeof(double) * m_n));
        std::fill(m_frames[k], m_frames[k] + m_n, 0.0);
        m_positions[k] = -static_cast<int>(static_cast<long long>(k) * m_n / m_analyzers);
    }
    m_spectrumOut = static_cast<fftw_complex*>(fftw_malloc(sizeof(fftw_complex) * (m_n / 2 + 1)));
    m_plan = fftw_plan_dft_r2c_1d(m_n, m_frames[0], m_spectrumOut, FFTW_ESTIMATE);

    m_spectrum.assign(m_points, 0.0f);
    m_slopeFactors.resize(m_points);
    for (int i = 0; i < m_points; ++i)
        m_slopeFactors[i] = std::pow(static_cast<double>(i), static_cast<double>(m_slopeExponent));
    m_instant.assign(m_points, kFloor);
    m_peak.assign(m_points, kFloor);
    m_average.assign(m_points, kFloor);
    m_samplesSinceUpdate = 0;
    m_averageCount = 0;
    m_dirty = true;
}

void CReferenceAnalyzer::Process(const float* x, int n, int stride)
{
    m_samplesSinceUpdate += n;
    int j = 0;
    while (j < n)
    {
        // Up to the next frame completion, so that frames are folded in time order.
        int chunk = n - j;
        for (int k = 0; k < m_analyzers; ++k)
            chunk = std::min(chunk, m_n - m_positions[k]);
        for (int k = 0; k < m_analyzers; ++k)
        {
            int p = m_positions[k];
            int count = chunk;
            const float* source = x + static_cast<long>(j) * stride;
            if (p < 0)
            {
                const int skip = std::min(-p, count);
                p += skip;
                count -= skip;
                source += static_cast<long>(skip) * stride;
            }
            double* frame = m_frames[k] + p;
            const double* window = m_window.data() + p;
            if (stride == 1)
                for (int i = 0; i < count; ++i)
                    frame[i] = static_cast<double>(source[i]) * window[i];
            else
                for (int i = 0; i < count; ++i)
                    frame[i] =
                        static_cast<double>(source[static_cast<long>(i) * stride]) * window[i];
            p += count;
            if (p == m_n)
            {
                Analyze(m_frames[k]);
                p = 0;
            }
            m_positions[k] = p;
        }
        j += chunk;
    }
}

void CReferenceAnalyzer::Analyze(double* frame)
{
    m_dirty = true;
    fftw_execute_dft_r2c(m_plan, frame, m_spectrumOut);
    const int bins = std::min(m_n / 2 + 1, m_points);
    for (int i = 0; i < bins; ++i)
    {
        const double re = m_spectrumOut[i][0];
        const double im = m_spectrumOut[i][1];
        const float squares = static_cast<float>(re * re + im * im);
        const float power = static_cast<float>(static_cast<double>(squares) * m_powerScale);
        const float s = m_spectrum[i];
        const float c = power < s ? m_release : m_attack;
        float smoothed = (s - power) * c + power;
        if (std::fpclassify(smoothed) != FP_NORMAL)
            smoothed = 0.0f;
        m_spectrum[i] = smoothed;
    }
}

void CReferenceAnalyzer::UpdateCurves()
{
    if (!m_dirty)
        return;
    m_dirty = false;
    const float floor = kFloor;
    float threshold = 1e-12f;
    threshold = std::max(threshold, m_absoluteThreshold);
    float loudest = 1e-12f;
    for (int i = 0; i < m_points; ++i)
        loudest = std::max(loudest, m_spectrum[i]);
    const double loudestdB = 10.0 * std::log10(static_cast<double>(loudest));
    const double relativedB = floor + (loudestdB - floor) * m_relativeThreshold;
    threshold = std::max(threshold, static_cast<float>(std::pow(10.0, relativedB / 10.0)));

    const float fall = static_cast<float>(m_samplesSinceUpdate) * m_peakFall;
    const float weight = static_cast<float>(m_averageCount);
    const float scale = 1.0f / static_cast<float>(m_averageCount + 1.0);
    for (int i = 0; i < m_points; ++i)
    {
        float p = m_spectrum[i] * m_offsetGain;
        if (i > 0 && m_slopeExponent != 0.0f)
            p = static_cast<float>(p * m_slopeFactors[i]);
        const float v =
            p >= threshold ? static_cast<float>(10.0 * std::log10(static_cast<double>(p))) : floor;
        m_peak[i] = std::max(m_peak[i] - fall, v);
        m_average[i] = (weight * m_average[i] + v) * scale;
        m_instant[i] = v;
    }
    m_samplesSinceUpdate = 0;
    ++m_averageCount;
}

} // namespace Bench
