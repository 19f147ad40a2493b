#pragma once
// A plain text value with an edit gesture and no description record: the text of a light
// text widget, of a tooltip, of a settings field. Unlike the string value objects it notifies
// on every write, also when the text is unchanged.
//
// Threads: nothing is locked; an object and the objects linked to it are used from one thread at a
// time (the UI thread for the skin's model), and its events notify synchronously on the thread that
// changed the value. The cross-thread proxies (CaptureValueMTProxy.h, ObjectMTProxy.h) carry values
// between threads.

#include "Zephal/Core/CharString.h"
#include "Zephal/Core/EventProvider.h"
#include "Zephal/DataModel/Objects/CaptureObject.h"

namespace Zephal
{
namespace DataModel
{

class CCaptureText : public virtual TICaptureValue<const char*>
{
public:
    // Copies text (null gives the empty text).
    explicit CCaptureText(const char* text = nullptr);
    // A value object is observed by identity: copies would not carry its listeners.
    CCaptureText(const CCaptureText&) = delete;
    CCaptureText& operator=(const CCaptureText&) = delete;
    ~CCaptureText() override;

    Zephal::Core::IEventProvider& GetValueChangedEvent() override;
    // Never null ("" when empty); valid until the next SetValue.
    const char* GetValue() const override;
    // Replaces the text (null empties it; text may point into the current text), then
    // notifies, every time.
    void SetValue(const char* text) override;

    Zephal::Core::IEventProvider& GetBeginCaptureEvent() override;
    Zephal::Core::IEventProvider& GetEndCaptureEvent() override;
    bool IsCaptured() const override;
    void BeginCapture() override;
    void EndCapture() override;

private:
    Zephal::Core::CCharString m_Text;
    Zephal::Core::CEventProvider m_ValueChangedEvent;
    Zephal::Core::CEventProvider m_BeginCaptureEvent;
    Zephal::Core::CEventProvider m_EndCaptureEvent;
    bool m_Captured;
};

} // namespace DataModel
} // namespace Zephal
