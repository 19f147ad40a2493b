#pragma once
// The elementary functions from which curves, response shapes and formulas are built. All of
// them are pure single-precision functions: any thread may call them at any time. Each function
// of one or two variables is also available as a stateless function object (TFunction,
// TBinaryFunction in LibraryFunction.h).
//
// Threads: pure functions; any thread at any time.

namespace Zephal
{
namespace Math
{
namespace FunctionsLibrary
{
// Functions of one variable.
float Identity(float x);
float Negate(float x);
float Abs(float x);
float Square(float x);
float SquareRoot(float x); // 0 for every x <= 0
float Exp(float x);
float Log(float x); // no guard: 0 gives -inf, negative gives NaN
float Sin(float x);
float Cos(float x);
float Tan(float x);
float Sinh(float x);
float Cosh(float x);
float Tanh(float x);
float Floor(float x);
float Ceil(float x);
float Round(float x); // halves away from zero, through double precision
float Not(float x);   // 1 when x is (+/-)0, else 0
float TodB(float x);  // 20 log10(x), in double precision
float FromdB(float x);
float NormLog(float x);
float NormLog1(float x);
float NormLog2(float x);
float NormLog3(float x);
float NormExp(float x);
float NormExp1(float x);
float NormExp2(float x);
float NormExp3(float x);

// Range mappings.
float Normalize(float x, float min, float max); // x - min when max equals min
float Denormalize(float x, float min, float max);

// Functions of two variables. Comparisons and logic answer exactly 1 or 0.
float X(float x, float y);
float Y(float x, float y);
float Sum(float x, float y);
float Difference(float x, float y);
float Product(float x, float y);
float Division(float x, float y); // no guard against a zero divisor
float Average(float x, float y);
float Min(float x, float y); // the first argument on a tie
float Max(float x, float y); // the first argument on a tie
float Power(float x, float y);
float Module(float x, float y);
float Distance(float x, float y);
float Equality(float x, float y);
float NotEqual(float x, float y);
float LowerThan(float x, float y);
float LowerThanEqual(float x, float y);
float GreaterThan(float x, float y);
float GreaterThanEqual(float x, float y);
float And(float x, float y);
float Or(float x, float y);
} // namespace FunctionsLibrary
} // namespace Math
} // namespace Zephal
