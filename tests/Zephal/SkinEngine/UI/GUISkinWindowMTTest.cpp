// The skin window's notification from other threads: posted to the UI thread while the view
// exists, never run after the window went.
#include "Platform/Kit/KitDriver.h"
#include "Platform/Kit/KitTestFixture.h"
#include "Support/TempFolder.h"
#include "Zephal/GUI/KitHost.h"
#include "Zephal/GUI/OSX/WidgetAdapter.h"
#include "Zephal/SkinEngine/UI/GUISkinWindow.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

using namespace Zephal;
using SkinEngine::CGUISkinWindow;

namespace
{

namespace Kit = ::Platform::Kit;

// Follows a change reported by OnModelChanged on worker threads until its listeners run on the UI
// thread. The fixture loads a minimal skin into a Kit window, subscribes a plain counter and lets
// several threads report changes at once. The workers are joined before the driver pumps, and the
// counter changes only while it pumps, so it needs no lock. The tests differ in what is left when
// the pump runs: the window with its view, no window, or a window without a view.
class CCounter : public Core::ICommand
{
public:
    void Execute() override { ++count; }
    int count = 0; // UI thread only
};

class GUISkinWindowThreadsTest : public Kit::Testing::CKitTest
{
protected:
    void SetUp() override
    {
        CKitTest::SetUp();
        m_Host.reset(new GUITest::CKitHost(Core::C2DSize(200, 150)));
        m_Parent.reset(new GUI::CWidgetAdapter(m_Host->contentView));
        m_Window.reset(new CGUISkinWindow);
        m_Window->SetShowReport(false);
        ASSERT_TRUE(m_Folder.WriteFile("skin.xml", "<SKIN/>"));
        ASSERT_TRUE(m_Window->CreateSkin(*m_Parent, m_Folder.Join("skin.xml").c_str(), true));
        m_Window->GetNotificationEvents().AddListener(m_Notifications);
    }
    void TearDown() override
    {
        // A test may already have reset the window. Otherwise the listener comes off first, then
        // the objects go in the reverse of their creation order, and the last pump drains what
        // they had posted.
        if (m_Window)
            m_Window->GetNotificationEvents().RemoveListener(&m_Notifications);
        m_Window.reset();
        m_Parent.reset();
        m_Host.reset();
        m_Driver.PumpUntilIdle();
        CKitTest::TearDown();
    }
    // Model changes reported from several threads at once.
    void ChangeFromThreads(int threads, int changesEach)
    {
        std::vector<std::thread> workers;
        for (int t = 0; t < threads; ++t)
            workers.emplace_back(
                [this, changesEach]
                {
                    for (int i = 0; i < changesEach; ++i)
                        m_Window->OnModelChanged();
                });
        // Joining here means that every report has been made before the caller pumps or destroys
        // the window.
        for (std::thread& worker : workers)
            worker.join();
    }

    Testing::CTempFolder m_Folder{"skin-window-mt"};
    std::unique_ptr<GUITest::CKitHost> m_Host;
    std::unique_ptr<GUI::CWidgetAdapter> m_Parent;
    std::unique_ptr<CGUISkinWindow> m_Window;
    CCounter m_Notifications;
    Kit::CKitDriver m_Driver;
};

// Reports are not merged: 4 threads with 25 changes each give 100 notifications.
TEST_F(GUISkinWindowThreadsTest, ChangesOnOtherThreadsNotifyOnTheUIThread)
{
    ChangeFromThreads(4, 25);
    EXPECT_EQ(0, m_Notifications.count) << "nothing runs before the UI thread pumps";
    m_Driver.PumpUntilIdle();
    EXPECT_EQ(100, m_Notifications.count);
}

TEST_F(GUISkinWindowThreadsTest, NotificationsQueuedWhenTheWindowGoesDoNothing)
{
    ChangeFromThreads(4, 25);
    m_Window->GetNotificationEvents().RemoveListener(&m_Notifications);
    // The reports were made while the window lived, so the pump below meets them after it has
    // gone.
    m_Window.reset();
    m_Driver.PumpUntilIdle();
    EXPECT_EQ(0, m_Notifications.count);
}

TEST_F(GUISkinWindowThreadsTest, NoNotificationWithoutAView)
{
    // The window object stays and can still be called, but without its view the 20 reports lead to
    // no notification.
    m_Window->DestroySystemObject();
    ChangeFromThreads(2, 10);
    m_Driver.PumpUntilIdle();
    EXPECT_EQ(0, m_Notifications.count);
}

} // namespace
