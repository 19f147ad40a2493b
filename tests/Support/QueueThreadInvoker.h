#pragma once
// A thread invoker for tests: InvokeAsync queues, and the queue runs only when the test says
// so (on the test's thread). Invoke runs at once, as if called on the invoker's own thread.
// Posting is safe from any thread.
//
// Threads: posting from any thread; the queue runs on the test's thread.

#include <deque>
#include <mutex>

#include "Zephal/System/ThreadInvoker.h"

namespace Zephal
{
namespace Testing
{

class CQueueThreadInvoker : public virtual System::IThreadInvoker
{
public:
    ~CQueueThreadInvoker() override { Clear(); }

    bool Invoke(Core::ICommand* command, int ownership) override
    {
        ++m_InvokeCount;
        if (command != nullptr)
        {
            command->Execute();
        }
        if (ownership != 0)
        {
            delete command;
        }
        return true;
    }

    bool InvokeAsync(Core::ICommand* command, int ownership) override
    {
        std::lock_guard<std::mutex> guard(m_Mutex);
        m_Queue.push_back(CPosted{command, ownership});
        return true;
    }

    // Runs the oldest pending command; false when none is pending.
    bool RunOne()
    {
        CPosted posted;
        {
            std::lock_guard<std::mutex> guard(m_Mutex);
            if (m_Queue.empty())
            {
                return false;
            }
            posted = m_Queue.front();
            m_Queue.pop_front();
        }
        if (posted.command != nullptr)
        {
            posted.command->Execute();
        }
        if (posted.ownership != 0)
        {
            delete posted.command;
        }
        return true;
    }

    // Runs pending commands until none is left (commands they post run too); the number run.
    int RunPending()
    {
        int count = 0;
        while (RunOne())
        {
            ++count;
        }
        return count;
    }

    // Discards every pending command unrun (owned ones are deleted).
    void Clear()
    {
        std::deque<CPosted> queue;
        {
            std::lock_guard<std::mutex> guard(m_Mutex);
            queue.swap(m_Queue);
        }
        for (CPosted& posted : queue)
        {
            if (posted.ownership != 0)
            {
                delete posted.command;
            }
        }
    }

    int GetPendingCount() const
    {
        std::lock_guard<std::mutex> guard(m_Mutex);
        return static_cast<int>(m_Queue.size());
    }
    int GetInvokeCount() const { return m_InvokeCount; }

private:
    struct CPosted
    {
        Core::ICommand* command = nullptr;
        int ownership = 0;
    };

    mutable std::mutex m_Mutex;
    std::deque<CPosted> m_Queue;
    int m_InvokeCount = 0;
};

} // namespace Testing
} // namespace Zephal
