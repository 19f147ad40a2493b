#pragma once
// CGUISkinWindow: the native widget that hosts one skin. The editor owns one for its whole life:
// it fills the define table, pre-parses a skin file (PreParseSkin answers the model's exposure
// filter), then creates the native view with CreateSkin; creating the view loads the skin.
//
// Load (OnCreate): opacity 1 (stored only); the default creation handling (a refusal skips the
// load); auto focus off; "model_thread" (the hand-over queue's refresh time) is published to
// the skin model; the factory parses; without error messages (those of collection items aside:
// the report shows them and the skin keeps its items) and with a successful parse, the shared
// resource cache is purged and the saved state applied (before the report, so that it tells
// what of the state the skin refused). The report, when asked: a skin that is refused says so
// at once; the report of one that is kept (its warnings, what of the saved state it refused) is
// posted to the UI thread and shown once the run loop comes round, so after the view stands in
// its window, and only while that skin is still loaded (a later load's report replaces one not
// shown yet). An answer to it never decides the load. A window left at a zero width or height
// gets 20 x 20. Without error messages and with a successful parse: the
// model's change and history events heard, the log cleared, the hand-over queue started, the
// model thread enabled for refresh priority 1 or 2, and the window is loaded (loaded event).
// Otherwise the log is cleared and the answer is false (the partial skin stays until the view
// goes). Parser and handler state are reset after every attempt. GetLastReport keeps the log as
// it was just before each clear.
//
// State: Serialize writes "version" 2 and "state" (the saved state, refreshed from the model
// first while a skin is loaded and its view exists). DeSerialize reads the older flat layout
// for a version up to 1 (or none); a version 2 document without readable "state" empties the
// saved state. The state is applied to the model at once without recording an undo step;
// while a skin is loaded, errors of applying it (a stored count the skin cannot build) are
// shown as a report when asked.
// A failed load is never captured: its model holds defaults, not the user's values.
// HoldSavedState(true) keeps the saved state as it stands until HoldSavedState(false): neither
// Serialize nor the view's destruction captures the model over it, while DeSerialize still
// replaces it (and applies it to the skin shown). The editor holds it while a skin stands in for
// the one the state belongs to, whose settings the stand-in's model cannot keep.
//
// Reports of items made later: the errors and warnings of collection items built after the load
// (a count that changes while the skin runs) come to ReportItemMessages. Each distinct message
// is shown once per load (one shown in the load's report counts as shown); messages that differ
// only in item indices ("c[3].x: ..." and "c[7].x: ...", the same error of every item of c) are
// one message, shown as the first such one came. Every message, shown or repeated, goes to the
// item log (GetItemLog), which each load starts empty and which keeps a load's first 1,024
// messages and a note that more were dropped (a count following the audio remakes its items
// all session long). The report is
// posted to the UI thread, not shown inside the count change, so that the timer whose callout
// changed the count goes on feeding the skin while the report waits for its answer (its modal
// loop runs the timers). Alerts never stack: while a report of this window is open, new
// messages wait and are shown in one report once it is answered. Nothing is shown when the
// report is off (SetShowReport(false)); the log still keeps them.
//
// Undo: the skin data merges the edit gestures of every control into one; at the end of a
// gesture during which a history-relevant value changed, the history manager records one step.
// What the gesture changed is judged against the live state it started from (taken at its
// start): a value the host (or a link, the audio) moved since the history's current step was
// recorded belongs to that step, and a gesture that puts such a value back where the step held
// it is still a step, whose undo returns to the host's value. Only a gesture that records a
// step rewrites the current step so; one that changes nothing leaves it as it was recorded.
//
// Opacity: SetOpacity stores the value and, when the window has a host window, sets that
// window's alpha to (220 x opacity + 35.5) / 255 in single precision (never fully
// transparent) and fires the opacity event when the value changed. GetOpacity answers 1 for an
// opaque host window.
//
// Context click: a right click, or a left click with Control (which the native widget takes as
// a right one), runs the context-menu command.
//
// View destruction (OnDestroy) captures the model state (when loaded) and unloads the skin,
// its background drawer included; the destructor unloads too. The window itself stays usable
// for the next CreateSkin.
//
// Ownership: the background drawer is owned; the history manager and the context-menu
// command are not.
//
// Threads: the UI thread, except OnModelChanged, which the model may run on any thread: it
// posts FireNotification to the UI thread through the window's thread invoker, and only while
// the view exists (an atomic flag). The posted command holds the window's liveness token, which
// the destructor kills, so a notification still queued when the window goes does nothing.

#include "Zephal/CoreUtilities/MemMessageLog.h"
#include "Zephal/GUI/MouseTarget.h"
#include "Zephal/GUI/CustomWidget.h"
#include "Zephal/GUI/WidgetEventsTarget.h"
#include "Zephal/Serialization/HistoryManager.h"
#include "Zephal/Serialization/Serialize.h"
#include "Zephal/SkinEngine/SkinParser.h"
#include "Zephal/SkinEngine/UI/GUISkinData.h"
#include "Zephal/SkinEngine/UI/SkinUIFactory.h"
#include "Zephal/SkinEngine/UI/SkinWindow.h"
#include "Zephal/System/ThreadInvokerSerializer.h"
#include "Zephal/System/ThreadedTimer.h"
#include "Zephal/System/TimerSerializer.h"

#include <atomic>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Zephal
{
namespace SkinEngine
{

class CGUISkinWindow : public GUI::CCustomWidget,
                       public virtual ISkinWindow,
                       public virtual Serialization::ISerializable,
                       public GUI::CWidgetEventsTarget,
                       public GUI::CMouseTarget,
                       public ISkinItemReports
{
public:
    typedef std::vector<std::pair<int32_t, std::string>> Report;

    CGUISkinWindow();
    CGUISkinWindow(const CGUISkinWindow&) = delete;
    CGUISkinWindow& operator=(const CGUISkinWindow&) = delete;
    ~CGUISkinWindow() override;

    // Custom widget hooks.
    Graphics::I2DGraphics* GetDrawer() const override;
    GUI::IWidgetEventsTarget& GetEventsTarget() override { return *this; }
    GUI::IMouseTarget& GetMouseTarget() override { return *this; }
    void SetSize(const Core::C2DSize& size) override;

    // ISerializable
    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

    // ISkinWindow
    void SetSkinAuthor(const char* text) override { m_SkinAuthor = text ? text : ""; }
    void SetSkinComment(const char* text) override { m_SkinComment = text ? text : ""; }
    void SetSkinName(const char* text) override { m_SkinName = text ? text : ""; }
    void SetSkinLanguageVersion(const char* text) override
    {
        m_SkinLanguageVersion = text ? text : "";
    }
    void SetSkinEngineVersion(const char* text) override { m_SkinEngineVersion = text ? text : ""; }
    const char* GetSkinAuthor() const { return m_SkinAuthor.GetString(); }
    const char* GetSkinComment() const { return m_SkinComment.GetString(); }
    const char* GetSkinName() const { return m_SkinName.GetString(); }
    const char* GetSkinLanguageVersion() const { return m_SkinLanguageVersion.GetString(); }
    const char* GetSkinEngineVersion() const { return m_SkinEngineVersion.GetString(); }
    void SetRefreshPriority(int priority) override;
    ISkinUI& GetSkinUI() override { return m_SkinData; }
    void SetShowInfo(bool show) override { m_ShowInfo = show; }
    void SetShowWarnings(bool show) override { m_ShowWarnings = show; }
    void SetShowReport(bool show) { m_ShowReport = show; }
    bool IsShowingReport() const { return m_ShowReport; }
    void SetBackgroundGraphics(Graphics::C2DGraphicsBase* graphics) override;
    void SetOpacity(float opacity) override;
    float GetOpacity() const override;
    Core::IEventProvider& GetOpacityEvents() { return m_OpacityEvent; }
    bool IsLoaded() const override { return m_Loaded; }
    Core::IEventProvider& GetLoadedEvents() override { return m_LoadedEvent; }

    // IWidgetEventsTarget
    bool OnCreate(const GUI::IWindowCreateEvent& event) override;
    void OnDestroy(const GUI::IEvent& event) override;
    void OnSystemEvent(const GUI::IEvent& event) override;
    // IMouseTarget
    void OnRightClick(const GUI::IMouseEvent& event) override;

    // For the editor.
    bool CreateSkin(GUI::IWidget& parent, const char* path, bool show);
    ISkinModelExposure* PreParseSkin(const char* path);
    Core::IEventProvider& GetNotificationEvents() { return m_NotificationEvent; }
    void ReapplyOpacity() { SetOpacity(m_Opacity); }
    void UnloadSkin();
    void SetHistoryManager(Serialization::IHistoryManager* manager) { m_HistoryManager = manager; }
    void SetContextMenuCommand(Core::ICommand* command) { m_ContextMenuCommand = command; }
    Containers::CNamedAttributes& GetSkinDefines() { return m_Factory.GetSkinDefines(); }
    const char* GetSkinFile() const { return m_SkinFile.GetString(); }

    // Command handlers (also wired by the editor to the plug-in model's events).
    void OnModelChanged();
    void FireNotification();
    void OnModelModified() { m_EditModified = true; }
    void OnEditBegin();
    void OnEditEnd();
    Core::ICommand& GetModelChangedCommand() { return m_ModelChangedCommand; }
    Core::ICommand& GetModelModifiedCommand() { return m_ModelModifiedCommand; }

    // ISkinItemReports
    void ReportItemMessages(const CoreUtilities::CMemMessageLog& log) override;
    // Shows what items made later left waiting (posted by ReportItemMessages).
    void ShowWaitingItemMessages();
    // Shows the report of the load the window kept (posted by OnCreate), while that skin is
    // still loaded.
    void ShowWaitingLoadReport();

    // For observers (tests, diagnostics): the messages (type, text) of the last pass, as they
    // were just before the log was cleared.
    const Report& GetLastReport() const { return m_LastReport; }
    // The messages of items made later in this load, repeats included, up to its bound.
    const CoreUtilities::CMemMessageLog& GetItemLog() const { return m_ItemLog; }
    CGUISkinData& GetSkinData() { return m_SkinData; }
    CSkinUIFactory& GetFactory() { return m_Factory; }
    // The parser of every load (tests hand it a budget of lower limits).
    CSkinParser& GetParser() { return m_Parser; }
    System::CThreadedTimer& GetModelThread() { return m_ModelThread; }
    System::CTimerSerializer& GetTimerSerializer() { return m_TimerSerializer; }
    System::CThreadInvokerSerializer& GetHandOverQueue() { return m_HandOverQueue; }
    const CSkinModel::CState& GetSavedState() const { return m_SavedState; }
    // See State above.
    void HoldSavedState(bool hold) { m_HoldSavedState = hold; }
    bool IsHoldingSavedState() const { return m_HoldSavedState; }

private:
    void ClearLog();
    // Shows the log as a report unless one of this window is open; then shows what items made
    // later left waiting meanwhile. False when the window went during a report.
    bool ShowReport(CoreUtilities::CMemMessageLog& log);
    // Keeps a copy of the log as the load's report and posts it to the UI thread.
    void PostLoadReport();
    // A new load: no item message shown or logged yet, but those of the load's own report.
    void BeginItemReports();
    // Adds to the item log while it has room; the first message past it leaves a note.
    void LogItemMessage(int32_t type, const char* text, uint32_t level);
    // Copies the live model values into the saved state while a loaded skin has its view and
    // the saved state is not held.
    void CaptureIfLoaded() const;

    CoreUtilities::CMemMessageLog m_Log;
    Graphics::C2DGraphicsBase* m_Background; // owned
    Core::TCommand<CGUISkinWindow> m_ModelChangedCommand;
    Core::TCommand<CGUISkinWindow> m_ModelModifiedCommand;
    Core::TCommand<CGUISkinWindow> m_EditBeginCommand;
    Core::TCommand<CGUISkinWindow> m_EditEndCommand;
    bool m_EditModified;
    Core::CCharString m_SkinAuthor;
    Core::CCharString m_SkinName;
    Core::CCharString m_SkinComment;
    Core::CCharString m_SkinLanguageVersion;
    Core::CCharString m_SkinEngineVersion;
    Core::CCharString m_SkinFile;
    bool m_ShowWarnings;
    bool m_ShowInfo;
    bool m_ShowReport;
    bool m_Loaded;
    Core::CEventProvider m_LoadedEvent;
    Core::CEventProvider m_NotificationEvent;
    Core::CEventProvider m_OpacityEvent;
    System::CThreadedTimer m_ModelThread;
    System::CTimerSerializer m_TimerSerializer;
    System::CThreadInvokerSerializer m_HandOverQueue;
    CGUISkinData m_SkinData;
    CSkinParser m_Parser;
    CSkinUIFactory m_Factory;
    float m_Opacity;
    Serialization::IHistoryManager* m_HistoryManager; // not owned
    Core::ICommand* m_ContextMenuCommand;             // not owned
    mutable CSkinModel::CState m_SavedState;
    bool m_HoldSavedState = false;
    Report m_LastReport;
    // Whether the native view exists, for OnModelChanged on other threads.
    std::atomic<bool> m_ViewExists;
    System::LivenessTokenPtr m_Liveness;
    // Reports of items made later (see the contract).
    CoreUtilities::CMemMessageLog m_ItemLog;
    CoreUtilities::CMemMessageLog m_WaitingItemMessages;
    std::unordered_set<std::string> m_ShownItemMessages;
    bool m_ItemLogFull = false;
    bool m_ReportOpen = false;
    bool m_ReportPosted = false;
    // The report of the load kept, waiting for the run loop (see the contract).
    CoreUtilities::CMemMessageLog m_WaitingLoadReport;
    bool m_LoadReportPosted = false;
};

} // namespace SkinEngine
} // namespace Zephal
