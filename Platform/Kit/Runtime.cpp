/*
 * Keeps a process-wide table of classes and one of interned selectors, and dispatches typed
 * message sends through them. A class is allocated, given instance variables, then registered, and
 * after that it can have instances; methods can be added before or after registration. A send
 * finds the receiver's class, walks the superclass chain for the selector under the table's shared
 * lock, checks the encoding, and calls the implementation after the lock is released.
 * Reader-writer locking covers the class records, while instance and send counters are atomics,
 * changed without an exclusive lock. Neither lock is recursive, so a function that takes one must
 * not be called with it held.
 */
#include "Platform/Kit/Runtime.h"

#include "Platform/Kit/Diagnostics.h"
#include "Platform/Kit/KitInternal.h"
#include "Platform/Kit/NSObject.h"

#include <atomic>
#include <deque>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Platform
{
namespace Kit
{

// An interned name. Method maps are keyed by the address of this record, so two records with the
// same text would count as different selectors; RegisterSelector prevents that.
struct SSelector
{
    explicit SSelector(const char* name) : Name(name), Count(0) {}
    std::string Name;
    std::atomic<uint64_t> Count;
};

namespace
{

// Common storage type for implementations of differing signatures. A function pointer may be cast
// to it and back, but must be called through its real type again.
typedef void (*FAnyImp)();

// The encoding is the only record of the real type behind Imp, so the two must be stored as a
// matching pair: Resolve casts Imp back on the strength of it.
struct SMethod
{
    EMethodEncoding Encoding;
    FAnyImp Imp;
};

} // namespace

// A class record. Name, Superclass and IvarBase are fixed at allocation. Methods, Ivars,
// Registered and Disposed change later and are guarded by the table lock. Live and KitOwned are
// atomics that can be adjusted without it.
struct SClass
{
    std::string Name;
    Class Superclass = nullptr;
    bool Registered = false;
    bool Disposed = false;
    bool BuiltIn = false;
    FInstanceFactory Factory = nullptr;
    // Number of slots taken by the superclass chain, and so the index of this class's first own
    // variable. With 2 inherited slots, Ivars[0] is slot 2 and Ivars[1] is slot 3.
    size_t IvarBase = 0;
    std::vector<std::string> Ivars;
    std::unordered_map<SEL, SMethod> Methods;
    std::atomic<long> Live{0};
    // The part of Live that DescribeLiveInstances leaves out of its report. Disposal looks at Live
    // alone, so these instances still block it.
    std::atomic<long> KitOwned{0};
};

namespace
{

struct SClassTable
{
    // Taken shared for lookups and exclusive for changes to the maps, the records and their
    // methods, variables and flags.
    std::shared_mutex Lock;
    // Every class whose name is taken: allocated (not yet registered) or registered.
    std::unordered_map<std::string, Class> Names;
    // Records are never freed: a disposed class may still be some subclass's superclass.
    std::deque<SClass> Records;
    std::unordered_map<Platform::Quartz::TypeID, Class> Bridges;
};

SClassTable& Table()
{
    // Never destroyed: objects may be released by static destructors of other modules.
    static SClassTable* table = new SClassTable;
    return *table;
}

struct SSelectorTable
{
    // Separate from the class table's lock, so registering a selector does not wait for class
    // changes.
    std::mutex Lock;
    // Keyed by a view of each selector's own name (selectors live as long as the process), so
    // that looking a name up builds no string: the run loop and the views ask for selectors
    // on every pass.
    std::unordered_map<std::string_view, SSelector*> Selectors;
};

SSelectorTable& Selectors()
{
    // Built on first use, which lets static initialisers register selectors in any order, and
    // never destroyed, so a SEL stays usable during process exit.
    static SSelectorTable* table = new SSelectorTable;
    return *table;
}

// Under the table lock (shared or exclusive).
const SMethod* FindMethod(Class cls, SEL selector)
{
    // The nearest class wins, which is what makes a subclass's method override an inherited one.
    // The result points into that class's map, so callers copy what they need before they release
    // the lock. A null class gives null.
    for (Class c = cls; c; c = c->Superclass)
    {
        auto found = c->Methods.find(selector);
        if (found != c->Methods.end())
            return &found->second;
    }
    return nullptr;
}

size_t IvarCountLocked(Class cls)
{
    // Own variables plus all inherited ones, since IvarBase already sums up the chain: a base of 2
    // and 3 own variables give 5.
    return cls ? cls->IvarBase + cls->Ivars.size() : 0;
}

template <class TImp> bool AddMethodOf(Class cls, SEL selector, TImp imp, EMethodEncoding encoding)
{
    if (!cls || !selector || !imp)
        return false;
    SClassTable& table = Table();
    std::unique_lock<std::shared_mutex> guard(table.Lock);
    // Looks at the class's own map and not at the chain, so an inherited method can be overridden
    // but an existing own method is not replaced.
    if (cls->Methods.count(selector))
        return false;
    cls->Methods.emplace(selector, SMethod{encoding, reinterpret_cast<FAnyImp>(imp)});
    return true;
}

std::string DescribeSelector(SEL selector)
{
    return selector ? selector->Name : std::string();
}

// Finds the implementation a send reaches. Records the send (counter and call log) for a
// non-nil receiver, and a fault when the send cannot be made.
template <class TImp>
TImp Resolve(Class start, bool super, id receiver, SEL selector, EMethodEncoding encoding)
{
    if (!receiver || !selector)
        return nullptr;
    // Must run before the table lock is taken below: for a bridged Quartz object GetObjectClass
    // takes that same lock itself.
    Class receiverClass = GetObjectClass(receiver);
    // Counted and logged before the lookup, so a send that ends in a fault shows up in the
    // counters and the log too.
    Internal::CountSelector(selector);
    Internal::LogCall(receiverClass, selector);
    // The log entry above names the receiver's own class even for a super-send; only the lookup
    // starts elsewhere.
    Class cls = super ? start : receiverClass;
    if (!cls)
    {
        if (super)
            RecordFault("Kit: " + DescribeSelector(selector) +
                        " sent to the superclass of a root class");
        else
            RecordFault("Kit: " + DescribeSelector(selector) + " sent to an object of no class");
        return nullptr;
    }
    // Copied out under the lock and used after it. The implementation then runs unlocked and can
    // itself send, add methods or allocate classes.
    FAnyImp imp = nullptr;
    EMethodEncoding found = kEncodingNone;
    {
        SClassTable& table = Table();
        std::shared_lock<std::shared_mutex> guard(table.Lock);
        if (const SMethod* method = FindMethod(cls, selector))
        {
            imp = method->Imp;
            found = method->Encoding;
        }
    }
    if (!imp)
    {
        RecordFault("Kit: unrecognized selector " + DescribeSelector(selector) + " sent to " +
                    GetClassName(receiverClass));
        return nullptr;
    }
    // Casting to TImp is valid only if the method was registered with the same signature. A method
    // stored as "v@:c" is therefore refused to a "v@:B" send, although both take one small flag.
    if (found != encoding)
    {
        RecordFault("Kit: encoding mismatch " + DescribeSelector(selector));
        return nullptr;
    }
    return reinterpret_cast<TImp>(imp);
}

// Calls the implementation Resolve finds; a send that reaches none answers the zero of the
// method's result (NO, nil, or nothing).
template <class TImp, class... TArgs>
auto SendThrough(Class start, bool super, id receiver, SEL selector, EMethodEncoding encoding,
                 TArgs... args)
{
    // TImp and encoding are passed separately and must describe the same signature, as the cast in
    // Resolve relies on it.
    TImp imp = Resolve<TImp>(start, super, receiver, selector, encoding);
    using TResult = decltype(imp(receiver, selector, args...));
    if (!imp)
        return TResult();
    return imp(receiver, selector, args...);
}

} // namespace

const char* GetEncodingText(EMethodEncoding encoding)
{
    // In these texts the result type comes first, then the receiver "@" and the selector ":", then
    // the arguments. "v@:@" thus returns nothing and takes one object.
    switch (encoding)
    {
    case kEncodingBOOL:
        return "c@:";
    case kEncodingVoid:
        return "v@:";
    case kEncodingVoidObject:
        return "v@:@";
    case kEncodingVoidBOOL:
        return "v@:c";
    case kEncodingVoidBool:
        return "v@:B";
    case kEncodingBOOLObject:
        return "c@:@";
    case kEncodingObjectPoint:
        return "@@:{_NSPoint=ff}";
    case kEncodingVoidRect:
        return "v@:{_NSRect={_NSPoint=ff}{_NSSize=ff}}";
    case kEncodingVoidObjectObject:
        return "v@:@@";
    case kEncodingObjectObjectIntPointPointer:
        return "@@:@i{_NSPoint=ff}^v";
    case kEncodingNone:
        break;
    }
    return "";
}

SEL RegisterSelector(const char* name)
{
    if (!name)
        return nullptr;
    SSelectorTable& table = Selectors();
    std::lock_guard<std::mutex> guard(table.Lock);
    auto found = table.Selectors.find(std::string_view(name));
    if (found != table.Selectors.end())
        return found->second;
    SSelector* selector = new SSelector(name);
    // The key views the new record's own string. A view of the argument would dangle as soon as
    // the caller's buffer went away.
    table.Selectors.emplace(std::string_view(selector->Name), selector);
    return selector;
}

const char* GetSelectorName(SEL selector)
{
    return selector ? selector->Name.c_str() : "";
}

uint64_t GetSelectorCount(SEL selector)
{
    return selector ? selector->Count.load(std::memory_order_acquire) : 0;
}

uint64_t GetSelectorCount(const char* selector)
{
    // Asking by name interns the name as a side effect; one not seen before gets a record and
    // answers 0. A null name answers 0 as well.
    return GetSelectorCount(RegisterSelector(selector));
}

void ResetSelectorCounts()
{
    SSelectorTable& table = Selectors();
    // Keeps the map from growing during the walk. It does not hold back CountSelector, which takes
    // no lock, so sends on other threads may count again before this returns.
    std::lock_guard<std::mutex> guard(table.Lock);
    for (auto& entry : table.Selectors)
        entry.second->Count.store(0, std::memory_order_release);
}

namespace Internal
{

void CountSelector(SEL selector)
{
    // SEL points to const so that callers cannot alter a selector. The records are created
    // non-const, which makes casting that away for the counter legal.
    if (selector)
        const_cast<SSelector*>(selector)->Count.fetch_add(1, std::memory_order_relaxed);
}

void EnsureFoundationClasses()
{
    static std::once_flag once;
    // Other threads wait here until the definitions are done. Code run inside must not reach
    // LookUpClass or AllocateClassPair, since both come back to this call_once; DefineBuiltInClass
    // does not.
    std::call_once(once, [] { DefineFoundationClasses(); });
}

void AdjustLiveCount(Class cls, long delta)
{
    if (cls)
        cls->Live.fetch_add(delta, std::memory_order_acq_rel);
}

void AdjustKitOwnedCount(Class cls, long delta)
{
    if (cls)
        cls->KitOwned.fetch_add(delta, std::memory_order_acq_rel);
}

long FindIvarIndex(Class cls, const char* name)
{
    if (!cls || !name)
        return -1;
    SClassTable& table = Table();
    std::shared_lock<std::shared_mutex> guard(table.Lock);
    // Searches from the class upwards and answers the slot's position in the whole object, not in
    // the class that declares it. With a base of 2, the second own variable gives 3.
    for (Class c = cls; c; c = c->Superclass)
    {
        for (size_t i = 0; i < c->Ivars.size(); ++i)
        {
            if (c->Ivars[i] == name)
                return static_cast<long>(c->IvarBase + i);
        }
    }
    return -1;
}

std::string DescribeLiveInstances(long* total)
{
    SClassTable& table = Table();
    std::shared_lock<std::shared_mutex> guard(table.Lock);
    // An ordered map, so the text lists classes by name. Records can share a name, because
    // disposal frees it for a new class; their counts are added together.
    std::map<std::string, long> counts;
    long sum = 0;
    for (const SClass& record : table.Records)
    {
        // A class with 5 live instances of which 2 are Kit-owned is listed as 3. The two counters
        // are read one after the other, so a concurrent change may show in just one of them; a
        // result of zero or less is left out.
        long n = record.Live.load(std::memory_order_acquire) -
                 record.KitOwned.load(std::memory_order_acquire);
        if (n > 0)
        {
            counts[record.Name] += n;
            sum += n;
        }
    }
    std::string text;
    for (const auto& entry : counts)
    {
        if (!text.empty())
            text += ", ";
        text += entry.first + " " + std::to_string(entry.second);
    }
    if (total)
        *total = sum;
    return text;
}

} // namespace Internal

namespace
{

// The caller holds the table lock exclusively. The new record is unregistered, with its name
// already taken.
Class AllocateLocked(SClassTable& table, Class superclass, const char* name)
{
    if (table.Names.count(name))
        return nullptr;
    if (superclass && (!superclass->Registered || superclass->Disposed))
        return nullptr;
    // Adding at the end of a deque does not move the existing elements, so Class pointers handed
    // out earlier stay valid.
    table.Records.emplace_back();
    Class cls = &table.Records.back();
    cls->Name = name;
    cls->Superclass = superclass;
    // Can be fixed here because the superclass is registered, and AddIvar refuses registered
    // classes: its variable count will not change any more.
    cls->IvarBase = IvarCountLocked(superclass);
    table.Names.emplace(cls->Name, cls);
    return cls;
}

} // namespace

Class LookUpClass(const char* name)
{
    if (!name)
        return nullptr;
    Internal::EnsureFoundationClasses();
    SClassTable& table = Table();
    std::shared_lock<std::shared_mutex> guard(table.Lock);
    auto found = table.Names.find(name);
    // An allocated class holds its name in the table before it is registered, but is reported here
    // as not found.
    if (found == table.Names.end() || !found->second->Registered)
        return nullptr;
    return found->second;
}

Class AllocateClassPair(Class superclass, const char* name, size_t /*extraBytes*/)
{
    if (!name)
        return nullptr;
    Internal::EnsureFoundationClasses();
    // Resolved before the lock is taken, so the call does not run with the table lock held.
    if (!superclass)
        superclass = CNSObject::GetNSObjectClass();
    SClassTable& table = Table();
    std::unique_lock<std::shared_mutex> guard(table.Lock);
    return AllocateLocked(table, superclass, name);
}

Class DefineBuiltInClass(const char* name, Class superclass, FInstanceFactory factory)
{
    if (!name)
        return nullptr;
    SClassTable& table = Table();
    std::unique_lock<std::shared_mutex> guard(table.Lock);
    // A null superclass stays null here and makes a root class, unlike in AllocateClassPair, which
    // puts NSObject in its place.
    Class cls = AllocateLocked(table, superclass, name);
    if (!cls)
        return nullptr;
    cls->Factory = factory;
    cls->BuiltIn = true;
    // Set under the same lock as the allocation, so other threads do not see the class half
    // defined. Being registered at once, a built-in class cannot be given variables through
    // AddIvar.
    cls->Registered = true;
    return cls;
}

void BridgeQuartzType(Platform::Quartz::TypeID type, Class cls)
{
    SClassTable& table = Table();
    std::unique_lock<std::shared_mutex> guard(table.Lock);
    if (cls)
        table.Bridges[type] = cls;
    else
        table.Bridges.erase(type);
}

void RegisterClassPair(Class cls)
{
    if (!cls)
        return;
    SClassTable& table = Table();
    std::unique_lock<std::shared_mutex> guard(table.Lock);
    // A disposed class is not revived: its name is free and may already belong to another class.
    if (!cls->Disposed)
        cls->Registered = true;
}

bool DisposeClassPair(Class cls)
{
    if (!cls)
        return false;
    std::string name;
    long live = 0;
    {
        SClassTable& table = Table();
        std::unique_lock<std::shared_mutex> guard(table.Lock);
        if (cls->Disposed)
            return false;
        name = cls->Name;
        // CreateInstance raises Live under the shared lock and this reads it under the exclusive
        // one. Either the creation came first and the disposal is refused, or the disposal came
        // first and the creation finds the class disposed.
        live = cls->Live.load(std::memory_order_acquire);
        if (live == 0)
        {
            if (cls->BuiltIn)
            {
                RecordFault("Kit: built-in class '" + name + "' cannot be disposed");
                return false;
            }
            cls->Disposed = true;
            cls->Registered = false;
            // Frees the name for a new class. The record stays, so subclasses still inherit its
            // methods and slots.
            table.Names.erase(name);
            return true;
        }
    }
    RecordFault("Kit: class '" + name + "' disposed with " + std::to_string(live) +
                " live instances");
    return false;
}

const char* GetClassName(Class cls)
{
    // The record is never freed and its name never changes after allocation.
    return cls ? cls->Name.c_str() : "nil";
}

Class GetSuperclass(Class cls)
{
    // Read without the lock, as the superclass is set at allocation and not changed afterwards.
    return cls ? cls->Superclass : nullptr;
}

bool IsClassRegistered(Class cls)
{
    if (!cls)
        return false;
    SClassTable& table = Table();
    std::shared_lock<std::shared_mutex> guard(table.Lock);
    return cls->Registered;
}

bool IsSubclassOfClass(Class cls, Class ancestor)
{
    if (!ancestor)
        return false;
    // Needs no lock, because the chain is fixed. A class counts as a subclass of itself, and a
    // disposed ancestor still matches; a null class gives false.
    for (Class c = cls; c; c = c->Superclass)
    {
        if (c == ancestor)
            return true;
    }
    return false;
}

bool AddMethod(Class cls, SEL selector, ImpBOOL imp)
{
    // In this family of overloads the implementation's type selects the function, and the function
    // supplies the encoding. That keeps the stored pair consistent, so a new method shape needs
    // its own overload here.
    return AddMethodOf(cls, selector, imp, kEncodingBOOL);
}
bool AddMethod(Class cls, SEL selector, ImpVoid imp)
{
    return AddMethodOf(cls, selector, imp, kEncodingVoid);
}
bool AddMethod(Class cls, SEL selector, ImpVoidObject imp)
{
    return AddMethodOf(cls, selector, imp, kEncodingVoidObject);
}
bool AddMethod(Class cls, SEL selector, ImpVoidBOOL imp)
{
    return AddMethodOf(cls, selector, imp, kEncodingVoidBOOL);
}
bool AddMethod(Class cls, SEL selector, ImpVoidBool imp)
{
    return AddMethodOf(cls, selector, imp, kEncodingVoidBool);
}
bool AddMethod(Class cls, SEL selector, ImpBOOLObject imp)
{
    return AddMethodOf(cls, selector, imp, kEncodingBOOLObject);
}
bool AddMethod(Class cls, SEL selector, ImpObjectPoint imp)
{
    return AddMethodOf(cls, selector, imp, kEncodingObjectPoint);
}
bool AddMethod(Class cls, SEL selector, ImpVoidRect imp)
{
    return AddMethodOf(cls, selector, imp, kEncodingVoidRect);
}
bool AddMethod(Class cls, SEL selector, ImpVoidObjectObject imp)
{
    return AddMethodOf(cls, selector, imp, kEncodingVoidObjectObject);
}
bool AddMethod(Class cls, SEL selector, ImpObjectObjectIntPointPointer imp)
{
    return AddMethodOf(cls, selector, imp, kEncodingObjectObjectIntPointPointer);
}

EMethodEncoding GetMethodEncoding(Class cls, SEL selector)
{
    SClassTable& table = Table();
    std::shared_lock<std::shared_mutex> guard(table.Lock);
    // A null class or selector needs no check of its own: nothing is found and the answer is
    // kEncodingNone.
    const SMethod* method = FindMethod(cls, selector);
    return method ? method->Encoding : kEncodingNone;
}

bool AddIvar(Class cls, const char* name, size_t size, uint8_t /*alignmentLog2*/,
             const char* /*types*/)
{
    if (!cls || !name || size > sizeof(void*) || size == 0)
        return false;
    SClassTable& table = Table();
    std::unique_lock<std::shared_mutex> guard(table.Lock);
    // Registration freezes the layout. Subclasses can be allocated from then on and take their
    // IvarBase from it, so a later addition would shift onto their slots.
    if (cls->Registered || cls->Disposed)
        return false;
    for (Class c = cls; c; c = c->Superclass)
    {
        for (const std::string& ivar : c->Ivars)
        {
            if (ivar == name)
                return false;
        }
    }
    // The position in this list fixes the slot index, so names are only appended. With a base of 2
    // and two names present, this one becomes slot 4.
    cls->Ivars.push_back(name);
    return true;
}

size_t GetIvarCount(Class cls)
{
    SClassTable& table = Table();
    std::shared_lock<std::shared_mutex> guard(table.Lock);
    return IvarCountLocked(cls);
}

bool ClassRespondsToSelector(Class cls, SEL selector)
{
    if (!cls || !selector)
        return false;
    SClassTable& table = Table();
    std::shared_lock<std::shared_mutex> guard(table.Lock);
    return FindMethod(cls, selector) != nullptr;
}

long GetLiveInstanceCount(Class cls)
{
    return cls ? cls->Live.load(std::memory_order_acquire) : 0;
}

id CreateInstance(Class cls, size_t /*extraBytes*/)
{
    if (!cls)
        return nullptr;
    FInstanceFactory factory = nullptr;
    {
        SClassTable& table = Table();
        std::shared_lock<std::shared_mutex> guard(table.Lock);
        if (!cls->Registered || cls->Disposed)
        {
            // Released first, so the fault is not recorded with the table lock held.
            guard.unlock();
            RecordFault(std::string("Kit: instance of unregistered class '") + cls->Name + "'");
            return nullptr;
        }
        // The nearest class with a factory decides which C++ object is built, so a class made by
        // AllocateClassPair gets the object type of its built-in ancestor.
        for (Class c = cls; c && !factory; c = c->Superclass)
            factory = c->Factory;
        // Counted as live from here, so that a disposal racing with this creation is refused.
        cls->Live.fetch_add(1, std::memory_order_acq_rel);
    }
    if (!factory)
        factory = &CNSObject::Create;
    // Runs without the lock, so a factory may use functions that take it, such as GetIvarCount. It
    // gets the requested class, not the ancestor the factory came from.
    CNSObject* object = factory(cls);
    // Takes back only the provisional count from above. A count that outlasts this call has to be
    // made elsewhere, through Internal::AdjustLiveCount.
    cls->Live.fetch_sub(1, std::memory_order_acq_rel);
    return object;
}

CNSObject* AsKitObject(id object)
{
    // The type ID check is what makes the static_cast below valid; a Quartz object of another type
    // shares just the CObject base.
    if (!object || object->GetTypeID() != CNSObject::GetKitTypeID())
        return nullptr;
    return static_cast<CNSObject*>(object);
}

Class GetObjectClass(id object)
{
    if (!object)
        return nullptr;
    // A Kit object carries its own class and needs no lock. Other objects go through the bridge
    // map, so this must not be called with the table lock held.
    if (CNSObject* kit = AsKitObject(object))
        return kit->GetClass();
    SClassTable& table = Table();
    std::shared_lock<std::shared_mutex> guard(table.Lock);
    auto found = table.Bridges.find(object->GetTypeID());
    return found == table.Bridges.end() ? nullptr : found->second;
}

Class SetObjectClass(id object, Class cls)
{
    CNSObject* kit = AsKitObject(object);
    if (!kit)
        return nullptr;
    Class previous = kit->GetClass();
    // A null class changes nothing and just answers the current one.
    if (!cls)
        return previous;
    // The object keeps the slots it has, so the new class must use exactly as many: an object with
    // 2 slots cannot take a class with 3. Only the number is compared, not the names, and a slot's
    // value is then found under the new class's name for it.
    if (GetIvarCount(cls) != kit->m_IvarCount)
    {
        RecordFault(std::string("Kit: object of class '") + GetClassName(previous) +
                    "' cannot become a '" + GetClassName(cls) +
                    "': their instance variables differ");
        return nullptr;
    }
    // The class is taken again from the exchange, since another thread may have swapped it after
    // the first read. The counts below must be moved off the class that was really replaced.
    previous = kit->m_Class.exchange(cls, std::memory_order_acq_rel);
    Internal::AdjustLiveCount(cls, 1);
    Internal::AdjustLiveCount(previous, -1);
    // Kit ownership moves along with the object; otherwise the old class would subtract an
    // instance it no longer has.
    if (kit->m_KitOwned.load(std::memory_order_acquire))
    {
        Internal::AdjustKitOwnedCount(cls, 1);
        Internal::AdjustKitOwnedCount(previous, -1);
    }
    return previous;
}

// The object's slot for the named instance variable; null for a non-Kit object and for a name
// its class chain does not have.
std::atomic<void*>* FindIvarSlot(id object, const char* name)
{
    CNSObject* kit = AsKitObject(object);
    if (!kit)
        return nullptr;
    long index = Internal::FindIvarIndex(kit->GetClass(), name);
    // The index comes from the class and the limit from the object, so a class with more slots
    // than the object cannot lead past the end of its array.
    if (index < 0 || static_cast<size_t>(index) >= kit->m_IvarCount)
        return nullptr;
    return &kit->m_Ivars[index];
}

bool GetInstanceVariable(id object, const char* name, void** value)
{
    std::atomic<void*>* slot = FindIvarSlot(object, name);
    if (!slot)
        return false;
    // A null value pointer just asks whether the variable exists. When it does not, the caller's
    // value is left untouched.
    if (value)
        *value = slot->load(std::memory_order_acquire);
    return true;
}

bool SetInstanceVariable(id object, const char* name, void* value)
{
    std::atomic<void*>* slot = FindIvarSlot(object, name);
    if (!slot)
        return false;
    // Stores the bare pointer, with no retain of the new value and no release of the old one;
    // ownership is up to the caller.
    slot->store(value, std::memory_order_release);
    return true;
}

bool RespondsToSelector(id object, SEL selector)
{
    // Nil and objects without a class give a null class, which answers false. Nothing is counted
    // or logged, unlike with a send.
    return ClassRespondsToSelector(GetObjectClass(object), selector);
}

bool IsKindOfClass(id object, Class cls)
{
    return IsSubclassOfClass(GetObjectClass(object), cls);
}

// --- Sends ---------------------------------------------------------------------------------------

BOOL SendBOOL(id receiver, SEL selector)
{
    // The plain sends pass no start class and false for super, so the lookup begins at the
    // receiver's current class. Each names the Imp type and the encoding of one shape, and these
    // two must agree.
    return SendThrough<ImpBOOL>(nullptr, false, receiver, selector, kEncodingBOOL);
}

void SendVoid(id receiver, SEL selector)
{
    return SendThrough<ImpVoid>(nullptr, false, receiver, selector, kEncodingVoid);
}

void SendVoidObject(id receiver, SEL selector, id argument)
{
    return SendThrough<ImpVoidObject>(nullptr, false, receiver, selector, kEncodingVoidObject,
                                      argument);
}

void SendVoidBOOL(id receiver, SEL selector, BOOL argument)
{
    return SendThrough<ImpVoidBOOL>(nullptr, false, receiver, selector, kEncodingVoidBOOL,
                                    argument);
}

void SendVoidBool(id receiver, SEL selector, bool argument)
{
    return SendThrough<ImpVoidBool>(nullptr, false, receiver, selector, kEncodingVoidBool,
                                    argument);
}

BOOL SendBOOLObject(id receiver, SEL selector, id argument)
{
    // NO is also the answer when no method was reached; RespondsToSelector can tell the two cases
    // apart beforehand.
    return SendThrough<ImpBOOLObject>(nullptr, false, receiver, selector, kEncodingBOOLObject,
                                      argument);
}

id SendObjectPoint(id receiver, SEL selector, NSPoint point)
{
    return SendThrough<ImpObjectPoint>(nullptr, false, receiver, selector, kEncodingObjectPoint,
                                       point);
}

void SendVoidRect(id receiver, SEL selector, NSRect rect)
{
    return SendThrough<ImpVoidRect>(nullptr, false, receiver, selector, kEncodingVoidRect, rect);
}

void SendVoidObjectObject(id receiver, SEL selector, id first, id second)
{
    return SendThrough<ImpVoidObjectObject>(nullptr, false, receiver, selector,
                                            kEncodingVoidObjectObject, first, second);
}

id SendObjectObjectIntPointPointer(id receiver, SEL selector, id object, int value, NSPoint point,
                                   void* pointer)
{
    return SendThrough<ImpObjectObjectIntPointPointer>(nullptr, false, receiver, selector,
                                                       kEncodingObjectObjectIntPointPointer, object,
                                                       value, point, pointer);
}

BOOL SendSuperBOOL(Class superclass, id receiver, SEL selector)
{
    // The start class comes from the caller, because the receiver's class would mislead. Let B
    // derive from A and C from B: when B's method runs on a C object, the superclass of the
    // receiver's class is B, and the method would call itself forever. B must pass A.
    return SendThrough<ImpBOOL>(superclass, true, receiver, selector, kEncodingBOOL);
}

void SendSuperVoid(Class superclass, id receiver, SEL selector)
{
    return SendThrough<ImpVoid>(superclass, true, receiver, selector, kEncodingVoid);
}

void SendSuperVoidObject(Class superclass, id receiver, SEL selector, id argument)
{
    return SendThrough<ImpVoidObject>(superclass, true, receiver, selector, kEncodingVoidObject,
                                      argument);
}

void SendSuperVoidBOOL(Class superclass, id receiver, SEL selector, BOOL argument)
{
    return SendThrough<ImpVoidBOOL>(superclass, true, receiver, selector, kEncodingVoidBOOL,
                                    argument);
}

void SendSuperVoidBool(Class superclass, id receiver, SEL selector, bool argument)
{
    return SendThrough<ImpVoidBool>(superclass, true, receiver, selector, kEncodingVoidBool,
                                    argument);
}

BOOL SendSuperBOOLObject(Class superclass, id receiver, SEL selector, id argument)
{
    return SendThrough<ImpBOOLObject>(superclass, true, receiver, selector, kEncodingBOOLObject,
                                      argument);
}

id SendSuperObjectPoint(Class superclass, id receiver, SEL selector, NSPoint point)
{
    return SendThrough<ImpObjectPoint>(superclass, true, receiver, selector, kEncodingObjectPoint,
                                       point);
}

void SendSuperVoidRect(Class superclass, id receiver, SEL selector, NSRect rect)
{
    return SendThrough<ImpVoidRect>(superclass, true, receiver, selector, kEncodingVoidRect, rect);
}

void SendSuperVoidObjectObject(Class superclass, id receiver, SEL selector, id first, id second)
{
    return SendThrough<ImpVoidObjectObject>(superclass, true, receiver, selector,
                                            kEncodingVoidObjectObject, first, second);
}

id SendSuperObjectObjectIntPointPointer(Class superclass, id receiver, SEL selector, id object,
                                        int value, NSPoint point, void* pointer)
{
    // The receiver is handed on unchanged, so a plain send made by the inherited implementation
    // starts again at the receiver's own class and reaches its overrides.
    return SendThrough<ImpObjectObjectIntPointPointer>(superclass, true, receiver, selector,
                                                       kEncodingObjectObjectIntPointPointer, object,
                                                       value, point, pointer);
}

} // namespace Kit
} // namespace Platform
