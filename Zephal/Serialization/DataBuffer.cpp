#include "Zephal/Serialization/DataBuffer.h"

#include <cstring>

#include "Zephal/Runtime/ClassIds.h"
#include "Zephal/Runtime/ObjectsFactory.h"
#include "Zephal/Serialization/MemDataObject.h"

namespace Zephal
{
namespace Serialization
{
namespace
{
// Length recorded for the object kind: only its being non-zero matters.
constexpr int32_t kObjectLength = static_cast<int32_t>(sizeof(CMemDataObject));

// Creatable under its class identifier only: the buffer is its own interface.
const Runtime::TClassRegistration<CDataBuffer> s_registration;
} // namespace

CDataBuffer::CDataBuffer(int size) : m_length(size > 0 ? size : 0), m_type(kNone), m_data(nullptr)
{
    if (m_length != 0)
        m_data = new unsigned char[m_length]();
}

CDataBuffer::~CDataBuffer()
{
    Release();
}

void CDataBuffer::Release()
{
    if (m_data != nullptr)
    {
        if (m_type == kObject)
            delete static_cast<CMemDataObject*>(m_data);
        else
            delete[] static_cast<unsigned char*>(m_data);
    }
    m_data = nullptr;
    m_length = 0;
}

void CDataBuffer::SetBytes(int32_t type, const void* bytes, int32_t length)
{
    Release();
    if (length > 0)
    {
        unsigned char* copy = new unsigned char[length];
        std::memcpy(copy, bytes, static_cast<size_t>(length));
        m_data = copy;
        m_length = length;
    }
    m_type = type;
}

template <class T> bool CDataBuffer::GetScalar(int32_t type, T& value) const
{
    if (m_type != type || m_length != static_cast<int32_t>(sizeof(T)) || m_data == nullptr)
        return false;
    std::memcpy(&value, m_data, sizeof(T));
    return true;
}

template <class T> bool CDataBuffer::IsEqualScalar(int32_t type, const T& value) const
{
    T stored;
    if (!GetScalar(type, stored))
        return false;
    return !(stored < value) && !(stored > value);
}

bool CDataBuffer::Get(bool& value) const
{
    // The stored byte may come from a document: any non-zero byte is true.
    if (m_type != kBool || m_length != 1 || m_data == nullptr)
        return false;
    value = *static_cast<const unsigned char*>(m_data) != 0;
    return true;
}

bool CDataBuffer::Get(int& value) const
{
    int32_t stored;
    if (!GetScalar(kInt, stored))
        return false;
    value = stored;
    return true;
}

bool CDataBuffer::Get(float& value) const
{
    return GetScalar(kFloat, value);
}

bool CDataBuffer::Get(double& value) const
{
    return GetScalar(kDouble, value);
}

bool CDataBuffer::Get(char*& text) const
{
    if (m_type != kString)
        return false;
    if (m_length == 0 || m_data == nullptr)
    {
        text = nullptr;
        return true;
    }
    // The cell always ends with its NUL (DeSerialize sees to it for stored bytes).
    char* copy = new char[m_length];
    std::memcpy(copy, m_data, static_cast<size_t>(m_length));
    copy[m_length - 1] = '\0';
    text = copy;
    return true;
}

bool CDataBuffer::Get(void*& data, int& size) const
{
    if (m_type != kData)
        return false;
    if (m_length == 0 || m_data == nullptr)
    {
        data = nullptr;
        size = 0;
        return true;
    }
    unsigned char* copy = new unsigned char[m_length];
    std::memcpy(copy, m_data, static_cast<size_t>(m_length));
    data = copy;
    size = m_length;
    return true;
}

bool CDataBuffer::Get(IDeSerialize& object) const
{
    if (m_type != kObject || m_data == nullptr || m_length == 0)
        return false;
    CNestingGuard guard;
    if (!guard.IsAllowed())
        return false;
    const IReadDataStream& stream = *static_cast<const CMemDataObject*>(m_data);
    return object.DeSerialize(stream);
}

bool CDataBuffer::Set(const bool& value)
{
    const unsigned char byte = value ? 1 : 0;
    SetBytes(kBool, &byte, 1);
    return true;
}

bool CDataBuffer::Set(const int& value)
{
    const int32_t stored = value;
    SetBytes(kInt, &stored, 4);
    return true;
}

bool CDataBuffer::Set(const float& value)
{
    SetBytes(kFloat, &value, 4);
    return true;
}

bool CDataBuffer::Set(const double& value)
{
    SetBytes(kDouble, &value, 8);
    return true;
}

bool CDataBuffer::Set(const char* text)
{
    if (text == nullptr)
    {
        SetBytes(kString, nullptr, 0);
        return true;
    }
    const size_t length = std::strlen(text) + 1;
    if (length > static_cast<size_t>(INT32_MAX))
    {
        SetBytes(kString, nullptr, 0);
        return false;
    }
    SetBytes(kString, text, static_cast<int32_t>(length));
    return true;
}

bool CDataBuffer::Set(const void* data, int size)
{
    if (size < 0 || (size > 0 && data == nullptr))
    {
        SetBytes(kData, nullptr, 0);
        return false;
    }
    SetBytes(kData, data, size);
    return true;
}

bool CDataBuffer::Set(const ISerialize& object)
{
    Release();
    CMemDataObject* nested = new CMemDataObject();
    bool allowed = false;
    {
        CNestingGuard guard;
        allowed = guard.IsAllowed();
        if (allowed)
            object.Serialize(*nested); // what the object wrote is kept whatever it answers
    }
    m_data = nested;
    m_length = kObjectLength;
    m_type = kObject;
    // Nesting deeper than the limit is refused: the cell then holds an empty object.
    return allowed;
}

bool CDataBuffer::IsEqual(const bool& value) const
{
    if (m_type != kBool || m_length != 1 || m_data == nullptr)
        return false;
    return *static_cast<const unsigned char*>(m_data) == (value ? 1 : 0);
}

bool CDataBuffer::IsEqual(const int& value) const
{
    int32_t stored;
    return GetScalar(kInt, stored) && stored == value;
}

bool CDataBuffer::IsEqual(const float& value) const
{
    return IsEqualScalar(kFloat, value);
}

bool CDataBuffer::IsEqual(const double& value) const
{
    return IsEqualScalar(kDouble, value);
}

bool CDataBuffer::IsEqual(const char* text) const
{
    if (m_type != kString)
        return false;
    if (text == nullptr && m_data == nullptr)
        return true;
    if (m_length == 0 || text == nullptr || m_data == nullptr)
        return false;
    return std::strcmp(static_cast<const char*>(m_data), text) == 0;
}

bool CDataBuffer::IsEqual(const void* data, int size) const
{
    if (m_type != kData)
        return false;
    if (data == nullptr && m_data == nullptr)
        return true;
    if (size != m_length || data == nullptr || m_data == nullptr)
        return false;
    return std::memcmp(m_data, data, static_cast<size_t>(size)) == 0;
}

bool CDataBuffer::Serialize(IWriteDataStream& stream) const
{
    const int type = m_type;
    const bool typeWritten = stream.WriteInt("type", type);
    if (m_type != kObject)
    {
        const bool valueWritten = stream.WriteData("value", m_data, m_data ? m_length : 0);
        return typeWritten && valueWritten;
    }
    if (m_data != nullptr)
        stream.WriteObject("value", *static_cast<const CMemDataObject*>(m_data));
    return typeWritten;
}

bool CDataBuffer::DeSerialize(const IReadDataStream& stream)
{
    Release();
    int type = 0;
    bool result = false;
    if (stream.ReadInt("type", type))
    {
        m_type = type;
        result = true;
    }

    if (m_type != kObject)
    {
        void* bytes = nullptr;
        int length = m_length;
        if (!stream.ReadData("value", bytes, length))
            return false;
        if (length < 0 || (length > 0 && bytes == nullptr))
        {
            // A stream that hands out a size it does not back is not trusted.
            delete[] static_cast<unsigned char*>(bytes);
            return false;
        }
        if (length == 0)
        {
            delete[] static_cast<unsigned char*>(bytes);
            bytes = nullptr;
        }
        if (m_type == kString && length > 0 && static_cast<const char*>(bytes)[length - 1] != '\0')
        {
            // A string cell always ends with its NUL inside its length: stored bytes that lack
            // it get one, so that every later read or comparison stays inside the cell.
            if (length == INT32_MAX)
            {
                delete[] static_cast<unsigned char*>(bytes);
                return false;
            }
            unsigned char* terminated = new unsigned char[length + 1];
            std::memcpy(terminated, bytes, static_cast<size_t>(length));
            terminated[length] = '\0';
            delete[] static_cast<unsigned char*>(bytes);
            bytes = terminated;
            ++length;
        }
        m_data = bytes;
        m_length = length;
        return result;
    }

    CMemDataObject* nested = new CMemDataObject();
    if (stream.ReadObject("value", *nested))
    {
        m_data = nested;
        m_length = kObjectLength;
        return result;
    }
    delete nested;
    return false;
}

const char* CDataBuffer::GetTypeId() const
{
    return GetClassId();
}

const char* CDataBuffer::GetClassId()
{
    return Runtime::ClassIds::kCDataBuffer;
}

} // namespace Serialization
} // namespace Zephal
