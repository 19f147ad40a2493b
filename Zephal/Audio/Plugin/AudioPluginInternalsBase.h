#pragma once
// The host-independent core of one plug-in instance: it owns the DSP filter and the editor,
// puts the master "Bypass" parameter in front of the filter's input parameters, keeps the
// instance's MIDI CC and automation-output settings in step with the global settings, holds the
// factory preset bank, the program name and the undo history, hands the filter's output curves,
// surfaces and strings to other threads, and writes and reads the instance state document.
//
// Threads: the audio thread calls AddProcessedSamples, GetOutputDataSync, CountProcessedSamples,
// Process, ProcessSilence, MapInputCC and PublishOutputs; everything else runs on the UI/main
// thread.
// PublishOutputs holds the outputs lock for its whole body (the hand-off holders take the same
// lock when readers fetch copies); it only tries the lock and, when a reader holds it, publishes
// nothing that time (the outputs stay dirty for the next call): the audio thread never waits.
//
// The instance state document (root chosen by the caller, version 2), keys in write order:
//   "version", "progName", ["bypass", "inputParams"] (once the host parameters are connected),
//   "MIDIInputDefault", ["MIDIInputSettings"], "MIDIOutputDefault", ["MIDIOutputSettings"],
//   "GUI" (when there is an editor), "model", "AutomationOutputDefault",
//   ["AutomationOutputSettings"] (each settings list only while its default flag is false).

#include <cstdint>
#include <vector>

#include "Zephal/Audio/DSP/Filter.h"
#include "Zephal/Audio/DSP/FilterBypassManager.h"
#include "Zephal/Audio/DSP/OutputDataSync.h"
#include "Zephal/Audio/Plugin/AudioPluginFactoryPresets.h"
#include "Zephal/Audio/Plugin/AudioPluginModel.h"
#include "Zephal/Audio/Plugin/InputParamsSerializer.h"
#include "Zephal/Audio/Plugin/MIDIController.h"
#include "Zephal/Audio/Plugin/MTCaptureObjectFactory.h"
#include "Zephal/Audio/Plugin/PluginGUI.h"
#include "Zephal/Audio/Plugin/Preset.h"
#include "Zephal/Audio/Plugin/StaticSettings.h"
#include "Zephal/Containers/VectorMux.h"
#include "Zephal/Core/CharString.h"
#include "Zephal/Core/Command.h"
#include "Zephal/CoreUtilities/Collection.h"
#include "Zephal/CoreUtilities/ProductInfo.h"
#include "Zephal/DataModel/Objects/ParamInfo.h"
#include "Zephal/Serialization/IncrementalHistoryManager.h"
#include "Zephal/Serialization/XmlDataObject.h"
#include "Zephal/System/CriticalSection.h"
#include "Zephal/System/MTEventProvider.h"

namespace Zephal
{
namespace Audio
{
namespace Plugin
{

class CAudioPluginInternalsBase : public virtual Serialization::ISerializable
{
public:
    typedef Plugin::IStaticSettings IStaticSettings;
    typedef Plugin::CInputParamsSerializer CInputParamsSerializer;
    typedef Containers::IConstVector<DataModel::Objects::IConstParamInfo> IConstParamInfos;
    typedef TConstMTCaptureObjectFactories<const Math::IFunction&,
                                           DataModel::Objects::IConstCurveInfo>
        COutputCurves;
    typedef TConstMTCaptureObjectFactories<const char*, DataModel::Objects::IConstStringInfo>
        COutputStrings;
    typedef TConstMTCaptureObjectFactories<const Math::IBinaryFunction&,
                                           DataModel::Objects::IConstSurfaceInfo>
        COutputSurfaces;

    static constexpr int kStateVersion = 2;
    // The root element of the state document wherever it is stored as text (the host's state
    // chunk, preset files).
    static constexpr const char* kStateRootName = "Preset";
    static constexpr int kMaxHistorySteps = 128;
    static constexpr float kBypassFadeTimeMs = 10.0f;

    // Takes ownership of the filter (required) and of the editor (may be null: the state
    // document then has no "GUI" object). The product info is copied when given. The
    // configuration is not owned and must outlive the core.
    CAudioPluginInternalsBase(DSP::IFilter* filter, double defaultOutputRefreshRate,
                              IPluginGUI* gui, const DataModel::Objects::CProductInfo* productInfo,
                              IStaticSettings* configuration);
    CAudioPluginInternalsBase(const CAudioPluginInternalsBase&) = delete;
    CAudioPluginInternalsBase& operator=(const CAudioPluginInternalsBase&) = delete;
    // Disconnects the editor and the model, then deletes the editor and the filter.
    ~CAudioPluginInternalsBase() override;

    // Once, after the host adapter built its parameter objects: the input parameters ("Bypass"
    // at index 0, then one per filter input) and the output parameters. Neither is owned; both
    // must outlive the connection (DetachGUI or destruction). Fills the connections record,
    // hands it to the model, then to the editor.
    void ConnectGUI(IInputParams* inputParams, IOutputParams* outputParams);
    // The editor, then the model, lose the record. The record itself stays filled.
    void DetachGUI();

    // Own clock first, then the bypass manager (fade 10 ms), then the filter's Initialize with
    // the caller's flag; then the hand-off holders of the curves and surfaces get the room the
    // filter's own outputs now have (the filter sizes them at Initialize for every setting at
    // this rate), so that no publication on the audio thread grows them.
    void SetSampleRate(double sampleRate, bool& resetParameters);

    // The clock in force: the filter's own, else the core's.
    DSP::IOutputDataSync& GetOutputDataSync();
    // Advances the core's own clock; nothing when the filter has a clock of its own.
    void AddProcessedSamples(int32_t count);
    // AddProcessedSamples, then GetOutputDataSync, asking the filter for its clock once (the
    // audio thread does both at every block).
    DSP::IOutputDataSync& CountProcessedSamples(int32_t count);
    // Copies the changed output curves, surfaces and strings into the hand-off holders, then
    // notifies their readers; audio thread, when the clock is due. False (nothing published,
    // call again later) when a reader held the outputs lock. A curve or surface whose holder
    // nobody listens to is left where it is (still dirty): copies are made at the rate someone
    // reads them, and a reader that subscribes gets the value at the next publication.
    bool PublishOutputs();
    // Whether a reader listens to any output curve holder (asked without a lock, any thread):
    // the host adapter tells the filter before its UpdateOutputs, so that curves nobody shows
    // are not built (SetOutputCurvesWanted).
    bool IsAnyOutputCurveListened() const;

    // One block through the bypass manager and the filter (normal and silent path).
    void Process(const DSP::CProcessBlock& block);
    bool ProcessSilence(const DSP::CProcessBlock& block);
    // The crossfading master bypass (the host adapter follows the "Bypass" parameter with it).
    void SetBypass(bool bypassed);

    // The value of input parameter index ("Bypass" is 0) through the connected host
    // parameters; the description's default while they are not connected or out of range.
    float GetInputParamValue(int index) const;
    // Sets input parameter index through the connected host parameters, clamped to its
    // description's range and, for a stepped parameter, taken to its nearest step (NaN gives
    // the default). False when not connected or out of range.
    bool SetInputParamValue(int index, float value);

    // One incoming CC message (channel 1..16, number and value 0..127): every enabled input CC
    // setting of that channel (or of channel 0, any) and number sets its parameter to
    // min + (max - min) * curve(value / 127), held to its range and, for a stepped parameter,
    // taken to its nearest step, with the parameter's SetValue (the host adapter's render
    // path maps every incoming CC through here). Answers
    // how many parameters were set. The last message is not touched (see
    // GetMIDIController().GetLastMessage()).
    int MapInputCC(int channel, int number, int value);

    // The owned copy, else the filter's product info.
    const DataModel::Objects::IConstProductInfo& GetProductInfo() const;

    // The instance state document.
    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    // Always true: every missing key leaves its documented default.
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;
    // How the last DeSerialize took the parameters' values (the bypass among them) otherwise
    // than stored: the host's log says so where the state came from the host.
    const SStateReading& GetLastReading() const { return m_LastReading; }
    // True when a loaded document is a state document this core reads: its root element is
    // kStateRootName and its content a state this core reads (IsStateContent). Every reader of
    // a stored state asks this (or IsStateContent, where the element's name is the store's own,
    // as a bank's "Preset<i>") before DeSerialize, so that a document of another kind (or of a
    // later version) is refused whole and the instance keeps the state it had, rather than
    // taking the defaults of every key the document lacks.
    static bool IsStateDocument(const Serialization::CXmlBaseDataObject& document);
    // The one rule for the content of a stored state: no "version" (read as version 0, of the
    // oldest kind, whose missing entries take their defaults), or a "version" written as a
    // whole number from 0 to kStateVersion: decimal digits and nothing else, blanks around them
    // aside. "1.5", "2x", "2e0", "0x2", "+2", "-1", "3" and an empty version are refused, not
    // read by their leading digits. A state without any entry is of the oldest kind.
    static bool IsStateContent(const Serialization::IReadDataStream& stream);

    DSP::IFilter& GetFilter() { return *m_Filter; }
    const DSP::IFilter& GetFilter() const { return *m_Filter; }
    IPluginGUI* GetGUI() { return m_GUI; }
    DSP::CFilterBypassManager& GetBypassManager() { return m_BypassManager; }
    // "Bypass" followed by the filter's input parameter infos.
    const IConstParamInfos& GetInputParamInfos() const { return m_InputParamInfos; }
    const IConstParamInfos& GetOutputParamInfos() const { return *m_OutputParamInfos; }
    const CGUIConnections& GetGUIConnections() const { return m_Connections; }
    CAudioPluginModel& GetModel() { return m_Model; }
    CMIDIController& GetMIDIController() { return m_MIDIController; }
    const CMIDIController& GetMIDIController() const { return m_MIDIController; }
    CDefaultFlag& GetMIDIInputDefault() { return m_MIDIInputDefault; }
    CDefaultFlag& GetMIDIOutputDefault() { return m_MIDIOutputDefault; }
    CDefaultFlag& GetAutomationOutputDefault() { return m_AutomationOutputDefault; }
    // The factory preset file as loaded (root "Presets"): empty until the bank is first used
    // (GetPresets, HasXMLPresets), which reads it.
    const Serialization::CXmlDataObject& GetFactoryPresetDocument() const
    {
        return m_FactoryPresetDocument;
    }
    const char* GetProgramName() const { return m_ProgramName.GetString(); }
    void SetProgramName(const char* name);
    Serialization::CIncrementalHistoryManager& GetHistory() { return m_History; }
    IStaticSettings& GetConfiguration() { return *m_Configuration; }
    Core::ILock& GetOutputsLock() { return m_OutputsLock; }
    COutputCurves& GetOutputCurves() { return m_OutputCurves; }
    COutputStrings& GetOutputStrings() { return m_OutputStrings; }
    COutputSurfaces& GetOutputSurfaces() { return m_OutputSurfaces; }
    // The factory bank (XML presets, or the filter's legacy presets when the factory preset
    // file is missing or unreadable). A file that is there is read at the bank's first use, not
    // when the core is made (CAudioPluginFactoryPresets): the bank is then that object, whose
    // calls go to the bank read.
    IPresets& GetPresets() { return *m_Presets; }
    // True when the bank came from the factory preset file (read now when it is not yet).
    bool HasXMLPresets() const;
    // The connected host input parameters, or null before ConnectGUI.
    IInputParams* GetInputParams() const { return m_Connections.GetInputParams(); }
    bool IsConnected() const { return m_Connections.GetInputParams() != nullptr; }

private:
    // PublishOutputs' body, with the outputs lock held.
    void PublishOutputsLocked();
    // The holders' room for the filter's outputs as they are now (SetSampleRate).
    void ReserveOutputs();
    // Reads the factory preset file into the document: the bank of its presets, or the legacy
    // bank when it cannot be read (a new object).
    IPresets* ReadFactoryPresets();

    // Who reads one curve or surface holder: its value event, asked without a lock whether
    // anyone listens (an event of another kind counts as listened: the holder is always
    // copied), and whether the publication under way stored a new value into the holder.
    struct SReaders
    {
        explicit SReaders(Core::IEventProvider& event)
            : changed(dynamic_cast<const System::CMTEventProvider*>(&event))
        {
        }
        bool IsListened() const { return changed == nullptr || changed->IsListened(); }
        const System::CMTEventProvider* changed;
        bool stored = false;
    };

    void OnInputCCSettingsChanged();
    void OnOutputCCSettingsChanged();
    void OnAutomationSettingsChanged();
    void OnOutputRefreshRateChanged();

    typedef CoreUtilities::TCollection<DataModel::Objects::CParamInfo,
                                       DataModel::Objects::IConstParamInfo>
        CBypassInfoCollection;
    typedef Core::TCommand<CAudioPluginInternalsBase> CListener;

    DSP::IFilter* m_Filter;
    IPluginGUI* m_GUI;
    DSP::CFilterBypassManager m_BypassManager;
    CBypassInfoCollection m_BypassInfo;
    Containers::TConstVectorMux<DataModel::Objects::IConstParamInfo> m_InputParamInfos;
    const IConstParamInfos* m_OutputParamInfos;
    CGUIConnections m_Connections;
    CAudioPluginModel m_Model;
    DataModel::Objects::CProductInfo* m_ProductInfo;
    CMIDIController m_MIDIController;
    CDefaultFlag m_MIDIInputDefault;
    CDefaultFlag m_MIDIOutputDefault;
    CDefaultFlag m_AutomationOutputDefault;
    Serialization::CXmlDataObject m_FactoryPresetDocument;
    Core::CCharString m_ProgramName;
    SStateReading m_LastReading;
    Serialization::CIncrementalHistoryManager m_History;
    IStaticSettings* m_Configuration;
    System::CCriticalSection m_OutputsLock;
    COutputCurves m_OutputCurves;
    COutputStrings m_OutputStrings;
    COutputSurfaces m_OutputSurfaces;
    std::vector<SReaders> m_CurveReaders;   // one per holder, made with the holders
    std::vector<SReaders> m_SurfaceReaders; // likewise
    int32_t m_StringCount;
    bool* m_StringChanged;
    CListener* m_Listeners[4];
    DSP::COutputDataSync m_OwnOutputDataSync;
    IPresets* m_Presets;
    // m_Presets where the file is read at the bank's first use, else null.
    CAudioPluginFactoryPresets* m_FactoryPresets;
    bool m_HasXMLPresets;
};

} // namespace Plugin
} // namespace Audio
} // namespace Zephal
