#pragma once
// Screens ("NSScreen"): the list of screens with their frames in global coordinates, origin at
// the bottom-left corner of the main (first) screen, y upwards. By default there is one screen of
// 1920 x 1080 at the origin; tests and the presenter set other frames.
//
// Contract:
// - Screens answers the Kit's array of screens (not retained for the caller; valid until the
//   frames change). MainScreen is its first entry (never null: an empty list set by a caller is
//   replaced by the default screen).
// - SetScreenFrames replaces the list; ResetScreens puts the default back. Each screen also has
//   a visible frame (visibleFrame): the part that windows and pop-ups may cover, without the
//   desktop's own panels. It is the frame unless visible frames are given (one per screen, in
//   order); a visible frame is held within its screen's frame, and one that is missing or
//   leaves nothing of it counts as the whole frame. Setting the frames a screen list has
//   already keeps that list.
// - FrameOfScreenHolding answers the frame of the screen that holds the largest part of a
//   rectangle (when it lies on none, the screen nearest to it: several screens of different
//   sizes leave parts of the desktop that no screen shows); VisibleFrameOfScreenHolding that
//   screen's visible frame. Both are the Kit's own queries (neither counted nor logged as an
//   operation).
// - SetWindowDecoration tells what a window manager adds around each window it frames (its
//   borders and title bar: left, top, right and bottom widths, each held to 0…255 pixels, a
//   width that is no number counting as 0; none at first and after ResetScreens). A window it
//   frames is held within the visible frame less that decoration (CNSWindow).
// - Without a display nobody sets the frames: the default screen then grows to hold the largest
//   window asked for (GrowDefaultScreenToHold, called by the windows before they are held to
//   their screen), so that a window drawn off screen (an editor's snapshot) is whole. It grows
//   to at most kMaxGrownScreenEdge on each edge and kMaxGrownScreenPixels in all (the bounds of
//   a picture), never shrinks, and is back at its default size when the screens are reset.
//   Frames set by a presenter (a display's screen) or a test are kept as they are.
// - PlacePopup is the one rule for where a pop-up (a menu, a sub-menu, a tooltip, a type-in
//   box) goes: the frame of a popup of a size beside an anchor rectangle (screen coordinates),
//   within the screen holding the anchor (the VisibleFrameOfScreenHolding query, so neither
//   counted nor logged): in its visible frame.
//   - kPopupMenu: below the anchor, left edges aligned; where the screen has no room below it
//     goes above the anchor (its bottom edge at the anchor's top), where it has none to the
//     right its right edge lines up with the anchor's.
//   - kPopupSubmenu: right of the anchor, top edges aligned; else left of it, or bottom edges
//     aligned.
//   - kPopupToolTip: below the anchor, else above it (it never covers the anchor: the pointer),
//     shifted sideways to lie on the screen.
//   - kPopupPanel: its top-left corner at the anchor's bottom-left one, shifted both ways to
//     lie on the screen (it may cover the anchor).
//   - kPopupCentred: centred on the anchor (a dialog on the window it serves, or on the screen's
//     visible frame), shifted both ways to lie on the screen; the screen is the one holding the
//     largest part of the anchor.
//   A popup that fits on neither side takes the side with more room and is then shifted onto
//   the screen; one larger than the screen keeps its left and top edges on it. Non-finite or
//   negative sizes count as 0, a non-finite anchor as the screen's top-left corner.
//
// Threads: the UI thread's (off-thread use records a fault).

#include "Platform/Kit/NSObject.h"

#include <vector>

namespace Platform
{
namespace Kit
{

class CNSArray;

enum EPopupPlacement
{
    kPopupMenu,
    kPopupSubmenu,
    kPopupToolTip,
    kPopupPanel,
    kPopupCentred
};

class CNSScreen : public CNSObject
{
public:
    static Class GetNSScreenClass();
    static CNSArray* Screens();
    static CNSScreen* MainScreen();
    static void SetScreenFrames(const std::vector<NSRect>& frames,
                                const std::vector<NSRect>& visibleFrames = {});
    static void ResetScreens();
    static NSRect FrameOfScreenHolding(NSRect rect);
    static NSRect VisibleFrameOfScreenHolding(NSRect rect);
    struct SDecoration
    {
        double Left = 0, Top = 0, Right = 0, Bottom = 0;
    };
    static void SetWindowDecoration(const SDecoration& decoration);
    static SDecoration GetWindowDecoration();
    static void GrowDefaultScreenToHold(NSSize size);
    static NSRect PlacePopup(NSRect anchor, NSSize size, EPopupPlacement placement);
    static constexpr double kMaxGrownScreenEdge = 16384;
    static constexpr double kMaxGrownScreenPixels = 64.0 * 1024 * 1024;

    NSRect GetFrame() const;
    NSRect GetVisibleFrame() const;

    static CNSObject* Create(Class cls);

private:
    // Replaces the list and the frames the Kit's queries use.
    static void ReplaceScreens(const std::vector<NSRect>& frames,
                               const std::vector<NSRect>& visibleFrames);

    explicit CNSScreen(Class cls)
        : CNSObject(cls), m_Frame(NSMakeRect(0, 0, 1920, 1080)), m_VisibleFrame(m_Frame)
    {
    }

    NSRect m_Frame;
    NSRect m_VisibleFrame;
};

} // namespace Kit
} // namespace Platform
