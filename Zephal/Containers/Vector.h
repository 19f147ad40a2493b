#pragma once
// Counted, indexed sequences over an item interface. Objects expose their lists through these
// rather than through concrete containers. An index is valid from 0 to count - 1; the
// implementations do not test it.
//
// Threads: nothing is locked; an object is used by one thread at a time, and separate objects may
// live on separate threads.

namespace Zephal
{
namespace Containers
{

class IConstCount
{
public:
    virtual int GetCount() const = 0;
    virtual ~IConstCount() {}
};

class ICount : public virtual IConstCount
{
public:
    virtual void SetCount(int count) = 0;
};

template <class I> class IConstVector : public virtual IConstCount
{
public:
    typedef I ItemInterface;

    virtual const I* Get(int index) const = 0;
};

template <class I> class IVector : public virtual IConstVector<I>
{
public:
    using IConstVector<I>::Get;
    virtual I* Get(int index) = 0;
};

} // namespace Containers
} // namespace Zephal
