/*
 * Builds synthetic mouse, wheel and key events and sends them straight to the application, then
 * pumps the run loop, the event queue and the window displays so their effects can be observed.
 * The input methods fill an SEventData and end in Inject, while the pumping methods are built
 * around Pass or the same three steps. The driver's only state is the optional fake clock, which
 * decides whether PumpFor moves time itself or waits. Scripted answers, records, faults and counts
 * live outside the object, so separate drivers see the same ones.
 */
#include "Platform/Kit/KitDriver.h"

#include "Platform/GL/NSOpenGLPixelFormat.h"
#include "Platform/Kit/Diagnostics.h"
#include "Platform/Kit/NSApplication.h"
#include "Platform/Kit/NSRunLoop.h"
#include "Platform/Kit/NSWindow.h"
#include "Platform/Quartz/QuartzPNG.h"

#include <chrono>
#include <cmath>

namespace Platform
{
namespace Kit
{
namespace
{

// The three tables share one order, left, right, other, and are indexed through ButtonIndex.
const int kDownTypes[3] = {kNSLeftMouseDown, kNSRightMouseDown, kNSOtherMouseDown};
const int kUpTypes[3] = {kNSLeftMouseUp, kNSRightMouseUp, kNSOtherMouseUp};
const int kDragTypes[3] = {kNSLeftMouseDragged, kNSRightMouseDragged, kNSOtherMouseDragged};

// A number outside 0 to 2 counts as the left button, which keeps the table lookups in range.
int ButtonIndex(int button)
{
    return button < 0 || button > 2 ? 0 : button;
}

// Asked again for each pass, since a handler or script may have begun or ended a modal session in
// between.
CFRunLoopMode CurrentMode()
{
    return NSApp()->GetCurrentMode();
}

} // namespace

CKitDriver::CKitDriver() : m_FakeClock(nullptr)
{
    NSApplicationLoad();
}

// The extra 1 makes points name pixel rows: with a height of 200, y = 0 becomes 199 and y = 199
// becomes 0. A null window counts as height 0, so y = 0 becomes -1.
NSPoint CKitDriver::ContentToBase(CNSWindow* window, double x, double y)
{
    const double height = window ? window->GetContentSize().height : 0;
    return NSMakePoint(x, height - 1 - y);
}

void CKitDriver::Inject(CNSWindow* window, const SEventData& data)
{
    // The driver holds its own reference for the length of the dispatch and drops it afterwards.
    // The event does not go through the queue that Pass empties, so its handlers have run by the
    // time this returns.
    CNSEvent* event = CNSEvent::New(data, window);
    NSApp()->SendEvent(event);
    Kit::Release(event);
}

void CKitDriver::Mouse(CNSWindow* window, int type, double x, double y, unsigned long modifiers,
                       long clickCount)
{
    SEventData data;
    data.Type = type;
    data.Location = ContentToBase(window, x, y);
    data.ModifierFlags = modifiers;
    data.ClickCount = clickCount;
    // The same clock that Pass compares timer dates with.
    data.Timestamp = CFAbsoluteTimeGetCurrent();
    Inject(window, data);
}

void CKitDriver::MouseDown(CNSWindow* window, double x, double y, int button,
                           unsigned long modifiers, long clickCount)
{
    Mouse(window, kDownTypes[ButtonIndex(button)], x, y, modifiers, clickCount);
}

void CKitDriver::MouseDragged(CNSWindow* window, double x, double y, int button,
                              unsigned long modifiers)
{
    Mouse(window, kDragTypes[ButtonIndex(button)], x, y, modifiers, 0);
}

void CKitDriver::MouseUp(CNSWindow* window, double x, double y, int button, unsigned long modifiers,
                         long clickCount)
{
    Mouse(window, kUpTypes[ButtonIndex(button)], x, y, modifiers, clickCount);
}

// No pass runs between the two events, and the release is made only after the press's dispatch has
// returned. A press whose handler runs a loop of its own therefore cannot be ended by this
// release.
void CKitDriver::Click(CNSWindow* window, double x, double y, int button, unsigned long modifiers,
                       long clickCount)
{
    MouseDown(window, x, y, button, modifiers, clickCount);
    MouseUp(window, x, y, button, modifiers, clickCount);
}

void CKitDriver::MouseMoved(CNSWindow* window, double x, double y, unsigned long modifiers)
{
    Mouse(window, kNSMouseMoved, x, y, modifiers, 0);
}

void CKitDriver::MouseExited(CNSWindow* window, double x, double y, unsigned long modifiers)
{
    Mouse(window, kNSMouseExited, x, y, modifiers, 0);
}

// Fills its own event because Mouse carries no deltas, which are handed on unscaled.
void CKitDriver::ScrollWheel(CNSWindow* window, double x, double y, double deltaX, double deltaY,
                             unsigned long modifiers)
{
    SEventData data;
    data.Type = kNSScrollWheel;
    data.Location = ContentToBase(window, x, y);
    data.ModifierFlags = modifiers;
    data.DeltaX = deltaX;
    data.DeltaY = deltaY;
    data.Timestamp = CFAbsoluteTimeGetCurrent();
    Inject(window, data);
}

// The window is made key before the event is built and sent, so handlers already find it focused.
// That happens only if the application accepts events for it and it can become key; otherwise the
// event is sent all the same.
void CKitDriver::Key(CNSWindow* window, int type, const std::string& characters,
                     unsigned long modifiers, unsigned short keyCode, const char* ignoring)
{
    SEventData data;
    data.Type = type;
    data.ModifierFlags = modifiers;
    data.Characters = characters;
    data.CharactersIgnoringModifiers = ignoring ? ignoring : characters;
    data.KeyCode = keyCode;
    data.Timestamp = CFAbsoluteTimeGetCurrent();
    // Typing into a window means it has the focus: it becomes key when it can.
    if (window && !window->IsKeyWindow() && NSApp()->AcceptsEventsFor(window) &&
        window->CanBecomeKeyWindow())
        window->MakeKeyWindow();
    // A key event has no point of its own, so it takes the current pointer position: in the
    // window's base coordinates, or in screen coordinates without a window.
    const NSPoint mouse = CNSEvent::MouseLocation();
    data.Location = window ? window->ConvertScreenToBase(mouse) : mouse;
    Inject(window, data);
}

void CKitDriver::KeyDown(CNSWindow* window, const std::string& characters, unsigned long modifiers,
                         unsigned short keyCode, const char* charactersIgnoringModifiers)
{
    Key(window, kNSKeyDown, characters, modifiers, keyCode, charactersIgnoringModifiers);
}

void CKitDriver::KeyUp(CNSWindow* window, const std::string& characters, unsigned long modifiers,
                       unsigned short keyCode, const char* charactersIgnoringModifiers)
{
    Key(window, kNSKeyUp, characters, modifiers, keyCode, charactersIgnoringModifiers);
}

void CKitDriver::FocusLost()
{
    NSApp()->EndHeldInput();
}

void CKitDriver::FlagsChanged(CNSWindow* window, unsigned long modifiers, unsigned short keyCode)
{
    // A modifier change carries no text, so both strings are empty.
    Key(window, kNSFlagsChanged, "", modifiers, keyCode, "");
}

// Serves one round without waiting and tells whether anything was served. The fire date, the
// pending counts and the display count are read first, because the run-loop pass uses them up or
// changes them.
bool CKitDriver::Pass(std::string* busy)
{
    CNSRunLoop* loop = CNSRunLoop::GetCurrent();
    const CFRunLoopMode mode = CurrentMode();
    const bool performs = loop->GetPendingPerformCount() > 0;
    const double next = loop->GetNextTimerFireDate(mode);
    // A negative date means no timer is waiting in this mode.
    const bool timerDue = next >= 0 && next <= CFAbsoluteTimeGetCurrent();
    const bool events = NSApp()->GetQueuedEventCount() > 0;
    const uint64_t displays = CNSWindow::GetDrawingDisplayCount();
    const bool ran = loop->RunPass(mode, 0);
    const bool dispatched = NSApp()->DispatchQueuedEvents() > 0;
    CNSWindow::DisplayAllWindows();
    // Compares with the count taken before the run loop ran, so windows drawn by handlers during
    // the pass count as well.
    const bool drew = CNSWindow::GetDrawingDisplayCount() != displays;
    // Names one source, the first that applies: pending performs win over queued events when both
    // were there. The text has a meaning only when the pass served something, as an idle pass also
    // ends up with "display".
    if (busy)
    {
        if (performs)
            *busy = "performs";
        else if (timerDue)
            *busy = "timers";
        else if (events || dispatched)
            *busy = "queued events";
        else if (ran)
            *busy = "input sources";
        else
            *busy = "display";
    }
    return ran || dispatched || drew;
}

// The idle pass has to fit within the limit too: work that lasts three passes needs maxPasses of
// at least 4. With a limit of 0 or less no pass runs, and the fault is recorded with an empty
// source.
bool CKitDriver::PumpUntilIdle(int maxPasses)
{
    NoteOperation(nullptr, RegisterSelector("PumpUntilIdle"), true);
    std::string busy;
    for (int i = 0; i < maxPasses; ++i)
    {
        if (!Pass(&busy))
            return true;
    }
    RecordFault("Kit: PumpUntilIdle gave up after " + std::to_string(maxPasses) + " passes (" +
                busy + " still busy)");
    return false;
}

void CKitDriver::PumpFor(int milliseconds)
{
    NoteOperation(nullptr, RegisterSelector("PumpFor"), true);
    // Without this a negative value would wrap to a huge number in the unsigned cast below.
    if (milliseconds < 0)
        milliseconds = 0;
    if (m_FakeClock)
    {
        // Ticks are nanoseconds, so 250 ms adds 250,000,000.
        const uint64_t end =
            m_FakeClock->GetTicks() + static_cast<uint64_t>(milliseconds) * 1000000ull;
        // Work already due is served at the present time, before the clock moves.
        PumpUntilIdle();
        for (;;)
        {
            // Looked up anew on each round, since the handlers just pumped may have added, moved
            // or removed timers. With 100 ms to go and a timer repeating every 30 ms, the clock
            // stops at 30, 60, 90 and 100.
            const double next = CNSRunLoop::GetCurrent()->GetNextTimerFireDate(CurrentMode());
            const uint64_t now = m_FakeClock->GetTicks();
            uint64_t step = end;
            if (next >= 0)
            {
                // Rounded rather than truncated: the product can land just under the whole tick,
                // and the clock would then stop one tick before the timer is due.
                const uint64_t due = static_cast<uint64_t>(std::llround(next * 1e9));
                if (due <= end)
                    step = due > now ? due : now;
            }
            if (step > now)
                m_FakeClock->SetTicks(step);
            PumpUntilIdle();
            // Checked after pumping, so a timer due exactly at the end still fires.
            if (step >= end)
                return;
        }
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;)
    {
        const double remaining =
            std::chrono::duration<double>(end - std::chrono::steady_clock::now()).count();
        if (remaining <= 0)
            break;
        // Waits at most 10 ms at a time, so queued events and displays get their turn even while
        // the run loop has nothing to serve.
        CNSRunLoop::GetCurrent()->RunPass(CurrentMode(), std::min(remaining, 0.01));
        NSApp()->DispatchQueuedEvents();
        CNSWindow::DisplayAllWindows();
    }
    // Finishes what the last slice left over, which can take the call past the requested time.
    PumpUntilIdle();
}

void CKitDriver::ScriptModal(std::function<void()> script)
{
    NSApp()->AddModalScript(std::move(script));
}

bool CKitDriver::Snapshot(CNSWindow* window, const char* path)
{
    if (!window || !window->GetBackingContext() || !path)
    {
        RecordFault("Kit: Snapshot of a window without a backing store");
        return false;
    }
    // Brings the backing store up to date first, so drawing still pending appears in the picture.
    window->DisplayIfNeeded();
    return Platform::Quartz::WritePNG(window->GetBackingContext(), path);
}

uint32_t CKitDriver::PixelAt(CNSWindow* window, int x, int y)
{
    if (!window)
        return 0;
    window->DisplayIfNeeded();
    return window->GetPixel(x, y);
}

std::string CKitDriver::ToolTipAt(CNSWindow* window, double x, double y)
{
    return window ? window->ToolTipAt(ContentToBase(window, x, y)) : std::string();
}

uint64_t CKitDriver::Count(const char* selector) const
{
    return GetSelectorCount(selector);
}

std::vector<std::string> CKitDriver::Faults() const
{
    return GetFaults();
}

void CKitDriver::SetMaxPixelFormatSamples(int samples)
{
    // Reads the whole policy and changes one field, so a refusal set through RefuseAllPixelFormats
    // stays in force, and the other way round.
    SPixelFormatPolicy policy = GetPixelFormatPolicy();
    policy.MaxSamples = samples;
    SetPixelFormatPolicy(policy);
}

void CKitDriver::RefuseAllPixelFormats(bool refuse)
{
    SPixelFormatPolicy policy = GetPixelFormatPolicy();
    policy.RefuseAll = refuse;
    SetPixelFormatPolicy(policy);
}

void CKitDriver::ScriptMenu(int index)
{
    // The braces make a one-element path: index 3 gives {3}, whereas parentheses would give three
    // zeros.
    ScriptMenu(std::vector<int>{index});
}

void CKitDriver::ScriptMenu(const std::vector<int>& indexPath)
{
    SMenuScript script;
    script.Dismiss = false;
    script.Path = indexPath;
    Scripts::AddMenuScript(script);
}

void CKitDriver::ScriptMenuDismiss()
{
    // Relies on a default SMenuScript being a dismissal, which is why ScriptMenu has to clear
    // Dismiss itself.
    Scripts::AddMenuScript(SMenuScript());
}

void CKitDriver::ScriptAlert(long response)
{
    Scripts::AddAlertScript(response);
}

void CKitDriver::ScriptPanel(bool ok, const std::string& path)
{
    Scripts::AddPanelScript(SPanelScript{ok, path});
}

// Returns a reference, as do the two methods below, so take a copy to compare the records before
// and after a step.
const std::vector<SMenuRecord>& CKitDriver::MenuRecords() const
{
    return Scripts::GetMenuRecords();
}

const std::vector<SAlertRecord>& CKitDriver::AlertRecords() const
{
    return Scripts::GetAlertRecords();
}

const std::vector<SPanelRecord>& CKitDriver::PanelRecords() const
{
    return Scripts::GetPanelRecords();
}

std::string CKitDriver::Pasteboard() const
{
    return Scripts::GetPasteboardString();
}

void CKitDriver::SetPasteboard(const std::string& text)
{
    Scripts::SetPasteboardString(text);
}

} // namespace Kit
} // namespace Platform
