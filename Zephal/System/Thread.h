#pragma once
// Threads that run a function or a command on a thread of their own.
//
// A thread object is always joined before it is destroyed or started again: destroying (or
// restarting) a thread object whose thread still runs waits for that thread to end. Where
// that is impossible (the thread destroys or restarts its own object) the thread is detached.
//
// Threads: a thread object is started, joined and destroyed from one controlling thread at a time.

#include <atomic>
#include <csignal>
#include <mutex>
#include <pthread.h>

#include "Zephal/Core/Command.h"
#include "Zephal/Core/Ownership.h"
#include "Zephal/System/CriticalSection.h"

namespace Zephal
{
namespace System
{

typedef pthread_t ThreadHandle;

class CThread
{
public:
    // The entry's result is ignored; a null entry runs nothing.
    typedef int (*EntryFunction)(void* argument);

    CThread(EntryFunction entry, void* argument, bool startNow);
    virtual ~CThread();
    CThread(const CThread&) = delete;
    CThread& operator=(const CThread&) = delete;

    // Creates the thread; 0 on success, the system's error code otherwise. A thread of an
    // earlier start is joined first.
    virtual int Start();
    // Requests cancellation of the running thread; 0 on success.
    virtual int Cancel();
    // True when the calling thread is this object's running thread.
    virtual bool IsCurrentThread() const;
    // With -1 waits without limit for the thread to end and answers the join's result (0 when
    // there is no thread to wait for; EDEADLK when called on the thread itself, which is then
    // detached). Any other time-out returns at once: 0 when no thread is left, ETIMEDOUT when
    // one has been started and not yet joined.
    virtual int Join(int timeoutMs);

    // True from Start until the thread's entry has returned.
    bool IsRunning() const { return m_Running.load(); }

    CCriticalSection& GetLock() { return m_Lock; }

protected:
    // Joins the thread, or detaches it when called on the thread itself. Derived destructors
    // call it before they release what the thread uses.
    void JoinOrDetach();

private:
    static void* Body(void* self);

    ThreadHandle m_Handle;
    void* m_Argument;
    std::atomic<EntryFunction> m_Entry;
    CCriticalSection m_Lock;

    std::mutex m_StateMutex;          // guards m_Handle and m_HasHandle
    bool m_HasHandle;                 // a thread has been created and neither joined nor detached
    std::atomic<ThreadHandle> m_Self; // the running thread's handle, 0 when none runs
    std::atomic<bool> m_Running;
};

// Runs one command once on its own thread. With ownership 1 the thread object deletes the
// command when it is destroyed (after the thread has ended).
class CCommandThread : public CThread
{
public:
    CCommandThread(Core::ICommand* command, int ownership, bool startNow);
    ~CCommandThread() override;

private:
    static int RunCommand(void* self);

    Core::TOwnership<Core::ICommand> m_Command;
};

bool IsSameThread(ThreadHandle first, ThreadHandle second);
// Waits without limit for the thread to end; the join's result.
int JoinThread(ThreadHandle handle);
ThreadHandle CurrentThread();

// While it lives, the calling thread holds back the signals that ask a process to end (SIGINT,
// SIGTERM, SIGHUP), and a thread started meanwhile starts holding them back. The framework's
// threads start so: such a signal is then taken by one of the program's own threads, whose
// handlers expect it, and a program that gets two of them (a Ctrl-C and a wrapper passing it on
// as SIGTERM) takes them on one thread in order, not on two threads racing.
class CEndingSignalsHeldBack
{
public:
    CEndingSignalsHeldBack();
    ~CEndingSignalsHeldBack();
    CEndingSignalsHeldBack(const CEndingSignalsHeldBack&) = delete;
    CEndingSignalsHeldBack& operator=(const CEndingSignalsHeldBack&) = delete;

private:
    sigset_t m_Saved;
    bool m_Held;
};

} // namespace System
} // namespace Zephal
