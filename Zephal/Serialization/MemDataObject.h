#pragma once
// A keyed data stream held in memory. Each named value lives in its own typed cell; a value is
// readable only as the type it was written with. The object is itself serializable, so a whole
// memory data object can be stored inside any other stream and read back.
//
// Threads: nothing is locked; a stream, buffer or document is used by one thread at a time.

#include <string>
#include <unordered_map>

#include "Zephal/Serialization/Serialize.h"

namespace Zephal
{
namespace Serialization
{
class CDataBuffer;

class CMemDataObject : public virtual IReadWriteDataStream, public virtual ISerializable
{
public:
    CMemDataObject();
    ~CMemDataObject() override;
    CMemDataObject(const CMemDataObject&) = delete;
    CMemDataObject& operator=(const CMemDataObject&) = delete;

    // A read answers the named cell's Get (false when there is no cell of that name).
    bool ReadBool(const char* name, bool& value) const override;
    bool ReadInt(const char* name, int& value) const override;
    bool ReadFloat(const char* name, float& value) const override;
    bool ReadDouble(const char* name, double& value) const override;
    bool ReadString(const char* name, char*& text) const override;
    bool ReadData(const char* name, void*& data, int& size) const override;
    // The cell's Get enters the nesting level.
    bool ReadObject(const char* name, IDeSerialize& object) const override;

    virtual bool HasKey(const char* name) const;

    // A write: see WriteCell.
    bool WriteBool(const char* name, const bool& value) override;
    bool WriteInt(const char* name, const int& value) override;
    bool WriteFloat(const char* name, const float& value) override;
    bool WriteDouble(const char* name, const double& value) override;
    bool WriteString(const char* name, const char* text) override;
    bool WriteData(const char* name, const void* data, int size) override;
    // Refused only when the nesting is too deep.
    bool WriteObject(const char* name, const ISerialize& object) override;

    // Removes the entry of that name, if any; true in both cases.
    virtual bool Remove(const char* name);
    virtual void Clear();

    // Stored form: int "ItemsCount", then per entry i the string "ItemName<i>" and the nested
    // cell "Item<i>" ("type" and "value").
    bool Serialize(IWriteDataStream& stream) const override;
    // Clears the object, then reads every item that can be read: an item whose cell or name is
    // missing or unreadable is skipped (and the answer is false), the items after it still
    // come back. A duplicate name keeps the item read first. A missing or out-of-range count
    // reads nothing and answers false.
    bool DeSerialize(const IReadDataStream& stream) override;

    int GetCount() const { return static_cast<int>(m_Values.size()); }

private:
    const CDataBuffer* FindCell(const char* name) const;
    void Insert(const char* name, CDataBuffer* buffer);
    // Every Write: false for a null name; otherwise a new cell set from args replaces any cell
    // of that name (kept even when its Set refuses), and the answer is that Set's.
    template <class... A> bool WriteCell(const char* name, const A&... args);

    std::unordered_map<std::string, CDataBuffer*> m_Values;
};

} // namespace Serialization
} // namespace Zephal
