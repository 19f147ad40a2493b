#pragma once
// Autorelease pools ("NSAutoreleasePool"): a stack of pools per thread. Init pushes a pool on the
// calling thread's stack; the pool's last release (its dealloc) first releases the pools pushed
// above it, then releases every object put into it (objects autoreleased while it drains go into
// it too and are released as well), pops it and frees it. The run loop wraps every timer callout,
// perform and event in a pool of its own.
//
// Edge cases: a pool released on another thread than the one whose stack it is on records a
// fault and leaks (with its objects); pools still on a thread's stack when the thread ends are
// released then, innermost first.
//
// Threads: each thread has its own stack; New/Init/Release of a pool and Autorelease are safe
// from any thread, acting on the calling thread's stack.

#include "Platform/Kit/NSObject.h"

#include <thread>
#include <vector>

namespace Platform
{
namespace Kit
{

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

private:
    explicit CNSAutoreleasePool(Class cls);
    static void DeallocMethod(id self, SEL selector);
    void Drain();

    std::vector<id> m_Objects;
    bool m_Pushed;
    std::thread::id m_Thread;
};

} // namespace Kit
} // namespace Platform
