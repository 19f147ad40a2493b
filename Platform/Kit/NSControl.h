#pragma once
// Controls ("NSControl", a view) and their cells ("NSCell"): the base of buttons, pop-up buttons
// and text fields.
//
// Contract:
// - A control has a target (not retained: whoever sets it keeps it alive), an action, a font
//   (retained; the system font at 13 pt until one is set), a string value and a cell. The cell
//   is made on first use (`cell`), lives as long as its control, and knows its control without
//   retaining it. A cell's performClick: (a method, "v@:@") sends performClick: to its control,
//   so a window's default button cell clicks its button.
// - setEnabled: is a method of the NSControl class ("v@:B"), so a run-time subclass overrides it
//   and its super-send reaches the base, which stores the flag and redraws. Plain views do not
//   answer it. A disabled control takes no clicks.
// - SendAction sends the action through the application's sendAction:to:from: with the control
//   as sender (a nil target goes up the key window's responder chain).
// - Nil strings are refused with a fault ("Kit: setStringValue: nil string"); setObjectValue:
//   takes a string, or a number as its decimal text (a pop-up button selects the item at it).
// - Mouse: the base mouseDown: of an enabled control takes the rest of the gesture itself
//   (NSWindow TrackGesture), as the platform's tracking loop does: the drags and the up reach the
//   control's tracking (TrackingBegan/Moved/Ended), never the view's mouseDragged:/mouseUp:.
//   Controls do not take the first responder on a click (acceptsFirstResponder NO), except
//   where a subclass says otherwise (text fields).
//
// Threads: the UI thread's.
#include "Platform/Kit/NSView.h"
#include "Platform/Quartz/QuartzFont.h"

#include <string>

namespace Platform
{
namespace Kit
{

class CNSControl;
class CNSEvent;
class CNSString;

class CNSCell : public CNSObject
{
public:
    static Class GetNSCellClass();
    static CNSObject* Create(Class cls);

    CNSControl* GetControlView() const { return m_ControlView; }
    void SetControlView(CNSControl* control) { m_ControlView = control; }
    void SetScrollable(bool scrollable);
    bool IsScrollable() const { return m_Scrollable; }

protected:
    explicit CNSCell(Class cls) : CNSObject(cls), m_ControlView(nullptr), m_Scrollable(false) {}

private:
    static void PerformClickMethod(id self, SEL selector, id sender);

    CNSControl* m_ControlView;
    bool m_Scrollable;
};

class CNSControl : public CNSView
{
public:
    static Class GetNSControlClass();
    static CNSObject* Create(Class cls);

    // setEnabled: through the runtime (overridable).
    void SetEnabled(bool enabled);
    bool IsEnabled() const { return m_Enabled; }
    void SetTarget(id target);
    id GetTarget() const { return m_Target; }
    void SetAction(SEL action);
    SEL GetAction() const { return m_Action; }
    // A Quartz font (nil: back to the system font); other objects are refused with a fault.
    void SetFont(id font);
    Platform::Quartz::FontRef GetFont() const;

    // A Kit or Quartz string.
    virtual void SetStringValue(id string);
    void SetStringValueText(const std::string& text);
    // The shown text (a text field being edited answers its editor's text).
    virtual std::string GetStringValueText() const;
    // stringValue: an autoreleased string.
    CNSString* StringValue() const;
    virtual void SetObjectValue(id value);

    CNSCell* GetCell() const;

    bool SendAction();
    bool SendAction(SEL action, id target);

    // The point of an event in this view's coordinates.
    NSPoint LocationOf(CNSEvent* event);

protected:
    explicit CNSControl(Class cls);
    ~CNSControl() override;
    // The class of the cell the control makes on first use.
    virtual Class GetCellClass() const;
    // Called when the string value is set from outside (not by typing).
    virtual void StringValueChanged() {}

    // The gesture a mouseDown: took: the down, each drag, the up (inside: the pointer is over
    // the control).
    virtual void TrackingBegan(CNSEvent* event);
    virtual void TrackingMoved(CNSEvent* event, bool inside);
    virtual void TrackingEnded(CNSEvent* event, bool inside);

    // The base mouseDown: of controls (and of subclasses that keep it).
    static void MouseDownMethod(id self, SEL selector, id event);
    static CNSControl* AsControl(id object);

    std::string m_StringValue;

private:
    static void SetEnabledMethod(id self, SEL selector, bool enabled);
    static void GestureHandler(CNSView* view, CNSEvent* event);

    bool m_Enabled;
    id m_Target;
    SEL m_Action;
    Platform::Quartz::FontRef m_Font;
    mutable CNSCell* m_Cell;
};

} // namespace Kit
} // namespace Platform
