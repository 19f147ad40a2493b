#pragma once
// Stores a named-attributes table through any data stream:
//     "count"            int     number of names
//     "0", "1", ...      object  a named text: "name" and "value"
// in the table's iteration order.
//
// Threads: nothing is locked; a stream, buffer or document is used by one thread at a time.

#include "Zephal/Containers/NamedAttributes.h"
#include "Zephal/Serialization/Serialize.h"

namespace Zephal
{
namespace Serialization
{

// Writes a table (not owned).
class CNamedAttributesSerializer : public virtual ISerialize
{
public:
    explicit CNamedAttributesSerializer(const Containers::IConstNamedAttributes* table)
        : m_Table(table)
    {
    }
    ~CNamedAttributesSerializer() override {}

    // Answers true: the results of the individual writes are not looked at.
    bool Serialize(IWriteDataStream& stream) const override;

private:
    const Containers::IConstNamedAttributes* m_Table;
};

// Fills a table (not owned), clearing it first.
class CNamedAttributesDeSerializer : public virtual IDeSerialize
{
public:
    explicit CNamedAttributesDeSerializer(Containers::INamedAttributes* table) : m_Table(table) {}
    ~CNamedAttributesDeSerializer() override {}

    // A table stored without "count" reads as empty and true. A negative or too large count is
    // refused (false, empty table); reading stops at the first item that cannot be read,
    // keeping the pairs read before it, and answers false.
    bool DeSerialize(const IReadDataStream& stream) override;

private:
    Containers::INamedAttributes* m_Table;
};

// A table (not owned) seen as one serializable object.
class CSerializableNamedAttributes : public virtual ISerializable
{
public:
    explicit CSerializableNamedAttributes(Containers::CNamedAttributes* table)
        : m_Serializer(table), m_DeSerializer(table)
    {
    }
    ~CSerializableNamedAttributes() override {}

    bool Serialize(IWriteDataStream& stream) const override
    {
        return m_Serializer.Serialize(stream);
    }
    bool DeSerialize(const IReadDataStream& stream) override
    {
        return m_DeSerializer.DeSerialize(stream);
    }

private:
    CNamedAttributesSerializer m_Serializer;
    CNamedAttributesDeSerializer m_DeSerializer;
};

} // namespace Serialization
} // namespace Zephal
