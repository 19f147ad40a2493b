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
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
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

void Finish(const std::shared_ptr<SDone>& done)
{
    if (!done)
        return;
    std::lock_guard<std::mutex> guard(done->Lock);
    done->Finished = true;
    done->Wake.notify_all();
}

} // namespace

struct CEditorLoop::SImpl
{
    std::mutex Lock;            // the queues, the state below
    std::condition_variable Up; // the thread started (or failed to)
    std::thread Thread;
    std::thread::id LoopThread;
    bool Running = false;
    bool Answered = false; // the thread said whether it started
    long Users = 0;
    bool Stopping = false;
    std::deque<STask> Now;     // run at the next pass, in any mode
    std::deque<STask> Unwound; // run at the top of the thread's loop
    int Pipe[2] = {-1, -1};
    int Source = 0;
    // The loop's thread only.
    std::unique_ptr<K::CX11Presenter> Presenter;
    bool Lost = false;
    std::atomic<long> Passes{0};
    std::atomic<long> Displays{0};

    void Wake()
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
        {
            std::lock_guard<std::mutex> guard(Lock);
            Now.push_back(STask{[] { K::CNSAlert::RunDeferred(); }, nullptr});
        }
        Wake();
    }

    // Runs the tasks queued for any pass (on the loop's thread).
    void RunNow()
    {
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
            Finish(task.Done);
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
            Finish(task.Done);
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
        return !s->Now.empty();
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
            Up.notify_all();
        }
        if (!initialised)
            return;
        for (;;)
        {
            {
                std::lock_guard<std::mutex> guard(Lock);
                if (Stopping && Now.empty() && Unwound.empty())
                    break;
            }
            const uint64_t drawn = K::CNSWindow::GetDrawingDisplayCount();
            if (Presenter || !K::CNSWindow::GetOrderedWindows().empty())
                CEditorLoop::Pump(20);
            else
            {
                // Nothing shown: the loop sleeps until it is given something to do.
                K::CNSRunLoop::GetCurrent()->RunPass(K::kCFRunLoopDefaultMode, 0.5);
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
        // Queued as the loop ended: nothing runs them any more, and nobody waits for ever.
        for (STask& task : left)
            Finish(task.Done);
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
    if (s.Running)
        return true;
    if (K::IsInitialized())
        return false;
    if (s.Thread.joinable())
    {
        guard.unlock();
        s.Thread.join();
        guard.lock();
    }
    if (pipe2(s.Pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    s.Stopping = false;
    s.Answered = false;
    s.Thread = std::thread([&s] { s.Main(); });
    s.Up.wait(guard, [&s] { return s.Answered; });
    const bool started = s.Running;
    if (!started)
    {
        guard.unlock();
        s.Thread.join();
        guard.lock();
        close(s.Pipe[0]);
        close(s.Pipe[1]);
        s.Pipe[0] = s.Pipe[1] = -1;
    }
    return started;
}

void CEditorLoop::Stop()
{
    SImpl& s = *m_Impl;
    {
        std::lock_guard<std::mutex> guard(s.Lock);
        if (!s.Thread.joinable())
            return;
        s.Stopping = true;
    }
    if (IsLoopThread())
        return;
    // Whatever modal session runs ends, so that the loop comes back to its top.
    Post([] { K::NSApp()->EndModalSessions(); });
    s.Wake();
    s.Thread.join();
    std::lock_guard<std::mutex> guard(s.Lock);
    close(s.Pipe[0]);
    close(s.Pipe[1]);
    s.Pipe[0] = s.Pipe[1] = -1;
    s.LoopThread = std::thread::id();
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
    Stop();
}

bool CEditorLoop::IsRunning() const
{
    std::lock_guard<std::mutex> guard(m_Impl->Lock);
    return m_Impl->Running;
}

bool CEditorLoop::IsLoopThread() const
{
    std::lock_guard<std::mutex> guard(m_Impl->Lock);
    return m_Impl->Running && m_Impl->LoopThread == std::this_thread::get_id();
}

bool CEditorLoop::Post(std::function<void()> function)
{
    SImpl& s = *m_Impl;
    {
        std::lock_guard<std::mutex> guard(s.Lock);
        if (!s.Running)
            return false;
        s.Now.push_back(STask{std::move(function), nullptr});
    }
    s.Wake();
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
    }
    s.Wake();
    std::unique_lock<std::mutex> wait(done->Lock);
    done->Wake.wait(wait, [&done] { return done->Finished; });
    return true;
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
    }
    s.Wake();
    if (here)
        return true;
    std::unique_lock<std::mutex> wait(done->Lock);
    done->Wake.wait(wait, [&done] { return done->Finished; });
    return true;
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
