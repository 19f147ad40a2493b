/*
 * Stands between the host's block calls and one filter and decides, block by block, what is heard.
 * A steadily active manager hands the block straight to the filter. During a fade the filter
 * renders into the scratch streams, which are then mixed with the dry input; when bypassed it
 * still runs into scratch, on silence, while the dry input is copied out. The sign of m_Step
 * follows m_Active, so a switch only has to flip it.
 */
#include "Zephal/Audio/DSP/FilterBypassManager.h"

namespace Zephal
{
namespace Audio
{
namespace DSP
{

namespace
{
int OutputsCount(const IFilter& filter)
{
    return filter.GetProcessInfo().GetOutputs().GetCount();
}
} // namespace

CFilterBypassManagerBase::CFilterBypassManagerBase(CDynamicAudioStreams* scratch)
    : m_Scratch(scratch), m_SampleRate(0.0), m_Fading(false), m_Position(0.0f), m_Step(0.0f),
      m_Active(true)
{
}

CFilterBypassManagerBase::~CFilterBypassManagerBase() {}

void CFilterBypassManagerBase::SetSampleRate(double sampleRate)
{
    m_SampleRate = sampleRate;
    m_Fading = false;
    // The step is not recomputed here, although it depends on the rate: SetFadeTime has to be
    // called after this for the fade to keep its length.
    m_Position = m_Active ? 1.0f : 0.0f;
}

void CFilterBypassManagerBase::SetFadeTime(float milliseconds)
{
    // 1 / 0.001 with 0.001 held in single precision.
    const double perSecond = 999.999952502551;
    // At 48000 Hz, 10 ms gives 1000 / 480000, about 0.00208 per sample, so a full fade takes 480
    // samples.
    if (m_SampleRate > 0.0 && milliseconds > 0.0f)
        m_Step = static_cast<float>(perSecond / (static_cast<double>(milliseconds) * m_SampleRate));
    else
        m_Step = 0.0f;
    // The step computed above is positive; a bypassed manager holds it negated, ready for
    // SetBypass to flip.
    if (!m_Active)
        m_Step = -m_Step;
}

void CFilterBypassManagerBase::SetBypass(bool bypassed)
{
    bool active = !bypassed;
    if (active == m_Active)
        return;
    m_Active = active;
    // Flipping the sign in mid-fade turns the ramp around at the current position, so there is no
    // jump.
    m_Step = -m_Step;
    m_Fading = m_Step != 0.0f;
    // Without a fade the switch is immediate: the position goes with it, so that a later fade
    // starts from the state actually heard.
    if (!m_Fading)
        m_Position = m_Active ? 1.0f : 0.0f;
}

void CFilterBypassManagerBase::PrepareScratch(const IFilter& filter, int samplesCount)
{
    CDynamicAudioStreams::ItemVector& items = m_Scratch->GetItems();
    items.SetSize(OutputsCount(filter), false);
    for (int i = 0; i < items.GetSize(); ++i)
        items[i].SetSamplesCount(samplesCount, false);
}

void CFilterBypassManagerBase::Process(IFilter& filter, const CProcessBlock& block)
{
    int samplesCount = block.samplesCount > 0 ? block.samplesCount : 0;
    if (!m_Fading && m_Active)
    {
        filter.Process(block);
        return;
    }
    // A block without inputs is heard as silence on the dry side; one without outputs has
    // nothing to write.
    CEmptyStreams silence(OutputsCount(filter), samplesCount);
    CEmptyStreams noOutputs(0, 0);
    const IConstAudioStreams& dry =
        block.inputs != nullptr ? static_cast<const IConstAudioStreams&>(*block.inputs) : silence;
    IAudioStreams& out = block.outputs != nullptr ? *block.outputs : noOutputs;

    PrepareScratch(filter, samplesCount);
    // A copy, so that redirecting the outputs leaves the caller's block as it was.
    CProcessBlock inner = block;
    inner.outputs = m_Scratch;
    if (m_Fading)
    {
        filter.Process(inner);
        // The filter wrote to scratch, so dry and filtered signals stay apart until this mix. The
        // answer becomes the new fading state.
        m_Fading = CrossfadeStreams(dry, *m_Scratch, out, samplesCount, m_Position, m_Step);
        return;
    }
    inner.inputs = nullptr;
    filter.ProcessSilence(inner);
    CopyStreams(dry, out, samplesCount);
}

bool CFilterBypassManagerBase::ProcessSilence(IFilter& filter, const CProcessBlock& block)
{
    int samplesCount = block.samplesCount > 0 ? block.samplesCount : 0;
    if (!m_Fading && m_Active)
        return filter.ProcessSilence(block);
    CEmptyStreams silence(OutputsCount(filter), samplesCount);
    CEmptyStreams noOutputs(0, 0);
    IAudioStreams& out = block.outputs != nullptr ? *block.outputs : noOutputs;
    CProcessBlock inner = block;
    inner.outputs = m_Scratch;
    if (m_Fading)
    {
        PrepareScratch(filter, samplesCount);
        bool result = filter.ProcessSilence(inner);
        m_Fading = CrossfadeStreams(silence, *m_Scratch, out, samplesCount, m_Position, m_Step);
        return result;
    }
    // With a silent input the dry side is silence too, but the filter still runs, since the caller
    // wants its answer.
    CopyStreams(silence, out, samplesCount);
    PrepareScratch(filter, samplesCount);
    return filter.ProcessSilence(inner);
}

// ---------------------------------------------------------------------------------------------
CFilterBypassManager::CFilterBypassManager()
    : Core::THolder<CDynamicAudioStreams, 0>(), CFilterBypassManagerBase(&m_Held)
{
}

// Bases are destroyed in reverse order, so the manager goes before the holder whose streams it
// points to.
CFilterBypassManager::~CFilterBypassManager() {}

} // namespace DSP
} // namespace Audio
} // namespace Zephal
