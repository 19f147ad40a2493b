/*
 * Supplies what clickable and text-bearing views share: an enabled flag, a target and action, a
 * font, a string value and a lazily made cell. A mouse down on an enabled control registers a
 * gesture handler with the window, and later events are turned into tracking calls that subclasses
 * override. Subclasses finish by calling SendAction, which passes the action to the application
 * object with the control as sender. Control and cell point at each other, but the control alone
 * owns the other, so it must clear the cell's pointer before it goes away.
 */
#include "Platform/Kit/NSControl.h"

#include "Platform/Kit/Diagnostics.h"
#include "Platform/Kit/KitDrawing.h"
#include "Platform/Kit/KitInternal.h"
#include "Platform/Kit/NSApplication.h"
#include "Platform/Kit/NSEvent.h"
#include "Platform/Kit/NSFont.h"
#include "Platform/Kit/NSNumber.h"
#include "Platform/Kit/NSString.h"
#include "Platform/Kit/NSWindow.h"

namespace Platform
{
namespace Kit
{
namespace
{

namespace Q = Platform::Quartz;

void NoteControl(const char* selector)
{
    NoteOperation(CNSControl::GetNSControlClass(), RegisterSelector(selector), true);
}

// Held in a function so that the selector is registered on first use, not during static
// initialisation.
const SEL& PerformClickSelector()
{
    static const SEL s = RegisterSelector("performClick:");
    return s;
}

} // namespace

// --- Cells -------------------------------------------------------------------------------------

Class CNSCell::GetNSCellClass()
{
    static const Class cls = []
    {
        Class c = DefineBuiltInClass("NSCell", CNSObject::GetNSObjectClass(), &CNSCell::Create);
        AddMethod(c, PerformClickSelector(), &CNSCell::PerformClickMethod);
        return c;
    }();
    return cls;
}

CNSObject* CNSCell::Create(Class cls)
{
    return new CNSCell(cls);
}

void CNSCell::SetScrollable(bool scrollable)
{
    NoteOperation(GetNSCellClass(), RegisterSelector("setScrollable:"), true);
    m_Scrollable = scrollable;
    // The cell asks its control to redraw. Before SetControlView, or after the control is gone,
    // there is nothing to redraw.
    if (m_ControlView)
        m_ControlView->SetNeedsDisplay(true);
}

// Forwards the click to the control under the same selector. A cell without a control, or whose
// control does not answer the selector, ignores it.
void CNSCell::PerformClickMethod(id self, SEL selector, id sender)
{
    CNSObject* object = AsKitObject(self);
    if (!object || !Kit::IsKindOfClass(self, GetNSCellClass()))
        return;
    CNSControl* control = static_cast<CNSCell*>(object)->m_ControlView;
    if (control && Kit::RespondsToSelector(control, selector))
        SendVoidObject(control, selector, sender);
}

// --- Controls ----------------------------------------------------------------------------------

Class CNSControl::GetNSControlClass()
{
    static const Class cls = []
    {
        Class c = DefineBuiltInClass("NSControl", CNSView::GetNSViewClass(), &CNSControl::Create);
        AddMethod(c, RegisterSelector("setEnabled:"), &CNSControl::SetEnabledMethod);
        AddMethod(c, CNSResponder::Selectors().MouseDown, &CNSControl::MouseDownMethod);
        return c;
    }();
    return cls;
}

CNSObject* CNSControl::Create(Class cls)
{
    return new CNSControl(cls);
}

CNSControl::CNSControl(Class cls)
    : CNSView(cls), m_Enabled(true), m_Target(nullptr), m_Action(nullptr), m_Font(nullptr),
      m_Cell(nullptr)
{
}

CNSControl::~CNSControl()
{
    if (m_Cell)
    {
        // Someone else may still hold a reference to the cell, so its unretained back pointer is
        // cleared first. Otherwise a later performClick: on that cell would reach a destroyed
        // control.
        m_Cell->SetControlView(nullptr);
        Kit::Release(m_Cell);
    }
    Q::Release(m_Font);
}

// Checks the runtime class before the unchecked cast; nil and other objects give null.
CNSControl* CNSControl::AsControl(id object)
{
    if (!object || !Kit::IsKindOfClass(object, GetNSControlClass()))
        return nullptr;
    return static_cast<CNSControl*>(AsKitObject(object));
}

// Sends the message instead of storing the flag, so that a runtime subclass's setEnabled: is run.
// SetEnabledMethod is where the flag changes.
void CNSControl::SetEnabled(bool enabled)
{
    static const SEL s_SetEnabled = RegisterSelector("setEnabled:");
    SendVoidBool(this, s_SetEnabled, enabled);
}

void CNSControl::SetEnabledMethod(id self, SEL, bool enabled)
{
    CNSControl* control = AsControl(self);
    if (!control || control->m_Enabled == enabled)
        return;
    control->m_Enabled = enabled;
    control->SetNeedsDisplay(true);
}

void CNSControl::SetTarget(id target)
{
    NoteControl("setTarget:");
    m_Target = target;
}

void CNSControl::SetAction(SEL action)
{
    NoteControl("setAction:");
    m_Action = action;
}

void CNSControl::SetFont(id font)
{
    NoteControl("setFont:");
    Q::FontRef quartz = CNSFont::AsFont(font);
    // A nil font passes this test and leaves m_Font null, which makes GetFont fall back to the
    // system font. A wrong object keeps the old font.
    if (font && !quartz)
    {
        RecordFault("Kit: setFont: the object is not a font");
        return;
    }
    // Retain comes before release: if the same font is set again and this control holds its last
    // reference, the other order would destroy it before it is stored.
    Q::Retain(quartz);
    Q::Release(m_Font);
    m_Font = quartz;
    SetNeedsDisplay(true);
}

Q::FontRef CNSControl::GetFont() const
{
    return m_Font ? m_Font : Drawing::SystemFont();
}

void CNSControl::SetStringValue(id string)
{
    NoteControl("setStringValue:");
    std::string text;
    if (!Internal::GetStringText(string, &text))
    {
        RecordFault("Kit: setStringValue: nil string");
        return;
    }
    SetStringValueText(text);
}

void CNSControl::SetStringValueText(const std::string& text)
{
    // The text is stored before the hook runs, so an override of StringValueChanged reads the new
    // value. Equal text is not filtered out: the hook and the redraw happen on every call.
    m_StringValue = text;
    StringValueChanged();
    SetNeedsDisplay(true);
}

std::string CNSControl::GetStringValueText() const
{
    return m_StringValue;
}

CNSString* CNSControl::StringValue() const
{
    NoteControl("stringValue");
    // Uses the virtual getter rather than m_StringValue, so a subclass that overrides it decides
    // what is answered. Autorelease hands over the reference gained from creating the string.
    CNSString* string = CNSString::NewWithUTF8String(GetStringValueText().c_str());
    Autorelease(string);
    return string;
}

void CNSControl::SetObjectValue(id value)
{
    NoteControl("setObjectValue:");
    // Numbers are tried first and go in as their integer value in decimal, so 7 becomes "7".
    // Anything else falls through to the string test, and a value that fails both leaves the old
    // text alone.
    if (CNSObject* object = AsKitObject(value))
    {
        if (object->IsKindOfClass(CNSNumber::GetNSNumberClass()))
        {
            SetStringValueText(std::to_string(static_cast<CNSNumber*>(object)->GetIntValue()));
            return;
        }
    }
    std::string text;
    if (!Internal::GetStringText(value, &text))
    {
        RecordFault("Kit: setObjectValue: neither a string nor a number");
        return;
    }
    SetStringValueText(text);
}

Class CNSControl::GetCellClass() const
{
    return CNSCell::GetNSCellClass();
}

// The first call makes the cell and keeps the reference from Alloc, which the destructor releases.
// Callers get a borrowed pointer. If Alloc fails, null is returned and the next call tries again.
CNSCell* CNSControl::GetCell() const
{
    NoteControl("cell");
    if (!m_Cell)
    {
        m_Cell = static_cast<CNSCell*>(CNSObject::Alloc(GetCellClass()));
        if (m_Cell)
            m_Cell->SetControlView(const_cast<CNSControl*>(this));
    }
    return m_Cell;
}

bool CNSControl::SendAction()
{
    return SendAction(m_Action, m_Target);
}

bool CNSControl::SendAction(SEL action, id target)
{
    // With no action set nothing is sent and the answer is false, which is not a fault.
    if (!action)
        return false;
    // The sender stays alive for the whole action, whatever the action does to it.
    Kit::Retain(this);
    // The result is kept in a local because the Release that follows may destroy this control.
    const bool sent = NSApp()->SendAction(action, target, this);
    Kit::Release(this);
    return sent;
}

// A missing event gives (-1, -1), which lies outside bounds that start at the origin.
NSPoint CNSControl::LocationOf(CNSEvent* event)
{
    if (!event)
        return NSMakePoint(-1, -1);
    return ConvertFromBase(event->GetData().Location);
}

void CNSControl::MouseDownMethod(id self, SEL, id event)
{
    CNSControl* control = AsControl(self);
    CNSObject* object = AsKitObject(event);
    if (!control || !object || !object->IsKindOfClass(CNSEvent::GetNSEventClass()))
        return;
    // A disabled control swallows its clicks.
    if (!control->m_Enabled)
        return;
    CNSWindow* window = control->GetWindow();
    // Without a window no one would deliver the release, so tracking does not begin; a button
    // would otherwise stay drawn as pressed.
    if (!window)
        return;
    // The gesture is registered before TrackingBegan, so an override of that hook runs with the
    // tracking already in place.
    window->TrackGesture(control, &CNSControl::GestureHandler);
    control->TrackingBegan(static_cast<CNSEvent*>(object));
}

// Receives the rest of the gesture from the window. The class is checked again because the handler
// is given a plain view.
void CNSControl::GestureHandler(CNSView* view, CNSEvent* event)
{
    CNSControl* control = AsControl(view);
    if (!control || !event)
        return;
    const NSPoint point = control->LocationOf(event);
    // A release no one made (a window took the press away) ends the tracking as one outside
    // would: nothing is clicked.
    const bool inside = NSPointInRect(point, control->GetBounds()) && !event->IsCancelled();
    const int type = event->GetData().Type;
    // The release of any mouse button ends the tracking; every other event type counts as a move.
    if (type == kNSLeftMouseUp || type == kNSRightMouseUp || type == kNSOtherMouseUp)
        control->TrackingEnded(event, inside);
    else
        control->TrackingMoved(event, inside);
}

void CNSControl::TrackingBegan(CNSEvent*) {}

void CNSControl::TrackingMoved(CNSEvent*, bool) {}

void CNSControl::TrackingEnded(CNSEvent*, bool) {}

} // namespace Kit
} // namespace Platform
