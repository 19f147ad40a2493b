/*
 * Stores a table as a count followed by numbered name and value objects, and refills it by setting
 * the pairs in index order. Both directions build their keys from an empty prefix and the index,
 * so they must change together.
 */
#include "Zephal/Serialization/NamedAttributesSerializer.h"

#include "Zephal/Core/Limits.h"
#include "Zephal/Serialization/SerializableNamedValue.h"
#include "Zephal/Serialization/VectorSerializer.h"

namespace Zephal
{
namespace Serialization
{

bool CNamedAttributesSerializer::Serialize(IWriteDataStream& stream) const
{
    if (m_Table == nullptr)
        return true;
    Containers::IConstValueIterator<const char*>* names = m_Table->NewNamesIterator();
    Containers::IConstValueIterator<const char*>* values = m_Table->NewValuesIterator();
    if (names != nullptr && values != nullptr)
    {
        // The count is written ahead of the items, so one pass only counts the names; First then
        // rewinds for the writing pass.
        int count = 0;
        for (names->First(); !names->IsDone(); names->Next())
            ++count;
        stream.WriteInt("count", count);

        int i = 0;
        for (names->First(), values->First(); !names->IsDone() && !values->IsDone();
             names->Next(), values->Next(), ++i)
        {
            // Names and values pair up by position: three pairs go under "0", "1" and "2".
            const TSerializableNamedValue<char*> item(names->Get(), values->Get());
            stream.WriteObject(MakeIndexedKey("", i).GetString(), item);
        }
    }
    delete names;
    delete values;
    return true;
}

bool CNamedAttributesDeSerializer::DeSerialize(const IReadDataStream& stream)
{
    if (m_Table == nullptr)
        return false;
    // Cleared before any read, so a refused count leaves no old pairs behind.
    m_Table->Clear();
    int count = 0;
    if (!stream.ReadInt("count", count))
        return true;
    if (!Core::Limits::IsValidCount(count))
        return false;
    for (int i = 0; i < count; ++i)
    {
        TSerializableNamedValue<char*> item;
        if (!stream.ReadObject(MakeIndexedKey("", i).GetString(), item))
            return false;
        m_Table->SetValue(item.GetName(), item.GetValue().GetString());
    }
    return true;
}

} // namespace Serialization
} // namespace Zephal
