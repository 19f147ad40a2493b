#pragma once
// TConstVectorAdapter and TVectorAdapter: a window onto another vector, items first index to
// first index + count - 1 (count -1: up to the source's current count), each item shown through
// an interface its source item converts to (identity by default). The editor hands the MIDI
// Input settings pane the plug-in's parameter vector through one (first index 0, count -1).
//
// Item access has no bounds check: callers stay below GetCount.
//
// Ownership: the sources are not owned and must outlive the adapter.
//
// Threads: those of the source; nothing is locked.

#include "Zephal/Containers/Vector.h"

namespace Zephal
{
namespace Containers
{

template <class S, class I> class TConstVectorAdapter : public virtual IConstVector<I>
{
public:
    explicit TConstVectorAdapter(const IConstVector<S>* source, int first = 0, int count = -1)
        : m_ConstSource(source), m_First(first), m_Count(count)
    {
    }

    int GetCount() const override
    {
        if (m_Count != -1)
            return m_Count;
        const int available = m_ConstSource ? m_ConstSource->GetCount() - m_First : 0;
        return available > 0 ? available : 0;
    }
    const I* Get(int index) const override { return m_ConstSource->Get(m_First + index); }

protected:
    const IConstVector<S>* m_ConstSource;
    int m_First;
    int m_Count;
};

template <class S, class I>
class TVectorAdapter : public TConstVectorAdapter<S, I>, public virtual IVector<I>
{
public:
    explicit TVectorAdapter(IVector<S>* source, int first = 0, int count = -1)
        : TConstVectorAdapter<S, I>(source, first, count), m_Source(source)
    {
    }

    int GetCount() const override { return TConstVectorAdapter<S, I>::GetCount(); }
    const I* Get(int index) const override { return TConstVectorAdapter<S, I>::Get(index); }
    I* Get(int index) override { return m_Source->Get(this->m_First + index); }

private:
    IVector<S>* m_Source;
};

} // namespace Containers
} // namespace Zephal
