/*
 * Implements a clickable view with three behaviours: momentary push, push-on/push-off and check
 * box. Mouse gestures arrive through the tracking hooks of CNSControl, while performClick: and key
 * equivalents arrive as runtime methods; all three routes end in Click, which changes the state
 * first and sends the action last. Setters that alter the look mark the view for redisplay, and a
 * later drawRect: paints from the stored fields. The runtime entry points are static functions
 * that take a plain id, so each one checks the object's class before it touches a button.
 */
#include "Platform/Kit/NSButton.h"

#include "Platform/Kit/Diagnostics.h"
#include "Platform/Kit/KitDrawing.h"
#include "Platform/Kit/KitInternal.h"
#include "Platform/Kit/NSEvent.h"
#include "Platform/Kit/NSGraphicsContext.h"

#include <cmath>

namespace Platform
{
namespace Kit
{
namespace
{

// Registers the use against NSButton itself, even when the receiver belongs to a subclass.
void NoteButton(const char* selector)
{
    NoteOperation(CNSButton::GetNSButtonClass(), RegisterSelector(selector), true);
}

// Answers null for nil and for objects of other classes. The class test must come before the
// static_cast, which checks nothing itself.
CNSButton* AsButton(id object)
{
    if (!object || !Kit::IsKindOfClass(object, CNSButton::GetNSButtonClass()))
        return nullptr;
    return static_cast<CNSButton*>(AsKitObject(object));
}

} // namespace

Class CNSButton::GetNSButtonClass()
{
    // The lambda runs once, on first use, and the methods are added before the class is handed to
    // anyone. A method added here replaces the inherited behaviour for every button, so these
    // selectors must match those the senders use.
    static const Class cls = []
    {
        Class c =
            DefineBuiltInClass("NSButton", CNSControl::GetNSControlClass(), &CNSButton::Create);
        AddMethod(c, RegisterSelector("performClick:"), &CNSButton::PerformClickMethod);
        AddMethod(c, RegisterSelector("drawRect:"), &CNSButton::DrawRectMethod);
        AddMethod(c, CNSResponder::Selectors().PerformKeyEquivalent,
                  &CNSButton::PerformKeyEquivalentMethod);
        return c;
    }();
    return cls;
}

Class CNSButton::GetNSButtonCellClass()
{
    // The class has to stay below NSCell, because CNSControl::GetCell casts the object it
    // allocates for this class to CNSCell.
    static const Class cls = DefineBuiltInClass("NSButtonCell", CNSCell::GetNSCellClass(), nullptr);
    return cls;
}

CNSObject* CNSButton::Create(Class cls)
{
    return new CNSButton(cls);
}

CNSButton::CNSButton(Class cls)
    : CNSControl(cls), m_AllowsMixedState(false), m_Type(kNSMomentaryLightButton),
      m_BezelStyle(kNSRoundedBezelStyle), m_State(kNSOffState), m_Highlighted(false)
{
}

// Read by CNSControl::GetCell when the cell is first asked for; a cell that already exists keeps
// its class.
Class CNSButton::GetCellClass() const
{
    return GetNSButtonCellClass();
}

void CNSButton::SetTitle(id title)
{
    NoteButton("setTitle:");
    std::string text;
    if (!Internal::GetStringText(title, &text))
    {
        // A refused title leaves the old one in place and asks for no redraw.
        RecordFault("Kit: setTitle: nil string");
        return;
    }
    SetTitleText(text);
}

void CNSButton::SetTitleText(const std::string& title)
{
    if (title == m_Title)
        return;
    m_Title = title;
    SetNeedsDisplay(true);
}

void CNSButton::SetAllowsMixedState(bool allows)
{
    NoteButton("setAllowsMixedState:");
    m_AllowsMixedState = allows;
    // The new flag is already stored, so no later setState: can bring the mixed state back. A
    // button showing a dash becomes checked here, since mixed no longer has a meaning for it.
    if (!allows && m_State == kNSMixedState)
        SetState(kNSOnState);
}

void CNSButton::SetButtonType(long type)
{
    NoteButton("setButtonType:");
    if (type == m_Type)
        return;
    m_Type = type;
    SetNeedsDisplay(true);
}

void CNSButton::SetBezelStyle(long style)
{
    NoteButton("setBezelStyle:");
    m_BezelStyle = style;
    SetNeedsDisplay(true);
}

// Folds any number into one of the three states, and sends no action. With mixed allowed, -1 and
// -7 both become mixed and 5 becomes on; without it, all three become on.
void CNSButton::SetState(long state)
{
    NoteButton("setState:");
    if (state != kNSOffState && state != kNSOnState)
        state = m_AllowsMixedState && state < 0 ? kNSMixedState : kNSOnState;
    // Compared after the folding, so setting 5 on a button that is already on causes no redraw.
    if (state == m_State)
        return;
    m_State = state;
    SetNeedsDisplay(true);
}

long CNSButton::GetState() const
{
    NoteButton("state");
    return m_State;
}

void CNSButton::SetHighlighted(bool highlighted)
{
    if (highlighted == m_Highlighted)
        return;
    m_Highlighted = highlighted;
    SetNeedsDisplay(true);
}

// Goes through the runtime rather than calling Click, so that a subclass with its own
// performClick: gets the message.
void CNSButton::PerformClick(id sender)
{
    static const SEL s_PerformClick = RegisterSelector("performClick:");
    SendVoidObject(this, s_PerformClick, sender);
}

// The sender is ignored: the action that follows names the button as its sender, not whoever asked
// for the click. The pressed look is not shown on this route.
void CNSButton::PerformClickMethod(id self, SEL, id)
{
    CNSButton* button = AsButton(self);
    if (!button || !button->IsEnabled())
        return;
    button->Click();
}

BOOL CNSButton::PerformKeyEquivalentMethod(id self, SEL, id eventObject)
{
    CNSButton* button = AsButton(self);
    CNSObject* object = AsKitObject(eventObject);
    // Without the empty test, a key event carrying no characters would equal an unset key
    // equivalent and click the button.
    if (!button || button->m_KeyEquivalent.empty() || !object ||
        !object->IsKindOfClass(CNSEvent::GetNSEventClass()))
        return NO;
    const SEventData& data = static_cast<CNSEvent*>(object)->GetData();
    const unsigned long held = kNSCommandKeyMask | kNSControlKeyMask | kNSAlternateKeyMask;
    // Shift is not among the refused modifiers, but it can still prevent a match by changing the
    // characters: "a" does not match "A". A disabled or hidden button answers NO, as if it had no
    // key.
    if (data.Type != kNSKeyDown || (data.ModifierFlags & held) != 0 ||
        data.Characters != button->m_KeyEquivalent || !button->IsEnabled() ||
        button->IsHiddenOrHasHiddenAncestor())
        return NO;
    button->Click();
    return YES;
}

// Callers test IsEnabled first; this method does not. The state is written before the action goes
// out, so the receiver reads the new value.
void CNSButton::Click()
{
    if (m_Type == kNSPushOnPushOffButton || m_Type == kNSSwitchButton)
    {
        // On is the default and covers the step out of mixed. With mixed allowed the cycle is 1,
        // 0, -1, 1; without it, 1, 0, 1. Starting from a fresh button with mixed allowed, the
        // first click therefore gives mixed, not on.
        long next = kNSOnState;
        if (m_State == kNSOnState)
            next = kNSOffState;
        else if (m_State == kNSOffState && m_AllowsMixedState)
            next = kNSMixedState;
        m_State = next;
        SetNeedsDisplay(true);
    }
    // Kept last because the action may drop the button's final reference; no member is touched
    // after it.
    SendAction();
}

void CNSButton::TrackingBegan(CNSEvent*)
{
    SetHighlighted(true);
}

// Dragging off the button and back on clears and restores the pressed look, and the gesture goes
// on either way.
void CNSButton::TrackingMoved(CNSEvent*, bool inside)
{
    SetHighlighted(inside);
}

void CNSButton::TrackingEnded(CNSEvent*, bool inside)
{
    // The pressed look is cleared whatever the outcome, and before Click, so the action already
    // finds the button released. Enabled is tested again because the button may have been disabled
    // during the drag.
    SetHighlighted(false);
    if (inside && IsEnabled())
        Click();
}

void CNSButton::DrawRectMethod(id self, SEL, NSRect)
{
    if (CNSButton* button = AsButton(self))
        button->Draw();
}

// Paints from the current fields into the current graphics context and does nothing when there is
// none. The rect passed to drawRect: is ignored, so the whole button is painted each time.
void CNSButton::Draw()
{
    CNSGraphicsContext* context = CNSGraphicsContext::CurrentContext();
    if (!context)
        return;
    Platform::Quartz::ContextRef port = context->GetGraphicsPort();
    const NSRect bounds = GetBounds();
    const bool flipped = IsFlipped();
    const Drawing::SColor text = IsEnabled() ? Drawing::kTextBlack : Drawing::kDisabledText;
    Platform::Quartz::FontRef font = GetFont();
    if (m_Type == kNSSwitchButton)
    {
        // The box is at most 14 on a side and shrinks with a small button. In a 100 by 20 view at
        // the origin, side is 14, y is floor(6 / 2) = 3, and the title starts at 1 + 14 + 5 = 20.
        const double side = std::min(14.0, std::min(bounds.size.width, bounds.size.height));
        const double y = bounds.origin.y + std::floor((bounds.size.height - side) / 2);
        const NSRect box = NSMakeRect(bounds.origin.x + 1, y, side, side);
        Drawing::FillRect(port, box, m_Highlighted ? Drawing::kFacePressed : Drawing::kWhite);
        Drawing::FrameRect(port, box, Drawing::kFrameGrey);
        const double l = box.origin.x, b = box.origin.y, s = box.size.width;
        if (m_State == kNSOnState)
        {
            // A check mark from the left middle down to the bottom third, then up to the right.
            const double y0 = flipped ? b + s * 0.5 : b + s * 0.5;
            // In a flipped view y grows downwards, so the low point of the mark needs the larger
            // factor. For s = 14 it lies 10.92 from the box origin when flipped and 3.08 when not.
            const double y1 = flipped ? b + s * 0.78 : b + s * 0.22;
            const double y2 = flipped ? b + s * 0.2 : b + s * 0.8;
            Drawing::StrokeLine(port, l + s * 0.22, y0, l + s * 0.42, y1, text);
            Drawing::StrokeLine(port, l + s * 0.42, y1, l + s * 0.8, y2, text);
        }
        else if (m_State == kNSMixedState)
            Drawing::FillRect(port, NSMakeRect(l + 3, b + std::floor(s / 2) - 1, s - 6, 2), text);
        Drawing::DrawText(port, m_Title, font, text, box.origin.x + side + 5,
                          Drawing::CenteredBaseline(bounds, font, flipped), flipped);
        return;
    }
    Drawing::SColor face = Drawing::kFaceLight;
    // Pressed wins over on, so a button that is on still shows that it is being held down.
    if (m_Highlighted)
        face = Drawing::kFacePressed;
    else if (m_Type == kNSPushOnPushOffButton && m_State == kNSOnState)
        face = Drawing::kFaceOn;
    const NSRect inner =
        NSMakeRect(bounds.origin.x + 1, bounds.origin.y + 1, std::max(0.0, bounds.size.width - 2),
                   std::max(0.0, bounds.size.height - 2));
    Drawing::FillRect(port, inner, face);
    Drawing::FrameRect(port, inner, Drawing::kFrameGrey);
    const double width = Drawing::TextWidth(m_Title, font);
    Drawing::DrawText(port, m_Title, font, text,
                      bounds.origin.x + std::floor((bounds.size.width - width) / 2),
                      Drawing::CenteredBaseline(bounds, font, flipped), flipped);
}

} // namespace Kit
} // namespace Platform
