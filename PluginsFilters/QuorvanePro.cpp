/*
 * Turns one channel of audio into frequency readings, pitches and spectrum curves by driving an
 * FFT engine. Process-wide tables describe the parameters, outputs and curves; each instance
 * copies them but takes its input limits from the shared ones. UpdateParameters clamps incoming
 * values and ApplyParameters converts them to engine units, which needs a valid sample rate, so
 * calls before initialization change nothing. Audio goes straight to the engine in ProcessBlock,
 * and the UpdateOutput methods later pull results out of it. The curve outputs are pointers into
 * the instance's own engine, so they are set again for each copy.
 */
#include "PluginsFilters/QuorvanePro.h"

#include "Zephal/Audio/DSP/ProcessInfo.h"
#include "Zephal/Core/Random.h"
#include "Zephal/CoreUtilities/ProductInfo.h"
#include "Zephal/DataModel/Objects/ParamValueToText.h"
#include "Zephal/Math/FunctionsLibrary.h"

#include <cmath>
#include <cstring>

namespace PluginsFilters
{

using Zephal::Audio::DSP::CParamsValues;
using Zephal::Audio::DSP::IConstParamsValues;
using Zephal::DataModel::Objects::CCurveInfo;
using Zephal::DataModel::Objects::CEnumToText;
using Zephal::DataModel::Objects::CParamInfo;
using Zephal::DataModel::Objects::CParamValueToText;
using Zephal::DataModel::Objects::IConstParamInfo;
using Zephal::DataModel::Objects::IsOn;
using Zephal::Math::FunctionsLibrary::FromdB;

namespace
{

// Adding 69.5 rather than 69 makes the integer cast round to the nearest note. For 22000 Hz, 12 *
// log2(50) is about 67.73, the sum is 137.23 and the result is 137, just above the unrounded pitch
// of 136.73.
float ComputeMaximumPitch()
{
    return static_cast<float>(
        static_cast<int>(12.0 * std::log(22000.0 / 440.0) / std::log(2.0) + 69.5));
}

CParamValueToText* NewNumberText(const char* format)
{
    return new CParamValueToText(format, false, "{value}");
}

struct SInputRow
{
    const char* name;
    int type;
    float min;
    float max;
    float defaultValue;
    const char* unit;
    const char* format; // null: the "Off;On" switch
};

// Rows are found by EInput value, so their order must match that enum. A new enum entry without a
// row still compiles, but leaves a zeroed row with a null name, and its null format would select
// the switch text.
const SInputRow kInputRows[CQuorvanePro::kInputsCount] = {
    {"Precision", IConstParamInfo::kInteger, 1.0f, 10.0f, 7.0f, "", "%.0f"},
    {"Speed", IConstParamInfo::kReal, 0.0f, 200.0f, 100.0f, "%", "%.0f"},
    {"Attack", IConstParamInfo::kReal, 0.0f, 5000.0f, 0.0f, "ms", "%.1f"},
    {"Release", IConstParamInfo::kReal, 0.0f, 5000.0f, 300.0f, "ms", "%.1f"},
    {"Peak Reset", IConstParamInfo::kReal, 0.0f, 60.0f, 0.0f, "dB/s", "%.1f"},
    {"Abs Threshold", IConstParamInfo::kReal, -120.0f, 0.0f, -120.0f, "dB", "%+.1f"},
    {"Rel Threshold", IConstParamInfo::kReal, 0.0f, 100.0f, 0.0f, "%", "%.0f"},
    {"Slope", IConstParamInfo::kReal, -10.0f, 10.0f, 0.0f, "dB/Oct", "%+.1f"},
    {"Offset", IConstParamInfo::kReal, -40.0f, 40.0f, 0.0f, "dB", "%+.1f"},
    {"Reset Peak", IConstParamInfo::kButton, 0.0f, 1.0f, 0.0f, "", "%.0f"},
    {"Reset Average", IConstParamInfo::kButton, 0.0f, 1.0f, 0.0f, "", "%.0f"},
    {"Center Pitch Reverse", IConstParamInfo::kBoolean, 0.0f, 1.0f, 0.0f, "", nullptr},
    {"Center Pitch Amount ", IConstParamInfo::kReal, 0.0f, 400.0f, 100.0f, "%", "%.0f"},
    {"Center Pitch Offset", IConstParamInfo::kReal, -200.0f, 200.0f, 0.0f, "%", "%+.0f"},
    {"Min Pitch Reverse", IConstParamInfo::kBoolean, 0.0f, 1.0f, 0.0f, "", nullptr},
    {"Min Pitch Amount ", IConstParamInfo::kReal, 0.0f, 400.0f, 100.0f, "%", "%.0f"},
    {"Min Pitch Offset", IConstParamInfo::kReal, -200.0f, 200.0f, 0.0f, "%", "%+.0f"},
    {"Max Pitch Reverse", IConstParamInfo::kBoolean, 0.0f, 1.0f, 0.0f, "", nullptr},
    {"Max Pitch Amount ", IConstParamInfo::kReal, 0.0f, 400.0f, 100.0f, "%", "%.0f"},
    {"Max Pitch Offset", IConstParamInfo::kReal, -200.0f, 200.0f, 0.0f, "%", "%+.0f"},
};

// Indexed by EOutput: three frequencies, three pitches, three transposed pitches, each group in
// the order centre, minimum, maximum. UpdateOutputParams relies on the same grouping when it adds
// k to the first entry of a group.
const char* const kOutputNames[CQuorvanePro::kOutputsCount] = {
    "Center Freq",         "Min Freq",         "Max Freq",
    "Center Pitch",        "Min Pitch",        "Max Pitch",
    "Trans. Center Pitch", "Trans. Min Pitch", "Trans. Max Pitch"};

const char* const kCurveNames[CQuorvanePro::kCurvesCount] = {"Instant Spectrum", "Max Spectrum",
                                                             "Average Spectrum"};

// The description tables, built once per process on first use and destroyed at exit.
struct CTables
{
    CQuorvanePro::CParamInfos inputs;
    CQuorvanePro::CParamInfos outputs;
    CQuorvanePro::CCurveInfos curves;

    CTables()
    {
        CQuorvanePro::CParamInfos::ItemVector& in = inputs.GetItems();
        in.SetSize(CQuorvanePro::kInputsCount, true);
        for (int i = 0; i < CQuorvanePro::kInputsCount; ++i)
        {
            const SInputRow& row = kInputRows[i];
            // The two branches create different classes, so one is cast to the shared interface to
            // give the conditional expression a single type.
            Zephal::DataModel::Objects::IParamValueToText* text =
                row.format != nullptr ? static_cast<Zephal::DataModel::Objects::IParamValueToText*>(
                                            NewNumberText(row.format))
                                      : new CEnumToText("Off;On", 0);
            const char* description = i == CQuorvanePro::kPrecision
                                          ? "Precision of the audio to frequencies transform."
                                          : "";
            in[i] = CParamInfo(row.type, row.min, row.max, row.defaultValue, row.name, row.unit,
                               description, text, true);
        }

        // Computed here instead of read from MaximumPitch, because a static object in another
        // source file may ask for the tables before that constant has been initialized.
        const float maximumPitch = ComputeMaximumPitch();
        CQuorvanePro::CParamInfos::ItemVector& out = outputs.GetItems();
        out.SetSize(CQuorvanePro::kOutputsCount, true);
        for (int i = 0; i < CQuorvanePro::kOutputsCount; ++i)
        {
            // The first three outputs are in Hz from 10 to 22000; the other six are pitches from 0
            // to the maximum pitch. OnInitialize takes the limits of the pitch transforms from the
            // last three of these records.
            const bool frequency = i < CQuorvanePro::kCenterPitch;
            out[i] =
                CParamInfo(IConstParamInfo::kReal, frequency ? 10.0f : 0.0f,
                           frequency ? 22000.0f : maximumPitch, frequency ? 10.0f : 0.0f,
                           kOutputNames[i], frequency ? "Hz" : "", "", NewNumberText("%.0f"), true);
        }

        // One pair of axes serves all three curves, so they share the same frequency and level
        // ranges.
        const CParamInfo x(IConstParamInfo::kReal, 10.0f, 22000.0f, 10.0f, "Frequency", "Hz", "");
        const CParamInfo y(IConstParamInfo::kReal, -120.0f, 0.0f, -120.0f, "Gain", "dB", "");
        CQuorvanePro::CCurveInfos::ItemVector& c = curves.GetItems();
        c.SetSize(CQuorvanePro::kCurvesCount, true);
        for (int i = 0; i < CQuorvanePro::kCurvesCount; ++i)
            c[i] = CCurveInfo(kCurveNames[i], "", x, y, nullptr);
    }
};

const CTables& Tables()
{
    // A function-local static is built on the first call, and the language makes that construction
    // happen once even if several threads arrive together.
    static const CTables tables;
    return tables;
}

} // namespace

const float MaximumPitch = ComputeMaximumPitch();

const float CQuorvanePro::kMaxFrequency = 22000.0f;

// -------------------------------------------------------------------------------------------
CQuorvanePro::CQuorvanePro()
    : m_OutputCurves(kCurvesCount), m_OutputValues(kOutputsCount), m_ResetAverageState(false),
      m_ResetPeakState(false), m_HasValues(false), m_PitchSources{0, 0, 0}, m_PitchesStale(true)
{
    std::memset(m_LastValues, 0, sizeof(m_LastValues));
    m_OutputCurvesDirty.GetItems().SetSize(kCurvesCount, true);
    CopyTables();
    InitOutputs();
}

// The curve vector is built new instead of copied, since the source's pointers lead into the
// source's engine. Copying the button states keeps an unchanged button from counting as a change
// on the copy's first update. InitOutputs then overwrites the three copied frequencies, and the
// stale flag makes the next refresh recompute the pitches that go with them.
CQuorvanePro::CQuorvanePro(const CQuorvanePro& other)
    : IFilter(), CBaseCoreDSPFilter(other), m_OutputCurves(kCurvesCount),
      m_OutputValues(other.m_OutputValues), m_ResetAverageState(other.m_ResetAverageState),
      m_ResetPeakState(other.m_ResetPeakState),
      m_HasValues(other.m_HasValues), m_PitchSources{0, 0, 0}, m_PitchesStale(true)
{
    std::memcpy(m_LastValues, other.m_LastValues, sizeof(m_LastValues));
    m_OutputCurvesDirty.GetItems() = other.m_OutputCurvesDirty.GetItems();
    InitOutputs();
}

CQuorvanePro::~CQuorvanePro() {}

void CQuorvanePro::CopyTables()
{
    const CTables& tables = Tables();
    m_InputParamInfos.GetItems() = tables.inputs.GetItems();
    m_OutputParamInfos.GetItems() = tables.outputs.GetItems();
    m_OutputCurveInfos.GetItems() = tables.curves.GetItems();
}

// Both constructors end here, once the engine and the output vectors exist.
void CQuorvanePro::InitOutputs()
{
    m_OutputCurves.SetPointer(kInstantSpectrum, &m_Engine.GetInstant());
    m_OutputCurves.SetPointer(kMaxSpectrum, &m_Engine.GetPeak());
    m_OutputCurves.SetPointer(kAverageSpectrum, &m_Engine.GetAverage());
    m_OutputValues.SetValue(kCenterFreq, 10.0f);
    m_OutputValues.SetValue(kMinFreq, 10.0f);
    m_OutputValues.SetValue(kMaxFreq, 10.0f);
    Zephal::Core::CRandom random;
    random.RandomSeed();
    m_Engine.SetPhase(random.RandomFloat(0.0f, 1.0f));
}

// The copy is returned as a raw pointer from new, so the caller has to delete it.
Zephal::Audio::DSP::IFilter* CQuorvanePro::Clone() const
{
    return new CQuorvanePro(*this);
}

const Zephal::DataModel::Objects::IConstProductInfo& CQuorvanePro::GetProductInfo() const
{
    static const Zephal::DataModel::Objects::CProductInfo info(
        "Quorvane Pro", "1.0", "Copyright (c) Velmora Audio. All rights reserved.",
        "Spectrum Analyzer");
    return info;
}

const Zephal::Audio::DSP::IProcessInfo& CQuorvanePro::GetProcessInfo() const
{
    // One input and no outputs: the filter only listens. TStereoFromMonoFilter doubles these
    // counts, giving two inputs and still no outputs.
    static const Zephal::Audio::DSP::CProcessInfo info(1, 0);
    return info;
}

const CQuorvanePro::CParamInfos& CQuorvanePro::GetInputParamInfosTable()
{
    return Tables().inputs;
}

const CQuorvanePro::CParamInfos& CQuorvanePro::GetOutputParamInfosTable()
{
    return Tables().outputs;
}

const CQuorvanePro::CCurveInfos& CQuorvanePro::GetOutputCurveInfosTable()
{
    return Tables().curves;
}

// -------------------------------------------------------------------------------------------
void CQuorvanePro::UpdateParameters(const IConstParamsValues& values)
{
    // The negated comparison also rejects a NaN rate, and isfinite rejects infinity.
    if (!(m_SampleRate > 0.0) || !std::isfinite(m_SampleRate))
        return;
    // The process-wide records give the ranges: an instance's records can be edited by anyone.
    const CParamInfos::ItemVector& infos = Tables().inputs.GetItems();
    // Indexes from this count upwards are not read from the caller's vector; they take the
    // defaults.
    const int given = values.GetCount();
    float v[kInputsCount];
    for (int i = 0; i < kInputsCount; ++i)
        v[i] = i < given ? Zephal::Audio::DSP::ClampToParamInfo(values.Get(i), infos[i])
                         : infos[i].GetDefault();
    ApplyParameters(v);
}

// Expects kInputsCount values already within range, since it does no clamping of its own. The rate
// is tested again because OnInitialize calls this directly.
void CQuorvanePro::ApplyParameters(const float* v)
{
    if (!(m_SampleRate > 0.0) || !std::isfinite(m_SampleRate))
        return;
    // OnInitialize passes m_LastValues itself, and memcpy must not be given overlapping source and
    // destination.
    if (v != m_LastValues)
        std::memcpy(m_LastValues, v, sizeof(m_LastValues));
    m_HasValues = true;

    const double fs = m_SampleRate;
    const int n = FrameSize(v[kPrecision]);
    const int analyzers = AnalyzersCount(fs, n, v[kSpeed]);
    // Milliseconds become samples: a release of 300 ms at 48000 Hz is 14400 samples.
    const float attack = static_cast<float>(static_cast<double>(v[kAttack] * 0.001f) * fs);
    const float release = static_cast<float>(static_cast<double>(v[kRelease] * 0.001f) * fs);
    m_Engine.Setup(fs, n, attack, release, analyzers, kMaxFrequency);

    // Levels are doubled in dB before conversion, which squares the ratio and so suits a power
    // instead of an amplitude. The offset gain below follows the same rule.
    m_Engine.SetAbsoluteThreshold(FromdB(2.0f * v[kAbsThreshold]));
    m_Engine.SetRelativeThreshold(v[kRelThreshold] * 0.01f);
    // Turns dB per octave into an exponent of frequency for a power. The factor is about 0.3322,
    // so a slope of 3 gives about 0.997, and doubling the frequency multiplies the power by about
    // 1.995, which is 3 dB.
    static const double slopeScale = std::log(10.0) / (std::log(2.0) * 10.0);
    m_Engine.SetSlopeExponent(static_cast<float>(v[kSlope] * slopeScale));
    m_Engine.SetOffsetGain(FromdB(2.0f * v[kOffset]));
    // Dividing dB per second by the sample rate gives the fall in dB per sample.
    m_Engine.SetPeakFall(static_cast<float>(v[kPeakReset] / fs));

    // On/off settings are read by the rule every parameter is read by (Objects::IsOn).
    const CParamInfos::ItemVector& infos = Tables().inputs.GetItems();
    // Any change of a button, press or release, restarts what it resets.
    const bool resetPeak = IsOn(v[kResetPeak], infos[kResetPeak]);
    // The stored state is what limits a reset to one per change; without it, each parameter update
    // with the button held would clear the peaks again.
    if (resetPeak != m_ResetPeakState)
    {
        m_ResetPeakState = resetPeak;
        m_Engine.ResetPeak();
    }
    const bool resetAverage = IsOn(v[kResetAverage], infos[kResetAverage]);
    if (resetAverage != m_ResetAverageState)
    {
        m_ResetAverageState = resetAverage;
        m_Engine.ResetAverage();
    }

    // The pitch settings lie in the enum as three consecutive triples of reverse, amount and
    // offset, so a step of 3 reaches the next one. Percentages become factors: 100 % is 1.0.
    for (int k = 0; k < 3; ++k)
    {
        CPitchTransform& transform = m_PitchTransforms[k];
        transform.reverse =
            IsOn(v[kCenterPitchReverse + 3 * k], infos[kCenterPitchReverse + 3 * k]);
        transform.amount = v[kCenterPitchAmount + 3 * k] * 0.01f;
        transform.offset = v[kCenterPitchOffset + 3 * k] * 0.01f;
    }
    // The transforms may now differ, so pitches must be recomputed even where the frequency stayed
    // the same.
    m_PitchesStale = true;
}

// The result is a power of two: precision 1 gives 32 samples, 7 gives 2048 and 10 gives 16384. The
// cast drops any fraction, so 7.9 still gives 2048.
int CQuorvanePro::FrameSize(float precision)
{
    return 1 << (static_cast<int>(precision) + 4);
}

// Divides the frame length by a step of sampleRate / (speed * 0.095 + 1) samples. At 44100 Hz and
// speed 100 the step is 4200: a frame of 2048 gives 0.49, raised to 1, while 16384 gives 3.9,
// rounded to 4.
int CQuorvanePro::AnalyzersCount(double sampleRate, int frameSize, float speed)
{
    float a =
        static_cast<float>(frameSize) / (static_cast<float>(sampleRate) / (speed * 0.095f + 1.0f));
    // Written so that NaN also becomes 1. Both limits are applied while the value is still a
    // float, because converting an out-of-range float to int is undefined.
    if (!(a > 1.0f))
        a = 1.0f;
    if (a > static_cast<float>(CEngine::kMaxAnalyzers))
        a = static_cast<float>(CEngine::kMaxAnalyzers);
    return static_cast<int>(a + 0.5f);
}

void CQuorvanePro::OnInitialize(bool& resetParameters)
{
    // Everything any setting can ask of the engine at this rate is made here, off the audio
    // thread: the largest frame (the highest precision) with the most analyzers it can take
    // (the highest speed; both grow with either), and the points of that frame.
    if (m_SampleRate > 0.0 && std::isfinite(m_SampleRate))
    {
        const CParamInfos::ItemVector& infos = Tables().inputs.GetItems();
        const int largest = FrameSize(infos[kPrecision].GetMax());
        // Has to come before ApplyParameters below, whose Setup call then asks for no more than
        // this reserve.
        m_Engine.Reserve(m_SampleRate, largest,
                         AnalyzersCount(m_SampleRate, largest, infos[kSpeed].GetMax()),
                         kMaxFrequency);
    }
    for (int k = 0; k < 3; ++k)
    {
        const IConstParamInfo* info = m_OutputParamInfos.Get(kTransCenterPitch + k);
        m_PitchTransforms[k].min = info->GetMin();
        m_PitchTransforms[k].max = info->GetMax();
    }
    m_PitchesStale = true;
    // Parameters kept across a new sample rate still have to reach the engine at that rate.
    if (!resetParameters && m_HasValues)
        ApplyParameters(m_LastValues);
}

void CQuorvanePro::Reset()
{
    m_Engine.Reset();
}

// Parameters are updated before the engine runs, so the block's samples are analyzed with the new
// settings. Only the first variation is applied here; the whole list still goes to the engine. A
// block without an input stream returns before its variations are read.
void CQuorvanePro::ProcessBlock(const Zephal::Audio::DSP::IAudioStreams* inputs,
                                Zephal::Audio::DSP::IAudioStreams* outputs, int32_t samplesCount,
                                const Zephal::Audio::DSP::IParamsVariations* variations)
{
    if (inputs == nullptr || inputs->GetCount() < 1)
        return;
    if (variations != nullptr && variations->GetCount() > 0)
        UpdateParameters(variations->Get(0));
    m_Engine.ProcessBlock(inputs, outputs, samplesCount, variations);
}

int32_t CQuorvanePro::GetTailSamples() const
{
    return m_Engine.GetTailSamples();
}

// -------------------------------------------------------------------------------------------
float CQuorvanePro::FrequencyToPitch(float frequency)
{
    static const double semitones = 12.0 / std::log(2.0);
    // The constant is 1 / 440, so 440 Hz gives a logarithm of 0 and pitch 69, and 880 Hz gives 81.
    const float ratio = frequency * 0.0022727272f;
    float pitch = static_cast<float>(std::log(static_cast<double>(ratio)) * semitones + 69.0);
    // Catches the minus infinity from a frequency of 0, the NaN from a negative one, and low
    // frequencies such as 8 Hz, which works out at about -0.4.
    if (!(pitch > 0.0f))
        pitch = 0.0f;
    if (pitch > MaximumPitch)
        pitch = MaximumPitch;
    return pitch;
}

void CQuorvanePro::UpdateOutputParams()
{
    m_Engine.UpdateFrequencies();
    const float frequencies[3] = {m_Engine.GetCenterFrequency(), m_Engine.GetMinFrequency(),
                                  m_Engine.GetMaxFrequency()};
    // A frame that moved one frequency leaves the others' pitches as they are (the logarithm is
    // most of the cost of a refresh of the values).
    const bool stale = m_PitchesStale;
    m_PitchesStale = false;
    for (int k = 0; k < 3; ++k)
    {
        uint32_t bits;
        // Comparing bits instead of floats lets an unchanged NaN count as unchanged, whereas NaN
        // == NaN is false.
        std::memcpy(&bits, &frequencies[k], sizeof(bits));
        if (!stale && bits == m_PitchSources[k])
            continue;
        m_PitchSources[k] = bits;
        const float pitch = FrequencyToPitch(frequencies[k]);
        m_OutputValues.SetValue(kCenterFreq + k, frequencies[k]);
        m_OutputValues.SetValue(kCenterPitch + k, pitch);
        m_OutputValues.SetValue(kTransCenterPitch + k, m_PitchTransforms[k].Evaluate(pitch));
    }
}

// Flags are raised only when the engine reports new curves, so viewers need not redraw after an
// update that changed nothing.
void CQuorvanePro::UpdateOutputCurves()
{
    if (!m_Engine.UpdateOutputCurves())
        return;
    for (int k = 0; k < kCurvesCount; ++k)
        m_OutputCurvesDirty.Get(k)->SetDirty();
}

// TStereoFromMonoFilter casts this reference to CParamsValues, so the member must remain of that
// class; otherwise the cast would give its mux a null source.
const Zephal::Audio::DSP::IParamsValues& CQuorvanePro::GetOutputParamValues() const
{
    return m_OutputValues;
}

const Zephal::Audio::DSP::IFilter::ICurves& CQuorvanePro::GetOutputCurves() const
{
    return m_OutputCurves;
}

// TStereoFromMonoFilter takes this address once, at construction, so the same object must be
// returned for the filter's whole life.
Zephal::Audio::DSP::IFilter::IDirtyFlags& CQuorvanePro::GetOutputCurvesDirty()
{
    return m_OutputCurvesDirty;
}

} // namespace PluginsFilters
