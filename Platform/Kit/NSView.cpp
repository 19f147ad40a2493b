/*
 * Implements the view tree: frames, nesting, hit testing, coordinate conversion, redraw marks,
 * drawing focus, tracking areas and tool tips. Questions a subclass may answer differently, such
 * as isFlipped or hitTest:, are sent through the runtime, and the static methods registered on the
 * class lead back to the base code here. A superview holds one reference to each subview, while
 * the pointers back to the superview and window are cleared when a view is detached. Changes
 * collect as dirty rectangles in each view's own bounds, and the window is asked to do the
 * displaying.
 */
#include "Platform/Kit/NSView.h"

#include "Platform/Kit/Diagnostics.h"
#include "Platform/Kit/NSArray.h"
#include "Platform/Kit/NSGraphicsContext.h"
#include "Platform/Kit/NSNotificationCenter.h"
#include "Platform/Kit/NSWindow.h"

#include <algorithm>
#include <atomic>

namespace Platform
{
namespace Kit
{
namespace
{

// Shared by all views, so two views do not hand out the same tag until the counter wraps. It
// starts at 1, which leaves 0 out of the first tags.
std::atomic<int> g_NextToolTipTag{1};

struct SViewSelectors
{
    SEL IsFlipped = RegisterSelector("isFlipped");
    SEL IsOpaque = RegisterSelector("isOpaque");
    SEL HitTest = RegisterSelector("hitTest:");
    SEL DrawRect = RegisterSelector("drawRect:");
    SEL ViewDidHide = RegisterSelector("viewDidHide");
    SEL ViewDidUnhide = RegisterSelector("viewDidUnhide");
    SEL ViewDidMoveToWindow = RegisterSelector("viewDidMoveToWindow");
    SEL AcceptsFirstMouse = RegisterSelector("acceptsFirstMouse:");
    SEL CanBecomeKeyView = RegisterSelector("canBecomeKeyView");
    SEL LockFocus = RegisterSelector("lockFocus");
};

const SViewSelectors& ViewSel()
{
    static const SViewSelectors s;
    return s;
}

// Records the operation against the base view class, whatever subclass the receiver belongs to.
void NoteView(const char* selector)
{
    NoteOperation(CNSView::GetNSViewClass(), RegisterSelector(selector), true);
}

BOOL AnswerNO(id, SEL)
{
    return NO;
}
BOOL AnswerNOObject(id, SEL, id)
{
    return NO;
}
void NothingView(id, SEL) {}
void NothingRect(id, SEL, NSRect) {}

// Runtime methods receive a bare id, so the class is checked before the cast. Nil and objects of
// other classes become null, which callers treat as no view.
CNSView* AsView(id object)
{
    if (!object || !Kit::IsKindOfClass(object, CNSView::GetNSViewClass()))
        return nullptr;
    return static_cast<CNSView*>(AsKitObject(object));
}

} // namespace

// Rectangles that only touch do not intersect: the result is then the zero rectangle, not a
// zero-width one at the shared edge. For example (0,0,10,10) and (5,5,10,10) give (5,5,5,5), while
// (0,0,10,10) and (10,0,5,5) give all zeros.
NSRect NSIntersectionRect(const NSRect& a, const NSRect& b)
{
    const double x0 = std::max(a.origin.x, b.origin.x);
    const double y0 = std::max(a.origin.y, b.origin.y);
    const double x1 = std::min(a.origin.x + a.size.width, b.origin.x + b.size.width);
    const double y1 = std::min(a.origin.y + a.size.height, b.origin.y + b.size.height);
    if (x1 <= x0 || y1 <= y0)
        return NSMakeRect(0, 0, 0, 0);
    return NSMakeRect(x0, y0, x1 - x0, y1 - y0);
}

NSRect NSUnionRect(const NSRect& a, const NSRect& b)
{
    // An empty rectangle adds nothing, not even its origin. Callers can therefore start from
    // (0,0,0,0) and add rectangles without the result being stretched to the origin.
    if (NSIsEmptyRect(a))
        return b;
    if (NSIsEmptyRect(b))
        return a;
    const double x0 = std::min(a.origin.x, b.origin.x);
    const double y0 = std::min(a.origin.y, b.origin.y);
    const double x1 = std::max(a.origin.x + a.size.width, b.origin.x + b.size.width);
    const double y1 = std::max(a.origin.y + a.size.height, b.origin.y + b.size.height);
    return NSMakeRect(x0, y0, x1 - x0, y1 - y0);
}

bool NSIsEmptyRect(const NSRect& r)
{
    // Written as negated comparisons so that a NaN size counts as empty, as zero and negative
    // sizes do.
    return !(r.size.width > 0) || !(r.size.height > 0);
}

// --- Tracking areas ----------------------------------------------------------------------------

Class CNSTrackingArea::GetNSTrackingAreaClass()
{
    static const Class cls = DefineBuiltInClass("NSTrackingArea", CNSObject::GetNSObjectClass(),
                                                &CNSTrackingArea::Create);
    return cls;
}

CNSObject* CNSTrackingArea::Create(Class cls)
{
    return new CNSTrackingArea(cls);
}

CNSTrackingArea* CNSTrackingArea::New(NSRect rect, unsigned long options, id owner, id userInfo)
{
    NoteOperation(GetNSTrackingAreaClass(),
                  RegisterSelector("initWithRect:options:owner:userInfo:"), true);
    CNSTrackingArea* area =
        static_cast<CNSTrackingArea*>(CNSObject::Alloc(GetNSTrackingAreaClass()));
    if (!area)
        return nullptr;
    area->m_Rect = rect;
    area->m_Options = options;
    area->m_Owner = owner;
    area->m_UserInfo = userInfo;
    return area;
}

// --- Views -------------------------------------------------------------------------------------

Class CNSView::GetNSViewClass()
{
    // The initialiser runs once, and the class is given out only after its base methods are in
    // place. The defaults answer NO or do nothing, so a message to a plain view finds a method.
    static const Class cls = []
    {
        Class c =
            DefineBuiltInClass("NSView", CNSResponder::GetNSResponderClass(), &CNSView::Create);
        const SViewSelectors& s = ViewSel();
        AddMethod(c, s.IsFlipped, &AnswerNO);
        AddMethod(c, s.IsOpaque, &AnswerNO);
        AddMethod(c, s.HitTest, &CNSView::HitTestMethod);
        AddMethod(c, s.DrawRect, &NothingRect);
        AddMethod(c, s.ViewDidHide, &NothingView);
        AddMethod(c, s.ViewDidUnhide, &NothingView);
        AddMethod(c, s.ViewDidMoveToWindow, &NothingView);
        AddMethod(c, s.AcceptsFirstMouse, &AnswerNOObject);
        AddMethod(c, s.CanBecomeKeyView, &CNSView::CanBecomeKeyViewMethod);
        AddMethod(c, s.LockFocus, &CNSView::LockFocusMethod);
        AddMethod(c, CNSResponder::Selectors().PerformKeyEquivalent,
                  &CNSView::PerformKeyEquivalentMethod);
        return c;
    }();
    return cls;
}

CNSObject* CNSView::Create(Class cls)
{
    return new CNSView(cls);
}

CNSView::CNSView(Class cls)
    : CNSResponder(cls), m_Frame(NSMakeRect(0, 0, 0, 0)), m_BoundsOrigin(NSMakePoint(0, 0)),
      m_Superview(nullptr), m_Window(nullptr), m_Hidden(false), m_Alpha(1.0),
      m_PostsFrameChanged(true), m_FocusLocked(false), m_FocusTaken(false)
{
}

// Subviews can outlive this view when someone else retains them, so their superview, next
// responder and window are cleared before the reference is released. Tracking areas lose their
// back pointer for the same reason.
CNSView::~CNSView()
{
    for (CNSView* view : m_Subviews)
    {
        view->m_Superview = nullptr;
        view->SetNextResponder(nullptr);
        view->SetWindowRecursive(nullptr);
        Kit::Release(view);
    }
    m_Subviews.clear();
    for (CNSTrackingArea* area : m_TrackingAreas)
    {
        area->m_View = nullptr;
        Kit::Release(area);
    }
    m_TrackingAreas.clear();
    CNSGraphicsContext::ForgetView(this);
}

// A null class, or one that does not descend from NSView, is refused with a fault before
// allocation, since the cast below relies on the class being a view class.
CNSView* CNSView::New(Class cls, NSRect frame)
{
    if (!cls || !IsSubclassOfClass(cls, GetNSViewClass()))
    {
        RecordFault(std::string("Kit: initWithFrame: sent to an instance of ") + GetClassName(cls));
        return nullptr;
    }
    CNSView* view = static_cast<CNSView*>(CNSObject::Alloc(cls));
    return view ? view->InitWithFrame(frame) : nullptr;
}

CNSView* CNSView::New(Class cls)
{
    NoteView("init");
    return New(cls, NSMakeRect(0, 0, 0, 0));
}

CNSView* CNSView::InitWithFrame(NSRect frame)
{
    NoteView("initWithFrame:");
    // Set directly and not through ChangeFrame: a first frame invalidates nothing and posts no
    // notification, but the FrameDidChange hook still runs.
    m_Frame = frame;
    FrameDidChange();
    return this;
}

NSRect CNSView::GetFrame() const
{
    NoteView("frame");
    return m_Frame;
}

// Only the origin of the bounds is stored. The size is the frame's, so bounds never scale the
// content.
NSRect CNSView::GetBounds() const
{
    NoteView("bounds");
    return NSRect{m_BoundsOrigin, m_Frame.size};
}

void CNSView::InvalidateInSuperview(NSRect frame)
{
    if (m_Superview)
        m_Superview->SetNeedsDisplayInRect(frame);
}

// The common path of the three frame setters. An equal frame returns early, so it causes no redraw
// and no notification. Otherwise the superview redraws both the area left and the area entered;
// the view marks itself only when its size changed, since a pure move leaves its content the same.
// The notification goes out last, when the window, the hooks and the superview have already dealt
// with the new frame.
void CNSView::ChangeFrame(NSRect frame)
{
    if (NSEqualRects(frame, m_Frame))
        return;
    const NSRect old = m_Frame;
    InvalidateInSuperview(old);
    m_Frame = frame;
    InvalidateInSuperview(frame);
    if (!NSEqualSizes(old.size, frame.size))
        SetNeedsDisplay(true);
    if (m_Window && m_Window->GetContentView() == this && !NSEqualSizes(old.size, frame.size))
        m_Window->ContentViewResized(this);
    FrameDidChange();
    if (m_Superview)
        m_Superview->SubviewFrameDidChange(this);
    if (m_PostsFrameChanged)
        CNSNotificationCenter::DefaultCenter()->PostNotificationName(
            NSViewFrameDidChangeNotification, this);
}

void CNSView::SetFrame(NSRect frame)
{
    NoteView("setFrame:");
    ChangeFrame(frame);
}

void CNSView::SetFrameOrigin(NSPoint origin)
{
    NoteView("setFrameOrigin:");
    ChangeFrame(NSRect{origin, m_Frame.size});
}

void CNSView::SetFrameSize(NSSize size)
{
    NoteView("setFrameSize:");
    ChangeFrame(NSRect{m_Frame.origin, size});
}

void CNSView::SetBoundsOrigin(NSPoint origin)
{
    NoteView("setBoundsOrigin:");
    if (NSEqualPoints(origin, m_BoundsOrigin))
        return;
    // Shifts the content under an unchanged frame, so the whole view is redrawn but neither the
    // frame hooks nor the notification run.
    m_BoundsOrigin = origin;
    SetNeedsDisplay(true);
}

CNSView* CNSView::GetSuperview() const
{
    NoteView("superview");
    return m_Superview;
}

// Answers an autoreleased snapshot in list order, back to front; views added or removed later do
// not show up in it. Null when the array cannot be made.
CNSArray* CNSView::Subviews() const
{
    NoteView("subviews");
    CNSArray* array = CNSArray::NewWithCapacity(CNSArray::GetNSArrayClass(), m_Subviews.size());
    if (!array)
        return nullptr;
    for (CNSView* view : m_Subviews)
        array->Append(view);
    Autorelease(array);
    return array;
}

// A view counts as its own descendant, which AddSubview relies on to refuse adding a view to
// itself. A null argument gives false.
bool CNSView::IsDescendantOf(const CNSView* view) const
{
    for (const CNSView* v = this; v; v = v->m_Superview)
        if (v == view)
            return true;
    return false;
}

void CNSView::AddSubview(CNSView* view)
{
    AddSubview(view, 1, nullptr);
}

// A negative place means below, anything else above. With subviews A, B, C and B as relative,
// place -1 gives A, V, B, C and place 1 gives A, B, V, C. A relative that is null or not a direct
// subview is ignored, and the view goes to the very back or the very front.
void CNSView::AddSubview(CNSView* view, int place, CNSView* relative)
{
    NoteView(relative || place != 1 ? "addSubview:positioned:relativeTo:" : "addSubview:");
    if (!view)
    {
        RecordFault("Kit: addSubview: nil view");
        return;
    }
    // A cycle in the tree would make every walk up the superviews endless.
    if (IsDescendantOf(view))
    {
        RecordFault("Kit: addSubview: a view cannot become a subview of itself or its descendant");
        return;
    }
    // Taken before the removal below, which may release the last other reference. It then becomes
    // this superview's own reference, given back by RemoveFromSuperview or the destructor.
    Kit::Retain(view);
    if (view->m_Superview || (view->m_Window && view->m_Window->GetContentView() == view))
        view->RemoveFromSuperview();
    // Looked up only after the removal, which may have erased the view from this same list and so
    // invalidated earlier iterators. If relative is the view itself, its superview is null by now
    // and the placement falls back to the front or back.
    auto position = m_Subviews.end();
    if (relative && relative->m_Superview == this)
    {
        auto it = std::find(m_Subviews.begin(), m_Subviews.end(), relative);
        position = place < 0 ? it : it + 1;
    }
    else if (place < 0)
        position = m_Subviews.begin();
    m_Subviews.insert(position, view);
    view->m_Superview = this;
    view->SetNextResponder(this);
    // Comes after the superview and next responder are set, so viewDidMoveToWindow finds the view
    // in its new place.
    view->SetWindowRecursive(m_Window);
    view->SetNeedsDisplay(true);
}

// Unlinks the view but leaves the superview's reference for the caller to release. The redraw mark
// and ViewLeaving come first because they need the superview and window links that are cleared
// below.
void CNSView::DetachFromSuperview()
{
    CNSView* parent = m_Superview;
    if (!parent)
        return;
    parent->SetNeedsDisplayInRect(m_Frame);
    if (m_Window)
        m_Window->ViewLeaving(this);
    auto it = std::find(parent->m_Subviews.begin(), parent->m_Subviews.end(), this);
    if (it != parent->m_Subviews.end())
        parent->m_Subviews.erase(it);
    m_Superview = nullptr;
    SetNextResponder(nullptr);
    SetWindowRecursive(nullptr);
}

// A content view has no superview, so it is taken out by clearing the window's content. A view
// with neither link is left as it is.
void CNSView::RemoveFromSuperview()
{
    NoteView("removeFromSuperview");
    if (m_Superview)
    {
        DetachFromSuperview();
        Kit::Release(this);
    }
    else if (m_Window && m_Window->GetContentView() == this)
        m_Window->SetContentView(nullptr);
}

CNSWindow* CNSView::GetWindow() const
{
    NoteView("window");
    return m_Window;
}

// Subviews are updated before this view is told, so viewDidMoveToWindow goes out from the leaves
// upwards and a view that receives it finds its subtree already in the new window. A view whose
// window stays the same gets no message.
void CNSView::SetWindowRecursive(CNSWindow* window)
{
    const bool changed = window != m_Window;
    m_Window = window;
    for (CNSView* view : m_Subviews)
        view->SetWindowRecursive(window);
    if (changed)
        SendVoid(this, ViewSel().ViewDidMoveToWindow);
}

// Asked through the runtime on each call and not cached, so a subclass's own isFlipped decides.
// The coordinate code below asks it for each view up the tree.
bool CNSView::IsFlipped()
{
    return SendBOOL(this, ViewSel().IsFlipped) != NO;
}

bool CNSView::IsOpaque()
{
    return SendBOOL(this, ViewSel().IsOpaque) != NO;
}

bool CNSView::AcceptsFirstResponder()
{
    return SendBOOL(this, CNSResponder::Selectors().AcceptsFirstResponder) != NO;
}

bool CNSView::CanBecomeKeyView()
{
    return SendBOOL(this, ViewSel().CanBecomeKeyView) != NO;
}

BOOL CNSView::CanBecomeKeyViewMethod(id self, SEL)
{
    CNSView* view = AsView(self);
    if (!view)
        return NO;
    return view->AcceptsFirstResponder() && !view->IsHiddenOrHasHiddenAncestor() ? YES : NO;
}

// Goes through the runtime so that a subclass's hitTest: is honoured at every level: the base
// method calls HitTestBase, which comes back here for each subview.
CNSView* CNSView::HitTest(NSPoint point)
{
    return AsView(SendObjectPoint(this, ViewSel().HitTest, point));
}

id CNSView::HitTestMethod(id self, SEL, NSPoint point)
{
    CNSView* view = AsView(self);
    return view ? view->HitTestBase(point) : nullptr;
}

// Takes a point in the superview's coordinates and answers the deepest view under it, or null when
// this view is hidden or the point is outside its frame. Subviews are asked only for points inside
// this frame, so parts that stick out cannot be hit.
CNSView* CNSView::HitTestBase(NSPoint point)
{
    if (m_Hidden)
        return nullptr;
    if (!NSPointInRect(point, m_Frame))
        return nullptr;
    // The point in this view's own coordinates, which are its subviews' superview coordinates.
    const bool superFlipped = m_Superview ? m_Superview->IsFlipped() : false;
    const bool flipped = IsFlipped();
    NSPoint local;
    local.x = point.x - m_Frame.origin.x + m_BoundsOrigin.x;
    const double dy = point.y - m_Frame.origin.y;
    // The distance is measured from the opposite edge when the orientations differ. For an
    // unflipped view with frame (10,20,100,50) in a flipped superview, the point (15,30) has dy 10
    // and becomes (5,40) with a zero bounds origin.
    local.y = (flipped == superFlipped ? dy : m_Frame.size.height - dy) + m_BoundsOrigin.y;
    // Last to first, because a later place in the list is further to the front.
    for (auto it = m_Subviews.rbegin(); it != m_Subviews.rend(); ++it)
    {
        CNSView* hit = (*it)->HitTest(local);
        if (hit)
            return hit;
    }
    return this;
}

// Offers the event to the subviews from back to front until one handles it; the base view handles
// nothing itself. The copied views are retained so that a handler that removes one does not free
// it during the loop.
BOOL CNSView::PerformKeyEquivalentMethod(id self, SEL selector, id event)
{
    CNSView* view = AsView(self);
    if (!view)
        return NO;
    // A copy: a handler may change the subviews.
    std::vector<CNSView*> subviews = view->m_Subviews;
    for (CNSView* sub : subviews)
        Kit::Retain(sub);
    BOOL handled = NO;
    for (CNSView* sub : subviews)
    {
        if (!handled && SendBOOLObject(sub, selector, event))
            handled = YES;
    }
    for (CNSView* sub : subviews)
        Kit::Release(sub);
    return handled;
}

bool CNSView::IsHidden() const
{
    NoteView("isHidden");
    return m_Hidden;
}

// A subview hidden in its own right is skipped with its subtree, because its visibility does not
// change with that of its ancestors. The list is copied since a handler may change it.
void CNSView::SendHideToTree(SEL selector)
{
    SendVoid(this, selector);
    std::vector<CNSView*> subviews = m_Subviews;
    for (CNSView* sub : subviews)
    {
        if (!sub->m_Hidden)
            sub->SendHideToTree(selector);
    }
}

// Messages go out only when visibility really changes: unhiding a view inside a hidden superview
// sends nothing, as it still cannot be seen. The flag is already set when the window and the
// handlers are told, so they read the new state. The extra reference keeps the view alive if one
// of them removes it.
void CNSView::SetHidden(bool hidden)
{
    NoteView("setHidden:");
    if (hidden == m_Hidden)
        return;
    bool ancestorHidden = false;
    for (CNSView* v = m_Superview; v; v = v->m_Superview)
        ancestorHidden = ancestorHidden || v->m_Hidden;
    m_Hidden = hidden;
    Kit::Retain(this);
    if (hidden && m_Window)
        m_Window->ViewLeaving(this);
    InvalidateInSuperview(m_Frame);
    if (!hidden)
        SetNeedsDisplay(true);
    if (!ancestorHidden)
        SendHideToTree(hidden ? ViewSel().ViewDidHide : ViewSel().ViewDidUnhide);
    Kit::Release(this);
}

bool CNSView::IsHiddenOrHasHiddenAncestor() const
{
    NoteView("isHiddenOrHasHiddenAncestor");
    for (const CNSView* v = this; v; v = v->m_Superview)
        if (v->m_Hidden)
            return true;
    return false;
}

void CNSView::SetAlphaValue(double alpha)
{
    NoteView("setAlphaValue:");
    // Clamps to 0 through 1, so 1.5 becomes 1. A NaN becomes 0, because std::max keeps its first
    // argument when the comparison fails.
    alpha = std::min(1.0, std::max(0.0, alpha));
    if (alpha == m_Alpha)
        return;
    m_Alpha = alpha;
    InvalidateInSuperview(m_Frame);
    SetNeedsDisplay(true);
}

double CNSView::GetAlphaValue() const
{
    NoteView("alphaValue");
    return m_Alpha;
}

// Replaces the list of marks instead of adding to it: true leaves one mark for the whole bounds,
// false leaves none. Subviews keep their own marks.
void CNSView::SetNeedsDisplay(bool needs)
{
    NoteView("setNeedsDisplay:");
    m_DirtyRects.clear();
    if (needs && !NSIsEmptyRect(m_Frame))
        m_DirtyRects.push_back(GetBounds());
}

// The rectangle is in this view's coordinates and is cut to the bounds; nothing is recorded if
// nothing remains. A mark that lies wholly inside an existing one is dropped. When 64 marks are
// held, the next one leaves a single rectangle around all 65.
void CNSView::SetNeedsDisplayInRect(NSRect rect)
{
    NoteView("setNeedsDisplayInRect:");
    rect = NSIntersectionRect(rect, NSRect{m_BoundsOrigin, m_Frame.size});
    if (NSIsEmptyRect(rect))
        return;
    for (const NSRect& r : m_DirtyRects)
    {
        if (NSEqualRects(NSIntersectionRect(r, rect), rect))
            return;
    }
    // A bounded list: past it the marks become the one rectangle around them all, so that
    // thousands of small marks (a layout of many widgets) cost neither a quadratic search here
    // nor a quadratic grouping at display, only a larger area drawn once.
    constexpr size_t kMaxDirtyRects = 64;
    if (m_DirtyRects.size() >= kMaxDirtyRects)
    {
        for (const NSRect& r : m_DirtyRects)
            rect = NSUnionRect(rect, r);
        m_DirtyRects.clear();
    }
    m_DirtyRects.push_back(rect);
}

// Hands over the marks and empties the list, so marks made after this call belong to the next
// pass. Whatever the caller's vector held is overwritten.
void CNSView::TakeDirtyRects(std::vector<NSRect>& into)
{
    into.assign(m_DirtyRects.begin(), m_DirtyRects.end());
    m_DirtyRects.clear();
}

// Asks for the whole bounds whether or not they are marked, while DisplayIfNeeded passes the
// request to the whole window. Without a window both do nothing.
void CNSView::Display()
{
    NoteView("display");
    if (m_Window)
        m_Window->DisplayViewRect(this, GetBounds());
}

void CNSView::DisplayIfNeeded()
{
    NoteView("displayIfNeeded");
    if (m_Window)
        m_Window->DisplayIfNeeded();
}

// The pointer leads into this view's own list and holds only until that list changes. With no
// rectangles being drawn it is null and the count 0. Either output may be null when it is not
// wanted.
void CNSView::GetRectsBeingDrawn(const NSRect** rects, long* count) const
{
    NoteView("getRectsBeingDrawn:count:");
    if (rects)
        *rects = m_RectsBeingDrawn.empty() ? nullptr : m_RectsBeingDrawn.data();
    if (count)
        *count = static_cast<long>(m_RectsBeingDrawn.size());
}

bool CNSView::LockFocus()
{
    // Through the runtime: a view class may attach something of its own to the focus first
    // (an OpenGL view its context).
    m_FocusTaken = false;
    SendVoid(this, ViewSel().LockFocus);
    return m_FocusTaken;
}

void CNSView::LockFocusMethod(id self, SEL)
{
    if (CNSView* view = AsView(self))
        view->m_FocusTaken = view->LockFocusBase();
}

// Fails without a window or a backing context, and then pushes nothing. During drawing the clip is
// the rectangle around all the rectangles being drawn, otherwise the visible part of the view.
// Alpha multiplies up the tree: 0.5 inside a superview of 0.5 draws at 0.25.
bool CNSView::LockFocusBase()
{
    if (!m_Window || !m_Window->GetBackingContext())
        return false;
    NSRect clip = NSMakeRect(0, 0, 0, 0);
    if (!m_RectsBeingDrawn.empty())
    {
        for (const NSRect& r : m_RectsBeingDrawn)
            clip = NSUnionRect(clip, r);
    }
    else
        clip = GetVisibleRect();
    double alpha = 1.0;
    for (CNSView* v = this; v; v = v->m_Superview)
        alpha *= v->m_Alpha;
    m_FocusLocked = true;
    CNSGraphicsContext::PushFocus(this, m_Window->GetDisplayContext(), GetBaseTransform(), clip,
                                  alpha);
    return true;
}

void CNSView::UnlockFocus()
{
    NoteView("unlockFocus");
    // Without a lock there is nothing to pop, so an UnlockFocus after a failed LockFocus leaves
    // the focus stack alone.
    if (!m_FocusLocked)
        return;
    m_FocusLocked = false;
    CNSGraphicsContext::PopFocus(this);
}

// Builds the map from this view's coordinates to the window's base, whose y axis points up, by
// combining each level with its superview's map. ScaleY is 1 or -1. A flipped view with frame
// (10,20,50,30) in an unflipped root at (0,0) gets offsets (10,50) and scale -1, so its point
// (5,10) lands at (15,40).
SBaseTransform CNSView::GetBaseTransform()
{
    SBaseTransform t = {0, 0, 1};
    const bool flipped = IsFlipped();
    const bool superFlipped = m_Superview ? m_Superview->IsFlipped() : false;
    // This view's coordinates in the superview's: x = fx + (x - bx); y = fy + (y - by) when
    // both have the same orientation, else fy + fh - (y - by).
    double ox = m_Frame.origin.x - m_BoundsOrigin.x;
    double oy, sy;
    if (flipped == superFlipped)
    {
        oy = m_Frame.origin.y - m_BoundsOrigin.y;
        sy = 1;
    }
    else
    {
        oy = m_Frame.origin.y + m_Frame.size.height + m_BoundsOrigin.y;
        sy = -1;
    }
    if (!m_Superview)
        return SBaseTransform{ox, oy, sy};
    const SBaseTransform p = m_Superview->GetBaseTransform();
    t.OffsetX = p.OffsetX + ox;
    t.OffsetY = p.OffsetY + p.ScaleY * oy;
    t.ScaleY = p.ScaleY * sy;
    return t;
}

NSPoint CNSView::ConvertToBase(NSPoint point)
{
    const SBaseTransform t = GetBaseTransform();
    return NSMakePoint(t.OffsetX + point.x, t.OffsetY + t.ScaleY * point.y);
}

// Multiplying by ScaleY undoes it, since 1 and -1 are their own inverses. With offsets (10,50) and
// scale -1, base point (15,40) gives back (5,10).
NSPoint CNSView::ConvertFromBase(NSPoint point)
{
    const SBaseTransform t = GetBaseTransform();
    return NSMakePoint(point.x - t.OffsetX, (point.y - t.OffsetY) * t.ScaleY);
}

// A flip swaps the lower and upper edges, so both are converted and the smaller becomes the
// origin. With offset 50 and scale -1, a rectangle from y 0 to 30 has edges at 50 and 20, and its
// origin is 20.
NSRect CNSView::ConvertRectToBase(NSRect rect)
{
    const SBaseTransform t = GetBaseTransform();
    const double y0 = t.OffsetY + t.ScaleY * rect.origin.y;
    const double y1 = t.OffsetY + t.ScaleY * (rect.origin.y + rect.size.height);
    return NSMakeRect(t.OffsetX + rect.origin.x, std::min(y0, y1), rect.size.width,
                      rect.size.height);
}

NSRect CNSView::ConvertRectFromBase(NSRect rect)
{
    const SBaseTransform t = GetBaseTransform();
    const double y0 = (rect.origin.y - t.OffsetY) * t.ScaleY;
    const double y1 = (rect.origin.y + rect.size.height - t.OffsetY) * t.ScaleY;
    return NSMakeRect(rect.origin.x - t.OffsetX, std::min(y0, y1), rect.size.width,
                      rect.size.height);
}

// Goes by way of base coordinates, so both views should be in the same window. A null view stands
// for the base coordinates themselves, here and in ConvertPointToView.
NSPoint CNSView::ConvertPointFromView(NSPoint point, CNSView* view)
{
    NoteView("convertPoint:fromView:");
    const NSPoint base = view ? view->ConvertToBase(point) : point;
    return ConvertFromBase(base);
}

NSPoint CNSView::ConvertPointToView(NSPoint point, CNSView* view)
{
    NoteView("convertPoint:toView:");
    const NSPoint base = ConvertToBase(point);
    return view ? view->ConvertFromBase(base) : base;
}

// Clips the bounds by those of every superview. The work is done in base coordinates, where
// rectangles of differently flipped views can be compared, and converted back at the end. Hidden
// state and overlapping siblings play no part.
NSRect CNSView::GetVisibleRect()
{
    NSRect visible = ConvertRectToBase(GetBounds());
    for (CNSView* v = m_Superview; v; v = v->m_Superview)
        visible = NSIntersectionRect(visible, v->ConvertRectToBase(v->GetBounds()));
    if (NSIsEmptyRect(visible))
        return NSMakeRect(0, 0, 0, 0);
    return ConvertRectFromBase(visible);
}

void CNSView::SetPostsFrameChangedNotifications(bool posts)
{
    NoteView("setPostsFrameChangedNotifications:");
    m_PostsFrameChanged = posts;
}

// An area belongs to one view at a time, so adding it here takes it out of the view that had it.
// It starts as not inside, whatever its state was there.
void CNSView::AddTrackingArea(CNSTrackingArea* area)
{
    NoteView("addTrackingArea:");
    if (!area)
    {
        RecordFault("Kit: addTrackingArea: nil area");
        return;
    }
    if (area->m_View)
        area->m_View->RemoveTrackingArea(area);
    Kit::Retain(area);
    area->m_View = this;
    area->m_Inside = false;
    m_TrackingAreas.push_back(area);
}

void CNSView::RemoveTrackingArea(CNSTrackingArea* area)
{
    NoteView("removeTrackingArea:");
    auto it = std::find(m_TrackingAreas.begin(), m_TrackingAreas.end(), area);
    if (it == m_TrackingAreas.end())
    {
        RecordFault("Kit: removeTrackingArea: area not in the view");
        return;
    }
    m_TrackingAreas.erase(it);
    // The fields are reset before the view's reference is released, because that release may free
    // the area.
    area->m_View = nullptr;
    area->m_Inside = false;
    Kit::Release(area);
}

int CNSView::AddToolTipRect(NSRect rect, id owner, void* userData)
{
    NoteView("addToolTipRect:owner:userData:");
    const int tag = g_NextToolTipTag.fetch_add(1);
    m_ToolTips.push_back(SToolTip{tag, rect, owner, userData});
    return tag;
}

// Searches only this view's rectangles, so a tag handed out by another view, or one already
// removed, records a fault and changes nothing.
void CNSView::RemoveToolTip(int tag)
{
    NoteView("removeToolTip:");
    auto it = std::find_if(m_ToolTips.begin(), m_ToolTips.end(),
                           [tag](const SToolTip& t) { return t.Tag == tag; });
    if (it == m_ToolTips.end())
    {
        RecordFault("Kit: removeToolTip: unknown tag " + std::to_string(tag));
        return;
    }
    m_ToolTips.erase(it);
}

} // namespace Kit
} // namespace Platform
