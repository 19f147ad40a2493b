#pragma once
// The master bypass as a short linear crossfade between the filter's output and the dry input.
// While bypassed the filter keeps running on silence into scratch streams nobody hears, so its
// tail plays out and its outputs decay to those of silence. Called once per audio block in
// place of the filter; audio thread only (the rate and fade time are set outside blocks).
//
// Threads: the audio thread; its rate and fade time are set between blocks.

#include "Zephal/Audio/DSP/AudioStream.h"
#include "Zephal/Audio/DSP/Filter.h"
#include "Zephal/Core/Holder.h"

namespace Zephal
{
namespace Audio
{
namespace DSP
{

class CFilterBypassManagerBase
{
public:
    // The scratch streams are not owned.
    explicit CFilterBypassManagerBase(CDynamicAudioStreams* scratch);
    CFilterBypassManagerBase(const CFilterBypassManagerBase&) = delete;
    CFilterBypassManagerBase& operator=(const CFilterBypassManagerBase&) = delete;
    virtual ~CFilterBypassManagerBase();

    // Ends any fade: the position snaps to 1 when active, 0 when bypassed.
    void SetSampleRate(double sampleRate);
    // A full fade lasts the given time; no sample rate or no time means no fade at all.
    void SetFadeTime(float milliseconds);
    // Starts a fade toward the other state, or reverses the one under way from where it is.
    void SetBypass(bool bypassed);

    void Process(IFilter& filter, const CProcessBlock& block);
    // Answers the filter's ProcessSilence result.
    bool ProcessSilence(IFilter& filter, const CProcessBlock& block);

    double GetSampleRate() const { return m_SampleRate; }
    bool IsFading() const { return m_Fading; }
    // 0: the dry input only; 1: the filter's output only.
    float GetPosition() const { return m_Position; }
    // Signed change of the position per sample (positive toward active).
    float GetStep() const { return m_Step; }
    bool IsActive() const { return m_Active; }

private:
    // As many scratch streams as the filter has outputs, each of samplesCount samples; neither
    // ever shrinks, so a steady block size allocates nothing.
    void PrepareScratch(const IFilter& filter, int samplesCount);

    CDynamicAudioStreams* m_Scratch;
    double m_SampleRate;
    bool m_Fading;
    float m_Position;
    float m_Step;
    bool m_Active;
};

class CFilterBypassManager : public Core::THolder<CDynamicAudioStreams, 0>,
                             public CFilterBypassManagerBase
{
public:
    CFilterBypassManager();
    ~CFilterBypassManager() override;
};

} // namespace DSP
} // namespace Audio
} // namespace Zephal
