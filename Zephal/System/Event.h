#pragma once
// Waitable events. CEvent stays set until it is reset and releases every waiter; CWaitableEvent
// releases one wait per Set (the wait that sees it set clears it). Time-outs are measured on the
// system's monotonic clock, so a change of the time of day neither shortens nor lengthens them.
//
// Threads: any thread: setting and waiting are for different threads by definition.

#include <pthread.h>

namespace Zephal
{
namespace System
{
namespace Detail
{
// The flag of an event with the mutex that guards it and the condition its waiters sleep on;
// both kinds of event are this with their own rule for Set and Wait.
class CSignal
{
public:
    explicit CSignal(bool signalled);
    ~CSignal();
    CSignal(const CSignal&) = delete;
    CSignal& operator=(const CSignal&) = delete;

    // Sets the flag and wakes every waiter (all) or one; false when the wake-up failed.
    bool Set(bool all);
    void Reset();
    bool IsSet() const;
    // Waits until the flag is set, at most ms milliseconds (negative: without limit); with
    // clear, the wait that sees it set clears it. False at the time-out or when the wait failed.
    bool Wait(int ms, bool clear);

private:
    pthread_cond_t m_Condition;
    mutable pthread_mutex_t m_Mutex;
    bool m_Signalled;
};
} // namespace Detail

// Manual-reset event.
class CEvent
{
public:
    explicit CEvent(bool signalled = false);
    virtual ~CEvent();
    CEvent(const CEvent&) = delete;
    CEvent& operator=(const CEvent&) = delete;

    // Sets the event and wakes every waiting thread; false when the wake-up failed.
    bool Set();
    bool Reset();
    bool IsSet() const;
    // Waits until the event is set, at most ms milliseconds (a negative time-out waits without
    // limit). True when the event is set; false when the time-out passed first or the system
    // wait failed. Waiting never clears the event.
    bool Wait(int ms);

private:
    Detail::CSignal m_Signal;
};

// Auto-reset event: a wait that ends because the event is set clears it, so one Set releases
// one wait. A wait that ends at its time-out leaves the event as it finds it.
class CWaitableEvent
{
public:
    explicit CWaitableEvent(bool signalled = false);
    virtual ~CWaitableEvent();
    CWaitableEvent(const CWaitableEvent&) = delete;
    CWaitableEvent& operator=(const CWaitableEvent&) = delete;

    // Sets the event and wakes one waiting thread; false when the wake-up failed.
    bool Set();
    bool IsSet() const;
    // As CEvent::Wait, and the wait that sees the event set clears it.
    bool Wait(int ms);

private:
    Detail::CSignal m_Signal;
};

namespace Detail
{
// The monotonic deadline ms milliseconds from now, normalised (nanoseconds below one second).
timespec DeadlineAfter(int ms);
// The deadline ms milliseconds after the given time, normalised.
timespec AddMilliseconds(const timespec& now, int ms);
} // namespace Detail

} // namespace System
} // namespace Zephal
