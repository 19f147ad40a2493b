#pragma once
// Scroll views ("NSScrollView") and their clip views ("NSClipView").
//
// A clip view shows part of its document view (its only subview): its bounds origin is the
// scroll position, kept between the document's origin and the document's far edge less the clip
// view's size on each axis, so a document smaller than the clip view sits at its origin: at the
// top in a flipped clip view, at the bottom in an unflipped one (the base class: isFlipped NO).
// A scroll view lays out a clip view (made with it, "contentView") and up to two scrollers.
//
// Contract:
// - Clip view: SetDocumentView (setDocumentView:) replaces the document (retained as the
//   subview; nil removes it) and scrolls to the document's origin. ScrollToPoint
//   (scrollToPoint:) moves the bounds origin, held inside the range above; the range is applied
//   again whenever the clip view's or the document's frame changes.
// - Scroll view: initWithFrame: makes its clip view. SetContentView (setContentView:) puts
//   another clip view in its place: the scroll view then shows that clip view's document, which
//   is nil for a new clip view, so the old document is dropped with the old clip view (callers
//   keep it and set it again). A nil or non-clip view is refused with the fault "Kit:
//   setContentView: needs a clip view". DocumentView/SetDocumentView (documentView,
//   setDocumentView:) go to the clip view.
// - Scrollers are 15 pixels wide, the vertical one along the right edge, the horizontal one
//   along the bottom edge, and the clip view fills the rest. A scroller is shown when the scroll
//   view has it (setHasVerticalScroller:, setHasHorizontalScroller:; both NO at first) and,
//   when the scroll view autohides its scrollers (setAutohidesScrollers:, NO at first), only
//   while the document exceeds the clip view in that direction. The layout follows every frame
//   change of the scroll view, the clip view and the document.
// - scrollWheel: (a method of the scroll view class, overridable) moves the clip view's bounds
//   by the event's deltas times the line scroll (setVerticalLineScroll:,
//   setHorizontalLineScroll:; 10 pixels at first): a negative deltaY shows what lies further
//   down, a negative deltaX what lies further right; the result is held inside the range.
// - mouseDown:/mouseDragged: (methods of the scroll view class) on a shown scroller: a click in
//   the track pages by the clip view's size less one line, and the knob follows a drag.
// - drawRect: (scroll view) draws the shown scrollers: a light track and a grey knob whose size
//   and place show the visible part of the document.
//
// Threads: the UI thread's.
#include "Platform/Kit/NSView.h"

namespace Platform
{
namespace Kit
{

constexpr double kScrollerWidth = 15;

class CNSClipView : public CNSView
{
public:
    static Class GetNSClipViewClass();

    CNSView* GetDocumentView() const;
    void SetDocumentView(CNSView* view);
    void ScrollToPoint(NSPoint point);
    // The point held inside the scroll range.
    NSPoint ConstrainScrollPoint(NSPoint point);

    static CNSObject* Create(Class cls);

protected:
    explicit CNSClipView(Class cls) : CNSView(cls) {}
    void FrameDidChange() override;
    void SubviewFrameDidChange(CNSView* subview) override;

private:
    friend class CNSScrollView;
    void ReplaceDocument(CNSView* view);
};

class CNSScrollView : public CNSView
{
public:
    static Class GetNSScrollViewClass();

    CNSView* GetDocumentView() const;
    void SetDocumentView(CNSView* view);
    CNSClipView* GetContentView() const;
    void SetContentView(CNSView* view);

    void SetAutohidesScrollers(bool autohides);
    void SetHasHorizontalScroller(bool has);
    void SetHasVerticalScroller(bool has);
    void SetHorizontalLineScroll(double pixels);
    void SetVerticalLineScroll(double pixels);
    bool GetAutohidesScrollers() const { return m_Autohides; }
    bool HasHorizontalScroller() const { return m_HasHorizontal; }
    bool HasVerticalScroller() const { return m_HasVertical; }
    double GetHorizontalLineScroll() const { return m_HorizontalLine; }
    double GetVerticalLineScroll() const { return m_VerticalLine; }

    // Whether a scroller is shown now, and where (scroll view coordinates; empty when hidden).
    bool IsHorizontalScrollerShown() const { return m_HorizontalShown; }
    bool IsVerticalScrollerShown() const { return m_VerticalShown; }
    NSRect GetHorizontalScrollerRect();
    NSRect GetVerticalScrollerRect();
    // The knob inside a shown scroller (empty when the scroller is hidden).
    NSRect GetHorizontalKnobRect();
    NSRect GetVerticalKnobRect();

    // Lays the clip view and the scrollers out again.
    void Tile();

    static CNSObject* Create(Class cls);

protected:
    explicit CNSScrollView(Class cls);
    ~CNSScrollView() override;
    void FrameDidChange() override;
    void SubviewFrameDidChange(CNSView* subview) override;

private:
    static void ScrollWheelMethod(id self, SEL selector, id event);
    static void MouseDownMethod(id self, SEL selector, id event);
    static void MouseDraggedMethod(id self, SEL selector, id event);
    static void DrawRectMethod(id self, SEL selector, NSRect rect);
    void Scroll(double dx, double dy);
    void MouseDownAt(NSPoint point);
    void DragTo(NSPoint point);
    NSSize GetDocumentSize() const;

    CNSClipView* m_ClipView;
    bool m_Autohides;
    bool m_HasHorizontal;
    bool m_HasVertical;
    double m_HorizontalLine;
    double m_VerticalLine;
    bool m_HorizontalShown;
    bool m_VerticalShown;
    bool m_Tiling;
    // A knob drag: 0 none, 1 horizontal, 2 vertical; the pointer and the scroll origin at its
    // start.
    int m_DragAxis;
    NSPoint m_DragStart;
    NSPoint m_DragOrigin;
};

} // namespace Kit
} // namespace Platform
