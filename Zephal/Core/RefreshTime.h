#pragma once
// Threads: an interface; each implementation states its own.

namespace Zephal
{
namespace Core
{

// The period, in milliseconds, of an object driven by a timer.
class IRefreshTime
{
public:
    virtual void SetRefreshTime(int milliseconds) = 0;
    virtual int GetRefreshTime() const = 0;
    virtual ~IRefreshTime() {}
};

} // namespace Core
} // namespace Zephal
