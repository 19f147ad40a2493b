/*
 * Queues commands from any thread and runs them in order of arrival whenever a timer provider
 * executes this object, which is itself the timer's command. Synchronous calls bypass the queue
 * and go straight to the other invoker. The run lock is held for a whole drain and the queue lock
 * only while the list is touched; where both are needed, the run lock comes first.
 */
#include "Zephal/System/ThreadInvokerSerializer.h"

#include "Zephal/Core/Limits.h"

namespace Zephal
{
namespace System
{
namespace
{

int RaisePeriod(int ms)
{
    return ms < Core::Limits::kMinTimerPeriodMs ? Core::Limits::kMinTimerPeriodMs : ms;
}

} // namespace

CThreadInvokerSerializer::CThreadInvokerSerializer(IThreadInvoker* synchronousInvoker,
                                                   ITimerProvider* timerProvider, int refreshTimeMs)
    : m_TimerProvider(timerProvider), m_SynchronousInvoker(synchronousInvoker),
      m_RefreshTime(RaisePeriod(refreshTimeMs)), m_Running(false)
{
}

CThreadInvokerSerializer::~CThreadInvokerSerializer()
{
    if (m_Running.load())
    {
        Stop();
    }
    ClearQueue();
}

bool CThreadInvokerSerializer::Invoke(Core::ICommand* command, int ownership)
{
    if (m_SynchronousInvoker == nullptr)
    {
        if (ownership != 0)
        {
            delete command;
        }
        return false;
    }
    return m_SynchronousInvoker->Invoke(command, ownership);
}

bool CThreadInvokerSerializer::InvokeAsync(Core::ICommand* command, int ownership)
{
    Core::CAutoLock lock(m_QueueLock);
    m_Queue.push_back(new CRecord(command, ownership));
    return true;
}

void CThreadInvokerSerializer::Start()
{
    m_Running.store(true);
    if (m_TimerProvider != nullptr)
    {
        m_TimerProvider->AddTimer(m_RefreshTime.load(), this);
    }
}

void CThreadInvokerSerializer::Stop()
{
    m_Running.store(false);
    if (m_TimerProvider != nullptr)
    {
        // RemoveTimer takes the pointer by reference, so it needs a variable; false keeps the
        // provider from deleting this object.
        Core::ICommand* tick = this;
        m_TimerProvider->RemoveTimer(tick, false);
    }
}

void CThreadInvokerSerializer::SetRefreshTime(int milliseconds)
{
    // Raised before the comparison, so a period below the minimum does not restart a timer already
    // running at the minimum.
    milliseconds = RaisePeriod(milliseconds);
    if (milliseconds == m_RefreshTime.load())
    {
        return;
    }
    m_RefreshTime.store(milliseconds);
    if (m_Running.load())
    {
        Stop();
        Start();
    }
}

void CThreadInvokerSerializer::ClearQueue()
{
    std::list<CRecord*> released;
    {
        // Waits for a drain on another thread to finish. The records are deleted after both locks
        // are released, so whatever that sets off runs under neither.
        Core::CAutoLock runLock(m_RunLock);
        Core::CAutoLock queueLock(m_QueueLock);
        released.swap(m_Queue);
    }
    for (CRecord* record : released)
    {
        delete record;
    }
}

int CThreadInvokerSerializer::GetQueueCount() const
{
    Core::CAutoLock lock(m_QueueLock);
    return static_cast<int>(m_Queue.size());
}

void CThreadInvokerSerializer::Execute()
{
    Core::CAutoLock runLock(m_RunLock);
    // Checked before each command, so a Stop made by one leaves the rest queued for the next
    // Start.
    while (m_Running.load())
    {
        CRecord* record = nullptr;
        {
            Core::CAutoLock queueLock(m_QueueLock);
            if (m_Queue.empty())
            {
                break;
            }
            // Taken off the list before it runs, with the queue lock released, so a command may
            // post more; those run in this same pass.
            record = m_Queue.front();
            m_Queue.pop_front();
        }
        Core::ICommand* command = record->Get();
        if (command != nullptr)
        {
            command->Execute();
        }
        delete record;
    }
}

} // namespace System
} // namespace Zephal
