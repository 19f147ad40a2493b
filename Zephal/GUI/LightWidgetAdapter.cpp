/*
 * Turns the events of one native view into calls on a tree of light widgets, and keeps size and
 * enabled state the same on both sides. A mouse event goes through the capture or the hit search
 * to a target, then through Pass, which translates it and calls the widget. Focus, capture,
 * hovered and routed widget are plain pointers shared by the input manager and the mouse target.
 * Any handler may remove a widget, so Forget clears those pointers and the routing code checks
 * them again after a call before it goes on.
 */
#include "Zephal/GUI/LightWidgetAdapter.h"

#include "Zephal/GUI/OSX/OSXNativeEvent.h"
#include "Zephal/GUI/TranslatedMouseEvent.h"

#include <memory>

namespace Zephal
{
namespace GUI
{

using Core::C2DPoint;
using Core::C2DRectangle;

namespace
{
C2DPoint Minus(const C2DPoint& a, const C2DPoint& b)
{
    return C2DPoint(a.x - b.x, a.y - b.y);
}

// The candidate is the widget or lies in its subtree.
bool InSubtree(const ILightWidget* candidate, const ILightWidget* widget)
{
    // The walk starts at the candidate itself, so a widget counts as part of its own subtree. A
    // null candidate gives false, which lets Forget pass pointers that are not set.
    for (const ILightWidget* up = candidate; up != nullptr; up = up->GetParent())
    {
        if (up == widget)
            return true;
    }
    return false;
}
} // namespace

// ---- CInputManager ----

CLightWidgetAdapter::CInputManager::CInputManager(CLightWidgetAdapter& adapter)
    : m_Focus(nullptr), m_Capture(nullptr), m_Adapter(adapter)
{
}

ILightWidget* CLightWidgetAdapter::CInputManager::SetFocus(ILightWidget* widget)
{
    ILightWidget* previous = m_Focus;
    // Stored before any handler runs, so that a nested SetFocus or Forget works on the new value
    // and the re-read below sees its result.
    m_Focus = widget;
    if (widget != previous && previous != nullptr)
    {
        Private::CDummyEvent lost;
        previous->GetKeyboardTarget().OnFocusLost(lost);
    }
    // The focus may have moved again (or its widget gone) inside that call.
    widget = m_Focus;
    // Moving from A to B while the view has the native focus finds both sides true, so B is told
    // directly below. Moving from A to null finds them different, and the view gives up its native
    // focus.
    const bool want = widget != nullptr;
    if (m_Adapter.HasFocus() != want)
    {
        // The native notification reaches the keyboard target, which tells the widget.
        m_Adapter.CWidget::SetFocus(want);
    }
    else if (want)
    {
        // Setting the widget that is already focused also ends here: it hears focus gained again,
        // with no focus lost before it.
        Private::CDummyEvent gained;
        widget->GetKeyboardTarget().OnFocusGained(gained);
    }
    return previous;
}

ILightWidget* CLightWidgetAdapter::CInputManager::SetCapture(ILightWidget* widget)
{
    // Only the pointer changes hands; neither widget is told. Null releases the capture.
    ILightWidget* previous = m_Capture;
    m_Capture = widget;
    return previous;
}

// The subtree tests climb by GetParent, so the links from the inner widgets up to this one must
// still stand when it is called. With dying set no handler is called, only pointers are cleared.
void CLightWidgetAdapter::CInputManager::Forget(ILightWidget* widget, bool dying)
{
    if (widget == nullptr)
        return;
    // Routed and captured widget go first and silently, so the handlers called further down
    // already find them cleared.
    CMouseTarget& mouse = m_Adapter.m_MouseTarget;
    if (InSubtree(mouse.m_Routed, widget))
        mouse.m_Routed = nullptr;
    if (InSubtree(m_Capture, widget))
        m_Capture = nullptr;
    if (InSubtree(m_Focus, widget))
    {
        ILightWidget* old = m_Focus;
        // Cleared before the call, so that the handler finds no focus set. The view's native focus
        // is left as it is.
        m_Focus = nullptr;
        if (!dying)
        {
            Private::CDummyEvent lost;
            old->GetKeyboardTarget().OnFocusLost(lost);
        }
    }
    // Read only now, since the focus lost handler above may have changed what is hovered.
    if (InSubtree(mouse.m_Hovered, widget))
    {
        ILightWidget* old = mouse.m_Hovered;
        mouse.m_Hovered = nullptr;
        if (!dying)
        {
            Private::CDummyEvent leave;
            old->GetMouseTarget().OnMouseLeave(leave);
        }
    }
}

// ---- CMouseTarget ----

CLightWidgetAdapter::CMouseTarget::CMouseTarget(CLightWidgetAdapter& adapter,
                                                CInputManager& inputManager)
    : m_Adapter(adapter), m_InputManager(inputManager), m_Hovered(nullptr), m_Routed(nullptr),
      m_RightPassedOn(false)
{
}

C2DPoint CLightWidgetAdapter::CMouseTarget::PositionIn(const ILightWidget& widget,
                                                       const IMouseEvent& event)
{
    // With the mouse at (50, 30) in the view and the widget at (40, 10), the answer is (10, 20).
    return Minus(event.GetPosition(), widget.GetPositionInSystemParent());
}

ILightWidget* CLightWidgetAdapter::CMouseTarget::TargetAt(const IMouseEvent& event) const
{
    if (ILightWidget* captured = m_InputManager.GetCapture())
        return captured;
    return m_Adapter.FindWidgetAt(event.GetPosition());
}

// m_Routed serves as a life mark: it names the widget during the call, and Forget nulls it when
// the widget leaves the tree. The check afterwards compares pointers only and does not touch the
// widget.
bool CLightWidgetAdapter::CMouseTarget::Pass(ILightWidget* widget, MouseCall call,
                                             const IMouseEvent& event)
{
    Private::CTranslatedMouseEvent translated(event, widget->GetPositionInSystemParent());
    ILightWidget* outer = m_Routed;
    m_Routed = widget;
    (widget->GetMouseTarget().*call)(translated);
    const bool alive = m_Routed == widget;
    m_Routed = outer;
    return alive;
}

// Uses the same mark as Pass but hands the event on as it is, so a caller that wants widget
// coordinates translates first.
bool CLightWidgetAdapter::CMouseTarget::PassLeave(ILightWidget* widget, const IEvent& event)
{
    ILightWidget* outer = m_Routed;
    m_Routed = widget;
    widget->GetMouseTarget().OnMouseLeave(event);
    const bool alive = m_Routed == widget;
    m_Routed = outer;
    return alive;
}

void CLightWidgetAdapter::CMouseTarget::ButtonDown(MouseCall call, const IMouseEvent& event)
{
    // While one button is held this is the captured widget, so a second button pressed elsewhere
    // stays with it. Null comes only when nothing is captured and no widget is hit.
    ILightWidget* target = TargetAt(event);
    m_InputManager.SetCapture(target);
    if (target != nullptr)
        Pass(target, call, event);
}

void CLightWidgetAdapter::CMouseTarget::ButtonUp(MouseCall call, MouseCall click,
                                                 const IMouseEvent& event)
{
    // A press on A released over B still finds A here through the capture, and A gets both the
    // button up and the click.
    ILightWidget* target = TargetAt(event);
    if (target != nullptr)
    {
        // Read before the call, because the button up handler may change the capture. A target
        // that was merely under the mouse had no press and gets no click.
        const bool captured = m_InputManager.IsCapture(target);
        // A release no one made (a window took the press) ends it and clicks nothing.
        if (Pass(target, call, event) && captured && m_InputManager.IsCapture(target) &&
            !event.IsCancelled())
            Pass(target, click, event);
    }
    if (!event.IsAnyButtonPressed())
        m_InputManager.SetCapture(nullptr);
}

void CLightWidgetAdapter::CMouseTarget::OnLeftButtonDown(const IMouseEvent& event)
{
    ButtonDown(&IMouseTarget::OnLeftButtonDown, event);
}

void CLightWidgetAdapter::CMouseTarget::OnLeftButtonUp(const IMouseEvent& event)
{
    ButtonUp(&IMouseTarget::OnLeftButtonUp, &IMouseTarget::OnLeftClick, event);
}

// Clicks reach light widgets only as synthesized after the button up.
void CLightWidgetAdapter::CMouseTarget::OnLeftClick(const IMouseEvent&) {}

void CLightWidgetAdapter::CMouseTarget::Route(MouseCall call, const IMouseEvent& event)
{
    if (ILightWidget* target = TargetAt(event))
        Pass(target, call, event);
}

void CLightWidgetAdapter::CMouseTarget::OnRightButtonDown(const IMouseEvent& event)
{
    ILightWidget* target = TargetAt(event);
    // The choice is kept for the release, when another widget may be under the mouse. A null
    // target does not count as passed on: ButtonDown then captures null and calls nobody.
    m_RightPassedOn = target != nullptr && !target->UsesRightButton();
    if (m_RightPassedOn)
    {
        // Nothing here takes the right button: the press is the view's beneath, as if this
        // widget were not there (the editor's menu opens over a pad, a label or an action
        // button).
        m_Adapter.CallNativeDefault(event.GetNativeEvent());
        return;
    }
    ButtonDown(&IMouseTarget::OnRightButtonDown, event);
}

void CLightWidgetAdapter::CMouseTarget::OnRightButtonUp(const IMouseEvent& event)
{
    if (m_RightPassedOn)
    {
        m_RightPassedOn = false;
        // This way out skips ButtonUp, so the capture must end here too. Example: left down on a
        // widget, right down passed on, left up keeps the capture because the right is still down,
        // and this release drops it.
        if (!event.IsAnyButtonPressed())
            m_InputManager.SetCapture(nullptr);
        m_Adapter.CallNativeDefault(event.GetNativeEvent());
        return;
    }
    ButtonUp(&IMouseTarget::OnRightButtonUp, &IMouseTarget::OnRightClick, event);
}

void CLightWidgetAdapter::CMouseTarget::OnRightClick(const IMouseEvent&) {}

void CLightWidgetAdapter::CMouseTarget::OnMouseEnter(const IMouseEvent& event)
{
    // A native enter starts afresh: a hovered widget left from before is dropped without a mouse
    // leave.
    m_Hovered = nullptr;
    ILightWidget* widget = m_Adapter.FindWidgetAt(event.GetPosition());
    if (widget == nullptr)
        return;
    // Recorded before the call, so that a widget dying in it is forgotten.
    m_Hovered = widget;
    Pass(widget, &IMouseTarget::OnMouseEnter, event);
}

void CLightWidgetAdapter::CMouseTarget::OnMouseMove(const IMouseEvent& event)
{
    ILightWidget* captured = m_InputManager.GetCapture();
    ILightWidget* widget =
        captured != nullptr ? captured : m_Adapter.FindWidgetAt(event.GetPosition());

    // The captured widget has just been left. It gets its leave here, and if it still holds the
    // capture with the mouse outside, the same event reaches it as a move further down.
    if (widget != nullptr && widget == captured && widget->IsMouseOver() &&
        !widget->HitTest(PositionIn(*widget, event)))
    {
        if (m_Hovered == widget)
            m_Hovered = nullptr;
        Private::CTranslatedMouseEvent translated(event, widget->GetPositionInSystemParent());
        // False means that the handler took the widget out of the tree, so it must not be used
        // again.
        if (!PassLeave(widget, translated))
            return;
        m_Hovered = nullptr;
    }

    if (m_Hovered != nullptr)
    {
        if (m_Hovered == widget)
        {
            Pass(widget, &IMouseTarget::OnMouseMove, event);
            return;
        }
        ILightWidget* old = m_Hovered;
        m_Hovered = nullptr;
        // The old widget hears of it with a plain event, not a mouse event.
        Private::CEvent leave(event.GetNativeEvent());
        // The mark stands for the new widget here, not for the one being called: the old one is
        // not used after its leave, while the new one still has to get its enter.
        m_Routed = widget;
        old->GetMouseTarget().OnMouseLeave(leave);
        widget = m_Routed; // null when that call made the new widget leave the tree
        m_Routed = nullptr;
    }

    if (widget == nullptr)
    {
        m_Hovered = nullptr;
        return;
    }
    // A captured widget with the mouse outside gets the move without becoming hovered, so that
    // coming back inside counts as an enter.
    if (widget == m_InputManager.GetCapture() && !widget->HitTest(PositionIn(*widget, event)))
    {
        Pass(widget, &IMouseTarget::OnMouseMove, event);
        return;
    }
    // The event that brings the mouse onto a widget arrives as an enter alone; moves begin with
    // the next event.
    m_Hovered = widget;
    Pass(widget, &IMouseTarget::OnMouseEnter, event);
}

void CLightWidgetAdapter::CMouseTarget::OnMouseHover(const IMouseEvent& event)
{
    // Asks only what lies under the mouse; a capture does not redirect hovering.
    if (ILightWidget* widget = m_Adapter.FindWidgetAt(event.GetPosition()))
        Pass(widget, &IMouseTarget::OnMouseHover, event);
}

void CLightWidgetAdapter::CMouseTarget::RouteLeave(const IEvent& event)
{
    ILightWidget* hovered = m_Hovered;
    if (hovered == nullptr)
        return;
    // Cleared before the call, so that the handler already finds nothing hovered.
    m_Hovered = nullptr;
    PassLeave(hovered, event);
}

void CLightWidgetAdapter::CMouseTarget::OnMouseDrag(const IMouseEvent& event)
{
    // A drag that began where no widget was hit has no capture and is dropped.
    ILightWidget* captured = m_InputManager.GetCapture();
    if (captured == nullptr)
        return;
    // Coming back inside gives enter and then drag from one event; going out gives drag and then
    // leave. For a widget at x 20 that hits 100 wide, a drag at 130 is outside (110) and one at 90
    // is inside (70).
    if (m_Hovered == nullptr && captured->HitTest(PositionIn(*captured, event)))
    {
        m_Hovered = captured;
        if (!Pass(captured, &IMouseTarget::OnMouseEnter, event))
            return;
    }
    if (!Pass(captured, &IMouseTarget::OnMouseDrag, event))
        return;
    // The hovered pointer is compared again because the drag handler may have changed it.
    if (m_Hovered == captured && captured->IsMouseOver() &&
        !captured->HitTest(PositionIn(*captured, event)))
    {
        m_Hovered = nullptr;
        Private::CTranslatedMouseEvent translated(event, captured->GetPositionInSystemParent());
        PassLeave(captured, translated);
    }
}

void CLightWidgetAdapter::CMouseTarget::RouteWheel(const IMouseWheelEvent& event)
{
    ILightWidget* focus = m_InputManager.GetFocus();
    if (focus == nullptr)
        return;
    ILightWidget* outer = m_Routed;
    m_Routed = focus;
    // The event is passed on unchanged, unlike those that go through Pass.
    focus->GetMouseTarget().OnMouseWheel(event);
    m_Routed = outer;
}

// ---- CKeyboardTarget ----

void CLightWidgetAdapter::CKeyboardTarget::RouteKey(KeyCall call, const IKeyEvent& event)
{
    if (ILightWidget* focus = m_InputManager.GetFocus())
        (focus->GetKeyboardTarget().*call)(event);
}

bool CLightWidgetAdapter::CKeyboardTarget::WantsKey(const IKeyEvent& event)
{
    ILightWidget* focus = m_InputManager.GetFocus();
    // False without a focused widget, which agrees with RouteKey dropping the key in that case.
    return focus != nullptr && focus->GetKeyboardTarget().WantsKey(event);
}

void CLightWidgetAdapter::CKeyboardTarget::RouteFocus(FocusCall call, const IEvent& event)
{
    if (ILightWidget* focus = m_InputManager.GetFocus())
        (focus->GetKeyboardTarget().*call)(event);
}

void CLightWidgetAdapter::CKeyboardTarget::OnFocusLost(const IEvent&)
{
    // The widget hears of the loss from SetFocus, with a dummy event in place of the native one.
    m_InputManager.SetFocus(nullptr);
}

// ---- CLightWidgetAdapter ----

CLightWidgetAdapter::CLightWidgetAdapter(ILightWidget* root, int ownership)
    : CWidgetEventsTarget(m_EventsTarget), m_Root(root, ownership), m_RootWidget(root),
      m_InputManager(*this), m_MouseTarget(*this, m_InputManager), m_KeyboardTarget(m_InputManager),
      m_RootSizeListener(this, &CLightWidgetAdapter::OnRootSize),
      m_RootEnableListener(this, &CLightWidgetAdapter::OnRootEnable)
{
    SetDrawingMode(2);
    // The root is used without a null test, so one must be given.
    root->SetHost(this, &m_InputManager);
    root->GetEnableChangedEvent().AddListener(m_RootEnableListener);
    root->GetGraphics().GetSizeEvents().AddListener(m_RootSizeListener);
    // At the start the root's size and enabled state win over the native widget's; after that,
    // changes travel both ways.
    SetSize(root->GetGraphics().GetSize());
    Enable(root->IsEnabled());
}

CLightWidgetAdapter::~CLightWidgetAdapter()
{
    // Both listeners are members that call back into this object, so they are taken off before the
    // root is deleted or let go.
    m_RootWidget->GetEnableChangedEvent().RemoveListener(&m_RootEnableListener);
    m_RootWidget->GetGraphics().GetSizeEvents().RemoveListener(&m_RootSizeListener);
    if (m_Root.GetOwnership() == 1)
    {
        // The root dies while its input manager is still here to forget it.
        m_Root.Reset();
    }
    else
    {
        // A root that outlives the adapter must not keep pointing at it.
        m_Root.Release();
        m_RootWidget->SetHost(nullptr, nullptr);
    }
}

void CLightWidgetAdapter::SetMouseSensitive(bool sensitive)
{
    // Both flags matter: HitTestPoint asks the native one for the whole view, Search asks the
    // root's only when the root itself would be the answer.
    m_RootWidget->SetMouseSensitive(sensitive);
    CWidget::SetMouseSensitive(sensitive);
}

void CLightWidgetAdapter::SetCursor(const ICursor* cursor)
{
    m_RootWidget->SetCursor(cursor);
}

ICursor* CLightWidgetAdapter::GetCursor() const
{
    ILightWidget* hovered = m_MouseTarget.GetHovered();
    // A captured widget that has had its leave is no longer hovered, so its cursor is not answered
    // although it still gets drags.
    return hovered != nullptr ? hovered->GetCursor() : nullptr;
}

bool CLightWidgetAdapter::CreateSystemObject(IWidget& parent)
{
    CreateNSViewInParent(parent);
    return IsCreated();
}

bool CLightWidgetAdapter::HitTestPoint(const C2DPoint& point) const
{
    // Gaps where no light widget would take the mouse do not count as part of the view.
    return IsMouseSensitive() && FindWidgetAt(point) != nullptr;
}

Graphics::I2DGraphics* CLightWidgetAdapter::GetDrawer() const
{
    return &m_RootWidget->GetRecursiveGraphics();
}

ILightWidget* CLightWidgetAdapter::FindWidgetAt(const C2DPoint& point) const
{
    return Search(*m_RootWidget, point);
}

ILightWidget* CLightWidgetAdapter::Search(ILightWidget& widget, const C2DPoint& point)
{
    // Children are tested before the descent, so this matters for the root: when it is hidden
    // nothing is found.
    if (!widget.IsVisible())
        return nullptr;
    std::unique_ptr<Containers::I2WaysIterator<ILightWidget>> it(widget.CreateChildIterator());
    // The last child is the topmost one, so the walk runs backwards and the first hit wins.
    for (it->Last(); !it->IsDone(); it->Previous())
    {
        ILightWidget& child = it->Get();
        if (!child.IsVisible())
            continue;
        // A child at (20, 10) of size 10 by 10 covers x 20 to 29 and y 10 to 19; the point (25,
        // 12) is searched in it as (5, 2).
        const C2DPoint position = child.GetPosition();
        const Core::C2DSize size = child.GetGraphics().GetSize();
        // A child owns its first row and column and not the ones past its size, so that every
        // pixel of it answers (a graph's top row is its highest level).
        if (point.x >= position.x && point.x < position.x + size.width && point.y >= position.y &&
            point.y < position.y + size.height)
        {
            // When nothing in the child takes the point, the search goes on with the siblings
            // beneath and then the parent.
            if (ILightWidget* found = Search(child, Minus(point, position)))
                return found;
        }
    }
    // These tests concern the widget's own answer only and come after its children have been
    // searched.
    if (widget.IsEnabled() && widget.IsMouseSensitive() && widget.HitTest(point))
        return &widget;
    return nullptr;
}

void CLightWidgetAdapter::OnSize(const ISizeEvent& event)
{
    // The root is resized before the notification goes on, so that whoever receives it finds the
    // tree at the new size.
    m_RootWidget->GetGraphics().SetSize(event.GetSize());
    CWidgetEventsTarget::OnSize(event);
}

void CLightWidgetAdapter::OnEnable(const IEnableEvent& event)
{
    // As with the size, the root changes first and the notification follows.
    m_RootWidget->Enable(event.IsEnabled());
    CWidgetEventsTarget::OnEnable(event);
}

void CLightWidgetAdapter::OnRootSize()
{
    SetSize(m_RootWidget->GetGraphics().GetSize());
}

void CLightWidgetAdapter::OnRootEnable()
{
    Enable(m_RootWidget->IsEnabled());
}

} // namespace GUI
} // namespace Zephal
