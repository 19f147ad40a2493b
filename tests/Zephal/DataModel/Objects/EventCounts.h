#pragma once
// Counters of the events of a value object, shared by the value object tests: every gesture
// and value event, or only the value-changed event.
//
// Threads: the test's own thread only.

#include "Support/FunctionCommand.h"
#include "Zephal/Core/CaptureInterface.h"
#include "Zephal/Core/EventProvider.h"

namespace Zephal
{
namespace Testing
{

// Counts the begin, end and value-changed events of a value object for its lifetime.
struct CEventCounts
{
    template <class T> explicit CEventCounts(T& object) : gestures(object), valueEvents(object)
    {
        gestures.GetBeginCaptureEvent().AddListener(onBegin);
        gestures.GetEndCaptureEvent().AddListener(onEnd);
        valueEvents.GetValueChangedEvent().AddListener(onValue);
    }
    ~CEventCounts()
    {
        gestures.GetBeginCaptureEvent().RemoveListener(&onBegin);
        gestures.GetEndCaptureEvent().RemoveListener(&onEnd);
        valueEvents.GetValueChangedEvent().RemoveListener(&onValue);
    }

    Core::IConstCapture& gestures;
    Core::IValueChangedEventProvider& valueEvents;
    int begins = 0, ends = 0, values = 0;
    CFunctionCommand onBegin{[this] { ++begins; }};
    CFunctionCommand onEnd{[this] { ++ends; }};
    CFunctionCommand onValue{[this] { ++values; }};
};

// Counts the value-changed events of an object for its lifetime.
class CValueChangedCounter
{
public:
    explicit CValueChangedCounter(Core::IValueChangedEventProvider& object) : m_Object(object)
    {
        m_Object.GetValueChangedEvent().AddListener(command);
    }
    ~CValueChangedCounter() { m_Object.GetValueChangedEvent().RemoveListener(&command); }
    int GetCount() const { return command.GetCount(); }

    CCountingCommand command;

private:
    Core::IValueChangedEventProvider& m_Object;
};

} // namespace Testing
} // namespace Zephal
