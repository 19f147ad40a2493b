#pragma once
// Buttons ("NSButton", a control, with the cell class "NSButtonCell"): push buttons, push-on/
// push-off buttons and switches (check boxes), drawn in a plain look with the system font.
//
// Contract:
// - Types: 0 momentary (a push button), 1 push-on/push-off, 3 switch; other types are kept
//   and behave as 0. Bezel style 1 is the rounded push button; it changes nothing else here.
// - States: 0 off, 1 on, -1 mixed (only when mixed state is allowed; otherwise setState: -1
//   means on, as on the platform). Types 1 and 3 toggle on every click: off → on → off, or with
//   mixed state allowed on → off → mixed → on. Type 0 keeps its state.
// - A click is a down and an up inside an enabled button (the base mouseDown: tracks the
//   gesture: the button shows pressed while the pointer is over it; the view's own mouseDragged:
//   and mouseUp: are not called) or performClick: (a method, "v@:@"). A click first toggles,
//   then sends the action with the button as sender, so the action sees the new state. An up
//   outside the button sends nothing. A disabled button ignores clicks and performClick:.
// - The title is a Kit or Quartz string (nil refused with a fault); the default title is "".
// - drawRect: (a method) draws the plain look: a framed face with the title centred for push
//   buttons (darker while pressed, tinted while a type-1 button is on), a framed box with a
//   check mark (a dash for mixed) and the title to its right for switches; grey text when
//   disabled.
//
// Threads: the UI thread's.
#include "Platform/Kit/NSControl.h"

namespace Platform
{
namespace Kit
{

constexpr long kNSMomentaryLightButton = 0;
constexpr long kNSPushOnPushOffButton = 1;
constexpr long kNSSwitchButton = 3;
constexpr long kNSRoundedBezelStyle = 1;
constexpr long kNSOffState = 0;
constexpr long kNSOnState = 1;
constexpr long kNSMixedState = -1;

class CNSButton : public CNSControl
{
public:
    static Class GetNSButtonClass();
    static Class GetNSButtonCellClass();
    static CNSObject* Create(Class cls);

    void SetTitle(id title);
    void SetTitleText(const std::string& title);
    const std::string& GetTitleText() const { return m_Title; }
    void SetAllowsMixedState(bool allows);
    bool GetAllowsMixedState() const { return m_AllowsMixedState; }
    void SetButtonType(long type);
    long GetButtonType() const { return m_Type; }
    void SetBezelStyle(long style);
    long GetBezelStyle() const { return m_BezelStyle; }
    // performClick: through the runtime.
    void PerformClick(id sender);
    void SetState(long state);
    long GetState() const;
    bool IsHighlighted() const { return m_Highlighted; }
    // The key that clicks the button from anywhere in its window (performKeyEquivalent:), as
    // Escape answers a panel's Cancel; "" (the default) for none. It matches a key down of
    // exactly these characters with neither Command, Control nor Option held.
    void SetKeyEquivalentText(const std::string& key) { m_KeyEquivalent = key; }
    const std::string& GetKeyEquivalentText() const { return m_KeyEquivalent; }

protected:
    explicit CNSButton(Class cls);
    Class GetCellClass() const override;
    void TrackingBegan(CNSEvent* event) override;
    void TrackingMoved(CNSEvent* event, bool inside) override;
    void TrackingEnded(CNSEvent* event, bool inside) override;
    void SetHighlighted(bool highlighted);
    // Toggles (types 1 and 3), then sends the action.
    void Click();

private:
    static void PerformClickMethod(id self, SEL selector, id sender);
    static BOOL PerformKeyEquivalentMethod(id self, SEL selector, id event);
    static void DrawRectMethod(id self, SEL selector, NSRect rect);
    void Draw();

    std::string m_Title;
    bool m_AllowsMixedState;
    long m_Type;
    long m_BezelStyle;
    long m_State;
    bool m_Highlighted;
    std::string m_KeyEquivalent;
};

} // namespace Kit
} // namespace Platform
