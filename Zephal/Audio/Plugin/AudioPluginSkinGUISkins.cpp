// The editor's skin choice: loading a skin with the plug-in's objects and actions, the skin
// file dialog and the fallback chain (preset skin, chosen skin, global skin, factory skin).
#include "Zephal/Audio/Plugin/AudioPluginSkinGUI.h"

#include "Zephal/Audio/Plugin/AudioPluginModel.h"
#include "Zephal/GUI/Dialogs/FileDialog.h"
#include "Zephal/SkinEngine/BuildBudget.h"
#include "Zephal/SkinEngine/CrossThreadModelExposure.h"
#include "Zephal/SkinEngine/PluginSkinObjects.h"
#include "Zephal/SkinEngine/SkinParser.h"
#include "Zephal/System/FilePath.h"

#include "Platform/Kit/HostCall.h"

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

bool CAudioPluginSkinGUI::LoadSkin(bool keepShown)
{
    return LoadSkinSaying(keepShown, nullptr);
}

bool CAudioPluginSkinGUI::LoadSkinSaying(bool keepShown, Core::CCharString* why)
{
    // A file that cannot be read is no parse error: the alert says that it cannot be read and
    // why. A skin the user chose leaves the skin shown up behind it and the alerts after it.
    Core::CCharString unreadable;
    const bool readable = SkinEngine::CSkinParser::CanReadFile(m_SkinPath.GetString(), unreadable);
    // Otherwise the old skin disappears before anything is parsed.
    if (readable || !keepShown)
        m_SkinWindow.DestroySystemObject();
    if (!readable)
    {
        if (why != nullptr)
            *why = unreadable;
        if (m_SkinWindow.IsShowingReport())
            SkinEngine::CSkinParser::ShowUnreadableFile(unreadable.GetString(),
                                                        m_IsolationWidget.GetParentSystemWindow());
        return false;
    }
    // A skin refused by its parse: its first error says why (the report has it whole).
    auto refused = [this, why]
    {
        if (why == nullptr)
            return false;
        *why = "";
        SkinEngine::AppendQuotedValue(*why, m_SkinPath.GetString());
        why->Append(": is no skin the editor can show");
        for (const auto& entry : m_SkinWindow.GetLastReport())
            if (entry.first == Core::IMessageLog::kError)
            {
                why->Append(" (");
                why->Append(entry.second.c_str());
                why->Append(")");
                break;
            }
        return false;
    };
    SkinEngine::SetPluginSkinDefines(m_Connections, m_SkinWindow.GetSkinDefines());
    SkinEngine::ISkinModelExposure* exposure = m_SkinWindow.PreParseSkin(m_SkinPath.GetString());
    if (exposure == nullptr)
        return refused();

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
    if (!m_SkinWindow.CreateSkin(m_IsolationWidget, m_SkinPath.GetString(), true))
        return refused();
    m_HasShownSkin = true;
    m_ShownUseDefault = m_UseDefaultSkin;
    m_ShownSkinPath = m_SkinPath;
    return true;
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
        if (LoadSkin(true))
        {
            // The user picked this skin: its state is the one shown from now on.
            m_SkinWindow.HoldSavedState(false);
            return true;
        }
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
    if (Platform::Kit::IsInHostCall())
        return LoadSkinUnattended();
    const Core::CCharString first(m_SkinPath);
    const bool firstUseDefault = m_UseDefaultSkin;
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
            ShowError(kFactorySkinError);
    }
    // Every stage took the shown skin down before failing: the skin the open editor showed
    // before comes back with its choice rather than an empty editor (unless that skin is the
    // one that failed first).
    if (!loaded && m_HasShownSkin &&
        !(m_ShownUseDefault == firstUseDefault && m_ShownSkinPath == first))
    {
        m_HasShownSkin = false;
        m_UseDefaultSkin = m_ShownUseDefault;
        m_SkinPath = m_ShownSkinPath;
        loaded = LoadSkin();
    }
    // The choice is now the skin the chain ended on (the person was asked): a state held for a
    // choice that could not be shown goes to this skin as any skin's state goes to the next.
    m_SkinWindow.HoldSavedState(false);
    if (!loaded)
    {
        m_HasShownSkin = false;
        return false;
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

bool CAudioPluginSkinGUI::LoadSkinUnattended()
{
    // Nobody is asked: the skin window's own reports would be alerts inside the host's call.
    const bool reports = m_SkinWindow.IsShowingReport();
    m_SkinWindow.SetShowReport(false);
    const Core::CCharString chosen(m_SkinPath);
    const bool chosenUseDefault = m_UseDefaultSkin;
    const bool hadShown = m_HasShownSkin;
    const bool shownUseDefault = m_ShownUseDefault;
    const Core::CCharString shownPath(m_ShownSkinPath);
    Core::CCharString why;
    bool loaded = LoadSkinSaying(false, &why);
    const char* instead = nullptr;
    if (!loaded && m_Connections.GetDefaultSettings() != nullptr)
    {
        // The global skin, unless it is the one that failed; then the factory skin.
        const Core::CCharString global = GetGlobalSkinFile();
        const Core::CCharString factory = GetFactorySkinFile();
        if (!chosenUseDefault && !(global == chosen) && !(global == factory))
        {
            m_SkinPath = global;
            m_UseDefaultSkin = true;
            if ((loaded = LoadSkin()))
                instead = "the global skin";
        }
        if (!loaded && !(factory == chosen))
        {
            m_SkinPath = factory;
            m_UseDefaultSkin = !(factory == global);
            if ((loaded = LoadSkin()))
                instead = "the factory skin";
        }
    }
    // The skin the open editor showed before, as the chain's last resort.
    if (!loaded && hadShown && !(shownUseDefault == chosenUseDefault && shownPath == chosen))
    {
        m_SkinPath = shownPath;
        m_UseDefaultSkin = shownUseDefault;
        if ((loaded = LoadSkin()))
            instead = "the skin it showed before";
    }
    m_SkinWindow.SetShowReport(reports);
    if (!loaded)
        m_HasShownSkin = false;
    // A skin standing in for the choice holds the skin settings of the choice as they came (a
    // save writes them unchanged, and the choice's skin takes them once its file can be read):
    // the stand-in's own settings are never captured over them.
    m_SkinWindow.HoldSavedState(why.GetLength() != 0);
    if (why.GetLength() == 0)
        return loaded;
    // The choice stays what the state or the preset says: saved again as it came, it brings
    // its skin back once the file can be read. The global settings are left as they are.
    m_SkinPath = chosen;
    m_UseDefaultSkin = chosenUseDefault;
    Core::CCharString line("the editor's skin cannot be loaded: ");
    line.AppendString(why);
    line.Append(instead != nullptr ? "; it shows " : "; it shows no skin");
    if (instead != nullptr)
        line.Append(instead);
    line.Append(" until the file can be read (the choice is kept)");
    Platform::Kit::LogToHost(line.GetString());
    // The person hears of it too, once the host's call has returned (the alert is kept till
    // then).
    Core::CCharString text("The skin file cannot be loaded:\n- ");
    text.AppendString(why);
    text.Append("\n\nThe editor shows ");
    text.Append(instead != nullptr ? instead : "no skin");
    text.Append(" until the file can be read again; the choice is kept. Another skin can be "
                "chosen from the menu.");
    ShowMessage(text.GetString(), "Skin File Cannot Be Loaded", true);
    return loaded;
}

void CAudioPluginSkinGUI::SetPresetSkin()
{
    const Core::CCharString previousPath(m_SkinPath);
    const bool previousUseDefault = m_UseDefaultSkin;
    const Core::C2DPoint position = m_SkinWindow.GetPositionInParent();
    const bool shown = m_SkinWindow.IsCreated();
    BeginHistoryStep();
    m_UseDefaultSkin = false;
    if (ChooseSkinFile())
    {
        m_SkinWindow.SetPosition(position);
        RecordHistoryStep();
        return;
    }
    m_UseDefaultSkin = previousUseDefault;
    m_SkinPath = previousPath;
    // A failed choice took the shown skin down: the previous choice comes back through the
    // fallbacks, as its skin may have gone meanwhile (or be the very file that failed). An
    // editor that showed no skin before stays as it was.
    if (shown && !m_SkinWindow.IsCreated())
        LoadSkinWithFallback();
    if (m_SkinWindow.IsCreated())
        m_SkinWindow.SetPosition(position);
    FinishSkinStep(previousPath, previousUseDefault);
}

void CAudioPluginSkinGUI::UseGlobalSkin()
{
    if (m_UseDefaultSkin)
        return;
    BeginHistoryStep();
    const Core::CCharString previous(m_SkinPath);
    m_UseDefaultSkin = true;
    if (m_Connections.GetDefaultSettings() != nullptr)
        m_SkinPath = GetGlobalSkinFile();
    // The skin shown is already the global one: only the choice changes.
    if (m_SkinPath == previous && m_SkinWindow.IsCreated())
    {
        AbandonHistoryStep();
        return;
    }
    LoadSkinWithFallback();
    FinishSkinStep(previous, false);
}

void CAudioPluginSkinGUI::FinishSkinStep(const Core::CCharString& previousPath,
                                         bool previousUseDefault)
{
    // A choice that ended where it started (a cancelled choice, a skin that fell back to the
    // one shown before) changes nothing and is no step.
    if (m_UseDefaultSkin == previousUseDefault && m_SkinPath == previousPath)
        AbandonHistoryStep();
    else
        RecordHistoryStep();
}

} // namespace Plugin
} // namespace Audio
} // namespace Zephal
