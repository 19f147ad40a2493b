/*
 * Reads key codes, characters and modifier state out of a native event whenever they are asked
 * for, without caching them. The records keep only a pointer to the native event wrapper, which
 * must therefore outlive them. A key's code comes from its characters without modifiers and its
 * character from those with modifiers, while the modifier record carries a code fixed by its
 * maker.
 */
#include "Zephal/GUI/OSX/OSXKeyEvent.h"

#include "Platform/Kit/NSEvent.h"
#include "Platform/Kit/NSString.h"
#include "Zephal/GUI/OSX/OSXGUIUtils.h"
#include "Zephal/GUI/OSX/OSXMouseEvent.h"

#include <vector>

namespace Zephal
{
namespace GUI
{
namespace Private
{

namespace Kit = ::Platform::Kit;

namespace
{
// The only UTF-16 unit of a text, or -1 when the text is not exactly one unit long (or not
// well-formed).
long SingleUnit(const std::string& text)
{
    // An emoji outside the 16-bit range takes two units, a surrogate pair, and so gives -1
    // although it is one character.
    std::vector<Kit::unichar> units;
    if (!Kit::CNSString::DecodeUTF8(text.c_str(), &units) || units.size() != 1)
        return -1;
    return units[0];
}

// Expects a character of 0 or more: a -1 from SingleUnit would fall below 0x80 in the default case
// and read as kCharacter, so the caller filters it out first.
int KeyCodeOfCharacter(long character)
{
    switch (character)
    {
    case 13:
        return KeyCode::kReturn;
    case 32:
        return KeyCode::kSpace;
    case 27:
        return KeyCode::kEscape;
    case Kit::kNSUpArrowFunctionKey:
        return KeyCode::kUp;
    case Kit::kNSDownArrowFunctionKey:
        return KeyCode::kDown;
    case Kit::kNSLeftArrowFunctionKey:
        return KeyCode::kLeft;
    case Kit::kNSRightArrowFunctionKey:
        return KeyCode::kRight;
    case Kit::kNSPageUpFunctionKey:
        return KeyCode::kPageUp;
    case Kit::kNSPageDownFunctionKey:
        return KeyCode::kPageDown;
    case Kit::kNSMenuFunctionKey:
        return KeyCode::kAlt; // the menu key
    default:
        // Function keys, Home, End and every character the one-byte character cannot carry
        // have no code of their own.
        return character < 0x80 ? KeyCode::kCharacter : KeyCode::kNone;
    }
}
} // namespace

int GetNSEventKeyCode(id nsEvent)
{
    Kit::CNSEvent* event = OSXGUIUtils::AsNSEvent(nsEvent);
    if (!event)
        return KeyCode::kNone;
    // The event type decides the source: key down and key up are judged by their characters, a
    // flags change by its modifier flags.
    switch (event->GetType())
    {
    case Kit::kNSKeyDown:
    case Kit::kNSKeyUp:
    {
        const long character = SingleUnit(event->GetCharactersIgnoringModifiersText());
        return character < 0 ? KeyCode::kNone : KeyCodeOfCharacter(character);
    }
    case Kit::kNSFlagsChanged:
    {
        const unsigned long flags = event->GetModifierFlags();
        // Alt is tested first, so Alt and Shift together read as Alt. The flags show what is still
        // held, so letting go of Shift while Alt stays down also reads as Alt.
        if (flags & Kit::kNSAlternateKeyMask)
            return KeyCode::kAlt;
        if (flags & Kit::kNSShiftKeyMask)
            return KeyCode::kShift;
        return KeyCode::kNone;
    }
    default:
        return KeyCode::kNone;
    }
}

bool IsNSEventKeyDown(id nsEvent, int keyCode)
{
    Kit::CNSEvent* event = OSXGUIUtils::AsNSEvent(nsEvent);
    // Asking for kNone matches a key down that has no code of its own, such as F5.
    return event && event->GetType() == Kit::kNSKeyDown && GetNSEventKeyCode(nsEvent) == keyCode;
}

int COSXKeyEvent::GetKeyCode() const
{
    return GetNSEventKeyCode(m_Native->GetNSEvent());
}

signed char COSXKeyEvent::GetCharacter() const
{
    Kit::CNSEvent* event = OSXGUIUtils::AsNSEvent(m_Native->GetNSEvent());
    if (!event || (event->GetType() != Kit::kNSKeyDown && event->GetType() != Kit::kNSKeyUp))
        return -1;
    // These characters include the modifiers, so Shift with the A key gives "A" here, while
    // GetKeyCode answers kCharacter with or without Shift.
    const long character = SingleUnit(event->GetCharactersText());
    // Below 0x80 the value fits a signed char without turning negative, so -1 can only mean that
    // there is no character.
    if (character < 0 || character >= 0x80)
        return -1;
    return static_cast<signed char>(character);
}

int COSXKeyEvent::GetPhysicalKey() const
{
    Kit::CNSEvent* event = OSXGUIUtils::AsNSEvent(m_Native->GetNSEvent());
    // Key code 0 belongs to a real key, so events without a key answer -1 instead.
    if (!event || (event->GetType() != Kit::kNSKeyDown && event->GetType() != Kit::kNSKeyUp))
        return -1;
    return event->GetKeyCode();
}

bool COSXKeyEvent::IsRepeat() const
{
    Kit::CNSEvent* event = OSXGUIUtils::AsNSEvent(m_Native->GetNSEvent());
    return event && event->IsARepeat();
}

bool COSXKeyEvent::IsCancelled() const
{
    Kit::CNSEvent* event = OSXGUIUtils::AsNSEvent(m_Native->GetNSEvent());
    return event && event->IsCancelled();
}

bool COSXKeyEvent::IsModifierPressed(int modifier) const
{
    return IsNSEventModifierPressed(m_Native->GetNSEvent(), modifier);
}

bool COSXModifierKeyEvent::IsModifierPressed(int modifier) const
{
    // Only the modifiers come from the real event; the dummy from GetNativeEvent plays no part
    // here.
    return IsNSEventModifierPressed(m_Native->GetNSEvent(), modifier);
}

} // namespace Private
} // namespace GUI
} // namespace Zephal
