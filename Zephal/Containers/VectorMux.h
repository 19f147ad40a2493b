#pragma once
// Two vectors of the same item interface shown as one: the first part's items, then the
// second's. The mux owns neither part; the parts must outlive it (or be replaced first).
// Counts are asked of the parts on every call, so the mux follows them as they grow or
// shrink. A missing (null) part counts as empty.
//
// Threads: nothing is locked; an object is used by one thread at a time, and separate objects may
// live on separate threads.

#include "Zephal/Containers/Vector.h"

namespace Zephal
{
namespace Containers
{

template <class I, class V = IConstVector<I>> class TConstVectorMux : public virtual IConstVector<I>
{
public:
    TConstVectorMux(const V* first, const V* second) : m_First(first), m_Second(second) {}

    int GetCount() const override { return CountOf(m_First) + CountOf(m_Second); }

    const I* Get(int index) const override
    {
        int firstCount = CountOf(m_First);
        if (index < firstCount)
            return AsConst(m_First)->Get(index);
        return AsConst(m_Second)->Get(index - firstCount);
    }

    // The second part's items come first from now on.
    virtual void Swap()
    {
        const V* first = m_First;
        m_First = m_Second;
        m_Second = first;
    }

    void SetSources(const V* first, const V* second)
    {
        m_First = first;
        m_Second = second;
    }

    ~TConstVectorMux() override {}

protected:
    static int CountOf(const V* part) { return part != nullptr ? part->GetCount() : 0; }
    static const IConstVector<I>* AsConst(const V* part) { return part; }

    const V* m_First;
    const V* m_Second;
};

template <class I, class V = IVector<I>>
class TVectorMux : public TConstVectorMux<I, V>, public virtual IVector<I>
{
public:
    TVectorMux(V* first, V* second)
        : TConstVectorMux<I, V>(first, second), m_WritableFirst(first), m_WritableSecond(second)
    {
    }

    using TConstVectorMux<I, V>::Get;

    // Reaches the items through the parts' read-only Get, like the read-only form.
    I* Get(int index) override
    {
        return const_cast<I*>(static_cast<const TVectorMux*>(this)->Get(index));
    }

    void Swap() override
    {
        TConstVectorMux<I, V>::Swap();
        V* first = m_WritableFirst;
        m_WritableFirst = m_WritableSecond;
        m_WritableSecond = first;
    }

    void SetSources(V* first, V* second)
    {
        TConstVectorMux<I, V>::SetSources(first, second);
        m_WritableFirst = first;
        m_WritableSecond = second;
    }

    ~TVectorMux() override {}

private:
    V* m_WritableFirst;
    V* m_WritableSecond;
};

} // namespace Containers
} // namespace Zephal
