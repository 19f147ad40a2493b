#pragma once
// The mono spectrum analyzer filter: 20 input parameters, 9 output values (centre, minimum and
// maximum frequency, the same as pitches, and the pitches through the user's transpose
// settings) and 3 output curves (instant, peak-hold and average spectrum in dB over Hz).
//
// Parameter values from the host, presets, automation or MIDI are brought into each
// parameter's range before use (a NaN takes the default), so no value can ask the engine for
// an impossible frame size or analyzer count.
//
// Threads: one thread at a time: the host's audio thread while blocks are processed, the main
// thread while the filter is initialised or its settings change between blocks. Nothing is locked.

#include "PluginsFilters/FFTAnalyzer.h"
#include "Zephal/Audio/DSP/BaseCoreDSPFilter.h"
#include "Zephal/Containers/ValueVector.h"
#include "Zephal/Math/EnvelopeTransformFunction.h"
#include "Zephal/Math/LUTFunction.h"

#include <cstdint>

namespace PluginsFilters
{

// The highest pitch the analyzer reports: the integer part of 12 log2(22000 / 440) + 69.5.
extern const float MaximumPitch;

class CQuorvanePro : public Zephal::Audio::DSP::CBaseCoreDSPFilter
{
public:
    typedef Zephal::Audio::DSP::Algorithm::TFFTAnalyzer<float, float,
                                                        Zephal::Math::CConstrainedSplineLookupTable>
        CEngine;
    typedef Zephal::Audio::DSP::Algorithm::CEnvelopeTransformFunction CPitchTransform;

    // Input parameters, in the order of the input infos.
    enum EInput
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
        kResetPeak,
        kResetAverage,
        kCenterPitchReverse,
        kCenterPitchAmount,
        kCenterPitchOffset,
        kMinPitchReverse,
        kMinPitchAmount,
        kMinPitchOffset,
        kMaxPitchReverse,
        kMaxPitchAmount,
        kMaxPitchOffset,
        kInputsCount
    };

    // Output values, in the order of the output infos.
    enum EOutput
    {
        kCenterFreq = 0,
        kMinFreq,
        kMaxFreq,
        kCenterPitch,
        kMinPitch,
        kMaxPitch,
        kTransCenterPitch,
        kTransMinPitch,
        kTransMaxPitch,
        kOutputsCount
    };

    enum ECurve
    {
        kInstantSpectrum = 0,
        kMaxSpectrum,
        kAverageSpectrum,
        kCurvesCount
    };

    // The highest frequency the spectrum shows, in Hz.
    static const float kMaxFrequency;

    CQuorvanePro();
    // Copies the description records, dirty flags, output values and reset states; the engine
    // and the pitch transforms start empty until the next Initialize (the sample rate is kept,
    // so the next UpdateParameters already sizes the engine). A new frame phase is drawn.
    CQuorvanePro(const CQuorvanePro& other);
    CQuorvanePro& operator=(const CQuorvanePro&) = delete;
    ~CQuorvanePro() override;

    IFilter* Clone() const override;
    const Zephal::DataModel::Objects::IConstProductInfo& GetProductInfo() const override;
    // Ignored before Initialize. Values are clamped to their parameter's range (NaN gives the
    // default); a vector shorter than the parameter list gives the defaults for the rest.
    void UpdateParameters(const Zephal::Audio::DSP::IConstParamsValues& values) override;
    const Zephal::Audio::DSP::IProcessInfo& GetProcessInfo() const override;
    int32_t GetTailSamples() const override;
    const Zephal::Audio::DSP::IParamsValues& GetOutputParamValues() const override;
    const ICurves& GetOutputCurves() const override;
    IDirtyFlags& GetOutputCurvesDirty() override;
    // Passed to the engine: while nobody shows the curves, a refresh computes the output values
    // alone.
    void SetOutputCurvesWanted(bool wanted) override { m_Engine.SetCurvesWanted(wanted); }

    // The output values and the curves' flags as their own classes, for the stereo analyzer
    // (the same objects GetOutputParamValues and GetOutputCurvesDirty give).
    const Zephal::Audio::DSP::CParamsValues& GetOutputValues() const { return m_OutputValues; }
    CDirtyFlags& GetOutputCurvesDirtyFlags() { return m_OutputCurvesDirty; }

    // The engine, for the stereo analyzer and for tests.
    CEngine& GetEngine() { return m_Engine; }
    const CEngine& GetEngine() const { return m_Engine; }

    // The offset of the analysis frames, as a fraction of a frame in [0, 1]; drawn at random
    // at construction. It takes effect at the next frame-size change or Initialize; tests fix
    // it to 0 so that frame timing is deterministic.
    void SetFramePhase(float phase) { m_Engine.SetPhase(phase); }

    const CPitchTransform& GetPitchTransform(int k) const { return m_PitchTransforms[k]; }

    // The frame length of a precision (in range) and the analyzer count of a frame length at a
    // rate and speed (in range), both as the parameters set them.
    static int FrameSize(float precision);
    static int AnalyzersCount(double sampleRate, int frameSize, float speed);

    // The pitch (MIDI note number, A4 = 440 Hz = 69) of a frequency, limited to
    // [0, MaximumPitch]; a frequency without a pitch (0, negative, NaN) gives 0.
    static float FrequencyToPitch(float frequency);

    // The process-wide description tables every analyzer copies.
    static const CParamInfos& GetInputParamInfosTable();
    static const CParamInfos& GetOutputParamInfosTable();
    static const CCurveInfos& GetOutputCurveInfosTable();

protected:
    void UpdateOutputParams() override;
    void UpdateOutputCurves() override;
    void OnInitialize(bool& resetParameters) override;
    void Reset() override;
    void ProcessBlock(const Zephal::Audio::DSP::IAudioStreams* inputs,
                      Zephal::Audio::DSP::IAudioStreams* outputs, int32_t samplesCount,
                      const Zephal::Audio::DSP::IParamsVariations* variations) override;

private:
    void CopyTables();
    // Points the curves at the engine's tables, sets the frequencies to 10 Hz and draws a new
    // frame phase.
    void InitOutputs();
    void ApplyParameters(const float* v);

    CEngine m_Engine;
    Zephal::Containers::TPointersValueVector<Zephal::Math::IFunction> m_OutputCurves;
    CDirtyFlags m_OutputCurvesDirty;
    Zephal::Audio::DSP::CParamsValues m_OutputValues;
    bool m_ResetAverageState;
    bool m_ResetPeakState;
    CPitchTransform m_PitchTransforms[3];
    // The last values applied (after clamping), re-applied when Initialize keeps the parameters
    // so that a new sample rate reaches the engine.
    float m_LastValues[kInputsCount];
    bool m_HasValues;
    // What the pitch outputs were last computed from: the bits of each frequency, and whether
    // the pitch transforms may have changed since. The same bits through the same transform
    // give the same pitches, so an unchanged frequency keeps its three values as they are.
    uint32_t m_PitchSources[3];
    bool m_PitchesStale;
};

} // namespace PluginsFilters
