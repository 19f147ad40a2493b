/*
 * Tests the GUI::Platform functions and the message boxes on top of the Kit. Several functions
 * take a native handle and behave differently when a framework widget or window is bound to it, so
 * the tests use both bound and foreign handles. Opening, the preferences folder and alerts go
 * through scoped replacements or scripted answers, which record the requests for comparison.
 */
#include "../KitHost.h"

#include "Platform/Kit/KitDriver.h"
#include "Platform/Kit/KitTestFixture.h"
#include "Platform/Kit/NSEvent.h"
#include "Platform/Kit/NSScreen.h"
#include "Platform/System/MessageBox.h"
#include "Platform/System/Opener.h"
#include "Platform/System/PreferencesFolder.h"
#include "Zephal/GUI/NativeOperations.h"
#include "Zephal/GUI/OSX/OSXWidget.h"
#include "Zephal/GUI/OSX/OSXWindow.h"
#include "Zephal/GUI/OSX/WidgetAdapter.h"
#include "Zephal/GUI/PlatformServices.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

namespace Kit = ::Platform::Kit;
using namespace Zephal;
using namespace Zephal::GUI;
using Core::C2DPoint;
using Core::C2DRectangle;
using Core::C2DSize;

// The least a concrete widget needs: a plain view inside the parent, enough to bind a native
// handle to a widget.
class CPlainWidget : public CWidget
{
public:
    bool CreateSystemObject(IWidget& parent) override { return CreateNSViewInParent(parent); }
};

class CPlainWindow : public CWindow
{
public:
    bool CreateNativeWindow(NativeWindowHandle parent) override
    {
        return CreateStandardWindow(parent);
    }
};

class PlatformServicesTest : public Kit::Testing::CKitTest
{
protected:
    Kit::CKitDriver driver;
};

TEST_F(PlatformServicesTest, ColoursCursorsAndTheMouse)
{
    const Graphics::CColor black(0, 0, 0);
    // Even -1 and 100 give a colour, black, and not a failure.
    for (int kind : {3, -1, 100})
        EXPECT_TRUE(GUI::Platform::GetSystemColor(kind) == black) << kind;
    EXPECT_TRUE(GUI::Platform::GetSystemColor(1) == GUI::Platform::GetSystemColor(2));

    EXPECT_EQ(nullptr, GUI::Platform::LoadCursorFromName("arrow"));
    NativeCursorHandle beam = GUI::Platform::GetSystemCursor(12);
    ASSERT_NE(nullptr, beam);
    GUI::Platform::SetCursor(beam);
    EXPECT_EQ(beam, GUI::Platform::GetCursor());
    // Null is ignored, so the beam stays the current cursor.
    GUI::Platform::SetCursor(nullptr);
    EXPECT_EQ(beam, GUI::Platform::GetCursor());
    // The caller releases the handle it got from GetSystemCursor, here after the last comparison
    // that uses it.
    NativeCursor::Release(beam);

    Kit::CNSScreen::SetScreenFrames({Kit::NSMakeRect(0, 0, 1000, 900)});
    Kit::CNSEvent::SetMouseLocation(Kit::NSMakePoint(5, 0));
    // Native y counts up from the bottom and the result counts down from the top. On a screen 900
    // high, 0 becomes 900 - 1 - 0 = 899, and 899 becomes 0.
    EXPECT_EQ(C2DPoint(5, 899), GUI::Platform::GetMousePosition(nullptr));
    Kit::CNSEvent::SetMouseLocation(Kit::NSMakePoint(5, 899));
    EXPECT_EQ(C2DPoint(5, 0), GUI::Platform::GetMousePosition(nullptr));
    // The screen frames are static state, so they are put back for later tests.
    Kit::CNSScreen::ResetScreens();
}

TEST_F(PlatformServicesTest, WindowOpacityAsksAFrameworkWindowFirst)
{
    CPlainWindow window;
    window.SetSize(C2DSize(100, 80));
    ASSERT_TRUE(window.Create(static_cast<NativeWindowHandle>(nullptr)));
    auto* native = static_cast<Kit::CNSWindow*>(window.GetSystemHandle());
    GUI::Platform::SetWindowOpacity(native, 0.5f);
    // The opacity was set through the native handle, yet the window object reports it, so the call
    // went through that object.
    EXPECT_FLOAT_EQ(0.5f, window.GetOpacity());
    // For a framework window the answer follows IsTransparent, so the expected value is taken from
    // the window and not from the 0.5 set above.
    EXPECT_EQ(!window.IsTransparent(), GUI::Platform::IsWindowOpaque(native));
    window.DestroySystemObject();

    GUITest::CKitHost foreign;
    // A window without a framework object is judged by its opacity: 0.999 is already not opaque,
    // and 1 is.
    GUI::Platform::SetWindowOpacity(foreign.window, 0.999f);
    EXPECT_FALSE(GUI::Platform::IsWindowOpaque(foreign.window));
    GUI::Platform::SetWindowOpacity(foreign.window, 1.0f);
    EXPECT_TRUE(GUI::Platform::IsWindowOpaque(foreign.window));
}

TEST_F(PlatformServicesTest, ViewsReparentThroughWidgetsOnlyWhenBothAreBound)
{
    GUITest::CKitHost host(C2DSize(200, 150));
    // Binds the content view to an adapter. The view added further down gets none, which gives the
    // test one bound and one unbound parent.
    std::unique_ptr<CWidgetAdapter> parent(new CWidgetAdapter(host.contentView));
    CPlainWidget child;
    child.SetPosition(C2DPoint(10, 10));
    child.SetSize(C2DSize(20, 20));
    ASSERT_TRUE(child.Create(*parent));
    Kit::CNSView* foreign = host.AddView(C2DRectangle(50, 50, 40, 40));
    // One bound handle: the views move natively.
    GUI::Platform::SetViewParent(child.GetSystemHandle(), foreign);
    EXPECT_EQ(static_cast<Kit::CNSView*>(foreign),
              static_cast<Kit::CNSView*>(child.GetSystemHandle())->GetSuperview());
    EXPECT_EQ(child.GetScreenPosition(),
              GUI::Platform::GetViewScreenPosition(child.GetSystemHandle()));
    // Both bound: through the child's SetParent.
    GUI::Platform::SetViewParent(child.GetSystemHandle(), host.contentView);
    EXPECT_EQ(static_cast<Kit::CNSView*>(host.contentView),
              static_cast<Kit::CNSView*>(child.GetSystemHandle())->GetSuperview());
    // With a null view there is nothing to convert to, and the point must come back unchanged.
    C2DPoint point(0, 0);
    GUI::Platform::ScreenToClient(nullptr, point);
    EXPECT_EQ(C2DPoint(0, 0), point);
    // The child's view lies inside the adapter's, so it is taken down first, and both go before
    // the host leaves scope.
    child.DestroySystemObject();
    parent.reset();
}

TEST_F(PlatformServicesTest, OpeningUnquotesAndRefusesOptions)
{
    ::Platform::System::CRecordingOpener opener;
    ::Platform::System::CScopedOpener scoped(opener);
    // One surrounding pair of quotes is stripped, while a quote inside the path stays. The check
    // for a leading dash comes after that, so "-x" is refused with or without quotes, and a bare
    // pair of quotes is refused because nothing remains. A null recorded marks a text that must
    // not reach the opener.
    struct SCase
    {
        const char* text;
        bool answer;
        const char* recorded;
    } cases[] = {
        {"/tmp/a b\"$x", true, "/tmp/a b\"$x"},
        {"\"/tmp/c d\"", true, "/tmp/c d"},
        {"-x", false, nullptr},
        {"\"-x\"", false, nullptr},
        {"\"\"", false, nullptr},
        {nullptr, false, nullptr},
    };
    std::vector<std::string> expected;
    for (const SCase& c : cases)
    {
        EXPECT_EQ(c.answer, GUI::Platform::OpenWithDefaultApplication(c.text))
            << (c.text ? c.text : "(null)");
        if (c.recorded)
            expected.push_back(c.recorded);
    }
    // Only the two accepted paths arrive, unquoted and in order.
    EXPECT_EQ(expected, opener.GetRequests());
    // When the opener itself fails, its answer is passed on to the caller.
    opener.SetAnswer(false);
    EXPECT_FALSE(GUI::Platform::OpenWithDefaultApplication("/tmp/missing"));
}

TEST_F(PlatformServicesTest, PreferencesFolderIsACopyOrNull)
{
    // A junk value that must never be dereferenced. It shows that null is really written when
    // there is no folder, and not just left over.
    char* path = reinterpret_cast<char*>(1);
    {
        ::Platform::System::CScopedPreferencesFolder none(nullptr);
        GUI::Platform::GetPreferencesFolder(path);
        EXPECT_EQ(nullptr, path);
    }
    ::Platform::System::CScopedPreferencesFolder folder("/home/u/.config");
    GUI::Platform::GetPreferencesFolder(path);
    ASSERT_NE(nullptr, path);
    EXPECT_STREQ("/home/u/.config", path);
    // The caller owns the copy and frees it with delete[].
    delete[] path;
}

TEST_F(PlatformServicesTest, MessageBoxesWithoutAHookShowNativeAlerts)
{
    // One scripted answer for each of the four alerts below: the direct call and the three that
    // follow it.
    for (int i = 0; i < 4; ++i)
        driver.ScriptAlert();
    GUI::Platform::ShowErrorMessage(nullptr, "direct", "d");
    ASSERT_EQ(1u, driver.AlertRecords().size());
    ::Platform::ShowErrorMessage(nullptr, "body", "headline");
    ::Platform::ShowWarningMessage(nullptr, nullptr, "w");
    ::Platform::ShowInfoMessage(nullptr, "i", nullptr);
    ASSERT_EQ(4u, driver.AlertRecords().size());
    // Record 0 is the direct call, so 1, 2 and 3 are the error, warning and info messages, with
    // styles 2, 0 and 1. The body comes before the headline in the arguments, as the two texts
    // confirm.
    EXPECT_EQ(2, driver.AlertRecords()[1].Style);
    EXPECT_EQ("headline", driver.AlertRecords()[1].MessageText);
    EXPECT_EQ("body", driver.AlertRecords()[1].InformativeText);
    EXPECT_EQ(0, driver.AlertRecords()[2].Style);
    EXPECT_EQ(1, driver.AlertRecords()[3].Style);
    // A hook put in place takes them instead.
    ::Platform::CRecordingMessageBoxHook hook;
    ::Platform::CScopedMessageBoxHook scoped(hook);
    ::Platform::ShowErrorMessage(nullptr, "x", "y");
    // Still four, so the hook took the fifth message and no native alert was shown.
    EXPECT_EQ(4u, driver.AlertRecords().size());
}

} // namespace
