/*
 * Keeps named values in memory, each in a cell that this object owns and deletes, and can store
 * itself in another stream and load itself back. The stored form is a count, then a name and an
 * object under numbered keys, so the outer stream's keys do not depend on the names held. Writes
 * build a cell and put it in place of one with the same name; reads look the cell up and let it
 * answer. A depth counter limits both storing and loading when such objects contain each other.
 */
#include "Zephal/Serialization/MemDataObject.h"

#include <string>

#include "Zephal/Core/Limits.h"
#include "Zephal/Serialization/CellRead.h"
#include "Zephal/Serialization/DataBuffer.h"
#include "Zephal/Serialization/VectorSerializer.h"

namespace Zephal
{
namespace Serialization
{
namespace
{
// Bounds the recursion of the stored form (a memory data object stored inside one of its own
// items), independently of how the surrounding stream counts its levels.
class CStoredFormDepth
{
public:
    // Counting happens before IsAllowed is asked, so the outermost call sees 1: kMaxNesting levels
    // pass and the next is refused. The destructor takes the level back on every return, a refused
    // one included.
    CStoredFormDepth() { ++Depth(); }
    ~CStoredFormDepth() { --Depth(); }
    bool IsAllowed() const { return Depth() <= Core::Limits::kMaxNesting; }

private:
    static int& Depth()
    {
        // Each thread has its own counter, so work on one does not use up the levels of another.
        // Serialize and DeSerialize share it.
        static thread_local int depth = 0;
        return depth;
    }
};
} // namespace

CMemDataObject::CMemDataObject()
{
    m_Values.reserve(100);
}

CMemDataObject::~CMemDataObject()
{
    Clear();
}

const CDataBuffer* CMemDataObject::FindCell(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    auto it = m_Values.find(name);
    return it == m_Values.end() ? nullptr : it->second;
}

void CMemDataObject::Insert(const char* name, CDataBuffer* buffer)
{
    // emplace leaves an existing entry alone; without the Remove, a second write of a name would
    // keep the old value and leak the new buffer.
    Remove(name);
    m_Values.emplace(name, buffer);
}

template <class... A> bool CMemDataObject::WriteCell(const char* name, const A&... args)
{
    if (name == nullptr)
        return false;
    CDataBuffer* buffer = new CDataBuffer(0);
    const bool stored = buffer->Set(args...);
    // Runs whatever Set answered: after a failed write the old value is gone and the name is still
    // present. Coming after Set, it also deletes the old cell only when the arguments have been
    // used.
    Insert(name, buffer);
    return stored;
}

bool CMemDataObject::Remove(const char* name)
{
    // Nothing to remove counts as success, for a null name as for an unknown one.
    if (name == nullptr)
        return true;
    auto it = m_Values.find(name);
    if (it != m_Values.end())
    {
        delete it->second;
        m_Values.erase(it);
    }
    return true;
}

void CMemDataObject::Clear()
{
    for (auto& entry : m_Values)
        delete entry.second;
    m_Values.clear();
}

bool CMemDataObject::Serialize(IWriteDataStream& stream) const
{
    CStoredFormDepth depth;
    if (!depth.IsAllowed())
        return false;
    const int count = static_cast<int>(m_Values.size());
    bool result = stream.WriteInt("ItemsCount", count);
    int index = 0;
    // The map's order does not matter, because each name is stored under the same number as its
    // value.
    for (const auto& entry : m_Values)
    {
        const bool nameWritten =
            stream.WriteString(MakeIndexedKey("ItemName", index).GetString(), entry.first.c_str());
        const bool itemWritten =
            stream.WriteObject(MakeIndexedKey("Item", index).GetString(), *entry.second);
        // Both writes have run before their answers are combined, so one failure does not stop the
        // rest. The index also grows after a failure, which keeps later items under their own
        // numbers.
        result = result && nameWritten && itemWritten;
        ++index;
    }
    return result;
}

bool CMemDataObject::DeSerialize(const IReadDataStream& stream)
{
    // Emptied before any check, so a refused depth or a missing or invalid count leaves no values
    // rather than the old ones.
    Clear();
    CStoredFormDepth depth;
    if (!depth.IsAllowed())
        return false;

    int count = 0;
    if (!stream.ReadInt("ItemsCount", count))
        return false;
    // A corrupt or hostile count is refused before anything is read.
    if (!Core::Limits::IsValidCount(count))
        return false;

    // Every item that can be read is kept; one that is missing or unreadable is skipped and
    // makes the answer false, without costing the items after it.
    bool result = true;
    // With a count of 3 and item 1 unreadable, items 0 and 2 are kept and the answer is false.
    for (int i = 0; i < count; ++i)
    {
        CDataBuffer* buffer = new CDataBuffer(0);
        char* name = nullptr;
        const bool itemRead = stream.ReadObject(MakeIndexedKey("Item", i).GetString(), *buffer);
        const bool nameRead = stream.ReadString(MakeIndexedKey("ItemName", i).GetString(), name);
        if (!itemRead || !nameRead)
        {
            // One of the two reads may have succeeded alone, so both results are freed; delete[]
            // on a null name does nothing.
            delete buffer;
            delete[] name;
            result = false;
            continue;
        }
        // The text is copied so that the name can be freed at once; a null name is replaced first,
        // as std::string cannot be built from null.
        const std::string key = name != nullptr ? std::string(name) : std::string();
        delete[] name;
        // A repeated name does not make the answer false. Unlike a write, where the later value
        // wins, loading keeps the earlier one.
        if (m_Values.find(key) == m_Values.end())
            m_Values.emplace(key, buffer);
        else
            delete buffer; // the entry read first stays
    }
    return result;
}

bool CMemDataObject::ReadBool(const char* name, bool& value) const
{
    return ReadCell(FindCell(name), value);
}

bool CMemDataObject::ReadInt(const char* name, int& value) const
{
    return ReadCell(FindCell(name), value);
}

bool CMemDataObject::ReadFloat(const char* name, float& value) const
{
    return ReadCell(FindCell(name), value);
}

bool CMemDataObject::ReadDouble(const char* name, double& value) const
{
    return ReadCell(FindCell(name), value);
}

bool CMemDataObject::ReadString(const char* name, char*& text) const
{
    return ReadCell(FindCell(name), text);
}

bool CMemDataObject::ReadData(const char* name, void*& data, int& size) const
{
    return ReadCell(FindCell(name), data, size);
}

bool CMemDataObject::ReadObject(const char* name, IDeSerialize& object) const
{
    return ReadCell(FindCell(name), object);
}

// Presence depends on the name alone, so a name whose value was refused by its cell still counts.
bool CMemDataObject::HasKey(const char* name) const
{
    return FindCell(name) != nullptr;
}

bool CMemDataObject::WriteBool(const char* name, const bool& value)
{
    return WriteCell(name, value);
}

bool CMemDataObject::WriteInt(const char* name, const int& value)
{
    return WriteCell(name, value);
}

bool CMemDataObject::WriteFloat(const char* name, const float& value)
{
    return WriteCell(name, value);
}

bool CMemDataObject::WriteDouble(const char* name, const double& value)
{
    return WriteCell(name, value);
}

bool CMemDataObject::WriteString(const char* name, const char* text)
{
    return WriteCell(name, text);
}

bool CMemDataObject::WriteData(const char* name, const void* data, int size)
{
    return WriteCell(name, data, size);
}

bool CMemDataObject::WriteObject(const char* name, const ISerialize& object)
{
    return WriteCell(name, object);
}

} // namespace Serialization
} // namespace Zephal
