#pragma once
// A command that runs a function object, and one that counts its runs and its destruction:
// handy listeners, timer commands and posted work for tests.
//
// Threads: runs on whatever thread executes it; the counts are atomics.

#include <atomic>
#include <functional>

#include "Zephal/Core/Command.h"

namespace Zephal
{
namespace Testing
{

class CFunctionCommand : public virtual Core::ICommand
{
public:
    explicit CFunctionCommand(std::function<void()> function) : m_Function(std::move(function)) {}
    void Execute() override
    {
        if (m_Function)
        {
            m_Function();
        }
    }

private:
    std::function<void()> m_Function;
};

// Counts its runs; sets *destroyed (when given) when it is deleted.
class CCountingCommand : public virtual Core::ICommand
{
public:
    explicit CCountingCommand(std::atomic<bool>* destroyed = nullptr) : m_Destroyed(destroyed) {}
    ~CCountingCommand() override
    {
        if (m_Destroyed != nullptr)
        {
            m_Destroyed->store(true);
        }
    }
    void Execute() override { ++m_Count; }
    int GetCount() const { return m_Count.load(); }

private:
    std::atomic<int> m_Count{0};
    std::atomic<bool>* m_Destroyed;
};

} // namespace Testing
} // namespace Zephal
