// Where pop-ups go on the screens: the one placement rule every menu, sub-menu, tooltip and
// type-in box follows.
#include "Platform/Kit/KitTestFixture.h"
#include "Platform/Kit/NSArray.h"
#include "Platform/Kit/NSScreen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace Platform
{
namespace Kit
{
namespace
{

class ScreenTest : public Testing::CKitTest
{
protected:
    void SetUp() override
    {
        Testing::CKitTest::SetUp();
        // A main screen and a smaller one on its right (y upwards, origin bottom-left).
        CNSScreen::SetScreenFrames({NSMakeRect(0, 0, 1024, 768), NSMakeRect(1024, 0, 800, 600)});
    }
};

const char* KindName(EPopupPlacement kind)
{
    switch (kind)
    {
    case kPopupMenu:
        return "menu";
    case kPopupSubmenu:
        return "sub-menu";
    case kPopupToolTip:
        return "tooltip";
    case kPopupPanel:
        return "type-in box";
    case kPopupCentred:
        return "dialog";
    }
    return "?";
}

bool Inside(NSRect popup, NSRect screen)
{
    return popup.origin.x >= screen.origin.x && popup.origin.y >= screen.origin.y &&
           popup.origin.x + popup.size.width <= screen.origin.x + screen.size.width &&
           popup.origin.y + popup.size.height <= screen.origin.y + screen.size.height;
}

// A 200 x 100 pop-up beside a 10 x 10 anchor near each edge and corner: menus and sub-menus flip
// away from the edge, a tooltip flips up but shifts sideways, the type-in box and a dialog
// centred on the anchor shift both ways; each ends up whole on the screen that holds the anchor.
TEST_F(ScreenTest, APopupNearAnEdgeFlipsOrShiftsOntoTheScreen)
{
    const NSRect main = NSMakeRect(0, 0, 1024, 768);
    const NSRect second = NSMakeRect(1024, 0, 800, 600);
    // The anchor's bottom-left corner, the screen that holds it, and where the pop-up's
    // bottom-left corner goes as a menu, a sub-menu, a tooltip, the type-in box and a dialog.
    struct SCase
    {
        const char* where;
        NSPoint anchor;
        NSRect screen;
        NSPoint placed[5];
    };
    const SCase cases[] = {
        // Room everywhere: below the anchor (a sub-menu beside it), left edges aligned.
        {"middle", {500, 400}, main, {{500, 300}, {510, 310}, {500, 300}, {500, 300}, {405, 355}}},
        // The right edge: menus to the left (a menu right-aligned with the anchor, a sub-menu
        // left of it), a tooltip, the box and a dialog moved in.
        {"right edge",
         {950, 400},
         main,
         {{760, 300}, {750, 310}, {824, 300}, {824, 300}, {824, 355}}},
        // The bottom edge: menus and the tooltip above the anchor (a sub-menu's bottom level
        // with it), the box and a dialog moved up onto the screen.
        {"bottom edge", {500, 30}, main, {{500, 40}, {510, 30}, {500, 40}, {500, 0}, {405, 0}}},
        {"bottom-right corner",
         {950, 30},
         main,
         {{760, 40}, {750, 30}, {824, 40}, {824, 0}, {824, 0}}},
        {"top-left corner", {0, 758}, main, {{0, 658}, {10, 668}, {0, 658}, {0, 658}, {0, 668}}},
        {"top-right corner",
         {1014, 758},
         main,
         {{824, 658}, {814, 668}, {824, 658}, {824, 658}, {824, 668}}},
        // Half off the left edge: no side has room for a menu, it takes the larger one and
        // moves in.
        {"past the left edge", {-5, 400}, main, {{0, 300}, {5, 310}, {0, 300}, {0, 300}, {0, 355}}},
        // The screen that holds the anchor, not the main one.
        {"the second screen's corner",
         {1774, 30},
         second,
         {{1584, 40}, {1574, 30}, {1624, 40}, {1624, 0}, {1624, 0}}},
    };
    for (const SCase& c : cases)
    {
        for (EPopupPlacement kind :
             {kPopupMenu, kPopupSubmenu, kPopupToolTip, kPopupPanel, kPopupCentred})
        {
            SCOPED_TRACE(std::string(c.where) + ", " + KindName(kind));
            const NSRect placed = CNSScreen::PlacePopup(NSMakeRect(c.anchor.x, c.anchor.y, 10, 10),
                                                        NSMakeSize(200, 100), kind);
            EXPECT_EQ(c.placed[kind].x, placed.origin.x);
            EXPECT_EQ(c.placed[kind].y, placed.origin.y);
            EXPECT_EQ(200, placed.size.width);
            EXPECT_EQ(100, placed.size.height);
            EXPECT_TRUE(Inside(placed, c.screen));
        }
    }
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

// A screen's visible frame is the part the desktop's panels leave: pop-ups keep to it. It is
// held within its screen, and one that is missing or leaves nothing is the whole screen.
TEST_F(ScreenTest, PopupsKeepToTheVisibleFrameTheDesktopsPanelsLeave)
{
    const NSRect main = NSMakeRect(0, 0, 1024, 768);
    const NSRect second = NSMakeRect(1024, 0, 800, 600);
    struct SCase
    {
        const char* what;
        std::vector<NSRect> visible;
        NSRect mainVisible, secondVisible;
    };
    const SCase cases[] = {
        {"a panel along the main screen's bottom and one along the second's right",
         {NSMakeRect(0, 40, 1024, 728), NSMakeRect(1024, 0, 760, 600)},
         NSMakeRect(0, 40, 1024, 728),
         NSMakeRect(1024, 0, 760, 600)},
        {"one for the main screen only",
         {NSMakeRect(0, 40, 1024, 728)},
         NSMakeRect(0, 40, 1024, 728),
         second},
        {"past the screen's edges, and one off the screen",
         {NSMakeRect(-100, 40, 2000, 2000), NSMakeRect(0, 0, 100, 100)},
         NSMakeRect(0, 40, 1024, 728),
         second},
        {"none", {}, main, second},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        CNSScreen::SetScreenFrames({main, second}, c.visible);
        CNSArray* screens = CNSScreen::Screens();
        ASSERT_EQ(2u, screens->GetCount());
        const NSRect mainVisible =
            static_cast<CNSScreen*>(AsKitObject(screens->ObjectAtIndex(0)))->GetVisibleFrame();
        const NSRect secondVisible =
            static_cast<CNSScreen*>(AsKitObject(screens->ObjectAtIndex(1)))->GetVisibleFrame();
        EXPECT_TRUE(NSEqualRects(c.mainVisible, mainVisible));
        EXPECT_TRUE(NSEqualRects(c.secondVisible, secondVisible));
        // A menu at the bottom-right corner of each screen lies on its visible part.
        for (const NSRect& visible : {mainVisible, secondVisible})
        {
            const NSRect screen = NSEqualRects(visible, mainVisible) ? main : second;
            const NSRect placed = CNSScreen::PlacePopup(
                NSMakeRect(screen.origin.x + screen.size.width - 10, 5, 10, 10),
                NSMakeSize(200, 100), kPopupMenu);
            EXPECT_TRUE(Inside(placed, visible)) << placed.origin.x << "," << placed.origin.y;
        }
    }
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

// Two monitors of different sizes, side by side and top-aligned as a desktop lays them out,
// leave a strip below the smaller one that no monitor shows. Whatever the anchor (on either
// monitor, across both, or in that strip), a pop-up lands whole on the visible part of one
// monitor: the one holding most of the anchor, else the nearest one.
TEST_F(ScreenTest, OnMonitorsOfDifferentSizesAPopupLandsOnTheOneHoldingItsAnchor)
{
    // In the main monitor's coordinates: it is 1280 x 1024 with a 40-pixel panel along its
    // bottom; the second, 1920 x 1200, reaches 176 pixels below it and has a 60-pixel panel on
    // its right.
    const NSRect main = NSMakeRect(0, 0, 1280, 1024);
    const NSRect second = NSMakeRect(1280, -176, 1920, 1200);
    const NSRect mainVisible = NSMakeRect(0, 40, 1280, 984);
    const NSRect secondVisible = NSMakeRect(1280, -176, 1860, 1200);
    CNSScreen::SetScreenFrames({main, second}, {mainVisible, secondVisible});
    struct SCase
    {
        const char* what;
        NSRect anchor;
        NSRect visible;
    };
    const SCase cases[] = {
        {"on the main monitor, by its bottom panel", NSMakeRect(600, 45, 10, 10), mainVisible},
        {"on the second, at its bottom", NSMakeRect(2000, -170, 10, 10), secondVisible},
        {"on the second, by its right panel", NSMakeRect(3150, 500, 10, 10), secondVisible},
        {"mostly on the main one, across the edge", NSMakeRect(1200, 500, 100, 10), mainVisible},
        {"mostly on the second, across the edge", NSMakeRect(1270, 500, 100, 10), secondVisible},
        {"in the strip below the main one, near the second", NSMakeRect(1250, -150, 10, 10),
         secondVisible},
        {"in the strip below the main one, near it", NSMakeRect(100, -20, 10, 10), mainVisible},
        {"left of everything", NSMakeRect(-500, 300, 10, 10), mainVisible},
        {"right of everything", NSMakeRect(4000, -100, 10, 10), secondVisible},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(NSEqualRects(c.visible, CNSScreen::VisibleFrameOfScreenHolding(c.anchor)));
        for (EPopupPlacement kind :
             {kPopupMenu, kPopupSubmenu, kPopupToolTip, kPopupPanel, kPopupCentred})
        {
            const NSRect placed = CNSScreen::PlacePopup(c.anchor, NSMakeSize(300, 400), kind);
            EXPECT_TRUE(Inside(placed, c.visible))
                << KindName(kind) << ": " << placed.origin.x << "," << placed.origin.y;
        }
    }
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

// What cannot be placed whole is placed as well as it can: a pop-up larger than the screen keeps
// its left and top edges on it, a size that is no number counts as none and an anchor that is
// no number as the main screen's top-left corner.
TEST_F(ScreenTest, APopupThatCannotFitKeepsItsTopLeftCornerOnTheScreen)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct SCase
    {
        const char* what;
        NSRect anchor;
        NSSize size;
        NSRect placed;
    };
    const SCase cases[] = {
        {"larger than the screen", NSMakeRect(500, 400, 10, 10), NSMakeSize(1200, 900),
         NSMakeRect(0, -132, 1200, 900)},
        {"no size", NSMakeRect(500, 400, 10, 10), NSMakeSize(nan, -5), NSMakeRect(500, 400, 0, 0)},
        {"no anchor", NSMakeRect(nan, inf, nan, -3), NSMakeSize(200, 100),
         NSMakeRect(0, 668, 200, 100)},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        for (EPopupPlacement kind : {kPopupMenu, kPopupPanel})
        {
            const NSRect placed = CNSScreen::PlacePopup(c.anchor, c.size, kind);
            EXPECT_TRUE(NSEqualRects(c.placed, placed))
                << KindName(kind) << ": " << placed.origin.x << "," << placed.origin.y << " "
                << placed.size.width << "x" << placed.size.height;
        }
    }
}

} // namespace
} // namespace Kit
} // namespace Platform
