#pragma once
// The recent time history of one float quantity, kept in a fixed-size ring and seen as a curve:
// x is a time offset in seconds relative to the newest point (0 is "now", negative values look
// back). Between two stored points the curve is interpolated linearly; at or before the oldest
// point, and whenever the history has nothing to say, it answers its default value.
//
// The ring size is a power of two so that positions are reduced with a mask. Points are added
// with strictly increasing times (seconds on any monotonic base the owner chooses). The owner
// sizes the ring with SetCapacity before the first AddValue; a later SetCapacity empties it.
//
// Stored form:
//     "version"         int     1
//     "values"          object  "valueCount" (= capacity), then "value0" ... as floats
//     "times"           object  "timeCount", then "time0" ... as floats
//     "currentIndex"    int     ring slot of the newest point, -1 when empty
//     "mask"            int     capacity - 1
//     "pointsCount"     int     number of valid points
//     "duration"        float   the owner's display span in seconds
//     "pointsPerSecond" float   mean rate of the stored points
//     "defaultValue"    float
// A stored history that breaks the ring's rules is refused and leaves an empty history.
//
// No lock: calls on one history must not overlap.
//
// Threads: nothing is locked; a function object is used by one thread at a time (another thread
// gets its own copy through Clone).

#include <cstdint>

#include "Zephal/Core/DynamicVector.h"
#include "Zephal/Core/Limits.h"
#include "Zephal/Math/Function.h"
#include "Zephal/Runtime/ClassIds.h"

namespace Zephal
{
namespace Math
{
namespace Detail
{
typedef Core::TDynamicVector<float, Core::CStepGrowthStrategy, Core::TEqualOperatorCopier>
    SweptFloatVector;

// A float array stored as "<item>Count" and "<item>0", "<item>1", ... (floats).
class CSweptFloatsSerializer : public virtual Serialization::ISerialize
{
public:
    CSweptFloatsSerializer(const SweptFloatVector& values, const char* itemName);
    bool Serialize(Serialization::IWriteDataStream& stream) const override;

private:
    const SweptFloatVector& m_Values;
    const char* m_ItemName;
};

// Reads such an array whole (at most maxCount items), or leaves the vector empty and answers
// false.
class CSweptFloatsDeSerializer : public virtual Serialization::IDeSerialize
{
public:
    CSweptFloatsDeSerializer(SweptFloatVector& values, const char* itemName, int maxCount);
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

private:
    SweptFloatVector& m_Values;
    const char* m_ItemName;
    int m_MaxCount;
};

// The ring bookkeeping that a swept history keeps beside its values: the times, the newest slot
// (-1 when empty), the mask, the count of valid points, the owner's display span and the mean
// rate of the stored points. The history keeps its values in a vector of the same capacity and
// stores a value in the slot the ring hands out. Stored after the values as "times",
// "currentIndex", "mask", "pointsCount", "duration" and "pointsPerSecond".
class CSweptRing
{
public:
    // Empty and without storage.
    CSweptRing();

    // The capacity for a requested size: n itself when it is a power of two of at least 2, 1
    // for 0 and negative n, otherwise the next power of two above n; never more than limit (a
    // power of two).
    static int CapacityFor(int n, int limit);

    void SetDuration(float seconds) { m_Duration = seconds; }
    float GetDuration() const { return m_Duration; }

    int GetCapacity() const { return m_Times.GetSize(); }
    int GetPointsCount() const { return m_PointsCount; }
    int GetCurrentIndex() const { return m_CurrentIndex; }
    float GetPointsPerSecond() const { return m_PointsPerSecond; }
    // The slot of the point age steps older than the newest (0: the newest).
    int GetSlot(int age) const { return (m_CurrentIndex - age) & m_Mask; }

    // Sizes the ring to capacity slots, every time 0, and empties it. Duration and rate stay.
    void Reset(int capacity);
    // Drops the storage and empties the ring. Duration and rate stay.
    void Clear();

    // Appends a point at time: moves to the next slot (given in slot, whose value the caller
    // then stores), counts the point up to the capacity and updates the mean rate. False, and
    // nothing changes, when the ring has no storage or time is not strictly later than the
    // newest point's (NaN included).
    bool Advance(float time, int& slot);

    // For x < 0: the slots a and b of the two points around newest time + x and how far
    // between them it lies (0 at a, 1 at b). False when fewer than two points are stored or the
    // target lies at or before the oldest point (or is not a number).
    bool FindInterval(float x, int& a, int& b, float& ratio) const;

    // Writes every entry even after a failure; true only when every write succeeded.
    bool Serialize(Serialization::IWriteDataStream& stream) const;
    // Drops the times, then reads every entry (at most limit times) even after a failure; true
    // only when every read succeeded. The rules are not checked here: see IsValid.
    bool DeSerialize(const Serialization::IReadDataStream& stream, int limit);
    // True when a ring read back keeps its rules: valuesCount values for as many times, a
    // capacity that is a power of two of at least 2 and at most limit, mask = capacity - 1, the
    // newest slot and point count inside the ring (currentIndex -1 or any slot when the ring is
    // empty), and valid points in strictly increasing time order.
    bool IsValid(int valuesCount, int limit) const;

private:
    SweptFloatVector m_Times;
    int32_t m_CurrentIndex;
    int32_t m_Mask;
    int32_t m_PointsCount;
    float m_Duration;
    float m_PointsPerSecond;
};
} // namespace Detail

class CSweptValues : public virtual IFunction
{
public:
    typedef Detail::SweptFloatVector FloatVector;

    // The largest ring: the stored-items limit.
    static constexpr int kMaxCapacity = Core::Limits::kMaxStoredItems;

    static const char* GetClassId() { return Runtime::ClassIds::kCSweptValues; }

    // Empty and without storage: default 0, no capacity until SetCapacity or a load.
    CSweptValues();
    CSweptValues(const CSweptValues& other);
    CSweptValues& operator=(const CSweptValues& other);

    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    ~CSweptValues() override;
    const char* GetTypeId() const override { return GetClassId(); }
    float Evaluate(float x) const override;
    IFunction* Clone() const override { return new CSweptValues(*this); }
    // Refuses (false, empty history without storage, default 0) a stored history whose arrays
    // differ in size, whose size is not mask + 1, not a power of two of at least 2 or beyond
    // kMaxCapacity, whose newest slot or point count lies outside the ring, or whose valid
    // points are not in strictly increasing time order.
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

    // Sizes the ring (see Detail::CSweptRing::CapacityFor, capped at kMaxCapacity) and empties
    // it; every value entry becomes 0. Duration, rate and default are kept.
    void SetCapacity(int n);

    // Appends a point. False, and nothing changes, when the time is not strictly later than the
    // newest point's (NaN included) or when the ring has no storage yet.
    bool AddValue(float time, float value);

    void SetDefaultValue(float value) { m_DefaultValue = value; }
    float GetDefaultValue() const { return m_DefaultValue; }

    // The value stored in a ring slot (0 outside the ring).
    float GetSlotValue(int slot) const;

    void SetDuration(float seconds) { m_Ring.SetDuration(seconds); }
    float GetDuration() const { return m_Ring.GetDuration(); }
    int GetCapacity() const { return m_Ring.GetCapacity(); }
    int GetPointsCount() const { return m_Ring.GetPointsCount(); }
    int GetCurrentIndex() const { return m_Ring.GetCurrentIndex(); }
    float GetPointsPerSecond() const { return m_Ring.GetPointsPerSecond(); }

private:
    void MakeEmpty();

    float m_DefaultValue;
    FloatVector m_Values;
    Detail::CSweptRing m_Ring; // the times and the bookkeeping of m_Values' slots
};

} // namespace Math
} // namespace Zephal
