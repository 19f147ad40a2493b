/*
 * Builds Kit classes at run time whose methods write each call they receive to one list shared by
 * the whole process. Tests create instances, let the driver or the controls call them, then read
 * the list through Actions() and CountActions(). Some of the methods pass the call on to the base
 * class and others end it there.
 */
#include "Platform/Kit/ControlTestSupport.h"

#include "Platform/Kit/NSButton.h"
#include "Platform/Kit/NSTextField.h"

namespace Platform
{
namespace Kit
{
namespace Testing
{
namespace
{

void RecordAction(id self, SEL selector, id sender)
{
    // A state of -2 is none of the button states -1, 0 and 1, so it marks a sender that is not a
    // button, such as a mouse event.
    SAction action{GetSelectorName(selector), self, sender, -2, ""};
    if (IsKindOfClass(sender, CNSButton::GetNSButtonClass()))
        action.SenderState = static_cast<CNSButton*>(AsKitObject(sender))->GetState();
    if (IsKindOfClass(sender, CNSControl::GetNSControlClass()))
        action.SenderText = static_cast<CNSControl*>(AsKitObject(sender))->GetStringValueText();
    Actions().push_back(action);
}

void RecordMouseDown(id self, SEL selector, id event)
{
    // Recorded first, because the base tracks the gesture and sends the action from inside the
    // super-send.
    RecordAction(self, selector, event);
    // The base is looked up from the object, as the recording classes have different ones. The
    // object must be of the recording class itself: from a further subclass the lookup would lead
    // back here.
    SendSuperVoidObject(GetSuperclass(GetObjectClass(self)), self, selector, event);
}

void RecordOnly(id self, SEL selector, id event)
{
    RecordAction(self, selector, event);
}

void RecordNotification(id self, SEL selector, id notification)
{
    CNSTextField* field = static_cast<CNSTextField*>(AsKitObject(self));
    // The sender is a notification, so the text stored is the receiving field's, read before the
    // base handles the call.
    Actions().push_back(
        SAction{GetSelectorName(selector), self, notification, -2, field->GetStringValueText()});
    SendSuperVoidObject(CNSTextField::GetNSTextFieldClass(), self, selector, notification);
}

Class MakeClass(Class base, const char* name, void (*define)(Class))
{
    // A class name can be registered only once, so later calls get the first class back and their
    // base and methods are ignored; keep one name to one base.
    if (Class cls = LookUpClass(name))
        return cls;
    Class cls = AllocateClassPair(base, name);
    define(cls);
    RegisterClassPair(cls);
    return cls;
}

} // namespace

std::vector<SAction>& Actions()
{
    static std::vector<SAction> s_Actions;
    return s_Actions;
}

size_t CountActions(const std::string& selector)
{
    size_t n = 0;
    for (const SAction& a : Actions())
        n += a.Selector == selector;
    return n;
}

Class TargetClass()
{
    return MakeClass(CNSObject::GetNSObjectClass(), "G3Target",
                     [](Class cls)
                     {
                         for (const char* name : {"onAction:", "menuItemSelected:", "otherAction:"})
                             AddMethod(cls, RegisterSelector(name), &RecordAction);
                     });
}

Class RecordingSubclass(Class base, const char* name)
{
    return MakeClass(base, name,
                     [](Class cls)
                     {
                         AddMethod(cls, RegisterSelector("mouseDown:"), &RecordMouseDown);
                         AddMethod(cls, RegisterSelector("mouseDragged:"), &RecordOnly);
                         AddMethod(cls, RegisterSelector("mouseUp:"), &RecordOnly);
                     });
}

Class FieldClass()
{
    return MakeClass(CNSTextField::GetNSTextFieldClass(), "G3Field",
                     [](Class cls)
                     {
                         for (const char* name :
                              {"textDidBeginEditing:", "textDidChange:", "textDidEndEditing:"})
                             AddMethod(cls, RegisterSelector(name), &RecordNotification);
                     });
}

Class StubbornFieldClass()
{
    return MakeClass(CNSTextField::GetNSTextFieldClass(), "G3StubbornField",
                     [](Class cls)
                     { AddMethod(cls, RegisterSelector("textDidEndEditing:"), &RecordOnly); });
}

NSPoint MiddleOf(CNSView* view)
{
    const NSRect bounds = view->GetBounds();
    const NSRect base = view->ConvertRectToBase(bounds);
    const double height = view->GetWindow()->GetContentSize().height;
    const double x = base.origin.x + base.size.width / 2;
    const double y = base.origin.y + base.size.height / 2;
    // Flips the bottom-left origin: a view at (20, 20), 100 by 24, in content 100 high has its
    // middle at (70, 32), which gives (70, 67). The view must already be in a window.
    return NSMakePoint(x, height - 1 - y);
}

} // namespace Testing
} // namespace Kit
} // namespace Platform
