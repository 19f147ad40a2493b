#pragma once
// Pointer holders with an int ownership flag.
//
// A holder with flag 1 deletes the object it holds when it is destroyed, reset or given
// another pointer; with any other flag the object is left to whoever else owns it. A null
// pointer is never deleted. Destroyed or reset holders are left empty: null pointer, flag 1.
//
// IVoid is the untyped face of a holder: containers that keep holders of unrelated
// interfaces (dynamic objects) delete them through it and read the held pointer untyped.
//
// Threads: nothing is locked; an object is used by one thread at a time, and separate objects may
// live on separate threads.

#include "Zephal/Core/Destroy.h"

#include <utility>

namespace Zephal
{
namespace Core
{

class IVoid : public virtual IDestroy
{
public:
    ~IVoid() override {}

    // The held pointer, as the held type's pointer converted to void*: a caller converts it
    // back to exactly that type (static_cast), never to another base.
    virtual void* GetVoid() const = 0;
};

template <class T> class TOwnership : public IVoid
{
public:
    typedef T ObjectType;

    TOwnership() : m_Object(nullptr), m_Ownership(0) {}
    TOwnership(T* object, int ownership) : m_Object(object), m_Ownership(ownership) {}

    // Copying a plain holder would give two owners of one object: only moves are allowed.
    // The clone variant below copies by cloning.
    TOwnership(const TOwnership&) = delete;
    TOwnership& operator=(const TOwnership&) = delete;

    TOwnership(TOwnership&& other) noexcept
        : m_Object(other.m_Object), m_Ownership(other.m_Ownership)
    {
        other.m_Object = nullptr;
        other.m_Ownership = 1;
    }

    TOwnership& operator=(TOwnership&& other) noexcept
    {
        if (this != &other)
        {
            T* object = other.m_Object;
            int ownership = other.m_Ownership;
            other.m_Object = nullptr;
            other.m_Ownership = 1;
            Set(object, ownership);
        }
        return *this;
    }

    ~TOwnership() override { Reset(); }

    void* GetVoid() const override { return const_cast<void*>(static_cast<const void*>(m_Object)); }

    virtual const T* Get() const { return m_Object; }
    virtual T* Get() { return m_Object; }

    int GetOwnership() const { return m_Ownership; }
    void SetOwnership(int ownership) { m_Ownership = ownership; }

    // Holds another object. The old one is deleted when it was owned, unless it is the very
    // object given (then only the flag changes).
    void Set(T* object, int ownership)
    {
        T* old = m_Object;
        int oldOwnership = m_Ownership;
        m_Object = object;
        m_Ownership = ownership;
        if (old != nullptr && old != object && oldOwnership == 1)
            delete old;
    }

    // Deletes the held object when owned; the holder is left empty (null, flag 1).
    void Reset() { Set(nullptr, 1); }

    // Gives the object away without deleting it; the holder is left empty (null, flag 1).
    T* Release()
    {
        T* object = m_Object;
        m_Object = nullptr;
        m_Ownership = 1;
        return object;
    }

protected:
    T* m_Object;
    int m_Ownership;
};

// The holder that copies its object by cloning it (T::Clone, which returns a new object or
// null), so that every copy owns an object of its own.
template <class T> class TOwnershipWithClone : public TOwnership<T>
{
public:
    TOwnershipWithClone() {}
    TOwnershipWithClone(T* object, int ownership) : TOwnership<T>(object, ownership) {}

    TOwnershipWithClone(const TOwnershipWithClone& other) : TOwnership<T>(CloneOf(other), 1) {}

    TOwnershipWithClone& operator=(const TOwnershipWithClone& other)
    {
        if (this != &other)
            this->Set(CloneOf(other), 1);
        return *this;
    }

    TOwnershipWithClone(TOwnershipWithClone&& other) noexcept : TOwnership<T>(std::move(other)) {}

    TOwnershipWithClone& operator=(TOwnershipWithClone&& other) noexcept
    {
        TOwnership<T>::operator=(std::move(other));
        return *this;
    }

    ~TOwnershipWithClone() override {}

    // Holds a clone of the object (owned); the object itself stays the caller's.
    void SetClone(const T* object) { this->Set(object != nullptr ? object->Clone() : nullptr, 1); }

private:
    static T* CloneOf(const TOwnershipWithClone& other)
    {
        const T* object = other.m_Object;
        return object != nullptr ? object->Clone() : nullptr;
    }
};

} // namespace Core
} // namespace Zephal
