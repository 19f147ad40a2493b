/*
 * Wraps a pthread so that its handle is joined or detached exactly once. Start first disposes of
 * an earlier thread, then creates one that enters Body, which records its own handle, runs the
 * entry and clears the marks on the way out. The state mutex guards the stored handle, while the
 * running marks are atomics that the thread itself updates. CCommandThread uses the same path with
 * a command as the entry's work.
 */
#include "Zephal/System/Thread.h"

#include <cerrno>

namespace Zephal
{
namespace System
{
namespace
{

// Clears the running marks when the thread's body ends, also when it ends by cancellation.
class CRunningMark
{
public:
    CRunningMark(std::atomic<ThreadHandle>& self, std::atomic<bool>& running)
        : m_Self(self), m_Running(running)
    {
        m_Self.store(pthread_self());
    }
    ~CRunningMark()
    {
        m_Self.store(ThreadHandle());
        m_Running.store(false);
    }

private:
    std::atomic<ThreadHandle>& m_Self;
    std::atomic<bool>& m_Running;
};

} // namespace

CThread::CThread(EntryFunction entry, void* argument, bool startNow)
    : m_Handle(), m_Argument(argument), m_Entry(entry), m_HasHandle(false), m_Self(ThreadHandle()),
      m_Running(false)
{
    if (startNow)
    {
        CThread::Start();
    }
}

CThread::~CThread()
{
    JoinOrDetach();
    m_Entry.store(nullptr);
}

void* CThread::Body(void* self)
{
    CThread* thread = static_cast<CThread*>(self);
    CRunningMark mark(thread->m_Self, thread->m_Running);
    EntryFunction entry = thread->m_Entry.load();
    if (entry != nullptr)
    {
        entry(thread->m_Argument);
    }
    return nullptr;
}

int CThread::Start()
{
    JoinOrDetach();
    std::lock_guard<std::mutex> guard(m_StateMutex);
    // Set before the thread exists: a short thread may end before pthread_create returns, and
    // setting the mark afterwards would overwrite its false and leave it true for good.
    m_Running.store(true);
    ThreadHandle handle;
    int result;
    {
        // A new thread inherits its creator's signal mask, so the block has to be in place during
        // pthread_create; the caller's mask comes back at the end of this scope.
        CEndingSignalsHeldBack heldBack;
        result = pthread_create(&handle, nullptr, &CThread::Body, this);
    }
    if (result != 0)
    {
        m_Running.store(false);
        return result;
    }
    m_Handle = handle;
    m_HasHandle = true;
    return 0;
}

int CThread::Cancel()
{
    std::lock_guard<std::mutex> guard(m_StateMutex);
    if (!m_HasHandle)
    {
        return ESRCH;
    }
    return pthread_cancel(m_Handle);
}

bool CThread::IsCurrentThread() const
{
    const ThreadHandle self = m_Self.load();
    return self != ThreadHandle() && pthread_equal(self, pthread_self()) != 0;
}

int CThread::Join(int timeoutMs)
{
    ThreadHandle handle;
    {
        std::lock_guard<std::mutex> guard(m_StateMutex);
        if (!m_HasHandle)
        {
            return 0;
        }
        if (timeoutMs != -1)
        {
            return ETIMEDOUT;
        }
        // The handle is taken out under the mutex, so no later call can join it again, and the
        // wait itself happens after the mutex is released, so it blocks no other user of the
        // state.
        handle = m_Handle;
        m_HasHandle = false;
        if (pthread_equal(handle, pthread_self()) != 0)
        {
            pthread_detach(handle);
            return EDEADLK;
        }
    }
    return pthread_join(handle, nullptr);
}

void CThread::JoinOrDetach()
{
    Join(-1);
}

// The base is told not to start: its constructor runs before m_Command exists, and the new thread
// would read it too early.
CCommandThread::CCommandThread(Core::ICommand* command, int ownership, bool startNow)
    : CThread(&CCommandThread::RunCommand, this, false), m_Command(command, ownership)
{
    if (startNow)
    {
        Start();
    }
}

CCommandThread::~CCommandThread()
{
    // The command must not be released while the thread may still run it.
    JoinOrDetach();
}

int CCommandThread::RunCommand(void* self)
{
    Core::ICommand* command = static_cast<CCommandThread*>(self)->m_Command.Get();
    if (command != nullptr)
    {
        command->Execute();
    }
    return 0;
}

bool IsSameThread(ThreadHandle first, ThreadHandle second)
{
    return pthread_equal(first, second) != 0;
}

int JoinThread(ThreadHandle handle)
{
    return pthread_join(handle, nullptr);
}

ThreadHandle CurrentThread()
{
    return pthread_self();
}

CEndingSignalsHeldBack::CEndingSignalsHeldBack() : m_Saved(), m_Held(false)
{
    sigset_t ending;
    sigemptyset(&ending);
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&ending, signal);
    // The previous mask is kept whole, so a signal that was already blocked stays blocked after
    // the restore.
    m_Held = pthread_sigmask(SIG_BLOCK, &ending, &m_Saved) == 0;
}

CEndingSignalsHeldBack::~CEndingSignalsHeldBack()
{
    if (m_Held)
        pthread_sigmask(SIG_SETMASK, &m_Saved, nullptr);
}

} // namespace System
} // namespace Zephal
