#pragma once
// The value holder of a cross-thread parameter proxy: one float, written on one thread and read
// on another without a lock (it is one atomic 32-bit value). Comparison is ordered: two values
// differ only when one is less than the other, so a NaN never differs from anything and is
// never published; SetValue ignores a NaN for the same reason.
//
// Threads: one thread writes and another reads; the value is one atomic, no lock.

#include <atomic>
#include <cmath>

namespace Zephal
{
namespace DataModel
{
namespace Objects
{

class CParamFloatValueHolder
{
public:
    typedef float ValueType;

    explicit CParamFloatValueHolder(float value = 0.0f) : m_Value(std::isnan(value) ? 0.0f : value)
    {
    }
    CParamFloatValueHolder(const CParamFloatValueHolder& other) : m_Value(other.GetValue()) {}
    CParamFloatValueHolder& operator=(const CParamFloatValueHolder& other)
    {
        m_Value.store(other.GetValue());
        return *this;
    }

    float GetValue() const { return m_Value.load(); }
    // A NaN leaves the held value in place.
    void SetValue(float value)
    {
        if (!std::isnan(value))
        {
            m_Value.store(value);
        }
    }

    bool Equals(float value) const
    {
        const float held = GetValue();
        return !(held < value || held > value);
    }
    bool operator==(const CParamFloatValueHolder& other) const { return Equals(other.GetValue()); }
    bool operator!=(const CParamFloatValueHolder& other) const { return !Equals(other.GetValue()); }

    // The float needs no lock; these let the proxies treat every holder alike.
    void Lock() const {}
    void Unlock() const {}

private:
    std::atomic<float> m_Value;
};

} // namespace Objects
} // namespace DataModel
} // namespace Zephal
