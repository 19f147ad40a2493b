#pragma once
// One plug-in instance as the host sees it. It owns the instance's plug-in core, mirrors every
// core parameter on a numbered host control through parameter adapters, renders audio through
// the core's bypass manager and filter, publishes the filter's outputs as host controls
// (automation when enabled) and MIDI CC, maps incoming MIDI CC onto input parameters, and keeps
// the instance state in the host's saved-state chunk.
//
// Host controls, numbered from 1: 1 the master bypass (on/off), 2 .. n the filter's input
// parameters, n + 1 .. n + m its output parameters ("OUT:" + name), where n counts the core's
// input parameters ("Bypass" included) and m the filter's output parameters.
//
// Bypass: before every block the bypass manager takes the master bypass flag, and a change
// crossfades. The instance's first block is the exception: nothing has been heard yet, so a
// bypass set before it (a restored state) holds from the first sample without a fade. A fade
// would run the filter on that block's input, and an analyzer restored bypassed would show it.
// Parameters likewise: a change ramps over the block that first sees it, except that the
// values set before the first block hold from its first sample.
//
// Editor: whenever the core has an editor the process keeps a view helper that places the
// editor's window in the host's plug-in window (RTASPluginViewHelper.h); it goes first when the
// process is destroyed.
//
// Threads: construction, controls, initialisation, control updates, sample-rate changes and
// chunks on the host's main thread; ProcessAudioBlock on its audio thread. Values crossing
// between them (master bypass flag, adapters' cached values, CC settings) are atomics.

#include "Platform/HostSDK/EffectMIDIOtherBufferedNode.h"
#include "Platform/HostSDK/EffectMIDIRTASBufferedOutputNode.h"
#include "Platform/HostSDK/EffectProcessMIDI.h"
#include "Platform/HostSDK/EffectProcessRTAS.h"
#include "Platform/HostSDK/FourCharCode.h"
#include "Zephal/Audio/DSP/AudioStream.h"
#include "Zephal/Audio/DSP/Filter.h"
#include "Zephal/Audio/DSP/ParamsValues.h"
#include "Zephal/Audio/Plugin/AudioPluginInternals.h"
#include "Zephal/Audio/Plugin/AutomationSetting.h"
#include "Zephal/Audio/Plugin/MIDICCSetting.h"
#include "Zephal/Audio/Plugin/PluginGUI.h"
#include "Zephal/CoreUtilities/ProductInfo.h"
#include "ZephalExt/RTASPlugin/RTASParamsAdapter.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace ZephalExt
{
namespace RTASPlugin
{

class CRTASPluginViewHelper;

// The instance state chunk.
constexpr uint32_t kStateChunkID = Platform::HostSDK::MakeFourCharCode("kwtr");
constexpr const char* kStateChunkName = "Velmora Audio Plugin State";
constexpr int32_t kStateChunkNumber = -152;
// Root element of the state document inside the chunk.
constexpr const char* kStateRootName =
    Zephal::Audio::Plugin::CAudioPluginInternalsBase::kStateRootName;
// The master bypass control.
constexpr uint32_t kBypassControlID = Platform::HostSDK::MakeFourCharCode("bypa");
// Events the SDK may write into the process's event buffer per block.
constexpr int32_t kMIDIEventBufferCount = 1024;
// Events the MIDI nodes hold.
constexpr int32_t kMIDINodeCapacity = 8192;

class CRTASEffectProcess : public Platform::HostSDK::CEffectProcessMIDI,
                           public Platform::HostSDK::CEffectProcessRTAS
{
public:
    // Takes ownership of the filter and of the editor (through the core); copies the product
    // information. The filter must already be initialised (NewRTASEffectProcess does it).
    CRTASEffectProcess(Zephal::Audio::DSP::IFilter* filter, double refreshRate,
                       Zephal::Audio::Plugin::IPluginGUI* gui,
                       const Zephal::DataModel::Objects::CProductInfo* productInfo);
    CRTASEffectProcess(const CRTASEffectProcess&) = delete;
    CRTASEffectProcess& operator=(const CRTASEffectProcess&) = delete;
    ~CRTASEffectProcess() override;

    // --- SDK hooks -----------------------------------------------------------------------
    void BuildHostControls() override;
    void SyncInitialParameters() override;
    void ApplyHostControlValue(int32_t index, int32_t value) override;
    int32_t OnHostSampleRate(int32_t rate) override;
    int32_t QueryLatency(int32_t* samples) override;
    void ProcessAudioBlock(float** inputs, float** outputs, int32_t frames) override;
    int32_t QueryStateChunkSize(uint32_t id, int32_t* size) override;
    int32_t WriteStateChunk(uint32_t id, Platform::HostSDK::SFicPlugInChunk* chunk) override;
    int32_t ReadStateChunk(uint32_t id, Platform::HostSDK::SFicPlugInChunk* chunk) override;
    int32_t CompareStateChunk(Platform::HostSDK::SFicPlugInChunk* chunk, uint8_t* equal) override;
    // Editor view: a CRTASPluginView over the editor; attaching a port (null: detaching) and
    // the view size go through the view helper when there is one (see RTASPluginViewHelper.h);
    // a snapshot needs the editor in a host window.
    Platform::HostSDK::CCustomView* CreatePluginView() override;
    void AttachToHostPort(PlugSDK_Port* port) override;
    int32_t QueryViewSize(Platform::HostSDK::SViewRect* rect) override;
    int32_t SnapshotView(const char* path) override;

    // --- Inside views (tests, the editor embedding) ----------------------------------------
    Zephal::Audio::Plugin::CAudioPluginInternals& GetCore() { return m_Core; }
    CRTASParamsAdapter& GetInputAdapters() { return m_InputAdapters; }
    CConstRTASParamsAdapter& GetOutputAdapters() { return m_OutputAdapters; }
    bool IsMasterBypass() const { return m_MasterBypass.load(std::memory_order_acquire); }
    const Zephal::Audio::DSP::CDynamicParamsVariations& GetVariations() const
    {
        return m_Variations;
    }
    const Zephal::Audio::DSP::CParamsValues& GetValues() const { return m_Values; }
    Platform::HostSDK::CEffectMIDIOtherBufferedNode* GetMIDIInputNode() const
    {
        return m_MIDIInput;
    }
    Platform::HostSDK::CEffectMIDIRTASBufferedOutputNode* GetMIDIOutputNode() const
    {
        return m_MIDIOutput;
    }
    // The editor's view helper (null when the core has no editor).
    CRTASPluginViewHelper* GetViewHelper() const { return m_ViewHelper; }
    // Counts of the last block: whether it took the silent path.
    bool WasLastBlockSilent() const { return m_LastBlockSilent; }

    // A host's control value taken on the audio thread (an LV2 host hands its controls to the
    // render call): stored as a host change is, but the parameter's value event, whose
    // listeners (the editor's) take locks, waits for AnnounceHostChanges.
    int32_t SetControlOnAudioThread(int32_t index, int32_t value);
    // Announces the changes SetControlOnAudioThread stored (a thread that may wait: the
    // editor's, or the host's non-real-time calls); answers how many.
    int32_t AnnounceHostChanges();

    // Steps of the render path (audio thread).
    void MapMIDIInput(int32_t frames);
    void PublishOutputValues();
    // A count that every value stored into an output adapter advances (any thread): equal
    // counts read before two readings of the outputs mean equal values, so a reader that keeps
    // what it made of them reads them again only when the count moved.
    uint32_t GetOutputStores() const { return m_OutputStores.load(std::memory_order_acquire); }

    // The state document as XML text (a new array the caller frees with delete[]), or null.
    char* MakeStateText();
    // Reads the record's state document and applies it whole; false, with nothing changed,
    // when the record is not one the SDK handed over with its length, or its text is not a
    // document the data object accepts.
    bool ApplyStateChunk(const Platform::HostSDK::SFicPlugInChunk* chunk);
    // Says in the host's log how a state applied was taken otherwise than stored: another
    // plug-in's, of another record version, without values of some parameters or with values
    // past them, or with values changed to fit (nothing for a state taken as stored).
    void SayHowTheStateWasTaken(const Platform::HostSDK::SFicPlugInChunk* chunk);

private:
    int32_t InputParamsCount() const { return m_InputAdapters.GetCount(); }
    int32_t OutputParamsCount() const { return m_OutputAdapters.GetCount(); }
    class CHostValues;
    void ApplyHostValue(int32_t index, int32_t value, bool announce);
    // The block's parameter variations from the host controls (the framework's one fill).
    void UpdateRamps(int32_t frames);

    // One published output: its adapter and its settings in the core's MIDI controller (null
    // where the controller has none for it). The settings stay where they are for the
    // controller's life (its collections are sized once); their fields are read at each
    // publication, output by output, as a state load may change them meanwhile. A setting
    // that is exactly the framework's own class is kept as that class too, its flag then read
    // without a virtual call (null for any other class).
    struct SOutputRoute
    {
        CRTASParamAdapter* adapter;
        const Zephal::Audio::Plugin::IAutomationSetting* automation;
        const Zephal::Audio::Plugin::IMIDICCSetting* cc;
        const Zephal::Audio::Plugin::CAutomationSetting* plainAutomation;
        const Zephal::Audio::Plugin::CMIDICCSetting* plainCC;

        bool IsAutomationOn() const
        {
            if (plainAutomation != nullptr)
                return plainAutomation->Zephal::Audio::Plugin::CAutomationSetting::IsEnabled();
            return automation != nullptr && automation->IsEnabled();
        }
        bool IsCCOn() const
        {
            if (plainCC != nullptr)
                return plainCC->Zephal::Audio::Plugin::CMIDICCSetting::IsEnabled();
            return cc != nullptr && cc->IsEnabled();
        }
    };

    Zephal::Audio::Plugin::CAudioPluginInternals m_Core;
    CRTASParamsAdapter m_InputAdapters;
    CConstRTASParamsAdapter m_OutputAdapters;
    Zephal::Audio::DSP::CAudioStream* m_InputStreams;
    Zephal::Audio::DSP::CAudioStream* m_OutputStreams;
    int32_t m_InputStreamsCount;
    int32_t m_OutputStreamsCount;
    // The streams above as the vectors every block hands the filter (made once, with them).
    std::unique_ptr<Zephal::Audio::DSP::CAudioStreams> m_InputVector;
    std::unique_ptr<Zephal::Audio::DSP::CAudioStreams> m_OutputVector;
    Zephal::Audio::DSP::CDynamicParamsVariations m_Variations;
    Zephal::Audio::DSP::CParamsValues m_Values;
    bool m_Ramp;
    float m_SilentInput;
    float m_SilentOutput;
    Platform::HostSDK::CEffectMIDIOtherBufferedNode* m_MIDIInput;
    Platform::HostSDK::CEffectMIDIRTASBufferedOutputNode* m_MIDIOutput;
    bool m_MIDIOpen;
    Platform::HostSDK::SMIDIEventRecord m_MIDIEvents[kMIDIEventBufferCount];
    std::atomic<bool> m_MasterBypass;
    bool m_LastBlockSilent;
    bool m_OutputsPending; // audio thread: the last publication met a reader holding the lock
    bool m_AudioStarted;   // audio thread: a block has been processed
    // Values stored into the input adapters (or into m_Values off the audio thread) so far,
    // and the count the last block that applied them saw: equal counts and no ramp left mean
    // the block's variations are those of the last one (none), without reading a parameter.
    std::atomic<uint32_t> m_InputStores{0};
    uint32_t m_AppliedStores = 0;             // audio thread
    std::atomic<uint32_t> m_OutputStores{0};  // values stored into the output adapters
    CRTASPluginViewHelper* m_ViewHelper;      // owned
    std::vector<SOutputRoute> m_OutputRoutes; // one per output the filter publishes
    // The filter's output values when they are a plain array (read without a virtual call per
    // value while the filter answers this same object); null otherwise.
    const Zephal::Audio::DSP::CParamsValues* m_PlainOutputValues = nullptr;
};

// Initialises the filter at 44100 Hz (parameters reset) and builds an instance over it, as
// the SDK's effect process. Ownership of filter and editor passes to the instance.
Platform::HostSDK::CEffectProcess*
NewRTASEffectProcess(Zephal::Audio::DSP::IFilter* filter, double refreshRate,
                     Zephal::Audio::Plugin::IPluginGUI* gui,
                     const Zephal::DataModel::Objects::CProductInfo* productInfo);

// The MIDI CC value (0 .. 127) sent for an output value x under a setting's range and curve:
// the value is placed in the range (not divided when the range is empty), clamped to 0 .. 1,
// shaped by the curve and scaled to 0 .. 127. NaN counts as 0.
int32_t OutputValueToMIDI(float x, float minimum, float maximum, int curve);

} // namespace RTASPlugin
} // namespace ZephalExt
