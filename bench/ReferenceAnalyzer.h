#pragma once
// A reference spectrum analyzer on FFTW, written straight from the analyzer's formulas: nA
// staggered Hann-windowed frames of N samples, a power spectrum smoothed per frame with attack
// and release, and at each output refresh the instant, peak-hold and average curves in dB.
// It is what an engineer would write with FFTW at hand: plain arrays, the frames filled by
// whole runs of samples, one out-of-place real-to-complex plan. The frame phase is 0.

#include <fftw3.h>

#include <vector>

namespace Bench
{

class CReferenceAnalyzer
{
public:
    // The analyzer's 20 input parameters, in the order of its parameter list.
    enum
    {
        kPrecision = 0,
        kSpeed,
        kAttack,
        kRelease,
        kPeakReset,
        kAbsThreshold,
        kRelThreshold,
        kSlope,
        kOffset,
        kParamsCount = 20
    };

    CReferenceAnalyzer();
    ~CReferenceAnalyzer();
    CReferenceAnalyzer(const CReferenceAnalyzer&) = delete;
    CReferenceAnalyzer& operator=(const CReferenceAnalyzer&) = delete;

    // Sizes everything for the sample rate and the parameter values (in range), clears the
    // spectrum, sets the curves to the floor and restarts the frames.
    void Setup(double sampleRate, const float* params);

    // n samples read at the given stride.
    void Process(const float* x, int n, int stride);

    // The output refresh: rebuilds the three curves when a frame completed since the last
    // refresh (a refresh without a new frame changes nothing, not even the peak fall or the
    // average count).
    void UpdateCurves();

    int GetFFTSize() const { return m_n; }
    int GetAnalyzersCount() const { return m_analyzers; }
    int GetPointsCount() const { return m_points; }
    float GetFloor() const { return kFloor; }
    const std::vector<float>& GetInstant() const { return m_instant; }
    const std::vector<float>& GetPeak() const { return m_peak; }
    const std::vector<float>& GetAverage() const { return m_average; }

private:
    static constexpr float kFloor = -120.0f;

    void Free();
    void Analyze(double* frame);

    int m_n;
    int m_analyzers;
    int m_points;
    float m_attack;
    float m_release;
    float m_absoluteThreshold;
    float m_relativeThreshold;
    float m_slopeExponent;
    float m_offsetGain;
    float m_peakFall;
    double m_powerScale;
    int m_samplesSinceUpdate;
    int m_averageCount;
    bool m_dirty;

    std::vector<double*> m_frames; // fftw_malloc'ed, N each
    std::vector<int> m_positions;
    std::vector<double> m_window;
    fftw_complex* m_spectrumOut;
    fftw_plan m_plan;
    std::vector<float> m_spectrum;
    std::vector<double> m_slopeFactors;
    std::vector<float> m_instant;
    std::vector<float> m_peak;
    std::vector<float> m_average;
};

} // namespace Bench
