#include "Zephal/SkinEngine/UI/GUISkinWindow.h"

#include "Zephal/Core/Limits.h"
#include "Zephal/GUI/NativeOperations.h"
#include "Zephal/GUI/ResourcesManager.h"
#include "Zephal/Runtime/ClassIds.h"
#include "Zephal/Runtime/DynamicObject.h"

#include <algorithm>

namespace Zephal
{
namespace SkinEngine
{

namespace
{
// The message types of the log.
constexpr int32_t kErrorType = Core::IMessageLog::kError;
// Refresh period of the hand-over queue unless the skin sets "model_thread_refresh_time".
constexpr int kHandOverPeriodMs = 50;
// Single-precision 1/255 of the host window's alpha.
constexpr float kAlphaStep = 0.0039215689f;
// The messages the item log keeps in one load: a count that follows the audio makes and
// unmakes items for the whole session, each time with the same messages.
constexpr int kMaxItemLogMessages = 1024;

// What makes messages of items the same error: the text with every item index left out, so
// that "c[3].x: ..." and "c[7].x: ..." are one error of the collection c.
std::string ItemMessageKey(const char* text)
{
    std::string key;
    for (const char* at = text; *at != '\0'; ++at)
    {
        key += *at;
        if (*at != '[')
            continue;
        const char* digits = at + 1;
        while (*digits >= '0' && *digits <= '9')
            ++digits;
        if (digits > at + 1 && *digits == ']')
            at = digits - 1; // the "]" comes next
    }
    return key;
}

// A notification posted to the UI thread: runs only while the window lives.
class CNotificationCommand : public virtual Core::ICommand
{
public:
    CNotificationCommand(CGUISkinWindow* window, System::LivenessTokenPtr token)
        : m_Window(window), m_Token(std::move(token))
    {
    }
    void Execute() override
    {
        m_Token->RunIfAlive([this] { m_Window->FireNotification(); });
    }

private:
    CGUISkinWindow* m_Window;
    System::LivenessTokenPtr m_Token;
};

// A report posted to the UI thread (what items made later brought, or the report of a load the
// window kept): runs only while the window lives.
class CReportCommand : public virtual Core::ICommand
{
public:
    using Show = void (CGUISkinWindow::*)();
    CReportCommand(CGUISkinWindow* window, System::LivenessTokenPtr token, Show show)
        : m_Window(window), m_Token(std::move(token)), m_Show(show)
    {
    }
    void Execute() override
    {
        // Not run under the token's lock: the report is modal and the window may go meanwhile.
        if (m_Token->IsAlive())
            (m_Window->*m_Show)();
    }

private:
    CGUISkinWindow* m_Window;
    System::LivenessTokenPtr m_Token;
    Show m_Show;
};
} // namespace

CGUISkinWindow::CGUISkinWindow()
    : GUI::CWidgetEventsTarget(m_EventsTarget), GUI::CMouseTarget(&m_MouseTarget),
      m_Background(nullptr), m_ModelChangedCommand(this, &CGUISkinWindow::OnModelChanged),
      m_ModelModifiedCommand(this, &CGUISkinWindow::OnModelModified),
      m_EditBeginCommand(this, &CGUISkinWindow::OnEditBegin),
      m_EditEndCommand(this, &CGUISkinWindow::OnEditEnd), m_EditModified(false),
      m_ShowWarnings(true), m_ShowInfo(false), m_ShowReport(true), m_Loaded(false),
      m_ModelThread(&GetThreadInvoker(), false), m_TimerSerializer(CWidgetBase::GetTimerProvider()),
      m_HandOverQueue(&GetThreadInvoker(), &m_TimerSerializer, kHandOverPeriodMs),
      m_SkinData(&m_TimerSerializer, &m_HandOverQueue, &m_Log), m_Parser(&m_Log),
      m_Factory(&m_Log, &m_Parser, *this, &GUI::CResourcesManager::GetInstance()), m_Opacity(1.0f),
      m_HistoryManager(nullptr), m_ContextMenuCommand(nullptr), m_ViewExists(false),
      m_Liveness(std::make_shared<System::CLivenessToken>())
{
    m_SkinData.GetBeginCaptureEvent().AddListener(m_EditBeginCommand);
    m_SkinData.GetEndCaptureEvent().AddListener(m_EditEndCommand);
    m_Factory.GetElementsHandler().SetItemReports(this);
}

CGUISkinWindow::~CGUISkinWindow()
{
    // Notifications still queued for the UI thread find the window gone.
    m_Liveness->Kill();
    m_ViewExists = false;
    m_SkinData.GetBeginCaptureEvent().RemoveListener(&m_EditBeginCommand);
    m_SkinData.GetEndCaptureEvent().RemoveListener(&m_EditEndCommand);
    UnloadSkin();
    delete m_Background;
    m_Background = nullptr;
    GUI::CResourcesManager::GetInstance().Reset(false);
}

Graphics::I2DGraphics* CGUISkinWindow::GetDrawer() const
{
    return m_Background;
}

void CGUISkinWindow::SetSize(const Core::C2DSize& size)
{
    // The editor is a window and a backing bitmap, whose edges are bounded, and hosts count its
    // size in 16 bits: a larger skin is shown in part.
    const int edge = Core::Limits::kMaxImageEdge;
    if (size.width > edge || size.height > edge)
    {
        Core::CCharString message;
        message.Format("The skin's size %d x %d is larger than a window can be: clamped to %d x %d",
                       size.width, size.height, std::min(size.width, edge),
                       std::min(size.height, edge));
        m_Log.AddMessage(Core::IMessageLog::kWarning, message.GetString(), 0);
        CWidget::SetSize(Core::C2DSize(std::min(size.width, edge), std::min(size.height, edge)));
    }
    else
    {
        CWidget::SetSize(size);
    }
    if (m_Background)
        m_Background->SetSize(GetSize());
}

void CGUISkinWindow::SetBackgroundGraphics(Graphics::C2DGraphicsBase* graphics)
{
    if (graphics == nullptr || graphics == m_Background)
        return;
    delete m_Background;
    m_Background = graphics;
    m_Background->SetSize(GetSize());
}

void CGUISkinWindow::SetRefreshPriority(int priority)
{
    if (priority == m_SkinData.GetRefreshPriority())
        return;
    m_SkinData.SetRefreshPriority(priority);
    if (priority == 1 || priority == 2)
        m_TimerSerializer.SetTimerProvider(&m_ModelThread);
    else
        m_TimerSerializer.SetTimerProvider(&CWidgetBase::GetTimerProvider());
}

void CGUISkinWindow::SetOpacity(float opacity)
{
    const float old = m_Opacity;
    m_Opacity = opacity;
    GUI::NativeWindowHandle window = GetParentSystemWindow();
    if (window == nullptr)
        return;
    const float alpha = (220.0f * m_Opacity + 35.5f) * kAlphaStep;
    GUI::NativeWindow::SetAlpha(window, alpha);
    if (opacity != old)
        m_OpacityEvent.Notify();
}

float CGUISkinWindow::GetOpacity() const
{
    GUI::NativeWindowHandle window = GetParentSystemWindow();
    if (window != nullptr && GUI::NativeWindow::IsOpaque(window))
        return 1.0f;
    return m_Opacity;
}

ISkinModelExposure* CGUISkinWindow::PreParseSkin(const char* path)
{
    // A load sees the files as they are now: a skin found missing by a load that failed before
    // its creation (which empties the cache) may be back since.
    m_Parser.ClearStringTable();
    const bool ok = m_Factory.PreParse(path);
    const int errors = m_Log.GetMessagesCount(kErrorType);
    if (m_ShowReport && !ShowReport(m_Log))
        return nullptr;
    ClearLog();
    if (errors == 0 && ok)
        return &m_SkinData.GetModel().GetExposure();
    return nullptr;
}

bool CGUISkinWindow::CreateSkin(GUI::IWidget& parent, const char* path, bool show)
{
    m_SkinFile = path ? path : "";
    Show(show);
    return CWidget::Create(parent);
}

bool CGUISkinWindow::OnCreate(const GUI::IWindowCreateEvent& event)
{
    m_Opacity = 1.0f;
    bool answer = GUI::CWidgetEventsTarget::OnCreate(event);
    SetAutoFocus(false);
    if (answer)
    {
        m_ViewExists = true;
        CSkinModel& model = m_SkinData.GetModel();

        // The hand-over queue's period, settable by the skin as "model_thread_refresh_time".
        Runtime::CDynamicObject* modelThread = new Runtime::CDynamicObject;
        modelThread->AddInterface(static_cast<Core::IRefreshTime*>(&m_HandOverQueue),
                                  Runtime::InterfaceIds::kIRefreshTime);
        model.GetAllObjects().Add("model_thread", modelThread, 1);

        const bool parsed = m_Factory.Parse(m_SkinFile.GetString());
        // Errors of collection items are reported but keep the skin.
        const int errors = m_Factory.GetSkinErrorsCount();
        // The saved state goes in before the report, which then also tells what of it the
        // skin could not take.
        if (errors == 0 && parsed)
        {
            GUI::CResourcesManager::GetInstance().Reset(false);
            model.ApplyState(m_SavedState);
        }
        BeginItemReports();
        // The report of a skin that is kept is shown once the view stands in its window, from
        // the run loop: shown from here, inside the view's creation, its modal loop would run
        // the user interface (and hold the host's) with no window to show. An answer never
        // decides the load. A refused skin is said at once: its report tells why, before what
        // the editor does about it.
        if (errors == 0 && parsed)
            PostLoadReport();
        else if (m_ShowReport && !ShowReport(m_Log))
            return false;
        const Core::C2DSize size = GetSize();
        if (size.width == 0 || size.height == 0)
            SetSize(Core::C2DSize(20, 20));

        if (errors == 0 && parsed)
        {
            model.GetPersistentObjectChangedEvent().AddListener(m_ModelChangedCommand);
            model.GetPersistentObjectNotifyEvent().AddListener(m_ModelModifiedCommand);
            ClearLog();
            m_HandOverQueue.Start();
            if (m_SkinData.GetRefreshPriority() != 0)
                m_ModelThread.Enable(true);
            m_Loaded = true;
            m_LoadedEvent.Notify();
        }
        else
        {
            ClearLog();
            answer = false;
        }
    }
    m_Parser.ResetElementHandlers();
    m_Parser.ClearStringTable();
    m_Factory.ResetHandlerState();
    return answer;
}

void CGUISkinWindow::OnDestroy(const GUI::IEvent& event)
{
    CaptureIfLoaded();
    m_ViewExists = false;
    GUI::CWidgetEventsTarget::OnDestroy(event);
    UnloadSkin();
}

void CGUISkinWindow::OnSystemEvent(const GUI::IEvent& event)
{
    GUI::CWidgetEventsTarget::OnSystemEvent(event);
    SetOpacity(m_Opacity);
}

void CGUISkinWindow::UnloadSkin()
{
    m_ModelThread.Enable(false);
    m_HandOverQueue.Stop();
    m_HandOverQueue.ClearQueue();
    CSkinModel& model = m_SkinData.GetModel();
    model.GetPersistentObjectChangedEvent().RemoveListener(&m_ModelChangedCommand);
    model.GetPersistentObjectNotifyEvent().RemoveListener(&m_ModelModifiedCommand);
    m_SkinData.Clear();
    m_HandOverQueue.ClearQueue();
    // The background came with the skin: a next skin with a light root paints its own and
    // leaves the window without drawing, as on a window that never held a skin.
    delete m_Background;
    m_Background = nullptr;
    if (m_Loaded)
    {
        m_Loaded = false;
        m_LoadedEvent.Notify();
    }
}

void CGUISkinWindow::CaptureIfLoaded() const
{
    if (m_Loaded && IsCreated() && !m_HoldSavedState)
        const_cast<CGUISkinData&>(m_SkinData).GetModel().CaptureState(m_SavedState);
}

bool CGUISkinWindow::Serialize(Serialization::IWriteDataStream& stream) const
{
    CaptureIfLoaded();
    const int version = 2;
    stream.WriteInt("version", version);
    stream.WriteObject("state", m_SavedState);
    return true;
}

bool CGUISkinWindow::DeSerialize(const Serialization::IReadDataStream& stream)
{
    int version = 0;
    const bool ok = stream.ReadInt("version", version);
    if (version <= 1)
        m_SavedState.DeSerialize(stream);
    else if (!stream.ReadObject("state", m_SavedState))
        m_SavedState.Clear();
    CSkinModel& model = m_SkinData.GetModel();
    Core::IEventProvider& history = model.GetPersistentObjectNotifyEvent();
    history.RemoveListener(&m_ModelModifiedCommand);
    model.ApplyState(m_SavedState);
    if (m_Loaded)
    {
        history.AddListener(m_ModelModifiedCommand);
        // What the loaded skin could not take of the state (a count it cannot build).
        if (m_Log.GetMessagesCount(kErrorType) > 0)
        {
            if (m_ShowReport && !ShowReport(m_Log))
                return ok;
            ClearLog();
        }
    }
    return ok;
}

void CGUISkinWindow::OnModelChanged()
{
    if (!m_ViewExists.load())
        return;
    GetThreadInvoker().InvokeAsync(new CNotificationCommand(this, m_Liveness), 1);
}

void CGUISkinWindow::FireNotification()
{
    m_NotificationEvent.Notify();
}

void CGUISkinWindow::OnEditBegin()
{
    m_EditModified = false;
    // The step the gesture makes is compared with the state it started from, not with the step
    // recorded last: when it records, the host's moves since then go into that step (they are
    // no step of their own), so the user's change is never taken for none, and undoing it
    // returns to them. A gesture that records nothing leaves that step as the user made it.
    if (m_HistoryManager)
        m_HistoryManager->BeginStep();
}

void CGUISkinWindow::OnEditEnd()
{
    const bool modified = m_EditModified;
    m_EditModified = false;
    if (!m_HistoryManager)
        return;
    if (modified)
        m_HistoryManager->PushState();
    else
        m_HistoryManager->AbandonStep();
}

void CGUISkinWindow::OnRightClick(const GUI::IMouseEvent& event)
{
    (void)event;
    if (m_ContextMenuCommand)
        m_ContextMenuCommand->Execute();
}

bool CGUISkinWindow::ShowReport(CoreUtilities::CMemMessageLog& log)
{
    // Alerts never stack: a report asked for from inside this window's open one waits for it.
    if (m_ReportOpen)
    {
        for (const CoreUtilities::CMemMessageLog::CEntry& entry : log)
            m_WaitingItemMessages.AddMessage(entry.type, entry.text.GetString(), entry.level);
        return true;
    }
    // The window may go while its report waits for an answer (the editor closed meanwhile).
    const System::LivenessTokenPtr token = m_Liveness;
    m_ReportOpen = true;
    CSkinParser::ShowReport(log, static_cast<GUI::IWidget*>(this), m_ShowWarnings, m_ShowInfo);
    if (!token->IsAlive())
        return false;
    m_ReportOpen = false;
    // What items made later brought while it was open, one report at a time.
    while (m_ShowReport && m_WaitingItemMessages.GetMessagesCount(kErrorType) > 0)
    {
        CoreUtilities::CMemMessageLog waiting;
        std::swap(waiting, m_WaitingItemMessages);
        m_ReportOpen = true;
        CSkinParser::ShowReport(waiting, static_cast<GUI::IWidget*>(this), m_ShowWarnings,
                                m_ShowInfo);
        if (!token->IsAlive())
            return false;
        m_ReportOpen = false;
    }
    return true;
}

void CGUISkinWindow::BeginItemReports()
{
    m_ItemLog.Clear();
    m_ItemLogFull = false;
    m_WaitingItemMessages.Clear();
    m_ShownItemMessages.clear();
    // What the load's own report shows is not shown again when items made later repeat it.
    for (const CoreUtilities::CMemMessageLog::CEntry& entry : m_Log)
        if (entry.type == kErrorType || entry.type == Core::IMessageLog::kWarning)
            m_ShownItemMessages.insert(
                ItemMessageKey(entry.text.GetString() ? entry.text.GetString() : ""));
}

void CGUISkinWindow::LogItemMessage(int32_t type, const char* text, uint32_t level)
{
    if (m_ItemLogFull)
        return;
    if (m_ItemLog.GetMessagesCount() < kMaxItemLogMessages)
    {
        m_ItemLog.AddMessage(type, text, level);
        return;
    }
    m_ItemLogFull = true;
    Core::CCharString note;
    note.Format("More messages of items came in this load: the item log keeps the first %d, "
                "the others were dropped",
                kMaxItemLogMessages);
    m_ItemLog.AddMessage(Core::IMessageLog::kWarning, note.GetString(), 0);
}

void CGUISkinWindow::ReportItemMessages(const CoreUtilities::CMemMessageLog& log)
{
    for (const CoreUtilities::CMemMessageLog::CEntry& entry : log)
    {
        if (entry.type != kErrorType && entry.type != Core::IMessageLog::kWarning)
            continue;
        const char* text = entry.text.GetString() ? entry.text.GetString() : "";
        LogItemMessage(entry.type, text, entry.level);
        if (m_ShownItemMessages.insert(ItemMessageKey(text)).second)
            m_WaitingItemMessages.AddMessage(entry.type, text, entry.level);
    }
    if (!m_ShowReport)
    {
        m_WaitingItemMessages.Clear();
        return;
    }
    if (m_ReportOpen || m_ReportPosted || m_WaitingItemMessages.GetMessagesCount(kErrorType) == 0)
        return;
    // Shown from the run loop, not from inside the count change: the change may run in the
    // callout of the very timer that feeds the skin, which would not fire again while the
    // report waits for its answer.
    m_ReportPosted = true;
    GetThreadInvoker().InvokeAsync(
        new CReportCommand(this, m_Liveness, &CGUISkinWindow::ShowWaitingItemMessages), 1);
}

void CGUISkinWindow::PostLoadReport()
{
    // A new load's report replaces one of an earlier load not shown yet: that skin is gone.
    m_WaitingLoadReport.Clear();
    if (!m_ShowReport)
        return;
    for (const CoreUtilities::CMemMessageLog::CEntry& entry : m_Log)
        m_WaitingLoadReport.AddMessage(
            entry.type, entry.text.GetString() ? entry.text.GetString() : "", entry.level);
    if (m_LoadReportPosted)
        return;
    m_LoadReportPosted = true;
    GetThreadInvoker().InvokeAsync(
        new CReportCommand(this, m_Liveness, &CGUISkinWindow::ShowWaitingLoadReport), 1);
}

void CGUISkinWindow::ShowWaitingLoadReport()
{
    m_LoadReportPosted = false;
    CoreUtilities::CMemMessageLog report;
    std::swap(report, m_WaitingLoadReport);
    // A skin unloaded before the run loop came round took its report with it.
    if (!m_Loaded || !m_ShowReport || report.GetMessagesCount() == 0)
        return;
    ShowReport(report);
}

void CGUISkinWindow::ShowWaitingItemMessages()
{
    m_ReportPosted = false;
    if (!m_Loaded || !m_ShowReport || m_ReportOpen ||
        m_WaitingItemMessages.GetMessagesCount(kErrorType) == 0)
        return;
    CoreUtilities::CMemMessageLog waiting;
    std::swap(waiting, m_WaitingItemMessages);
    ShowReport(waiting);
}

void CGUISkinWindow::ClearLog()
{
    m_LastReport.clear();
    for (const CoreUtilities::CMemMessageLog::CEntry& entry : m_Log)
        m_LastReport.emplace_back(entry.type, entry.text.GetString() ? entry.text.GetString() : "");
    m_Log.Clear();
}

} // namespace SkinEngine
} // namespace Zephal
