#pragma once
// A reference spectrum analyzer on FFTW, written straight from the analyzer's formulas: nA
// staggered Hann-windowed frames of N samples, a power spectrum smoothed per frame with attack
// and release, and at each output refresh the instant, peak-hold and average curves in dB.
// It is what an engineer would write with FFTW at hand: plain arrays, the frames filled by
// whole runs of samples, one out-of-place real-to-complex plan. The frame phase is 0.
//
// Made minimal, it is the limit reference of the speed rows: FFTW's best plan (PATIENT, planned
// once per size and process), the same window and smoothing, and at a refresh after a new frame
// one vectorised pass that writes the three curves in dB (a float logarithm good to about a
// rounding) with the floor as the only threshold (the slope, offset and relative threshold
// are left out; the speed rows run with them off).
//
// Threads: the benchmark's thread only.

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

    explicit CReferenceAnalyzer(bool minimal = false);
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
    // The next UpdateCurves rebuilds the curves even without a new frame (to time a refresh).
    void MarkDirty() { m_Dirty = true; }

    int GetFFTSize() const { return m_N; }
    int GetAnalyzersCount() const { return m_Analyzers; }
    int GetPointsCount() const { return m_Points; }
    float GetFloor() const { return kFloor; }
    const std::vector<float>& GetInstant() const { return m_Instant; }
    const std::vector<float>& GetPeak() const { return m_Peak; }
    const std::vector<float>& GetAverage() const { return m_Average; }

private:
    static constexpr float kFloor = -120.0f;

    void Free();
    void Analyze(double* frame);

    void UpdateCurvesMinimal();

    bool m_Minimal;
    int m_N;
    int m_Analyzers;
    int m_Points;
    float m_Attack;
    float m_Release;
    float m_AbsoluteThreshold;
    float m_RelativeThreshold;
    float m_SlopeExponent;
    float m_OffsetGain;
    float m_PeakFall;
    double m_PowerScale;
    int m_SamplesSinceUpdate;
    int m_AverageCount;
    bool m_Dirty;

    std::vector<double*> m_Frames; // fftw_malloc'ed, N each
    std::vector<int> m_Positions;
    std::vector<double> m_Window;
    fftw_complex* m_SpectrumOut;
    fftw_plan m_Plan;
    std::vector<float> m_Spectrum;
    std::vector<double> m_SlopeFactors;
    std::vector<float> m_Instant;
    std::vector<float> m_Peak;
    std::vector<float> m_Average;
};

} // namespace Bench
