/*
 * Scrolls a document view by moving the bounds origin of the clip view that holds it, and lays out
 * and draws the scrollers around it. The clip view's bounds origin is the one record of the scroll
 * position: knob rectangles are computed from it on demand, and wheel turns, track clicks and knob
 * drags all end in ScrollToPoint, which holds the new origin in range. Changes of size flow the
 * other way, from the document through the clip view to Tile, which decides which scrollers show
 * and resizes the clip view. Input and drawing arrive as methods registered on the class, which
 * check their arguments before they call the member functions.
 */
#include "Platform/Kit/NSScrollView.h"

#include "Platform/Kit/Diagnostics.h"
#include "Platform/Kit/NSEvent.h"
#include "Platform/Kit/NSGraphicsContext.h"

#include <algorithm>

namespace Platform
{
namespace Kit
{
namespace
{

namespace Q = Platform::Quartz;

// The smallest knob, in pixels along its scroller.
constexpr double kMinKnobLength = 12;

void NoteClip(const char* selector)
{
    NoteOperation(CNSClipView::GetNSClipViewClass(), RegisterSelector(selector), true);
}

void NoteScroll(const char* selector)
{
    NoteOperation(CNSScrollView::GetNSScrollViewClass(), RegisterSelector(selector), true);
}

// Gives null for a null object or one of another class; instances of subclasses pass. The static
// cast relies on this class check, so the check must come first.
CNSScrollView* AsScrollView(id object)
{
    if (!object || !Kit::IsKindOfClass(object, CNSScrollView::GetNSScrollViewClass()))
        return nullptr;
    return static_cast<CNSScrollView*>(AsKitObject(object));
}

CNSEvent* AsEvent(id object)
{
    if (!object || !Kit::IsKindOfClass(object, CNSEvent::GetNSEventClass()))
        return nullptr;
    return static_cast<CNSEvent*>(AsKitObject(object));
}

// The superview may be a scroll view that holds this clip view as an ordinary subview, or one that
// has already let go of it. The layout runs just for the scroll view's current content view.
void TileEnclosingScrollView(CNSView* clip)
{
    if (CNSScrollView* scroll = AsScrollView(clip->GetSuperview()))
    {
        if (scroll->GetContentView() == clip)
            scroll->Tile();
    }
}

// Paints an opaque grey, 0 being black and 1 white. The fill colour stays set in the context
// afterwards, so each call sets its own.
void FillRect(Q::ContextRef port, const NSRect& r, double grey)
{
    Q::ContextSetRGBFillColor(port, grey, grey, grey, 1);
    Q::ContextFillRect(port, Q::RectMake(r.origin.x, r.origin.y, r.size.width, r.size.height));
}

} // namespace

// --- Clip views --------------------------------------------------------------------------------

Class CNSClipView::GetNSClipViewClass()
{
    static const Class cls =
        DefineBuiltInClass("NSClipView", CNSView::GetNSViewClass(), &CNSClipView::Create);
    return cls;
}

CNSObject* CNSClipView::Create(Class cls)
{
    return new CNSClipView(cls);
}

// The front subview counts as the document. ReplaceDocument removes the others, which keeps this
// unambiguous.
CNSView* CNSClipView::GetDocumentView() const
{
    const std::vector<CNSView*>& subviews = GetSubviewList();
    return subviews.empty() ? nullptr : subviews.front();
}

void CNSClipView::SetDocumentView(CNSView* view)
{
    NoteClip("setDocumentView:");
    ReplaceDocument(view);
}

// Does the work for both setDocumentView: methods without noting that operation itself, so a call
// on the scroll view isn't noted a second time as one on the clip view.
void CNSClipView::ReplaceDocument(CNSView* view)
{
    // Both references last until the end, since removing and adding views can drop others that
    // kept the new document or this clip view alive.
    Kit::Retain(view);
    Kit::Retain(this);
    // The document is the only subview: whatever was there goes.
    std::vector<CNSView*> old = GetSubviewList();
    // The loop runs over a copy of the list, because each removal changes the original. A view
    // that is already the document stays in place.
    for (CNSView* sub : old)
    {
        if (sub != view)
            sub->RemoveFromSuperview();
    }
    if (view && view->GetSuperview() != this)
        AddSubview(view);
    // Without a document the current origin is passed, and ConstrainScrollPoint returns it
    // unchanged, so clearing the document leaves the scroll position where it was.
    ScrollToPoint(view ? view->GetFrame().origin : GetBounds().origin);
    // The new document may have another size, which can show or hide scrollers that autohide.
    TileEnclosingScrollView(this);
    Kit::Release(this);
    Kit::Release(view);
}

NSPoint CNSClipView::ConstrainScrollPoint(NSPoint point)
{
    CNSView* document = GetDocumentView();
    if (!document)
        return point;
    const NSRect doc = document->GetFrame();
    const NSSize size = GetBounds().size;
    // The outer max keeps the far limit from falling before the document's origin. With a document
    // at 0, a width of 500 and a clip width of 200 give a limit of 300, so 350 is held to 300; a
    // width of 100 would give -100, which becomes 0, and the document stays at its origin.
    const double maxX = std::max(doc.origin.x, doc.origin.x + doc.size.width - size.width);
    const double maxY = std::max(doc.origin.y, doc.origin.y + doc.size.height - size.height);
    return NSMakePoint(std::min(std::max(point.x, doc.origin.x), maxX),
                       std::min(std::max(point.y, doc.origin.y), maxY));
}

void CNSClipView::ScrollToPoint(NSPoint point)
{
    NoteClip("scrollToPoint:");
    SetBoundsOrigin(ConstrainScrollPoint(point));
}

// A larger clip view or a smaller document can leave the old position past the new limit. The
// origin is set directly, so this correction isn't noted as a scrollToPoint: operation, and it is
// skipped when nothing moved.
void CNSClipView::FrameDidChange()
{
    const NSPoint origin = GetBounds().origin;
    const NSPoint held = ConstrainScrollPoint(origin);
    if (!NSEqualPoints(origin, held))
        SetBoundsOrigin(held);
}

// The position is held first, because Tile may leave the clip view's frame as it is, and then
// nothing else would bring the origin back into range.
void CNSClipView::SubviewFrameDidChange(CNSView* subview)
{
    if (subview != GetDocumentView())
        return;
    FrameDidChange();
    TileEnclosingScrollView(this);
}

// --- Scroll views ------------------------------------------------------------------------------

Class CNSScrollView::GetNSScrollViewClass()
{
    // The class and its four methods are set up together on the first call, so no caller gets the
    // class without its handlers. As registered methods they can be overridden by subclasses.
    static const Class cls = []
    {
        Class c =
            DefineBuiltInClass("NSScrollView", CNSView::GetNSViewClass(), &CNSScrollView::Create);
        AddMethod(c, CNSResponder::Selectors().ScrollWheel, &CNSScrollView::ScrollWheelMethod);
        AddMethod(c, CNSResponder::Selectors().MouseDown, &CNSScrollView::MouseDownMethod);
        AddMethod(c, CNSResponder::Selectors().MouseDragged, &CNSScrollView::MouseDraggedMethod);
        AddMethod(c, RegisterSelector("drawRect:"), &CNSScrollView::DrawRectMethod);
        return c;
    }();
    return cls;
}

CNSObject* CNSScrollView::Create(Class cls)
{
    return new CNSScrollView(cls);
}

CNSScrollView::CNSScrollView(Class cls)
    : CNSView(cls), m_ClipView(nullptr), m_Autohides(false), m_HasHorizontal(false),
      m_HasVertical(false), m_HorizontalLine(10), m_VerticalLine(10), m_HorizontalShown(false),
      m_VerticalShown(false), m_Tiling(false), m_DragAxis(0), m_DragStart{0, 0}, m_DragOrigin{0, 0}
{
    // The reference that New returns is kept in m_ClipView, apart from the one held as a subview.
    // The destructor or SetContentView gives it up. The empty frame lasts until Tile sets the real
    // one.
    CNSView* clip = CNSView::New(CNSClipView::GetNSClipViewClass(), NSMakeRect(0, 0, 0, 0));
    m_ClipView = static_cast<CNSClipView*>(clip);
    if (m_ClipView)
        AddSubview(m_ClipView);
}

CNSScrollView::~CNSScrollView()
{
    Kit::Release(m_ClipView);
    m_ClipView = nullptr;
}

CNSView* CNSScrollView::GetDocumentView() const
{
    NoteScroll("documentView");
    return m_ClipView ? m_ClipView->GetDocumentView() : nullptr;
}

void CNSScrollView::SetDocumentView(CNSView* view)
{
    NoteScroll("setDocumentView:");
    // Calls ReplaceDocument rather than the clip view's own SetDocumentView, which would note
    // setDocumentView: again.
    if (m_ClipView)
        m_ClipView->ReplaceDocument(view);
}

CNSClipView* CNSScrollView::GetContentView() const
{
    NoteScroll("contentView");
    return m_ClipView;
}

void CNSScrollView::SetContentView(CNSView* view)
{
    NoteScroll("setContentView:");
    if (!view || !Kit::IsKindOfClass(view, CNSClipView::GetNSClipViewClass()))
    {
        RecordFault("Kit: setContentView: needs a clip view");
        return;
    }
    if (view == m_ClipView)
        return;
    CNSClipView* clip = static_cast<CNSClipView*>(view);
    // The new clip view is retained before the old one goes, as it might be kept alive by nothing
    // but the old one's view tree.
    Kit::Retain(clip);
    if (CNSClipView* old = m_ClipView)
    {
        // Cleared before the removal, so that code run by it finds no clip view rather than one
        // that is leaving.
        m_ClipView = nullptr;
        // The old clip view may have been moved to another parent meanwhile; removing it then
        // would take it out of that parent.
        if (old->GetSuperview() == this)
            old->RemoveFromSuperview();
        Kit::Release(old);
    }
    m_ClipView = clip;
    AddSubview(clip, -1, nullptr);
    Tile();
}

// The scroller setters store a wish and lay out at once; whether a scroller really shows is
// decided in Tile.
void CNSScrollView::SetAutohidesScrollers(bool autohides)
{
    NoteScroll("setAutohidesScrollers:");
    m_Autohides = autohides;
    Tile();
}

void CNSScrollView::SetHasHorizontalScroller(bool has)
{
    NoteScroll("setHasHorizontalScroller:");
    m_HasHorizontal = has;
    Tile();
}

void CNSScrollView::SetHasVerticalScroller(bool has)
{
    NoteScroll("setHasVerticalScroller:");
    m_HasVertical = has;
    Tile();
}

// Needs no layout: the line scroll is read at the next wheel event or track click.
void CNSScrollView::SetHorizontalLineScroll(double pixels)
{
    NoteScroll("setHorizontalLineScroll:");
    m_HorizontalLine = pixels;
}

void CNSScrollView::SetVerticalLineScroll(double pixels)
{
    NoteScroll("setVerticalLineScroll:");
    m_VerticalLine = pixels;
}

// Asks the clip view directly, so a layout doesn't note a documentView operation. With no document
// the size is 0 by 0, which hides scrollers that autohide.
NSSize CNSScrollView::GetDocumentSize() const
{
    CNSView* document = m_ClipView ? m_ClipView->GetDocumentView() : nullptr;
    return document ? document->GetFrame().size : NSMakeSize(0, 0);
}

void CNSScrollView::FrameDidChange()
{
    Tile();
}

// Does nothing: Tile itself sets the clip view's frame, and a change of the document reaches Tile
// through the clip view's own SubviewFrameDidChange.
void CNSScrollView::SubviewFrameDidChange(CNSView* /*subview*/) {}

void CNSScrollView::Tile()
{
    // Resizing the clip view can lead to a change of the document's frame, which calls Tile again;
    // the nested call returns here instead of recursing.
    if (m_Tiling)
        return;
    m_Tiling = true;
    Kit::Retain(this);
    const NSSize size = GetBounds().size;
    const NSSize document = GetDocumentSize();
    // Each scroller takes room from the other direction: settle in two rounds.
    bool vertical = false, horizontal = false;
    // The second round sees the room taken in the first. With autohiding, a 100 x 100 view and a
    // 95 x 120 document, round one shows just the vertical scroller; that leaves a width of 85,
    // less than 95, so round two adds the horizontal one. Two rounds are enough, because a
    // scroller shown in round one stays shown when room shrinks.
    for (int round = 0; round < 2; ++round)
    {
        const double width = size.width - (vertical ? kScrollerWidth : 0);
        const double height = size.height - (horizontal ? kScrollerWidth : 0);
        const bool v = m_HasVertical && (!m_Autohides || document.height > height);
        const bool h = m_HasHorizontal && (!m_Autohides || document.width > width);
        vertical = v;
        horizontal = h;
    }
    // Taken while the flags still hold the old state. After they change, a scroller that has just
    // been hidden would give an empty rectangle and its old area wouldn't be redrawn.
    const NSRect oldVertical = GetVerticalScrollerRect();
    const NSRect oldHorizontal = GetHorizontalScrollerRect();
    m_VerticalShown = vertical;
    m_HorizontalShown = horizontal;
    const double width = std::max(0.0, size.width - (vertical ? kScrollerWidth : 0));
    const double height = std::max(0.0, size.height - (horizontal ? kScrollerWidth : 0));
    // In an unflipped view y 0 is the bottom edge, where the horizontal scroller lies, so the clip
    // view starts above it. An unflipped 200 x 100 view with both scrollers gives the clip view
    // the frame (0, 15, 185, 85).
    const double y = IsFlipped() || !horizontal ? 0 : kScrollerWidth;
    if (m_ClipView)
        m_ClipView->SetFrame(NSMakeRect(0, y, width, height));
    for (const NSRect& r :
         {oldVertical, oldHorizontal, GetVerticalScrollerRect(), GetHorizontalScrollerRect()})
        SetNeedsDisplayInRect(r);
    Kit::Release(this);
    m_Tiling = false;
}

// With both scrollers shown, each stops short of the corner where they would meet, so a click
// there hits neither. In an unflipped 200 x 100 view the vertical one is (185, 15, 15, 85) and the
// horizontal one (0, 0, 185, 15).
NSRect CNSScrollView::GetVerticalScrollerRect()
{
    if (!m_VerticalShown)
        return NSMakeRect(0, 0, 0, 0);
    const NSSize size = GetBounds().size;
    const double below = m_HorizontalShown ? kScrollerWidth : 0;
    return NSMakeRect(size.width - kScrollerWidth, IsFlipped() ? 0 : below, kScrollerWidth,
                      std::max(0.0, size.height - below));
}

NSRect CNSScrollView::GetHorizontalScrollerRect()
{
    if (!m_HorizontalShown)
        return NSMakeRect(0, 0, 0, 0);
    const NSSize size = GetBounds().size;
    const double beside = m_VerticalShown ? kScrollerWidth : 0;
    return NSMakeRect(0, IsFlipped() ? size.height - kScrollerWidth : 0,
                      std::max(0.0, size.width - beside), kScrollerWidth);
}

NSRect CNSScrollView::GetVerticalKnobRect()
{
    const NSRect track = GetVerticalScrollerRect();
    if (NSIsEmptyRect(track) || !m_ClipView)
        return NSMakeRect(0, 0, 0, 0);
    CNSView* document = m_ClipView->GetDocumentView();
    const NSRect clip = m_ClipView->GetBounds();
    const NSRect doc = document ? document->GetFrame() : NSMakeRect(0, 0, 0, 0);
    // A document that fits fills the track with the knob. Returning here also keeps range above 0
    // for the division below.
    if (doc.size.height <= clip.size.height)
        return track;
    // The knob takes the visible share of the track: a track and clip height of 200 and a document
    // of 800 give 50. For a document of 10000 the share would be 4, which is raised to 12; the
    // outer min keeps the knob inside a track shorter than that.
    const double length =
        std::min(track.size.height,
                 std::max(kMinKnobLength, track.size.height * clip.size.height / doc.size.height));
    const double range = doc.size.height - clip.size.height;
    // 0 means scrolled to the document's origin, 1 to its far edge. In an unflipped clip view the
    // origin is the bottom, so the distance from the top uses 1 less the fraction.
    const double fraction = std::min(1.0, std::max(0.0, (clip.origin.y - doc.origin.y) / range));
    // How far the knob is from the top of its track.
    const double fromTop =
        (m_ClipView->IsFlipped() ? fraction : 1 - fraction) * (track.size.height - length);
    // The clip view's flip decides which way scrolling runs, the scroll view's flip how the track
    // is measured, and the two can differ. In an unflipped scroll view y is the knob's lower edge:
    // track 0 to 200, 37.5 from the top and length 50 give 112.5.
    const double y = IsFlipped() ? track.origin.y + fromTop
                                 : track.origin.y + track.size.height - fromTop - length;
    return NSMakeRect(track.origin.x, y, track.size.width, length);
}

// Works as the vertical knob does, but x runs to the right whether or not the views are flipped,
// so no direction has to be turned round.
NSRect CNSScrollView::GetHorizontalKnobRect()
{
    const NSRect track = GetHorizontalScrollerRect();
    if (NSIsEmptyRect(track) || !m_ClipView)
        return NSMakeRect(0, 0, 0, 0);
    CNSView* document = m_ClipView->GetDocumentView();
    const NSRect clip = m_ClipView->GetBounds();
    const NSRect doc = document ? document->GetFrame() : NSMakeRect(0, 0, 0, 0);
    if (doc.size.width <= clip.size.width)
        return track;
    const double length =
        std::min(track.size.width,
                 std::max(kMinKnobLength, track.size.width * clip.size.width / doc.size.width));
    const double range = doc.size.width - clip.size.width;
    const double fraction = std::min(1.0, std::max(0.0, (clip.origin.x - doc.origin.x) / range));
    return NSMakeRect(track.origin.x + fraction * (track.size.width - length), track.origin.y,
                      length, track.size.height);
}

// Both distances are as seen on screen, positive to the right and down; in an unflipped clip view,
// moving down lowers the origin's y. ScrollToPoint holds the result in range, so callers may ask
// for too much. The scrollers are redrawn because their knobs have moved.
void CNSScrollView::Scroll(double right, double down)
{
    if (!m_ClipView || !m_ClipView->GetDocumentView())
        return;
    NSPoint origin = m_ClipView->GetBounds().origin;
    origin.x += right;
    origin.y += m_ClipView->IsFlipped() ? down : -down;
    m_ClipView->ScrollToPoint(origin);
    SetNeedsDisplayInRect(GetVerticalScrollerRect());
    SetNeedsDisplayInRect(GetHorizontalScrollerRect());
}

void CNSScrollView::ScrollWheelMethod(id self, SEL, id event)
{
    CNSScrollView* view = AsScrollView(self);
    CNSEvent* e = AsEvent(event);
    if (!view || !e)
        return;
    Kit::Retain(view);
    // The deltas are negated because a negative one shows what lies further down or right: a
    // deltaY of -3 with a line of 10 scrolls 30 pixels down.
    view->Scroll(-e->GetDeltaX() * view->m_HorizontalLine, -e->GetDeltaY() * view->m_VerticalLine);
    Kit::Release(view);
}

// Needs a clip view, which MouseDownMethod checks. A press on a knob records the axis, the pointer
// and the scroll origin for DragTo; a press elsewhere in the track pages once and leaves the axis
// 0, so the drag events after it go to the superclass.
void CNSScrollView::MouseDownAt(NSPoint point)
{
    m_DragAxis = 0;
    const NSRect clip = m_ClipView->GetBounds();
    if (NSPointInRect(point, GetVerticalScrollerRect()))
    {
        const NSRect knob = GetVerticalKnobRect();
        if (NSPointInRect(point, knob))
        {
            m_DragAxis = 2;
            m_DragStart = point;
            m_DragOrigin = clip.origin;
            return;
        }
        // The point is in the track but not on the knob, so whatever isn't above the knob is below
        // it.
        const bool above =
            IsFlipped() ? point.y < knob.origin.y : point.y >= knob.origin.y + knob.size.height;
        // Keeps one line of the old page in view: a clip height of 185 and a line of 10 page by
        // 175. In a very small clip view the page is still one line, so a height of 15 gives 10
        // rather than 5.
        const double page = std::max(clip.size.height - m_VerticalLine, m_VerticalLine);
        Scroll(0, above ? -page : page);
    }
    else if (NSPointInRect(point, GetHorizontalScrollerRect()))
    {
        const NSRect knob = GetHorizontalKnobRect();
        if (NSPointInRect(point, knob))
        {
            m_DragAxis = 1;
            m_DragStart = point;
            m_DragOrigin = clip.origin;
            return;
        }
        const double page = std::max(clip.size.width - m_HorizontalLine, m_HorizontalLine);
        Scroll(point.x < knob.origin.x ? -page : page, 0);
    }
}

void CNSScrollView::DragTo(NSPoint point)
{
    CNSView* document = m_ClipView->GetDocumentView();
    if (!document)
        return;
    const NSRect clip = m_ClipView->GetBounds();
    const NSRect doc = document->GetFrame();
    // Each move is measured from the start of the drag, not from the last event. Rounding doesn't
    // add up, and a pointer that overshoots the end and comes back finds the knob under it again.
    NSPoint origin = m_DragOrigin;
    if (m_DragAxis == 2)
    {
        const NSRect track = GetVerticalScrollerRect();
        const double free = track.size.height - GetVerticalKnobRect().size.height;
        // There is no free track when the knob fills it or the scroller has been hidden during the
        // drag; dividing by it would then fail.
        if (free <= 0)
            return;
        const double moved = IsFlipped() ? point.y - m_DragStart.y : m_DragStart.y - point.y;
        // Scales pointer travel to document travel. With a track of 200, a knob of 50, a document
        // of 800 and a clip height of 200, each pixel stands for 600 / 150 = 4, so a drag of 30
        // scrolls 120.
        const double down = moved * (doc.size.height - clip.size.height) / free;
        origin.y += m_ClipView->IsFlipped() ? down : -down;
    }
    else
    {
        const NSRect track = GetHorizontalScrollerRect();
        const double free = track.size.width - GetHorizontalKnobRect().size.width;
        if (free <= 0)
            return;
        origin.x += (point.x - m_DragStart.x) * (doc.size.width - clip.size.width) / free;
    }
    m_ClipView->ScrollToPoint(origin);
    SetNeedsDisplayInRect(GetVerticalScrollerRect());
    SetNeedsDisplayInRect(GetHorizontalScrollerRect());
}

void CNSScrollView::MouseDownMethod(id self, SEL selector, id event)
{
    CNSScrollView* view = AsScrollView(self);
    CNSEvent* e = AsEvent(event);
    if (!view || !e || !view->m_ClipView)
        return;
    const NSPoint point = view->ConvertFromBase(e->GetLocationInWindow());
    if (!NSPointInRect(point, view->GetVerticalScrollerRect()) &&
        !NSPointInRect(point, view->GetHorizontalScrollerRect()))
    {
        // Ends an earlier knob drag. The axis is kept until the next press, so without this a drag
        // begun outside the scrollers would move the old knob.
        view->m_DragAxis = 0;
        // The superclass is named outright rather than taken from self: for an instance of a
        // subclass, self's superclass can be NSScrollView, whose method is this one, and the call
        // would come back here.
        SendSuperVoidObject(CNSView::GetNSViewClass(), self, selector, event);
        return;
    }
    Kit::Retain(view);
    view->MouseDownAt(point);
    Kit::Release(view);
}

void CNSScrollView::MouseDraggedMethod(id self, SEL selector, id event)
{
    CNSScrollView* view = AsScrollView(self);
    CNSEvent* e = AsEvent(event);
    if (!view || !e || !view->m_ClipView)
        return;
    if (view->m_DragAxis == 0)
    {
        SendSuperVoidObject(CNSView::GetNSViewClass(), self, selector, event);
        return;
    }
    // Keeps the view alive until the drag step is done, as scrolling may run code that releases
    // it.
    Kit::Retain(view);
    view->DragTo(view->ConvertFromBase(e->GetLocationInWindow()));
    Kit::Release(view);
}

void CNSScrollView::DrawRectMethod(id self, SEL, NSRect)
{
    CNSScrollView* view = AsScrollView(self);
    CNSGraphicsContext* context = CNSGraphicsContext::CurrentContext();
    // The rectangles are in this view's coordinates, so nothing is drawn unless the context is
    // focused on this view.
    if (!view || !context || context->GetFocusView() != view)
        return;
    Q::ContextRef port = context->GetGraphicsPort();
    if (view->m_VerticalShown)
    {
        // The track is filled first, since the knob lies on top of it. The whole scroller is
        // painted whatever rectangle was asked for.
        FillRect(port, view->GetVerticalScrollerRect(), 0.97);
        FillRect(port, view->GetVerticalKnobRect(), 0.6);
    }
    if (view->m_HorizontalShown)
    {
        FillRect(port, view->GetHorizontalScrollerRect(), 0.97);
        FillRect(port, view->GetHorizontalKnobRect(), 0.6);
    }
}

} // namespace Kit
} // namespace Platform
