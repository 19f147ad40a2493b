/*
 * Runs COpenGLWidgetBase against a Kit driver whose pixel formats the tests can limit or refuse.
 * The fixture creates the widget inside a host window, and reading a pixel through the driver
 * makes that window display, which focuses the view and draws it. Counters in the widget's hooks
 * and the Kit's call log then tell what ran. The context is attached only at the first focus, so
 * most tests create, display and then compare counts with a baseline taken earlier.
 */
#include "../KitHost.h"

#include "Platform/GL/GLFunctions.h"
#include "Platform/GL/NSOpenGLContext.h"
#include "Platform/GL/NSOpenGLPixelFormat.h"
#include "Platform/Kit/KitDriver.h"
#include "Platform/Kit/KitTestFixture.h"
#include "Zephal/GUI/OSX/OpenGLWidgetBase.h"
#include "Zephal/GUI/OSX/WidgetAdapter.h"
#include "Support/KitHostTest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

namespace
{

namespace Kit = ::Platform::Kit;
using namespace Zephal;
using namespace Zephal::GUI;
using Core::C2DPoint;
using Core::C2DSize;

// Clears blue; counts its hooks and whether a context was current in them.
class CBlueGLWidget : public COpenGLWidgetBase
{
public:
    void SetupGL() override
    {
        ++setups;
        // Asks for the widget's own context, not just any current one. Each set-up overwrites the
        // answer, so a test clears it before the step it wants to check.
        currentInSetup = Kit::CNSOpenGLContext::CurrentContext() == GetContext();
    }
    void DrawGL() override
    {
        ++draws;
        // Opaque blue reads back from the driver as 0xFF0000FF: alpha FF, red 00, green 00, blue
        // FF.
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    int setups = 0;
    int draws = 0;
    bool currentInSetup = false;
};

class OpenGLWidgetBaseTest : public GUITest::CKitHostTest
{
protected:
    // The widget goes first, while the parent and window that hold its view still exist. The
    // current context is global state, so it is cleared to keep it from leaking into the next
    // test.
    void TearDown() override
    {
        widget.reset();
        ReleaseHost();
        Kit::CNSOpenGLContext::ClearCurrentContext();
        CKitTest::TearDown();
    }
    void MakeWidget()
    {
        widget.reset(new CBlueGLWidget);
        // The frame covers x 10 to 70 and y 20 to 60, so the pixel at (30, 40) that the tests read
        // lies inside it, and still does after the resize to 80 by 50.
        widget->SetPosition(C2DPoint(10, 20));
        widget->SetSize(C2DSize(60, 40));
        ASSERT_TRUE(widget->Create(static_cast<IWidget&>(*parent)));
    }
    Kit::CNSView* View() const { return static_cast<Kit::CNSView*>(widget->GetSystemHandle()); }

    std::unique_ptr<CBlueGLWidget> widget;
};

TEST_F(OpenGLWidgetBaseTest, PixelFormatFollowsWhatTheMachineOffers)
{
    struct SCase
    {
        const char* what;
        int maxSamples;
        int samples;
        bool noRecovery;
    } cases[] = {
        {"default", 4, 4, true},
        {"at most 2 samples", 2, 2, true},
        {"no multisampling", 0, 0, false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        driver.SetMaxPixelFormatSamples(c.maxSamples);
        // Empties the log for each case, so that the count below covers this one creation.
        Kit::ClearCallLog();
        MakeWidget();
        ASSERT_NE(nullptr, widget->GetContext());
        // The pixel formats asked for, in order: the last one is the one that was made.
        int asked = 0;
        for (const auto& entry : Kit::GetCallLog())
            asked += entry.Selector == "initWithAttributes:";
        // A limit of 4 satisfies the first request, 2 the second and 0 the third, so the number of
        // requests shows how far the fallback had to go.
        EXPECT_EQ(c.maxSamples == 4 ? 1 : c.maxSamples == 2 ? 2 : 3, asked);
        widget.reset();
    }
    driver.SetMaxPixelFormatSamples(4);
}

TEST_F(OpenGLWidgetBaseTest, StringsAreEmptyBeforeCreationAndTheRendererAnswersAfter)
{
    // Never created, so it has no context to ask. The getters must still return an empty string,
    // since EXPECT_STREQ fails on null.
    CBlueGLWidget fresh;
    EXPECT_STREQ("", fresh.GetVendor());
    EXPECT_STREQ("", fresh.GetRenderer());
    EXPECT_STREQ("", fresh.GetVersion());

    MakeWidget();
    // The context is left detached and not current after creation.
    EXPECT_EQ(nullptr, widget->GetContext()->GetView());
    EXPECT_EQ(nullptr, Kit::CNSOpenGLContext::CurrentContext());
    // glGetString needs a current context. The results are copied into strings before the context
    // is cleared, then compared with what the widget kept.
    widget->MakeContextCurrent();
    const std::string vendor = reinterpret_cast<const char*>(glGetString(GL_VENDOR));
    const std::string renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    widget->ClearCurrentContext();
    EXPECT_EQ(nullptr, Kit::CNSOpenGLContext::CurrentContext());
    EXPECT_FALSE(vendor.empty());
    EXPECT_EQ(vendor, widget->GetVendor());
    EXPECT_EQ(renderer, widget->GetRenderer());
    EXPECT_EQ(version, widget->GetVersion());
}

TEST_F(OpenGLWidgetBaseTest, FocusAttachesOnceFrameChangesSetUpAgainAndDrawingIsBlue)
{
    MakeWidget();
    // Taken as a baseline, so the test does not depend on how often creation itself sets up.
    const int setupsAfterCreation = widget->setups;
    // Drawing: lockFocus attaches the context and sets it up, drawRect: draws.
    const uint32_t pixel = driver.PixelAt(host->window, 30, 40);
    EXPECT_EQ(0xFF0000FFu, pixel);
    EXPECT_EQ(static_cast<Kit::CNSView*>(View()), widget->GetContext()->GetView());
    EXPECT_EQ(setupsAfterCreation + 1, widget->setups);
    EXPECT_TRUE(widget->currentInSetup);
    EXPECT_GE(widget->draws, 1);
    EXPECT_EQ(nullptr, Kit::CNSOpenGLContext::CurrentContext());

    // Each frame change sets up once more, with the context current.
    widget->currentInSetup = false;
    const int before = widget->setups;
    widget->SetSize(C2DSize(80, 50));
    EXPECT_EQ(before + 1, widget->setups);
    EXPECT_TRUE(widget->currentInSetup);
    EXPECT_EQ(80, widget->GetContext()->GetBufferWidth());

    // Another lockFocus with the context on this view does not set up again.
    const int afterResize = widget->setups;
    // Marks the view dirty, so that the next display draws it and therefore focuses it again.
    View()->SetNeedsDisplay(true);
    driver.PixelAt(host->window, 30, 40);
    EXPECT_EQ(afterResize, widget->setups);
}

TEST_F(OpenGLWidgetBaseTest, MovingIntoAWindowUpdatesAndReattachesOnlyAtTheNextFocus)
{
    MakeWidget();
    driver.PixelAt(host->window, 30, 40);
    ASSERT_EQ(View(), widget->GetContext()->GetView());
    GUITest::CKitHost other(C2DSize(200, 150));
    Kit::CNSView* view = View();
    // Leaving the superview gives up its reference, which could be the last one. This extra one
    // keeps the view alive until the other content view holds it.
    Kit::Retain(view);
    const uint64_t updates = GUITest::Count("update");
    view->RemoveFromSuperview();
    other.contentView->AddSubview(view);
    Kit::Release(view);
    // The move alone must update the context, before anything is displayed in the new window.
    EXPECT_GT(GUITest::Count("update"), updates);
    const uint64_t attaches = GUITest::Count("setView:");
    const int setups = widget->setups;
    driver.PixelAt(other.window, 30, 40);
    // Still the same view: nothing to attach again.
    EXPECT_EQ(attaches, GUITest::Count("setView:"));
    EXPECT_EQ(setups, widget->setups);
    // The view now sits in the other host, which is destroyed when this test returns and so before
    // TearDown. The widget has to go first.
    widget.reset();
}

// A widget whose drawing, or whose set-up at the focus that attaches its context, deletes it
// (its owner lets it go from the hook): neither the widget nor its released context is touched
// afterwards (ASan).
class CSelfDeletingGLWidget : public CBlueGLWidget
{
public:
    void SetupGL() override
    {
        CBlueGLWidget::SetupGL();
        // Must stay the last step: the hook may destroy this widget, and with it the very function
        // being called, so no member may be read after it.
        if (onSetup)
            onSetup();
    }
    void DrawGL() override
    {
        CBlueGLWidget::DrawGL();
        if (onDraw)
            onDraw();
    }
    std::function<void()> onSetup;
    std::function<void()> onDraw;
};

TEST_F(OpenGLWidgetBaseTest, AWidgetDeletedByItsOwnDrawingOrSetUpIsNotTouchedAgain)
{
    for (bool inSetup : {false, true})
    {
        SCOPED_TRACE(inSetup ? "SetupGL" : "DrawGL");
        auto* made = new CSelfDeletingGLWidget;
        widget.reset(made);
        widget->SetPosition(C2DPoint(10, 20));
        widget->SetSize(C2DSize(60, 40));
        ASSERT_TRUE(widget->Create(static_cast<IWidget&>(*parent)));
        // Armed after creation: the first display's focus attaches the context and sets up.
        (inSetup ? made->onSetup : made->onDraw) = [this] { widget.reset(); };
        driver.PixelAt(host->window, 30, 40);
        // Proves that the hook really ran. The second display below then checks that the window
        // can draw with the view gone.
        EXPECT_EQ(nullptr, widget);
        EXPECT_EQ(nullptr, Kit::CNSOpenGLContext::CurrentContext());
        driver.PixelAt(host->window, 30, 40);
    }
}

TEST_F(OpenGLWidgetBaseTest, WithoutAnyPixelFormatNothingOpenGLRuns)
{
    driver.RefuseAllPixelFormats(true);
    // MakeWidget still expects Create to succeed without a context. The resize and the display,
    // which would otherwise set up and draw, must then leave this count where it is.
    const uint64_t makes = GUITest::Count("makeCurrentContext");
    MakeWidget();
    EXPECT_EQ(nullptr, widget->GetContext());
    widget->SetSize(C2DSize(80, 50));
    driver.PixelAt(host->window, 30, 40);
    EXPECT_EQ(0, widget->setups);
    EXPECT_EQ(0, widget->draws);
    EXPECT_EQ(makes, GUITest::Count("makeCurrentContext"));
    EXPECT_STREQ("", widget->GetVendor());
    EXPECT_STREQ("", widget->GetRenderer());
    EXPECT_STREQ("", widget->GetVersion());
    driver.RefuseAllPixelFormats(false);
}

} // namespace
