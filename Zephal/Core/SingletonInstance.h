#pragma once
// A process-wide, reference-counted instance of T, claimed through holders.
//
// Each holder claims the instance at most once (Acquire; later calls do nothing) and gives its
// claim back when it is destroyed. The first claim in the process creates the instance through
// the holder's CreateInstance (by default `new T`); the last claim given back deletes it. A
// holder that never acquired never counts.
//
// The count and the instance belong to the instantiation (all holders of one T and Lock share
// them) and are changed only under one lock of type Lock that the instantiation shares too: a
// lock per holder would let two holders created on two threads race on the count.
//
// Ownership: the instance is owned by the claims together; Get answers it without ownership,
// null before Acquire. The holder must not be copied.
//
// Threads: Acquire and the destructor may run on any thread; creating and deleting the
// instance happen under the shared lock (so a T whose destructor waits for its own thread must
// not call back into a holder of the same instantiation).

#include "Zephal/Core/Lock.h"

#include <atomic>

namespace Zephal
{
namespace Core
{

template <class T, class Lock> class TSingletonInstance
{
public:
    TSingletonInstance() : m_Acquired(false) {}
    TSingletonInstance(const TSingletonInstance&) = delete;
    TSingletonInstance& operator=(const TSingletonInstance&) = delete;

    virtual ~TSingletonInstance() { Release(); }

    // Claims the instance (creating it with the first claim of the process); returns it.
    T* Acquire()
    {
        CAutoLock guard(GetLock());
        if (!m_Acquired)
        {
            m_Acquired = true;
            if (Count()++ == 0)
                Instance() = CreateInstance();
        }
        return Instance();
    }

    // The process-wide instance while this holder holds a claim, else null.
    T* Get() const
    {
        CAutoLock guard(GetLock());
        return m_Acquired ? Instance() : nullptr;
    }

    bool IsAcquired() const
    {
        CAutoLock guard(GetLock());
        return m_Acquired;
    }

    // Claims held in the process.
    static int GetCount()
    {
        CAutoLock guard(GetLock());
        return Count();
    }

protected:
    // Gives this holder's claim back; the last claim deletes the instance.
    void Release()
    {
        CAutoLock guard(GetLock());
        if (!m_Acquired)
            return;
        m_Acquired = false;
        if (--Count() == 0)
        {
            delete Instance();
            Instance() = nullptr;
        }
    }

    virtual T* CreateInstance() { return new T(); }

private:
    static Lock& GetLock()
    {
        static Lock lock;
        return lock;
    }
    static int& Count()
    {
        static int count = 0;
        return count;
    }
    static T*& Instance()
    {
        static T* instance = nullptr;
        return instance;
    }

    bool m_Acquired;
};

} // namespace Core
} // namespace Zephal
