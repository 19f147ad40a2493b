/*
 * Passes each call on to the recursive mutex; a successful TryLock needs its own Unlock, just as
 * Lock does.
 */
#include "Zephal/System/CriticalSection.h"

namespace Zephal
{
namespace System
{

CCriticalSection::~CCriticalSection() {}

void CCriticalSection::Lock()
{
    m_Mutex.lock();
}

void CCriticalSection::Unlock()
{
    m_Mutex.unlock();
}

bool CCriticalSection::TryLock()
{
    return m_Mutex.try_lock();
}

} // namespace System
} // namespace Zephal
