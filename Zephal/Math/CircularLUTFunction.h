#pragma once
// A constrained-spline lookup-table function read rotated by a whole number of samples: x = min
// reads sample offset, and positions that pass the last sample continue from sample 0. Near the
// seam the spline uses the table's own guards (the end samples repeated), not the samples on the
// other side. The offset is taken modulo the period, so any stored offset reads inside the
// table; a table without samples evaluates to 0.
//
// Stored form: the keys of the lookup-table function ("table"), then "offset" (int).

#include "Zephal/Containers/Vector.h"
#include "Zephal/Math/LUTFunction.h"

namespace Zephal
{
namespace Math
{

template <class Table> class TCircularLUTFunction;

template <> struct TLUTFunctionClassId<TCircularLUTFunction<CConstrainedSplineLookupTable>>
{
    static const char* Get() { return Runtime::ClassIds::kTCircularLUTFunctionConstrainedSpline; }
};

template <class Table>
class TCircularLUTFunction : public virtual IFunction, public virtual Containers::ICount
{
public:
    typedef Table TableType;

    static const char* GetClassId() { return TLUTFunctionClassId<TCircularLUTFunction>::Get(); }

    TCircularLUTFunction(int count = 0, typename Table::GeneratorFunction generator = nullptr,
                         float min = 0.0f, float max = 0.0f)
        : m_function(count, generator, min, max), m_offset(0),
          m_period(m_function.GetTable().GetCount())
    {
    }

    TCircularLUTFunction(const TCircularLUTFunction& other)
        : m_function(other.m_function), m_offset(other.m_offset), m_period(other.m_period)
    {
    }

    TCircularLUTFunction& operator=(const TCircularLUTFunction& other)
    {
        m_function = other.m_function;
        m_offset = other.m_offset;
        m_period = other.m_period;
        return *this;
    }

    // The table ("table"), then "offset"; both always written.
    bool Serialize(Serialization::IWriteDataStream& stream) const override
    {
        bool result = m_function.Serialize(stream);
        result = stream.WriteInt("offset", m_offset) && result;
        return result;
    }

    ~TCircularLUTFunction() override {}

    const char* GetTypeId() const override { return GetClassId(); }

    float Evaluate(float x) const override
    {
        const Table& table = m_function.GetTable();
        if (m_period <= 0)
            return 0.0f;
        int offset = m_offset % m_period;
        if (offset < 0)
            offset += m_period;
        float u = (table.Clamp(x) - table.GetMin()) * table.GetScale() + static_cast<float>(offset);
        if (u >= static_cast<float>(m_period))
            u = u - static_cast<float>(m_period);
        return table.InterpolateAt(u);
    }

    IFunction* Clone() const override { return new TCircularLUTFunction(*this); }

    // The table as the lookup-table function reads it, then "offset" (kept when absent); the
    // period follows the table's count whatever was read.
    bool DeSerialize(const Serialization::IReadDataStream& stream) override
    {
        bool result = m_function.DeSerialize(stream);
        result = stream.ReadInt("offset", m_offset) && result;
        m_period = m_function.GetTable().GetCount();
        return result;
    }

    // The period: the number of samples.
    int GetCount() const override { return m_period; }

    void SetCount(int n) override
    {
        m_function.GetTable().SetCount(n);
        m_period = m_function.GetTable().GetCount();
    }

    void SetOffset(int offset) { m_offset = offset; }
    int GetOffset() const { return m_offset; }

    // The table; after changing its count through here, call SetCount to keep the period.
    Table& GetTable() { return m_function.GetTable(); }
    const Table& GetTable() const { return m_function.GetTable(); }

private:
    TLUTFunction<Table> m_function;
    int m_offset; // rotation of the sample position, in samples
    int m_period; // the table's count
};

typedef TCircularLUTFunction<CConstrainedSplineLookupTable> CCircularLUTFunction;

} // namespace Math
} // namespace Zephal
