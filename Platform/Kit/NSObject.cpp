/*
 * Carries the root object from creation to destruction and provides the autorelease, CFRetain and
 * CFRelease entry points. The last release sends dealloc through the class runtime, so subclass
 * methods run before the root's method destroys the object; the destructor then drops its
 * notification registrations and corrects the live counts. Separately, a store in each thread
 * parks a few freed blocks per kind, which NewRecycledBlock hands out again before it turns to the
 * heap.
 */
#include "Platform/Kit/NSObject.h"

#include "Platform/Kit/Diagnostics.h"
#include "Platform/Kit/KitInternal.h"
#include "Platform/Kit/NSThread.h"

#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define KIT_POISON(block, size) ASAN_POISON_MEMORY_REGION(block, size)
#define KIT_UNPOISON(block, size) ASAN_UNPOISON_MEMORY_REGION(block, size)
#else
// The casts use both arguments, so a build without the sanitizer gives no warnings about unused
// variables.
#define KIT_POISON(block, size) ((void)(block), (void)(size))
#define KIT_UNPOISON(block, size) ((void)(block), (void)(size))
#endif

namespace Platform
{
namespace Kit
{

namespace
{

// Enough for the pools and focus contexts nested in one pass (a callout's pool, a view drawn
// inside its ancestors' drawing).
constexpr size_t kRecycledBlocksPerKind = 8;

// One small stack of blocks per kind. All blocks in a stack have the same size, and the last one
// parked is the first one reused.
struct SRecycleStore
{
    struct SKind
    {
        void* Blocks[kRecycledBlocksPerKind];
        size_t Count;
        // Means something only while Count is above zero; the first block parked in an empty stack
        // sets it.
        size_t Size;
    };
    SKind Kinds[Internal::kRecycledKindCount] = {};
    ~SRecycleStore();
};

// Set once the thread's store has gone (objects freed later in the thread's end use the heap).
thread_local bool t_RecycleStoreEnded = false;

SRecycleStore* RecycleStore()
{
    // Must come before any use of the store. A plain bool has no destructor, so it can still be
    // read late in the thread's exit, after the store has been destroyed.
    if (t_RecycleStoreEnded)
        return nullptr;
    static thread_local SRecycleStore store;
    return &store;
}

SRecycleStore::~SRecycleStore()
{
    t_RecycleStoreEnded = true;
    for (SKind& kind : Kinds)
    {
        while (kind.Count > 0)
        {
            void* block = kind.Blocks[--kind.Count];
            // Poison set by hand has to be lifted by hand before the heap takes the block back and
            // perhaps reuses it.
            KIT_UNPOISON(block, kind.Size);
            ::operator delete(block);
        }
    }
}

} // namespace

void* Internal::NewRecycledBlock(ERecycledKind kind, size_t size)
{
    if (SRecycleStore* store = RecycleStore())
    {
        SRecycleStore::SKind& blocks = store->Kinds[kind];
        // A size that differs goes to the heap and leaves the stack alone: with 64-byte blocks
        // parked, a request for 80 bytes takes none of them.
        if (blocks.Count > 0 && blocks.Size == size)
        {
            void* block = blocks.Blocks[--blocks.Count];
            KIT_UNPOISON(block, size);
            return block;
        }
    }
    return ::operator new(size);
}

// The size must be the one the block was allocated with, since a later request is matched on it
// alone. A block freed on another thread than it was made on joins the freeing thread's store.
void Internal::DeleteRecycledBlock(ERecycledKind kind, void* block, size_t size)
{
    if (!block)
        return;
    if (SRecycleStore* store = RecycleStore())
    {
        SRecycleStore::SKind& blocks = store->Kinds[kind];
        // An empty stack takes on the size of the next block, so a kind can change from 64 to 80
        // bytes once its 64-byte blocks are used up. With eight blocks parked, a ninth goes to the
        // heap.
        if (blocks.Count == 0)
            blocks.Size = size;
        if (blocks.Size == size && blocks.Count < kRecycledBlocksPerKind)
        {
            // A use of the freed object stays a use after free for the address sanitizer.
            KIT_POISON(block, size);
            blocks.Blocks[blocks.Count++] = block;
            return;
        }
    }
    ::operator delete(block);
}

Platform::Quartz::TypeID CNSObject::GetKitTypeID()
{
    static const Platform::Quartz::TypeID type = Platform::Quartz::RegisterType("Kit object");
    return type;
}

Class CNSObject::GetNSObjectClass()
{
    static const Class cls = []
    {
        Class c = DefineBuiltInClass("NSObject", nullptr, &CNSObject::Create);
        // Classes that add no dealloc of their own inherit this one.
        AddMethod(c, RegisterSelector("dealloc"), &CNSObject::DeallocMethod);
        return c;
    }();
    return cls;
}

CNSObject* CNSObject::Create(Class cls)
{
    return new CNSObject(cls);
}

CNSObject* CNSObject::Alloc(Class cls)
{
    static const SEL s_Alloc = RegisterSelector("alloc");
    Internal::CountSelector(s_Alloc);
    return AsKitObject(CreateInstance(cls));
}

CNSObject::CNSObject(Class cls)
    : Platform::Quartz::CObject(GetKitTypeID()), m_Class(cls), m_IvarCount(GetIvarCount(cls)),
      // Most objects have no instance variables: no array for them.
      m_Ivars(m_IvarCount ? new std::atomic<void*>[m_IvarCount] : nullptr), m_Deallocating(false),
      m_KitOwned(false), m_Noticed(false)
{
    // Before C++20 a new array of atomics holds no defined values, so every slot is set to null.
    // Relaxed order is enough because no other thread knows the object yet.
    for (size_t i = 0; i < m_IvarCount; ++i)
        m_Ivars[i].store(nullptr, std::memory_order_relaxed);
    Internal::AdjustLiveCount(cls, 1);
}

CNSObject::~CNSObject()
{
    // Objects never named to the center skip its lock and the search through its list.
    if (m_Noticed.load(std::memory_order_acquire))
        Internal::ForgetObjectInNotificationCenter(this);
    Class cls = GetClass();
    Internal::AdjustLiveCount(cls, -1);
    if (m_KitOwned.load(std::memory_order_acquire))
        Internal::AdjustKitOwnedCount(cls, -1);
}

void CNSObject::OnLastRelease()
{
    // Retains and releases made by dealloc itself must not start a second one.
    if (m_Deallocating.exchange(true, std::memory_order_acq_rel))
        return;
    static const SEL s_Dealloc = RegisterSelector("dealloc");
    // The object is normally destroyed when this returns, so no member may be touched after it.
    SendVoid(this, s_Dealloc);
}

void CNSObject::DeallocMethod(id self, SEL /*selector*/)
{
    if (CNSObject* object = AsKitObject(self))
        Destroy(object);
}

Class CNSObject::GetSuperclass() const
{
    static const SEL s_Superclass = RegisterSelector("superclass");
    Internal::CountSelector(s_Superclass);
    return Kit::GetSuperclass(GetClass());
}

bool CNSObject::IsKindOfClass(Class cls) const
{
    static const SEL s_IsKindOfClass = RegisterSelector("isKindOfClass:");
    Internal::CountSelector(s_IsKindOfClass);
    return IsSubclassOfClass(GetClass(), cls);
}

bool CNSObject::RespondsToSelector(SEL selector) const
{
    static const SEL s_RespondsToSelector = RegisterSelector("respondsToSelector:");
    Internal::CountSelector(s_RespondsToSelector);
    return ClassRespondsToSelector(GetClass(), selector);
}

void CNSObject::PerformSelectorOnThread(SEL selector, CNSThread* thread, id argument, bool wait)
{
    Kit::PerformSelectorOnThread(this, selector, thread, argument, wait);
}

void CNSObject::MarkKitOwned()
{
    // Repeated calls count once, which matches the single decrement in the destructor.
    if (!m_KitOwned.exchange(true, std::memory_order_acq_rel))
        Internal::AdjustKitOwnedCount(GetClass(), 1);
}

void CNSObject::MarkNoticed()
{
    m_Noticed.store(true, std::memory_order_release);
}

id Autorelease(id object)
{
    static const SEL s_Autorelease = RegisterSelector("autorelease");
    if (!object)
        return nullptr;
    Internal::CountSelector(s_Autorelease);
    if (!Internal::AutoreleaseIntoCurrentPool(object))
    {
        // The caller still gets a usable object; its reference is simply not given up by a pool.
        RecordFault(std::string("Kit: autorelease with no pool in place (") +
                    GetClassName(GetObjectClass(object)) + ")");
    }
    return object;
}

id CFRetain(id object)
{
    static const SEL s_CFRetain = RegisterSelector("CFRetain");
    if (object)
    {
        Internal::CountSelector(s_CFRetain);
        object->Retain();
    }
    return object;
}

void CFRelease(id object)
{
    static const SEL s_CFRelease = RegisterSelector("CFRelease");
    if (object)
    {
        Internal::CountSelector(s_CFRelease);
        object->Release();
    }
}

} // namespace Kit
} // namespace Platform
