/*
 * Checks the Carbon-style window calls against a fake host whose window records the tests can edit
 * and read back. The calls reach the host through one installed service table, so the fixture
 * installs the fake's table before each test and removes it afterwards. A test gets its WindowRef
 * from a port, changes or inspects the fake's record with the same index, and checks that the
 * results follow. Failure paths use null arguments, an invalidated record or an empty service
 * table.
 */
#include "Platform/Carbon/CarbonWindow.h"

#include "Platform/HostSDK/HostServices.h"
#include "Platform/Carbon/FakeWindowServices.h"

#include <gtest/gtest.h>

#include <string>

using namespace Platform::Carbon;
using CarbonTest::CFakeWindowServices;

namespace
{

class CarbonWindowTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The order of these calls fixes the index that Port(i), Handle(i) and windows[i] share in
        // the tests. The rectangle's fields run top, left, bottom, right, so this one is 120 wide
        // (110 + 10) and 80 high (60 + 20).
        m_Host.Add("Plug-in 1", 300, 200, PlugSDK_Rect{-20, -10, 60, 110});
        m_Host.Add("Edit: Track 1", 50, 40, PlugSDK_Rect{0, 0, 400, 600});
        m_Host.Add("Hidden", 0, 0, PlugSDK_Rect{0, 0, 10, 10});
        m_Host.windows[2].visible = false;
        Use(m_Host.Services());
    }
    void TearDown() override
    {
        // The handler and the service table outlive the fixture, so both are cleared to keep one
        // test's setup out of the next.
        SetActivationHandler(nullptr);
        Platform::HostSDK::SetHostServices(nullptr);
    }
    static void Use(const PlugSDK_HostServices& services)
    {
        Platform::HostSDK::SetHostServices(&services);
    }

    CFakeWindowServices m_Host;
};

// Written by the captureless handler in ActivateRunsTheHandler, which resets it before use.
WindowRef g_Activated = nullptr;

} // namespace

TEST_F(CarbonWindowTest, WindowsOfPortsAndTheirOrder)
{
    WindowRef plugin = GetWindowFromPort(CFakeWindowServices::Port(0));
    ASSERT_NE(nullptr, plugin);
    EXPECT_EQ(CFakeWindowServices::Handle(0), plugin->GetHandle());
    // One object per host window.
    EXPECT_EQ(plugin, GetWindowFromPort(CFakeWindowServices::Port(0)));
    EXPECT_EQ(nullptr, GetWindowFromPort(nullptr));
    EXPECT_EQ(nullptr, GetWindowFromPort(reinterpret_cast<PlugSDK_Port*>(0x42)));

    Rect bounds;
    EXPECT_EQ(&bounds, GetPortBounds(CFakeWindowServices::Port(0), &bounds));
    EXPECT_EQ(-10, bounds.left);
    EXPECT_EQ(-20, bounds.top);
    GetPortBounds(nullptr, &bounds);
    // The rectangle still held the first window's bounds, whose sides sum to 140, so a call that
    // left it untouched would fail here.
    EXPECT_EQ(0, bounds.left + bounds.top + bounds.right + bounds.bottom);

    // Front to back, visible document windows only.
    WindowRef front = FrontNonFloatingWindow();
    EXPECT_EQ(plugin, front);
    WindowRef next = GetNextWindowOfClass(front, kDocumentWindowClass, true);
    ASSERT_NE(nullptr, next);
    EXPECT_EQ(CFakeWindowServices::Handle(1), next->GetHandle());
    // Window 2 is hidden, so the walk ends here when only visible windows are asked for; with
    // false it goes on.
    EXPECT_EQ(nullptr, GetNextWindowOfClass(next, kDocumentWindowClass, true));
    EXPECT_NE(nullptr, GetNextWindowOfClass(next, kDocumentWindowClass, false));

    EXPECT_TRUE(IsValidWindowPtr(next));
    // The WindowRef itself stays the same; only the host's record changes, so validity has to come
    // from the host on each call.
    m_Host.windows[1].valid = false;
    EXPECT_FALSE(IsValidWindowPtr(next));
    EXPECT_FALSE(IsValidWindowPtr(nullptr));
}

TEST_F(CarbonWindowTest, TitlesAsStrings)
{
    WindowRef window = GetWindowFromPort(CFakeWindowServices::Port(1));
    Platform::Quartz::StringRef title = nullptr;
    ASSERT_EQ(noErr, CopyWindowTitleAsCFString(window, &title));
    EXPECT_EQ("Edit: Track 1", title->GetUTF8());
    // The copied string belongs to the caller, who releases it after each successful copy.
    Platform::Quartz::Release(title);

    // Longer than the first buffer: read again whole.
    m_Host.windows[1].title = std::string(1000, 'x') + "\xC3\xA9";
    // The title is 1002 bytes, and its two-byte last character shows that the tail arrives intact.
    ASSERT_EQ(noErr, CopyWindowTitleAsCFString(window, &title));
    EXPECT_EQ(m_Host.windows[1].title, title->GetUTF8());
    Platform::Quartz::Release(title);
    EXPECT_EQ(m_Host.windows[1].title, window->GetTitle());

    // Not UTF-8, unknown window, no service: an error and no string.
    m_Host.windows[1].title = "bad \xFF";
    EXPECT_NE(noErr, CopyWindowTitleAsCFString(window, &title));
    // The variable still held the string released above, so null here proves that a failed copy
    // overwrites it.
    EXPECT_EQ(nullptr, title);
    EXPECT_EQ(errInvalidWindowRef, CopyWindowTitleAsCFString(nullptr, &title));
    EXPECT_EQ(paramErr, CopyWindowTitleAsCFString(window, nullptr));
    // With every service null, the existing window object can still be called but reports an
    // error, false or an empty title.
    PlugSDK_HostServices none = {};
    Use(none);
    EXPECT_EQ(errInvalidWindowRef, CopyWindowTitleAsCFString(window, &title));
    EXPECT_EQ(nullptr, FrontNonFloatingWindow());
    EXPECT_FALSE(IsValidWindowPtr(window));
    EXPECT_EQ("", window->GetTitle());
}

TEST_F(CarbonWindowTest, ForeignWindowSource)
{
    WindowRef window = GetWindowFromPort(CFakeWindowServices::Port(0));
    const IForeignWindowSource& source = *window;
    EXPECT_EQ(100, source.GetWindowNumber());
    // Content origin plus the port's bounds.
    const SForeignRect rect = source.GetContentRect();
    // 300 - 10 across and 200 - 20 down: the negative bounds move the origin left and up.
    EXPECT_DOUBLE_EQ(290, rect.X);
    EXPECT_DOUBLE_EQ(180, rect.Y);
    EXPECT_DOUBLE_EQ(120, rect.Width);
    EXPECT_DOUBLE_EQ(80, rect.Height);

    window->SetAlpha(0.25);
    EXPECT_DOUBLE_EQ(0.25, m_Host.windows[0].alpha);
    EXPECT_DOUBLE_EQ(0.25, window->GetAlpha());
    window->SetTitle("ignored");
    EXPECT_EQ("Plug-in 1", window->GetTitle());

    window->OrderWindow(7, 1);
    window->OrderWindow(8, 0);
    window->OrderWindow(9, -1);
    // Of the three calls only the one with a positive place leaves a record; 0 and -1 leave none.
    ASSERT_EQ(1u, m_Host.childOrders.size());
    EXPECT_EQ(std::make_pair(0, 7), m_Host.childOrders[0]);

    window->PostKeyEvent(10, 36, "\r", 0x20000);
    ASSERT_EQ(1u, m_Host.keys.size());
    EXPECT_EQ(10, m_Host.keys[0].type);
    EXPECT_EQ(36, m_Host.keys[0].keyCode);
    EXPECT_EQ(0x20000u, m_Host.keys[0].modifiers);
    EXPECT_STREQ("\r", m_Host.keys[0].characters);
    // Characters are cut to the record's room.
    window->PostKeyEvent(10, 0, std::string(40, 'a'), 0);
    EXPECT_EQ(15u, std::string(m_Host.keys[1].characters).size());
}

TEST_F(CarbonWindowTest, ActivateRunsTheHandler)
{
    WindowRef window = GetWindowFromPort(CFakeWindowServices::Port(1));
    EXPECT_EQ(noErr, ActivateWindow(window, true));
    EXPECT_EQ(std::vector<int>{1}, m_Host.activations);

    g_Activated = nullptr;
    SetActivationHandler([](WindowRef w) { g_Activated = w; });
    EXPECT_EQ(noErr, ActivateWindow(window, false));
    // Deactivating succeeds but neither runs the handler nor adds an activation, hence two records
    // after three calls.
    EXPECT_EQ(nullptr, g_Activated);
    EXPECT_EQ(noErr, ActivateWindow(window, true));
    EXPECT_EQ(window, g_Activated);
    EXPECT_EQ(2u, m_Host.activations.size());
    EXPECT_EQ(errInvalidWindowRef, ActivateWindow(nullptr, true));
}

TEST_F(CarbonWindowTest, RetainCounts)
{
    WindowRef window = GetWindowFromPort(CFakeWindowServices::Port(2));
    // Later counts are compared with this reading, so the test does not depend on the starting
    // value.
    const long base = window->GetRetainCount();
    EXPECT_EQ(window, CFRetain(window));
    EXPECT_EQ(base + 1, window->GetRetainCount());
    CFRelease(window);
    EXPECT_EQ(base, window->GetRetainCount());
    EXPECT_EQ(nullptr, CFRetain(nullptr));
    CFRelease(nullptr);
}
