// The host windows (plughost's, the LV2 editor's) as the plug-ins see them through the window
// services.

#include "ZephalExt/EditorHosting/HostWindows.h"

#include <gtest/gtest.h>

#include <string>

using ZephalExt::EditorHosting::CHostWindows;
using ZephalExt::EditorHosting::SHostWindow;

namespace
{

// Holds the windows and the table of service functions filled from them. The tests call through
// the table, as a plug-in would, passing the address of m_Windows as the context, and compare the
// results with the SHostWindow records.
class HostWindowsTest : public testing::Test
{
protected:
    void SetUp() override { m_Windows.FillServices(m_Services); }

    // Goes from a window to its port and from there to the handle the services work with.
    PlugSDK_Window* Handle(SHostWindow& window)
    {
        return m_Services.windowFromPort(&m_Windows, CHostWindows::PortOf(window));
    }

    CHostWindows m_Windows;
    PlugSDK_WindowServices m_Services = {};
};

} // namespace

TEST_F(HostWindowsTest, WindowsAreListedFrontToBack)
{
    // This reference is still used after the second Add, so adding a window must leave those
    // already held where they are.
    SHostWindow& first = m_Windows.Add("QuorvaneMono", 100, 100, 120, 80, 1);
    SHostWindow& second = m_Windows.Add("QuorvaneStereo", 140, 140, 300, 200, 2);
    EXPECT_EQ(1, first.number);
    EXPECT_EQ(2, second.number);
    EXPECT_EQ(&second, m_Windows.FindByToken(2));
    EXPECT_EQ(nullptr, m_Windows.FindByToken(3));

    void* c = &m_Windows;
    PlugSDK_Window* h1 = Handle(first);
    PlugSDK_Window* h2 = Handle(second);
    ASSERT_NE(nullptr, h1);
    EXPECT_EQ(nullptr, m_Services.windowFromPort(c, nullptr));
    // The window added last is in front, so walking on from it gives the first one, and then null.
    EXPECT_EQ(h2, m_Services.frontNonFloatingWindow(c));
    EXPECT_EQ(h1, m_Services.nextWindowOfClass(c, h2, 6, 1));
    EXPECT_EQ(nullptr, m_Services.nextWindowOfClass(c, h1, 6, 1));
    EXPECT_EQ(nullptr, m_Services.nextWindowOfClass(c, h2, 3, 1));

    // Activating brings a window to the front.
    m_Services.activateWindow(c, h1, 1);
    EXPECT_EQ(1, first.activations);
    EXPECT_EQ(h1, m_Services.frontNonFloatingWindow(c));
    // With 0 as the last argument the order stays as it was.
    m_Services.activateWindow(c, h2, 0);
    EXPECT_EQ(h1, m_Services.frontNonFloatingWindow(c));

    EXPECT_EQ(1, m_Services.isValidWindow(c, h1));
    // An address that belongs to no window is answered with 0.
    EXPECT_EQ(0, m_Services.isValidWindow(c, reinterpret_cast<PlugSDK_Window*>(&m_Windows)));
    EXPECT_EQ(2, m_Services.getWindowNumber(c, h2));

    // Clearing takes the windows away, so a handle got earlier is no longer valid.
    m_Windows.Clear();
    EXPECT_EQ(nullptr, m_Services.frontNonFloatingWindow(c));
    EXPECT_EQ(0, m_Services.isValidWindow(c, h1));
}

TEST_F(HostWindowsTest, GeometryTitleAlphaChildrenAndKeys)
{
    SHostWindow& window = m_Windows.Add("QuorvaneMono", 100, 60, 120, 80, 1);
    void* c = &m_Windows;
    PlugSDK_Window* h = Handle(window);

    // Starts with ones, so that the zeros expected below must have been written by the call. Port
    // bounds are local, from 0, 0 to the height and width; the position on screen comes from
    // getContentOrigin.
    PlugSDK_Rect bounds = {1, 1, 1, 1};
    ASSERT_EQ(PlugSDK_NoError, m_Services.getPortBounds(c, CHostWindows::PortOf(window), &bounds));
    EXPECT_EQ(0, bounds.top);
    EXPECT_EQ(0, bounds.left);
    EXPECT_EQ(80, bounds.bottom);
    EXPECT_EQ(120, bounds.right);
    EXPECT_NE(PlugSDK_NoError, m_Services.getPortBounds(c, nullptr, &bounds));
    double x = 0, y = 0;
    ASSERT_EQ(PlugSDK_NoError, m_Services.getContentOrigin(c, h, &x, &y));
    EXPECT_DOUBLE_EQ(100, x);
    EXPECT_DOUBLE_EQ(60, y);

    // Titles are cut to the room given and answer their full length.
    char title[5];
    // Room for 5 holds four characters and the terminator, "Quor", while the answer is the 12
    // characters of the whole title.
    EXPECT_EQ(12, m_Services.copyWindowTitle(c, h, title, sizeof(title)));
    EXPECT_STREQ("Quor", title);
    EXPECT_EQ(-1, m_Services.copyWindowTitle(c, nullptr, title, sizeof(title)));

    m_Services.setWindowAlpha(c, h, 0.5);
    EXPECT_DOUBLE_EQ(0.5, m_Services.getWindowAlpha(c, h));
    // Alpha is limited to 1.0 at the top.
    m_Services.setWindowAlpha(c, h, 7.0);
    EXPECT_DOUBLE_EQ(1.0, window.alpha);

    m_Services.orderChildAbove(c, h, 1000);
    m_Services.orderChildAbove(c, h, 1001);
    // Ordering a child that is already there moves it to the end instead of listing it twice:
    // 1000, 1001 becomes 1001, 1000.
    m_Services.orderChildAbove(c, h, 1000);
    EXPECT_EQ((std::vector<int>{1001, 1000}), window.children);

    int heard = 0;
    m_Windows.onKey = [&heard](const SHostWindow&, const PlugSDK_KeyEvent&) { ++heard; };
    PlugSDK_KeyEvent key = {};
    key.type = 10;
    key.keyCode = 36;
    // The call names no window; the event is stored with the only one there is, and onKey hears it
    // once.
    m_Services.postKeyEvent(c, &key, 1);
    ASSERT_EQ(1u, window.keys.size());
    EXPECT_EQ(36, window.keys[0].keyCode);
    EXPECT_EQ(1, heard);
}
