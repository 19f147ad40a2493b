#pragma once
// Key records over a native NSEvent call.
//
// COSXKeyEvent (key down and up):
// - GetKeyCode (KeyCode:: of Event.h), from the event:
//   - key down or up whose characters ignoring modifiers are exactly one UTF-16 unit: Return
//     (13) 1, Space 2, Escape 4, arrows 0xF700..0xF703 7..10, page up 0xF72C 11, page down
//     0xF72D 12, the menu key 0xF735 6; any other character below 0x80 is 0; every other
//     character (function keys, Home, End, accented letters) is 15. Modifiers do not matter.
//   - not exactly one character (none, or several): 15.
//   - flags changed: Alt held 6, else Shift held 5, else 15.
//   - any other event type, or no event: 15.
// - GetCharacter: the single character of `characters` when it is below 0x80; -1 otherwise
//   (none, several, or a character the one-byte answer cannot carry: a character of 0x80 and
//   above would otherwise arrive as some unrelated ASCII letter, "ń" as "D").
// - IsModifierPressed as the mouse records; GetRepeatCount 1.
// - GetPhysicalKey: the event's key code (keyCode, the key on the keyboard) for a key down or
//   up; -1 for any other event type, or no event.
// - IsRepeat: the event's isARepeat (a key down the application found to repeat a key held).
// - IsCancelled: the event's own flag (a key up the Kit made for a key a window took).
//
// COSXModifierKeyEvent (flags changed as the translation sees it): the key code given by the
// maker (5 Shift or 6 Alt), character -1, physical key -1, modifiers of the event; its native
// event is a CDummyEvent, so handing it to the default handling does nothing.
//
// Threads: the UI thread.

#include "Zephal/GUI/OSX/OSXNativeEvent.h"

namespace Zephal
{
namespace GUI
{
namespace Private
{

// The key code of an NSEvent (nil: 15), as COSXKeyEvent answers it.
int GetNSEventKeyCode(id nsEvent);
// Whether the NSEvent is a key down of that key code (KeyCode:: of Event.h).
bool IsNSEventKeyDown(id nsEvent, int keyCode);

class COSXKeyEvent : public virtual IKeyEvent
{
public:
    explicit COSXKeyEvent(COSXNativeNSEvent& native) : m_Native(&native) {}

    INativeEvent& GetNativeEvent() const override { return *m_Native; }
    int GetKeyCode() const override;
    signed char GetCharacter() const override;
    bool IsModifierPressed(int modifier) const override;
    int GetRepeatCount() const override { return 1; }
    int GetPhysicalKey() const override;
    bool IsRepeat() const override;
    bool IsCancelled() const override;

private:
    COSXNativeNSEvent* m_Native;
};

class COSXModifierKeyEvent : public virtual IKeyEvent
{
public:
    COSXModifierKeyEvent(COSXNativeNSEvent& native, int keyCode)
        : m_Native(&native), m_KeyCode(keyCode)
    {
    }

    INativeEvent& GetNativeEvent() const override { return m_Dummy.GetNativeEvent(); }
    int GetKeyCode() const override { return m_KeyCode; }
    signed char GetCharacter() const override { return -1; }
    bool IsModifierPressed(int modifier) const override;
    int GetRepeatCount() const override { return 1; }

private:
    COSXNativeNSEvent* m_Native;
    CDummyEvent m_Dummy;
    int m_KeyCode;
};

} // namespace Private
} // namespace GUI
} // namespace Zephal
