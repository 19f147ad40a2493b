#include "ZephalExt/EditorHosting/EditorLoop.h"

#include "Platform/Kit/Kit.h"
#include "Platform/Kit/KitDriver.h"
#include "Platform/Kit/NSAlert.h"
#include "Platform/Kit/NSApplication.h"
#include "Platform/Kit/NSRunLoop.h"
#include "Platform/Kit/NSWindow.h"
#include "Platform/Kit/X11/X11Presenter.h"
#include "Platform/Kit/HostCall.h"

#include <fcntl.h>
#include <csignal>
#include <pthread.h>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

namespace ZephalExt
{
namespace EditorHosting
{

namespace K = Platform::Kit;

namespace
{

struct SDone
{
    std::mutex Lock;
    std::condition_variable Wake;
    bool Finished = false;
    bool Ran = false; // false: dropped, the loop ended before it
};

struct STask
{
    std::function<void()> Function;
    std::shared_ptr<SDone> Done;
};

// A task whose caller waits for it (a host's call): nothing in it may wait on a person.
STask WaitedFor(const std::function<void()>& function, std::shared_ptr<SDone> done)
{
    return STask{[function]
                 {
                     Platform::Kit::CHostCallScope call;
                     function();
                 },
                 std::move(done)};
}

void Finish(const std::shared_ptr<SDone>& done, bool ran)
{
    if (!done)
        return;
    std::lock_guard<std::mutex> guard(done->Lock);
    done->Finished = true;
    done->Ran = ran;
    done->Wake.notify_all();
}

// Waits for the task to be run or dropped: whether it ran.
bool Await(const std::shared_ptr<SDone>& done)
{
    std::unique_lock<std::mutex> wait(done->Lock);
    done->Wake.wait(wait, [&done] { return done->Finished; });
    return done->Ran;
}

} // namespace

struct CEditorLoop::SImpl
{
    // Where starting and stopping the thread stand. Starting and Stopping belong to one caller
    // between its steps (the thread made and waited for, or joined); every other Start or Stop
    // waits for the phase to settle and then looks again, so only one ever joins the thread.
    enum class EPhase
    {
        kStopped, // no thread, or one that ended by itself (stopped on its own thread), unjoined
        kStarting,
        kRunning, // the thread runs (or ends by itself: Stopping set on its own thread)
        kStopping,
    };

    std::mutex Lock;                 // the queues, the state below
    std::condition_variable Changed; // the phase, Answered or Parked changed
    std::thread Thread;
    std::thread::id LoopThread;
    EPhase Phase = EPhase::kStopped;
    bool Running = false;
    bool Answered = false; // the thread said whether it started
    long Users = 0;
    bool Stopping = false;
    // The process ends (its main thread is leaving): the thread stops where it stands at its next
    // pass, and nothing starts, stops or joins it any more.
    bool Ending = false;
    bool Parked = false;
    bool Exited = false;       // the thread's function returned
    std::deque<STask> Now;     // run at the next pass, in any mode
    std::deque<STask> Unwound; // run at the top of the thread's loop
    int Pipe[2] = {-1, -1};
    int Source = 0;
    // The loop's thread only.
    std::unique_ptr<K::CX11Presenter> Presenter;
    bool Lost = false;
    std::atomic<long> Passes{0};
    std::atomic<long> Displays{0};

    // Under the lock: the pipe is closed under it once the thread has ended.
    void WakeLocked()
    {
        if (Pipe[1] >= 0)
        {
            const char byte = 1;
            (void)!write(Pipe[1], &byte, 1);
        }
    }

    // The alerts a waited-for task kept (NSAlert.h) show once its caller has its answer, at
    // the next pass, on the editor's own time.
    void ShowKeptAlerts()
    {
        if (K::CNSAlert::GetDeferredCount() == 0 || Platform::Kit::IsInHostCall())
            return;
        std::lock_guard<std::mutex> guard(Lock);
        Now.push_back(STask{[] { K::CNSAlert::RunDeferred(); }, nullptr});
        WakeLocked();
    }

    void ClosePipeLocked()
    {
        for (int& fd : Pipe)
        {
            if (fd >= 0)
                close(fd);
            fd = -1;
        }
    }

    // Waits (the lock held by guard) until no other caller is between the steps of a start or
    // a stop; false when the process ends.
    bool Settle(std::unique_lock<std::mutex>& guard)
    {
        Changed.wait(
            guard, [this]
            { return Ending || (Phase != EPhase::kStarting && Phase != EPhase::kStopping); });
        return !Ending;
    }

    bool IsLoopThreadLocked() const { return Running && LoopThread == std::this_thread::get_id(); }

    // On the loop's thread at each pass: once the process ends it goes no further. Whatever it
    // was doing stays as it is, and it touches nothing more while the exit handlers destroy the
    // statics it would touch (it waits on the loop's own state, which is never destroyed).
    void ParkIfEnding()
    {
        std::unique_lock<std::mutex> guard(Lock);
        if (!Ending)
            return;
        Parked = true;
        Changed.notify_all();
        for (;;)
            Changed.wait(guard);
    }

    // The process's main thread is leaving (exit, or a return from main): the thread is asked to
    // stop at its next pass and waited for (or for its end, when it was ending already), up to a
    // bound (a thread caught in a long call is left to it rather than holding the host's exit).
    void EndWithProcess()
    {
        std::unique_lock<std::mutex> guard(Lock);
        if (Ending)
            return;
        Ending = true;
        Changed.notify_all();
        if (!Thread.joinable() || LoopThread == std::this_thread::get_id())
            return;
        Running = false;
        WakeLocked();
        Changed.wait_for(guard, std::chrono::seconds(2), [this] { return Parked || Exited; });
    }

    // Stops the thread and joins it (unless it is the caller: then it ends after this pass, and
    // the next Start or Stop joins it). With unused set only when no user holds it (checked once
    // no other start or stop is under way).
    void StopThread(bool unused)
    {
        std::unique_lock<std::mutex> guard(Lock);
        if (IsLoopThreadLocked())
        {
            if (!unused || Users == 0)
                Stopping = true;
            return;
        }
        if (!Settle(guard) || (unused && Users > 0) || !Thread.joinable())
            return;
        Phase = EPhase::kStopping;
        Stopping = true;
        if (Running)
        {
            // Whatever modal session runs ends, so that the loop comes back to its top.
            Now.push_back(STask{[] { K::NSApp()->EndModalSessions(); }, nullptr});
            WakeLocked();
        }
        guard.unlock();
        Thread.join();
        guard.lock();
        ClosePipeLocked();
        LoopThread = std::thread::id();
        Phase = EPhase::kStopped;
        Changed.notify_all();
    }

    // Runs the tasks queued for any pass (on the loop's thread).
    void RunNow()
    {
        ParkIfEnding();
        for (;;)
        {
            STask task;
            {
                std::lock_guard<std::mutex> guard(Lock);
                if (Now.empty())
                    return;
                task = std::move(Now.front());
                Now.pop_front();
            }
            task.Function();
            Finish(task.Done, true);
            ShowKeptAlerts();
        }
    }

    // Runs the tasks that wait for the modal sessions to return (no session runs).
    void RunUnwound()
    {
        for (;;)
        {
            STask task;
            {
                std::lock_guard<std::mutex> guard(Lock);
                if (Unwound.empty() || K::NSApp()->GetModalDepth() > 0)
                    return;
                task = std::move(Unwound.front());
                Unwound.pop_front();
            }
            task.Function();
            Finish(task.Done, true);
            ShowKeptAlerts();
        }
    }

    static void OnWake(int fd, short, void* info)
    {
        char bytes[64];
        while (read(fd, bytes, sizeof(bytes)) > 0)
        {
        }
        static_cast<SImpl*>(info)->RunNow();
    }

    // Tasks wait while one queued before them runs a modal session: the wake-up bytes that
    // announced them may have been read before it began, so the session's passes ask the queue.
    static bool HasTasks(void* info)
    {
        SImpl* s = static_cast<SImpl*>(info);
        std::lock_guard<std::mutex> guard(s->Lock);
        return !s->Now.empty() || s->Ending;
    }

    void Main()
    {
        const bool initialised = K::Initialize();
        // Added outside the lock: the run loop asks HasTasks under a lock of its own.
        if (initialised)
            Source = K::CNSRunLoop::GetCurrent()->AddFdSource(Pipe[0], POLLIN, &OnWake, this,
                                                              K::kCFRunLoopCommonModes, &HasTasks);
        {
            std::lock_guard<std::mutex> guard(Lock);
            Answered = true;
            if (initialised)
            {
                LoopThread = std::this_thread::get_id();
                Running = true;
            }
            Changed.notify_all();
        }
        if (!initialised)
            return;
        for (;;)
        {
            ParkIfEnding();
            {
                std::lock_guard<std::mutex> guard(Lock);
                if (Stopping && Now.empty() && Unwound.empty())
                    break;
            }
            const uint64_t drawn = K::CNSWindow::GetDrawingDisplayCount();
            // Only a window shown keeps the loop pumping: a presenter that outlives the last
            // editor is served from the run loop's sources (its connection) like any other.
            if (!K::CNSWindow::GetOrderedWindows().empty())
                CEditorLoop::Pump(20);
            else
            {
                // Nothing shown: the loop sleeps until it is given something to do (a task, a
                // perform) or one of its timers falls due, without a wake-up of its own: every
                // start, stop and end of the process queues its task or writes the pipe.
                K::CNSRunLoop::GetCurrent()->RunPass(K::kCFRunLoopDefaultMode, 3600.0);
                K::NSApp()->DispatchQueuedEvents();
                K::CNSWindow::DisplayAllWindows();
            }
            ++Passes;
            if (K::CNSWindow::GetDrawingDisplayCount() != drawn)
                ++Displays;
            RunNow();
            RunUnwound();
            if (Lost && K::NSApp()->GetModalDepth() == 0)
            {
                // The display went away: the editors go on without it.
                Lost = false;
                Presenter->Stop();
                Presenter.reset();
            }
        }
        if (Presenter)
        {
            Presenter->Stop();
            Presenter.reset();
        }
        K::CNSRunLoop::GetCurrent()->RemoveFdSource(Source);
        Source = 0;
        K::NSApp()->ResumeModalSessions();
        K::Shutdown();
        std::deque<STask> left;
        {
            std::lock_guard<std::mutex> guard(Lock);
            Running = false;
            left.swap(Now);
            for (STask& task : Unwound)
                left.push_back(std::move(task));
            Unwound.clear();
        }
        // Queued as the loop ended: nothing runs them any more, and nobody waits for ever (their
        // Call answers false, as when the thread does not run).
        for (STask& task : left)
            Finish(task.Done, false);
    }
};

void CEditorLoop::Pump(int milliseconds)
{
    K::CKitDriver().PumpFor(milliseconds);
}

CEditorLoop& CEditorLoop::Shared()
{
    // One per process, whichever module asks first (each links this library): never destroyed;
    // a module that started it stops it as it is unloaded.
    static CEditorLoop* const loop = static_cast<CEditorLoop*>(
        K::GetProcessObject("ZephalExt::EditorHosting::CEditorLoop",
                            [] { return static_cast<void*>(new CEditorLoop); }));
    return *loop;
}

CEditorLoop::CEditorLoop() : m_Impl(new SImpl) {}

CEditorLoop::~CEditorLoop()
{
    Stop();
}

bool CEditorLoop::Start()
{
    SImpl& s = *m_Impl;
    std::unique_lock<std::mutex> guard(s.Lock);
    if (s.IsLoopThreadLocked())
        return true;
    if (!s.Settle(guard))
        return false;
    if (s.Phase == SImpl::EPhase::kRunning && !s.Stopping)
    {
        WatchProcessEnd();
        return true;
    }
    s.Phase = SImpl::EPhase::kStarting;
    if (s.Thread.joinable())
    {
        // It was stopped on its own thread and ends by itself.
        guard.unlock();
        s.Thread.join();
        guard.lock();
        s.ClosePipeLocked();
        s.LoopThread = std::thread::id();
    }
    bool started = false;
    if (!K::IsInitialized() && !s.Ending && pipe2(s.Pipe, O_CLOEXEC | O_NONBLOCK) == 0)
    {
        s.Stopping = false;
        s.Answered = false;
        s.Exited = false;
        // Started holding back SIGINT, SIGTERM and SIGHUP, as the framework's threads are, so
        // that the program's own threads take them (this library stands below the framework's
        // thread class, hence the mask set here).
        sigset_t ending, saved;
        sigemptyset(&ending);
        for (int signal : {SIGINT, SIGTERM, SIGHUP})
            sigaddset(&ending, signal);
        const bool held = pthread_sigmask(SIG_BLOCK, &ending, &saved) == 0;
        bool made = true;
        try
        {
            s.Thread = std::thread(
                [&s]
                {
                    s.Main();
                    std::lock_guard<std::mutex> guard(s.Lock);
                    s.Exited = true;
                    s.Changed.notify_all();
                });
        }
        catch (const std::system_error&)
        {
            // No thread to be had (the process's limit): no editor loop, and the caller's
            // thread keeps the signals it had.
            made = false;
        }
        if (held)
            pthread_sigmask(SIG_SETMASK, &saved, nullptr);
        if (made)
        {
            s.Changed.wait(guard, [&s] { return s.Answered; });
            started = s.Running;
            if (!started)
            {
                guard.unlock();
                s.Thread.join();
                guard.lock();
            }
        }
        if (!started)
            s.ClosePipeLocked();
    }
    s.Phase = started ? SImpl::EPhase::kRunning : SImpl::EPhase::kStopped;
    s.Changed.notify_all();
    guard.unlock();
    if (started)
        WatchProcessEnd();
    return started;
}

void CEditorLoop::Stop()
{
    m_Impl->StopThread(false);
}

void CEditorLoop::WatchProcessEnd()
{
    // A thread that calls exit() has its own objects destroyed first, before the handlers of
    // atexit and the statics' destructors: those of the main thread go first when the host ends
    // the process, whether it calls exit() or returns from main. (Elsewhere the sentinel would
    // only hold its module loaded until the thread ends.)
    if (syscall(SYS_gettid) != getpid())
        return;
    struct SSentinel
    {
        SImpl* Impl = nullptr;
        ~SSentinel()
        {
            if (Impl != nullptr)
                Impl->EndWithProcess();
        }
    };
    static thread_local SSentinel sentinel;
    sentinel.Impl = m_Impl.get();
}

void CEditorLoop::Acquire(bool start)
{
    {
        std::lock_guard<std::mutex> guard(m_Impl->Lock);
        ++m_Impl->Users;
    }
    if (start)
        Start();
}

void CEditorLoop::Relinquish()
{
    {
        std::lock_guard<std::mutex> guard(m_Impl->Lock);
        if (m_Impl->Users > 0 && --m_Impl->Users > 0)
            return;
    }
    m_Impl->StopThread(true);
}

bool CEditorLoop::IsRunning() const
{
    std::lock_guard<std::mutex> guard(m_Impl->Lock);
    return m_Impl->Running;
}

bool CEditorLoop::IsLoopThread() const
{
    std::lock_guard<std::mutex> guard(m_Impl->Lock);
    return m_Impl->IsLoopThreadLocked();
}

bool CEditorLoop::Post(std::function<void()> function)
{
    SImpl& s = *m_Impl;
    {
        std::lock_guard<std::mutex> guard(s.Lock);
        if (!s.Running)
            return false;
        s.Now.push_back(STask{std::move(function), nullptr});
        s.WakeLocked();
    }
    return true;
}

bool CEditorLoop::Call(const std::function<void()>& function)
{
    if (IsLoopThread())
    {
        function();
        return true;
    }
    SImpl& s = *m_Impl;
    auto done = std::make_shared<SDone>();
    {
        std::lock_guard<std::mutex> guard(s.Lock);
        if (!s.Running)
            return false;
        s.Now.push_back(WaitedFor(function, done));
        s.WakeLocked();
    }
    return Await(done);
}

bool CEditorLoop::CallUnwound(const std::function<void()>& function, bool endModal)
{
    SImpl& s = *m_Impl;
    const bool here = IsLoopThread();
    if (here && K::NSApp()->GetModalDepth() == 0)
    {
        function();
        return true;
    }
    auto done = std::make_shared<SDone>();
    {
        std::lock_guard<std::mutex> guard(s.Lock);
        if (!s.Running)
            return false;
        if (endModal)
            s.Now.push_back(STask{[]
                                  {
                                      if (K::NSApp()->GetModalDepth() > 0)
                                          K::NSApp()->EndModalSessions();
                                  },
                                  nullptr});
        const std::function<void()> unwound = [function, endModal]
        {
            function();
            if (endModal)
                K::NSApp()->ResumeModalSessions();
        };
        s.Unwound.push_back(here ? STask{unwound, nullptr} : WaitedFor(unwound, done));
        s.WakeLocked();
    }
    if (here)
        return true;
    return Await(done);
}

bool CEditorLoop::ShowOn(const char* display, std::string* error)
{
    SImpl& s = *m_Impl;
    if (s.Presenter && !s.Lost)
        return true;
    if (s.Presenter)
    {
        s.Presenter->Stop();
        s.Presenter.reset();
        s.Lost = false;
    }
    auto presenter = std::make_unique<K::CX11Presenter>();
    if (!presenter->Start(display))
    {
        if (error)
            *error = presenter->GetError();
        return false;
    }
    presenter->SetLostHandler([&s] { s.Lost = true; });
    // An embedded editor closes with its host's window: the host closes it through its own
    // interface, nothing to do here.
    presenter->SetCloseHandler([](K::CNSWindow*) {});
    s.Presenter = std::move(presenter);
    return true;
}

K::CX11Presenter* CEditorLoop::GetPresenter() const
{
    return m_Impl->Lost ? nullptr : m_Impl->Presenter.get();
}

long CEditorLoop::GetPassCount() const
{
    return m_Impl->Passes.load();
}

long CEditorLoop::GetDisplayCount() const
{
    return m_Impl->Displays.load();
}

} // namespace EditorHosting
} // namespace ZephalExt
