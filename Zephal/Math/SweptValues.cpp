/*
 * Implements the ring of time stamps shared by both swept histories, the reading and writing of
 * float arrays, and the history of single floats built on them. A new point first passes through
 * the ring, which accepts or refuses its time and names a slot; the value is then stored in that
 * slot. Evaluation goes the other way: the ring turns a time offset into two slots and a ratio,
 * and the history blends their values. After a load the ring's contents must pass IsValid before
 * they are used, because its indexing relies on the mask and on increasing times.
 */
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
// Only the reference and the pointer are kept, so the vector and the name must outlive this
// object; the callers here build it as a temporary inside the WriteObject call.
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
    // Emptied before the count is read, so a refused count also leaves no old values behind.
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
// Index -1 lets the first Advance land on slot 0, since (-1 + 1) & mask is 0.
CSweptRing::CSweptRing()
    : m_Times(1), m_CurrentIndex(-1), m_Mask(0), m_PointsCount(0), m_Duration(0.0f),
      m_PointsPerSecond(0.0f)
{
}

int CSweptRing::CapacityFor(int n, int limit)
{
    if (n <= 0)
        return 1;
    // This test comes before the loop, so n is below limit there and the doubling ends at limit at
    // the latest. With limit 8: n = 9 gives 8, 4 stays 4, 5 gives 8, 3 gives 4 and 1 gives 2.
    if (n >= limit)
        return limit;
    if (n >= 2 && (n & (n - 1)) == 0)
        return n;
    int capacity = 1;
    while (capacity <= n)
        capacity <<= 1;
    return capacity;
}

void CSweptRing::Reset(int capacity)
{
    m_Times.SetSize(0, true);
    m_Times.SetSize(capacity, true);
    for (int i = 0; i < capacity; ++i)
        m_Times[i] = 0.0f;
    // For a power of two the mask has all lower bits set, as 7 does for 8 slots, so & m_Mask wraps
    // a position, negative ones included.
    m_Mask = capacity - 1;
    m_CurrentIndex = -1;
    m_PointsCount = 0;
}

void CSweptRing::Clear()
{
    m_Times.SetSize(0, true);
    m_Mask = 0;
    m_CurrentIndex = -1;
    m_PointsCount = 0;
}

bool CSweptRing::Advance(float time, int& slot)
{
    const int capacity = m_Times.GetSize();
    if (capacity == 0)
        return false;
    // An equal or earlier time is refused, which keeps the differences between stored times above
    // zero for the divisions here and in FindInterval.
    if (m_CurrentIndex != -1 && !(time > m_Times[m_CurrentIndex & m_Mask]))
        return false;
    // In a ring of 4, slot 3 is followed by (3 + 1) & 3 = 0, which overwrites the oldest point
    // once the ring is full.
    m_CurrentIndex = (m_CurrentIndex + 1) & m_Mask;
    if (m_PointsCount < capacity)
        ++m_PointsCount;
    m_Times[m_CurrentIndex] = time;
    if (m_PointsCount > 1)
    {
        // With newest slot 1 and 4 points, the oldest is at (1 + 1 - 4) & 3 = 2. Times from 0.0 to
        // 0.3 then give 3 / 0.3, about 10 points per second.
        const float oldestTime = m_Times[(m_CurrentIndex + 1 - m_PointsCount) & m_Mask];
        m_PointsPerSecond =
            static_cast<float>(m_PointsCount - 1) / (m_Times[m_CurrentIndex] - oldestTime);
    }
    slot = m_CurrentIndex;
    return true;
}

// Guesses a position from the mean rate, then walks to the right interval, so evenly spaced points
// need few steps. Take 4 slots, newest slot 1, times 0.0, 0.1, 0.2, 0.3 in slots 2, 3, 0, 1, rate
// 10 and x = -0.25. The target is 0.05 and the guess is 1 - 2 = -1, slot 3. Its time 0.1 is too
// late, so j steps back to -2, slot 2. The result is a = 2, b = 3, ratio 0.5.
bool CSweptRing::FindInterval(float x, int& a, int& b, float& ratio) const
{
    if (m_PointsCount < 2)
        return false;
    const int newest = m_CurrentIndex;
    // Positions stay unmasked and may be negative, so that they compare in time order; the mask is
    // applied only when indexing.
    const int oldest = newest - m_PointsCount + 1;
    const float target = m_Times[newest & m_Mask] + x;

    // The guess comes from the mean rate, which a stored history may hold as anything: it is
    // bounded to the valid window while still a double, so no conversion can overflow.
    double offset = std::trunc(static_cast<double>(x * m_PointsPerSecond) + 0.5);
    // The negated comparison also catches a NaN offset and starts the walk at the oldest point.
    if (!(offset >= static_cast<double>(oldest - newest)))
        offset = static_cast<double>(oldest - newest);
    if (offset > 0.0)
        offset = 0.0;
    int j = newest + static_cast<int>(offset);
    if (j < oldest)
        j = oldest;

    // Stopping at newest - 1 leaves a newer neighbour for b.
    while (j < newest - 1 && target > m_Times[j & m_Mask])
        ++j;
    // Ends at the nearest point strictly earlier than the target. A NaN target is greater than
    // nothing, so it runs past the oldest point and returns false. When a tiny negative x rounds
    // away and the target equals the newest time, one step back gives ratio 1, the newest value.
    if (!(target > m_Times[j & m_Mask]))
    {
        do
        {
            --j;
            if (j < oldest)
                return false;
        } while (!(target > m_Times[j & m_Mask]));
    }
    a = j & m_Mask;
    b = (j + 1) & m_Mask;
    ratio = (target - m_Times[a]) / (m_Times[b] - m_Times[a]);
    return true;
}

bool CSweptRing::Serialize(Serialization::IWriteDataStream& stream) const
{
    bool result = stream.WriteObject("times", CSweptFloatsSerializer(m_Times, "time"));
    result = stream.WriteInt("currentIndex", m_CurrentIndex) && result;
    result = stream.WriteInt("mask", m_Mask) && result;
    result = stream.WriteInt("pointsCount", m_PointsCount) && result;
    result = stream.WriteFloat("duration", m_Duration) && result;
    result = stream.WriteFloat("pointsPerSecond", m_PointsPerSecond) && result;
    return result;
}

bool CSweptRing::DeSerialize(const Serialization::IReadDataStream& stream, int limit)
{
    m_Times.SetSize(0, true);
    CSweptFloatsDeSerializer times(m_Times, "time", limit);
    // Entries go straight into the members, so the caller has to run IsValid before indexing with
    // them.
    bool result = stream.ReadObject("times", times);
    result = stream.ReadInt("currentIndex", m_CurrentIndex) && result;
    result = stream.ReadInt("mask", m_Mask) && result;
    result = stream.ReadInt("pointsCount", m_PointsCount) && result;
    result = stream.ReadFloat("duration", m_Duration) && result;
    result = stream.ReadFloat("pointsPerSecond", m_PointsPerSecond) && result;
    return result;
}

bool CSweptRing::IsValid(int valuesCount, int limit) const
{
    const int capacity = m_Times.GetSize();
    // Checked first, because the order check below indexes m_Times through the mask.
    if (valuesCount != capacity || capacity < 2 || capacity > limit ||
        (capacity & (capacity - 1)) != 0 || m_Mask != capacity - 1)
        return false;
    if (m_PointsCount == 0)
        return m_CurrentIndex >= -1 && m_CurrentIndex <= m_Mask;
    if (m_PointsCount < 0 || m_PointsCount > capacity || m_CurrentIndex < 0 ||
        m_CurrentIndex > m_Mask)
        return false;
    for (int k = 1; k < m_PointsCount; ++k)
    {
        // The negated comparison refuses equal times and NaN as well as a wrong order.
        if (!(m_Times[GetSlot(k - 1)] > m_Times[GetSlot(k)]))
            return false;
    }
    return true;
}
} // namespace Detail

namespace
{
const Runtime::TClassRegistration<CSweptValues, IFunction> s_SweptValuesRegistration;

} // namespace

CSweptValues::CSweptValues() : m_DefaultValue(0.0f), m_Values(1) {}

CSweptValues::CSweptValues(const CSweptValues& other)
    : IFunction(other), m_DefaultValue(other.m_DefaultValue), m_Values(other.m_Values),
      m_Ring(other.m_Ring)
{
}

CSweptValues& CSweptValues::operator=(const CSweptValues& other)
{
    if (this != &other)
    {
        m_DefaultValue = other.m_DefaultValue;
        m_Values = other.m_Values;
        m_Ring = other.m_Ring;
    }
    return *this;
}

CSweptValues::~CSweptValues() {}

bool CSweptValues::Serialize(Serialization::IWriteDataStream& stream) const
{
    bool result = stream.WriteInt("version", 1);
    result =
        stream.WriteObject("values", Detail::CSweptFloatsSerializer(m_Values, "value")) && result;
    result = m_Ring.Serialize(stream) && result;
    result = stream.WriteFloat("defaultValue", m_DefaultValue) && result;
    return result;
}

bool CSweptValues::DeSerialize(const Serialization::IReadDataStream& stream)
{
    m_Values.SetSize(0, true);

    int version = 0;
    bool result = stream.ReadInt("version", version);
    Detail::CSweptFloatsDeSerializer values(m_Values, "value", kMaxCapacity);
    result = stream.ReadObject("values", values) && result;
    result = m_Ring.DeSerialize(stream, kMaxCapacity) && result;
    result = stream.ReadFloat("defaultValue", m_DefaultValue) && result;

    // Tested apart from result: when the ring is valid but another read failed, the loaded points
    // stay and the answer is still false.
    if (!m_Ring.IsValid(m_Values.GetSize(), kMaxCapacity))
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
    m_Ring.Clear();
}

void CSweptValues::SetCapacity(int n)
{
    // The values and the ring must have equal sizes, as a slot from Advance indexes m_Values
    // unchecked.
    const int capacity = Detail::CSweptRing::CapacityFor(n, kMaxCapacity);
    m_Values.SetSize(0, true);
    m_Values.SetSize(capacity, true);
    for (int i = 0; i < capacity; ++i)
        m_Values[i] = 0.0f;
    m_Ring.Reset(capacity);
}

bool CSweptValues::AddValue(float time, float value)
{
    int slot = 0;
    // The ring goes first: it names the slot, and a refused time must not overwrite a value.
    if (!m_Ring.Advance(time, slot))
        return false;
    m_Values[slot] = value;
    return true;
}

float CSweptValues::Evaluate(float x) const
{
    if (m_Ring.GetPointsCount() == 0)
        return m_DefaultValue;
    // Offsets at or after the newest point hold its value. A NaN x fails this test and ends at the
    // default through FindInterval.
    if (x >= 0.0f)
        return m_Values[m_Ring.GetCurrentIndex()];
    int a = 0;
    int b = 0;
    float ratio = 0.0f;
    if (!m_Ring.FindInterval(x, a, b, ratio))
        return m_DefaultValue;
    return ratio * (m_Values[b] - m_Values[a]) + m_Values[a];
}

float CSweptValues::GetSlotValue(int slot) const
{
    // The slot comes from the caller and not from the ring, so it is checked here.
    if (slot < 0 || slot >= m_Values.GetSize())
        return 0.0f;
    return m_Values[slot];
}

} // namespace Math
} // namespace Zephal
