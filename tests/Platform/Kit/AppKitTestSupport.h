#pragma once
// Test views and windows for the application-kit tests: a run-time view class whose methods
// record what the Kit sends them and answer what the test set per view, as the native layer's
// run-time classes do, and a fixture that makes and disposes of it.
//
// Threads: the test's own thread only.

#include "Platform/Kit/KitDriver.h"
#include "Platform/Kit/KitTestFixture.h"
#include "Platform/Kit/NSApplication.h"
#include "Platform/Kit/NSEvent.h"
#include "Platform/Kit/NSGraphicsContext.h"
#include "Platform/Kit/NSView.h"
#include "Platform/Kit/NSWindow.h"
#include "Platform/Kit/Runtime.h"
#include "Platform/Quartz/QuartzContext.h"

#include <map>
#include <string>
#include <vector>

namespace Platform
{
namespace Kit
{
namespace Testing
{

struct SViewProps
{
    std::string Name;
    double Red = 0, Green = 0, Blue = 0;
    bool Fill = false;
    BOOL Opaque = NO;
    BOOL Flipped = NO;
    BOOL AcceptsFirstMouse = NO;
    BOOL AcceptsFirstResponder = YES;
    BOOL ResignFirstResponder = YES;
    BOOL KeyEquivalent = NO;
};

struct SCall
{
    std::string View;
    std::string Selector;
    NSPoint Location;
    NSRect Rect;
    std::vector<NSRect> RectsBeingDrawn;
    double DeltaY;
    std::string Characters;
    long ClickCount;
    bool Repeat = false;    // a key down flagged as a repeat
    bool Cancelled = false; // a release flagged as no one's (CNSEvent::IsCancelled)
};

struct SRecorder
{
    std::map<id, SViewProps> Props;
    std::vector<SCall> Calls;

    size_t Count(const std::string& selector, const std::string& view = "") const
    {
        size_t n = 0;
        for (const SCall& c : Calls)
            n += c.Selector == selector && (view.empty() || c.View == view);
        return n;
    }
    std::vector<SCall> Of(const std::string& selector) const
    {
        std::vector<SCall> out;
        for (const SCall& c : Calls)
            if (c.Selector == selector)
                out.push_back(c);
        return out;
    }
};

SRecorder& Recorder();

// The run-time view class ("G2TestView", a subclass of NSView) and owner class
// ("G2TestOwner", a subclass of NSObject: tracking and tooltip owner, action target).
Class TestViewClass();
Class TestOwnerClass();

class CAppKitTest : public CKitTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A test view with a name (recorded in calls).
    CNSView* MakeView(const std::string& name, NSRect frame, bool opaque = false,
                      bool flipped = false);
    id MakeOwner(const std::string& name);
    SViewProps& Props(id object) { return Recorder().Props[object]; }
    // A borderless window of the content size with a test view as content view (retained by the
    // window) at the origin.
    CNSWindow* MakeWindow(double width, double height, unsigned long style = 0);

    CKitDriver m_Driver;
};

} // namespace Testing
} // namespace Kit
} // namespace Platform
