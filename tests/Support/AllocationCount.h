#pragma once
// Counts the heap allocations of the current thread while an instance lives (or until Stop).
// A test program that counts links tests/Support/Allocation/CountingOperatorNew.cpp, which
// replaces the global operator new once for the program: the replacement counts into these
// per-thread values and otherwise goes straight to malloc/free, so the sanitizers still see
// every block.
//
// Threads: the count and its switch are per thread; a count sees only its own thread's
// allocations. CProcessAllocationCount counts those of every thread of the program (one such
// count at a time), for work spread over threads the test does not own (a plug-in's own).

#include <atomic>

namespace TestSupport
{

extern thread_local bool t_Counting;
extern thread_local long t_Allocations;
extern std::atomic<bool> g_CountingAll;
extern std::atomic<long> g_AllAllocations;

class CAllocationCount
{
public:
    CAllocationCount()
    {
        t_Allocations = 0;
        t_Counting = true;
    }
    ~CAllocationCount() { t_Counting = false; }
    CAllocationCount(const CAllocationCount&) = delete;
    CAllocationCount& operator=(const CAllocationCount&) = delete;

    long Stop()
    {
        t_Counting = false;
        return t_Allocations;
    }
};

class CProcessAllocationCount
{
public:
    CProcessAllocationCount()
    {
        g_AllAllocations = 0;
        g_CountingAll = true;
    }
    ~CProcessAllocationCount() { g_CountingAll = false; }
    CProcessAllocationCount(const CProcessAllocationCount&) = delete;
    CProcessAllocationCount& operator=(const CProcessAllocationCount&) = delete;

    long Stop()
    {
        g_CountingAll = false;
        return g_AllAllocations;
    }
};

} // namespace TestSupport
