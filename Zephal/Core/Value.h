#pragma once
// Observable values: a value with an event notified after it changes.
//
// TValue<T, EventProvider> stores the value and notifies only on an effective change. The event
// provider class is a template argument: CEventProvider, or a thread-safe provider where
// listeners are added from several threads (the stored value itself takes no lock).
// Specialisations:
// - floating-point holders treat a NaN argument as no change, so a NaN is never stored;
// - TValue<char const*> owns a copy of its text (null allowed);
// - TValue<T const&> (function objects) owns a copy made through TValueCopier<T> (by default
//   the object's Clone) and notifies on every SetValue, since such objects cannot be compared.
//
// Threads: the stored value takes no lock: it is set and read on one thread at a time; the provider
// decides on which threads listeners may be added.

#include "Zephal/Core/EventProvider.h"

#include <cmath>
#include <cstring>
#include <type_traits>

namespace Zephal
{
namespace Core
{

template <class T> class TIConstValue : public virtual IValueChangedEventProvider
{
public:
    virtual T GetValue() const = 0;
};

template <class T> class TIValue : public virtual TIConstValue<T>
{
public:
    virtual void SetValue(T value) = 0;
};

namespace Detail
{

template <class T, bool IsFloat = std::is_floating_point<T>::value> struct TValueChange
{
    static bool IsChange(T const& stored, T const& value) { return !(stored == value); }
    static T Sanitize(T const& value) { return value; }
};

// Equal values and a NaN argument both count as no change.
template <class T> struct TValueChange<T, true>
{
    static bool IsChange(T stored, T value) { return !std::isnan(value) && stored != value; }
    static T Sanitize(T value) { return std::isnan(value) ? T() : value; }
};

} // namespace Detail

template <class T, class EventProvider = CEventProvider> class TValue : public virtual TIValue<T>
{
public:
    TValue() : m_Value() {}
    // A NaN initial value of a floating-point holder is stored as 0.
    explicit TValue(T const& initial) : m_Value(Detail::TValueChange<T>::Sanitize(initial)) {}

    IEventProvider& GetValueChangedEvent() override { return m_ValueChangedEvent; }
    T GetValue() const override { return m_Value; }

    void SetValue(T value) override
    {
        if (!Detail::TValueChange<T>::IsChange(m_Value, value))
        {
            return;
        }
        m_Value = value;
        m_ValueChangedEvent.Notify();
    }

private:
    T m_Value;
    EventProvider m_ValueChangedEvent;
};

// The text holder owns a NUL-terminated copy of its text.
template <class EventProvider>
class TValue<char const*, EventProvider> : public virtual TIValue<char const*>
{
public:
    explicit TValue(char const* initial = nullptr) : m_Value(Copy(initial)) {}
    TValue(TValue const& other) : TIValue<char const*>(), m_Value(Copy(other.m_Value)) {}
    // Takes the other text without notifying; keeps this holder's own listeners.
    TValue& operator=(TValue const& other)
    {
        if (this != &other)
        {
            char* copy = Copy(other.m_Value);
            delete[] m_Value;
            m_Value = copy;
        }
        return *this;
    }
    ~TValue() override { delete[] m_Value; }

    IEventProvider& GetValueChangedEvent() override { return m_ValueChangedEvent; }
    // The held text (null when none); valid until the next effective SetValue.
    char const* GetValue() const override { return m_Value; }

    void SetValue(char const* value) override
    {
        if (value == m_Value ||
            (value != nullptr && m_Value != nullptr && std::strcmp(value, m_Value) == 0))
        {
            return;
        }
        // Copy first: the argument may point into the held text.
        char* copy = Copy(value);
        delete[] m_Value;
        m_Value = copy;
        m_ValueChangedEvent.Notify();
    }

private:
    static char* Copy(char const* text)
    {
        if (text == nullptr)
        {
            return nullptr;
        }
        size_t const size = std::strlen(text) + 1;
        char* copy = new char[size];
        std::memcpy(copy, text, size);
        return copy;
    }

    char* m_Value;
    EventProvider m_ValueChangedEvent;
};

// How a holder of T const& takes its own copy of an object: by default the object's Clone,
// which answers a new heap object (null when the copy fails) that the holder deletes.
template <class T> struct TValueCopier
{
    static T* Copy(T const& object) { return object.Clone(); }
};

// The holder of a polymorphic object (a function object) owns a copy of it. GetValue returns a
// reference that stays valid until the next SetValue or the holder's destruction.
template <class T, class EventProvider>
class TValue<T const&, EventProvider> : public virtual TIValue<T const&>
{
public:
    // The initial copy must succeed: GetValue needs an object to refer to.
    explicit TValue(T const& initial) : m_Value(TValueCopier<T>::Copy(initial)) {}
    TValue(TValue const& other)
        : TIValue<T const&>(), m_Value(TValueCopier<T>::Copy(*other.m_Value))
    {
    }
    TValue& operator=(TValue const&) = delete;
    ~TValue() override { delete m_Value; }

    IEventProvider& GetValueChangedEvent() override { return m_ValueChangedEvent; }
    T const& GetValue() const override { return *m_Value; }

    // Stores a copy and notifies, every time; a copy that fails leaves the old object in place
    // and notifies nothing. Copying first makes setting the held object itself safe.
    void SetValue(T const& value) override
    {
        T* copy = TValueCopier<T>::Copy(value);
        if (copy == nullptr)
        {
            return;
        }
        delete m_Value;
        m_Value = copy;
        m_ValueChangedEvent.Notify();
    }

    // True when the holder holds an object (false only when the initial copy failed).
    bool HasValue() const { return m_Value != nullptr; }

private:
    T* m_Value;
    EventProvider m_ValueChangedEvent;
};

} // namespace Core
} // namespace Zephal
