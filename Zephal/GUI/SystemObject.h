#pragma once
// ISystemObject: an object backed by a native object (a native view or window), which exists
// only between its creation by the native layer and DestroySystemObject.
//
// Contract:
// - IsCreated is the only test of whether the native object exists.
// - GetSystemEvents is notified when the native object is destroyed.
// - GetClientRect is the drawable area in the object's own coordinates.
// - The timer provider runs its timers on the object's UI thread; the thread invoker hands
//   commands from other threads to that thread. Both belong to the object.
//
// Threads: the UI thread of the object, except the thread invoker's own operations.

#include "Zephal/Core/2DRectangle.h"
#include "Zephal/Core/EventProvider.h"
#include "Zephal/System/ThreadInvoker.h"
#include "Zephal/System/TimerProvider.h"

namespace Zephal
{
namespace GUI
{

class ISystemObject
{
public:
    virtual void DestroySystemObject() = 0;
    virtual Core::IEventProvider& GetSystemEvents() = 0;
    virtual bool IsCreated() const = 0;
    virtual Core::C2DSize GetClientSize() const = 0;
    virtual Core::C2DRectangle GetClientRect() const = 0;
    virtual System::ITimerProvider& GetTimerProvider() = 0;
    virtual System::IThreadInvoker& GetThreadInvoker() = 0;
    virtual ~ISystemObject() {}
};

} // namespace GUI
} // namespace Zephal
