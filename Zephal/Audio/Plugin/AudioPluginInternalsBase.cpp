/*
 * Binds one filter, its parameters, outputs, MIDI settings, presets and optional editor into a
 * plug-in instance. The constructor prepares the output holders, listens to the global settings
 * and copies them into the instance; ConnectGUI then supplies the parameter lists that parameter
 * access, MIDI mapping and the saved state work on. Audio goes through the bypass manager, while
 * PublishOutputs moves changed outputs into holders under one lock and then notifies their
 * readers. Serialize and DeSerialize use the same keys, and three default flags decide whether
 * each settings list belongs to the instance or follows the global one.
 */
#include "Zephal/Audio/Plugin/AudioPluginInternalsBase.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "Zephal/Audio/Plugin/AudioPluginLegacyPresets.h"
#include "Zephal/Audio/Plugin/AudioPluginXMLPresets.h"
#include "Zephal/DataModel/Objects/ParamValueToText.h"
#include "Zephal/Math/CurveFunctionPair.h"
#include "Zephal/Serialization/MemDataObject.h"
#include "Zephal/Serialization/VectorSerializer.h"
#include "Zephal/System/FilePath.h"

namespace Zephal
{
namespace Audio
{
namespace Plugin
{

namespace
{

using DataModel::Objects::CParamInfo;
using DataModel::Objects::IConstParamInfo;

// The master bypass: boolean, 0 to 1, off by default, shown as "Off"/"On".
const CParamInfo& BypassInfo()
{
    // A function-local static is made on the first call and shared by later instances, so the
    // constructor can take its address.
    static const CParamInfo info(IConstParamInfo::kBoolean, 0.0f, 1.0f, 0.0f, "Bypass", "", "",
                                 new DataModel::Objects::CEnumToText("Off;On", 0), true);
    return info;
}

const char* const kSettingItemName = "setting";

// A settings list of the instance (items serializable through their concrete class) as
// "settingCount" followed by "setting0", "setting1" ...
template <class I> class TSettingsSerializer : public virtual Serialization::ISerializable
{
public:
    explicit TSettingsSerializer(Containers::IVector<I>& settings) : m_Settings(settings) {}

    bool Serialize(Serialization::IWriteDataStream& stream) const override
    {
        const int count = m_Settings.GetCount();
        bool result = stream.WriteInt("settingCount", count);
        for (int i = 0; i < count; ++i)
        {
            // An item whose concrete class cannot be serialized gives null here. That makes the
            // answer false, but the remaining items are still written.
            const Serialization::ISerialize* item = dynamic_cast<const Serialization::ISerialize*>(
                static_cast<const Containers::IVector<I>&>(m_Settings).Get(i));
            if (item == nullptr ||
                !stream.WriteObject(Serialization::MakeIndexedKey(kSettingItemName, i).GetString(),
                                    *item))
                result = false;
        }
        return result;
    }

    // Reads as many items as the list holds; the stored count is not read and the list keeps
    // its size. An item without a key keeps its value.
    bool DeSerialize(const Serialization::IReadDataStream& stream) override
    {
        // With 10 items in the list and 12 in the document, setting10 and setting11 are ignored.
        // The instance copies the global settings into the list before reading, so an item without
        // a key ends up with its global value.
        bool result = true;
        const int count = m_Settings.GetCount();
        for (int i = 0; i < count; ++i)
        {
            Serialization::IDeSerialize* item =
                dynamic_cast<Serialization::IDeSerialize*>(m_Settings.Get(i));
            if (item == nullptr ||
                !stream.ReadObject(Serialization::MakeIndexedKey(kSettingItemName, i).GetString(),
                                   *item))
                result = false;
        }
        return result;
    }

private:
    // Not owned: the callers make this adapter on the stack for one read or write of a list that
    // outlives it.
    Containers::IVector<I>& m_Settings;
};

// Forwards to a reader and remembers whether the stream called it at all (the key existed).
class CPresenceDeSerializer : public virtual Serialization::IDeSerialize
{
public:
    explicit CPresenceDeSerializer(Serialization::IDeSerialize& target)
        : m_Target(target), m_Called(false)
    {
    }
    bool DeSerialize(const Serialization::IReadDataStream& stream) override
    {
        // Set before forwarding, so a target that answers false still counts as present.
        m_Called = true;
        return m_Target.DeSerialize(stream);
    }
    bool WasCalled() const { return m_Called; }

private:
    Serialization::IDeSerialize& m_Target;
    bool m_Called;
};

// Reads the nested object name into target; when the stream has no such key the target reads
// an empty document instead (its defaults).
void ReadObjectOrDefaults(const Serialization::IReadDataStream& stream, const char* name,
                          Serialization::IDeSerialize& target)
{
    // The answer of ReadObject is not used. WasCalled tells a missing key from a target that was
    // reached but failed, and only a missing key leads to the empty document; a failed target
    // keeps whatever it took.
    CPresenceDeSerializer reader(target);
    stream.ReadObject(name, reader);
    if (!reader.WasCalled())
    {
        Serialization::CMemDataObject empty;
        target.DeSerialize(empty);
    }
}

// How many outputs of one kind a publication covers: as many as there are holders, values and
// flags (none without holders: values and flags are then not asked for, and may be null).
template <class Values>
int PublishedCount(int holders, const Values* values, const DSP::IFilter::IDirtyFlags* flags)
{
    if (holders <= 0)
        return 0;
    // The smallest count keeps an index valid in all three lists: 4 holders, 3 values and 4 flags
    // give 3.
    return std::min({holders, values->GetCount(), flags->GetCount()});
}

} // namespace

// The initializers already read descriptions and outputs from the filter, and the body uses the
// configuration, so neither may be null. The bypass description is placed before those of the
// filter: index 0 is the bypass and the filter's parameter i is found at i + 1. The casts to const
// pick the const getters of the filter.
CAudioPluginInternalsBase::CAudioPluginInternalsBase(
    DSP::IFilter* filter, double defaultOutputRefreshRate, IPluginGUI* gui,
    const DataModel::Objects::CProductInfo* productInfo, IStaticSettings* configuration)
    : m_Filter(filter), m_GUI(gui), m_BypassManager(), m_BypassInfo(1, &BypassInfo()),
      m_InputParamInfos(&m_BypassInfo,
                        &static_cast<const DSP::IFilter*>(filter)->GetInputParamInfos()),
      m_OutputParamInfos(&static_cast<const DSP::IFilter*>(filter)->GetOutputParamInfos()),
      m_Connections(), m_Model(), m_ProductInfo(nullptr),
      m_MIDIController(m_InputParamInfos.GetCount(), m_OutputParamInfos->GetCount()),
      m_MIDIInputDefault(true), m_MIDIOutputDefault(true), m_AutomationOutputDefault(true),
      m_FactoryPresetDocument("Presets", 0), m_ProgramName("User"), m_History(this),
      m_Configuration(configuration), m_OutputsLock(),
      m_OutputCurves(static_cast<const DSP::IFilter*>(filter)->GetOutputCurveInfos(),
                     static_cast<const DSP::IFilter*>(filter)->GetOutputCurves(), &m_OutputsLock),
      m_OutputStrings(static_cast<const DSP::IFilter*>(filter)->GetOutputStringInfos(),
                      static_cast<const DSP::IFilter*>(filter)->GetOutputStringValues(),
                      &m_OutputsLock),
      m_OutputSurfaces(static_cast<const DSP::IFilter*>(filter)->GetOutputSurfaceInfos(),
                       static_cast<const DSP::IFilter*>(filter)->GetOutputSurfaces(),
                       &m_OutputsLock),
      m_StringCount(0), m_StringChanged(nullptr), m_Listeners{nullptr, nullptr, nullptr, nullptr},
      m_OwnOutputDataSync(), m_Presets(nullptr), m_FactoryPresets(nullptr), m_HasXMLPresets(false)
{
    // One entry per holder, in the same order, tied to the holder's change event:
    // PublishOutputsLocked asks it whether anyone listens and keeps its stored mark there.
    for (int i = 0; i < m_OutputCurves.GetCount(); ++i)
        m_CurveReaders.emplace_back(m_OutputCurves.GetHolder(i).GetValueChangedEvent());
    for (int i = 0; i < m_OutputSurfaces.GetCount(); ++i)
        m_SurfaceReaders.emplace_back(m_OutputSurfaces.GetHolder(i).GetValueChangedEvent());
    m_StringCount = m_OutputStrings.GetCount();
    if (m_StringCount > 0)
    {
        // Allocated once for the fixed number of string holders, so that a publication needs no
        // allocation for its marks.
        m_StringChanged = new bool[m_StringCount];
        for (int32_t i = 0; i < m_StringCount; ++i)
            m_StringChanged[i] = false;
    }

    // Listening starts before the settings are copied further down. A change made by another
    // instance in between is therefore not lost: either a handler copies it or the later copy
    // reads it.
    CAudioPluginDefaultSettings& settings = m_Configuration->GetDefaultSettings();
    m_Listeners[0] = new CListener(this, &CAudioPluginInternalsBase::OnInputCCSettingsChanged);
    settings.GetInputCCSettingsChangedEvent().AddListener(m_Listeners[0]);
    m_Listeners[1] = new CListener(this, &CAudioPluginInternalsBase::OnOutputCCSettingsChanged);
    settings.GetOutputCCSettingsChangedEvent().AddListener(m_Listeners[1]);
    m_Listeners[2] = new CListener(this, &CAudioPluginInternalsBase::OnAutomationSettingsChanged);
    settings.GetAutomationSettingsChangedEvent().AddListener(m_Listeners[2]);
    m_Listeners[3] = new CListener(this, &CAudioPluginInternalsBase::OnOutputRefreshRateChanged);
    settings.GetOutputRefreshRateChangedEvent().AddListener(m_Listeners[3]);

    if (productInfo != nullptr)
        m_ProductInfo = new DataModel::Objects::CProductInfo(*productInfo);

    m_History.SetMaxSteps(kMaxHistorySteps);

    settings.SetDefaultOutputRefreshRate(defaultOutputRefreshRate);
    // A settings file is read on the model thread, where the model is parsed, while this thread
    // waits: the XML reader starts there, not on the thread of a host making its first instance.
    auto initialize = [this]
    { m_Configuration->Initialize(m_InputParamInfos, *m_OutputParamInfos); };
    // The conditions run from left to right. When the configuration is initialized or no settings
    // file exists, the model thread is not involved and the call is made here; otherwise Run is
    // tried, and this thread does the work itself only when Run answers false. Initialize is
    // called for an initialized configuration too, so it has to accept repeated calls.
    if (m_Configuration->IsInitialized() ||
        !System::CFilePath::Exists(m_Configuration->GetFilePaths().GetGlobalSettingsFile()) ||
        !CAudioPluginModel::CLoopClaim().Run(initialize))
        initialize();

    // These copies come after the initialization, so that they carry what the settings file gave.
    // The three default flags start as true, which matches lists holding the global values.
    settings.CopyInputCCSettingsTo(m_MIDIController.GetInputCCSettings());
    settings.CopyOutputCCSettingsTo(m_MIDIController.GetOutputCCSettings());
    settings.CopyAutomationSettingsTo(m_MIDIController.GetAutomationSettings());

    // The instance's own sync gets the rate even when the filter brings one, so whichever
    // GetOutputDataSync answers is set.
    const double refreshRate = settings.GetOutputRefreshRate();
    m_OwnOutputDataSync.SetRefreshRate(refreshRate);
    if (DSP::IOutputDataSync* filterSync = m_Filter->GetOutputDataSync())
        filterSync->SetRefreshRate(refreshRate);

    // The bank is read where it is first used (the editor's menu, say), not by the host making
    // the instance; without a file there is nothing to read.
    if (System::CFilePath::Exists(m_Configuration->GetFilePaths().GetFactoryPresetsFile()))
    {
        // Two pointers to one object: m_Presets owns it, and m_FactoryPresets keeps the concrete
        // type so that HasXMLPresets can force the reading. The function captures this, which is
        // fine because the destructor deletes the object with the instance.
        m_FactoryPresets = new CAudioPluginFactoryPresets([this] { return ReadFactoryPresets(); });
        m_Presets = m_FactoryPresets;
    }
    else
    {
        m_Presets = new CAudioPluginLegacyPresets(*this);
    }
}

IPresets* CAudioPluginInternalsBase::ReadFactoryPresets()
{
    // Runs inside the first GetBank call, possibly long after the constructor saw the file. When
    // the file cannot be loaded by then, the legacy bank takes its place and m_HasXMLPresets stays
    // false.
    if (m_FactoryPresetDocument.LoadFromFile(
            m_Configuration->GetFilePaths().GetFactoryPresetsFile()))
    {
        m_HasXMLPresets = true;
        return new CAudioPluginXMLPresets(*this);
    }
    return new CAudioPluginLegacyPresets(*this);
}

bool CAudioPluginInternalsBase::HasXMLPresets() const
{
    // The flag is only settled once the bank is made, so asking for it forces the reading. Without
    // a factory file m_FactoryPresets is null and the flag keeps its initial false.
    if (m_FactoryPresets != nullptr)
        m_FactoryPresets->GetBank();
    return m_HasXMLPresets;
}

CAudioPluginInternalsBase::~CAudioPluginInternalsBase()
{
    // The connections record points to members, to the filter's process info and to the presets.
    // The editor and the model have to let go of it before those are deleted.
    if (m_GUI != nullptr)
        m_GUI->SetConnections(nullptr);
    m_Model.SetGUIConnections(nullptr);

    delete m_GUI;
    m_GUI = nullptr;
    delete m_Filter;
    m_Filter = nullptr;
    delete m_ProductInfo;
    m_ProductInfo = nullptr;
    // When m_FactoryPresets is set it names this same object, so it is only nulled and not deleted
    // again.
    delete m_Presets;
    m_Presets = nullptr;
    m_FactoryPresets = nullptr;

    // The settings are shared by the instances and live on after this one. The listeners are
    // withdrawn here, since a later change would otherwise call into a destroyed object.
    CAudioPluginDefaultSettings& settings = m_Configuration->GetDefaultSettings();
    Core::ICommand* listener = m_Listeners[0];
    settings.GetInputCCSettingsChangedEvent().RemoveListener(listener, true);
    listener = m_Listeners[1];
    settings.GetOutputCCSettingsChangedEvent().RemoveListener(listener, true);
    listener = m_Listeners[2];
    settings.GetAutomationSettingsChangedEvent().RemoveListener(listener, true);
    listener = m_Listeners[3];
    settings.GetOutputRefreshRateChangedEvent().RemoveListener(listener, true);
    for (CListener*& entry : m_Listeners)
        entry = nullptr;

    delete[] m_StringChanged;
    m_StringChanged = nullptr;
}

// Fills the one connections record of the instance. While inputParams is null, SetInputParamValue
// refuses, MapInputCC maps nothing, and the saved state is written and read without its
// parameters.
void CAudioPluginInternalsBase::ConnectGUI(IInputParams* inputParams, IOutputParams* outputParams)
{
    m_Connections.SetProductInfo(&GetProductInfo());
    m_Connections.SetProcessInfo(&m_Filter->GetProcessInfo());
    m_Connections.SetInputParams(inputParams);
    m_Connections.SetOutputParams(outputParams);
    m_Connections.SetOutputCurves(&m_OutputCurves);
    m_Connections.SetOutputStrings(&m_OutputStrings);
    m_Connections.SetOutputSurfaces(&m_OutputSurfaces);
    m_Connections.SetPluginModel(&m_Model);
    m_Connections.SetState(this);
    m_Connections.SetHistory(&m_History);
    m_Connections.SetMIDIController(&m_MIDIController);
    m_Connections.SetDefaultSettings(&m_Configuration->GetDefaultSettings());
    m_Connections.SetMIDIInputDefault(&m_MIDIInputDefault);
    m_Connections.SetMIDIOutputDefault(&m_MIDIOutputDefault);
    m_Connections.SetAutomationOutputDefault(&m_AutomationOutputDefault);
    m_Connections.SetPresets(m_Presets);
    m_Connections.SetDataPath(&m_Configuration->GetFilePaths());

    // The record is handed out only after it is filled, so neither the model nor the editor meets
    // a half-filled one.
    m_Model.SetGUIConnections(&m_Connections);
    if (m_GUI != nullptr)
        m_GUI->SetConnections(&m_Connections);
}

// Takes the record away from the editor and the model but leaves its contents alone, so reading
// and setting parameters through the instance goes on working.
void CAudioPluginInternalsBase::DetachGUI()
{
    if (m_GUI != nullptr)
        m_GUI->SetConnections(nullptr);
    m_Model.SetGUIConnections(nullptr);
}

void CAudioPluginInternalsBase::SetSampleRate(double sampleRate, bool& resetParameters)
{
    // Both the own sync and the bypass manager learn the rate before the filter is initialized
    // with it. The filter receives resetParameters by reference, so the caller can see what it
    // answers.
    m_OwnOutputDataSync.SetSampleRate(sampleRate);
    m_BypassManager.SetSampleRate(sampleRate);
    m_BypassManager.SetFadeTime(kBypassFadeTimeMs);
    m_Filter->Initialize(sampleRate, resetParameters);
    // Comes after Initialize, so the holders are measured against the outputs the filter has at
    // the new rate.
    ReserveOutputs();
}

void CAudioPluginInternalsBase::ReserveOutputs()
{
    const DSP::IFilter& filter = *m_Filter;
    const DSP::IFilter::ICurves& curves = filter.GetOutputCurves();
    // The bound is the smaller of the two counts, as the filter could offer fewer curves now than
    // there are holders.
    for (int i = 0; i < m_OutputCurves.GetCount() && i < curves.GetCount(); ++i)
        m_OutputCurves.GetHolder(i).Reserve(curves.Get(i));
    const DSP::IFilter::ISurfaces& surfaces = filter.GetOutputSurfaces();
    for (int i = 0; i < m_OutputSurfaces.GetCount() && i < surfaces.GetCount(); ++i)
        m_OutputSurfaces.GetHolder(i).Reserve(surfaces.Get(i));
}

// The filter's own sync takes precedence; the instance's one serves only filters that have none.
// The refresh rate handler goes through here too, so it reaches the sync in use.
DSP::IOutputDataSync& CAudioPluginInternalsBase::GetOutputDataSync()
{
    if (DSP::IOutputDataSync* filterSync = m_Filter->GetOutputDataSync())
        return *filterSync;
    return m_OwnOutputDataSync;
}

void CAudioPluginInternalsBase::AddProcessedSamples(int32_t count)
{
    CountProcessedSamples(count);
}

DSP::IOutputDataSync& CAudioPluginInternalsBase::CountProcessedSamples(int32_t count)
{
    // With a sync of its own the filter is in charge of the counting, and count is not used here.
    // The answer is the sync that applies, so the caller can go on asking it.
    if (DSP::IOutputDataSync* filterSync = m_Filter->GetOutputDataSync())
        return *filterSync;
    m_OwnOutputDataSync.AddSamples(count);
    return m_OwnOutputDataSync;
}

bool CAudioPluginInternalsBase::PublishOutputs()
{
    // The audio thread never waits for a reader: while one holds the lock, the dirty flags stay
    // set and the next publication brings the values.
    if (!m_OutputsLock.TryLock())
        return false;
    // Listeners are notified while the lock is still held, so slow work in a listener keeps other
    // users of the lock waiting.
    PublishOutputsLocked();
    m_OutputsLock.Unlock();
    return true;
}

bool CAudioPluginInternalsBase::IsAnyOutputCurveListened() const
{
    // Stops at the first curve with a listener; an instance without curves answers false.
    for (const SReaders& readers : m_CurveReaders)
        if (readers.IsListened())
            return true;
    return false;
}

// To be called with m_OutputsLock held. Works in two passes: the first stores the changed outputs
// and marks them, the second clears the flags and notifies for exactly those marks.
void CAudioPluginInternalsBase::PublishOutputsLocked()
{
    DSP::IFilter& filter = *m_Filter;

    // Kinds of output without holders (the counts were fixed when the holders were made) are
    // not asked for at all.
    const DSP::IFilter& constFilter = filter;
    const int curveHolders = m_OutputCurves.GetCount();
    const DSP::IFilter::ICurves* curves =
        curveHolders > 0 ? &constFilter.GetOutputCurves() : nullptr;
    // The flags are taken from the non-const filter because the second pass clears them.
    DSP::IFilter::IDirtyFlags* curvesDirty =
        curveHolders > 0 ? &filter.GetOutputCurvesDirty() : nullptr;
    const int curveCount = PublishedCount(curveHolders, curves, curvesDirty);

    const int surfaceHolders = m_OutputSurfaces.GetCount();
    const DSP::IFilter::ISurfaces* surfaces =
        surfaceHolders > 0 ? &constFilter.GetOutputSurfaces() : nullptr;
    DSP::IFilter::IDirtyFlags* surfacesDirty =
        surfaceHolders > 0 ? &filter.GetOutputSurfacesDirty() : nullptr;
    const int surfaceCount = PublishedCount(surfaceHolders, surfaces, surfacesDirty);

    // Strings have no dirty flags here: each text is compared with the stored one instead, whether
    // or not anyone listens.
    int stringCount = m_StringCount;
    const DSP::IFilter::IStringValues* strings = nullptr;
    if (stringCount > 0)
    {
        strings = &constFilter.GetOutputStringValues();
        stringCount = std::min(stringCount, strings->GetCount());
    }

    // Store every changed value first, so that a notified reader always reads a complete set.
    // A curve or surface nobody listens to (no editor shows it) is not copied: it stays dirty,
    // and the first publication after a reader comes brings it, changed since or not.
    // Whether a reader listens is read once per output (first: an output nobody listens to
    // needs no look at its flag): what was stored is what is announced.
    for (int i = 0; i < curveCount; ++i)
    {
        m_CurveReaders[i].stored = m_CurveReaders[i].IsListened() && curvesDirty->Get(i)->IsDirty();
        if (m_CurveReaders[i].stored)
            m_OutputCurves.GetHolder(i).Store(curves->Get(i));
    }
    for (int i = 0; i < surfaceCount; ++i)
    {
        m_SurfaceReaders[i].stored =
            m_SurfaceReaders[i].IsListened() && surfacesDirty->Get(i)->IsDirty();
        if (m_SurfaceReaders[i].stored)
            m_OutputSurfaces.GetHolder(i).Store(surfaces->Get(i));
    }
    for (int i = 0; i < stringCount; ++i)
    {
        COutputStrings::Holder& holder = m_OutputStrings.GetHolder(i);
        const char* text = strings->Get(i);
        // Decided before storing, since afterwards the two texts would be equal and the change
        // could not be seen in the second pass.
        m_StringChanged[i] = !holder.IsStoredEqual(text);
        if (m_StringChanged[i])
            holder.Store(text);
    }

    for (int i = 0; i < curveCount; ++i)
    {
        if (m_CurveReaders[i].stored)
        {
            // Only outputs that were stored lose their flag. A dirty curve without a listener has
            // stored == false, so it is skipped here and remains pending.
            curvesDirty->Get(i)->ClearDirty();
            m_OutputCurves.GetHolder(i).NotifyValueChanged();
        }
    }
    for (int i = 0; i < surfaceCount; ++i)
    {
        if (m_SurfaceReaders[i].stored)
        {
            surfacesDirty->Get(i)->ClearDirty();
            m_OutputSurfaces.GetHolder(i).NotifyValueChanged();
        }
    }
    for (int i = 0; i < stringCount; ++i)
    {
        if (m_StringChanged[i])
        {
            m_OutputStrings.GetHolder(i).NotifyValueChanged();
            // Leaves the marks all false between publications, as the constructor set them.
            m_StringChanged[i] = false;
        }
    }
}

void CAudioPluginInternalsBase::Process(const DSP::CProcessBlock& block)
{
    // The filter is not called directly: the manager gets it along with the block, so that
    // switching the bypass can be faded over the time set in SetSampleRate.
    m_BypassManager.Process(*m_Filter, block);
}

bool CAudioPluginInternalsBase::ProcessSilence(const DSP::CProcessBlock& block)
{
    return m_BypassManager.ProcessSilence(*m_Filter, block);
}

void CAudioPluginInternalsBase::SetBypass(bool bypassed)
{
    // Tells the manager only. The value of parameter 0, which is what the saved state holds, is
    // not changed here.
    m_BypassManager.SetBypass(bypassed);
}

// Answers the live value when there is a parameter, otherwise the default from the descriptions,
// and 0 for an index outside both. The same index serves both lists because the descriptions also
// start with the bypass.
float CAudioPluginInternalsBase::GetInputParamValue(int index) const
{
    const IInputParams* params = m_Connections.GetInputParams();
    if (params != nullptr && index >= 0 && index < params->GetCount())
    {
        if (const IInputParam* param = params->Get(index))
            return param->GetValue();
    }
    if (index >= 0 && index < m_InputParamInfos.GetCount())
        return m_InputParamInfos.Get(index)->GetDefault();
    return 0.0f;
}

bool CAudioPluginInternalsBase::SetInputParamValue(int index, float value)
{
    IInputParams* params = m_Connections.GetInputParams();
    if (params == nullptr || index < 0 || index >= params->GetCount())
        return false;
    IInputParam* param = params->Get(index);
    if (param == nullptr)
        return false;
    // The value is clamped to the parameter's description before it is stored, so a caller may
    // pass one outside the range and still get true.
    param->SetValue(CInputParamsSerializer::ClampToInfo(value, param->GetInfo()));
    return true;
}

// Applies one controller message to the parameters whose setting matches and answers how many took
// a value. Several parameters may share a controller number, so the loop does not stop at the
// first match.
int CAudioPluginInternalsBase::MapInputCC(int channel, int number, int value)
{
    IInputParams* params = m_Connections.GetInputParams();
    if (params == nullptr)
        return 0;
    // The factor is about 1/127, which spreads the 7-bit value over 0 to 1: 0 gives 0, 64 about
    // 0.504 and 127 gives 1.
    const float position = static_cast<float>(value & 0x7F) * 0.007874016f;
    number &= 0x7F;
    const Containers::IConstVector<IMIDICCSetting>& settings =
        static_cast<const CMIDIController&>(m_MIDIController).GetInputCCSettings();
    // Setting j drives parameter j, so the shorter of the two lists sets the limit.
    int count = settings.GetCount();
    if (params->GetCount() < count)
        count = params->GetCount();
    int mapped = 0;
    for (int j = 0; j < count; ++j)
    {
        const IMIDICCSetting* setting = settings.Get(j);
        if (!setting->IsEnabled() || setting->GetNumber() != number)
            continue;
        // A setting with channel 0 listens to all channels; another one needs an exact match.
        const int settingChannel = setting->GetChannel();
        if (settingChannel != 0 && settingChannel != channel)
            continue;
        const Math::IFunction* curve = nullptr;
        const Math::IFunction* inverse = nullptr;
        Math::GetCurveFunctionPair(static_cast<unsigned int>(setting->GetCurve()), curve, inverse);
        // Without a curve the position is used as it is, which makes the mapping linear.
        const float shaped = curve != nullptr ? curve->Evaluate(position) : position;
        IInputParam* param = params->Get(j);
        if (param == nullptr)
            continue;
        // In double: the span of a float range (-3.4e38 to 3.4e38) is beyond a float. The
        // result is brought into the parameter's domain (its range and steps), so that no
        // setting can store a value the parameter could not hold (or one that is not finite) in
        // the instance state.
        const double min = setting->GetMin();
        const double max = setting->GetMax();
        // With min 20, max 220 and shaped 0.5 the value is 20 + 200 * 0.5 = 120. A min above max
        // simply reverses the direction: 1 and 0 with shaped 0.25 give 0.75.
        const double value = min + (max - min) * static_cast<double>(shaped);
        // A setting with an infinite or NaN limit ends up here; the parameter keeps its value and
        // is not counted.
        if (!std::isfinite(value))
            continue;
        const DataModel::Objects::IConstParamInfo& info = param->GetInfo();
        // Held in double first: a value beyond a float would turn infinite on the way.
        const float stored = DataModel::Objects::ToDomain(
            static_cast<float>(DataModel::Objects::HeldToRange(value, info)), info);
        // Tested again because the conversion to float and the fit to the domain happen after the
        // first test.
        if (!std::isfinite(stored))
            continue;
        param->SetValue(stored);
        ++mapped;
    }
    return mapped;
}

const DataModel::Objects::IConstProductInfo& CAudioPluginInternalsBase::GetProductInfo() const
{
    // The copy given at construction takes precedence over what the filter says about itself.
    if (m_ProductInfo != nullptr)
        return *m_ProductInfo;
    return m_Filter->GetProductInfo();
}

void CAudioPluginInternalsBase::SetProgramName(const char* name)
{
    // A null name is stored as an empty text, so Serialize has a text to write.
    m_ProgramName = name != nullptr ? name : "";
}

// The right side of each &= is evaluated even after a failure, so one failed write makes the
// answer false but does not keep later parts from being written.
bool CAudioPluginInternalsBase::Serialize(Serialization::IWriteDataStream& stream) const
{
    bool result = true;
    const int version = kStateVersion;
    result &= stream.WriteInt("version", version);
    result &= stream.WriteString("progName", m_ProgramName.GetString());

    IInputParams* params = m_Connections.GetInputParams();
    if (params != nullptr)
    {
        // The bypass gets a key of its own next to the parameter object; an empty list or a null
        // entry writes 0, which is off.
        const IInputParam* bypass = params->GetCount() > 0 ? params->Get(0) : nullptr;
        const float bypassValue = bypass != nullptr ? bypass->GetValue() : 0.0f;
        result &= stream.WriteFloat("bypass", bypassValue);
        CInputParamsSerializer inputParams(params);
        result &= stream.WriteObject("inputParams", inputParams);
    }

    // The list adapter takes a changeable list because it can also read. Only its const Serialize
    // is used here, so the controller is not altered.
    CMIDIController& controller = const_cast<CMIDIController&>(m_MIDIController);
    const bool inputDefault = m_MIDIInputDefault.GetValue();
    result &= stream.WriteBool("MIDIInputDefault", inputDefault);
    // The list is written only when the instance has its own. A state that follows the defaults
    // stores just the flag and takes the global list valid at the time it is read.
    if (!inputDefault)
    {
        TSettingsSerializer<IMIDICCSetting> list(controller.GetInputCCSettings());
        result &= stream.WriteObject("MIDIInputSettings", list);
    }
    const bool outputDefault = m_MIDIOutputDefault.GetValue();
    result &= stream.WriteBool("MIDIOutputDefault", outputDefault);
    if (!outputDefault)
    {
        TSettingsSerializer<IMIDICCSetting> list(controller.GetOutputCCSettings());
        result &= stream.WriteObject("MIDIOutputSettings", list);
    }

    // Without an editor there is no editor state to keep.
    if (m_GUI != nullptr)
        result &= stream.WriteObject("GUI", *m_GUI);
    result &= stream.WriteObject("model", m_Model);

    const bool automationDefault = m_AutomationOutputDefault.GetValue();
    result &= stream.WriteBool("AutomationOutputDefault", automationDefault);
    if (!automationDefault)
    {
        TSettingsSerializer<IAutomationSetting> list(controller.GetAutomationSettings());
        result &= stream.WriteObject("AutomationOutputSettings", list);
    }
    return result;
}

bool CAudioPluginInternalsBase::IsStateDocument(const Serialization::CXmlBaseDataObject& document)
{
    // The element name is compared exactly, and a document without one is refused before its
    // content is looked at.
    const char* root = document.GetElementName();
    return root != nullptr && std::strcmp(root, kStateRootName) == 0 && IsStateContent(document);
}

// Decides from the version text alone whether DeSerialize can take the content. A missing version
// is accepted; one that is empty, signed, followed by other text or above kStateVersion is not.
bool CAudioPluginInternalsBase::IsStateContent(const Serialization::IReadDataStream& stream)
{
    char* text = nullptr;
    if (!stream.ReadString("version", text))
        return true;
    // Owns the text from here on, so each return below frees it.
    const std::unique_ptr<char[]> owned(text);
    // The text itself, not the number a reader of integers would make of its first digits.
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    const char* p = text != nullptr ? text : "";
    while (blank(*p))
        ++p;
    // Also catches the end of the text, so an empty or blank version is refused, as is "-1".
    if (*p < '0' || *p > '9')
        return false;
    int version = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
    {
        // The test after each digit also prevents overflow: version is at most kStateVersion
        // whenever it is multiplied, however many digits follow. Leading zeros do no harm, as
        // "001" counts up to 1.
        version = version * 10 + (*p - '0');
        if (version > kStateVersion)
            return false;
    }
    while (blank(*p))
        ++p;
    // Anything left after the digits and blanks refuses the content, so "1.5" and "1x" do not pass
    // as 1.
    return *p == '\0';
}

// Replaces the whole instance state: a part whose key is missing goes back to its default and does
// not keep its former value. The parameters are taken only when ConnectGUI has supplied a list.
bool CAudioPluginInternalsBase::DeSerialize(const Serialization::IReadDataStream& stream)
{
    // Stays 0 when the key is missing, which the automation part below treats like version 1.
    int version = 0;
    stream.ReadInt("version", version);
    // Cleared before anything is read, so the notes describe this reading alone.
    m_LastReading = SStateReading();

    char* name = nullptr;
    if (stream.ReadString("progName", name))
        m_ProgramName = name != nullptr ? name : "";
    else
        m_ProgramName = "Default";
    delete[] name;

    IInputParams* params = m_Connections.GetInputParams();
    if (params != nullptr)
    {
        if (params->GetCount() > 0)
        {
            // Without the key this 0 is still stored, so a bypass left on by the former state is
            // switched off.
            float bypass = 0.0f;
            stream.ReadFloat("bypass", bypass);
            if (IInputParam* bypassParam = params->Get(0))
            {
                const float taken =
                    CInputParamsSerializer::ClampToInfo(bypass, bypassParam->GetInfo());
                // Gets the value as read and as taken, so the record can tell when clamping
                // altered it; the serializer below is given the same record.
                m_LastReading.NoteTaken(bypassParam->GetInfo(), bypass, taken);
                bypassParam->SetValue(taken);
            }
        }
        CInputParamsSerializer inputParams(params, &m_LastReading);
        ReadObjectOrDefaults(stream, "inputParams", inputParams);
    }

    CAudioPluginDefaultSettings& settings = m_Configuration->GetDefaultSettings();

    // The global list is copied first whatever the flag says. It is the final content when the
    // flag is true, and the base for items without a key when it is false.
    settings.CopyInputCCSettingsTo(m_MIDIController.GetInputCCSettings());
    bool inputDefault = true;
    stream.ReadBool("MIDIInputDefault", inputDefault);
    m_MIDIInputDefault.SetValue(inputDefault);
    if (!inputDefault)
    {
        TSettingsSerializer<IMIDICCSetting> list(m_MIDIController.GetInputCCSettings());
        stream.ReadObject("MIDIInputSettings", list);
    }

    // The output list follows the same order as the input list: global copy, flag, then the
    // instance's own items.
    settings.CopyOutputCCSettingsTo(m_MIDIController.GetOutputCCSettings());
    bool outputDefault = true;
    stream.ReadBool("MIDIOutputDefault", outputDefault);
    m_MIDIOutputDefault.SetValue(outputDefault);
    if (!outputDefault)
    {
        TSettingsSerializer<IMIDICCSetting> list(m_MIDIController.GetOutputCCSettings());
        stream.ReadObject("MIDIOutputSettings", list);
    }

    // Without an editor the stored editor part is passed over; with one, a missing part resets it
    // through an empty document.
    if (m_GUI != nullptr)
        ReadObjectOrDefaults(stream, "GUI", *m_GUI);
    ReadObjectOrDefaults(stream, "model", m_Model);

    settings.CopyAutomationSettingsTo(m_MIDIController.GetAutomationSettings());
    m_AutomationOutputDefault.SetValue(true);
    // In a state of version 1, or one without a version, the automation keys are not looked at:
    // the list keeps the global copy and the flag stays true.
    if (version > 1)
    {
        bool automationDefault = true;
        stream.ReadBool("AutomationOutputDefault", automationDefault);
        m_AutomationOutputDefault.SetValue(automationDefault);
        if (!automationDefault)
        {
            TSettingsSerializer<IAutomationSetting> list(m_MIDIController.GetAutomationSettings());
            stream.ReadObject("AutomationOutputSettings", list);
        }
    }
    // The answers of the single reads are not passed on, so true does not mean that each part was
    // present.
    return true;
}

void CAudioPluginInternalsBase::OnInputCCSettingsChanged()
{
    // An instance with its own list ignores the change; only one that follows the defaults copies
    // the list again. This runs on the thread that changed the global settings.
    if (m_MIDIInputDefault.GetValue())
        m_Configuration->GetDefaultSettings().CopyInputCCSettingsTo(
            m_MIDIController.GetInputCCSettings());
}

void CAudioPluginInternalsBase::OnOutputCCSettingsChanged()
{
    // The flag is tested at each event, so an instance whose state brought its own output list is
    // left alone from then on.
    if (m_MIDIOutputDefault.GetValue())
        m_Configuration->GetDefaultSettings().CopyOutputCCSettingsTo(
            m_MIDIController.GetOutputCCSettings());
}

void CAudioPluginInternalsBase::OnAutomationSettingsChanged()
{
    // Decided by the automation flag alone: an instance can follow the global automation list
    // while keeping its own MIDI lists.
    if (m_AutomationOutputDefault.GetValue())
        m_Configuration->GetDefaultSettings().CopyAutomationSettingsTo(
            m_MIDIController.GetAutomationSettings());
}

void CAudioPluginInternalsBase::OnOutputRefreshRateChanged()
{
    // No flag is tested here, since the refresh rate has no setting per instance: a new global
    // rate applies to each instance.
    GetOutputDataSync().SetRefreshRate(
        m_Configuration->GetDefaultSettings().GetOutputRefreshRate());
}

} // namespace Plugin
} // namespace Audio
} // namespace Zephal
