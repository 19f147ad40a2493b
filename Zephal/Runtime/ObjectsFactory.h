#pragma once
// The runtime object registry: creates a framework object from its class identifier and the
// identifier of the interface through which the caller wants to see it (ClassIds.h).
//
// Every creatable class registers its factories while the static initialisers run:
//
//     // in the class's own .cpp, at namespace scope
//     static const Zephal::Runtime::TClassRegistration<CMyFunction, Math::IFunction>
//     s_registration; static const Zephal::Runtime::TClassRegistration<CDataBuffer> s_registration;
//     // class id only
//
// which registers (class id, class id) and, when an interface is given, (class id, interface
// id). The registry is created on first use, so no initialiser depends on another's order.
//
// A class names its identifier with a static GetClassId(); an interface names its identifier
// with a static GetInterfaceId(). Where a type cannot declare it, specialise TClassIdOf or
// TInterfaceIdOf for it instead.
//
// Threads: registration runs during static initialisation (one thread); afterwards the registry is
// only read, from any thread.

#include "Zephal/Runtime/StringKeyedTable.h"

#include <cstring>
#include <type_traits>

namespace Zephal
{
namespace Runtime
{

template <class T> struct TClassIdOf
{
    static const char* Get() { return T::GetClassId(); }
};

template <class I> struct TInterfaceIdOf
{
    static const char* Get() { return I::GetInterfaceId(); }
};

// A maker of new objects. Create answers an untyped pointer to a new object, already converted
// to the requested interface: the caller converts it back to exactly that interface
// (static_cast) and owns it. Null when the factory does not serve the two identifiers.
class IObjectFactory
{
public:
    virtual void* Create(const char* classId, const char* interfaceId) = 0;
    // The same as Create(id, id): the class that the identifier names, seen as itself.
    virtual void* Create(const char* id) = 0;
    virtual ~IObjectFactory() {}
};

// The factory of class T seen through interface I (I may be T itself). It builds a T with its
// default construction, only for T's class identifier and I's identifier (T's class identifier
// again when I is T); any other pair gives null without allocating.
template <class T, class I = T> class TObjectFactory : public virtual IObjectFactory
{
    static_assert(std::is_base_of<I, T>::value, "T must be seen through one of its interfaces");

public:
    void* Create(const char* classId, const char* interfaceId) override
    {
        if (!classId || !interfaceId)
            return nullptr;
        if (std::strcmp(classId, TClassIdOf<T>::Get()) != 0 ||
            std::strcmp(interfaceId, GetInterfaceId()) != 0)
            return nullptr;
        I* object = new T();
        return static_cast<void*>(object);
    }

    void* Create(const char* id) override { return Create(id, id); }

    // The identifier of the interface this factory creates for.
    static const char* GetInterfaceId()
    {
        if constexpr (std::is_same<T, I>::value)
            return TClassIdOf<T>::Get();
        else
            return TInterfaceIdOf<I>::Get();
    }

    // The one factory of the pair, created on first use and destroyed at exit.
    static TObjectFactory& Instance()
    {
        static TObjectFactory instance;
        return instance;
    }
};

// The process-wide registry: registry key (class id, "-", interface id) -> factory. The
// factories are not owned. Registrations happen during static initialisation; afterwards the
// table is only read, so any thread may create objects without a lock.
class CObjectsFactory : public virtual IObjectFactory
{
public:
    // The one registry, created empty on the first call (safe under concurrent first calls).
    static CObjectsFactory& GetInstance();

    // An empty registry of its own (tests); the program uses GetInstance.
    CObjectsFactory();
    ~CObjectsFactory() override;
    CObjectsFactory(const CObjectsFactory&) = delete;
    CObjectsFactory& operator=(const CObjectsFactory&) = delete;

    // Adds key -> factory. False when the key is already registered (the first factory stays)
    // or when there is no factory.
    bool Register(const char* classId, const char* interfaceId, IObjectFactory* factory);

    // The registered factory's answer for the two texts, passed through unchanged; null when
    // nothing is registered under the pair.
    void* Create(const char* classId, const char* interfaceId) override;
    void* Create(const char* id) override;

    bool IsRegistered(const char* classId, const char* interfaceId) const;
    // Number of keys and of buckets of the table.
    int GetCount() const;
    int GetBucketCount() const;

    // The registry key: classId, "-", interfaceId (a null text adds nothing).
    static Core::CCharString MakeKey(const char* classId, const char* interfaceId);

private:
    TStringKeyedTable<IObjectFactory*> m_Table;
};

// Registers with the process-wide registry; answers Register's result.
bool RegisterObjectFactory(const char* classId, const char* interfaceId, IObjectFactory* factory);

// A new object of the class, seen through the interface, from the process-wide registry; the
// caller converts the pointer to exactly that interface and owns the object. Null when nothing
// is registered under the pair.
void* CreateObject(const char* classId, const char* interfaceId);

// The same, typed: a new object of the class seen as I, or null.
template <class I> I* CreateObjectAs(const char* classId)
{
    return static_cast<I*>(CreateObject(classId, TInterfaceIdOf<I>::Get()));
}

// Registers T's factories once with the process-wide registry: under (T's class id, T's class
// id) and, when I is another type, under (T's class id, I's interface id). Later calls, from
// this unit or another, answer the first call's result without registering again. True when
// every registration was added.
template <class T, class I = T> bool RegisterClassFactories()
{
    static const bool registered = []()
    {
        const char* classId = TClassIdOf<T>::Get();
        bool added = RegisterObjectFactory(classId, classId, &TObjectFactory<T, T>::Instance());
        if constexpr (!std::is_same<T, I>::value)
        {
            if (!RegisterObjectFactory(classId, TInterfaceIdOf<I>::Get(),
                                       &TObjectFactory<T, I>::Instance()))
                added = false;
        }
        return added;
    }();
    return registered;
}

// A static object of this type in a class's unit registers the class at static initialisation.
template <class T, class I = T> class TClassRegistration
{
public:
    TClassRegistration() : m_Registered(RegisterClassFactories<T, I>()) {}
    bool IsRegistered() const { return m_Registered; }

private:
    bool m_Registered;
};

} // namespace Runtime
} // namespace Zephal
