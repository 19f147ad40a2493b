#include "Zephal/Math/SweptCurvesFunction.h"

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
const Runtime::TClassRegistration<CSweptCurvesFunction, IBinaryFunction> s_registration;

class CCurvesSerializer : public virtual Serialization::ISerialize
{
public:
    explicit CCurvesSerializer(const CSweptCurvesFunction::CurvesVector& curves) : m_curves(curves)
    {
    }

    bool Serialize(Serialization::IWriteDataStream& stream) const override
    {
        const int count = m_curves.GetSize();
        bool result = stream.WriteInt("valueCount", count);
        for (int i = 0; i < count; ++i)
        {
            if (!WriteMember(stream, Serialization::MakeIndexedKey("value", i).GetString(),
                             m_curves[i]))
                result = false;
        }
        return result;
    }

private:
    const CSweptCurvesFunction::CurvesVector& m_curves;
};

// Reads the whole list or nothing; the curves read stay here until taken.
class CCurvesDeSerializer : public virtual Serialization::IDeSerialize
{
public:
    CCurvesDeSerializer() : m_curves(1) {}
    ~CCurvesDeSerializer() override { Clear(); }

    bool DeSerialize(const Serialization::IReadDataStream& stream) override
    {
        Clear();
        int count = 0;
        if (!stream.ReadInt("valueCount", count) ||
            !Core::Limits::IsValidCount(count, CSweptCurvesFunction::kMaxCapacity))
            return false;
        m_curves.SetSize(count, true);
        for (int i = 0; i < count; ++i)
            m_curves[i] = nullptr;
        for (int i = 0; i < count; ++i)
        {
            IFunction* curve = nullptr;
            if (!TMemberReader<IFunction>::Read(
                    stream, Serialization::MakeIndexedKey("value", i).GetString(), curve, true))
            {
                Clear();
                return false;
            }
            m_curves[i] = curve;
        }
        return true;
    }

    // Moves the curves into curves (sized to them).
    void GiveTo(CSweptCurvesFunction::CurvesVector& curves)
    {
        const int count = m_curves.GetSize();
        curves.SetSize(count, true);
        for (int i = 0; i < count; ++i)
        {
            curves[i] = m_curves[i];
            m_curves[i] = nullptr;
        }
        m_curves.SetSize(0, true);
    }

private:
    void Clear()
    {
        for (int i = 0; i < m_curves.GetSize(); ++i)
        {
            delete m_curves[i];
            m_curves[i] = nullptr;
        }
        m_curves.SetSize(0, true);
    }

    CSweptCurvesFunction::CurvesVector m_curves;
};

} // namespace

CSweptCurvesFunction::CSweptCurvesFunction()
    : m_defaultValue(new CConstantFunction(0.0f)), m_values(1), m_times(1), m_currentIndex(-1),
      m_mask(0), m_pointsCount(0), m_duration(0.0f), m_pointsPerSecond(0.0f)
{
}

CSweptCurvesFunction::CSweptCurvesFunction(const CSweptCurvesFunction& other)
    : IBinaryFunction(other), m_defaultValue(other.m_defaultValue->Clone()),
      m_values(other.m_values), m_times(other.m_times), m_currentIndex(other.m_currentIndex),
      m_mask(other.m_mask), m_pointsCount(other.m_pointsCount), m_duration(other.m_duration),
      m_pointsPerSecond(other.m_pointsPerSecond)
{
    for (int i = 0; i < m_values.GetSize(); ++i)
    {
        if (m_values[i] != nullptr)
            m_values[i] = m_values[i]->Clone();
    }
}

CSweptCurvesFunction::~CSweptCurvesFunction()
{
    ReleaseCurves();
    delete m_defaultValue;
}

void CSweptCurvesFunction::ReleaseCurves()
{
    for (int i = 0; i < m_values.GetSize(); ++i)
    {
        delete m_values[i];
        m_values[i] = nullptr;
    }
    m_values.SetSize(0, true);
    m_times.SetSize(0, true);
}

void CSweptCurvesFunction::MakeEmpty()
{
    ReleaseCurves();
    m_mask = 0;
    m_currentIndex = -1;
    m_pointsCount = 0;
}

bool CSweptCurvesFunction::Serialize(Serialization::IWriteDataStream& stream) const
{
    bool result = stream.WriteInt("version", 1);
    result = stream.WriteObject("values", CCurvesSerializer(m_values)) && result;
    result = stream.WriteObject("times", Detail::CSweptFloatsSerializer(m_times, "time")) && result;
    result = stream.WriteInt("currentIndex", m_currentIndex) && result;
    result = stream.WriteInt("mask", m_mask) && result;
    result = stream.WriteInt("pointsCount", m_pointsCount) && result;
    result = stream.WriteFloat("duration", m_duration) && result;
    result = stream.WriteFloat("pointsPerSecond", m_pointsPerSecond) && result;
    result = WriteMember(stream, "defaultValue", m_defaultValue) && result;
    return result;
}

bool CSweptCurvesFunction::DeSerialize(const Serialization::IReadDataStream& stream)
{
    ReleaseCurves();
    delete m_defaultValue;
    m_defaultValue = nullptr;

    int version = 0;
    stream.ReadInt("version", version);
    CCurvesDeSerializer curves;
    bool result = stream.ReadObject("values", curves);
    if (result)
        curves.GiveTo(m_values);
    Detail::CSweptFloatsDeSerializer times(m_times, "time", kMaxCapacity);
    result = stream.ReadObject("times", times) && result;
    result = stream.ReadInt("currentIndex", m_currentIndex) && result;
    result = stream.ReadInt("mask", m_mask) && result;
    result = stream.ReadInt("pointsCount", m_pointsCount) && result;
    result = stream.ReadFloat("duration", m_duration) && result;
    result = stream.ReadFloat("pointsPerSecond", m_pointsPerSecond) && result;
    IFunction* defaultCurve = nullptr;
    result = TMemberReader<IFunction>::Read(stream, "defaultValue", defaultCurve) && result;
    m_defaultValue = defaultCurve != nullptr ? defaultCurve : new CConstantFunction(0.0f);

    bool valid =
        Detail::IsValidSweptRing(m_values.GetSize(), m_times.GetSize(), m_mask, m_currentIndex,
                                 m_pointsCount, kMaxCapacity) &&
        Detail::AreSweptTimesIncreasing(m_times.GetData(), m_mask, m_currentIndex, m_pointsCount);
    for (int k = 0; valid && k < m_pointsCount; ++k)
    {
        if (m_values[(m_currentIndex - k) & m_mask] == nullptr)
            valid = false;
    }
    if (!valid)
    {
        MakeEmpty();
        delete m_defaultValue;
        m_defaultValue = new CConstantFunction(0.0f);
        return false;
    }
    return result;
}

void CSweptCurvesFunction::SetCapacity(int n)
{
    ReleaseCurves();
    const int capacity = Detail::SweptCapacity(n, kMaxCapacity);
    m_values.SetSize(capacity, true);
    m_times.SetSize(capacity, true);
    for (int i = 0; i < capacity; ++i)
    {
        m_values[i] = nullptr;
        m_times[i] = 0.0f;
    }
    m_mask = capacity - 1;
    m_currentIndex = -1;
    m_pointsCount = 0;
}

bool CSweptCurvesFunction::AddCurve(float time, const IFunction& curve)
{
    int slot = 0;
    if (!Detail::AdvanceSweptRing(m_times.GetData(), m_times.GetSize(), m_mask, m_currentIndex,
                                  m_pointsCount, m_pointsPerSecond, time, slot))
        return false;
    IFunction* clone = curve.Clone();
    delete m_values[slot];
    m_values[slot] = clone;
    return true;
}

void CSweptCurvesFunction::SetDefaultCurve(const IFunction& curve)
{
    IFunction* clone = curve.Clone();
    delete m_defaultValue;
    m_defaultValue = clone;
}

float CSweptCurvesFunction::Evaluate(float t, float x) const
{
    if (m_pointsCount == 0)
        return m_defaultValue->Evaluate(x);
    if (t >= 0.0f)
        return m_values[m_currentIndex]->Evaluate(x);
    if (m_pointsCount == 1)
        return m_defaultValue->Evaluate(x);
    int j = 0;
    if (!Detail::FindSweptInterval(m_times.GetData(), m_mask, m_currentIndex, m_pointsCount,
                                   m_pointsPerSecond, t, j))
        return m_defaultValue->Evaluate(x);
    const int a = j & m_mask;
    const int b = (j + 1) & m_mask;
    const float target = m_times[m_currentIndex] + t;
    const float ratio = (target - m_times[a]) / (m_times[b] - m_times[a]);
    const float valueB = m_values[b]->Evaluate(x);
    const float valueA = m_values[a]->Evaluate(x);
    return (valueB - valueA) * ratio + valueA;
}

} // namespace Math
} // namespace Zephal
