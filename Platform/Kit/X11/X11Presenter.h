#pragma once
// The X11 presenter: shows the Kit's windows on an X display and feeds the display's input back
// into the Kit, so a person can see and use what the headless Kit draws.
//
// Contract:
// - Start(display) opens the display (null: $DISPLAY; unset or empty counts as not set) and
//   answers false, with GetError telling why, as "no X display (DISPLAY is not set)", "cannot
//   open X display '<d>'" or "X display '<d>' has no 24-bit TrueColor visual". On success the
//   Kit's screens become the monitors that share the root window (RandR 1.5 monitors, the
//   primary one first as the main screen, whose bottom-left corner is the origin of the Kit's
//   screen coordinates; without RandR the root window is one screen), each visible frame its
//   own work area, where pop-ups, dialogs and windows are kept: the monitor less the struts
//   (_NET_WM_STRUT_PARTIAL, else _NET_WM_STRUT, whose range is taken as far as its window
//   reaches along the edge) of the window manager's clients (_NET_CLIENT_LIST) that meet it;
//   only where no client has a strut, what of it lies in the desktop's one work area
//   (_NET_WORKAREA of the current desktop; the whole monitor without one). All are followed
//   as they change (the clients' struts, their list, a panel moved or gone, the work area's
//   properties; the root's ConfigureNotify and RandR's screen change for monitors added,
//   taken away or moved). When another monitor becomes the main one, every window's frame
//   moves with the origin (it stays where it is shown; a host hears where its windows now
//   are through the move handler). Each window on a monitor that changed, or whose work area
//   did, takes the size it wants as far as that monitor lets it (CNSWindow::HoldAllToScreens:
//   a window cut on a smaller monitor is whole again on a larger one). When a monitor is taken
//   away (gone, or no longer where it was), a managed window it showed part of that is left
//   with less than half of it on the monitors still there, taken together, is moved onto the
//   nearest one, within its work area, and again when the window manager leaves it so in the
//   2 s after the change; a monitor added or made primary moves no window, and no other window
//   is ever moved back onto the monitors (the user may keep one mostly off them).
//   A window manager that answers
//   _NET_REQUEST_FRAME_EXTENTS is asked, once, what frame it puts around a window
//   (CNSScreen::SetWindowDecoration; a window asked for larger than its monitor is then held
//   so that its frame fits too); the presenter hooks into the Kit
//   (window changes, displayed rectangles, cursors), reads the X connection through a
//   file-descriptor source of the UI thread's run loop in the common modes (events Xlib read
//   into its own queue while talking to the server count as input: the loop does not sleep on
//   them), and turns the modal
//   loop watchdog off (a person is at the screen). Stop undoes all of it; the destructor stops.
//   A connection lost while running (the server ended, the client killed) does not end the
//   process as Xlib would. From the Xlib call that meets the loss on, no call reaches Xlib
//   (X11Connection.h: drawing, windows ordered in or out, dialogs being built, the clipboard,
//   cursors and tooltips get each call's failure at once); at the next turn of the run loop
//   the presenter stops showing and reading (the Kit runs on without a display; Stop lets go
//   of the dead connection) and calls the lost handler.
// - Each ordered-in Kit window with a backing store has an X window of its content size at the
//   matching place (the Kit's screen flipped: y downwards from the root's top). It is managed
//   (WM_NAME: its title, or the foreign parent window's title; WM_DELETE_WINDOW) unless it is a
//   pop-up: a menu, a tooltip or a borderless box at their level (pop-up menu level or above:
//   override-redirect, so no frame and exactly where the Kit put it); a window that becomes a
//   pop-up or stops being one gets a new X window of its kind. Each names its process, as
//   desktop programs do: WM_CLIENT_MACHINE (the host name) and _NET_WM_PID. A managed window
//   also carries _NET_WM_NAME (UTF-8), WM_CLASS, size hints (a window that is not resizable
//   keeps its content size; a resizable one at least 120 x 60 of it; set before the window is
//   moved or sized, so the window manager lets it follow its content both ways) and, for a
//   dialog (a
//   titled window), WM_TRANSIENT_FOR its parent or else the window in front of it when it
//   first shows. Displayed rectangles are copied with XPutImage; Expose copies again; when a
//   window is ordered out, goes or moves, what it uncovered of the other windows is copied
//   from their backing stores at once. The Kit window follows its X window: ConfigureNotify
//   (real or the window manager's synthetic one), ReparentNotify and MapNotify read where the
//   window's content is on the root (under a reparenting window manager, through its frame) and
//   its size, as the server has them then, so a window the user or the manager moved is where
//   the Kit places its menus, tooltips and dialogs; another size resizes the Kit window keeping
//   its top-left corner. A window is followed only once it is viewable (a frame not yet placed
//   and shown is no place: its place is read when it shows, the first Expose at the latest),
//   and only on events the server sent after the presenter's last request to move or size it
//   (an earlier one tells of the window before the request). A window that may not be resized,
//   shown smaller than it wants where its monitor holds more (a window manager that cut it for a
//   layout it held a moment before), asks for its size again, once for each such cut: a window
//   cut to a monitor is whole again wherever it stands on one large enough. The presenter
//   moves a shown X window only when the Kit moves it, asking with static gravity (the place
//   is the content's, whatever frame surrounds it). WM_DELETE_WINDOW sends performClose:, or
//   for a child of a foreign window (not running modal) calls the close handler.
// - Input goes through the driver (synthetic events are accepted): buttons 1/2/3 → left, other,
//   right (click count: the same button within 500 ms and 4 pixels counts on, unless a window
//   came up in between), 4/5 → deltaY
//   +1/−1, 6/7 → deltaX +1/−1; keys by XLookupString (Return "\r", BackSpace 0x7F, Delete
//   0xF728, arrows 0xF700–0xF703, Prior/Next 0xF72C/0xF72D, Home/End 0xF729/0xF72B, F1… 0xF704…);
//   modifier keys → flagsChanged: (Mod1 Option, Mod4 Command, Control, Shift). Control alone
//   with a, x, c or v (the editing shortcuts of a Linux keyboard) comes as Command with that
//   letter (select all, cut, copy, paste); other Control keys keep Control. A key held is
//   pressed once and let go once, its repeats coming as more presses: the server is asked for
//   detectable auto-repeat (XkbSetDetectableAutoRepeat), and where it repeats with a release
//   and a press, a release followed at once by the press of the same key at the same time is
//   no release. The keyboard going to a window of another client (FocusOut; a window of the
//   process coming up ends what is held through its modal session instead, NSApplication.h),
//   or taken by another client's grab,
//   and the pointer grabbed by another client during a drag, are the focus lost
//   (CKitDriver::FocusLost: every key and button held is let go; the presenter's own grabs,
//   below, are no loss). The window manager
//   gives the keyboard to no pop-up, so while a shown pop-up is the Kit's key window (a type-in
//   box) the keys go to it, whichever X window they reach. While the window of a tracked menu
//   shows (CNSMenu::GetTrackingWindow), the presenter grabs the pointer and the keyboard for it,
//   as every desktop's pop-up menu does (a menu is shown over other programs' windows too, the
//   host's in which an editor is embedded): the process's own windows get their input as
//   before, a click anywhere else (another program's window, the desktop) reaches the menu's
//   window beside it and dismisses the menu without reaching that program (its release is
//   dropped, also where it comes to a window of the process later), and the keys reach the
//   menu wherever the keyboard's focus is (Escape closes it). The grabs go when the menu's
//   window does (a grab another client holds is left alone: the menu then shows without).
//   Cursors become
//   X cursors. The pointer leaving a window is a mouse-exited event there (unless a button is
//   held). A tooltip shows below the pointer (above it where the screen has no room, shifted
//   sideways onto the screen: CNSScreen::PlacePopup) after the pointer rests 1 s over a
//   tooltip rectangle of a window
//   that takes input (no dialog or menu keeps it from it) while no menu is open; it goes, and
//   one still waiting never shows, when the pointer moves or leaves the window, on a click or
//   a key, and when another window (a menu, a dialog, a panel) comes up.
// - While it runs, the Kit's pasteboard is the desktop's CLIPBOARD (X11Clipboard.h): a copy in
//   the Kit can be pasted in other programs, and a paste in the Kit takes what they copied.
//
// Threads: the UI thread's (Start, Stop and every hook).
#include "Platform/Kit/KitDriver.h"
#include "Platform/Kit/KitPresenter.h"
#include "Platform/Kit/NSWindow.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Platform
{
namespace Kit
{

class CX11Presenter : public IKitPresenter
{
public:
    CX11Presenter();
    ~CX11Presenter() override;
    CX11Presenter(const CX11Presenter&) = delete;
    CX11Presenter& operator=(const CX11Presenter&) = delete;

    bool Start(const char* display);
    void Stop();
    bool IsRunning() const { return m_Display != nullptr; }
    const std::string& GetError() const { return m_Error; }
    // Open and save panels ask the desktop's own file chooser (DesktopFileChooser.h) when one
    // is installed, else the Kit's own panel shows; off at first (tests never run one). The
    // chooser is attached to the key window, else to the frontmost managed window, so that it
    // stays above the window that waits for it: it is told so, and a window of its process
    // that the window manager lists (_NET_CLIENT_LIST, _NET_WM_PID) without an owner of its
    // own is made transient for that window.
    void SetUseDesktopChooser(bool use);
    // Called for WM_DELETE_WINDOW on a child window of a foreign window.
    void SetCloseHandler(std::function<void(CNSWindow*)> handler) { m_CloseHandler = handler; }
    // Called once the connection to the display was lost (the server ended, the client was
    // killed), from the run loop: the presenter no longer shows or reads anything (the Kit
    // runs on without the display) and the process goes on; Stop lets go of the connection.
    void SetLostHandler(std::function<void()> handler) { m_LostHandler = handler; }
    // Called when the user or the window manager moved a child window of a foreign window,
    // with its content's new top-left corner as hosts count (from the main screen's top-left
    // corner, y downwards: the root's own with a monitor there), after the Kit window
    // followed: the host moves its own window record along.
    void SetMoveHandler(std::function<void(CNSWindow*, int left, int top)> handler)
    {
        m_MoveHandler = handler;
    }

    // A rectangle on the root window (y downwards from its top-left corner).
    struct SRootRect
    {
        long Left = 0, Top = 0, Width = 0, Height = 0;
    };
    // How much of a rectangle the monitors show, taken together (a part two monitors show
    // counts once).
    static long AreaOnMonitors(const SRootRect& r, const std::vector<SRootRect>& monitors);
    // Whether less than half of a window lies on the monitors, taken together.
    static bool IsMostlyOffMonitors(const SRootRect& window,
                                    const std::vector<SRootRect>& monitors);
    // Whether a monitor that showed part of a window is gone once the monitors changed from
    // before to after (taken away, or no longer where it was).
    static bool LayOnMonitorTakenAway(const SRootRect& window, const std::vector<SRootRect>& before,
                                      const std::vector<SRootRect>& after);
    // Whether a window is to be brought back onto the monitors after they changed: a monitor
    // that showed part of it went away, and it is left mostly off the monitors still there.
    static bool IsLeftOffMonitors(const SRootRect& window, const std::vector<SRootRect>& before,
                                  const std::vector<SRootRect>& after);

    // The X window that shows a Kit window (0 when none).
    unsigned long GetXWindow(CNSWindow* window) const;
    // Reads and handles every X event that has arrived.
    void ProcessEvents();
    // Writes what the screen shows where a Kit window is as a PNG picture; false when the
    // window is not shown or the file cannot be written.
    bool CaptureScreen(CNSWindow* window, const char* path);
    // Whether Xlib holds events it read already (they no longer make the connection readable).
    bool HasQueuedEvents() const;
    // Sends buffered requests and waits for the server to process them.
    void Sync();

    void OnWindowChanged(CNSWindow* window) override;
    void OnWindowDestroyed(CNSWindow* window) override;
    void OnWindowDisplayed(CNSWindow* window, const std::vector<NSRect>& rects) override;
    void OnCursorChanged(CNSCursor* cursor) override;

private:
    struct SStrut;
    struct SWindow;
    struct SImpl;
    static SRootRect RootRectOfWindow(const SWindow& window);
    void Forget(CNSWindow* window);
    // Stops showing and reading: no Kit hook, pasteboard or run-loop source is the presenter's
    // any more (Stop, and a lost connection, which keeps it until Stop).
    void Detach();
    // Asks the window manager what frame it puts around a window (SetWindowDecoration).
    void ReadWindowDecoration();
    // A rectangle on the root (y downwards) in the Kit's screen coordinates.
    NSRect KitRectOfRoot(double left, double top, double width, double height) const;
    // Makes the Kit window follow its X window to where the server shows it now, once it is
    // viewable (its frame placed and mapped; until then its place is read when it shows), on an
    // event the server sent after the presenter's last request to move or size it (serial).
    void FollowShown(CNSWindow* window, unsigned long serial);
    // Makes the Kit window follow its X window to a root position and content size.
    void Follow(CNSWindow* window, int left, int top, int width, int height);
    // A window that may not be resized, shown smaller than it wants, takes its whole size
    // again as far as its monitor lets it (once for each cut the desktop makes).
    void AskWhole(CNSWindow* window);
    void CopyToX(CNSWindow* window, int x, int y, int width, int height);
    // Copies the backing stores of the mapped windows under a root rectangle a window left.
    void RepaintUncovered(int left, int top, int width, int height);
    void HandleEvent(void* xevent);
    // Whether a key release is one of the server's repeats of a held key (the press of the
    // same key at the same time follows it at once): such a key is still held.
    bool IsRepeatRelease(const void* xevent);
    CNSWindow* FindKitWindow(unsigned long xwindow) const;
    // The child of the root an X window lies in (a window manager's frame, a host's top-level
    // window), 0 when it is none (the root, PointerRoot, a window gone).
    unsigned long TopLevelOf(unsigned long xwindow) const;
    // The X window of the frontmost shown Kit window that the window manager manages (not a
    // menu or a tooltip), other than except; 0 when there is none.
    unsigned long FrontManagedXWindow(CNSWindow* except) const;
    // While a desktop chooser runs (pid not 0): its windows are made transient for the owner
    // as the window manager lists them, for a chooser that does not honour its attach option.
    void WatchChooser(int pid, unsigned long owner);
    void AttachChooser();
    // Sets the Kit's screens to the monitors (RandR; the root window without them), the
    // primary one first, each visible frame to its own work area: the monitor less the struts
    // of the panels on it, or, where no client has a strut, what of it lies in the desktop's
    // work area (_NET_WORKAREA of the current desktop; the whole monitor without one). When
    // the main monitor moves, every window's frame moves with the origin; when the monitors
    // change, every window is held to its monitor (CNSWindow::HoldAllToScreens), and the
    // windows of a monitor taken away that are left mostly off the others are brought back
    // (KeepOnMonitors).
    void ReadScreen();
    // The struts of the window manager's clients (_NET_CLIENT_LIST) as strips of the root;
    // false when no client has one (or the manager lists no clients).
    bool ReadStruts(std::vector<SStrut>* struts);
    // Tells the move handler where a child window of a foreign window is (host coordinates).
    void TellHost(CNSWindow* window);
    // Moves a managed window less than half of which lies on the monitors, taken together,
    // onto the nearest one.
    void KeepOnMonitors(CNSWindow* window);
    // Grabs the pointer and the keyboard for a tracked menu's window as it shows, and lets
    // them go as it goes.
    void GrabForMenu(CNSWindow* window);
    void ReleaseMenuGrab();
    // Whether a crossing or focus event's mode and serial tell of the presenter's own grab
    // (no other client can grab while it holds one).
    bool IsOwnGrabEvent(int mode, unsigned long serial);
    void ArmToolTipTimer();
    void ShowToolTip();
    void HideToolTip();
    // Hides the tooltip and drops the one waiting to show.
    void CancelToolTip();

    void* m_Display;
    std::string m_Error;
    std::function<void(CNSWindow*)> m_CloseHandler;
    std::function<void()> m_LostHandler;
    std::function<void(CNSWindow*, int, int)> m_MoveHandler;
    SImpl* m_Impl;
    CKitDriver m_Driver;
};

} // namespace Kit
} // namespace Platform
