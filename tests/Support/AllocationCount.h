#pragma once
// Counts the heap allocations of the current thread while an instance lives (or until Stop).
// A test program that counts links tests/Support/Allocation/CountingOperatorNew.cpp, which
// replaces the global operator new once for the program: the replacement counts into these
// per-thread values and otherwise goes straight to malloc/free, so the sanitizers still see
// every block.
//
// Threads: the count and its switch are per thread; a count sees only its own thread's
// allocations.

namespace TestSupport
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

} // namespace TestSupport
