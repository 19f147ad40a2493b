#pragma once
// Reading of the function objects that a function object holds (polymorphic members). Stored
// trees are read recursively, one member inside the other, so the depth of members being read
// on one thread is bounded by the nesting limit: a member deeper than that reads as unreadable,
// and its holder puts its default in place.
//
// Threads: nothing is locked; a function object is used by one thread at a time (another thread
// gets its own copy through Clone).

#include "Zephal/Serialization/Serialize.h"
#include "Zephal/Serialization/TypeSerializer.h"

namespace Zephal
{
namespace Math
{
// Counts the members being read on this thread. Entering past the limit is refused.
class CMemberReadDepth
{
public:
    CMemberReadDepth();
    ~CMemberReadDepth();
    CMemberReadDepth(const CMemberReadDepth&) = delete;
    CMemberReadDepth& operator=(const CMemberReadDepth&) = delete;

    // False when the member lies deeper than the nesting limit.
    bool IsAllowed() const { return m_Allowed; }

private:
    bool m_Allowed;
};

// Reads one polymorphic member seen as T. By default a member stored as null is unreadable
// (the holders that use it, compositions, proxies and swept curves, need an object); with
// acceptNull (lists whose entries may be empty) it reads as success without an object.
template <class T> class TMemberReader : public virtual Serialization::IDeSerialize
{
public:
    explicit TMemberReader(bool acceptNull = false) : m_AcceptNull(acceptNull) {}
    ~TMemberReader() override { delete m_Reader.Detach(); }

    bool DeSerialize(const Serialization::IReadDataStream& stream) override
    {
        delete m_Reader.Detach();
        CMemberReadDepth depth;
        if (!depth.IsAllowed())
            return false;
        if (!m_Reader.DeSerialize(stream))
            return false;
        // A null member is a valid "no object"; a holder that needs an object refuses it.
        return m_Reader.GetObject() != nullptr || m_AcceptNull;
    }

    // The object read (null for a null member); the caller owns it.
    T* Detach() { return m_Reader.Detach(); }

    // Reads the member stored under name. On success object is the new object (the caller
    // owns it; null only for an accepted null member); on failure it is null.
    static bool Read(const Serialization::IReadDataStream& stream, const char* name, T*& object,
                     bool acceptNull = false)
    {
        TMemberReader reader(acceptNull);
        const bool read = stream.ReadObject(name, reader);
        object = read ? reader.Detach() : nullptr;
        return read;
    }

private:
    Serialization::TRuntimeDeSerializer<T> m_Reader;
    bool m_AcceptNull;
};

// Writes one polymorphic member (a null object is written as a null member).
bool WriteMember(Serialization::IWriteDataStream& stream, const char* name,
                 const Serialization::ITypeSerializable* object);
} // namespace Math
} // namespace Zephal
