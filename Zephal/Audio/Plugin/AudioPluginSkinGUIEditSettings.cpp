// The editor's two settings commands: "Preset Settings..." and "Global Settings...". Each
// builds private copies of what the dialog edits, runs the dialog modally over the skin
// window, and applies the copies after Ok or drops them; either way the dialog's selected tab
// is remembered for the next run of the same command.

#include "Zephal/Audio/Plugin/AudioPluginSkinGUI.h"
#include "Zephal/Audio/Plugin/AudioPluginSkinGUISettings.h"
#include "Zephal/Audio/Plugin/PluginSettingsDialog.h"
#include "Zephal/Audio/Plugin/VectorAdapter.h"
#include "Zephal/DataModel/Objects/CaptureText.h"

#include <string>

namespace Zephal
{
namespace Audio
{
namespace Plugin
{

namespace
{
typedef Containers::TVectorAdapter<IInputParam, IOutputParam> CInputParamsView;

// No parameters at all: what the dialog sees when the connection has none.
class CNoParameters : public Containers::IVector<IOutputParam>
{
public:
    int GetCount() const override { return 0; }
    const IOutputParam* Get(int) const override { return nullptr; }
    IOutputParam* Get(int) override { return nullptr; }
};

std::string DialogTitle(const IPluginGUIConnections& connections, const char* what)
{
    const DataModel::Objects::IConstProductInfo* product = connections.GetProductInfo();
    const char* name = product ? product->GetName() : nullptr;
    if (!name || !*name)
        return what;
    return std::string(name) + " " + what;
}

// Shows the dialog over the skin window, restores its state, runs it, and saves its state.
bool RunDialog(CPluginSettingsDialog& dialog, GUI::IWidget& skinWindow, const std::string& title,
               Serialization::CMemDataObject& state, CSettingsLearnSource& learn)
{
    dialog.Show(false);
    dialog.Create(skinWindow);
    dialog.SetTitle(title.c_str());
    // On the editor, on its monitor, as every dialog of the editor opens.
    GUI::CWindow::CenterOnOwner(dialog);
    dialog.DeSerialize(state);
    dialog.Show(true);
    const bool ok = dialog.RunModal();
    // No learn tick may reach the pages once the dialog starts to go.
    learn.Stop();
    state.Clear();
    dialog.Serialize(state);
    return ok;
}
} // namespace

void CAudioPluginSkinGUI::EditPresetSettings()
{
    CMIDIController* midi = m_Connections.GetMIDIController();
    if (!midi)
        return;
    IAudioPluginDefaultSettings* global = m_Connections.GetDefaultSettings();

    CMIDICCSettings input;
    AssignMIDICCSettings(input, midi->GetInputCCSettings());
    CMIDICCSettings output;
    AssignMIDICCSettings(output, midi->GetOutputCCSettings());
    CAutomationSettings automation;
    AssignAutomationSettings(automation, midi->GetAutomationSettings());
    CDefaultFlag* inputFlag = m_Connections.GetMIDIInputDefault();
    CDefaultFlag* outputFlag = m_Connections.GetMIDIOutputDefault();
    CDefaultFlag* automationFlag = m_Connections.GetAutomationOutputDefault();
    CDefaultFlag inputDefault(inputFlag ? inputFlag->GetValue() : false);
    CDefaultFlag outputDefault(outputFlag ? outputFlag->GetValue() : false);
    CDefaultFlag automationDefault(automationFlag ? automationFlag->GetValue() : false);
    CDefaultFlag useGlobalSkin(m_UseDefaultSkin);
    DataModel::CCaptureText skinPath(m_SkinPath.GetString());
    CInputParamsView inputParams(m_Connections.GetInputParams());
    CNoParameters none;
    IOutputParams* outputParams = m_Connections.GetOutputParams();
    if (!outputParams)
        outputParams = &none;
    CSettingsLearnSource learn(midi->GetLastMessage(), m_SkinWindow.GetTimerProvider());

    bool ok = false;
    {
        CPluginSettingsDialog dialog(&learn.GetProxy(), skinPath, &inputParams, &input,
                                     outputParams, &output, &automation, nullptr, &useGlobalSkin,
                                     &inputDefault, &outputDefault, &automationDefault);
        ok = RunDialog(dialog, m_SkinWindow, DialogTitle(m_Connections, "Current Preset Settings"),
                       m_PresetDialogState, learn);
    }
    if (!ok)
        return;

    BeginHistoryStep();
    if (inputDefault.GetValue() && global)
        global->CopyInputCCSettingsTo(midi->GetInputCCSettings());
    else
        CopyMIDICCSettings(input, midi->GetInputCCSettings());
    if (outputDefault.GetValue() && global)
        global->CopyOutputCCSettingsTo(midi->GetOutputCCSettings());
    else
        CopyMIDICCSettings(output, midi->GetOutputCCSettings());
    Containers::IVector<IAutomationSetting>& instanceAutomation = midi->GetAutomationSettings();
    if (automationDefault.GetValue() && global)
        global->CopyAutomationSettingsTo(instanceAutomation);
    else
    {
        const int count = automation.GetCount() < instanceAutomation.GetCount()
                              ? automation.GetCount()
                              : instanceAutomation.GetCount();
        for (int i = 0; i < count; ++i)
            instanceAutomation.Get(i)->Enable(automation.Get(i)->IsEnabled());
    }
    if (inputFlag)
        inputFlag->SetValue(inputDefault.GetValue());
    if (outputFlag)
        outputFlag->SetValue(outputDefault.GetValue());
    if (automationFlag)
        automationFlag->SetValue(automationDefault.GetValue());
    m_UseDefaultSkin = useGlobalSkin.GetValue();

    const Core::CCharString newSkin =
        m_UseDefaultSkin ? GetGlobalSkinFile() : Core::CCharString(skinPath.GetValue());
    // An editor left without a skin loads the one chosen here even when it is the same file
    // (it may be back by now); any skin goes through the fallbacks.
    if ((!(newSkin == m_SkinPath) || !m_SkinWindow.IsCreated()) && m_IsolationWidget.IsCreated())
    {
        m_SkinPath = newSkin;
        LoadSkinWithFallback();
    }
    if (Serialization::IHistoryManager* history = m_Connections.GetHistory())
        history->PushState();
    m_NotificationEvent.Notify();
}

void CAudioPluginSkinGUI::EditGlobalSettings()
{
    IAudioPluginDefaultSettings* global = m_Connections.GetDefaultSettings();
    if (!global)
        return;
    CMIDIController* midi = m_Connections.GetMIDIController();
    CInputParamsView inputParams(m_Connections.GetInputParams());
    CNoParameters none;
    IOutputParams* outputParams = m_Connections.GetOutputParams();
    if (!outputParams)
        outputParams = &none;

    CMIDICCSettings input;
    input.GetItems().SetSize(inputParams.GetCount(), true);
    global->CopyInputCCSettingsTo(input);
    CMIDICCSettings output;
    output.GetItems().SetSize(outputParams->GetCount(), true);
    global->CopyOutputCCSettingsTo(output);
    CAutomationSettings automation;
    automation.GetItems().SetSize(outputParams->GetCount(), true);
    global->CopyAutomationSettingsTo(automation);
    Core::TValue<double, Core::CEventProvider> rate(global->GetOutputRefreshRate());
    DataModel::CCaptureText skinPath(GetGlobalSkinFile().GetString());

    // Without a MIDI controller nothing is ever learned: the source stays at its start.
    CMIDICCMessage silent;
    IConstMIDICCMessage& lastMessage =
        midi ? static_cast<IConstMIDICCMessage&>(midi->GetLastMessage()) : silent;
    CSettingsLearnSource learn(lastMessage, m_SkinWindow.GetTimerProvider());

    bool ok = false;
    {
        CPluginSettingsDialog dialog(&learn.GetProxy(), skinPath, &inputParams, &input,
                                     outputParams, &output, &automation, &rate, nullptr, nullptr,
                                     nullptr, nullptr);
        ok = RunDialog(dialog, m_SkinWindow, DialogTitle(m_Connections, "Global Settings"),
                       m_GlobalDialogState, learn);
    }
    if (!ok)
        return;

    global->SetInputCCSettings(input);
    global->SetOutputCCSettings(output);
    global->SetAutomationSettings(automation);
    global->SetSkinFile(skinPath.GetValue());
    global->SetOutputRefreshRate(rate.GetValue());
    SaveGlobalSettings(*global);
    if (m_UseDefaultSkin &&
        (m_SkinPath.NotEqualsText(skinPath.GetValue()) || !m_SkinWindow.IsCreated()) &&
        m_IsolationWidget.IsCreated())
    {
        BeginHistoryStep();
        const Core::CCharString previous(m_SkinPath);
        m_SkinPath = skinPath.GetValue();
        LoadSkinWithFallback();
        FinishSkinStep(previous, true);
    }
}

} // namespace Plugin
} // namespace Audio
} // namespace Zephal
