#pragma once
// The reverse flag of a mapping between values or positions (links, connections, viewers):
// when set, the low end of one side meets the high end of the other.
//
// Threads: nothing is locked; an object and the objects linked to it are used from one thread at a
// time (the UI thread for the skin's model), and its events notify synchronously on the thread that
// changed the value. The cross-thread proxies (CaptureValueMTProxy.h, ObjectMTProxy.h) carry values
// between threads.

#include "Zephal/Core/EventProvider.h"

namespace Zephal
{
namespace DataModel
{

class IReverse
{
public:
    // Notifies the reverse-changed event when the flag changes.
    virtual void SetReverse(bool reverse) = 0;
    virtual bool IsReverse() const = 0;
    virtual Core::IEventProvider& GetReverseChangedEvent() = 0;
    virtual ~IReverse() {}
};

} // namespace DataModel
} // namespace Zephal
