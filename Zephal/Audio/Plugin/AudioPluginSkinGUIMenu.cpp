// The editor's commands: the plug-in menu, factory presets, preset files, the MIDI reset, the
// about box and the documents and web pages it opens.
//
// The menu's items never run inside the popup's tracking: choosing one that reloads the skin
// ("Set Preset Skin...", "Use Global Skin", a factory preset with its own skin) would destroy
// the view the popup tracks in. Every item is a proxy that shows the name and the enabled state
// of its action and only records the choice; OpenMenu runs the chosen command after
// CPopupMenu::Show has returned, then destroys the menu.
#include "Zephal/Audio/Plugin/AudioPluginSkinGUI.h"

#include "Zephal/Audio/Plugin/AudioPluginDataPath.h"
#include "Zephal/Audio/Plugin/AudioPluginDefaultSettings.h"
#include "Zephal/Audio/Plugin/AudioPluginInternalsBase.h"
#include "Zephal/Audio/Plugin/MIDIController.h"
#include "Zephal/Audio/Plugin/Preset.h"
#include "Zephal/CoreUtilities/ProductInfo.h"
#include "Zephal/GUI/Dialogs/FileDialog.h"
#include "Zephal/GUI/OSX/PopupMenu.h"
#include "Zephal/GUI/PlatformServices.h"
#include "Zephal/Serialization/XmlDataObject.h"
#include "Zephal/System/FilePath.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace Zephal
{
namespace Audio
{
namespace Plugin
{

const char* const CAudioPluginSkinGUI::kMakerLine = "Velmora Audio - https://velmora.example";
const char* const CAudioPluginSkinGUI::kWebsiteAddress = "https://velmora.example/?plugin";
const char* const CAudioPluginSkinGUI::kSkinsPageAddress = "https://velmora.example/Skins/?plugin";

namespace
{

const char* const kLoadPresetError = "Could not load preset file.";
const char* const kInvalidPresetError = " Invalid preset file. The file is:\n";
const char* const kMissingPresetError = " There is no such file:\n";
const char* const kUnreadablePresetError = " The file could not be read";
const char* const kFactoryPresetError = "Could not load factory preset \"";
const char* const kFactoryPresetErrorEnd = "\". Invalid preset.";
const char* const kSavePresetError = "Could not save preset file.";
const char* const kUnwritablePresetError = " The file could not be written";
const char* const kPresetFilter = "Presets Files (*.preset)";
const char* const kCopyright = "Copyright ";

// A menu item standing for an action: the action's name and enabled state, and a choice that
// only records which command is to run once the popup has closed.
class CMenuChoice : public virtual DataModel::Objects::IConstAction
{
public:
    CMenuChoice(DataModel::Objects::IConstAction& action, Core::ICommand*& chosen)
        : m_Action(action), m_Chosen(chosen)
    {
    }
    bool IsEnabled() const override { return m_Action.IsEnabled(); }
    Core::IEventProvider& GetEnableChangedEvent() override
    {
        return m_Action.GetEnableChangedEvent();
    }
    const DataModel::Objects::IConstActionInfo& GetActionInfo() const override
    {
        return m_Action.GetActionInfo();
    }
    void Execute() override { m_Chosen = &m_Action; }

private:
    DataModel::Objects::IConstAction& m_Action;
    Core::ICommand*& m_Chosen;
};

// The command of a factory preset item: records the preset's command (owned) as the choice.
class CDeferredCommand : public virtual Core::ICommand
{
public:
    CDeferredCommand(Core::ICommand* command, Core::ICommand*& chosen)
        : m_Command(command), m_Chosen(chosen)
    {
    }
    void Execute() override { m_Chosen = m_Command.get(); }

private:
    std::unique_ptr<Core::ICommand> m_Command;
    Core::ICommand*& m_Chosen;
};

typedef Core::TArgCommand<CAudioPluginSkinGUI, int> CPresetCommand;
typedef Core::TArgCommandWrapper<CPresetCommand> CPresetCall;

bool FileExists(const char* path)
{
    return path != nullptr && path[0] != '\0' && System::CFilePath::Exists(path);
}

// "<failure> The file could not be <...> (<the system's reason>):\n<path>"; the reason is left
// out where there is none to give.
std::string FileFailure(const char* failure, const char* couldNot, int error, const char* path)
{
    std::string text = std::string(failure) + couldNot;
    if (error != 0)
        text += std::string(" (") + std::strerror(error) + ")";
    return text + ":\n" + path;
}

// Shows the preset file panel, set up by the caller, with the preset filter; false on Cancel,
// else path holds the file chosen.
bool ChoosePresetFile(GUI::Dialogs::CFileDialog& dialog, Core::CCharString& path)
{
    dialog.AddFilter(kPresetFilter, "preset");
    char* chosen = nullptr;
    if (!dialog.Show(nullptr, chosen))
    {
        delete[] chosen;
        return false;
    }
    path.Attach(chosen);
    return true;
}

} // namespace

void CAudioPluginSkinGUI::OpenMenu()
{
    // 1. The menu-only actions, in a fixed order.
    CAction skinsPage(this, &CAudioPluginSkinGUI::OpenSkinsPage);
    skinsPage.GetInfo().SetName("Get More Skins");
    CAction presetSkin(this, &CAudioPluginSkinGUI::SetPresetSkin);
    presetSkin.GetInfo().SetName("Set Preset Skin...");
    CAction globalSkin(this, &CAudioPluginSkinGUI::UseGlobalSkin);
    globalSkin.GetInfo().SetName("Use Global Skin");
    globalSkin.Enable(!m_UseDefaultSkin);
    CAction presetSettings(this, &CAudioPluginSkinGUI::EditPresetSettings);
    presetSettings.GetInfo().SetName("Preset Settings...");
    CAction globalSettings(this, &CAudioPluginSkinGUI::EditGlobalSettings);
    globalSettings.GetInfo().SetName("Global Settings...");

    Core::ICommand* chosen = nullptr;
    // The proxies outlive the menus that list them (the menus stop listening to them first).
    std::vector<std::unique_ptr<CMenuChoice>> proxies;
    auto proxy = [&proxies, &chosen](DataModel::Objects::IConstAction& action)
    {
        proxies.emplace_back(new CMenuChoice(action, chosen));
        return proxies.back().get();
    };

    {
        // Declared first, destroyed after the popup that lists it.
        std::unique_ptr<GUI::CMenu> presets;
        // 2. The popup at the mouse.
        GUI::CPopupMenu popup;
        // Over the skin, or over the editor's own view when no skin could be loaded.
        GUI::CWidget& owner =
            m_SkinWindow.IsCreated() ? static_cast<GUI::CWidget&>(m_SkinWindow) : m_IsolationWidget;
        const Core::C2DPoint mouse = GUI::Platform::GetMousePosition(owner.GetParentSystemWindow());

        // 3. Factory presets.
        IPresets* bank = m_Connections.GetPresets();
        if (bank != nullptr && bank->GetCount() > 0)
        {
            presets.reset(new GUI::CMenu("Factory Presets"));
            popup.AddSubMenu(presets.get(), false);
            for (int index = 0; index < bank->GetCount(); ++index)
            {
                IPreset* preset = bank->Get(index);
                CPresetCall* call = new CPresetCall(
                    CPresetCommand(this, &CAudioPluginSkinGUI::ApplyFactoryPreset), index);
                DataModel::Objects::CAction* item =
                    new DataModel::Objects::CAction(new CDeferredCommand(call, chosen), true);
                item->GetActionInfo().SetName(preset != nullptr ? preset->GetName() : "");
                presets->AddItem(item, true);
            }
            popup.AddSeparator();
        }

        // 4. The rest, each where its condition holds.
        popup.AddItem(proxy(presetSkin), false);
        popup.AddItem(proxy(globalSkin), false);
        popup.AddSeparator();
        if (m_Connections.GetHistory() != nullptr && m_UndoAction != nullptr &&
            m_RedoAction != nullptr)
        {
            popup.AddItem(proxy(*m_UndoAction), false);
            popup.AddItem(proxy(*m_RedoAction), false);
        }
        popup.AddSeparator();
        if (m_Connections.GetState() != nullptr)
        {
            popup.AddItem(proxy(m_LoadPresetAction), false);
            popup.AddItem(proxy(m_SavePresetAction), false);
        }
        popup.AddItem(proxy(presetSettings), false);
        popup.AddItem(proxy(globalSettings), false);
        popup.AddSeparator();
        IAudioPluginDataPath* paths = m_Connections.GetDataPath();
        if (paths != nullptr && FileExists(paths->GetManualFile()))
            popup.AddItem(proxy(m_ManualAction), false);
        popup.AddItem(proxy(m_WebsiteAction), false);
        popup.AddItem(proxy(skinsPage), false);
        popup.AddSeparator();
        if (paths != nullptr && FileExists(paths->GetLegalFolder()))
            popup.AddItem(proxy(m_LegalAction), false);
        popup.AddItem(proxy(m_AboutAction), false);

        // 5. The check mark of "Use Global Skin".
        popup.SetItemChecked(presets ? 3 : 1, m_UseDefaultSkin);

        // 6. Tracking only records the choice.
        popup.Show(owner, mouse);

        // The chosen command runs with the popup closed but its objects still alive (a
        // factory preset's command belongs to its item).
        if (chosen != nullptr)
            chosen->Execute();

        // 7. The popup, then the sub-menu with its owned items, then the proxies.
    }
}

void CAudioPluginSkinGUI::ApplyFactoryPreset(int index)
{
    IPresets* bank = m_Connections.GetPresets();
    if (bank == nullptr || index < 0 || index >= bank->GetCount())
        return;
    BeginHistoryStep();
    if (IPreset* preset = bank->Get(index))
    {
        // An entry the instance cannot read is not applied, and the user is told which.
        if (!preset->Load())
        {
            const char* name = preset->GetName();
            const std::string text = std::string(kFactoryPresetError) +
                                     (name != nullptr ? name : "") + kFactoryPresetErrorEnd;
            ShowMessage(text.c_str(), "Load Preset Error", true);
        }
    }
    RecordHistoryStep();
}

void CAudioPluginSkinGUI::LoadPreset()
{
    Serialization::ISerializable* state = m_Connections.GetState();
    if (state == nullptr)
        return;
    Core::CCharString path;
    {
        GUI::Dialogs::CFileOpenDialog dialog;
        dialog.SetTitle("Load Preset");
        if (!ChoosePresetFile(dialog, path))
            return;
    }
    BeginHistoryStep();
    Serialization::CXmlDataObject document(CAudioPluginInternalsBase::kStateRootName, 0);
    int readError = 0;
    if (!(document.LoadFromFile(path.GetString(), &readError) &&
          CAudioPluginInternalsBase::IsStateDocument(document) && state->DeSerialize(document)))
    {
        // Only a file that was read can be an invalid one: one that is not there (typed into
        // the panel, or gone since) or that the system would not give (permissions, a disk
        // error) is said to be so, with the system's reason.
        std::string text;
        if (readError == ENOENT)
            text = std::string(kLoadPresetError) + kMissingPresetError + path.GetString();
        else if (readError != 0)
            text =
                FileFailure(kLoadPresetError, kUnreadablePresetError, readError, path.GetString());
        else
            text = std::string(kLoadPresetError) + kInvalidPresetError + path.GetString();
        ShowMessage(text.c_str(), "Load Preset Error", true);
    }
    RecordHistoryStep();
}

void CAudioPluginSkinGUI::SavePreset()
{
    Serialization::ISerializable* state = m_Connections.GetState();
    if (state == nullptr)
        return;
    Core::CCharString path;
    {
        GUI::Dialogs::CFileSaveDialog dialog;
        dialog.SetTitle("Save Preset As");
        dialog.SetDefaultExtension("preset");
        if (!ChoosePresetFile(dialog, path))
            return;
    }
    Serialization::CXmlDataObject document(CAudioPluginInternalsBase::kStateRootName, 0);
    int writeError = 0;
    const bool saved =
        state->Serialize(document) && document.SaveToFile(path.GetString(), &writeError);
    if (!saved)
    {
        const std::string text =
            FileFailure(kSavePresetError, kUnwritablePresetError, writeError, path.GetString());
        ShowMessage(text.c_str(), "Save Preset Error", true);
    }
}

void CAudioPluginSkinGUI::ResetPresetMIDISettings()
{
    IAudioPluginDefaultSettings* settings = m_Connections.GetDefaultSettings();
    CMIDIController* controller = m_Connections.GetMIDIController();
    CDefaultFlag* inputDefault = m_Connections.GetMIDIInputDefault();
    CDefaultFlag* outputDefault = m_Connections.GetMIDIOutputDefault();
    if (settings == nullptr || controller == nullptr || inputDefault == nullptr ||
        outputDefault == nullptr)
        return;
    BeginHistoryStep();
    settings->CopyInputCCSettingsTo(controller->GetInputCCSettings());
    settings->CopyOutputCCSettingsTo(controller->GetOutputCCSettings());
    inputDefault->SetValue(true);
    outputDefault->SetValue(true);
    RecordHistoryStep();
}

std::string CAudioPluginSkinGUI::ComposeAboutTitle() const
{
    const DataModel::Objects::IConstProductInfo* product = m_Connections.GetProductInfo();
    std::string title = "About ";
    title +=
        product != nullptr && product->GetName() != nullptr ? product->GetName() : "This Plug-in";
    return title;
}

std::string CAudioPluginSkinGUI::ComposeAboutText() const
{
    auto text = [](const char* value) { return std::string(value != nullptr ? value : ""); };
    const DataModel::Objects::IConstProductInfo* product = m_Connections.GetProductInfo();
    std::string body;
    if (product != nullptr)
        body = text(product->GetName()) + " (v" + text(product->GetVersion()) + ")";
    else
        body = "This Plug-in";
    body += "\n";
    body += kMakerLine;
    body += "\n";
    const std::string name = text(m_SkinWindow.GetSkinName());
    const std::string author = text(m_SkinWindow.GetSkinAuthor());
    const std::string comment = text(m_SkinWindow.GetSkinComment());
    if (!name.empty())
        body += "\nSkin: " + name;
    if (!author.empty())
        body += "\nSkin design: " + author;
    if (!comment.empty())
        body += "\nSkin comment: " + comment;
    body += "\nSkinning engine version: " + text(m_SkinWindow.GetSkinEngineVersion());
    if (product != nullptr)
    {
        // A notice that already reads "Copyright ..." is not introduced a second time.
        const std::string notice = text(product->GetCopyright());
        body += "\n\n";
        if (notice.compare(0, std::strlen(kCopyright), kCopyright) != 0)
            body += kCopyright;
        body += notice;
    }
    return body;
}

void CAudioPluginSkinGUI::DisplayAbout()
{
    const std::string title = ComposeAboutTitle();
    const std::string body = ComposeAboutText();
    ShowMessage(body.c_str(), title.c_str(), false);
}

void CAudioPluginSkinGUI::OpenOrTell(const char* location, const char* item, const char* subject,
                                     const char* place) const
{
    if (location == nullptr || location[0] == '\0')
        return;
    const std::string headline = item;
    const std::string where = std::string(place) + "\n" + location;
    const std::string what = subject;
    auto tell = [this, headline, what, where](const ::Platform::System::SOpenerEnd& end)
    {
        const std::string text =
            what + " could not be opened: " + ::Platform::System::DescribeOpenerFailure(end) +
            ".\n\n" + where;
        ShowMessage(text.c_str(), headline.c_str(), true);
    };
    const unsigned number = ++m_LastOpenerWatch;
    std::unique_ptr<GUI::Platform::IOpenerWatch> watch = GUI::Platform::OpenAndWatch(
        location,
        [this, number, tell](const ::Platform::System::SOpenerEnd& end)
        {
            // The watch goes first (this call is its last): the alert's own loop may serve
            // other openers meanwhile.
            for (auto it = m_OpenerWatches.begin(); it != m_OpenerWatches.end(); ++it)
                if (it->first == number)
                {
                    m_OpenerWatches.erase(it);
                    break;
                }
            if (end.IsFailure())
                tell(end);
        });
    if (watch)
        m_OpenerWatches.emplace_back(number, std::move(watch));
    else
        tell(::Platform::System::SOpenerEnd{::Platform::System::SOpenerEnd::kNotStarted, 0});
}

void CAudioPluginSkinGUI::StopWatchingOpeners() const
{
    std::vector<std::pair<unsigned, std::unique_ptr<GUI::Platform::IOpenerWatch>>> watches;
    watches.swap(m_OpenerWatches);
}

void CAudioPluginSkinGUI::OpenManual()
{
    IAudioPluginDataPath* paths = m_Connections.GetDataPath();
    OpenOrTell(paths != nullptr ? paths->GetManualFile() : "", "User Manual", "The user manual",
               "It is the file:");
}

void CAudioPluginSkinGUI::OpenLegalInformation()
{
    IAudioPluginDataPath* paths = m_Connections.GetDataPath();
    OpenOrTell(paths != nullptr ? paths->GetLegalFolder() : "", "Legal Information",
               "The legal information", "It is in the folder:");
}

void CAudioPluginSkinGUI::OpenWebsite()
{
    OpenOrTell(kWebsiteAddress, "Check for Updates", "The product's web page", "Its address is:");
}

void CAudioPluginSkinGUI::OpenSkinsPage()
{
    OpenOrTell(kSkinsPageAddress, "Get More Skins", "The page of skins", "Its address is:");
}

void CAudioPluginSkinGUI::TellAboutUnreadableSettings() const
{
    CAudioPluginDefaultSettings* settings =
        dynamic_cast<CAudioPluginDefaultSettings*>(m_Connections.GetDefaultSettings());
    Core::CCharString keptAs;
    bool keptAside = true;
    if (settings == nullptr || !settings->TakeUnreadableFileNotice(keptAs, &keptAside))
        return;
    const std::string text =
        std::string("The global settings file could not be read, so the global settings "
                    "(skin, MIDI mappings, automation and refresh rate) were reset to their "
                    "defaults. ") +
        (keptAside ? "The unreadable file was kept as:\n"
                   : "No copy of the unreadable file could be made beside it, so it is left "
                     "as it is and the global settings will not be saved until the next "
                     "session. The unreadable file is:\n") +
        keptAs.GetString();
    ShowSettingsError(text, "Global Settings Reset");
}

void CAudioPluginSkinGUI::SaveGlobalSettings(IAudioPluginDefaultSettings& settings) const
{
    if (settings.Save())
        return;
    CAudioPluginDefaultSettings* global = dynamic_cast<CAudioPluginDefaultSettings*>(&settings);
    Core::CCharString file;
    if (global == nullptr || !global->TakeSaveFailureNotice(file))
        return;
    const std::string text =
        std::string("The global settings (skin, MIDI mappings, automation and refresh rate) "
                    "could not be saved, so changes to them last only until the plug-in is "
                    "unloaded. The file that could not be written is:\n") +
        file.GetString();
    ShowSettingsError(text, "Global Settings Not Saved");
}

void CAudioPluginSkinGUI::ShowSettingsError(const std::string& text, const char* title) const
{
    if (m_Opening)
        m_WaitingSettingsErrors.emplace_back(text, title);
    else
        ShowMessage(text.c_str(), title, true);
}

void CAudioPluginSkinGUI::ShowWaitingSettingsErrors() const
{
    std::vector<std::pair<std::string, std::string>> waiting;
    waiting.swap(m_WaitingSettingsErrors);
    for (const auto& message : waiting)
        ShowMessage(message.first.c_str(), message.second.c_str(), true);
}

void CAudioPluginSkinGUI::ShowMessage(const char* text, const char* title, bool error) const
{
    const GUI::NativeWindowHandle owner = m_SkinWindow.GetParentSystemWindow();
    if (error)
        GUI::Platform::ShowErrorMessage(owner, text, title);
    else
        GUI::Platform::ShowInfoMessage(owner, text, title);
}

} // namespace Plugin
} // namespace Audio
} // namespace Zephal
