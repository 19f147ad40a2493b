#include "Platform/Kit/NSObject.h"

#include "Platform/Kit/Diagnostics.h"
#include "Platform/Kit/KitInternal.h"
#include "Platform/Kit/NSThread.h"

namespace Platform
{
namespace Kit
{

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
      m_Ivars(new std::atomic<void*>[m_IvarCount ? m_IvarCount : 1]), m_Deallocating(false),
      m_KitOwned(false), m_Noticed(false)
{
    for (size_t i = 0; i < m_IvarCount; ++i)
        m_Ivars[i].store(nullptr, std::memory_order_relaxed);
    Internal::AdjustLiveCount(cls, 1);
}

CNSObject::~CNSObject()
{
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
