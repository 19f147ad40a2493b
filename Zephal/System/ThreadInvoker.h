#pragma once
// Hand-over of commands to another thread.
//
// Threads: any thread hands over; the commands run on the invoker's thread.

#include <memory>

#include "Zephal/Core/Command.h"
#include "Zephal/System/CriticalSection.h"

namespace Zephal
{
namespace System
{

// Ownership flag 1: the invoker deletes the command after running it, or when it discards it
// unrun. 0: the caller keeps the command, which must stay alive until it has run.
class IThreadInvoker
{
public:
    // Runs the command on the invoker's thread and returns after it has run. False when the
    // command could not be run (the invoker's thread is stopped or going away).
    virtual bool Invoke(Core::ICommand* command, int ownership) = 0;
    // Queues the command for the invoker's thread and returns at once.
    virtual bool InvokeAsync(Core::ICommand* command, int ownership) = 0;
    virtual ~IThreadInvoker() {}
};

// Shared between an object and the work it posts to an invoker, which may outlive the object:
// the object kills the token when it goes away, and every posted run does its work only while
// the token is alive. The check and the work happen under the token's recursive lock, so the
// object cannot go away on another thread in the middle of a run (the run may still destroy
// the object itself).
class CLivenessToken
{
public:
    CLivenessToken() : m_Alive(true) {}
    CLivenessToken(const CLivenessToken&) = delete;
    CLivenessToken& operator=(const CLivenessToken&) = delete;

    void Kill()
    {
        Core::CAutoLock lock(m_Lock);
        m_Alive = false;
    }

    bool IsAlive()
    {
        Core::CAutoLock lock(m_Lock);
        return m_Alive;
    }

    // Runs work() when the token is alive; answers whether it ran.
    template <class F> bool RunIfAlive(F&& work)
    {
        Core::CAutoLock lock(m_Lock);
        if (!m_Alive)
        {
            return false;
        }
        work();
        return true;
    }

private:
    CCriticalSection m_Lock;
    bool m_Alive;
};

typedef std::shared_ptr<CLivenessToken> LivenessTokenPtr;

} // namespace System
} // namespace Zephal
