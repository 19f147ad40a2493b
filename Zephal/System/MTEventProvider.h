#pragma once
// An event provider that may be used from several threads: every operation, the whole
// notification included, runs under the provider's own recursive lock. Listeners run with the
// lock held, so the notifying thread may add, remove or notify again from inside a listener,
// while other threads wait until the pass has ended.
//
// A real-time thread (the audio thread) notifies with NotifyWithoutWaiting: it only tries the
// lock; when another thread holds it (adding or removing a listener, or notifying), the
// notification stays pending and runs with the next operation on the provider that gets the
// lock (a notification, on any thread, or a listener added or removed): the listeners hear of
// the change late, never not at all. Listeners of such a provider must not block or allocate
// (they mark the change, e.g. an atomic flag a timer reads).
//
// A provider nobody listens to is not locked at all by NotifyWithoutWaiting: the publisher of a
// value asks the provider (IsListened) and skips what only a listener would need. A listener
// added while a value is being published still learns of it: either the publisher sees the new
// listener and notifies, or the listener, reading the value after AddListener returns, reads
// the value just stored (AddListener and NotifyWithoutWaiting each order the listener count
// and the values around it with a full fence).
//
// Threads: any thread, under the provider's own lock.

#include <atomic>

#include "Zephal/Core/EventProvider.h"
#include "Zephal/System/CriticalSection.h"

namespace Zephal
{
namespace System
{

class CMTEventProvider : public Core::CEventProvider
{
public:
    CMTEventProvider() {}
    CMTEventProvider(const CMTEventProvider& other) : Core::CEventProvider(other) {}
    CMTEventProvider& operator=(const CMTEventProvider&) { return *this; }
    ~CMTEventProvider() override;

    void AddListener(Core::ICommand* command) override;
    void AddListener(Core::ICommand& command) override;
    void RemoveListener(Core::ICommand*& command, bool deleteIt) override;
    void RemoveListener(Core::ICommand* command) override;

    void Notify() const override;
    // Notifies now when the lock is free at once; otherwise leaves the notification pending
    // (see above) and answers false. Never waits, never allocates.
    bool NotifyWithoutWaiting() const;

    int GetListenersCount() const;
    // Whether anyone listens, read without the lock (any thread, the audio thread included):
    // the count as the last AddListener or RemoveListener left it.
    bool IsListened() const { return m_Listened.load(std::memory_order_acquire) > 0; }

private:
    // With the lock held: runs the listeners of a pending notification (false when a listener
    // destroyed the provider: touch nothing then).
    bool RunPending() const;
    // With the lock held, after the list changed: publishes the count IsListened reads.
    void CountListeners();

    mutable CCriticalSection m_Lock;
    mutable std::atomic<bool> m_Pending{false};
    std::atomic<int> m_Listened{0};
};

} // namespace System
} // namespace Zephal
