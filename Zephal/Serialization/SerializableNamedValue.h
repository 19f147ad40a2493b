#pragma once
// Small serializable wrappers that store a value under a name:
//     "name"  string  the name
//     "value" string, int or float (named value); nested object (named pointer); polymorphic
//             member (named typed pointer)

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

    TSerializableNamedValue() : m_name(), m_value() {}
    TSerializableNamedValue(const char* name, const ValueType& value) : m_name(name), m_value(value)
    {
    }
    ~TSerializableNamedValue() override {}

    // Writes "name" and "value"; both writes are made, true when both succeeded.
    bool Serialize(IWriteDataStream& stream) const override
    {
        const bool nameWritten = stream.WriteString("name", m_name.GetString());
        const bool valueWritten = Detail::TNamedValueTraits<T>::Write(stream, m_value);
        return nameWritten && valueWritten;
    }

    // Reads "name" and "value"; each keeps its former content when its read fails. Both reads
    // are made; true when both succeeded.
    bool DeSerialize(const IReadDataStream& stream) override
    {
        const bool nameRead = Detail::ReadName(stream, m_name);
        const bool valueRead = Detail::TNamedValueTraits<T>::Read(stream, m_value);
        return nameRead && valueRead;
    }

    const char* GetName() const { return m_name.GetString(); }
    void SetName(const char* name) { m_name = name; }
    const ValueType& GetValue() const { return m_value; }
    void SetValue(const ValueType& value) { m_value = value; }

private:
    Core::CCharString m_name;
    ValueType m_value;
};

// A name and a serializable object (not owned; it must be set while the wrapper is written or
// read). The pointed object is stored as the nested object "value".
template <class T> class TSerializableNamedPointer : public virtual ISerializable
{
public:
    TSerializableNamedPointer() : m_name(), m_object(nullptr) {}
    TSerializableNamedPointer(const char* name, T* object) : m_name(name), m_object(object) {}
    ~TSerializableNamedPointer() override {}

    bool Serialize(IWriteDataStream& stream) const override
    {
        const bool nameWritten = stream.WriteString("name", m_name.GetString());
        const bool valueWritten = m_object != nullptr && stream.WriteObject("value", *m_object);
        return nameWritten && valueWritten;
    }

    // Reads "name", then the object from "value", whatever the first read gave.
    bool DeSerialize(const IReadDataStream& stream) override
    {
        const bool nameRead = Detail::ReadName(stream, m_name);
        const bool valueRead = m_object != nullptr && stream.ReadObject("value", *m_object);
        return nameRead && valueRead;
    }

    const char* GetName() const { return m_name.GetString(); }
    void SetName(const char* name) { m_name = name; }
    T* GetObject() const { return m_object; }
    void SetObject(T* object) { m_object = object; }

private:
    Core::CCharString m_name;
    T* m_object;
};

// A name and a polymorphic object seen through T (an interface derived from ITypeSerializable,
// such as Math::IFunction). "value" holds "isNull", "type" and "content". Reading deletes the
// object held before and creates the stored one through the registry; the wrapper never
// deletes its object on destruction: its owner takes it (GetObject / Detach).
template <class T> class TSerializableNamedTypedPointer : public virtual ISerializable
{
public:
    TSerializableNamedTypedPointer() : m_name(), m_object(nullptr) {}
    TSerializableNamedTypedPointer(const char* name, T* object) : m_name(name), m_object(object) {}
    ~TSerializableNamedTypedPointer() override {}

    bool Serialize(IWriteDataStream& stream) const override
    {
        const bool nameWritten = stream.WriteString("name", m_name.GetString());
        const CTypeSerializer member(m_object);
        const bool valueWritten = stream.WriteObject("value", member);
        return nameWritten && valueWritten;
    }

    // A value stored as null, of an unregistered class, or with unreadable content leaves no
    // object and answers false.
    bool DeSerialize(const IReadDataStream& stream) override
    {
        delete m_object;
        m_object = nullptr;
        const bool nameRead = Detail::ReadName(stream, m_name);
        TRuntimeDeSerializer<T> member;
        const bool valueRead = stream.ReadObject("value", member);
        m_object = member.Detach(); // null unless the whole member was read
        return nameRead && valueRead && m_object != nullptr;
    }

    const char* GetName() const { return m_name.GetString(); }
    void SetName(const char* name) { m_name = name; }
    T* GetObject() const { return m_object; }
    void SetObject(T* object) { m_object = object; }
    T* Detach()
    {
        T* object = m_object;
        m_object = nullptr;
        return object;
    }

private:
    Core::CCharString m_name;
    T* m_object;
};

} // namespace Serialization
} // namespace Zephal
