/*
 * Keeps a locked list of registrations and sends each posted notification to the entries that
 * match its name and object. A post first collects the ids of matching entries under the lock,
 * then looks each id up again just before sending, so observers run with the lock free and may
 * add, remove or post themselves. Entries hold plain pointers without a retain. To keep these from
 * going stale, AddObserver marks the Kit objects it names, and a marked object's destructor comes
 * back through ForgetObjectInNotificationCenter to drop its entries.
 */
#include "Platform/Kit/NSNotificationCenter.h"

#include "Platform/Kit/Diagnostics.h"
#include "Platform/Kit/KitInternal.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace Platform
{
namespace Kit
{

// Names are matched by their characters, not by address, so an equal string from elsewhere matches
// too.
const char* const NSViewFrameDidChangeNotification = "NSViewFrameDidChangeNotification";
const char* const NSWindowDidResizeNotification = "NSWindowDidResizeNotification";
const char* const NSWindowWillCloseNotification = "NSWindowWillCloseNotification";

namespace
{
// Held apart from the static in DefaultCenter so that a dying object can ask for the center
// without creating one.
std::atomic<CNSNotificationCenter*> g_DefaultCenter{nullptr};
} // namespace

// --- Notifications -------------------------------------------------------------------------------

Class CNSNotification::GetNSNotificationClass()
{
    // The local static defines the class once, on first use, even when threads race to get here.
    static const Class cls = DefineBuiltInClass("NSNotification", CNSObject::GetNSObjectClass(),
                                                &CNSNotification::Create);
    return cls;
}

CNSObject* CNSNotification::Create(Class cls)
{
    return new CNSNotification(cls);
}

CNSNotification* CNSNotification::New(const char* name, id object)
{
    CNSNotification* notification =
        static_cast<CNSNotification*>(CNSObject::Alloc(GetNSNotificationClass()));
    if (notification)
    {
        // A std::string cannot be assigned from a null pointer, so a null name becomes an empty
        // one.
        notification->m_Name = name ? name : "";
        notification->m_Object = Kit::Retain(object);
    }
    return notification;
}

CNSNotification::~CNSNotification()
{
    Kit::Release(m_Object);
}

// --- The center ----------------------------------------------------------------------------------

struct CNSNotificationCenter::SImpl
{
    struct SEntry
    {
        // Grows with each registration and is not reused, so a post can find its entry again after
        // erasures have shifted the list.
        uint64_t Id;
        id Observer;
        SEL Selector;
        // Tells a null name from an empty one: null stores AnyName true with Name "", while ""
        // stores AnyName false and matches only a post named "".
        bool AnyName;
        std::string Name;
        id Object;
    };
    mutable std::mutex Lock;
    std::vector<SEntry> Entries;
    uint64_t NextId = 1;
};

Class CNSNotificationCenter::GetNSNotificationCenterClass()
{
    static const Class cls = DefineBuiltInClass(
        "NSNotificationCenter", CNSObject::GetNSObjectClass(), &CNSNotificationCenter::Create);
    return cls;
}

CNSObject* CNSNotificationCenter::Create(Class cls)
{
    return new CNSNotificationCenter(cls);
}

CNSNotificationCenter::CNSNotificationCenter(Class cls) : CNSObject(cls), m_Impl(new SImpl) {}

CNSNotificationCenter::~CNSNotificationCenter()
{
    // The exchange needs a variable it may overwrite, hence the copy of this. A center that is not
    // the default one leaves the pointer as it was.
    CNSNotificationCenter* self = this;
    g_DefaultCenter.compare_exchange_strong(self, nullptr);
    delete m_Impl;
}

CNSNotificationCenter* CNSNotificationCenter::DefaultCenter()
{
    static const SEL s_DefaultCenter = RegisterSelector("defaultCenter");
    NoteOperation(GetNSNotificationCenterClass(), s_DefaultCenter, true);
    // Made once and kept for the life of the process.
    static CNSNotificationCenter* center = []
    {
        CNSNotificationCenter* c =
            static_cast<CNSNotificationCenter*>(CNSObject::Alloc(GetNSNotificationCenterClass()));
        c->MarkKitOwned();
        // Pairs with the acquire load in ForgetObjectInNotificationCenter: a thread that sees the
        // pointer also sees the finished center and its list.
        g_DefaultCenter.store(c, std::memory_order_release);
        return c;
    }();
    return center;
}

void CNSNotificationCenter::AddObserver(id observer, SEL selector, const char* name, id object)
{
    static const SEL s_AddObserver = RegisterSelector("addObserver:selector:name:object:");
    NoteOperation(GetClass(), s_AddObserver, true);
    if (!observer || !selector)
    {
        RecordFault("Kit: addObserver:selector:name:object: nil observer or selector");
        return;
    }
    // Both objects are marked before the entry exists. The destructor of an unmarked object skips
    // the center, so its entry would stay behind with a dangling pointer.
    if (CNSObject* kit = AsKitObject(observer))
        kit->MarkNoticed();
    if (CNSObject* kit = AsKitObject(object))
        kit->MarkNoticed();
    std::lock_guard<std::mutex> guard(m_Impl->Lock);
    // Nothing checks for duplicates: registering the same four values twice makes two entries, and
    // one post then calls the observer twice.
    m_Impl->Entries.push_back(SImpl::SEntry{m_Impl->NextId++, observer, selector, name == nullptr,
                                            name ? name : "", object});
}

void CNSNotificationCenter::RemoveObserver(id observer, const char* name, id object)
{
    static const SEL s_RemoveObserver = RegisterSelector("removeObserver:name:object:");
    NoteOperation(GetClass(), s_RemoveObserver, true);
    if (!observer)
        return;
    std::lock_guard<std::mutex> guard(m_Impl->Lock);
    std::vector<SImpl::SEntry>& entries = m_Impl->Entries;
    // Erasing moves the next entry into slot i, so i advances only past entries that are kept. The
    // rest keep their order, which is the order of delivery.
    for (size_t i = 0; i < entries.size();)
    {
        const SImpl::SEntry& e = entries[i];
        // A given name or object must match exactly and does not touch wildcard entries. With one
        // entry for "A" and one for any name, removing "A" keeps the second; removing with a null
        // name drops both.
        const bool match = e.Observer == observer && (!name || (!e.AnyName && e.Name == name)) &&
                           (!object || e.Object == object);
        if (match)
            entries.erase(entries.begin() + i);
        else
            ++i;
    }
}

void CNSNotificationCenter::PostNotificationName(const char* name, id object)
{
    static const SEL s_Post = RegisterSelector("postNotificationName:object:");
    NoteOperation(GetClass(), s_Post, true);
    if (!name)
    {
        RecordFault("Kit: postNotificationName:object: nil name");
        return;
    }
    // Ids are kept rather than indexes or references, because an observer may change the vector
    // during the post. A registration added by an observer is not in this list and waits for the
    // next post.
    std::vector<uint64_t> matching;
    {
        std::lock_guard<std::mutex> guard(m_Impl->Lock);
        for (const SImpl::SEntry& e : m_Impl->Entries)
        {
            // A post with a null object reaches only the entries registered for any object, since
            // an entry with an object never equals null.
            if ((e.AnyName || e.Name == name) && (!e.Object || e.Object == object))
                matching.push_back(e.Id);
        }
    }
    if (matching.empty())
        return;
    CNSNotification* notification = CNSNotification::New(name, object);
    for (uint64_t entryId : matching)
    {
        id observer = nullptr;
        SEL selector = nullptr;
        {
            // Observers removed (or dead) since the post began are skipped.
            std::lock_guard<std::mutex> guard(m_Impl->Lock);
            for (const SImpl::SEntry& e : m_Impl->Entries)
            {
                if (e.Id == entryId)
                {
                    observer = e.Observer;
                    selector = e.Selector;
                    break;
                }
            }
        }
        // The lock is released by now. It is not recursive, so an observer that removes itself, or
        // an object that dies in the call, would otherwise block forever on this same thread.
        if (observer)
            SendVoidObject(observer, selector, notification);
    }
    // Gives up the reference from New; an observer that keeps the notification must have retained
    // it.
    Kit::Release(notification);
}

size_t CNSNotificationCenter::GetObserverCount() const
{
    std::lock_guard<std::mutex> guard(m_Impl->Lock);
    return m_Impl->Entries.size();
}

void CNSNotificationCenter::RemoveAllObservers()
{
    std::lock_guard<std::mutex> guard(m_Impl->Lock);
    m_Impl->Entries.clear();
}

void CNSNotificationCenter::Forget(id object)
{
    std::lock_guard<std::mutex> guard(m_Impl->Lock);
    std::vector<SImpl::SEntry>& entries = m_Impl->Entries;
    for (size_t i = 0; i < entries.size();)
    {
        if (entries[i].Observer == object || entries[i].Object == object)
            entries.erase(entries.begin() + i);
        else
            ++i;
    }
}

namespace Internal
{

void ForgetObjectInNotificationCenter(id object)
{
    // Null means that no default center has been made or that it is already gone, so there is
    // nothing to drop.
    if (CNSNotificationCenter* center = g_DefaultCenter.load(std::memory_order_acquire))
    {
        // When the center itself dies, its own destructor has already cleared the pointer and
        // deleted the list before the base destructor calls here; the comparison is a second guard
        // against searching that list.
        if (center != object)
            center->Forget(object);
    }
}

} // namespace Internal

} // namespace Kit
} // namespace Platform
