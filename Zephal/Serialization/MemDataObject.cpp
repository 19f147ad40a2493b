#include "Zephal/Serialization/MemDataObject.h"

#include <string>

#include "Zephal/Core/Limits.h"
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
    CStoredFormDepth() { ++Depth(); }
    ~CStoredFormDepth() { --Depth(); }
    bool IsAllowed() const { return Depth() <= Core::Limits::kMaxNesting; }

private:
    static int& Depth()
    {
        static thread_local int depth = 0;
        return depth;
    }
};
} // namespace

CMemDataObject::CMemDataObject()
{
    m_values.reserve(100);
}

CMemDataObject::~CMemDataObject()
{
    Clear();
}

const CDataBuffer* CMemDataObject::Find(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    auto it = m_values.find(name);
    return it == m_values.end() ? nullptr : it->second;
}

void CMemDataObject::Insert(const char* name, CDataBuffer* buffer)
{
    Remove(name);
    m_values.emplace(name, buffer);
}

bool CMemDataObject::ReadBool(const char* name, bool& value) const
{
    const CDataBuffer* buffer = Find(name);
    return buffer != nullptr && buffer->Get(value);
}

bool CMemDataObject::ReadInt(const char* name, int& value) const
{
    const CDataBuffer* buffer = Find(name);
    return buffer != nullptr && buffer->Get(value);
}

bool CMemDataObject::ReadFloat(const char* name, float& value) const
{
    const CDataBuffer* buffer = Find(name);
    return buffer != nullptr && buffer->Get(value);
}

bool CMemDataObject::ReadDouble(const char* name, double& value) const
{
    const CDataBuffer* buffer = Find(name);
    return buffer != nullptr && buffer->Get(value);
}

bool CMemDataObject::ReadString(const char* name, char*& text) const
{
    const CDataBuffer* buffer = Find(name);
    return buffer != nullptr && buffer->Get(text);
}

bool CMemDataObject::ReadData(const char* name, void*& data, int& size) const
{
    const CDataBuffer* buffer = Find(name);
    return buffer != nullptr && buffer->Get(data, size);
}

bool CMemDataObject::ReadObject(const char* name, IDeSerialize& object) const
{
    // The cell's Get enters the nesting level.
    const CDataBuffer* buffer = Find(name);
    return buffer != nullptr && buffer->Get(object);
}

bool CMemDataObject::HasKey(const char* name) const
{
    return Find(name) != nullptr;
}

bool CMemDataObject::WriteBool(const char* name, const bool& value)
{
    if (name == nullptr)
        return false;
    CDataBuffer* buffer = new CDataBuffer(0);
    buffer->Set(value);
    Insert(name, buffer);
    return true;
}

bool CMemDataObject::WriteInt(const char* name, const int& value)
{
    if (name == nullptr)
        return false;
    CDataBuffer* buffer = new CDataBuffer(0);
    buffer->Set(value);
    Insert(name, buffer);
    return true;
}

bool CMemDataObject::WriteFloat(const char* name, const float& value)
{
    if (name == nullptr)
        return false;
    CDataBuffer* buffer = new CDataBuffer(0);
    buffer->Set(value);
    Insert(name, buffer);
    return true;
}

bool CMemDataObject::WriteDouble(const char* name, const double& value)
{
    if (name == nullptr)
        return false;
    CDataBuffer* buffer = new CDataBuffer(0);
    buffer->Set(value);
    Insert(name, buffer);
    return true;
}

bool CMemDataObject::WriteString(const char* name, const char* text)
{
    if (name == nullptr)
        return false;
    CDataBuffer* buffer = new CDataBuffer(0);
    const bool stored = buffer->Set(text);
    Insert(name, buffer);
    return stored;
}

bool CMemDataObject::WriteData(const char* name, const void* data, int size)
{
    if (name == nullptr)
        return false;
    CDataBuffer* buffer = new CDataBuffer(0);
    const bool stored = buffer->Set(data, size);
    Insert(name, buffer);
    return stored;
}

bool CMemDataObject::WriteObject(const char* name, const ISerialize& object)
{
    if (name == nullptr)
        return false;
    CDataBuffer* buffer = new CDataBuffer(0);
    // Refused only when the nesting is too deep; the (empty) entry is kept either way.
    const bool stored = buffer->Set(object);
    Insert(name, buffer);
    return stored;
}

bool CMemDataObject::Remove(const char* name)
{
    if (name == nullptr)
        return true;
    auto it = m_values.find(name);
    if (it != m_values.end())
    {
        delete it->second;
        m_values.erase(it);
    }
    return true;
}

void CMemDataObject::Clear()
{
    for (auto& entry : m_values)
        delete entry.second;
    m_values.clear();
}

bool CMemDataObject::Serialize(IWriteDataStream& stream) const
{
    CStoredFormDepth depth;
    if (!depth.IsAllowed())
        return false;
    const int count = static_cast<int>(m_values.size());
    bool result = stream.WriteInt("ItemsCount", count);
    int index = 0;
    for (const auto& entry : m_values)
    {
        const bool nameWritten =
            stream.WriteString(MakeIndexedKey("ItemName", index).GetString(), entry.first.c_str());
        const bool itemWritten =
            stream.WriteObject(MakeIndexedKey("Item", index).GetString(), *entry.second);
        result = result && nameWritten && itemWritten;
        ++index;
    }
    return result;
}

bool CMemDataObject::DeSerialize(const IReadDataStream& stream)
{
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

    for (int i = 0; i < count; ++i)
    {
        CDataBuffer* buffer = new CDataBuffer(0);
        char* name = nullptr;
        const bool itemRead = stream.ReadObject(MakeIndexedKey("Item", i).GetString(), *buffer);
        const bool nameRead =
            itemRead && stream.ReadString(MakeIndexedKey("ItemName", i).GetString(), name);
        if (!itemRead || !nameRead)
        {
            // Reading stops at the first item that is missing or unreadable: the items read so
            // far stay.
            delete buffer;
            delete[] name;
            return false;
        }
        const std::string key = name != nullptr ? std::string(name) : std::string();
        delete[] name;
        if (m_values.find(key) == m_values.end())
            m_values.emplace(key, buffer);
        else
            delete buffer; // the entry read first stays
    }
    return true;
}

} // namespace Serialization
} // namespace Zephal
