#pragma once
// The edit gesture: a begin and an end that bracket a run of changes made by one user action,
// so that listeners can treat the changes as one edit. Gestures do not nest and are not
// counted: begin while capturing and end while not capturing do nothing, so each event fires
// on a transition only. The flag changes before its event is notified.
//
// Threads: an interface; each implementation states its own.

#include "Zephal/Core/EventProvider.h"

namespace Zephal
{
namespace Core
{

class IConstCapture
{
public:
    virtual IEventProvider& GetBeginCaptureEvent() = 0;
    virtual IEventProvider& GetEndCaptureEvent() = 0;
    virtual bool IsCaptured() const = 0;
    virtual ~IConstCapture() {}
};

class ICapture : public virtual IConstCapture
{
public:
    virtual void BeginCapture() = 0;
    virtual void EndCapture() = 0;
};

} // namespace Core
} // namespace Zephal
