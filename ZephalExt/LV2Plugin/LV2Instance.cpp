#include "ZephalExt/LV2Plugin/LV2Instance.h"

#include "Platform/HostSDK/ChunkRecord.h"
#include "Platform/HostSDK/InstanceProcess.h"
#include "Platform/Kit/HostCall.h"
#include "ZephalExt/LV2Plugin/LV2Module.h"
#include "ZephalExt/LV2Plugin/LV2URIs.h"
#include "ZephalExt/RTASPlugin/RTASEffectProcess.h"
#include "ZephalExt/RTASPlugin/RTASParamAdapter.h"
#include "Zephal/Audio/Plugin/AudioPluginModel.h"
#include "Zephal/Serialization/XmlInputGate.h"

#include <lv2/atom/util.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/midi/midi.h>
#include <lv2/options/options.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace ZephalExt
{
namespace LV2Plugin
{

void (*g_BeforeInstance)() = nullptr;
void (*g_AfterInstance)() = nullptr;
void (*g_OnUIThread)(void (*call)(void* context), void* context) = nullptr;

namespace
{

const void* FindFeature(const LV2_Feature* const* features, const char* uri)
{
    for (const LV2_Feature* const* f = features; f != nullptr && *f != nullptr; ++f)
        if (std::strcmp((*f)->URI, uri) == 0)
            return (*f)->data;
    return nullptr;
}

// A value as its bits: compared so, a NaN the host leaves in a port is applied once, not at
// every block.
uint32_t Bits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// The skin file a state record's editor part names (the text of its skinFile element, as the
// XML holds it): its place in the record, empty when there is none.
struct SSkinText
{
    size_t At = 0;
    size_t Length = 0;
};

SSkinText FindSkinText(const unsigned char* record, size_t size)
{
    static const char open[] = "<skinFile>";
    static const char close[] = "</skinFile>";
    const std::string text(reinterpret_cast<const char*>(record), size);
    const size_t begin = text.find(open);
    if (begin == std::string::npos)
        return SSkinText{};
    const size_t at = begin + sizeof(open) - 1;
    const size_t end = text.find(close, at);
    return end == std::string::npos ? SSkinText{} : SSkinText{at, end - at};
}

// The XML text of a path and back (the five entities the document's writer escapes).
std::string UnescapedXML(const std::string& text)
{
    static const std::pair<const char*, char> entities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    std::string plain;
    for (size_t i = 0; i < text.size();)
    {
        bool replaced = false;
        for (const auto& entity : entities)
            if (text.compare(i, std::strlen(entity.first), entity.first) == 0)
            {
                plain += entity.second;
                i += std::strlen(entity.first);
                replaced = true;
                break;
            }
        if (!replaced)
            plain += text[i++];
    }
    return plain;
}

std::string EscapedXML(const std::string& path)
{
    std::string text;
    for (char c : path)
        switch (c)
        {
        case '&':
            text += "&amp;";
            break;
        case '<':
            text += "&lt;";
            break;
        case '>':
            text += "&gt;";
            break;
        case '"':
            text += "&quot;";
            break;
        case '\'':
            text += "&apos;";
            break;
        default:
            text += c;
        }
    return text;
}

// Runs a host's call on the UI thread (g_OnUIThread), or here without one. The host waits for
// it: what would ask a person there goes to the instance's log line instead (HostCall.h).
template <typename F> void OnUIThread(const CLV2Instance& instance, F&& function)
{
    auto call = [&instance, &function]
    {
        Platform::Kit::CHostCallScope scope(
            [&instance](const char* line)
            { instance.Log((CLV2Module::Get().GetPluginName() + ": " + line).c_str()); });
        function();
    };
    if (g_OnUIThread == nullptr)
    {
        call();
        return;
    }
    g_OnUIThread([](void* context) { (*static_cast<decltype(call)*>(context))(); }, &call);
}

} // namespace

CLV2Instance* CLV2Instance::Create(double sampleRate, const LV2_Feature* const* features)
{
    if (g_BeforeInstance != nullptr)
        g_BeforeInstance();
    CLV2Instance* instance = new CLV2Instance();
    std::string error;
    bool made = false;
    // The module makes its instance's editor objects as it makes the instance: on the UI thread.
    OnUIThread(*instance, [&] { made = instance->Initialize(sampleRate, features, &error); });
    if (!made)
    {
        instance->Log(error.c_str());
        delete instance;
        return nullptr;
    }
    return instance;
}

bool CLV2Instance::Initialize(double sampleRate, const LV2_Feature* const* features,
                              std::string* error)
{
    m_Map = static_cast<LV2_URID_Map*>(const_cast<void*>(FindFeature(features, LV2_URID__map)));
    lv2_log_logger_init(
        &m_Logger, m_Map,
        static_cast<LV2_Log_Log*>(const_cast<void*>(FindFeature(features, LV2_LOG__log))));
    // The XML reader's start (the global settings and the model are read with it) goes on on
    // the model thread while this one builds the plug-in's tables and its instance; the claim
    // keeps the thread for the instance's model. Once started, the post does nothing.
    Zephal::Audio::Plugin::CAudioPluginModel::CLoopClaim loop;
    loop.Post([] { Zephal::Serialization::CXmlInputGate::InitializeParser(); });
    CLV2Module& module = CLV2Module::Get();
    m_Token = module.Register(this);
    const std::string name = module.GetPluginName();
    if (m_Token == 0)
    {
        *error = module.GetGroup() == nullptr
                     ? name + ": the plug-in module could not be opened: not loaded"
                     : name + ": " + std::to_string(CLV2Module::kMaxInstances) +
                           " instances of it are open in this process, as many as it keeps: "
                           "not loaded";
        return false;
    }
    if (!(sampleRate >= kMinSampleRate && sampleRate <= kMaxSampleRate) ||
        sampleRate != std::floor(sampleRate))
    {
        char text[256];
        std::snprintf(
            text, sizeof(text),
            ": cannot run at a sample rate of %.10g Hz: it takes whole rates from %g to %g "
            "Hz: not loaded",
            sampleRate, kMinSampleRate, kMaxSampleRate);
        *error = name + text;
        return false;
    }
    // Without a URID map (a host that runs audio and controls only) there is no MIDI and no
    // state: every URID stays 0, which no atom nor option carries.
    if (m_Map != nullptr)
    {
        m_URIDs.atomChunk = m_Map->map(m_Map->handle, LV2_ATOM__Chunk);
        m_URIDs.atomSequence = m_Map->map(m_Map->handle, LV2_ATOM__Sequence);
        m_URIDs.atomInt = m_Map->map(m_Map->handle, LV2_ATOM__Int);
        m_URIDs.midiEvent = m_Map->map(m_Map->handle, LV2_MIDI__MidiEvent);
        m_URIDs.stateChunk = m_Map->map(m_Map->handle, kStateChunkURI);
        m_URIDs.atomPath = m_Map->map(m_Map->handle, LV2_ATOM__Path);
        m_URIDs.skinFile = m_Map->map(m_Map->handle, kSkinFileURI);
        m_URIDs.maxBlock = m_Map->map(m_Map->handle, LV2_BUF_SIZE__maxBlockLength);
        m_URIDs.nominalBlock = m_Map->map(m_Map->handle, LV2_BUF_SIZE__nominalBlockLength);
        lv2_atom_forge_init(&m_Forge, m_Map);
    }

    // The longest block the host may run: its maximum where it names one, else its nominal
    // length, else ours (longer runs are rendered in pieces).
    uint32_t nominal = 0;
    const auto* options =
        static_cast<const LV2_Options_Option*>(FindFeature(features, LV2_OPTIONS__options));
    for (const LV2_Options_Option* o = options; o != nullptr && o->key != 0; ++o)
    {
        if (o->type == 0 || o->type != m_URIDs.atomInt || o->size != sizeof(int32_t) ||
            o->value == nullptr)
            continue;
        const int32_t value = *static_cast<const int32_t*>(o->value);
        if (value <= 0)
            continue;
        if (o->key == m_URIDs.maxBlock)
            m_MaxBlock = static_cast<uint32_t>(value);
        else if (o->key == m_URIDs.nominalBlock)
            nominal = static_cast<uint32_t>(value);
    }
    if (m_MaxBlock == kDefaultMaxBlock && nominal > 0)
        m_MaxBlock = std::max(nominal, kDefaultMaxBlock);

    const int32_t channels = module.GetChannels();
    PlugSDK_InstanceSetup setup = {m_Token, static_cast<int32_t>(sampleRate), channels, channels,
                                   1};
    m_Instance = PlugSDK_CreateInstance(module.GetGroup(), 0, &setup);
    m_Process = dynamic_cast<RTASPlugin::CRTASEffectProcess*>(
        Platform::HostSDK::ProcessOfInstance(m_Instance));
    if (m_Instance == nullptr || m_Process == nullptr)
    {
        *error = name + ": the plug-in could not make an instance: not loaded";
        return false;
    }
    PlugSDK_SetSampleRate(m_Instance, static_cast<int32_t>(sampleRate));
    m_Ports.Build(*m_Process, channels, channels);
    m_Buffers.assign(m_Ports.GetCount(), nullptr);
    m_ControlSlots.assign(m_Ports.GetCount(), -1);
    for (uint32_t p = 0; p < m_Ports.GetCount(); ++p)
    {
        const SPort& port = *m_Ports.GetPort(p);
        std::vector<uint32_t>* slots = nullptr;
        if (port.kind == EPortKind::kControlIn)
            slots = &m_ControlIns;
        else if ((port.kind == EPortKind::kControlOut && port.adapter != nullptr) ||
                 port.kind == EPortKind::kLatency)
            slots = &m_ControlOuts;
        if (slots == nullptr)
            continue;
        m_ControlSlots[p] = static_cast<int32_t>(slots->size());
        slots->push_back(p);
    }
    // Sized once: the pointers below point into m_Applied.
    m_Applied.assign(m_ControlIns.size(), std::nanf(""));
    m_ControlInValues.resize(m_ControlIns.size());
    for (size_t k = 0; k < m_ControlIns.size(); ++k)
        m_ControlInValues[k] = &m_Applied[k];
    m_OutputValues.assign(m_ControlOuts.size(), 0.0f);
    for (const uint32_t p : m_ControlOuts)
    {
        const SPort& port = *m_Ports.GetPort(p);
        m_OutputReads.push_back(SOutputRead{
            port.kind == EPortKind::kLatency ? nullptr : port.adapter, port.minimum, port.maximum});
    }
    m_ControlOutBuffers.assign(m_ControlOuts.size(), &m_UnconnectedOutput);
    SyncAppliedPorts();
    m_InPieces.assign(static_cast<size_t>(channels), nullptr);
    m_OutPieces.assign(static_cast<size_t>(channels), nullptr);
    m_MIDIEvents.assign(kMIDIEventsPerBlock, PlugSDK_MIDIEventRecord{});
    // A state the plug-in cannot read leaves the instance as a fresh one is. Its model is still
    // being loaded on the model thread: taken without it, the state resets the model to the
    // defaults a fresh one holds, and making the instance does not wait for the parse.
    const auto api = module.GetFunctions();
    Zephal::Audio::Plugin::CAudioPluginModel& model = m_Process->GetCore().GetModel();
    model.SetFreshStateWithoutWaiting(true);
    Platform::HostSDK::TakeChunk(api, m_Instance, RTASPlugin::kStateChunkID, m_DefaultState);
    model.SetFreshStateWithoutWaiting(false);
    return true;
}

CLV2Instance::~CLV2Instance()
{
    OnUIThread(*this,
               [this]
               {
                   if (m_Instance != nullptr)
                   {
                       PlugSDK_CloseView(m_Instance);
                       PlugSDK_DestroyInstance(m_Instance);
                   }
                   if (m_Token != 0)
                       CLV2Module::Get().Unregister(m_Token);
               });
    if (g_AfterInstance != nullptr)
        g_AfterInstance();
}

void CLV2Instance::Log(const char* text) const
{
    lv2_log_error(const_cast<LV2_Log_Logger*>(&m_Logger), "%s\n", text);
}

void CLV2Instance::ConnectPort(uint32_t port, void* data)
{
    if (port >= m_Buffers.size())
        return;
    m_Buffers[port] = data;
    const int32_t slot = m_ControlSlots[port];
    if (slot < 0)
        return;
    const size_t k = static_cast<size_t>(slot);
    if (m_Ports.GetPort(port)->kind == EPortKind::kControlIn)
        m_ControlInValues[k] = data != nullptr ? static_cast<const float*>(data) : &m_Applied[k];
    else
        m_ControlOutBuffers[k] = data != nullptr ? static_cast<float*>(data) : &m_UnconnectedOutput;
}

void CLV2Instance::Activate() {}

void CLV2Instance::SyncAppliedPorts()
{
    // A port applies when its value changes: what the instance holds now is what each port's
    // value has been applied as.
    for (size_t k = 0; k < m_ControlIns.size(); ++k)
    {
        const SPort& port = *m_Ports.GetPort(m_ControlIns[k]);
        int32_t value = 0;
        PlugSDK_GetControlValue(m_Instance, port.control, &value);
        m_Applied[k] = CLV2Ports::ControlToPortValue(port, value);
    }
}

void CLV2Instance::ApplyControlPorts()
{
    // The host may write a port at any time, so every block reads them all; a block in which
    // none changed costs this one pass over two plain arrays.
    const size_t count = m_Applied.size();
    const float* const* values = m_ControlInValues.data();
    const float* applied = m_Applied.data();
    uint32_t changed = 0;
    for (size_t k = 0; k < count; ++k)
        changed |= Bits(*values[k]) ^ Bits(applied[k]);
    if (changed == 0)
        return;
    for (size_t k = 0; k < count; ++k)
    {
        const float value = *m_ControlInValues[k];
        if (Bits(value) == Bits(m_Applied[k]))
            continue;
        m_Applied[k] = value;
        const SPort& port = *m_Ports.GetPort(m_ControlIns[k]);
        m_Process->SetControlOnAudioThread(port.control,
                                           CLV2Ports::PortValueToControl(port, value));
    }
}

void CLV2Instance::QueueMIDIInput()
{
    const auto* bytes =
        static_cast<const uint8_t*>(m_Buffers[static_cast<size_t>(m_Ports.GetMIDIIn())]);
    if (bytes == nullptr || m_Map == nullptr)
        return;
    // Read as bytes: a host may hand the sequence on a 4-byte boundary (jalv does), where an
    // event's 64-bit time is not aligned as LV2_Atom_Event's type would have it.
    LV2_Atom atom;
    std::memcpy(&atom, bytes, sizeof(atom));
    if (atom.type != m_URIDs.atomSequence || atom.size < sizeof(LV2_Atom_Sequence_Body))
        return;
    const uint8_t* end = bytes + sizeof(LV2_Atom) + atom.size;
    const uint8_t* at = bytes + sizeof(LV2_Atom_Sequence);
    int32_t count = 0;
    while (at + sizeof(LV2_Atom_Event) <= end && count < kMIDIEventsPerBlock)
    {
        int64_t frames = 0;
        LV2_Atom body;
        std::memcpy(&frames, at, sizeof(frames));
        std::memcpy(&body, at + sizeof(frames), sizeof(body));
        const uint8_t* data = at + sizeof(LV2_Atom_Event);
        if (body.size > static_cast<uint32_t>(end - data))
            break;
        if (body.type == m_URIDs.midiEvent && body.size >= 1 && body.size <= 3)
        {
            PlugSDK_MIDIEventRecord& record = m_MIDIEvents[static_cast<size_t>(count++)];
            record = PlugSDK_MIDIEventRecord{};
            record.timestamp = static_cast<int32_t>(std::max<int64_t>(0, frames));
            record.length = static_cast<int32_t>(body.size);
            std::memcpy(record.data, data, body.size);
        }
        at = data + lv2_atom_pad_size(body.size);
    }
    if (count > 0)
        PlugSDK_QueueMIDIInput(m_Instance, m_MIDIEvents.data(), count);
}

void CLV2Instance::ReadOutputs()
{
    // The count first: a value stored while the adapters are read moves it again, and the next
    // block reads them once more.
    const uint32_t stores = m_Process->GetOutputStores();
    if (m_OutputsRead && stores == m_OutputStores)
        return;
    m_OutputStores = stores;
    m_OutputsRead = true;
    // Plain pointers: the adapters' atomic loads would make the compiler read the vectors
    // again at each port.
    const SOutputRead* reads = m_OutputReads.data();
    float* values = m_OutputValues.data();
    for (size_t k = 0, count = m_OutputReads.size(); k < count; ++k)
    {
        const SOutputRead& read = reads[k];
        // The adapter's own cached value, read without a virtual call.
        values[k] = read.adapter == nullptr
                        ? 0.0f
                        : CLV2Ports::OutputPortValue(
                              read.minimum, read.maximum,
                              read.adapter->RTASPlugin::CRTASParamAdapter::GetValue());
    }
}

void CLV2Instance::WriteOutputs(uint32_t frames)
{
    // Every block writes every output port (a host may reuse or clear its buffers between
    // blocks); the values are made again only when an output changed.
    ReadOutputs();
    float* const* buffers = m_ControlOutBuffers.data();
    const float* values = m_OutputValues.data();
    for (size_t k = 0, count = m_OutputValues.size(); k < count; ++k)
        *buffers[k] = values[k];
    // The CC the user sends out, into the host's sequence (its size is the room it gave).
    auto* out =
        static_cast<LV2_Atom_Sequence*>(m_Buffers[static_cast<size_t>(m_Ports.GetMIDIOut())]);
    if (out == nullptr || m_Map == nullptr)
        return;
    // The host gives the room of the sequence's body in its size.
    const uint32_t room = static_cast<uint32_t>(sizeof(LV2_Atom)) + out->atom.size;
    // Nearly every block sends nothing: the empty sequence the forge would write, written
    // directly (none in a room too small for its head, as the forge does).
    if (!m_Process->HasMIDIOutputWaiting())
    {
        if (room < sizeof(LV2_Atom_Sequence))
            return;
        out->atom.size = static_cast<uint32_t>(sizeof(LV2_Atom_Sequence_Body));
        out->atom.type = m_Forge.Sequence;
        out->body.unit = 0;
        out->body.pad = 0;
        return;
    }
    lv2_atom_forge_set_buffer(&m_Forge, reinterpret_cast<uint8_t*>(out), room);
    LV2_Atom_Forge_Frame frame;
    if (lv2_atom_forge_sequence_head(&m_Forge, &frame, 0) == 0)
        return;
    int32_t read;
    while ((read = PlugSDK_ReadMIDIOutput(m_Instance, m_MIDIEvents.data(), kMIDIEventsPerBlock)) >
           0)
    {
        for (int32_t e = 0; e < read; ++e)
        {
            const PlugSDK_MIDIEventRecord& record = m_MIDIEvents[static_cast<size_t>(e)];
            if (record.length < 1 || record.length > 4)
                continue;
            const int64_t last = frames > 0 ? static_cast<int64_t>(frames) - 1 : 0;
            const int64_t time = std::min<int64_t>(std::max<int64_t>(0, record.timestamp), last);
            if (lv2_atom_forge_frame_time(&m_Forge, time) == 0 ||
                lv2_atom_forge_atom(&m_Forge, static_cast<uint32_t>(record.length),
                                    m_URIDs.midiEvent) == 0 ||
                lv2_atom_forge_write(&m_Forge, record.data, static_cast<uint32_t>(record.length)) ==
                    0)
                break; // the host's buffer is full: the rest are dropped
        }
    }
    lv2_atom_forge_pop(&m_Forge, &frame);
}

void CLV2Instance::Run(uint32_t frames)
{
    ApplyControlPorts();
    QueueMIDIInput();
    const size_t inputs = static_cast<size_t>(m_Ports.GetInputs());
    const size_t outputs = static_cast<size_t>(m_Ports.GetOutputs());
    // Plain pointers: a pointer stored into a piece would make the compiler read the vectors
    // again at each channel.
    void* const* buffers = m_Buffers.data();
    float** inPieces = m_InPieces.data();
    float** outPieces = m_OutPieces.data();
    uint32_t done = 0;
    do
    {
        const uint32_t piece = std::min(frames - done, m_MaxBlock);
        for (size_t c = 0; c < inputs; ++c)
        {
            float* in = static_cast<float*>(buffers[c]);
            inPieces[c] = in != nullptr ? in + done : nullptr;
        }
        for (size_t c = 0; c < outputs; ++c)
        {
            float* out = static_cast<float*>(buffers[inputs + c]);
            outPieces[c] = out != nullptr ? out + done : nullptr;
        }
        PlugSDK_Render(m_Instance, inPieces, outPieces, static_cast<int32_t>(piece));
        done += piece;
    } while (done < frames);
    WriteOutputs(frames);
}

void CLV2Instance::AnnounceControlChanges()
{
    m_Process->AnnounceHostChanges();
}

LV2_State_Status CLV2Instance::SaveState(LV2_State_Store_Function store, LV2_State_Handle handle,
                                         const LV2_Feature* const* features)
{
    // The state is the editor's too (its skin, its settings): read where the editor runs.
    LV2_State_Status status = LV2_STATE_SUCCESS;
    OnUIThread(*this, [&] { status = SaveStateHere(store, handle, features); });
    return status;
}

LV2_State_Status CLV2Instance::SaveStateHere(LV2_State_Store_Function store,
                                             LV2_State_Handle handle,
                                             const LV2_Feature* const* features)
{
    AnnounceControlChanges();
    if (m_Map == nullptr)
        return LV2_STATE_ERR_NO_FEATURE;
    std::vector<unsigned char> record;
    const Platform::HostSDK::SChunkTaken taken = Platform::HostSDK::TakeChunk(
        CLV2Module::Get().GetFunctions(), m_Instance, RTASPlugin::kStateChunkID, record);
    if (taken.result != Platform::HostSDK::SChunkTaken::kTaken)
    {
        char text[160];
        std::snprintf(text, sizeof(text), "%s: its state could not be taken (status %d): not saved",
                      CLV2Module::Get().GetPluginName().c_str(), taken.status);
        Log(text);
        return LV2_STATE_ERR_UNKNOWN;
    }
    // A skin of the data folder is named relative to it; any other is a file of this machine's,
    // which the host maps (and may copy with the session) where it offers state:mapPath.
    uint32_t flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
    const SSkinText skin = FindSkinText(record.data(), record.size());
    const std::string path = UnescapedXML(
        std::string(reinterpret_cast<const char*>(record.data()) + skin.At, skin.Length));
    if (!path.empty() && path[0] == '/')
    {
        const auto* mapPath =
            static_cast<const LV2_State_Map_Path*>(FindFeature(features, LV2_STATE__mapPath));
        char* abstract =
            mapPath != nullptr ? mapPath->abstract_path(mapPath->handle, path.c_str()) : nullptr;
        if (abstract == nullptr)
            flags = LV2_STATE_IS_POD;
        else
        {
            const LV2_State_Status stored =
                store(handle, m_URIDs.skinFile, abstract, std::strlen(abstract) + 1,
                      m_URIDs.atomPath, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE);
            const auto* freePath =
                static_cast<const LV2_State_Free_Path*>(FindFeature(features, LV2_STATE__freePath));
            if (freePath != nullptr)
                freePath->free_path(freePath->handle, abstract);
            else
                std::free(abstract);
            if (stored != LV2_STATE_SUCCESS)
                flags = LV2_STATE_IS_POD;
        }
    }
    return store(handle, m_URIDs.stateChunk, record.data(), record.size(), m_URIDs.atomChunk,
                 flags);
}

LV2_State_Status CLV2Instance::RestoreState(LV2_State_Retrieve_Function retrieve,
                                            LV2_State_Handle handle,
                                            const LV2_Feature* const* features)
{
    LV2_State_Status status = LV2_STATE_SUCCESS;
    OnUIThread(*this, [&] { status = RestoreStateHere(retrieve, handle, features); });
    return status;
}

LV2_State_Status CLV2Instance::RestoreStateHere(LV2_State_Retrieve_Function retrieve,
                                                LV2_State_Handle handle,
                                                const LV2_Feature* const* features)
{
    if (m_Map == nullptr)
        return LV2_STATE_ERR_NO_FEATURE;
    size_t size = 0;
    uint32_t type = 0;
    uint32_t flags = 0;
    const void* data = retrieve(handle, m_URIDs.stateChunk, &size, &type, &flags);
    const auto api = CLV2Module::Get().GetFunctions();
    const std::string name = CLV2Module::Get().GetPluginName();
    // A state of port values only (a host's default state, a preset of values) leaves the
    // instance's own state as it is.
    if (data == nullptr)
        return LV2_STATE_SUCCESS;
    std::string why;
    if (type != m_URIDs.atomChunk)
        why = "its state is of a type the plug-in does not know";
    else
    {
        const std::vector<unsigned char> mapped = WithMappedSkin(
            static_cast<const unsigned char*>(data), size, retrieve, handle, features);
        if (!mapped.empty())
        {
            data = mapped.data();
            size = mapped.size();
        }
        const int32_t status = Platform::HostSDK::GiveChunk(
            api, m_Instance, static_cast<const unsigned char*>(data), size);
        if (status == PlugSDK_NoError)
        {
            SyncAppliedPorts();
            return LV2_STATE_SUCCESS;
        }
        char text[160];
        std::snprintf(text, sizeof(text),
                      "its state of %zu bytes is damaged, cut short or from a later version "
                      "(status %d)",
                      size, status);
        why = text;
    }
    Log((name + ": the saved state was not restored: " + why +
         "; the plug-in starts from its defaults")
            .c_str());
    Platform::HostSDK::GiveChunk(api, m_Instance, m_DefaultState.data(), m_DefaultState.size());
    SyncAppliedPorts();
    return LV2_STATE_SUCCESS;
}

std::vector<unsigned char> CLV2Instance::WithMappedSkin(const unsigned char* record, size_t size,
                                                        LV2_State_Retrieve_Function retrieve,
                                                        LV2_State_Handle handle,
                                                        const LV2_Feature* const* features) const
{
    size_t length = 0;
    uint32_t type = 0;
    uint32_t flags = 0;
    const char* saved =
        static_cast<const char*>(retrieve(handle, m_URIDs.skinFile, &length, &type, &flags));
    const SSkinText skin = FindSkinText(record, size);
    if (saved == nullptr || type != m_URIDs.atomPath || length == 0 || saved[length - 1] != '\0' ||
        skin.At == 0 || size < sizeof(int32_t))
        return {};
    const auto* mapPath =
        static_cast<const LV2_State_Map_Path*>(FindFeature(features, LV2_STATE__mapPath));
    char* absolute = mapPath != nullptr ? mapPath->absolute_path(mapPath->handle, saved) : nullptr;
    const std::string path = absolute != nullptr ? absolute : saved;
    const auto* freePath =
        static_cast<const LV2_State_Free_Path*>(FindFeature(features, LV2_STATE__freePath));
    if (absolute != nullptr && freePath != nullptr)
        freePath->free_path(freePath->handle, absolute);
    else
        std::free(absolute);
    // The record with the host's path in place of the one it was saved with, its length word
    // (the first) counting the new text.
    const std::string text = EscapedXML(path);
    std::vector<unsigned char> mapped(record, record + skin.At);
    mapped.insert(mapped.end(), text.begin(), text.end());
    mapped.insert(mapped.end(), record + skin.At + skin.Length, record + size);
    int32_t written = 0;
    std::memcpy(&written, mapped.data(), sizeof(written));
    written += static_cast<int32_t>(text.size()) - static_cast<int32_t>(skin.Length);
    std::memcpy(mapped.data(), &written, sizeof(written));
    return mapped;
}

void CLV2Instance::SetControlListener(IControlListener* listener)
{
    m_Listener.store(listener, std::memory_order_seq_cst);
    // A call that took the listener before is let finish (a few instructions: it only queues).
    while (m_ListenerCalls.load(std::memory_order_seq_cst) != 0)
        std::this_thread::yield();
}

// Holds the listener for one call: SetControlListener waits for it.
class CLV2Instance::CListenerCall
{
public:
    explicit CListenerCall(const CLV2Instance& instance) : m_Instance(instance)
    {
        m_Instance.m_ListenerCalls.fetch_add(1, std::memory_order_seq_cst);
        m_Listener = m_Instance.m_Listener.load(std::memory_order_seq_cst);
    }
    ~CListenerCall() { m_Instance.m_ListenerCalls.fetch_sub(1, std::memory_order_seq_cst); }
    IControlListener* Get() const { return m_Listener; }

private:
    const CLV2Instance& m_Instance;
    IControlListener* m_Listener = nullptr;
};

void CLV2Instance::OnControlTouched(int32_t control)
{
    const int32_t port = m_Ports.PortOfControl(control);
    CListenerCall call(*this);
    if (IControlListener* listener = call.Get())
        if (port >= 0)
            listener->ControlTouched(static_cast<uint32_t>(port));
}

void CLV2Instance::OnControlChanged(int32_t control, int32_t value)
{
    const int32_t port = m_Ports.PortOfControl(control);
    CListenerCall call(*this);
    if (IControlListener* listener = call.Get())
        if (port >= 0)
            listener->ControlChanged(static_cast<uint32_t>(port),
                                     CLV2Ports::ControlToPortValue(
                                         *m_Ports.GetPort(static_cast<uint32_t>(port)), value));
}

void CLV2Instance::OnControlReleased(int32_t control)
{
    const int32_t port = m_Ports.PortOfControl(control);
    CListenerCall call(*this);
    if (IControlListener* listener = call.Get())
        if (port >= 0)
            listener->ControlReleased(static_cast<uint32_t>(port));
}

} // namespace LV2Plugin
} // namespace ZephalExt
