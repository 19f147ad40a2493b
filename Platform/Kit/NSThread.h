#pragma once
// Thread objects ("NSThread") and the cross-thread perform.
//
// Contract:
// - CurrentThread answers the calling thread's object, made on first use with the thread's run
//   loop; the thread keeps it until it ends (then its pending performs are dropped: targets and
//   arguments released, waiters woken). The answer is not retained for the caller; it is null
//   only for code that runs while the thread's Kit state is being torn down.
// - MainThread is the UI thread's object: the thread that initialised the Kit (null before).
//   IsMainThread tells whether the calling thread is it.
// - PerformSelectorOnThread (performSelector:onThread:withObject:waitUntilDone:) retains target
//   and argument and queues the call on the thread's run loop, where it runs in every mode, in
//   posting order, inside an autorelease pool, on a method of shape "v@:@" (or "v@:", called
//   without the argument). With wait set the caller blocks until it ran or was dropped; when the
//   caller is the target thread itself and wait is set, it runs at once. A nil target does
//   nothing; a null or ended thread records a fault and runs nothing.
//
// Threads: CurrentThread, MainThread, IsMainThread and PerformSelectorOnThread are safe from any
// thread.

#include "Platform/Kit/NSObject.h"

#include <atomic>
#include <memory>

namespace Platform
{
namespace Kit
{

class CNSRunLoop;
namespace Internal
{
struct SThreadState;
}

class CNSThread : public CNSObject
{
public:
    static Class GetNSThreadClass();
    static CNSThread* CurrentThread();
    static CNSThread* MainThread();
    static bool IsMainThread();
    bool IsMain() const;
    // True once the thread ended (and for thread objects that no thread runs).
    bool IsFinished() const { return m_Finished.load(std::memory_order_acquire); }
    // Null for thread objects that no thread runs.
    CNSRunLoop* GetRunLoop() const { return m_RunLoop.get(); }

    static CNSObject* Create(Class cls);

protected:
    ~CNSThread() override;

private:
    friend struct Internal::SThreadState;
    explicit CNSThread(Class cls);
    void Finish();

    std::unique_ptr<CNSRunLoop> m_RunLoop;
    std::atomic<bool> m_Finished;
};

void PerformSelectorOnThread(id target, SEL selector, CNSThread* thread, id argument, bool wait);

} // namespace Kit
} // namespace Platform
