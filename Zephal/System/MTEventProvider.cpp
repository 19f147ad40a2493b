#include "Zephal/System/MTEventProvider.h"

namespace Zephal
{
namespace System
{

namespace
{

// A full fence between a store and a later load of another variable. The thread sanitizer does
// not model fences; for it a read-modify-write of one shared atomic orders the two sides as the
// fence orders them for the processor.
inline void FullFence()
{
#if defined(__SANITIZE_THREAD__)
    static std::atomic<int> s_Order{0};
    s_Order.fetch_add(0, std::memory_order_seq_cst);
#else
    std::atomic_thread_fence(std::memory_order_seq_cst);
#endif
}

} // namespace

CMTEventProvider::~CMTEventProvider() {}

bool CMTEventProvider::RunPending() const
{
    if (!m_Pending.exchange(false, std::memory_order_acq_rel))
        return true;
    return RunListeners();
}

void CMTEventProvider::CountListeners()
{
    m_Listened.store(Core::CEventProvider::GetListenersCount(), std::memory_order_seq_cst);
    // The listener reads the values it follows after this: not before the count is seen.
    FullFence();
}

void CMTEventProvider::AddListener(Core::ICommand* command)
{
    m_Lock.Lock();
    Core::CEventProvider::AddListener(command);
    CountListeners();
    if (RunPending())
        m_Lock.Unlock();
}

void CMTEventProvider::AddListener(Core::ICommand& command)
{
    Core::CAutoLock lock(m_Lock);
    AddListener(&command);
}

void CMTEventProvider::RemoveListener(Core::ICommand*& command, bool deleteIt)
{
    m_Lock.Lock();
    Core::CEventProvider::RemoveListener(command, deleteIt);
    CountListeners();
    if (RunPending())
        m_Lock.Unlock();
}

void CMTEventProvider::RemoveListener(Core::ICommand* command)
{
    m_Lock.Lock();
    Core::CEventProvider::RemoveListener(command);
    CountListeners();
    if (RunPending())
        m_Lock.Unlock();
}

void CMTEventProvider::Notify() const
{
    m_Lock.Lock();
    // A pending notification is this one.
    m_Pending.store(false, std::memory_order_relaxed);
    // A listener that destroyed the provider destroyed the lock with it: touch nothing then.
    if (RunListeners())
    {
        m_Lock.Unlock();
    }
}

bool CMTEventProvider::NotifyWithoutWaiting() const
{
    // The value this notification announces was stored before: a listener added from here on
    // reads it, one added before is counted.
    FullFence();
    if (m_Listened.load(std::memory_order_relaxed) == 0 &&
        !m_Pending.load(std::memory_order_relaxed))
        return true;
    if (!m_Lock.TryLock())
    {
        m_Pending.store(true, std::memory_order_release);
        return false;
    }
    m_Pending.store(false, std::memory_order_relaxed);
    if (RunListeners())
        m_Lock.Unlock();
    return true;
}

int CMTEventProvider::GetListenersCount() const
{
    Core::CAutoLock lock(m_Lock);
    return Core::CEventProvider::GetListenersCount();
}

} // namespace System
} // namespace Zephal
