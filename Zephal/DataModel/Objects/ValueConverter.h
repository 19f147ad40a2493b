#pragma once
// How bound property values cross into the data model and back. The model speaks float; the
// bound objects speak bool, integers, enumerations, float or double.
//
// ToFloat (property to model):
//   bool         0 or 1
//   integers     the nearest float of the value
//   enumerations the value read as an unsigned 32-bit integer, then as float
//   float        unchanged
//   double       the nearest float (beyond the float range: an infinity of the same sign)
// FromFloat (model to property):
//   bool         true exactly when the value is not 0; NaN gives false
//   integers     truncated toward zero, saturating: NaN gives 0, values beyond the type's range
//                give its minimum or maximum
//   float        unchanged
//   double       widened exactly
// Enumerations are written through an int setter, so they have no FromFloat.
//
// Threads: nothing is locked; an object and the objects linked to it are used from one thread at a
// time (the UI thread for the skin's model), and its events notify synchronously on the thread that
// changed the value. The cross-thread proxies (CaptureValueMTProxy.h, ObjectMTProxy.h) carry values
// between threads.

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace Zephal
{
namespace DataModel
{

namespace Detail
{

// x truncated toward zero into the integer type T, saturating at T's bounds; NaN gives 0.
// Takes a double so that values computed in double precision need no narrowing first (a float
// widens exactly).
template <class T> T SaturatingTruncate(double x)
{
    static_assert(std::is_integral<T>::value, "integer targets only");
    if (std::isnan(x))
    {
        return 0;
    }
    // 2^digits is one past the largest value of T, exactly representable as a double.
    double const upper = std::ldexp(1.0, std::numeric_limits<T>::digits);
    double const lower = std::is_signed<T>::value ? -upper : 0.0;
    double const truncated = std::trunc(x);
    if (truncated >= upper)
    {
        return std::numeric_limits<T>::max();
    }
    if (truncated < lower)
    {
        return std::numeric_limits<T>::min();
    }
    return static_cast<T>(truncated);
}

// The nearest float to a double, with the IEEE overflow rule spelled out: a value at or beyond
// the midpoint between the largest float and 2^128 becomes an infinity. NaN stays NaN.
inline float NearestFloat(double x)
{
    constexpr double kOverflow = 0x1.ffffffp127;
    if (x >= kOverflow)
    {
        return std::numeric_limits<float>::infinity();
    }
    if (x <= -kOverflow)
    {
        return -std::numeric_limits<float>::infinity();
    }
    return static_cast<float>(x);
}

} // namespace Detail

template <class T, class Enable = void> struct TValueConverter;

template <> struct TValueConverter<bool>
{
    static float ToFloat(bool value) { return value ? 1.0f : 0.0f; }
    // Ordered comparisons, so that NaN (unequal to everything) reads as false.
    static bool FromFloat(float value) { return value < 0.0f || value > 0.0f; }
};

template <class T>
struct TValueConverter<
    T, typename std::enable_if<std::is_integral<T>::value && !std::is_same<T, bool>::value>::type>
{
    static float ToFloat(T value) { return static_cast<float>(value); }
    static T FromFloat(float value) { return Detail::SaturatingTruncate<T>(value); }
};

template <class T> struct TValueConverter<T, typename std::enable_if<std::is_enum<T>::value>::type>
{
    static float ToFloat(T value)
    {
        typedef typename std::underlying_type<T>::type Underlying;
        return static_cast<float>(static_cast<uint32_t>(static_cast<Underlying>(value)));
    }
};

template <> struct TValueConverter<float>
{
    static float ToFloat(float value) { return value; }
    static float FromFloat(float value) { return value; }
};

template <> struct TValueConverter<double>
{
    static float ToFloat(double value) { return Detail::NearestFloat(value); }
    static double FromFloat(float value) { return static_cast<double>(value); }
};

} // namespace DataModel
} // namespace Zephal
