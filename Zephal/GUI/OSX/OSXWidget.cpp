#include "Zephal/GUI/OSX/OSXWidget.h"

#include "Platform/Kit/NSEvent.h"
#include "Platform/Kit/NSGraphicsContext.h"
#include "Platform/Kit/NSThread.h"
#include "Platform/Kit/NSView.h"
#include "Platform/Kit/NSWindow.h"
#include "Zephal/GUI/LightWidget.h"
#include "Zephal/GUI/NativeOperations.h"
#include "Zephal/GUI/OSX/OSXGUIUtils.h"
#include "Zephal/GUI/OSX/OSXKeyEvent.h"
#include "Zephal/GUI/OSX/OSXMouseEvent.h"
#include "Zephal/GUI/OSX/OSXSizeEvent.h"
#include "Zephal/GUI/OSX/RuntimeClassRegistry.h"
#include "Zephal/GUI/OSX/WidgetAdapter.h"
#include "Zephal/GUI/Window.h"
#include "Zephal/Graphics/Bitmap.h"
#include "Zephal/Graphics/DrawSurface.h"
#include "Zephal/Graphics/Simple2DRegion.h"

#include <vector>

namespace Zephal
{
namespace GUI
{

namespace Kit = ::Platform::Kit;
namespace Quartz = ::Platform::Quartz;
using Kit::BOOL;
using Kit::Class;
using Kit::id;
using Kit::SEL;
using Private::COSXNativeBoolEvent;
using Private::COSXNativeBoolReturnEvent;
using Private::COSXNativeDrawEvent;
using Private::COSXNativeEvent;
using Private::COSXNativeHitTestEvent;
using Private::COSXNativeNSEvent;

namespace
{
const char* const kWidgetBaseMember = "m_GUIWidgetBaseMember";
const char* const kWidgetMember = "m_GUIWidgetMember";
const uint32_t kAltMask = 0x80000;
const uint32_t kShiftMask = 0x20000;

using Private::Sel;

using Private::SuperclassOfObject;

// Whether the view under the pointer of a mouse event is a view inside the given one: the
// event reached the given view passed up from there.
bool PassedUpFromInside(Kit::CNSView* view, Kit::CNSEvent& event)
{
    Kit::CNSWindow* window = view ? view->GetWindow() : nullptr;
    Kit::CNSView* content = window ? window->GetContentView() : nullptr;
    Kit::CNSView* hit = content ? content->HitTest(event.GetLocationInWindow()) : nullptr;
    return hit && hit != view && hit->IsDescendantOf(view);
}
} // namespace

struct SWidgetMethods
{
    static void DrawRect(id self, SEL selector, Kit::NSRect rect)
    {
        CWidget* widget = CWidget::FromView(self);
        if (!widget)
            return;
        COSXNativeDrawEvent event(self, selector, rect);
        widget->Paint(event);
    }

    static BOOL IsOpaque(id self, SEL selector)
    {
        CWidget* widget = CWidget::FromView(self);
        if (!widget)
            return Kit::SendSuperBOOL(SuperclassOfObject(self), self, selector);
        return widget->IsTransparent() ? Kit::NO : Kit::YES;
    }

    static void MovedToWindow(id self, SEL selector)
    {
        CWidget* widget = CWidget::FromView(self);
        if (!widget)
        {
            Kit::SendSuperVoid(SuperclassOfObject(self), self, selector);
            return;
        }
        COSXNativeEvent event(self, selector);
        widget->OnMovedToWindow(event);
    }

    static BOOL AcceptsFirstMouse(id self, SEL, id)
    {
        return CWidget::FromView(self) ? Kit::YES : Kit::NO;
    }
};

CWidget::CWidget()
    : m_EventsTarget(*this), m_MouseTarget(*this), m_KeyboardTarget(*this),
      m_RightButtonDown(false), m_LeftButtonDown(false), m_OtherButtonDown(false),
      m_LeftPressIsRight(false), m_ControlPressKept(false), m_ControlPressMoved(false),
      m_ModifierFlags(0), m_DrawingMode(1)
{
    CCursor arrow(NativeCursor::CreateSystemCursor(SystemCursor::kNormal));
    SetCursor(&arrow);
}

CWidget::~CWidget()
{
    // Nothing reaches the derived parts from the view any more while the base lets go of it.
    if (m_View)
        UnbindView(static_cast<id>(m_View));
    m_Bitmap.reset();
}

CWidget* CWidget::FromView(id view)
{
    return static_cast<CWidget*>(Private::GetBinding(view, kWidgetMember));
}

void CWidget::CreateClass(Class cls)
{
    Private::AddBindingVariable(cls, kWidgetBaseMember, "^v");
    Private::AddBindingVariable(cls, kWidgetMember, "^v");
    CWidgetBase::CreateClass(cls);
    Private::AddVoidRectMethod(cls, Sel("drawRect:"), &SWidgetMethods::DrawRect);
    Private::AddBOOLMethod(cls, Sel("isOpaque"), &SWidgetMethods::IsOpaque);
    Private::AddVoidMethod(cls, Sel("viewDidMoveToWindow"), &SWidgetMethods::MovedToWindow);
    Private::AddBOOLObjectMethod(cls, Sel("acceptsFirstMouse:"),
                                 &SWidgetMethods::AcceptsFirstMouse);
}

bool CWidget::CreateInLightWidget(ILightWidget& parent)
{
    return CreateSystemObjectInLightWidget(parent);
}

bool CWidget::CreateInWindow(IWindow& window)
{
    return CreateSystemObjectInWindow(window);
}

bool CWidget::CreateSystemObjectInLightWidget(ILightWidget& parent)
{
    IWidget* host = parent.GetHostWidget();
    if (!host)
        return false;
    MoveBy(parent.GetPositionInSystemParent());
    return Create(*host);
}

bool CWidget::CreateSystemObjectInWindow(IWindow& window)
{
    // The window's handle is a window, not a view: the parent is the widget of its content
    // view, which the window then replaces by this widget's view.
    Kit::CNSWindow* nsWindow = OSXGUIUtils::AsNSWindow(static_cast<id>(window.GetSystemHandle()));
    IWidget* parent = nsWindow ? CWidgetAdapter::GetOrCreate(nsWindow->GetContentView()) : nullptr;
    bool created = false;
    if (parent)
        created = Create(*parent);
    window.SetContent(this, 0);
    return created;
}

bool CWidget::HitTestPoint(const Core::C2DPoint& point) const
{
    if (!IsMouseSensitive())
        return false;
    if (!IsTransparent())
        return true;
    if (Graphics::I2DGraphics* drawer = GetDrawer())
        return drawer->HitTest(point);
    return true;
}

bool CWidget::OnCreate(const IWindowCreateEvent& event)
{
    return GetEventsTarget().OnCreate(event);
}

void CWidget::OnMovedToWindow(COSXNativeEvent& event)
{
    Private::CEvent wrapped(event);
    GetEventsTarget().OnSystemEvent(wrapped);
}

bool CWidget::IsTransparent() const
{
    if (m_Opacity < 1.0f)
        return true;
    if (Graphics::I2DGraphics* drawer = GetDrawer())
        return drawer->IsTransparent();
    if (!m_Superclass)
        return true;
    COSXNativeBoolReturnEvent event(static_cast<id>(m_View), Sel("isOpaque"));
    event.CallSuper(m_Superclass);
    return event.GetResult() == Kit::NO;
}

void CWidget::SetDrawingMode(int mode)
{
    if (mode == m_DrawingMode)
        return;
    m_DrawingMode = mode;
    if (mode != 2)
        m_Bitmap.reset();
}

void CWidget::SetSize(const Core::C2DSize& size)
{
    if (!m_View)
    {
        if (Graphics::I2DGraphics* drawer = GetDrawer())
            drawer->SetSize(size);
    }
    CWidgetRoot::SetSize(size);
}

bool CWidget::HasOwnTargets()
{
    return &GetKeyboardTarget() == &m_KeyboardTarget && &GetMouseTarget() == &m_MouseTarget;
}

bool CWidget::CreateNSViewInSystemParent(NativeViewHandle parentView)
{
    return CreateNSView(parentView, Kit::CNSView::GetNSViewClass(), "CWidget");
}

bool CWidget::CreateNSViewInParent(IWidget& parent)
{
    return CreateNSViewInSystemParent(parent.GetSystemHandle());
}

bool CWidget::CreateNSView(NativeViewHandle parentView, Class superclass, const char* baseName)
{
    // Every step that reaches the view's hooks calls out (the enable hook, the move into a
    // window, OnCreate, the destroy of a refused view, the frame handling and the size
    // listeners), and any of them may delete this widget: the view is then let go of and
    // nothing of the widget is touched again.
    const System::LivenessTokenPtr alive = GetLiveness();
    if (m_View)
    {
        DestroySystemObject();
        if (!alive->IsAlive())
            return false;
    }
    const Core::C2DRectangle rect(GetPositionInParent(), GetSize());
    Class cls = GetOrCreateClass(superclass, baseName);
    if (!cls)
    {
        m_Superclass = nullptr;
        return false;
    }
    Kit::CNSView* parent = OSXGUIUtils::AsNSView(static_cast<id>(parentView));
    const Kit::NSRect frame = OSXGUIUtils::RectToNativeInView(parent, rect);
    Kit::CNSView* view = Kit::CNSView::New(cls, frame);
    if (!view)
    {
        m_Superclass = nullptr;
        return false;
    }
    if (!parent)
    {
        // No view without a parent view, and nothing of this widget reaches it.
        Kit::Release(view);
        m_Superclass = nullptr;
        return false;
    }
    Private::SetBinding(view, kWidgetBaseMember, static_cast<CWidgetBase*>(this));
    Private::SetBinding(view, kWidgetMember, this);
    // The view is stored before the cached state reaches it: the setEnabled: hook hands the
    // call to the superclass only for the widget's own view.
    m_View = view;
    const bool created = SetUpNSView(*parent, *view, rect);
    // Our creation reference: a widget deleted on the way has unbound the view and taken it
    // out of its parent, so this lets the view go as well.
    Kit::Release(view);
    return created && alive->IsAlive() && m_View != nullptr;
}

bool CWidget::SetUpNSView(Kit::CNSView& parent, Kit::CNSView& view, const Core::C2DRectangle& rect)
{
    const System::LivenessTokenPtr alive = GetLiveness();
    NativeView::SetVisible(&view, m_Shown);
    if (!alive->IsAlive())
        return false;
    NativeView::SetEnabled(&view, m_Enabled);
    if (!alive->IsAlive())
        return false;
    parent.AddSubview(&view);
    if (!alive->IsAlive())
        return false;
    SetOpacity(GetOpacity());
    m_ThreadInvoker.SetTargetThread(Kit::CNSThread::CurrentThread());
    Private::COSXOpenEvent openEvent(rect);
    const bool accepted = OnCreate(openEvent);
    if (!alive->IsAlive())
        return false;
    if (!accepted)
    {
        DestroySystemObject();
        return false;
    }
    StartObservingView();
    m_LastSize = GetSize();
    // False when a handler deleted the widget while it was being created.
    if (!HandleFrameChanged())
        return false;
    m_SizeEvents.Notify();
    return alive->IsAlive();
}

Core::C2DSize CWidget::GetOffscreenBitmapSize() const
{
    return m_Bitmap ? m_Bitmap->GetSize() : Core::C2DSize(0, 0);
}

namespace
{
// The part of a view that its window shows, in the widget's coordinates (empty when none).
Core::C2DRectangle VisibleAreaOf(Kit::CNSView& view)
{
    const Kit::NSRect visible = view.GetVisibleRect();
    if (visible.size.width <= 0 || visible.size.height <= 0)
        return Core::C2DRectangle(0, 0, 0, 0);
    return OSXGUIUtils::RectFromNativeInView(&view, visible);
}
} // namespace

struct CWidget::CPaintObjects
{
    Graphics::CKeptDrawSurface m_Surface;       // over the view's context
    Graphics::CKeptDrawSurface m_BitmapSurface; // over the off-screen bitmap
    Graphics::CSimple2DRegion m_Region{Core::C2DRectangle(0, 0, 0, 0)};
    std::vector<Core::C2DRectangle> m_Dirty;
};

void CWidget::Paint(COSXNativeDrawEvent& event)
{
    Graphics::I2DGraphics* drawer = GetDrawer();
    if (!drawer)
    {
        CallNativeDefault(event);
        return;
    }
    Kit::CNSGraphicsContext* context = Kit::CNSGraphicsContext::CurrentContext();
    Kit::CNSView* view = OSXGUIUtils::AsNSView(static_cast<id>(m_View));
    if (!context || !view)
        return;
    context->SaveGraphicsState();
    Quartz::ContextRef port = context->GetGraphicsPort();
    if (!view->IsFlipped())
    {
        Quartz::ContextSetTextMatrix(port, Quartz::AffineTransform{1, 0, 0, -1, 0, 0});
        Quartz::ContextTranslateCTM(port, 0, view->GetBounds().size.height);
        Quartz::ContextScaleCTM(port, 1, -1);
    }
    if (port)
    {
        if (m_Painting)
        {
            CPaintObjects nested;
            PaintWith(nested, *drawer, *view, port);
        }
        else
        {
            if (!m_PaintObjects)
                m_PaintObjects.reset(new CPaintObjects);
            m_Painting = true;
            PaintWith(*m_PaintObjects, *drawer, *view, port);
            m_Painting = false;
        }
    }
    context->RestoreGraphicsState();
}

void CWidget::PaintWith(CPaintObjects& objects, Graphics::I2DGraphics& drawer, Kit::CNSView& view,
                        Quartz::ContextRef port)
{
    Graphics::IDrawSurface* surface = objects.m_Surface.Lend(port);
    if (!surface)
        return;
    std::vector<Core::C2DRectangle>& dirty = objects.m_Dirty;
    Graphics::CSimple2DRegion& region = objects.m_Region;
    dirty.clear();
    region.Clear();
    const Kit::NSRect* rects = nullptr;
    long count = 0;
    view.GetRectsBeingDrawn(&rects, &count);
    for (long i = 0; i < count; ++i)
    {
        dirty.push_back(OSXGUIUtils::RectFromNativeInView(&view, rects[i]));
        region.AddRectangle(dirty.back());
    }
    if (m_DrawingMode == 2)
    {
        // The bitmap covers only the part of the view that its window shows, so its memory is
        // bounded by the window's (and so the screen's) area whatever the widget's size. Only
        // the dirty region is drawn into it and copied out; a bitmap whose part moved is made
        // again, so that nothing of the old part shows through.
        const Core::C2DRectangle area = VisibleAreaOf(view);
        const Core::C2DPoint origin = area.GetPosition();
        Core::C2DPoint back = origin;
        back.Negate();
        if (m_Bitmap && (m_Bitmap->GetSize() != area.GetSize() || !(m_BitmapOrigin == origin)))
            m_Bitmap.reset();
        if (!m_Bitmap && !area.IsEmpty())
            m_Bitmap.reset(new Graphics::CDIBBitmap(area.GetSize(), 24));
        m_BitmapOrigin = origin;
        Quartz::ContextRef pixels = m_Bitmap && m_Bitmap->GetSize() == area.GetSize()
                                        ? Graphics::AsBitmapContext(m_Bitmap->GetContext())
                                        : nullptr;
        if (pixels)
        {
            if (IsTransparent())
                m_Bitmap->Clear();
            if (Graphics::IDrawSurface* bitmapSurface = objects.m_BitmapSurface.Lend(pixels))
            {
                bitmapSurface->Translate(back);
                drawer.Draw(*bitmapSurface, &region);
                bitmapSurface->Translate(origin);
                objects.m_BitmapSurface.GiveBack();
                for (const Core::C2DRectangle& r : dirty)
                {
                    const Core::C2DRectangle part = Core::C2DRectangle::Intersect(r, area);
                    if (part.IsEmpty())
                        continue;
                    Core::C2DPoint source = part.GetPosition();
                    source += back;
                    surface->DrawBitmap(*m_Bitmap, source, part.GetPosition(), part.GetSize(), 255);
                }
            }
        }
    }
    else
    {
        drawer.Draw(*surface, &region);
    }
    objects.m_Surface.GiveBack();
}

void CWidget::OnNativeEvent(COSXNativeNSEvent& event)
{
    Kit::CNSEvent* nsEvent = OSXGUIUtils::AsNSEvent(event.GetNSEvent());
    if (!nsEvent)
    {
        if (m_View)
            CallNativeDefault(event);
        return;
    }
    const long clicks = nsEvent->GetClickCount();
    // Each call into a target may delete this widget: nothing of it is touched once the token
    // is dead.
    const System::LivenessTokenPtr alive = GetLiveness();
    int type = nsEvent->GetType();
    // Control + left press, the one-button mouse's right press, goes where a right press goes
    // (a control's reset, the editor's menu), from the press to its release.
    if (type == Kit::kNSLeftMouseDown)
    {
        const bool control = (nsEvent->GetModifierFlags() & Kit::kNSControlKeyMask) != 0;
        m_LeftPressIsRight = control && !KeepsControlClick();
        // A widget that keeps the press for its Control drags: a right click unless it moves.
        m_ControlPressKept = control && KeepsControlClick() && clicks < 2;
        m_ControlPressMoved = false;
        if (m_ControlPressKept)
            m_ControlPressPoint = Private::COSXMouseEvent(event, false, true, false).GetPosition();
    }
    if (m_LeftPressIsRight && type == Kit::kNSLeftMouseDown)
        type = Kit::kNSRightMouseDown;
    else if (m_LeftPressIsRight && type == Kit::kNSLeftMouseUp)
    {
        m_LeftPressIsRight = false;
        type = Kit::kNSRightMouseUp;
    }
    switch (type)
    {
    case Kit::kNSLeftMouseDown:
    {
        m_LeftButtonDown = true;
        Private::COSXMouseEvent mouse(event, m_RightButtonDown, true, m_OtherButtonDown);
        if (clicks < 2)
            GetMouseTarget().OnLeftButtonDown(mouse);
        break;
    }
    case Kit::kNSLeftMouseUp:
    {
        const bool wasDown = m_LeftButtonDown;
        m_LeftButtonDown = false;
        const bool controlClick = m_ControlPressKept && !m_ControlPressMoved;
        m_ControlPressKept = false;
        Private::COSXMouseEvent mouse(event, m_RightButtonDown, false, m_OtherButtonDown);
        GetMouseTarget().OnLeftButtonUp(mouse);
        // A release no one made (a window took the press) ends the press and clicks nothing.
        if (wasDown && alive->IsAlive() && !mouse.IsCancelled())
        {
            if (controlClick)
                RightClickOfControlPress(event);
            else if (clicks < 2)
                GetMouseTarget().OnLeftClick(mouse);
            else if (clicks == 2)
                GetMouseTarget().OnLeftDoubleClick(mouse);
        }
        break;
    }
    case Kit::kNSRightMouseDown:
    {
        m_RightButtonDown = true;
        Private::COSXMouseEvent mouse(event, true, m_LeftButtonDown, m_OtherButtonDown);
        if (clicks < 2)
            GetMouseTarget().OnRightButtonDown(mouse);
        break;
    }
    case Kit::kNSRightMouseUp:
    {
        const bool wasDown = m_RightButtonDown;
        m_RightButtonDown = false;
        Private::COSXMouseEvent mouse(event, false, m_LeftButtonDown, m_OtherButtonDown);
        GetMouseTarget().OnRightButtonUp(mouse);
        if (wasDown && alive->IsAlive() && !mouse.IsCancelled())
        {
            if (clicks < 2)
                GetMouseTarget().OnRightClick(mouse);
            else if (clicks == 2)
                GetMouseTarget().OnRightDoubleClick(mouse);
        }
        break;
    }
    case Kit::kNSLeftMouseDragged:
    case Kit::kNSRightMouseDragged:
    case Kit::kNSOtherMouseDragged:
    {
        Private::COSXMouseEvent mouse(event, m_RightButtonDown, m_LeftButtonDown,
                                      m_OtherButtonDown);
        if (m_ControlPressKept && !m_ControlPressMoved)
        {
            // A hand's tremor is no drag: within the click distance of the press the press
            // stays a click, and the first drag beyond it goes from the press on.
            const Core::C2DPoint p = mouse.GetPosition();
            if (Kit::IsWithinClickDistance(m_ControlPressPoint.x, m_ControlPressPoint.y, p.x, p.y))
                break;
            m_ControlPressMoved = true;
        }
        GetMouseTarget().OnMouseDrag(mouse);
        break;
    }
    case Kit::kNSKeyDown:
    case Kit::kNSKeyUp:
    {
        Private::COSXKeyEvent key(event);
        const bool wanted = GetKeyboardTarget().WantsKey(key);
        if (!alive->IsAlive())
            break;
        if (wanted)
        {
            if (nsEvent->GetType() == Kit::kNSKeyDown)
                GetKeyboardTarget().OnKeyDown(key);
            else
                GetKeyboardTarget().OnKeyUp(key);
        }
        else
        {
            CallNativeDefault(event);
        }
        break;
    }
    case Kit::kNSFlagsChanged:
        TranslateFlags(event, static_cast<uint32_t>(nsEvent->GetModifierFlags()));
        if (alive->IsAlive())
            CallNativeDefault(event);
        break;
    case Kit::kNSScrollWheel:
    {
        if (PassedUpFromInside(OSXGUIUtils::AsNSView(static_cast<id>(m_View)), *nsEvent))
        {
            // A view inside this one is under the pointer and did not take the wheel: it is
            // not this widget's (whose target would hand it to whatever it has in focus), and
            // goes on to the views around it, where an enclosing scroll view scrolls.
            CallNativeDefault(event);
            break;
        }
        Private::COSXMouseWheelEvent wheel(event);
        GetMouseTarget().OnMouseWheel(wheel);
        break;
    }
    default:
        if (m_View)
            CallNativeDefault(event);
        break;
    }
}

void CWidget::RightClickOfControlPress(COSXNativeNSEvent& event)
{
    const System::LivenessTokenPtr alive = GetLiveness();
    m_RightButtonDown = true;
    {
        Private::COSXMouseEvent mouse(event, true, false, m_OtherButtonDown);
        GetMouseTarget().OnRightButtonDown(mouse);
    }
    if (!alive->IsAlive())
        return;
    m_RightButtonDown = false;
    Private::COSXMouseEvent mouse(event, false, false, m_OtherButtonDown);
    GetMouseTarget().OnRightButtonUp(mouse);
    if (alive->IsAlive())
        GetMouseTarget().OnRightClick(mouse);
}

void CWidget::TranslateFlags(COSXNativeNSEvent& event, uint32_t flags)
{
    const uint32_t old = m_ModifierFlags;
    const System::LivenessTokenPtr alive = GetLiveness();
    const struct
    {
        uint32_t mask;
        int keyCode;
    } keys[] = {{kAltMask, KeyCode::kAlt}, {kShiftMask, KeyCode::kShift}};
    for (const auto& key : keys)
    {
        if ((old & key.mask) == (flags & key.mask))
            continue;
        Private::COSXModifierKeyEvent record(event, key.keyCode);
        const bool wanted = GetKeyboardTarget().WantsKey(record);
        if (wanted && alive->IsAlive())
        {
            if (flags & key.mask)
                GetKeyboardTarget().OnKeyDown(record);
            else
                GetKeyboardTarget().OnKeyUp(record);
        }
        if (!alive->IsAlive())
            return;
    }
    m_ModifierFlags = flags;
}

void CWidget::OnTrackingEvent(COSXNativeNSEvent& event)
{
    Kit::CNSEvent* nsEvent = OSXGUIUtils::AsNSEvent(event.GetNSEvent());
    if (!nsEvent)
        return;
    if (nsEvent->GetType() == Kit::kNSMouseMoved)
    {
        Private::COSXMouseEvent mouse(event, m_RightButtonDown, m_LeftButtonDown,
                                      m_OtherButtonDown);
        const System::LivenessTokenPtr alive = GetLiveness();
        if (HitTestPoint(mouse.GetPosition()))
        {
            if (!m_MouseOver)
            {
                m_MouseOver = true;
                GetMouseTarget().OnMouseEnter(mouse);
                if (!alive->IsAlive())
                    return;
                m_MouseOverEvents.Notify();
                if (!alive->IsAlive())
                    return;
            }
            GetMouseTarget().OnMouseMove(mouse);
        }
        else if (m_MouseOver)
        {
            m_MouseOver = false;
            GetMouseTarget().OnMouseLeave(mouse);
            if (alive->IsAlive())
                m_MouseOverEvents.Notify();
        }
    }
    else if (nsEvent->GetType() == Kit::kNSMouseExited && m_MouseOver)
    {
        m_MouseOver = false;
        Private::CEvent leave(event);
        const System::LivenessTokenPtr alive = GetLiveness();
        GetMouseTarget().OnMouseLeave(leave);
        if (alive->IsAlive())
            m_MouseOverEvents.Notify();
    }
}

void CWidget::OnNativeDestroy(COSXNativeEvent& event)
{
    const System::LivenessTokenPtr alive = GetLiveness();
    GetEventsTarget().OnDestroy(event);
    if (alive->IsAlive())
        CWidgetBase::OnNativeDestroy(event);
}

void CWidget::OnFrameChanged()
{
    const System::LivenessTokenPtr alive = GetLiveness();
    Private::COSXSizeEvent size(GetSize());
    GetEventsTarget().OnSize(size);
    if (!alive->IsAlive())
        return;
    Private::COSXPositionEvent position(GetPositionInParent());
    GetEventsTarget().OnMove(position);
}

void CWidget::OnHitTest(COSXNativeHitTestEvent& event)
{
    CallNativeDefault(event);
    Kit::CNSView* view = OSXGUIUtils::AsNSView(static_cast<id>(m_View));
    if (!view || event.GetResult() != static_cast<id>(view))
        return;
    Kit::NSPoint point = event.GetPoint();
    if (Kit::CNSView* superview = view->GetSuperview())
        point = superview->ConvertPointToView(point, view);
    else
        point = Kit::NSMakePoint(point.x - view->GetFrame().origin.x,
                                 point.y - view->GetFrame().origin.y);
    if (!HitTestPoint(OSXGUIUtils::PointFromNativeInView(view, point)))
        event.SetResult(nullptr);
}

void CWidget::OnAcceptsFirstResponder(COSXNativeBoolReturnEvent& event)
{
    if (HasOwnTargets())
        CallNativeDefault(event);
    else
        event.SetResult(Kit::YES);
}

void CWidget::OnBecomeFirstResponder(COSXNativeBoolReturnEvent& event)
{
    const System::LivenessTokenPtr alive = GetLiveness();
    GetKeyboardTarget().OnFocusGained(event);
    if (alive->IsAlive() && !HasOwnTargets())
        event.SetResult(Kit::YES);
}

void CWidget::OnResignFirstResponder(COSXNativeBoolReturnEvent& event)
{
    const System::LivenessTokenPtr alive = GetLiveness();
    GetKeyboardTarget().OnFocusLost(event);
    if (alive->IsAlive() && !HasOwnTargets())
        event.SetResult(Kit::YES);
}

void CWidget::OnEnableChanged(COSXNativeBoolEvent& event)
{
    Private::COSXEnableEvent enable(event);
    GetEventsTarget().OnEnable(enable);
}

} // namespace GUI
} // namespace Zephal
