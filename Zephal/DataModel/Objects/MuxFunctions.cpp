/*
 * Reduces a sequence of floats to one float, through functions that share one signature so that a
 * key can pick one at run time. Extreme and Chain hold the loops for the extremes and the
 * comparisons, with the test passed in as a lambda; the mean has its own loop, and the negated
 * forms negate the plain result. The functions keep no state between calls, but they move the
 * caller's iterator and leave it where the reading stopped.
 */
#include "Zephal/DataModel/Objects/MuxFunctions.h"

#include <cmath>
#include <cstring>

namespace Zephal
{
namespace DataModel
{
namespace Objects
{

namespace
{

template <class Better> float Extreme(IConstFloatValueIterator& values, Better better)
{
    values.First();
    if (values.IsDone())
    {
        return 0.0f;
    }
    // The first value seeds the result, so a maximum over only negative values is right. A NaN
    // wins no comparison: the maximum of 3, NaN, 5 is 5, but a NaN in first place stays the
    // result.
    float result = values.Get().GetValue();
    for (; !values.IsDone(); values.Next())
    {
        const float x = values.Get().GetValue();
        if (better(x, result))
        {
            result = x;
        }
    }
    return result;
}

// The comparison chain: stops at the first failing pair; one value holds. Without any value
// there is no chain to hold: 0.
template <class Compare> float Chain(IConstFloatValueIterator& values, Compare compare)
{
    values.First();
    if (values.IsDone())
    {
        return 0.0f;
    }
    float b = values.Get().GetValue();
    values.Next();
    bool holds = true;
    while (!values.IsDone() && holds)
    {
        const float d = values.Get().GetValue();
        holds = compare(b, d);
        // Only neighbours are compared: for "<", the values 1, 3, 2 test 1 < 3, then 3 < 2, which
        // fails and ends the loop with 0.
        b = d;
        values.Next();
    }
    return holds ? 1.0f : 0.0f;
}

bool EitherNaN(float a, float b)
{
    return std::isnan(a) || std::isnan(b);
}

} // namespace

float MuxMax(IConstFloatValueIterator& values)
{
    return Extreme(values, [](float x, float r) { return x > r; });
}

float MuxNegMax(IConstFloatValueIterator& values)
{
    return -MuxMax(values);
}

float MuxMin(IConstFloatValueIterator& values)
{
    return Extreme(values, [](float x, float r) { return x < r; });
}

float MuxNegMin(IConstFloatValueIterator& values)
{
    return -MuxMin(values);
}

float MuxMean(IConstFloatValueIterator& values)
{
    float sum = 0.0f;
    float count = 0.0f;
    for (values.First(); !values.IsDone(); values.Next())
    {
        sum += values.Get().GetValue();
        count += 1.0f;
    }
    // Without values this returns the sum, 0, instead of dividing 0 by 0, which would give a NaN.
    return count != 0.0f ? sum / count : sum;
}

float MuxNegMean(IConstFloatValueIterator& values)
{
    return -MuxMean(values);
}

float MuxLowerThan(IConstFloatValueIterator& values)
{
    return Chain(values, [](float a, float b) { return EitherNaN(a, b) || a < b; });
}

float MuxLowerThanEqual(IConstFloatValueIterator& values)
{
    return Chain(values, [](float a, float b) { return EitherNaN(a, b) || a <= b; });
}

float MuxGreaterThan(IConstFloatValueIterator& values)
{
    return Chain(values, [](float a, float b) { return !EitherNaN(a, b) && a > b; });
}

float MuxGreaterThanEqual(IConstFloatValueIterator& values)
{
    return Chain(values, [](float a, float b) { return !EitherNaN(a, b) && a >= b; });
}

float MuxEquality(IConstFloatValueIterator& values)
{
    return Chain(values, [](float a, float b) { return EitherNaN(a, b) || a == b; });
}

MuxFunction GetMuxFunction(const char* key)
{
    static const struct
    {
        const char* key;
        MuxFunction function;
    } kTable[] = {
        {"max", &MuxMax},       {"-max", &MuxNegMax},
        {"min", &MuxMin},       {"-min", &MuxNegMin},
        {"mean", &MuxMean},     {"-mean", &MuxNegMean},
        {"<", &MuxLowerThan},   {"<=", &MuxLowerThanEqual},
        {">", &MuxGreaterThan}, {">=", &MuxGreaterThanEqual},
        {"=", &MuxEquality},
    };
    if (key != nullptr)
    {
        for (const auto& entry : kTable)
        {
            if (std::strcmp(entry.key, key) == 0)
            {
                return entry.function;
            }
        }
    }
    // Keys match exactly, case included, so "Max" also ends here; the result is never null.
    return &MuxMean;
}

} // namespace Objects
} // namespace DataModel
} // namespace Zephal
