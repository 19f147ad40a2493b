#pragma once
// Counts the heap allocations of the current thread while an instance lives (or until Stop).
// The dsp test program replaces the global operator new once, in FilterBypassManagerTest.cpp;
// the replacement counts into these per-thread values and otherwise calls malloc.
//
// Threads: the count and its switch are per thread; a count sees only its own thread's
// allocations.

namespace DSPTests
{

extern thread_local bool t_Counting;
extern thread_local long t_Allocations;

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

} // namespace DSPTests
