#pragma once
// Native call events: one platform method call (receiver, selector, arguments, result) packed
// into a short-lived object, so that a framework hook can read it and, when it wants the
// platform's own behaviour, run the superclass's implementation on the same receiver.
//
// INativeEvent (the opaque event of the portable records, WindowProc.h) is defined here:
// CallSuper(superclass), GetReceiver, GetSelector, GetNSEvent (the event argument, null when
// none), GetData (the call's rectangle or point, null when none).
//
// CallSuper(superclass) sends the stored selector to the receiver starting at superclass, with
// the stored arguments, when selector and superclass are set (and, for the NSEvent form, the
// event), and the superclass answers the selector; otherwise it does nothing and result fields
// keep their values (NO, nil). The send uses the shape the superclass registered the method
// with (a BOOL-answering method's answer is kept in GetResult), so a method that answers what
// the table did not expect is still reached, never sent with a wrong shape.
//
// The classes:
// - COSXNativeEvent: no argument (viewDidHide, dealloc, window methods, ...).
// - COSXNativeNSEvent: the NSEvent argument (null when the argument is not an NSEvent).
// - COSXNativeBoolEvent: a BOOL argument (setEnabled:).
// - COSXNativeBoolReturnEvent: a BOOL answer, NO until a hook or CallSuper sets it.
// - COSXNativeDrawEvent: an NSRect (drawRect:); GetData points to it.
// - COSXNativeHitTestEvent: an NSPoint and the answered view (nil until set); GetData points to
//   the point.
// - COSXNativeNotificationEvent: an object argument (text notifications).
// - CDummyEvent: a record with nothing behind it (its own native event; CallSuper does nothing).
// - Private::CEvent: a plain IEvent over an INativeEvent.
//
// Lifetime: made on the stack of one method implementation, handed to one hook, gone when the
// implementation returns; nobody keeps them.
//
// Threads: the thread of the call (the UI thread).

#include "Platform/Kit/Runtime.h"
#include "Zephal/GUI/Event.h"

namespace Zephal
{
namespace GUI
{

class INativeEvent
{
public:
    virtual void CallSuper(::Platform::Kit::Class superclass) = 0;
    virtual ::Platform::Kit::id GetReceiver() const = 0;
    virtual ::Platform::Kit::SEL GetSelector() const = 0;
    virtual ::Platform::Kit::id GetNSEvent() const = 0;
    virtual const void* GetData() const = 0;
    virtual ~INativeEvent() {}
};

namespace Private
{

using ::Platform::Kit::BOOL;
using ::Platform::Kit::Class;
using ::Platform::Kit::id;
using ::Platform::Kit::SEL;

class COSXNativeEvent : public virtual IEvent, public INativeEvent
{
public:
    COSXNativeEvent(id receiver, SEL selector);
    ~COSXNativeEvent() override;

    INativeEvent& GetNativeEvent() const override;
    void CallSuper(Class superclass) override;
    id GetReceiver() const override { return m_Receiver; }
    SEL GetSelector() const override { return m_Selector; }
    id GetNSEvent() const override { return nullptr; }
    const void* GetData() const override { return nullptr; }

protected:
    // True when CallSuper may send: selector and superclass set, and the superclass answers.
    bool CanCallSuper(Class superclass) const;

    id m_Receiver;
    SEL m_Selector;
};

class COSXNativeNSEvent : public COSXNativeEvent
{
public:
    // The argument is kept as the event only when it is an NSEvent.
    COSXNativeNSEvent(id receiver, SEL selector, id argument);
    void CallSuper(Class superclass) override;
    id GetNSEvent() const override { return m_NSEvent; }
    // The answer of a superclass method that answers a BOOL (performKeyEquivalent:); NO else.
    BOOL GetResult() const { return m_Result; }

private:
    id m_NSEvent;
    BOOL m_Result;
};

class COSXNativeBoolEvent : public COSXNativeEvent
{
public:
    COSXNativeBoolEvent(id receiver, SEL selector, BOOL value);
    void CallSuper(Class superclass) override;
    BOOL GetValue() const { return m_Value; }

private:
    BOOL m_Value;
};

class COSXNativeBoolReturnEvent : public COSXNativeEvent
{
public:
    COSXNativeBoolReturnEvent(id receiver, SEL selector);
    void CallSuper(Class superclass) override;
    BOOL GetResult() const { return m_Result; }
    void SetResult(BOOL result) { m_Result = result; }

private:
    BOOL m_Result;
};

class COSXNativeDrawEvent : public COSXNativeEvent
{
public:
    COSXNativeDrawEvent(id receiver, SEL selector, const ::Platform::Kit::NSRect& rect);
    void CallSuper(Class superclass) override;
    const void* GetData() const override { return &m_Rect; }
    const ::Platform::Kit::NSRect& GetRect() const { return m_Rect; }

private:
    ::Platform::Kit::NSRect m_Rect;
};

class COSXNativeHitTestEvent : public COSXNativeEvent
{
public:
    COSXNativeHitTestEvent(id receiver, SEL selector, const ::Platform::Kit::NSPoint& point);
    void CallSuper(Class superclass) override;
    const void* GetData() const override { return &m_Point; }
    const ::Platform::Kit::NSPoint& GetPoint() const { return m_Point; }
    id GetResult() const { return m_Result; }
    void SetResult(id view) { m_Result = view; }

private:
    ::Platform::Kit::NSPoint m_Point;
    id m_Result;
};

class COSXNativeNotificationEvent : public COSXNativeEvent
{
public:
    COSXNativeNotificationEvent(id receiver, SEL selector, id object);
    void CallSuper(Class superclass) override;
    id GetObject() const { return m_Object; }

private:
    id m_Object;
};

class CDummyEvent : public virtual IEvent, public INativeEvent
{
public:
    INativeEvent& GetNativeEvent() const override;
    void CallSuper(Class) override {}
    id GetReceiver() const override { return nullptr; }
    SEL GetSelector() const override { return nullptr; }
    id GetNSEvent() const override { return nullptr; }
    const void* GetData() const override { return nullptr; }
};

class CEvent : public virtual IEvent
{
public:
    explicit CEvent(INativeEvent& native) : m_Native(&native) {}
    INativeEvent& GetNativeEvent() const override { return *m_Native; }

private:
    INativeEvent* m_Native;
};

} // namespace Private
} // namespace GUI
} // namespace Zephal
