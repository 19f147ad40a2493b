#pragma once
// The smallest owning interface: an object that can be deleted through it. Owners that know
// nothing else of the objects they keep alive hold them as IDestroy pointers.
//
// Threads: an interface; each implementation states its own.

namespace Zephal
{
namespace Core
{

class IDestroy
{
public:
    virtual ~IDestroy() {}
};

} // namespace Core
} // namespace Zephal
