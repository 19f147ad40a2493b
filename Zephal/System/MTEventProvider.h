#pragma once
// An event provider that may be used from several threads: every operation, the whole
// notification included, runs under the provider's own recursive lock. Listeners run with the
// lock held, so the notifying thread may add, remove or notify again from inside a listener,
// while other threads wait until the pass has ended.
//
// Threads: any thread, under the provider's own lock.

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

    int GetListenersCount() const;

private:
    mutable CCriticalSection m_Lock;
};

} // namespace System
} // namespace Zephal
