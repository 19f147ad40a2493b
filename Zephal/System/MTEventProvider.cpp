#include "Zephal/System/MTEventProvider.h"

namespace Zephal
{
namespace System
{

CMTEventProvider::~CMTEventProvider() {}

bool CMTEventProvider::RunPending() const
{
    if (!m_Pending.exchange(false, std::memory_order_acq_rel))
        return true;
    return RunListeners();
}

void CMTEventProvider::AddListener(Core::ICommand* command)
{
    m_Lock.Lock();
    Core::CEventProvider::AddListener(command);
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
    if (RunPending())
        m_Lock.Unlock();
}

void CMTEventProvider::RemoveListener(Core::ICommand* command)
{
    m_Lock.Lock();
    Core::CEventProvider::RemoveListener(command);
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
