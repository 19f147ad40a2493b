// The editor's skin choice: loading a skin with the plug-in's objects and actions, the skin
// file dialog and the fallback chain (preset skin, chosen skin, global skin, factory skin).
#include "Zephal/Audio/Plugin/AudioPluginSkinGUI.h"

#include "Zephal/Audio/Plugin/AudioPluginModel.h"
#include "Zephal/GUI/Dialogs/FileDialog.h"
#include "Zephal/SkinEngine/CrossThreadModelExposure.h"
#include "Zephal/SkinEngine/PluginSkinObjects.h"
#include "Zephal/System/FilePath.h"

namespace Zephal
{
namespace Audio
{
namespace Plugin
{

namespace
{
const char* const kChooseSkinError = "Could not load skin. Please choose a valid skin file.";
const char* const kLoadingGlobalSkin = "Loading global skin.";
const char* const kGlobalSkinError =
    "Could not load global skin. Loading factory default skin instead.";
const char* const kFactorySkinError =
    "Could not load factory default skin. Please reinstall the software.";
} // namespace

CAudioPluginSkinGUI::NamedActions CAudioPluginSkinGUI::GetSkinActions()
{
    NamedActions actions;
    actions.push_back({"OpenMenu", &m_MenuAction});
    actions.push_back({"DisplayAbout", &m_AboutAction});
    actions.push_back({"OpenManual", &m_ManualAction});
    actions.push_back({"OpenWebsite", &m_WebsiteAction});
    if (m_Connections.GetHistory() != nullptr)
    {
        if (m_UndoAction != nullptr)
            actions.push_back({"Undo", m_UndoAction});
        if (m_RedoAction != nullptr)
            actions.push_back({"Redo", m_RedoAction});
    }
    if (m_Connections.GetState() != nullptr)
    {
        actions.push_back({"LoadPreset", &m_LoadPresetAction});
        actions.push_back({"SavePreset", &m_SavePresetAction});
    }
    actions.push_back({"ResetPresetMIDISettings", &m_ResetMIDIAction});
    return actions;
}

bool CAudioPluginSkinGUI::LoadSkin()
{
    // The old skin disappears before anything is parsed.
    m_SkinWindow.DestroySystemObject();
    SkinEngine::SetPluginSkinDefines(m_Connections, m_SkinWindow.GetSkinDefines());
    SkinEngine::ISkinModelExposure* exposure = m_SkinWindow.PreParseSkin(m_SkinPath.GetString());
    if (exposure == nullptr)
        return false;

    Models models;
    if (IAudioPluginModel* pluginModel = m_Connections.GetPluginModel())
    {
        if (SkinEngine::ISkinModel* first = pluginModel->GetModel())
            models.push_back(first);
        if (SkinEngine::ISkinModel* second = pluginModel->GetSharedModel())
            models.push_back(second);
    }
    NamedActions actions;
    for (const CNamedAction& action : GetSkinActions())
        if (exposure->IsUsed(action.name))
            actions.push_back(action);

    PreparePluginSkinModel(m_SkinWindow.GetSkinData().GetModel(), m_Connections, exposure, models,
                           actions, &m_SkinWindow.GetModelChangedCommand(),
                           &m_SkinWindow.GetModelModifiedCommand(), &m_ClearMIDIInputDefaultCommand,
                           &m_ClearMIDIOutputDefaultCommand);
    return m_SkinWindow.CreateSkin(m_IsolationWidget, m_SkinPath.GetString(), true);
}

void CAudioPluginSkinGUI::PreparePluginSkinModel(SkinEngine::ISkinModel& model,
                                                 const IPluginGUIConnections& connections,
                                                 const SkinEngine::ISkinModelExposure* exposure,
                                                 const Models& models, const NamedActions& actions,
                                                 Core::ICommand* changed, Core::ICommand* modified,
                                                 Core::ICommand* inputEdited,
                                                 Core::ICommand* outputEdited)
{
    SkinEngine::ExposePluginObjects(connections, model, exposure, changed, modified, inputEdited,
                                    outputEdited);
    for (const CNamedAction& action : actions)
        model.AddAction(action.name, action.action, 0);
    for (SkinEngine::ISkinModel* source : models)
        SkinEngine::ExposeModelObjectsAcrossThreads(model, *source, exposure);
}

bool CAudioPluginSkinGUI::ChooseSkinFile()
{
    const Core::CCharString start(m_SkinPath);
    for (;;)
    {
        GUI::Dialogs::CFileOpenDialog dialog;
        dialog.SetTitle(m_UseDefaultSkin ? "Choose global skin" : "Choose skin for current preset");
        dialog.AddFilter("Skin Files (*.xml)", "xml");
        // The current skin is proposed until the user has chosen a skin in a panel; then the
        // panel starts where that one lay, whatever skin is shown now (the factory skin after
        // Use Global Skin, say).
        if (start.GetLength() > 0 && System::CFilePath::Exists(start.GetString()))
            dialog.SetFallbackPath(start.GetString());
        char* chosen = nullptr;
        if (!dialog.Show(nullptr, chosen))
        {
            delete[] chosen;
            return false;
        }
        m_SkinPath.Attach(chosen);
        if (LoadSkin())
            return true;
        ShowError(kChooseSkinError);
    }
}

bool CAudioPluginSkinGUI::LoadSkinWithFallback()
{
    bool loaded = false;
    if (m_SkinPath.GetLength() == 0 || m_UseDefaultSkin)
    {
        if (m_Connections.GetDefaultSettings() != nullptr)
            m_SkinPath = GetGlobalSkinFile();
        m_UseDefaultSkin = true;
    }
    loaded = LoadSkin();
    if (!loaded)
    {
        ShowError(kChooseSkinError);
        loaded = ChooseSkinFile();
    }
    if (!loaded && !m_UseDefaultSkin)
    {
        m_UseDefaultSkin = true;
        ShowInfo(kLoadingGlobalSkin);
        if (m_Connections.GetDefaultSettings() != nullptr)
            m_SkinPath = GetGlobalSkinFile();
        loaded = LoadSkin();
        if (!loaded)
            ShowError(kGlobalSkinError);
    }
    if (!loaded)
    {
        if (m_Connections.GetDefaultSettings() != nullptr)
        {
            const Core::CCharString factory = GetFactorySkinFile();
            const Core::CCharString global = GetGlobalSkinFile();
            m_SkinPath = factory;
            m_UseDefaultSkin = !(factory == global);
        }
        loaded = LoadSkin();
        if (!loaded)
        {
            ShowError(kFactorySkinError);
            return false;
        }
    }
    if (m_UseDefaultSkin)
    {
        if (IAudioPluginDefaultSettings* settings = m_Connections.GetDefaultSettings())
        {
            settings->SetSkinFile(m_SkinPath.GetString());
            SaveGlobalSettings(*settings);
        }
    }
    return true;
}

void CAudioPluginSkinGUI::SetPresetSkin()
{
    const Core::CCharString previousPath(m_SkinPath);
    const bool previousUseDefault = m_UseDefaultSkin;
    const Core::C2DPoint position = m_SkinWindow.GetPositionInParent();
    BeginHistoryStep();
    m_UseDefaultSkin = false;
    if (ChooseSkinFile())
    {
        m_SkinWindow.SetPosition(position);
        RecordHistoryStep();
        return;
    }
    m_UseDefaultSkin = previousUseDefault;
    if (!(m_SkinPath == previousPath))
    {
        m_SkinPath = previousPath;
        if (LoadSkin())
        {
            m_SkinWindow.SetPosition(position);
            RecordHistoryStep();
            return;
        }
    }
    // A cancelled choice: the current step stays as it was recorded.
    AbandonHistoryStep();
}

void CAudioPluginSkinGUI::UseGlobalSkin()
{
    if (m_UseDefaultSkin)
        return;
    BeginHistoryStep();
    m_UseDefaultSkin = true;
    const Core::CCharString previous(m_SkinPath);
    if (m_Connections.GetDefaultSettings() != nullptr)
        m_SkinPath = GetGlobalSkinFile();
    if (m_SkinPath == previous)
    {
        AbandonHistoryStep();
        return;
    }
    LoadSkin();
    RecordHistoryStep();
}

} // namespace Plugin
} // namespace Audio
} // namespace Zephal
