#pragma once
// Small serializable wrappers that store a value under a name:
//     "name"  string  the name
//     "value" string, int or float (named value); nested object (named pointer); polymorphic
//             member (named typed pointer)
//
// Threads: nothing is locked; a stream, buffer or document is used by one thread at a time.

#include "Zephal/Core/CharString.h"
#include "Zephal/Serialization/Serialize.h"
#include "Zephal/Serialization/TypeSerializer.h"

namespace Zephal
{
namespace Serialization
{

namespace Detail
{
// Reads the string "name" into name; a null text makes it empty. The name keeps its former
// text when the read fails.
inline bool ReadName(const IReadDataStream& stream, Core::CCharString& name)
{
    char* text = nullptr;
    if (!stream.ReadString("name", text))
        return false;
    name = text != nullptr ? text : "";
    delete[] text;
    return true;
}

template <class T> struct TNamedValueTraits;

template <> struct TNamedValueTraits<int>
{
    typedef int Stored;
    static bool Write(IWriteDataStream& stream, const int& value)
    {
        return stream.WriteInt("value", value);
    }
    static bool Read(const IReadDataStream& stream, int& value)
    {
        return stream.ReadInt("value", value);
    }
};

template <> struct TNamedValueTraits<float>
{
    typedef float Stored;
    static bool Write(IWriteDataStream& stream, const float& value)
    {
        return stream.WriteFloat("value", value);
    }
    static bool Read(const IReadDataStream& stream, float& value)
    {
        return stream.ReadFloat("value", value);
    }
};

// Texts are held as framework strings; the value changes only when the read succeeds.
template <> struct TNamedValueTraits<char*>
{
    typedef Core::CCharString Stored;
    static bool Write(IWriteDataStream& stream, const Core::CCharString& value)
    {
        return stream.WriteString("value", value.GetString());
    }
    static bool Read(const IReadDataStream& stream, Core::CCharString& value)
    {
        char* text = nullptr;
        if (!stream.ReadString("value", text))
            return false;
        value = text != nullptr ? text : "";
        delete[] text;
        return true;
    }
};
} // namespace Detail

// A name and a value of type T: int, float or char* (a text, held as a CCharString).
template <class T> class TSerializableNamedValue : public virtual ISerializable
{
public:
    typedef typename Detail::TNamedValueTraits<T>::Stored ValueType;

    TSerializableNamedValue() : m_Name(), m_Value() {}
    TSerializableNamedValue(const char* name, const ValueType& value) : m_Name(name), m_Value(value)
    {
    }
    ~TSerializableNamedValue() override {}

    // Writes "name" and "value"; both writes are made, true when both succeeded.
    bool Serialize(IWriteDataStream& stream) const override
    {
        const bool nameWritten = stream.WriteString("name", m_Name.GetString());
        const bool valueWritten = Detail::TNamedValueTraits<T>::Write(stream, m_Value);
        return nameWritten && valueWritten;
    }

    // Reads "name" and "value"; each keeps its former content when its read fails. Both reads
    // are made; true when both succeeded.
    bool DeSerialize(const IReadDataStream& stream) override
    {
        const bool nameRead = Detail::ReadName(stream, m_Name);
        const bool valueRead = Detail::TNamedValueTraits<T>::Read(stream, m_Value);
        return nameRead && valueRead;
    }

    const char* GetName() const { return m_Name.GetString(); }
    void SetName(const char* name) { m_Name = name; }
    const ValueType& GetValue() const { return m_Value; }
    void SetValue(const ValueType& value) { m_Value = value; }

private:
    Core::CCharString m_Name;
    ValueType m_Value;
};

// A name and a serializable object (not owned; it must be set while the wrapper is written or
// read). The pointed object is stored as the nested object "value".
template <class T> class TSerializableNamedPointer : public virtual ISerializable
{
public:
    TSerializableNamedPointer() : m_Name(), m_Object(nullptr) {}
    TSerializableNamedPointer(const char* name, T* object) : m_Name(name), m_Object(object) {}
    ~TSerializableNamedPointer() override {}

    bool Serialize(IWriteDataStream& stream) const override
    {
        const bool nameWritten = stream.WriteString("name", m_Name.GetString());
        const bool valueWritten = m_Object != nullptr && stream.WriteObject("value", *m_Object);
        return nameWritten && valueWritten;
    }

    // Reads "name", then the object from "value", whatever the first read gave.
    bool DeSerialize(const IReadDataStream& stream) override
    {
        const bool nameRead = Detail::ReadName(stream, m_Name);
        const bool valueRead = m_Object != nullptr && stream.ReadObject("value", *m_Object);
        return nameRead && valueRead;
    }

    const char* GetName() const { return m_Name.GetString(); }
    void SetName(const char* name) { m_Name = name; }
    T* GetObject() const { return m_Object; }
    void SetObject(T* object) { m_Object = object; }

private:
    Core::CCharString m_Name;
    T* m_Object;
};

// A name and a polymorphic object seen through T (an interface derived from ITypeSerializable,
// such as Math::IFunction). "value" holds "isNull", "type" and "content". Reading deletes the
// object held before and creates the stored one through the registry; the wrapper never
// deletes its object on destruction: its owner takes it (GetObject / Detach).
template <class T> class TSerializableNamedTypedPointer : public virtual ISerializable
{
public:
    TSerializableNamedTypedPointer() : m_Name(), m_Object(nullptr) {}
    TSerializableNamedTypedPointer(const char* name, T* object) : m_Name(name), m_Object(object) {}
    ~TSerializableNamedTypedPointer() override {}

    bool Serialize(IWriteDataStream& stream) const override
    {
        const bool nameWritten = stream.WriteString("name", m_Name.GetString());
        const CTypeSerializer member(m_Object);
        const bool valueWritten = stream.WriteObject("value", member);
        return nameWritten && valueWritten;
    }

    // A value stored as null, of an unregistered class, or with unreadable content leaves no
    // object and answers false: a named pointer stands for an object (a null member, though
    // valid as a stored form, is refused here).
    bool DeSerialize(const IReadDataStream& stream) override
    {
        delete m_Object;
        m_Object = nullptr;
        const bool nameRead = Detail::ReadName(stream, m_Name);
        TRuntimeDeSerializer<T> member;
        const bool valueRead = stream.ReadObject("value", member);
        m_Object = member.Detach(); // null unless the whole member was read
        return nameRead && valueRead && m_Object != nullptr;
    }

    const char* GetName() const { return m_Name.GetString(); }
    void SetName(const char* name) { m_Name = name; }
    T* GetObject() const { return m_Object; }
    void SetObject(T* object) { m_Object = object; }
    T* Detach()
    {
        T* object = m_Object;
        m_Object = nullptr;
        return object;
    }

private:
    Core::CCharString m_Name;
    T* m_Object;
};

} // namespace Serialization
} // namespace Zephal
