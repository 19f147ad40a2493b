#pragma once
// Threads: listeners run on the UI thread.

namespace Zephal
{
namespace System
{

// Called when the host or the message loop has nothing else to do.
class IIdleListener
{
public:
    virtual void OnIdle() = 0;
    virtual ~IIdleListener() {}
};

} // namespace System
} // namespace Zephal
