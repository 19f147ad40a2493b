#pragma once
// Views ("NSView") and tracking areas ("NSTrackingArea").
//
// Geometry. A view's frame is in its superview's coordinates (for a window's content view, in
// the window's base coordinates: origin at the bottom-left of the content, y upwards); its
// bounds have the frame's size and an origin that SetBoundsOrigin moves (a clip view scrolls so).
// A view that answers isFlipped YES counts y downwards from its top. Between a view and its
// superview the y axis turns over when exactly one of them is flipped. A view outside a window
// converts as if its outermost superview stood in an unflipped window.
//
// Contract:
// - Frame changes post NSViewFrameDidChangeNotification (object: the view) only when the frame
//   really changed and the view posts them (the default). No view is resized automatically,
//   except a window's content view, which follows the content size.
// - Subviews are kept back to front and retained; a view knows its superview and window without
//   retaining them. Adding a view to another parent removes it from the old one first. A view
//   that moves to another window (or none) gets viewDidMoveToWindow, with its descendants.
// - setHidden: YES sends viewDidHide to the view and to each descendant that is not hidden
//   itself (their own descendants likewise), when the view was shown before; setHidden: NO
//   sends viewDidUnhide the same way. A hidden view that holds the first responder hands it to
//   its window.
// - Drawing: setNeedsDisplay:/setNeedsDisplayInRect: remember rectangles in view coordinates;
//   the window draws them after each run-loop pass (see NSWindow.h). During drawRect: the view's
//   GetRectsBeingDrawn answers the rectangles being drawn in view coordinates; lockFocus (a
//   method of the class, overridable, sent through the runtime before each drawRect:) makes a
//   graphics context current whose port is the window's display context with the CTM at the
//   view (LockFocus answers false outside a window, or when an override does not reach it).
// - hitTest: (a method of the class, overridable) takes a point in the superview's coordinates
//   and answers the deepest visible subview under it, front first, the view itself, or nil when
//   the point is outside the frame or the view is hidden.
// - performKeyEquivalent: (a method of the class) asks the subviews in order, depth first, and
//   answers YES at the first that does. drawRect:, isFlipped (NO), isOpaque (NO), viewDidHide,
//   viewDidUnhide, viewDidMoveToWindow, acceptsFirstMouse: (NO) and canBecomeKeyView
//   (acceptsFirstResponder of a visible view) are methods too.
// - Tracking areas are retained by the view; an area with option 0x200 follows the view's
//   visible rectangle, others keep their rectangle (view coordinates). Their owners get
//   mouseEntered:, mouseMoved: (option 0x2) and mouseExited: from the window's dispatch.
// - Tooltip rectangles get tags unique in the process (> 0); their owners are not retained.
// - Faults: a nil subview, adding a view to itself or to one of its descendants, removing an
//   unknown tooltip tag or tracking area: nothing happens and a fault is recorded.
//
// Threads: the UI thread's.
#include "Platform/Kit/NSResponder.h"

#include <vector>

namespace Platform
{
namespace Kit
{

class CNSArray;
class CNSWindow;
class CNSView;

// Options of tracking areas.
constexpr unsigned long kNSTrackingMouseEnteredAndExited = 0x01;
constexpr unsigned long kNSTrackingMouseMoved = 0x02;
constexpr unsigned long kNSTrackingCursorUpdate = 0x04;
constexpr unsigned long kNSTrackingInVisibleRect = 0x200;

class CNSTrackingArea : public CNSObject
{
public:
    static Class GetNSTrackingAreaClass();
    // alloc + initWithRect:options:owner:userInfo: (owner and user info not retained).
    static CNSTrackingArea* New(NSRect rect, unsigned long options, id owner, id userInfo);
    NSRect GetRect() const { return m_Rect; }
    unsigned long GetOptions() const { return m_Options; }
    id GetOwner() const { return m_Owner; }
    id GetUserInfo() const { return m_UserInfo; }
    CNSView* GetView() const { return m_View; }
    // The dispatch's memory of whether the pointer is inside.
    bool m_Inside = false;
    static CNSObject* Create(Class cls);

private:
    friend class CNSView;
    explicit CNSTrackingArea(Class cls)
        : CNSObject(cls), m_Rect(NSMakeRect(0, 0, 0, 0)), m_Options(0), m_Owner(nullptr),
          m_UserInfo(nullptr), m_View(nullptr)
    {
    }
    NSRect m_Rect;
    unsigned long m_Options;
    id m_Owner;
    id m_UserInfo;
    CNSView* m_View;
};

struct SToolTip
{
    int Tag;
    NSRect Rect;
    id Owner;
    void* UserData;
};

// Maps a view's coordinates to window base coordinates: base = (OffsetX + x, OffsetY + ScaleY * y).
struct SBaseTransform
{
    double OffsetX;
    double OffsetY;
    double ScaleY;
};

class CNSView : public CNSResponder
{
public:
    static Class GetNSViewClass();
    // alloc + initWithFrame: of a view class (NSView or a subclass); null for other classes.
    static CNSView* New(Class cls, NSRect frame);
    // alloc + init: a zero frame.
    static CNSView* New(Class cls);
    CNSView* InitWithFrame(NSRect frame);

    NSRect GetFrame() const;
    NSRect GetBounds() const;
    void SetFrame(NSRect frame);
    void SetFrameOrigin(NSPoint origin);
    void SetFrameSize(NSSize size);
    void SetBoundsOrigin(NSPoint origin);

    CNSView* GetSuperview() const;
    // An autoreleased array of the subviews, back to front.
    CNSArray* Subviews() const;
    const std::vector<CNSView*>& GetSubviewList() const { return m_Subviews; }
    void AddSubview(CNSView* view);
    // place: 1 above, -1 below relative (null relative: above all / below all).
    void AddSubview(CNSView* view, int place, CNSView* relative);
    void RemoveFromSuperview();
    CNSWindow* GetWindow() const;

    // Sent through the runtime (overridable).
    bool IsFlipped();
    bool IsOpaque();
    bool AcceptsFirstResponder();
    bool CanBecomeKeyView();
    CNSView* HitTest(NSPoint point);

    bool IsHidden() const;
    void SetHidden(bool hidden);
    bool IsHiddenOrHasHiddenAncestor() const;
    void SetAlphaValue(double alpha);
    double GetAlphaValue() const;

    void SetNeedsDisplay(bool needs);
    void SetNeedsDisplayInRect(NSRect rect);
    bool GetNeedsDisplay() const { return !m_DirtyRects.empty(); }
    void Display();
    void DisplayIfNeeded();
    void GetRectsBeingDrawn(const NSRect** rects, long* count) const;
    // Sends lockFocus through the runtime; answers whether the focus was taken.
    bool LockFocus();
    void UnlockFocus();

    NSPoint ConvertPointFromView(NSPoint point, CNSView* view);
    NSPoint ConvertPointToView(NSPoint point, CNSView* view);
    // The visible part of the bounds (clipped by the ancestors), view coordinates.
    NSRect GetVisibleRect();

    void SetPostsFrameChangedNotifications(bool posts);
    bool GetPostsFrameChangedNotifications() const { return m_PostsFrameChanged; }
    void AddTrackingArea(CNSTrackingArea* area);
    void RemoveTrackingArea(CNSTrackingArea* area);
    const std::vector<CNSTrackingArea*>& GetTrackingAreas() const { return m_TrackingAreas; }
    int AddToolTipRect(NSRect rect, id owner, void* userData);
    void RemoveToolTip(int tag);
    const std::vector<SToolTip>& GetToolTips() const { return m_ToolTips; }

    // --- for the window ---
    SBaseTransform GetBaseTransform();
    NSPoint ConvertToBase(NSPoint point);
    NSPoint ConvertFromBase(NSPoint point);
    NSRect ConvertRectToBase(NSRect rect);
    NSRect ConvertRectFromBase(NSRect rect);
    // Sets the window of this view and its descendants (viewDidMoveToWindow where it changes).
    void SetWindowRecursive(CNSWindow* window);
    // Takes the dirty rectangles into `into` (replacing what it held) and clears them. Both
    // lists keep their capacity, so marking and displaying in a steady state allocate nothing.
    void TakeDirtyRects(std::vector<NSRect>& into);
    void SetRectsBeingDrawn(const std::vector<NSRect>& rects) { m_RectsBeingDrawn = rects; }
    bool IsDescendantOf(const CNSView* view) const;

    static CNSObject* Create(Class cls);

protected:
    explicit CNSView(Class cls);
    ~CNSView() override;
    // Views that lay out their subviews (scroll and clip views, tab views) follow frame changes
    // here: after the view's own frame changed (initWithFrame: included), and after the frame
    // of one of its subviews changed.
    virtual void FrameDidChange() {}
    virtual void SubviewFrameDidChange(CNSView* /*subview*/) {}

private:
    void ChangeFrame(NSRect frame);
    void SendHideToTree(SEL selector);
    void InvalidateInSuperview(NSRect frame);
    CNSView* HitTestBase(NSPoint point);
    static id HitTestMethod(id self, SEL selector, NSPoint point);
    static BOOL PerformKeyEquivalentMethod(id self, SEL selector, id event);
    static BOOL CanBecomeKeyViewMethod(id self, SEL selector);
    static void LockFocusMethod(id self, SEL selector);
    bool LockFocusBase();
    void DetachFromSuperview();

    NSRect m_Frame;
    NSPoint m_BoundsOrigin;
    CNSView* m_Superview;
    CNSWindow* m_Window;
    std::vector<CNSView*> m_Subviews;
    bool m_Hidden;
    double m_Alpha;
    bool m_PostsFrameChanged;
    std::vector<NSRect> m_DirtyRects;
    std::vector<NSRect> m_RectsBeingDrawn;
    std::vector<CNSTrackingArea*> m_TrackingAreas;
    std::vector<SToolTip> m_ToolTips;
    bool m_FocusLocked;
    // What the last lockFocus (through the runtime) achieved.
    bool m_FocusTaken;
};

// Rectangle helpers.
NSRect NSIntersectionRect(const NSRect& a, const NSRect& b);
NSRect NSUnionRect(const NSRect& a, const NSRect& b);
bool NSIsEmptyRect(const NSRect& r);

} // namespace Kit
} // namespace Platform
