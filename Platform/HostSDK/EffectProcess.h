#pragma once
// One plug-in instance as the host sees it. A plug-in derives from CEffectProcessMIDI and/or
// CEffectProcessRTAS (which share this base) and overrides the hooks; the SDK creates the
// instance through the effect type's creation callback, builds its controls
// (BuildHostControls), initialises it (SyncInitialParameters) and then drives it from the host.
//
// Threads: controls, chunks, views and sample-rate changes come on the host's main thread,
// ProcessAudioBlock on its audio thread. Control values and touch depths are atomic; the host
// callbacks of a plug-in-side control change run on the thread that made the change.

#include "Platform/HostSDK/ControlConversion.h"
#include "Platform/HostSDK/CustomView.h"
#include "Platform/HostSDK/HostInterface.h"
#include "Platform/HostSDK/PlugInChunk.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace Platform
{
namespace HostSDK
{

class CEffectTypeRTAS;
class CPluginControl;
class CEffectMIDIOtherBufferedNode;
class CEffectMIDIRTASBufferedOutputNode;

class CEffectProcess
{
public:
    CEffectProcess();
    virtual ~CEffectProcess();
    CEffectProcess(const CEffectProcess&) = delete;
    CEffectProcess& operator=(const CEffectProcess&) = delete;

    // --- Controls ------------------------------------------------------------------------
    // Adds a control (owned from then on); answers its index, counted from 1 (0 for null).
    int32_t AddControl(CPluginControl* control);
    int32_t GetControlCount() const { return static_cast<int32_t>(m_Controls.size()); }
    // The control at an index from 1, or null.
    CPluginControl* GetControl(int32_t index) const;
    void SetMasterBypassControlIndex(int32_t index) { m_MasterBypass = index; }
    int32_t GetMasterBypassControlIndex() const { return m_MasterBypass; }

    // A change made on the plug-in side: the host is told (touch, value, release) and the
    // control-update hook runs as the host echoes the value.
    int32_t SetControlValue(int32_t index, int32_t value);
    // Edit gestures. Touches nest per control: the host hears the outermost touch and the
    // matching release only; a release without a touch does nothing.
    int32_t TouchControl(int32_t index);
    int32_t ReleaseControl(int32_t index);
    int32_t GetTouchDepth(int32_t index) const;
    // Updates a control the way a host change does: the control-update hook, nothing told to
    // the host.
    int32_t UpdateControlValue(int32_t index, int32_t value);
    // Stores the value of a control whose plug-in side already holds it (a measurement the
    // plug-in publishes, on any thread): the control alone, no hook runs. Answers as
    // UpdateControlValue.
    int32_t StoreControlValue(int32_t index, int32_t value);
    int32_t GetControlValue(int32_t index, int32_t* value) const;

    // Parameter value <-> control value (see ControlConversion.h).
    static int32_t ParamValueToControl(double value, double minimum, double maximum)
    {
        return HostSDK::ParamValueToControl(value, minimum, maximum);
    }
    static double ControlToParamValue(int32_t control, double minimum, double maximum)
    {
        return HostSDK::ControlToParamValue(control, minimum, maximum);
    }
    static float ControlToFloatValue(int32_t control, double minimum, double maximum)
    {
        return HostSDK::ControlToFloatValue(control, minimum, maximum);
    }

    // --- Chunks --------------------------------------------------------------------------
    void RegisterChunk(uint32_t id, const char* name, int32_t number);
    bool IsChunkRegistered(uint32_t id) const;
    int32_t GetChunkCount() const { return static_cast<int32_t>(m_Chunks.size()); }
    bool GetChunkInfo(int32_t index, uint32_t* id, std::string* name) const;
    // The real length in bytes of a record the SDK handed to a chunk hook that is running
    // now (header included), or -1 for any other pointer.
    int32_t GetChunkCapacity(const SFicPlugInChunk* chunk) const;
    // Writes data into a record handed to the write hook and sets its size field; false (the
    // record untouched) when it does not fit in the record's room.
    bool FillChunk(SFicPlugInChunk* chunk, const void* data, int32_t length);
    // Called by a read hook that could not use the data of the record it was handed (the
    // hook still answers the SDK's status): the host's SetChunk then answers
    // PlugSDK_ErrChunkNotApplied. Any other record is ignored.
    void RefuseChunkData(const SFicPlugInChunk* chunk);
    // What a record's header says that this plug-in's own records do not, as a host's log
    // says it: another plug-in's record (its maker's or type's id not this one's), or a record
    // version other than the 1 this plug-in writes. Empty for a record of its own kind.
    std::string DescribeRecordOrigin(const SFicPlugInChunk* chunk) const;
    // The plug-in's name as a host's log names it (the first of its names; "the plug-in"
    // without a type).
    std::string GetPluginName() const;

    // --- Host, audio and view ------------------------------------------------------------
    int32_t GetSampleRate() const { return m_SampleRate.load(std::memory_order_acquire); }
    int32_t GetInputChannelCount() const { return m_InputChannels; }
    int32_t GetOutputChannelCount() const { return m_OutputChannels; }
    // Samples rendered so far (the position of the next block).
    int64_t GetBlockPosition() const { return m_BlockPosition.load(std::memory_order_acquire); }
    CEffectTypeRTAS* GetEffectType() const { return m_Type; }
    // The host's 32-bit reference of this instance.
    int32_t GetHostReference() const { return m_HostToken; }
    // A message record for the host (e.g. a window resize request); the host's answer, or
    // PlugSDK_ErrNotAvailable.
    int32_t SendHostMessage(const void* record, int32_t length);
    void LogMessage(const char* text);
    CCustomView* GetPluginView() const { return m_View; }
    // Sets the current view's rectangle (nothing without a view).
    void UpdateViewRect(const SViewRect& rect);
    PlugSDK_Port* GetHostPort() const { return m_Port; }
    // Whether the calling thread is the one that rendered the last block (set by the render
    // path, NoteRenderThread): work done on it must not wait for a lock another thread holds.
    bool IsRenderThread() const
    {
        return m_RenderThread.load(std::memory_order_relaxed) == std::this_thread::get_id();
    }

    // --- Hooks ---------------------------------------------------------------------------
    virtual void BuildHostControls();
    virtual void SyncInitialParameters();
    // A control change from the host (automation included); the base stores the value.
    virtual void ApplyHostControlValue(int32_t index, int32_t value);
    // The base stores the rate and answers 0.
    virtual int32_t OnHostSampleRate(int32_t rate);
    virtual int32_t QueryLatency(int32_t* samples);
    virtual void ProcessAudioBlock(float** inputs, float** outputs, int32_t frames);
    // Chunks: the base handles registered ids as empty chunks and refuses others.
    virtual int32_t QueryStateChunkSize(uint32_t id, int32_t* size);
    virtual int32_t WriteStateChunk(uint32_t id, SFicPlugInChunk* chunk);
    virtual int32_t ReadStateChunk(uint32_t id, SFicPlugInChunk* chunk);
    // The base answers "equal" for a registered id and "not equal" otherwise.
    virtual int32_t CompareStateChunk(SFicPlugInChunk* chunk, uint8_t* equal);
    // Views: the base makes none, stores the port and answers the view's rectangle. The size
    // answered when the host opens the view becomes the view's rectangle.
    virtual CCustomView* CreatePluginView();
    virtual void AttachToHostPort(PlugSDK_Port* port);
    virtual int32_t QueryViewSize(SViewRect* rect);
    // Writes the plug-in's editor as drawn now to a PNG file; the base has none
    // (PlugSDK_ErrNoView).
    virtual int32_t SnapshotView(const char* path);

    // --- Host side (the C interface) -----------------------------------------------------
    void HostSetup(CEffectTypeRTAS* type, uint32_t manufacturerID,
                   const PlugSDK_InstanceSetup& setup);
    int32_t HostSetControlValue(int32_t index, int32_t value);
    int32_t HostSetSampleRate(int32_t rate);
    int32_t HostRender(float** inputs, float** outputs, int32_t frames);
    int32_t HostQueryChunkSize(uint32_t id, int32_t* size);
    int32_t HostGetChunk(uint32_t id, void* record, int32_t capacity);
    int32_t HostSetChunk(uint32_t id, const void* record, int32_t length);
    int32_t HostCompareChunk(const void* record, int32_t length, uint8_t* equal);
    int32_t HostOpenView(SViewRect* size);
    int32_t HostAttachView(PlugSDK_Port* port);
    int32_t HostCloseView();
    int32_t HostQueueMIDIInput(const PlugSDK_MIDIEventRecord* events, int32_t count);
    int32_t HostGetQueuedMIDIInputCount() const;
    int32_t HostReadMIDIOutput(PlugSDK_MIDIEventRecord* events, int32_t max);
    // Whether HostReadMIDIOutput has events to answer (a host that reads on its audio thread
    // skips the reading when none wait).
    bool HasMIDIOutputWaiting() const;

protected:
    // The render path, first thing in each block: remembers the rendering thread.
    void NoteRenderThread()
    {
        m_RenderThread.store(std::this_thread::get_id(), std::memory_order_relaxed);
    }
    // MIDI connection and nodes (see CEffectProcessMIDI).
    bool OpenMIDI();
    bool CloseMIDI();
    bool IsMIDIOpen() const { return m_MidiOpen; }

private:
    friend class CEffectMIDIOtherBufferedNode;
    friend class CEffectMIDIRTASBufferedOutputNode;

    struct SChunkEntry
    {
        uint32_t id;
        std::string name;
        int32_t number;
    };

    const SChunkEntry* FindChunk(uint32_t id) const;
    // Validates a record from the host and copies it into aligned storage of its size.
    int32_t CopyHostRecord(const void* record, int32_t length, std::vector<uint64_t>& storage);
    void AddNode(CEffectMIDIOtherBufferedNode* node);
    void RemoveNode(CEffectMIDIOtherBufferedNode* node);
    void AddNode(CEffectMIDIRTASBufferedOutputNode* node);
    void RemoveNode(CEffectMIDIRTASBufferedOutputNode* node);

    std::vector<CPluginControl*> m_Controls;
    int32_t m_MasterBypass = 0;
    std::vector<SChunkEntry> m_Chunks;
    CEffectTypeRTAS* m_Type = nullptr;
    uint32_t m_ManufacturerID = 0;
    int32_t m_HostToken = 0;
    std::atomic<int32_t> m_SampleRate;
    int32_t m_InputChannels = 0;
    int32_t m_OutputChannels = 0;
    std::atomic<int64_t> m_BlockPosition;
    std::atomic<std::thread::id> m_RenderThread{};
    bool m_MidiAvailable = false;
    bool m_MidiOpen = false;
    std::vector<CEffectMIDIOtherBufferedNode*> m_MidiInputs;
    std::vector<CEffectMIDIRTASBufferedOutputNode*> m_MidiOutputs;
    CCustomView* m_View = nullptr;
    PlugSDK_Port* m_Port = nullptr;
    // The record handed to the chunk hook that runs now, and its room.
    const SFicPlugInChunk* m_ChunkRecord = nullptr;
    int32_t m_ChunkRoom = -1;
    // Set by RefuseChunkData during the read hook that runs now.
    bool m_ChunkDataRefused = false;
};

} // namespace HostSDK
} // namespace Platform
