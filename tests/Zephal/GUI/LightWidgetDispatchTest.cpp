// Handlers that delete their own light widget while the light widget's targets are still
// dispatching the event: the widget's controller, or a listener of its input, focus or
// mouse-over events. Events come from a Kit window through the light-widget host; under
// AddressSanitizer any touch of the dead widget fails the program.
#include "KitHost.h"
#include "LightWidgetTestObjects.h"

#include "Platform/Kit/KitDriver.h"
#include "Platform/Kit/KitTestFixture.h"
#include "Zephal/GUI/LightWidgetAdapter.h"
#include "Zephal/GUI/OSX/WidgetAdapter.h"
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
using Core::C2DSize;
using Graphics::CColor;

// The controller only binds a reference to the widget and calls nothing on it, so a forward
// declaration is enough until `Check`, whose `delete` needs the complete type.
class CSelfDeletingWidget;

// Deletes the widget when the call named by `armed` arrives; passes everything on otherwise.
class CDeletingController : public CMouseTarget, public CKeyboardTarget
{
public:
    // Runs while the widget is still being built, since the controller is one of its members. It
    // may bind the reference here but must not call through it.
    explicit CDeletingController(CSelfDeletingWidget& widget) : m_Widget(widget) {}

    void OnLeftButtonDown(const IMouseEvent& e) override
    {
        // When `Check` returns true, the widget is gone and this controller with it, so the short
        // circuit must skip the base call, which would run on a dead object. The comma expression
        // only gives the void call a value that `||` accepts. The other handlers follow the same
        // pattern.
        Check("down") || (CMouseTarget::OnLeftButtonDown(e), true);
    }
    void OnLeftButtonUp(const IMouseEvent& e) override
    {
        Check("up") || (CMouseTarget::OnLeftButtonUp(e), true);
    }
    void OnLeftClick(const IMouseEvent& e) override
    {
        Check("click") || (CMouseTarget::OnLeftClick(e), true);
    }
    void OnLeftDoubleClick(const IMouseEvent& e) override
    {
        Check("double") || (CMouseTarget::OnLeftDoubleClick(e), true);
    }
    void OnRightButtonDown(const IMouseEvent& e) override
    {
        Check("rdown") || (CMouseTarget::OnRightButtonDown(e), true);
    }
    void OnRightButtonUp(const IMouseEvent& e) override
    {
        Check("rup") || (CMouseTarget::OnRightButtonUp(e), true);
    }
    void OnRightClick(const IMouseEvent& e) override
    {
        Check("rclick") || (CMouseTarget::OnRightClick(e), true);
    }
    void OnMouseEnter(const IMouseEvent& e) override
    {
        Check("enter") || (CMouseTarget::OnMouseEnter(e), true);
    }
    void OnMouseMove(const IMouseEvent& e) override
    {
        Check("move") || (CMouseTarget::OnMouseMove(e), true);
    }
    void OnMouseLeave(const IEvent& e) override
    {
        Check("leave") || (CMouseTarget::OnMouseLeave(e), true);
    }
    void OnMouseDrag(const IMouseEvent& e) override
    {
        Check("drag") || (CMouseTarget::OnMouseDrag(e), true);
    }
    void OnMouseWheel(const IMouseWheelEvent& e) override
    {
        Check("wheel") || (CMouseTarget::OnMouseWheel(e), true);
    }
    void OnKeyDown(const IKeyEvent& e) override
    {
        Check("keydown") || (CKeyboardTarget::OnKeyDown(e), true);
    }
    void OnKeyUp(const IKeyEvent& e) override
    {
        Check("keyup") || (CKeyboardTarget::OnKeyUp(e), true);
    }
    // The answer comes from the returned bool alone, so nothing of the dead controller is read.
    // Until armed for "wants" it accepts every key, which lets the keydown and keyup cases reach
    // their handlers.
    bool WantsKey(const IKeyEvent&) override { return !Check("wants"); }
    void OnFocusGained(const IEvent& e) override
    {
        Check("gained") || (CKeyboardTarget::OnFocusGained(e), true);
    }
    void OnFocusLost(const IEvent& e) override
    {
        Check("lost") || (CKeyboardTarget::OnFocusLost(e), true);
    }

    std::string armed;

private:
    // Defined after the widget class, where `delete` can see the destructor.
    bool Check(const char* call);
    CSelfDeletingWidget& m_Widget;
};

// Who deletes the widget: its controller, or a listener of one of its event providers.
enum class EDeleter
{
    // The trace prints these as integers, 0 for the controller up to 4 for the state listener, so
    // reordering them changes what failure messages say.
    kController,
    kInputListener,
    kFocusListener,
    kMouseOverListener,
    kStateListener,
};

class CSelfDeletingWidget : public GUITest::CTestLightWidget
{
public:
    CSelfDeletingWidget(bool& destroyed)
        : CTestLightWidget(20, 20, 40, 30, CColor(255, 0, 0)), controller(*this),
          m_DeleteCommand(this, &CSelfDeletingWidget::DeleteByListener),
          m_InputCommand(this, &CSelfDeletingWidget::OnInput)
    {
        // The flag belongs to the fixture, not to the widget, so the test can still read it after
        // the deletion.
        this->destroyed = &destroyed;
        // Its handlers take the right button too.
        SetUsesRightButton(true);
    }
    // The commands are members of this class and die before the base class is destroyed. They have
    // to leave the event providers here, while they still exist. This also runs in the middle of a
    // dispatch, when a listener does the deleting.
    ~CSelfDeletingWidget() override { Unlisten(); }

    IMouseTarget& GetMouseController() override { return controller; }
    IKeyboardTarget& GetKeyboardController() override { return controller; }

    // Only the controller case uses `call`; for a listener the choice of provider decides which
    // event deletes, and the name merely labels the case.
    void Arm(EDeleter deleter, const std::string& call)
    {
        Unlisten();
        switch (deleter)
        {
        case EDeleter::kController:
            controller.armed = call;
            break;
        case EDeleter::kInputListener:
            GetEvents().AddListener(&m_InputCommand);
            break;
        case EDeleter::kFocusListener:
            GetFocusEvents().AddListener(m_DeleteCommand);
            break;
        case EDeleter::kMouseOverListener:
            GetMouseOverEvents().AddListener(m_DeleteCommand);
            break;
        case EDeleter::kStateListener:
            GetStateValue().GetValueChangedEvent().AddListener(m_DeleteCommand);
            break;
        }
    }

    CDeletingController controller;

private:
    // Removes both commands from all four providers although at most one registration exists, so
    // it relies on removing an absent listener being harmless.
    void Unlisten()
    {
        GetEvents().RemoveListener(&m_InputCommand);
        GetFocusEvents().RemoveListener(&m_DeleteCommand);
        GetMouseOverEvents().RemoveListener(&m_DeleteCommand);
        GetStateValue().GetValueChangedEvent().RemoveListener(&m_DeleteCommand);
    }
    // The command that is calling this is a member of the widget too, so neither this method nor
    // its caller may touch the widget or the command afterwards.
    void DeleteByListener() { delete this; }
    // The first input event after arming is the one the case delivers.
    void OnInput(const IEvent&) { delete this; }

    // Serves the three providers whose listeners take no argument; input events pass an `IEvent`
    // and need the second command type.
    Core::TCommand<CSelfDeletingWidget> m_DeleteCommand;
    Core::TArgCommand<CSelfDeletingWidget, const IEvent&> m_InputCommand;
};

bool CDeletingController::Check(const char* call)
{
    if (armed != call)
        return false;
    // `armed` has been read by now and the return below uses no member, which matters because this
    // line also destroys the controller itself.
    delete &m_Widget;
    return true;
}

// Root 100x80 hitting nowhere, the widget at (20,20) 40x30 in a Kit window.
class LightWidgetDispatchTest : public GUITest::CKitHostTest
{
protected:
    LightWidgetDispatchTest() : CKitHostTest(C2DSize(100, 80)) {}
    void SetUp() override
    {
        CKitHostTest::SetUp();
        root = new GUITest::CTestLightWidget(0, 0, 100, 80, CColor(0, 0, 255));
        // With the root missing every hit, a point outside the widget belongs to no light widget,
        // so leaving the widget does not enter the root.
        root->graphics.hit = false;
        widget = new CSelfDeletingWidget(destroyed);
        root->InsertChild(widget, 1);
        adapter.reset(new CLightWidgetAdapter(root, 1));
        ASSERT_TRUE(adapter->Create(*parent));
        // Key events go to the key window, so the keyboard cases depend on this.
        host->window->MakeKeyAndOrderFront(nullptr);
    }
    void TearDown() override
    {
        // The adapter was created inside `parent`, so it goes before the base fixture takes the
        // host down.
        adapter.reset();
        CKitHostTest::TearDown();
    }
    // Looked up on every call because each case builds a new adapter.
    IInputManager& Input() { return adapter->GetInputManager(); }

    // Declared ahead of `adapter`, so it is destroyed after it and a widget dying with the adapter
    // still has a valid flag to write.
    bool destroyed = false;
    GUITest::CTestLightWidget* root = nullptr;
    // Dangles once a case has acted; from then on the test uses only the root and the adapter.
    CSelfDeletingWidget* widget = nullptr;
    std::unique_ptr<CLightWidgetAdapter> adapter;
};

// `prepare` runs before arming and brings the widget into the needed state; `act` runs after it
// and sends the event that must delete.
struct SDispatchCase
{
    const char* call; // the controller call that deletes (controller cases)
    EDeleter deleter;
    std::function<void(LightWidgetDispatchTest&, Kit::CKitDriver&, Kit::CNSWindow*)> prepare;
    std::function<void(Kit::CKitDriver&, Kit::CNSWindow*)> act;
};

void Nothing(LightWidgetDispatchTest&, Kit::CKitDriver&, Kit::CNSWindow*) {}
// (30, 30) is inside the widget, which spans 20 to 60 across and 20 to 50 down.
void Hover(LightWidgetDispatchTest&, Kit::CKitDriver& d, Kit::CNSWindow* w)
{
    d.MouseMoved(w, 30, 30);
}
// The button down gives the widget the focus, without which the key cases would not reach it.
void Focus(LightWidgetDispatchTest&, Kit::CKitDriver& d, Kit::CNSWindow* w)
{
    d.Click(w, 30, 30);
}
// Leaves the button held, so that a following release or drag belongs to this press.
void Press(LightWidgetDispatchTest&, Kit::CKitDriver& d, Kit::CNSWindow* w)
{
    d.MouseMoved(w, 30, 30);
    d.MouseDown(w, 30, 30);
}
void Down(Kit::CKitDriver& d, Kit::CNSWindow* w)
{
    d.MouseDown(w, 30, 30);
}
void RightDown(Kit::CKitDriver& d, Kit::CNSWindow* w)
{
    d.MouseDown(w, 30, 30, 1);
}
void Up(Kit::CKitDriver& d, Kit::CNSWindow* w)
{
    d.MouseUp(w, 30, 30);
}
void SecondClick(Kit::CKitDriver& d, Kit::CNSWindow* w)
{
    // The final 2 is the click count; the first click of the pair came from `Focus`.
    d.MouseDown(w, 30, 30, 0, 0, 2);
    d.MouseUp(w, 30, 30, 0, 0, 2);
}
void MoveOnto(Kit::CKitDriver& d, Kit::CNSWindow* w)
{
    d.MouseMoved(w, 30, 30);
}
void MoveWithin(Kit::CKitDriver& d, Kit::CNSWindow* w)
{
    d.MouseMoved(w, 35, 35);
}
// (80, 70) is past the widget's edges at 60 and 50 but still within the 100x80 root, so the host
// sees the move.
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
    // Passes through unharmed, because the controller is armed for "keyup" only.
    d.KeyDown(w, "x");
    d.KeyUp(w, "x");
}

TEST_F(LightWidgetDispatchTest, AHandlerDeletingItsOwnWidgetEndsTheDispatch)
{
    // Rows may share `prepare` and `act` and differ only in the armed name: one release delivers
    // both "up" and "click", and one button down both "down" and "gained".
    const SDispatchCase cases[] = {
        {"down", EDeleter::kController, Hover, Down},
        {"up", EDeleter::kController, Press, Up},
        {"click", EDeleter::kController, Press, Up},
        {"double", EDeleter::kController, Focus, SecondClick},
        {"rdown", EDeleter::kController, Hover, RightDown},
        {"enter", EDeleter::kController, Nothing, MoveOnto},
        {"move", EDeleter::kController, Hover, MoveWithin},
        {"leave", EDeleter::kController, Hover, MoveOff},
        {"drag", EDeleter::kController, Press, DragWithin},
        {"wheel", EDeleter::kController, Focus, Wheel},
        {"keydown", EDeleter::kController, Focus, KeyDown},
        {"keyup", EDeleter::kController, Focus, KeyUp},
        {"wants", EDeleter::kController, Focus, KeyDown},
        {"gained", EDeleter::kController, Hover, Down},
        {"down", EDeleter::kInputListener, Hover, Down},
        {"up", EDeleter::kInputListener, Press, Up},
        {"enter", EDeleter::kInputListener, Nothing, MoveOnto},
        {"leave", EDeleter::kInputListener, Hover, MoveOff},
        {"drag", EDeleter::kInputListener, Press, DragWithin},
        {"wheel", EDeleter::kInputListener, Focus, Wheel},
        {"keydown", EDeleter::kInputListener, Focus, KeyDown},
        {"gained", EDeleter::kFocusListener, Hover, Down},
        {"enter", EDeleter::kMouseOverListener, Nothing, MoveOnto},
        {"leave", EDeleter::kMouseOverListener, Hover, MoveOff},
        {"down", EDeleter::kStateListener, Nothing, Down},
        {"leave", EDeleter::kStateListener, Hover, MoveOff},
    };
    for (const SDispatchCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.call) + " by deleter " + std::to_string(int(c.deleter)));
        // The test framework has already run `SetUp` once before the body, so each round first
        // takes down the previous fixture. The flag is cleared after that, since a widget dying in
        // the teardown sets it. The last round is taken down by the framework.
        TearDown();
        destroyed = false;
        SetUp();
        // The Kit keeps the pointer's place across windows: start each case away from the widget.
        driver.MouseMoved(host->window, 90, 75);
        c.prepare(*this, driver, host->window);
        // Has to stop the test, as `Arm` would otherwise run on a dead widget.
        ASSERT_FALSE(destroyed) << "deleted too early";
        widget->Arm(c.deleter, c.call);
        c.act(driver, host->window);
        EXPECT_TRUE(destroyed);
        // Focus, capture and hover are where the host could still hold a pointer to the dead
        // widget.
        EXPECT_EQ(nullptr, Input().GetFocus());
        EXPECT_EQ(nullptr, Input().GetCapture());
        EXPECT_EQ(nullptr, adapter->GetHovered());
        // The host goes on working where the widget was.
        driver.Click(host->window, 30, 30);
        driver.KeyDown(host->window, "x");
        root->Invalidate();
        driver.PumpUntilIdle();
        // Opaque blue is the root's colour; red would mean the deleted widget's pixels are still
        // showing.
        EXPECT_EQ(0xFF0000FFu, driver.PixelAt(host->window, 30, 30));
    }
}

} // namespace
