#pragma once
// IObjectAdapter: a framework object that has adopted a native object made by someone else and
// can give it back (Detach) as it found it. CObjectAdapterList: the module's list of live
// adapters, so that every adapter still alive when the module unloads gives its native object
// back and is deleted (a module must leave foreign views as it found them).
//
// CObjectAdapterList:
// - Add puts an adapter at the end; Remove takes out every entry equal to it; null is ignored.
// - ReleaseAll, in list order: the adapter's Detach, then its deletion; the list is emptied
//   first, so an adapter's Detach or destructor that removes itself finds nothing to remove.
// - The destructor runs ReleaseAll.
// - GetInstance: the module's list, a function-local static made on first use and destroyed
//   at unload (exit for the program).
//
// Ownership: listed adapters are not owned, except that ReleaseAll deletes them.
//
// Threads: every operation takes the list's recursive lock; adapters run on the UI thread, the
// unload's ReleaseAll on the unloading thread.

#include "Zephal/System/CriticalSection.h"

#include <list>

namespace Zephal
{
namespace GUI
{

class IObjectAdapter
{
public:
    virtual void Detach() = 0;
    virtual ~IObjectAdapter() {}
};

class CObjectAdapterList
{
public:
    CObjectAdapterList();
    ~CObjectAdapterList();
    CObjectAdapterList(const CObjectAdapterList&) = delete;
    CObjectAdapterList& operator=(const CObjectAdapterList&) = delete;

    static CObjectAdapterList& GetInstance();

    void Add(IObjectAdapter* adapter);
    void Remove(IObjectAdapter* adapter);
    void ReleaseAll();
    size_t GetCount();
    bool Contains(IObjectAdapter* adapter);

private:
    System::CCriticalSection m_Lock;
    std::list<IObjectAdapter*> m_Adapters;
};

} // namespace GUI
} // namespace Zephal
