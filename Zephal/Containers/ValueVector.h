#pragma once
// Counted, indexed sequences of values: Get returns the item itself (a number, a C string,
// or a reference to an object such as a function) rather than a pointer to an item.
//
// Threads: nothing is locked; an object is used by one thread at a time, and separate objects may
// live on separate threads.

#include "Zephal/Containers/Vector.h"

#include <vector>

namespace Zephal
{
namespace Containers
{

template <class T> class IConstValueVector : public virtual IConstCount
{
public:
    typedef T ValueType;

    virtual T Get(int index) const = 0;
};

template <class T> class IValueVector : public virtual IConstValueVector<T>
{
public:
    virtual void SetValue(int index, T value) = 0;
};

// A fixed number of pointers to objects shown as a vector of references to them. Its owner
// sets the pointers (all null at construction, and every one must be set before it is read);
// the vector never deletes what they point at. SetValue points an entry at the given object.
template <class X> class TPointersValueVector : public IValueVector<X const&>
{
public:
    explicit TPointersValueVector(int count = 0) : m_Pointers(count > 0 ? count : 0, nullptr) {}

    int GetCount() const override { return static_cast<int>(m_Pointers.size()); }
    X const& Get(int index) const override { return *m_Pointers[index]; }
    void SetValue(int index, X const& value) override { m_Pointers[index] = &value; }

    void SetPointer(int index, X const* object) { m_Pointers[index] = object; }
    X const* GetPointer(int index) const { return m_Pointers[index]; }

    // Changes the number of entries; kept entries stay, new ones are null.
    void SetCount(int count) { m_Pointers.resize(count > 0 ? count : 0, nullptr); }

private:
    std::vector<X const*> m_Pointers;
};

// Two value vectors shown as one: the first's values, then the second's. Neither is owned;
// a missing (null) part counts as empty.
template <class T> class TConstValueVectorMux : public IConstValueVector<T>
{
public:
    TConstValueVectorMux(const IConstValueVector<T>* first, const IConstValueVector<T>* second)
        : m_First(first), m_Second(second)
    {
    }

    int GetCount() const override { return CountOf(m_First) + CountOf(m_Second); }

    T Get(int index) const override
    {
        int firstCount = CountOf(m_First);
        if (index < firstCount)
            return m_First->Get(index);
        return m_Second->Get(index - firstCount);
    }

    void SetSources(const IConstValueVector<T>* first, const IConstValueVector<T>* second)
    {
        m_First = first;
        m_Second = second;
    }

    void Swap()
    {
        const IConstValueVector<T>* first = m_First;
        m_First = m_Second;
        m_Second = first;
    }

private:
    static int CountOf(const IConstValueVector<T>* part)
    {
        return part != nullptr ? part->GetCount() : 0;
    }

    const IConstValueVector<T>* m_First;
    const IConstValueVector<T>* m_Second;
};

} // namespace Containers
} // namespace Zephal
