#pragma once
// A lookup table (LookupTable.h) seen as a function object: evaluated, cloned, stored and
// created by class identifier like any other curve. The owner reaches the table directly to
// size it, set its range and write its samples in place.
//
// Stored form: the object "table" holding the table's keys (LookupTableSerializer.h).
//
// Threads: nothing is locked; a function object is used by one thread at a time (another thread
// gets its own copy through Clone).

#include <typeinfo>

#include "Zephal/Core/ValueFactory.h"
#include "Zephal/Math/Function.h"
#include "Zephal/Math/LookupTable.h"
#include "Zephal/Math/LookupTableSerializer.h"
#include "Zephal/Runtime/ClassIds.h"

namespace Zephal
{
namespace Math
{

typedef Core::TLookupTable<float, Core::TNearestInterpolator<float, float>> CNearestLookupTable;
typedef Core::TLookupTable<float, Core::TLinearInterpolator<float, float>> CLinearLookupTable;
typedef Core::TLookupTable<float, Core::TConstrainedSplineInterpolator<float, float>>
    CConstrainedSplineLookupTable;

// The class identifier of the lookup-table function over each table type.
template <class Table> struct TLUTFunctionClassId;
template <> struct TLUTFunctionClassId<CNearestLookupTable>
{
    static const char* Get() { return Runtime::ClassIds::kTLUTFunctionNearest; }
};
template <> struct TLUTFunctionClassId<CLinearLookupTable>
{
    static const char* Get() { return Runtime::ClassIds::kTLUTFunctionLinear; }
};
template <> struct TLUTFunctionClassId<CConstrainedSplineLookupTable>
{
    static const char* Get() { return Runtime::ClassIds::kTLUTFunctionConstrainedSpline; }
};

template <class Table>
class TLUTFunction : public virtual IFunction, public virtual Core::TIAssignable<IFunction>
{
public:
    typedef Table TableType;

    static const char* GetClassId() { return TLUTFunctionClassId<Table>::Get(); }

    // Builds the table with the same arguments (see TLookupTable).
    TLUTFunction(int count = 0, typename Table::GeneratorFunction generator = nullptr,
                 float min = 0.0f, float max = 0.0f)
        : m_Table(count, generator, min, max)
    {
    }

    TLUTFunction(const TLUTFunction& other) : m_Table(other.m_Table) {}
    TLUTFunction& operator=(const TLUTFunction& other)
    {
        m_Table = other.m_Table;
        return *this;
    }

    // Writes the object "table"; true only when every key was written.
    bool Serialize(Serialization::IWriteDataStream& stream) const override
    {
        Serialization::TLookupTableSerializer<Table> writer(m_Table);
        return stream.WriteObject("table", writer);
    }

    ~TLUTFunction() override {}

    const char* GetTypeId() const override { return GetClassId(); }

    float Evaluate(float x) const override { return m_Table.Evaluate(x); }

    IFunction* Clone() const override { return new TLUTFunction(*this); }

    // Copies a function of exactly this class in place: no allocation while the table keeps
    // its size (a derived class may hold more than the table, so it is refused).
    bool AssignFrom(const IFunction& source) override
    {
        if (typeid(source) != typeid(*this))
            return false;
        // Of this very class: the whole object is a TLUTFunction, reached without the search a
        // cast through the virtual bases makes (this runs for every curve the plug-in hands
        // over).
        *this = *static_cast<const TLUTFunction*>(dynamic_cast<const void*>(&source));
        return true;
    }

    // Reads the object "table". Keys that are missing or refused leave their part of the table
    // unchanged; true only when every key was found and accepted.
    bool DeSerialize(const Serialization::IReadDataStream& stream) override
    {
        Serialization::TLookupTableDeSerializer<Table> reader(m_Table);
        return stream.ReadObject("table", reader);
    }

    Table& GetTable() { return m_Table; }
    const Table& GetTable() const { return m_Table; }

private:
    Table m_Table;
};

typedef TLUTFunction<CNearestLookupTable> CNearestLUTFunction;
typedef TLUTFunction<CLinearLookupTable> CLinearLUTFunction;
typedef TLUTFunction<CConstrainedSplineLookupTable> CConstrainedSplineLUTFunction;

} // namespace Math
} // namespace Zephal
