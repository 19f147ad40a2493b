/*
 * Supplies the default behaviour of the responder chain as methods of a runtime class. The class
 * is defined on first use and filled from one shared selector table. An event nobody overrides
 * climbs the chain: the default method resends it through the runtime to the next responder, where
 * an override handles it or the same default passes it on, until a responder has no next one.
 */
#include "Platform/Kit/NSResponder.h"

namespace Platform
{
namespace Kit
{
namespace
{

// The cast below is valid only for a Kit object of the NSResponder class, so both are checked
// first; otherwise the event is dropped.
void PassToNext(id self, SEL selector, id event)
{
    CNSObject* object = AsKitObject(self);
    if (!object || !Kit::IsKindOfClass(self, CNSResponder::GetNSResponderClass()))
        return;
    CNSResponder* next = static_cast<CNSResponder*>(object)->GetNextResponder();
    if (next)
        SendVoidObject(next, selector, event);
}

BOOL AnswerNO(id, SEL)
{
    return NO;
}

BOOL AnswerYES(id, SEL)
{
    return YES;
}

BOOL AnswerNOObject(id, SEL, id)
{
    return NO;
}

} // namespace

const CNSResponder::SSelectors& CNSResponder::Selectors()
{
    // The values fill SSelectors by position, so their order must match the declaration in the
    // header. Every field is a SEL, so the compiler accepts two swapped entries and the events
    // would go to the wrong methods.
    static const SSelectors s = {
        RegisterSelector("mouseDown:"),
        RegisterSelector("mouseUp:"),
        RegisterSelector("mouseDragged:"),
        RegisterSelector("mouseMoved:"),
        RegisterSelector("mouseEntered:"),
        RegisterSelector("mouseExited:"),
        RegisterSelector("rightMouseDown:"),
        RegisterSelector("rightMouseUp:"),
        RegisterSelector("rightMouseDragged:"),
        RegisterSelector("otherMouseDown:"),
        RegisterSelector("otherMouseUp:"),
        RegisterSelector("otherMouseDragged:"),
        RegisterSelector("scrollWheel:"),
        RegisterSelector("keyDown:"),
        RegisterSelector("keyUp:"),
        RegisterSelector("flagsChanged:"),
        RegisterSelector("cursorUpdate:"),
        RegisterSelector("acceptsFirstResponder"),
        RegisterSelector("becomeFirstResponder"),
        RegisterSelector("resignFirstResponder"),
        RegisterSelector("performKeyEquivalent:"),
    };
    return s;
}

void CNSResponder::AddResponderMethods(Class cls)
{
    const SSelectors& s = Selectors();
    const SEL events[] = {
        s.MouseDown,    s.MouseUp,           s.MouseDragged, s.MouseMoved,        s.MouseEntered,
        s.MouseExited,  s.RightMouseDown,    s.RightMouseUp, s.RightMouseDragged, s.OtherMouseDown,
        s.OtherMouseUp, s.OtherMouseDragged, s.ScrollWheel,  s.KeyDown,           s.KeyUp,
        s.FlagsChanged, s.CursorUpdate};
    for (SEL selector : events)
        AddMethod(cls, selector, &PassToNext);
    // Unlike the events above, these answer a BOOL and do not consult the next responder.
    AddMethod(cls, s.AcceptsFirstResponder, &AnswerNO);
    AddMethod(cls, s.BecomeFirstResponder, &AnswerYES);
    AddMethod(cls, s.ResignFirstResponder, &AnswerYES);
    AddMethod(cls, s.PerformKeyEquivalent, &AnswerNOObject);
}

Class CNSResponder::GetNSResponderClass()
{
    // The static initialiser runs once, so the class is complete before a caller gets it.
    static const Class cls = []
    {
        Class c =
            DefineBuiltInClass("NSResponder", CNSObject::GetNSObjectClass(), &CNSResponder::Create);
        AddResponderMethods(c);
        return c;
    }();
    return cls;
}

CNSObject* CNSResponder::Create(Class cls)
{
    return new CNSResponder(cls);
}

} // namespace Kit
} // namespace Platform
