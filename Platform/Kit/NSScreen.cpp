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
// Their frames, for the Kit's own queries (empty: the default screen).
std::vector<NSRect> g_Frames;
// Whether the frames are the default screen's (nobody set any), which may grow.
bool g_DefaultScreen = true;

const NSRect kDefaultScreen = NSMakeRect(0, 0, 1920, 1080);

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

void CNSScreen::SetScreenFrames(const std::vector<NSRect>& frames)
{
    g_DefaultScreen = frames.empty();
    ReplaceScreens(frames.empty() ? std::vector<NSRect>{kDefaultScreen} : frames);
}

void CNSScreen::ReplaceScreens(const std::vector<NSRect>& list)
{
    CNSArray* screens = CNSArray::NewWithCapacity(CNSArray::GetNSArrayClass(), list.size());
    screens->MarkKitOwned();
    for (const NSRect& frame : list)
    {
        CNSScreen* screen = static_cast<CNSScreen*>(CNSObject::Alloc(GetNSScreenClass()));
        screen->m_Frame = frame;
        screen->MarkKitOwned();
        screens->Append(screen);
        Kit::Release(screen);
    }
    CNSArray* previous = g_Screens;
    g_Screens = screens;
    g_Frames = list;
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
                               std::max(height, current.size.height))});
}

void CNSScreen::ResetScreens()
{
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
    const std::vector<NSRect>& frames = g_Frames;
    if (frames.empty())
        return kDefaultScreen;
    NSRect best = frames.front();
    double bestArea = 0;
    for (const NSRect& frame : frames)
    {
        const NSRect part = NSIntersectionRect(frame, rect);
        const double area = part.size.width * part.size.height;
        if (area > bestArea)
        {
            best = frame;
            bestArea = area;
        }
    }
    return best;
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

} // namespace Kit
} // namespace Platform
