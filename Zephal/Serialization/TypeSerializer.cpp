/*
 * Writes a polymorphic member as null flag, class identifier and content, and reads back the first
 * two, which TRuntimeDeSerializer needs to create the object before its content can be read.
 */
#include "Zephal/Serialization/TypeSerializer.h"

namespace Zephal
{
namespace Serialization
{

bool CTypeSerializer::Serialize(IWriteDataStream& stream) const
{
    const bool isNull = m_Object == nullptr;
    if (!stream.WriteBool("isNull", isNull))
        return false;
    if (isNull)
        return true;
    const char* classId = m_Object->GetTypeId();
    if (classId == nullptr)
        return true; // stored as not null, without type and content
    if (!stream.WriteString("type", classId))
        return false;
    return stream.WriteObject("content", *m_Object);
}

namespace Detail
{
bool ReadPolymorphicType(const IReadDataStream& stream, bool& isNull, char*& classId)
{
    // Both outputs are set first, so each false return leaves classId null and the caller has
    // nothing to free.
    classId = nullptr;
    isNull = true;
    if (!stream.ReadBool("isNull", isNull))
        return false;
    if (isNull)
        return true;
    char* text = nullptr;
    if (!stream.ReadString("type", text))
        return false;
    if (text == nullptr)
        return false;
    classId = text;
    return true;
}
} // namespace Detail

} // namespace Serialization
} // namespace Zephal
