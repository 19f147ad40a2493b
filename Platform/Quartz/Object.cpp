/*
 * Implements reference counting, the live-object tally and the type-name registry. Construction
 * and destruction adjust one atomic tally; dropping the last reference goes through the virtual
 * OnLastRelease, which by default deletes the object. Registration and name lookup share one table
 * under its lock.
 */
#include "Platform/Quartz/Object.h"

#include <map>
#include <mutex>
#include <string>
#include <deque>

namespace Platform
{
namespace Quartz
{

namespace
{
std::atomic<size_t> g_LiveObjects{0};

struct CTypeTable
{
    std::mutex Lock;
    std::map<std::string, TypeID> Ids;
    std::deque<std::string> Names; // index = id - 1; a deque keeps names in place as it grows
};

CTypeTable& Types()
{
    // Never destroyed: objects may be released by static destructors of other modules.
    static CTypeTable* table = new CTypeTable;
    return *table;
}
} // namespace

CObject::CObject(TypeID type) : m_Type(type), m_RetainCount(1)
{
    g_LiveObjects.fetch_add(1, std::memory_order_relaxed);
}

CObject::~CObject()
{
    g_LiveObjects.fetch_sub(1, std::memory_order_relaxed);
}

void CObject::Release()
{
    // fetch_sub answers the count before the decrement, so 1 marks the last reference.
    // Acquire-release ordering makes other threads' earlier writes to the object visible before it
    // is destroyed.
    if (m_RetainCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        OnLastRelease();
}

void CObject::OnLastRelease()
{
    delete this;
}

CObject* Retain(CObject* object)
{
    if (object)
        object->Retain();
    return object;
}

void Release(CObject* object)
{
    if (object)
        object->Release();
}

long GetRetainCount(const CObject* object)
{
    return object ? object->GetRetainCount() : 0;
}

TypeID GetTypeID(const CObject* object)
{
    return object ? object->GetTypeID() : 0;
}

TypeID RegisterType(const char* name)
{
    CTypeTable& types = Types();
    std::lock_guard<std::mutex> guard(types.Lock);
    std::string key(name ? name : "");
    auto found = types.Ids.find(key);
    if (found != types.Ids.end())
        return found->second;
    types.Names.push_back(key);
    // Taking the size after the push makes the first name's id 1, which keeps 0 free as invalid.
    TypeID id = static_cast<TypeID>(types.Names.size());
    types.Ids.emplace(key, id);
    return id;
}

const char* GetTypeName(TypeID type)
{
    CTypeTable& types = Types();
    std::lock_guard<std::mutex> guard(types.Lock);
    if (type == 0 || type > types.Names.size())
        return "";
    // The pointer stays valid after the lock is released, because names are never removed or
    // changed.
    return types.Names[type - 1].c_str();
}

size_t GetLiveObjectCount()
{
    return g_LiveObjects.load(std::memory_order_acquire);
}

} // namespace Quartz
} // namespace Platform
