#include "Zephal/System/MTEventProvider.h"

namespace Zephal
{
namespace System
{

CMTEventProvider::~CMTEventProvider() {}

void CMTEventProvider::AddListener(Core::ICommand* command)
{
    Core::CAutoLock lock(m_Lock);
    Core::CEventProvider::AddListener(command);
}

void CMTEventProvider::AddListener(Core::ICommand& command)
{
    Core::CAutoLock lock(m_Lock);
    AddListener(&command);
}

void CMTEventProvider::RemoveListener(Core::ICommand*& command, bool deleteIt)
{
    Core::CAutoLock lock(m_Lock);
    Core::CEventProvider::RemoveListener(command, deleteIt);
}

void CMTEventProvider::RemoveListener(Core::ICommand* command)
{
    Core::CAutoLock lock(m_Lock);
    Core::CEventProvider::RemoveListener(command);
}

void CMTEventProvider::Notify() const
{
    m_Lock.Lock();
    // A listener that destroyed the provider destroyed the lock with it: touch nothing then.
    if (RunListeners())
    {
        m_Lock.Unlock();
    }
}

int CMTEventProvider::GetListenersCount() const
{
    Core::CAutoLock lock(m_Lock);
    return Core::CEventProvider::GetListenersCount();
}

} // namespace System
} // namespace Zephal
