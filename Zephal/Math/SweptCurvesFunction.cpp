/*
 * Keeps a ring of owned curves and answers a blended value for a time offset and a point x. The
 * curve vector and the ring work as a pair of equal size: the ring decides which slot a new curve
 * takes and which two slots surround a moment, and this class stores, deletes, clones and
 * evaluates the curves in those slots. Curves can be added only after SetCapacity or a successful
 * load has given the ring storage. Loading goes through a helper that owns the curves until the
 * whole list has been read, and the ring's rules are checked before a slot is used.
 */
#include "Zephal/Math/SweptCurvesFunction.h"
#include "Zephal/Core/ValueFactory.h"

#include "Zephal/Math/Constant.h"
#include "Zephal/Math/MemberReader.h"
#include "Zephal/Math/SweptValues.h"
#include "Zephal/Runtime/ObjectsFactory.h"
#include "Zephal/Serialization/VectorSerializer.h"

namespace Zephal
{
namespace Math
{
namespace
{
// Constructed during static initialisation, this ties the class to IBinaryFunction, the same
// interface that its row in the table of creatable classes names.
const Runtime::TClassRegistration<CSweptCurvesFunction, IBinaryFunction>
    s_SweptCurvesFunctionRegistration;

class CCurvesSerializer : public virtual Serialization::ISerialize
{
public:
    explicit CCurvesSerializer(const CSweptCurvesFunction::CurvesVector& curves) : m_Curves(curves)
    {
    }

    bool Serialize(Serialization::IWriteDataStream& stream) const override
    {
        // The count is the capacity and not the number of valid curves, so the slots keep their
        // positions and the stored currentIndex still fits after a load.
        const int count = m_Curves.GetSize();
        bool result = stream.WriteInt("valueCount", count);
        for (int i = 0; i < count; ++i)
        {
            if (!WriteMember(stream, Serialization::MakeIndexedKey("value", i).GetString(),
                             m_Curves[i]))
                result = false;
        }
        return result;
    }

private:
    const CSweptCurvesFunction::CurvesVector& m_Curves;
};

// Reads the whole list or nothing; the curves read stay here until taken.
class CCurvesDeSerializer : public virtual Serialization::IDeSerialize
{
public:
    CCurvesDeSerializer() : m_Curves(1) {}
    ~CCurvesDeSerializer() override { Clear(); }

    bool DeSerialize(const Serialization::IReadDataStream& stream) override
    {
        // Each slot is null before the first read, so Clear can run after a failure at any index.
        // With four curves and a failure at index 2, it deletes curves 0 and 1 and meets null in
        // the other two.
        Clear();
        int count = 0;
        if (!stream.ReadInt("valueCount", count) ||
            !Core::Limits::IsValidCount(count, CSweptCurvesFunction::kMaxCapacity))
            return false;
        m_Curves.SetSize(count, true);
        for (int i = 0; i < count; ++i)
            m_Curves[i] = nullptr;
        for (int i = 0; i < count; ++i)
        {
            IFunction* curve = nullptr;
            if (!TMemberReader<IFunction>::Read(
                    stream, Serialization::MakeIndexedKey("value", i).GetString(), curve, true))
            {
                Clear();
                return false;
            }
            m_Curves[i] = curve;
        }
        return true;
    }

    // Moves the curves into curves (sized to them).
    void GiveTo(CSweptCurvesFunction::CurvesVector& curves)
    {
        // The receiver must own no curves at this point, because its pointers are overwritten and
        // not deleted; DeSerialize calls ReleaseCurves first. Nulling the source slots leaves each
        // curve with a single owner.
        const int count = m_Curves.GetSize();
        curves.SetSize(count, true);
        for (int i = 0; i < count; ++i)
        {
            curves[i] = m_Curves[i];
            m_Curves[i] = nullptr;
        }
        m_Curves.SetSize(0, true);
    }

private:
    void Clear()
    {
        for (int i = 0; i < m_Curves.GetSize(); ++i)
        {
            delete m_Curves[i];
            m_Curves[i] = nullptr;
        }
        m_Curves.SetSize(0, true);
    }

    CSweptCurvesFunction::CurvesVector m_Curves;
};

} // namespace

// m_DefaultValue points to a curve from here on whenever a public call returns; Evaluate and the
// copy constructor dereference it without a test.
CSweptCurvesFunction::CSweptCurvesFunction()
    : m_DefaultValue(new CConstantFunction(0.0f)), m_Values(1)
{
}

CSweptCurvesFunction::CSweptCurvesFunction(const CSweptCurvesFunction& other)
    : IBinaryFunction(other), m_DefaultValue(other.m_DefaultValue->Clone()),
      m_Values(other.m_Values), m_Ring(other.m_Ring)
{
    // The vector copy duplicated only the pointers, which still belong to other, so each one is
    // replaced by a clone.
    for (int i = 0; i < m_Values.GetSize(); ++i)
    {
        if (m_Values[i] != nullptr)
            m_Values[i] = m_Values[i]->Clone();
    }
}

CSweptCurvesFunction::~CSweptCurvesFunction()
{
    ReleaseCurves();
    delete m_DefaultValue;
}

void CSweptCurvesFunction::ReleaseCurves()
{
    for (int i = 0; i < m_Values.GetSize(); ++i)
    {
        delete m_Values[i];
        m_Values[i] = nullptr;
    }
    m_Values.SetSize(0, true);
}

void CSweptCurvesFunction::MakeEmpty()
{
    // Vector and ring are emptied together so that their sizes stay equal.
    ReleaseCurves();
    m_Ring.Clear();
}

bool CSweptCurvesFunction::Serialize(Serialization::IWriteDataStream& stream) const
{
    bool result = stream.WriteInt("version", 1);
    // The call stands left of && so that it runs even when an earlier write failed.
    result = stream.WriteObject("values", CCurvesSerializer(m_Values)) && result;
    result = m_Ring.Serialize(stream) && result;
    result = WriteMember(stream, "defaultValue", m_DefaultValue) && result;
    return result;
}

bool CSweptCurvesFunction::DeSerialize(const Serialization::IReadDataStream& stream)
{
    ReleaseCurves();
    delete m_DefaultValue;
    m_DefaultValue = nullptr;

    int version = 0;
    stream.ReadInt("version", version);
    CCurvesDeSerializer curves;
    bool result = stream.ReadObject("values", curves);
    if (result)
        curves.GiveTo(m_Values);
    result = m_Ring.DeSerialize(stream, kMaxCapacity) && result;
    IFunction* defaultCurve = nullptr;
    result = TMemberReader<IFunction>::Read(stream, "defaultValue", defaultCurve) && result;
    m_DefaultValue = defaultCurve != nullptr ? defaultCurve : new CConstantFunction(0.0f);

    // IsValid runs first because it proves that GetSlot yields indexes inside m_Values. Only the
    // valid window needs curves: with 3 points in 8 slots, the other five may be null.
    bool valid = m_Ring.IsValid(m_Values.GetSize(), kMaxCapacity);
    for (int k = 0; valid && k < m_Ring.GetPointsCount(); ++k)
    {
        if (m_Values[m_Ring.GetSlot(k)] == nullptr)
            valid = false;
    }
    if (!valid)
    {
        MakeEmpty();
        delete m_DefaultValue;
        m_DefaultValue = new CConstantFunction(0.0f);
        return false;
    }
    return result;
}

void CSweptCurvesFunction::SetCapacity(int n)
{
    ReleaseCurves();
    // Vector and ring get the same capacity, since a slot from the ring indexes the vector
    // directly.
    const int capacity = Detail::CSweptRing::CapacityFor(n, kMaxCapacity);
    m_Values.SetSize(capacity, true);
    for (int i = 0; i < capacity; ++i)
        m_Values[i] = nullptr;
    m_Ring.Reset(capacity);
}

bool CSweptCurvesFunction::AddCurve(float time, const IFunction& curve)
{
    int slot = 0;
    if (!m_Ring.Advance(time, slot))
        return false;
    // The slot's old curve takes the new one in place when it can (a curve of the same class
    // and size), so that a history fed at a steady rate stops allocating once its ring is full.
    IFunction* old = m_Values[slot];
    // A slot not yet filled holds null; the cast then yields null and the clone path is taken.
    auto* assignable = dynamic_cast<Core::TIAssignable<IFunction>*>(old);
    if (assignable != nullptr && assignable->AssignFrom(curve))
        return true;
    IFunction* clone = curve.Clone();
    delete old;
    m_Values[slot] = clone;
    return true;
}

void CSweptCurvesFunction::SetDefaultCurve(const IFunction& curve)
{
    // Cloning before deleting keeps the call correct when the argument is the current default
    // curve, as returned by GetDefaultCurve.
    IFunction* clone = curve.Clone();
    delete m_DefaultValue;
    m_DefaultValue = clone;
}

float CSweptCurvesFunction::Evaluate(float t, float x) const
{
    if (m_Ring.GetPointsCount() == 0)
        return m_DefaultValue->Evaluate(x);
    if (t >= 0.0f)
        return m_Values[m_Ring.GetCurrentIndex()]->Evaluate(x);
    int a = 0;
    int b = 0;
    float ratio = 0.0f;
    if (!m_Ring.FindInterval(t, a, b, ratio))
        return m_DefaultValue->Evaluate(x);
    const float valueB = m_Values[b]->Evaluate(x);
    const float valueA = m_Values[a]->Evaluate(x);
    // At ratio 0.25, curve values 2 (older) and 6 (newer) give (6 - 2) * 0.25 + 2 = 3.
    return (valueB - valueA) * ratio + valueA;
}

} // namespace Math
} // namespace Zephal
