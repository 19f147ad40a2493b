#pragma once
// Any number of timers multiplexed onto one timer of a base provider. Periods are raised to
// multiples of 10 ms; the base timer ticks at their greatest common divisor and each timer runs
// when its own count of base ticks reaches its period. The serializer takes no lock: its
// operations and its ticks belong to the thread on which the base provider runs its ticks.
//
// Threads: as above: the thread of the base provider's ticks; no lock.

#include <list>

#include "Zephal/Core/EnableInterface.h"
#include "Zephal/System/TimerProvider.h"

namespace Zephal
{
namespace System
{

class CTimerSerializer : private virtual Core::ICommand,
                         public virtual ITimerProvider,
                         public virtual Core::IEnable
{
public:
    explicit CTimerSerializer(ITimerProvider& baseProvider);
    // Takes itself out of its base provider when it is still registered there.
    ~CTimerSerializer() override;
    CTimerSerializer(const CTimerSerializer&) = delete;
    CTimerSerializer& operator=(const CTimerSerializer&) = delete;

    // Adds a timer whatever timers exist already: the same command added twice runs twice.
    void AddTimer(int periodMs, Core::ICommand* command) override;
    // Removes the first timer of the command.
    void RemoveTimer(Core::ICommand*& command, bool deleteIt) override;

    void Enable(bool enable) override;
    bool IsEnabled() const override { return m_Enabled; }
    Core::IEventProvider& GetEnableChangedEvent() override { return m_EnableChangedEvent; }

    // Moves the registration to another base provider; enabled afterwards.
    void SetTimerProvider(ITimerProvider* baseProvider);
    ITimerProvider* GetTimerProvider() const { return m_BaseProvider; }
    void ResetCounters();

    // The greatest common divisor of the periods, -1 while there is no timer.
    int GetBasePeriod() const { return m_BasePeriod; }
    int GetTimersCount() const;
    // The serializer's tick as registered with the base provider.
    Core::ICommand* GetTickCommand() { return this; }

    // 10 for periods up to 9, the next multiple of 10 otherwise.
    static int RoundPeriod(int periodMs);

private:
    struct CEntry
    {
        Core::ICommand* command;
        int counter;
        int period;
        bool removed;
    };

    void Execute() override;
    void Register();
    void Unregister();
    void Reregister();
    int ComputeBasePeriod() const;
    void PurgeRemoved();

    std::list<CEntry> m_Timers;
    int m_BasePeriod;
    ITimerProvider* m_BaseProvider;
    bool m_Enabled;
    Core::CEventProvider m_EnableChangedEvent;
    bool m_Registered;
    int m_TickDepth;
};

} // namespace System
} // namespace Zephal
