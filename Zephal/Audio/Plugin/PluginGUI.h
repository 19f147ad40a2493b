#pragma once
// The editor as the instance core sees it, and the record of pointers through which the editor,
// the plug-in model and the skin exposure reach one instance.
//
// CGUIConnections holds 17 pointers, none owned; any of them may be null and every user tests
// it first. The instance core fills one record when the host adapter connects its parameter
// objects and hands it to the plug-in model and to the editor, which copy every entry.
//
// Threads: the UI thread; the connection record is a value copied there.

#include "Zephal/Audio/DSP/ProcessInfo.h"
#include "Zephal/Audio/Plugin/AudioPluginDataPath.h"
#include "Zephal/Audio/Plugin/AudioPluginDefaultSettings.h"
#include "Zephal/Core/ValueFactory.h"
#include "Zephal/DataModel/Objects/CaptureObjectFactory.h"
#include "Zephal/Audio/Plugin/MIDIController.h"
#include "Zephal/Audio/Plugin/Preset.h"
#include "Zephal/Containers/Vector.h"
#include "Zephal/Core/2DRectangle.h"
#include "Zephal/Core/EventProvider.h"
#include "Zephal/Core/Value.h"
#include "Zephal/CoreUtilities/ProductInfo.h"
#include "Zephal/DataModel/Objects/CaptureObject.h"
#include "Zephal/DataModel/Objects/CurveInfo.h"
#include "Zephal/DataModel/Objects/ParamInfo.h"
#include "Zephal/DataModel/Objects/StringInfo.h"
#include "Zephal/DataModel/Objects/SurfaceInfo.h"
#include "Zephal/Math/Function.h"
#include "Zephal/Serialization/HistoryManager.h"
#include "Zephal/Serialization/Serialize.h"
#include "Zephal/System/IdleListener.h"

namespace Zephal
{
namespace Audio
{
namespace Plugin
{

class IAudioPluginModel;

// The host-bound parameter objects: one float value object with its description per input
// parameter ("Bypass" at index 0, then the filter's inputs), and the read-only counterpart per
// output parameter.
typedef DataModel::TICaptureObject<float, DataModel::Objects::IConstParamInfo> IInputParam;
typedef Containers::IVector<IInputParam> IInputParams;
typedef DataModel::TIConstCaptureObject<float, DataModel::Objects::IConstParamInfo> IOutputParam;
typedef Containers::IVector<IOutputParam> IOutputParams;

// The cross-thread hand-off holders of the filter's outputs, one per output.
typedef DataModel::TIConstCaptureObjectFactory<const Math::IFunction&,
                                               DataModel::Objects::IConstCurveInfo>
    IOutputCurve;
typedef Containers::IVector<IOutputCurve> IOutputCurves;
typedef DataModel::TIConstCaptureObjectFactory<const char*, DataModel::Objects::IConstStringInfo>
    IOutputString;
typedef Containers::IVector<IOutputString> IOutputStrings;
typedef DataModel::TIConstCaptureObjectFactory<const Math::IBinaryFunction&,
                                               DataModel::Objects::IConstSurfaceInfo>
    IOutputSurface;
typedef Containers::IVector<IOutputSurface> IOutputSurfaces;

// A flag with a change event: true while a list of the instance follows the global settings.
typedef Core::TValue<bool, Core::CEventProvider> CDefaultFlag;

class IPluginGUIConnections
{
public:
    virtual const DataModel::Objects::IConstProductInfo* GetProductInfo() const = 0;
    virtual const DSP::IProcessInfo* GetProcessInfo() const = 0;
    virtual IInputParams* GetInputParams() const = 0;
    virtual IOutputParams* GetOutputParams() const = 0;
    virtual IOutputCurves* GetOutputCurves() const = 0;
    virtual IOutputStrings* GetOutputStrings() const = 0;
    virtual IOutputSurfaces* GetOutputSurfaces() const = 0;
    virtual IAudioPluginModel* GetPluginModel() const = 0;
    // The instance state document (root "Preset").
    virtual Serialization::ISerializable* GetState() const = 0;
    virtual Serialization::IHistoryManager* GetHistory() const = 0;
    virtual CMIDIController* GetMIDIController() const = 0;
    virtual IAudioPluginDefaultSettings* GetDefaultSettings() const = 0;
    virtual CDefaultFlag* GetMIDIInputDefault() const = 0;
    virtual CDefaultFlag* GetMIDIOutputDefault() const = 0;
    virtual CDefaultFlag* GetAutomationOutputDefault() const = 0;
    virtual IPresets* GetPresets() const = 0;
    virtual IAudioPluginDataPath* GetDataPath() const = 0;
    virtual ~IPluginGUIConnections() {}
};

class CGUIConnections : public IPluginGUIConnections
{
public:
    // Every entry null.
    CGUIConnections() { Clear(); }
    CGUIConnections(const CGUIConnections& other) : IPluginGUIConnections() { CopyFrom(other); }
    explicit CGUIConnections(const IPluginGUIConnections& other) { CopyFrom(other); }
    CGUIConnections& operator=(const CGUIConnections& other)
    {
        CopyFrom(other);
        return *this;
    }
    ~CGUIConnections() override {}

    // Asks every getter of the other record once and keeps the answers.
    void CopyFrom(const IPluginGUIConnections& other)
    {
        m_ProductInfo = other.GetProductInfo();
        m_ProcessInfo = other.GetProcessInfo();
        m_InputParams = other.GetInputParams();
        m_OutputParams = other.GetOutputParams();
        m_OutputCurves = other.GetOutputCurves();
        m_OutputStrings = other.GetOutputStrings();
        m_OutputSurfaces = other.GetOutputSurfaces();
        m_PluginModel = other.GetPluginModel();
        m_State = other.GetState();
        m_History = other.GetHistory();
        m_MIDIController = other.GetMIDIController();
        m_DefaultSettings = other.GetDefaultSettings();
        m_MIDIInputDefault = other.GetMIDIInputDefault();
        m_MIDIOutputDefault = other.GetMIDIOutputDefault();
        m_AutomationOutputDefault = other.GetAutomationOutputDefault();
        m_Presets = other.GetPresets();
        m_DataPath = other.GetDataPath();
    }

    // Every entry null.
    void Clear()
    {
        m_ProductInfo = nullptr;
        m_ProcessInfo = nullptr;
        m_InputParams = nullptr;
        m_OutputParams = nullptr;
        m_OutputCurves = nullptr;
        m_OutputStrings = nullptr;
        m_OutputSurfaces = nullptr;
        m_PluginModel = nullptr;
        m_State = nullptr;
        m_History = nullptr;
        m_MIDIController = nullptr;
        m_DefaultSettings = nullptr;
        m_MIDIInputDefault = nullptr;
        m_MIDIOutputDefault = nullptr;
        m_AutomationOutputDefault = nullptr;
        m_Presets = nullptr;
        m_DataPath = nullptr;
    }

    const DataModel::Objects::IConstProductInfo* GetProductInfo() const override
    {
        return m_ProductInfo;
    }
    const DSP::IProcessInfo* GetProcessInfo() const override { return m_ProcessInfo; }
    IInputParams* GetInputParams() const override { return m_InputParams; }
    IOutputParams* GetOutputParams() const override { return m_OutputParams; }
    IOutputCurves* GetOutputCurves() const override { return m_OutputCurves; }
    IOutputStrings* GetOutputStrings() const override { return m_OutputStrings; }
    IOutputSurfaces* GetOutputSurfaces() const override { return m_OutputSurfaces; }
    IAudioPluginModel* GetPluginModel() const override { return m_PluginModel; }
    Serialization::ISerializable* GetState() const override { return m_State; }
    Serialization::IHistoryManager* GetHistory() const override { return m_History; }
    CMIDIController* GetMIDIController() const override { return m_MIDIController; }
    IAudioPluginDefaultSettings* GetDefaultSettings() const override { return m_DefaultSettings; }
    CDefaultFlag* GetMIDIInputDefault() const override { return m_MIDIInputDefault; }
    CDefaultFlag* GetMIDIOutputDefault() const override { return m_MIDIOutputDefault; }
    CDefaultFlag* GetAutomationOutputDefault() const override { return m_AutomationOutputDefault; }
    IPresets* GetPresets() const override { return m_Presets; }
    IAudioPluginDataPath* GetDataPath() const override { return m_DataPath; }

    void SetProductInfo(const DataModel::Objects::IConstProductInfo* value)
    {
        m_ProductInfo = value;
    }
    void SetProcessInfo(const DSP::IProcessInfo* value) { m_ProcessInfo = value; }
    void SetInputParams(IInputParams* value) { m_InputParams = value; }
    void SetOutputParams(IOutputParams* value) { m_OutputParams = value; }
    void SetOutputCurves(IOutputCurves* value) { m_OutputCurves = value; }
    void SetOutputStrings(IOutputStrings* value) { m_OutputStrings = value; }
    void SetOutputSurfaces(IOutputSurfaces* value) { m_OutputSurfaces = value; }
    void SetPluginModel(IAudioPluginModel* value) { m_PluginModel = value; }
    void SetState(Serialization::ISerializable* value) { m_State = value; }
    void SetHistory(Serialization::IHistoryManager* value) { m_History = value; }
    void SetMIDIController(CMIDIController* value) { m_MIDIController = value; }
    void SetDefaultSettings(IAudioPluginDefaultSettings* value) { m_DefaultSettings = value; }
    void SetMIDIInputDefault(CDefaultFlag* value) { m_MIDIInputDefault = value; }
    void SetMIDIOutputDefault(CDefaultFlag* value) { m_MIDIOutputDefault = value; }
    void SetAutomationOutputDefault(CDefaultFlag* value) { m_AutomationOutputDefault = value; }
    void SetPresets(IPresets* value) { m_Presets = value; }
    void SetDataPath(IAudioPluginDataPath* value) { m_DataPath = value; }

private:
    const DataModel::Objects::IConstProductInfo* m_ProductInfo;
    const DSP::IProcessInfo* m_ProcessInfo;
    IInputParams* m_InputParams;
    IOutputParams* m_OutputParams;
    IOutputCurves* m_OutputCurves;
    IOutputStrings* m_OutputStrings;
    IOutputSurfaces* m_OutputSurfaces;
    IAudioPluginModel* m_PluginModel;
    Serialization::ISerializable* m_State;
    Serialization::IHistoryManager* m_History;
    CMIDIController* m_MIDIController;
    IAudioPluginDefaultSettings* m_DefaultSettings;
    CDefaultFlag* m_MIDIInputDefault;
    CDefaultFlag* m_MIDIOutputDefault;
    CDefaultFlag* m_AutomationOutputDefault;
    IPresets* m_Presets;
    IAudioPluginDataPath* m_DataPath;
};

// The editor of one instance, owned by the instance core. Its own state is the "GUI" object of
// the instance state document.
class IPluginGUI : public virtual System::IIdleListener,
                   public virtual Serialization::ISerialize,
                   public virtual Serialization::IDeSerialize
{
public:
    // With a record the editor keeps a copy of every entry; with null it drops them all.
    virtual void SetConnections(const IPluginGUIConnections* connections) = 0;
    // Builds the editor's view when needed and places it inside the native parent view; false
    // for a null parent.
    virtual bool Open(void* parent) = 0;
    virtual void Close() = 0;
    // Shows or hides the editor when the state differs.
    virtual void Show(bool show) = 0;
    virtual void SetBounds(int left, int top, int right, int bottom) = 0;
    virtual void Redraw() = 0;
    virtual Core::C2DSize GetSize() const = 0;
    virtual const char* GetLabel() const = 0;
    // The native view handle, null while closed.
    virtual void* GetSystemHandle() const = 0;
    // Fired after the editor's size may have changed (also without a change).
    virtual Core::IEventProvider& GetSizeChangedEvents() = 0;
    virtual Core::IEventProvider& GetNotificationEvents() = 0;
    // 0 to 1.
    virtual float GetOpacity() const = 0;
    virtual Core::IEventProvider& GetOpacityChangedEvents() = 0;
    // The editor's state reader.
    virtual bool Deserialize(const Serialization::IReadDataStream& stream) = 0;

    bool DeSerialize(const Serialization::IReadDataStream& stream) override
    {
        return Deserialize(stream);
    }
};

} // namespace Plugin
} // namespace Audio
} // namespace Zephal
