#include "Zephal/Math/SweptValues.h"

#include <cmath>

#include "Zephal/Runtime/ObjectsFactory.h"
#include "Zephal/Serialization/VectorSerializer.h"

namespace Zephal
{
namespace Math
{
namespace Detail
{
bool FindSweptInterval(const float* times, int mask, int currentIndex, int pointsCount,
                       float pointsPerSecond, float x, int& position)
{
    const int newest = currentIndex;
    const int oldest = newest - pointsCount + 1;
    const float target = times[newest & mask] + x;

    // The guess comes from the mean rate, which a stored history may hold as anything: it is
    // bounded to the valid window while still a double, so no conversion can overflow.
    double offset = std::trunc(static_cast<double>(x * pointsPerSecond) + 0.5);
    if (!(offset >= static_cast<double>(oldest - newest)))
        offset = static_cast<double>(oldest - newest);
    if (offset > 0.0)
        offset = 0.0;
    int j = newest + static_cast<int>(offset);
    if (j < oldest)
        j = oldest;

    while (j < newest - 1 && target > times[j & mask])
        ++j;
    if (!(target > times[j & mask]))
    {
        do
        {
            --j;
            if (j < oldest)
                return false;
        } while (!(target > times[j & mask]));
    }
    position = j;
    return true;
}

int SweptCapacity(int n, int limit)
{
    if (n <= 0)
        return 1;
    if (n >= limit)
        return limit;
    if (n >= 2 && (n & (n - 1)) == 0)
        return n;
    int capacity = 1;
    while (capacity <= n)
        capacity <<= 1;
    return capacity;
}

bool IsValidSweptCapacity(int capacity, int limit)
{
    return capacity >= 2 && capacity <= limit && (capacity & (capacity - 1)) == 0;
}

bool IsValidSweptRing(int valuesCount, int capacity, int mask, int currentIndex, int pointsCount,
                      int limit)
{
    if (valuesCount != capacity || !IsValidSweptCapacity(capacity, limit) || mask != capacity - 1)
        return false;
    if (pointsCount == 0)
        return currentIndex >= -1 && currentIndex <= mask;
    return pointsCount > 0 && pointsCount <= capacity && currentIndex >= 0 && currentIndex <= mask;
}

bool AreSweptTimesIncreasing(const float* times, int mask, int currentIndex, int pointsCount)
{
    for (int k = 1; k < pointsCount; ++k)
    {
        const int older = (currentIndex - k) & mask;
        const int newer = (currentIndex - k + 1) & mask;
        if (!(times[newer] > times[older]))
            return false;
    }
    return true;
}

bool AdvanceSweptRing(float* times, int capacity, int mask, int& currentIndex, int& pointsCount,
                      float& pointsPerSecond, float time, int& slot)
{
    if (capacity == 0)
        return false;
    if (currentIndex != -1 && !(time > times[currentIndex & mask]))
        return false;
    currentIndex = (currentIndex + 1) & mask;
    if (pointsCount < capacity)
        ++pointsCount;
    times[currentIndex] = time;
    if (pointsCount > 1)
    {
        const float oldestTime = times[(currentIndex + 1 - pointsCount) & mask];
        pointsPerSecond = static_cast<float>(pointsCount - 1) / (times[currentIndex] - oldestTime);
    }
    slot = currentIndex;
    return true;
}

CSweptFloatsSerializer::CSweptFloatsSerializer(const SweptFloatVector& values, const char* itemName)
    : m_values(values), m_itemName(itemName)
{
}

bool CSweptFloatsSerializer::Serialize(Serialization::IWriteDataStream& stream) const
{
    Core::CCharString countKey(m_itemName);
    countKey.Append("Count");
    const int count = m_values.GetSize();
    bool result = stream.WriteInt(countKey.GetString(), count);
    for (int i = 0; i < count; ++i)
    {
        if (!stream.WriteFloat(Serialization::MakeIndexedKey(m_itemName, i).GetString(),
                               m_values[i]))
            result = false;
    }
    return result;
}

CSweptFloatsDeSerializer::CSweptFloatsDeSerializer(SweptFloatVector& values, const char* itemName,
                                                   int maxCount)
    : m_values(values), m_itemName(itemName), m_maxCount(maxCount)
{
}

bool CSweptFloatsDeSerializer::DeSerialize(const Serialization::IReadDataStream& stream)
{
    m_values.SetSize(0, true);
    Core::CCharString countKey(m_itemName);
    countKey.Append("Count");
    int count = 0;
    if (!stream.ReadInt(countKey.GetString(), count) ||
        !Core::Limits::IsValidCount(count, m_maxCount))
        return false;
    m_values.SetSize(count, true);
    for (int i = 0; i < count; ++i)
    {
        float value = 0.0f;
        if (!stream.ReadFloat(Serialization::MakeIndexedKey(m_itemName, i).GetString(), value))
        {
            m_values.SetSize(0, true);
            return false;
        }
        m_values[i] = value;
    }
    return true;
}
} // namespace Detail

namespace
{
const Runtime::TClassRegistration<CSweptValues, IFunction> s_registration;

} // namespace

CSweptValues::CSweptValues()
    : m_defaultValue(0.0f), m_values(1), m_times(1), m_currentIndex(-1), m_mask(0),
      m_pointsCount(0), m_duration(0.0f), m_pointsPerSecond(0.0f)
{
}

CSweptValues::CSweptValues(const CSweptValues& other)
    : IFunction(other), m_defaultValue(other.m_defaultValue), m_values(other.m_values),
      m_times(other.m_times), m_currentIndex(other.m_currentIndex), m_mask(other.m_mask),
      m_pointsCount(other.m_pointsCount), m_duration(other.m_duration),
      m_pointsPerSecond(other.m_pointsPerSecond)
{
}

CSweptValues& CSweptValues::operator=(const CSweptValues& other)
{
    if (this != &other)
    {
        m_defaultValue = other.m_defaultValue;
        m_values = other.m_values;
        m_times = other.m_times;
        m_currentIndex = other.m_currentIndex;
        m_mask = other.m_mask;
        m_pointsCount = other.m_pointsCount;
        m_duration = other.m_duration;
        m_pointsPerSecond = other.m_pointsPerSecond;
    }
    return *this;
}

CSweptValues::~CSweptValues() {}

bool CSweptValues::Serialize(Serialization::IWriteDataStream& stream) const
{
    bool result = stream.WriteInt("version", 1);
    result =
        stream.WriteObject("values", Detail::CSweptFloatsSerializer(m_values, "value")) && result;
    result = stream.WriteObject("times", Detail::CSweptFloatsSerializer(m_times, "time")) && result;
    result = stream.WriteInt("currentIndex", m_currentIndex) && result;
    result = stream.WriteInt("mask", m_mask) && result;
    result = stream.WriteInt("pointsCount", m_pointsCount) && result;
    result = stream.WriteFloat("duration", m_duration) && result;
    result = stream.WriteFloat("pointsPerSecond", m_pointsPerSecond) && result;
    result = stream.WriteFloat("defaultValue", m_defaultValue) && result;
    return result;
}

bool CSweptValues::DeSerialize(const Serialization::IReadDataStream& stream)
{
    m_values.SetSize(0, true);
    m_times.SetSize(0, true);

    int version = 0;
    bool result = stream.ReadInt("version", version);
    Detail::CSweptFloatsDeSerializer values(m_values, "value", kMaxCapacity);
    result = stream.ReadObject("values", values) && result;
    Detail::CSweptFloatsDeSerializer times(m_times, "time", kMaxCapacity);
    result = stream.ReadObject("times", times) && result;
    result = stream.ReadInt("currentIndex", m_currentIndex) && result;
    result = stream.ReadInt("mask", m_mask) && result;
    result = stream.ReadInt("pointsCount", m_pointsCount) && result;
    result = stream.ReadFloat("duration", m_duration) && result;
    result = stream.ReadFloat("pointsPerSecond", m_pointsPerSecond) && result;
    result = stream.ReadFloat("defaultValue", m_defaultValue) && result;

    const bool valid =
        Detail::IsValidSweptRing(m_values.GetSize(), m_times.GetSize(), m_mask, m_currentIndex,
                                 m_pointsCount, kMaxCapacity) &&
        Detail::AreSweptTimesIncreasing(m_times.GetData(), m_mask, m_currentIndex, m_pointsCount);
    if (!valid)
    {
        MakeEmpty();
        m_defaultValue = 0.0f;
        return false;
    }
    return result;
}

void CSweptValues::MakeEmpty()
{
    m_values.SetSize(0, true);
    m_times.SetSize(0, true);
    m_mask = 0;
    m_currentIndex = -1;
    m_pointsCount = 0;
}

void CSweptValues::SetCapacity(int n)
{
    m_values.SetSize(0, true);
    m_times.SetSize(0, true);
    const int capacity = Detail::SweptCapacity(n, kMaxCapacity);
    m_values.SetSize(capacity, true);
    m_times.SetSize(capacity, true);
    for (int i = 0; i < capacity; ++i)
    {
        m_values[i] = 0.0f;
        m_times[i] = 0.0f;
    }
    m_mask = capacity - 1;
    m_currentIndex = -1;
    m_pointsCount = 0;
}

bool CSweptValues::AddValue(float time, float value)
{
    int slot = 0;
    if (!Detail::AdvanceSweptRing(m_times.GetData(), m_times.GetSize(), m_mask, m_currentIndex,
                                  m_pointsCount, m_pointsPerSecond, time, slot))
        return false;
    m_values[slot] = value;
    return true;
}

float CSweptValues::Evaluate(float x) const
{
    if (m_pointsCount == 0)
        return m_defaultValue;
    if (x >= 0.0f)
        return m_values[m_currentIndex];
    if (m_pointsCount == 1)
        return m_defaultValue;
    int j = 0;
    if (!Detail::FindSweptInterval(m_times.GetData(), m_mask, m_currentIndex, m_pointsCount,
                                   m_pointsPerSecond, x, j))
        return m_defaultValue;
    const int a = j & m_mask;
    const int b = (j + 1) & m_mask;
    const float target = m_times[m_currentIndex] + x;
    return (target - m_times[a]) / (m_times[b] - m_times[a]) * (m_values[b] - m_values[a]) +
           m_values[a];
}

float CSweptValues::GetSlotValue(int slot) const
{
    if (slot < 0 || slot >= m_values.GetSize())
        return 0.0f;
    return m_values[slot];
}

} // namespace Math
} // namespace Zephal
