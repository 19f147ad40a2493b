#pragma once
// The root of every Kit object ("NSObject" in the class runtime) and the reference-counting
// entry points that take Kit and Quartz objects alike.
//
// Contract:
// - A Kit object carries its class (swappable with SetObjectClass), one pointer-sized slot per
//   instance variable of its class chain, and the Quartz object base's atomic retain count.
// - The last Release sends "dealloc" through the runtime exactly once; NSObject's dealloc method
//   frees the object. A subclass's dealloc that does not reach NSObject's (SendSuperVoid) leaks
//   the object, as on the platform. Retains and releases made while dealloc runs never start a
//   second dealloc.
// - Live counts: each class counts its live instances (GetLiveInstanceCount); the Kit's own
//   long-lived objects (thread objects, the notification center, screens) are marked Kit-owned
//   and left out of the shutdown report.
// - A dying object is dropped from the notification center, as observer and as observed object.
// - Autorelease puts an object into the current thread's innermost pool; with no pool it
//   records "Kit: autorelease with no pool in place (<class>)" and the object leaks.
// - Retain/Release/Autorelease/GetRetainCount/CFRetain/CFRelease accept nil and do nothing.
//
// Threads: retain, release, autorelease (into the calling thread's pools), instance creation,
// instance variables and the class queries are safe from any thread. The last release runs
// dealloc on the releasing thread.

#include "Platform/Kit/Runtime.h"

#include <atomic>
#include <memory>

namespace Platform
{
namespace Kit
{

class CNSThread;

class CNSObject : public Platform::Quartz::CObject
{
public:
    // The class runtime's NSObject.
    static Class GetNSObjectClass();
    // The Quartz type id that every Kit object carries.
    static Platform::Quartz::TypeID GetKitTypeID();

    // alloc + init of a class (CreateInstance); null for a class that cannot make instances.
    static CNSObject* Alloc(Class cls);
    CNSObject* Init() { return this; }

    Class GetClass() const { return m_Class.load(std::memory_order_acquire); }
    Class GetSuperclass() const;
    bool IsKindOfClass(Class cls) const;
    bool RespondsToSelector(SEL selector) const;

    // performSelector:onThread:withObject:waitUntilDone: (see NSThread.h).
    void PerformSelectorOnThread(SEL selector, CNSThread* thread, id argument, bool wait);

    // Leaves this object out of the shutdown report (the Kit's own long-lived objects).
    void MarkKitOwned();

    // For built-in factories.
    static CNSObject* Create(Class cls);
    // Called by the notification center when it first names this object.
    void MarkNoticed();

protected:
    explicit CNSObject(Class cls);
    ~CNSObject() override;
    void OnLastRelease() override;

private:
    // NSObject's dealloc: frees the object.
    static void DeallocMethod(id self, SEL selector);

    friend Class SetObjectClass(id, Class);
    // The slot of a named instance variable (Runtime.cpp), for GetInstanceVariable and
    // SetInstanceVariable.
    friend std::atomic<void*>* FindIvarSlot(id, const char*);

    std::atomic<Class> m_Class;
    size_t m_IvarCount;
    std::unique_ptr<std::atomic<void*>[]> m_Ivars;
    std::atomic<bool> m_Deallocating;
    std::atomic<bool> m_KitOwned;
    // Set once the object was named to the notification center (observer or observed object).
    std::atomic<bool> m_Noticed;
};

// Quartz's retain, release and retain count serve Kit objects too (one release path).
using Platform::Quartz::GetRetainCount;
using Platform::Quartz::Release;
using Platform::Quartz::Retain;
id Autorelease(id object);
id CFRetain(id object);
void CFRelease(id object);

} // namespace Kit
} // namespace Platform
