#pragma once
// Collections of items of a concrete class C exposed through a vector interface V over the
// item interface I.
//
// TCollection owns a fixed number of heap items. TDynamicCollection holds its items by value
// in a growable vector (TDynamicVector with a step of 1, which keeps the first items across a
// reallocation, or TNCDynamicVector, which keeps none); its owner adds and removes items by
// resizing that vector (GetItems) and new items are default-constructed.
//
// What C must offer: a default constructor, assignment from C (copying item vectors),
// assignment from I (AssignFrom), a copy constructor (TCollection) and a destructor.
//
// Threads: nothing is locked; an object is used by one thread at a time, and separate objects may
// live on separate threads.

#include "Zephal/Containers/Vector.h"
#include "Zephal/Core/DynamicVector.h"

namespace Zephal
{
namespace CoreUtilities
{

// How TCollection makes a default item. Item classes whose default item is not their default
// construction specialise it.
template <class C> struct TCollectionDefaultItem
{
    static C* New() { return new C(); }
};

template <class C, class I, class V = Zephal::Containers::IVector<I>> class TCollection : public V
{
public:
    // count items, copy-constructed from source[0 .. count - 1] when a source array is given,
    // default items otherwise. A negative count gives an empty collection.
    explicit TCollection(int count, const C* source = nullptr)
        : m_Items(nullptr), m_Count(count > 0 ? count : 0)
    {
        m_Items = new C*[m_Count];
        for (int i = 0; i < m_Count; ++i)
            m_Items[i] = source != nullptr ? new C(source[i]) : TCollectionDefaultItem<C>::New();
    }

    TCollection(const TCollection&) = delete;
    TCollection& operator=(const TCollection&) = delete;

    ~TCollection() override
    {
        for (int i = 0; i < m_Count; ++i)
        {
            delete m_Items[i];
            m_Items[i] = nullptr;
        }
        delete[] m_Items;
        m_Items = nullptr;
        m_Count = 0;
    }

    // Replaces item index by a copy of value. The copy is made before the old item goes, so
    // value may be the item being replaced.
    void SetItem(int index, const C& value)
    {
        C* fresh = new C(value);
        delete m_Items[index];
        m_Items[index] = fresh;
    }

    int GetCount() const override { return m_Count; }
    const I* Get(int index) const override { return m_Items[index]; }
    I* Get(int index) override { return m_Items[index]; }

private:
    C** m_Items;
    int m_Count;
};

template <class C, class I, class V = Zephal::Containers::IVector<I>,
          class Vec = Zephal::Core::TDynamicVector<C, Zephal::Core::CStepGrowthStrategy,
                                                   Zephal::Core::TEqualOperatorCopier>>
class TDynamicCollection : public V
{
public:
    typedef Vec ItemVector;

    TDynamicCollection() : m_Items(1)
    {
        typedef Zephal::Core::TNCDynamicVector<typename Vec::ElementType,
                                               typename Vec::GrowthStrategy>
            NonCopying;
        m_Items.NonCopying::SetSize(0, true);
    }

    TDynamicCollection(const TDynamicCollection&) = delete;
    TDynamicCollection& operator=(const TDynamicCollection&) = delete;

    ~TDynamicCollection() override {}

    // Resizes to the source's count (keeping the first items, shrinking allowed) and assigns
    // every item from the source's item through C's assignment from I.
    void AssignFrom(const Zephal::Containers::IConstVector<I>& source)
    {
        if (&source == static_cast<const Zephal::Containers::IConstVector<I>*>(this))
            return;
        int count = source.GetCount();
        m_Items.SetSize(count, true);
        for (int i = 0; i < m_Items.GetSize(); ++i)
            m_Items[i] = *source.Get(i);
    }

    int GetCount() const override { return m_Items.GetSize(); }
    // The address of the item inside the vector: it changes when the vector reallocates.
    const I* Get(int index) const override { return &m_Items[index]; }
    I* Get(int index) override { return &m_Items[index]; }

    Vec& GetItems() { return m_Items; }
    const Vec& GetItems() const { return m_Items; }

protected:
    Vec m_Items;
};

} // namespace CoreUtilities
} // namespace Zephal
