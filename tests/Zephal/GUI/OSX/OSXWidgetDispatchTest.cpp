// Handlers that delete their own native widget while its view methods are still dispatching
// the event: the widget's mouse, keyboard or events target, or a listener of its general,
// focus, mouse-over, size or system events. Events come from a Kit window, frame changes and
// releases from the view itself; under AddressSanitizer any touch of the dead widget fails the
// program.
#include "../KitHost.h"

#include "Platform/Kit/KitDriver.h"
#include "Platform/Kit/KitTestFixture.h"
#include "Platform/Kit/NSView.h"
#include "Zephal/GUI/OSX/OSXGUIUtils.h"
#include "Zephal/GUI/OSX/OSXWidget.h"
#include "Zephal/GUI/OSX/WidgetAdapter.h"
#include "Zephal/GUI/WidgetEventsTarget.h"
#include "Support/KitHostTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace
{

namespace Kit = ::Platform::Kit;
using namespace Zephal;
using namespace Zephal::GUI;
using Core::C2DPoint;
using Core::C2DSize;

class CSelfDeletingNativeWidget;

// Deletes the widget when the call named by `armed` arrives; does nothing otherwise.
class CDeletingTargets : public IMouseTarget, public IKeyboardTarget
{
public:
    explicit CDeletingTargets(CSelfDeletingNativeWidget& widget) : m_Widget(widget) {}

    void OnLeftButtonDown(const IMouseEvent&) override { Check("down"); }
    void OnLeftButtonUp(const IMouseEvent&) override { Check("up"); }
    void OnLeftClick(const IMouseEvent&) override { Check("click"); }
    void OnLeftDoubleClick(const IMouseEvent&) override { Check("double"); }
    void OnRightButtonDown(const IMouseEvent&) override { Check("rdown"); }
    void OnRightButtonUp(const IMouseEvent&) override { Check("rup"); }
    void OnRightClick(const IMouseEvent&) override { Check("rclick"); }
    void OnRightDoubleClick(const IMouseEvent&) override { Check("rdouble"); }
    void OnMouseEnter(const IMouseEvent&) override { Check("enter"); }
    void OnMouseMove(const IMouseEvent&) override { Check("move"); }
    void OnMouseHover(const IMouseEvent&) override {}
    void OnMouseLeave(const IEvent&) override { Check("leave"); }
    void OnMouseDrag(const IMouseEvent&) override { Check("drag"); }
    void OnMouseWheel(const IMouseWheelEvent&) override { Check("wheel"); }
    void OnKeyDown(const IKeyEvent&) override { Check("keydown"); }
    void OnKeyUp(const IKeyEvent&) override { Check("keyup"); }
    void OnKeyPress(const IKeyEvent&) override {}
    bool WantsKey(const IKeyEvent&) override { return !Check("wants"); }
    void OnFocusGained(const IEvent&) override { Check("gained"); }
    void OnFocusLost(const IEvent&) override { Check("lost"); }

    std::string armed;

private:
    bool Check(const char* call);
    CSelfDeletingNativeWidget& m_Widget;
};

// The widget's life-cycle target: deletes the widget at the call named by `armed`, else passes
// the call on to the widget's own target.
class CDeletingEventsTarget : public CWidgetEventsTarget
{
public:
    CDeletingEventsTarget(CSelfDeletingNativeWidget& widget, IWidgetEventsTarget& wrapped)
        : CWidgetEventsTarget(wrapped), m_Widget(widget)
    {
    }

    void OnSize(const ISizeEvent& event) override
    {
        if (!Check("size"))
            CWidgetEventsTarget::OnSize(event);
    }
    void OnMove(const IPositionEvent& event) override
    {
        if (!Check("move"))
            CWidgetEventsTarget::OnMove(event);
    }
    void OnDestroy(const IEvent& event) override
    {
        if (!Check("destroy"))
            CWidgetEventsTarget::OnDestroy(event);
    }

    std::string armed;

private:
    bool Check(const char* call);
    CSelfDeletingNativeWidget& m_Widget;
};

// Who deletes the widget: one of its targets, or a listener of one of its event providers.
enum class EDeleter
{
    kTarget,
    kEventsListener,
    kFocusListener,
    kMouseOverListener,
    kEventsTarget,
    kSizeListener,
    kSystemListener,
};

class CSelfDeletingNativeWidget : public CWidget
{
public:
    explicit CSelfDeletingNativeWidget(bool& destroyed)
        : targets(*this), eventsTarget(*this, CWidget::GetEventsTarget()), m_Destroyed(destroyed),
          m_DeleteCommand(this, &CSelfDeletingNativeWidget::DeleteByListener),
          m_EventsCommand(this, &CSelfDeletingNativeWidget::OnEvent)
    {
        SetFocusable(true);
    }
    ~CSelfDeletingNativeWidget() override
    {
        Unlisten();
        m_Destroyed = true;
    }

    bool CreateSystemObject(IWidget& parent) override { return CreateNSViewInParent(parent); }
    IMouseTarget& GetMouseTarget() override { return targets; }
    IKeyboardTarget& GetKeyboardTarget() override { return targets; }
    IWidgetEventsTarget& GetEventsTarget() override { return eventsTarget; }

    void Arm(EDeleter deleter, const std::string& call)
    {
        Unlisten();
        switch (deleter)
        {
        case EDeleter::kTarget:
            targets.armed = call;
            break;
        case EDeleter::kEventsListener:
            GetEvents().AddListener(&m_EventsCommand);
            break;
        case EDeleter::kFocusListener:
            GetFocusEvents().AddListener(m_DeleteCommand);
            break;
        case EDeleter::kMouseOverListener:
            GetMouseOverEvents().AddListener(m_DeleteCommand);
            break;
        case EDeleter::kEventsTarget:
            eventsTarget.armed = call;
            break;
        case EDeleter::kSizeListener:
            GetSizeEvents().AddListener(m_DeleteCommand);
            break;
        case EDeleter::kSystemListener:
            GetSystemEvents().AddListener(m_DeleteCommand);
            break;
        }
    }

    CDeletingTargets targets;
    CDeletingEventsTarget eventsTarget;

private:
    void Unlisten()
    {
        GetEvents().RemoveListener(&m_EventsCommand);
        GetFocusEvents().RemoveListener(&m_DeleteCommand);
        GetMouseOverEvents().RemoveListener(&m_DeleteCommand);
        GetSizeEvents().RemoveListener(&m_DeleteCommand);
        GetSystemEvents().RemoveListener(&m_DeleteCommand);
    }
    void DeleteByListener() { delete this; }
    // The first general event after arming is the one the case delivers.
    void OnEvent(const IEvent&) { delete this; }

    bool& m_Destroyed;
    Core::TCommand<CSelfDeletingNativeWidget> m_DeleteCommand;
    Core::TArgCommand<CSelfDeletingNativeWidget, const IEvent&> m_EventsCommand;
};

bool CDeletingTargets::Check(const char* call)
{
    if (armed != call)
        return false;
    delete &m_Widget;
    return true;
}

bool CDeletingEventsTarget::Check(const char* call)
{
    if (armed != call)
        return false;
    delete &m_Widget;
    return true;
}

// The widget at (20,20) 40x30 in a 100x80 Kit window.
class OSXWidgetDispatchTest : public GUITest::CKitHostTest
{
protected:
    OSXWidgetDispatchTest() : CKitHostTest(C2DSize(100, 80)) {}
    void SetUp() override
    {
        CKitHostTest::SetUp();
        destroyed = false;
        widget = new CSelfDeletingNativeWidget(destroyed);
        widget->SetPosition(C2DPoint(20, 20));
        widget->SetSize(C2DSize(40, 30));
        ASSERT_TRUE(widget->Create(*parent));
        host->window->MakeKeyAndOrderFront(nullptr);
    }
    void TearDown() override
    {
        if (!destroyed)
            delete widget;
        CKitHostTest::TearDown();
    }

    bool destroyed = false;
    CSelfDeletingNativeWidget* widget = nullptr;
};

struct SDispatchCase
{
    const char* call; // the target call that deletes (target cases)
    EDeleter deleter;
    std::function<void(Kit::CKitDriver&, Kit::CNSWindow*)> prepare;
    std::function<void(Kit::CKitDriver&, Kit::CNSWindow*)> act;
};

void Nothing(Kit::CKitDriver&, Kit::CNSWindow*) {}
// The first move onto the view enters its tracking area; the widget's hover starts with the
// next one.
void Hover(Kit::CKitDriver& d, Kit::CNSWindow* w)
{
    d.MouseMoved(w, 30, 30);
    d.MouseMoved(w, 32, 32);
}
void Focus(Kit::CKitDriver& d, Kit::CNSWindow* w)
{
    d.Click(w, 30, 30);
}
void Press(Kit::CKitDriver& d, Kit::CNSWindow* w)
{
    Hover(d, w);
    d.MouseDown(w, 30, 30);
}
void RightPress(Kit::CKitDriver& d, Kit::CNSWindow* w)
{
    Hover(d, w);
    d.MouseDown(w, 30, 30, 1);
}
void Down(Kit::CKitDriver& d, Kit::CNSWindow* w)
{
    d.MouseDown(w, 30, 30);
}
void Up(Kit::CKitDriver& d, Kit::CNSWindow* w)
{
    d.MouseUp(w, 30, 30);
}
void RightUp(Kit::CKitDriver& d, Kit::CNSWindow* w)
{
    d.MouseUp(w, 30, 30, 1);
}
void SecondClick(Kit::CKitDriver& d, Kit::CNSWindow* w)
{
    d.MouseDown(w, 30, 30, 0, 0, 2);
    d.MouseUp(w, 30, 30, 0, 0, 2);
}
void MoveOnto(Kit::CKitDriver& d, Kit::CNSWindow* w)
{
    Hover(d, w);
}
void MoveWithin(Kit::CKitDriver& d, Kit::CNSWindow* w)
{
    d.MouseMoved(w, 35, 35);
}
void MoveOff(Kit::CKitDriver& d, Kit::CNSWindow* w)
{
    d.MouseMoved(w, 80, 70);
}
void DragWithin(Kit::CKitDriver& d, Kit::CNSWindow* w)
{
    d.MouseDragged(w, 35, 35);
}
void Wheel(Kit::CKitDriver& d, Kit::CNSWindow* w)
{
    d.ScrollWheel(w, 30, 30, 0, 1);
}
void KeyDown(Kit::CKitDriver& d, Kit::CNSWindow* w)
{
    d.KeyDown(w, "x");
}
void KeyUp(Kit::CKitDriver& d, Kit::CNSWindow* w)
{
    d.KeyUp(w, "x");
}
void AltDown(Kit::CKitDriver& d, Kit::CNSWindow* w)
{
    d.FlagsChanged(w, 0x80000 | 0x20000);
}

TEST_F(OSXWidgetDispatchTest, AHandlerDeletingItsOwnWidgetEndsTheDispatch)
{
    const SDispatchCase cases[] = {
        {"down", EDeleter::kTarget, Hover, Down},
        {"up", EDeleter::kTarget, Press, Up},
        {"click", EDeleter::kTarget, Press, Up},
        {"double", EDeleter::kTarget, Focus, SecondClick},
        {"rdown", EDeleter::kTarget, Hover,
         [](Kit::CKitDriver& d, Kit::CNSWindow* w) { d.MouseDown(w, 30, 30, 1); }},
        {"rup", EDeleter::kTarget, RightPress, RightUp},
        {"rclick", EDeleter::kTarget, RightPress, RightUp},
        {"enter", EDeleter::kTarget, Nothing, MoveOnto},
        {"move", EDeleter::kTarget, Hover, MoveWithin},
        {"leave", EDeleter::kTarget, Hover, MoveOff},
        {"drag", EDeleter::kTarget, Press, DragWithin},
        {"wheel", EDeleter::kTarget, Focus, Wheel},
        {"keydown", EDeleter::kTarget, Focus, KeyDown},
        {"keyup", EDeleter::kTarget, Focus, KeyUp},
        {"wants", EDeleter::kTarget, Focus, KeyDown},
        {"wants", EDeleter::kTarget, Focus, AltDown},
        {"keydown", EDeleter::kTarget, Focus, AltDown},
        {"gained", EDeleter::kTarget, Nothing, Down},
        {"down", EDeleter::kEventsListener, Hover, Down},
        {"up", EDeleter::kEventsListener, Press, Up},
        {"enter", EDeleter::kEventsListener, Nothing, MoveOnto},
        {"leave", EDeleter::kEventsListener, Hover, MoveOff},
        {"wheel", EDeleter::kEventsListener, Focus, Wheel},
        {"keydown", EDeleter::kEventsListener, Focus, KeyDown},
        {"gained", EDeleter::kFocusListener, Nothing, Down},
        {"enter", EDeleter::kMouseOverListener, Nothing, MoveOnto},
        {"leave", EDeleter::kMouseOverListener, Hover, MoveOff},
    };
    for (const SDispatchCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.call) + " by deleter " + std::to_string(int(c.deleter)));
        TearDown();
        SetUp();
        // The Kit keeps the pointer's place across windows: start each case away from the widget.
        driver.MouseMoved(host->window, 90, 75);
        c.prepare(driver, host->window);
        driver.PumpUntilIdle();
        ASSERT_FALSE(destroyed) << "deleted too early";
        widget->Arm(c.deleter, c.call);
        c.act(driver, host->window);
        driver.PumpUntilIdle();
        EXPECT_TRUE(destroyed);
        // The window goes on working where the widget was.
        driver.Click(host->window, 30, 30);
        driver.KeyDown(host->window, "x");
        driver.MouseMoved(host->window, 35, 35);
        driver.PumpUntilIdle();
    }
}

// What happens to the widget's view from outside: its frame changes, or its superview lets go
// of it (the last reference, so the view's dealloc runs).
Kit::CNSView* ViewOf(CWidget* widget)
{
    return OSXGUIUtils::AsNSView(static_cast<Kit::id>(widget->GetSystemHandle()));
}
void Resize(CWidget* w)
{
    ViewOf(w)->SetFrameSize(Kit::NSMakeSize(50, 36));
}
void Move(CWidget* w)
{
    ViewOf(w)->SetFrameOrigin(Kit::NSMakePoint(24, 10));
}
void ReleaseView(CWidget* w)
{
    ViewOf(w)->RemoveFromSuperview();
}

TEST_F(OSXWidgetDispatchTest, ASizeOrDestroyHandlerDeletingItsOwnWidgetEndsTheDispatch)
{
    struct SCase
    {
        const char* call; // the events target call that deletes (events-target cases)
        EDeleter deleter;
        void (*act)(CWidget*);
    };
    const SCase cases[] = {
        {"size", EDeleter::kEventsTarget, Resize},
        {"move", EDeleter::kEventsTarget, Resize},
        {"move", EDeleter::kEventsTarget, Move},
        {"size", EDeleter::kSizeListener, Resize},
        {"frame", EDeleter::kEventsListener, Resize},
        {"destroy", EDeleter::kEventsTarget, ReleaseView},
        {"dealloc", EDeleter::kSystemListener, ReleaseView},
        {"dealloc", EDeleter::kEventsListener, ReleaseView},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.call) + " by deleter " + std::to_string(int(c.deleter)));
        TearDown();
        SetUp();
        driver.PumpUntilIdle();
        ASSERT_FALSE(destroyed) << "deleted too early";
        widget->Arm(c.deleter, c.call);
        c.act(widget);
        driver.PumpUntilIdle();
        EXPECT_TRUE(destroyed);
        // The window goes on working where the widget was.
        driver.Click(host->window, 30, 30);
        driver.MouseMoved(host->window, 35, 35);
        driver.PumpUntilIdle();
    }
}

} // namespace
