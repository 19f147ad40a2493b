#pragma once
// The responder chain ("NSResponder"): the base of views, windows and the application.
//
// Contract:
// - The base behaviour of every overridable responder selector is a method of the NSResponder
//   class, so a subclass's super-send reaches it:
//   - the mouse, key and scroll methods (mouseDown:, mouseUp:, mouseDragged:, mouseMoved:,
//     mouseEntered:, mouseExited:, rightMouseDown:, rightMouseUp:, rightMouseDragged:,
//     otherMouseDown:, otherMouseUp:, otherMouseDragged:, scrollWheel:, keyDown:, keyUp:,
//     flagsChanged:, cursorUpdate:) hand the event to the next responder; with none they do
//     nothing;
//   - acceptsFirstResponder answers NO, becomeFirstResponder and resignFirstResponder YES,
//     performKeyEquivalent: NO.
// - The Kit calls these selectors only through the runtime (Send...).
// - The next responder is not retained (a view's is its superview, a content view's its window).
//
// Threads: the UI thread's.
#include "Platform/Kit/NSObject.h"

namespace Platform
{
namespace Kit
{

class CNSResponder : public CNSObject
{
public:
    static Class GetNSResponderClass();
    CNSResponder* GetNextResponder() const { return m_NextResponder; }
    void SetNextResponder(CNSResponder* responder) { m_NextResponder = responder; }
    static CNSObject* Create(Class cls);

    // The window ends an edit in progress without asking (the responder's view leaves the
    // window, or the window closes): a text field ends its edit as on a resign. Nothing by
    // default.
    virtual void EndEditingForWindow() {}

    // The selectors of the event methods, looked up once.
    struct SSelectors
    {
        SEL MouseDown, MouseUp, MouseDragged, MouseMoved, MouseEntered, MouseExited;
        SEL RightMouseDown, RightMouseUp, RightMouseDragged;
        SEL OtherMouseDown, OtherMouseUp, OtherMouseDragged;
        SEL ScrollWheel, KeyDown, KeyUp, FlagsChanged, CursorUpdate;
        SEL AcceptsFirstResponder, BecomeFirstResponder, ResignFirstResponder;
        SEL PerformKeyEquivalent;
    };
    static const SSelectors& Selectors();

protected:
    explicit CNSResponder(Class cls) : CNSObject(cls), m_NextResponder(nullptr) {}
    // Adds the responder base methods to a class (NSResponder itself).
    static void AddResponderMethods(Class cls);

private:
    CNSResponder* m_NextResponder;
};

} // namespace Kit
} // namespace Platform
