/*
 * Implements a widget without a native view, living in a tree whose topmost widget holds the host
 * and the input manager. Children reach both through their parents, and invalidated rectangles
 * climb the same way, clipped at each level, until the host gets them. Each parent keeps its
 * children in a list in drawing order, with an index into it, and both must change together. Mouse
 * and keyboard calls enter through two nested targets, which update the widget's state, call its
 * controller and then its listeners. Such calls can delete the widget, so the targets check a
 * shared liveness token after them.
 */
#include "Zephal/GUI/LightWidget.h"

#include "Zephal/GUI/Cursor.h"
#include "Zephal/GUI/NativeOperations.h"
#include "Zephal/GUI/Widget.h"

#include <memory>

namespace Zephal
{
namespace GUI
{

using Core::C2DPoint;
using Core::C2DRectangle;
using Core::C2DSize;

namespace
{
// Total over all widgets since the program started; InvalidateRect adds to it and nothing here
// resets it.
uint64_t g_SiblingVisits = 0; // UI thread only
} // namespace

uint64_t CLightWidget::GetSiblingVisitCount()
{
    return g_SiblingVisits;
}

// A new widget is shown, enabled and fully opaque, with neither parent nor host, so IsVisible is
// false until it joins a hosted tree. The two graphics listeners are only built here and hear
// nothing before ConnectGraphics.
CLightWidget::CLightWidget()
    : m_Liveness(std::make_shared<System::CLivenessToken>()), m_Shown(true), m_Enabled(true),
      m_MouseSensitive(true), m_UsesRightButton(false), m_Opacity(1.0f), m_State(eNormal),
      m_Cursor(CCursor::CreateSystemCursor(0)), m_Parent(nullptr), m_Host(nullptr),
      m_InputManager(nullptr), m_LightMouseTarget(*this), m_LightKeyboardTarget(*this),
      m_RecursiveGraphics(*this), m_GraphicsRedrawListener(this, &IWidgetBase::InvalidateRect),
      m_GraphicsSizeListener(this, &CLightWidget::OnGraphicsSize)
{
}

CLightWidget::~CLightWidget()
{
    // A dispatch running further up the stack stops touching the widget.
    m_Liveness->Kill();
    // Nothing may keep pointing at a dying widget: the input manager forgets its subtree, and
    // a parent that still lists it loses it from its list (the parent is alive; it unlinks the
    // children it deletes itself before deleting them).
    IInputManager* inputManager = GetInputManager();
    // Must come before the detaching below: the manager is found through the parent, and it
    // recognises the subtree by its parent links.
    if (inputManager != nullptr)
        inputManager->Forget(this, true);
    DetachFromParentOnDeath();
    // Cleared before the children go, so that RemoveAllChildren finds no input manager. The whole
    // subtree was already forgotten above.
    m_Host = nullptr;
    m_InputManager = nullptr;
    RemoveAllChildren(true);
    delete m_Cursor;
    m_Cursor = nullptr;
}

void CLightWidget::DetachFromParentOnDeath()
{
    if (m_Parent == nullptr)
        return;
    CLightWidget* parent = dynamic_cast<CLightWidget*>(m_Parent);
    // Cut first, so nothing that follows can reach the parent through this widget.
    m_Parent = nullptr;
    if (parent == nullptr)
        return;
    CChildren::iterator it = parent->Find(this);
    if (it == parent->m_Children.end())
        return;
    CHolder* holder = *it;
    parent->EraseChild(it);
    // The holder gives up the widget before it is deleted itself; an owning holder would otherwise
    // delete a widget that is already in its destructor.
    holder->Release();
    delete holder;
}

// ---- IEnable ----

bool CLightWidget::IsEnabled() const
{
    return m_Enabled;
}

Core::IEventProvider& CLightWidget::GetEnableChangedEvent()
{
    return m_EnableEvents;
}

void CLightWidget::Enable(bool enable)
{
    if (enable == m_Enabled)
        return;
    m_Enabled = enable;
    // The state value changes before the enable listeners run, so they read a state that matches
    // the new flag.
    UpdateState();
    m_EnableEvents.Notify();
}

// ---- IObject ----

NativeWindowHandle CLightWidget::GetParentSystemWindow() const
{
    IWidget* host = GetHostWidget();
    return host != nullptr ? host->GetParentSystemWindow() : nullptr;
}

void CLightWidget::Show(bool show)
{
    if (show == m_Shown)
        return;
    if (!show)
    {
        // InvalidateRect does nothing for a hidden widget, so the area is marked while the flag
        // still says shown. The other branch sets the flag first for the same reason.
        Invalidate();
        m_Shown = false;
    }
    else
    {
        m_Shown = true;
        Invalidate();
    }
    m_ShowEvents.Notify();
}

bool CLightWidget::IsShown() const
{
    return m_Shown;
}

bool CLightWidget::IsVisible() const
{
    // Looks only at the own flag and the host. Below a hidden light-widget parent this can still
    // be true; the invalidation then stops at that parent.
    if (!m_Shown)
        return false;
    IWidget* host = GetHostWidget();
    return host != nullptr && host->IsVisible();
}

Core::IEventProvider& CLightWidget::GetShowEvents()
{
    return m_ShowEvents;
}

void CLightWidget::SetPosition(const C2DPoint& position)
{
    if (position == m_Position)
        return;
    if (IsVisible())
    {
        // InvalidateRect shifts by m_Position, so the same call marks the old area before the
        // assignment and the new one after it. A 10 by 10 widget moved from x 0 to x 20 marks 0 to
        // 10, then 20 to 30.
        Invalidate();
        m_Position = position;
        Invalidate();
    }
    else
    {
        m_Position = position;
    }
    m_PositionEvents.Notify();
}

void CLightWidget::MoveBy(const C2DPoint& offset)
{
    if (offset.x == 0 && offset.y == 0)
        return;
    C2DPoint position = m_Position;
    position += offset;
    SetPosition(position);
}

C2DPoint CLightWidget::GetPosition() const
{
    return m_Position;
}

void CLightWidget::BringToFront()
{
    CLightWidget* parent = dynamic_cast<CLightWidget*>(m_Parent);
    if (parent != nullptr)
    {
        // Moved within the list, never taken out of the tree: focus, capture and the widget
        // under the mouse stay as they are.
        CChildren::iterator it = parent->Find(this);
        if (it != parent->m_Children.end())
        {
            // The end of the list is drawn topmost. Splicing keeps the list's iterators valid, so
            // the index entry for this widget needs no update.
            parent->m_Children.splice(parent->m_Children.end(), parent->m_Children, it);
        }
    }
    else if (m_Parent != nullptr)
    {
        // Another kind of parent offers no list to splice, so the widget is taken out and put back
        // last with the ownership it had.
        int ownership = m_Parent->RemoveChild(this);
        m_Parent->InsertChild(this, ownership);
    }
    else
    {
        return;
    }
    if (IsVisible())
        Invalidate();
}

bool CLightWidget::IsTransparent() const
{
    // The negated comparison also counts a NaN opacity as transparent, so such a widget never
    // hides its siblings.
    return GetGraphics().IsTransparent() || !(m_Opacity >= 1.0f);
}

void CLightWidget::SetFocus(bool focus)
{
    IInputManager* inputManager = GetInputManager();
    if (inputManager == nullptr)
        return;
    if (focus)
        inputManager->SetFocus(this);
    else if (inputManager->GetFocus() == this)
        inputManager->SetFocus(nullptr);
}

bool CLightWidget::HasFocus() const
{
    IInputManager* inputManager = GetInputManager();
    return inputManager != nullptr && inputManager->GetFocus() == this;
}

Core::IEventProvider& CLightWidget::GetFocusEvents()
{
    return m_FocusEvents;
}

void CLightWidget::SetOpacity(float opacity)
{
    if (opacity == m_Opacity)
        return;
    m_Opacity = opacity;
    if (IsVisible())
        Invalidate();
    m_OpacityEvents.Notify();
}

float CLightWidget::GetOpacity() const
{
    return m_Opacity;
}

Core::IEventProvider& CLightWidget::GetOpacityEvents()
{
    return m_OpacityEvents;
}

Core::TIArgEventProvider<const IEvent&>& CLightWidget::GetEvents()
{
    return m_InputEvents;
}

// ---- IWidgetBase ----

void CLightWidget::SetAutoFocus(bool autoFocus)
{
    if (autoFocus == m_LightMouseTarget.m_AutoFocus)
        return;
    m_LightMouseTarget.m_AutoFocus = autoFocus;
    // With the mouse already inside, no enter call is due that would set the focus, so it is taken
    // at once.
    if (autoFocus && m_LightMouseTarget.m_MouseOver)
        SetFocus(true);
}

bool CLightWidget::IsAutoFocus() const
{
    return m_LightMouseTarget.m_AutoFocus;
}

bool CLightWidget::IsMouseOver() const
{
    return m_LightMouseTarget.m_MouseOver;
}

bool CLightWidget::HitTest(const C2DPoint& point) const
{
    // The cast selects the HitTest of the drawer interface, which decides by what is drawn there.
    return static_cast<const Graphics::I2DDrawer&>(GetGraphics()).HitTest(point);
}

Core::TIArgEventProvider<const C2DPoint&>& CLightWidget::GetMousePositionEvents()
{
    return m_MousePositionEvents;
}

Core::IEventProvider& CLightWidget::GetMouseOverEvents()
{
    return m_MouseOverEvents;
}

void CLightWidget::SetMouseSensitive(bool sensitive)
{
    m_MouseSensitive = sensitive;
}

bool CLightWidget::IsMouseSensitive() const
{
    return m_MouseSensitive;
}

C2DRectangle CLightWidget::GetRectInParent(ILightWidget& child) const
{
    return C2DRectangle(child.GetPosition(), child.GetGraphics().GetSize());
}

// Takes a rectangle in the widget's own coordinates, reduces it to what can show, and passes it up
// in the parent's coordinates. Empty rectangles and invisible widgets end it at once, without
// telling the redraw listeners.
void CLightWidget::InvalidateRect(const C2DRectangle& rectangle)
{
    if (rectangle.IsEmpty() || !IsVisible())
        return;
    if (m_Parent != nullptr)
    {
        C2DRectangle rect = rectangle;
        rect.Offset(m_Position);
        // Cut to the parent's area. A 20 by 20 rectangle of a widget at (10, 10) becomes (10, 10)
        // to (30, 30); in a 25 by 25 parent, (10, 10) to (25, 25) remains.
        rect = C2DRectangle::Intersect(rect,
                                       C2DRectangle(C2DPoint(), m_Parent->GetGraphics().GetSize()));
        // Siblings listed after this widget are drawn above it: the shown, opaque ones hide
        // what they cover. Only the next kOcclusionWalk of them are looked at: this runs for
        // every invalidation of every frame and for every move of a layout, and a walk over all
        // of them would make the layout of n siblings cost n². A light-widget parent's list is
        // walked in place from the widget's own entry; another kind of parent hands out an
        // iterator.
        int walked = 0;
        auto hide = [&](ILightWidget& sibling)
        {
            // Hidden and transparent siblings use up the limit too, though they hide nothing. The
            // limit bounds the widgets looked at, not the ones that cover.
            ++walked;
            ++g_SiblingVisits;
            if (sibling.IsShown() && !sibling.IsTransparent())
                rect.Subtract(GetRectInParent(sibling));
        };
        if (CLightWidget* parent = dynamic_cast<CLightWidget*>(m_Parent))
        {
            // The step past the own entry starts the walk at the next sibling up. A widget not
            // listed yields the end, and nothing is walked.
            CChildren::iterator it = parent->Find(this);
            if (it != parent->m_Children.end())
                ++it;
            for (; it != parent->m_Children.end() && walked < kOcclusionWalk && !rect.IsEmpty();
                 ++it)
                hide(*(*it)->Get());
        }
        else
        {
            std::unique_ptr<Containers::I2WaysIterator<ILightWidget>> it(
                m_Parent->CreateChildIterator());
            bool above = false;
            for (it->First(); !it->IsDone() && walked < kOcclusionWalk && !rect.IsEmpty();
                 it->Next())
            {
                // The flag turns true at this widget's own entry, so that entry and those before
                // it are skipped without counting towards the limit.
                if (above)
                    hide(it->Get());
                else
                    above = &it->Get() == static_cast<ILightWidget*>(this);
            }
        }
        m_Parent->InvalidateRect(rect);
    }
    else if (m_Host != nullptr)
    {
        // The rectangle goes to the host unshifted, because a top-level widget is drawn at the
        // host's origin whatever its position.
        m_Host->InvalidateRect(rectangle);
    }
    // Listeners get the rectangle as it came in, in own coordinates, even where siblings cover it.
    m_RedrawRectEvents.Notify(rectangle);
    m_RedrawEvents.Notify();
}

void CLightWidget::Invalidate()
{
    InvalidateRect(C2DRectangle(C2DPoint(), GetGraphics().GetSize()));
}

void CLightWidget::SetCursor(const ICursor* cursor)
{
    // Cloned before the held one goes: the given cursor may be the held one.
    ICursor* copy = cursor != nullptr ? cursor->Clone() : nullptr;
    delete m_Cursor;
    m_Cursor = copy;
}

ICursor* CLightWidget::GetCursor() const
{
    // Still owned by the widget, and gone with the next SetCursor. Null after SetCursor(null).
    return m_Cursor;
}

C2DPoint CLightWidget::GetPositionInSystemParent() const
{
    // Adds up the positions along the parent chain: (5, 5) in a parent at (10, 20) in a top-level
    // widget at (0, 0) gives (15, 25).
    C2DPoint position = m_Position;
    for (ILightWidget* ancestor = m_Parent; ancestor != nullptr; ancestor = ancestor->GetParent())
        position += ancestor->GetPosition();
    return position;
}

// ---- ILightWidget ----

IWidget* CLightWidget::GetHostWidget() const
{
    // Only a widget without a parent uses its own m_Host, so moving a whole subtree needs no
    // update in the widgets below.
    return m_Parent != nullptr ? m_Parent->GetHostWidget() : m_Host;
}

IInputManager* CLightWidget::GetInputManager() const
{
    return m_Parent != nullptr ? m_Parent->GetInputManager() : m_InputManager;
}

void CLightWidget::SetHost(IWidget* host, IInputManager* inputManager)
{
    if (m_Parent != nullptr)
    {
        ILightWidget* parent = m_Parent;
        parent->RemoveChild(this);
        m_Parent = nullptr;
    }
    // Stored after the removal, because a light-widget parent calls SetParent(null) on its way,
    // which clears both.
    m_Host = host;
    m_InputManager = inputManager;
}

ILightWidget* CLightWidget::GetParent() const
{
    return m_Parent;
}

bool CLightWidget::IsSelfOrAncestor(const ILightWidget* widget) const
{
    if (widget == static_cast<const ILightWidget*>(this))
        return true;
    for (ILightWidget* ancestor = m_Parent; ancestor != nullptr; ancestor = ancestor->GetParent())
    {
        if (ancestor == widget)
            return true;
    }
    return false;
}

// Works with InsertChild and RemoveChild, each calling the other side, so that either end may
// start a change. The nested calls stop because the parent is then already equal, or the child no
// longer listed. A refused parent leaves everything as it was.
void CLightWidget::SetParent(ILightWidget* parent, int ownership)
{
    if (parent != m_Parent)
    {
        // A parent inside the own subtree would close a cycle.
        if (parent != nullptr)
        {
            for (const ILightWidget* up = parent; up != nullptr; up = up->GetParent())
            {
                if (up == static_cast<const ILightWidget*>(this))
                    return;
            }
        }
        ILightWidget* old = m_Parent;
        // m_Parent still names the old parent during this call, so that parent's input manager can
        // recognise the subtree.
        if (old != nullptr)
            old->RemoveChild(this);
        m_Parent = parent;
        if (parent != nullptr)
            parent->InsertChild(this, ownership);
    }
    // A child takes host and manager from its parent, and a widget just taken out has neither
    // until SetHost.
    m_Host = nullptr;
    m_InputManager = nullptr;
}

CLightWidget::CChildren::iterator CLightWidget::Find(const ILightWidget* child)
{
    // The index holds list iterators, which stay valid while other children come, go or move, so
    // no walk is needed.
    auto found = m_ChildIndex.find(child);
    return found != m_ChildIndex.end() ? found->second : m_Children.end();
}

void CLightWidget::EraseChild(CChildren::iterator it)
{
    // The index entry goes first, since its key is read through the iterator that the next line
    // invalidates. The holder is not deleted; that is left to the caller.
    m_ChildIndex.erase((*it)->Get());
    m_Children.erase(it);
}

void CLightWidget::InsertChild(ILightWidget* child, int ownership)
{
    if (child == nullptr || IsSelfOrAncestor(child))
        return;
    // For a child new to this widget, SetParent calls back into InsertChild, and that inner call
    // links it. The outer call then finds it listed and only sets the ownership, so one holder is
    // made. Inserting a listed child again likewise keeps its place.
    child->SetParent(this, ownership);
    if (child->GetParent() != static_cast<ILightWidget*>(this))
        return; // the child refused this parent
    CChildren::iterator it = Find(child);
    if (it != m_Children.end())
    {
        (*it)->SetOwnership(ownership);
        return;
    }
    // New children go to the end and are drawn above the earlier ones. The index keeps the
    // iterator that the insertion returns.
    m_ChildIndex[child] = m_Children.insert(m_Children.end(), new CHolder(child, ownership));
    InvalidateRect(GetRectInParent(*child));
}

int CLightWidget::RemoveChild(ILightWidget* child)
{
    CChildren::iterator it = Find(child);
    if (it == m_Children.end())
        return 0;
    // Told while the child is still linked, so that its subtree can be recognised.
    IInputManager* inputManager = GetInputManager();
    if (inputManager != nullptr)
        inputManager->Forget(child, false);
    it = Find(child); // the manager's calls into the child may have changed the list
    if (it == m_Children.end())
        return 0;
    CHolder* holder = *it;
    int ownership = holder->GetOwnership();
    // The returned value carries the ownership to the caller, so the holder must not delete the
    // child when it goes.
    holder->SetOwnership(0);
    // Unlinked before SetParent(null), which calls RemoveChild again; that inner call finds
    // nothing and returns 0.
    EraseChild(it);
    C2DRectangle rect = GetRectInParent(*child);
    child->SetParent(nullptr, 1);
    InvalidateRect(rect);
    delete holder;
    return ownership;
}

void CLightWidget::RemoveAllChildren()
{
    RemoveAllChildren(false);
}

void CLightWidget::RemoveAllChildren(bool dying)
{
    // Each holder leaves the list before the child may be deleted, so a child never finds
    // itself listed in a parent that is deleting it.
    IInputManager* inputManager = GetInputManager();
    while (!m_Children.empty())
    {
        CHolder* holder = m_Children.front();
        ILightWidget* child = holder->Get();
        bool owned = holder->GetOwnership() == 1;
        // An owned child is about to be deleted and counts as dying, so it gets no calls. One that
        // survives still gets its focus-lost and mouse-leave calls.
        if (inputManager != nullptr)
            inputManager->Forget(child, owned);
        // Those calls may have changed the list. The old holder may be gone, so it is only
        // compared, never read, and the loop starts again with the current front.
        if (m_Children.empty() || m_Children.front() != holder)
            continue;
        EraseChild(m_Children.begin());
        // Done before the holder is deleted, since the rectangle is read from the child.
        if (!dying)
            InvalidateRect(GetRectInParent(*child));
        if (!owned)
        {
            CLightWidget* surviving = dynamic_cast<CLightWidget*>(child);
            // The link is cut directly, as the child is already unlisted. Other kinds of child are
            // told through SetParent.
            if (surviving != nullptr)
                surviving->m_Parent = nullptr;
            else
                child->SetParent(nullptr, 1);
        }
        else
        {
            // The child is unlinked: it must not look for this widget while it dies.
            CLightWidget* dyingChild = dynamic_cast<CLightWidget*>(child);
            if (dyingChild != nullptr)
                dyingChild->m_Parent = nullptr;
        }
        delete holder;
    }
}

Containers::I2WaysIterator<ILightWidget>* CLightWidget::CreateChildIterator()
{
    // The caller deletes the iterator. It runs in list order, from the bottommost child to the
    // topmost.
    return new Containers::TStd2WaysIterator<ILightWidget, CChildren,
                                             Containers::TOwnershipToRefConverter<ILightWidget>>(
        m_Children);
}

const Graphics::I2DGraphics& CLightWidget::GetGraphics() const
{
    // Lets the const form share the one non-const accessor; the result is handed out as const
    // again.
    return const_cast<CLightWidget*>(this)->GetGraphics();
}

Graphics::I2DGraphics& CLightWidget::GetRecursiveGraphics()
{
    return m_RecursiveGraphics;
}

IKeyboardTarget& CLightWidget::GetKeyboardTarget()
{
    return m_LightKeyboardTarget;
}

IMouseTarget& CLightWidget::GetMouseTarget()
{
    return m_LightMouseTarget;
}

Core::TIValue<IWidgetBase::EWidgetState>& CLightWidget::GetStateValue()
{
    return m_State;
}

void CLightWidget::SetBuffered(bool buffered)
{
    m_RecursiveGraphics.SetBuffered(buffered);
}

bool CLightWidget::IsBuffered() const
{
    return m_RecursiveGraphics.IsBuffered();
}

// ---- added by CLightWidget ----

C2DPoint CLightWidget::GetScreenPosition() const
{
    C2DPoint point;
    ClientToScreen(point);
    return point;
}

Core::IEventProvider& CLightWidget::GetRedrawEvents()
{
    return m_RedrawEvents;
}

Core::TIArgEventProvider<const C2DRectangle&>& CLightWidget::GetRedrawRectEvents()
{
    return m_RedrawRectEvents;
}

void CLightWidget::SetSize(const C2DSize& size)
{
    // The graphics hold the size. The widget's own size events follow from theirs, through
    // OnGraphicsSize, and so need ConnectGraphics.
    GetGraphics().SetSize(size);
}

C2DSize CLightWidget::GetSize() const
{
    return GetGraphics().GetSize();
}

Core::IEventProvider& CLightWidget::GetSizeEvents()
{
    return m_SizeEvents;
}

IKeyboardTarget& CLightWidget::GetKeyboardController()
{
    return m_KeyboardController;
}

IMouseTarget& CLightWidget::GetMouseController()
{
    return m_MouseController;
}

void CLightWidget::ConnectGraphics()
{
    // From here a redraw rectangle of the graphics goes straight into InvalidateRect, so both must
    // use the same coordinates.
    GetGraphics().GetRedrawEvents().AddListener(m_GraphicsRedrawListener);
    GetGraphics().GetSizeEvents().AddListener(m_GraphicsSizeListener);
}

void CLightWidget::DisconnectGraphics()
{
    // The destructor above does not do this; a class that connected its graphics must disconnect
    // while they and the widget both exist.
    GetGraphics().GetRedrawEvents().RemoveListener(&m_GraphicsRedrawListener);
    GetGraphics().GetSizeEvents().RemoveListener(&m_GraphicsSizeListener);
}

void CLightWidget::OnGraphicsSize()
{
    Invalidate();
    m_SizeEvents.Notify();
}

C2DRectangle CLightWidget::GetVisibleRectInHost() const
{
    // A top-level widget is drawn at the host's origin whatever its position.
    C2DRectangle rect(m_Parent != nullptr ? m_Position : C2DPoint(), GetGraphics().GetSize());
    // Each step moves the rectangle into the next ancestor's coordinates and cuts it to that
    // ancestor. A 100 by 100 widget at (10, 10), in a 50 by 50 parent at (20, 20) under a large
    // top-level widget, leaves (30, 30) to (70, 70). Covering siblings are not considered.
    for (ILightWidget* ancestor = m_Parent; ancestor != nullptr; ancestor = ancestor->GetParent())
    {
        C2DPoint position = ancestor->GetParent() != nullptr ? ancestor->GetPosition() : C2DPoint();
        rect.Offset(position);
        rect = C2DRectangle::Intersect(rect,
                                       C2DRectangle(position, ancestor->GetGraphics().GetSize()));
    }
    return rect;
}

void CLightWidget::ClientToScreen(C2DPoint& point) const
{
    IWidget* host = GetHostWidget();
    // Without a host the point stays unchanged, so GetScreenPosition then answers its starting
    // point.
    if (host == nullptr)
        return;
    point += GetPositionInSystemParent();
    Platform::ClientToScreen(*host, point);
}

void CLightWidget::UpdateState()
{
    // The first match wins: disabled beats mouse over, which beats focus. A focused widget under
    // the mouse therefore shows eMouseOver.
    EWidgetState state = eNormal;
    if (!m_Enabled)
        state = eDisabled;
    else if (m_LightMouseTarget.m_MouseOver)
        state = eMouseOver;
    else if (HasFocus())
        state = eFocus;
    // Must stay the last step, since a listener of the value may delete the widget.
    m_State.SetValue(state);
}

// ---- CLightMouseTarget ----
//
// Every call out of the widget (its controller, its listeners, its state value's listeners)
// may delete it, and with it this target: the token is copied first, and nothing of the
// widget, this target included, is read once it is dead.

CLightWidget::CLightMouseTarget::CLightMouseTarget(CLightWidget& widget)
    : m_MouseOver(false), m_AutoFocus(false), m_Widget(widget)
{
}

// Answers whether the widget outlived its state listeners; on false the caller must return without
// touching any member.
bool CLightWidget::CLightMouseTarget::SetMouseOver(bool over)
{
    System::LivenessTokenPtr alive = m_Widget.m_Liveness;
    m_MouseOver = over;
    m_Widget.UpdateState();
    return alive->IsAlive();
}

bool CLightWidget::CLightMouseTarget::Pass(MouseCall call, const IMouseEvent& event)
{
    // The controller acts before the listeners hear of the event, so they see its effects.
    System::LivenessTokenPtr alive = m_Widget.m_Liveness;
    (m_Widget.GetMouseController().*call)(event);
    if (!alive->IsAlive())
        return false;
    m_Widget.m_InputEvents.Notify(event);
    return alive->IsAlive();
}

void CLightWidget::CLightMouseTarget::ButtonDown(MouseCall call, const IMouseEvent& event)
{
    // A press counts as mouse over even without an enter call before it. Focus comes last, and
    // only if the widget survived.
    if (SetMouseOver(true) && Pass(call, event))
        m_Widget.SetFocus(true);
}

void CLightWidget::CLightMouseTarget::OnLeftButtonDown(const IMouseEvent& event)
{
    ButtonDown(&IMouseTarget::OnLeftButtonDown, event);
}

void CLightWidget::CLightMouseTarget::OnRightButtonDown(const IMouseEvent& event)
{
    ButtonDown(&IMouseTarget::OnRightButtonDown, event);
}

void CLightWidget::CLightMouseTarget::Route(MouseCall call, const IMouseEvent& event)
{
    Pass(call, event);
}

void CLightWidget::CLightMouseTarget::OnMouseEnter(const IMouseEvent& event)
{
    // The helpers keep their tokens to themselves, so this method needs its own for the check
    // after its own notification.
    System::LivenessTokenPtr alive = m_Widget.m_Liveness;
    if (!SetMouseOver(true) || !Pass(&IMouseTarget::OnMouseEnter, event))
        return;
    m_Widget.m_MouseOverEvents.Notify();
    if (!alive->IsAlive())
        return;
    IWidget* host = m_Widget.GetHostWidget();
    // Focus follows the mouse only in the key window, so passing over a background window leaves
    // the focus alone.
    if (m_AutoFocus && host != nullptr && Platform::IsWindowKey(*host))
        m_Widget.SetFocus(true);
}

void CLightWidget::CLightMouseTarget::OnMouseHover(const IMouseEvent& event)
{
    if (!SetMouseOver(true) || !Pass(&IMouseTarget::OnMouseHover, event))
        return;
    m_Widget.m_MousePositionEvents.Notify(event.GetPosition());
}

void CLightWidget::CLightMouseTarget::RouteLeave(const IEvent& event)
{
    System::LivenessTokenPtr alive = m_Widget.m_Liveness;
    if (!SetMouseOver(false))
        return;
    // Called directly because Pass takes mouse events and a leave may be a plain event; the order
    // of controller first, then listeners, is the same.
    m_Widget.GetMouseController().OnMouseLeave(event);
    if (!alive->IsAlive())
        return;
    m_Widget.m_InputEvents.Notify(event);
    if (!alive->IsAlive())
        return;
    m_Widget.m_MouseOverEvents.Notify();
}

void CLightWidget::CLightMouseTarget::RouteWheel(const IMouseWheelEvent& event)
{
    System::LivenessTokenPtr alive = m_Widget.m_Liveness;
    m_Widget.GetMouseController().OnMouseWheel(event);
    if (alive->IsAlive())
        m_Widget.m_InputEvents.Notify(event);
}

// ---- CLightKeyboardTarget ----
//
// As for the mouse: the token is copied before any call out of the widget.

CLightWidget::CLightKeyboardTarget::CLightKeyboardTarget(CLightWidget& widget) : m_Widget(widget) {}

// The widget must be alive on entry. The token comes from the caller, who copied it before calling
// the controller.
void CLightWidget::CLightKeyboardTarget::Notify(const System::LivenessTokenPtr& alive,
                                                const IEvent& event, bool focus)
{
    m_Widget.m_InputEvents.Notify(event);
    if (focus && alive->IsAlive())
        m_Widget.m_FocusEvents.Notify();
}

void CLightWidget::CLightKeyboardTarget::RouteKey(KeyCall call, const IKeyEvent& event)
{
    System::LivenessTokenPtr alive = m_Widget.m_Liveness;
    (m_Widget.GetKeyboardController().*call)(event);
    if (alive->IsAlive())
        Notify(alive, event, false);
}

bool CLightWidget::CLightKeyboardTarget::WantsKey(const IKeyEvent& event)
{
    System::LivenessTokenPtr alive = m_Widget.m_Liveness;
    const bool wanted = m_Widget.GetKeyboardController().WantsKey(event);
    if (!alive->IsAlive())
        return false;
    // Listeners hear of the key at the question already, and again through RouteKey when the key
    // is then delivered.
    Notify(alive, event, false);
    // A widget deleted by a listener wants no key; answering true would invite a call on a dead
    // target.
    return wanted && alive->IsAlive();
}

void CLightWidget::CLightKeyboardTarget::RouteFocus(FocusCall call, const IEvent& event)
{
    System::LivenessTokenPtr alive = m_Widget.m_Liveness;
    // UpdateState asks the input manager who has the focus, so the manager must have recorded the
    // change before it calls here.
    m_Widget.UpdateState();
    if (!alive->IsAlive())
        return;
    (m_Widget.GetKeyboardController().*call)(event);
    if (alive->IsAlive())
        Notify(alive, event, true);
}

} // namespace GUI
} // namespace Zephal
