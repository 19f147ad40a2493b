#pragma once
// Input events ("NSEvent"): mouse, wheel, key and modifier events as the platform delivers them.
//
// Contract:
// - Types as on the platform: 1 left down, 2 left up, 3 right down, 4 right up, 5 moved, 6 left
//   dragged, 7 right dragged, 8 entered, 9 exited, 10 key down, 11 key up, 12 flags changed,
//   22 scroll wheel, 25 other down, 26 other up, 27 other dragged.
// - locationInWindow is in the window's base coordinates (origin bottom-left of the content,
//   y upwards). Modifier bits: 0x20000 Shift, 0x40000 Control, 0x80000 Option, 0x100000
//   Command.
// - Characters and CharactersIgnoringModifiers answer new autoreleased strings; for events that
//   are not key events (where the platform raises) they answer nil and record a fault. The
//   Get...Text forms answer the UTF-8 text for C++ callers.
// - An event retains its window.
// - isARepeat: a key down that repeats a key already held (the keyboard's auto-repeat), as the
//   application finds it when it dispatches the event (CNSApplication); false for the press
//   that began it and for every other event.
// - IsCancelled (the Kit's own): a key up or a button up the application made to end a press
//   that a window took away (CNSApplication::EndHeldInput): it ends the gesture and acts on
//   nothing (no click, no button's action, no key's action at its release), as a click whose
//   pointer a window takes is cancelled. False for every event the display sends.
// - MouseLocation is the last pointer position the Kit saw, in screen coordinates.
//
// Threads: the UI thread's.
#include "Platform/Kit/NSObject.h"

#include <cstdint>
#include <string>

namespace Platform
{
namespace Kit
{

class CNSString;
class CNSWindow;

enum ENSEventType : int
{
    kNSLeftMouseDown = 1,
    kNSLeftMouseUp = 2,
    kNSRightMouseDown = 3,
    kNSRightMouseUp = 4,
    kNSMouseMoved = 5,
    kNSLeftMouseDragged = 6,
    kNSRightMouseDragged = 7,
    kNSMouseEntered = 8,
    kNSMouseExited = 9,
    kNSKeyDown = 10,
    kNSKeyUp = 11,
    kNSFlagsChanged = 12,
    kNSScrollWheel = 22,
    kNSOtherMouseDown = 25,
    kNSOtherMouseUp = 26,
    kNSOtherMouseDragged = 27,
};

// The characters of keys without text of their own, as key events carry them (UTF-8 of code
// points in the private-use area). The F keys follow F1 in order.
enum ENSFunctionKey : unsigned
{
    kNSUpArrowFunctionKey = 0xF700,
    kNSDownArrowFunctionKey = 0xF701,
    kNSLeftArrowFunctionKey = 0xF702,
    kNSRightArrowFunctionKey = 0xF703,
    kNSF1FunctionKey = 0xF704,
    kNSDeleteFunctionKey = 0xF728,
    kNSHomeFunctionKey = 0xF729,
    kNSEndFunctionKey = 0xF72B,
    kNSPageUpFunctionKey = 0xF72C,
    kNSPageDownFunctionKey = 0xF72D,
    kNSMenuFunctionKey = 0xF735,
};
// The range kept for function keys' characters.
constexpr unsigned kNSFirstFunctionKey = 0xF700;
constexpr unsigned kNSLastFunctionKey = 0xF8FF;

// True when a key event's characters are the function key's character and nothing else.
inline bool IsFunctionKeyText(const std::string& characters, unsigned key)
{
    return characters.size() == 3 && characters[0] == static_cast<char>(0xE0 | (key >> 12)) &&
           characters[1] == static_cast<char>(0x80 | ((key >> 6) & 0x3F)) &&
           characters[2] == static_cast<char>(0x80 | (key & 0x3F));
}

// How far (pixels along either axis) the pointer may go from where a button was pressed and
// still be there: a press released within it is a click, not a drag, and a second press within
// it of the first is a double click. One distance for every control and the desktop's clicks.
constexpr double kClickDistance = 4;

// Whether a point lies within the click distance of the point a button was pressed at.
inline bool IsWithinClickDistance(double pressX, double pressY, double x, double y)
{
    const double dx = x - pressX;
    const double dy = y - pressY;
    return dx <= kClickDistance && dx >= -kClickDistance && dy <= kClickDistance &&
           dy >= -kClickDistance;
}

constexpr unsigned long kNSShiftKeyMask = 0x20000;
constexpr unsigned long kNSControlKeyMask = 0x40000;
constexpr unsigned long kNSAlternateKeyMask = 0x80000;
constexpr unsigned long kNSCommandKeyMask = 0x100000;

struct SEventData
{
    int Type = 0;
    NSPoint Location = {0, 0};
    unsigned long ModifierFlags = 0;
    long ClickCount = 0;
    std::string Characters;
    std::string CharactersIgnoringModifiers;
    double DeltaX = 0;
    double DeltaY = 0;
    double Timestamp = 0;
    unsigned short KeyCode = 0;
    bool IsARepeat = false;
    bool Cancelled = false;
};

class CNSEvent : public CNSObject
{
public:
    static Class GetNSEventClass();
    // A new event (retain count 1) for the window (retained; may be null).
    static CNSEvent* New(const SEventData& data, CNSWindow* window);

    int GetType() const;
    NSPoint GetLocationInWindow() const;
    unsigned long GetModifierFlags() const;
    long GetClickCount() const;
    CNSString* Characters() const;
    CNSString* CharactersIgnoringModifiers() const;
    const std::string& GetCharactersText() const { return m_Data.Characters; }
    const std::string& GetCharactersIgnoringModifiersText() const
    {
        return m_Data.CharactersIgnoringModifiers;
    }
    double GetDeltaX() const;
    double GetDeltaY() const;
    double GetTimestamp() const;
    CNSWindow* GetWindow() const;
    unsigned short GetKeyCode() const;
    bool IsARepeat() const;
    bool IsCancelled() const { return m_Data.Cancelled; }
    const SEventData& GetData() const { return m_Data; }

    static NSPoint MouseLocation();
    static void SetMouseLocation(NSPoint point);

    static CNSObject* Create(Class cls);

protected:
    ~CNSEvent() override;

private:
    explicit CNSEvent(Class cls) : CNSObject(cls), m_Window(nullptr) {}
    SEventData m_Data;
    CNSWindow* m_Window;
};

} // namespace Kit
} // namespace Platform
