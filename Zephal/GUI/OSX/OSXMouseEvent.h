#pragma once
// Mouse and wheel records over a native NSEvent call (COSXNativeNSEvent), as the event
// translation hands them to the toolkit's targets.
//
// COSXMouseEvent:
// - GetPosition: (0, 0) unless there is an NSEvent and the receiver is a view; then the event's
//   locationInWindow, converted into the receiver (from the window), then to the framework's
//   coordinates of that view (OSXGUIUtils: y from the top unless the view is flipped,
//   truncated).
// - IsButtonPressed: 0 left, 1 right, 2 other, from the flags the maker gives; false without an
//   NSEvent and for any other button. The translation never marks other buttons, so button 2
//   answers false in practice. IsAnyButtonPressed asks buttons 0 to 3.
// - IsCancelled: the NSEvent's own flag (a release the Kit made for a press a window took).
// - IsModifierPressed: 0 Alt (0x80000), 1 Shift (0x20000), 2 Control (0x40000) of the event's
//   modifier flags; false for other values and without an NSEvent.
//
// COSXMouseWheelEvent: GetDelta is the event's deltaY truncated toward zero (0.6 -> 0, -1.5 ->
// -1; clamped to the int range); modifiers as above; 0 and false without an NSEvent.
//
// Both hold the native call event, which the method implementation owns and which outlives them.
//
// Threads: the UI thread.

#include "Zephal/GUI/OSX/OSXNativeEvent.h"

namespace Zephal
{
namespace GUI
{
namespace Private
{

// The modifier test shared by the records: Modifier:: value -> NSEvent flag.
bool IsNSEventModifierPressed(id nsEvent, int modifier);

class COSXMouseEvent : public virtual IMouseEvent
{
public:
    COSXMouseEvent(COSXNativeNSEvent& native, bool rightButton, bool leftButton, bool otherButton);

    INativeEvent& GetNativeEvent() const override { return *m_Native; }
    Core::C2DPoint GetPosition() const override;
    bool IsModifierPressed(int modifier) const override;
    bool IsButtonPressed(int button) const override;
    bool IsAnyButtonPressed() const override;
    bool IsCancelled() const override;

private:
    COSXNativeNSEvent* m_Native;
    bool m_RightButton;
    bool m_LeftButton;
    bool m_OtherButton;
};

class COSXMouseWheelEvent : public virtual IMouseWheelEvent
{
public:
    explicit COSXMouseWheelEvent(COSXNativeNSEvent& native) : m_Native(&native) {}

    INativeEvent& GetNativeEvent() const override { return *m_Native; }
    int GetDelta() const override;
    bool IsModifierPressed(int modifier) const override;

private:
    COSXNativeNSEvent* m_Native;
};

} // namespace Private
} // namespace GUI
} // namespace Zephal
