#pragma once
// Iterator interfaces of the framework and their implementations over standard containers.
//
// Every iterator starts in its reset state, which is "done" (no current element): callers
// call First before use. Next at the end stays at the end; Previous from the first element
// moves to the end (done). Get is only meaningful while not done. Iterators are handed out
// as new objects that the caller deletes through the interface; changing the container
// invalidates them as it invalidates the container's own iterators.
//
// Threads: nothing is locked; an object is used by one thread at a time, and separate objects may
// live on separate threads.

#include "Zephal/Core/Ownership.h"

#include <iterator>

namespace Zephal
{
namespace Containers
{

// Walks values (names of a table, C strings): Get returns the current element by value.
template <class T> class IConstValueIterator
{
public:
    virtual bool IsDone() const = 0;
    virtual void Reset() = 0;
    virtual void First() = 0;
    virtual void Next() = 0;
    virtual T Get() const = 0;
    virtual ~IConstValueIterator() {}
};

// Walks objects: Get returns the current object by reference.
template <class T> class IConstIterator
{
public:
    virtual bool IsDone() const = 0;
    virtual void Reset() = 0;
    virtual void First() = 0;
    virtual void Next() = 0;
    virtual const T& Get() const = 0;
    virtual ~IConstIterator() {}
};

template <class T> class IIterator : public virtual IConstIterator<T>
{
public:
    using IConstIterator<T>::Get;
    virtual T& Get() = 0;
};

template <class T> class TIConst2WaysIterator : public virtual IConstIterator<T>
{
public:
    virtual void Last() = 0;
    virtual void Previous() = 0;
};

template <class T>
class I2WaysIterator : public virtual IIterator<T>, public virtual TIConst2WaysIterator<T>
{
public:
    using IIterator<T>::Get;
};

// Converters from a container element to the object an iterator hands out.

// The element is a pointer to a holder (TOwnership); the iterator hands out the held object.
template <class T> struct TOwnershipToRefConverter
{
    template <class H> static T& Convert(H* holder) { return *holder->Get(); }
    template <class H> static const T& ConvertConst(const H* holder) { return *holder->Get(); }
};

// The element is a plain pointer to the object.
template <class T> struct TPointerToRefConverter
{
    static T& Convert(T* element) { return *element; }
    static const T& ConvertConst(const T* element) { return *element; }
};

// The element is the object itself.
template <class T> struct TIdentityConverter
{
    static T& Convert(T& element) { return element; }
    static const T& ConvertConst(const T& element) { return element; }
};

// Accessors from a container element to the value a value iterator hands out.

struct TStdValueAccess
{
    template <class E> static const E& Get(const E& element) { return element; }
};

// The key of a map entry.
struct TStdPairFirstValueAccess
{
    template <class E> static const typename E::first_type& Get(const E& element)
    {
        return element.first;
    }
};

// The mapped value of a map entry.
struct TStdPairSecondValueAccess
{
    template <class E> static const typename E::second_type& Get(const E& element)
    {
        return element.second;
    }
};

namespace Detail
{
// The position logic shared by the iterators over a standard container (bidirectional
// positions where Last and Previous are used).
template <class C, class It> class TStdPosition
{
public:
    explicit TStdPosition(C& container) : m_Container(&container), m_Current(container.end()) {}

    bool IsDone() const { return m_Current == It(m_Container->end()); }
    void Reset() { m_Current = m_Container->end(); }
    void First() { m_Current = m_Container->begin(); }
    void Next()
    {
        if (!IsDone())
            ++m_Current;
    }
    void Last()
    {
        It end = m_Container->end();
        m_Current = m_Container->begin() == end ? end : std::prev(end);
    }
    void Previous()
    {
        if (IsDone())
            return;
        if (m_Current == It(m_Container->begin()))
            m_Current = m_Container->end();
        else
            --m_Current;
    }
    It Current() const { return m_Current; }

private:
    C* m_Container;
    It m_Current;
};
} // namespace Detail

template <class T, class C, class Converter>
class TStdConstIterator : public virtual IConstIterator<T>
{
public:
    explicit TStdConstIterator(const C& container) : m_Position(container) {}

    bool IsDone() const override { return m_Position.IsDone(); }
    void Reset() override { m_Position.Reset(); }
    void First() override { m_Position.First(); }
    void Next() override { m_Position.Next(); }
    const T& Get() const override { return Converter::ConvertConst(*m_Position.Current()); }

protected:
    Detail::TStdPosition<const C, typename C::const_iterator> m_Position;
};

template <class T, class C, class Converter>
class TStdConst2WaysIterator : public TStdConstIterator<T, C, Converter>,
                               public virtual TIConst2WaysIterator<T>
{
public:
    explicit TStdConst2WaysIterator(const C& container)
        : TStdConstIterator<T, C, Converter>(container)
    {
    }

    void Last() override { this->m_Position.Last(); }
    void Previous() override { this->m_Position.Previous(); }
};

template <class T, class C, class Converter> class TStdIterator : public virtual IIterator<T>
{
public:
    explicit TStdIterator(C& container) : m_Position(container) {}

    bool IsDone() const override { return m_Position.IsDone(); }
    void Reset() override { m_Position.Reset(); }
    void First() override { m_Position.First(); }
    void Next() override { m_Position.Next(); }
    const T& Get() const override { return Converter::ConvertConst(*m_Position.Current()); }
    T& Get() override { return Converter::Convert(*m_Position.Current()); }

protected:
    Detail::TStdPosition<C, typename C::iterator> m_Position;
};

template <class T, class C, class Converter>
class TStd2WaysIterator : public TStdIterator<T, C, Converter>, public virtual I2WaysIterator<T>
{
public:
    explicit TStd2WaysIterator(C& container) : TStdIterator<T, C, Converter>(container) {}

    using TStdIterator<T, C, Converter>::Get;

    void Last() override { this->m_Position.Last(); }
    void Previous() override { this->m_Position.Previous(); }
};

// Value iterator over a standard container; Access picks the value out of an element.
template <class T, class C, class Access = TStdValueAccess>
class TStdConstValueIterator : public virtual IConstValueIterator<T>
{
public:
    explicit TStdConstValueIterator(const C& container) : m_Position(container) {}

    bool IsDone() const override { return m_Position.IsDone(); }
    void Reset() override { m_Position.Reset(); }
    void First() override { m_Position.First(); }
    void Next() override { m_Position.Next(); }
    T Get() const override { return Access::Get(*m_Position.Current()); }

protected:
    Detail::TStdPosition<const C, typename C::const_iterator> m_Position;
};

} // namespace Containers
} // namespace Zephal
