#pragma once
// Polymorphic members: an object whose class is known only at run time is stored as
//     "isNull"  bool    true when there is no object (then nothing else is written)
//     "type"    string  the object's class identifier (GetTypeId)
//     "content" object  the object's own values
// and re-created through the runtime object registry when it is read back.
//
// Threads: nothing is locked; a stream, buffer or document is used by one thread at a time.

#include "Zephal/Runtime/ObjectsFactory.h"
#include "Zephal/Serialization/Serialize.h"

namespace Zephal
{
namespace Serialization
{

// Writes one polymorphic member. The object is not owned and may be null. Copyable: vectors of
// serializers hold it by value.
class CTypeSerializer : public virtual ISerialize
{
public:
    explicit CTypeSerializer(const ITypeSerializable* object = nullptr) : m_Object(object) {}
    CTypeSerializer(const CTypeSerializer&) = default;
    CTypeSerializer& operator=(const CTypeSerializer&) = default;
    ~CTypeSerializer() override {}

    bool Serialize(IWriteDataStream& stream) const override;

    const ITypeSerializable* GetObject() const { return m_Object; }
    void SetObject(const ITypeSerializable* object) { m_Object = object; }

private:
    const ITypeSerializable* m_Object;
};

// Shared reading steps of TRuntimeDeSerializer, independent of the interface.
namespace Detail
{
// Reads "isNull" and "type". True for a null member (isNull true, classId left null) and for
// a non-null member with a type (isNull false, classId a new text freed by the caller with
// array delete); false when "isNull" is missing, or a non-null member has no type.
bool ReadPolymorphicType(const IReadDataStream& stream, bool& isNull, char*& classId);
} // namespace Detail

// Reads one polymorphic member whose interface is T (derived from ITypeSerializable): creates
// an object of the stored class through the registry, seen as T, and lets it read "content".
// The deserializer does not own the object: after a read the caller takes it (GetObject or
// Detach) and deletes it. A member stored as null is a valid "no object": true and no object.
// A read that does not produce a whole object answers false and leaves no object, deleting
// whatever it created. Owners that need an object check for null themselves.
template <class T> class TRuntimeDeSerializer : public virtual IDeSerialize
{
public:
    TRuntimeDeSerializer() : m_Object(nullptr) {}
    TRuntimeDeSerializer(const TRuntimeDeSerializer&) = default;
    TRuntimeDeSerializer& operator=(const TRuntimeDeSerializer&) = default;
    ~TRuntimeDeSerializer() override {}

    // A member stored as "isNull" true reads as true with no object. One naming an
    // unregistered class, or whose content cannot be read, reads as unreadable: false and no
    // object, so that the owner puts its default in place.
    bool DeSerialize(const IReadDataStream& stream) override
    {
        m_Object = nullptr;
        bool isNull = false;
        char* classId = nullptr;
        if (!Detail::ReadPolymorphicType(stream, isNull, classId))
            return false;
        if (isNull)
            return true;
        T* object =
            static_cast<T*>(Runtime::CreateObject(classId, Runtime::TInterfaceIdOf<T>::Get()));
        delete[] classId;
        if (object == nullptr)
            return false;
        if (!stream.ReadObject("content", *object))
        {
            delete object;
            return false;
        }
        m_Object = object;
        return true;
    }

    T* GetObject() const { return m_Object; }

    // Hands the object over to the caller and forgets it.
    T* Detach()
    {
        T* object = m_Object;
        m_Object = nullptr;
        return object;
    }

private:
    T* m_Object;
};

} // namespace Serialization
} // namespace Zephal
