// sin, cos, sincos and pow of a test program that counts its calls to them
// (Support/MathCallCount.h): each counts, then calls the C library's own, found once with
// dlsym(RTLD_NEXT), so every result is the library's. Linked only into the programs that count.

#include "Support/MathCallCount.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace TestSupport
{
thread_local bool t_CountingMath = false;
thread_local long t_MathCalls = 0;
} // namespace TestSupport

namespace
{
template <class F> F Next(const char* name)
{
    void* symbol = dlsym(RTLD_NEXT, name);
    if (symbol == nullptr)
    {
        std::fprintf(stderr, "CountingMathFunctions: no %s after this program's\n", name);
        std::abort();
    }
    return reinterpret_cast<F>(symbol);
}

void Count()
{
    if (TestSupport::t_CountingMath)
        ++TestSupport::t_MathCalls;
}

typedef double (*CUnary)(double);
typedef double (*CBinary)(double, double);
typedef void (*CSineCosine)(double, double*, double*);
} // namespace

extern "C"
{
    double sin(double x) noexcept
    {
        static const CUnary next = Next<CUnary>("sin");
        Count();
        return next(x);
    }

    double cos(double x) noexcept
    {
        static const CUnary next = Next<CUnary>("cos");
        Count();
        return next(x);
    }

    void sincos(double x, double* s, double* c) noexcept
    {
        static const CSineCosine next = Next<CSineCosine>("sincos");
        Count();
        next(x, s, c);
    }

    double pow(double x, double y) noexcept
    {
        static const CBinary next = Next<CBinary>("pow");
        Count();
        return next(x, y);
    }
}
