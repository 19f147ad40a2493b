#pragma once
// The recent time history of a whole curve, seen as a surface z = f(t, x): t is a time offset in
// seconds relative to the newest stored curve (0 is "now", negative values look back), x the
// point at which the stored curves are evaluated. Between two stored moments the two curves are
// blended linearly in time, point by point in x; at or before the oldest stored moment, and
// whenever the history has nothing to say, the default curve answers.
//
// The history keeps a clone of every curve it is given, stamped with its time, in a ring whose
// size is a power of two (see SweptValues.h for the ring's rules). It owns every curve it holds,
// the default curve included.
//
// Stored form:
//     "version"         int     1
//     "values"          object  "valueCount" (= capacity), then "value0" ... as polymorphic
//                               members; a slot without a curve is a null member
//     "times"           object  "timeCount", then "time0" ... as floats
//     "currentIndex", "mask", "pointsCount"   int
//     "duration", "pointsPerSecond"           float
//     "defaultValue"    polymorphic member: the default curve
// A stored history that breaks the ring's rules is refused and leaves an empty history whose
// default curve is the constant 0.
//
// No lock: calls on one history must not overlap.
//
// Threads: nothing is locked; a function object is used by one thread at a time (another thread
// gets its own copy through Clone).

#include <cstdint>

#include "Zephal/Core/DynamicVector.h"
#include "Zephal/Core/Limits.h"
#include "Zephal/Math/Function.h"
#include "Zephal/Math/SweptValues.h"
#include "Zephal/Runtime/ClassIds.h"

namespace Zephal
{
namespace Math
{
class CSweptCurvesFunction : public virtual IBinaryFunction
{
public:
    typedef Core::TDynamicVector<IFunction*, Core::CStepGrowthStrategy, Core::TEqualOperatorCopier>
        CurvesVector;
    typedef Detail::SweptFloatVector FloatVector;

    // The largest ring: the stored function-list limit.
    static constexpr int kMaxCapacity = Core::Limits::kMaxStoredFunctions;

    static const char* GetClassId() { return Runtime::ClassIds::kCSweptCurvesFunction; }

    // Empty and without storage; the default curve is the constant 0.
    CSweptCurvesFunction();
    // Deep copy: every curve, the default one included, is cloned.
    CSweptCurvesFunction(const CSweptCurvesFunction& other);
    CSweptCurvesFunction& operator=(const CSweptCurvesFunction&) = delete;

    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    ~CSweptCurvesFunction() override;
    const char* GetTypeId() const override { return GetClassId(); }
    float Evaluate(float t, float x) const override;
    IBinaryFunction* Clone() const override { return new CSweptCurvesFunction(*this); }
    // Refuses (false, empty history without storage, constant-0 default) a stored history whose
    // lists differ in size, whose size is not mask + 1, not a power of two of at least 2 or
    // beyond kMaxCapacity, whose newest slot or point count lies outside the ring, or whose
    // valid window lacks a curve or is not in strictly increasing time order. A missing or
    // unreadable default curve is replaced by the constant 0 (and the read answers false).
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

    // Deletes every stored curve, then sizes the ring (capped at kMaxCapacity) and empties it.
    // The default curve stays.
    void SetCapacity(int n);

    // Stores a copy of the curve (in the storage of the curve it replaces when that one can take
    // it in place, else a clone); the caller keeps its own. False, and nothing changes, when the
    // time is not strictly later than the newest curve's (NaN included) or when the ring has no
    // storage yet.
    bool AddCurve(float time, const IFunction& curve);

    // Replaces the default curve by a clone of the argument.
    void SetDefaultCurve(const IFunction& curve);
    const IFunction& GetDefaultCurve() const { return *m_DefaultValue; }

    void SetDuration(float seconds) { m_Ring.SetDuration(seconds); }
    float GetDuration() const { return m_Ring.GetDuration(); }
    int GetCapacity() const { return m_Ring.GetCapacity(); }
    int GetPointsCount() const { return m_Ring.GetPointsCount(); }

private:
    // Deletes every curve of the ring and empties the curve vector.
    void ReleaseCurves();
    void MakeEmpty();

    IFunction* m_DefaultValue;
    CurvesVector m_Values;
    Detail::CSweptRing m_Ring; // the times and the bookkeeping of m_Values' slots
};

} // namespace Math
} // namespace Zephal
