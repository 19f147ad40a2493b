#pragma once
// Polls a condition until it holds, for threaded tests: the limit is generous (10 s) because it
// only bounds a test that has already failed.
//
// Threads: the waiting test's thread; the condition is read there.

#include <chrono>
#include <thread>

namespace Zephal
{
namespace Testing
{

template <class F> bool WaitUntil(F condition)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > limit)
        {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The same within a bound of the caller's (a process started under the sanitizers on a busy
// machine takes seconds to come where the test waits for it).
template <class F> bool WaitUntil(F condition, double seconds)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > limit)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

} // namespace Testing
} // namespace Zephal
