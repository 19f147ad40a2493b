/*
 * Keeps an effect's controls, state chunks, view and MIDI nodes, and stands between the host's
 * calls and the plug-in's hooks. The host-side calls check their arguments, then run hooks whose
 * handling here is plain: silence, a header-only chunk, no view. A control change made by the
 * plug-in goes out to the host and then takes the same path as one the host sends. Chunk hooks
 * work on a private copy of the record, whose room is known to the helpers only while the hook
 * runs. HostSetup supplies the type, host token and channel counts the other calls use, so it
 * comes first.
 */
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
    // Holds references to the process's two members, so the destructor resets them on every way
    // out of the hook's caller, early returns included. Scopes do not nest: the inner one would
    // leave null and -1 behind, not the outer record.
    SChunkScope(const SFicPlugInChunk*& record, int32_t& room, const SFicPlugInChunk* chunk,
                int32_t length)
        : m_Record(record), m_Room(room)
    {
        m_Record = chunk;
        m_Room = length;
    }
    ~SChunkScope()
    {
        m_Record = nullptr;
        m_Room = -1;
    }
    const SFicPlugInChunk*& m_Record;
    int32_t& m_Room;
};

// Storage in 8-byte words keeps the record aligned for access through the chunk struct, which a
// byte buffer from the host need not be. The length is rounded up to whole words: 21 bytes give
// (21 + 7) / 8 = 3 words, 24 bytes. The words start at zero, so bytes the plug-in leaves unwritten
// are defined.
std::vector<uint64_t> MakeRecordStorage(int32_t length)
{
    return std::vector<uint64_t>((static_cast<size_t>(length) + 7) / 8, 0);
}

} // namespace

CEffectProcess::CEffectProcess() : m_SampleRate(44100), m_BlockPosition(0) {}

// The process owns its view and controls and deletes them here, but not the MIDI nodes. Clearing
// m_Connected and m_Process in each node makes its later Disconnect, which its own destructor
// calls too, return at once instead of reaching into a destroyed process.
CEffectProcess::~CEffectProcess()
{
    // Nodes still connected lose their process; their owner deletes them.
    for (CEffectMIDIOtherBufferedNode* node : m_MidiInputs)
        node->m_Connected = false, node->m_Process = nullptr;
    for (CEffectMIDIRTASBufferedOutputNode* node : m_MidiOutputs)
        node->m_Connected = false, node->m_Process = nullptr;
    delete m_View;
    for (CPluginControl* control : m_Controls)
        delete control;
}

// --- Controls --------------------------------------------------------------------------

int32_t CEffectProcess::AddControl(CPluginControl* control)
{
    // Takes ownership of the control and answers its index, which counts from 1: the first control
    // added gets 1 and sits in slot 0. The answer 0 therefore means that nothing was added.
    if (control == nullptr)
        return 0;
    m_Controls.push_back(control);
    return GetControlCount();
}

CPluginControl* CEffectProcess::GetControl(int32_t index) const
{
    if (index < 1 || index > GetControlCount())
        return nullptr;
    return m_Controls[static_cast<size_t>(index - 1)];
}

// A change that starts in the plug-in. It is wrapped in a touch and a release so that the host
// sees a complete gesture; when the control is already held, the nested pair only moves the depth
// from 1 to 2 and back, and the host gets no extra touched or released call.
int32_t CEffectProcess::SetControlValue(int32_t index, int32_t value)
{
    if (GetControl(index) == nullptr)
        return PlugSDK_ErrUnknownControl;
    TouchControl(index);
    const PlugSDK_HostServices& host = GetHostServices();
    if (host.controlChanged != nullptr)
        host.controlChanged(host.context, m_HostToken, index, value);
    // The value is applied even when the host has no controlChanged service, so the control
    // follows without a host that listens.
    UpdateControlValue(index, value); // the host's echo
    ReleaseControl(index);
    return PlugSDK_NoError;
}

int32_t CEffectProcess::TouchControl(int32_t index)
{
    CPluginControl* control = GetControl(index);
    if (control == nullptr)
        return PlugSDK_ErrUnknownControl;
    // fetch_add answers the depth before this touch, so only the step from 0 to 1 tells the host.
    // Overlapping touches from several sources reach it as one.
    if (control->m_Touches.fetch_add(1, std::memory_order_acq_rel) == 0)
    {
        const PlugSDK_HostServices& host = GetHostServices();
        if (host.controlTouched != nullptr)
            host.controlTouched(host.context, m_HostToken, index);
    }
    return PlugSDK_NoError;
}

int32_t CEffectProcess::ReleaseControl(int32_t index)
{
    CPluginControl* control = GetControl(index);
    if (control == nullptr)
        return PlugSDK_ErrUnknownControl;
    // A plain decrement could take the depth below 0 when releases outnumber touches, and the next
    // touch would then not be seen as the first. The loop checks the depth before each try; a
    // failed exchange reloads it, so the check runs again on the fresh value.
    int32_t depth = control->m_Touches.load(std::memory_order_acquire);
    do
    {
        if (depth <= 0)
            return PlugSDK_NoError; // a release without a touch
    } while (
        !control->m_Touches.compare_exchange_weak(depth, depth - 1, std::memory_order_acq_rel));
    // After the exchange depth still holds the value before the release, so 1 means that the last
    // touch just ended.
    if (depth == 1)
    {
        const PlugSDK_HostServices& host = GetHostServices();
        if (host.controlReleased != nullptr)
            host.controlReleased(host.context, m_HostToken, index);
    }
    return PlugSDK_NoError;
}

int32_t CEffectProcess::GetTouchDepth(int32_t index) const
{
    CPluginControl* control = GetControl(index);
    return control ? control->m_Touches.load(std::memory_order_acquire) : 0;
}

// Goes through ApplyHostControlValue, so whatever that hook does for a host change also happens
// here. StoreControlValue below sets the control directly and skips the hook.
int32_t CEffectProcess::UpdateControlValue(int32_t index, int32_t value)
{
    if (GetControl(index) == nullptr)
        return PlugSDK_ErrUnknownControl;
    ApplyHostControlValue(index, value);
    return PlugSDK_NoError;
}

int32_t CEffectProcess::StoreControlValue(int32_t index, int32_t value)
{
    CPluginControl* control = GetControl(index);
    if (control == nullptr)
        return PlugSDK_ErrUnknownControl;
    control->SetValue(value);
    return PlugSDK_NoError;
}

int32_t CEffectProcess::GetControlValue(int32_t index, int32_t* value) const
{
    CPluginControl* control = GetControl(index);
    // An unknown index is reported ahead of a null value pointer when both apply.
    if (control == nullptr || value == nullptr)
        return control ? PlugSDK_ErrBadArgument : PlugSDK_ErrUnknownControl;
    *value = control->GetValue();
    return PlugSDK_NoError;
}

// --- Chunks ----------------------------------------------------------------------------

void CEffectProcess::RegisterChunk(uint32_t id, const char* name, int32_t number)
{
    // The first registration of an id wins; a repeated one changes neither its name nor its
    // number.
    if (FindChunk(id) != nullptr)
        return;
    m_Chunks.push_back(SChunkEntry{id, name ? name : "", number});
}

const CEffectProcess::SChunkEntry* CEffectProcess::FindChunk(uint32_t id) const
{
    for (const SChunkEntry& entry : m_Chunks)
        if (entry.id == id)
            return &entry;
    return nullptr;
}

bool CEffectProcess::IsChunkRegistered(uint32_t id) const
{
    return FindChunk(id) != nullptr;
}

// Chunk indexes count from 0, unlike control indexes. Either output pointer may be null when the
// caller does not want that part.
bool CEffectProcess::GetChunkInfo(int32_t index, uint32_t* id, std::string* name) const
{
    if (index < 0 || index >= GetChunkCount())
        return false;
    const SChunkEntry& entry = m_Chunks[static_cast<size_t>(index)];
    if (id)
        *id = entry.id;
    if (name)
        *name = entry.name;
    return true;
}

// Room is known only for the very record a chunk call is working on, matched by address. Any other
// pointer, or a call made outside a chunk hook, gets -1, which makes FillChunk refuse to write.
int32_t CEffectProcess::GetChunkCapacity(const SFicPlugInChunk* chunk) const
{
    return chunk != nullptr && chunk == m_ChunkRecord ? m_ChunkRoom : -1;
}

bool CEffectProcess::FillChunk(SFicPlugInChunk* chunk, const void* data, int32_t length)
{
    int32_t room = GetChunkCapacity(chunk);
    // Comparing with room minus the header, instead of adding the header to length, cannot
    // overflow for a huge length. With room for the header and 100 bytes, a length of 100 fits and
    // 101 is refused. Nothing is written on refusal, and fSize keeps its earlier value.
    if (room < kChunkHeaderSize || length < 0 || (length > 0 && data == nullptr) ||
        length > room - kChunkHeaderSize)
        return false;
    if (length > 0)
        std::memcpy(reinterpret_cast<unsigned char*>(chunk) + kChunkHeaderSize, data,
                    static_cast<size_t>(length));
    chunk->fSize = kChunkHeaderSize + length;
    return true;
}

// Lets code inside ReadStateChunk report that the data was not applied although the hook itself
// answers no error; HostSetChunk turns the mark into PlugSDK_ErrChunkNotApplied. A pointer other
// than the current record is ignored.
void CEffectProcess::RefuseChunkData(const SFicPlugInChunk* chunk)
{
    if (chunk != nullptr && chunk == m_ChunkRecord)
        m_ChunkDataRefused = true;
}

// Builds the explanation for a record that does not belong to this plug-in. It stays empty when
// maker, both type ids and the version match what HostGetChunk writes, so an empty answer means
// there is nothing to say about the origin.
std::string CEffectProcess::DescribeRecordOrigin(const SFicPlugInChunk* chunk) const
{
    if (chunk == nullptr)
        return std::string();
    // Shows an id as four characters, highest byte first: 0x41424344 reads 'ABCD'. Bytes outside
    // printable ASCII become '?', which keeps control characters out of the message.
    auto code = [](uint32_t id)
    {
        std::string text = "'";
        for (int shift = 24; shift >= 0; shift -= 8)
        {
            const char c = static_cast<char>((id >> shift) & 0xFF);
            text += c >= 0x20 && c <= 0x7E ? c : '?';
        }
        return text + "'";
    };
    const uint32_t type = m_Type != nullptr ? m_Type->GetPluginTypeID() : 0;
    std::string text;
    // HostGetChunk writes the same type id into fProductID and fPlugInID, so a difference in
    // either one marks a foreign record. Only fProductID is shown in the text.
    if (chunk->fManufacturerID != m_ManufacturerID || chunk->fProductID != type ||
        chunk->fPlugInID != type)
    {
        text = "it is another plug-in's state (type " + code(chunk->fProductID);
        if (chunk->fManufacturerID != m_ManufacturerID)
            text += " of maker " + code(chunk->fManufacturerID);
        text += "; this one is " + code(type) + ")";
    }
    if (chunk->fVersion != 1)
    {
        if (!text.empty())
            text += "; ";
        text += "its record is of version " + std::to_string(chunk->fVersion) +
                ", where this plug-in writes version 1";
    }
    return text;
}

std::string CEffectProcess::GetPluginName() const
{
    if (m_Type == nullptr || m_Type->GetNames().empty())
        return "the plug-in";
    // Without a separator find_first_of answers npos, and substr then returns the whole string.
    const std::string& names = m_Type->GetNames();
    // The long name comes first, then its abbreviations, one a line.
    return names.substr(0, names.find_first_of("\n|"));
}

// --- Host, audio and view --------------------------------------------------------------

int32_t CEffectProcess::SendHostMessage(const void* record, int32_t length)
{
    const PlugSDK_HostServices& host = GetHostServices();
    if (host.postMessage == nullptr)
        return PlugSDK_ErrNotAvailable;
    // A missing postMessage service is reported before bad arguments, so a caller can tell that
    // messages are unavailable whatever it passes.
    if (record == nullptr || length < 0)
        return PlugSDK_ErrBadArgument;
    return host.postMessage(host.context, m_HostToken, record, length);
}

void CEffectProcess::LogMessage(const char* text)
{
    const PlugSDK_HostServices& host = GetHostServices();
    if (host.logMessage != nullptr && text != nullptr)
        host.logMessage(host.context, m_HostToken, text);
}

void CEffectProcess::UpdateViewRect(const SViewRect& rect)
{
    if (m_View != nullptr)
        m_View->SetRect(rect);
}

// --- Hooks (the SDK's own handling) ----------------------------------------------------

void CEffectProcess::BuildHostControls() {}
void CEffectProcess::SyncInitialParameters() {}

// Base handling of a value from the host: it is only stored. Both callers' paths,
// HostSetControlValue and the plug-in's own SetControlValue, end here through UpdateControlValue.
void CEffectProcess::ApplyHostControlValue(int32_t index, int32_t value)
{
    if (CPluginControl* control = GetControl(index))
        control->SetValue(value);
}

int32_t CEffectProcess::OnHostSampleRate(int32_t rate)
{
    m_SampleRate.store(rate, std::memory_order_release);
    return PlugSDK_NoError;
}

int32_t CEffectProcess::QueryLatency(int32_t* samples)
{
    if (samples)
        *samples = 0;
    return PlugSDK_NoError;
}

// The base handling ignores the inputs and writes silence, so the host never plays what its
// buffers held before. Channels the host left null are skipped.
void CEffectProcess::ProcessAudioBlock(float**, float** outputs, int32_t frames)
{
    if (outputs == nullptr)
        return;
    for (int32_t c = 0; c < m_OutputChannels; ++c)
        if (outputs[c] != nullptr)
            std::fill(outputs[c], outputs[c] + frames, 0.0f);
}

// Answers room for a header alone, which matches what the base WriteStateChunk produces. A hook
// that writes more data must answer a larger size, since the host allots the record from it.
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
    // Setting fSize is what marks the record as written: HostGetChunk starts it at 0 and treats a
    // value below the header size as a failed write.
    if (chunk != nullptr && GetChunkCapacity(chunk) >= kChunkHeaderSize)
        chunk->fSize = kChunkHeaderSize;
    return PlugSDK_NoError;
}

int32_t CEffectProcess::ReadStateChunk(uint32_t id, SFicPlugInChunk*)
{
    return IsChunkRegistered(id) ? PlugSDK_NoError : PlugSDK_ErrUnknownChunk;
}

// The base answer goes by the chunk id alone and does not look at the data. The result is reported
// through equal; the status is no error even for a null or unknown chunk.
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
    m_Port = port;
}

int32_t CEffectProcess::SnapshotView(const char*)
{
    return PlugSDK_ErrNoView;
}

int32_t CEffectProcess::QueryViewSize(SViewRect* rect)
{
    if (rect == nullptr)
        return PlugSDK_ErrBadArgument;
    if (m_View == nullptr)
        return PlugSDK_ErrNoView;
    *rect = m_View->GetRect();
    return PlugSDK_NoError;
}

// --- Host side -------------------------------------------------------------------------

void CEffectProcess::HostSetup(CEffectTypeRTAS* type, uint32_t manufacturerID,
                               const PlugSDK_InstanceSetup& setup)
{
    m_Type = type;
    m_ManufacturerID = manufacturerID;
    m_HostToken = setup.hostToken;
    // A rate of 0 or less falls back to 44100. Negative channel counts become 0 below, so the
    // loops and null checks that use them see no channels.
    m_SampleRate.store(setup.sampleRate > 0 ? setup.sampleRate : 44100, std::memory_order_release);
    m_InputChannels = std::max(0, setup.inputChannels);
    m_OutputChannels = std::max(0, setup.outputChannels);
    m_MidiAvailable = setup.midiAvailable != 0;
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
    // Missing buffer arrays are an error only when there are frames to render and channels of that
    // direction. A block of 0 frames passes with null arrays.
    if (frames < 0 || (frames > 0 && ((m_InputChannels > 0 && inputs == nullptr) ||
                                      (m_OutputChannels > 0 && outputs == nullptr))))
        return PlugSDK_ErrBadArgument;
    ProcessAudioBlock(inputs, outputs, frames);
    // The position moves on after the block is rendered, so during ProcessAudioBlock it still
    // names the block's first sample. With blocks of 512 frames, the third one sees 1024.
    m_BlockPosition.fetch_add(frames, std::memory_order_acq_rel);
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
    // The size was cleared before the hook ran, so a hook that answers no error without setting it
    // is caught here as too small. The host gets 0 with the error, not the size out of range.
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
    // The header is filled in before the hook runs, so a plug-in only has to add its data and
    // size. A hook may still overwrite these fields, since they are not checked afterwards.
    SFicPlugInChunk* chunk = reinterpret_cast<SFicPlugInChunk*>(storage.data());
    chunk->fSize = 0;
    chunk->fVersion = 1;
    chunk->fManufacturerID = m_ManufacturerID;
    chunk->fProductID = m_Type ? m_Type->GetPluginTypeID() : 0;
    chunk->fPlugInID = chunk->fProductID;
    chunk->fChunkID = id;
    if (const SChunkEntry* entry = FindChunk(id))
    {
        chunk->fChunkNumber = entry->number;
        CPluginControl::CopyText(entry->name.c_str(), chunk->fName, sizeof(chunk->fName));
    }
    int32_t status;
    {
        // The inner block ends the scope as soon as the hook returns; from then on
        // GetChunkCapacity no longer recognises the record.
        SChunkScope scope(m_ChunkRecord, m_ChunkRoom, chunk, capacity);
        status = WriteStateChunk(id, chunk);
    }
    if (status != PlugSDK_NoError)
        return status;
    // TakeChunk asks for the size again on exactly this status, which covers state that grew
    // between its size call and this one.
    if (chunk->fSize < kChunkHeaderSize || chunk->fSize > capacity)
        return PlugSDK_ErrChunkWrite;
    // Only the bytes the plug-in declared are copied, and only on success: the host's record stays
    // untouched on failure, and any room past fSize is left as it was.
    std::memcpy(record, chunk, static_cast<size_t>(chunk->fSize));
    return PlugSDK_NoError;
}

// Checks a record from the host and copies it, so hooks get aligned memory they may change without
// touching the host's bytes. On refusal storage is left as it was.
int32_t CEffectProcess::CopyHostRecord(const void* record, int32_t length,
                                       std::vector<uint64_t>& storage)
{
    if (record == nullptr || length < kChunkHeaderSize || length > kMaxChunkSize)
        return PlugSDK_ErrChunkRefused;
    int32_t size = 0;
    // The leading length word is read with memcpy because the host's pointer need not be aligned.
    // It must cover a header and lie within length; a record of 200 bytes that declares 150 is
    // accepted, and its last 50 bytes are dropped.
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
    // The id the host passes must agree with the one in the record, so data saved for one chunk
    // never reaches the hook under another id.
    if (chunk->fChunkID != id)
        return PlugSDK_ErrChunkRefused;
    SChunkScope scope(m_ChunkRecord, m_ChunkRoom, chunk, chunk->fSize);
    // Cleared before the hook so that a mark from an earlier call cannot fail this one. A hook's
    // own error takes precedence over the mark.
    m_ChunkDataRefused = false;
    status = ReadStateChunk(id, chunk);
    if (status == PlugSDK_NoError && m_ChunkDataRefused)
        status = PlugSDK_ErrChunkNotApplied;
    m_ChunkDataRefused = false;
    return status;
}

// The answer is set to not equal first, so a record refused before the hook runs never leaves the
// caller with an old value.
int32_t CEffectProcess::HostCompareChunk(const void* record, int32_t length, uint8_t* equal)
{
    if (equal != nullptr)
        *equal = 0;
    std::vector<uint64_t> storage;
    int32_t status = CopyHostRecord(record, length, storage);
    if (status != PlugSDK_NoError)
        return status;
    SFicPlugInChunk* chunk = reinterpret_cast<SFicPlugInChunk*>(storage.data());
    SChunkScope scope(m_ChunkRecord, m_ChunkRoom, chunk, chunk->fSize);
    return CompareStateChunk(chunk, equal);
}

int32_t CEffectProcess::HostOpenView(SViewRect* size)
{
    // The view is created once and kept until HostCloseView; opening again reuses it and only asks
    // for the size anew.
    if (m_View == nullptr)
        m_View = CreatePluginView();
    if (m_View == nullptr)
        return PlugSDK_ErrNoView;
    // The view's current rectangle serves as the starting value, so it is what the host gets if
    // the size hook leaves rect alone. The view takes over the result only when the hook succeeds,
    // and the hook's status is passed on only to a caller that asked for the size.
    SViewRect rect = m_View->GetRect();
    const int32_t status = QueryViewSize(&rect);
    if (status == PlugSDK_NoError)
        m_View->SetRect(rect);
    if (size != nullptr)
        *size = rect;
    return size != nullptr ? status : PlugSDK_NoError;
}

int32_t CEffectProcess::HostAttachView(PlugSDK_Port* port)
{
    AttachToHostPort(port);
    return PlugSDK_NoError;
}

int32_t CEffectProcess::HostCloseView()
{
    // The port is detached while the view still exists, so a hook that reacts to the null port can
    // still use the view. Closing without an open view is harmless, as deleting null does nothing.
    AttachToHostPort(nullptr);
    delete m_View;
    m_View = nullptr;
    return PlugSDK_NoError;
}

int32_t CEffectProcess::HostQueueMIDIInput(const PlugSDK_MIDIEventRecord* events, int32_t count)
{
    if (events == nullptr || count < 0)
        return PlugSDK_ErrBadArgument;
    // The first connected input node takes the events, and later nodes get none. The answer is the
    // number that node accepted, which is below count when its ring fills up.
    for (CEffectMIDIOtherBufferedNode* node : m_MidiInputs)
        if (node->IsConnected())
            return node->Queue(events, count);
    return PlugSDK_ErrNoMIDI;
}

int32_t CEffectProcess::HostGetQueuedMIDIInputCount() const
{
    int32_t count = 0;
    for (CEffectMIDIOtherBufferedNode* node : m_MidiInputs)
        count += node->GetQueuedCount();
    return count;
}

int32_t CEffectProcess::HostReadMIDIOutput(PlugSDK_MIDIEventRecord* events, int32_t max)
{
    if (events == nullptr || max < 0)
        return PlugSDK_ErrBadArgument;
    int32_t read = 0;
    // Nodes are emptied one after another into the same array, so events are in order within a
    // node but not merged by time across nodes. With max 10 and 4 events from the first node, the
    // second may write 6, starting at slot 4.
    for (CEffectMIDIRTASBufferedOutputNode* node : m_MidiOutputs)
        read += node->Drain(events + read, max - read);
    return read;
}

bool CEffectProcess::HasMIDIOutputWaiting() const
{
    for (const CEffectMIDIRTASBufferedOutputNode* node : m_MidiOutputs)
        if (node->HasWaitingEvents())
            return true;
    return false;
}

// --- MIDI connection -------------------------------------------------------------------

bool CEffectProcess::OpenMIDI()
{
    if (!m_MidiAvailable)
        return false;
    m_MidiOpen = true;
    return true;
}

bool CEffectProcess::CloseMIDI()
{
    if (!m_MidiOpen)
        return false;
    // Disconnect calls RemoveNode, which shrinks the list being emptied. Taking the last node
    // afresh each time avoids holding an iterator across that change, and the loop ends because
    // listed nodes are connected ones.
    while (!m_MidiInputs.empty())
        m_MidiInputs.back()->Disconnect();
    while (!m_MidiOutputs.empty())
        m_MidiOutputs.back()->Disconnect();
    m_MidiOpen = false;
    return true;
}

void CEffectProcess::AddNode(CEffectMIDIOtherBufferedNode* node)
{
    m_MidiInputs.push_back(node);
}
// Called by the node's Disconnect after it has cleared its own connected mark. A node that is not
// in the list leaves it unchanged.
void CEffectProcess::RemoveNode(CEffectMIDIOtherBufferedNode* node)
{
    m_MidiInputs.erase(std::remove(m_MidiInputs.begin(), m_MidiInputs.end(), node),
                       m_MidiInputs.end());
}
void CEffectProcess::AddNode(CEffectMIDIRTASBufferedOutputNode* node)
{
    m_MidiOutputs.push_back(node);
}
void CEffectProcess::RemoveNode(CEffectMIDIRTASBufferedOutputNode* node)
{
    m_MidiOutputs.erase(std::remove(m_MidiOutputs.begin(), m_MidiOutputs.end(), node),
                        m_MidiOutputs.end());
}

} // namespace HostSDK
} // namespace Platform
