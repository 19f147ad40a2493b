#include "Zephal/Serialization/IncrementalDataBuffer.h"

#include <cstring>

#include "Zephal/Serialization/IncrementalMemDataObject.h"

namespace Zephal
{
namespace Serialization
{
namespace
{
// Length recorded for the object kind: only its being non-zero matters.
constexpr int32_t kObjectLength = static_cast<int32_t>(sizeof(CIncrementalMemDataObject));
} // namespace

CIncrementalDataBuffer::CIncrementalDataBuffer(int size)
    : m_Length(size > 0 ? size : 0), m_Type(kNone), m_Data(nullptr)
{
    if (m_Length != 0)
    {
        m_Data = new unsigned char[m_Length]();
    }
}

CIncrementalDataBuffer::~CIncrementalDataBuffer()
{
    Release();
}

void CIncrementalDataBuffer::Release()
{
    if (m_Data != nullptr)
    {
        if (m_Type == kObject)
        {
            delete static_cast<CIncrementalMemDataObject*>(m_Data);
        }
        else
        {
            delete[] static_cast<unsigned char*>(m_Data);
        }
    }
    m_Data = nullptr;
    m_Length = 0;
}

void CIncrementalDataBuffer::SetBytes(int32_t type, const void* bytes, int32_t length)
{
    Release();
    if (length > 0)
    {
        unsigned char* copy = new unsigned char[length];
        std::memcpy(copy, bytes, static_cast<size_t>(length));
        m_Data = copy;
        m_Length = length;
    }
    m_Type = type;
}

template <class T> bool CIncrementalDataBuffer::GetScalar(int32_t type, T& value) const
{
    if (m_Type != type || m_Length != static_cast<int32_t>(sizeof(T)) || m_Data == nullptr)
    {
        return false;
    }
    std::memcpy(&value, m_Data, sizeof(T));
    return true;
}

bool CIncrementalDataBuffer::Get(bool& value) const
{
    return GetScalar(kBool, value);
}

bool CIncrementalDataBuffer::Get(int& value) const
{
    return GetScalar(kInt, value);
}

bool CIncrementalDataBuffer::Get(float& value) const
{
    return GetScalar(kFloat, value);
}

bool CIncrementalDataBuffer::Get(double& value) const
{
    return GetScalar(kDouble, value);
}

bool CIncrementalDataBuffer::Get(char*& text) const
{
    if (m_Type != kString)
    {
        return false;
    }
    if (m_Length != 0 && m_Data != nullptr)
    {
        char* copy = new char[m_Length];
        std::memcpy(copy, m_Data, static_cast<size_t>(m_Length));
        // A stored length always counts the NUL; keep the copy terminated whatever came in.
        copy[m_Length - 1] = '\0';
        text = copy;
    }
    else
    {
        text = nullptr;
    }
    return true;
}

bool CIncrementalDataBuffer::Get(void*& data, int& size) const
{
    if (m_Type != kData)
    {
        return false;
    }
    if (m_Length != 0 && m_Data != nullptr)
    {
        unsigned char* copy = new unsigned char[m_Length];
        std::memcpy(copy, m_Data, static_cast<size_t>(m_Length));
        data = copy;
        size = m_Length;
    }
    else
    {
        data = nullptr;
        size = 0;
    }
    return true;
}

bool CIncrementalDataBuffer::Get(IDeSerialize& object) const
{
    if (m_Type != kObject || m_Data == nullptr || m_Length == 0)
    {
        return false;
    }
    CNestingGuard guard;
    if (!guard.IsAllowed())
    {
        return false;
    }
    return object.DeSerialize(*static_cast<const CIncrementalMemDataObject*>(m_Data));
}

bool CIncrementalDataBuffer::Set(const bool& value)
{
    const unsigned char byte = value ? 1 : 0;
    SetBytes(kBool, &byte, 1);
    return true;
}

bool CIncrementalDataBuffer::Set(const int& value)
{
    SetBytes(kInt, &value, sizeof(value));
    return true;
}

bool CIncrementalDataBuffer::Set(const float& value)
{
    SetBytes(kFloat, &value, sizeof(value));
    return true;
}

bool CIncrementalDataBuffer::Set(const double& value)
{
    SetBytes(kDouble, &value, sizeof(value));
    return true;
}

bool CIncrementalDataBuffer::Set(const char* text)
{
    if (text == nullptr)
    {
        SetBytes(kString, nullptr, 0);
        return true;
    }
    const size_t length = std::strlen(text) + 1;
    if (length > 0x7fffffffu)
    {
        SetBytes(kString, nullptr, 0);
        return false;
    }
    SetBytes(kString, text, static_cast<int32_t>(length));
    return true;
}

bool CIncrementalDataBuffer::Set(const void* data, int size)
{
    if (size < 0 || (size > 0 && data == nullptr))
    {
        SetBytes(kData, nullptr, 0);
        return false;
    }
    SetBytes(kData, data, size);
    return true;
}

bool CIncrementalDataBuffer::SetObject(const ISerialize& source,
                                       const CIncrementalDataBuffer* previous, bool& unchanged)
{
    Release();
    CIncrementalMemDataObject* reference = nullptr;
    if (previous != nullptr && previous->m_Type == kObject && previous->m_Data != nullptr &&
        previous->m_Length != 0)
    {
        reference = static_cast<CIncrementalMemDataObject*>(previous->m_Data);
    }
    CIncrementalMemDataObject* nested = new CIncrementalMemDataObject(reference);
    m_Data = nested;
    m_Length = kObjectLength;
    m_Type = kObject;

    bool result = false;
    {
        CNestingGuard guard;
        if (guard.IsAllowed())
        {
            result = source.Serialize(*nested);
        }
        else
        {
            // Deeper than the limit: nothing is written and the write fails.
            nested->ResetUnchanged();
            nested->SetReference(nullptr);
        }
    }
    unchanged = nested->IsUnchanged();
    return result;
}

template <class T> bool CIncrementalDataBuffer::IsEqualScalar(int32_t type, const T& value) const
{
    if (m_Type != type || m_Length != static_cast<int32_t>(sizeof(T)) || m_Data == nullptr)
    {
        return false;
    }
    T stored;
    std::memcpy(&stored, m_Data, sizeof(T));
    return !(stored < value) && !(stored > value);
}

bool CIncrementalDataBuffer::IsEqual(const bool& value) const
{
    if (m_Type != kBool || m_Length != 1 || m_Data == nullptr)
    {
        return false;
    }
    return *static_cast<const unsigned char*>(m_Data) == (value ? 1 : 0);
}

bool CIncrementalDataBuffer::IsEqual(const int& value) const
{
    if (m_Type != kInt || m_Length != 4 || m_Data == nullptr)
    {
        return false;
    }
    int stored;
    std::memcpy(&stored, m_Data, sizeof(stored));
    return stored == value;
}

bool CIncrementalDataBuffer::IsEqual(const float& value) const
{
    return IsEqualScalar(kFloat, value);
}

bool CIncrementalDataBuffer::IsEqual(const double& value) const
{
    return IsEqualScalar(kDouble, value);
}

bool CIncrementalDataBuffer::IsEqual(const char* text) const
{
    if (m_Type != kString)
    {
        return false;
    }
    if (text == nullptr && m_Data == nullptr)
    {
        return true;
    }
    if (m_Length == 0 || text == nullptr || m_Data == nullptr)
    {
        return false;
    }
    const size_t length = std::strlen(text) + 1;
    return length == static_cast<size_t>(m_Length) && std::memcmp(m_Data, text, length) == 0;
}

bool CIncrementalDataBuffer::IsEqual(const void* data, int size) const
{
    if (m_Type != kData)
    {
        return false;
    }
    if (size == 0 && m_Length == 0)
    {
        return true;
    }
    if (size != m_Length || data == nullptr || m_Data == nullptr)
    {
        return false;
    }
    return std::memcmp(m_Data, data, static_cast<size_t>(size)) == 0;
}

const CIncrementalMemDataObject* CIncrementalDataBuffer::GetObject() const
{
    return m_Type == kObject ? static_cast<const CIncrementalMemDataObject*>(m_Data) : nullptr;
}

} // namespace Serialization
} // namespace Zephal
