/*
 * Makes native classes while the program runs and keeps a record of them for disposal at the end.
 * A request enters through GetOrCreateClass or GetOrCreateSubclass, which compose the full name,
 * and goes on to GetOrCreateFullName, which looks the name up and, when it is absent, allocates
 * the class, lets the caller's builder fill it and registers it. The registry's lock is held over
 * that whole sequence. Instances carry pointers of the framework in binding variables.
 */
#include "Zephal/GUI/OSX/RuntimeClassRegistry.h"

#include "Zephal/Core/CharString.h"
#include "Zephal/System/ModuleInfo.h"

#include <cstdlib>
#include <cstring>

namespace Zephal
{
namespace GUI
{
namespace Private
{

namespace Kit = ::Platform::Kit;

// The colons count the arguments a method takes besides the receiver and the selector: "onAction:"
// has one, "OnCallback" none and "tabView:didSelectTabViewItem:" two. An implementation added
// under a selector has to match.
const SEL g_OnActionSelector = Kit::RegisterSelector("onAction:");
const SEL g_MenuItemSelectedSelector = Kit::RegisterSelector("menuItemSelected:");
const SEL g_OnCallbackSelector = Kit::RegisterSelector("OnCallback");
const SEL g_TabViewDidSelectSelector = Kit::RegisterSelector("tabView:didSelectTabViewItem:");

namespace
{
// An at-exit handler receives no argument, so FreePrefix reaches the text through this pointer.
Core::CCharString* g_Prefix = nullptr;

void FreePrefix()
{
    delete g_Prefix;
    g_Prefix = nullptr;
}

Core::CCharString* MakePrefix()
{
    // An address inside this module's own code names the module; the record is freed at once.
    const void* base = nullptr;
    {
        System::CModuleInfo module =
            System::CModuleInfo::FromAddress(reinterpret_cast<const void*>(&MakePrefix));
        base = module.GetBase();
    }
    Core::CCharString* prefix = new Core::CCharString();
    prefix->Reserve(50);
    prefix->Format("%p_", base);
    g_Prefix = prefix;
    std::atexit(&FreePrefix);
    return prefix;
}
} // namespace

const char* GetModulePrefix()
{
    // The initialiser runs once even when threads race here, so there is one prefix and one
    // registration of FreePrefix.
    static Core::CCharString* const s_Prefix = MakePrefix();
    return s_Prefix->GetString();
}

char* MakeRuntimeClassName(const char* baseName)
{
    if (!baseName)
        return nullptr;
    Core::CCharString name(GetModulePrefix());
    name.Append(baseName);
    return name.NewTextCopy();
}

Class LookUpClass(const char* fullName)
{
    return fullName ? Kit::LookUpClass(fullName) : nullptr;
}

Class AllocateRuntimeClass(const char* fullName, const char* superclassName)
{
    if (!fullName)
        return nullptr;
    Class superclass = Kit::LookUpClass(superclassName ? superclassName : "NSObject");
    if (!superclass)
        return nullptr;
    return Kit::AllocateClassPair(superclass, fullName, 0);
}

bool RegisterRuntimeClass(Class cls)
{
    if (!cls)
        return false;
    Kit::RegisterClassPair(cls);
    CRuntimeClassRegistry& registry = CRuntimeClassRegistry::GetInstance();
    // Insert takes the same lock again, and GetOrCreateFullName already holds it when it calls
    // this function, so the lock can be three levels deep on one thread. A lock that is not
    // recursive would hang here.
    Core::CAutoLock lock(registry.GetLock());
    registry.Insert(cls);
    return true;
}

id CastToClass(id object, Class cls)
{
    if (!object || !cls)
        return nullptr;
    return Kit::IsKindOfClass(object, cls) ? object : nullptr;
}

Class SetObjectClass(id object, Class cls)
{
    if (!object)
        return nullptr;
    return Kit::SetObjectClass(object, cls);
}

// This adder and its siblings forward to the same Kit call; what differs is the type of imp, which
// fixes the method's shape at compile time.
bool AddBOOLMethod(Class cls, SEL selector, Kit::ImpBOOL imp)
{
    return Kit::AddMethod(cls, selector, imp);
}
SEL Sel(const char* name)
{
    return Kit::RegisterSelector(name);
}

Class SuperclassOfObject(id self)
{
    return Kit::GetSuperclass(Kit::GetObjectClass(self));
}

bool AddVoidMethod(Class cls, SEL selector, Kit::ImpVoid imp)
{
    return Kit::AddMethod(cls, selector, imp);
}
bool AddVoidObjectMethod(Class cls, SEL selector, Kit::ImpVoidObject imp)
{
    return Kit::AddMethod(cls, selector, imp);
}
bool AddVoidBOOLMethod(Class cls, SEL selector, Kit::ImpVoidBOOL imp)
{
    return Kit::AddMethod(cls, selector, imp);
}
bool AddBOOLObjectMethod(Class cls, SEL selector, Kit::ImpBOOLObject imp)
{
    return Kit::AddMethod(cls, selector, imp);
}
bool AddObjectPointMethod(Class cls, SEL selector, Kit::ImpObjectPoint imp)
{
    return Kit::AddMethod(cls, selector, imp);
}
bool AddVoidRectMethod(Class cls, SEL selector, Kit::ImpVoidRect imp)
{
    return Kit::AddMethod(cls, selector, imp);
}
bool AddVoidObjectObjectMethod(Class cls, SEL selector, Kit::ImpVoidObjectObject imp)
{
    return Kit::AddMethod(cls, selector, imp);
}
bool AddObjectObjectIntPointPointerMethod(Class cls, SEL selector,
                                          Kit::ImpObjectObjectIntPointPointer imp)
{
    return Kit::AddMethod(cls, selector, imp);
}

bool AddBindingVariable(Class cls, const char* name, const char* types)
{
    // A pointer's own size and alignment: the variables hold framework object pointers, which
    // a 32-bit slot would cut on this build.
    static_assert((alignof(void*) & (alignof(void*) - 1)) == 0, "alignment is a power of two");
    // The runtime wants the alignment as a power of two's exponent, not in bytes. With 8-byte
    // pointers the loop steps through 1, 2 and 4 and stops at 8, giving 3; with 4-byte pointers it
    // gives 2.
    uint8_t alignmentLog2 = 0;
    while ((size_t(1) << alignmentLog2) < alignof(void*))
        ++alignmentLog2;
    return Kit::AddIvar(cls, name, sizeof(void*), alignmentLog2, types);
}

void* GetBinding(id object, const char* name)
{
    // A missing variable and a variable that holds null give the same answer, so a caller cannot
    // tell them apart.
    void* value = nullptr;
    if (!object || !name || !Kit::GetInstanceVariable(object, name, &value))
        return nullptr;
    return value;
}

bool SetBinding(id object, const char* name, void* value)
{
    if (!object || !name)
        return false;
    return Kit::SetInstanceVariable(object, name, value);
}

id CreateBoundInstance(Class cls, const char* name, void* value)
{
    if (!cls)
        return nullptr;
    id object = Kit::CreateInstance(cls);
    if (object)
        SetBinding(object, name, value);
    return object;
}

namespace
{
Class GetOrCreateFullName(const char* fullName, const char* superclassName,
                          const FClassBuilder& build)
{
    CRuntimeClassRegistry& registry = CRuntimeClassRegistry::GetInstance();
    // Under the lock, so that two threads asking at once make the class once.
    Core::CAutoLock lock(registry.GetLock());
    // The runtime is asked, not the registry's table. A class found here is returned as it is: the
    // superclass name and the builder of this call are then ignored, so one full name must stand
    // for one definition.
    Class cls = LookUpClass(fullName);
    if (cls)
        return cls;
    cls = AllocateRuntimeClass(fullName, superclassName);
    if (!cls)
        return nullptr;
    // The builder has to run between allocation and registration, because the runtime accepts new
    // instance variables only until the class is registered. It runs with the registry's lock
    // held, so it must not wait for another thread that needs the registry.
    if (build)
        build(cls);
    RegisterRuntimeClass(cls);
    return cls;
}
} // namespace

Class GetOrCreateClass(const char* baseName, const char* superclassName, const FClassBuilder& build)
{
    char* fullName = MakeRuntimeClassName(baseName);
    if (!fullName)
        return nullptr;
    Class cls = GetOrCreateFullName(fullName, superclassName, build);
    delete[] fullName;
    return cls;
}

Class GetOrCreateSubclass(const char* baseName, Class superclass, const FClassBuilder& build)
{
    if (!baseName || !superclass)
        return nullptr;
    const char* superclassName = Kit::GetClassName(superclass);
    Core::CCharString fullName(GetModulePrefix());
    fullName.Append(baseName);
    // The superclass's name keeps one base name apart over different superclasses. Without it, a
    // request for "A" over NSClipView could find the "A" made earlier over NSView and return a
    // class with the wrong parent.
    fullName.Append("_");
    fullName.Append(superclassName);
    return GetOrCreateFullName(fullName.GetString(), superclassName, build);
}

// --- The registry ----------------------------------------------------------------------------

CRuntimeClassRegistry& CRuntimeClassRegistry::GetInstance()
{
    static CRuntimeClassRegistry s_Registry;
    return s_Registry;
}

CRuntimeClassRegistry::CRuntimeClassRegistry() : m_Classes(100) {}

CRuntimeClassRegistry::~CRuntimeClassRegistry()
{
    {
        Core::CAutoLock lock(m_Lock);
        m_Classes.ForEach([](const Core::CCharString&, Class cls) { Kit::DisposeClassPair(cls); });
    }
}

bool CRuntimeClassRegistry::Insert(Class cls)
{
    if (!cls)
        return false;
    Core::CAutoLock lock(m_Lock);
    return m_Classes.Insert(Core::CCharString(Kit::GetClassName(cls)), cls);
}

bool CRuntimeClassRegistry::Contains(const char* fullName)
{
    if (!fullName)
        return false;
    Core::CAutoLock lock(m_Lock);
    // Only recorded classes count: NSObject, which LookUpClass finds, is not reported here unless
    // it was inserted.
    return m_Classes.Find(Core::CCharString(fullName)) != nullptr;
}

uint32_t CRuntimeClassRegistry::GetCount()
{
    Core::CAutoLock lock(m_Lock);
    return m_Classes.GetCount();
}

uint32_t CRuntimeClassRegistry::GetBucketCount()
{
    Core::CAutoLock lock(m_Lock);
    return m_Classes.GetBucketCount();
}

} // namespace Private
} // namespace GUI
} // namespace Zephal
