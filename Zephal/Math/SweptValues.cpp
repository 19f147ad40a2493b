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
    : m_Values(values), m_ItemName(itemName)
{
}

bool CSweptFloatsSerializer::Serialize(Serialization::IWriteDataStream& stream) const
{
    const int count = m_Values.GetSize();
    bool result = stream.WriteInt(Serialization::MakeCountKey(m_ItemName).GetString(), count);
    for (int i = 0; i < count; ++i)
    {
        if (!stream.WriteFloat(Serialization::MakeIndexedKey(m_ItemName, i).GetString(),
                               m_Values[i]))
            result = false;
    }
    return result;
}

CSweptFloatsDeSerializer::CSweptFloatsDeSerializer(SweptFloatVector& values, const char* itemName,
                                                   int maxCount)
    : m_Values(values), m_ItemName(itemName), m_MaxCount(maxCount)
{
}

bool CSweptFloatsDeSerializer::DeSerialize(const Serialization::IReadDataStream& stream)
{
    m_Values.SetSize(0, true);
    int count = 0;
    if (!Serialization::ReadStoredCount(stream, m_ItemName, m_MaxCount, count))
        return false;
    m_Values.SetSize(count, true);
    for (int i = 0; i < count; ++i)
    {
        float value = 0.0f;
        if (!stream.ReadFloat(Serialization::MakeIndexedKey(m_ItemName, i).GetString(), value))
        {
            m_Values.SetSize(0, true);
            return false;
        }
        m_Values[i] = value;
    }
    return true;
}
CSweptRing::CSweptRing()
    : m_Times(1), m_CurrentIndex(-1), m_Mask(0), m_PointsCount(0), m_Duration(0.0f),
      m_PointsPerSecond(0.0f)
{
}

bool CSweptRing::SerializeRing(Serialization::IWriteDataStream& stream) const
{
    bool result = stream.WriteObject("times", CSweptFloatsSerializer(m_Times, "time"));
    result = stream.WriteInt("currentIndex", m_CurrentIndex) && result;
    result = stream.WriteInt("mask", m_Mask) && result;
    result = stream.WriteInt("pointsCount", m_PointsCount) && result;
    result = stream.WriteFloat("duration", m_Duration) && result;
    result = stream.WriteFloat("pointsPerSecond", m_PointsPerSecond) && result;
    return result;
}

bool CSweptRing::DeSerializeRing(const Serialization::IReadDataStream& stream, int limit)
{
    CSweptFloatsDeSerializer times(m_Times, "time", limit);
    bool result = stream.ReadObject("times", times);
    result = stream.ReadInt("currentIndex", m_CurrentIndex) && result;
    result = stream.ReadInt("mask", m_Mask) && result;
    result = stream.ReadInt("pointsCount", m_PointsCount) && result;
    result = stream.ReadFloat("duration", m_Duration) && result;
    result = stream.ReadFloat("pointsPerSecond", m_PointsPerSecond) && result;
    return result;
}

bool CSweptRing::IsValidRing(int valuesCount, int limit) const
{
    return IsValidSweptRing(valuesCount, m_Times.GetSize(), m_Mask, m_CurrentIndex, m_PointsCount,
                            limit) &&
           AreSweptTimesIncreasing(m_Times.GetData(), m_Mask, m_CurrentIndex, m_PointsCount);
}
} // namespace Detail

namespace
{
const Runtime::TClassRegistration<CSweptValues, IFunction> s_registration;

} // namespace

CSweptValues::CSweptValues()
    : m_DefaultValue(0.0f), m_Values(1)
{
}

CSweptValues::CSweptValues(const CSweptValues& other)
    : IFunction(other), Detail::CSweptRing(other), m_DefaultValue(other.m_DefaultValue),
      m_Values(other.m_Values)
{
}

CSweptValues& CSweptValues::operator=(const CSweptValues& other)
{
    if (this != &other)
    {
        Detail::CSweptRing::operator=(other);
        m_DefaultValue = other.m_DefaultValue;
        m_Values = other.m_Values;
    }
    return *this;
}

CSweptValues::~CSweptValues() {}

bool CSweptValues::Serialize(Serialization::IWriteDataStream& stream) const
{
    bool result = stream.WriteInt("version", 1);
    result =
        stream.WriteObject("values", Detail::CSweptFloatsSerializer(m_Values, "value")) && result;
    result = SerializeRing(stream) && result;
    result = stream.WriteFloat("defaultValue", m_DefaultValue) && result;
    return result;
}

bool CSweptValues::DeSerialize(const Serialization::IReadDataStream& stream)
{
    m_Values.SetSize(0, true);
    m_Times.SetSize(0, true);

    int version = 0;
    bool result = stream.ReadInt("version", version);
    Detail::CSweptFloatsDeSerializer values(m_Values, "value", kMaxCapacity);
    result = stream.ReadObject("values", values) && result;
    result = DeSerializeRing(stream, kMaxCapacity) && result;
    result = stream.ReadFloat("defaultValue", m_DefaultValue) && result;

    if (!IsValidRing(m_Values.GetSize(), kMaxCapacity))
    {
        MakeEmpty();
        m_DefaultValue = 0.0f;
        return false;
    }
    return result;
}

void CSweptValues::MakeEmpty()
{
    m_Values.SetSize(0, true);
    m_Times.SetSize(0, true);
    m_Mask = 0;
    m_CurrentIndex = -1;
    m_PointsCount = 0;
}

void CSweptValues::SetCapacity(int n)
{
    m_Values.SetSize(0, true);
    m_Times.SetSize(0, true);
    const int capacity = Detail::SweptCapacity(n, kMaxCapacity);
    m_Values.SetSize(capacity, true);
    m_Times.SetSize(capacity, true);
    for (int i = 0; i < capacity; ++i)
    {
        m_Values[i] = 0.0f;
        m_Times[i] = 0.0f;
    }
    m_Mask = capacity - 1;
    m_CurrentIndex = -1;
    m_PointsCount = 0;
}

bool CSweptValues::AddValue(float time, float value)
{
    int slot = 0;
    if (!Detail::AdvanceSweptRing(m_Times.GetData(), m_Times.GetSize(), m_Mask, m_CurrentIndex,
                                  m_PointsCount, m_PointsPerSecond, time, slot))
        return false;
    m_Values[slot] = value;
    return true;
}

float CSweptValues::Evaluate(float x) const
{
    if (m_PointsCount == 0)
        return m_DefaultValue;
    if (x >= 0.0f)
        return m_Values[m_CurrentIndex];
    if (m_PointsCount == 1)
        return m_DefaultValue;
    int j = 0;
    if (!Detail::FindSweptInterval(m_Times.GetData(), m_Mask, m_CurrentIndex, m_PointsCount,
                                   m_PointsPerSecond, x, j))
        return m_DefaultValue;
    const int a = j & m_Mask;
    const int b = (j + 1) & m_Mask;
    const float target = m_Times[m_CurrentIndex] + x;
    return (target - m_Times[a]) / (m_Times[b] - m_Times[a]) * (m_Values[b] - m_Values[a]) +
           m_Values[a];
}

float CSweptValues::GetSlotValue(int slot) const
{
    if (slot < 0 || slot >= m_Values.GetSize())
        return 0.0f;
    return m_Values[slot];
}

} // namespace Math
} // namespace Zephal
