#include "Platform/Kit/NSWindow.h"

#include "Platform/Kit/Diagnostics.h"
#include "Platform/Kit/DispatchBracket.h"
#include "Platform/Kit/KitInternal.h"
#include "Platform/Kit/KitPresenter.h"
#include "Platform/Kit/NSApplication.h"
#include "Platform/Kit/NSAutoreleasePool.h"
#include "Platform/Kit/NSEvent.h"
#include "Platform/Kit/NSNotificationCenter.h"
#include "Platform/Kit/NSScreen.h"
#include "Platform/Kit/NSString.h"
#include "Platform/Kit/NSView.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <utility>

namespace Platform
{
namespace Kit
{
namespace
{

namespace Q = Platform::Quartz;

int g_NextWindowNumber = 1000;
uint64_t g_DrawingDisplays = 0;
CNSWindow* g_KeyWindow = nullptr;

// Every live window, and the ordered-in ones front to back (neither retained).
std::vector<CNSWindow*>& AllWindows()
{
    static std::vector<CNSWindow*> s_All;
    return s_All;
}

std::vector<CNSWindow*>& Order()
{
    static std::vector<CNSWindow*> s_Order;
    return s_Order;
}

struct SWindowSelectors
{
    SEL CanBecomeKeyWindow = RegisterSelector("canBecomeKeyWindow");
    SEL BecomeKeyWindow = RegisterSelector("becomeKeyWindow");
    SEL ResignKeyWindow = RegisterSelector("resignKeyWindow");
    SEL DrawRect = RegisterSelector("drawRect:");
    SEL AcceptsFirstMouse = RegisterSelector("acceptsFirstMouse:");
    SEL PerformClick = RegisterSelector("performClick:");
    SEL ViewForToolTip = RegisterSelector("view:stringForToolTip:point:userData:");
};

const SWindowSelectors& WindowSel()
{
    static const SWindowSelectors s;
    return s;
}

void NoteWindow(const char* selector)
{
    NoteOperation(CNSWindow::GetNSWindowClass(), RegisterSelector(selector), true);
}

void NothingWindow(id, SEL) {}

BOOL AnswerYES(id, SEL)
{
    return YES;
}

// Pre-order walk of a view tree.
template <typename F> void WalkViews(CNSView* view, F&& visit)
{
    if (!view)
        return;
    visit(view);
    for (CNSView* sub : view->GetSubviewList())
        WalkViews(sub, visit);
}

double MainScreenHeight()
{
    return CNSScreen::MainScreen()->GetFrame().size.height;
}

// The visible frame of the screen that shows a frame's top-left corner: the corner that stays
// where it was asked to be when the frame is held to that screen.
NSRect ScreenHoldingTopLeft(NSRect frame)
{
    return CNSScreen::VisibleFrameOfScreenHolding(
        NSMakeRect(frame.origin.x, frame.origin.y + frame.size.height - 1, 1, 1));
}

// A window is no larger than the visible part of the screen that holds its top-left corner
// (without the desktop's panels), so its backing store and its drawing are bounded by what a screen
// can show whatever size is asked for; what is cut keeps the left and top edges where they were
// asked to be. A window the window manager frames (below the pop-up level) also leaves room for the
// borders and title bar it adds, so that what is shown of it is its whole content; chrome is the
// part of the frame above the content (the Kit's own title bar). Without a display the screen
// first grows to hold it, within its bounds.
NSRect ConstrainedToScreen(NSRect frame, double chrome, bool framed)
{
    CNSScreen::GrowDefaultScreenToHold(frame.size);
    // The screen that shows the corner that stays: where it was asked to be.
    const NSRect screen = ScreenHoldingTopLeft(frame);
    const CNSScreen::SDecoration d =
        framed ? CNSScreen::GetWindowDecoration() : CNSScreen::SDecoration();
    const double width = std::max(1.0, screen.size.width - d.Left - d.Right);
    const double height = std::max(
        1.0 + chrome, std::min(screen.size.height, screen.size.height - d.Top - d.Bottom + chrome));
    if (frame.size.width > width)
        frame.size.width = width;
    if (frame.size.height > height)
    {
        frame.origin.y += frame.size.height - height;
        frame.size.height = height;
    }
    return frame;
}

} // namespace

Class CNSWindow::GetNSWindowClass()
{
    static const Class cls = []
    {
        Class c =
            DefineBuiltInClass("NSWindow", CNSResponder::GetNSResponderClass(), &CNSWindow::Create);
        AddMethod(c, WindowSel().CanBecomeKeyWindow, &CNSWindow::CanBecomeKeyWindowMethod);
        AddMethod(c, WindowSel().BecomeKeyWindow, &NothingWindow);
        AddMethod(c, WindowSel().ResignKeyWindow, &NothingWindow);
        AddMethod(c, CNSResponder::Selectors().AcceptsFirstResponder, &AnswerYES);
        return c;
    }();
    return cls;
}

Class CNSWindow::GetNSPanelClass()
{
    static const Class cls = DefineBuiltInClass("NSPanel", GetNSWindowClass(), nullptr);
    return cls;
}

CNSObject* CNSWindow::Create(Class cls)
{
    return new CNSWindow(cls);
}

CNSWindow::CNSWindow(Class cls)
    : CNSResponder(cls), m_Frame(NSMakeRect(0, 0, 0, 0)), m_StyleMask(0), m_ContentView(nullptr),
      m_Alpha(1.0), m_Level(0), m_Visible(false), m_Closed(false), m_FirstResponder(nullptr),
      m_Parent(nullptr), m_ReleasedWhenClosed(true), m_Backing(nullptr), m_Display(nullptr),
      m_Number(g_NextWindowNumber++), m_DefaultButtonCell(nullptr),
      m_AutorecalculatesKeyViewLoop(false), m_ExcludedFromWindowsMenu(false),
      m_HasShadow(true), m_Buttons{nullptr, nullptr, nullptr}, m_Source(nullptr),
      m_MouseDownView(nullptr), m_SwallowGesture(false), m_GestureView(nullptr),
      m_GestureHandler(nullptr), m_CentredOn(nullptr), m_FollowingOwner(false),
      m_WantedSize(NSMakeSize(0, 0)), m_HeldTo(NSMakeRect(0, 0, 0, 0))
{
    AllWindows().push_back(this);
}

CNSWindow::~CNSWindow()
{
    if (IKitPresenter* presenter = GetPresenter())
        presenter->OnWindowDestroyed(this);
    RemoveFromOrder();
    std::vector<CNSWindow*>& all = AllWindows();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    if (g_KeyWindow == this)
        g_KeyWindow = nullptr;
    for (CNSWindow* other : all)
        if (other->m_CentredOn == this)
            other->m_CentredOn = nullptr;
    if (m_Parent)
    {
        std::vector<CNSWindow*>& siblings = m_Parent->m_Children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        m_Parent = nullptr;
    }
    for (CNSWindow* child : m_Children)
        child->m_Parent = nullptr;
    m_Children.clear();
    m_FirstResponder = nullptr;
    SetMouseDownView(nullptr);
    TrackGesture(nullptr, nullptr);
    if (m_ContentView)
    {
        m_ContentView->SetNextResponder(nullptr);
        m_ContentView->SetWindowRecursive(nullptr);
        Kit::Release(m_ContentView);
        m_ContentView = nullptr;
    }
    for (CNSView*& button : m_Buttons)
    {
        Kit::Release(button);
        button = nullptr;
    }
    Kit::Release(m_DefaultButtonCell);
    Q::Release(m_Display);
    Q::Release(m_Backing);
}

NSRect CNSWindow::ContentRectForFrameRect(NSRect frame, unsigned long styleMask)
{
    NoteOperation(GetNSWindowClass(), RegisterSelector("contentRectForFrameRect:styleMask:"), true);
    if (styleMask & kNSTitledWindowMask)
        frame.size.height = std::max(0.0, frame.size.height - kTitleBarHeight);
    return frame;
}

NSRect CNSWindow::FrameRectForContentRect(NSRect content, unsigned long styleMask)
{
    NoteOperation(GetNSWindowClass(), RegisterSelector("frameRectForContentRect:styleMask:"), true);
    if (styleMask & kNSTitledWindowMask)
        content.size.height += kTitleBarHeight;
    return content;
}

NSRect CNSWindow::GetContentRectForFrameRect(NSRect frame) const
{
    return ContentRectForFrameRect(frame, m_StyleMask);
}

CNSWindow* CNSWindow::New(Class cls, NSRect contentRect, unsigned long styleMask, int backing,
                          bool defer)
{
    if (!cls || !IsSubclassOfClass(cls, GetNSWindowClass()))
    {
        RecordFault(std::string("Kit: initWithContentRect:styleMask:backing:defer: sent to an "
                                "instance of ") +
                    GetClassName(cls));
        return nullptr;
    }
    CNSWindow* window = static_cast<CNSWindow*>(CNSObject::Alloc(cls));
    return window ? window->InitWithContentRect(contentRect, styleMask, backing, defer) : nullptr;
}

CNSWindow* CNSWindow::InitWithContentRect(NSRect contentRect, unsigned long styleMask,
                                          int /*backing*/, bool /*defer*/)
{
    NoteWindow("initWithContentRect:styleMask:backing:defer:");
    m_StyleMask = styleMask;
    contentRect.size.width = std::max(0.0, contentRect.size.width);
    contentRect.size.height = std::max(0.0, contentRect.size.height);
    // Not framed yet: a pop-up gets its level after it is made, and a window asked for larger
    // than its screen is held again when it is framed.
    const NSRect asked = FrameRectForContentRect(contentRect, styleMask);
    m_Frame =
        ConstrainedToScreen(asked, (styleMask & kNSTitledWindowMask) ? kTitleBarHeight : 0, false);
    m_WantedSize = asked.size;
    m_HeldTo = ScreenHoldingTopLeft(asked);
    MakeBackingStore();
    // The content as the screen let the frame be.
    const double titleBar = (styleMask & kNSTitledWindowMask) ? kTitleBarHeight : 0;
    contentRect.size.width = m_Frame.size.width;
    contentRect.size.height = std::max(0.0, m_Frame.size.height - titleBar);
    CNSView* content =
        CNSView::New(CNSView::GetNSViewClass(),
                     NSMakeRect(0, 0, contentRect.size.width, contentRect.size.height));
    SetContentView(content);
    Kit::Release(content);
    return this;
}

CNSWindow* CNSWindow::NewWithWindowRef(Class cls, Platform::Carbon::IForeignWindowSource* source)
{
    if (!cls)
        cls = GetNSWindowClass();
    if (!source || !IsSubclassOfClass(cls, GetNSWindowClass()))
    {
        RecordFault("Kit: initWithWindowRef: no window reference");
        return nullptr;
    }
    CNSWindow* window = static_cast<CNSWindow*>(CNSObject::Alloc(cls));
    if (!window)
        return nullptr;
    NoteWindow("initWithWindowRef:");
    window->m_Source = source;
    window->m_StyleMask = kNSBorderlessWindowMask;
    window->m_Visible = true;
    window->m_ReleasedWhenClosed = false;
    window->m_Number = source->GetWindowNumber();
    return window;
}

void CNSWindow::MakeBackingStore()
{
    if (m_Source)
        return;
    const NSSize size = GetContentSize();
    const size_t w = static_cast<size_t>(std::lround(std::max(0.0, size.width)));
    const size_t h = static_cast<size_t>(std::lround(std::max(0.0, size.height)));
    Q::Release(m_Display);
    Q::Release(m_Backing);
    m_Display = nullptr;
    m_Backing = nullptr;
    if (w == 0 || h == 0)
        return;
    Q::ColorSpaceRef space = Q::ColorSpaceCreateDeviceRGB();
    m_Backing =
        Q::BitmapContextCreate(nullptr, w, h, 8, w * 4, space,
                               Q::kImageAlphaPremultipliedFirst | Q::kBitmapByteOrder32Little);
    Q::Release(space);
    if (!m_Backing)
        return;
    Q::ContextSetRGBFillColor(m_Backing, 237 / 255.0, 237 / 255.0, 237 / 255.0, 1);
    Q::ContextFillRect(m_Backing,
                       Q::RectMake(0, 0, static_cast<double>(w), static_cast<double>(h)));
    m_Display = Q::DisplayContextCreate(m_Backing);
}

NSSize CNSWindow::GetContentSize() const
{
    return ContentRectForFrameRect(GetFrame(), m_StyleMask).size;
}

CNSView* CNSWindow::GetContentView() const
{
    NoteWindow("contentView");
    return m_ContentView;
}

void CNSWindow::SetContentView(CNSView* view)
{
    NoteWindow("setContentView:");
    if (view == m_ContentView)
        return;
    Kit::Retain(view);
    if (view)
    {
        if (view->GetSuperview())
            view->RemoveFromSuperview();
        else if (CNSWindow* other = view->GetWindow())
        {
            if (other != this && other->m_ContentView == view)
                other->SetContentView(nullptr);
        }
    }
    if (CNSView* old = m_ContentView)
    {
        ViewLeaving(old);
        m_ContentView = nullptr;
        old->SetNextResponder(nullptr);
        old->SetWindowRecursive(nullptr);
        Kit::Release(old);
    }
    m_ContentView = view;
    if (view)
    {
        view->SetNextResponder(this);
        const NSSize size = GetContentSize();
        view->SetFrame(NSMakeRect(0, 0, size.width, size.height));
        view->SetWindowRecursive(this);
        view->SetNeedsDisplay(true);
    }
}

void CNSWindow::SetContentSize(NSSize size)
{
    NoteWindow("setContentSize:");
    NSRect content = ContentRectForFrameRect(GetFrame(), m_StyleMask);
    content.size = size;
    SetFrame(FrameRectForContentRect(content, m_StyleMask), true);
}

NSRect CNSWindow::GetFrame() const
{
    NoteWindow("frame");
    if (m_Source)
    {
        const Platform::Carbon::SForeignRect r = m_Source->GetContentRect();
        return NSMakeRect(r.X, MainScreenHeight() - (r.Y + r.Height), r.Width, r.Height);
    }
    return m_Frame;
}

void CNSWindow::ApplyFrame(NSRect frame, bool asked)
{
    if (m_Source)
        return;
    frame.size.width = std::max(0.0, frame.size.width);
    frame.size.height = std::max(0.0, frame.size.height);
    // A size the program asks for is the one the window wants; asking for the size it has (a
    // move, or the window's own views following what the screen let it be) is no new wish, so
    // a window cut to its screen goes on wanting the size it was cut from.
    if (asked && !NSEqualSizes(frame.size, m_Frame.size))
        m_WantedSize = frame.size;
    // On another screen, or on one whose visible frame changed (a monitor's size, a panel come
    // or gone), it takes the size it wants again, as far as that screen lets it, keeping its
    // top-left corner.
    if (m_HeldTo.size.width > 0 && !NSEqualRects(ScreenHoldingTopLeft(frame), m_HeldTo))
    {
        frame.origin.y += frame.size.height - m_WantedSize.height;
        frame.size = m_WantedSize;
    }
    const NSRect whole = frame;
    frame = ConstrainedToScreen(
        frame, frame.size.height - ContentRectForFrameRect(frame, m_StyleMask).size.height,
        m_Level < Q::WindowLevelForKey(Q::kPopUpMenuWindowLevelKey));
    m_HeldTo = ScreenHoldingTopLeft(whole);
    if (NSEqualRects(frame, m_Frame))
        return;
    const bool resized = !NSEqualSizes(frame.size, m_Frame.size);
    const NSRect before = m_Frame;
    m_Frame = frame;
    // Moved by anyone but the window it is centred on: it stays where it was put.
    if (!m_FollowingOwner)
        m_CentredOn = nullptr;
    Kit::Retain(this);
    if (resized)
    {
        MakeBackingStore();
        if (m_ContentView)
        {
            const NSSize size = GetContentSize();
            m_ContentView->SetFrame(NSMakeRect(0, 0, size.width, size.height));
            m_ContentView->SetNeedsDisplay(true);
        }
        CNSNotificationCenter::DefaultCenter()->PostNotificationName(NSWindowDidResizeNotification,
                                                                     this);
    }
    NotifyPresenter();
    // The windows centred on this one keep their centres on its centre.
    const double dx =
        (frame.origin.x + frame.size.width / 2) - (before.origin.x + before.size.width / 2);
    const double dy =
        (frame.origin.y + frame.size.height / 2) - (before.origin.y + before.size.height / 2);
    if (dx != 0 || dy != 0)
    {
        std::vector<CNSWindow*> centred;
        for (CNSWindow* other : AllWindows())
            if (other->m_CentredOn == this && other != this)
                centred.push_back(other);
        for (CNSWindow* other : centred)
        {
            Kit::Retain(other);
            // Centred anew rather than shifted along: the owner may have gone where a shifted
            // dialog would stand off the screen.
            const NSRect moved = other->FrameCentredOn(GetOuterFrame());
            other->m_FollowingOwner = true;
            other->ApplyFrame(moved, false);
            other->m_FollowingOwner = false;
            Kit::Release(other);
        }
    }
    Kit::Release(this);
}

NSRect CNSWindow::GetOuterFrame() const
{
    const NSRect frame = GetFrame();
    if (m_Source || m_Level >= Q::WindowLevelForKey(Q::kPopUpMenuWindowLevelKey))
        return frame;
    const CNSScreen::SDecoration d = CNSScreen::GetWindowDecoration();
    if (d.Left == 0 && d.Top == 0 && d.Right == 0 && d.Bottom == 0)
        return frame;
    const NSRect content = ContentRectForFrameRect(frame, m_StyleMask);
    return NSMakeRect(content.origin.x - d.Left, content.origin.y - d.Bottom,
                      content.size.width + d.Left + d.Right,
                      content.size.height + d.Top + d.Bottom);
}

NSRect CNSWindow::FrameCentredOn(NSRect over) const
{
    const NSRect outer = GetOuterFrame();
    const NSRect placed = CNSScreen::PlacePopup(over, outer.size, kPopupCentred);
    NSRect frame = m_Frame;
    frame.origin.x += placed.origin.x - outer.origin.x;
    frame.origin.y += placed.origin.y - outer.origin.y;
    return frame;
}

void CNSWindow::MoveAllFramesWithOrigin(double dx, double dy)
{
    if (!std::isfinite(dx) || !std::isfinite(dy))
        return;
    for (CNSWindow* window : AllWindows())
    {
        if (window->m_Source)
            continue;
        window->m_Frame.origin.x += dx;
        window->m_Frame.origin.y += dy;
        // The screen it was held to moved with it: it is on the same one.
        window->m_HeldTo.origin.x += dx;
        window->m_HeldTo.origin.y += dy;
    }
}

void CNSWindow::HoldAllToScreens()
{
    // Held over the changes: a handler of a resize may close and release a window.
    const std::vector<CNSWindow*> windows = AllWindows();
    for (CNSWindow* window : windows)
        Kit::Retain(window);
    for (CNSWindow* window : windows)
    {
        if (window->m_Source)
            continue;
        // Held, not moved: a dialog centred on its owner goes on following it.
        CNSWindow* const centredOn = window->m_CentredOn;
        window->ApplyFrame(window->m_Frame, false);
        window->m_CentredOn = centredOn;
    }
    for (CNSWindow* window : windows)
        Kit::Release(window);
}

void CNSWindow::FollowDesktopFrame(NSRect frame)
{
    NoteWindow("setFrame:display:");
    Kit::Retain(this);
    // The user's size of a window the user may resize is the size it wants from now on.
    ApplyFrame(frame, (m_StyleMask & kNSResizableWindowMask) != 0);
    DisplayIfNeeded();
    Kit::Release(this);
}

NSSize CNSWindow::GetWantedContentSize() const
{
    if (m_Source)
        return GetContentSize();
    return ContentRectForFrameRect(NSMakeRect(0, 0, m_WantedSize.width, m_WantedSize.height),
                                   m_StyleMask)
        .size;
}

void CNSWindow::SetCentredOn(CNSWindow* owner)
{
    m_CentredOn = owner == this ? nullptr : owner;
}

CNSWindow* CNSWindow::GetCentredOn() const
{
    return m_CentredOn;
}

void CNSWindow::SetFrame(NSRect frame, bool display)
{
    NoteWindow("setFrame:display:");
    // A handler of the resize may close and release this window.
    Kit::Retain(this);
    ApplyFrame(frame, true);
    if (display)
        DisplayIfNeeded();
    Kit::Release(this);
}

void CNSWindow::SetFrameOrigin(NSPoint origin)
{
    NoteWindow("setFrameOrigin:");
    ApplyFrame(NSRect{origin, m_Frame.size}, true);
}

void CNSWindow::ContentViewResized(CNSView* view)
{
    // A content view resized by its own frame calls resizes the window to match.
    if (view != m_ContentView || m_Source)
        return;
    const NSSize size = view->GetFrame().size;
    NSRect content = ContentRectForFrameRect(m_Frame, m_StyleMask);
    if (NSEqualSizes(content.size, size))
        return;
    content.size = size;
    // A handler of the resize may close and release this window.
    Kit::Retain(this);
    ApplyFrame(FrameRectForContentRect(content, m_StyleMask), true);
    // A window the screen held smaller keeps its content view at its own content size.
    const NSSize held = ContentRectForFrameRect(m_Frame, m_StyleMask).size;
    if (m_ContentView == view && !NSEqualSizes(view->GetFrame().size, held))
        view->SetFrame(NSMakeRect(0, 0, held.width, held.height));
    Kit::Release(this);
}

void CNSWindow::NotifyPresenter()
{
    if (IKitPresenter* presenter = GetPresenter())
        presenter->OnWindowChanged(this);
}

void CNSWindow::RemoveFromOrder()
{
    std::vector<CNSWindow*>& order = Order();
    order.erase(std::remove(order.begin(), order.end(), this), order.end());
}

void CNSWindow::OrderFront(id /*sender*/)
{
    NoteWindow("orderFront:");
    m_Closed = false;
    if (m_Source)
        return;
    RemoveFromOrder();
    // Front of the windows of the same or a lower level.
    std::vector<CNSWindow*>& order = Order();
    auto it = std::find_if(order.begin(), order.end(),
                           [this](CNSWindow* w) { return w->m_Level <= m_Level; });
    order.insert(it, this);
    m_Visible = true;
    NotifyPresenter();
}

void CNSWindow::OrderOut(id /*sender*/)
{
    NoteWindow("orderOut:");
    if (m_Source)
        return;
    RemoveFromOrder();
    const bool wasVisible = m_Visible;
    m_Visible = false;
    if (g_KeyWindow == this)
    {
        g_KeyWindow = nullptr;
        SendVoid(this, WindowSel().ResignKeyWindow);
        // While a modal session runs, the key goes back to its window (the alert under an alert
        // that came up over it, the dialog under its own alert): the first click on that
        // window then works what it hits, as Return does, instead of only making it key.
        CNSWindow* modal = NSApp()->GetModalWindow();
        if (!g_KeyWindow && modal && modal != this && modal->m_Visible)
            modal->MakeKeyWindow();
    }
    if (wasVisible)
        NotifyPresenter();
}

void CNSWindow::MakeKeyAndOrderFront(id sender)
{
    NoteWindow("makeKeyAndOrderFront:");
    OrderFront(sender);
    MakeKeyWindow();
}

void CNSWindow::OrderWindow(int place, int otherWindowNumber)
{
    NoteWindow("orderWindow:relativeTo:");
    if (place == kNSWindowOut)
    {
        OrderOut(nullptr);
        return;
    }
    CNSWindow* other = otherWindowNumber ? FindWindowByNumber(otherWindowNumber) : nullptr;
    if (other && other->m_Source)
    {
        other->m_Source->OrderWindow(m_Number, place);
        OrderFront(nullptr);
        return;
    }
    if (!other || !other->m_Visible || other == this)
    {
        if (place == kNSWindowAbove)
            OrderFront(nullptr);
        else
        {
            RemoveFromOrder();
            Order().push_back(this);
            m_Visible = true;
            m_Closed = false;
            NotifyPresenter();
        }
        return;
    }
    RemoveFromOrder();
    std::vector<CNSWindow*>& order = Order();
    auto it = std::find(order.begin(), order.end(), other);
    order.insert(place == kNSWindowAbove ? it : it + 1, this);
    m_Visible = true;
    m_Closed = false;
    NotifyPresenter();
}

int CNSWindow::GetWindowNumber() const
{
    NoteWindow("windowNumber");
    return m_Source ? m_Source->GetWindowNumber() : m_Number;
}

bool CNSWindow::IsVisible() const
{
    NoteWindow("isVisible");
    return m_Visible;
}

int CNSWindow::GetLevel() const
{
    NoteWindow("level");
    return m_Level;
}

void CNSWindow::SetLevel(int level)
{
    NoteWindow("setLevel:");
    if (level == m_Level)
        return;
    m_Level = level;
    if (m_Visible && !m_Source)
        OrderFront(nullptr);
}

void CNSWindow::AddChildWindow(CNSWindow* child, int place)
{
    NoteWindow("addChildWindow:ordered:");
    if (!child || child == this)
    {
        RecordFault("Kit: addChildWindow:ordered: nil or self");
        return;
    }
    if (child->m_Parent)
        child->m_Parent->RemoveChildWindow(child);
    child->m_Parent = this;
    m_Children.push_back(child);
    if (m_Source)
    {
        m_Source->OrderWindow(child->GetWindowNumber(), place);
        child->OrderFront(nullptr);
    }
    else if (m_Visible)
        child->OrderWindow(place, m_Number);
    child->NotifyPresenter();
}

void CNSWindow::RemoveChildWindow(CNSWindow* child)
{
    NoteWindow("removeChildWindow:");
    auto it = std::find(m_Children.begin(), m_Children.end(), child);
    if (!child || it == m_Children.end())
        return;
    m_Children.erase(it);
    child->m_Parent = nullptr;
    if (m_Source)
        m_Source->OrderWindow(child->GetWindowNumber(), kNSWindowOut);
    child->NotifyPresenter();
}

CNSWindow* CNSWindow::GetParentWindow() const
{
    NoteWindow("parentWindow");
    return m_Parent;
}

void CNSWindow::SetParentWindow(CNSWindow* parent)
{
    NoteWindow("setParentWindow:");
    if (parent == m_Parent)
        return;
    if (m_Parent)
        m_Parent->RemoveChildWindow(this);
    if (parent)
        parent->AddChildWindow(this, kNSWindowAbove);
}

bool CNSWindow::IsKeyWindow() const
{
    NoteWindow("isKeyWindow");
    return g_KeyWindow == this;
}

bool CNSWindow::CanBecomeKeyWindow()
{
    return SendBOOL(this, WindowSel().CanBecomeKeyWindow) != NO;
}

BOOL CNSWindow::CanBecomeKeyWindowMethod(id self, SEL)
{
    CNSObject* object = AsKitObject(self);
    if (!object || !Kit::IsKindOfClass(self, GetNSWindowClass()))
        return NO;
    const CNSWindow* window = static_cast<CNSWindow*>(object);
    if (window->m_Source)
        return YES;
    return (window->m_StyleMask & (kNSTitledWindowMask | kNSResizableWindowMask)) ? YES : NO;
}

void CNSWindow::MakeKeyWindow()
{
    NoteWindow("makeKeyWindow");
    if (g_KeyWindow == this || !CanBecomeKeyWindow())
        return;
    Kit::Retain(this);
    // The window takes the keys (a type-in box as much as a dialog): what is held ends first,
    // while the windows it was pressed in still have them.
    NSApp()->EndHeldInputForModal();
    CNSWindow* old = g_KeyWindow;
    g_KeyWindow = this;
    if (old)
        SendVoid(old, WindowSel().ResignKeyWindow);
    if (g_KeyWindow == this)
        SendVoid(this, WindowSel().BecomeKeyWindow);
    Kit::Release(this);
}

CNSResponder* CNSWindow::GetFirstResponder() const
{
    NoteWindow("firstResponder");
    return m_FirstResponder ? m_FirstResponder : const_cast<CNSWindow*>(this);
}

CNSResponder* CNSWindow::FirstResponderOrSelf()
{
    return m_FirstResponder ? m_FirstResponder : this;
}

bool CNSWindow::MakeFirstResponder(CNSResponder* responder)
{
    NoteWindow("makeFirstResponder:");
    const CNSResponder::SSelectors& s = CNSResponder::Selectors();
    CNSResponder* current = FirstResponderOrSelf();
    if (!responder)
        responder = this;
    if (responder == current)
        return true;
    // Another view of the key window takes the keys (a text field): what is held ends first,
    // at the views it was pressed in.
    if (g_KeyWindow == this)
        NSApp()->EndHeldInputForModal();
    if (!SendBOOL(current, s.ResignFirstResponder))
        return false;
    m_FirstResponder = nullptr;
    if (responder == this)
        return true;
    // A view that leaves the window while it becomes first responder (its handler removed it)
    // does not become it: the window never keeps a responder it no longer holds.
    Kit::Retain(responder);
    const bool became = SendBOOL(responder, s.BecomeFirstResponder);
    CNSView* view = dynamic_cast<CNSView*>(responder);
    const bool stayed = view == nullptr || view->GetWindow() == this;
    if (became && stayed)
        m_FirstResponder = responder;
    Kit::Release(responder);
    return became && stayed;
}

CNSString* CNSWindow::Title() const
{
    NoteWindow("title");
    CNSString* title = CNSString::NewWithUTF8String(GetTitleText().c_str());
    Autorelease(title);
    return title;
}

std::string CNSWindow::GetTitleText() const
{
    return m_Source ? m_Source->GetTitle() : m_Title;
}

void CNSWindow::SetTitle(id title)
{
    NoteWindow("setTitle:");
    std::string text;
    if (!Internal::GetStringText(title, &text))
    {
        RecordFault("Kit: setTitle: nil string");
        return;
    }
    if (m_Source)
    {
        m_Source->SetTitle(text);
        return;
    }
    if (text == m_Title)
        return;
    m_Title = text;
    NotifyPresenter();
}

double CNSWindow::GetAlphaValue() const
{
    NoteWindow("alphaValue");
    return m_Source ? m_Source->GetAlpha() : m_Alpha;
}

void CNSWindow::SetAlphaValue(double alpha)
{
    NoteWindow("setAlphaValue:");
    alpha = std::min(1.0, std::max(0.0, alpha));
    if (m_Source)
        m_Source->SetAlpha(alpha);
    else
        m_Alpha = alpha;
}

void CNSWindow::Close()
{
    NoteWindow("close");
    if (m_Closed)
        return;
    m_Closed = true;
    Kit::Retain(this);
    if (m_FirstResponder && m_FirstResponder != this)
        m_FirstResponder->EndEditingForWindow();
    CNSNotificationCenter::DefaultCenter()->PostNotificationName(NSWindowWillCloseNotification,
                                                                 this);
    OrderOut(nullptr);
    if (m_Parent)
        m_Parent->RemoveChildWindow(this);
    if (m_ReleasedWhenClosed)
        Kit::Release(this);
    Kit::Release(this);
}

void CNSWindow::PerformClose(id /*sender*/)
{
    NoteWindow("performClose:");
    Close();
}

void CNSWindow::SetReleasedWhenClosed(bool released)
{
    NoteWindow("setReleasedWhenClosed:");
    m_ReleasedWhenClosed = released;
}

void CNSWindow::SetAutorecalculatesKeyViewLoop(bool recalculates)
{
    NoteWindow("setAutorecalculatesKeyViewLoop:");
    m_AutorecalculatesKeyViewLoop = recalculates;
}

void CNSWindow::RecalculateKeyViewLoop()
{
    // The key view loop is the view tree's order, read afresh by selectNextKeyView:.
    NoteWindow("recalculateKeyViewLoop");
}

void CNSWindow::SelectNextKeyView(id /*sender*/)
{
    NoteWindow("selectNextKeyView:");
    std::vector<CNSView*> views;
    WalkViews(m_ContentView, [&views](CNSView* v) { views.push_back(v); });
    if (views.empty())
        return;
    size_t start = 0;
    for (size_t i = 0; i < views.size(); ++i)
    {
        if (views[i] == m_FirstResponder)
        {
            start = i + 1;
            break;
        }
    }
    for (size_t n = 0; n < views.size(); ++n)
    {
        CNSView* candidate = views[(start + n) % views.size()];
        if (candidate != m_FirstResponder && candidate->CanBecomeKeyView())
        {
            MakeFirstResponder(candidate);
            return;
        }
    }
}

NSPoint CNSWindow::ConvertBaseToScreen(NSPoint point) const
{
    NoteWindow("convertBaseToScreen:");
    const NSRect content = ContentRectForFrameRect(GetFrame(), m_StyleMask);
    return NSMakePoint(point.x + content.origin.x, point.y + content.origin.y);
}

NSPoint CNSWindow::ConvertScreenToBase(NSPoint point) const
{
    NoteWindow("convertScreenToBase:");
    const NSRect content = ContentRectForFrameRect(GetFrame(), m_StyleMask);
    return NSMakePoint(point.x - content.origin.x, point.y - content.origin.y);
}

void CNSWindow::Center()
{
    NoteWindow("center");
    // A window made as another's child (an editor's dialog) serves that window: centred on
    // it, on its screen. Any other on the part of the main screen the desktop's panels leave.
    if (m_Parent)
    {
        CenterOn(m_Parent);
        return;
    }
    ApplyFrame(
        FrameCentredOn(CNSScreen::VisibleFrameOfScreenHolding(CNSScreen::MainScreen()->GetFrame())),
        true);
}

void CNSWindow::CenterOn(CNSWindow* owner)
{
    if (!owner || owner == this)
    {
        Center();
        return;
    }
    SetFrame(FrameCentredOn(owner->GetOuterFrame()), true);
    // Where the owner is only about to go (a window manager places it once it is shown), this
    // window goes along.
    SetCentredOn(owner);
}

CNSView* CNSWindow::StandardWindowButton(int button)
{
    NoteWindow("standardWindowButton:");
    if (button < 0 || button > 2 || !(m_StyleMask & kNSTitledWindowMask))
        return nullptr;
    if (!m_Buttons[button])
        m_Buttons[button] = CNSView::New(CNSView::GetNSViewClass(), NSMakeRect(0, 0, 14, 16));
    return m_Buttons[button];
}

void CNSWindow::SetExcludedFromWindowsMenu(bool excluded)
{
    NoteWindow("setExcludedFromWindowsMenu:");
    m_ExcludedFromWindowsMenu = excluded;
}

void CNSWindow::SetHasShadow(bool hasShadow)
{
    NoteWindow("setHasShadow:");
    m_HasShadow = hasShadow;
}

id CNSWindow::GetDefaultButtonCell() const
{
    NoteWindow("defaultButtonCell");
    return m_DefaultButtonCell;
}

void CNSWindow::SetDefaultButtonCell(id cell)
{
    NoteWindow("setDefaultButtonCell:");
    Kit::Retain(cell);
    Kit::Release(m_DefaultButtonCell);
    m_DefaultButtonCell = cell;
}

// --- drawing ---------------------------------------------------------------------------------

bool CNSWindow::DisplayAllWindows()
{
    // The list is copied (a window may close while another draws) into a vector the thread
    // keeps between passes; a nested display takes a fresh one.
    thread_local std::vector<CNSWindow*> spare;
    std::vector<CNSWindow*> windows;
    windows.swap(spare);
    windows.assign(AllWindows().begin(), AllWindows().end());
    for (CNSWindow* w : windows)
        Kit::Retain(w);
    bool drew = false;
    CDispatchBracketScope bracket;
    for (CNSWindow* w : windows)
    {
        drew = w->DisplayIfNeeded() || drew;
        Kit::Release(w);
    }
    windows.clear();
    if (windows.capacity() >= spare.capacity())
        spare.swap(windows);
    if (drew)
        ++g_DrawingDisplays;
    return drew;
}

uint64_t CNSWindow::GetDrawingDisplayCount()
{
    return g_DrawingDisplays;
}

namespace
{
// Scratch vectors of the display pass, kept from one pass to the next so that a steady redraw
// allocates nothing. Leases are taken and returned in stack order (the drawing recursion and a
// display started from inside a drawing included); the deque keeps every vector in place while
// the pool grows. One pool per thread: the Kit runs on one user-interface thread.
template <class T> class TScratchPool
{
public:
    class CLease
    {
    public:
        explicit CLease(TScratchPool& pool) : m_Pool(pool), m_Items(pool.Acquire()) {}
        ~CLease() { m_Pool.Release(); }
        CLease(const CLease&) = delete;
        CLease& operator=(const CLease&) = delete;
        std::vector<T>& operator*() { return m_Items; }
        std::vector<T>* operator->() { return &m_Items; }

    private:
        TScratchPool& m_Pool;
        std::vector<T>& m_Items;
    };

    static TScratchPool& ForThread()
    {
        thread_local TScratchPool pool;
        return pool;
    }

private:
    std::vector<T>& Acquire()
    {
        if (m_Used == m_Items.size())
            m_Items.emplace_back();
        std::vector<T>& items = m_Items[m_Used++];
        items.clear();
        return items;
    }
    void Release() { --m_Used; }

    std::deque<std::vector<T>> m_Items;
    size_t m_Used = 0;
};

typedef TScratchPool<NSRect> CRectPool;
typedef TScratchPool<CNSView*> CViewPool;
typedef TScratchPool<std::pair<CNSView*, NSRect>> CPlacedRectPool;
} // namespace

bool CNSWindow::DisplayIfNeeded()
{
    if (!m_ContentView || !m_Display)
    {
        // Dirty marks of a window that cannot draw are dropped.
        CRectPool::CLease dropped(CRectPool::ForThread());
        WalkViews(m_ContentView, [&dropped](CNSView* v) { v->TakeDirtyRects(*dropped); });
        return false;
    }
    Kit::Retain(this);
    // Each dirty rectangle in base coordinates with the view its drawing starts from (the
    // nearest opaque ancestor, null for the whole window).
    CPlacedRectPool::CLease placed(CPlacedRectPool::ForThread());
    CRectPool::CLease drawn(CRectPool::ForThread());
    CViewPool::CLease dirty(CViewPool::ForThread());
    WalkViews(m_ContentView,
              [&dirty](CNSView* v)
              {
                  if (v->GetNeedsDisplay())
                      dirty->push_back(v);
              });
    CRectPool::CLease rects(CRectPool::ForThread());
    for (CNSView* view : *dirty)
    {
        view->TakeDirtyRects(*rects);
        if (view->IsHiddenOrHasHiddenAncestor())
            continue;
        CNSView* start = nullptr;
        for (CNSView* v = view; v; v = v->GetSuperview())
        {
            if (v->IsOpaque())
            {
                start = v;
                break;
            }
        }
        for (const NSRect& r : *rects)
        {
            NSRect base = NSIntersectionRect(view->ConvertRectToBase(r),
                                             view->ConvertRectToBase(view->GetVisibleRect()));
            if (NSIsEmptyRect(base))
                continue;
            placed->push_back(std::make_pair(start, base));
            drawn->push_back(base);
        }
    }
    // One drawing per starting view, in the order the views were first met, with its
    // rectangles in the order they were found.
    const size_t count = placed->size();
    for (size_t i = 0; i < count; ++i)
    {
        CNSView* start = (*placed)[i].first;
        bool seen = false;
        for (size_t j = 0; j < i && !seen; ++j)
            seen = (*placed)[j].first == start;
        if (seen)
            continue;
        CRectPool::CLease group(CRectPool::ForThread());
        for (size_t k = i; k < count; ++k)
            if ((*placed)[k].first == start)
                group->push_back((*placed)[k].second);
        DrawGroup(start ? start : m_ContentView, *group, start == nullptr);
    }
    const bool any = !drawn->empty();
    if (any)
    {
        if (IKitPresenter* presenter = GetPresenter())
            presenter->OnWindowDisplayed(this, *drawn);
    }
    Kit::Release(this);
    return any;
}

void CNSWindow::DisplayViewRect(CNSView* view, NSRect rect)
{
    if (!view || view->GetWindow() != this || !m_Display)
        return;
    const NSRect base = NSIntersectionRect(view->ConvertRectToBase(rect),
                                           view->ConvertRectToBase(view->GetVisibleRect()));
    if (NSIsEmptyRect(base))
        return;
    CNSView* start = nullptr;
    for (CNSView* v = view; v; v = v->GetSuperview())
    {
        if (v->IsOpaque())
        {
            start = v;
            break;
        }
    }
    Kit::Retain(this);
    CRectPool::CLease rects(CRectPool::ForThread());
    rects->push_back(base);
    DrawGroup(start ? start : m_ContentView, *rects, start == nullptr);
    if (IKitPresenter* presenter = GetPresenter())
        presenter->OnWindowDisplayed(this, *rects);
    Kit::Release(this);
}

void CNSWindow::DrawGroup(CNSView* start, const std::vector<NSRect>& baseRects, bool fillBackground)
{
    if (fillBackground)
    {
        Q::ContextSaveGState(m_Backing);
        Q::ContextSetRGBFillColor(m_Backing, 237 / 255.0, 237 / 255.0, 237 / 255.0, 1);
        for (const NSRect& r : baseRects)
            Q::ContextFillRect(m_Backing,
                               Q::RectMake(r.origin.x, r.origin.y, r.size.width, r.size.height));
        Q::ContextRestoreGState(m_Backing);
    }
    DrawTree(start, baseRects);
}

void CNSWindow::DrawTree(CNSView* view, const std::vector<NSRect>& baseRects)
{
    if (view->IsHidden())
        return;
    const NSRect visible = view->ConvertRectToBase(view->GetVisibleRect());
    CRectPool::CLease here(CRectPool::ForThread());
    for (const NSRect& r : baseRects)
    {
        const NSRect part = NSIntersectionRect(r, visible);
        if (!NSIsEmptyRect(part))
            here->push_back(part);
    }
    if (here->empty())
        return;
    Kit::Retain(view);
    CRectPool::CLease local(CRectPool::ForThread());
    NSRect bounding = NSMakeRect(0, 0, 0, 0);
    for (const NSRect& r : *here)
    {
        local->push_back(view->ConvertRectFromBase(r));
        bounding = NSUnionRect(bounding, local->back());
    }
    view->SetRectsBeingDrawn(*local);
    if (view->LockFocus())
    {
        SendVoidRect(view, WindowSel().DrawRect, bounding);
        view->UnlockFocus();
    }
    view->SetRectsBeingDrawn({});
    CViewPool::CLease subviews(CViewPool::ForThread());
    *subviews = view->GetSubviewList();
    for (CNSView* sub : *subviews)
        Kit::Retain(sub);
    for (CNSView* sub : *subviews)
    {
        if (sub->GetSuperview() == view)
            DrawTree(sub, *here);
        Kit::Release(sub);
    }
    Kit::Release(view);
}

uint32_t CNSWindow::GetPixel(int x, int y) const
{
    if (!m_Backing || x < 0 || y < 0)
        return 0;
    const size_t w = Q::BitmapContextGetWidth(m_Backing);
    const size_t h = Q::BitmapContextGetHeight(m_Backing);
    if (static_cast<size_t>(x) >= w || static_cast<size_t>(y) >= h)
        return 0;
    const uint8_t* data = static_cast<const uint8_t*>(Q::BitmapContextGetData(m_Backing));
    const uint8_t* p = data + static_cast<size_t>(y) * Q::BitmapContextGetBytesPerRow(m_Backing) +
                       static_cast<size_t>(x) * 4;
    uint32_t pixel;
    std::memcpy(&pixel, p, 4);
    return pixel;
}

// --- events ----------------------------------------------------------------------------------

void CNSWindow::SetMouseDownView(CNSView* view)
{
    Kit::Retain(view);
    Kit::Release(m_MouseDownView);
    m_MouseDownView = view;
}

void CNSWindow::ViewLeaving(CNSView* view)
{
    if (m_FirstResponder && m_FirstResponder != this)
    {
        CNSObject* fr = m_FirstResponder;
        if (Kit::IsKindOfClass(fr, CNSView::GetNSViewClass()) &&
            static_cast<CNSView*>(m_FirstResponder)->IsDescendantOf(view))
        {
            CNSResponder* leaving = m_FirstResponder;
            Kit::Retain(leaving);
            leaving->EndEditingForWindow();
            if (m_FirstResponder == leaving)
                m_FirstResponder = nullptr;
            Kit::Release(leaving);
        }
    }
    if (m_GestureView && m_GestureView->IsDescendantOf(view))
        TrackGesture(nullptr, nullptr);
}

void CNSWindow::TrackGesture(CNSView* view, FGestureHandler handler)
{
    if (!handler)
        view = nullptr;
    Kit::Retain(view);
    CNSView* old = m_GestureView;
    m_GestureView = view;
    m_GestureHandler = view ? handler : nullptr;
    Kit::Release(old);
}

void CNSWindow::SendEvent(CNSEvent* event)
{
    NoteOperation(GetNSWindowClass(), RegisterSelector("sendEvent:"), true);
    if (!event)
        return;
    Kit::Retain(this);
    Kit::Retain(event);
    switch (event->GetData().Type)
    {
    case kNSKeyDown:
    case kNSKeyUp:
    case kNSFlagsChanged:
        DispatchKey(event);
        break;
    default:
        DispatchMouse(event);
        break;
    }
    Kit::Release(event);
    Kit::Release(this);
}

void CNSWindow::DispatchKey(CNSEvent* event)
{
    const SEventData& data = event->GetData();
    if (m_Source)
    {
        if (IsKeyWindow())
            m_Source->PostKeyEvent(data.Type, data.KeyCode, data.Characters, data.ModifierFlags);
        return;
    }
    const CNSResponder::SSelectors& s = CNSResponder::Selectors();
    if (data.Type == kNSKeyDown)
    {
        // Command keys are key equivalents, and so is Escape: it clicks the button that
        // takes it (a panel's Cancel) wherever the keyboard is in the window.
        const bool equivalent =
            (data.ModifierFlags & kNSCommandKeyMask) || data.Characters == "\x1b";
        if (equivalent && m_ContentView &&
            SendBOOLObject(m_ContentView, s.PerformKeyEquivalent, event))
            return;
        if (data.Characters == "\r" && m_DefaultButtonCell)
        {
            SendVoidObject(m_DefaultButtonCell, WindowSel().PerformClick, nullptr);
            return;
        }
        SendVoidObject(FirstResponderOrSelf(), s.KeyDown, event);
    }
    else if (data.Type == kNSKeyUp)
        SendVoidObject(FirstResponderOrSelf(), s.KeyUp, event);
    else
        SendVoidObject(FirstResponderOrSelf(), s.FlagsChanged, event);
}

void CNSWindow::DispatchMouse(CNSEvent* event)
{
    const SEventData& data = event->GetData();
    const CNSResponder::SSelectors& s = CNSResponder::Selectors();
    CNSEvent::SetMouseLocation(ConvertBaseToScreen(data.Location));
    if (m_Source || !m_ContentView)
        return;
    SEL selector = nullptr;
    bool down = false, up = false, drag = false;
    switch (data.Type)
    {
    case kNSLeftMouseDown:
        selector = s.MouseDown;
        down = true;
        break;
    case kNSRightMouseDown:
        selector = s.RightMouseDown;
        down = true;
        break;
    case kNSOtherMouseDown:
        selector = s.OtherMouseDown;
        down = true;
        break;
    case kNSLeftMouseUp:
        selector = s.MouseUp;
        up = true;
        break;
    case kNSRightMouseUp:
        selector = s.RightMouseUp;
        up = true;
        break;
    case kNSOtherMouseUp:
        selector = s.OtherMouseUp;
        up = true;
        break;
    case kNSLeftMouseDragged:
        selector = s.MouseDragged;
        drag = true;
        break;
    case kNSRightMouseDragged:
        selector = s.RightMouseDragged;
        drag = true;
        break;
    case kNSOtherMouseDragged:
        selector = s.OtherMouseDragged;
        drag = true;
        break;
    case kNSScrollWheel:
        selector = s.ScrollWheel;
        break;
    case kNSMouseMoved:
        break;
    case kNSMouseExited:
        // The pointer left the window: the areas it was in hear of it, nothing else does.
        UpdateTracking(event, false);
        return;
    default:
        return;
    }
    if (down)
    {
        TrackGesture(nullptr, nullptr);
        CNSView* hit = m_ContentView->HitTest(data.Location);
        // A click that makes the window key passes only when the view accepts the first
        // mouse; a window that cannot become key takes its clicks as they come.
        const bool madeKey = !IsKeyWindow() && (MakeKeyWindow(), IsKeyWindow());
        m_SwallowGesture = false;
        if (madeKey && (!hit || !SendBOOLObject(hit, WindowSel().AcceptsFirstMouse, event)))
        {
            m_SwallowGesture = true;
            SetMouseDownView(nullptr);
        }
        else if (hit)
        {
            SetMouseDownView(hit);
            if (hit != m_FirstResponder && hit->AcceptsFirstResponder())
                MakeFirstResponder(hit);
            SendVoidObject(hit, selector, event);
        }
    }
    else if (drag || up)
    {
        if (m_GestureView && m_GestureHandler && !m_SwallowGesture)
        {
            // The control that took the gesture in its mouseDown: tracks it to the end.
            CNSView* view = m_GestureView;
            FGestureHandler handler = m_GestureHandler;
            Kit::Retain(view);
            if (up)
                TrackGesture(nullptr, nullptr);
            handler(view, event);
            Kit::Release(view);
        }
        else if (!m_SwallowGesture)
        {
            CNSView* target =
                m_MouseDownView ? m_MouseDownView : m_ContentView->HitTest(data.Location);
            Kit::Retain(target);
            if (target)
                SendVoidObject(target, selector, event);
            Kit::Release(target);
        }
        if (up)
        {
            m_SwallowGesture = false;
            SetMouseDownView(nullptr);
        }
    }
    else if (selector == s.ScrollWheel)
    {
        CNSView* hit = m_ContentView->HitTest(data.Location);
        if (hit)
            SendVoidObject(hit, selector, event);
    }
    UpdateTracking(event, data.Type == kNSMouseMoved || drag);
}

void CNSWindow::UpdateTracking(CNSEvent* event, bool move)
{
    if (!m_ContentView)
        return;
    const SEventData& data = event->GetData();
    const CNSResponder::SSelectors& s = CNSResponder::Selectors();
    std::vector<CNSTrackingArea*> areas;
    WalkViews(m_ContentView,
              [&areas](CNSView* v)
              {
                  for (CNSTrackingArea* a : v->GetTrackingAreas())
                      areas.push_back(a);
              });
    for (CNSTrackingArea* a : areas)
        Kit::Retain(a);
    for (CNSTrackingArea* area : areas)
    {
        CNSView* view = area->GetView();
        bool inside = false;
        if (view && view->GetWindow() == this && !view->IsHiddenOrHasHiddenAncestor())
        {
            const NSRect rect = (area->GetOptions() & kNSTrackingInVisibleRect)
                                    ? view->GetVisibleRect()
                                    : area->GetRect();
            inside = NSPointInRect(data.Location, view->ConvertRectToBase(rect));
        }
        // The pointer leaving the window leaves every area.
        if (data.Type == kNSMouseExited)
            inside = false;
        const bool entering = inside && !area->m_Inside;
        const bool leaving = !inside && area->m_Inside;
        area->m_Inside = inside;
        const bool enterExit = (area->GetOptions() & kNSTrackingMouseEnteredAndExited) != 0;
        auto send = [&](int type, SEL selector)
        {
            if (!area->GetOwner())
                return;
            SEventData tracking = data;
            tracking.Type = type;
            tracking.ClickCount = 0;
            CNSEvent* trackingEvent = CNSEvent::New(tracking, this);
            SendVoidObject(area->GetOwner(), selector, trackingEvent);
            Kit::Release(trackingEvent);
        };
        if (entering && enterExit)
            send(kNSMouseEntered, s.MouseEntered);
        else if (leaving && enterExit)
            send(kNSMouseExited, s.MouseExited);
        // The move that enters an area is a move inside it too: its owner hears where the
        // pointer came in, not only at the next move.
        if (inside && move && (area->GetOptions() & kNSTrackingMouseMoved) && area->GetView() &&
            area->GetView()->GetWindow() == this)
            send(kNSMouseMoved, s.MouseMoved);
    }
    for (CNSTrackingArea* a : areas)
        Kit::Release(a);
}

namespace
{

// The tooltip of the frontmost view under a base point that has one there, found by the views'
// frames: a view that answers no hit (a disabled control, a transparent part) still shows the
// tips its rectangles carry, as a pointer resting there would. A rectangle whose owner answers
// nil passes the point on to the rectangles and views beneath.
bool FindToolTip(CNSView* view, NSPoint base, SEL viewForToolTip, std::string* found)
{
    if (view->IsHidden())
        return false;
    const NSPoint local = view->ConvertFromBase(base);
    if (!NSPointInRect(local, view->GetBounds()))
        return false;
    // A copy: an owner's answer may change the subviews.
    std::vector<CNSView*> subviews = view->GetSubviewList();
    for (CNSView* sub : subviews)
        Kit::Retain(sub);
    bool done = false;
    for (auto it = subviews.rbegin(); it != subviews.rend() && !done; ++it)
        done = FindToolTip(*it, base, viewForToolTip, found);
    for (CNSView* sub : subviews)
        Kit::Release(sub);
    if (done)
        return true;
    const std::vector<SToolTip> tips = view->GetToolTips();
    for (auto it = tips.rbegin(); it != tips.rend(); ++it)
    {
        if (!NSPointInRect(local, it->Rect))
            continue;
        id owner = it->Owner;
        if (Internal::GetStringText(owner, found))
            return true;
        if (owner && Kit::RespondsToSelector(owner, viewForToolTip))
        {
            CNSAutoreleasePool* pool = CNSAutoreleasePool::New();
            id answer = SendObjectObjectIntPointPointer(owner, viewForToolTip, view, it->Tag, local,
                                                        it->UserData);
            const bool answered = Internal::GetStringText(answer, found);
            Kit::Release(pool);
            if (answered)
                return true;
        }
    }
    return false;
}

} // namespace

std::string CNSWindow::ToolTipAt(NSPoint base)
{
    std::string text;
    if (!m_ContentView || !FindToolTip(m_ContentView, base, WindowSel().ViewForToolTip, &text))
        return "";
    return text;
}

// --- window list -----------------------------------------------------------------------------

CNSWindow* CNSWindow::GetKeyWindow()
{
    return g_KeyWindow;
}

CNSWindow* CNSWindow::FindWindowByNumber(int number)
{
    for (CNSWindow* w : AllWindows())
    {
        if (w->GetWindowNumber() == number)
            return w;
    }
    return nullptr;
}

std::vector<CNSWindow*> CNSWindow::GetOrderedWindows()
{
    return Order();
}

std::vector<CNSWindow*> CNSWindow::GetAllWindows()
{
    return AllWindows();
}

} // namespace Kit
} // namespace Platform
