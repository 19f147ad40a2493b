#include "Platform/HostSDK/EffectProcess.h"

#include "Platform/HostSDK/EffectMIDIOtherBufferedNode.h"
#include "Platform/HostSDK/EffectMIDIRTASBufferedOutputNode.h"
#include "Platform/HostSDK/EffectTypeRTAS.h"
#include "Platform/HostSDK/HostServices.h"
#include "Platform/HostSDK/PluginControl.h"

#include <algorithm>
#include <cstring>

namespace Platform
{
namespace HostSDK
{

namespace
{

// Sets a pointer for the duration of a scope and clears it afterwards.
struct SChunkScope
{
    SChunkScope(const SFicPlugInChunk*& record, int32_t& room, const SFicPlugInChunk* chunk,
                int32_t length)
        : m_record(record), m_room(room)
    {
        m_record = chunk;
        m_room = length;
    }
    ~SChunkScope()
    {
        m_record = nullptr;
        m_room = -1;
    }
    const SFicPlugInChunk*& m_record;
    int32_t& m_room;
};

std::vector<uint64_t> MakeRecordStorage(int32_t length)
{
    return std::vector<uint64_t>((static_cast<size_t>(length) + 7) / 8, 0);
}

} // namespace

CEffectProcess::CEffectProcess() : m_sampleRate(44100), m_blockPosition(0) {}

CEffectProcess::~CEffectProcess()
{
    // Nodes still connected lose their process; their owner deletes them.
    for (CEffectMIDIOtherBufferedNode* node : m_midiInputs)
        node->m_connected = false, node->m_process = nullptr;
    for (CEffectMIDIRTASBufferedOutputNode* node : m_midiOutputs)
        node->m_connected = false, node->m_process = nullptr;
    delete m_view;
    for (CPluginControl* control : m_controls)
        delete control;
}

// --- Controls --------------------------------------------------------------------------

int32_t CEffectProcess::AddControl(CPluginControl* control)
{
    if (control == nullptr)
        return 0;
    m_controls.push_back(control);
    return GetControlCount();
}

CPluginControl* CEffectProcess::GetControl(int32_t index) const
{
    if (index < 1 || index > GetControlCount())
        return nullptr;
    return m_controls[static_cast<size_t>(index - 1)];
}

int32_t CEffectProcess::SetControlValue(int32_t index, int32_t value)
{
    if (GetControl(index) == nullptr)
        return PlugSDK_ErrUnknownControl;
    TouchControl(index);
    const PlugSDK_HostServices& host = GetHostServices();
    if (host.controlChanged != nullptr)
        host.controlChanged(host.context, m_hostToken, index, value);
    UpdateControlValue(index, value); // the host's echo
    ReleaseControl(index);
    return PlugSDK_NoError;
}

int32_t CEffectProcess::TouchControl(int32_t index)
{
    CPluginControl* control = GetControl(index);
    if (control == nullptr)
        return PlugSDK_ErrUnknownControl;
    if (control->m_touches.fetch_add(1, std::memory_order_acq_rel) == 0)
    {
        const PlugSDK_HostServices& host = GetHostServices();
        if (host.controlTouched != nullptr)
            host.controlTouched(host.context, m_hostToken, index);
    }
    return PlugSDK_NoError;
}

int32_t CEffectProcess::ReleaseControl(int32_t index)
{
    CPluginControl* control = GetControl(index);
    if (control == nullptr)
        return PlugSDK_ErrUnknownControl;
    int32_t depth = control->m_touches.load(std::memory_order_acquire);
    do
    {
        if (depth <= 0)
            return PlugSDK_NoError; // a release without a touch
    } while (
        !control->m_touches.compare_exchange_weak(depth, depth - 1, std::memory_order_acq_rel));
    if (depth == 1)
    {
        const PlugSDK_HostServices& host = GetHostServices();
        if (host.controlReleased != nullptr)
            host.controlReleased(host.context, m_hostToken, index);
    }
    return PlugSDK_NoError;
}

int32_t CEffectProcess::GetTouchDepth(int32_t index) const
{
    CPluginControl* control = GetControl(index);
    return control ? control->m_touches.load(std::memory_order_acquire) : 0;
}

int32_t CEffectProcess::UpdateControlValue(int32_t index, int32_t value)
{
    if (GetControl(index) == nullptr)
        return PlugSDK_ErrUnknownControl;
    ApplyHostControlValue(index, value);
    return PlugSDK_NoError;
}

int32_t CEffectProcess::GetControlValue(int32_t index, int32_t* value) const
{
    CPluginControl* control = GetControl(index);
    if (control == nullptr || value == nullptr)
        return control ? PlugSDK_ErrBadArgument : PlugSDK_ErrUnknownControl;
    *value = control->GetValue();
    return PlugSDK_NoError;
}

// --- Chunks ----------------------------------------------------------------------------

void CEffectProcess::RegisterChunk(uint32_t id, const char* name, int32_t number)
{
    if (FindChunk(id) != nullptr)
        return;
    m_chunks.push_back(SChunkEntry{id, name ? name : "", number});
}

const CEffectProcess::SChunkEntry* CEffectProcess::FindChunk(uint32_t id) const
{
    for (const SChunkEntry& entry : m_chunks)
        if (entry.id == id)
            return &entry;
    return nullptr;
}

bool CEffectProcess::IsChunkRegistered(uint32_t id) const
{
    return FindChunk(id) != nullptr;
}

bool CEffectProcess::GetChunkInfo(int32_t index, uint32_t* id, std::string* name) const
{
    if (index < 0 || index >= GetChunkCount())
        return false;
    const SChunkEntry& entry = m_chunks[static_cast<size_t>(index)];
    if (id)
        *id = entry.id;
    if (name)
        *name = entry.name;
    return true;
}

int32_t CEffectProcess::GetChunkCapacity(const SFicPlugInChunk* chunk) const
{
    return chunk != nullptr && chunk == m_chunkRecord ? m_chunkRoom : -1;
}

bool CEffectProcess::FillChunk(SFicPlugInChunk* chunk, const void* data, int32_t length)
{
    int32_t room = GetChunkCapacity(chunk);
    if (room < kChunkHeaderSize || length < 0 || (length > 0 && data == nullptr) ||
        length > room - kChunkHeaderSize)
        return false;
    if (length > 0)
        std::memcpy(reinterpret_cast<unsigned char*>(chunk) + kChunkHeaderSize, data,
                    static_cast<size_t>(length));
    chunk->fSize = kChunkHeaderSize + length;
    return true;
}

// --- Host, audio and view --------------------------------------------------------------

int32_t CEffectProcess::SendHostMessage(const void* record, int32_t length)
{
    const PlugSDK_HostServices& host = GetHostServices();
    if (host.postMessage == nullptr)
        return PlugSDK_ErrNotAvailable;
    if (record == nullptr || length < 0)
        return PlugSDK_ErrBadArgument;
    return host.postMessage(host.context, m_hostToken, record, length);
}

void CEffectProcess::LogMessage(const char* text)
{
    const PlugSDK_HostServices& host = GetHostServices();
    if (host.logMessage != nullptr && text != nullptr)
        host.logMessage(host.context, m_hostToken, text);
}

void CEffectProcess::UpdateViewRect(const SViewRect& rect)
{
    if (m_view != nullptr)
        m_view->SetRect(rect);
}

// --- Hooks (the SDK's own handling) ----------------------------------------------------

void CEffectProcess::BuildHostControls() {}
void CEffectProcess::SyncInitialParameters() {}

void CEffectProcess::ApplyHostControlValue(int32_t index, int32_t value)
{
    if (CPluginControl* control = GetControl(index))
        control->SetValue(value);
}

int32_t CEffectProcess::OnHostSampleRate(int32_t rate)
{
    m_sampleRate.store(rate, std::memory_order_release);
    return PlugSDK_NoError;
}

int32_t CEffectProcess::QueryLatency(int32_t* samples)
{
    if (samples)
        *samples = 0;
    return PlugSDK_NoError;
}

void CEffectProcess::ProcessAudioBlock(float**, float** outputs, int32_t frames)
{
    if (outputs == nullptr)
        return;
    for (int32_t c = 0; c < m_outputChannels; ++c)
        if (outputs[c] != nullptr)
            std::fill(outputs[c], outputs[c] + frames, 0.0f);
}

int32_t CEffectProcess::QueryStateChunkSize(uint32_t id, int32_t* size)
{
    if (!IsChunkRegistered(id))
        return PlugSDK_ErrUnknownChunk;
    if (size)
        *size = kChunkHeaderSize;
    return PlugSDK_NoError;
}

int32_t CEffectProcess::WriteStateChunk(uint32_t id, SFicPlugInChunk* chunk)
{
    if (!IsChunkRegistered(id))
        return PlugSDK_ErrUnknownChunk;
    if (chunk != nullptr && GetChunkCapacity(chunk) >= kChunkHeaderSize)
        chunk->fSize = kChunkHeaderSize;
    return PlugSDK_NoError;
}

int32_t CEffectProcess::ReadStateChunk(uint32_t id, SFicPlugInChunk*)
{
    return IsChunkRegistered(id) ? PlugSDK_NoError : PlugSDK_ErrUnknownChunk;
}

int32_t CEffectProcess::CompareStateChunk(SFicPlugInChunk* chunk, uint8_t* equal)
{
    if (equal != nullptr)
        *equal = chunk != nullptr && IsChunkRegistered(chunk->fChunkID) ? 1 : 0;
    return PlugSDK_NoError;
}

CCustomView* CEffectProcess::CreatePluginView()
{
    return nullptr;
}

void CEffectProcess::AttachToHostPort(PlugSDK_Port* port)
{
    m_port = port;
}

int32_t CEffectProcess::QueryViewSize(SViewRect* rect)
{
    if (rect == nullptr)
        return PlugSDK_ErrBadArgument;
    if (m_view == nullptr)
        return PlugSDK_ErrNoView;
    *rect = m_view->GetRect();
    return PlugSDK_NoError;
}

// --- Host side -------------------------------------------------------------------------

void CEffectProcess::HostSetup(CEffectTypeRTAS* type, uint32_t manufacturerID,
                               const PlugSDK_InstanceSetup& setup)
{
    m_type = type;
    m_manufacturerID = manufacturerID;
    m_hostToken = setup.hostToken;
    m_sampleRate.store(setup.sampleRate > 0 ? setup.sampleRate : 44100, std::memory_order_release);
    m_inputChannels = std::max(0, setup.inputChannels);
    m_outputChannels = std::max(0, setup.outputChannels);
    m_midiAvailable = setup.midiAvailable != 0;
}

int32_t CEffectProcess::HostSetControlValue(int32_t index, int32_t value)
{
    return UpdateControlValue(index, value);
}

int32_t CEffectProcess::HostSetSampleRate(int32_t rate)
{
    if (rate <= 0)
        return PlugSDK_ErrBadArgument;
    return OnHostSampleRate(rate);
}

int32_t CEffectProcess::HostRender(float** inputs, float** outputs, int32_t frames)
{
    if (frames < 0 || (frames > 0 && ((m_inputChannels > 0 && inputs == nullptr) ||
                                      (m_outputChannels > 0 && outputs == nullptr))))
        return PlugSDK_ErrBadArgument;
    ProcessAudioBlock(inputs, outputs, frames);
    m_blockPosition.fetch_add(frames, std::memory_order_acq_rel);
    return PlugSDK_NoError;
}

int32_t CEffectProcess::HostQueryChunkSize(uint32_t id, int32_t* size)
{
    if (size == nullptr)
        return PlugSDK_ErrBadArgument;
    *size = 0;
    int32_t status = QueryStateChunkSize(id, size);
    if (status != PlugSDK_NoError)
        return status;
    if (*size < kChunkHeaderSize || *size > kMaxChunkSize)
    {
        *size = 0;
        return PlugSDK_ErrChunkWrite;
    }
    return PlugSDK_NoError;
}

int32_t CEffectProcess::HostGetChunk(uint32_t id, void* record, int32_t capacity)
{
    if (record == nullptr || capacity < kChunkHeaderSize || capacity > kMaxChunkSize)
        return PlugSDK_ErrBadArgument;
    // The plug-in fills storage of exactly the host's room; a size field left at 0 or
    // pointing past the room is a failed write.
    std::vector<uint64_t> storage = MakeRecordStorage(capacity);
    SFicPlugInChunk* chunk = reinterpret_cast<SFicPlugInChunk*>(storage.data());
    chunk->fSize = 0;
    chunk->fVersion = 1;
    chunk->fManufacturerID = m_manufacturerID;
    chunk->fProductID = m_type ? m_type->GetPluginTypeID() : 0;
    chunk->fPlugInID = chunk->fProductID;
    chunk->fChunkID = id;
    if (const SChunkEntry* entry = FindChunk(id))
    {
        chunk->fChunkNumber = entry->number;
        CPluginControl::CopyText(entry->name.c_str(), chunk->fName, sizeof(chunk->fName));
    }
    int32_t status;
    {
        SChunkScope scope(m_chunkRecord, m_chunkRoom, chunk, capacity);
        status = WriteStateChunk(id, chunk);
    }
    if (status != PlugSDK_NoError)
        return status;
    if (chunk->fSize < kChunkHeaderSize || chunk->fSize > capacity)
        return PlugSDK_ErrChunkWrite;
    std::memcpy(record, chunk, static_cast<size_t>(chunk->fSize));
    return PlugSDK_NoError;
}

int32_t CEffectProcess::CopyHostRecord(const void* record, int32_t length,
                                       std::vector<uint64_t>& storage)
{
    if (record == nullptr || length < kChunkHeaderSize || length > kMaxChunkSize)
        return PlugSDK_ErrChunkRefused;
    int32_t size = 0;
    std::memcpy(&size, record, sizeof(size));
    if (size < kChunkHeaderSize || size > length)
        return PlugSDK_ErrChunkRefused;
    storage = MakeRecordStorage(size);
    std::memcpy(storage.data(), record, static_cast<size_t>(size));
    return PlugSDK_NoError;
}

int32_t CEffectProcess::HostSetChunk(uint32_t id, const void* record, int32_t length)
{
    std::vector<uint64_t> storage;
    int32_t status = CopyHostRecord(record, length, storage);
    if (status != PlugSDK_NoError)
        return status;
    SFicPlugInChunk* chunk = reinterpret_cast<SFicPlugInChunk*>(storage.data());
    if (chunk->fChunkID != id)
        return PlugSDK_ErrChunkRefused;
    SChunkScope scope(m_chunkRecord, m_chunkRoom, chunk, chunk->fSize);
    return ReadStateChunk(id, chunk);
}

int32_t CEffectProcess::HostCompareChunk(const void* record, int32_t length, uint8_t* equal)
{
    if (equal != nullptr)
        *equal = 0;
    std::vector<uint64_t> storage;
    int32_t status = CopyHostRecord(record, length, storage);
    if (status != PlugSDK_NoError)
        return status;
    SFicPlugInChunk* chunk = reinterpret_cast<SFicPlugInChunk*>(storage.data());
    SChunkScope scope(m_chunkRecord, m_chunkRoom, chunk, chunk->fSize);
    return CompareStateChunk(chunk, equal);
}

int32_t CEffectProcess::HostOpenView(SViewRect* size)
{
    if (m_view == nullptr)
        m_view = CreatePluginView();
    if (m_view == nullptr)
        return PlugSDK_ErrNoView;
    if (size == nullptr)
        return PlugSDK_NoError;
    return QueryViewSize(size);
}

int32_t CEffectProcess::HostAttachView(PlugSDK_Port* port)
{
    AttachToHostPort(port);
    return PlugSDK_NoError;
}

int32_t CEffectProcess::HostCloseView()
{
    AttachToHostPort(nullptr);
    delete m_view;
    m_view = nullptr;
    return PlugSDK_NoError;
}

int32_t CEffectProcess::HostQueueMIDIInput(const PlugSDK_MIDIEventRecord* events, int32_t count)
{
    if (events == nullptr || count < 0)
        return PlugSDK_ErrBadArgument;
    for (CEffectMIDIOtherBufferedNode* node : m_midiInputs)
        if (node->IsConnected())
            return node->Queue(events, count);
    return PlugSDK_ErrNoMIDI;
}

int32_t CEffectProcess::HostGetQueuedMIDIInputCount() const
{
    int32_t count = 0;
    for (CEffectMIDIOtherBufferedNode* node : m_midiInputs)
        count += node->GetQueuedCount();
    return count;
}

int32_t CEffectProcess::HostReadMIDIOutput(PlugSDK_MIDIEventRecord* events, int32_t max)
{
    if (events == nullptr || max < 0)
        return PlugSDK_ErrBadArgument;
    int32_t read = 0;
    for (CEffectMIDIRTASBufferedOutputNode* node : m_midiOutputs)
        read += node->Drain(events + read, max - read);
    return read;
}

// --- MIDI connection -------------------------------------------------------------------

bool CEffectProcess::OpenMIDI()
{
    if (!m_midiAvailable)
        return false;
    m_midiOpen = true;
    return true;
}

bool CEffectProcess::CloseMIDI()
{
    if (!m_midiOpen)
        return false;
    while (!m_midiInputs.empty())
        m_midiInputs.back()->Disconnect();
    while (!m_midiOutputs.empty())
        m_midiOutputs.back()->Disconnect();
    m_midiOpen = false;
    return true;
}

void CEffectProcess::AddNode(CEffectMIDIOtherBufferedNode* node)
{
    m_midiInputs.push_back(node);
}
void CEffectProcess::RemoveNode(CEffectMIDIOtherBufferedNode* node)
{
    m_midiInputs.erase(std::remove(m_midiInputs.begin(), m_midiInputs.end(), node),
                       m_midiInputs.end());
}
void CEffectProcess::AddNode(CEffectMIDIRTASBufferedOutputNode* node)
{
    m_midiOutputs.push_back(node);
}
void CEffectProcess::RemoveNode(CEffectMIDIRTASBufferedOutputNode* node)
{
    m_midiOutputs.erase(std::remove(m_midiOutputs.begin(), m_midiOutputs.end(), node),
                        m_midiOutputs.end());
}

} // namespace HostSDK
} // namespace Platform
