#include "Zephal/Serialization/IncrementalMemDataObject.h"

namespace Zephal
{
namespace Serialization
{
namespace
{
// A data block passed as one value, so that the plain writes share one template.
struct CBlock
{
    const void* data;
    int size;
};

bool IsEqualValue(const CIncrementalDataBuffer& buffer, const CBlock& block)
{
    return buffer.IsEqual(block.data, block.size);
}
template <class T> bool IsEqualValue(const CIncrementalDataBuffer& buffer, const T& value)
{
    return buffer.IsEqual(value);
}

bool SetValue(CIncrementalDataBuffer& buffer, const CBlock& block)
{
    return buffer.Set(block.data, block.size);
}
template <class T> bool SetValue(CIncrementalDataBuffer& buffer, const T& value)
{
    return buffer.Set(value);
}
} // namespace

CIncrementalMemDataObject::CIncrementalMemDataObject(CIncrementalMemDataObject* reference)
    : m_Reference(reference), m_Unchanged(reference != nullptr)
{
}

CIncrementalMemDataObject::~CIncrementalMemDataObject()
{
    Clear();
}

CSharedDataBuffer* CIncrementalMemDataObject::FindShared(const char* name) const
{
    if (name == nullptr)
    {
        return nullptr;
    }
    auto found = m_Values.find(name);
    return found != m_Values.end() ? found->second : nullptr;
}

const CIncrementalDataBuffer* CIncrementalMemDataObject::FindBuffer(const char* name) const
{
    const CSharedDataBuffer* shared = FindShared(name);
    return shared != nullptr ? shared->buffer : nullptr;
}

void CIncrementalMemDataObject::Store(const char* name, CSharedDataBuffer* shared)
{
    m_Values[name] = shared;
}

template <class... A> bool CIncrementalMemDataObject::ReadCell(const char* name, A&... args) const
{
    const CIncrementalDataBuffer* buffer = FindBuffer(name);
    return buffer != nullptr && buffer->Get(args...);
}

bool CIncrementalMemDataObject::ReadBool(const char* name, bool& value) const
{
    return ReadCell(name, value);
}

bool CIncrementalMemDataObject::ReadInt(const char* name, int& value) const
{
    return ReadCell(name, value);
}

bool CIncrementalMemDataObject::ReadFloat(const char* name, float& value) const
{
    return ReadCell(name, value);
}

bool CIncrementalMemDataObject::ReadDouble(const char* name, double& value) const
{
    return ReadCell(name, value);
}

bool CIncrementalMemDataObject::ReadString(const char* name, char*& text) const
{
    return ReadCell(name, text);
}

bool CIncrementalMemDataObject::ReadData(const char* name, void*& data, int& size) const
{
    return ReadCell(name, data, size);
}

bool CIncrementalMemDataObject::ReadObject(const char* name, IDeSerialize& object) const
{
    return ReadCell(name, object);
}

bool CIncrementalMemDataObject::HasKey(const char* name) const
{
    return FindShared(name) != nullptr;
}

template <class T> bool CIncrementalMemDataObject::WriteValue(const char* name, const T& value)
{
    if (name == nullptr)
    {
        return false;
    }
    Remove(name);
    if (m_Reference != nullptr)
    {
        CSharedDataBuffer* previous = m_Reference->FindShared(name);
        if (previous != nullptr && IsEqualValue(*previous->buffer, value))
        {
            previous->AddHolder();
            Store(name, previous);
            return true;
        }
    }
    m_Unchanged = false;
    CSharedDataBuffer* shared = new CSharedDataBuffer(new CIncrementalDataBuffer(0));
    if (!SetValue(*shared->buffer, value))
    {
        CSharedDataBuffer::ReleaseHolder(shared);
        return false;
    }
    Store(name, shared);
    return true;
}

bool CIncrementalMemDataObject::WriteBool(const char* name, const bool& value)
{
    return WriteValue(name, value);
}

bool CIncrementalMemDataObject::WriteInt(const char* name, const int& value)
{
    return WriteValue(name, value);
}

bool CIncrementalMemDataObject::WriteFloat(const char* name, const float& value)
{
    return WriteValue(name, value);
}

bool CIncrementalMemDataObject::WriteDouble(const char* name, const double& value)
{
    return WriteValue(name, value);
}

bool CIncrementalMemDataObject::WriteString(const char* name, const char* text)
{
    return WriteValue(name, text);
}

bool CIncrementalMemDataObject::WriteData(const char* name, const void* data, int size)
{
    return WriteValue(name, CBlock{data, size});
}

bool CIncrementalMemDataObject::WriteObject(const char* name, const ISerialize& object)
{
    if (name == nullptr)
    {
        return false;
    }
    Remove(name);
    CSharedDataBuffer* previous = m_Reference != nullptr ? m_Reference->FindShared(name) : nullptr;
    CSharedDataBuffer* shared = new CSharedDataBuffer(new CIncrementalDataBuffer(0));
    bool unchanged = false;
    const bool result = shared->buffer->SetObject(
        object, previous != nullptr ? previous->buffer : nullptr, unchanged);
    m_Unchanged = m_Unchanged && unchanged;
    if (!result)
    {
        CSharedDataBuffer::ReleaseHolder(shared);
        return false;
    }
    if (unchanged && previous != nullptr)
    {
        // Nothing in it changed: the previous step's whole nested object is shared.
        CSharedDataBuffer::ReleaseHolder(shared);
        previous->AddHolder();
        Store(name, previous);
    }
    else
    {
        Store(name, shared);
    }
    return true;
}

void CIncrementalMemDataObject::Clear()
{
    for (auto& item : m_Values)
    {
        CSharedDataBuffer::ReleaseHolder(item.second);
    }
    m_Values.clear();
    m_Unchanged = false;
}

bool CIncrementalMemDataObject::Remove(const char* name)
{
    if (name == nullptr)
    {
        return true;
    }
    auto found = m_Values.find(name);
    if (found != m_Values.end())
    {
        CSharedDataBuffer* shared = found->second;
        m_Values.erase(found);
        CSharedDataBuffer::ReleaseHolder(shared);
    }
    return true;
}

void CIncrementalMemDataObject::SetReference(CIncrementalMemDataObject* reference)
{
    m_Reference = reference;
    m_Unchanged = false;
}

} // namespace Serialization
} // namespace Zephal
