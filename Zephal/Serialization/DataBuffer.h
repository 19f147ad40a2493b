#pragma once
// The typed value cell of the memory data object: one value of one kind, held as raw bytes (or
// as a nested memory data object), stored as the pair "type" / "value".

#include <cstdint>

#include "Zephal/Serialization/Serialize.h"

namespace Zephal
{
namespace Serialization
{
class CMemDataObject;

// The seven typed reads; a read of another kind returns false and leaves the output untouched.
class IConstDataHolder
{
public:
    virtual bool Get(bool& value) const = 0;
    virtual bool Get(int& value) const = 0;
    virtual bool Get(float& value) const = 0;
    virtual bool Get(double& value) const = 0;
    // A new array (freed by the caller with array delete), or null for a null string.
    virtual bool Get(char*& text) const = 0;
    // A new array of size bytes, or null and 0 for an empty block.
    virtual bool Get(void*& data, int& size) const = 0;
    virtual bool Get(IDeSerialize& object) const = 0;
    virtual ~IConstDataHolder() = default;
};

// The seven typed writes; each replaces the content, whatever its kind.
class IDataHolder : public IConstDataHolder
{
public:
    virtual bool Set(const bool& value) = 0;
    virtual bool Set(const int& value) = 0;
    virtual bool Set(const float& value) = 0;
    virtual bool Set(const double& value) = 0;
    virtual bool Set(const char* text) = 0;
    virtual bool Set(const void* data, int size) = 0;
    virtual bool Set(const ISerialize& object) = 0;
};

class CDataBuffer : public IDataHolder, public virtual ISerializable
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
    explicit CDataBuffer(int size = 0);
    ~CDataBuffer() override;
    CDataBuffer(const CDataBuffer&) = delete;
    CDataBuffer& operator=(const CDataBuffer&) = delete;

    bool Get(bool& value) const override;
    bool Get(int& value) const override;
    bool Get(float& value) const override;
    bool Get(double& value) const override;
    bool Get(char*& text) const override;
    bool Get(void*& data, int& size) const override;
    bool Get(IDeSerialize& object) const override;

    bool Set(const bool& value) override;
    bool Set(const int& value) override;
    bool Set(const float& value) override;
    bool Set(const double& value) override;
    bool Set(const char* text) override;
    // A negative size stores an empty block and answers false.
    bool Set(const void* data, int size) override;
    // Answers false only when nesting is deeper than the limit (the cell then holds an empty
    // object); what the object writes is kept whatever its Serialize answers.
    bool Set(const ISerialize& object) override;

    // Compare a candidate with the content without copying. Floats and doubles compare with
    // "neither less nor greater", so a NaN on either side counts as equal.
    bool IsEqual(const bool& value) const;
    bool IsEqual(const int& value) const;
    bool IsEqual(const float& value) const;
    bool IsEqual(const double& value) const;
    bool IsEqual(const char* text) const;
    bool IsEqual(const void* data, int size) const;

    bool Serialize(IWriteDataStream& stream) const override;
    bool DeSerialize(const IReadDataStream& stream) override;

    const char* GetTypeId() const;
    static const char* GetClassId();

    int GetType() const { return m_type; }
    int GetLength() const { return m_length; }

private:
    void Release();
    void SetBytes(int32_t type, const void* bytes, int32_t length);
    template <class T> bool GetScalar(int32_t type, T& value) const;
    template <class T> bool IsEqualScalar(int32_t type, const T& value) const;

    int32_t m_length;
    int32_t m_type;
    void* m_data;
};

} // namespace Serialization
} // namespace Zephal
