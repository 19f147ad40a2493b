#pragma once
// Mux functions: combine the values of a sequence of float values into one. Each restarts the
// iterator at its first item itself and reads every value with GetValue. A model selects one
// by key ("mux_function"); an absent key, or one outside the table, selects the mean.
//
//   "max"  MuxMax      the largest value        "-max"  MuxNegMax   its negation
//   "min"  MuxMin      the smallest value       "-min"  MuxNegMin   its negation
//   "mean" MuxMean     sum / count (in float)   "-mean" MuxNegMean  its negation
//   "<"    MuxLowerThan         1 when x1 < x2 < ... < xn, else 0
//   "<="   MuxLowerThanEqual    1 when x1 <= x2 <= ... <= xn, else 0
//   ">"    MuxGreaterThan       1 when x1 > x2 > ... > xn, else 0
//   ">="   MuxGreaterThanEqual  1 when x1 >= x2 >= ... >= xn, else 0
//   "="    MuxEquality          1 when all values are equal, else 0
//
// Every function gives 0 over no value. A comparison over one value gives 1; a pair with a
// NaN counts as holding for "<", "<=" and "=", and as failing for ">" and ">=".
//
// Threads: nothing is locked; an object and the objects linked to it are used from one thread at a
// time (the UI thread for the skin's model), and its events notify synchronously on the thread that
// changed the value. The cross-thread proxies (CaptureValueMTProxy.h, ObjectMTProxy.h) carry values
// between threads.

#include "Zephal/Containers/Iterator.h"
#include "Zephal/Core/Value.h"

namespace Zephal
{
namespace DataModel
{
namespace Objects
{

typedef Containers::IConstIterator<Core::TIConstValue<float>> IConstFloatValueIterator;
typedef float (*MuxFunction)(IConstFloatValueIterator& values);

float MuxMax(IConstFloatValueIterator& values);
float MuxNegMax(IConstFloatValueIterator& values);
float MuxMin(IConstFloatValueIterator& values);
float MuxNegMin(IConstFloatValueIterator& values);
float MuxMean(IConstFloatValueIterator& values);
float MuxNegMean(IConstFloatValueIterator& values);
float MuxLowerThan(IConstFloatValueIterator& values);
float MuxLowerThanEqual(IConstFloatValueIterator& values);
float MuxGreaterThan(IConstFloatValueIterator& values);
float MuxGreaterThanEqual(IConstFloatValueIterator& values);
float MuxEquality(IConstFloatValueIterator& values);

// The function of a key; null or an unknown key gives MuxMean.
MuxFunction GetMuxFunction(const char* key);

} // namespace Objects
} // namespace DataModel
} // namespace Zephal
