#pragma once
// The application ("NSApplication"): the shared instance NSApp, modal loops, action sending and
// the event queue.
//
// Contract:
// - NSApplicationLoad() makes the shared application (idempotent) and answers true.
//   SharedApplication answers it too; it is the Kit's own and lives until the process ends.
// - RunModalForWindow: orders the window in and makes it key, then runs passes of the run loop
//   in NSModalPanelRunLoopMode (default-mode timers wait; common-mode timers and performs run),
//   the queued events and a display of every window, until stopModal (answer -1000) or
//   abortModal (-1001) ends the innermost session. A script queued with AddModalScript runs
//   once inside the next modal loop, at its first pass. Every modal loop has a watchdog (2 s of
//   real time by default, SetModalWatchdogSeconds; 0 turns it off for a presenter with a person
//   at the screen): when it expires the loop answers -1001 and records "Kit: modal loop
//   watchdog expired (runModalForWindow: "<title>")". Inside a call a host waits for
//   (Platform/Kit/HostCall.h) no session runs: it answers -1001 at once, showing nothing,
//   and records "Kit: no modal session inside a host's call (<call> "<title>")"; such code
//   takes the way that waits on nobody (an alert is kept for later: NSAlert.h).
// - While a modal session runs, events reach only its window, that window's child windows and
//   menus (windows at pop-up menu level or above); others are dropped. A key window ordered
//   out meanwhile (an alert raised over the session's window and answered) gives the key back
//   to the innermost session's window (CNSWindow::OrderOut).
// - sendAction:to:from: sends the action ("v@:@", the sender as argument) to the target; with a
//   nil target to the first in the key window's responder chain (first responder, next
//   responders, the window, the application) that answers it. YES when sent.
// - postEvent:atStart: queues an event (retained); atStart puts it first. Queued events are
//   dispatched by DispatchQueuedEvents (pumps and modal loops call it).
// - SendEvent dispatches one event (inside an autorelease pool): key and modifier events to the
//   key window when there is one, other events to their own window.
// - While a menu is tracked (the innermost session runs in NSEventTrackingRunLoopMode), key
//   events go to the session's window, and a mouse down at a window that may not take events
//   aborts the session (a click beside a menu dismisses it); so does a mouse down that lies
//   outside its window and every window that takes events (a display's pointer grab reports a
//   click in another program's window, or on the desktop, at the menu's window): it goes no
//   further, and nothing of it is held.
// - Held input: SendEvent keeps the keys whose down it dispatched and not yet their up (a key
//   is its key code; without one, its characters ignoring modifiers; a key down of a key held
//   is a repeat of it), each with the window the down went to, and the mouse buttons pressed,
//   with the window and the last place a down or drag put them. Whatever window takes the
//   keyboard and the pointer ends them: EndHeldInput when the display took them away (another
//   program's window became active, a grab, a window hidden), EndHeldInputForModal when a
//   window or a view of the process does (every modal session as it begins, before its window
//   is ordered in: an alert, a menu tracked, a dialog, a file panel or chooser; a script that
//   answers for an alert, a menu or a panel; and, session or not, a window becoming key (a
//   pop-up such as a type-in box) or a view becoming the key window's first responder (a text
//   field), before the keys move). They end without acting, at the windows they were pressed
//   in, not the one that has the keys now: each key held gets its key up at its window (with
//   the characters and modifiers of its last down), each button its up at its last place,
//   unless a menu is tracked or the window may not take events now (its up would not have
//   reached it either); a window gone gets nothing. These ups are flagged cancelled
//   (CNSEvent::IsCancelled): the gesture ends there, and nothing acts on it (a button held is
//   not clicked: a click is a press and a release of the person's). A modal session begins only
//   after that, so its own rule does not keep the release from the window that heard the
//   press. The press being dispatched as a modal window comes up (the one that opens it: a
//   pop-up button's, a key's) is not ended: the rest of it belongs to that window (a menu's
//   drag and release choose its item). The release of a key or button so ended that still
//   comes later is dropped, with a button's drags before it, until it is pressed again: each
//   press is one gesture, ended once; keys pressed in the new window are its own. A key of the
//   keyboard (one with a key code) that a window of the process ended is not pressed again
//   before its release: its key downs until then are the keyboard's repeats, and go nowhere
//   (they choose no menu item, answer no alert, step no control); after its release the next
//   down is a press. The display taking the keys away (EndHeldInput) lifts that for every key
//   ended so far: their releases may go to another program, so their next downs are presses.
// - Repeats: a key down of a key held (by key code; each down of a record without one is a
//   press) is a repeat of it. It is dispatched flagged (isARepeat), with the characters of the
//   press that began it and the modifiers held now, to the window the press went to, whichever
//   window has the keys meanwhile; so is that key's up (with its own characters). Neither
//   reaches any window when that one has gone or may not take events now.
//
// Threads: the UI thread's.
#include "Platform/Kit/NSResponder.h"

#include <functional>
#include <string>

namespace Platform
{
namespace Kit
{

class CNSEvent;
class CNSWindow;
struct SEventData;

constexpr long kNSRunStoppedResponse = -1000;
constexpr long kNSRunAbortedResponse = -1001;

class CNSApplication : public CNSResponder
{
public:
    static Class GetNSApplicationClass();
    static CNSApplication* SharedApplication();

    long RunModalForWindow(CNSWindow* window);
    void StopModal();
    void AbortModal();
    // Depth of the running modal sessions.
    size_t GetModalDepth() const;
    CNSWindow* GetModalWindow() const;
    // Whether events may reach the window now.
    bool AcceptsEventsFor(CNSWindow* window) const;

    bool SendAction(SEL action, id target, id sender);
    void PostEvent(CNSEvent* event, bool atStart);
    size_t GetQueuedEventCount() const;
    // Dispatches the queued events; answers how many.
    size_t DispatchQueuedEvents();
    void SendEvent(CNSEvent* event);
    CNSWindow* GetKeyWindow() const;

    // Runs one modal loop's business: a run-loop pass in the innermost session's mode (waiting at
    // most waitSeconds),
    // the queued events and a display. Answers whether anything was served.
    bool RunModalPass(double waitSeconds);

    // Modal scripts and watchdog (the driver's).
    void AddModalScript(std::function<void()> script);
    size_t GetPendingModalScriptCount() const;
    void SetModalWatchdogSeconds(double seconds);
    double GetModalWatchdogSeconds() const;
    // Runs a generic modal loop for another caller (alerts, panels, pop-up menus): like
    // RunModalForWindow, with the call's name and title for the watchdog fault, in the run-loop
    // mode given (null: NSModalPanelRunLoopMode; menus track in NSEventTrackingRunLoopMode).
    long RunModalSession(CNSWindow* window, const char* call, const std::string& title,
                         const char* mode = nullptr);
    // The run-loop mode of the innermost modal session, kCFRunLoopDefaultMode outside one.
    const char* GetCurrentMode() const;
    // The process is ending (a signal, or the window it serves closed): every running modal
    // session answers kNSRunAbortedResponse at once, innermost first, and a session begun
    // later answers it without showing its window or turning the loop, until Reset; so does a
    // session whose beginning (the releases of what was held) ran the handler that ended it. Those
    // who run a session close what they showed as on any abort (alerts, panels, menus; a desktop
    // chooser's process is ended).
    void EndModalSessions();
    bool IsEndingModalSessions() const;
    // The end was for some windows only (an editor closed by its host while a dialog of the
    // process ran): once the sessions ended have returned (no modal session runs), sessions
    // may run again, as after Reset, with nothing else of the application dropped.
    void ResumeModalSessions();

    // Ends the keys and mouse buttons held (see above): the display took them away.
    void EndHeldInput();
    // A window of the process is about to take the keyboard and the pointer: RunModalSession
    // calls it before its session begins, and a script that answers for an alert, a menu or a
    // panel in place of its session calls it too. EndHeldInput, but for the key or button whose
    // press is being dispatched now (the press that opens the window), which is left held.
    void EndHeldInputForModal();

    // Drops queued events, pending modal scripts and the input held, puts the watchdog back to
    // 2 s and lets modal sessions run again (Kit shutdown).
    void Reset();

    static CNSObject* Create(Class cls);

private:
    explicit CNSApplication(Class cls);
    // Follows the keys and buttons held through an event dispatched to the window; false for
    // the release (or a drag) of one EndHeldInput ended, which is dropped. A key held sends its
    // repeats and its release to the window of its press (window is set to it; false when it
    // cannot take them); a repeat is given in repeat, flagged.
    bool FollowHeld(const SEventData& data, CNSWindow*& window, SEventData* repeat);
    // EndHeldInput's work; keepPressing leaves the presses being dispatched held.
    void EndHeld(bool keepPressing);
    // The front-most window that takes events now under a screen point, other than except
    // (null when none).
    CNSWindow* AcceptingWindowAt(NSPoint screen, CNSWindow* except) const;
    struct SImpl;
    SImpl* m_Impl;

protected:
    ~CNSApplication() override;
};

// NSApplicationLoad(): true.
bool NSApplicationLoad();
// NSApp: the shared application (made on first use).
CNSApplication* NSApp();

} // namespace Kit
} // namespace Platform
