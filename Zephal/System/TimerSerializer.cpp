#include "Zephal/System/TimerSerializer.h"

namespace Zephal
{
namespace System
{
namespace
{

int Gcd(int a, int b)
{
    while (b != 0)
    {
        const int rest = a % b;
        a = b;
        b = rest;
    }
    return a;
}

} // namespace

CTimerSerializer::CTimerSerializer(ITimerProvider& baseProvider)
    : m_BasePeriod(-1), m_BaseProvider(&baseProvider), m_Enabled(true), m_Registered(false),
      m_TickDepth(0)
{
}

CTimerSerializer::~CTimerSerializer()
{
    Unregister();
}

int CTimerSerializer::RoundPeriod(int periodMs)
{
    if (periodMs <= 9)
    {
        return 10;
    }
    // Computed in 64 bits so that the largest periods do not overflow.
    const long long rounded = (static_cast<long long>(periodMs) + 9) / 10 * 10;
    return rounded > 2147483640LL ? 2147483640 : static_cast<int>(rounded);
}

void CTimerSerializer::Register()
{
    if (m_BaseProvider != nullptr && m_BasePeriod != -1)
    {
        m_BaseProvider->AddTimer(m_BasePeriod, this);
        m_Registered = true;
    }
}

void CTimerSerializer::Unregister()
{
    if (m_BaseProvider != nullptr && m_Registered)
    {
        Core::ICommand* tick = this;
        m_BaseProvider->RemoveTimer(tick, false);
    }
    m_Registered = false;
}

void CTimerSerializer::Reregister()
{
    // Disabling and enabling again registers at the new base period (and tells the listeners).
    Enable(false);
    Enable(true);
}

void CTimerSerializer::AddTimer(int periodMs, Core::ICommand* command)
{
    m_Timers.push_back(CEntry{command, 0, RoundPeriod(periodMs), false});
    const int base = ComputeBasePeriod();
    if (base != m_BasePeriod)
    {
        m_BasePeriod = base;
        if (m_Enabled)
        {
            Reregister();
        }
    }
}

int CTimerSerializer::ComputeBasePeriod() const
{
    int base = -1;
    for (const CEntry& entry : m_Timers)
    {
        if (!entry.removed)
        {
            base = base == -1 ? entry.period : Gcd(base, entry.period);
        }
    }
    if (base != -1 && base < 10)
    {
        base = 10;
    }
    return base;
}

void CTimerSerializer::RemoveTimer(Core::ICommand*& command, bool deleteIt)
{
    Core::ICommand* target = command;
    for (auto it = m_Timers.begin(); it != m_Timers.end(); ++it)
    {
        if (!it->removed && it->command == target)
        {
            // While a tick runs, the entry stays in the list (marked) until the tick has moved
            // past it; the tick may be running this very entry's command.
            if (m_TickDepth > 0)
            {
                it->removed = true;
            }
            else
            {
                m_Timers.erase(it);
            }
            break;
        }
    }
    if (deleteIt && command != nullptr)
    {
        delete command;
        command = nullptr;
    }
    const int base = ComputeBasePeriod();
    if (base == -1)
    {
        Unregister();
        m_BasePeriod = -1;
        return;
    }
    if (base != m_BasePeriod)
    {
        m_BasePeriod = base;
        if (m_Enabled)
        {
            Reregister();
        }
    }
}

void CTimerSerializer::Enable(bool enable)
{
    if (enable == m_Enabled)
    {
        return;
    }
    m_Enabled = enable;
    if (enable && m_BasePeriod != -1)
    {
        Register();
    }
    else
    {
        Unregister();
    }
    m_EnableChangedEvent.Notify();
}

void CTimerSerializer::SetTimerProvider(ITimerProvider* baseProvider)
{
    Enable(false);
    Unregister();
    m_BaseProvider = baseProvider;
    Enable(true);
}

void CTimerSerializer::ResetCounters()
{
    for (CEntry& entry : m_Timers)
    {
        entry.counter = 0;
    }
}

int CTimerSerializer::GetTimersCount() const
{
    int count = 0;
    for (const CEntry& entry : m_Timers)
    {
        if (!entry.removed)
        {
            ++count;
        }
    }
    return count;
}

void CTimerSerializer::PurgeRemoved()
{
    for (auto it = m_Timers.begin(); it != m_Timers.end();)
    {
        if (it->removed)
        {
            it = m_Timers.erase(it);
        }
        else
        {
            ++it;
        }
    }
}

void CTimerSerializer::Execute()
{
    ++m_TickDepth;
    // std::list iterators stay valid while other entries are appended or marked removed, so the
    // walk always goes on from where the running command left it; entries appended during the
    // tick are counted in it.
    for (auto it = m_Timers.begin(); it != m_Timers.end(); ++it)
    {
        if (it->removed)
        {
            continue;
        }
        it->counter += m_BasePeriod;
        if (it->counter >= it->period)
        {
            it->counter = 0;
            if (it->command != nullptr)
            {
                it->command->Execute();
            }
        }
    }
    if (--m_TickDepth == 0)
    {
        PurgeRemoved();
    }
}

} // namespace System
} // namespace Zephal
