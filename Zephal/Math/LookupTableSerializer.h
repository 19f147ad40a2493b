#pragma once
// Stored form of a lookup table, as keys of a data object:
//     "min", "max"   floats, the range of x;
//     "valuesCount"  int, the number of samples;
//     "values"       a data block of 4 * valuesCount bytes: the samples from sample 0 upwards as
//                    IEEE 754 single-precision numbers, little-endian. Guards are not stored.
//
// Reading is bounded: a count that is negative or above Limits::kMaxLookupTableValues, and a
// non-finite end of the range, are refused (the read answers false and keeps what the table
// held). A "values" block whose size does not match the count is ignored, but counts as found.
//
// Threads: nothing is locked; a function object is used by one thread at a time (another thread
// gets its own copy through Clone).

#include "Zephal/Core/Limits.h"
#include "Zephal/Math/LookupTable.h"
#include "Zephal/Serialization/Serialize.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace Zephal
{
namespace Serialization
{
namespace LookupTableFormat
{
// One float as 4 little-endian bytes, and back.
inline void PutFloat(unsigned char* bytes, float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    for (int b = 0; b < 4; ++b)
        bytes[b] = static_cast<unsigned char>((bits >> (8 * b)) & 0xFFu);
}

inline float GetFloat(const unsigned char* bytes)
{
    uint32_t bits = 0;
    for (int b = 0; b < 4; ++b)
        bits |= static_cast<uint32_t>(bytes[b]) << (8 * b);
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}
} // namespace LookupTableFormat

template <class Table> class TLookupTableSerializer : public virtual ISerialize
{
public:
    explicit TLookupTableSerializer(const Table& table) : m_Table(table) {}

    // All four keys are always written; true only when every write succeeds.
    bool Serialize(IWriteDataStream& stream) const override
    {
        const int count = m_Table.GetCount();
        bool result = stream.WriteFloat("min", m_Table.GetMin());
        result = stream.WriteFloat("max", m_Table.GetMax()) && result;
        result = stream.WriteInt("valuesCount", count) && result;
        const int64_t bytes = 4 * static_cast<int64_t>(count);
        if (bytes > INT_MAX)
        {
            // Too large for one data block: nothing is stored under "values".
            return false;
        }
        unsigned char* block = count > 0 ? new unsigned char[static_cast<size_t>(bytes)] : nullptr;
        const float* samples = m_Table.GetValues();
        for (int k = 0; k < count; ++k)
            LookupTableFormat::PutFloat(block + 4 * k, static_cast<float>(samples[k]));
        result = stream.WriteData("values", block, static_cast<int>(bytes)) && result;
        delete[] block;
        return result;
    }

private:
    const Table& m_Table;
};

template <class Table> class TLookupTableDeSerializer : public virtual IDeSerialize
{
public:
    explicit TLookupTableDeSerializer(Table& table) : m_Table(table) {}

    bool DeSerialize(const IReadDataStream& stream) override
    {
        bool result = true;
        float min = 0.0f;
        if (stream.ReadFloat("min", min) && std::isfinite(min))
            m_Table.SetMin(min);
        else
            result = false;
        float max = 0.0f;
        if (stream.ReadFloat("max", max) && std::isfinite(max))
            m_Table.SetMax(max);
        else
            result = false;
        int count = 0;
        if (!stream.ReadInt("valuesCount", count))
            return false;
        if (!Core::Limits::IsValidCount(count, Core::Limits::kMaxLookupTableValues))
            return false;
        void* data = nullptr;
        int size = 0;
        if (!stream.ReadData("values", data, size))
            return false;
        unsigned char* block = static_cast<unsigned char*>(data);
        if (static_cast<int64_t>(size) == 4 * static_cast<int64_t>(count) &&
            (count == 0 || block != nullptr))
        {
            m_Table.SetCount(count);
            typename Table::ValueType* samples = m_Table.GetValues();
            for (int k = 0; k < count; ++k)
                samples[k] = LookupTableFormat::GetFloat(block + 4 * k);
            m_Table.UpdateGuards();
        }
        delete[] block;
        return result;
    }

private:
    Table& m_Table;
};

} // namespace Serialization
} // namespace Zephal
