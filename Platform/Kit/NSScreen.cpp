#include "Platform/Kit/NSScreen.h"

#include "Platform/Kit/Diagnostics.h"
#include "Platform/Kit/NSArray.h"

namespace Platform
{
namespace Kit
{
namespace
{
// The Kit's screen list; replaced as a whole when the frames change.
CNSArray* g_Screens = nullptr;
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
