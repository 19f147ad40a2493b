#pragma once
// Value holders that hand out copies. Where a value crosses threads, readers never get a
// reference to the holder's own object: each GetValue answers a new copy that the caller owns
// (a Clone of a function object, deleted with delete; a new[] copy of a text, freed with
// delete[], or null). SetValue stores a copy of its argument, which stays the caller's.
//
// Value types: polymorphic objects by const reference (Math::IFunction const&,
// Math::IBinaryFunction const&) and texts (char const*).
//
// A holder that stores an object again keeps its stored object when that object can take the new
// value in place (TIAssignable): publishing a curve of the same class and size then allocates
// nothing, which the audio thread relies on, and finds the object's assignable side without a
// cast (the holder looks it up when it makes a copy). Readers still get new copies.
//
// Threads: as above: a holder that hands copies across threads is guarded by its owner's lock; the
// others are used by one thread at a time.

#include <cstring>

#include "Zephal/Core/EventProvider.h"

namespace Zephal
{
namespace Core
{

// An object that can take the value of another of the same concrete class in place. Objects
// whose copies own buffers implement it so that a copy kept by a holder is refreshed without a
// new allocation while the sizes stay the same.
template <class T> class TIAssignable
{
public:
    virtual ~TIAssignable() {}
    // Takes source's value when source is of this object's own concrete class and answers true;
    // answers false and changes nothing otherwise.
    virtual bool AssignFrom(T const& source) = 0;
};

// How a value type is stored, copied and handed out.
template <class T> struct TValueFactoryTraits;

// Objects behind a const reference: stored and handed out as owned pointers made by Clone.
template <class T> struct TValueFactoryTraits<T const&>
{
    typedef T* Stored;
    typedef T* Result;
    typedef TIAssignable<T> Assignable;

    static Stored Copy(T const& value) { return value.Clone(); }
    static Result CopyStored(Stored stored)
    {
        return stored != nullptr ? stored->Clone() : nullptr;
    }
    static void Free(Stored stored) { delete stored; }
    // The stored object's side that takes values in place (see TIAssignable), or null. A cast
    // across the class's bases: a holder looks it up once per object it keeps, not per store.
    static Assignable* AssignableOf(Stored stored)
    {
        return stored != nullptr ? dynamic_cast<Assignable*>(stored) : nullptr;
    }
    // Copies value into the stored object when it can take it in place (see TIAssignable).
    static bool CopyInto(Stored stored, T const& value)
    {
        Assignable* target = AssignableOf(stored);
        return target != nullptr && target->AssignFrom(value);
    }
    // Copies the stored object into a copy handed out before, in place (see TIAssignable).
    static bool CopyStoredInto(Stored stored, Result target)
    {
        return stored != nullptr && CopyInto(target, *stored);
    }
};

// Texts: stored and handed out as new[] copies; null stays null.
template <> struct TValueFactoryTraits<char const*>
{
    typedef char* Stored;
    typedef char* Result;
    // Texts are copied whole: nothing takes them in place.
    typedef void Assignable;
    static Assignable* AssignableOf(Stored) { return nullptr; }

    static Stored Copy(char const* value)
    {
        if (value == nullptr)
            return nullptr;
        size_t const size = std::strlen(value) + 1;
        char* copy = new char[size];
        std::memcpy(copy, value, size);
        return copy;
    }
    static Result CopyStored(Stored stored) { return Copy(stored); }
    static void Free(Stored stored) { delete[] stored; }
    // Texts are always handed out as new arrays.
    static bool CopyStoredInto(Stored, Result) { return false; }
    // Two nulls are equal; a null and a text are not.
    static bool Equals(char const* a, char const* b)
    {
        return a == b || (a != nullptr && b != nullptr && std::strcmp(a, b) == 0);
    }
};

// A read-only value source that hands out copies.
template <class T> class TIConstValueFactory : public virtual IValueChangedEventProvider
{
public:
    typedef T ValueType;
    typedef typename TValueFactoryTraits<T>::Result Result;

    // A new copy of the value, owned by the caller.
    virtual Result GetValue() const = 0;
    // Copies the value into a copy this source handed out before (target stays the caller's),
    // in place, when the source and the copy allow it (objects of the same class that take
    // values in place); false when it did not, target then unchanged: take a new copy.
    virtual bool GetValueInto(Result target) const
    {
        (void)target;
        return false;
    }
};

template <class T> class TIValueFactory : public virtual TIConstValueFactory<T>
{
public:
    // Stores a copy; the argument stays the caller's.
    virtual void SetValue(T value) = 0;
};

// The holder behind the interfaces: owns one stored copy, empty (null) until the first store.
// Functions: every SetValue stores a new clone and notifies. Texts: an equal text changes
// nothing and notifies nothing. The holder takes no lock: its owner guards it.
template <class T, class EventProvider = CEventProvider>
class TValueFactory : public virtual TIValueFactory<T>
{
    typedef TValueFactoryTraits<T> Traits;

public:
    typedef typename Traits::Stored Stored;
    typedef typename Traits::Result Result;

    TValueFactory() : m_Stored(nullptr), m_Assignable(nullptr) {}
    // A copy holds a copy of the other's value and no listeners.
    TValueFactory(TValueFactory const& other)
        : IValueChangedEventProvider(), TIConstValueFactory<T>(), TIValueFactory<T>(),
          m_Stored(Traits::CopyStored(other.m_Stored)), m_Assignable(Traits::AssignableOf(m_Stored))
    {
    }
    // Takes a copy of the other's value without notifying; keeps this holder's listeners.
    TValueFactory& operator=(TValueFactory const& other)
    {
        if (this != &other)
            Keep(Traits::CopyStored(other.m_Stored));
        return *this;
    }
    ~TValueFactory() override
    {
        Traits::Free(m_Stored);
        m_Stored = nullptr;
        m_Assignable = nullptr;
    }

    IEventProvider& GetValueChangedEvent() override { return m_ValueChangedEvent; }

    // A new copy of the stored value (null while the holder is empty or holds a null text).
    Result GetValue() const override { return Traits::CopyStored(m_Stored); }

    void SetValue(T value) override
    {
        if (Store(value))
            m_ValueChangedEvent.Notify();
    }

    // Stores a copy without notifying; answers whether the stored value changed (always for
    // objects, whose copies cannot be compared; for texts only when the text differs).
    bool Store(T value) { return StoreImpl(value); }

    // The stored object itself (null when empty); valid until the next store.
    Stored GetStored() const { return m_Stored; }
    bool IsEmpty() const { return m_Stored == nullptr; }

private:
    // Replaces the stored object by a copy made before (the old one may be what it was made
    // from) and looks up the new one's assignable side.
    void Keep(Stored copy)
    {
        Traits::Free(m_Stored);
        m_Stored = copy;
        m_Assignable = Traits::AssignableOf(copy);
    }
    template <class V> bool StoreImpl(V const& value)
    {
        // Storing the stored object itself changes nothing, but still counts as a store.
        if (m_Stored == &value)
            return true;
        if (m_Assignable != nullptr && m_Assignable->AssignFrom(value))
            return true;
        // Copy first: the argument may be part of the stored object.
        Stored copy = Traits::Copy(value);
        if (copy == nullptr)
            return false;
        Keep(copy);
        return true;
    }
    bool StoreImpl(char const* value)
    {
        if (Traits::Equals(value, m_Stored))
            return false;
        Keep(Traits::Copy(value));
        return true;
    }

    Stored m_Stored;
    // The stored object's side that takes values in place (null: none, or no object).
    typename Traits::Assignable* m_Assignable;
    EventProvider m_ValueChangedEvent;
};

} // namespace Core
} // namespace Zephal
