#pragma once
// CAudioPluginSkinGUI: the plug-in's skinned editor, one per instance. It owns the skin window
// and the isolation widget (a plain native view placed in the host's plug-in view, parent of
// the skin window's view), keeps a copy of the instance core's connections, owns the actions a
// skin can call, chooses and loads the skin with fallbacks, and saves and restores its own
// state ("useDefault", "skinFile", then the skin window's state) inside the instance state.
//
// Life: unconnected and closed after construction (use default skin true, empty skin path, no
// undo or redo action); SetConnections connects (the skin path becomes the global skin file)
// and always destroys any native view first; Open builds the views inside a host view and
// loads the skin (Open again while open only re-parents the view and re-applies the opacity);
// Close destroys the views but keeps the skin window object and stops watching the openers the
// menu started (their ends are told only while the editor is open); SetConnections(nullptr) drops
// everything the connection brought. Skin paths are stored relative to the data folder when
// they lie inside it, absolute otherwise.
//
// Skins (LoadSkinWithFallback): the preset's own skin, else the one the user chooses, else the
// global skin, else the factory skin, each failed stage telling the user before the next one;
// when none loads, the skin the open editor showed before comes back with its choice, so an
// editor that showed a skin keeps one. A successful load with use default skin true writes the
// path back as the global skin. Every command that swaps the shown skin (Set Preset Skin after
// a failed or cancelled choice, Use Global Skin, the skin of either settings dialog) goes
// through this chain; a command whose chain ends on the choice it started from is no step.
// A state restored while the editor is open (a preset file, a factory preset, the host's
// state, an undo or a redo) whose skin choice differs goes through the same chain, so a skin
// that cannot be loaded never leaves the editor empty while another one can; the editor's
// state is then the skin the chain ended on (the global skin after a cancelled choice), which
// is what the command's undo step records and its redo brings back.
// Inside a call a host waits for (Platform/Kit/HostCall.h: the LV2 shell's instantiate and
// state restore, an editor opened from one) nobody is asked: a skin that cannot be loaded is a
// line in the host's log and one alert shown once the call has returned, the global skin (else
// the factory skin) stands in, and the choice stays in the state, so that the skin comes back
// with its file; a state restored with that choice again tries it again (LoadSkinUnattended).
// The skin settings stay those of the choice too: while a skin stands in, the state saves the
// skin settings it was restored with unchanged (the stand-in's are never captured over them,
// neither by a save nor by closing the editor), and the choice's skin takes them once it loads.
// That lasts until the choice's skin loads, the person picks a skin (the menu, the settings
// dialogs, a chain that asked), or another state is restored.
// The skin panel (ChooseSkinFile) proposes the current skin until a skin has been chosen in a
// panel; from then on it starts in that skin's folder, whatever skin is shown.
// When no skin loads at all the editor is its own view, 20 x 20 (what the skin window gives a
// skin of no size) or the size it had: a right click (or Control + click) on it opens the
// plug-in menu, as on any skin, so a user can always choose another skin, and Undo and Redo
// act as on any skin (they are posted to the editor's own view, not to the skin's).
// When the global settings had to put an unreadable settings file aside, the first editor
// opened afterwards tells the user so (an error alert naming where the file was kept), once.
// When they cannot be saved (from the skin choice or the settings dialog), an error alert
// names the file, once a session.
//
// Ownership: the connections' objects are not owned; the undo and redo actions are (made when a
// history is connected, deleted when the connection changes). The data folder text comes from
// GetDataFolderPath (or the constructor's argument).
//
// Threads: every IPluginGUI operation runs on the UI thread. A call made on another thread is
// handed to the skin window's (else the isolation widget's) waiting Invoke before the editor's
// lock is taken, and its body takes the lock on the UI thread; while the editor is closed there
// is no UI thread to hand it to, and the body runs on the caller's thread under the lock (no
// view exists then, and the skin model is empty). The menu, actions and skin choice run on the
// UI thread without the lock. Everything the editor posts (the size notification, the
// asynchronous actions, undo and redo) holds the editor's liveness token, which the destructor
// kills first, so a post still queued when the editor goes does nothing; undo and redo posts
// also check that their action still exists.

#include "Zephal/Audio/Plugin/ActionWrapper.h"
#include "Zephal/Audio/Plugin/ConstAsyncActionWrapper.h"
#include "Zephal/Audio/Plugin/PluginGUI.h"
#include "Zephal/Core/CharString.h"
#include "Zephal/Core/Command.h"
#include "Zephal/Core/EventProvider.h"
#include "Zephal/GUI/IsolationWidget.h"
#include "Zephal/GUI/MouseTarget.h"
#include "Zephal/GUI/PlatformServices.h"
#include "Zephal/Serialization/HistoryManager.h"
#include "Zephal/Serialization/MemDataObject.h"
#include "Zephal/SkinEngine/SkinModel.h"
#include "Zephal/SkinEngine/SkinModelExposure.h"
#include "Zephal/SkinEngine/UI/GUISkinWindow.h"
#include "Zephal/System/CriticalSection.h"
#include "Zephal/System/ThreadInvoker.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Zephal
{
namespace Audio
{
namespace Plugin
{

class CAudioPluginSkinGUI : public IPluginGUI
{
public:
    typedef DataModel::Objects::TActionWrapper<CAudioPluginSkinGUI> CAction;
    typedef DataModel::Objects::TConstAsyncActionWrapper<CAudioPluginSkinGUI> CAsyncAction;
    typedef DataModel::Objects::TConstAsyncActionWrapper<Serialization::IHistoryManager>
        CHistoryAction;
    // A skin action offered to skins under its name.
    struct CNamedAction
    {
        const char* name;
        DataModel::Objects::IConstAction* action;
    };
    typedef std::vector<CNamedAction> NamedActions;
    typedef std::vector<SkinEngine::ISkinModel*> Models;

    // The data folder is the module's (GetDataFolderPath).
    CAudioPluginSkinGUI();
    // The data folder is the given one (null: empty).
    explicit CAudioPluginSkinGUI(const char* dataFolder);
    CAudioPluginSkinGUI(const CAudioPluginSkinGUI&) = delete;
    CAudioPluginSkinGUI& operator=(const CAudioPluginSkinGUI&) = delete;
    ~CAudioPluginSkinGUI() override;

    // IIdleListener: nothing to do.
    void OnIdle() override {}

    // IPluginGUI
    void SetConnections(const IPluginGUIConnections* connections) override;
    bool Open(void* parent) override;
    void Close() override;
    void Show(bool show) override;
    void SetBounds(int left, int top, int right, int bottom) override;
    void Redraw() override;
    Core::C2DSize GetSize() const override;
    const char* GetLabel() const override { return ""; }
    void* GetSystemHandle() const override;
    Core::IEventProvider& GetSizeChangedEvents() override { return m_SizeChangedEvent; }
    Core::IEventProvider& GetNotificationEvents() override { return m_NotificationEvent; }
    float GetOpacity() const override;
    Core::IEventProvider& GetOpacityChangedEvents() override;

    // ISerialize / IDeSerialize: the "GUI" entry of the instance state; always true.
    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    bool Deserialize(const Serialization::IReadDataStream& stream) override;
    virtual void SerializeState(Serialization::IWriteDataStream& stream) const;
    virtual void DeserializeState(const Serialization::IReadDataStream& stream);

    // Commands of the menu and the skin actions. OpenMenu builds the plug-in menu anew, pops it
    // up at the mouse and runs the chosen item after the popup has closed, then destroys it.
    // ApplyFactoryPreset loads one preset of the bank (an index outside it does nothing);
    // LoadPreset, SavePreset and ResetPresetMIDISettings do nothing without their connections;
    // the preset commands and the MIDI reset record one history step (a failed load too). A
    // preset file that fails is named in an alert that says why: not there, not readable or
    // not writable (with the system's reason), or read and invalid. A
    // command's step is judged against the live state it started from, as a gesture's is: when
    // it records, the history's current step first takes what the host moved since it was
    // recorded, so that a command bringing back the values that step holds is a step too, and
    // its undo returns to the host's values; a command that changes nothing (a cancelled skin
    // choice among them) records and rewrites nothing.
    virtual void DisplayAbout();
    virtual void OpenSkinsPage();
    virtual void OpenWebsite();
    virtual void OpenManual();
    virtual void OpenMenu();
    virtual void OpenLegalInformation();
    void LoadPreset();
    void SavePreset();
    void ResetPresetMIDISettings();
    void ApplyFactoryPreset(int index);
    // The about box's headline and body.
    std::string ComposeAboutTitle() const;
    std::string ComposeAboutText() const;
    // The maker's line of the about box and the two web pages.
    static const char* const kMakerLine;
    static const char* const kWebsiteAddress;
    static const char* const kSkinsPageAddress;
    void EditPresetSettings();
    void EditGlobalSettings();

    // Size synchronisation.
    void OnSkinWindowSizeChanged();
    void NotifySizeChanged();
    // The preset stops following the global MIDI mapping.
    void ClearMIDIInputDefault();
    void ClearMIDIOutputDefault();

    // Skin selection and loading (UI thread; under the lock when reached from Open or
    // DeserializeState).
    // A file that cannot be read is said so (its alert names the reason); with keepShown the
    // skin shown stays then (a skin the user chose: the editor is whole behind the alerts that
    // follow), else it goes as for any skin that fails.
    bool LoadSkin(bool keepShown = false);
    static void PreparePluginSkinModel(SkinEngine::ISkinModel& model,
                                       const IPluginGUIConnections& connections,
                                       const SkinEngine::ISkinModelExposure* exposure,
                                       const Models& models, const NamedActions& actions,
                                       Core::ICommand* changed, Core::ICommand* modified,
                                       Core::ICommand* inputEdited, Core::ICommand* outputEdited);
    bool ChooseSkinFile();
    // Inside a host's call (Platform/Kit/HostCall.h) the chain asks nobody: see
    // LoadSkinUnattended.
    bool LoadSkinWithFallback();
    void SetPresetSkin();
    void UseGlobalSkin();

    // For the host adapter, the settings dialogs and observers.
    bool IsUsingDefaultSkin() const { return m_UseDefaultSkin; }
    const char* GetSkinPath() const { return m_SkinPath.GetString(); }
    const char* GetDataFolder() const { return m_DataFolder.GetString(); }
    const CGUIConnections& GetConnections() const { return m_Connections; }
    SkinEngine::CGUISkinWindow& GetSkinWindow() { return m_SkinWindow; }
    GUI::CIsolationWidget& GetIsolationWidget() { return m_IsolationWidget; }
    CHistoryAction* GetUndoAction() const { return m_UndoAction; }
    CHistoryAction* GetRedoAction() const { return m_RedoAction; }
    CAsyncAction& GetMenuAction() { return m_MenuAction; }
    CAsyncAction& GetLoadPresetAction() { return m_LoadPresetAction; }
    CAction& GetSavePresetAction() { return m_SavePresetAction; }
    CAction& GetAboutAction() { return m_AboutAction; }
    CAction& GetManualAction() { return m_ManualAction; }
    CAction& GetWebsiteAction() { return m_WebsiteAction; }
    CAction& GetResetMIDIAction() { return m_ResetMIDIAction; }
    CAction& GetLegalAction() { return m_LegalAction; }
    // The skin actions, in the order a skin is offered them, each only when its connection
    // exists (the exposure filter is applied by LoadSkin).
    NamedActions GetSkinActions();

private:
    // The editor's own view, parent of the skin window's. While the skin window has no view
    // (no skin could be loaded) a right click on it, or a click with Control, runs the menu
    // command all the same, so that a user can always reach another skin; otherwise the skin
    // window answers them (the clicks it lets through reach this view too).
    class CEditorView : public GUI::CIsolationWidget, public GUI::CMouseTarget
    {
    public:
        explicit CEditorView(const SkinEngine::CGUISkinWindow& skin) : m_Skin(skin) {}
        void SetContextMenuCommand(Core::ICommand* command) { m_ContextMenuCommand = command; }
        GUI::IMouseTarget& GetMouseTarget() override { return *this; }
        void OnRightClick(const GUI::IMouseEvent& event) override;

    private:
        const SkinEngine::CGUISkinWindow& m_Skin;
        Core::ICommand* m_ContextMenuCommand = nullptr; // not owned
    };
    // A data folder path whose ownership passes to the editor.
    struct COwnedDataFolder
    {
        char* path;
    };
    // What every constructor does; takes the data folder path.
    explicit CAudioPluginSkinGUI(COwnedDataFolder dataFolder);
    // Runs body on the UI thread, under the lock unless locked is false (see Threads above).
    template <class F> void RunOnUIThread(F&& body, bool locked = true) const;
    void DoSetConnections(const IPluginGUIConnections* connections);
    bool DoOpen(void* parent);
    void DoClose();
    // The global skin file (empty when no global settings are connected).
    Core::CCharString GetGlobalSkinFile() const;
    Core::CCharString GetFactorySkinFile() const;
    // LoadSkin, telling why a skin failed (its file cannot be read, or the first error of its
    // report) when why is given.
    bool LoadSkinSaying(bool keepShown, Core::CCharString* why);
    // The chain inside a host's call, which nothing may hold up: the choice, else the global
    // skin, else the factory skin, else the skin shown before, with no alert, panel or report
    // inside the call. A choice that failed is one line in the host's log (LogToHost: the file
    // and why) and one alert shown after the call has returned; the choice stays as it was (the
    // state saves it again, and the next restore or opening tries it again), and the global
    // settings are not written.
    bool LoadSkinUnattended();
    // Alerts owned by the isolation widget's view.
    void ShowError(const char* text) const;
    void ShowInfo(const char* text) const;
    void RecordHistoryStep() const;
    // Before a command that records a step changes anything: the live state is taken as where
    // the step starts, and RecordHistoryStep rewrites the current step to it only when it
    // records one (see CGUISkinWindow's undo); a command that ends without recording abandons
    // the step.
    void BeginHistoryStep() const;
    void AbandonHistoryStep() const;
    // Ends a skin command's step: recorded when the skin choice differs from the given one,
    // abandoned otherwise.
    void FinishSkinStep(const Core::CCharString& previousPath, bool previousUseDefault);
    // An alert (error or information) with the given headline, owned by the skin window's view.
    void ShowMessage(const char* text, const char* title, bool error) const;
    // The alerts about the global settings: while the editor opens they wait until Open has let
    // go of the lock (their modal loop runs posted work that takes its own locks first), then
    // show in order; otherwise they show at once.
    void ShowSettingsError(const std::string& text, const char* title) const;
    void ShowWaitingSettingsErrors() const;
    // Hands a document or an address to the desktop's opener and goes on: the opener is
    // watched from the run loop while the editor is open. When it cannot be started, or ends
    // in failure (a status other than 0, a signal), an error alert headed by the menu item
    // names what it was (subject), why it was not opened (the reason the opener's end gives)
    // and where it lies (place introduces the location), so that it can be opened by hand. An
    // empty location is not offered.
    void OpenOrTell(const char* location, const char* item, const char* subject,
                    const char* place) const;
    // Stops watching the openers still running (the editor closes): their ends go untold.
    void StopWatchingOpeners() const;
    // The alert about a settings file that the global settings kept aside, once.
    void TellAboutUnreadableSettings() const;
    // Saves the global settings; when the file cannot be written, an error alert names it
    // (once a session: the settings keep the notice).
    void SaveGlobalSettings(IAudioPluginDefaultSettings& settings) const;

    bool m_UseDefaultSkin;
    Core::CCharString m_SkinPath;
    // The choice of the skin last loaded into the open editor (m_HasShownSkin false while the
    // editor is closed, or once that skin failed too): the chain's last resort.
    bool m_HasShownSkin = false;
    bool m_ShownUseDefault = true;
    Core::CCharString m_ShownSkinPath;
    Core::CCharString m_DataFolder;
    Core::TCommand<CAudioPluginSkinGUI> m_SizeSyncCommand;
    Core::TCommand<CAudioPluginSkinGUI> m_SizeNotifyCommand;
    Core::CEventProvider m_SizeChangedEvent;
    Core::CEventProvider m_NotificationEvent;
    Core::TConstCommand<Core::INotify> m_NotificationRelay;
    // Shared with every post; killed first by the destructor.
    System::LivenessTokenPtr m_Liveness;
    SkinEngine::CGUISkinWindow m_SkinWindow;
    CEditorView m_IsolationWidget;
    CGUIConnections m_Connections;
    CAsyncAction m_MenuAction;
    // The menu from the editor's own view, posted to its thread (the skin window may have none).
    CAsyncAction m_ViewMenuAction;
    CAsyncAction m_LoadPresetAction;
    CAction m_SavePresetAction;
    CAction m_AboutAction;
    CAction m_ManualAction;
    CAction m_WebsiteAction;
    CAction m_ResetMIDIAction;
    CAction m_LegalAction;
    Core::TCommand<CAudioPluginSkinGUI> m_ClearMIDIInputDefaultCommand;
    Core::TCommand<CAudioPluginSkinGUI> m_ClearMIDIOutputDefaultCommand;
    CHistoryAction* m_UndoAction; // owned
    CHistoryAction* m_RedoAction; // owned
    mutable System::CCriticalSection m_Lock;
    mutable bool m_Opening = false;
    mutable std::vector<std::pair<std::string, std::string>> m_WaitingSettingsErrors;
    Serialization::CMemDataObject m_PresetDialogState;
    Serialization::CMemDataObject m_GlobalDialogState;
    // The openers started from the menu and still running, each with its number.
    mutable std::vector<std::pair<unsigned, std::unique_ptr<GUI::Platform::IOpenerWatch>>>
        m_OpenerWatches;
    mutable unsigned m_LastOpenerWatch = 0;
};

} // namespace Plugin
} // namespace Audio
} // namespace Zephal
