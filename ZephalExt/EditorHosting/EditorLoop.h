#pragma once
// The editors' run loop: the Kit's run loop, whose passes run the editors' timers (their
// graphs' refresh), their events, their display and their modal loops (menus, alerts, the
// settings dialog). A host pumps it on its own UI thread (plughost: Pump from its main loop),
// or has it run on a thread of its own (the LV2 editor: Shared), for a host whose UI thread
// the editors must not hold: a modal loop there holds only the editors, never the host, and the
// graphs move at their own rate whatever rate the host calls the editor at.
//
// Contract of the own thread (Shared):
// - Start starts it once (later calls do nothing) and answers once the Kit is initialised on
//   it (the thread is the Kit's UI thread from then on); false, with nothing started, when the
//   Kit is initialised on another thread already (a host that runs the Kit itself) or the
//   thread cannot start. Stop ends every modal session, runs what is queued, stops the
//   presenter, shuts the Kit down and joins the thread; Start may follow again. Starting and
//   stopping are one guarded state: host threads may start, stop, acquire and relinquish at
//   once in any order; one start or stop runs at a time, the others wait for it and then act
//   on what it left (a Stop during a Start stops the thread once it runs), and one caller
//   alone joins the thread. On the loop's own thread Stop only asks the loop to end after its
//   pass (the next Start or Stop elsewhere joins it) and Start answers true.
// - The process may end at any moment: when its main thread leaves (exit(), or a return from
//   main, with editors, menus, alerts or dialogs open) the thread stops at its next pass, in
//   whatever mode it runs, before any exit handler or static destructor runs, and never goes
//   on: nothing of it runs against the statics the exit handlers destroy. The host's exit
//   waits for that at most 2 seconds. From then on Start answers false, Stop does nothing, and
//   Call, Post and CallUnwound run nothing and answer false. This holds once Start has run on the
//   main thread (a host makes its instances or its editors there); a process ended by another
//   thread stops the thread as the module's own exit-time cleanup does.
// - Call runs a function on the thread and waits for it: at once when called there; else at
//   the thread's next pass in whatever mode it runs (inside a menu's or an alert's loop too).
//   CallUnwound runs it once no modal session runs there: with endModal set, the sessions
//   running are ended first (they answer as aborted, innermost first) and may run again after
//   the function (CNSApplication::ResumeModalSessions). Both answer false, running nothing,
//   when the thread does not run, and when it ends (stopped from another thread) before it
//   came to the function.
// - Post queues a function for the thread without waiting (first posted, first run; before a
//   later Call or CallUnwound).
// - ShowOn (on the thread) starts the X11 presenter on a display (null: $DISPLAY) unless it
//   runs; GetPresenter is null while none runs. A display lost while showing stops the
//   presenter (the editors go on headless, nothing of them lost) and the next ShowOn starts
//   it again.
// - While no editor is shown the thread sleeps in its run loop, with no wake-up of its own:
//   Post, Call, Stop, the process's end, the display's events and the editors' own timers
//   wake it.
//
// Threads: Pump on the Kit's UI thread. Start, Stop, Call, CallUnwound and Post on any thread
// but the loop's own for the waiting ones (there they run at once); ShowOn, GetPresenter and
// the presenter's use on the loop's thread.
#include <functional>
#include <memory>
#include <string>

namespace Platform
{
namespace Kit
{
class CX11Presenter;
}
} // namespace Platform

namespace ZephalExt
{
namespace EditorHosting
{

class CEditorLoop
{
public:
    // One slice of the run loop on the UI thread: passes for that many milliseconds of real
    // time (timers, performs, sources, events, display), then until idle.
    static void Pump(int milliseconds);

    // The process's editor thread.
    static CEditorLoop& Shared();

    bool Start();
    void Stop();
    // Users of the thread (a host's plug-in instances): Acquire counts one more and, with start
    // set, starts the thread unless it runs; Relinquish counts one less and stops the thread
    // with the last (before the process ends, while everything it runs is still there).
    void Acquire(bool start);
    void Relinquish();
    bool IsRunning() const;
    bool IsLoopThread() const;

    bool Call(const std::function<void()>& function);
    bool CallUnwound(const std::function<void()>& function, bool endModal);
    bool Post(std::function<void()> function);

    bool ShowOn(const char* display, std::string* error);
    Platform::Kit::CX11Presenter* GetPresenter() const;

    // Counts of the thread's work, for the measurements of its rate: passes run, and the
    // passes that drew into a window.
    long GetPassCount() const;
    long GetDisplayCount() const;

    CEditorLoop(const CEditorLoop&) = delete;
    CEditorLoop& operator=(const CEditorLoop&) = delete;

private:
    // On the process's main thread: its leaving (the process ends) stops the thread first.
    void WatchProcessEnd();
    CEditorLoop();
    ~CEditorLoop();
    struct SImpl;
    std::unique_ptr<SImpl> m_Impl;
};

} // namespace EditorHosting
} // namespace ZephalExt
