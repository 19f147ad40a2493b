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
#include "Platform/Kit/HostCall.h"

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

// A key or mouse button pressed and not let go: the window its down went to (by number, so
// that a window gone is no dangling pointer) and its last down (a button's with the place of
// its last drag).
struct SHeld
{
    int WindowNumber;
    SEventData Down;
};

// The mouse button of a down, drag or up: 0 left, 1 right, 2 other; -1 for other events.
int ButtonOf(int type)
{
    switch (type)
    {
    case kNSLeftMouseDown:
    case kNSLeftMouseDragged:
    case kNSLeftMouseUp:
        return 0;
    case kNSRightMouseDown:
    case kNSRightMouseDragged:
    case kNSRightMouseUp:
        return 1;
    case kNSOtherMouseDown:
    case kNSOtherMouseDragged:
    case kNSOtherMouseUp:
        return 2;
    default:
        return -1;
    }
}

int UpOf(int button)
{
    return button == 0 ? kNSLeftMouseUp : button == 1 ? kNSRightMouseUp : kNSOtherMouseUp;
}

// Whether two key events are of the same key: by key code, else (records that carry none) by
// the characters ignoring modifiers.
bool SameKey(const SEventData& a, const SEventData& b)
{
    if (a.KeyCode != 0 || b.KeyCode != 0)
        return a.KeyCode == b.KeyCode;
    return a.CharactersIgnoringModifiers == b.CharactersIgnoringModifiers;
}

// Whether two events are of the same key or the same button.
bool SameInput(const SEventData& a, const SEventData& b)
{
    const bool keyA = a.Type == kNSKeyDown || a.Type == kNSKeyUp;
    const bool keyB = b.Type == kNSKeyDown || b.Type == kNSKeyUp;
    if (keyA || keyB)
        return keyA && keyB && SameKey(a, b);
    return ButtonOf(a.Type) >= 0 && ButtonOf(a.Type) == ButtonOf(b.Type);
}

// A key or button whose press EndHeld ended (its down), and whose own release is still to come.
// A key of the keyboard ended by a window of the process is silent until that release: the
// keyboard goes on repeating it at the new window (each repeat a key down), and those repeats
// go nowhere. The display taking the keys away lifts the silence: the release may never come.
struct SEnded
{
    SEventData Down;
    bool Silent;
};

template <class T, class F> void EraseIf(std::vector<T>& items, F matches)
{
    items.erase(std::remove_if(items.begin(), items.end(), matches), items.end());
}

} // namespace

struct CNSApplication::SImpl
{
    std::vector<SSession> Sessions;
    std::deque<CNSEvent*> Queue;
    std::deque<std::function<void()>> Scripts;
    double WatchdogSeconds = 2.0;
    bool Ending = false;
    // The keys and buttons held, oldest first.
    std::vector<SHeld> Held;
    // The keys and buttons EndHeldInput ended, whose own release is still to come.
    std::vector<SEnded> Ended;
    // The presses being dispatched, innermost last: one of them may open a modal window.
    std::vector<SEventData> Pressing;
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
    m_Impl->Held.clear();
    m_Impl->Ended.clear();
}

void CNSApplication::ResumeModalSessions()
{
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
    // Nothing new comes up while the process ends, nor inside a call a host waits for: nobody
    // would answer it before the host gives up (the code that asked is told as on an abort).
    if (m_Impl->Ending)
        return kNSRunAbortedResponse;
    if (IsInHostCall())
    {
        RecordFault(std::string("Kit: no modal session inside a host's call (") + call + " \"" +
                    title + "\")");
        return kNSRunAbortedResponse;
    }
    // The session's window takes the keyboard and the pointer: what is held ends first, while
    // the windows it was pressed in still take their events.
    EndHeldInputForModal();
    Kit::Retain(window);
    if (window && !m_Impl->Ending)
        window->MakeKeyAndOrderFront(nullptr);
    // The releases just sent and the window's coming up run handlers of their own: one may
    // have ended the process (the editor's window closed, a signal served). This session then
    // ends at once as well, as one begun after that: running, it would hold the process up
    // with nothing left to end it.
    const bool ending = m_Impl->Ending;
    m_Impl->Sessions.push_back(SSession{window, ending ? kNSRunAbortedResponse : 0, !ending,
                                        mode ? mode : NSModalPanelRunLoopMode});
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
    if (tracking && window &&
        (type == kNSLeftMouseDown || type == kNSRightMouseDown || type == kNSOtherMouseDown))
    {
        // A pointer grab reports a press beside every window of the process at the menu's
        // window: a click in another program's window or on the desktop dismisses the menu
        // and acts nowhere.
        const NSPoint screen = window->ConvertBaseToScreen(event->GetData().Location);
        if (!NSPointInRect(screen, window->GetFrame()) && !AcceptingWindowAt(screen, window))
        {
            AbortModal();
            return;
        }
    }
    SEventData repeat;
    if (!FollowHeld(event->GetData(), window, &repeat))
        return;
    // A repeat is dispatched as one: an event of its own, released when this one is done.
    struct SOwn
    {
        CNSEvent* Event = nullptr;
        ~SOwn() { Kit::Release(Event); }
    } own;
    if (repeat.IsARepeat)
        event = own.Event = CNSEvent::New(repeat, window);
    if (tracking && window && !AcceptsEventsFor(window) && m_Impl->Sessions.back().Window &&
        (type == kNSMouseMoved || type == kNSLeftMouseDragged || type == kNSRightMouseDragged ||
         type == kNSOtherMouseDragged || type == kNSLeftMouseUp || type == kNSRightMouseUp ||
         type == kNSOtherMouseUp))
    {
        // The press that opened a menu holds the pointer in its own window: the rest of that
        // gesture (the drag over the menu, the release on an item) belongs to the menu.
        const NSPoint screen = window->ConvertBaseToScreen(event->GetData().Location);
        // The menu window under the pointer (a cascaded one in front), else the session's.
        CNSWindow* menu = AcceptingWindowAt(screen, window);
        if (!menu)
            menu = m_Impl->Sessions.back().Window;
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
    const bool press = type == kNSKeyDown || type == kNSLeftMouseDown ||
                       type == kNSRightMouseDown || type == kNSOtherMouseDown;
    const size_t pressing = m_Impl->Pressing.size();
    if (press)
        m_Impl->Pressing.push_back(event->GetData());
    CNSAutoreleasePool* pool = CNSAutoreleasePool::New();
    {
        CDispatchBracketScope bracket;
        window->SendEvent(event);
    }
    Kit::Release(pool);
    if (m_Impl->Pressing.size() > pressing)
        m_Impl->Pressing.resize(pressing);
}

CNSWindow* CNSApplication::AcceptingWindowAt(NSPoint screen, CNSWindow* except) const
{
    for (CNSWindow* w : CNSWindow::GetOrderedWindows())
    {
        if (w != except && AcceptsEventsFor(w) && NSPointInRect(screen, w->GetFrame()))
            return w;
    }
    return nullptr;
}

bool CNSApplication::FollowHeld(const SEventData& data, CNSWindow*& window, SEventData* repeat)
{
    const int type = data.Type;
    const int button = ButtonOf(type);
    const bool key = type == kNSKeyDown || type == kNSKeyUp;
    const bool down = type == kNSKeyDown || type == kNSLeftMouseDown || type == kNSRightMouseDown ||
                      type == kNSOtherMouseDown;
    const bool up = type == kNSKeyUp || type == kNSLeftMouseUp || type == kNSRightMouseUp ||
                    type == kNSOtherMouseUp;
    const bool drag = button >= 0 && !down && !up;
    if (!down && !up && !drag)
        return true;
    auto same = [&data](const SEventData& other) { return SameInput(data, other); };
    auto sameEnded = [&same](const SEnded& e) { return same(e.Down); };
    std::vector<SEnded>& ended = m_Impl->Ended;
    const auto endedAt = std::find_if(ended.begin(), ended.end(), sameEnded);
    const bool wasEnded = endedAt != ended.end();
    std::vector<SHeld>& held = m_Impl->Held;
    auto it =
        std::find_if(held.begin(), held.end(), [&same](const SHeld& h) { return same(h.Down); });
    if (key && it != held.end() && data.KeyCode != 0)
    {
        // The repeats and the release of a key held go where its press went, whichever window
        // has the keys now (a panel the press opened hears nothing of it); nowhere when that
        // window has gone or a modal session keeps events from it. A repeat is the press
        // again, flagged as a repeat: its characters are the press's whatever modifiers came
        // or went since ("+" held with Shift let go repeats "+", not "="), its modifiers those
        // held now. Only a key of the keyboard (one with a key code) repeats: each down of a
        // record a program made without one is a press.
        CNSWindow* pressed = CNSWindow::FindWindowByNumber(it->WindowNumber);
        if (up)
            held.erase(it);
        else
        {
            it->Down.ModifierFlags = data.ModifierFlags;
            it->Down.Timestamp = data.Timestamp;
            *repeat = data;
            repeat->Characters = it->Down.Characters;
            repeat->CharactersIgnoringModifiers = it->Down.CharactersIgnoringModifiers;
            repeat->IsARepeat = true;
        }
        window = pressed;
        return pressed && AcceptsEventsFor(pressed);
    }
    if (down && key && wasEnded && endedAt->Silent && data.KeyCode != 0)
    {
        // A key down of a key a window ended and not let go since: the keyboard repeating it,
        // no press of the person's. It goes nowhere (a menu's item is not chosen by it, nor an
        // alert answered); the key's release lifts that, and its next press is a new one.
        return false;
    }
    if (down)
    {
        // Pressed again: a new gesture, whose release is wanted.
        EraseIf(ended, sameEnded);
        if (!window || !AcceptsEventsFor(window))
            return true; // dropped: nothing is held in a window
        SHeld now = {window->GetWindowNumber(), data};
        now.Down.IsARepeat = false;
        if (it != held.end())
            *it = now;
        else
            held.push_back(now);
        return true;
    }
    if (wasEnded)
    {
        // What EndHeldInput let go already: its drags and its release come too late.
        if (up)
            EraseIf(ended, sameEnded);
        return false;
    }
    if (it != held.end())
    {
        if (up)
            held.erase(it);
        else
        {
            it->Down.Location = data.Location;
            it->Down.ModifierFlags = data.ModifierFlags;
        }
    }
    return true;
}

void CNSApplication::EndHeldInput()
{
    NoteApplication("EndHeldInput");
    EndHeld(false);
}

void CNSApplication::EndHeldInputForModal()
{
    NoteApplication("EndHeldInputForModal");
    EndHeld(true);
}

void CNSApplication::EndHeld(bool keepPressing)
{
    std::vector<SHeld> held;
    held.swap(m_Impl->Held);
    const bool tracking = !m_Impl->Sessions.empty() && std::strcmp(m_Impl->Sessions.back().Mode,
                                                                   NSEventTrackingRunLoopMode) == 0;
    const std::vector<SEventData> pressing = m_Impl->Pressing;
    // The display took the keys: the releases of the keys ended before may go elsewhere, so
    // their next downs are presses again.
    if (!keepPressing)
        for (SEnded& e : m_Impl->Ended)
            e.Silent = false;
    for (const SHeld& h : held)
    {
        if (keepPressing && std::any_of(pressing.begin(), pressing.end(),
                                        [&h](const SEventData& p) { return SameInput(p, h.Down); }))
        {
            // The press that opens the window: the rest of it is that window's (a menu's drag
            // and release choose its item).
            m_Impl->Held.push_back(h);
            continue;
        }
        const bool keyboardKey =
            (h.Down.Type == kNSKeyDown || h.Down.Type == kNSKeyUp) && h.Down.KeyCode != 0;
        m_Impl->Ended.push_back(SEnded{h.Down, keepPressing && keyboardKey});
        CNSWindow* window = CNSWindow::FindWindowByNumber(h.WindowNumber);
        if (!window)
            continue;
        SEventData data = h.Down;
        const int button = ButtonOf(data.Type);
        if (button >= 0)
        {
            // The rest of a press that opened a menu belongs to the menu, and a window a modal
            // session keeps from its events would not have heard the real release either.
            if (tracking || !AcceptsEventsFor(window))
                continue;
            data.Type = UpOf(button);
        }
        else
            data.Type = kNSKeyUp;
        data.Timestamp = CFAbsoluteTimeGetCurrent();
        // Let go by no one: it ends the gesture and acts on nothing (no click, no action).
        data.Cancelled = true;
        data.IsARepeat = false;
        CNSEvent* up = CNSEvent::New(data, window);
        CNSAutoreleasePool* pool = CNSAutoreleasePool::New();
        {
            CDispatchBracketScope bracket;
            window->SendEvent(up);
        }
        Kit::Release(pool);
        Kit::Release(up);
    }
}

CNSWindow* CNSApplication::GetKeyWindow() const
{
    NoteApplication("keyWindow");
    return CNSWindow::GetKeyWindow();
}

} // namespace Kit
} // namespace Platform
