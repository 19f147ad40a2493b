#pragma once
// A thread invoker for tests that runs every command at once on the calling thread, for both
// Invoke and InvokeAsync.
//
// Threads: runs every command on the calling thread.

#include "Zephal/System/ThreadInvoker.h"

namespace Zephal
{
namespace Testing
{

class CInlineThreadInvoker : public virtual System::IThreadInvoker
{
public:
    bool Invoke(Core::ICommand* command, int ownership) override
    {
        ++m_InvokeCount;
        Run(command, ownership);
        return true;
    }

    bool InvokeAsync(Core::ICommand* command, int ownership) override
    {
        ++m_InvokeAsyncCount;
        Run(command, ownership);
        return true;
    }

    int GetInvokeCount() const { return m_InvokeCount; }
    int GetInvokeAsyncCount() const { return m_InvokeAsyncCount; }

private:
    static void Run(Core::ICommand* command, int ownership)
    {
        if (command != nullptr)
        {
            command->Execute();
        }
        if (ownership != 0)
        {
            delete command;
        }
    }

    int m_InvokeCount = 0;
    int m_InvokeAsyncCount = 0;
};

} // namespace Testing
} // namespace Zephal
