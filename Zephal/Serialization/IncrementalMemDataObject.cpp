/*
 * Holds one snapshot's named values in cells that several snapshots can share through holder
 * counts. A write looks up the same name in the reference: an equal value adds a holder to the
 * cell found there, a different one gets a new cell and turns the unchanged flag false. Nested
 * objects are written first and compared by the flag of their own snapshot. After a write pass the
 * history reads the flag to decide whether a step is kept.
 */
#include "Zephal/Serialization/IncrementalMemDataObject.h"

#include "Zephal/Serialization/CellRead.h"

#include <utility>

namespace Zephal
{
namespace Serialization
{
// With a reference the flag starts true and the first differing write turns it false; without one
// there is nothing to be equal to.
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
    // The map's key is a std::string, which must not be built from a null pointer.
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

// Takes over a holder the caller already has. An earlier pointer under the name would be
// overwritten without being released, so both WriteCell versions call Remove first.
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
    // A name written twice keeps the last value, and a write that fails leaves the name absent.
    Remove(name);
    if (m_Reference != nullptr)
    {
        // If the reference holds 5 under the name and 5 is written, both snapshots share one cell
        // and the flag stays as it was. Writing 6 makes a new cell and turns the flag false for
        // the rest of the pass.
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
        // The cell was not stored, so nothing else would release it.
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
    // An object can be compared only by letting it write itself, so a new cell is filled first and
    // given up again if it proves equal.
    CSharedDataBuffer* shared = new CSharedDataBuffer(new CIncrementalDataBuffer(0));
    bool unchanged = false;
    const bool result = shared->buffer->SetObject(
        object, previous != nullptr ? previous->buffer : nullptr, unchanged);
    // One changed object marks the whole snapshot as changed, and a later equal one cannot undo
    // that. This comes before the result is tested, so an object refused for its depth counts as a
    // change too.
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
    // Only this snapshot's holders are given up; a cell shared with another step lives on there.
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
        // The entry leaves the map before the release, so the map does not keep a pointer to a
        // cell that may be gone.
        m_Values.erase(found);
        CSharedDataBuffer::ReleaseHolder(shared);
    }
    return true;
}

void CIncrementalMemDataObject::SetReference(CIncrementalMemDataObject* reference)
{
    // Stored values are not compared again with the new reference, so the old verdict is dropped;
    // ResetUnchanged prepares the next write pass.
    m_Reference = reference;
    m_Unchanged = false;
}

void CIncrementalMemDataObject::SwapValues(CIncrementalMemDataObject& other)
{
    // Holders move along with the maps, so no count changes. PushState uses this to give the
    // current step new values while its place in the list stays.
    m_Values.swap(other.m_Values);
    std::swap(m_Unchanged, other.m_Unchanged);
}

// FindCell gives null for a null name and for an unknown one, so the reads treat both alike.
bool CIncrementalMemDataObject::ReadBool(const char* name, bool& value) const
{
    return ReadCell(FindCell(name), value);
}

bool CIncrementalMemDataObject::ReadInt(const char* name, int& value) const
{
    return ReadCell(FindCell(name), value);
}

bool CIncrementalMemDataObject::ReadFloat(const char* name, float& value) const
{
    return ReadCell(FindCell(name), value);
}

bool CIncrementalMemDataObject::ReadDouble(const char* name, double& value) const
{
    return ReadCell(FindCell(name), value);
}

bool CIncrementalMemDataObject::ReadString(const char* name, char*& text) const
{
    return ReadCell(FindCell(name), text);
}

bool CIncrementalMemDataObject::ReadData(const char* name, void*& data, int& size) const
{
    return ReadCell(FindCell(name), data, size);
}

bool CIncrementalMemDataObject::ReadObject(const char* name, IDeSerialize& object) const
{
    return ReadCell(FindCell(name), object);
}

bool CIncrementalMemDataObject::HasKey(const char* name) const
{
    return FindCell(name) != nullptr;
}

bool CIncrementalMemDataObject::WriteBool(const char* name, const bool& value)
{
    return WriteCell(name, value);
}

bool CIncrementalMemDataObject::WriteInt(const char* name, const int& value)
{
    return WriteCell(name, value);
}

bool CIncrementalMemDataObject::WriteFloat(const char* name, const float& value)
{
    return WriteCell(name, value);
}

bool CIncrementalMemDataObject::WriteDouble(const char* name, const double& value)
{
    return WriteCell(name, value);
}

bool CIncrementalMemDataObject::WriteString(const char* name, const char* text)
{
    return WriteCell(name, text);
}

bool CIncrementalMemDataObject::WriteData(const char* name, const void* data, int size)
{
    return WriteCell(name, data, size);
}

bool CIncrementalMemDataObject::WriteObject(const char* name, const ISerialize& object)
{
    // The non-template WriteCell is chosen because the argument's static type is exactly
    // ISerialize; an argument of a derived type would select the template instead.
    return WriteCell(name, object);
}

} // namespace Serialization
} // namespace Zephal
