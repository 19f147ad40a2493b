/*
 * Replays an intercepted platform method on the superclass's implementation. The CallSuper
 * versions here pass the same gate, CanCallSuper, then choose a typed send by the method shape the
 * runtime reports, and quietly do nothing for a shape they hold no arguments for. Where the method
 * answers something the object can store, the answer lands in m_Result, so CallSuper has to run
 * before the result is read. Receiver, selector and arguments are set at construction and stay
 * unchanged.
 */
#include "Zephal/GUI/OSX/OSXNativeEvent.h"

#include "Platform/Kit/NSEvent.h"

namespace Zephal
{
namespace GUI
{
namespace Private
{

namespace Kit = ::Platform::Kit;

namespace
{
// The shape the class chain registered the method with, from superclass upwards.
Kit::EMethodEncoding ShapeOf(Class superclass, SEL selector)
{
    // The look-up starts at the superclass because the send starts there too; the shape has to
    // describe the implementation that will really run.
    return Kit::GetMethodEncoding(superclass, selector);
}
} // namespace

// --- COSXNativeEvent -----------------------------------------------------------------------

COSXNativeEvent::COSXNativeEvent(id receiver, SEL selector)
    : m_Receiver(receiver), m_Selector(selector)
{
}

COSXNativeEvent::~COSXNativeEvent() {}

INativeEvent& COSXNativeEvent::GetNativeEvent() const
{
    // The object is its own native event. The cast is needed because the getter is const while
    // CallSuper, which callers reach through the reference, is not.
    return const_cast<COSXNativeEvent&>(*this);
}

bool COSXNativeEvent::CanCallSuper(Class superclass) const
{
    // The null tests come first, so the runtime is asked only about a real class and selector.
    return m_Selector && superclass && Kit::ClassRespondsToSelector(superclass, m_Selector);
}

void COSXNativeEvent::CallSuper(Class superclass)
{
    if (!CanCallSuper(superclass))
        return;
    switch (ShapeOf(superclass, m_Selector))
    {
    // The return type is part of the call's signature, so void and BOOL methods need separate
    // sends even though no answer is kept here.
    case Kit::kEncodingVoid:
        Kit::SendSuperVoid(superclass, m_Receiver, m_Selector);
        break;
    case Kit::kEncodingBOOL:
        Kit::SendSuperBOOL(superclass, m_Receiver, m_Selector); // the answer is dropped
        break;
    default:
        break; // a method that needs arguments cannot be sent without them
    }
}

// --- COSXNativeNSEvent ---------------------------------------------------------------------

COSXNativeNSEvent::COSXNativeNSEvent(id receiver, SEL selector, id argument)
    : COSXNativeEvent(receiver, selector),
      m_NSEvent(argument && Kit::IsKindOfClass(argument, Kit::CNSEvent::GetNSEventClass())
                    ? argument
                    : nullptr),
      m_Result(Kit::NO)
{
}

void COSXNativeNSEvent::CallSuper(Class superclass)
{
    // An argument that was not an NSEvent was stored as null, and then the superclass is not
    // called at all, rather than being called with nil.
    if (!m_NSEvent || !CanCallSuper(superclass))
        return;
    switch (ShapeOf(superclass, m_Selector))
    {
    // mouseDown: takes this branch and leaves m_Result at NO; performKeyEquivalent: takes the next
    // one and records the superclass's answer.
    case Kit::kEncodingVoidObject:
        Kit::SendSuperVoidObject(superclass, m_Receiver, m_Selector, m_NSEvent);
        break;
    case Kit::kEncodingBOOLObject:
        m_Result = Kit::SendSuperBOOLObject(superclass, m_Receiver, m_Selector, m_NSEvent);
        break;
    default:
        break;
    }
}

// --- COSXNativeBoolEvent -------------------------------------------------------------------

COSXNativeBoolEvent::COSXNativeBoolEvent(id receiver, SEL selector, BOOL value)
    : COSXNativeEvent(receiver, selector), m_Value(value)
{
}

void COSXNativeBoolEvent::CallSuper(Class superclass)
{
    if (!CanCallSuper(superclass))
        return;
    // The argument may be registered as C++ bool or as BOOL. For bool, any nonzero value is first
    // reduced to true; the BOOL form passes the stored value as it is.
    switch (ShapeOf(superclass, m_Selector))
    {
    case Kit::kEncodingVoidBool:
        Kit::SendSuperVoidBool(superclass, m_Receiver, m_Selector, m_Value != Kit::NO);
        break;
    case Kit::kEncodingVoidBOOL:
        Kit::SendSuperVoidBOOL(superclass, m_Receiver, m_Selector, m_Value);
        break;
    default:
        break;
    }
}

// --- COSXNativeBoolReturnEvent -------------------------------------------------------------

COSXNativeBoolReturnEvent::COSXNativeBoolReturnEvent(id receiver, SEL selector)
    : COSXNativeEvent(receiver, selector), m_Result(Kit::NO)
{
}

void COSXNativeBoolReturnEvent::CallSuper(Class superclass)
{
    if (!CanCallSuper(superclass))
        return;
    // A successful send replaces an answer set earlier through SetResult; with any other shape
    // that earlier answer stays.
    if (ShapeOf(superclass, m_Selector) == Kit::kEncodingBOOL)
        m_Result = Kit::SendSuperBOOL(superclass, m_Receiver, m_Selector);
}

// --- COSXNativeDrawEvent -------------------------------------------------------------------

COSXNativeDrawEvent::COSXNativeDrawEvent(id receiver, SEL selector, const Kit::NSRect& rect)
    : COSXNativeEvent(receiver, selector), m_Rect(rect)
{
}

void COSXNativeDrawEvent::CallSuper(Class superclass)
{
    if (!CanCallSuper(superclass))
        return;
    // The rectangle is the one given at construction, since hooks get only const access to it.
    if (ShapeOf(superclass, m_Selector) == Kit::kEncodingVoidRect)
        Kit::SendSuperVoidRect(superclass, m_Receiver, m_Selector, m_Rect);
}

// --- COSXNativeHitTestEvent ----------------------------------------------------------------

COSXNativeHitTestEvent::COSXNativeHitTestEvent(id receiver, SEL selector, const Kit::NSPoint& point)
    : COSXNativeEvent(receiver, selector), m_Point(point), m_Result(nullptr)
{
}

void COSXNativeHitTestEvent::CallSuper(Class superclass)
{
    if (!CanCallSuper(superclass))
        return;
    // Nil is also a proper answer, meaning no view was hit, so the result alone does not tell
    // whether the send took place.
    if (ShapeOf(superclass, m_Selector) == Kit::kEncodingObjectPoint)
        m_Result = Kit::SendSuperObjectPoint(superclass, m_Receiver, m_Selector, m_Point);
}

// --- COSXNativeNotificationEvent -----------------------------------------------------------

COSXNativeNotificationEvent::COSXNativeNotificationEvent(id receiver, SEL selector, id object)
    : COSXNativeEvent(receiver, selector), m_Object(object)
{
}

void COSXNativeNotificationEvent::CallSuper(Class superclass)
{
    if (!CanCallSuper(superclass))
        return;
    // Unlike the NSEvent form, a null object does not stop the send; it is passed on as nil.
    if (ShapeOf(superclass, m_Selector) == Kit::kEncodingVoidObject)
        Kit::SendSuperVoidObject(superclass, m_Receiver, m_Selector, m_Object);
}

// --- CDummyEvent ---------------------------------------------------------------------------

INativeEvent& CDummyEvent::GetNativeEvent() const
{
    return const_cast<CDummyEvent&>(*this);
}

} // namespace Private
} // namespace GUI
} // namespace Zephal
