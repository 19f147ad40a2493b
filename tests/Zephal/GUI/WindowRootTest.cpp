/*
 * Checks the behaviour of a top-level window object before and after a native window is attached,
 * and its handling of the content widget. Without a native window, position and title come from
 * stored values and sizes are zero; once AttachWindow has run, the native window answers. Tests
 * count native selector calls to prove that unchanged values cause no work. The content tests
 * cover size following, replacement, and both orders of destruction, with the second argument of
 * SetContent deciding whether the window deletes the widget.
 */
#include "GUITestObjects.h"

#include "Platform/Kit/KitTestFixture.h"
#include "Zephal/GUI/NativeOperations.h"

#include <gtest/gtest.h>

#include <memory>

#include <limits>
#include <string>

using namespace Zephal;
using namespace Zephal::GUI;
using Core::C2DPoint;
using Core::C2DRectangle;
using Core::C2DSize;
using GUITest::CCounter;
using GUITest::CTestWidget;
using GUITest::CTestWindow;

namespace
{

class WindowRootTest : public ::Platform::Kit::Testing::CKitTest
{
protected:
    void TearDown() override
    {
        // The native host goes while the kit environment of the base class is still up.
        host.reset();
        CKitTest::TearDown();
    }
    // A titled window whose frame's top-left is at (x, y) on the 1080 high default screen.
    void* NewWindow(int x, int y, const C2DSize& content)
    {
        // Native y runs upward from the bottom of the screen, and 22 is the title bar height. For
        // y = 50 and a content height of 200 this gives 1079 - 50 - 221 = 808; the frame is 222
        // high, so its top is at 1030, which is 50 below 1080. The selector counts are reset
        // afterwards so that tests do not count calls made while building the window.
        host.reset(new GUITest::CKitHost(content, ::Platform::Kit::kNSTitledWindowMask, x,
                                         1079 - y - (content.height + 22 - 1)));
        ::Platform::Kit::ResetSelectorCounts();
        return host->window;
    }
    std::unique_ptr<GUITest::CKitHost> host;
};
using GUITest::Count;

TEST_F(WindowRootTest, WithoutWindowSizesAreZeroAndTheTitleIsTheLastSet)
{
    CTestWindow window;
    window.SetSize(C2DSize(300, 200));
    // A size set without a native window is not reported back, unlike position and title.
    EXPECT_EQ(C2DSize(0, 0), window.GetSize());
    EXPECT_EQ(C2DSize(0, 0), window.GetClientSize());
    EXPECT_TRUE(window.GetClientRect().IsEmpty());
    EXPECT_STREQ("", window.GetTitle());
    window.SetTitle("First");
    window.SetTitle("Second");
    EXPECT_STREQ("Second", window.GetTitle());
    window.SetTitle(nullptr);
    EXPECT_STREQ("", window.GetTitle());
    EXPECT_FALSE(window.IsCreated());
    EXPECT_FALSE(window.IsEscapeClosing());
    // Enabling the default button also turns on closing by Escape.
    window.EnableDefaultButton(true);
    EXPECT_TRUE(window.IsEscapeClosing());
}

TEST_F(WindowRootTest, WithoutWindowPositionIsCached)
{
    CTestWindow window;
    window.SetPosition(C2DPoint(10, 20));
    window.MoveBy(C2DPoint(5, 5));
    EXPECT_EQ(C2DPoint(15, 25), window.GetPosition());
}

TEST_F(WindowRootTest, TheNativeWindowAnswersOnceItExists)
{
    CTestWindow window;
    window.SetSize(C2DSize(300, 200));
    void* handle = NewWindow(40, 50, C2DSize(300, 200));
    window.AttachWindow(handle);
    // The attached window answers with its frame size, the 200 of content plus 22 of title bar,
    // not with the size set earlier.
    EXPECT_EQ(C2DSize(300, 222), window.GetSize());
    EXPECT_EQ(C2DSize(300, 200), window.GetClientSize());

    EXPECT_EQ(C2DPoint(40, 50), window.GetPosition());
    // Setting the current position must not touch the native frame; the move to (0, 0) is the
    // first real call.
    window.SetPosition(C2DPoint(40, 50));
    EXPECT_EQ(0u, Count("setFrame:display:"));
    window.SetPosition(C2DPoint(0, 0));
    EXPECT_EQ(1u, Count("setFrame:display:"));
    EXPECT_EQ(C2DPoint(0, 0), window.GetPosition());

    // This equals the current frame size, so the count stays at 1.
    window.SetSize(C2DSize(300, 222));
    EXPECT_EQ(1u, Count("setFrame:display:"));

    // The title is changed behind the window object's back, which shows that GetTitle reads the
    // native window.
    NativeWindow::SetTitle(handle, "Native");
    EXPECT_STREQ("Native", window.GetTitle());

    CCounter shown;
    window.GetShowEvents().AddListener(shown);
    window.Show(false);
    // The window is already hidden, so neither a second event nor a second orderOut: follows.
    window.Show(false);
    EXPECT_EQ(1, shown.count);
    EXPECT_EQ(1u, Count("orderOut:"));
    window.GetShowEvents().RemoveListener(&shown);

    window.SetFocus(true);
    EXPECT_TRUE(window.HasFocus());
}

TEST_F(WindowRootTest, OpacityIsClampedAndSetsTheAlphaOnChangeOnly)
{
    CTestWindow window;
    void* handle = NewWindow(0, 0, C2DSize(10, 10));
    window.AttachWindow(handle);
    CCounter counter;
    window.GetOpacityEvents().AddListener(counter);
    // Trace of the two events: -0.2 clamps to 0 and NaN becomes 1, both changes, while 1.5 clamps
    // to 1, which is already set and therefore raises nothing.
    window.SetOpacity(-0.2f);
    EXPECT_EQ(0.0f, window.GetOpacity());
    EXPECT_EQ(0.0, host->window->GetAlphaValue());
    EXPECT_TRUE(window.IsTransparent());
    window.SetOpacity(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(1.0f, window.GetOpacity());
    window.SetOpacity(1.5f);
    EXPECT_EQ(2, counter.count);
    EXPECT_EQ(2u, Count("setAlphaValue:"));
    EXPECT_FALSE(window.IsTransparent());
    window.GetOpacityEvents().RemoveListener(&counter);
}

TEST_F(WindowRootTest, TheWindowGrowsWithItsContentWidget)
{
    CTestWindow window;
    void* handle = NewWindow(0, 0, C2DSize(300, 200));
    window.AttachWindow(handle);
    CTestWidget content;
    ::Platform::Kit::CNSView* view = host->AddView(C2DRectangle(0, 0, 300, 200));
    content.AttachView(view);
    // Flag 0 leaves ownership with the test, as it must for a widget on the stack.
    window.SetContent(&content, 0);
    EXPECT_EQ(&content, window.GetContent());

    // The view grows first and NotifySize then reports it. The window takes over the content size,
    // so its frame becomes 330 by 210 + 22 = 232.
    view->SetFrameSize(::Platform::Kit::NSMakeSize(330, 210));
    content.NotifySize();
    EXPECT_EQ(C2DSize(330, 232), NativeWindow::GetSize(handle));
    EXPECT_EQ(C2DSize(330, 210), window.GetClientSize());
}

TEST_F(WindowRootTest, ReplacedContentIsNoLongerFollowed)
{
    CTestWindow window;
    void* handle = NewWindow(0, 0, C2DSize(100, 100));
    window.AttachWindow(handle);
    CTestWidget first;
    CTestWidget second;
    window.SetContent(&first, 0);
    window.SetContent(&second, 0);
    // The size event of the replaced widget must not reach the window's frame.
    first.NotifySize();
    EXPECT_EQ(0u, Count("setFrame:display:"));
    window.SetContent(nullptr, 0);
    EXPECT_EQ(nullptr, window.GetContent());
}

TEST_F(WindowRootTest, UnownedContentDestroyedFirstIsDropped)
{
    // Both objects are on the heap so that the test can choose the order of destruction.
    CTestWindow* window = new CTestWindow;
    CTestWidget* content = new CTestWidget;
    window->SetContent(content, 0);
    delete content;
    EXPECT_EQ(nullptr, window->GetContent());
    delete window; // must not unsubscribe from the freed widget (ASan)
}

TEST_F(WindowRootTest, OwnedContentIsDeletedWithTheWindowAfterItsDestroyEvents)
{
    CTestWindow* window = new CTestWindow;
    CTestWidget* content = new CTestWidget;
    // Flag 1 hands the widget to the window, which deletes it.
    window->SetContent(content, 1);
    // The same widget again only takes the new flag: it must stay alive.
    window->SetContent(content, 1);
    EXPECT_EQ(content, window->GetContent());

    // The window's destroy events run while the content is still alive (it goes last).
    CCounter contentGone;
    // Records how many content destroy events had fired when the window's own destroy event ran: 0
    // means the content was still alive, and -1 would mean that the probe was not called.
    struct CProbe : Core::ICommand
    {
        CCounter* contentGone = nullptr;
        int seen = -1;
        void Execute() override { seen = contentGone->count; }
    } windowProbe;
    windowProbe.contentGone = &contentGone;
    window->GetDestroyEvents().AddListener(windowProbe);
    content->GetDestroyEvents().AddListener(contentGone);
    delete window;
    EXPECT_EQ(0, windowProbe.seen);
    EXPECT_EQ(1, contentGone.count);
}

TEST_F(WindowRootTest, ContentHeldWithFlagOneAndDeletedElsewhereIsNotDeletedTwice)
{
    CTestWindow window;
    CTestWidget* content = new CTestWidget;
    window.SetContent(content, 1);
    // The window must notice this and drop its pointer, or its destructor at the end of the scope
    // would delete the widget again.
    delete content;
    EXPECT_EQ(nullptr, window.GetContent());
}

TEST_F(WindowRootTest, TheDefaultButtonManagerGoesBeforeOwnedContent)
{
    CTestWindow* window = new CTestWindow;
    GUITest::CTestButton* button = new GUITest::CTestButton;
    window->SetContent(button, 1);
    // The button is now held twice, as owned content and as the manager's default button, so the
    // order of destruction inside the window matters.
    window->GetDefaultButtonManager().SetDefaultButton(button);
    CCounter buttonGone;
    button->GetDestroyEvents().AddListener(buttonGone);
    delete window; // ASan: the manager unsubscribes while the button is alive
    EXPECT_EQ(1, buttonGone.count);
}

TEST_F(WindowRootTest, SetFocusFalseOnTheKeyWindowHandsTheNativeOperationNoWindow)
{
    CTestWindow window;
    void* handle = NewWindow(0, 0, C2DSize(10, 10));
    window.AttachWindow(handle);
    // The window is not key yet, so giving up focus makes no native call.
    window.SetFocus(false);
    EXPECT_EQ(0u, Count("makeKeyWindow"));
    window.SetFocus(true);
    // Giving up focus does not take key status away: the count stays at 1 and the window still has
    // focus.
    window.SetFocus(false);
    EXPECT_EQ(1u, Count("makeKeyWindow")) << "no window was handed on";
    EXPECT_TRUE(window.HasFocus());
}

} // namespace
