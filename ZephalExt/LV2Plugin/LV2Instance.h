#pragma once
// One LV2 instance of the plug-in module it is linked into: an instance of the module's own
// C interface (HostInterface.h), driven the way an LV2 host drives a plug-in. The host's
// ports are read and written in Run; the host's controls become the module's control values
// through the port description (LV2Ports.h); the state is the module's state chunk, whole.
//
// The editor side reaches this object through the host's instance-access feature (the
// LV2_Handle is a CLV2Instance*): GetPlugSDKInstance opens the module's view, the port
// description maps controls to ports, and a control listener hears the plug-in's own edits
// (touch, value, release) to hand them to the host.
//
// Threads: Create, Activate, Deactivate, SaveState, RestoreState and the destructor on the
// host's instantiation thread; Run on its audio thread (it allocates nothing, takes no lock
// and makes no system call); ConnectPort on either, never during Run.

#include "Platform/HostSDK/HostInterface.h"
#include "PluginsFilters/SampleRates.h"
#include "ZephalExt/LV2Plugin/LV2Ports.h"

#include <lv2/atom/atom.h>
#include <lv2/atom/forge.h>
#include <lv2/core/lv2.h>
#include <lv2/log/logger.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace ZephalExt
{
namespace RTASPlugin
{
class CRTASEffectProcess;
class CRTASParamAdapter;
} // namespace RTASPlugin

namespace LV2Plugin
{

// The plug-in's own edits of a control, for the editor side to pass on to the host (touch,
// value in port units, release). Runs on the thread that made the edit.
class IControlListener
{
public:
    virtual void ControlTouched(uint32_t port) = 0;
    virtual void ControlChanged(uint32_t port, float value) = 0;
    virtual void ControlReleased(uint32_t port) = 0;
    virtual ~IControlListener() {}
};

// Sample rates an instance takes (the analyzer's range; others are refused at instantiation).
constexpr double kMinSampleRate = PluginsFilters::kLowestSampleRate;
constexpr double kMaxSampleRate = PluginsFilters::kHighestSampleRate;
// The longest block when the host names no maximum: longer runs are rendered in pieces.
constexpr uint32_t kDefaultMaxBlock = 4096;
// MIDI events taken in or sent out per block.
constexpr int32_t kMIDIEventsPerBlock = 512;

class CLV2Instance
{
public:
    // Null, with the reason in the host's log (stderr without one), when the host lacks a
    // feature the plug-in needs (URID map), the rate is one the analyzer does not take, or
    // the module cannot make an instance.
    static CLV2Instance* Create(double sampleRate, const LV2_Feature* const* features);
    ~CLV2Instance();
    CLV2Instance(const CLV2Instance&) = delete;
    CLV2Instance& operator=(const CLV2Instance&) = delete;

    void ConnectPort(uint32_t port, void* data);
    void Activate();
    void Run(uint32_t frames);

    // The state is the chunk (atom:Chunk), portable unless it names a file outside the
    // plug-in's data folder (a skin of the user's) and the host offers no state:mapPath. With
    // mapPath such a file is saved beside it as a path of the host's (kSkinFileURI, atom:Path),
    // so that a session copied with its files keeps it; restored, that path replaces the
    // chunk's.
    LV2_State_Status SaveState(LV2_State_Store_Function store, LV2_State_Handle handle,
                               const LV2_Feature* const* features = nullptr);
    LV2_State_Status RestoreState(LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle,
                                  const LV2_Feature* const* features = nullptr);

    // Run applies the host's control ports without announcing them (the parameters' value
    // events take locks, and their listeners are the editor's): this announces them, on a
    // thread that may wait (the editor's loop calls it; so do the host's state calls).
    void AnnounceControlChanges();

    // --- For the editor side ------------------------------------------------------------
    PlugSDK_Instance* GetPlugSDKInstance() const { return m_Instance; }
    RTASPlugin::CRTASEffectProcess* GetProcess() const { return m_Process; }
    const CLV2Ports& GetPorts() const { return m_Ports; }
    // Null to stop listening: answers once no call of the listener before is under way (the
    // listener may go right after).
    void SetControlListener(IControlListener* listener);
    // A line in the host's log (stderr without one).
    void Log(const char* text) const;
    LV2_URID_Map* GetURIDMap() const { return m_Map; }

    // Host services' callbacks (any thread), from the module's host token.
    void OnControlTouched(int32_t control);
    void OnControlChanged(int32_t control, int32_t value);
    void OnControlReleased(int32_t control);

private:
    class CListenerCall;
    LV2_State_Status SaveStateHere(LV2_State_Store_Function store, LV2_State_Handle handle,
                                   const LV2_Feature* const* features);
    LV2_State_Status RestoreStateHere(LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle,
                                      const LV2_Feature* const* features);
    // The record with the skin path the host mapped (kSkinFileURI) in place of its own; empty
    // when the state holds none.
    std::vector<unsigned char> WithMappedSkin(const unsigned char* record, size_t size,
                                              LV2_State_Retrieve_Function retrieve,
                                              LV2_State_Handle handle,
                                              const LV2_Feature* const* features) const;
    CLV2Instance() = default;
    bool Initialize(double sampleRate, const LV2_Feature* const* features, std::string* error);
    // Reads every input control port; applies those whose value changed since last applied.
    void ApplyControlPorts();
    // Takes the instance's control values as the ports' values last applied (after it was
    // made, and after a state was restored: the state holds until the host changes a port).
    void SyncAppliedPorts();
    void QueueMIDIInput();
    // Reads the output adapters into m_OutputValues when they changed.
    void ReadOutputs();
    void WriteOutputs(uint32_t frames);

    PlugSDK_Instance* m_Instance = nullptr;
    RTASPlugin::CRTASEffectProcess* m_Process = nullptr;
    int32_t m_Token = 0;
    CLV2Ports m_Ports;
    std::vector<void*> m_Buffers; // per port, as the host connected them
    // The ports each block reads (the input controls) and writes (the output controls and the
    // latency), by index, so that a block walks only those.
    std::vector<uint32_t> m_ControlIns;
    std::vector<uint32_t> m_ControlOuts;
    // Per port: its place in m_ControlIns or m_ControlOuts, -1 for the others.
    std::vector<int32_t> m_ControlSlots;
    // Per input port of m_ControlIns, side by side so that a block reads them all in one tight
    // loop: the value last applied, and where the port's value is read (the host's buffer; a
    // port the host left unconnected reads its own m_Applied, which never differs from it).
    std::vector<float> m_Applied;
    std::vector<const float*> m_ControlInValues;
    // Per output port of m_ControlOuts: the value written at each block, made again from the
    // output adapters only when their store count moved (they change at the output refresh,
    // not at every block), and where it is written (the host's buffer; a port left unconnected
    // writes m_UnconnectedOutput, which nobody reads).
    std::vector<float> m_OutputValues;
    // Per output port of m_ControlOuts, side by side so that a refresh reads them in one tight
    // loop: its adapter (null for the latency) and its declared range.
    struct SOutputRead
    {
        const RTASPlugin::CRTASParamAdapter* adapter;
        float minimum;
        float maximum;
    };
    std::vector<SOutputRead> m_OutputReads;
    std::vector<float*> m_ControlOutBuffers;
    float m_UnconnectedOutput = 0.0f;
    uint32_t m_OutputStores = 0;
    bool m_OutputsRead = false;      // m_OutputValues hold the adapters' values of m_OutputStores
    std::vector<float*> m_InPieces;  // per input channel: the piece being rendered
    std::vector<float*> m_OutPieces; // per output channel
    std::vector<unsigned char> m_DefaultState; // the state chunk of a fresh instance
    std::vector<PlugSDK_MIDIEventRecord> m_MIDIEvents;
    uint32_t m_MaxBlock = kDefaultMaxBlock;
    LV2_URID_Map* m_Map = nullptr;
    LV2_Log_Logger m_Logger{};
    LV2_Atom_Forge m_Forge{};
    struct SURIDs
    {
        LV2_URID atomChunk = 0;
        LV2_URID atomSequence = 0;
        LV2_URID midiEvent = 0;
        LV2_URID stateChunk = 0;
        LV2_URID maxBlock = 0;
        LV2_URID nominalBlock = 0;
        LV2_URID atomInt = 0;
        LV2_URID atomPath = 0;
        LV2_URID skinFile = 0;
    } m_URIDs;
    std::atomic<IControlListener*> m_Listener{nullptr};
    mutable std::atomic<int> m_ListenerCalls{0}; // calls of the listener under way
};

// Set by the editor side (before any instance is made, at module load) when the instance's
// module needs something of it before an instance exists (the editor's run loop): called at
// the start of every Create, on the host's instantiation thread.
extern void (*g_BeforeInstance)();
// Set with it: called at the end of every instance's destruction (also of one whose Create
// failed), on the host's thread (the editor side lets its run loop go with the last instance,
// before the process ends).
extern void (*g_AfterInstance)();
// Set by the editor side where the module's UI thread is not the host's (the editor's own
// thread): runs call(context) there and returns once it ran. The instance is made and
// destroyed, and its state saved and restored, through it (the module makes the instance's
// editor objects with the instance; the state is the editor's too). Null: called in place.
extern void (*g_OnUIThread)(void (*call)(void* context), void* context);

} // namespace LV2Plugin
} // namespace ZephalExt
