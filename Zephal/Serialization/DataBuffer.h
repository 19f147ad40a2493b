#pragma once
// The typed value cell of the memory data object: one value of one kind, held as raw bytes (or
// as a nested memory data object), stored as the pair "type" / "value".
//
// Threads: nothing is locked; a stream, buffer or document is used by one thread at a time.

#include <cstdint>

#include "Zephal/Serialization/DataCell.h"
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

template <> void TDataCell<CMemDataObject>::DeleteNested(CMemDataObject* nested);

class CDataBuffer : public IDataHolder,
                    public virtual ISerializable,
                    public TDataCell<CMemDataObject>
{
public:
    // A buffer of no kind holding size zeroed bytes (a negative size counts as 0).
    explicit CDataBuffer(int size = 0);
    ~CDataBuffer() override;
    CDataBuffer(const CDataBuffer&) = delete;
    CDataBuffer& operator=(const CDataBuffer&) = delete;

    // The plain kinds are the cell's (TDataCell); IsEqual, GetType and GetLength too.
    bool Get(bool& value) const override { return TDataCell::Get(value); }
    bool Get(int& value) const override { return TDataCell::Get(value); }
    bool Get(float& value) const override { return TDataCell::Get(value); }
    bool Get(double& value) const override { return TDataCell::Get(value); }
    bool Get(char*& text) const override { return TDataCell::Get(text); }
    bool Get(void*& data, int& size) const override { return TDataCell::Get(data, size); }
    bool Get(IDeSerialize& object) const override;

    bool Set(const bool& value) override { return TDataCell::Set(value); }
    bool Set(const int& value) override { return TDataCell::Set(value); }
    bool Set(const float& value) override { return TDataCell::Set(value); }
    bool Set(const double& value) override { return TDataCell::Set(value); }
    bool Set(const char* text) override { return TDataCell::Set(text); }
    // A negative size stores an empty block and answers false.
    bool Set(const void* data, int size) override { return TDataCell::Set(data, size); }
    // Answers false only when nesting is deeper than the limit (the cell then holds an empty
    // object); what the object writes is kept whatever its Serialize answers.
    bool Set(const ISerialize& object) override;

    bool Serialize(IWriteDataStream& stream) const override;
    bool DeSerialize(const IReadDataStream& stream) override;

    const char* GetTypeId() const;
    static const char* GetClassId();
};

} // namespace Serialization
} // namespace Zephal
