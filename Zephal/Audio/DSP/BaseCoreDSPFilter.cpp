/*
 * Drives a filter block by block: Initialize prepares it, Process hands it real input, and
 * ProcessSilence feeds it zeros until the tail has gone by, then only skips. The signal work
 * happens in virtual hooks that do nothing here, and a derived filter overrides the ones it needs.
 * m_SilenceCounter links the calls: Initialize and Process set it to 0, while ProcessSilence
 * advances it and compares it with GetTailSamples. The sample rate is 0 until Initialize sets it,
 * so that call belongs before the first block. The output getters fall back to shared empty
 * objects, which gives callers a valid reference even from a filter that publishes nothing.
 */
#include "Zephal/Audio/DSP/BaseCoreDSPFilter.h"

#include <cstdint>

namespace Zephal
{
namespace Audio
{
namespace DSP
{

namespace
{
// Get answers null at any index and SetValue drops the value, so one object without state can
// serve all filters.
class CEmptyStringValues : public IFilter::IStringValues
{
public:
    int GetCount() const override { return 0; }
    const char* Get(int) const override { return nullptr; }
    void SetValue(int, const char*) override {}
};

// The empty outputs are made with the first filter: made at their first use, they would be
// made on the audio thread (the first publication of the outputs reads them), under the lock
// that guards a function's static.
void MakeEmptyOutputs()
{
    CBaseCoreDSPFilter::GetEmptyParamsValues();
    CBaseCoreDSPFilter::GetEmptyStringValues();
    CBaseCoreDSPFilter::GetEmptyCurves();
    CBaseCoreDSPFilter::GetEmptySurfaces();
    CBaseCoreDSPFilter::GetEmptyCurvesDirty();
    CBaseCoreDSPFilter::GetEmptySurfacesDirty();
    CBaseCoreDSPFilter::GetEmptyLegacyPresets();
}

} // namespace

// ---------------------------------------------------------------------------------------------
CBaseCoreDSPFilter::CBaseCoreDSPFilter()
    : m_SampleRate(0.0), m_TailSamples(0), m_LatencySamples(0), m_SilenceCounter(0)
{
    MakeEmptyOutputs();
}

CBaseCoreDSPFilter::CBaseCoreDSPFilter(const CBaseCoreDSPFilter& other)
    : IFilter(), m_SampleRate(other.m_SampleRate), m_TailSamples(other.m_TailSamples),
      m_LatencySamples(other.m_LatencySamples), m_SilenceCounter(other.m_SilenceCounter)
{
    MakeEmptyOutputs();
    // The items are assigned collection by collection, so the new filter's descriptions can be
    // edited without touching the other's.
    m_InputParamInfos.GetItems() = other.m_InputParamInfos.GetItems();
    m_OutputParamInfos.GetItems() = other.m_OutputParamInfos.GetItems();
    m_OutputStringInfos.GetItems() = other.m_OutputStringInfos.GetItems();
    m_OutputCurveInfos.GetItems() = other.m_OutputCurveInfos.GetItems();
    m_OutputSurfaceInfos.GetItems() = other.m_OutputSurfaceInfos.GetItems();
}

CBaseCoreDSPFilter::~CBaseCoreDSPFilter() {}

void CBaseCoreDSPFilter::Initialize(double sampleRate, bool& resetParameters)
{
    // Stored before the hook runs, so OnInitialize can already read the new rate.
    m_SampleRate = sampleRate;
    OnInitialize(resetParameters);
    // Tested after the hook, which may have switched the flag either way. The caller's variable
    // keeps the final value.
    if (resetParameters)
    {
        // The count is read only now, so parameters that OnInitialize adds get their defaults too.
        // UpdateParameters is virtual and reaches the derived filter.
        int count = m_InputParamInfos.GetCount();
        CParamsValues defaults(count);
        for (int i = 0; i < count; ++i)
            defaults.SetValue(i, m_InputParamInfos.GetItems()[i].GetDefault());
        UpdateParameters(defaults);
    }
    // Reset comes after the parameters and before UpdateOutputs, so the first published outputs
    // reflect the defaults and the cleared state.
    m_SilenceCounter = 0;
    Reset();
    UpdateOutputs();
}

void CBaseCoreDSPFilter::Process(const CProcessBlock& block)
{
    // Real input restarts the tail, so the next silent blocks are processed in full again. This
    // holds even when a missing input or output keeps ProcessBlock from running; AfterProcess is
    // still called then.
    m_SilenceCounter = 0;
    if (block.inputs != nullptr && block.outputs != nullptr)
        ProcessBlock(block.inputs, block.outputs, block.samplesCount, block.variations);
    AfterProcess(block);
}

void CBaseCoreDSPFilter::AddToSilenceCounter(int32_t samplesCount)
{
    // Counts only forward, and saturates rather than wrapping.
    if (samplesCount <= 0)
        return;
    // The limit is lowered instead of the sum being tested, since the sum itself could overflow.
    // With samplesCount 512, a counter at INT64_MAX - 100 fails the test and is set to INT64_MAX.
    if (m_SilenceCounter < INT64_MAX - samplesCount)
        m_SilenceCounter += samplesCount;
    else
        m_SilenceCounter = INT64_MAX;
}

// Answers true when the filter processed the block, and false when the outputs were just zeroed or
// there are none. Without outputs the counter does not move.
bool CBaseCoreDSPFilter::ProcessSilence(const CProcessBlock& block)
{
    if (block.outputs == nullptr)
        return false;
    int32_t samplesCount = block.samplesCount;
    // The tail is run in whole blocks. With a tail of 1000 and blocks of 512, the counter is 0 and
    // then 512 at this test, so two blocks are processed; the third finds 1024 and is skipped.
    if (m_SilenceCounter < static_cast<int64_t>(GetTailSamples()))
    {
        AddToSilenceCounter(samplesCount);
        // block.inputs is not read; the channel count comes from the process info. The silent
        // streams live on the stack, so a hook must not keep a pointer to them after it returns.
        CEmptyStreams silence(GetProcessInfo().GetInputs().GetCount(), samplesCount);
        ProcessBlock(&silence, block.outputs, samplesCount, block.variations);
        // AfterProcess gets a block that names the silent streams, so it sees the same inputs
        // ProcessBlock was given.
        CProcessBlock processed;
        processed.inputs = &silence;
        processed.outputs = block.outputs;
        processed.samplesCount = samplesCount;
        processed.variations = block.variations;
        processed.passThrough = block.passThrough;
        AfterProcess(processed);
        return true;
    }
    // ProcessBlock does not run here, so the first variation is applied directly to keep the
    // settings current during silence. The count is checked first because Get(0) needs an entry.
    if (block.variations != nullptr && block.variations->GetCount() > 0)
        UpdateParameters(block.variations->Get(0));
    SkipSamples(samplesCount);
    // Nothing else writes the outputs on this path, so without this they would keep whatever they
    // held before.
    ClearStreams(*block.outputs);
    AddToSilenceCounter(samplesCount);
    return false;
}

void CBaseCoreDSPFilter::UpdateOutputs()
{
    // Parameters go first, so a curve hook can rely on values already refreshed.
    UpdateOutputParams();
    UpdateOutputCurves();
}

const IParamsValues& CBaseCoreDSPFilter::GetOutputParamValues() const
{
    return GetEmptyParamsValues();
}

const IFilter::IStringValues& CBaseCoreDSPFilter::GetOutputStringValues() const
{
    return GetEmptyStringValues();
}

const IFilter::ICurves& CBaseCoreDSPFilter::GetOutputCurves() const
{
    return GetEmptyCurves();
}

IFilter::IDirtyFlags& CBaseCoreDSPFilter::GetOutputCurvesDirty()
{
    // This object is shared by all filters that do not override the getter, so it has to stay
    // empty.
    return GetEmptyCurvesDirty();
}

const IFilter::ISurfaces& CBaseCoreDSPFilter::GetOutputSurfaces() const
{
    return GetEmptySurfaces();
}

IFilter::IDirtyFlags& CBaseCoreDSPFilter::GetOutputSurfacesDirty()
{
    return GetEmptySurfacesDirty();
}

const ILegacyPresets& CBaseCoreDSPFilter::GetLegacyPresets() const
{
    return GetEmptyLegacyPresets();
}

void CBaseCoreDSPFilter::SkipSamples(int32_t) {}
void CBaseCoreDSPFilter::UpdateOutputParams() {}
void CBaseCoreDSPFilter::UpdateOutputCurves() {}
void CBaseCoreDSPFilter::OnInitialize(bool&) {}
void CBaseCoreDSPFilter::Reset() {}
void CBaseCoreDSPFilter::AfterProcess(const CProcessBlock&) {}
// The base leaves the outputs untouched, it does not zero them; a filter that makes sound has to
// override this.
void CBaseCoreDSPFilter::ProcessBlock(const IAudioStreams*, IAudioStreams*, int32_t,
                                      const IParamsVariations*)
{
}

// ---------------------------------------------------------------------------------------------
// Function-local statics: built on first use (thread-safe), destroyed at exit.
const CParamsValues& CBaseCoreDSPFilter::GetEmptyParamsValues()
{
    static const CParamsValues empty(0);
    return empty;
}

const IFilter::IStringValues& CBaseCoreDSPFilter::GetEmptyStringValues()
{
    static const CEmptyStringValues empty;
    return empty;
}

const IFilter::ICurves& CBaseCoreDSPFilter::GetEmptyCurves()
{
    static const Containers::TPointersValueVector<Math::IFunction> empty(0);
    return empty;
}

const IFilter::ISurfaces& CBaseCoreDSPFilter::GetEmptySurfaces()
{
    static const Containers::TPointersValueVector<Math::IBinaryFunction> empty(0);
    return empty;
}

CBaseCoreDSPFilter::CDirtyFlags& CBaseCoreDSPFilter::GetEmptyCurvesDirty()
{
    // Not const, unlike the empty values above, because the dirty-flag getters return a reference
    // that can be written through.
    static CDirtyFlags empty;
    return empty;
}

CBaseCoreDSPFilter::CDirtyFlags& CBaseCoreDSPFilter::GetEmptySurfacesDirty()
{
    static CDirtyFlags empty;
    return empty;
}

const CLegacyPresets& CBaseCoreDSPFilter::GetEmptyLegacyPresets()
{
    static const CLegacyPresets empty(0, nullptr);
    return empty;
}

} // namespace DSP
} // namespace Audio
} // namespace Zephal
