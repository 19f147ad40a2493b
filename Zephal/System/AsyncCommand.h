#pragma once
// A command that hands a bound member function to an invoker: executing it posts the call,
// which then runs on the invoker's thread. A call still waiting when the command is destroyed
// does nothing when its turn comes.
//
// Threads: executed on any thread; the call runs on the invoker's thread.

#include <memory>

#include "Zephal/Core/Command.h"
#include "Zephal/System/ThreadInvoker.h"

namespace Zephal
{
namespace System
{

template <class T> class TAsyncCommand : public virtual Core::ICommand
{
public:
    typedef typename Core::TCommand<T>::Function Function;

    TAsyncCommand(T* object, Function function, IThreadInvoker* invoker)
        : m_Command(object, function), m_Invoker(invoker),
          m_Liveness(std::make_shared<CLivenessToken>())
    {
    }

    ~TAsyncCommand() override { m_Liveness->Kill(); }

    TAsyncCommand(const TAsyncCommand&) = delete;
    TAsyncCommand& operator=(const TAsyncCommand&) = delete;

    void Execute() override
    {
        if (m_Invoker != nullptr)
        {
            m_Invoker->InvokeAsync(new CPostedCall(m_Liveness, &m_Command), 1);
        }
    }

    IThreadInvoker* GetInvoker() const { return m_Invoker; }

private:
    // The posted call: runs the inner command only while the TAsyncCommand is alive.
    class CPostedCall : public virtual Core::ICommand
    {
    public:
        CPostedCall(const LivenessTokenPtr& liveness, Core::TCommand<T>* command)
            : m_Liveness(liveness), m_Command(command)
        {
        }

        void Execute() override
        {
            Core::TCommand<T>* command = m_Command;
            m_Liveness->RunIfAlive([command]() { command->Execute(); });
        }

    private:
        LivenessTokenPtr m_Liveness;
        Core::TCommand<T>* m_Command;
    };

    Core::TCommand<T> m_Command;
    IThreadInvoker* m_Invoker;
    LivenessTokenPtr m_Liveness;
};

} // namespace System
} // namespace Zephal
