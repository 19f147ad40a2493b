/*
 * Kit events are built by hand, wrapped as native events and then read through the framework's
 * key, mouse, wheel and other event types. A native event joins a receiver, a selector and an
 * argument; the framework events sit on top of it and take their answers from it. The tests also
 * use wrappers with a null event, a null view or an object of the wrong kind, which must give
 * neutral answers and no Kit fault. The later tests cover CallSuper, which passes an event on to
 * the superclass's method and, where that method answers, stores the answer in the event. Kit
 * events, views and instances made here are released by the test that made them.
 */
#include "Zephal/GUI/OSX/OSXKeyEvent.h"
#include "Zephal/GUI/OSX/OSXMouseEvent.h"
#include "Zephal/GUI/OSX/OSXNativeEvent.h"
#include "Zephal/GUI/OSX/OSXSizeEvent.h"

#include "Platform/Kit/KitTestFixture.h"
#include "Platform/Kit/NSEvent.h"
#include "Platform/Kit/NSView.h"
#include "Zephal/GUI/OSX/RuntimeClassRegistry.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

namespace Kit = Platform::Kit;
namespace Private = Zephal::GUI::Private;
using Kit::id;
using Zephal::Core::C2DPoint;
namespace KeyCode = Zephal::GUI::KeyCode;
namespace Modifier = Zephal::GUI::Modifier;

class OSXNativeEventTest : public Kit::Testing::CKitTest
{
protected:
    // A new event (the caller releases it).
    static Kit::CNSEvent* NewKey(int type, const std::string& characters,
                                 unsigned long modifiers = 0, unsigned short keyCode = 0)
    {
        Kit::SEventData data;
        data.Type = type;
        data.Characters = characters;
        // Both character fields get the same text, so these records do not show what a modifier
        // made of a key.
        data.CharactersIgnoringModifiers = characters;
        data.ModifierFlags = modifiers;
        data.KeyCode = keyCode;
        return Kit::CNSEvent::New(data, nullptr);
    }

    // A record without characters or key code, for the mouse and wheel tests. The caller releases
    // it.
    static Kit::CNSEvent* NewEvent(int type, double x = 0, double y = 0, double deltaY = 0,
                                   unsigned long modifiers = 0)
    {
        Kit::SEventData data;
        data.Type = type;
        data.Location = Kit::NSMakePoint(x, y);
        data.DeltaY = deltaY;
        data.ModifierFlags = modifiers;
        return Kit::CNSEvent::New(data, nullptr);
    }
};

// U+F700 and friends as UTF-8.
std::string Utf8(unsigned code)
{
    // Encodes one code point in one, two or three bytes, which covers values up to 0xFFFF. 0xF700
    // becomes EF 9C 80.
    std::string text;
    if (code < 0x80)
        text += static_cast<char>(code);
    else if (code < 0x800)
    {
        // Two bytes hold eleven bits: the upper five go into the first byte and the lower six into
        // the second. 0x144 becomes C5 84.
        text += static_cast<char>(0xC0 | (code >> 6));
        text += static_cast<char>(0x80 | (code & 0x3F));
    }
    else
    {
        text += static_cast<char>(0xE0 | (code >> 12));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    }
    return text;
}

TEST_F(OSXNativeEventTest, KeyCodesAndCharacters)
{
    // One key record and the answers expected for it; "what" names the case when a check fails.
    struct SCase
    {
        const char* what;
        int type;
        // A std::string and not a pointer, because Utf8 returns a temporary that would be gone
        // before the loop reads it.
        std::string characters;
        unsigned long modifiers;
        int keyCode;
        int character;
    };
    // A character of -1 means none. Arrow and page keys have a key code but no character, while
    // Return, Space and Escape have both. Keys the framework has no code for, such as F1 and Home,
    // give kNone and -1. For a flags change the key comes from the modifier mask, where Alt wins
    // over Shift.
    const SCase cases[] = {
        {"letter", Kit::kNSKeyDown, "a", 0, KeyCode::kCharacter, 'a'},
        {"letter, key up", Kit::kNSKeyUp, "a", 0, KeyCode::kCharacter, 'a'},
        {"no character", Kit::kNSKeyDown, "", 0, KeyCode::kNone, -1},
        {"two characters", Kit::kNSKeyDown, "ab", 0, KeyCode::kNone, -1},
        {"up arrow", Kit::kNSKeyDown, Utf8(0xF700), 0, KeyCode::kUp, -1},
        {"right arrow", Kit::kNSKeyDown, Utf8(0xF703), 0, KeyCode::kRight, -1},
        {"page up", Kit::kNSKeyDown, Utf8(0xF72C), 0, KeyCode::kPageUp, -1},
        {"page down", Kit::kNSKeyDown, Utf8(0xF72D), 0, KeyCode::kPageDown, -1},
        {"Return with Command", Kit::kNSKeyDown, "\r", Kit::kNSCommandKeyMask, KeyCode::kReturn,
         13},
        {"Space", Kit::kNSKeyDown, " ", 0, KeyCode::kSpace, ' '},
        {"Escape", Kit::kNSKeyDown, "\x1b", 0, KeyCode::kEscape, 27},
        {"menu key", Kit::kNSKeyDown, Utf8(0xF735), 0, KeyCode::kAlt, -1},
        {"F1", Kit::kNSKeyDown, Utf8(0xF704), 0, KeyCode::kNone, -1},
        {"Home", Kit::kNSKeyDown, Utf8(0xF729), 0, KeyCode::kNone, -1},
        {"F12", Kit::kNSKeyDown, Utf8(0xF70F), 0, KeyCode::kNone, -1},
        // Would arrive as "D" (0x44) through the one-byte character.
        {"n with acute", Kit::kNSKeyDown, Utf8(0x144), 0, KeyCode::kNone, -1},
        {"a with grave", Kit::kNSKeyDown, Utf8(0xE0), 0, KeyCode::kNone, -1},
        {"flags: Alt", Kit::kNSFlagsChanged, "", Kit::kNSAlternateKeyMask, KeyCode::kAlt, -1},
        {"flags: Alt and Shift", Kit::kNSFlagsChanged, "",
         Kit::kNSAlternateKeyMask | Kit::kNSShiftKeyMask, KeyCode::kAlt, -1},
        {"flags: Shift", Kit::kNSFlagsChanged, "", Kit::kNSShiftKeyMask, KeyCode::kShift, -1},
        {"flags: Control", Kit::kNSFlagsChanged, "", Kit::kNSControlKeyMask, KeyCode::kNone, -1},
        {"mouse down", Kit::kNSLeftMouseDown, "", 0, KeyCode::kNone, -1},
    };
    // The same selector serves the key up, flags and mouse cases too, so the differing answers
    // come from the event's type and not from the selector.
    const Kit::SEL keyDown = Kit::RegisterSelector("keyDown:");
    for (const SCase& test : cases)
    {
        Kit::CNSEvent* event = NewKey(test.type, test.characters, test.modifiers);
        Private::COSXNativeNSEvent native(nullptr, keyDown, event);
        Private::COSXKeyEvent key(native);
        EXPECT_EQ(test.keyCode, key.GetKeyCode()) << test.what;
        EXPECT_EQ(test.character, key.GetCharacter()) << test.what;
        EXPECT_EQ(1, key.GetRepeatCount());
        // The key event refers to the native event it was given and makes no copy. Both sides are
        // compared as INativeEvent so that the addresses match.
        EXPECT_EQ(&native, &static_cast<Zephal::GUI::INativeEvent&>(key.GetNativeEvent()));
        Kit::Release(event);
    }
    EXPECT_EQ(0u, Kit::GetFaults().size()) << FaultText();

    // Without an event: no key, no character, no modifier.
    Private::COSXNativeNSEvent none(nullptr, keyDown, nullptr);
    Private::COSXKeyEvent key(none);
    EXPECT_EQ(KeyCode::kNone, key.GetKeyCode());
    EXPECT_EQ(-1, key.GetCharacter());
    EXPECT_FALSE(key.IsModifierPressed(Modifier::kShift));
}

// The key on the keyboard is the event's key code, the same for a key's down and up whatever
// characters the modifiers made of them; records of no key down or up know no key.
TEST_F(OSXNativeEventTest, ThePhysicalKeyIsTheKeyCodeOfAKeyDownOrUp)
{
    // The first two cases are one key pressed and released: the character changes from "+" to "="
    // once Shift is up, but the physical key stays 21.
    const struct
    {
        const char* what;
        int type;
        const char* characters;
        unsigned long modifiers;
        int physical;
    } cases[] = {
        {"\"+\" with Shift", Kit::kNSKeyDown, "+", Kit::kNSShiftKeyMask, 21},
        {"its key up as \"=\", Shift released first", Kit::kNSKeyUp, "=", 0, 21},
        {"flags: Shift", Kit::kNSFlagsChanged, "", Kit::kNSShiftKeyMask, -1},
        {"mouse down", Kit::kNSLeftMouseDown, "", 0, -1},
    };
    const Kit::SEL keyDown = Kit::RegisterSelector("keyDown:");
    for (const auto& test : cases)
    {
        // Key code 21 goes into all the records, so a -1 comes from the type of the record and not
        // from a missing code.
        Kit::CNSEvent* event = NewKey(test.type, test.characters, test.modifiers, 21);
        Private::COSXNativeNSEvent native(nullptr, keyDown, event);
        EXPECT_EQ(test.physical, Private::COSXKeyEvent(native).GetPhysicalKey()) << test.what;
        // A modifier key event has no physical key, even when the record behind it is a key down
        // with a code.
        EXPECT_EQ(-1, Private::COSXModifierKeyEvent(native, KeyCode::kShift).GetPhysicalKey())
            << test.what;
        Kit::Release(event);
    }
    Private::COSXNativeNSEvent none(nullptr, keyDown, nullptr);
    EXPECT_EQ(-1, Private::COSXKeyEvent(none).GetPhysicalKey());
    EXPECT_EQ(0u, Kit::GetFaults().size()) << FaultText();
}

TEST_F(OSXNativeEventTest, ModifiersOfEveryRecord)
{
    // Shift and Control are held and Alt is not, so both answers occur below.
    Kit::CNSEvent* event =
        NewKey(Kit::kNSKeyDown, "x", Kit::kNSShiftKeyMask | Kit::kNSControlKeyMask);
    Private::COSXNativeNSEvent native(nullptr, Kit::RegisterSelector("keyDown:"), event);
    Private::COSXKeyEvent key(native);
    // The mouse and wheel events here wrap a key down, which shows that the modifiers are read
    // from the flags whatever the type of the record.
    Private::COSXMouseEvent mouse(native, false, true, false);
    Private::COSXMouseWheelEvent wheel(native);
    Private::COSXModifierKeyEvent modifierKey(native, KeyCode::kShift);
    for (int modifier : {Modifier::kAlt, Modifier::kShift, Modifier::kControl, 3, -1})
    {
        // Values other than Shift and Control must answer false, including numbers such as -1.
        const bool expected = modifier == Modifier::kShift || modifier == Modifier::kControl;
        EXPECT_EQ(expected, key.IsModifierPressed(modifier)) << modifier;
        EXPECT_EQ(expected, mouse.IsModifierPressed(modifier)) << modifier;
        EXPECT_EQ(expected, wheel.IsModifierPressed(modifier)) << modifier;
        EXPECT_EQ(expected, modifierKey.IsModifierPressed(modifier)) << modifier;
    }
    // The key code is the one passed in, not one read from the record, whose character is "x".
    EXPECT_EQ(KeyCode::kShift, modifierKey.GetKeyCode());
    EXPECT_EQ(-1, modifierKey.GetCharacter());
    // Its native event has nothing behind it.
    EXPECT_EQ(nullptr, modifierKey.GetNativeEvent().GetSelector());
    EXPECT_EQ(nullptr, modifierKey.GetNativeEvent().GetNSEvent());
    Kit::Release(event);
}

TEST_F(OSXNativeEventTest, WheelDeltasAreTruncatedTowardZero)
{
    // Truncation is not the same as rounding down: -1.5 gives -1, where rounding down would give
    // -2. A delta beyond the int range stops at the largest int.
    const struct
    {
        double deltaY;
        int delta;
    } cases[] = {{0.6, 0}, {-1.5, -1}, {3.9, 3}, {-0.2, 0}, {1e12, 2147483647}};
    for (const auto& test : cases)
    {
        Kit::CNSEvent* event = NewEvent(Kit::kNSScrollWheel, 0, 0, test.deltaY);
        Private::COSXNativeNSEvent native(nullptr, Kit::RegisterSelector("scrollWheel:"), event);
        EXPECT_EQ(test.delta, Private::COSXMouseWheelEvent(native).GetDelta()) << test.deltaY;
        Kit::Release(event);
    }
    // Without an event there is no delta to read, so the wheel reports 0.
    Private::COSXNativeNSEvent none(nullptr, Kit::RegisterSelector("scrollWheel:"), nullptr);
    EXPECT_EQ(0, Private::COSXMouseWheelEvent(none).GetDelta());
}

TEST_F(OSXNativeEventTest, MousePositionButtonsAndTheViewsCoordinates)
{
    // The view is 100 high and unflipped, so the event's row 99 becomes 100 - 1 - 99 = 0.
    Kit::CNSView* view =
        Kit::CNSView::New(Kit::CNSView::GetNSViewClass(), Kit::NSMakeRect(0, 0, 100, 100));
    Kit::CNSEvent* event = NewEvent(Kit::kNSLeftMouseDown, 10, 99);
    Private::COSXNativeNSEvent native(view, Kit::RegisterSelector("mouseDown:"), event);
    // Only the middle flag is set and only button 0 reads as pressed, so the order of the flags is
    // not the order of the button numbers.
    Private::COSXMouseEvent mouse(native, false, true, false);
    EXPECT_EQ(C2DPoint(10, 0), mouse.GetPosition()) << "the top row of an unflipped view";
    EXPECT_TRUE(mouse.IsButtonPressed(0));
    EXPECT_FALSE(mouse.IsButtonPressed(1));
    EXPECT_FALSE(mouse.IsButtonPressed(2));
    // A button number that the event does not know reads as not pressed.
    EXPECT_FALSE(mouse.IsButtonPressed(4));
    EXPECT_TRUE(mouse.IsAnyButtonPressed());

    // Other buttons are not translated: an other-button press reports no button 2.
    Kit::CNSEvent* other = NewEvent(Kit::kNSOtherMouseDown, 10, 99);
    Private::COSXNativeNSEvent otherNative(view, Kit::RegisterSelector("otherMouseDown:"), other);
    Private::COSXMouseEvent otherMouse(otherNative, false, false, false);
    EXPECT_FALSE(otherMouse.IsButtonPressed(2));
    EXPECT_FALSE(otherMouse.IsAnyButtonPressed());

    // No view receiving it, or no event: (0, 0) and no buttons.
    Private::COSXNativeNSEvent noView(nullptr, Kit::RegisterSelector("mouseDown:"), event);
    // The event still carries its location (10, 99), but without a view there is nothing to
    // convert it against.
    EXPECT_EQ(C2DPoint(0, 0), Private::COSXMouseEvent(noView, false, true, false).GetPosition());
    Private::COSXNativeNSEvent noEvent(view, Kit::RegisterSelector("mouseDown:"), nullptr);
    // All three flags are set, yet without an event they count for nothing.
    Private::COSXMouseEvent bare(noEvent, true, true, true);
    EXPECT_EQ(C2DPoint(0, 0), bare.GetPosition());
    EXPECT_FALSE(bare.IsButtonPressed(0));
    EXPECT_FALSE(bare.IsAnyButtonPressed());

    Kit::Release(other);
    Kit::Release(event);
    Kit::Release(view);
}

// A superclass with its own methods, and a run-time subclass whose hooks call it.
int g_BaseHides = 0;
// A method implementation is a plain function that takes the receiver and the selector. It has no
// object of its own to count in, hence the global counter.
void BaseHide(id, Kit::SEL)
{
    ++g_BaseHides;
}
// Answers YES because a bool event starts at NO, so a call that got through can be told from one
// that did not.
Kit::BOOL BaseAccepts(id, Kit::SEL)
{
    return Kit::YES;
}
int g_BaseKeys = 0;
void BaseKey(id, Kit::SEL, id)
{
    ++g_BaseKeys;
}

TEST_F(OSXNativeEventTest, CallSuperRunsTheSuperclassOrNothing)
{
    // The base class gets its methods in the callback, while the class is being made. Classes live
    // as long as the process does, so a repeated run finds them already there.
    Kit::Class base = Private::GetOrCreateClass(
        "EventTest_Base", "NSObject",
        [](Kit::Class cls)
        {
            Private::AddVoidMethod(cls, Kit::RegisterSelector("viewDidHide"), &BaseHide);
            Private::AddBOOLMethod(cls, Kit::RegisterSelector("acceptsFirstResponder"),
                                   &BaseAccepts);
            Private::AddVoidObjectMethod(cls, Kit::RegisterSelector("keyDown:"), &BaseKey);
        });
    // The null callback adds no methods, so what the object can do beyond NSObject comes from the
    // base class.
    Kit::Class derived = Private::GetOrCreateSubclass("EventTest_Derived", base, nullptr);
    ASSERT_NE(nullptr, derived);
    id object = Kit::CreateInstance(derived);
    // The counters are global and keep their values when the tests are repeated in one process, so
    // they start from 0 here.
    g_BaseHides = 0;
    g_BaseKeys = 0;

    Private::COSXNativeEvent hide(object, Kit::RegisterSelector("viewDidHide"));
    // CallSuper is given the class to start from. It runs that class's method for the event's own
    // selector, with the event's receiver.
    hide.CallSuper(base);
    EXPECT_EQ(1, g_BaseHides);
    hide.CallSuper(nullptr);
    EXPECT_EQ(1, g_BaseHides) << "no superclass: nothing";

    Private::COSXNativeBoolReturnEvent accepts(object,
                                               Kit::RegisterSelector("acceptsFirstResponder"));
    // The answer is NO until CallSuper or SetResult changes it.
    EXPECT_EQ(Kit::NO, accepts.GetResult());
    accepts.CallSuper(base);
    EXPECT_EQ(Kit::YES, accepts.GetResult());

    // A selector the superclass lacks leaves the answer as it was.
    Private::COSXNativeBoolReturnEvent missing(
        object, Kit::RegisterSelector("vlmExtShouldNotMoveWhileResize"));
    missing.CallSuper(base);
    EXPECT_EQ(Kit::NO, missing.GetResult());
    // Starting from NO alone could not tell an answer left alone from one reset to NO, so the call
    // is repeated with YES.
    missing.SetResult(Kit::YES);
    missing.CallSuper(base);
    EXPECT_EQ(Kit::YES, missing.GetResult());
    // A null selector is treated like a missing method: nothing is called and the answer stays NO.
    Private::COSXNativeBoolReturnEvent noSelector(object, nullptr);
    noSelector.CallSuper(base);
    EXPECT_EQ(Kit::NO, noSelector.GetResult());

    // The event form sends only a real event.
    Kit::CNSEvent* event = NewKey(Kit::kNSKeyDown, "a");
    Private::COSXNativeNSEvent key(object, Kit::RegisterSelector("keyDown:"), event);
    key.CallSuper(base);
    EXPECT_EQ(1, g_BaseKeys);
    // The receiver itself is passed as the event. It is no NSEvent, so GetNSEvent answers null,
    // CallSuper sends nothing and the count stays at 1.
    Private::COSXNativeNSEvent notAnEvent(object, Kit::RegisterSelector("keyDown:"), object);
    EXPECT_EQ(nullptr, notAnEvent.GetNSEvent());
    notAnEvent.CallSuper(base);
    EXPECT_EQ(1, g_BaseKeys);
    EXPECT_EQ(0u, Kit::GetFaults().size()) << FaultText();

    Kit::Release(event);
    Kit::Release(object);
}

TEST_F(OSXNativeEventTest, DrawAndHitTestEventsCarryTheirGeometry)
{
    Kit::CNSView* view =
        Kit::CNSView::New(Kit::CNSView::GetNSViewClass(), Kit::NSMakeRect(0, 0, 40, 30));
    const Kit::NSRect rect = Kit::NSMakeRect(1, 2, 3, 4);
    Private::COSXNativeDrawEvent draw(view, Kit::RegisterSelector("drawRect:"), rect);
    ASSERT_NE(nullptr, draw.GetData());
    // GetData gives an untyped pointer. The reader has to know that this is a draw event before
    // casting it to a rectangle.
    EXPECT_TRUE(Kit::NSEqualRects(rect, *static_cast<const Kit::NSRect*>(draw.GetData())));

    Private::COSXNativeHitTestEvent hit(view, Kit::RegisterSelector("hitTest:"),
                                        Kit::NSMakePoint(5, 5));
    // The result stays null until the superclass has been asked.
    EXPECT_EQ(nullptr, hit.GetResult());
    // The point (5, 5) lies inside the view of 40 by 30, which has no subviews, so NSView answers
    // with the view itself.
    hit.CallSuper(Kit::CNSView::GetNSViewClass());
    EXPECT_EQ(static_cast<id>(view), hit.GetResult()) << "NSView's own hitTest:";

    Private::CDummyEvent dummy;
    // A dummy event is its own native event, so callers get a valid reference although there is no
    // data behind it.
    EXPECT_EQ(&dummy, &static_cast<Zephal::GUI::INativeEvent&>(dummy.GetNativeEvent()));
    EXPECT_EQ(nullptr, dummy.GetData());
    Private::CEvent wrapper(hit);
    // The wrapper hands back the very event it was given, compared by address.
    EXPECT_EQ(&hit, &static_cast<Zephal::GUI::INativeEvent&>(wrapper.GetNativeEvent()));

    Private::COSXNativeBoolEvent enable(view, Kit::RegisterSelector("setEnabled:"), Kit::YES);
    // The enabled state is taken from the native event's bool argument, here YES.
    Private::COSXEnableEvent enabled(enable);
    EXPECT_TRUE(enabled.IsEnabled());
    Private::COSXOpenEvent open(Zephal::Core::C2DRectangle(1, 2, 3, 4));
    EXPECT_EQ(Zephal::Core::C2DRectangle(1, 2, 3, 4), open.GetRect());
    // An open event is made from a rectangle alone, so its native event has no receiver.
    EXPECT_EQ(nullptr, open.GetNativeEvent().GetReceiver());
    Kit::Release(view);
}

} // namespace
