#include "Platform/Kit/NSApplication.h"

#include "Platform/Kit/Diagnostics.h"
#include "Platform/Kit/DispatchBracket.h"
#include "Platform/Kit/KitInternal.h"
#include "Platform/Kit/NSAutoreleasePool.h"
#include "Platform/Kit/NSEvent.h"
#include "Platform/Kit/NSRunLoop.h"
#include "Platform/Kit/NSView.h"
#include "Platform/Kit/NSWindow.h"
#include "Platform/Quartz/QuartzContext.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <deque>
#include <mutex>
#include <vector>

namespace Platform
{
namespace Kit
{
namespace
{

void NoteApplication(const char* selector)
{
    NoteOperation(CNSApplication::GetNSApplicationClass(), RegisterSelector(selector), true);
}

struct SSession
{
    CNSWindow* Window;
    long Result;
    bool Running;
    const char* Mode;
};

} // namespace

struct CNSApplication::SImpl
{
    std::vector<SSession> Sessions;
    std::deque<CNSEvent*> Queue;
    std::deque<std::function<void()>> Scripts;
    double WatchdogSeconds = 2.0;
    bool Ending = false;
};

Class CNSApplication::GetNSApplicationClass()
{
    static const Class cls = DefineBuiltInClass(
        "NSApplication", CNSResponder::GetNSResponderClass(), &CNSApplication::Create);
    return cls;
}

CNSObject* CNSApplication::Create(Class cls)
{
    return new CNSApplication(cls);
}

CNSApplication::CNSApplication(Class cls) : CNSResponder(cls), m_Impl(new SImpl) {}

CNSApplication::~CNSApplication()
{
    for (CNSEvent* event : m_Impl->Queue)
        Kit::Release(event);
    delete m_Impl;
}

CNSApplication* CNSApplication::SharedApplication()
{
    static CNSApplication* s_App = []
    {
        CNSApplication* app =
            static_cast<CNSApplication*>(CNSObject::Alloc(GetNSApplicationClass()));
        app->MarkKitOwned();
        return app;
    }();
    Internal::CountSelector(RegisterSelector("sharedApplication"));
    return s_App;
}

bool NSApplicationLoad()
{
    Internal::CountSelector(RegisterSelector("NSApplicationLoad"));
    CNSApplication::SharedApplication();
    return true;
}

CNSApplication* NSApp()
{
    return CNSApplication::SharedApplication();
}

void CNSApplication::Reset()
{
    std::deque<CNSEvent*> queue;
    queue.swap(m_Impl->Queue);
    for (CNSEvent* event : queue)
        Kit::Release(event);
    m_Impl->Scripts.clear();
    m_Impl->WatchdogSeconds = 2.0;
    m_Impl->Ending = false;
}

void CNSApplication::EndModalSessions()
{
    m_Impl->Ending = true;
    for (SSession& session : m_Impl->Sessions)
    {
        if (session.Running)
        {
            session.Running = false;
            session.Result = kNSRunAbortedResponse;
        }
    }
}

bool CNSApplication::IsEndingModalSessions() const
{
    return m_Impl->Ending;
}

size_t CNSApplication::GetModalDepth() const
{
    return m_Impl->Sessions.size();
}

CNSWindow* CNSApplication::GetModalWindow() const
{
    return m_Impl->Sessions.empty() ? nullptr : m_Impl->Sessions.back().Window;
}

bool CNSApplication::AcceptsEventsFor(CNSWindow* window) const
{
    if (m_Impl->Sessions.empty() || !window)
        return true;
    CNSWindow* modal = m_Impl->Sessions.back().Window;
    for (CNSWindow* w = window; w; w = w->GetParentWindow())
    {
        if (w == modal)
            return true;
    }
    return window->GetLevel() >=
           Platform::Quartz::WindowLevelForKey(Platform::Quartz::kPopUpMenuWindowLevelKey);
}

void CNSApplication::AddModalScript(std::function<void()> script)
{
    m_Impl->Scripts.push_back(std::move(script));
}

size_t CNSApplication::GetPendingModalScriptCount() const
{
    return m_Impl->Scripts.size();
}

void CNSApplication::SetModalWatchdogSeconds(double seconds)
{
    m_Impl->WatchdogSeconds = seconds;
}

double CNSApplication::GetModalWatchdogSeconds() const
{
    return m_Impl->WatchdogSeconds;
}

bool CNSApplication::RunModalPass(double waitSeconds)
{
    CNSRunLoop* loop = CNSRunLoop::GetCurrent();
    bool served = loop->RunPass(GetCurrentMode(), waitSeconds);
    served = DispatchQueuedEvents() > 0 || served;
    CNSWindow::DisplayAllWindows();
    return served;
}

long CNSApplication::RunModalForWindow(CNSWindow* window)
{
    NoteApplication("runModalForWindow:");
    if (!window)
    {
        RecordFault("Kit: runModalForWindow: nil window");
        return kNSRunAbortedResponse;
    }
    return RunModalSession(window, "runModalForWindow:", window->GetTitleText());
}

const char* CNSApplication::GetCurrentMode() const
{
    return m_Impl->Sessions.empty() ? kCFRunLoopDefaultMode : m_Impl->Sessions.back().Mode;
}

long CNSApplication::RunModalSession(CNSWindow* window, const char* call, const std::string& title,
                                     const char* mode)
{
    // Nothing new comes up while the process ends.
    if (m_Impl->Ending)
        return kNSRunAbortedResponse;
    Kit::Retain(window);
    if (window)
        window->MakeKeyAndOrderFront(nullptr);
    m_Impl->Sessions.push_back(SSession{window, 0, true, mode ? mode : NSModalPanelRunLoopMode});
    const size_t depth = m_Impl->Sessions.size();
    auto running = [this, depth]
    { return m_Impl->Sessions.size() >= depth && m_Impl->Sessions[depth - 1].Running; };
    const double watchdog = m_Impl->WatchdogSeconds;
    const auto start = std::chrono::steady_clock::now();
    bool scripted = false;
    while (running())
    {
        if (!scripted && !m_Impl->Scripts.empty())
        {
            scripted = true;
            std::function<void()> script = std::move(m_Impl->Scripts.front());
            m_Impl->Scripts.pop_front();
            CNSAutoreleasePool* pool = CNSAutoreleasePool::New();
            {
                CDispatchBracketScope bracket;
                script();
            }
            Kit::Release(pool);
            if (!running())
                break;
        }
        double wait = 0.05;
        if (watchdog > 0)
        {
            const double elapsed =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (elapsed >= watchdog)
            {
                RecordFault(std::string("Kit: modal loop watchdog expired (") + call + " \"" +
                            title + "\")");
                m_Impl->Sessions[depth - 1].Result = kNSRunAbortedResponse;
                m_Impl->Sessions[depth - 1].Running = false;
                break;
            }
            wait = std::min(wait, watchdog - elapsed);
        }
        RunModalPass(wait);
    }
    const long result = m_Impl->Sessions[depth - 1].Result;
    m_Impl->Sessions.erase(m_Impl->Sessions.begin() + static_cast<long>(depth - 1));
    Kit::Release(window);
    return result;
}

void CNSApplication::StopModal()
{
    NoteApplication("stopModal");
    for (auto it = m_Impl->Sessions.rbegin(); it != m_Impl->Sessions.rend(); ++it)
    {
        if (it->Running)
        {
            it->Running = false;
            it->Result = kNSRunStoppedResponse;
            return;
        }
    }
}

void CNSApplication::AbortModal()
{
    NoteApplication("abortModal");
    for (auto it = m_Impl->Sessions.rbegin(); it != m_Impl->Sessions.rend(); ++it)
    {
        if (it->Running)
        {
            it->Running = false;
            it->Result = kNSRunAbortedResponse;
            return;
        }
    }
}

bool CNSApplication::SendAction(SEL action, id target, id sender)
{
    NoteApplication("sendAction:to:from:");
    if (!action)
        return false;
    if (target)
    {
        if (!Kit::RespondsToSelector(target, action))
            return false;
        SendVoidObject(target, action, sender);
        return true;
    }
    CNSWindow* key = CNSWindow::GetKeyWindow();
    std::vector<id> chain;
    if (key)
    {
        for (CNSResponder* r = key->GetFirstResponder(); r; r = r->GetNextResponder())
        {
            chain.push_back(r);
            if (r == key)
                break;
        }
        if (std::find(chain.begin(), chain.end(), static_cast<id>(key)) == chain.end())
            chain.push_back(key);
    }
    chain.push_back(this);
    for (id responder : chain)
    {
        if (Kit::RespondsToSelector(responder, action))
        {
            SendVoidObject(responder, action, sender);
            return true;
        }
    }
    return false;
}

void CNSApplication::PostEvent(CNSEvent* event, bool atStart)
{
    NoteApplication("postEvent:atStart:");
    if (!event)
    {
        RecordFault("Kit: postEvent:atStart: nil event");
        return;
    }
    Kit::Retain(event);
    if (atStart)
        m_Impl->Queue.push_front(event);
    else
        m_Impl->Queue.push_back(event);
}

size_t CNSApplication::GetQueuedEventCount() const
{
    return m_Impl->Queue.size();
}

size_t CNSApplication::DispatchQueuedEvents()
{
    size_t count = 0;
    // Only what was queued before: events posted by handlers wait for the next call.
    size_t pending = m_Impl->Queue.size();
    while (pending-- > 0 && !m_Impl->Queue.empty())
    {
        CNSEvent* event = m_Impl->Queue.front();
        m_Impl->Queue.pop_front();
        SendEvent(event);
        Kit::Release(event);
        ++count;
    }
    return count;
}

void CNSApplication::SendEvent(CNSEvent* event)
{
    NoteApplication("sendEvent:");
    if (!event)
        return;
    CNSWindow* window = event->GetWindow();
    const int type = event->GetData().Type;
    const bool tracking = !m_Impl->Sessions.empty() && std::strcmp(m_Impl->Sessions.back().Mode,
                                                                   NSEventTrackingRunLoopMode) == 0;
    if (type == kNSKeyDown || type == kNSKeyUp || type == kNSFlagsChanged)
    {
        // Keys go to the key window, wherever the event was made; while a menu is tracked, to
        // the menu.
        CNSWindow* key = CNSWindow::GetKeyWindow();
        if (tracking && m_Impl->Sessions.back().Window)
            window = m_Impl->Sessions.back().Window;
        else if (key && AcceptsEventsFor(key))
            window = key;
    }
    if (tracking && window && !AcceptsEventsFor(window) && m_Impl->Sessions.back().Window &&
        (type == kNSMouseMoved || type == kNSLeftMouseDragged || type == kNSRightMouseDragged ||
         type == kNSOtherMouseDragged || type == kNSLeftMouseUp || type == kNSRightMouseUp ||
         type == kNSOtherMouseUp))
    {
        // The press that opened a menu holds the pointer in its own window: the rest of that
        // gesture (the drag over the menu, the release on an item) belongs to the menu.
        CNSWindow* menu = m_Impl->Sessions.back().Window;
        const NSPoint screen = window->ConvertBaseToScreen(event->GetData().Location);
        // The menu window under the pointer (a cascaded one in front), else the session's.
        for (CNSWindow* w : CNSWindow::GetOrderedWindows())
        {
            if (w != window && AcceptsEventsFor(w) && NSPointInRect(screen, w->GetFrame()))
            {
                menu = w;
                break;
            }
        }
        SEventData data = event->GetData();
        data.Location = menu->ConvertScreenToBase(screen);
        CNSEvent* moved = CNSEvent::New(data, menu);
        CNSAutoreleasePool* pool = CNSAutoreleasePool::New();
        CDispatchBracketScope bracket;
        CNSView* content = menu->GetContentView();
        if (NSPointInRect(screen, menu->GetFrame()) || !content)
            menu->SendEvent(moved);
        else
        {
            // Outside every menu: the menu's view still hears of it (a release there ends
            // the gesture).
            const CNSResponder::SSelectors& s = CNSResponder::Selectors();
            const SEL selector = type == kNSMouseMoved          ? s.MouseMoved
                                 : type == kNSLeftMouseDragged  ? s.MouseDragged
                                 : type == kNSRightMouseDragged ? s.RightMouseDragged
                                 : type == kNSOtherMouseDragged ? s.OtherMouseDragged
                                 : type == kNSLeftMouseUp       ? s.MouseUp
                                 : type == kNSRightMouseUp      ? s.RightMouseUp
                                                                : s.OtherMouseUp;
            if (Kit::RespondsToSelector(content, selector))
                SendVoidObject(content, selector, moved);
        }
        Kit::Release(pool);
        Kit::Release(moved);
        return;
    }
    if (!window || !AcceptsEventsFor(window))
    {
        // A click beside a tracked menu dismisses it.
        if (tracking &&
            (type == kNSLeftMouseDown || type == kNSRightMouseDown || type == kNSOtherMouseDown))
            AbortModal();
        return;
    }
    CNSAutoreleasePool* pool = CNSAutoreleasePool::New();
    {
        CDispatchBracketScope bracket;
        window->SendEvent(event);
    }
    Kit::Release(pool);
}

CNSWindow* CNSApplication::GetKeyWindow() const
{
    NoteApplication("keyWindow");
    return CNSWindow::GetKeyWindow();
}

} // namespace Kit
} // namespace Platform
