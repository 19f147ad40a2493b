#pragma once
// Event records: what every input event and widget notification carries. The platform classes
// that implement them from native events belong to the native layer; portable code makes only
// records without native content.
//
// Contract:
// - GetNativeEvent is the platform event behind the record (never null; a record made by
//   portable code carries a native event without content).
// - Positions are in the receiving widget's own coordinates, origin top-left, y downwards.
// - Modifiers (Modifier::): 0 Alt (Option), 1 Shift, 2 Control; any other value answers false.
// - Mouse buttons (MouseButton::): 0 left, 1 right, 2 middle; any other value answers false.
//   IsAnyButtonPressed asks buttons 0 to 3. A record made for a button-up answers false for
//   that button, one made for a button-down true.
// - GetDelta: the vertical wheel delta truncated towards zero.
// - GetCharacter: the typed character (modifiers applied) when the event carries exactly one
//   character, as its low 8 bits; otherwise, and for modifier-key records, -1.
// - GetRepeatCount is 1 on this platform.
// - GetPhysicalKey: the key on the keyboard that made a key-down or key-up (the platform's own
//   key number), the same for its down, its repeats and its up whatever modifiers come and go
//   in between, while the character may change ("+" typed with Shift released before "=" comes
//   up as "="); -1 where the record does not know it (modifier-key records, records made by
//   portable code).
// - IsRepeat: a key-down that the keyboard's auto-repeat made of a key held (the same key's
//   press came before it and its release has not); false for the press itself, for key-ups,
//   modifier-key records and records made by portable code. A repeat comes to where its press
//   went, with the press's character.
// - IsCancelled: a button-up or key-up that ends a press no one let go: a window took the
//   pointer or the keys while it was held (an alert, a menu, a type-in box, another program).
//   The gesture ends there and nothing acts on it: no click is made of it, a button held is not
//   pressed, an action is not run. False for every release of the person's and for records
//   made by portable code.
// - Key codes (KeyCode::): see below; 3, 13 and 14 are never produced on this platform.
//
// Lifetime: records live on the stack of the call that made them; nobody keeps them.
//
// Threads: the UI thread that received the native event.

#include "Zephal/Core/2DRectangle.h"

namespace Zephal
{
namespace GUI
{

class INativeEvent;

namespace Modifier
{
constexpr int kAlt = 0;
constexpr int kShift = 1;
constexpr int kControl = 2;
} // namespace Modifier

namespace MouseButton
{
constexpr int kLeft = 0;
constexpr int kRight = 1;
constexpr int kMiddle = 2;
} // namespace MouseButton

namespace KeyCode
{
// Any other key with exactly one character (the character tells which).
constexpr int kCharacter = 0;
constexpr int kReturn = 1;
constexpr int kSpace = 2;
constexpr int kEscape = 4;
// Modifier-key records.
constexpr int kShift = 5;
// Alt (Option) as a modifier-key record; also the Menu function key.
constexpr int kAlt = 6;
constexpr int kUp = 7;
constexpr int kDown = 8;
constexpr int kLeft = 9;
constexpr int kRight = 10;
constexpr int kPageUp = 11;
constexpr int kPageDown = 12;
// Not a key event, not exactly one character, or a function key without a code of its own.
constexpr int kNone = 15;
} // namespace KeyCode

class IEvent
{
public:
    virtual INativeEvent& GetNativeEvent() const = 0;
    virtual ~IEvent() {}
};

class IPositionEvent : public virtual IEvent
{
public:
    virtual Core::C2DPoint GetPosition() const = 0;
};

class IMouseEvent : public virtual IPositionEvent
{
public:
    virtual bool IsModifierPressed(int modifier) const = 0;
    virtual bool IsButtonPressed(int button) const = 0;
    virtual bool IsAnyButtonPressed() const = 0;
    virtual bool IsCancelled() const { return false; }
};

class IMouseWheelEvent : public virtual IEvent
{
public:
    virtual int GetDelta() const = 0;
    virtual bool IsModifierPressed(int modifier) const = 0;
};

class IKeyEvent : public virtual IEvent
{
public:
    virtual int GetKeyCode() const = 0;
    virtual signed char GetCharacter() const = 0;
    virtual bool IsModifierPressed(int modifier) const = 0;
    virtual int GetRepeatCount() const = 0;
    virtual int GetPhysicalKey() const { return -1; }
    virtual bool IsRepeat() const { return false; }
    virtual bool IsCancelled() const { return false; }
};

// The new size of a native widget (OnSize).
class ISizeEvent : public virtual IEvent
{
public:
    virtual Core::C2DSize GetSize() const = 0;
};

// The new enabled state of a native widget (OnEnable).
class IEnableEvent : public virtual IEvent
{
public:
    virtual bool IsEnabled() const = 0;
};

// A native object has just been created (OnCreate).
class IWindowCreateEvent : public virtual IEvent
{
};

} // namespace GUI
} // namespace Zephal
