#pragma once
// A constrained-spline lookup-table function read with x shifted by a float offset. A shifted x
// above max wraps back by one range width, once; what is still outside the range is clamped
// (below min there is no wrap).
//
// Stored form: the keys of the lookup-table function ("table"), then "offsetValue" (float).
//
// Threads: nothing is locked; a function object is used by one thread at a time (another thread
// gets its own copy through Clone).

#include "Zephal/Math/LUTFunction.h"

#include <cmath>

namespace Zephal
{
namespace Math
{

template <class Table> class TDeprecatedCircularLUTFunction;

template <>
struct TLUTFunctionClassId<TDeprecatedCircularLUTFunction<CConstrainedSplineLookupTable>>
{
    static const char* Get()
    {
        return Runtime::ClassIds::kTDeprecatedCircularLUTFunctionConstrainedSpline;
    }
};

template <class Table> class TDeprecatedCircularLUTFunction : public TLUTFunction<Table>
{
public:
    static const char* GetClassId()
    {
        return TLUTFunctionClassId<TDeprecatedCircularLUTFunction>::Get();
    }

    TDeprecatedCircularLUTFunction(int count = 0,
                                   typename Table::GeneratorFunction generator = nullptr,
                                   float min = 0.0f, float max = 0.0f)
        : TLUTFunction<Table>(count, generator, min, max), m_OffsetValue(0.0f)
    {
    }

    TDeprecatedCircularLUTFunction(const TDeprecatedCircularLUTFunction& other)
        : IFunction(other), TLUTFunction<Table>(other), m_OffsetValue(other.m_OffsetValue)
    {
    }

    TDeprecatedCircularLUTFunction& operator=(const TDeprecatedCircularLUTFunction& other)
    {
        TLUTFunction<Table>::operator=(other);
        m_OffsetValue = other.m_OffsetValue;
        return *this;
    }

    // The table ("table"), then "offsetValue"; both always written.
    bool Serialize(Serialization::IWriteDataStream& stream) const override
    {
        bool result = TLUTFunction<Table>::Serialize(stream);
        result = stream.WriteFloat("offsetValue", m_OffsetValue) && result;
        return result;
    }

    ~TDeprecatedCircularLUTFunction() override {}

    const char* GetTypeId() const override { return GetClassId(); }

    float Evaluate(float x) const override
    {
        const Table& table = this->GetTable();
        const float min = table.GetMin();
        const float max = table.GetMax();
        float shifted = x + m_OffsetValue;
        float clamped;
        if (shifted > max)
        {
            shifted = shifted + (min - max);
            clamped = shifted > max ? max : (shifted > min ? shifted : min);
        }
        else
        {
            clamped = shifted > min ? shifted : min;
        }
        return table.InterpolateAt((clamped - min) * table.GetScale());
    }

    IFunction* Clone() const override { return new TDeprecatedCircularLUTFunction(*this); }

    // The table as the lookup-table function reads it, then "offsetValue" (kept when absent or
    // not finite).
    bool DeSerialize(const Serialization::IReadDataStream& stream) override
    {
        bool result = TLUTFunction<Table>::DeSerialize(stream);
        float offset = 0.0f;
        if (stream.ReadFloat("offsetValue", offset) && std::isfinite(offset))
            m_OffsetValue = offset;
        else
            result = false;
        return result;
    }

    void SetOffsetValue(float offset) { m_OffsetValue = offset; }
    float GetOffsetValue() const { return m_OffsetValue; }

private:
    float m_OffsetValue; // shift of x
};

typedef TDeprecatedCircularLUTFunction<CConstrainedSplineLookupTable>
    CDeprecatedCircularLUTFunction;

} // namespace Math
} // namespace Zephal
