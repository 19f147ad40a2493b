/*
 * Conversions between the framework's values and the Kit's are checked here: points, rectangles,
 * strings, colours and casts, and also the modal alert. The framework counts rows from the top,
 * while an unflipped container counts from the bottom, so the geometry tests depend on the
 * container's height and on whether it is flipped. Most of them use a view 100 high that the
 * fixture makes for each test and releases afterwards. The New functions in the utilities hand the
 * caller one reference, which the tests release.
 */
#include "Zephal/GUI/OSX/OSXGUIUtils.h"

#include "Platform/Kit/Diagnostics.h"
#include "Platform/Kit/KitTestFixture.h"
#include "Platform/Kit/NSColor.h"
#include "Platform/Kit/NSCursor.h"
#include "Platform/Kit/NSFont.h"
#include "Platform/Kit/NSScreen.h"
#include "Platform/Kit/NSString.h"
#include "Platform/Kit/NSView.h"
#include "Platform/Kit/NSWindow.h"
#include "Platform/Kit/KitDriver.h"
#include "Platform/Kit/NSApplication.h"
#include "Zephal/GUI/OSX/OSXAutoreleasePool.h"
#include "Zephal/GUI/OSX/RuntimeClassRegistry.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

namespace Kit = Platform::Kit;
namespace Utils = Zephal::GUI::OSXGUIUtils;
using Kit::id;
using Zephal::Core::C2DPoint;
using Zephal::Core::C2DRectangle;
using Zephal::Graphics::CColor;

class OSXGUIUtilsTest : public Kit::Testing::CKitTest
{
protected:
    // The base fixture is set up before the view is made, and TearDown goes the other way round,
    // so the view exists only while the fixture is up.
    void SetUp() override
    {
        CKitTest::SetUp();
        // Unflipped and 100 high: the 99 and 90 in the first test come from this height.
        m_View = Kit::CNSView::New(Kit::CNSView::GetNSViewClass(), Kit::NSMakeRect(0, 0, 50, 100));
    }
    void TearDown() override
    {
        Kit::Release(m_View);
        CKitTest::TearDown();
    }

    // A view of a chosen height; the caller releases it.
    Kit::CNSView* NewView(double height)
    {
        return Kit::CNSView::New(Kit::CNSView::GetNSViewClass(), Kit::NSMakeRect(0, 0, 10, height));
    }

    Kit::CNSView* m_View = nullptr;
};

TEST_F(OSXGUIUtilsTest, PointsAndRectanglesTurnOverInAnUnflippedContainer)
{
    // A point stands for a row, so it turns over as height - 1 - y: 100 - 1 - 0 = 99.
    const Kit::NSPoint point = Utils::PointToNative(m_View, C2DPoint(10, 0));
    EXPECT_EQ(10.0, point.x);
    EXPECT_EQ(99.0, point.y);
    EXPECT_EQ(C2DPoint(10, 0), Utils::PointFromNative(m_View, point));
    EXPECT_EQ(C2DPoint(10, 0), Utils::PointFromNativeInView(m_View, point));

    // A rectangle is measured by its edges, so its own height is taken off and no 1: 100 - 0 - 10
    // = 90.
    const Kit::NSRect rect = Utils::RectToNative(m_View, C2DRectangle(0, 0, 20, 10));
    EXPECT_TRUE(Kit::NSEqualRects(Kit::NSMakeRect(0, 90, 20, 10), rect));
    // This conversion takes the container's height itself, not the container.
    EXPECT_EQ(C2DRectangle(0, 0, 20, 10), Utils::RectFromNative(100, rect));
    EXPECT_EQ(C2DRectangle(0, 0, 20, 10), Utils::RectFromNativeInView(m_View, rect));
    EXPECT_TRUE(
        Kit::NSEqualRects(rect, Utils::RectToNativeInView(m_View, C2DRectangle(0, 0, 20, 10))));

    // Heights 0 and 1: the framework's top row is the platform's row 0.
    for (double height : {0.0, 1.0})
    {
        // For height 0 the formula height - 1 - y would give -1, yet 0 is expected. For height 1
        // it gives 0 by itself.
        Kit::CNSView* flat = NewView(height);
        EXPECT_EQ(0.0, Utils::PointToNative(flat, C2DPoint(3, 0)).y) << height;
        EXPECT_EQ(C2DPoint(3, 0), Utils::PointFromNative(flat, Kit::NSMakePoint(3, 0))) << height;
        Kit::Release(flat);
    }
}

TEST_F(OSXGUIUtilsTest, SizesFromThePlatformAreRoundedPositionsTruncated)
{
    // The x of 9.9 is cut to 9, while the width 10.5 is rounded up to 11 and the height 10.4 down
    // to 10.
    const C2DRectangle rect = Utils::RectFromNative(100, Kit::NSMakeRect(9.9, 0, 10.5, 10.4));
    EXPECT_EQ(9, rect.x);
    EXPECT_EQ(11, rect.width);
    EXPECT_EQ(10, rect.height);
    EXPECT_EQ(C2DPoint(9, 0), Utils::PointFromNative(m_View, Kit::NSMakePoint(9.9, 99)));
    // Values beyond the int range are clamped, not undefined.
    EXPECT_EQ(2147483647, Utils::PointFromNative(nullptr, Kit::NSMakePoint(1e300, 0)).x);
}

TEST_F(OSXGUIUtilsTest, FlippedViewsAndMissingContainersPassValuesThrough)
{
    // The flipped class is made at run time as a subclass of the one given. Asking again returns
    // the same class, since a class name can be registered only once.
    Kit::Class flipped = Utils::GetFlippedClass(Kit::CNSView::GetNSViewClass());
    ASSERT_NE(nullptr, flipped);
    EXPECT_EQ(flipped, Utils::GetFlippedClass(Kit::CNSView::GetNSViewClass())) << "made once";
    // The name is the module prefix, a fixed part and the name of the superclass.
    EXPECT_EQ(std::string(Zephal::GUI::Private::GetModulePrefix()) + "OSXGUIUtils_Flipped_NSView",
              Kit::GetClassName(flipped));
    EXPECT_EQ(nullptr, Utils::GetFlippedClass(nullptr));

    Kit::CNSView* view = Kit::CNSView::New(flipped, Kit::NSMakeRect(0, 0, 50, 100));
    ASSERT_NE(nullptr, view);
    EXPECT_TRUE(view->IsFlipped());
    // In a flipped view both sides count from the top, so row 0 stays 0 where the unflipped view
    // gave 99.
    const Kit::NSPoint point = Utils::PointToNativeInView(view, C2DPoint(10, 0));
    EXPECT_EQ(0.0, point.y);
    EXPECT_EQ(C2DPoint(10, 5), Utils::PointFromNativeInView(view, Kit::NSMakePoint(10.7, 5.2)));
    // No turning over, but the rounding stays: 1.2 and 2.9 are cut to 1 and 2, while 3.5 becomes 4
    // and 3.4 becomes 3.
    EXPECT_EQ(C2DRectangle(1, 2, 4, 3),
              Utils::RectFromNativeInView(view, Kit::NSMakeRect(1.2, 2.9, 3.5, 3.4)));
    EXPECT_TRUE(Kit::NSEqualRects(Kit::NSMakeRect(0, 0, 20, 10),
                                  Utils::RectToNativeInView(view, C2DRectangle(0, 0, 20, 10))));
    Kit::Release(view);

    // Without a container there is no height to turn over with, so y stays 5.
    EXPECT_EQ(5.0, Utils::PointToNative(nullptr, C2DPoint(4, 5)).y);
    EXPECT_EQ(C2DRectangle(1, 2, 4, 3),
              Utils::RectFromNativeInView(nullptr, Kit::NSMakeRect(1.2, 2.9, 3.5, 3.4)));
}

TEST_F(OSXGUIUtilsTest, WindowsAndScreensAreContainersToo)
{
    Kit::CNSWindow* window =
        Kit::CNSWindow::New(Kit::CNSWindow::GetNSWindowClass(), Kit::NSMakeRect(0, 0, 300, 200), 0);
    ASSERT_NE(nullptr, window);
    // Read back from the window and not assumed to be the 200 asked for, so the check holds for
    // whatever frame the window gives itself.
    const double height = window->GetFrame().size.height;
    EXPECT_EQ(height - 1, Utils::PointToNative(window, C2DPoint(0, 0)).y);
    Kit::Release(window);

    Kit::CNSScreen::SetScreenFrames({Kit::NSMakeRect(0, 0, 800, 600)});
    EXPECT_TRUE(Kit::NSEqualRects(Kit::NSMakeRect(0, 0, 800, 600), Utils::GetMainScreenFrame()));
    EXPECT_EQ(Kit::CNSScreen::MainScreen(), Utils::GetMainScreen());
    // The screen is 600 high, so its top row is 600 - 1 = 599.
    EXPECT_EQ(599.0, Utils::PointToNative(Utils::GetMainScreen(), C2DPoint(0, 0)).y);
    // The frames were set through a static call and are put back for later tests.
    Kit::CNSScreen::ResetScreens();
}

TEST_F(OSXGUIUtilsTest, CastsAnswerOnlyTheirOwnKind)
{
    EXPECT_EQ(m_View, Utils::AsNSView(m_View));
    // An object of another kind gives null, so callers can test the result instead of the kind.
    EXPECT_EQ(nullptr, Utils::AsNSWindow(m_View));
    EXPECT_EQ(nullptr, Utils::AsNSEvent(m_View));
    EXPECT_EQ(nullptr, Utils::AsNSCursor(m_View));
    EXPECT_EQ(nullptr, Utils::AsNSFont(m_View));
    EXPECT_EQ(nullptr, Utils::AsNSView(nullptr));
    Kit::CNSCursor* arrow = Kit::CNSCursor::ArrowCursor();
    EXPECT_EQ(arrow, Utils::AsNSCursor(arrow));

    // A Quartz font is a font.
    Zephal::GUI::COSXAutoreleasePool pool;
    // The font comes from a factory call. By Cocoa's ownership rule it is left to the pool above
    // and not released here.
    Platform::Quartz::FontRef font = Kit::CNSFont::SystemFontOfSize(0);
    ASSERT_NE(nullptr, font);
    EXPECT_EQ(font, Utils::AsNSFont(font));
}

TEST_F(OSXGUIUtilsTest, StringsAreAlwaysWellFormed)
{
    // Each byte that is not part of a well-formed sequence becomes its own U+FFFD (EF BF BD), so
    // the two bytes of the cut character give two of them. Null gives an empty string, not a null
    // object.
    const struct
    {
        const char* text;
        const char* expected;
    } cases[] = {
        {nullptr, ""},
        {"", ""},
        {"plain", "plain"},
        {"a\xFF"
         "b",
         "a\xEF\xBF\xBD"
         "b"},
        {"\xC5\x84", "\xC5\x84"},                                 // "ń" kept
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},                 // overlong form
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"}, // a surrogate
        {"cut \xE2\x82", "cut \xEF\xBF\xBD\xEF\xBF\xBD"},
        {"\xF0\x9F\x8E\xB5", "\xF0\x9F\x8E\xB5"}, // outside the first plane, kept
    };
    for (const auto& test : cases)
    {
        Kit::CNSString* string = Utils::NewNSString(test.text);
        ASSERT_NE(nullptr, string) << (test.text ? test.text : "(null)");
        EXPECT_STREQ(test.expected, string->GetUTF8String());
        EXPECT_EQ(1, Kit::GetRetainCount(string)) << "one reference, the caller's";
        Kit::Release(string);
    }
    EXPECT_EQ(0u, Kit::GetFaults().size()) << FaultText();
}

TEST_F(OSXGUIUtilsTest, ColoursConvertBothWays)
{
    Kit::CNSColor* color = Utils::NewNSColor(CColor(255, 128, 0));
    ASSERT_NE(nullptr, color);
    EXPECT_EQ(1, Kit::GetRetainCount(color)) << "retained for the caller, nothing left to a pool";
    // 128 has no exact fraction of 255, so this also checks that a middle value survives the way
    // there and back.
    EXPECT_EQ(CColor(255, 128, 0), Utils::ToColor(color));
    Kit::Release(color);

    Zephal::GUI::COSXAutoreleasePool pool;
    // Components are cut and not rounded: 0.999 * 255 = 254.7 gives 254. Below, 0.2 * 255 gives
    // 51.
    EXPECT_EQ(CColor(254, 0, 255),
              Utils::ToColor(Kit::CNSColor::ColorWithCalibratedRed(0.999, 0.0, 1.0, 1.0)));
    EXPECT_EQ(CColor(0, 51, 0),
              Utils::ToColor(Kit::CNSColor::ColorWithDeviceRed(0.0, 0.2, 0.0, 1.0)));
    // A pattern colour has no red, green or blue to read, so black is the answer, and no fault may
    // be raised.
    EXPECT_EQ(CColor(0, 0, 0), Utils::ToColor(Kit::CNSColor::PatternColor()));
    EXPECT_EQ(CColor(0, 0, 0), Utils::ToColor(nullptr));
    EXPECT_EQ(CColor(0, 0, 0), Utils::ToColor(m_View)) << "not a colour";
    EXPECT_EQ(0u, Kit::GetFaults().size()) << FaultText();
}

TEST_F(OSXGUIUtilsTest, AlertsRunModallyWithTheirTextsAndStyle)
{
    // GTEST_SKIP leaves the test at once, so nothing below runs without the class.
    if (!Kit::LookUpClass("NSAlert"))
        GTEST_SKIP() << "the Kit has no NSAlert class yet: ShowAlert shows nothing until it has";
    Kit::ResetDiagnostics();
    // Whoever answers the alert: here a script that ends the modal loop it runs in.
    Kit::CKitDriver driver;
    // Must be scripted before ShowAlert, which does not return until its modal loop is stopped.
    driver.ScriptModal([] { Kit::NSApp()->StopModal(); });
    Utils::ShowAlert(nullptr, "Details", "Skin Parsing Error", Utils::AlertStyle::kCritical);
    EXPECT_EQ(1u, Kit::GetSelectorCount("setInformativeText:"));
    EXPECT_EQ(1u, Kit::GetSelectorCount("setMessageText:"));
    EXPECT_EQ(1u, Kit::GetSelectorCount("setAlertStyle:"));
    EXPECT_EQ(1u, Kit::GetSelectorCount("runModal"));
    // The second alert runs a modal loop of its own and gets a script of its own to end it.
    driver.ScriptModal([] { Kit::NSApp()->StopModal(); });
    Utils::ShowAlert(nullptr, nullptr, nullptr, Utils::AlertStyle::kWarning);
    // The counts were not cleared in between, so 2 means one run for each alert.
    EXPECT_EQ(2u, Kit::GetSelectorCount("runModal")) << "null texts are empty texts";
    EXPECT_EQ(0u, Kit::GetFaults().size()) << FaultText();
}

} // namespace
