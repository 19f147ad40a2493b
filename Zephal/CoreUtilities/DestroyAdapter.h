#pragma once
// An IDestroy that owns one object of a known class: owners that keep only IDestroy pointers
// take objects of any class into their keeping through it.
//
// Threads: nothing is locked; an object is used by one thread at a time, and separate objects may
// live on separate threads.

#include "Zephal/Core/Destroy.h"

namespace Zephal
{
namespace CoreUtilities
{

template <class T> class TDestroyAdapter : public Zephal::Core::IDestroy
{
public:
    // The adapter owns the object from now on (null is allowed and stays null).
    explicit TDestroyAdapter(T* object) : m_Object(object) {}

    TDestroyAdapter(const TDestroyAdapter&) = delete;
    TDestroyAdapter& operator=(const TDestroyAdapter&) = delete;

    ~TDestroyAdapter() override { delete m_Object; }

    T* Get() const { return m_Object; }

private:
    T* const m_Object;
};

} // namespace CoreUtilities
} // namespace Zephal
