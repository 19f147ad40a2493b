#pragma once
// The typed value cell of an undo snapshot: the same cell as CDataBuffer (same kinds, reads,
// writes and comparisons), whose object kind holds a nested snapshot written against the
// nested snapshot of the same name in the previous step.

#include <cstdint>

#include "Zephal/Serialization/Serialize.h"

namespace Zephal
{
namespace Serialization
{
class CIncrementalMemDataObject;

class CIncrementalDataBuffer final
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

    // A buffer of no kind holding size zeroed bytes (a negative size counts as 0).
    explicit CIncrementalDataBuffer(int size = 0);
    ~CIncrementalDataBuffer();
    CIncrementalDataBuffer(const CIncrementalDataBuffer&) = delete;
    CIncrementalDataBuffer& operator=(const CIncrementalDataBuffer&) = delete;

    virtual bool Get(bool& value) const;
    virtual bool Get(int& value) const;
    virtual bool Get(float& value) const;
    virtual bool Get(double& value) const;
    // A new array (freed by the caller with array delete), or null for a null string.
    virtual bool Get(char*& text) const;
    // A new array of size bytes, or null and 0 for an empty block.
    virtual bool Get(void*& data, int& size) const;
    virtual bool Get(IDeSerialize& object) const;

    virtual bool Set(const bool& value);
    virtual bool Set(const int& value);
    virtual bool Set(const float& value);
    virtual bool Set(const double& value);
    virtual bool Set(const char* text);
    // A negative size is refused (false, the buffer left empty of its old content).
    virtual bool Set(const void* data, int size);

    // Lets the source write itself into a new nested snapshot whose reference is previous's
    // nested snapshot (when previous holds one). unchanged tells whether every value the source
    // wrote equals the previous one. Answers the source's Serialize result; the nested snapshot
    // is kept whatever the result.
    virtual bool SetObject(const ISerialize& source, const CIncrementalDataBuffer* previous,
                           bool& unchanged);

    // Floats and doubles compare with "neither less nor greater": a NaN on either side counts
    // as equal. An empty block equals an empty block, whatever pointer comes with it.
    virtual bool IsEqual(const bool& value) const;
    virtual bool IsEqual(const int& value) const;
    virtual bool IsEqual(const float& value) const;
    virtual bool IsEqual(const double& value) const;
    virtual bool IsEqual(const char* text) const;
    virtual bool IsEqual(const void* data, int size) const;

    int GetType() const { return m_Type; }
    int GetLength() const { return m_Length; }
    // The nested snapshot of the object kind, null otherwise.
    const CIncrementalMemDataObject* GetObject() const;

private:
    void Release();
    void SetBytes(int32_t type, const void* bytes, int32_t length);
    template <class T> bool GetScalar(int32_t type, T& value) const;
    template <class T> bool IsEqualScalar(int32_t type, const T& value) const;

    int32_t m_Length;
    int32_t m_Type;
    void* m_Data;
};

} // namespace Serialization
} // namespace Zephal
