#include "Zephal/Audio/Plugin/AudioPluginSkinGUI.h"

#include "Zephal/Audio/Plugin/AudioPluginDllFilePaths.h"
#include "Zephal/Audio/Plugin/AudioPluginModel.h"
#include "Zephal/DataModel/GUIWidgets/GUISysParamFineEditDialog.h"
#include "Zephal/GUI/PlatformServices.h"
#include "Zephal/SkinEngine/PluginSkinObjects.h"
#include "Zephal/System/FilePath.h"

#include <utility>

namespace Zephal
{
namespace Audio
{
namespace Plugin
{

namespace
{

// The editor's size when no skin could be loaded: what the skin window gives a skin of no size.
const Core::C2DSize kNoSkinSize(20, 20);

// A posted run of a command that does nothing once the editor has gone.
class CEditorPost : public virtual Core::ICommand
{
public:
    CEditorPost(System::LivenessTokenPtr token, Core::ICommand* command)
        : m_Token(std::move(token)), m_Command(command)
    {
    }
    void Execute() override
    {
        Core::ICommand* command = m_Command;
        m_Token->RunIfAlive([command] { command->Execute(); });
    }

private:
    System::LivenessTokenPtr m_Token;
    Core::ICommand* m_Command;
};

// A body handed to a waiting Invoke: it lives on the caller's stack.
template <class F> class CBodyCommand : public virtual Core::ICommand
{
public:
    explicit CBodyCommand(F& body) : m_Body(body) {}
    void Execute() override { m_Body(); }

private:
    F& m_Body;
};

// The module's data folder, owned by the caller.
char* ModuleDataFolder()
{
    char* folder = nullptr;
    GetDataFolderPath(folder);
    return folder;
}

// A copy of folder owned by the caller (null stays null).
char* CopyOfFolder(const char* folder)
{
    if (folder == nullptr)
    {
        return nullptr;
    }
    Core::CCharString copy(folder);
    return copy.Detach();
}

// A skin file the default settings give (empty without settings).
Core::CCharString SkinFileOf(const IAudioPluginDefaultSettings* settings,
                             void (IAudioPluginDefaultSettings::*getter)(char*&) const)
{
    Core::CCharString text;
    if (settings != nullptr)
    {
        char* path = nullptr;
        (settings->*getter)(path);
        text.Attach(path);
    }
    return text;
}

} // namespace

CAudioPluginSkinGUI::CAudioPluginSkinGUI()
    : CAudioPluginSkinGUI(COwnedDataFolder{ModuleDataFolder()})
{
}

CAudioPluginSkinGUI::CAudioPluginSkinGUI(const char* dataFolder)
    : CAudioPluginSkinGUI(COwnedDataFolder{CopyOfFolder(dataFolder)})
{
}

CAudioPluginSkinGUI::CAudioPluginSkinGUI(COwnedDataFolder dataFolder)
    : m_UseDefaultSkin(true),
      m_SizeSyncCommand(this, &CAudioPluginSkinGUI::OnSkinWindowSizeChanged),
      m_SizeNotifyCommand(this, &CAudioPluginSkinGUI::NotifySizeChanged),
      m_NotificationRelay(&m_NotificationEvent, &Core::INotify::Notify),
      m_Liveness(std::make_shared<System::CLivenessToken>()), m_IsolationWidget(m_SkinWindow),
      m_MenuAction(&m_SkinWindow.GetThreadInvoker(), this, &CAudioPluginSkinGUI::OpenMenu, nullptr,
                   nullptr, m_Liveness),
      m_ViewMenuAction(&m_IsolationWidget.GetThreadInvoker(), this, &CAudioPluginSkinGUI::OpenMenu,
                       nullptr, nullptr, m_Liveness),
      m_LoadPresetAction(&m_SkinWindow.GetThreadInvoker(), this, &CAudioPluginSkinGUI::LoadPreset,
                         nullptr, nullptr, m_Liveness),
      m_SavePresetAction(this, &CAudioPluginSkinGUI::SavePreset),
      m_AboutAction(this, &CAudioPluginSkinGUI::DisplayAbout),
      m_ManualAction(this, &CAudioPluginSkinGUI::OpenManual),
      m_WebsiteAction(this, &CAudioPluginSkinGUI::OpenWebsite),
      m_ResetMIDIAction(this, &CAudioPluginSkinGUI::ResetPresetMIDISettings),
      m_LegalAction(this, &CAudioPluginSkinGUI::OpenLegalInformation),
      m_ClearMIDIInputDefaultCommand(this, &CAudioPluginSkinGUI::ClearMIDIInputDefault),
      m_ClearMIDIOutputDefaultCommand(this, &CAudioPluginSkinGUI::ClearMIDIOutputDefault),
      m_UndoAction(nullptr), m_RedoAction(nullptr)
{
    m_DataFolder.Attach(dataFolder.path);
    m_SkinWindow.GetNotificationEvents().AddListener(m_NotificationRelay);
    m_SkinWindow.SetContextMenuCommand(&m_MenuAction);
    m_IsolationWidget.SetContextMenuCommand(&m_ViewMenuAction);
    m_LoadPresetAction.GetInfo().SetName("Load Preset...");
    m_SavePresetAction.GetInfo().SetName("Save Preset...");
    m_ManualAction.GetInfo().SetName("User Manual");
    m_WebsiteAction.GetInfo().SetName("Check for Updates");
    m_LegalAction.GetInfo().SetName("Legal Information");
    m_AboutAction.GetInfo().SetName("About");
}

CAudioPluginSkinGUI::~CAudioPluginSkinGUI()
{
    // Posts still queued (size notification, actions) find the editor gone.
    m_Liveness->Kill();
    RunOnUIThread(
        [this]
        {
            m_SkinWindow.GetNotificationEvents().RemoveListener(&m_NotificationRelay);
            m_SkinWindow.GetSizeEvents().RemoveListener(&m_SizeSyncCommand);
            StopWatchingOpeners();
            m_IsolationWidget.DestroySystemObject();
            DoSetConnections(nullptr);
        });
    m_SkinWindow.SetContextMenuCommand(nullptr);
    m_IsolationWidget.SetContextMenuCommand(nullptr);
}

void CAudioPluginSkinGUI::CEditorView::OnRightClick(const GUI::IMouseEvent& event)
{
    (void)event;
    if (m_ContextMenuCommand && !m_Skin.IsCreated())
        m_ContextMenuCommand->Execute();
}

template <class F> void CAudioPluginSkinGUI::RunOnUIThread(F&& body, bool withLock) const
{
    auto locked = [this, &body, withLock]
    {
        if (!withLock)
        {
            body();
            return;
        }
        Core::CAutoLock lock(m_Lock);
        body();
    };
    CBodyCommand<decltype(locked)> command(locked);
    CAudioPluginSkinGUI* self = const_cast<CAudioPluginSkinGUI*>(this);
    // On the UI thread a waiting Invoke runs the command at once; on another thread it waits
    // for the UI thread. An invoker without a target (no view) answers false at once.
    if (self->m_SkinWindow.GetThreadInvoker().Invoke(&command, 0))
        return;
    if (self->m_IsolationWidget.GetThreadInvoker().Invoke(&command, 0))
        return;
    locked();
}

// --- Connections ------------------------------------------------------------------------------

void CAudioPluginSkinGUI::SetConnections(const IPluginGUIConnections* connections)
{
    RunOnUIThread([this, connections] { DoSetConnections(connections); });
}

void CAudioPluginSkinGUI::DoSetConnections(const IPluginGUIConnections* connections)
{
    if (IAudioPluginModel* model = m_Connections.GetPluginModel())
    {
        model->GetModelChangedEvent().RemoveListener(&m_SkinWindow.GetModelChangedCommand());
        model->GetModelNotifyEvent().RemoveListener(&m_SkinWindow.GetModelModifiedCommand());
    }
    m_SkinWindow.GetSizeEvents().RemoveListener(&m_SizeSyncCommand);
    m_IsolationWidget.DestroySystemObject();
    m_SkinWindow.DestroySystemObject();
    m_HasShownSkin = false;
    // The choice starts again from the global skin: no choice is waiting for its file.
    m_SkinWindow.HoldSavedState(false);
    delete m_RedoAction;
    m_RedoAction = nullptr;
    delete m_UndoAction;
    m_UndoAction = nullptr;

    if (connections == nullptr)
    {
        m_Connections.Clear();
        m_SkinWindow.SetHistoryManager(nullptr);
        return;
    }
    m_Connections.CopyFrom(*connections);
    Serialization::IHistoryManager* history = m_Connections.GetHistory();
    m_SkinWindow.SetHistoryManager(history);
    if (IAudioPluginModel* model = m_Connections.GetPluginModel())
    {
        model->GetModelChangedEvent().AddListener(m_SkinWindow.GetModelChangedCommand());
        model->GetModelNotifyEvent().AddListener(m_SkinWindow.GetModelModifiedCommand());
    }
    if (history != nullptr)
    {
        // Posted to the editor's own view, not to the skin's: that one is gone while no skin
        // could be loaded, and an undo that is offered must still act then.
        m_UndoAction = new CHistoryAction(
            &m_IsolationWidget.GetThreadInvoker(), history, &Serialization::IHistoryManager::Undo,
            &Serialization::IHistoryManager::CanUndo,
            &Serialization::IHistoryManager::GetCanUndoChangedEvent, m_Liveness);
        m_UndoAction->GetInfo().SetName("Undo");
        m_RedoAction = new CHistoryAction(
            &m_IsolationWidget.GetThreadInvoker(), history, &Serialization::IHistoryManager::Redo,
            &Serialization::IHistoryManager::CanRedo,
            &Serialization::IHistoryManager::GetCanRedoChangedEvent, m_Liveness);
        m_RedoAction->GetInfo().SetName("Redo");
    }
    if (m_Connections.GetDefaultSettings() != nullptr)
        m_SkinPath = GetGlobalSkinFile();
}

// --- Opening and closing ----------------------------------------------------------------------

bool CAudioPluginSkinGUI::Open(void* parent)
{
    bool answer = false;
    RunOnUIThread(
        [this, parent, &answer]
        {
            m_Opening = true;
            answer = DoOpen(parent);
            m_Opening = false;
        });
    RunOnUIThread([this] { ShowWaitingSettingsErrors(); }, false);
    return answer;
}

bool CAudioPluginSkinGUI::DoOpen(void* parent)
{
    if (parent == nullptr)
        return false;
    if (m_IsolationWidget.IsCreated() && m_SkinWindow.IsCreated())
    {
        GUI::Platform::SetViewParent(m_IsolationWidget.GetSystemHandle(), parent);
        m_IsolationWidget.SetSize(m_SkinWindow.GetSize());
        m_SkinWindow.ReapplyOpacity();
        return true;
    }
    m_IsolationWidget.SetPosition(Core::C2DPoint(0, 0));
    m_IsolationWidget.Show(false);
    // A view that cannot be made is no open editor.
    if (!m_IsolationWidget.CreateInSystemView(parent))
        return false;
    // The parameter widgets' fine-edit panels need the native layer, which exists from here.
    DataModel::GUIWidgets::CGUISysParamFineEditDialog::InstallFactory();
    m_SkinWindow.GetSizeEvents().RemoveListener(&m_SizeSyncCommand);
    m_SkinWindow.GetSizeEvents().AddListener(m_SizeSyncCommand);
    // Without a skin the editor keeps a size a host can show (the one the skin window gives a
    // skin of no size), and its own view opens the menu.
    if (!LoadSkinWithFallback() && !m_SkinWindow.IsCreated())
        m_IsolationWidget.SetSize(kNoSkinSize);
    else
        m_IsolationWidget.SetSize(m_SkinWindow.GetSize());
    m_IsolationWidget.BringToFront();
    TellAboutUnreadableSettings();
    if (Serialization::IHistoryManager* history = m_Connections.GetHistory())
        history->UpdateCurrentState();
    return true;
}

void CAudioPluginSkinGUI::Close()
{
    RunOnUIThread([this] { DoClose(); });
}

void CAudioPluginSkinGUI::DoClose()
{
    StopWatchingOpeners();
    m_SkinWindow.GetSizeEvents().RemoveListener(&m_SizeSyncCommand);
    m_IsolationWidget.DestroySystemObject();
    // The skin window's view went with its parent's; make sure it is gone (state captured,
    // skin unloaded) even if the native layer kept it.
    m_SkinWindow.DestroySystemObject();
    m_HasShownSkin = false;
}

void CAudioPluginSkinGUI::Show(bool show)
{
    RunOnUIThread(
        [this, show]
        {
            // Without a skin window the editor is its own view.
            const bool shown =
                m_SkinWindow.IsCreated() ? m_SkinWindow.IsVisible() : m_IsolationWidget.IsVisible();
            if (show != shown)
                m_IsolationWidget.Show(show);
        });
}

void CAudioPluginSkinGUI::SetBounds(int left, int top, int right, int bottom)
{
    RunOnUIThread(
        [this, left, top, right, bottom]
        {
            const Core::C2DSize size(right - left, bottom - top);
            m_IsolationWidget.SetPosition(Core::C2DPoint(left, top));
            m_IsolationWidget.SetSize(size);
            m_SkinWindow.SetSize(size);
        });
}

void CAudioPluginSkinGUI::Redraw()
{
    RunOnUIThread([this] { m_IsolationWidget.RedrawNow(m_IsolationWidget.GetClientRect(), true); });
}

Core::C2DSize CAudioPluginSkinGUI::GetSize() const
{
    Core::C2DSize size;
    // Without a skin window the editor is its own view (see DoOpen).
    RunOnUIThread(
        [this, &size]
        {
            size = m_SkinWindow.IsCreated() || !m_IsolationWidget.IsCreated()
                       ? m_SkinWindow.GetSize()
                       : m_IsolationWidget.GetSize();
        });
    return size;
}

void* CAudioPluginSkinGUI::GetSystemHandle() const
{
    void* handle = nullptr;
    RunOnUIThread([this, &handle] { handle = m_IsolationWidget.GetSystemHandle(); });
    return handle;
}

float CAudioPluginSkinGUI::GetOpacity() const
{
    float opacity = 1.0f;
    RunOnUIThread([this, &opacity] { opacity = m_SkinWindow.GetOpacity(); });
    return opacity;
}

Core::IEventProvider& CAudioPluginSkinGUI::GetOpacityChangedEvents()
{
    return m_SkinWindow.GetOpacityEvents();
}

// --- Size synchronisation ---------------------------------------------------------------------

void CAudioPluginSkinGUI::OnSkinWindowSizeChanged()
{
    if (!m_SkinWindow.IsCreated())
        return;
    m_IsolationWidget.SetSize(m_SkinWindow.GetSize());
    // The host hears of the new size after the current event has been handled.
    m_SkinWindow.GetThreadInvoker().InvokeAsync(new CEditorPost(m_Liveness, &m_SizeNotifyCommand),
                                                1);
}

void CAudioPluginSkinGUI::NotifySizeChanged()
{
    m_SizeChangedEvent.Notify();
}

void CAudioPluginSkinGUI::ClearMIDIInputDefault()
{
    if (CDefaultFlag* flag = m_Connections.GetMIDIInputDefault())
        flag->SetValue(false);
}

void CAudioPluginSkinGUI::ClearMIDIOutputDefault()
{
    if (CDefaultFlag* flag = m_Connections.GetMIDIOutputDefault())
        flag->SetValue(false);
}

// --- State ------------------------------------------------------------------------------------

bool CAudioPluginSkinGUI::Serialize(Serialization::IWriteDataStream& stream) const
{
    RunOnUIThread([this, &stream] { SerializeState(stream); });
    return true;
}

bool CAudioPluginSkinGUI::Deserialize(const Serialization::IReadDataStream& stream)
{
    RunOnUIThread([this, &stream] { DeserializeState(stream); });
    return true;
}

void CAudioPluginSkinGUI::SerializeState(Serialization::IWriteDataStream& stream) const
{
    stream.WriteBool("useDefault", m_UseDefaultSkin);
    if (!m_UseDefaultSkin)
    {
        System::CFilePath path(m_SkinPath.GetString());
        path.MakeRelativeTo(m_DataFolder.GetString());
        stream.WriteString("skinFile", path.GetString());
    }
    m_SkinWindow.Serialize(stream);
}

void CAudioPluginSkinGUI::DeserializeState(const Serialization::IReadDataStream& stream)
{
    const Core::CCharString previousPath(m_SkinPath);
    const bool previousUseDefault = m_UseDefaultSkin;
    bool useDefault = m_UseDefaultSkin;
    const bool read = stream.ReadBool("useDefault", useDefault);
    m_UseDefaultSkin = useDefault;
    if (m_UseDefaultSkin)
    {
        if (m_Connections.GetDefaultSettings() != nullptr)
            m_SkinPath = GetGlobalSkinFile();
    }
    else if (read)
    {
        char* text = nullptr;
        if (stream.ReadString("skinFile", text) && text != nullptr)
        {
            System::CFilePath path;
            path.Attach(text);
            path.MakeAbsolute(m_DataFolder.GetString());
            m_SkinPath = path.GetString();
        }
        else
        {
            delete[] text;
        }
    }
    // While the editor is open a changed skin choice is loaded at once, through the fallbacks of
    // the opening: a preset (or the host's state) naming a skin that cannot be loaded shows the
    // global skin with the alerts, never an empty editor, and the editor's state is then the
    // skin shown, so that the load's undo step and its redo hold what the user saw. An editor
    // left without any skin tries again when a restored state chooses another one (an undo).
    // A skin shown in place of the choice (its file could not be read when a host restored the
    // state) is tried again when the choice comes again.
    const bool changed = m_UseDefaultSkin != previousUseDefault || !(m_SkinPath == previousPath);
    const bool standIn = m_HasShownSkin && (m_ShownUseDefault != m_UseDefaultSkin ||
                                            !(m_ShownSkinPath == m_SkinPath));
    if (m_IsolationWidget.IsCreated() && (changed || standIn))
        LoadSkinWithFallback();
    m_SkinWindow.DeSerialize(stream);
}

// --- Helpers ----------------------------------------------------------------------------------

Core::CCharString CAudioPluginSkinGUI::GetGlobalSkinFile() const
{
    return SkinFileOf(m_Connections.GetDefaultSettings(),
                      &IAudioPluginDefaultSettings::GetSkinFile);
}

Core::CCharString CAudioPluginSkinGUI::GetFactorySkinFile() const
{
    return SkinFileOf(m_Connections.GetDefaultSettings(),
                      &IAudioPluginDefaultSettings::GetFactorySkinFile);
}

void CAudioPluginSkinGUI::ShowError(const char* text) const
{
    GUI::Platform::ShowErrorMessage(m_IsolationWidget.GetParentSystemWindow(), text, "Error");
}

void CAudioPluginSkinGUI::ShowInfo(const char* text) const
{
    GUI::Platform::ShowInfoMessage(m_IsolationWidget.GetParentSystemWindow(), text, "Information");
}

void CAudioPluginSkinGUI::RecordHistoryStep() const
{
    if (Serialization::IHistoryManager* history = m_Connections.GetHistory())
        history->PushState();
}

void CAudioPluginSkinGUI::BeginHistoryStep() const
{
    if (Serialization::IHistoryManager* history = m_Connections.GetHistory())
        history->BeginStep();
}

void CAudioPluginSkinGUI::AbandonHistoryStep() const
{
    if (Serialization::IHistoryManager* history = m_Connections.GetHistory())
        history->AbandonStep();
}

} // namespace Plugin
} // namespace Audio
} // namespace Zephal
