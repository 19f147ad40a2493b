/*
 * Keeps one thread object, with its run loop, in thread-local state. CurrentThread fills that
 * state on the first call, and the state's destructor marks the thread finished and drops what is
 * still queued. PerformSelectorOnThread checks the finished flag and then posts to the target's
 * loop, or runs the call directly when a waiting caller already is the target.
 */
#include "Platform/Kit/NSThread.h"

#include "Platform/Kit/Diagnostics.h"
#include "Platform/Kit/KitInternal.h"
#include "Platform/Kit/NSAutoreleasePool.h"
#include "Platform/Kit/NSRunLoop.h"

namespace Platform
{
namespace Kit
{

namespace Internal
{

SThreadState& ThreadState()
{
    static thread_local SThreadState state;
    return state;
}

SThreadState::~SThreadState()
{
    // Set before anything is released: once Thread is cleared below, a release that asks for
    // CurrentThread gets null instead of a new object. The pools are unwound again after each step
    // because releases may autorelease more.
    Ending = true;
    CNSAutoreleasePool::UnwindAbove(Pools, nullptr);
    if (Thread)
    {
        CNSThread* thread = Thread;
        thread->Finish();
        CNSAutoreleasePool::UnwindAbove(Pools, nullptr);
        Thread = nullptr;
        Kit::Release(thread);
    }
    CNSAutoreleasePool::UnwindAbove(Pools, nullptr);
}

} // namespace Internal

Class CNSThread::GetNSThreadClass()
{
    static const Class cls =
        DefineBuiltInClass("NSThread", CNSObject::GetNSObjectClass(), &CNSThread::Create);
    return cls;
}

CNSObject* CNSThread::Create(Class cls)
{
    // A thread object that no thread runs: it takes no performs.
    CNSThread* thread = new CNSThread(cls);
    thread->m_Finished.store(true, std::memory_order_release);
    return thread;
}

CNSThread::CNSThread(Class cls) : CNSObject(cls), m_Finished(false) {}

CNSThread::~CNSThread() = default;

void CNSThread::Finish()
{
    // Stored before the queue is dropped, so a caller that reads the flag from here on is refused.
    m_Finished.store(true, std::memory_order_release);
    if (m_RunLoop)
        m_RunLoop->DropAll(true);
}

CNSThread* CNSThread::CurrentThread()
{
    static const SEL s_CurrentThread = RegisterSelector("currentThread");
    Internal::CountSelector(s_CurrentThread);
    Internal::SThreadState& holder = Internal::ThreadState();
    if (!holder.Thread && !holder.Ending)
    {
        CNSThread* thread = new CNSThread(GetNSThreadClass());
        thread->m_RunLoop.reset(new CNSRunLoop(thread));
        thread->MarkKitOwned();
        holder.Thread = thread;
    }
    return holder.Thread;
}

bool CNSThread::IsMain() const
{
    static const SEL s_IsMainThread = RegisterSelector("isMainThread");
    Internal::CountSelector(s_IsMainThread);
    return Internal::IsKitInitialized() && this == MainThread();
}

bool CNSThread::IsMainThread()
{
    return Internal::IsKitInitialized() && Internal::IsOnUIThread();
}

void PerformSelectorOnThread(id target, SEL selector, CNSThread* thread, id argument, bool wait)
{
    static const SEL s_Perform =
        RegisterSelector("performSelector:onThread:withObject:waitUntilDone:");
    if (!target)
        return;
    NoteOperation(GetObjectClass(target), s_Perform, false);
    CNSRunLoop* loop = thread ? thread->GetRunLoop() : nullptr;
    if (!loop || thread->IsFinished())
    {
        RecordFault(std::string("Kit: performSelector:onThread:withObject:waitUntilDone: ") +
                    GetSelectorName(selector) + " to " +
                    (thread ? "an ended thread" : "no thread"));
        return;
    }
    if (wait && loop->IsOwnThread())
    {
        CNSRunLoop::RunPerform(target, selector, argument);
        return;
    }
    // An ending thread gives up its own reference, so this one keeps the object and its run loop
    // alive while the caller may be blocked in Post.
    Kit::Retain(thread);
    // The check above can pass just before the thread ends; a refused Post reports that case.
    if (!loop->Post(target, selector, argument, wait))
    {
        RecordFault(std::string("Kit: performSelector:onThread:withObject:waitUntilDone: ") +
                    GetSelectorName(selector) + " to an ended thread");
    }
    Kit::Release(thread);
}

} // namespace Kit
} // namespace Platform
