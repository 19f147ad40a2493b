/*
 * Joins a class and an interface identifier into one text key and uses it to reach the factory
 * that builds the object. Registration, creation and the presence check all go through MakeKey, so
 * they agree on the key. The free functions at the end forward to the process-wide instance.
 */
#include "Zephal/Runtime/ObjectsFactory.h"

namespace Zephal
{
namespace Runtime
{
namespace
{
// Sized for a hundred entries: 193 buckets.
const uint32_t kExpectedEntries = 100;
} // namespace

CObjectsFactory& CObjectsFactory::GetInstance()
{
    static CObjectsFactory instance;
    return instance;
}

CObjectsFactory::CObjectsFactory() : m_Table(kExpectedEntries) {}

CObjectsFactory::~CObjectsFactory() {}

Core::CCharString CObjectsFactory::MakeKey(const char* classId, const char* interfaceId)
{
    Core::CCharString key;
    key.Append(classId);
    // Keeps the two parts apart: "AB" with "C" gives "AB-C" and "A" with "BC" gives "A-BC", where
    // plain joining would give "ABC" for both.
    key.Append("-");
    key.Append(interfaceId);
    return key;
}

bool CObjectsFactory::Register(const char* classId, const char* interfaceId,
                               IObjectFactory* factory)
{
    if (!factory)
        return false;
    // Only the pointer is stored, so the factory must stay alive as long as Create can be called;
    // RegisterClassFactories passes function-local statics.
    return m_Table.Insert(MakeKey(classId, interfaceId), factory);
}

void* CObjectsFactory::Create(const char* classId, const char* interfaceId)
{
    IObjectFactory* const* factory = m_Table.Find(MakeKey(classId, interfaceId));
    // The identifiers are passed on because TObjectFactory compares them with its own, so one
    // registered under a foreign pair still yields null.
    return factory ? (*factory)->Create(classId, interfaceId) : nullptr;
}

void* CObjectsFactory::Create(const char* id)
{
    // Looks up "A-A" for "A", the entry RegisterClassFactories adds for the class seen as itself.
    return Create(id, id);
}

bool CObjectsFactory::IsRegistered(const char* classId, const char* interfaceId) const
{
    return m_Table.Find(MakeKey(classId, interfaceId)) != nullptr;
}

int CObjectsFactory::GetCount() const
{
    return static_cast<int>(m_Table.GetCount());
}

int CObjectsFactory::GetBucketCount() const
{
    return static_cast<int>(m_Table.GetBucketCount());
}

bool RegisterObjectFactory(const char* classId, const char* interfaceId, IObjectFactory* factory)
{
    return CObjectsFactory::GetInstance().Register(classId, interfaceId, factory);
}

void* CreateObject(const char* classId, const char* interfaceId)
{
    return CObjectsFactory::GetInstance().Create(classId, interfaceId);
}

} // namespace Runtime
} // namespace Zephal
