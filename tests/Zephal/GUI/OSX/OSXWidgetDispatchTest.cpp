// Handlers that delete their own native widget (or window) while its view (or window) methods
// are still dispatching the event: the widget's mouse, keyboard or events target, or a listener
// of its general, focus, mouse-over, size or system events. Events come from a Kit window, frame
// changes and releases from the view itself, creation from the widget's own Create; under
// AddressSanitizer any touch of the dead widget fails the program.
#include "../KitHost.h"

#include "Platform/Kit/KitDriver.h"
#include "Platform/Kit/KitTestFixture.h"
#include "Platform/Kit/NSView.h"
#include "Zephal/GUI/OSX/OSXGUIUtils.h"
#include "Zephal/GUI/OSX/OSXWidget.h"
#include "Zephal/GUI/OSX/OSXWindow.h"
#include "Zephal/GUI/OSX/OpenGLWidgetBase.h"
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

// Deletes the widget when the call named by `armed` arrives; does nothing otherwise.
class CDeletingTargets : public IMouseTarget, public IKeyboardTarget
{
public:
    // This object lives inside the widget it deletes, so deleting the widget ends it as well.
    // `armed` starts empty and matches none of the call names, so nothing is deleted until a case
    // arms it.
    explicit CDeletingTargets(CWidget& widget) : m_Widget(widget) {}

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
    // Answers true for every key while the widget lives. After a deletion the answer is false, and
    // the caller must not go on to the widget.
    bool WantsKey(const IKeyEvent&) override { return !Check("wants"); }
    void OnFocusGained(const IEvent&) override { Check("gained"); }
    void OnFocusLost(const IEvent&) override { Check("lost"); }

    std::string armed;

private:
    bool Check(const char* call);
    CWidget& m_Widget;
};

// The life-cycle target of a widget or window: deletes its owner at the call named by `armed`,
// else passes the call on to the owner's own target.
class CDeletingEventsTarget : public CWidgetEventsTarget
{
public:
    // The owner is deleted through a function because it may be a widget or a window. `wrapped` is
    // the owner's own target, to which the base class forwards.
    CDeletingEventsTarget(std::function<void()> deleteOwner, IWidgetEventsTarget& wrapped)
        : CWidgetEventsTarget(wrapped), m_DeleteOwner(std::move(deleteOwner))
    {
    }

    bool OnCreate(const IWindowCreateEvent& event) override
    {
        // Answers true after deleting the owner, so the deletion cannot pass for a refusal: the
        // creating code has to notice by itself that its object is gone.
        if (Check("create"))
            return true;
        return !refuse && CWidgetEventsTarget::OnCreate(event);
    }
    void OnEnable(const IEnableEvent& event) override
    {
        // A true Check means that this object went with its owner, so the call must not be
        // forwarded. The handlers below keep the same rule.
        if (!Check("enable"))
            CWidgetEventsTarget::OnEnable(event);
    }
    void OnSystemEvent(const IEvent& event) override
    {
        if (!Check("system"))
            CWidgetEventsTarget::OnSystemEvent(event);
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
    bool refuse = false; // OnCreate refuses the view

private:
    bool Check(const char* call);
    std::function<void()> m_DeleteOwner;
};

// Who deletes the widget: one of its targets, or a listener of one of its event providers.
enum class EDeleter
{
    // The two target kinds delete at the call named in the case. The listener kinds ignore that
    // name and delete at the first event their provider sends after arming; there the name only
    // labels the trace.
    kTarget,
    kEventsListener,
    kFocusListener,
    kMouseOverListener,
    kEventsTarget,
    kSizeListener,
    kSystemListener,
};

// The targets and listeners that delete a widget, and its destruction flag.
class CDeleters
{
public:
    // Runs while the widget is still under construction, with its base part complete, so it only
    // stores references and builds the commands. `destroyed` belongs to the fixture and outlives
    // the widget, which is how a test learns of the deletion without touching the widget.
    CDeleters(CWidget& widget, IWidgetEventsTarget& wrapped, bool& destroyed)
        : targets(widget), eventsTarget([&widget] { delete &widget; }, wrapped), m_Widget(widget),
          m_Destroyed(destroyed), m_DeleteCommand(this, &CDeleters::DeleteByListener),
          m_EventsCommand(this, &CDeleters::OnEvent)
    {
    }
    // Runs before the widget's base part is destroyed, so the event providers still exist and can
    // drop the two commands. Without that they would keep pointers to commands that are gone.
    ~CDeleters()
    {
        Unlisten();
        m_Destroyed = true;
    }

    // Listeners from an earlier call are removed first, but names already stored in `armed` stay.
    // Each case therefore arms a newly made widget.
    void Arm(EDeleter deleter, const std::string& call)
    {
        Unlisten();
        switch (deleter)
        {
        case EDeleter::kTarget:
            targets.armed = call;
            break;
        case EDeleter::kEventsListener:
            m_Widget.GetEvents().AddListener(&m_EventsCommand);
            break;
        case EDeleter::kFocusListener:
            m_Widget.GetFocusEvents().AddListener(m_DeleteCommand);
            break;
        case EDeleter::kMouseOverListener:
            m_Widget.GetMouseOverEvents().AddListener(m_DeleteCommand);
            break;
        case EDeleter::kEventsTarget:
            eventsTarget.armed = call;
            break;
        case EDeleter::kSizeListener:
            m_Widget.GetSizeEvents().AddListener(m_DeleteCommand);
            break;
        case EDeleter::kSystemListener:
            m_Widget.GetSystemEvents().AddListener(m_DeleteCommand);
            break;
        }
    }

    CDeletingTargets targets;
    CDeletingEventsTarget eventsTarget;

private:
    // Clears all five providers without tracking which one was used, so it also runs when no
    // listener was added, as on the first Arm.
    void Unlisten()
    {
        m_Widget.GetEvents().RemoveListener(&m_EventsCommand);
        m_Widget.GetFocusEvents().RemoveListener(&m_DeleteCommand);
        m_Widget.GetMouseOverEvents().RemoveListener(&m_DeleteCommand);
        m_Widget.GetSizeEvents().RemoveListener(&m_DeleteCommand);
        m_Widget.GetSystemEvents().RemoveListener(&m_DeleteCommand);
    }
    // Destroys the command that is calling it too, since that command is a member of the widget's
    // deleters. Nothing may follow the delete.
    void DeleteByListener() { delete &m_Widget; }
    // The first general event after arming is the one the case delivers.
    void OnEvent(const IEvent&) { delete &m_Widget; }

    CWidget& m_Widget;
    bool& m_Destroyed;
    Core::TCommand<CDeleters> m_DeleteCommand;
    Core::TArgCommand<CDeleters, const IEvent&> m_EventsCommand;
};

// The plain native widget and the OpenGL one, worked by the deleters.
class CPlainNativeWidget : public CWidget
{
public:
    bool CreateSystemObject(IWidget& parent) override { return CreateNSViewInParent(parent); }
};

class CBlankGLWidget : public COpenGLWidgetBase
{
public:
    // Setup and drawing are left empty, so the OpenGL cases exercise the event paths and not the
    // rendering.
    void SetupGL() override {}
    void DrawGL() override {}
};

template <class Base> class TSelfDeletingWidget : public Base
{
public:
    // The call is qualified with Base to get the widget's own target. Unqualified it would reach
    // the override below, which returns `deleters.eventsTarget`: the deleting target would then
    // wrap itself, and do so before it was built.
    explicit TSelfDeletingWidget(bool& destroyed)
        : deleters(*this, Base::GetEventsTarget(), destroyed)
    {
        // Keyboard and focus cases need a widget that can take the focus when it is clicked.
        this->SetFocusable(true);
    }

    // These three getters put the deleting targets in the path of the events. The events target
    // still forwards to the base one, so an unarmed widget behaves as usual.
    IMouseTarget& GetMouseTarget() override { return deleters.targets; }
    IKeyboardTarget& GetKeyboardTarget() override { return deleters.targets; }
    IWidgetEventsTarget& GetEventsTarget() override { return deleters.eventsTarget; }

    CDeleters deleters;
};

bool CDeletingTargets::Check(const char* call)
{
    if (armed != call)
        return false;
    // Ends the widget and this object with it. Only a constant is returned afterwards, and the
    // caller must leave its members alone when it gets true.
    delete &m_Widget;
    return true;
}

bool CDeletingEventsTarget::Check(const char* call)
{
    if (armed != call)
        return false;
    // Same rule as above, but the owner may also be a window, so its deletion goes through the
    // stored function.
    m_DeleteOwner();
    return true;
}

// The widget at (20,20) 40x30 in a 100x80 Kit window.
class OSXWidgetDispatchTest : public GUITest::CKitHostTest
{
protected:
    OSXWidgetDispatchTest() : CKitHostTest(C2DSize(100, 80)) {}
    // Leaves a plain widget already created in a window that is key, ready for mouse and keyboard
    // events. Tests that need an uncreated widget use Remake instead.
    void SetUp() override
    {
        CKitHostTest::SetUp();
        MakeWidget(false);
        ASSERT_TRUE(widget->Create(*parent));
        host->window->MakeKeyAndOrderFront(nullptr);
    }
    void TearDown() override
    {
        // The flag guards against a second delete when a handler has already removed the widget.
        if (!destroyed)
            delete widget;
        widget = nullptr;
        CKitHostTest::TearDown();
    }
    // A new widget, not created yet: the plain one or the OpenGL one.
    void MakeWidget(bool gl)
    {
        // Must follow the old widget's deletion, whose destructor sets this flag to true. The new
        // widget keeps a reference to it.
        destroyed = false;
        if (gl)
        {
            // The exact type is kept for a moment because `deleters` is not a member of CWidget;
            // afterwards the widget is used through its base pointer.
            auto* made = new TSelfDeletingWidget<CBlankGLWidget>(destroyed);
            widget = made;
            deleters = &made->deleters;
        }
        else
        {
            auto* made = new TSelfDeletingWidget<CPlainNativeWidget>(destroyed);
            widget = made;
            deleters = &made->deleters;
        }
        widget->SetPosition(C2DPoint(20, 20));
        widget->SetSize(C2DSize(40, 30));
    }
    void Arm(EDeleter deleter, const std::string& call) { deleters->Arm(deleter, call); }
    // A new window and widget (not created yet) for the next case.
    void Remake(bool gl)
    {
        // Calls the base SetUp and not this class's own, which would make a plain widget and
        // create it before the case could choose the kind or arm it.
        TearDown();
        CKitHostTest::SetUp();
        MakeWidget(gl);
    }

    bool destroyed = false;
    CWidget* widget = nullptr;
    // Points into the widget, so it dangles as soon as the widget is deleted; Arm may be called
    // only before that.
    CDeleters* deleters = nullptr; // the widget's own
};

struct SDispatchCase
{
    const char* call; // the target call that deletes (target cases)
    EDeleter deleter;
    // Brings the widget into the state the event needs while nothing is armed yet; `act` then
    // delivers the event that deletes.
    std::function<void(Kit::CKitDriver&, Kit::CNSWindow*)> prepare;
    std::function<void(Kit::CKitDriver&, Kit::CNSWindow*)> act;
};

// For cases whose event must be the first to reach the widget, such as entering it or gaining the
// focus.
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
    // A full click gives the widget the focus and leaves no button held.
    d.Click(w, 30, 30);
}
void Press(Kit::CKitDriver& d, Kit::CNSWindow* w)
{
    // Hovers first, so that the press is not also the pointer's arrival, then leaves the left
    // button down for a release or a drag to follow.
    Hover(d, w);
    d.MouseDown(w, 30, 30);
}
void RightPress(Kit::CKitDriver& d, Kit::CNSWindow* w)
{
    Hover(d, w);
    // The trailing 1 chooses the right button; RightUp passes the same to match.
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
    // The trailing 2 marks the second click of a pair. Focus, which prepares this case, has
    // already sent the first.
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
    // The widget reaches from x 20 to 60, so 80 lies outside it and the pointer leaves.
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
    // A change of modifier flags, not a plain key event. The cases expect it to reach both
    // WantsKey and OnKeyDown, so each is armed once by this route as well.
    d.FlagsChanged(w, 0x80000 | 0x20000);
}

TEST_F(OSXWidgetDispatchTest, AHandlerDeletingItsOwnWidgetEndsTheDispatch)
{
    // One act can pass through several handlers, so it appears once for each place where the
    // widget may vanish. The release in Up, for example, delivers both "up" and "click", and a
    // deletion at either must stop what follows. The same events come back with listeners as
    // deleters, since those are called from other points of the dispatch.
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
        // The framework has already run SetUp once. Running the pair again for each case gives it
        // a new window and a live widget, as the case before has deleted its own.
        TearDown();
        SetUp();
        // The Kit keeps the pointer's place across windows: start each case away from the widget.
        driver.MouseMoved(host->window, 90, 75);
        c.prepare(driver, host->window);
        // Events caused by the preparation are drained before arming. Otherwise a late one could
        // delete the widget and the act itself would go untested.
        driver.PumpUntilIdle();
        ASSERT_FALSE(destroyed) << "deleted too early";
        Arm(c.deleter, c.call);
        c.act(driver, host->window);
        driver.PumpUntilIdle();
        // From here on `widget` may dangle, so only the fixture's flag is read.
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
    // Needs a created widget, since the handle is its platform view.
    return OSXGUIUtils::AsNSView(static_cast<Kit::id>(widget->GetSystemHandle()));
}
void Resize(CWidget* w)
{
    // Differs from the 40x30 the widget was made with, so the frame really changes. The cases
    // expect both a size and a move call from this one change.
    ViewOf(w)->SetFrameSize(Kit::NSMakeSize(50, 36));
}
void Move(CWidget* w)
{
    // Keeps the size and changes only the origin.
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
        bool gl; // the OpenGL widget
    };
    // Resize and ReleaseView are repeated with different deleters because each passes several
    // points where the widget can go. "frame" and "dealloc" belong to listener cases and only
    // label the trace.
    const SCase cases[] = {
        {"size", EDeleter::kEventsTarget, Resize, false},
        {"move", EDeleter::kEventsTarget, Resize, false},
        {"move", EDeleter::kEventsTarget, Move, false},
        {"size", EDeleter::kSizeListener, Resize, false},
        {"frame", EDeleter::kEventsListener, Resize, false},
        {"destroy", EDeleter::kEventsTarget, ReleaseView, false},
        {"dealloc", EDeleter::kSystemListener, ReleaseView, false},
        {"dealloc", EDeleter::kEventsListener, ReleaseView, false},
        // Leaving the window reaches the events target first.
        {"system", EDeleter::kEventsTarget, ReleaseView, false},
        {"system", EDeleter::kEventsTarget, ReleaseView, true},
        {"size", EDeleter::kEventsTarget, Resize, true},
        {"move", EDeleter::kEventsTarget, Move, true},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.call) + " by deleter " + std::to_string(int(c.deleter)) +
                     (c.gl ? " (OpenGL)" : ""));
        Remake(c.gl);
        ASSERT_TRUE(widget->Create(*parent));
        host->window->MakeKeyAndOrderFront(nullptr);
        driver.PumpUntilIdle();
        ASSERT_FALSE(destroyed) << "deleted too early";
        // Armed after the creation has been drained, because creating the widget sends size, move
        // and system events of its own that would trigger the deletion too soon.
        Arm(c.deleter, c.call);
        c.act(widget);
        driver.PumpUntilIdle();
        EXPECT_TRUE(destroyed);
        // The window goes on working where the widget was.
        driver.Click(host->window, 30, 30);
        driver.MouseMoved(host->window, 35, 35);
        driver.PumpUntilIdle();
    }
}

// Here the deletion happens inside Create itself, so the widget is armed while it has no view yet.
// Create must then answer false and leave no view behind in the parent, whichever of its steps
// lost the widget.
TEST_F(OSXWidgetDispatchTest, ACreationHandlerDeletingItsOwnWidgetEndsTheCreation)
{
    struct SCase
    {
        const char* call; // the events target call that deletes (events-target cases)
        EDeleter deleter;
        bool refuse; // OnCreate refuses the view
        bool gl;     // the OpenGL widget
    };
    // The "destroy" and "refused" cases need OnCreate to refuse, since that sends Create down the
    // path that takes the new view away again. In the other cases the creation would have
    // succeeded but for the deletion.
    const SCase cases[] = {
        {"enable", EDeleter::kEventsTarget, false, false},
        {"system", EDeleter::kEventsTarget, false, false},
        {"create", EDeleter::kEventsTarget, false, false},
        {"destroy", EDeleter::kEventsTarget, true, false},
        {"refused", EDeleter::kSystemListener, true, false},
        {"size", EDeleter::kEventsTarget, false, false},
        {"move", EDeleter::kEventsTarget, false, false},
        {"frame", EDeleter::kEventsListener, false, false},
        {"created", EDeleter::kSizeListener, false, false},
        {"system", EDeleter::kEventsTarget, false, true},
        {"create", EDeleter::kEventsTarget, false, true},
        {"created", EDeleter::kSizeListener, false, true},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.call) + " by deleter " + std::to_string(int(c.deleter)) +
                     (c.gl ? " (OpenGL)" : ""));
        Remake(c.gl);
        host->window->MakeKeyAndOrderFront(nullptr);
        // Counted before Create, so the later comparison shows that the half-made view was removed
        // along with its widget.
        const size_t views = host->contentView->GetSubviewList().size();
        Arm(c.deleter, c.call);
        deleters->eventsTarget.refuse = c.refuse;
        // False is expected even in the "create" cases, where OnCreate itself answered true after
        // deleting the widget.
        EXPECT_FALSE(widget->Create(*parent));
        EXPECT_TRUE(destroyed);
        EXPECT_EQ(views, host->contentView->GetSubviewList().size()) << "the view went too";
        // The window goes on working where the widget was to be.
        driver.Click(host->window, 30, 30);
        driver.KeyDown(host->window, "x");
        driver.MouseMoved(host->window, 35, 35);
        driver.PumpUntilIdle();
    }
}

// --- Windows ---------------------------------------------------------------------------------

// A window object deleted by its events handler, by OnResized or by a listener of its system,
// size or general events.
class CSelfDeletingWindow : public CWindow
{
public:
    // As with the widget, the qualified call fetches the window's own handler, so that `handler`
    // forwards to it and not to itself.
    explicit CSelfDeletingWindow(bool& destroyed)
        : handler([this] { delete this; }, CWindow::GetEventsHandler()), m_Destroyed(destroyed),
          m_DeleteCommand(this, &CSelfDeletingWindow::DeleteByListener),
          m_EventsCommand(this, &CSelfDeletingWindow::OnEvent)
    {
    }
    // The window's base part is still whole here, so its providers can drop the commands before
    // these are destroyed.
    ~CSelfDeletingWindow() override
    {
        Unlisten();
        m_Destroyed = true;
    }

    bool CreateNativeWindow(NativeWindowHandle parent) override
    {
        return CreateStandardWindow(parent);
    }
    IWidgetEventsTarget& GetEventsHandler() override { return handler; }
    void OnResized() override
    {
        // Nothing may follow the delete, and the code that called OnResized must find out that the
        // window is gone.
        if (resizeDeletes)
            delete this;
    }

    void Arm(EDeleter deleter, const std::string& call)
    {
        Unlisten();
        switch (deleter)
        {
        case EDeleter::kEventsTarget:
            handler.armed = call;
            break;
        case EDeleter::kTarget:
            // OnResized carries no call name, so a flag arms it and `call` serves only the trace.
            resizeDeletes = true;
            break;
        case EDeleter::kEventsListener:
            GetEvents().AddListener(&m_EventsCommand);
            break;
        case EDeleter::kSizeListener:
            GetSizeEvents().AddListener(m_DeleteCommand);
            break;
        case EDeleter::kSystemListener:
            GetSystemEvents().AddListener(m_DeleteCommand);
            break;
        // The focus and mouse-over kinds arm nothing here; the window cases do not use them.
        default:
            break;
        }
    }

    CDeletingEventsTarget handler;
    bool resizeDeletes = false;

private:
    void Unlisten()
    {
        GetEvents().RemoveListener(&m_EventsCommand);
        GetSizeEvents().RemoveListener(&m_DeleteCommand);
        GetSystemEvents().RemoveListener(&m_DeleteCommand);
    }
    void DeleteByListener() { delete this; }
    void OnEvent(const IEvent&) { delete this; }

    bool& m_Destroyed;
    Core::TCommand<CSelfDeletingWindow> m_DeleteCommand;
    Core::TArgCommand<CSelfDeletingWindow, const IEvent&> m_EventsCommand;
};

class OSXWindowDispatchTest : public Kit::Testing::CKitTest
{
protected:
    // A handler may have deleted the window already, and `window` is null if Make was not called.
    // The pump lets outstanding work finish before the Kit fixture goes down.
    void TearDown() override
    {
        if (window && !destroyed)
            delete window;
        window = nullptr;
        driver.PumpUntilIdle();
        CKitTest::TearDown();
    }
    void Make()
    {
        if (window && !destroyed)
            delete window;
        // Reset only after the old window is deleted, because its destructor sets the flag to
        // true.
        destroyed = false;
        window = new CSelfDeletingWindow(destroyed);
        window->SetSize(C2DSize(100, 80));
    }
    Kit::CNSWindow* NativeOf() const
    {
        // Asks the window object for its handle, so it is valid only while that object lives.
        return static_cast<Kit::CNSWindow*>(window->GetSystemHandle());
    }

    bool destroyed = false;
    CSelfDeletingWindow* window = nullptr;
    Kit::CKitDriver driver;
};

// What happens to the window: the close button, its owner destroying it (while someone else
// holds the platform window, or not), a resize, a close inside its modal loop.
void CloseButton(Kit::CKitDriver&, CWindow* w)
{
    static_cast<Kit::CNSWindow*>(w->GetSystemHandle())->PerformClose(nullptr);
}
void Destroy(Kit::CKitDriver&, CWindow* w)
{
    w->DestroySystemObject();
}
void DestroyWhileHeld(Kit::CKitDriver&, CWindow* w)
{
    Kit::CNSWindow* held = static_cast<Kit::CNSWindow*>(w->GetSystemHandle());
    // The extra reference keeps the platform window alive through the destruction, so the case
    // does not depend on its dealloc. Afterwards only `held` is used, as the window object may be
    // deleted by then.
    Kit::Retain(held);
    w->DestroySystemObject();
    Kit::Release(held);
}
void ResizeWindow(Kit::CKitDriver&, CWindow* w)
{
    // Differs from the 100x80 set in Make, so the window is really resized.
    static_cast<Kit::CNSWindow*>(w->GetSystemHandle())->SetContentSize(Kit::NSMakeSize(120, 90));
}
// Creating the window again: the old platform window is destroyed first.
void Recreate(Kit::CKitDriver&, CWindow* w)
{
    w->Create(static_cast<NativeWindowHandle>(nullptr));
}
void CloseInModalLoop(Kit::CKitDriver& d, CWindow* w)
{
    // Fetched before the loop starts, so the scripted close works on the platform window and does
    // not go through `w`. The script must be in place before RunModal, which blocks while the loop
    // runs.
    Kit::CNSWindow* native = static_cast<Kit::CNSWindow*>(w->GetSystemHandle());
    d.ScriptModal([native] { native->PerformClose(nullptr); });
    w->RunModal();
}

TEST_F(OSXWindowDispatchTest, AResizeOrDestroyHandlerDeletingItsOwnWindowEndsTheDispatch)
{
    struct SCase
    {
        const char* call; // the events handler call that deletes (handler cases)
        EDeleter deleter; // kTarget: OnResized deletes
        void (*act)(Kit::CKitDriver&, CWindow*);
    };
    // The same two deletions, at "destroy" and at "dealloc", are tried through different ways of
    // ending a window: its close button, its owner, its modal loop and a second Create. Each has
    // its own code still running above the handler when the window object goes.
    const SCase cases[] = {
        {"destroy", EDeleter::kEventsTarget, CloseButton},
        {"dealloc", EDeleter::kSystemListener, CloseButton},
        {"dealloc", EDeleter::kEventsListener, CloseButton},
        {"destroy", EDeleter::kEventsTarget, Destroy},
        {"dealloc", EDeleter::kSystemListener, Destroy},
        {"destroy", EDeleter::kEventsTarget, DestroyWhileHeld},
        {"destroy", EDeleter::kSystemListener, DestroyWhileHeld},
        {"resized", EDeleter::kTarget, ResizeWindow},
        {"resized", EDeleter::kSizeListener, ResizeWindow},
        {"resized", EDeleter::kEventsListener, ResizeWindow},
        {"destroy", EDeleter::kEventsTarget, CloseInModalLoop},
        {"dealloc", EDeleter::kSystemListener, CloseInModalLoop},
        {"destroy", EDeleter::kEventsTarget, Recreate},
        {"dealloc", EDeleter::kSystemListener, Recreate},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.call) + " by deleter " + std::to_string(int(c.deleter)));
        Make();
        ASSERT_TRUE(window->Create(static_cast<NativeWindowHandle>(nullptr)));
        NativeOf()->MakeKeyAndOrderFront(nullptr);
        driver.PumpUntilIdle();
        ASSERT_FALSE(destroyed) << "deleted too early";
        // Armed only once the window is created, shown and drained, so that events from these
        // steps do not delete it.
        window->Arm(c.deleter, c.call);
        c.act(driver, window);
        driver.PumpUntilIdle();
        // `window` may dangle now. Make reads the flag before it decides whether there is anything
        // to delete.
        EXPECT_TRUE(destroyed);
    }
}

TEST_F(OSXWindowDispatchTest, ACreationHandlerDeletingItsOwnWindowEndsTheCreation)
{
    struct SCase
    {
        const char* call;
        EDeleter deleter;
        bool refuse; // OnCreate refuses the window
    };
    // A refused creation still passes through "destroy" and a system event, so the window can be
    // deleted while Create is undoing its work. The first case deletes it in OnCreate itself.
    const SCase cases[] = {
        {"create", EDeleter::kEventsTarget, false},
        {"destroy", EDeleter::kEventsTarget, true},
        {"refused", EDeleter::kSystemListener, true},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.call) + " by deleter " + std::to_string(int(c.deleter)));
        Make();
        // Armed before Create, as the deletion has to happen inside it.
        window->Arm(c.deleter, c.call);
        window->handler.refuse = c.refuse;
        EXPECT_FALSE(window->Create(static_cast<NativeWindowHandle>(nullptr)));
        EXPECT_TRUE(destroyed);
        driver.PumpUntilIdle();
        // The deleted object must not leave its platform window behind. Each round checks this, so
        // one case's leftover cannot be blamed on the next.
        EXPECT_TRUE(Kit::CNSWindow::GetOrderedWindows().empty()) << "no window is left on screen";
    }
}

} // namespace
