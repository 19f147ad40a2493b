#pragma once
// Value holders that hand out copies. Where a value crosses threads, readers never get a
// reference to the holder's own object: each GetValue answers a new copy that the caller owns
// (a Clone of a function object, deleted with delete; a new[] copy of a text, freed with
// delete[], or null). SetValue stores a copy of its argument, which stays the caller's.
//
// Value types: polymorphic objects by const reference (Math::IFunction const&,
// Math::IBinaryFunction const&) and texts (char const*).

#include <cstring>

#include "Zephal/Core/EventProvider.h"

namespace Zephal
{
namespace Core
{

// How a value type is stored, copied and handed out.
template <class T> struct TValueFactoryTraits;

// Objects behind a const reference: stored and handed out as owned pointers made by Clone.
template <class T> struct TValueFactoryTraits<T const&>
{
    typedef T* Stored;
    typedef T* Result;

    static Stored Copy(T const& value) { return value.Clone(); }
    static Result CopyStored(Stored stored)
    {
        return stored != nullptr ? stored->Clone() : nullptr;
    }
    static void Free(Stored stored) { delete stored; }
};

// Texts: stored and handed out as new[] copies; null stays null.
template <> struct TValueFactoryTraits<char const*>
{
    typedef char* Stored;
    typedef char* Result;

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

    TValueFactory() : m_Stored(nullptr) {}
    // A copy holds a copy of the other's value and no listeners.
    TValueFactory(TValueFactory const& other)
        : IValueChangedEventProvider(), TIConstValueFactory<T>(), TIValueFactory<T>(),
          m_Stored(Traits::CopyStored(other.m_Stored))
    {
    }
    // Takes a copy of the other's value without notifying; keeps this holder's listeners.
    TValueFactory& operator=(TValueFactory const& other)
    {
        if (this != &other)
        {
            Stored copy = Traits::CopyStored(other.m_Stored);
            Traits::Free(m_Stored);
            m_Stored = copy;
        }
        return *this;
    }
    ~TValueFactory() override
    {
        Traits::Free(m_Stored);
        m_Stored = nullptr;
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
    template <class V> bool StoreImpl(V const& value)
    {
        // Copy first: the argument may be the stored object itself.
        Stored copy = Traits::Copy(value);
        if (copy == nullptr)
            return false;
        Traits::Free(m_Stored);
        m_Stored = copy;
        return true;
    }
    bool StoreImpl(char const* value)
    {
        if (Traits::Equals(value, m_Stored))
            return false;
        Stored copy = Traits::Copy(value);
        Traits::Free(m_Stored);
        m_Stored = copy;
        return true;
    }

    Stored m_Stored;
    EventProvider m_ValueChangedEvent;
};

} // namespace Core
} // namespace Zephal
