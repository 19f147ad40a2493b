#pragma once
// Run-time created classes: every native class through which the platform calls back into the
// framework (views, windows, targets, callback carriers) is made while the program runs, as a
// subclass of a platform class, under a name that carries a prefix unique to the loaded module.
// Two modules built from the same sources (the stereo and the mono plug-in) can so live in one
// process, each with classes of its own.
//
// Names:
// - The module prefix is the load address of the module that holds this code, formatted with
//   "%p_". It is computed once, on first use, and freed by an at-exit handler (at unload for a
//   module).
// - MakeRuntimeClassName(base) is prefix + base, a new[] array the caller frees; null for null.
//
// Classes:
// - LookUpClass finds a registered class by its full name (null for null or unknown names).
// - AllocateRuntimeClass makes a new, unregistered class; a null superclass name means
//   "NSObject". Null for a null name, an unknown superclass or a name that is taken.
// - RegisterRuntimeClass registers the class with the runtime and then records it in the
//   module's CRuntimeClassRegistry; false (and nothing recorded) for a null class.
// - GetOrCreateClass is the look-up-or-make of the one-off classes (targets, owners, callback
//   carriers): under the registry's lock, the full name is looked up; when absent a class is
//   allocated (superclass by name), handed to the builder for its methods and variables, and
//   registered. Threads racing for one class get the same class, made once. GetOrCreateSubclass
//   does the same for classes named after their superclass (prefix + base + "_" + superclass).
// - Method adders: one per method shape, so an implementation of the wrong shape does not
//   compile. False for a null class or selector or when the class has its own method already.
// - Binding variables are pointer-sized instance variables (AddBindingVariable), read and set
//   with GetBinding/SetBinding; a missing variable or a nil object reads null.
//
// CRuntimeClassRegistry: one per module, made on first use. A string-keyed table made for 100
// classes (193 buckets) from the class name to the class, and a recursive lock that guards
// every insertion, the one-off look-up-or-make and the disposal. Its destructor (at module
// unload) disposes of every class it holds, in table order; a class that still has live
// instances is left to the runtime, which refuses to dispose of it.
//
// Selectors of the native layer's own methods, interned at static initialisation:
// g_OnActionSelector "onAction:", g_MenuItemSelectedSelector "menuItemSelected:",
// g_OnCallbackSelector "OnCallback", g_TabViewDidSelectSelector "tabView:didSelectTabViewItem:".
//
// Threads: the prefix and the registry are made under the thread-safe initialisation of
// function-local statics; insertions, GetOrCreateClass and disposal take the registry's lock.
// The runtime's own class table is safe from any thread, so one-off classes may be made on any
// thread (the thread invoker makes its class on the posting thread).

#include "Platform/Kit/Runtime.h"
#include "Zephal/Runtime/StringKeyedTable.h"
#include "Zephal/System/CriticalSection.h"

#include <cstdint>
#include <functional>

namespace Zephal
{
namespace GUI
{
namespace Private
{

using ::Platform::Kit::BOOL;
using ::Platform::Kit::Class;
using ::Platform::Kit::id;
using ::Platform::Kit::SEL;

extern const SEL g_OnActionSelector;
extern const SEL g_MenuItemSelectedSelector;
extern const SEL g_OnCallbackSelector;
extern const SEL g_TabViewDidSelectSelector;

// The module prefix ("%p_" of the module's load address).
const char* GetModulePrefix();

char* MakeRuntimeClassName(const char* baseName);
Class LookUpClass(const char* fullName);
Class AllocateRuntimeClass(const char* fullName, const char* superclassName);
bool RegisterRuntimeClass(Class cls);
// The object when it is of the class or a subclass; null otherwise and for nil.
id CastToClass(id object, Class cls);
// The previous class; null for nil.
Class SetObjectClass(id object, Class cls);

// The selector of a method name, registered on first use.
SEL Sel(const char* name);
// The superclass of an object's class: where a method implementation calls the original.
Class SuperclassOfObject(id self);

// Method adders, one per shape (type encoding in the comment).
bool AddBOOLMethod(Class cls, SEL selector, ::Platform::Kit::ImpBOOL imp);             // "c@:"
bool AddVoidMethod(Class cls, SEL selector, ::Platform::Kit::ImpVoid imp);             // "v@:"
bool AddVoidObjectMethod(Class cls, SEL selector, ::Platform::Kit::ImpVoidObject imp); // "v@:@"
bool AddVoidBOOLMethod(Class cls, SEL selector, ::Platform::Kit::ImpVoidBOOL imp);     // "v@:c"
bool AddBOOLObjectMethod(Class cls, SEL selector, ::Platform::Kit::ImpBOOLObject imp); // "c@:@"
bool AddObjectPointMethod(Class cls, SEL selector,
                          ::Platform::Kit::ImpObjectPoint imp); // "@@:{_NSPoint=ff}"
bool AddVoidRectMethod(Class cls, SEL selector,
                       ::Platform::Kit::ImpVoidRect imp); // "v@:{_NSRect=...}"
bool AddVoidObjectObjectMethod(Class cls, SEL selector,
                               ::Platform::Kit::ImpVoidObjectObject imp); // "v@:@@"
bool AddObjectObjectIntPointPointerMethod(
    Class cls, SEL selector,
    ::Platform::Kit::ImpObjectObjectIntPointPointer imp); // "@@:@i{_NSPoint=ff}^v"

// A pointer-sized instance variable (size and alignment of a pointer on this build).
bool AddBindingVariable(Class cls, const char* name, const char* types);
void* GetBinding(id object, const char* name);
bool SetBinding(id object, const char* name, void* value);
// A new instance of the class with the named binding set; null for a null class or when the
// instance cannot be made.
id CreateBoundInstance(Class cls, const char* name, void* value);

// Adds the methods and variables of a freshly allocated class.
typedef std::function<void(Class)> FClassBuilder;
// The registered class prefix + baseName, made with the builder when absent (see above). Null
// for a null name or when the runtime refuses to make it.
Class GetOrCreateClass(const char* baseName, const char* superclassName,
                       const FClassBuilder& build);
// The same for a class over a caller-chosen platform class: prefix + baseName + "_" + the
// superclass's name ("CWidget_NSView", "OSXGUIUtils_Flipped_NSClipView"). Null for a null
// superclass.
Class GetOrCreateSubclass(const char* baseName, Class superclass, const FClassBuilder& build);

class CRuntimeClassRegistry
{
public:
    static CRuntimeClassRegistry& GetInstance();

    CRuntimeClassRegistry(const CRuntimeClassRegistry&) = delete;
    CRuntimeClassRegistry& operator=(const CRuntimeClassRegistry&) = delete;
    ~CRuntimeClassRegistry();

    // Records a registered class under its name; false for null or a name already recorded.
    bool Insert(Class cls);
    bool Contains(const char* fullName);
    uint32_t GetCount();
    uint32_t GetBucketCount();
    System::CCriticalSection& GetLock() { return m_Lock; }

private:
    CRuntimeClassRegistry();

    Runtime::TStringKeyedTable<Class> m_Classes;
    System::CCriticalSection m_Lock;
};

} // namespace Private
} // namespace GUI
} // namespace Zephal
