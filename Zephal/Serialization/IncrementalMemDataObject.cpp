#include "Zephal/Serialization/IncrementalMemDataObject.h"

namespace Zephal
{
namespace Serialization
{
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

const CIncrementalDataBuffer* CIncrementalMemDataObject::FindCell(const char* name) const
{
    const CSharedDataBuffer* shared = FindShared(name);
    return shared != nullptr ? shared->buffer : nullptr;
}

void CIncrementalMemDataObject::Store(const char* name, CSharedDataBuffer* shared)
{
    m_Values[name] = shared;
}

template <class... A> bool CIncrementalMemDataObject::WriteCell(const char* name, const A&... args)
{
    if (name == nullptr)
    {
        return false;
    }
    Remove(name);
    if (m_Reference != nullptr)
    {
        CSharedDataBuffer* previous = m_Reference->FindShared(name);
        if (previous != nullptr && previous->buffer->IsEqual(args...))
        {
            previous->AddHolder();
            Store(name, previous);
            return true;
        }
    }
    m_Unchanged = false;
    CSharedDataBuffer* shared = new CSharedDataBuffer(new CIncrementalDataBuffer(0));
    if (!shared->buffer->Set(args...))
    {
        CSharedDataBuffer::ReleaseHolder(shared);
        return false;
    }
    Store(name, shared);
    return true;
}

bool CIncrementalMemDataObject::WriteCell(const char* name, const ISerialize& object)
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

template class TCellDataStream<CIncrementalMemDataObject>;

} // namespace Serialization
} // namespace Zephal
