#pragma once
// Threads: an interface; each implementation states its own.

namespace Zephal
{
namespace Core
{

// The implementing object stops listening to the objects it follows and forgets them.
class IDisconnect
{
public:
    virtual void Disconnect() = 0;
    virtual ~IDisconnect() {}
};

} // namespace Core
} // namespace Zephal
