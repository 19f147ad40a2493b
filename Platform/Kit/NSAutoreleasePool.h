#pragma once
// Autorelease pools ("NSAutoreleasePool"): a stack of pools per thread. Init pushes a pool on the
// calling thread's stack; the pool's last release (its dealloc) first releases the pools pushed
// above it, then releases every object put into it (objects autoreleased while it drains go into
// it too and are released as well), pops it and frees it. The run loop wraps every timer callout,
// perform and event in a pool of its own.
//
// Edge cases: a pool released on another thread than the one whose stack it is on records a
// fault and is left on its stack; its own thread drains and frees it when it next unwinds past
// it (releasing an outer pool, or ending). Pools still on a thread's stack when the thread ends
// are released then, innermost first.
//
// Threads: each thread has its own stack; New/Init/Release of a pool and Autorelease are safe
// from any thread, acting on the calling thread's stack.

#include "Platform/Kit/NSObject.h"

#include <atomic>
#include <thread>
#include <vector>

namespace Platform
{
namespace Kit
{

namespace Internal
{
struct SThreadState;
}

class CNSAutoreleasePool : public CNSObject
{
public:
    static Class GetNSAutoreleasePoolClass();
    // alloc + init: a new pool pushed on the calling thread's stack.
    static CNSAutoreleasePool* New();
    // Pushes this pool on the calling thread's stack (once).
    CNSAutoreleasePool* Init();
    // Pools on the calling thread's stack.
    static size_t GetDepth();
    // Objects waiting in this pool.
    size_t GetCount() const { return m_Objects.size(); }

    // Puts an object into the calling thread's innermost pool; false when there is none.
    static bool AddToCurrentPool(id object);

    static CNSObject* Create(Class cls);

    // Every run-loop callout makes and frees a pool: their memory is recycled per thread
    // (KitInternal.h), each pool still constructed and destroyed afresh.
    static void* operator new(size_t size);
    static void operator delete(void* block, size_t size);

private:
    friend struct Internal::SThreadState;
    explicit CNSAutoreleasePool(Class cls);
    static void DeallocMethod(id self, SEL selector);
    void Drain();
    // On the pool's own thread: releases (or, when released elsewhere, finishes) every pool
    // above until on the calling thread's stack; null: all of them.
    static void UnwindAbove(std::vector<CNSAutoreleasePool*>& pools, CNSAutoreleasePool* until);
    // Drains, pops and frees this pool (its dealloc on its own thread).
    void Finish(std::vector<CNSAutoreleasePool*>& pools);

    std::vector<id> m_Objects;
    bool m_Pushed;
    std::thread::id m_Thread;
    // Released on another thread: its own thread finishes it.
    std::atomic<bool> m_Abandoned;
};

} // namespace Kit
} // namespace Platform
