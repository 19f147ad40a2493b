#pragma once
// Screens ("NSScreen"): the list of screens with their frames in global coordinates, origin at
// the bottom-left corner of the main (first) screen, y upwards. By default there is one screen of
// 1920 x 1080 at the origin; tests and the presenter set other frames.
//
// Contract:
// - Screens answers the Kit's array of screens (not retained for the caller; valid until the
//   frames change). MainScreen is its first entry (never null: an empty list set by a caller is
//   replaced by the default screen).
// - SetScreenFrames replaces the list; ResetScreens puts the default back.
// - FrameOfScreenHolding answers the frame of the screen that holds the largest part of a
//   rectangle (the main screen's when it lies on none); it is the Kit's own query (neither
//   counted nor logged as an operation).
//
// Threads: the UI thread's (off-thread use records a fault).

#include "Platform/Kit/NSObject.h"

#include <vector>

namespace Platform
{
namespace Kit
{

class CNSArray;

class CNSScreen : public CNSObject
{
public:
    static Class GetNSScreenClass();
    static CNSArray* Screens();
    static CNSScreen* MainScreen();
    static void SetScreenFrames(const std::vector<NSRect>& frames);
    static void ResetScreens();
    static NSRect FrameOfScreenHolding(NSRect rect);

    NSRect GetFrame() const;

    static CNSObject* Create(Class cls);

private:
    explicit CNSScreen(Class cls) : CNSObject(cls), m_Frame(NSMakeRect(0, 0, 1920, 1080)) {}

    NSRect m_Frame;
};

} // namespace Kit
} // namespace Platform
