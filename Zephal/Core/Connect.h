#pragma once
// Threads: an interface; each implementation states its own.

namespace Zephal
{
namespace Core
{

// Binds the implementing object to an object of type T; a later connection replaces the
// earlier one. What the implementer does with the object is its own business.
template <class T> class TIConnect
{
public:
    virtual void Connect(T& object) = 0;
    virtual ~TIConnect() {}
};

} // namespace Core
} // namespace Zephal
