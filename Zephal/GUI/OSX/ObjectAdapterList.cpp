/*
 * Keeps a lock-guarded list of adapter pointers, so that native objects still adopted when the
 * shared list is destroyed are handed back through one release pass.
 */
#include "Zephal/GUI/OSX/ObjectAdapterList.h"

#include "Zephal/Core/Lock.h"

#include <algorithm>

namespace Zephal
{
namespace GUI
{

CObjectAdapterList::CObjectAdapterList() {}

CObjectAdapterList::~CObjectAdapterList()
{
    ReleaseAll();
}

CObjectAdapterList& CObjectAdapterList::GetInstance()
{
    static CObjectAdapterList list;
    return list;
}

void CObjectAdapterList::Add(IObjectAdapter* adapter)
{
    if (!adapter)
        return;
    Core::CAutoLock lock(m_Lock);
    m_Adapters.push_back(adapter);
}

void CObjectAdapterList::Remove(IObjectAdapter* adapter)
{
    Core::CAutoLock lock(m_Lock);
    m_Adapters.remove(adapter);
}

void CObjectAdapterList::ReleaseAll()
{
    Core::CAutoLock lock(m_Lock);
    // Looping over a local list keeps the iterators valid when an adapter calls Remove on this
    // thread, which the recursive lock lets in. With A and B listed, A's Remove searches the
    // emptied member and B is still visited.
    std::list<IObjectAdapter*> adapters;
    adapters.swap(m_Adapters);
    for (IObjectAdapter* adapter : adapters)
    {
        adapter->Detach();
        delete adapter;
    }
}

size_t CObjectAdapterList::GetCount()
{
    Core::CAutoLock lock(m_Lock);
    return m_Adapters.size();
}

bool CObjectAdapterList::Contains(IObjectAdapter* adapter)
{
    Core::CAutoLock lock(m_Lock);
    return std::find(m_Adapters.begin(), m_Adapters.end(), adapter) != m_Adapters.end();
}

} // namespace GUI
} // namespace Zephal
