/*
 * Builds both kinds of event on CSignal, a flag guarded by a mutex, with a condition variable to
 * sleep on. Set changes the flag under the mutex, and Wait tests it under the same mutex, which is
 * given up only while the thread sleeps, so a Set between the test and the sleep cannot be lost.
 * CEvent wakes all waiters and leaves the flag set; CWaitableEvent wakes one, and its Wait clears
 * the flag.
 */
#include "Zephal/System/Event.h"

#include <cerrno>
#include <ctime>

namespace Zephal
{
namespace System
{
namespace Detail
{

// From 5 s 800000000 ns with ms = 1500 the sums are 6 s and 1300000000 ns, and the carry makes
// that 7 s 300000000 ns. One carry is enough for a normalised time and a non-negative ms, since
// the remainder adds less than a second.
timespec AddMilliseconds(const timespec& now, int ms)
{
    timespec deadline;
    deadline.tv_sec = now.tv_sec + ms / 1000;
    deadline.tv_nsec = now.tv_nsec + static_cast<long>(ms % 1000) * 1000000L;
    if (deadline.tv_nsec > 999999999L)
    {
        deadline.tv_nsec -= 1000000000L;
        deadline.tv_sec += 1;
    }
    return deadline;
}

timespec DeadlineAfter(int ms)
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return AddMilliseconds(now, ms);
}

namespace
{

void InitCondition(pthread_cond_t& condition)
{
    pthread_condattr_t attributes;
    pthread_condattr_init(&attributes);
    // DeadlineAfter reads this same clock; a timed wait compares the deadline with the condition's
    // own clock, which by default is the realtime one.
    pthread_condattr_setclock(&attributes, CLOCK_MONOTONIC);
    pthread_cond_init(&condition, &attributes);
    pthread_condattr_destroy(&attributes);
}

// Waits under the held mutex until signalled is set or the deadline passes. Answers 0 when the
// event is set, ETIMEDOUT at the deadline, another code when the system wait failed. Wake-ups
// that Set did not cause never end the wait early.
int WaitSignalled(pthread_cond_t& condition, pthread_mutex_t& mutex, bool& signalled, int ms)
{
    if (signalled)
    {
        return 0;
    }
    if (ms < 0)
    {
        while (!signalled)
        {
            const int result = pthread_cond_wait(&condition, &mutex);
            if (result != 0)
            {
                return result;
            }
        }
        return 0;
    }
    // Fixed once, before the loop, so that repeated wake-ups without a Set cannot lengthen the
    // wait.
    const timespec deadline = DeadlineAfter(ms);
    while (!signalled)
    {
        const int result = pthread_cond_timedwait(&condition, &mutex, &deadline);
        if (result == ETIMEDOUT)
        {
            // A Set may have run between the time-out and this thread getting the mutex back, so
            // the flag decides.
            return signalled ? 0 : ETIMEDOUT;
        }
        if (result != 0)
        {
            return result;
        }
    }
    return 0;
}

} // namespace

CSignal::CSignal(bool signalled) : m_Signalled(signalled)
{
    InitCondition(m_Condition);
    pthread_mutex_init(&m_Mutex, nullptr);
}

CSignal::~CSignal()
{
    pthread_cond_destroy(&m_Condition);
    pthread_mutex_destroy(&m_Mutex);
}

bool CSignal::Set(bool all)
{
    pthread_mutex_lock(&m_Mutex);
    m_Signalled = true;
    const int result =
        all ? pthread_cond_broadcast(&m_Condition) : pthread_cond_signal(&m_Condition);
    pthread_mutex_unlock(&m_Mutex);
    return result == 0;
}

void CSignal::Reset()
{
    pthread_mutex_lock(&m_Mutex);
    m_Signalled = false;
    pthread_mutex_unlock(&m_Mutex);
}

bool CSignal::IsSet() const
{
    pthread_mutex_lock(&m_Mutex);
    const bool signalled = m_Signalled;
    pthread_mutex_unlock(&m_Mutex);
    return signalled;
}

bool CSignal::Wait(int ms, bool clear)
{
    pthread_mutex_lock(&m_Mutex);
    const int result = WaitSignalled(m_Condition, m_Mutex, m_Signalled, ms);
    // Cleared before the mutex is released, so no second waiter can see the same Set.
    if (result == 0 && clear)
    {
        m_Signalled = false;
    }
    pthread_mutex_unlock(&m_Mutex);
    return result == 0;
}

} // namespace Detail

CEvent::CEvent(bool signalled) : m_Signal(signalled) {}

CEvent::~CEvent() {}

bool CEvent::Set()
{
    return m_Signal.Set(true);
}

bool CEvent::Reset()
{
    m_Signal.Reset();
    return true;
}

bool CEvent::IsSet() const
{
    return m_Signal.IsSet();
}

bool CEvent::Wait(int ms)
{
    return m_Signal.Wait(ms, false);
}

CWaitableEvent::CWaitableEvent(bool signalled) : m_Signal(signalled) {}

CWaitableEvent::~CWaitableEvent() {}

bool CWaitableEvent::Set()
{
    return m_Signal.Set(false);
}

bool CWaitableEvent::IsSet() const
{
    return m_Signal.IsSet();
}

bool CWaitableEvent::Wait(int ms)
{
    return m_Signal.Wait(ms, true);
}

} // namespace System
} // namespace Zephal
