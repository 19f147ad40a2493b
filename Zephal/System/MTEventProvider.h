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

private:
    // With the lock held: runs the listeners of a pending notification (false when a listener
    // destroyed the provider: touch nothing then).
    bool RunPending() const;

    mutable CCriticalSection m_Lock;
    mutable std::atomic<bool> m_Pending{false};
};

} // namespace System
} // namespace Zephal
