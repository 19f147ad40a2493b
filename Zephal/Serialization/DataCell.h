#pragma once
// The typed value cell under both memory data objects: one value of one kind, held as raw bytes,
// or, for the object kind, as a nested data object of type Nested that the cell owns. It holds
// the reads, writes and comparisons of the plain kinds; the object kind is filled and read by
// the cell that knows its Nested (CDataBuffer, CIncrementalDataBuffer).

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
        if (m_type != kBool || m_length != 1 || m_data == nullptr)
            return false;
        value = *static_cast<const unsigned char*>(m_data) != 0;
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
        if (m_type != kString)
            return false;
        if (m_length == 0 || m_data == nullptr)
        {
            text = nullptr;
            return true;
        }
        // A stored length always counts the NUL; keep the copy terminated whatever came in.
        char* copy = new char[m_length];
        std::memcpy(copy, m_data, static_cast<size_t>(m_length));
        copy[m_length - 1] = '\0';
        text = copy;
        return true;
    }
    // A new array of size bytes, or null and 0 for an empty block.
    bool Get(void*& data, int& size) const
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
        if (m_type != kBool || m_length != 1 || m_data == nullptr)
            return false;
        return *static_cast<const unsigned char*>(m_data) == (value ? 1 : 0);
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
        if (m_type != kString)
            return false;
        if (text == nullptr && m_data == nullptr)
            return true;
        if (m_length == 0 || text == nullptr || m_data == nullptr)
            return false;
        const size_t length = std::strlen(text) + 1;
        return length == static_cast<size_t>(m_length) && std::memcmp(m_data, text, length) == 0;
    }
    bool IsEqual(const void* data, int size) const
    {
        if (m_type != kData)
            return false;
        if (size == 0 && m_length == 0)
            return true;
        if (size != m_length || data == nullptr || m_data == nullptr)
            return false;
        return std::memcmp(m_data, data, static_cast<size_t>(size)) == 0;
    }

    int GetType() const { return m_type; }
    int GetLength() const { return m_length; }

protected:
    // A cell of no kind holding size zeroed bytes (a negative size counts as 0).
    explicit TDataCell(int size) : m_length(size > 0 ? size : 0), m_type(kNone), m_data(nullptr)
    {
        if (m_length != 0)
            m_data = new unsigned char[m_length]();
    }
    ~TDataCell() { Release(); }

    // Frees the content (bytes or nested object); the kind stays.
    void Release()
    {
        if (m_data != nullptr)
        {
            if (m_type == kObject)
                DeleteNested(static_cast<Nested*>(m_data));
            else
                delete[] static_cast<unsigned char*>(m_data);
        }
        m_data = nullptr;
        m_length = 0;
    }

    void SetBytes(int32_t type, const void* bytes, int32_t length)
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

    // Replaces the content by an owned nested object (the object kind).
    void SetNested(Nested* nested)
    {
        Release();
        m_data = nested;
        // Only its being non-zero matters.
        m_length = static_cast<int32_t>(sizeof(void*));
        m_type = kObject;
    }

    // The nested object of the object kind, null otherwise.
    Nested* GetNested() const
    {
        return m_type == kObject && m_length != 0 ? static_cast<Nested*>(m_data) : nullptr;
    }

    int32_t m_length;
    int32_t m_type;
    void* m_data;

private:
    // Defined (as an explicit specialization declared beside the cell's class) by the cell that
    // knows the complete Nested, so that no translation unit deletes an incomplete type.
    static void DeleteNested(Nested* nested);

    template <class T> bool GetScalar(int32_t type, T& value) const
    {
        if (m_type != type || m_length != static_cast<int32_t>(sizeof(T)) || m_data == nullptr)
            return false;
        std::memcpy(&value, m_data, sizeof(T));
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
