#include "Platform/Kit/NSScreen.h"

#include "Platform/Kit/Diagnostics.h"
#include "Platform/Kit/NSArray.h"
#include "Platform/Kit/NSView.h"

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
    std::vector<NSRect> list = frames;
    if (list.empty())
        list.push_back(NSMakeRect(0, 0, 1920, 1080));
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
        return NSMakeRect(0, 0, 1920, 1080);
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
