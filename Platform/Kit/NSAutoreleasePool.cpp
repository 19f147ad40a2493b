/*
 * Defers releases by collecting objects in the innermost pool of the calling thread's stack and
 * releasing them when that pool ends. Init pushes a pool, AddToCurrentPool fills the top one, and
 * the pool's dealloc leads through Finish, which unwinds the pools above, drains, pops and then
 * frees.
 */
#include "Platform/Kit/NSAutoreleasePool.h"

#include "Platform/Kit/Diagnostics.h"
#include "Platform/Kit/KitInternal.h"

namespace Platform
{
namespace Kit
{
namespace
{
std::vector<CNSAutoreleasePool*>& Pools()
{
    return Internal::ThreadState().Pools;
}
} // namespace

Class CNSAutoreleasePool::GetNSAutoreleasePoolClass()
{
    static const Class cls = []
    {
        Class c = DefineBuiltInClass("NSAutoreleasePool", CNSObject::GetNSObjectClass(),
                                     &CNSAutoreleasePool::Create);
        AddMethod(c, RegisterSelector("dealloc"), &CNSAutoreleasePool::DeallocMethod);
        return c;
    }();
    return cls;
}

CNSObject* CNSAutoreleasePool::Create(Class cls)
{
    return new CNSAutoreleasePool(cls);
}

void* CNSAutoreleasePool::operator new(size_t size)
{
    return Internal::NewRecycledBlock(Internal::kRecycledAutoreleasePool, size);
}

void CNSAutoreleasePool::operator delete(void* block, size_t size)
{
    Internal::DeleteRecycledBlock(Internal::kRecycledAutoreleasePool, block, size);
}

CNSAutoreleasePool::CNSAutoreleasePool(Class cls)
    : CNSObject(cls), m_Pushed(false), m_Abandoned(false)
{
}

CNSAutoreleasePool* CNSAutoreleasePool::New()
{
    CNSAutoreleasePool* pool =
        static_cast<CNSAutoreleasePool*>(CNSObject::Alloc(GetNSAutoreleasePoolClass()));
    return pool ? pool->Init() : nullptr;
}

CNSAutoreleasePool* CNSAutoreleasePool::Init()
{
    static const SEL s_Init = RegisterSelector("init");
    Internal::CountSelector(s_Init);
    // A second Init must not push again: Finish pops one entry, so a duplicate would point at
    // freed memory.
    if (!m_Pushed)
    {
        m_Pushed = true;
        m_Thread = std::this_thread::get_id();
        Pools().push_back(this);
    }
    return this;
}

size_t CNSAutoreleasePool::GetDepth()
{
    return Pools().size();
}

void CNSAutoreleasePool::Drain()
{
    while (!m_Objects.empty())
    {
        std::vector<id> objects;
        // Releasing an object can autorelease others into this same pool, so the batch is moved
        // out first to keep the iteration valid. If releasing A adds B, the first round releases A
        // and the second B.
        objects.swap(m_Objects);
        for (id object : objects)
            Kit::Release(object);
    }
}

void CNSAutoreleasePool::UnwindAbove(std::vector<CNSAutoreleasePool*>& pools,
                                     CNSAutoreleasePool* until)
{
    while (!pools.empty() && pools.back() != until)
    {
        CNSAutoreleasePool* top = pools.back();
        // An abandoned pool has already had its last release, so it is finished directly instead
        // of being released again.
        if (top->m_Abandoned.load(std::memory_order_acquire))
            top->Finish(pools);
        else
            Kit::Release(top);
        if (!pools.empty() && pools.back() == top)
            pools.pop_back(); // a pool whose dealloc did not finish it stays leaked, not stacked
    }
}

void CNSAutoreleasePool::Finish(std::vector<CNSAutoreleasePool*>& pools)
{
    // Order matters: once the pools above are gone this one is on top, so objects autoreleased
    // during Drain land in it. It leaves the stack before the superclass dealloc, so no entry
    // outlives the pool.
    UnwindAbove(pools, this);
    Drain();
    if (!pools.empty() && pools.back() == this)
        pools.pop_back();
    static const SEL s_Dealloc = RegisterSelector("dealloc");
    SendSuperVoid(CNSObject::GetNSObjectClass(), this, s_Dealloc);
}

void CNSAutoreleasePool::DeallocMethod(id self, SEL /*selector*/)
{
    CNSAutoreleasePool* pool = static_cast<CNSAutoreleasePool*>(AsKitObject(self));
    if (!pool)
        return;
    if (pool->m_Pushed && pool->m_Thread != std::this_thread::get_id())
    {
        RecordFault("Kit: autorelease pool released on another thread than its own");
        // Returning without the superclass dealloc keeps the memory valid for the owning thread's
        // stack, which still points here. The release store pairs with the acquire load in
        // UnwindAbove.
        pool->m_Abandoned.store(true, std::memory_order_release);
        return;
    }
    if (pool->m_Pushed)
    {
        pool->Finish(Pools());
        return;
    }
    pool->Drain();
    static const SEL s_Dealloc = RegisterSelector("dealloc");
    SendSuperVoid(CNSObject::GetNSObjectClass(), self, s_Dealloc);
}

bool CNSAutoreleasePool::AddToCurrentPool(id object)
{
    std::vector<CNSAutoreleasePool*>& pools = Pools();
    if (pools.empty())
        return false;
    // The object is not retained here: the pool takes over a reference the caller already holds,
    // and Drain gives it up. On false the caller still has it.
    pools.back()->m_Objects.push_back(object);
    return true;
}

namespace Internal
{

bool AutoreleaseIntoCurrentPool(id object)
{
    return CNSAutoreleasePool::AddToCurrentPool(object);
}

} // namespace Internal

} // namespace Kit
} // namespace Platform
