#pragma once
// The framework's lock interface and its scoped guard.
//
// Threads: the lock interface is for several threads by definition; a guard is used on the thread
// that made it.

namespace Zephal
{
namespace Core
{

class ILock
{
public:
    virtual void Lock() = 0;
    virtual void Unlock() = 0;
    virtual ~ILock() {}
};

// Takes the lock for the lifetime of the guard, so that every path out of a scope releases it.
class CAutoLock
{
public:
    explicit CAutoLock(ILock& lock) : m_Lock(&lock) { m_Lock->Lock(); }
    virtual ~CAutoLock() { m_Lock->Unlock(); }

    CAutoLock(const CAutoLock&) = delete;
    CAutoLock& operator=(const CAutoLock&) = delete;

private:
    ILock* m_Lock;
};

} // namespace Core
} // namespace Zephal
