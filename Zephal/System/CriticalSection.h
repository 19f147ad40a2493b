#pragma once
// The framework's lock: recursive, so the thread that holds it may take it again (and must
// release it as many times).
//
// Threads: any thread: it is the lock.

#include <mutex>

#include "Zephal/Core/Lock.h"

namespace Zephal
{
namespace System
{

class CCriticalSection : public virtual Core::ILock
{
public:
    CCriticalSection() {}
    // A lock is never shared: a copy is a new, free lock, and assignment keeps the target's own.
    // Objects that embed a lock by value can so still be copied.
    CCriticalSection(const CCriticalSection&) : Core::ILock() {}
    CCriticalSection& operator=(const CCriticalSection&) { return *this; }
    ~CCriticalSection() override;

    void Lock() override;
    void Unlock() override;
    // Takes the lock only when it is free (or already held by the calling thread).
    bool TryLock();

private:
    std::recursive_mutex m_Mutex;
};

} // namespace System
} // namespace Zephal
