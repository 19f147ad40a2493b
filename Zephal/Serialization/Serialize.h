#pragma once
// Keyed, typed persistence: objects write named values into a write stream and read them back
// from a read stream. A stream holds at most one value per name at each level; strings and data
// blocks handed out by reads are new arrays that the caller frees with array delete.
//
// Threads: an interface; each implementation states its own.

#include "Zephal/Core/Limits.h"

namespace Zephal
{
namespace Serialization
{
class IWriteDataStream;
class IReadDataStream;

// An object that can write itself into a data stream.
class ISerialize
{
public:
    virtual bool Serialize(IWriteDataStream& stream) const = 0;
    virtual ~ISerialize() = default;
};

// An object that can read itself back from a data stream.
class IDeSerialize
{
public:
    virtual bool DeSerialize(const IReadDataStream& stream) = 0;
    virtual ~IDeSerialize() = default;
};

class ISerializable : public virtual ISerialize, public virtual IDeSerialize
{
};

// A serializable object that names its class, so that it can be re-created through the
// runtime object registry from its stored form. The identifier is static: never freed.
class ITypeSerializable : public virtual ISerializable
{
public:
    virtual const char* GetTypeId() const = 0;
};

// Every read is const; a read of a missing name (or, where the stream says so, of a value of
// another type) returns false and leaves its outputs untouched.
class IReadDataStream
{
public:
    virtual bool ReadBool(const char* name, bool& value) const = 0;
    virtual bool ReadInt(const char* name, int& value) const = 0;
    virtual bool ReadFloat(const char* name, float& value) const = 0;
    virtual bool ReadDouble(const char* name, double& value) const = 0;
    // On success text is a new array (or null where the stream says so).
    virtual bool ReadString(const char* name, char*& text) const = 0;
    // On success data is a new array of size bytes, or null.
    virtual bool ReadData(const char* name, void*& data, int& size) const = 0;
    // Lets the object read itself from the values stored under the name.
    virtual bool ReadObject(const char* name, IDeSerialize& object) const = 0;
    virtual ~IReadDataStream() = default;
};

// A write under a name that already holds a value replaces it, whatever its type. Values are
// copied; the caller keeps what it passes.
class IWriteDataStream
{
public:
    virtual bool WriteBool(const char* name, const bool& value) = 0;
    virtual bool WriteInt(const char* name, const int& value) = 0;
    virtual bool WriteFloat(const char* name, const float& value) = 0;
    virtual bool WriteDouble(const char* name, const double& value) = 0;
    virtual bool WriteString(const char* name, const char* text) = 0;
    virtual bool WriteData(const char* name, const void* data, int size) = 0;
    // Lets the object write itself into a stream whose values are stored under the name.
    virtual bool WriteObject(const char* name, const ISerialize& object) = 0;
    virtual ~IWriteDataStream() = default;
};

class IReadWriteDataStream : public virtual IReadDataStream, public virtual IWriteDataStream
{
};

// Bounds the nesting of objects inside streams on the calling thread, so that a hostile
// document cannot drive the reading or writing recursion into a stack overflow. Every stream
// enters one level for each nested object it reads or writes (ReadObject / WriteObject):
//     CNestingGuard guard;
//     if (!guard.IsAllowed())
//         return false;
// The count is per thread; streams are used by one thread at a time.
class CNestingGuard
{
public:
    CNestingGuard() { ++Depth(); }
    ~CNestingGuard() { --Depth(); }
    CNestingGuard(const CNestingGuard&) = delete;
    CNestingGuard& operator=(const CNestingGuard&) = delete;

    // False once more than Limits::kMaxNesting nested objects are open on this thread.
    bool IsAllowed() const { return Depth() <= Core::Limits::kMaxNesting; }

    static int CurrentDepth() { return Depth(); }

private:
    static int& Depth()
    {
        static thread_local int depth = 0;
        return depth;
    }
};

} // namespace Serialization
} // namespace Zephal
