#pragma once
// Holders of one object by value, meant as the first base of a class: the held object is
// built before the rest of the deriving class and destroyed after it, so the deriving class
// can hand its other bases a pointer or reference to it in its constructor. The int
// parameter only tells apart two holders of the same type in one class.
//
// Threads: nothing is locked; an object is used by one thread at a time, and separate objects may
// live on separate threads.

#include <utility>

namespace Zephal
{
namespace Core
{

// Holds a T built from whatever the deriving class passes (nothing: default construction).
template <class T, int Tag = 0> class THolder
{
public:
    template <class... Args> explicit THolder(Args&&... args) : m_Held(std::forward<Args>(args)...)
    {
    }

    THolder(THolder&) = delete;
    THolder(const THolder&) = delete;
    THolder& operator=(const THolder&) = delete;

    T& GetHeld() { return m_Held; }
    const T& GetHeld() const { return m_Held; }

protected:
    T m_Held;
};

// Holds a T built from the argument the deriving class passes to the holder's constructor,
// and hands it out by reference.
template <class T, int Tag = 0> class TRefHolder
{
public:
    template <class A, class... Args>
    explicit TRefHolder(A&& arg, Args&&... args)
        : m_Held(std::forward<A>(arg), std::forward<Args>(args)...)
    {
    }

    TRefHolder(TRefHolder&) = delete;
    TRefHolder(const TRefHolder&) = delete;
    TRefHolder& operator=(const TRefHolder&) = delete;

    T& GetHeld() { return m_Held; }
    const T& GetHeld() const { return m_Held; }

protected:
    T m_Held;
};

} // namespace Core
} // namespace Zephal
