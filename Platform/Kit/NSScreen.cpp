#include "Platform/Kit/NSScreen.h"

#include "Platform/Kit/Diagnostics.h"
#include "Platform/Kit/NSArray.h"
#include "Platform/Kit/NSView.h"

#include <algorithm>
#include <cmath>

namespace Platform
{
namespace Kit
{
namespace
{
// The Kit's screen list; replaced as a whole when the frames change.
CNSArray* g_Screens = nullptr;
// Their frames and visible frames, for the Kit's own queries (empty: the default screen).
std::vector<NSRect> g_Frames;
std::vector<NSRect> g_VisibleFrames;
// Whether the frames are the default screen's (nobody set any), which may grow.
bool g_DefaultScreen = true;

const NSRect kDefaultScreen = NSMakeRect(0, 0, 1920, 1080);

// What the window manager adds around the windows it frames.
CNSScreen::SDecoration g_Decoration;

// Each width a number from 0 to 255 pixels (a window manager's borders and title bar are a few
// dozen; a larger or broken report must not shrink the windows to nothing).
CNSScreen::SDecoration Held(CNSScreen::SDecoration d)
{
    auto held = [](double value)
    { return std::isfinite(value) ? std::max(0.0, std::min(value, 255.0)) : 0.0; };
    d.Left = held(d.Left);
    d.Top = held(d.Top);
    d.Right = held(d.Right);
    d.Bottom = held(d.Bottom);
    return d;
}

// The index of the screen that holds the largest part of a rectangle; for one that lies on
// none, of the screen nearest to it (the first of those as near), so that what lies where no
// screen shows is brought onto one beside it. g_Frames is not empty.
size_t IndexOfScreenHolding(NSRect rect)
{
    size_t best = 0;
    double bestArea = 0;
    for (size_t i = 0; i < g_Frames.size(); ++i)
    {
        const NSRect part = NSIntersectionRect(g_Frames[i], rect);
        const double area = part.size.width * part.size.height;
        if (area > bestArea)
        {
            best = i;
            bestArea = area;
        }
    }
    if (bestArea > 0)
        return best;
    // The gap between two ranges along an axis (0 when they meet or overlap).
    auto gap = [](double low, double length, double otherLow, double otherLength) {
        return std::max({0.0, otherLow - (low + length), low - (otherLow + otherLength)});
    };
    double bestDistance = -1;
    for (size_t i = 0; i < g_Frames.size(); ++i)
    {
        const NSRect& f = g_Frames[i];
        const double dx = gap(rect.origin.x, rect.size.width, f.origin.x, f.size.width);
        const double dy = gap(rect.origin.y, rect.size.height, f.origin.y, f.size.height);
        const double distance = dx * dx + dy * dy;
        if (std::isfinite(distance) && (bestDistance < 0 || distance < bestDistance))
        {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

double Finite(double value, double fallback)
{
    return std::isfinite(value) ? value : fallback;
}

// Where a popup of a length goes along one axis of a screen [low, high]: at its preferred
// start when it fits there, else at the other one when that fits (flip), else on the side with
// more room (flip) or where preferred (no flip), moved onto the screen. keepHigh: a popup
// longer than the screen keeps its high end on it (the top, y being upwards), else its low end.
double PlaceOnAxis(double preferred, double other, bool flip, double length, double low,
                   double high, bool keepHigh)
{
    auto fits = [&](double start) { return start >= low && start + length <= high; };
    double start = preferred;
    if (!fits(preferred) && flip)
    {
        if (fits(other))
            start = other;
        else
        {
            // The room each side leaves on the screen.
            auto room = [&](double s) { return std::min(s + length, high) - std::max(s, low); };
            start = room(other) > room(preferred) ? other : preferred;
        }
    }
    if (length > high - low)
        return keepHigh ? high - length : low;
    return std::max(low, std::min(start, high - length));
}

} // namespace

Class CNSScreen::GetNSScreenClass()
{
    static const Class cls =
        DefineBuiltInClass("NSScreen", CNSObject::GetNSObjectClass(), &CNSScreen::Create);
    return cls;
}

CNSObject* CNSScreen::Create(Class cls)
{
    return new CNSScreen(cls);
}

void CNSScreen::SetScreenFrames(const std::vector<NSRect>& frames,
                                const std::vector<NSRect>& visibleFrames)
{
    g_DefaultScreen = frames.empty();
    ReplaceScreens(frames.empty() ? std::vector<NSRect>{kDefaultScreen} : frames,
                   frames.empty() ? std::vector<NSRect>{} : visibleFrames);
}

void CNSScreen::ReplaceScreens(const std::vector<NSRect>& list,
                               const std::vector<NSRect>& visibleFrames)
{
    // Each visible frame within its screen; none, or one that leaves nothing, is the frame.
    std::vector<NSRect> visible;
    for (size_t i = 0; i < list.size(); ++i)
    {
        const NSRect part =
            i < visibleFrames.size() ? NSIntersectionRect(list[i], visibleFrames[i]) : list[i];
        visible.push_back(part.size.width > 0 && part.size.height > 0 ? part : list[i]);
    }
    // The same screens again keep their objects (a display repeats its properties).
    auto same = [](const std::vector<NSRect>& a, const std::vector<NSRect>& b)
    {
        return a.size() == b.size() &&
               std::equal(a.begin(), a.end(), b.begin(),
                          [](const NSRect& x, const NSRect& y) { return NSEqualRects(x, y); });
    };
    if (g_Screens && same(list, g_Frames) && same(visible, g_VisibleFrames))
        return;
    CNSArray* screens = CNSArray::NewWithCapacity(CNSArray::GetNSArrayClass(), list.size());
    screens->MarkKitOwned();
    for (size_t i = 0; i < list.size(); ++i)
    {
        CNSScreen* screen = static_cast<CNSScreen*>(CNSObject::Alloc(GetNSScreenClass()));
        screen->m_Frame = list[i];
        screen->m_VisibleFrame = visible[i];
        screen->MarkKitOwned();
        screens->Append(screen);
        Kit::Release(screen);
    }
    CNSArray* previous = g_Screens;
    g_Screens = screens;
    g_Frames = list;
    g_VisibleFrames = visible;
    Kit::Release(previous);
}

void CNSScreen::GrowDefaultScreenToHold(NSSize size)
{
    if (!g_DefaultScreen)
        return;
    const NSRect current = g_Frames.empty() ? kDefaultScreen : g_Frames.front();
    // Each edge within its bound and the area within the pixel budget; the width first, so
    // that the height keeps at least what it had.
    const double width = std::min({std::max(current.size.width, size.width), kMaxGrownScreenEdge,
                                   std::floor(kMaxGrownScreenPixels / current.size.height)});
    const double height = std::min({std::max(current.size.height, size.height), kMaxGrownScreenEdge,
                                    std::floor(kMaxGrownScreenPixels / width)});
    if (!(width > current.size.width || height > current.size.height))
        return;
    ReplaceScreens({NSMakeRect(0, 0, std::max(width, current.size.width),
                               std::max(height, current.size.height))},
                   {});
}

void CNSScreen::ResetScreens()
{
    g_Decoration = SDecoration();
    SetScreenFrames({});
}

CNSArray* CNSScreen::Screens()
{
    static const SEL s_Screens = RegisterSelector("screens");
    NoteOperation(GetNSScreenClass(), s_Screens, true);
    if (!g_Screens)
        ResetScreens();
    return g_Screens;
}

NSRect CNSScreen::FrameOfScreenHolding(NSRect rect)
{
    return g_Frames.empty() ? kDefaultScreen : g_Frames[IndexOfScreenHolding(rect)];
}

NSRect CNSScreen::VisibleFrameOfScreenHolding(NSRect rect)
{
    if (g_Frames.empty())
        return kDefaultScreen;
    const size_t index = IndexOfScreenHolding(rect);
    return index < g_VisibleFrames.size() ? g_VisibleFrames[index] : g_Frames[index];
}

void CNSScreen::SetWindowDecoration(const SDecoration& decoration)
{
    g_Decoration = Held(decoration);
}

CNSScreen::SDecoration CNSScreen::GetWindowDecoration()
{
    return g_Decoration;
}

NSRect CNSScreen::PlacePopup(NSRect anchor, NSSize size, EPopupPlacement placement)
{
    const double width = std::max(0.0, Finite(size.width, 0));
    const double height = std::max(0.0, Finite(size.height, 0));
    const NSRect main = g_Frames.empty() ? kDefaultScreen : g_Frames.front();
    NSRect a = NSMakeRect(Finite(anchor.origin.x, main.origin.x),
                          Finite(anchor.origin.y, main.origin.y + main.size.height),
                          std::max(0.0, Finite(anchor.size.width, 0)),
                          std::max(0.0, Finite(anchor.size.height, 0)));
    // A point anchor is held by the screen the point lies on; the pop-up keeps to the part
    // of it the desktop's panels leave.
    const NSRect screen = VisibleFrameOfScreenHolding(NSMakeRect(
        a.origin.x, a.origin.y, std::max(1.0, a.size.width), std::max(1.0, a.size.height)));
    const double left = a.origin.x, right = a.origin.x + a.size.width;
    const double bottom = a.origin.y, top = a.origin.y + a.size.height;
    double x = left, y = bottom - height;
    double otherX = x, otherY = y;
    bool flipX = false, flipY = false;
    switch (placement)
    {
    case kPopupMenu:
        otherX = right - width;
        otherY = top;
        flipX = flipY = true;
        break;
    case kPopupSubmenu:
        x = right;
        otherX = left - width;
        y = top - height;
        otherY = bottom;
        flipX = flipY = true;
        break;
    case kPopupToolTip:
        otherY = top;
        flipY = true;
        break;
    case kPopupPanel:
        break;
    case kPopupCentred:
        x = left + std::floor((a.size.width - width) / 2);
        y = bottom + std::floor((a.size.height - height) / 2);
        break;
    }
    const double screenRight = screen.origin.x + screen.size.width;
    const double screenTop = screen.origin.y + screen.size.height;
    return NSMakeRect(PlaceOnAxis(x, otherX, flipX, width, screen.origin.x, screenRight, false),
                      PlaceOnAxis(y, otherY, flipY, height, screen.origin.y, screenTop, true),
                      width, height);
}

CNSScreen* CNSScreen::MainScreen()
{
    CNSArray* screens = Screens();
    return static_cast<CNSScreen*>(AsKitObject(screens->ObjectAtIndex(0)));
}

NSRect CNSScreen::GetFrame() const
{
    static const SEL s_Frame = RegisterSelector("frame");
    NoteOperation(GetClass(), s_Frame, true);
    return m_Frame;
}

NSRect CNSScreen::GetVisibleFrame() const
{
    static const SEL s_VisibleFrame = RegisterSelector("visibleFrame");
    NoteOperation(GetClass(), s_VisibleFrame, true);
    return m_VisibleFrame;
}

} // namespace Kit
} // namespace Platform
