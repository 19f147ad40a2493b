#include "ZephalExt/RTASPlugin/RTASEffectProcess.h"
#include "ZephalExt/RTASPlugin/RTASPluginView.h"
#include "ZephalExt/RTASPlugin/RTASPluginViewHelper.h"

#include "Platform/HostSDK/PluginControl.h"
#include "Zephal/Math/CurveFunctionPair.h"
#include "Zephal/Serialization/XmlDataObject.h"
#include "ZephalExt/RTASPlugin/RTASPluginControl.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <typeinfo>

namespace ZephalExt
{
namespace RTASPlugin
{

using Platform::HostSDK::SFicPlugInChunk;
using Zephal::Audio::DSP::CAudioStream;
using Zephal::Audio::DSP::CAudioStreams;

namespace
{

constexpr int32_t kChunkHeaderSize = Platform::HostSDK::kChunkHeaderSize;
// A sample at most this loud counts as silence. The bound is the float nearest 1e-10 (a little
// above it), so that samples a host hands over as 1e-10 count as silent too.
constexpr float kSilenceThreshold = 1e-10f;
// Samples the silence scan compares at once before it looks whether one was loud: a silent
// block is read at the vector units' pace.
constexpr int32_t kSilenceScanPiece = 64;

int32_t CountOf(const Zephal::Containers::IConstCount& vector)
{
    return vector.GetCount();
}

CAudioStream* NewStreams(int32_t count)
{
    if (count <= 0)
        return nullptr;
    CAudioStream* streams = new CAudioStream[static_cast<size_t>(count)];
    for (int32_t i = 0; i < count; ++i)
        streams[i].Set(nullptr, 0, 1);
    return streams;
}

// Whether no sample is louder than kSilenceThreshold (a NaN is not louder). The compare
// without a branch per sample is what lets the compiler do a piece at a time.
bool IsSilent(const float* samples, int32_t count)
{
    // A block of sound is nearly always loud at once: its first sample alone tells it.
    if (count > 0 && std::fabs(samples[0]) > kSilenceThreshold)
        return false;
    int32_t at = 0;
    for (; at + kSilenceScanPiece <= count; at += kSilenceScanPiece)
    {
        int loud = 0;
        for (int32_t s = 0; s < kSilenceScanPiece; ++s)
            loud |= std::fabs(samples[at + s]) > kSilenceThreshold;
        if (loud != 0)
            return false;
    }
    int loud = 0;
    for (; at < count; ++at)
        loud |= std::fabs(samples[at]) > kSilenceThreshold;
    return loud == 0;
}

// The setting as the class T when that is its exact class (a class derived from T may answer
// otherwise than T's own members); null otherwise.
template <typename T, typename I> const T* ExactlyOf(const I* setting)
{
    if (setting == nullptr || typeid(*setting) != typeid(T))
        return nullptr;
    return dynamic_cast<const T*>(setting);
}

} // namespace

int32_t OutputValueToMIDI(float x, float minimum, float maximum, int curve)
{
    double value = std::isnan(x) ? 0.0 : x;
    double e = value - minimum;
    if (minimum != maximum)
        e /= static_cast<double>(maximum) - static_cast<double>(minimum);
    if (std::isnan(e))
        e = 0.0;
    e = std::min(e, 1.0);
    e = std::max(e, 0.0);
    const Zephal::Math::IFunction* function = nullptr;
    const Zephal::Math::IFunction* inverse = nullptr;
    Zephal::Math::GetCurveFunctionPair(static_cast<unsigned int>(curve), function, inverse);
    double k = function->Evaluate(static_cast<float>(e));
    if (!(k >= 0.0)) // NaN and below 0
        return 0;
    double v = std::min(k * 127.0 + 0.5, 127.0);
    return static_cast<int32_t>(v);
}

// --- Construction, controls, initialisation -------------------------------------------

CRTASEffectProcess::CRTASEffectProcess(Zephal::Audio::DSP::IFilter* filter, double refreshRate,
                                       Zephal::Audio::Plugin::IPluginGUI* gui,
                                       const Zephal::DataModel::Objects::CProductInfo* productInfo)
    : m_Core(filter, refreshRate, gui, productInfo), m_InputStreams(nullptr),
      m_OutputStreams(nullptr), m_InputStreamsCount(0), m_OutputStreamsCount(0),
      m_Variations(2, CountOf(m_Core.GetFilter().GetInputParamInfos())),
      m_Values(CountOf(m_Core.GetFilter().GetInputParamInfos())), m_Ramp(true), m_SilentInput(0.0f),
      m_SilentOutput(0.0f), m_MIDIInput(nullptr), m_MIDIOutput(nullptr), m_MIDIOpen(false),
      m_MIDIEvents(), m_MasterBypass(false), m_LastBlockSilent(false), m_OutputsPending(false),
      m_AudioStarted(false), m_ViewHelper(nullptr)
{
    RegisterChunk(kStateChunkID, kStateChunkName, kStateChunkNumber);

    const Zephal::Audio::DSP::IProcessInfo& process = m_Core.GetFilter().GetProcessInfo();
    m_InputStreamsCount = std::max(0, process.GetInputs().GetCount());
    m_OutputStreamsCount = std::max(0, process.GetOutputs().GetCount());
    m_InputStreams = NewStreams(m_InputStreamsCount);
    m_OutputStreams = NewStreams(m_OutputStreamsCount);
    m_InputVector.reset(new CAudioStreams(m_InputStreamsCount, m_InputStreams, false));
    m_OutputVector.reset(new CAudioStreams(m_OutputStreamsCount, m_OutputStreams, false));

    const int32_t n = CountOf(m_Core.GetInputParamInfos());
    m_InputAdapters.Fill(this, m_Core.GetInputParamInfos(), 1);
    // Control 1 is the host's on/off master bypass: "Bypass" converts as on/off.
    if (n > 0)
        m_InputAdapters.GetAdapter(0).SetOnOff(true);
    for (int32_t i = 0; i < n; ++i)
        m_InputAdapters.GetAdapter(i).SetStoreCounter(&m_InputStores);
    m_OutputAdapters.Fill(this, m_Core.GetOutputParamInfos(), n + 1);
    // The outputs carry the analyzer's measurements as measured.
    for (int32_t i = 0; i < m_OutputAdapters.GetCount(); ++i)
    {
        m_OutputAdapters.GetAdapter(i).SetMeasurement(true);
        m_OutputAdapters.GetAdapter(i).SetStoreCounter(&m_OutputStores);
    }

    const int32_t published =
        std::min(CountOf(m_Core.GetFilter().GetOutputParamInfos()), OutputParamsCount());
    auto& controller = m_Core.GetMIDIController();
    const auto& automation = controller.GetAutomationSettings();
    const auto& ccSettings = controller.GetOutputCCSettings();
    m_OutputRoutes.reserve(static_cast<size_t>(std::max(0, published)));
    for (int32_t i = 0; i < published; ++i)
    {
        const Zephal::Audio::Plugin::IAutomationSetting* a =
            i < automation.GetCount() ? automation.Get(i) : nullptr;
        const Zephal::Audio::Plugin::IMIDICCSetting* cc =
            i < ccSettings.GetCount() ? ccSettings.Get(i) : nullptr;
        m_OutputRoutes.push_back(
            SOutputRoute{&m_OutputAdapters.GetAdapter(i), a, cc,
                         ExactlyOf<Zephal::Audio::Plugin::CAutomationSetting>(a),
                         ExactlyOf<Zephal::Audio::Plugin::CMIDICCSetting>(cc)});
    }

    m_PlainOutputValues = dynamic_cast<const Zephal::Audio::DSP::CParamsValues*>(
        &m_Core.GetFilter().GetOutputParamValues());

    m_Core.ConnectGUI(&m_InputAdapters, &m_OutputAdapters);

    // The editor's framework window exists from here on; its native window is made at the
    // first attach to a host port.
    if (m_Core.GetGUI() != nullptr)
        m_ViewHelper = new CRTASPluginViewHelper(m_Core.GetGUI(), this);
}

CRTASEffectProcess::~CRTASEffectProcess()
{
    // The editor's window goes before the editor itself.
    delete m_ViewHelper;
    m_ViewHelper = nullptr;

    // The nodes go with the process whatever the SDK answers: a node left connected would
    // point into a process that no longer exists.
    if (m_MIDIOpen)
        CloseMIDIConnection();
    delete m_MIDIInput;
    delete m_MIDIOutput;
    m_MIDIInput = nullptr;
    m_MIDIOutput = nullptr;
    m_MIDIOpen = false;

    m_Core.DetachGUI();

    m_InputVector.reset();
    m_OutputVector.reset();
    delete[] m_InputStreams;
    delete[] m_OutputStreams;
    m_InputStreams = nullptr;
    m_OutputStreams = nullptr;
}

// --- Editor view ----------------------------------------------------------------------

Platform::HostSDK::CCustomView* CRTASEffectProcess::CreatePluginView()
{
    return new CRTASPluginView(m_Core.GetGUI());
}

void CRTASEffectProcess::AttachToHostPort(PlugSDK_Port* port)
{
    CEffectProcess::AttachToHostPort(port);
    if (m_ViewHelper != nullptr)
        m_ViewHelper->Attach(port);
}

int32_t CRTASEffectProcess::QueryViewSize(Platform::HostSDK::SViewRect* rect)
{
    if (m_ViewHelper != nullptr && rect != nullptr)
    {
        m_ViewHelper->GetViewSize(rect);
        return PlugSDK_NoError;
    }
    return CEffectProcess::QueryViewSize(rect);
}

int32_t CRTASEffectProcess::SnapshotView(const char* path)
{
    if (m_ViewHelper == nullptr || !m_ViewHelper->IsAttached())
        return PlugSDK_ErrNoView;
    return m_ViewHelper->Snapshot(path) ? PlugSDK_NoError : PlugSDK_ErrNotAvailable;
}

void CRTASEffectProcess::BuildHostControls()
{
    AddControl(new Platform::HostSDK::CPluginControl_OnOff(kBypassControlID, "Bypass\nByp", 0, 1,
                                                           nullptr, nullptr));
    SetMasterBypassControlIndex(1);

    const auto& inputs = m_Core.GetInputParamInfos();
    const auto& outputs = m_Core.GetOutputParamInfos();
    const int32_t n = inputs.GetCount();
    const int32_t m = outputs.GetCount();
    for (int32_t i = 1; i < n; ++i)
        AddControl(new CRTASPluginControl(inputs.Get(i), i + 1, false));
    for (int32_t j = 0; j < m; ++j)
        AddControl(new CRTASPluginControl(outputs.Get(j), n + 1 + j, true));

    if (!OpenMIDIConnection())
        return;
    m_MIDIOpen = true;
    const char* productName = m_Core.GetProductInfo().GetName();
    std::string name = productName != nullptr ? productName : "";
    m_MIDIInput = new Platform::HostSDK::CEffectMIDIOtherBufferedNode(this, kMIDINodeCapacity, 0,
                                                                      name.c_str(), m_MIDIEvents);
    if (!m_MIDIInput->Connect(0xFFFF, 1))
    {
        delete m_MIDIInput;
        m_MIDIInput = nullptr;
    }
    if (m > 0)
    {
        std::string outputName = name + " Out";
        m_MIDIOutput = new Platform::HostSDK::CEffectMIDIRTASBufferedOutputNode(
            this, outputName.c_str(), kMIDINodeCapacity);
        if (!m_MIDIOutput->Connect(0xFFFF))
        {
            delete m_MIDIOutput;
            m_MIDIOutput = nullptr;
        }
    }
}

void CRTASEffectProcess::SyncInitialParameters()
{
    CEffectProcess::SyncInitialParameters();
    for (int32_t i = 0; i < InputParamsCount(); ++i)
    {
        CRTASParamAdapter& adapter = m_InputAdapters.GetAdapter(i);
        adapter.SetValue(adapter.GetInfo().GetDefault());
    }
    for (int32_t i = 0; i < OutputParamsCount(); ++i)
    {
        CRTASParamAdapter& adapter = m_OutputAdapters.GetAdapter(i);
        adapter.SetValue(adapter.GetInfo().GetDefault());
    }
    bool reset = true;
    m_Core.SetSampleRate(GetSampleRate(), reset);
    for (int32_t i = 0; i < m_Values.GetCount() && i + 1 < InputParamsCount(); ++i)
        m_Values.SetValue(i, m_InputAdapters.GetAdapter(i + 1).GetValue());
    m_InputStores.fetch_add(1, std::memory_order_acq_rel);
}

void CRTASEffectProcess::ApplyHostControlValue(int32_t index, int32_t value)
{
    ApplyHostValue(index, value, true);
}

int32_t CRTASEffectProcess::SetControlOnAudioThread(int32_t index, int32_t value)
{
    if (GetControl(index) == nullptr)
        return PlugSDK_ErrUnknownControl;
    ApplyHostValue(index, value, false);
    return PlugSDK_NoError;
}

int32_t CRTASEffectProcess::AnnounceHostChanges()
{
    int32_t announced = 0;
    for (int i = 0; i < m_InputAdapters.GetCount(); ++i)
        announced += m_InputAdapters.GetAdapter(i).AnnounceHostChange() ? 1 : 0;
    return announced;
}

void CRTASEffectProcess::ApplyHostValue(int32_t index, int32_t value, bool announce)
{
    const int32_t n = InputParamsCount();
    const int32_t m = OutputParamsCount();
    if (index == 1)
        m_MasterBypass.store(value > 0, std::memory_order_release);
    CRTASParamAdapter* adapter = nullptr;
    if (index >= 1 && index <= n)
        adapter = &m_InputAdapters.GetAdapter(index - 1);
    else if (index >= n + 1 && index <= n + m)
        adapter = &m_OutputAdapters.GetAdapter(index - n - 1);
    if (adapter != nullptr)
    {
        adapter->SetFromHost(value, announce);
        // The control keeps what a stepped parameter took, its step, not a value between two
        // steps: the host reads back the step the plug-in shows and uses.
        if (Zephal::DataModel::Objects::GetStepCount(adapter->GetInfo()) > 0)
            value = adapter->GetControlValue();
    }
    CEffectProcess::ApplyHostControlValue(index, value);
}

int32_t CRTASEffectProcess::OnHostSampleRate(int32_t rate)
{
    int32_t previous = GetSampleRate();
    int32_t status = CEffectProcess::OnHostSampleRate(rate);
    if (rate != previous)
    {
        bool reset = false;
        m_Core.SetSampleRate(rate, reset);
    }
    return status;
}

int32_t CRTASEffectProcess::QueryLatency(int32_t* samples)
{
    if (samples != nullptr)
        *samples = m_Core.GetFilter().GetLatencySamples();
    return 0;
}

// --- Render path -----------------------------------------------------------------------

// The filter's input parameters as the host controls hold them for this block: the input
// adapters after the bypass (adapter i + 1 is filter parameter i). A block with samples takes
// the presses of momentary controls made since the last one; a block without applies nothing
// and leaves them for the next.
class CRTASEffectProcess::CHostValues : public Zephal::Audio::DSP::IConstParamsValues
{
public:
    CHostValues(CRTASParamsAdapter& adapters, bool takePresses)
        : m_Adapters(adapters), m_TakePresses(takePresses)
    {
    }
    int GetCount() const override { return std::max(0, m_Adapters.GetCount() - 1); }
    float Get(int index) const override
    {
        CRTASParamAdapter& adapter = m_Adapters.GetAdapter(index + 1);
        return m_TakePresses ? adapter.TakeBlockValue() : adapter.GetValue();
    }

private:
    CRTASParamsAdapter& m_Adapters;
    const bool m_TakePresses;
};

void CRTASEffectProcess::UpdateRamps(int32_t frames)
{
    // Nothing stored since the last block that applied the values, and that block's ramp
    // over: this block's variations are the last one's, none.
    const uint32_t stores = m_InputStores.load(std::memory_order_acquire);
    if (m_AudioStarted && frames > 0 && stores == m_AppliedStores && !m_Ramp &&
        m_Variations.GetCount() == 0)
        return;
    // Before any audio nothing has been heard at the old values: what was set by then (a
    // restored state, a host's set-up) holds from the first sample, as the bypass does, and
    // a matrix or meter never shows a blend of two settings the audio never had. Read without
    // taking the presses of momentary controls, which the block below still has to see.
    if (!m_AudioStarted)
    {
        const CHostValues settled(m_InputAdapters, false);
        for (int i = 0; i < m_Values.GetCount() && i < settled.GetCount(); ++i)
        {
            const float value = settled.Get(i);
            if (!std::isnan(value))
                m_Values.SetValue(i, value);
        }
    }
    // FillParamsVariations reads each value once.
    const CHostValues current(m_InputAdapters, frames > 0);
    m_Ramp =
        Zephal::Audio::DSP::FillParamsVariations(m_Variations, m_Values, current, frames, m_Ramp);
    // A block without samples applies nothing: what was stored waits for the next one.
    if (frames > 0)
        m_AppliedStores = stores;
}

void CRTASEffectProcess::MapMIDIInput(int32_t frames)
{
    if (m_MIDIInput == nullptr)
        return;
    if (m_MIDIInput->GetBlockPosition() != GetBlockPosition())
        m_MIDIInput->SetBlockPosition(GetBlockPosition());
    if (!m_MIDIInput->FetchEvents(frames))
        return;
    const int32_t events = std::min(m_MIDIInput->GetEventCount(), kMIDIEventBufferCount);
    if (events <= 0)
        return;
    bool anyCC = false;
    Zephal::Audio::Plugin::CMIDICCMessage latest;
    for (int32_t e = 0; e < events; ++e)
    {
        const uint8_t status = m_MIDIEvents[e].data[0];
        if ((status & 0xF0) != 0xB0)
            continue;
        const int channel = (status & 0x0F) + 1;
        const int number = m_MIDIEvents[e].data[1] & 0x7F;
        const int value = m_MIDIEvents[e].data[2] & 0x7F;
        latest.SetChannel(channel);
        latest.SetNumber(number);
        latest.SetValue(value);
        anyCC = true;
        // The core's input parameters are the input adapters: the mapping sets them.
        m_Core.MapInputCC(channel, number, value);
    }
    if (anyCC)
        m_Core.GetMIDIController().GetLastMessage().CopyFrom(latest, true);
}

void CRTASEffectProcess::PublishOutputValues()
{
    Zephal::Audio::DSP::IFilter& filter = m_Core.GetFilter();
    filter.SetOutputCurvesWanted(m_Core.IsAnyOutputCurveListened());
    filter.UpdateOutputs();
    const Zephal::Audio::DSP::IParamsValues& values = filter.GetOutputParamValues();
    // The plain array as it is now, read as CParamsValues::Get reads it (0 past its end).
    const float* plain = nullptr;
    int32_t plainCount = 0;
    if (&values == m_PlainOutputValues)
    {
        plain = m_PlainOutputValues->GetValues();
        plainCount = plain != nullptr ? m_PlainOutputValues->GetCount() : 0;
    }
    const SOutputRoute* routes = m_OutputRoutes.data();
    for (int32_t i = 0, count = static_cast<int32_t>(m_OutputRoutes.size()); i < count; ++i)
    {
        const float x = plain == nullptr ? values.Get(i) : i < plainCount ? plain[i] : 0.0f;
        const SOutputRoute& route = routes[i];
        if (route.IsAutomationOn())
            route.adapter->SetValue(x);
        else
            route.adapter->SetValueWithoutAutomation(x);
        if (m_MIDIOutput == nullptr || !route.IsCCOn())
            continue;
        const Zephal::Audio::Plugin::IMIDICCSetting* setting = route.cc;
        // A channel outside 1 .. 16 has no status byte of its own: nothing is sent.
        const int channel = setting->GetChannel();
        if (channel < 1 || channel > 16)
            continue;
        const int32_t v =
            OutputValueToMIDI(x, setting->GetMin(), setting->GetMax(), setting->GetCurve());
        m_MIDIOutput->SendEvent(0, 3, static_cast<uint8_t>(0xB0 + channel - 1),
                                static_cast<uint8_t>(setting->GetNumber() & 0x7F),
                                static_cast<uint8_t>(v & 0x7F));
    }
    // A reader holding the outputs lock: the next block publishes (PublishPendingOutputs).
    m_OutputsPending = !m_Core.PublishOutputs();
}

void CRTASEffectProcess::ProcessAudioBlock(float** inputs, float** outputs, int32_t frames)
{
    NoteRenderThread();
    const int32_t n = std::max(0, frames);
    MapMIDIInput(n);
    UpdateRamps(n);
    Zephal::Audio::DSP::CFilterBypassManager& bypass = m_Core.GetBypassManager();
    bypass.SetBypass(IsMasterBypass());
    if (!m_AudioStarted)
    {
        // No fade from a state nobody heard: the bypass the first block finds holds at once
        // (the rate is unchanged; setting it again ends the fade just begun).
        bypass.SetSampleRate(bypass.GetSampleRate());
        m_AudioStarted = true;
    }

    const int32_t ki = m_InputStreamsCount;
    const int32_t ko = m_OutputStreamsCount;
    const int32_t hi = inputs != nullptr ? GetInputChannelCount() : 0;
    const int32_t ho = outputs != nullptr ? GetOutputChannelCount() : 0;
    const int32_t scanned = std::min(hi, ki);
    for (int32_t c = 0; c < ki; ++c)
    {
        if (c < scanned && inputs[c] != nullptr)
            m_InputStreams[c].Set(inputs[c], n, 1);
        else
            m_InputStreams[c].Set(&m_SilentInput, n, 0);
    }
    for (int32_t c = 0; c < ko; ++c)
    {
        if (c < std::min(ho, ko) && outputs[c] != nullptr)
            m_OutputStreams[c].Set(outputs[c], n, 1);
        else
            m_OutputStreams[c].Set(&m_SilentOutput, n, 0);
    }

    bool silent = true;
    for (int32_t c = 0; c < scanned && silent; ++c)
        if (inputs[c] != nullptr)
            silent = IsSilent(inputs[c], n);
    m_LastBlockSilent = silent && ki > 0;

    Zephal::Audio::DSP::CProcessBlock block;
    block.inputs = m_InputVector.get();
    block.outputs = m_OutputVector.get();
    block.samplesCount = n;
    block.variations = &m_Variations;
    block.passThrough = 0;
    if (m_LastBlockSilent)
        m_Core.GetBypassManager().ProcessSilence(m_Core.GetFilter(), block);
    else
        m_Core.GetBypassManager().Process(m_Core.GetFilter(), block);

    // A filter without audio outputs (the analyzers) leaves the signal as it came.
    if (ko == 0)
    {
        for (int32_t c = 0; c < ho; ++c)
        {
            float* out = outputs[c];
            if (out == nullptr || n == 0)
                continue;
            const float* in = c < hi ? inputs[c] : nullptr;
            if (in == out)
                continue;
            if (in != nullptr)
                std::memmove(out, in, static_cast<size_t>(n) * sizeof(float));
            else
                std::memset(out, 0, static_cast<size_t>(n) * sizeof(float));
        }
    }

    // The block's samples count, then the clock in force is asked whether it is due.
    Zephal::Audio::DSP::IOutputDataSync& clock = m_Core.CountProcessedSamples(n);
    if (clock.IsDue())
    {
        clock.Restart();
        PublishOutputValues();
    }
    else if (m_OutputsPending)
    {
        m_OutputsPending = !m_Core.PublishOutputs();
    }
}

// --- State chunk -----------------------------------------------------------------------

char* CRTASEffectProcess::MakeStateText()
{
    Zephal::Serialization::CXmlDataObject document(kStateRootName, 0);
    if (!m_Core.Serialize(document))
        return nullptr;
    char* text = nullptr;
    if (!document.SaveToString(text))
    {
        delete[] text;
        return nullptr;
    }
    return text;
}

int32_t CRTASEffectProcess::QueryStateChunkSize(uint32_t id, int32_t* size)
{
    if (id != kStateChunkID)
        return CEffectProcess::QueryStateChunkSize(id, size);
    if (size == nullptr)
        return 0;
    *size = 0;
    char* text = MakeStateText();
    if (text != nullptr)
    {
        size_t length = std::strlen(text);
        if (length <= static_cast<size_t>(Platform::HostSDK::kMaxChunkSize - kChunkHeaderSize - 1))
            *size = static_cast<int32_t>(length) + kChunkHeaderSize + 1;
    }
    delete[] text;
    return 0;
}

int32_t CRTASEffectProcess::WriteStateChunk(uint32_t id, SFicPlugInChunk* chunk)
{
    if (id != kStateChunkID)
        return CEffectProcess::WriteStateChunk(id, chunk);
    if (chunk == nullptr)
        return 0;
    char* text = MakeStateText();
    if (text != nullptr)
    {
        size_t length = std::strlen(text);
        // FillChunk copies only within the room the host gave: a state that grew since the
        // size query leaves the record untouched.
        if (length < static_cast<size_t>(Platform::HostSDK::kMaxChunkSize))
            FillChunk(chunk, text, static_cast<int32_t>(length) + 1);
    }
    delete[] text;
    return 0;
}

bool CRTASEffectProcess::ApplyStateChunk(const SFicPlugInChunk* chunk)
{
    // The record's real length bounds every read: a record whose length the SDK does not
    // know (one not handed over by it) is not read at all.
    const int32_t room = GetChunkCapacity(chunk);
    const int32_t size = chunk->fSize;
    if (room < 0 || size < kChunkHeaderSize + 1 || size > room)
        return false;
    const char* data = reinterpret_cast<const char*>(chunk) + kChunkHeaderSize;
    int32_t length = size - kChunkHeaderSize;
    // The text's own terminating NUL is not part of it; any other NUL makes it unreadable.
    if (data[length - 1] == '\0')
        --length;
    // Either the whole document is read and applied, or nothing changes: a well-formed
    // document of another kind is refused as a damaged one is.
    Zephal::Serialization::CXmlDataObject document(kStateRootName, 0);
    if (!document.LoadFromMemory(data, length) ||
        !Zephal::Audio::Plugin::CAudioPluginInternalsBase::IsStateDocument(document))
        return false;
    if (!m_Core.DeSerialize(document))
        return false;
    SayHowTheStateWasTaken(chunk);
    return true;
}

void CRTASEffectProcess::SayHowTheStateWasTaken(const SFicPlugInChunk* chunk)
{
    // The chunk's rules take another plug-in's state, a later record version and values out
    // of their ranges, as far as they apply: the person learns it from the host's log.
    std::string text = DescribeRecordOrigin(chunk);
    auto add = [&text](const std::string& part)
    {
        if (!text.empty())
            text += "; ";
        text += part;
    };
    auto list = [](const std::vector<std::string>& items)
    {
        std::string joined;
        for (const std::string& item : items)
            joined += (joined.empty() ? "" : ", ") + item;
        return joined;
    };
    const Zephal::Audio::Plugin::SStateReading& reading = m_Core.GetLastReading();
    if (!reading.missing.empty())
        add("it holds no value of " + list(reading.missing) + " (default taken)");
    if (reading.extra > 0)
        add("it holds " + std::to_string(reading.extra) +
            " values this plug-in has no parameter for (left out)");
    if (!reading.changed.empty())
        add("values changed to fit their parameters: " + list(reading.changed));
    if (!text.empty())
        LogMessage(
            (GetPluginName() + ": the saved state was taken in part or changed: " + text).c_str());
}

int32_t CRTASEffectProcess::ReadStateChunk(uint32_t id, SFicPlugInChunk* chunk)
{
    if (id == kStateChunkID && chunk != nullptr && !ApplyStateChunk(chunk))
        RefuseChunkData(chunk);
    return CEffectProcess::ReadStateChunk(id, chunk);
}

int32_t CRTASEffectProcess::CompareStateChunk(SFicPlugInChunk* chunk, uint8_t* equal)
{
    CEffectProcess::CompareStateChunk(chunk, equal);
    if (equal == nullptr || *equal == 0 || chunk == nullptr || chunk->fChunkID != kStateChunkID)
        return 0;
    *equal = 0;
    const int32_t size = chunk->fSize;
    const int32_t room = GetChunkCapacity(chunk);
    if (room < 0 || size < kChunkHeaderSize + 1 || size > room)
        return 0;
    const char* stored = reinterpret_cast<const char*>(chunk) + kChunkHeaderSize;
    if (stored[size - kChunkHeaderSize - 1] != '\0')
        return 0;
    char* current = MakeStateText();
    if (current != nullptr)
        *equal = std::strcmp(stored, current) == 0 ? 1 : 0;
    delete[] current;
    return 0;
}

// --- Creation --------------------------------------------------------------------------

Platform::HostSDK::CEffectProcess*
NewRTASEffectProcess(Zephal::Audio::DSP::IFilter* filter, double refreshRate,
                     Zephal::Audio::Plugin::IPluginGUI* gui,
                     const Zephal::DataModel::Objects::CProductInfo* productInfo)
{
    if (filter == nullptr)
    {
        delete gui;
        return nullptr;
    }
    bool reset = true;
    filter->Initialize(44100.0, reset);
    return new CRTASEffectProcess(filter, refreshRate, gui, productInfo);
}

} // namespace RTASPlugin
} // namespace ZephalExt
