/*
 * Answers interface lookups from a table of heap-allocated holders keyed by identifier. Adding
 * either hands a holder to the table or deletes it, and both GetObject overloads go through Find,
 * which returns the pointer inside the holder. The destructor deletes the holders that were kept.
 */
#include "Zephal/Runtime/DynamicObject.h"

#include "Zephal/Runtime/ClassIds.h"

namespace Zephal
{
namespace Runtime
{
namespace
{
// Sized for a hundred members: 193 buckets.
const uint32_t kExpectedMembers = 100;
} // namespace

CDynamicObject::CDynamicObject() : m_Members(kExpectedMembers) {}

CDynamicObject::CDynamicObject(uint32_t expectedMembers) : m_Members(expectedMembers) {}

CDynamicObject::~CDynamicObject()
{
    m_Members.ForEach([](const Core::CCharString&, Core::IVoid* holder) { delete holder; });
}

bool CDynamicObject::AddObject(Core::IVoid* holder, const char* interfaceId)
{
    if (!holder)
        return false;
    if (!m_Members.Insert(Core::CCharString(interfaceId), holder))
    {
        // AddInterface passes a holder straight from new and keeps no pointer to it, so without
        // this delete a refused insert would leak it.
        delete holder;
        return false;
    }
    return true;
}

const IRTTypeInfo& CDynamicObject::GetTypeInfo() const
{
    // Built on the first call and shared by all dynamic objects, so the reference outlives any one
    // of them.
    static const TTypeInfo<CDynamicObject> info;
    return info;
}

void* CDynamicObject::Find(const char* interfaceId) const
{
    if (!interfaceId)
        return nullptr;
    Core::IVoid* const* holder = m_Members.Find(Core::CCharString(interfaceId));
    // Find yields the address of the stored pointer, or null for an absent identifier, hence the
    // test before the double dereference.
    return holder ? (*holder)->GetVoid() : nullptr;
}

void* CDynamicObject::GetObject(const char* interfaceId)
{
    return Find(interfaceId);
}

const void* CDynamicObject::GetObject(const char* interfaceId) const
{
    return Find(interfaceId);
}

const char* CDynamicObject::GetRTTypeName()
{
    return "CDynamicObject";
}

const char* CDynamicObject::GetRTTypeId()
{
    return TypeIds::kCDynamicObject;
}

} // namespace Runtime
} // namespace Zephal
