#pragma once
// An undo snapshot: a keyed data stream written against a reference snapshot (the previous
// step). Every value equal to the reference's value of the same name is not copied but shared
// with it; a nested object whose values are all unchanged is shared whole. The unchanged flag
// tells, after a write pass, whether everything written came from the reference.
//
// The reference is followed only while values are written; reads, Clear, Remove and
// destruction never follow it.
//
// Threads: nothing is locked; a stream, buffer or document is used by one thread at a time.

#include <string>
#include <unordered_map>

#include "Zephal/Serialization/Serialize.h"
#include "Zephal/Serialization/SharedDataBuffer.h"

namespace Zephal
{
namespace Serialization
{

class CIncrementalMemDataObject : public virtual IReadWriteDataStream
{
public:
    explicit CIncrementalMemDataObject(CIncrementalMemDataObject* reference);
    ~CIncrementalMemDataObject() override;
    CIncrementalMemDataObject(const CIncrementalMemDataObject&) = delete;
    CIncrementalMemDataObject& operator=(const CIncrementalMemDataObject&) = delete;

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

    virtual void Clear();
    // True in every case.
    virtual bool Remove(const char* name);

    bool IsUnchanged() const { return m_Unchanged; }
    // True when there is a reference, false otherwise: the state before a new write pass.
    void ResetUnchanged() { m_Unchanged = m_Reference != nullptr; }
    void SetReference(CIncrementalMemDataObject* reference);
    // Exchanges the values (and the unchanged flags) with another snapshot; each keeps its own
    // reference.
    void SwapValues(CIncrementalMemDataObject& other);
    CIncrementalMemDataObject* GetReference() const { return m_Reference; }

    int GetCount() const { return static_cast<int>(m_Values.size()); }
    // The shared buffer under the name, null when there is none (for tests and for sharing).
    CSharedDataBuffer* FindShared(const char* name) const;

private:
    const CIncrementalDataBuffer* FindCell(const char* name) const;
    // A plain value: shared with the reference's cell of that name when equal to it.
    template <class... A> bool WriteCell(const char* name, const A&... args);
    // A nested object: shared whole with the reference's when nothing in it changed.
    bool WriteCell(const char* name, const ISerialize& object);
    void Store(const char* name, CSharedDataBuffer* shared);

    CIncrementalMemDataObject* m_Reference;
    std::unordered_map<std::string, CSharedDataBuffer*> m_Values;
    bool m_Unchanged;
};

} // namespace Serialization
} // namespace Zephal
