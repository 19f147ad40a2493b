#pragma once
// Counts the calls of the current thread to the C library's sine, cosine and power functions
// while an instance lives (or until Stop): the costly functions of building windows and
// transform tables, which code running on an audio thread should have done beforehand. A test
// program that counts links tests/Support/Math/CountingMathFunctions.cpp, which puts counting
// versions of sin, cos, sincos and pow in front of the C library's for the whole program; they
// return the library's own results.
//
// Threads: the count and its switch are per thread; a count sees only its own thread's calls.

namespace TestSupport
{

extern thread_local bool t_CountingMath;
extern thread_local long t_MathCalls;

class CMathCallCount
{
public:
    CMathCallCount()
    {
        t_MathCalls = 0;
        t_CountingMath = true;
    }
    ~CMathCallCount() { t_CountingMath = false; }
    CMathCallCount(const CMathCallCount&) = delete;
    CMathCallCount& operator=(const CMathCallCount&) = delete;

    long Stop()
    {
        t_CountingMath = false;
        return t_MathCalls;
    }
};

} // namespace TestSupport
