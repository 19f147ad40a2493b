#include "Platform/Kit/KitTestFixture.h"
#include "Platform/Kit/NSView.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>

namespace Platform
{
namespace Kit
{
namespace
{

// The fixture as a test of the Kit's sees it, run by hand: its set-up, what the test body left
// behind, its tear-down.
class CFixtureUnderTest : public Testing::CKitTest
{
public:
    void TestBody() override {}
    void Open() { SetUp(); }
    void Close() { TearDown(); }
};

CNSWindow* WindowWithAView()
{
    CNSWindow* window = CNSWindow::New(CNSWindow::GetNSWindowClass(), NSMakeRect(40, 40, 200, 100),
                                       kNSTitledWindowMask);
    CNSView* view = CNSView::New(CNSView::GetNSViewClass(), NSMakeRect(0, 0, 200, 100));
    window->SetContentView(view);
    Release(view);
    return window;
}

// A test that stops half-way (a failed assertion) leaves its windows open: its tear-down reports
// them, once, and closes them with their views, so that the next test starts with nothing of
// its alive and its own leak check counts only what it left itself.
TEST(KitTestFixtureTest, TheWindowsAFailedTestLeftOpenAreClosedInItsTearDown)
{
    struct SCase
    {
        const char* what;
        std::function<void()> leave;
    };
    const SCase cases[] = {
        {"a window shown, with its content view", [] { WindowWithAView()->OrderFront(nullptr); }},
        {"a window made but never shown", [] { WindowWithAView(); }},
        {"a window with a child window, both shown",
         []
         {
             CNSWindow* parent = WindowWithAView();
             parent->OrderFront(nullptr);
             CNSWindow* child = WindowWithAView();
             child->OrderFront(nullptr);
             parent->AddChildWindow(child, 1);
         }},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        {
            CFixtureUnderTest failed;
            failed.Open();
            c.leave();
            EXPECT_NONFATAL_FAILURE(failed.Close(), "NSWindow");
        }
        CFixtureUnderTest next;
        next.Open();
        long total = 0;
        const std::string live = DescribeLiveObjects(&total);
        EXPECT_EQ(0, total) << "the next test starts with " << live;
        EXPECT_TRUE(CNSWindow::GetAllWindows().empty());
        next.Close();
    }
}

} // namespace
} // namespace Kit
} // namespace Platform
