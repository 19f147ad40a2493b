/*
 * Checks how GUI events travel through the portable input targets and on into the native ones,
 * with hand-made event records instead of events from the platform. Calls go in at the head of a
 * chain and are observed at its end by recording targets, or go into a native target and are
 * observed by CProc, which stores what the window procedure was given. Events are compared by
 * address, so a target that copied or rewrapped one would fail. The table in MouseCalls drives
 * three of the tests and also holds the outcome expected of the native mouse target. The later
 * tests cover widget events, the translated mouse event, the numeric codes and a widget acting as
 * the window procedure.
 */
#include "GUITestObjects.h"

#include "Zephal/GUI/KeyboardTarget.h"
#include "Zephal/GUI/MouseTarget.h"
#include "Zephal/GUI/NativeKeyboardTarget.h"
#include "Zephal/GUI/NativeMouseTarget.h"
#include "Zephal/GUI/NativeWidgetEventsHandler.h"
#include "Zephal/GUI/TranslatedMouseEvent.h"
#include "Zephal/GUI/WidgetEventsTarget.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace Zephal;
using namespace Zephal::GUI;
using Core::C2DPoint;

namespace
{

// An opaque native event: portable code only passes it on, so an address is all it needs.
INativeEvent& NativeEventAt(void* storage)
{
    // Nothing in these tests reads through the reference; the cast just gives the buffer the type
    // that the interfaces ask for.
    return *static_cast<INativeEvent*>(storage);
}

// Two buffers, so that the native address of a mouse event differs from that of a key or size
// event. Static storage keeps the pointers stored in CProc valid however long the event objects
// live.
alignas(16) char g_NativeA[16];
alignas(16) char g_NativeB[16];

// A mouse record that follows the rules of the records: modifiers 0 to 2, buttons 0 to 2.
class CTestMouseEvent : public virtual IMouseEvent, public virtual IMouseWheelEvent
{
public:
    // Both masks use bit n for code n: 4 sets code 2 alone, 7 sets codes 0 to 2.
    CTestMouseEvent(C2DPoint position, unsigned modifiers, unsigned buttons)
        : m_Position(position), m_Modifiers(modifiers), m_Buttons(buttons)
    {
    }
    INativeEvent& GetNativeEvent() const override { return NativeEventAt(g_NativeA); }
    C2DPoint GetPosition() const override { return m_Position; }
    // The range check has to come before the shift, because shifting by a negative count is
    // undefined. Codes outside 0 to 2 read as not pressed, which the loop from -1 to 5 in the
    // translated event test depends on.
    bool IsModifierPressed(int modifier) const override
    {
        return modifier >= 0 && modifier <= 2 && (m_Modifiers & (1u << modifier)) != 0;
    }
    bool IsButtonPressed(int button) const override
    {
        return button >= 0 && button <= 2 && (m_Buttons & (1u << button)) != 0;
    }
    // Asks IsButtonPressed for 0 to 3; 3 is out of range and gives false, so a mask of 4 is found
    // at button 2 and a mask of 0 ends in false.
    bool IsAnyButtonPressed() const override
    {
        for (int button = 0; button <= 3; ++button)
        {
            if (IsButtonPressed(button))
                return true;
        }
        return false;
    }
    // Belongs to the wheel interface; having it here lets one object go to OnMouseWheel as well as
    // to the other operations in the table.
    int GetDelta() const override { return 1; }

private:
    C2DPoint m_Position;
    unsigned m_Modifiers;
    unsigned m_Buttons;
};

// Gives fixed answers, as the keyboard tests look at the identity of the event and its native
// address and not at the key.
class CTestKeyEvent : public virtual IKeyEvent
{
public:
    INativeEvent& GetNativeEvent() const override { return NativeEventAt(g_NativeB); }
    int GetKeyCode() const override { return KeyCode::kCharacter; }
    signed char GetCharacter() const override { return 'e'; }
    bool IsModifierPressed(int) const override { return false; }
    int GetRepeatCount() const override { return 1; }
};

// Keeps the address of each native event it is given, in call order, so a test can check how many
// arrived and which ones.
class CProc : public IWindowProc
{
public:
    void CallNativeDefault(INativeEvent& event) override { calls.push_back(&event); }
    std::vector<INativeEvent*> calls;
};

// Records which operation got which event object.
class CRecordingMouseTarget : public IMouseTarget
{
public:
    void OnLeftButtonDown(const IMouseEvent& e) override { Record("OnLeftButtonDown", e); }
    void OnLeftButtonUp(const IMouseEvent& e) override { Record("OnLeftButtonUp", e); }
    void OnLeftClick(const IMouseEvent& e) override { Record("OnLeftClick", e); }
    void OnLeftDoubleClick(const IMouseEvent& e) override { Record("OnLeftDoubleClick", e); }
    void OnRightButtonDown(const IMouseEvent& e) override { Record("OnRightButtonDown", e); }
    void OnRightButtonUp(const IMouseEvent& e) override { Record("OnRightButtonUp", e); }
    void OnRightClick(const IMouseEvent& e) override { Record("OnRightClick", e); }
    void OnRightDoubleClick(const IMouseEvent& e) override { Record("OnRightDoubleClick", e); }
    void OnMouseEnter(const IMouseEvent& e) override { Record("OnMouseEnter", e); }
    void OnMouseMove(const IMouseEvent& e) override { Record("OnMouseMove", e); }
    void OnMouseHover(const IMouseEvent& e) override { Record("OnMouseHover", e); }
    void OnMouseLeave(const IEvent& e) override { Record("OnMouseLeave", e); }
    void OnMouseDrag(const IMouseEvent& e) override { Record("OnMouseDrag", e); }
    void OnMouseWheel(const IMouseWheelEvent& e) override { Record("OnMouseWheel", e); }

    // Pushes to both vectors, so index i in names and in events describes the same call. The
    // pointers are not owned; the event must still exist when a test compares them.
    void Record(const char* name, const IEvent& event)
    {
        names.push_back(name);
        events.push_back(&event);
    }
    std::vector<std::string> names;
    std::vector<const IEvent*> events;
};

// One mouse operation: the name the recorder writes for it, a call that performs it, and whether
// CNativeMouseTarget must hand the event to the window procedure.
struct MouseCall
{
    const char* name;
    // Takes the concrete event type because the operations ask for different interfaces, and
    // CTestMouseEvent converts to each of them.
    std::function<void(IMouseTarget&, const CTestMouseEvent&)> call;
    bool reachesNativeDefault;
};

// The table is built on the first call and returned by reference, so row i stays the same row for
// each caller; the chain test pairs it with the i-th recorded call. Ten of the 14 rows are marked
// true; right click, enter, move and leave are the four that are not.
const std::vector<MouseCall>& MouseCalls()
{
    static const std::vector<MouseCall> calls = {
        {"OnLeftButtonDown",
         [](IMouseTarget& t, const CTestMouseEvent& e) { t.OnLeftButtonDown(e); }, true},
        {"OnLeftButtonUp", [](IMouseTarget& t, const CTestMouseEvent& e) { t.OnLeftButtonUp(e); },
         true},
        {"OnLeftClick", [](IMouseTarget& t, const CTestMouseEvent& e) { t.OnLeftClick(e); }, true},
        {"OnLeftDoubleClick",
         [](IMouseTarget& t, const CTestMouseEvent& e) { t.OnLeftDoubleClick(e); }, true},
        {"OnRightButtonDown",
         [](IMouseTarget& t, const CTestMouseEvent& e) { t.OnRightButtonDown(e); }, true},
        {"OnRightButtonUp", [](IMouseTarget& t, const CTestMouseEvent& e) { t.OnRightButtonUp(e); },
         true},
        {"OnRightClick", [](IMouseTarget& t, const CTestMouseEvent& e) { t.OnRightClick(e); },
         false},
        {"OnRightDoubleClick",
         [](IMouseTarget& t, const CTestMouseEvent& e) { t.OnRightDoubleClick(e); }, true},
        {"OnMouseEnter", [](IMouseTarget& t, const CTestMouseEvent& e) { t.OnMouseEnter(e); },
         false},
        {"OnMouseMove", [](IMouseTarget& t, const CTestMouseEvent& e) { t.OnMouseMove(e); }, false},
        {"OnMouseHover", [](IMouseTarget& t, const CTestMouseEvent& e) { t.OnMouseHover(e); },
         true},
        {"OnMouseLeave",
         [](IMouseTarget& t, const CTestMouseEvent& e)
         { t.OnMouseLeave(static_cast<const IMouseEvent&>(e)); },
         false},
        {"OnMouseDrag", [](IMouseTarget& t, const CTestMouseEvent& e) { t.OnMouseDrag(e); }, true},
        {"OnMouseWheel", [](IMouseTarget& t, const CTestMouseEvent& e) { t.OnMouseWheel(e); },
         true},
    };
    return calls;
}

// Each target is built with the address of the next, so the end of the chain comes first. As
// locals are destroyed in reverse order, a target is gone before the one it points to.
TEST(InputTargetsTest, AChainOfMouseTargetsPassesTheSameEventObject)
{
    CRecordingMouseTarget last;
    CMouseTarget third(&last);
    CMouseTarget second(&third);
    CMouseTarget first(&second);
    CTestMouseEvent event(C2DPoint(1, 2), 0, 0);
    for (const MouseCall& call : MouseCalls())
    {
        call.call(first, event);
    }
    // This must be an ASSERT: the loop below runs to the recorder's count and indexes the table
    // with it, so a surplus call would read past the table's end.
    ASSERT_EQ(MouseCalls().size(), last.names.size());
    for (size_t i = 0; i < last.names.size(); ++i)
    {
        EXPECT_EQ(MouseCalls()[i].name, last.names[i]);
        // The recorder holds IEvent pointers, so the cast brings them back to the IMouseEvent part
        // of the object before comparing addresses. It works for the wheel row too, as the event
        // object has both interfaces.
        EXPECT_EQ(static_cast<const IMouseEvent*>(&event),
                  dynamic_cast<const IMouseEvent*>(last.events[i]));
    }
}

TEST(InputTargetsTest, AMouseTargetWithoutNextSwallowsEverything)
{
    CMouseTarget target;
    CTestMouseEvent event(C2DPoint(), 0, 0);
    for (const MouseCall& call : MouseCalls())
    {
        call.call(target, event); // nothing to observe but that nothing breaks
    }
    EXPECT_EQ(nullptr, target.GetNext());
}

// The window procedure, target and event are made anew for each row, so the calls counted belong
// to that row alone.
TEST(InputTargetsTest, ExactlyTheTenListedMouseCallsReachTheNativeDefault)
{
    int reached = 0;
    for (const MouseCall& call : MouseCalls())
    {
        SCOPED_TRACE(call.name);
        CProc proc;
        CNativeMouseTarget target(proc);
        CTestMouseEvent event(C2DPoint(), 0, 0);
        call.call(target, event);
        if (call.reachesNativeDefault)
        {
            // Stops here on a wrong count, since the next line would index an empty vector.
            ASSERT_EQ(1u, proc.calls.size());
            EXPECT_EQ(&event.GetNativeEvent(), proc.calls[0]);
            ++reached;
        }
        else
        {
            EXPECT_TRUE(proc.calls.empty());
        }
    }
    // Guards the table itself: if a row's flag were changed along with the target's behaviour, the
    // check for that row would still pass, but the total would no longer be 10.
    EXPECT_EQ(10, reached);
}

// Answers true to WantsKey, where a CKeyboardTarget without a next one answers false, so a true at
// the head of the chain must come from this end.
class CRecordingKeyboardTarget : public IKeyboardTarget
{
public:
    void OnKeyDown(const IKeyEvent& e) override { events.push_back(&e); }
    void OnKeyUp(const IKeyEvent& e) override { events.push_back(&e); }
    void OnKeyPress(const IKeyEvent& e) override { events.push_back(&e); }
    bool WantsKey(const IKeyEvent& e) override
    {
        events.push_back(&e);
        return true;
    }
    void OnFocusGained(const IEvent& e) override { events.push_back(&e); }
    void OnFocusLost(const IEvent& e) override { events.push_back(&e); }
    std::vector<const IEvent*> events;
};

// First a target with nothing behind it, which refuses the key and drops the rest, then a chain of
// two that must give back the answer of its last target.
TEST(InputTargetsTest, KeyboardTargetsForwardOrSwallow)
{
    CTestKeyEvent key;
    CKeyboardTarget alone;
    EXPECT_FALSE(alone.WantsKey(key));
    alone.OnKeyDown(key);
    alone.OnKeyUp(key);
    alone.OnKeyPress(key);
    alone.OnFocusGained(key);
    alone.OnFocusLost(key);

    CRecordingKeyboardTarget last;
    CKeyboardTarget second(&last);
    CKeyboardTarget first(&second);
    EXPECT_TRUE(first.WantsKey(key));
    first.OnKeyDown(key);
    first.OnKeyUp(key);
    first.OnKeyPress(key);
    first.OnFocusGained(key);
    first.OnFocusLost(key);
    // WantsKey is recorded as well: one question and five notifications make six.
    ASSERT_EQ(6u, last.events.size());
    for (const IEvent* event : last.events)
    {
        EXPECT_EQ(static_cast<const IEvent*>(&key), event);
    }
}

TEST(InputTargetsTest, TheNativeKeyboardTargetLeavesKeysToThePlatform)
{
    CProc proc;
    CNativeKeyboardTarget target(proc);
    CTestKeyEvent key;
    EXPECT_FALSE(target.WantsKey(key));
    // Checked at this point so that a native call made by WantsKey is told apart from those of the
    // five operations below.
    EXPECT_TRUE(proc.calls.empty());
    target.OnKeyDown(key);
    target.OnKeyUp(key);
    target.OnKeyPress(key);
    target.OnFocusGained(key);
    target.OnFocusLost(key);
    ASSERT_EQ(5u, proc.calls.size());
    for (INativeEvent* native : proc.calls)
    {
        EXPECT_EQ(&key.GetNativeEvent(), native);
    }
}

// One object for all the widget event kinds, so the same event can go to each operation. OnDestroy
// and OnSystemEvent take it as a plain IEvent, which compiles only while its IEvent base is
// unambiguous.
class CSizeEvent : public virtual ISizeEvent,
                   public virtual IPositionEvent,
                   public virtual IEnableEvent,
                   public virtual IWindowCreateEvent
{
public:
    INativeEvent& GetNativeEvent() const override { return NativeEventAt(g_NativeB); }
    Core::C2DSize GetSize() const override { return Core::C2DSize(3, 4); }
    C2DPoint GetPosition() const override { return C2DPoint(5, 6); }
    bool IsEnabled() const override { return true; }
};

TEST(InputTargetsTest, TheNativeEventsHandlerAcceptsCreationAndPassesOnlySystemEvents)
{
    CProc proc;
    CNativeWidgetEventsHandler handler(proc);
    CSizeEvent event;
    handler.OnSize(event);
    handler.OnMove(event);
    handler.OnEnable(event);
    handler.OnDestroy(event);
    EXPECT_TRUE(handler.OnCreate(event));
    // Placed ahead of OnSystemEvent, so it covers the five calls above, OnCreate included.
    EXPECT_TRUE(proc.calls.empty());
    handler.OnSystemEvent(event);
    ASSERT_EQ(1u, proc.calls.size());
    EXPECT_EQ(&event.GetNativeEvent(), proc.calls[0]);
}

// Refuses creation, where the native handler accepts it, so a wrapper that answered true by itself
// would be caught.
class CRefusingTarget : public IWidgetEventsTarget
{
public:
    void OnSize(const ISizeEvent&) override { calls.push_back("OnSize"); }
    void OnMove(const IPositionEvent&) override { calls.push_back("OnMove"); }
    void OnEnable(const IEnableEvent&) override { calls.push_back("OnEnable"); }
    bool OnCreate(const IWindowCreateEvent&) override
    {
        calls.push_back("OnCreate");
        return false;
    }
    void OnDestroy(const IEvent&) override { calls.push_back("OnDestroy"); }
    void OnSystemEvent(const IEvent&) override { calls.push_back("OnSystemEvent"); }
    std::vector<std::string> calls;
};

TEST(InputTargetsTest, TheEventsTargetWrapperPassesEverythingOn)
{
    CRefusingTarget wrapped;
    CWidgetEventsTarget target(wrapped);
    CSizeEvent event;
    target.OnSize(event);
    target.OnMove(event);
    target.OnEnable(event);
    EXPECT_FALSE(target.OnCreate(event));
    target.OnDestroy(event);
    target.OnSystemEvent(event);
    // One comparison covers number, order and routing of the calls. The extra parentheses keep the
    // commas of the braced list from splitting the macro's arguments.
    EXPECT_EQ((std::vector<std::string>{"OnSize", "OnMove", "OnEnable", "OnCreate", "OnDestroy",
                                        "OnSystemEvent"}),
              wrapped.calls);
}

TEST(InputTargetsTest, ATranslatedMouseEventMovesOnlyThePosition)
{
    struct Case
    {
        unsigned modifiers;
        unsigned buttons;
    };
    // Each code alone, none, and all three: 1 is code 0, 2 is code 1, 4 is code 2 and 7 sets them
    // all.
    const Case cases[] = {{0, 0}, {1, 1}, {2, 2}, {4, 4}, {7, 7}};
    for (const Case& c : cases)
    {
        CTestMouseEvent wrapped(C2DPoint(15, 25), c.modifiers, c.buttons);
        Private::CTranslatedMouseEvent event(wrapped);
        // Read before SetOffset, so this pins the starting offset at zero.
        EXPECT_EQ(C2DPoint(15, 25), event.GetPosition());
        event.SetOffset(C2DPoint(-10, -20));
        // The offset is added: 15 - 10 = 5 and 25 - 20 = 5.
        EXPECT_EQ(C2DPoint(5, 5), event.GetPosition());
        EXPECT_EQ(&wrapped.GetNativeEvent(), &event.GetNativeEvent());
        // Runs past both ends of the codes 0 to 2, so invalid codes must be answered as the
        // wrapped event answers them.
        for (int i = -1; i <= 5; ++i)
        {
            EXPECT_EQ(wrapped.IsModifierPressed(i), event.IsModifierPressed(i)) << i;
            EXPECT_EQ(wrapped.IsButtonPressed(i), event.IsButtonPressed(i)) << i;
        }
        // The comparison above would also hold if both events said true; these two lines fix the
        // answer for invalid codes at false, even with the mask 7.
        EXPECT_FALSE(event.IsModifierPressed(3));
        EXPECT_FALSE(event.IsButtonPressed(5));
        EXPECT_EQ(wrapped.IsAnyButtonPressed(), event.IsAnyButtonPressed());
    }
}

TEST(InputTargetsTest, CodesHaveTheirDocumentedValues)
{
    EXPECT_EQ(0, Modifier::kAlt);
    EXPECT_EQ(1, Modifier::kShift);
    EXPECT_EQ(2, Modifier::kControl);
    EXPECT_EQ(0, MouseButton::kLeft);
    EXPECT_EQ(1, MouseButton::kRight);
    EXPECT_EQ(2, MouseButton::kMiddle);
    const int codes[] = {
        KeyCode::kCharacter, KeyCode::kReturn,   KeyCode::kSpace, KeyCode::kEscape, KeyCode::kShift,
        KeyCode::kAlt,       KeyCode::kUp,       KeyCode::kDown,  KeyCode::kLeft,   KeyCode::kRight,
        KeyCode::kPageUp,    KeyCode::kPageDown, KeyCode::kNone};
    // Paired with codes by index, so both arrays must keep the same order and length. The values
    // have gaps: 3, 13 and 14 belong to none of the codes listed, so kSpace is 2 but kEscape is 4.
    const int expected[] = {0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 15};
    for (size_t i = 0; i < sizeof(codes) / sizeof(codes[0]); ++i)
    {
        EXPECT_EQ(expected[i], codes[i]);
    }
}

// The widget is passed where the other tests pass a CProc. A left click is among the operations
// that reach the native default, so the event must turn up in the widget's own record.
TEST(InputTargetsTest, TheWidgetRootIsItsOwnWindowProcedure)
{
    GUITest::CTestWidget widget;
    CNativeMouseTarget mouse(widget);
    CTestMouseEvent event(C2DPoint(), 0, 0);
    mouse.OnLeftClick(event);
    ASSERT_EQ(1u, widget.nativeDefaults.size());
    EXPECT_EQ(&event.GetNativeEvent(), widget.nativeDefaults[0]);
}

} // namespace
