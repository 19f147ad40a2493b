#pragma once
// A constrained-spline lookup-table function read rotated by a whole number of samples: x = min
// reads sample offset, and positions that pass the last sample continue from sample 0. Near the
// seam the spline uses the table's own guards (the end samples repeated), not the samples on the
// other side. The offset is taken modulo the period, so any stored offset reads inside the
// table; a table without samples evaluates to 0.
//
// Stored form: the keys of the lookup-table function ("table"), then "offset" (int).
//
// Threads: nothing is locked; a function object is used by one thread at a time (another thread
// gets its own copy through Clone).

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
        : m_Function(count, generator, min, max), m_Offset(0),
          m_Period(m_Function.GetTable().GetCount())
    {
    }

    TCircularLUTFunction(const TCircularLUTFunction& other)
        : m_Function(other.m_Function), m_Offset(other.m_Offset), m_Period(other.m_Period)
    {
    }

    TCircularLUTFunction& operator=(const TCircularLUTFunction& other)
    {
        m_Function = other.m_Function;
        m_Offset = other.m_Offset;
        m_Period = other.m_Period;
        return *this;
    }

    // The table ("table"), then "offset"; both always written.
    bool Serialize(Serialization::IWriteDataStream& stream) const override
    {
        bool result = m_Function.Serialize(stream);
        result = stream.WriteInt("offset", m_Offset) && result;
        return result;
    }

    ~TCircularLUTFunction() override {}

    const char* GetTypeId() const override { return GetClassId(); }

    float Evaluate(float x) const override
    {
        const Table& table = m_Function.GetTable();
        if (m_Period <= 0)
            return 0.0f;
        int offset = m_Offset % m_Period;
        if (offset < 0)
            offset += m_Period;
        float u = (table.Clamp(x) - table.GetMin()) * table.GetScale() + static_cast<float>(offset);
        if (u >= static_cast<float>(m_Period))
            u = u - static_cast<float>(m_Period);
        return table.InterpolateAt(u);
    }

    IFunction* Clone() const override { return new TCircularLUTFunction(*this); }

    // The table as the lookup-table function reads it, then "offset" (kept when absent); the
    // period follows the table's count whatever was read.
    bool DeSerialize(const Serialization::IReadDataStream& stream) override
    {
        bool result = m_Function.DeSerialize(stream);
        result = stream.ReadInt("offset", m_Offset) && result;
        m_Period = m_Function.GetTable().GetCount();
        return result;
    }

    // The period: the number of samples.
    int GetCount() const override { return m_Period; }

    void SetCount(int n) override
    {
        m_Function.GetTable().SetCount(n);
        m_Period = m_Function.GetTable().GetCount();
    }

    void SetOffset(int offset) { m_Offset = offset; }
    int GetOffset() const { return m_Offset; }

    // The table; after changing its count through here, call SetCount to keep the period.
    Table& GetTable() { return m_Function.GetTable(); }
    const Table& GetTable() const { return m_Function.GetTable(); }

private:
    TLUTFunction<Table> m_Function;
    int m_Offset; // rotation of the sample position, in samples
    int m_Period; // the table's count
};

typedef TCircularLUTFunction<CConstrainedSplineLookupTable> CCircularLUTFunction;

} // namespace Math
} // namespace Zephal
