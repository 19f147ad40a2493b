#pragma once
// The typed value cell under both memory data objects: one value of one kind, held as raw bytes,
// or, for the object kind, as a nested data object of type Nested that the cell owns. It holds
// the reads, writes and comparisons of the plain kinds; the object kind is filled and read by
// the cell that knows its Nested (CDataBuffer, CIncrementalDataBuffer).
//
// Threads: nothing is locked; a stream, buffer or document is used by one thread at a time.

#include <cstdint>
#include <cstring>

namespace Zephal
{
namespace Serialization
{
template <class Nested> class TDataCell
{
public:
    enum EType : int32_t
    {
        kNone = -1,
        kObject = 0,
        kBool = 1,
        kInt = 2,
        kFloat = 3,
        kDouble = 4,
        kString = 5,
        kData = 6,
    };

    TDataCell(const TDataCell&) = delete;
    TDataCell& operator=(const TDataCell&) = delete;

    // A read of another kind returns false and leaves the output untouched.
    bool Get(bool& value) const
    {
        // The stored byte may come from a document: any non-zero byte is true.
        if (m_Type != kBool || m_Length != 1 || m_Data == nullptr)
            return false;
        value = *static_cast<const unsigned char*>(m_Data) != 0;
        return true;
    }
    bool Get(int& value) const
    {
        int32_t stored;
        if (!GetScalar(kInt, stored))
            return false;
        value = stored;
        return true;
    }
    bool Get(float& value) const { return GetScalar(kFloat, value); }
    bool Get(double& value) const { return GetScalar(kDouble, value); }
    // A new array (freed by the caller with array delete), or null for a null string.
    bool Get(char*& text) const
    {
        if (m_Type != kString)
            return false;
        if (m_Length == 0 || m_Data == nullptr)
        {
            text = nullptr;
            return true;
        }
        // A stored length always counts the NUL; keep the copy terminated whatever came in.
        char* copy = new char[m_Length];
        std::memcpy(copy, m_Data, static_cast<size_t>(m_Length));
        copy[m_Length - 1] = '\0';
        text = copy;
        return true;
    }
    // A new array of size bytes, or null and 0 for an empty block.
    bool Get(void*& data, int& size) const
    {
        if (m_Type != kData)
            return false;
        if (m_Length == 0 || m_Data == nullptr)
        {
            data = nullptr;
            size = 0;
            return true;
        }
        unsigned char* copy = new unsigned char[m_Length];
        std::memcpy(copy, m_Data, static_cast<size_t>(m_Length));
        data = copy;
        size = m_Length;
        return true;
    }

    // Each write replaces the content, whatever its kind.
    bool Set(const bool& value)
    {
        const unsigned char byte = value ? 1 : 0;
        SetBytes(kBool, &byte, 1);
        return true;
    }
    bool Set(const int& value)
    {
        const int32_t stored = value;
        SetBytes(kInt, &stored, 4);
        return true;
    }
    bool Set(const float& value)
    {
        SetBytes(kFloat, &value, 4);
        return true;
    }
    bool Set(const double& value)
    {
        SetBytes(kDouble, &value, 8);
        return true;
    }
    bool Set(const char* text)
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
    // A negative size, or a positive size without data, stores an empty block and answers false.
    bool Set(const void* data, int size)
    {
        if (size < 0 || (size > 0 && data == nullptr))
        {
            SetBytes(kData, nullptr, 0);
            return false;
        }
        SetBytes(kData, data, size);
        return true;
    }

    // Compare a candidate with the content without copying. Floats and doubles compare with
    // "neither less nor greater", so a NaN on either side counts as equal. An empty block equals
    // an empty block, whatever pointer comes with it.
    bool IsEqual(const bool& value) const
    {
        if (m_Type != kBool || m_Length != 1 || m_Data == nullptr)
            return false;
        return *static_cast<const unsigned char*>(m_Data) == (value ? 1 : 0);
    }
    bool IsEqual(const int& value) const
    {
        int32_t stored;
        return GetScalar(kInt, stored) && stored == value;
    }
    bool IsEqual(const float& value) const { return IsEqualScalar(kFloat, value); }
    bool IsEqual(const double& value) const { return IsEqualScalar(kDouble, value); }
    bool IsEqual(const char* text) const
    {
        if (m_Type != kString)
            return false;
        if (text == nullptr && m_Data == nullptr)
            return true;
        if (m_Length == 0 || text == nullptr || m_Data == nullptr)
            return false;
        const size_t length = std::strlen(text) + 1;
        return length == static_cast<size_t>(m_Length) && std::memcmp(m_Data, text, length) == 0;
    }
    bool IsEqual(const void* data, int size) const
    {
        if (m_Type != kData)
            return false;
        if (size == 0 && m_Length == 0)
            return true;
        if (size != m_Length || data == nullptr || m_Data == nullptr)
            return false;
        return std::memcmp(m_Data, data, static_cast<size_t>(size)) == 0;
    }

    int GetType() const { return m_Type; }
    int GetLength() const { return m_Length; }

protected:
    // A cell of no kind holding size zeroed bytes (a negative size counts as 0).
    explicit TDataCell(int size) : m_Length(size > 0 ? size : 0), m_Type(kNone), m_Data(nullptr)
    {
        if (m_Length != 0)
            m_Data = new unsigned char[m_Length]();
    }
    ~TDataCell() { Release(); }

    // Frees the content (bytes or nested object); the kind stays.
    void Release()
    {
        if (m_Data != nullptr)
        {
            if (m_Type == kObject)
                DeleteNested(static_cast<Nested*>(m_Data));
            else
                delete[] static_cast<unsigned char*>(m_Data);
        }
        m_Data = nullptr;
        m_Length = 0;
    }

    void SetBytes(int32_t type, const void* bytes, int32_t length)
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

    // Replaces the content by an owned nested object (the object kind).
    void SetNested(Nested* nested)
    {
        Release();
        m_Data = nested;
        // Only its being non-zero matters.
        m_Length = static_cast<int32_t>(sizeof(void*));
        m_Type = kObject;
    }

    // The nested object of the object kind, null otherwise.
    Nested* GetNested() const
    {
        return m_Type == kObject && m_Length != 0 ? static_cast<Nested*>(m_Data) : nullptr;
    }

    int32_t m_Length;
    int32_t m_Type;
    void* m_Data;

private:
    // Defined (as an explicit specialization declared beside the cell's class) by the cell that
    // knows the complete Nested, so that no translation unit deletes an incomplete type.
    static void DeleteNested(Nested* nested);

    template <class T> bool GetScalar(int32_t type, T& value) const
    {
        if (m_Type != type || m_Length != static_cast<int32_t>(sizeof(T)) || m_Data == nullptr)
            return false;
        std::memcpy(&value, m_Data, sizeof(T));
        return true;
    }
    template <class T> bool IsEqualScalar(int32_t type, const T& value) const
    {
        T stored;
        return GetScalar(type, stored) && !(stored < value) && !(stored > value);
    }
};

} // namespace Serialization
} // namespace Zephal
