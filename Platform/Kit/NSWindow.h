#pragma once
// Windows and panels ("NSWindow", "NSPanel"), including the foreign window that stands for a
// host window.
//
// Geometry. A window's frame is in global screen coordinates (origin at the bottom-left corner
// of the main screen, y upwards). Titled styles (style bit 1) carry a 22-pixel title bar above
// the content; other styles have content = frame. Base coordinates (locationInWindow, content
// view frames) count from the bottom-left corner of the content.
//
// Contract:
// - A window lies on a screen: its frame is never larger than the visible frame of the screen
//   that holds its top-left corner (CNSScreen::VisibleFrameOfScreenHolding; the nearest one
//   when none holds it); a window the window manager
//   frames (set again below the pop-up menu level) also leaves room for the borders and title
//   bar it adds (CNSScreen::SetWindowDecoration), so that its content is shown whole. A larger
//   frame, asked for at creation or later, is cut to that size keeping its left and top edges
//   (at creation without the window manager's frame: a pop-up gets its level after it is
//   made); the content view then follows the smaller
//   content size and what lies beyond it is not shown (nor drawn). Without a display the
//   default screen grows to hold the frame first (CNSScreen::GrowDefaultScreenToHold), so only
//   a frame beyond its bounds is cut there.
// - A window keeps the size it wants: the frame size last asked for (created, framed, grown by
//   its content view) other than the size it has. Each time it comes onto another screen, or
//   the visible frame of its screen changes, it takes that size again, as far as the screen
//   lets it (cut as above), keeping its top-left corner: a window cut on a small screen is
//   whole again on a larger one. Moves, and sizes the desktop gives it (FollowDesktopFrame),
//   leave the size it wants as it is.
// - A window has a backing store (32-bit ARGB, the content size, cleared to (237, 237, 237))
//   and a display context over it (Platform::Quartz); the foreign window has neither.
// - Display (DisplayIfNeeded, after each run-loop pass and on a view's display): each dirty
//   rectangle is drawn from the nearest view that answers isOpaque YES among the dirty view and
//   its ancestors (else the background (237, 237, 237) is painted there and drawing starts at
//   the content view), then every visible descendant that meets it, back to front: lockFocus,
//   drawRect: with the bounding rectangle (view coordinates), the rectangles in
//   GetRectsBeingDrawn, unlockFocus.
// - The content view follows the content size (the only view resized automatically).
//   NSWindowDidResizeNotification is posted when the frame size really changes.
// - Ordering: ordered-in windows form a list front to back (GetOrderedWindows); window numbers
//   are unique (Kit windows from 1000 up; a foreign window answers its host's number).
//   orderWindow:relativeTo: a foreign window's number asks its source to order this window.
// - Key window: one at a time; makeKeyWindow needs canBecomeKeyWindow (a method: YES for titled
//   or resizable styles) and sends resignKeyWindow to the old key window and becomeKeyWindow to
//   the new one (methods, overridable).
// - First responder: the window itself unless a responder took it. makeFirstResponder: asks the
//   current one resignFirstResponder (NO stops it, answer NO), then the new one
//   becomeFirstResponder (NO leaves the window first responder, answer NO).
// - close: NSWindowWillCloseNotification (once), order out, leave the parent window, and
//   release when released-when-closed (the default). performClose: closes.
// - Dispatch (SendEvent): mouse down → hitTest: of the content view (deepest visible view, front
//   first); a window that was not key becomes key and passes that click only when the view
//   answers acceptsFirstMouse: YES (a window that cannot become key passes its clicks); a
//   view that acceptsFirstResponder becomes first responder; drags and the up go to the view
//   of the down; wheel → the view under the pointer; key down
//   with Command, and Escape → performKeyEquivalent: of the content view (depth first), then
//   the first responder's keyDown:; Return with a default button cell → its performClick:; key up
//   and flags changed → the first responder. Every tracking area under the pointer, covered or not,
//   gets mouseEntered:/mouseMoved:/mouseExited: (types 8/5/9); the move that enters an area
//   gives it mouseEntered: and then mouseMoved:. A mouse-exited event at the window (the
//   pointer left it) gives every area the pointer was in its mouseExited: and nothing else. A key
//   event at a foreign window that is key goes to its source.
// - Gesture tracking: a control's mouseDown: may take the rest of its gesture (TrackGesture):
//   the drags and the up of that gesture go to its handler, not to the view's mouseDragged:/
//   mouseUp:, as the platform's tracking loop in mouseDown: would have taken them. The view is
//   retained until the up.
// - Ending edits: close, and a first responder's view leaving the window (removed, hidden,
//   replaced as content view), end its edit (EndEditingForWindow) before it stops being first
//   responder.
// - Faults: nil titles and strings are refused (nothing changes) with a fault.
//
// Threads: the UI thread's.
#include "Platform/Carbon/ForeignWindowSource.h"
#include "Platform/Kit/NSResponder.h"
#include "Platform/Quartz/QuartzContext.h"

#include <string>
#include <vector>

namespace Platform
{
namespace Kit
{

class CNSEvent;
class CNSString;
class CNSView;
class CNSTrackingArea;

constexpr unsigned long kNSBorderlessWindowMask = 0;
constexpr unsigned long kNSTitledWindowMask = 1;
constexpr unsigned long kNSClosableWindowMask = 2;
constexpr unsigned long kNSMiniaturizableWindowMask = 4;
constexpr unsigned long kNSResizableWindowMask = 8;
constexpr unsigned long kNSUtilityWindowMask = 16;
constexpr double kTitleBarHeight = 22;

constexpr int kNSWindowAbove = 1;
constexpr int kNSWindowBelow = -1;
constexpr int kNSWindowOut = 0;

class CNSWindow : public CNSResponder
{
public:
    static Class GetNSWindowClass();
    static Class GetNSPanelClass();

    static NSRect ContentRectForFrameRect(NSRect frame, unsigned long styleMask);
    static NSRect FrameRectForContentRect(NSRect content, unsigned long styleMask);
    NSRect GetContentRectForFrameRect(NSRect frame) const;

    // alloc + initWithContentRect:styleMask:backing:defer: of a window class; null for other
    // classes.
    static CNSWindow* New(Class cls, NSRect contentRect, unsigned long styleMask, int backing = 2,
                          bool defer = true);
    CNSWindow* InitWithContentRect(NSRect contentRect, unsigned long styleMask, int backing,
                                   bool defer);
    // alloc + initWithWindowRef: a window over the host's window (null source: null + fault).
    static CNSWindow* NewWithWindowRef(Class cls, Platform::Carbon::IForeignWindowSource* source);

    CNSView* GetContentView() const;
    void SetContentView(CNSView* view);
    void SetContentSize(NSSize size);
    NSRect GetFrame() const;
    void SetFrame(NSRect frame, bool display);
    void SetFrameOrigin(NSPoint origin);
    // The part of the desktop the window covers: its frame; for a window a window manager
    // frames (below the pop-up menu level, with a decoration set: CNSScreen::SetWindowDecoration)
    // its content with the manager's borders and title bar around it, in place of the Kit's own.
    NSRect GetOuterFrame() const;
    // The frame that centres this window on a rectangle (what it covers: GetOuterFrame), whole
    // on the visible frame of the screen holding the larger part of the rectangle where it
    // fits, else with its left and top edges on it: the placement of pop-ups, centred
    // (CNSScreen::PlacePopup, kPopupCentred). Center and the dialogs of the Kit use it.
    NSRect FrameCentredOn(NSRect over) const;
    // A window centred on another (a dialog on the window it serves) is centred again on that
    // window as that window moves or resizes (a window manager that places the owner only
    // after the dialog was centred on it), by FrameCentredOn, so it stays whole on the screen,
    // until it is moved or resized itself (by the user or a window manager). Null, or the
    // window itself: it follows none (the default).
    void SetCentredOn(CNSWindow* owner);
    CNSWindow* GetCentredOn() const;
    unsigned long GetStyleMask() const { return m_StyleMask; }

    void OrderFront(id sender);
    void OrderOut(id sender);
    void MakeKeyAndOrderFront(id sender);
    void OrderWindow(int place, int otherWindowNumber);
    int GetWindowNumber() const;
    bool IsVisible() const;
    int GetLevel() const;
    void SetLevel(int level);

    void AddChildWindow(CNSWindow* child, int place);
    void RemoveChildWindow(CNSWindow* child);
    CNSWindow* GetParentWindow() const;
    void SetParentWindow(CNSWindow* parent);
    const std::vector<CNSWindow*>& GetChildWindows() const { return m_Children; }

    bool IsKeyWindow() const;
    void MakeKeyWindow();
    bool CanBecomeKeyWindow();
    CNSResponder* GetFirstResponder() const;
    bool MakeFirstResponder(CNSResponder* responder);

    // title: an autoreleased string.
    CNSString* Title() const;
    std::string GetTitleText() const;
    // A Kit or Quartz string; nil is refused with a fault.
    void SetTitle(id title);
    double GetAlphaValue() const;
    void SetAlphaValue(double alpha);

    void Close();
    void PerformClose(id sender);
    void SetReleasedWhenClosed(bool released);
    bool IsReleasedWhenClosed() const { return m_ReleasedWhenClosed; }

    void SetAutorecalculatesKeyViewLoop(bool recalculates);
    void RecalculateKeyViewLoop();
    void SelectNextKeyView(id sender);

    NSPoint ConvertBaseToScreen(NSPoint point) const;
    NSPoint ConvertScreenToBase(NSPoint point) const;
    // Centres the window on its parent window when it has one (CenterOn), else on the main
    // screen's visible frame, whole on it where it fits (FrameCentredOn).
    void Center();
    // Centres the window on the window it serves (its outer frame), on that window's screen and
    // whole on its visible frame where it fits, and keeps it centred there while that window is
    // placed (SetCentredOn); without one (null, or this window) as Center does.
    void CenterOn(CNSWindow* owner);

    // 0 close, 1 miniaturize, 2 zoom: a view standing for the button (nil for untitled styles).
    CNSView* StandardWindowButton(int button);
    void SetExcludedFromWindowsMenu(bool excluded);
    bool IsExcludedFromWindowsMenu() const { return m_ExcludedFromWindowsMenu; }
    void SetHasShadow(bool hasShadow);
    bool HasShadow() const { return m_HasShadow; }
    id GetDefaultButtonCell() const;
    void SetDefaultButtonCell(id cell);

    // --- drawing ---
    Platform::Quartz::ContextRef GetBackingContext() const { return m_Backing; }
    Platform::Quartz::ContextRef GetDisplayContext() const { return m_Display; }
    // Answers whether anything was drawn.
    bool DisplayIfNeeded();
    // Draws a rectangle of a view (view coordinates) now.
    void DisplayViewRect(CNSView* view, NSRect rect);
    // Displays every window that needs it.
    static bool DisplayAllWindows();
    // How many DisplayAllWindows calls drew something (the driver's idle test).
    static uint64_t GetDrawingDisplayCount();
    // The backing store's pixel at a content point (top-left origin) as 0xAARRGGBB
    // (premultiplied as stored); 0 outside or without a backing store.
    uint32_t GetPixel(int x, int y) const;
    NSSize GetContentSize() const;

    // --- events ---
    void SendEvent(CNSEvent* event);
    // Takes the rest of the current mouse gesture for a view (see the contract above).
    typedef void (*FGestureHandler)(CNSView* view, CNSEvent* event);
    void TrackGesture(CNSView* view, FGestureHandler handler);
    // The tooltip text under a content point (base coordinates), "" when none: the frontmost
    // shown view under the point (by frames, whatever hitTest: answers) with a tooltip
    // rectangle there whose owner answers a text.
    std::string ToolTipAt(NSPoint base);

    // --- the foreign window ---
    bool IsForeign() const { return m_Source != nullptr; }
    Platform::Carbon::IForeignWindowSource* GetForeignSource() const { return m_Source; }

    // --- window list ---
    static CNSWindow* GetKeyWindow();
    static CNSWindow* FindWindowByNumber(int number);
    // Ordered-in windows, front to back.
    static std::vector<CNSWindow*> GetOrderedWindows();
    // Every live window (creation order).
    static std::vector<CNSWindow*> GetAllWindows();
    // The screens' origin moved on the display (another monitor became the main one): every
    // window's frame moves by (dx, dy) as it stands, so that each names the place where it is
    // shown. Nothing is held to a screen, resized or told to the presenter (no window moved on
    // the display); a foreign window's frame is its host's to tell. Non-finite amounts do
    // nothing.
    static void MoveAllFramesWithOrigin(double dx, double dy);
    // The screens changed (monitors, their visible frames): every window whose screen is not
    // the one it was held to takes the size it wants as far as its screen lets it (see the
    // contract). Called by a presenter once the screens and the frames name the display's.
    static void HoldAllToScreens();
    // Where and how large the desktop shows the window (the user or a window manager moved or
    // resized it): the frame follows, held to its screen as any frame, and is displayed. The
    // size it wants stays the one the program asked for, unless the user may resize the window
    // (a resizable style): the user's size is then its own.
    void FollowDesktopFrame(NSRect frame);
    // The content size the window wants (see the contract); a foreign window's own.
    NSSize GetWantedContentSize() const;

    // --- for views ---
    void ContentViewResized(CNSView* view);
    // A view (or an ancestor of first responder / mouse-down view) leaves or hides.
    void ViewLeaving(CNSView* view);

    static CNSObject* Create(Class cls);

protected:
    explicit CNSWindow(Class cls);
    ~CNSWindow() override;

private:
    void MakeBackingStore();
    // asked: the program asks for this frame (its size, when another, becomes the one wanted).
    void ApplyFrame(NSRect frame, bool asked);
    void NotifyPresenter();
    void DrawGroup(CNSView* start, const std::vector<NSRect>& baseRects, bool fillBackground);
    void DrawTree(CNSView* view, const std::vector<NSRect>& baseRects);
    void UpdateTracking(CNSEvent* event, bool move);
    void DispatchMouse(CNSEvent* event);
    void DispatchKey(CNSEvent* event);
    CNSResponder* FirstResponderOrSelf();
    void SetMouseDownView(CNSView* view);
    void RemoveFromOrder();
    static BOOL CanBecomeKeyWindowMethod(id self, SEL selector);

    NSRect m_Frame;
    unsigned long m_StyleMask;
    CNSView* m_ContentView;
    std::string m_Title;
    double m_Alpha;
    int m_Level;
    bool m_Visible;
    bool m_Closed;
    CNSResponder* m_FirstResponder;
    CNSWindow* m_Parent;
    std::vector<CNSWindow*> m_Children;
    bool m_ReleasedWhenClosed;
    Platform::Quartz::ContextRef m_Backing;
    Platform::Quartz::ContextRef m_Display;
    int m_Number;
    id m_DefaultButtonCell;
    bool m_AutorecalculatesKeyViewLoop;
    bool m_ExcludedFromWindowsMenu;
    bool m_HasShadow;
    CNSView* m_Buttons[3];
    Platform::Carbon::IForeignWindowSource* m_Source;
    CNSView* m_MouseDownView;
    bool m_SwallowGesture;
    CNSView* m_GestureView;
    FGestureHandler m_GestureHandler;
    // The window this one is centred on (not retained; cleared when that window goes).
    CNSWindow* m_CentredOn;
    // Set while this window moves along with the window it is centred on.
    bool m_FollowingOwner;
    // The frame size it wants, and the visible frame of the screen it was last held to (empty
    // before the first).
    NSSize m_WantedSize;
    NSRect m_HeldTo;
};

} // namespace Kit
} // namespace Platform
