#pragma once
// CCapture: a stand-alone edit gesture. Widgets and viewers embed one to give themselves an
// ICapture face. Begin and end act on transitions only (no nesting, no counter), and the flag
// changes before its event is notified, so begin listeners read IsCaptured true and end
// listeners read it false.
//
// Threads: nothing is locked; an object and the objects linked to it are used from one thread at a
// time (the UI thread for the skin's model), and its events notify synchronously on the thread that
// changed the value. The cross-thread proxies (CaptureValueMTProxy.h, ObjectMTProxy.h) carry values
// between threads.

#include "Zephal/Core/CaptureInterface.h"
#include "Zephal/Core/EventProvider.h"

namespace Zephal
{
namespace Core
{

class CCapture : public virtual ICapture
{
public:
    CCapture();
    // A gesture belongs to the object that runs it: copies would share neither the listeners
    // nor the meaning of the flag.
    CCapture(const CCapture&) = delete;
    CCapture& operator=(const CCapture&) = delete;
    ~CCapture() override;

    IEventProvider& GetBeginCaptureEvent() override;
    IEventProvider& GetEndCaptureEvent() override;
    bool IsCaptured() const override;

    void BeginCapture() override;
    void EndCapture() override;

private:
    CEventProvider m_BeginCaptureEvent;
    CEventProvider m_EndCaptureEvent;
    bool m_Captured;
};

} // namespace Core
} // namespace Zephal
