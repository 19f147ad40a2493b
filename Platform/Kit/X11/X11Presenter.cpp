#include "Platform/Kit/X11/X11Presenter.h"

#include "Platform/Kit/KitFilePanel.h"
#include "Platform/Kit/X11/DesktopFileChooser.h"
#include "Platform/Kit/X11/X11Clipboard.h"
#include "Platform/Kit/X11/X11Connection.h"

#include "Platform/Kit/NSApplication.h"
#include "Platform/Kit/NSCursor.h"
#include "Platform/Kit/NSEvent.h"
#include "Platform/Kit/NSGraphicsContext.h"
#include "Platform/Kit/NSMenu.h"
#include "Platform/Kit/NSRunLoop.h"
#include "Platform/Kit/NSScreen.h"
#include "Platform/Kit/NSView.h"
#include "Platform/Quartz/QuartzImage.h"
#include "Platform/Quartz/QuartzLine.h"
#include "Platform/Quartz/QuartzPNG.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/extensions/Xrandr.h>
#include <X11/keysym.h>

#include <limits.h>
#include <poll.h>
#include <unistd.h>

#include <cctype>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

namespace Platform
{
namespace Kit
{
namespace
{

namespace Q = Platform::Quartz;

int IgnoreXErrors(Display* display, XErrorEvent* error)
{
    // Windows may go away on either side at any time (BadWindow and the like): nothing to do.
    // Another connection of the process (a host's own, in whose window an editor is embedded)
    // keeps the handler it had.
    if (!CX11Connection::IsConnection(display))
        return CX11Connection::PassError(display, error);
    return 0;
}

void AppendUTF8(std::string& out, unsigned code)
{
    if (code < 0x80)
        out += static_cast<char>(code);
    else if (code < 0x800)
    {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// The platform's character for keys that have no text of their own (0: none).
unsigned FunctionKeyCharacter(KeySym sym)
{
    switch (sym)
    {
    case XK_Return:
    case XK_KP_Enter:
        return '\r';
    case XK_BackSpace:
        return 0x7F;
    case XK_Delete:
    case XK_KP_Delete:
        return kNSDeleteFunctionKey;
    case XK_Up:
    case XK_KP_Up:
        return kNSUpArrowFunctionKey;
    case XK_Down:
    case XK_KP_Down:
        return kNSDownArrowFunctionKey;
    case XK_Left:
    case XK_KP_Left:
        return kNSLeftArrowFunctionKey;
    case XK_Right:
    case XK_KP_Right:
        return kNSRightArrowFunctionKey;
    case XK_Prior:
    case XK_KP_Prior:
        return kNSPageUpFunctionKey;
    case XK_Next:
    case XK_KP_Next:
        return kNSPageDownFunctionKey;
    case XK_Home:
    case XK_KP_Home:
        return kNSHomeFunctionKey;
    case XK_End:
    case XK_KP_End:
        return kNSEndFunctionKey;
    default:
        break;
    }
    if (sym >= XK_F1 && sym <= XK_F35)
        return kNSF1FunctionKey + static_cast<unsigned>(sym - XK_F1);
    return 0;
}

// The modifier bit a modifier key stands for (0: not a modifier key).
unsigned long ModifierKeyFlag(KeySym sym)
{
    switch (sym)
    {
    case XK_Shift_L:
    case XK_Shift_R:
        return kNSShiftKeyMask;
    case XK_Control_L:
    case XK_Control_R:
        return kNSControlKeyMask;
    case XK_Alt_L:
    case XK_Alt_R:
    case XK_Meta_L:
    case XK_Meta_R:
        return kNSAlternateKeyMask;
    case XK_Super_L:
    case XK_Super_R:
        return kNSCommandKeyMask;
    default:
        return 0;
    }
}

// The letter of an editing shortcut: Control alone (no Shift, Option or Command) with a, x, c
// or v (select all, cut, copy, paste; Caps Lock does not count); 0 for any other key.
char EditingShortcut(unsigned long flags, const std::string& ignoring)
{
    const unsigned long held =
        kNSShiftKeyMask | kNSControlKeyMask | kNSAlternateKeyMask | kNSCommandKeyMask;
    if ((flags & held) != kNSControlKeyMask || ignoring.size() != 1)
        return 0;
    const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(ignoring[0])));
    return letter == 'a' || letter == 'x' || letter == 'c' || letter == 'v' ? letter : 0;
}

unsigned long FlagsOfState(unsigned state)
{
    unsigned long flags = 0;
    if (state & ShiftMask)
        flags |= kNSShiftKeyMask;
    if (state & ControlMask)
        flags |= kNSControlKeyMask;
    if (state & Mod1Mask)
        flags |= kNSAlternateKeyMask;
    if (state & Mod4Mask)
        flags |= kNSCommandKeyMask;
    return flags;
}

unsigned CursorFontShape(ECursorKind kind)
{
    switch (kind)
    {
    case kCursorPointingHand:
        return XC_hand2;
    case kCursorCrosshair:
        return XC_crosshair;
    case kCursorResizeUp:
        return XC_top_side;
    case kCursorResizeLeftRight:
        return XC_sb_h_double_arrow;
    case kCursorResizeUpDown:
        return XC_sb_v_double_arrow;
    case kCursorOperationNotAllowed:
        return XC_X_cursor;
    case kCursorIBeam:
        return XC_xterm;
    case kCursorOpenHand:
        return XC_fleur;
    default:
        return XC_left_ptr;
    }
}

// The tooltip window's view: the text on a pale background with a border.
struct SToolTipText
{
    std::string Text;
};
std::map<id, SToolTipText>& ToolTipTexts()
{
    static std::map<id, SToolTipText> s_Texts;
    return s_Texts;
}

void DrawToolTip(id self, SEL, NSRect)
{
    CNSView* view = static_cast<CNSView*>(AsKitObject(self));
    CNSGraphicsContext* context = CNSGraphicsContext::CurrentContext();
    if (!view || !context)
        return;
    Q::ContextRef port = context->GetGraphicsPort();
    const NSRect bounds = view->GetBounds();
    Q::ContextSetRGBFillColor(port, 1, 1, 0.88, 1);
    Q::ContextFillRect(port, Q::RectMake(0, 0, bounds.size.width, bounds.size.height));
    Q::ContextSetRGBStrokeColor(port, 0.5, 0.5, 0.5, 1);
    Q::ContextBeginPath(port);
    Q::ContextMoveToPoint(port, 0.5, 0.5);
    Q::ContextAddLineToPoint(port, bounds.size.width - 0.5, 0.5);
    Q::ContextAddLineToPoint(port, bounds.size.width - 0.5, bounds.size.height - 0.5);
    Q::ContextAddLineToPoint(port, 0.5, bounds.size.height - 0.5);
    Q::ContextAddLineToPoint(port, 0.5, 0.5);
    Q::ContextStrokePath(port);
    Q::StringRef string =
        Q::StringCreateWithCString(ToolTipTexts()[self].Text.c_str(), Q::kStringEncodingUTF8);
    Q::AttributedStringRef attributed = Q::AttributedStringCreate(string, nullptr);
    Q::LineRef line = Q::LineCreateWithAttributedString(attributed);
    Q::ContextSetTextPosition(port, 4, 5);
    Q::LineDraw(line, port);
    Q::Release(line);
    Q::Release(attributed);
    Q::Release(string);
}

void ToolTipDealloc(id self, SEL selector)
{
    ToolTipTexts().erase(self);
    SendSuperVoid(CNSView::GetNSViewClass(), self, selector);
}

Class ToolTipViewClass()
{
    static Class s_Class = nullptr;
    if (!s_Class)
    {
        s_Class = LookUpClass("KitX11ToolTipView");
        if (!s_Class)
        {
            s_Class = AllocateClassPair(CNSView::GetNSViewClass(), "KitX11ToolTipView");
            AddMethod(s_Class, RegisterSelector("drawRect:"), &DrawToolTip);
            AddMethod(s_Class, RegisterSelector("dealloc"), &ToolTipDealloc);
            RegisterClassPair(s_Class);
        }
    }
    return s_Class;
}

double TextWidth(const std::string& text)
{
    Q::StringRef string = Q::StringCreateWithCString(text.c_str(), Q::kStringEncodingUTF8);
    Q::AttributedStringRef attributed = Q::AttributedStringCreate(string, nullptr);
    Q::LineRef line = Q::LineCreateWithAttributedString(attributed);
    const double width = Q::LineGetTypographicBounds(line, nullptr, nullptr, nullptr);
    Q::Release(line);
    Q::Release(attributed);
    Q::Release(string);
    return width;
}

} // namespace

// A strip a panel keeps for itself along an edge of the root (0 left, 1 right, 2 top, 3
// bottom).
struct CX11Presenter::SStrut
{
    int Edge = 0;
    SRootRect Area;
};

struct CX11Presenter::SWindow
{
    Window XWindow = 0;
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    bool Mapped = false;
    bool OverrideRedirect = false;
    // Its place was not followed while it was not yet shown (put into a frame the window manager
    // had not placed or mapped yet): it is read once the window shows.
    bool PlacePending = false;
    // The Kit asked for its whole size again after the desktop showed it cut on a monitor that
    // holds more; cleared once it is shown as the Kit asks (see Follow).
    bool AskedWhole = false;
    // The serial of the presenter's last request to move or size it: what an event from before
    // it says is the window as it was before the request (see FollowShown).
    unsigned long AskedSerial = 0;
    // The foreign X window it is embedded in (0: a window of its own on the root).
    Window Embedder = 0;
};

CX11Presenter::SRootRect CX11Presenter::RootRectOfWindow(const SWindow& window)
{
    return SRootRect{window.Left, window.Top, window.Width, window.Height};
}

struct CX11Presenter::SImpl
{
    // Every Xlib call goes through it: none reaches a lost connection.
    CX11Connection X;
    int XScreen = 0;
    Visual* XVisual = nullptr;
    Colormap XColormap = 0;
    GC Gc = nullptr;
    Atom WMDelete = 0;
    Atom WMProtocols = 0;
    Atom NetWMName = 0;
    Atom UTF8String = 0;
    Atom NetWMWindowType = 0;
    Atom NetWMWindowTypeDialog = 0;
    Atom NetClientList = 0;
    Atom NetWorkArea = 0;
    Atom NetCurrentDesktop = 0;
    Atom NetWMPid = 0;
    // The host name the process runs on (WM_CLIENT_MACHINE; empty: unknown, and no
    // _NET_WM_PID is set either, as it means nothing without it).
    std::string HostName;
    // The desktop's clipboard, the Kit's pasteboard while the presenter runs.
    CX11Clipboard* Clipboard = nullptr;
    Atom NetFrameExtents = 0;
    Atom NetWMStrut = 0;
    Atom NetWMStrutPartial = 0;
    // RandR: its first event number (-1: none), and whether it lists monitors (1.5 on).
    int RREventBase = -1;
    bool RRMonitors = false;
    // Where the Kit's screen coordinates start on the root: the main monitor's left edge and
    // its bottom edge (y downwards from the root's top); and its top edge, where a host's
    // coordinates start.
    int OriginLeft = 0;
    int OriginBottom = 0;
    int OriginTop = 0;
    // Whether the screens were read since Start (an origin before that is no display's).
    bool ScreensRead = false;
    // The monitors as last read (root rectangles), and the clients whose struts cut them (a
    // move of theirs re-reads the work areas).
    std::vector<SRootRect> Monitors;
    std::vector<Window> StrutWindows;
    // Until when the windows a monitor taken away left mostly off the others are brought back
    // onto the monitors when the window manager leaves them mostly off them again (its answer
    // to the change), and those windows.
    double KeepOnMonitorsUntil = 0;
    std::vector<CNSWindow*> KeptOnMonitors;
    int SourceId = 0;
    double SavedWatchdog = 2.0;
    // The desktop chooser running (its process) and the window it belongs to.
    int ChooserPid = 0;
    Window ChooserOwner = 0;
    std::map<CNSWindow*, SWindow> Windows;
    std::map<unsigned, Cursor> Cursors;
    Cursor Current = 0;
    // Click counting.
    int LastButton = -1;
    Time LastTime = 0;
    int LastX = 0, LastY = 0;
    long Clicks = 0;
    unsigned HeldButtons = 0;
    // The keyboard went to the host window holding an embedded window while a button was
    // held there (the window manager's click to focus): the drag goes on, and what else was
    // held ends with its release.
    bool FocusLeftDuringPress = false;
    // The tracked menu's window the pointer and the keyboard are grabbed for (null: none), and
    // the serials from which and until which the presenter held its grabs (until 0: held now):
    // a crossing or focus event of mode NotifyGrab sent in between tells of its own grab.
    CNSWindow* GrabWindow = nullptr;
    std::vector<std::pair<unsigned long, unsigned long>> GrabSerials;
    // The buttons pressed beside every window of the process through the grab: their
    // releases are dropped, also where they come to a window of the process once it has gone.
    unsigned SwallowedButtons = 0;
    // Tooltips.
    CFRunLoopTimerRef ToolTipTimer = nullptr;
    CNSWindow* HoverWindow = nullptr;
    int PointerX = 0, PointerY = 0;
    CNSWindow* ToolTipWindow = nullptr;
    // Set while the presenter orders its own tooltip window in.
    bool ShowingToolTip = false;
    bool InHook = false;
};

CX11Presenter::CX11Presenter() : m_Display(nullptr), m_Impl(new SImpl) {}

CX11Presenter::~CX11Presenter()
{
    Stop();
    delete m_Impl;
}

bool CX11Presenter::Start(const char* display)
{
    Stop();
    m_Error.clear();
    std::string name = display ? display : "";
    if (!display)
    {
        const char* env = std::getenv("DISPLAY");
        name = env ? env : "";
        if (name.empty())
        {
            m_Error = "no X display (DISPLAY is not set)";
            return false;
        }
    }
    CX11Connection& x = m_Impl->X;
    if (!x.Open(name.c_str()))
    {
        m_Error = "cannot open X display '" + name + "'";
        return false;
    }
    XVisualInfo info = {};
    const int screen = DefaultScreen(x.Get());
    // Lost while it was being opened, the display is started as one lost at its first call: the
    // presenter starts, and serves the loss from the run loop as it would any later.
    if (!x.IsLost() &&
        (!x.Call(XMatchVisualInfo, screen, 24, TrueColor, &info) || info.red_mask != 0xFF0000 ||
         info.green_mask != 0xFF00 || info.blue_mask != 0xFF))
    {
        m_Error = "X display '" + name + "' has no 24-bit TrueColor visual";
        x.Close();
        return false;
    }
    CX11Connection::SetErrorHandler(&IgnoreXErrors);
    // A lost connection does not end the process, as Xlib would: the connection notes the loss
    // inside whichever Xlib call met it, the opening's own included (no later call reaches
    // Xlib), and the presenter serves it from the run loop, outside Xlib.
    m_Display = x.Get();
    m_Impl->XScreen = screen;
    m_Impl->XVisual = info.visual;
    const Window root = RootWindow(x.Get(), screen);
    m_Impl->XColormap = x.Call(XCreateColormap, root, info.visual, AllocNone);
    m_Impl->WMDelete = x.Call(XInternAtom, "WM_DELETE_WINDOW", False);
    m_Impl->WMProtocols = x.Call(XInternAtom, "WM_PROTOCOLS", False);
    m_Impl->NetWMName = x.Call(XInternAtom, "_NET_WM_NAME", False);
    m_Impl->UTF8String = x.Call(XInternAtom, "UTF8_STRING", False);
    m_Impl->NetWMWindowType = x.Call(XInternAtom, "_NET_WM_WINDOW_TYPE", False);
    m_Impl->NetWMWindowTypeDialog = x.Call(XInternAtom, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    m_Impl->NetClientList = x.Call(XInternAtom, "_NET_CLIENT_LIST", False);
    m_Impl->NetWorkArea = x.Call(XInternAtom, "_NET_WORKAREA", False);
    m_Impl->NetCurrentDesktop = x.Call(XInternAtom, "_NET_CURRENT_DESKTOP", False);
    m_Impl->NetWMPid = x.Call(XInternAtom, "_NET_WM_PID", False);
    char host[HOST_NAME_MAX + 1] = {};
    m_Impl->HostName = gethostname(host, sizeof(host) - 1) == 0 ? host : "";
    m_Impl->NetFrameExtents = x.Call(XInternAtom, "_NET_FRAME_EXTENTS", False);
    m_Impl->NetWMStrut = x.Call(XInternAtom, "_NET_WM_STRUT", False);
    m_Impl->NetWMStrutPartial = x.Call(XInternAtom, "_NET_WM_STRUT_PARTIAL", False);
    m_Impl->ScreensRead = false;
    m_Impl->GrabWindow = nullptr;
    m_Impl->GrabSerials.clear();
    m_Impl->SwallowedButtons = 0;
    m_Impl->FocusLeftDuringPress = false;
    m_Impl->Monitors.clear();
    m_Impl->StrutWindows.clear();
    m_Impl->KeepOnMonitorsUntil = 0;
    m_Impl->KeptOnMonitors.clear();
    int rrErrorBase = 0, rrMajor = 0, rrMinor = 0;
    m_Impl->RREventBase = -1;
    m_Impl->RRMonitors = false;
    if (x.Call(XRRQueryExtension, &m_Impl->RREventBase, &rrErrorBase) &&
        x.Call(XRRQueryVersion, &rrMajor, &rrMinor))
        m_Impl->RRMonitors = rrMajor > 1 || (rrMajor == 1 && rrMinor >= 5);
    else
        m_Impl->RREventBase = -1;

    // The root's properties tell the desktop's work area and the window manager's clients;
    // its size and its monitors change with a ConfigureNotify (monitors set anew included) and
    // RandR's screen change.
    x.Call(XSelectInput, root, PropertyChangeMask | StructureNotifyMask);
    if (m_Impl->RREventBase >= 0)
        x.Call(XRRSelectInput, root, RRScreenChangeNotifyMask);
    ReadScreen();
    ReadWindowDecoration();
    // A held key is one gesture, as a drag is: the server is asked to repeat it with presses
    // alone. One that cannot goes on sending a release and a press for each repeat, which
    // IsRepeatRelease takes as one.
    Bool detectable = False;
    x.Call(XkbSetDetectableAutoRepeat, True, &detectable);
    m_Impl->SavedWatchdog = NSApp()->GetModalWatchdogSeconds();
    NSApp()->SetModalWatchdogSeconds(0);
    m_Impl->SourceId = CNSRunLoop::GetCurrent()->AddFdSource(
        ConnectionNumber(x.Get()), POLLIN,
        [](int, short, void* info) { static_cast<CX11Presenter*>(info)->ProcessEvents(); }, this,
        kCFRunLoopCommonModes,
        // Xlib reads events into its own queue whenever it talks to the server (a flush, a
        // sync, a large image); those never make the connection poll readable again, so the
        // run loop asks before it sleeps and serves them at once.
        [](void* info) { return static_cast<CX11Presenter*>(info)->HasQueuedEvents(); });
    SetPresenter(this);
    m_Impl->Clipboard = new CX11Clipboard(&x);
    Scripts::SetPasteboardBackend(m_Impl->Clipboard);
    for (CNSWindow* window : CNSWindow::GetAllWindows())
        OnWindowChanged(window);
    for (CNSWindow* window : CNSWindow::GetAllWindows())
    {
        if (window->GetBackingContext())
        {
            const NSSize size = window->GetContentSize();
            CopyToX(window, 0, 0, static_cast<int>(size.width), static_cast<int>(size.height));
        }
    }
    x.Call(XFlush);
    return true;
}

void CX11Presenter::SetUseDesktopChooser(bool use)
{
    if (!use)
    {
        FilePanel::SetDesktopChooser(nullptr);
        return;
    }
    // The chooser belongs to the window it was asked from (the key window, else the one in
    // front), as the Kit's own dialogs do.
    FilePanel::SetDesktopChooser(
        [this](const FilePanel::SRequest& request, bool* ok, std::string* path)
        {
            unsigned long owner = 0;
            auto key = m_Impl->Windows.find(CNSWindow::GetKeyWindow());
            if (key != m_Impl->Windows.end() && key->second.Mapped && !key->second.OverrideRedirect)
                owner = key->second.XWindow;
            if (!owner)
                owner = FrontManagedXWindow(nullptr);
            const bool ran =
                DesktopFileChooser::Run(DesktopFileChooser::Find(), request, owner, ok, path,
                                        [this, owner](int pid) { WatchChooser(pid, owner); });
            WatchChooser(0, 0);
            return ran;
        });
}

void CX11Presenter::WatchChooser(int pid, unsigned long owner)
{
    if (!m_Impl->X.IsOpen())
        return;
    m_Impl->ChooserPid = owner ? pid : 0;
    m_Impl->ChooserOwner = owner;
    // The window manager's list of its clients changes on the root window (whose properties
    // the presenter follows from the start).
    AttachChooser();
    m_Impl->X.Call(XFlush);
}

namespace
{

// The 32-bit items of a window's property of a type, as Xlib hands them (longs); false, and
// nothing, when the window has none of that form.
bool ReadLongs(CX11Connection& x, Window window, Atom property, Atom type, long length,
               std::vector<long>* values)
{
    Atom actual = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    values->clear();
    const bool read = x.CallOr(BadImplementation, XGetWindowProperty, window, property, 0, length,
                               False, type, &actual, &format, &count, &after, &data) == Success &&
                      data && format == 32 && actual == type;
    if (read)
        values->assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + count);
    if (data)
        XFree(data);
    return read;
}

} // namespace

bool CX11Presenter::ReadStruts(std::vector<SStrut>* struts)
{
    // The struts of the window manager's clients (a desktop's panels): each reserves a strip
    // along one edge of the root, over a range of that edge. Partial struts name the range; a
    // plain one (from before they existed) stands for the whole edge, taken here as far as its
    // dock window reaches along it, so that a panel on one monitor does not cut the monitors
    // beside it.
    CX11Connection& x = m_Impl->X;
    const Window root = RootWindow(x.Get(), m_Impl->XScreen);
    const long width = DisplayWidth(x.Get(), m_Impl->XScreen);
    const long height = DisplayHeight(x.Get(), m_Impl->XScreen);
    struts->clear();
    m_Impl->StrutWindows.clear();
    std::vector<long> clients;
    if (!ReadLongs(x, root, m_Impl->NetClientList, XA_WINDOW, 65536, &clients))
        return false;
    bool any = false;
    for (const long item : clients)
    {
        const Window client = static_cast<Window>(item);
        // The Kit's own windows keep the events they ask for; they have no struts.
        if (FindKitWindow(client))
            continue;
        // A strut set, changed or taken away later, and a panel that moves, are heard of.
        x.Call(XSelectInput, client, PropertyChangeMask | StructureNotifyMask);
        std::vector<long> v;
        const bool partial =
            ReadLongs(x, client, m_Impl->NetWMStrutPartial, XA_CARDINAL, 12, &v) && v.size() == 12;
        if (!partial &&
            !(ReadLongs(x, client, m_Impl->NetWMStrut, XA_CARDINAL, 4, &v) && v.size() == 4))
            continue;
        any = true;
        m_Impl->StrutWindows.push_back(client);
        // Where the dock window lies, for a plain strut's range (the whole root when unknown).
        long windowLeft = 0, windowTop = 0, windowWidth = width, windowHeight = height;
        if (!partial)
        {
            XWindowAttributes attributes;
            Window child = 0;
            int left = 0, top = 0;
            if (x.Call(XGetWindowAttributes, client, &attributes) &&
                x.Call(XTranslateCoordinates, client, root, 0, 0, &left, &top, &child))
            {
                windowLeft = left;
                windowTop = top;
                windowWidth = attributes.width;
                windowHeight = attributes.height;
            }
        }
        for (int edge = 0; edge < 4; ++edge)
        {
            // Left, right, top, bottom; the first two run along y, the others along x.
            const bool vertical = edge < 2;
            const long across = vertical ? width : height;
            const long along = vertical ? height : width;
            const long size = std::max(0L, std::min(v[static_cast<size_t>(edge)], across));
            if (size == 0)
                continue;
            long start = 0, end = along - 1;
            if (partial)
            {
                start = v[4 + 2 * static_cast<size_t>(edge)];
                end = v[5 + 2 * static_cast<size_t>(edge)];
            }
            else
            {
                start = vertical ? windowTop : windowLeft;
                end = start + (vertical ? windowHeight : windowWidth) - 1;
            }
            start = std::max(0L, start);
            end = std::min(along - 1, end);
            if (end < start)
            {
                if (partial)
                    continue;
                start = 0;
                end = along - 1;
            }
            SStrut strut;
            strut.Edge = edge;
            switch (edge)
            {
            case 0:
                strut.Area = SRootRect{0, start, size, end - start + 1};
                break;
            case 1:
                strut.Area = SRootRect{width - size, start, size, end - start + 1};
                break;
            case 2:
                strut.Area = SRootRect{start, 0, end - start + 1, size};
                break;
            default:
                strut.Area = SRootRect{start, height - size, end - start + 1, size};
                break;
            }
            struts->push_back(strut);
        }
    }
    return any;
}

void CX11Presenter::ReadScreen()
{
    CX11Connection& x = m_Impl->X;
    const Window root = RootWindow(x.Get(), m_Impl->XScreen);
    const int width = DisplayWidth(x.Get(), m_Impl->XScreen);
    const int height = DisplayHeight(x.Get(), m_Impl->XScreen);
    // The monitors (x, y, width, height on the root, y downwards), the primary one first: it
    // is the Kit's main screen. Those that show nothing of the root are left out; without RandR
    // monitors, or none left, the root is one screen.
    std::vector<SRootRect> monitors;
    if (m_Impl->RRMonitors)
    {
        int count = 0;
        XRRMonitorInfo* list = x.Call(XRRGetMonitors, root, True, &count);
        for (int i = 0; list && i < count; ++i)
        {
            const XRRMonitorInfo& m = list[i];
            const long left = std::max(0, m.x), top = std::max(0, m.y);
            const long right = std::min(width, m.x + m.width);
            const long bottom = std::min(height, m.y + m.height);
            if (right <= left || bottom <= top)
                continue;
            const SRootRect monitor{left, top, right - left, bottom - top};
            if (m.primary)
                monitors.insert(monitors.begin(), monitor);
            else
                monitors.push_back(monitor);
        }
        if (list)
            XRRFreeMonitors(list);
    }
    if (monitors.empty())
        monitors.push_back(SRootRect{0, 0, width, height});
    const int oldLeft = m_Impl->OriginLeft, oldBottom = m_Impl->OriginBottom;
    m_Impl->OriginLeft = static_cast<int>(monitors.front().Left);
    m_Impl->OriginBottom = static_cast<int>(monitors.front().Top + monitors.front().Height);
    m_Impl->OriginTop = static_cast<int>(monitors.front().Top);
    // Each monitor's work area: the monitor less the struts of the panels on it. Only where
    // no client has a strut does the desktop's one work area serve (_NET_WORKAREA of the
    // current desktop, x, y, width, height from the root's top-left corner): it is a single
    // rectangle over all monitors, so a panel on one would hold the others to it too.
    std::vector<SStrut> struts;
    const bool strutsRead = ReadStruts(&struts);
    std::vector<long> desktop, area;
    if (!strutsRead)
    {
        ReadLongs(x, root, m_Impl->NetCurrentDesktop, XA_CARDINAL, 1, &desktop);
        ReadLongs(x, root, m_Impl->NetWorkArea, XA_CARDINAL, 4096, &area);
    }
    const size_t index = desktop.size() == 1 && desktop[0] >= 0 && desktop[0] < 1024
                             ? static_cast<size_t>(desktop[0]) * 4
                             : 0;
    std::vector<NSRect> frames, visible;
    for (const SRootRect& m : monitors)
    {
        const NSRect frame = KitRectOfRoot(m.Left, m.Top, m.Width, m.Height);
        frames.push_back(frame);
        if (strutsRead)
        {
            long left = m.Left, top = m.Top, right = m.Left + m.Width, bottom = m.Top + m.Height;
            for (const SStrut& strut : struts)
            {
                const SRootRect& a = strut.Area;
                if (a.Left >= m.Left + m.Width || a.Left + a.Width <= m.Left ||
                    a.Top >= m.Top + m.Height || a.Top + a.Height <= m.Top)
                    continue;
                switch (strut.Edge)
                {
                case 0:
                    left = std::max(left, a.Left + a.Width);
                    break;
                case 1:
                    right = std::min(right, a.Left);
                    break;
                case 2:
                    top = std::max(top, a.Top + a.Height);
                    break;
                default:
                    bottom = std::min(bottom, a.Top);
                    break;
                }
            }
            // Struts that leave nothing of it: the whole monitor (CNSScreen).
            visible.push_back(
                KitRectOfRoot(left, top, std::max(0L, right - left), std::max(0L, bottom - top)));
        }
        else if (index + 4 <= area.size())
            visible.push_back(
                NSIntersectionRect(frame, KitRectOfRoot(area[index], area[index + 1],
                                                        area[index + 2], area[index + 3])));
    }
    CNSScreen::SetScreenFrames(frames, visible);
    const bool firstRead = !m_Impl->ScreensRead;
    m_Impl->ScreensRead = true;
    if (!firstRead && (oldLeft != m_Impl->OriginLeft || oldBottom != m_Impl->OriginBottom))
    {
        // Another monitor became the main one: the Kit's coordinates start elsewhere on the
        // root, and every window's frame moves with them (the windows stay where they are
        // shown); a host counts from the main monitor too, so it hears where its windows are.
        CNSWindow::MoveAllFramesWithOrigin(oldLeft - m_Impl->OriginLeft,
                                           m_Impl->OriginBottom - oldBottom);
        std::vector<CNSWindow*> shown;
        for (const auto& entry : m_Impl->Windows)
            shown.push_back(entry.first);
        for (CNSWindow* window : shown)
            TellHost(window);
    }
    // The windows that a monitor taken away showed part of (the monitor gone, or no longer
    // where it was) and that are left mostly off the monitors still there, as they stood
    // before anything moved; a monitor added or made primary leaves none.
    std::vector<CNSWindow*> bereft;
    for (const auto& entry : m_Impl->Windows)
        if (!firstRead && entry.second.Mapped && !entry.second.OverrideRedirect &&
            IsLeftOffMonitors(RootRectOfWindow(entry.second), m_Impl->Monitors, monitors))
            bereft.push_back(entry.first);
    m_Impl->Monitors = monitors;
    // A window on a monitor that changed (or whose work area did) takes the size it wants as
    // far as that monitor lets it: an editor cut on a smaller monitor is whole again on a
    // larger one.
    CNSWindow::HoldAllToScreens();
    if (bereft.empty())
        return;
    // They are brought onto the nearest monitor. The window manager may still move them in
    // answer to the change, so where it puts them in the next moments is looked at too.
    m_Impl->KeepOnMonitorsUntil = CFAbsoluteTimeGetCurrent() + 2.0;
    m_Impl->KeptOnMonitors = bereft;
    for (CNSWindow* window : bereft)
        KeepOnMonitors(window);
}

long CX11Presenter::AreaOnMonitors(const SRootRect& r, const std::vector<SRootRect>& monitors)
{
    // The monitors' parts within the rectangle, and the edges that cut it into columns.
    std::vector<SRootRect> parts;
    std::vector<long> columns;
    for (const SRootRect& m : monitors)
    {
        const long left = std::max(r.Left, m.Left), top = std::max(r.Top, m.Top);
        const long right = std::min(r.Left + r.Width, m.Left + m.Width);
        const long bottom = std::min(r.Top + r.Height, m.Top + m.Height);
        if (right <= left || bottom <= top)
            continue;
        parts.push_back(SRootRect{left, top, right - left, bottom - top});
        columns.push_back(left);
        columns.push_back(right);
    }
    std::sort(columns.begin(), columns.end());
    columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
    // Column by column, the height the parts cover there, each row counted once.
    long area = 0;
    std::vector<std::pair<long, long>> rows;
    for (size_t i = 0; i + 1 < columns.size(); ++i)
    {
        rows.clear();
        for (const SRootRect& p : parts)
            if (p.Left <= columns[i] && p.Left + p.Width >= columns[i + 1])
                rows.emplace_back(p.Top, p.Top + p.Height);
        std::sort(rows.begin(), rows.end());
        long covered = 0, end = std::numeric_limits<long>::min();
        for (const auto& row : rows)
        {
            if (row.second <= end)
                continue;
            covered += row.second - std::max(row.first, end);
            end = row.second;
        }
        area += covered * (columns[i + 1] - columns[i]);
    }
    return area;
}

bool CX11Presenter::IsMostlyOffMonitors(const SRootRect& window,
                                        const std::vector<SRootRect>& monitors)
{
    const long area = std::max(0L, window.Width) * std::max(0L, window.Height);
    return area > 0 && AreaOnMonitors(window, monitors) * 2 < area;
}

bool CX11Presenter::LayOnMonitorTakenAway(const SRootRect& window,
                                          const std::vector<SRootRect>& before,
                                          const std::vector<SRootRect>& after)
{
    for (const SRootRect& m : before)
    {
        const bool kept = std::any_of(after.begin(), after.end(),
                                      [&m](const SRootRect& a) {
                                          return a.Left == m.Left && a.Top == m.Top &&
                                                 a.Width == m.Width && a.Height == m.Height;
                                      });
        if (!kept && AreaOnMonitors(window, {m}) > 0)
            return true;
    }
    return false;
}

bool CX11Presenter::IsLeftOffMonitors(const SRootRect& window, const std::vector<SRootRect>& before,
                                      const std::vector<SRootRect>& after)
{
    return LayOnMonitorTakenAway(window, before, after) && IsMostlyOffMonitors(window, after);
}

void CX11Presenter::TellHost(CNSWindow* window)
{
    auto it = m_Impl->Windows.find(window);
    CNSWindow* parent = window->GetParentWindow();
    if (m_MoveHandler && it != m_Impl->Windows.end() && parent && parent->IsForeign())
        m_MoveHandler(window, it->second.Left - m_Impl->OriginLeft,
                      it->second.Top - m_Impl->OriginTop);
}

void CX11Presenter::KeepOnMonitors(CNSWindow* window)
{
    auto it = m_Impl->Windows.find(window);
    if (it == m_Impl->Windows.end() || !it->second.Mapped || it->second.OverrideRedirect)
        return;
    // Half of it shown, on one monitor or across several, is enough: the user may keep a
    // window partly off the screen.
    if (!IsMostlyOffMonitors(RootRectOfWindow(it->second), m_Impl->Monitors))
        return;
    // Onto the monitor that shows the most of it (the nearest when none does), within its work
    // area with the window manager's frame; one larger keeps its left and top edges on it.
    const NSRect frame = window->GetFrame();
    const NSRect content = window->GetContentRectForFrameRect(frame);
    const NSRect screen = CNSScreen::VisibleFrameOfScreenHolding(content);
    const CNSScreen::SDecoration d = CNSScreen::GetWindowDecoration();
    const double left = screen.origin.x + d.Left;
    const double right = screen.origin.x + screen.size.width - d.Right;
    const double top = screen.origin.y + screen.size.height - d.Top;
    const double bottom = screen.origin.y + d.Bottom;
    const double x = std::max(left, std::min(content.origin.x, right - content.size.width));
    const double y = content.size.height > top - bottom
                         ? top - content.size.height
                         : std::max(bottom, std::min(content.origin.y, top - content.size.height));
    Retain(window);
    window->SetFrameOrigin(
        NSMakePoint(std::floor(x), std::floor(y) + (frame.origin.y - content.origin.y)));
    TellHost(window);
    Release(window);
}

NSRect CX11Presenter::KitRectOfRoot(double left, double top, double width, double height) const
{
    return NSMakeRect(left - m_Impl->OriginLeft, m_Impl->OriginBottom - (top + height), width,
                      height);
}

void CX11Presenter::ReadWindowDecoration()
{
    // A window manager that says what frame it will put around a window (the extended
    // window-manager hints' request) answers on a window that is not shown yet; the answer
    // holds for the windows it frames. Without one (a bare server) windows have no frame.
    CX11Connection& x = m_Impl->X;
    const Window root = RootWindow(x.Get(), m_Impl->XScreen);
    CNSScreen::SetWindowDecoration(CNSScreen::SDecoration());
    const Atom supported = x.Call(XInternAtom, "_NET_SUPPORTED", False);
    const Atom request = x.Call(XInternAtom, "_NET_REQUEST_FRAME_EXTENTS", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool offered = false;
    if (x.CallOr(BadImplementation, XGetWindowProperty, root, supported, 0, 4096, False, XA_ATOM,
                 &type, &format, &count, &after, &data) == Success &&
        data && format == 32)
    {
        const Atom* atoms = reinterpret_cast<const Atom*>(data);
        offered = std::find(atoms, atoms + count, request) != atoms + count;
    }
    if (data)
        XFree(data);
    if (!offered)
        return;
    XSetWindowAttributes attributes = {};
    attributes.colormap = m_Impl->XColormap;
    attributes.border_pixel = 0;
    attributes.event_mask = PropertyChangeMask;
    const Window probe =
        x.Call(XCreateWindow, root, 0, 0, 100, 100, 0, 24, InputOutput, m_Impl->XVisual,
               CWColormap | CWBorderPixel | CWEventMask, &attributes);
    XEvent ask = {};
    ask.xclient.type = ClientMessage;
    ask.xclient.window = probe;
    ask.xclient.message_type = request;
    ask.xclient.format = 32;
    x.Call(XSendEvent, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &ask);
    x.Call(XFlush);
    // The answer comes at once from a working window manager; one that hangs is not waited
    // for longer than a moment. Other events stay queued for the run loop.
    const long deadline = 2000;
    long waited = 0;
    bool answered = false;
    while (!answered && waited < deadline)
    {
        XEvent event;
        while (x.Call(XCheckTypedWindowEvent, probe, PropertyNotify, &event))
            answered = answered || event.xproperty.atom == m_Impl->NetFrameExtents;
        if (answered)
            break;
        pollfd fd = {ConnectionNumber(x.Get()), POLLIN, 0};
        poll(&fd, 1, 50);
        waited += 50;
        x.Call(XEventsQueued, QueuedAfterReading);
    }
    if (answered &&
        x.CallOr(BadImplementation, XGetWindowProperty, probe, m_Impl->NetFrameExtents, 0, 4, False,
                 XA_CARDINAL, &type, &format, &count, &after, &data) == Success)
    {
        if (data && format == 32 && count == 4)
        {
            const long* extents = reinterpret_cast<const long*>(data);
            CNSScreen::SDecoration decoration;
            decoration.Left = static_cast<double>(extents[0]);
            decoration.Right = static_cast<double>(extents[1]);
            decoration.Top = static_cast<double>(extents[2]);
            decoration.Bottom = static_cast<double>(extents[3]);
            CNSScreen::SetWindowDecoration(decoration);
        }
        if (data)
            XFree(data);
    }
    x.Call(XDestroyWindow, probe);
    x.Call(XFlush);
}

void CX11Presenter::AttachChooser()
{
    CX11Connection& x = m_Impl->X;
    if (!x.IsOpen() || !m_Impl->ChooserPid)
        return;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (x.CallOr(BadImplementation, XGetWindowProperty, RootWindow(x.Get(), m_Impl->XScreen),
                 m_Impl->NetClientList, 0, 4096, False, XA_WINDOW, &type, &format, &count, &after,
                 &data) != Success ||
        !data)
        return;
    // Xlib hands 32-bit items as longs.
    const Window* clients = format == 32 ? reinterpret_cast<const Window*>(data) : nullptr;
    for (unsigned long i = 0; clients && i < count; ++i)
    {
        Atom pidType = 0;
        int pidFormat = 0;
        unsigned long pidCount = 0, pidAfter = 0;
        unsigned char* pid = nullptr;
        if (x.CallOr(BadImplementation, XGetWindowProperty, clients[i], m_Impl->NetWMPid, 0, 1,
                     False, XA_CARDINAL, &pidType, &pidFormat, &pidCount, &pidAfter,
                     &pid) == Success &&
            pid && pidFormat == 32 && pidCount == 1 &&
            *reinterpret_cast<const unsigned long*>(pid) ==
                static_cast<unsigned long>(m_Impl->ChooserPid))
        {
            Window existing = 0;
            if (!x.Call(XGetTransientForHint, clients[i], &existing) || existing == 0)
                x.Call(XSetTransientForHint, clients[i], m_Impl->ChooserOwner);
        }
        if (pid)
            XFree(pid);
    }
    XFree(data);
    x.Call(XFlush);
}

unsigned long CX11Presenter::FrontManagedXWindow(CNSWindow* except) const
{
    for (CNSWindow* other : CNSWindow::GetOrderedWindows())
    {
        auto found = m_Impl->Windows.find(other);
        if (other != except && found != m_Impl->Windows.end() && found->second.Mapped &&
            !found->second.OverrideRedirect)
            return found->second.XWindow;
    }
    return 0;
}

void CX11Presenter::Detach()
{
    CancelToolTip();
    if (GetPresenter() == this)
        SetPresenter(nullptr);
    if (Scripts::GetPasteboardBackend() == m_Impl->Clipboard)
        Scripts::SetPasteboardBackend(nullptr);
    if (m_Impl->SourceId)
        CNSRunLoop::GetCurrent()->RemoveFdSource(m_Impl->SourceId);
    m_Impl->SourceId = 0;
    NSApp()->SetModalWatchdogSeconds(m_Impl->SavedWatchdog);
}

void CX11Presenter::Stop()
{
    if (!m_Display)
        return;
    // Not in Detach: a connection lost while the desktop's chooser runs is found from within
    // the chooser's call, which must not be destroyed under it.
    FilePanel::SetDesktopChooser(nullptr);
    Detach();
    delete m_Impl->Clipboard;
    m_Impl->Clipboard = nullptr;
    ReleaseMenuGrab();
    CX11Connection& x = m_Impl->X;
    for (auto& entry : m_Impl->Windows)
        x.Call(XDestroyWindow, entry.second.XWindow);
    m_Impl->Windows.clear();
    for (auto& entry : m_Impl->Cursors)
        x.Call(XFreeCursor, entry.second);
    m_Impl->Cursors.clear();
    m_Impl->Current = 0;
    x.FreeGC(m_Impl->Gc);
    m_Impl->Gc = nullptr;
    x.Call(XFreeColormap, m_Impl->XColormap);
    x.Close();
    m_Display = nullptr;
    CNSScreen::ResetScreens();
}

unsigned long CX11Presenter::GetXWindow(CNSWindow* window) const
{
    auto it = m_Impl->Windows.find(window);
    return it == m_Impl->Windows.end() ? 0 : it->second.XWindow;
}

CNSWindow* CX11Presenter::FindKitWindow(unsigned long xwindow) const
{
    for (const auto& entry : m_Impl->Windows)
    {
        if (entry.second.XWindow == xwindow)
            return entry.first;
    }
    return nullptr;
}

unsigned long CX11Presenter::TopLevelOf(unsigned long xwindow) const
{
    if (xwindow == 0 || xwindow == PointerRoot)
        return 0;
    Window at = xwindow;
    // A window lies a few levels deep (a host's toolkit nests its own); a bound keeps a tree
    // changing meanwhile from holding the loop.
    for (int level = 0; level < 32; ++level)
    {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!m_Impl->X.CallOr(0, XQueryTree, at, &root, &parent, &children, &count))
            return 0;
        if (children != nullptr)
            XFree(children);
        if (at == root)
            return 0;
        if (parent == root)
            return at;
        at = parent;
    }
    return 0;
}

void CX11Presenter::Sync()
{
    m_Impl->X.Call(XSync, False);
}

void CX11Presenter::Forget(CNSWindow* window)
{
    auto it = m_Impl->Windows.find(window);
    if (it == m_Impl->Windows.end())
        return;
    const SWindow gone = it->second;
    if (m_Impl->GrabWindow == window)
        ReleaseMenuGrab();
    m_Impl->X.Call(XDestroyWindow, gone.XWindow);
    m_Impl->Windows.erase(it);
    std::vector<CNSWindow*>& kept = m_Impl->KeptOnMonitors;
    kept.erase(std::remove(kept.begin(), kept.end(), window), kept.end());
    if (m_Impl->HoverWindow == window)
        m_Impl->HoverWindow = nullptr;
    if (gone.Mapped)
        RepaintUncovered(gone.Left, gone.Top, gone.Width, gone.Height);
}

void CX11Presenter::RepaintUncovered(int left, int top, int width, int height)
{
    // The server clears what a window leaves behind to the background and only then asks for
    // it with an Expose; the backing stores already hold those pixels, so copy them at once.
    for (const auto& entry : m_Impl->Windows)
    {
        const SWindow& other = entry.second;
        if (!other.Mapped)
            continue;
        const int x0 = std::max(left, other.Left), y0 = std::max(top, other.Top);
        const int x1 = std::min(left + width, other.Left + other.Width);
        const int y1 = std::min(top + height, other.Top + other.Height);
        if (x1 > x0 && y1 > y0)
            CopyToX(entry.first, x0 - other.Left, y0 - other.Top, x1 - x0, y1 - y0);
    }
}

namespace
{

// The X window a Kit window is to be shown inside: its parent's, when that is a foreign window
// that the host shows on the display itself (0: the Kit window has an X window on the root).
Window EmbedderOf(CNSWindow* window)
{
    CNSWindow* parent = window->GetParentWindow();
    if (!parent || !parent->IsForeign() || !parent->GetForeignSource())
        return 0;
    return static_cast<Window>(parent->GetForeignSource()->GetNativeWindow());
}

} // namespace

void CX11Presenter::OnWindowChanged(CNSWindow* window)
{
    CX11Connection& x = m_Impl->X;
    if (!x.IsOpen() || !window || window->IsForeign())
        return;
    const bool shown = window->IsVisible() && window->GetBackingContext();
    if (shown && window != m_Impl->ToolTipWindow && !m_Impl->ShowingToolTip)
    {
        // A window coming up (a menu, a dialog, a panel) takes the tooltip away, and one on its
        // way never shows over it. The click that brought it up is done: the next press starts
        // counting anew (a right click soon after a menu closed opens it again, it is no
        // double click).
        auto known = m_Impl->Windows.find(window);
        if (known == m_Impl->Windows.end() || !known->second.Mapped)
        {
            CancelToolTip();
            m_Impl->LastButton = -1;
        }
    }
    auto it = m_Impl->Windows.find(window);
    if (!shown)
    {
        if (m_Impl->GrabWindow == window)
            ReleaseMenuGrab();
        if (it != m_Impl->Windows.end() && it->second.Mapped)
        {
            x.Call(XUnmapWindow, it->second.XWindow);
            it->second.Mapped = false;
            const SWindow& gone = it->second;
            RepaintUncovered(gone.Left, gone.Top, gone.Width, gone.Height);
            x.Call(XFlush);
        }
        return;
    }
    const NSSize size = window->GetContentSize();
    const int width = std::max(1, static_cast<int>(std::lround(size.width)));
    const int height = std::max(1, static_cast<int>(std::lround(size.height)));
    const NSRect content = window->GetContentRectForFrameRect(window->GetFrame());
    const int left = static_cast<int>(content.origin.x) + m_Impl->OriginLeft;
    const int top = m_Impl->OriginBottom - static_cast<int>(content.origin.y + content.size.height);
    const Window embedder = EmbedderOf(window);
    const bool overrideRedirect =
        !embedder && window->GetLevel() >= Q::WindowLevelForKey(Q::kPopUpMenuWindowLevelKey);
    if (it != m_Impl->Windows.end() && it->second.Embedder != embedder)
    {
        // Embedded in another host window, or no longer embedded: a new X window of its kind.
        Forget(window);
        it = m_Impl->Windows.end();
    }
    if (it != m_Impl->Windows.end() && it->second.OverrideRedirect != overrideRedirect)
    {
        // A window that became a pop-up (or stopped being one) after it was shown: its X window
        // was made for the other kind, and the window manager holds on to a managed one; it
        // gets a new X window of its kind.
        Forget(window);
        it = m_Impl->Windows.end();
    }
    if (it == m_Impl->Windows.end())
    {
        XSetWindowAttributes attributes = {};
        attributes.colormap = m_Impl->XColormap;
        attributes.background_pixel = 0xEDEDED;
        attributes.border_pixel = 0;
        attributes.override_redirect = overrideRedirect ? True : False;
        attributes.event_mask = ExposureMask | StructureNotifyMask | ButtonPressMask |
                                ButtonReleaseMask | PointerMotionMask | KeyPressMask |
                                KeyReleaseMask | LeaveWindowMask | FocusChangeMask;
        // An embedded window is a child of the host's window, at its top-left corner: the
        // window manager never sees it (no frame, no place of its own).
        const Window xw =
            x.Call(XCreateWindow, embedder ? embedder : RootWindow(x.Get(), m_Impl->XScreen),
                   embedder ? 0 : left, embedder ? 0 : top, static_cast<unsigned>(width),
                   static_cast<unsigned>(height), 0, 24, InputOutput, m_Impl->XVisual,
                   CWColormap | CWBackPixel | CWBorderPixel | CWOverrideRedirect | CWEventMask,
                   &attributes);
        // An embedded window is part of its host's window: the host closes it and names its
        // program.
        if (!embedder)
        {
            x.Call(XSetWMProtocols, xw, &m_Impl->WMDelete, 1);
            XClassHint hint;
            char resName[] = "plughost";
            char resClass[] = "Plughost";
            hint.res_name = resName;
            hint.res_class = resClass;
            x.Call(XSetClassHint, xw, &hint);
            // The process behind the window, as desktop programs name it: a window manager (or the
            // user, through it) can find and end a program that stopped answering.
            if (!m_Impl->HostName.empty())
            {
                x.Call(XChangeProperty, xw, XA_WM_CLIENT_MACHINE, XA_STRING, 8, PropModeReplace,
                       reinterpret_cast<const unsigned char*>(m_Impl->HostName.data()),
                       static_cast<int>(m_Impl->HostName.size()));
                // Xlib hands 32-bit items as longs.
                long pid = static_cast<long>(getpid());
                x.Call(XChangeProperty, xw, m_Impl->NetWMPid, XA_CARDINAL, 32, PropModeReplace,
                       reinterpret_cast<const unsigned char*>(&pid), 1);
            }
        }
        if (!overrideRedirect && !embedder)
        {
            // A dialog (a titled window) belongs to its owner: its parent, else the window in
            // front of it, so the window manager keeps it above and with that window. A
            // plug-in's window in a host window stands on its own.
            Window owner = 0;
            CNSWindow* parent = window->GetParentWindow();
            if (parent && !parent->IsForeign())
                owner = GetXWindow(parent);
            if (!owner && !parent && (window->GetStyleMask() & kNSTitledWindowMask))
                owner = FrontManagedXWindow(window);
            if (owner)
            {
                x.Call(XSetTransientForHint, xw, owner);
                x.Call(XChangeProperty, xw, m_Impl->NetWMWindowType, XA_ATOM, 32, PropModeReplace,
                       reinterpret_cast<unsigned char*>(&m_Impl->NetWMWindowTypeDialog), 1);
            }
        }
        if (!m_Impl->Gc)
            m_Impl->Gc = x.Call(XCreateGC, xw, 0, nullptr);
        if (m_Impl->Current)
            x.Call(XDefineCursor, xw, m_Impl->Current);
        SWindow record;
        record.XWindow = xw;
        record.Width = width;
        record.Height = height;
        record.OverrideRedirect = overrideRedirect;
        record.Embedder = embedder;
        it = m_Impl->Windows.emplace(window, record).first;
    }
    SWindow& record = it->second;
    const SWindow before = record;
    record.Left = left;
    record.Top = top;
    record.Width = width;
    record.Height = height;
    std::string title = window->GetTitleText();
    if (CNSWindow* parent = window->GetParentWindow())
    {
        if (parent->IsForeign())
            title = parent->GetTitleText();
    }
    // An embedded window's name is its host window's business.
    if (!embedder)
    {
        x.Call(XStoreName, record.XWindow, title.c_str());
        x.Call(XChangeProperty, record.XWindow, m_Impl->NetWMName, m_Impl->UTF8String, 8,
               PropModeReplace, reinterpret_cast<const unsigned char*>(title.data()),
               static_cast<int>(title.size()));
    }
    // An embedded window keeps its size hints: a host that embeds reads them for the size of
    // the window it gives it.
    if (!overrideRedirect)
    {
        // The content decides the size: a window the user may not resize keeps it, a resizable
        // one keeps at least a usable part of it.
        XSizeHints hints = {};
        // Static gravity: a place asked for is the content's own, whatever frame the window
        // manager puts around it (not the frame's, which would push the content down by the
        // title bar).
        hints.flags = PMinSize | PPosition | PWinGravity;
        hints.x = left;
        hints.y = top;
        hints.win_gravity = StaticGravity;
        if (window->GetStyleMask() & kNSResizableWindowMask)
        {
            hints.min_width = std::min(width, 120);
            hints.min_height = std::min(height, 60);
        }
        else
        {
            hints.flags |= PMaxSize;
            hints.min_width = hints.max_width = width;
            hints.min_height = hints.max_height = height;
        }
        x.Call(XSetWMNormalHints, record.XWindow, &hints);
    }
    // Moved and sized only once the window manager has the new size hints: asked before them,
    // it would hold a window that may not be resized to its old size, answer with that size,
    // and the Kit window would follow the answer back (a smaller editor left in a larger
    // window).
    // A shown window is moved only when the Kit moves it: where the user or the window manager
    // put it is where the Kit window already follows it to.
    if (embedder)
    {
        // Inside the host's window it stays at the corner; its size is the content's (the host
        // hears of it through its own channel and sizes its window to it).
        if (!record.Mapped || before.Width != width || before.Height != height)
        {
            record.AskedSerial = NextRequest(x.Get());
            x.Call(XMoveResizeWindow, record.XWindow, 0, 0, static_cast<unsigned>(width),
                   static_cast<unsigned>(height));
        }
    }
    else if (!record.Mapped || before.Left != left || before.Top != top)
    {
        record.AskedSerial = NextRequest(x.Get());
        x.Call(XMoveResizeWindow, record.XWindow, left, top, static_cast<unsigned>(width),
               static_cast<unsigned>(height));
    }
    else if (before.Width != width || before.Height != height)
    {
        record.AskedSerial = NextRequest(x.Get());
        x.Call(XResizeWindow, record.XWindow, static_cast<unsigned>(width),
               static_cast<unsigned>(height));
    }
    if (!record.Mapped)
    {
        x.Call(XMapRaised, record.XWindow);
        record.Mapped = true;
    }
    else if (!embedder && (before.Left != left || before.Top != top || before.Width != width ||
                           before.Height != height))
    {
        // What the window's old place shows now is repainted from the windows beneath.
        RepaintUncovered(before.Left, before.Top, before.Width, before.Height);
    }
    // A tracked menu takes the pointer and the keyboard as it shows (its window is viewable
    // from the map on).
    if (overrideRedirect && window == CNSMenu::GetTrackingWindow() && m_Impl->GrabWindow != window)
        GrabForMenu(window);
    x.Call(XFlush);
}

void CX11Presenter::GrabForMenu(CNSWindow* window)
{
    auto it = m_Impl->Windows.find(window);
    if (it == m_Impl->Windows.end() || !it->second.Mapped)
        return;
    ReleaseMenuGrab();
    CX11Connection& x = m_Impl->X;
    const Window xw = it->second.XWindow;
    // Owner events: the process's own windows hear their input as they would without the
    // grab (a drag from the press that opened the menu, the sub-menus' windows); what would go
    // to another client comes to the menu's window instead, relative to it.
    const unsigned long from = NextRequest(x.Get());
    const unsigned mask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
    const bool pointer =
        x.CallOr(static_cast<int>(GrabNotViewable), XGrabPointer, xw, True, mask, GrabModeAsync,
                 GrabModeAsync, static_cast<Window>(None), static_cast<Cursor>(None),
                 static_cast<Time>(CurrentTime)) == GrabSuccess;
    const bool keyboard =
        x.CallOr(static_cast<int>(GrabNotViewable), XGrabKeyboard, xw, True, GrabModeAsync,
                 GrabModeAsync, static_cast<Time>(CurrentTime)) == GrabSuccess;
    if (!pointer && !keyboard)
        return;
    m_Impl->GrabWindow = window;
    m_Impl->GrabSerials.emplace_back(from, 0);
}

void CX11Presenter::ReleaseMenuGrab()
{
    if (!m_Impl->GrabWindow)
        return;
    m_Impl->GrabWindow = nullptr;
    CX11Connection& x = m_Impl->X;
    if (!m_Impl->GrabSerials.empty())
        m_Impl->GrabSerials.back().second = NextRequest(x.Get());
    x.Call(XUngrabPointer, static_cast<Time>(CurrentTime));
    x.Call(XUngrabKeyboard, static_cast<Time>(CurrentTime));
    x.Call(XFlush);
}

bool CX11Presenter::IsOwnGrabEvent(int mode, unsigned long serial)
{
    // Events come in the order the server sent them: a grab let go before this one was sent is
    // over for every later one too.
    std::vector<std::pair<unsigned long, unsigned long>>& grabs = m_Impl->GrabSerials;
    while (!grabs.empty() && grabs.front().second != 0 && grabs.front().second <= serial)
        grabs.erase(grabs.begin());
    return mode == NotifyGrab && !grabs.empty() && serial >= grabs.front().first;
}

void CX11Presenter::FollowShown(CNSWindow* window, unsigned long serial)
{
    auto it = m_Impl->Windows.find(window);
    if (it == m_Impl->Windows.end())
        return;
    // An event the server sent before it had the presenter's last request to move or size the
    // window tells of the window as it was: followed, the Kit would take back what it asked for
    // before the window manager answered (and ask for it again, the two chasing each other).
    // The answer comes as an event of its own (a window manager that refuses a request still
    // says where the window is), and so does every later change.
    if (serial < it->second.AskedSerial)
        return;
    CX11Connection& x = m_Impl->X;
    const Window xw = it->second.XWindow;
    // Where and how large the window is now, not what an event said: under load the events
    // are read late, and a size one of them names may be one the window manager has gone past
    // since (followed, the Kit would ask for it again, and the two would chase each other).
    // Under a reparenting window manager a real ConfigureNotify is relative to the frame, and a
    // move of the frame (by the user or the manager) brings only the manager's synthetic one;
    // asking the server covers both, and the window put into its frame.
    XWindowAttributes attributes;
    if (!x.Call(XGetWindowAttributes, xw, &attributes))
        return;
    if (attributes.map_state != IsViewable)
    {
        // Put into a frame the window manager has not placed or shown yet: where it stands now
        // is no place anybody sees (the frame's first corner, on whatever monitor is there),
        // and held to that monitor the window would be cut for nothing.
        it->second.PlacePending = true;
        return;
    }
    it->second.PlacePending = false;
    int left = 0, top = 0;
    Window child = 0;
    if (!x.Call(XTranslateCoordinates, xw, RootWindow(x.Get(), m_Impl->XScreen), 0, 0, &left, &top,
                &child))
        return;
    Follow(window, left, top, std::max(1, attributes.width), std::max(1, attributes.height));
}

void CX11Presenter::Follow(CNSWindow* window, int left, int top, int width, int height)
{
    auto it = m_Impl->Windows.find(window);
    if (it == m_Impl->Windows.end())
        return;
    SWindow& record = it->second;
    const NSSize size = window->GetContentSize();
    const bool sized = width != static_cast<int>(std::lround(size.width)) ||
                       height != static_cast<int>(std::lround(size.height));
    const bool moved = left != record.Left || top != record.Top;
    if (!sized && !moved)
        return;
    // The record first: the Kit window's change comes back through OnWindowChanged, which then
    // finds the X window where the Kit wants it and asks the server for nothing.
    record.Left = left;
    record.Top = top;
    record.Width = width;
    record.Height = height;
    const NSRect frame = window->GetFrame();
    const NSRect content = window->GetContentRectForFrameRect(frame);
    const double chrome = frame.size.height - content.size.height;
    // A size alone keeps the top-left corner (the frame grows or shrinks downwards); a move
    // puts the content's top-left corner where the X window is.
    const double x = moved ? left - m_Impl->OriginLeft : frame.origin.x;
    const double contentTop =
        moved ? m_Impl->OriginBottom - top : content.origin.y + content.size.height;
    window->FollowDesktopFrame(NSMakeRect(x, contentTop - height, width, height + chrome));
    AskWhole(window);
    if (moved)
    {
        TellHost(window);
        // The window manager's answer to a monitor taken away may leave a window that monitor
        // showed mostly off the others.
        const std::vector<CNSWindow*>& kept = m_Impl->KeptOnMonitors;
        if (CFAbsoluteTimeGetCurrent() < m_Impl->KeepOnMonitorsUntil &&
            std::find(kept.begin(), kept.end(), window) != kept.end())
            KeepOnMonitors(window);
    }
}

void CX11Presenter::AskWhole(CNSWindow* window)
{
    auto it = m_Impl->Windows.find(window);
    if (it == m_Impl->Windows.end() || (window->GetStyleMask() & kNSResizableWindowMask))
        return;
    const NSSize wanted = window->GetWantedContentSize();
    const NSSize now = window->GetContentSize();
    if (now.width >= wanted.width && now.height >= wanted.height)
    {
        it->second.AskedWhole = false;
        return;
    }
    // Shown cut: the window manager held it to a monitor (one the layout had when it placed
    // the window, or one it was on), or the Kit did. Where the monitor under it holds more,
    // the Kit makes it as whole as that monitor lets it, once: a window manager that cuts it
    // again there has its reasons (a tiling one), and asking again would go on for ever.
    if (it->second.AskedWhole)
        return;
    const NSRect frame = window->GetFrame();
    const double chrome = frame.size.height - window->GetContentRectForFrameRect(frame).size.height;
    const NSRect whole =
        NSMakeRect(frame.origin.x, frame.origin.y + frame.size.height - (wanted.height + chrome),
                   wanted.width, wanted.height + chrome);
    window->SetFrame(whole, true);
    it = m_Impl->Windows.find(window);
    if (it != m_Impl->Windows.end() && !NSEqualSizes(now, window->GetContentSize()))
        it->second.AskedWhole = true;
}

void CX11Presenter::OnWindowDestroyed(CNSWindow* window)
{
    if (!m_Impl->X.IsOpen())
        return;
    if (m_Impl->ToolTipWindow == window)
        m_Impl->ToolTipWindow = nullptr;
    Forget(window);
    m_Impl->X.Call(XFlush);
}

void CX11Presenter::CopyToX(CNSWindow* window, int x, int y, int width, int height)
{
    auto it = m_Impl->Windows.find(window);
    Q::ContextRef backing = window->GetBackingContext();
    // No visual: the display was lost while it was being opened.
    if (it == m_Impl->Windows.end() || !backing || !it->second.Mapped || !m_Impl->XVisual)
        return;
    const int w = static_cast<int>(Q::BitmapContextGetWidth(backing));
    const int h = static_cast<int>(Q::BitmapContextGetHeight(backing));
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    const int x1 = std::min(w, x + width), y1 = std::min(h, y + height);
    if (x1 <= x0 || y1 <= y0)
        return;
    // The backing store's 32-bit words are 0xAARRGGBB: a 24-bit TrueColor image as it stands.
    // The image header lives on the stack (XInitImage, no allocation per copy) and points at
    // the backing store; nothing is freed afterwards.
    XImage image = {};
    image.width = w;
    image.height = h;
    image.xoffset = 0;
    image.format = ZPixmap;
    image.data = static_cast<char*>(Q::BitmapContextGetData(backing));
    image.byte_order = LSBFirst;
    image.bitmap_unit = 32;
    image.bitmap_bit_order = LSBFirst;
    image.bitmap_pad = 32;
    image.depth = 24;
    image.bytes_per_line = static_cast<int>(Q::BitmapContextGetBytesPerRow(backing));
    image.bits_per_pixel = 32;
    image.red_mask = m_Impl->XVisual->red_mask;
    image.green_mask = m_Impl->XVisual->green_mask;
    image.blue_mask = m_Impl->XVisual->blue_mask;
    if (!image.data || !XInitImage(&image))
        return;
    m_Impl->X.Call(XPutImage, it->second.XWindow, m_Impl->Gc, &image, x0, y0, x0, y0,
                   static_cast<unsigned>(x1 - x0), static_cast<unsigned>(y1 - y0));
}

void CX11Presenter::OnWindowDisplayed(CNSWindow* window, const std::vector<NSRect>& rects)
{
    if (!m_Impl->X.IsOpen())
        return;
    const double height = window->GetContentSize().height;
    for (const NSRect& r : rects)
    {
        const int x0 = static_cast<int>(std::floor(r.origin.x));
        const int y0 = static_cast<int>(std::floor(height - (r.origin.y + r.size.height)));
        const int x1 = static_cast<int>(std::ceil(r.origin.x + r.size.width));
        const int y1 = static_cast<int>(std::ceil(height - r.origin.y));
        CopyToX(window, x0, y0, x1 - x0, y1 - y0);
    }
    m_Impl->X.Call(XFlush);
}

void CX11Presenter::OnCursorChanged(CNSCursor* cursor)
{
    if (!m_Impl->X.IsOpen() || !cursor)
        return;
    const unsigned shape = CursorFontShape(cursor->GetKind());
    auto it = m_Impl->Cursors.find(shape);
    if (it == m_Impl->Cursors.end())
        it = m_Impl->Cursors.emplace(shape, m_Impl->X.Call(XCreateFontCursor, shape)).first;
    if (m_Impl->Current == it->second)
        return;
    m_Impl->Current = it->second;
    for (auto& entry : m_Impl->Windows)
        m_Impl->X.Call(XDefineCursor, entry.second.XWindow, m_Impl->Current);
    m_Impl->X.Call(XFlush);
}

bool CX11Presenter::CaptureScreen(CNSWindow* window, const char* path)
{
    auto it = m_Impl->Windows.find(window);
    if (!m_Impl->X.IsOpen() || !path || it == m_Impl->Windows.end() || !it->second.Mapped)
        return false;
    CX11Connection& x = m_Impl->X;
    x.Call(XSync, False);
    // Where the window is on the screen now (a window manager may have moved it).
    Window child = 0;
    int left = 0, top = 0;
    x.Call(XTranslateCoordinates, it->second.XWindow, RootWindow(x.Get(), m_Impl->XScreen), 0, 0,
           &left, &top, &child);
    const int width = it->second.Width, height = it->second.Height;
    XImage* image =
        x.Call(XGetImage, RootWindow(x.Get(), m_Impl->XScreen), left, top,
               static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (!image)
        return false;
    Q::ColorSpaceRef space = Q::ColorSpaceCreateDeviceRGB();
    Q::ContextRef context =
        Q::BitmapContextCreate(nullptr, static_cast<size_t>(width), static_cast<size_t>(height), 8,
                               static_cast<size_t>(width) * 4, space,
                               Q::kImageAlphaPremultipliedFirst | Q::kBitmapByteOrder32Little);
    Q::Release(space);
    bool written = false;
    if (context)
    {
        uint8_t* data = static_cast<uint8_t*>(Q::BitmapContextGetData(context));
        const size_t row = Q::BitmapContextGetBytesPerRow(context);
        for (int y = 0; y < height; ++y)
        {
            uint32_t* out = reinterpret_cast<uint32_t*>(data + row * static_cast<size_t>(y));
            for (int i = 0; i < width; ++i)
                out[i] = 0xFF000000u | (static_cast<uint32_t>(XGetPixel(image, i, y)) & 0xFFFFFFu);
        }
        written = Q::WritePNG(context, path);
        Q::Release(context);
    }
    XDestroyImage(image);
    return written;
}

bool CX11Presenter::HasQueuedEvents() const
{
    // A lost connection is served at once: its descriptor may never be readable again.
    return m_Impl->X.IsOpen() && m_Impl->SourceId &&
           (m_Impl->X.IsLost() || m_Impl->X.QueuedEvents() > 0);
}

void CX11Presenter::ProcessEvents()
{
    // An event's handler may stop the presenter (and start it again on another display).
    CX11Connection& x = m_Impl->X;
    Display* const display = x.Get();
    while (display && x.Get() == display && x.Call(XPending) > 0)
    {
        XEvent event = {};
        if (x.CallOr(-1, XNextEvent, &event) < 0 || x.IsLost())
            break;
        HandleEvent(&event);
    }
    if (display && x.Get() == display && x.IsLost() && m_Impl->SourceId)
    {
        // Nothing more can be shown: the Kit goes on without the display, and the host hears
        // of it once no Kit hook reaches the presenter. The dead connection itself stays open
        // until Stop, for callers further up this stack that still hold it (its gate answers
        // them at once).
        Detach();
        if (m_LostHandler)
            m_LostHandler();
    }
}

void CX11Presenter::HandleEvent(void* xevent)
{
    XEvent& event = *static_cast<XEvent*>(xevent);
    if (m_Impl->Clipboard && m_Impl->Clipboard->HandleEvent(xevent))
        return;
    const Window root = RootWindow(m_Impl->X.Get(), m_Impl->XScreen);
    if (event.xany.window == root &&
        (event.type == ConfigureNotify ||
         (m_Impl->RREventBase >= 0 && event.type == m_Impl->RREventBase + RRScreenChangeNotify)))
    {
        // A monitor plugged in, taken away or moved, or the root resized: Xlib's idea of the
        // root's size first, then the screens.
        m_Impl->X.With(0, [&] { return XRRUpdateConfiguration(&event); });
        ReadScreen();
        return;
    }
    if (event.type == PropertyNotify && event.xproperty.window == root)
    {
        if (event.xproperty.atom == m_Impl->NetClientList)
        {
            // A panel may have come or gone.
            AttachChooser();
            ReadScreen();
        }
        else if (event.xproperty.atom == m_Impl->NetWorkArea ||
                 event.xproperty.atom == m_Impl->NetCurrentDesktop)
            ReadScreen();
        return;
    }
    if (event.type == PropertyNotify && (event.xproperty.atom == m_Impl->NetWMStrutPartial ||
                                         event.xproperty.atom == m_Impl->NetWMStrut))
    {
        // A client's strut set, changed or taken away.
        if (!FindKitWindow(event.xany.window))
            ReadScreen();
        return;
    }
    if ((event.type == ConfigureNotify || event.type == UnmapNotify ||
         event.type == DestroyNotify) &&
        std::find(m_Impl->StrutWindows.begin(), m_Impl->StrutWindows.end(), event.xany.window) !=
            m_Impl->StrutWindows.end())
    {
        // A panel moved or went.
        ReadScreen();
        return;
    }
    CNSWindow* window = FindKitWindow(event.xany.window);
    if (!window)
        return;
    Retain(window);
    switch (event.type)
    {
    case Expose:
        CopyToX(window, event.xexpose.x, event.xexpose.y, event.xexpose.width,
                event.xexpose.height);
        m_Impl->X.Call(XFlush);
        // A window that shows once its frame is mapped hears of it only so.
        if (m_Impl->Windows[window].PlacePending)
            FollowShown(window, event.xany.serial);
        break;
    case ConfigureNotify:
    case ReparentNotify:
    case MapNotify:
        FollowShown(window, event.xany.serial);
        break;
    case ClientMessage:
        if (event.xclient.message_type == m_Impl->WMProtocols &&
            static_cast<Atom>(event.xclient.data.l[0]) == m_Impl->WMDelete)
        {
            // The plug-in's own window in a host window closes through the host; a dialog
            // that runs modal over it closes as any window does.
            CNSWindow* parent = window->GetParentWindow();
            if (parent && parent->IsForeign() && NSApp()->GetModalWindow() != window)
            {
                if (m_CloseHandler)
                    m_CloseHandler(window);
            }
            else
                window->PerformClose(nullptr);
        }
        break;
    case DestroyNotify:
        // The plug-in's window destroyed by another client: the window is closed, as when
        // the window manager asks (its X window is gone; what is done to it later fails
        // quietly).
        if (event.xdestroywindow.window == event.xany.window)
        {
            CNSWindow* parent = window->GetParentWindow();
            if (parent && parent->IsForeign() && m_CloseHandler)
                m_CloseHandler(window);
        }
        break;
    case ButtonPress:
    case ButtonRelease:
    {
        // A click ends the tooltip, also one still waiting to show (the click may open a dialog
        // that the tooltip must not cover).
        CancelToolTip();
        const XButtonEvent& b = event.xbutton;
        const unsigned long flags = FlagsOfState(b.state);
        if (b.button >= 4 && b.button <= 7)
        {
            if (event.type == ButtonPress)
            {
                const double dy = b.button == 4 ? 1 : b.button == 5 ? -1 : 0;
                const double dx = b.button == 6 ? 1 : b.button == 7 ? -1 : 0;
                m_Driver.ScrollWheel(window, b.x, b.y, dx, dy, flags);
            }
            break;
        }
        const int button = b.button == 1 ? 0 : b.button == 3 ? 1 : 2;
        const unsigned bit = 1u << button;
        if (event.type == ButtonRelease && (m_Impl->SwallowedButtons & bit))
        {
            // The release of a click beside the menu: that click dismissed it, and is done.
            m_Impl->SwallowedButtons &= ~bit;
            m_Impl->HeldButtons &= ~bit;
            break;
        }
        if (event.type == ButtonPress)
        {
            m_Impl->SwallowedButtons &= ~bit;
            const SWindow& record = m_Impl->Windows[window];
            if (window == m_Impl->GrabWindow &&
                (b.x < 0 || b.y < 0 || b.x >= record.Width || b.y >= record.Height))
            {
                // Beside every window of the process (the grab reports it at the menu's
                // window): the menu is dismissed, and the click is no gesture of the process's.
                m_Impl->SwallowedButtons |= bit;
                m_Driver.MouseDown(window, b.x, b.y, button, flags, 1);
                break;
            }
        }
        if (event.type == ButtonPress && m_Impl->Windows[window].Embedder)
        {
            // Embedded, the window hears nothing of its host window being moved: where it is
            // on the root is read at each click (menus and dialogs open from clicks), and a
            // click gives it the keyboard, as the window manager gives a window of its own.
            const SWindow& record = m_Impl->Windows[window];
            Follow(window, b.x_root - b.x, b.y_root - b.y, record.Width, record.Height);
            m_Impl->X.Call(XSetInputFocus, record.XWindow, RevertToParent, b.time);
        }
        if (event.type == ButtonPress)
        {
            const bool again = static_cast<int>(b.button) == m_Impl->LastButton &&
                               b.time - m_Impl->LastTime <= 500 &&
                               IsWithinClickDistance(m_Impl->LastX, m_Impl->LastY, b.x, b.y);
            m_Impl->Clicks = again ? m_Impl->Clicks + 1 : 1;
            m_Impl->LastButton = static_cast<int>(b.button);
            m_Impl->LastTime = b.time;
            m_Impl->LastX = b.x;
            m_Impl->LastY = b.y;
            m_Impl->HeldButtons |= bit;
            m_Driver.MouseDown(window, b.x, b.y, button, flags, m_Impl->Clicks);
        }
        else
        {
            m_Impl->HeldButtons &= ~bit;
            m_Driver.MouseUp(window, b.x, b.y, button, flags, m_Impl->Clicks);
            if (!m_Impl->HeldButtons && m_Impl->FocusLeftDuringPress)
            {
                m_Impl->FocusLeftDuringPress = false;
                Window focus = 0;
                int revert = 0;
                m_Impl->X.Call(XGetInputFocus, &focus, &revert);
                if (!FindKitWindow(focus))
                    m_Driver.FocusLost();
            }
        }
        break;
    }
    case MotionNotify:
    {
        const XMotionEvent& m = event.xmotion;
        const unsigned long flags = FlagsOfState(m.state);
        HideToolTip();
        if (m_Impl->HeldButtons)
        {
            const int button = (m_Impl->HeldButtons & 1) ? 0 : (m_Impl->HeldButtons & 2) ? 1 : 2;
            m_Driver.MouseDragged(window, m.x, m.y, button, flags);
        }
        else
        {
            m_Driver.MouseMoved(window, m.x, m.y, flags);
            // The tooltip waits for the pointer to rest for a second.
            m_Impl->HoverWindow = window;
            m_Impl->PointerX = m.x;
            m_Impl->PointerY = m.y;
            ArmToolTipTimer();
        }
        break;
    }
    case LeaveNotify:
    {
        // The pointer left the window: its tooltip goes, and the window's tracking areas hear
        // of it (not during a drag, which goes on outside).
        if (m_Impl->HoverWindow == window || !m_Impl->HoverWindow)
        {
            CancelToolTip();
            m_Impl->HoverWindow = nullptr;
        }
        const XCrossingEvent& c = event.xcrossing;
        const bool ownGrab = IsOwnGrabEvent(c.mode, c.serial);
        // A grab (the window manager's, around a click) moves no pointer.
        if (!m_Impl->HeldButtons && c.mode == NotifyNormal && c.detail != NotifyInferior)
            m_Driver.MouseExited(window, c.x, c.y, FlagsOfState(c.state));
        // Another client took the pointer in the middle of a drag: the button's release goes
        // to it, so the drag ends here and now. The presenter's own grab for a menu takes
        // nothing away (the press that opened the menu may choose by its release).
        if (m_Impl->HeldButtons && c.mode == NotifyGrab && !ownGrab)
            m_Driver.FocusLost();
        break;
    }
    case FocusOut:
    {
        // The keyboard went to another program's window (or was taken by another client's
        // grab, as a window manager's window switcher does): the releases of the keys held go
        // there, so every key and button gesture ends now. The focus moving to another window
        // of this process is no loss: that window's modal session ended what was held as it
        // began; nor is the presenter's own grab for a menu.
        const XFocusChangeEvent& f = event.xfocus;
        if (f.detail == NotifyInferior || f.detail == NotifyPointer ||
            IsOwnGrabEvent(f.mode, f.serial))
            break;
        Window focus = 0;
        int revert = 0;
        m_Impl->X.Call(XGetInputFocus, &focus, &revert);
        if (f.mode != NotifyGrab && FindKitWindow(focus))
            break;
        // An embedded window pressed: the window manager gives the keyboard to the host's
        // window around it (to a window of the host's in the same top-level window), after the
        // click gave it to the embedded one. The button's release still comes here (the pointer
        // stays with the window it was pressed in), so the drag goes on; the rest ends with
        // the release.
        if (f.mode == NotifyNormal && m_Impl->HeldButtons && m_Impl->Windows[window].Embedder &&
            TopLevelOf(focus) != 0 && TopLevelOf(focus) == TopLevelOf(f.window))
        {
            m_Impl->FocusLeftDuringPress = true;
            break;
        }
        m_Driver.FocusLost();
        break;
    }
    case KeyPress:
    case KeyRelease:
    {
        if (event.type == KeyRelease && IsRepeatRelease(&event))
            break;
        CancelToolTip();
        // A pop-up that is key (the type-in box) takes the keys: the window manager gives the
        // focus to no pop-up, so they arrive at the window beneath it.
        CNSWindow* target = window;
        CNSWindow* keyWindow = CNSWindow::GetKeyWindow();
        auto popup = m_Impl->Windows.find(keyWindow);
        if (keyWindow && keyWindow != window && popup != m_Impl->Windows.end() &&
            popup->second.Mapped && popup->second.OverrideRedirect &&
            keyWindow != m_Impl->ToolTipWindow)
            target = keyWindow;
        XKeyEvent key = event.xkey;
        char buffer[32] = {};
        KeySym sym = 0;
        // The keyboard's mapping is asked of the server the first time.
        const int length = m_Impl->X.With(
            0, [&] { return XLookupString(&key, buffer, sizeof buffer - 1, &sym, nullptr); });
        const unsigned long flags = FlagsOfState(key.state);
        if (const unsigned long modifier = ModifierKeyFlag(sym))
        {
            const unsigned long now =
                event.type == KeyPress ? (flags | modifier) : (flags & ~modifier);
            m_Driver.FlagsChanged(target, now, static_cast<unsigned short>(key.keycode));
            break;
        }
        std::string characters;
        if (const unsigned code = FunctionKeyCharacter(sym))
            AppendUTF8(characters, code);
        else if (length > 0)
        {
            // Latin-1 bytes from XLookupString, as UTF-8.
            for (int i = 0; i < length; ++i)
                AppendUTF8(characters, static_cast<unsigned char>(buffer[i]));
        }
        else
            break;
        // Characters ignoring modifiers: the same key with only Shift and Lock applied.
        std::string ignoring = characters;
        if (!FunctionKeyCharacter(sym))
        {
            XKeyEvent plain = key;
            plain.state &= ShiftMask | LockMask;
            char plainBuffer[32] = {};
            KeySym plainSym = 0;
            const int plainLength =
                m_Impl->X.With(0,
                               [&] {
                                   return XLookupString(&plain, plainBuffer, sizeof plainBuffer - 1,
                                                        &plainSym, nullptr);
                               });
            ignoring.clear();
            for (int i = 0; i < plainLength; ++i)
                AppendUTF8(ignoring, static_cast<unsigned char>(plainBuffer[i]));
        }
        unsigned long keyFlags = flags;
        if (const char letter = EditingShortcut(flags, ignoring))
        {
            // A Linux keyboard types the editing shortcuts with Control where the Kit expects
            // Command: Ctrl+A, X, C and V arrive as Command+A, X, C and V.
            keyFlags = (flags & ~kNSControlKeyMask) | kNSCommandKeyMask;
            characters = ignoring = std::string(1, letter);
        }
        if (event.type == KeyPress)
            m_Driver.KeyDown(target, characters, keyFlags, static_cast<unsigned short>(key.keycode),
                             ignoring.c_str());
        else
            m_Driver.KeyUp(target, characters, keyFlags, static_cast<unsigned short>(key.keycode),
                           ignoring.c_str());
        break;
    }
    default:
        break;
    }
    Release(window);
}

bool CX11Presenter::IsRepeatRelease(const void* xevent)
{
    const XKeyEvent& release = static_cast<const XEvent*>(xevent)->xkey;
    // A server that repeats a held key with a release and a press sends both at once, with
    // the same time: the press is already here when the release is handled. A key let go
    // and pressed again is a moment later.
    if (m_Impl->X.Call(XEventsQueued, QueuedAfterReading) <= 0)
        return false;
    XEvent next = {};
    if (m_Impl->X.CallOr(-1, XPeekEvent, &next) < 0)
        return false;
    return next.type == KeyPress && next.xkey.window == release.window &&
           next.xkey.keycode == release.keycode && next.xkey.time == release.time;
}

void CX11Presenter::ArmToolTipTimer()
{
    if (CFRunLoopTimerRef old = m_Impl->ToolTipTimer)
    {
        m_Impl->ToolTipTimer = nullptr;
        CFRunLoopTimerInvalidate(old);
        CFRelease(old);
    }
    CFRunLoopTimerContext context = {0, this, nullptr, nullptr, nullptr};
    m_Impl->ToolTipTimer = CFRunLoopTimerCreate(
        kCFAllocatorDefault, CFAbsoluteTimeGetCurrent() + 1.0, 0, 0, 0,
        [](CFRunLoopTimerRef timer, void* info)
        {
            CX11Presenter* self = static_cast<CX11Presenter*>(info);
            if (self->m_Impl->ToolTipTimer != timer)
                return;
            self->m_Impl->ToolTipTimer = nullptr;
            self->ShowToolTip();
            CFRelease(timer);
        },
        &context);
    CFRunLoopAddTimer(CFRunLoopGetCurrent(), m_Impl->ToolTipTimer, kCFRunLoopCommonModes);
}

void CX11Presenter::CancelToolTip()
{
    if (CFRunLoopTimerRef timer = m_Impl->ToolTipTimer)
    {
        m_Impl->ToolTipTimer = nullptr;
        CFRunLoopTimerInvalidate(timer);
        CFRelease(timer);
    }
    HideToolTip();
}

void CX11Presenter::ShowToolTip()
{
    HideToolTip();
    CNSWindow* window = m_Impl->HoverWindow;
    // Not over a window that a dialog or a menu keeps from its input, nor over an open menu.
    if (!window || !NSApp()->AcceptsEventsFor(window))
        return;
    for (const auto& entry : m_Impl->Windows)
    {
        if (entry.first != window && entry.second.Mapped && entry.second.OverrideRedirect)
            return;
    }
    const std::string text = m_Driver.ToolTipAt(window, m_Impl->PointerX, m_Impl->PointerY);
    if (text.empty())
        return;
    const NSPoint base = CKitDriver::ContentToBase(window, m_Impl->PointerX, m_Impl->PointerY);
    const NSPoint screen = window->ConvertBaseToScreen(base);
    const double width = std::ceil(TextWidth(text)) + 8;
    const double height = 18;
    // Below the pointer (the 20 pixels under its hot spot), else above it; on the screen.
    const NSRect frame = CNSScreen::PlacePopup(NSMakeRect(screen.x, screen.y - 20, 1, 21),
                                               NSMakeSize(width, height), kPopupToolTip);
    CNSWindow* tip = CNSWindow::New(CNSWindow::GetNSWindowClass(), frame, 0);
    tip->SetReleasedWhenClosed(false);
    tip->SetLevel(Q::WindowLevelForKey(Q::kPopUpMenuWindowLevelKey));
    CNSView* view = CNSView::New(ToolTipViewClass(), NSMakeRect(0, 0, width, height));
    ToolTipTexts()[view].Text = text;
    tip->SetContentView(view);
    Release(view);
    m_Impl->ShowingToolTip = true;
    tip->OrderFront(nullptr);
    m_Impl->ShowingToolTip = false;
    m_Impl->ToolTipWindow = tip;
}

void CX11Presenter::HideToolTip()
{
    CNSWindow* tip = m_Impl->ToolTipWindow;
    if (!tip)
        return;
    m_Impl->ToolTipWindow = nullptr;
    tip->OrderOut(nullptr);
    Release(tip);
}

} // namespace Kit
} // namespace Platform
