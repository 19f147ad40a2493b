/*
 * Drives COpenGLWidget with simulated mouse and wheel input and checks the view it keeps:
 * translation, rotation, scale ratios and their defaults. A gesture opens the edit capture,
 * changes values that each send their own event, and closes the capture; CViewLog writes all of
 * this into one list, so a test can compare the exact sequence. MakeWidget must come first in each
 * fixture test, as it creates, draws and starts logging the widget. The last tests need no widget
 * and check the conversion between Euler angles and matrices.
 */
#include "../KitHost.h"

#include "Platform/GL/GLFunctions.h"
#include "Platform/GL/NSOpenGLContext.h"
#include "Platform/Kit/KitDriver.h"
#include "Platform/Kit/KitTestFixture.h"
#include "Support/FunctionCommand.h"
#include "Zephal/GUI/OSX/WidgetAdapter.h"
#include "Zephal/GUI/OpenGL/OpenGLWidget.h"
#include "Support/KitHostTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{

namespace Kit = ::Platform::Kit;
using namespace Zephal;
using namespace Zephal::GUI;
using Core::C2DPoint;
using Core::C2DSize;
using OpenGL::COpenGLWidget;

// The same bits as AppKit's modifier flags: 1 << 17 for Shift and 1 << 18 for Control.
constexpr unsigned long kShiftKey = 0x20000;
constexpr unsigned long kControlKey = 0x40000;
constexpr double kPi = 3.14159265358979323846;

// Shows what the widget stores and counts its invalidations.
class COpenGLTestWidget : public COpenGLWidget
{
public:
    void Invalidate() override
    {
        ++invalidations;
        COpenGLWidget::Invalidate();
    }
    // The stored angles in radians, ordered x, y, z, whereas the widget's public getters answer in
    // degrees.
    const float* Rotation() const { return m_Rotation; }
    const float* DefaultRotation() const { return m_DefaultRotation; }
    int invalidations = 0;
};

// Writes the name of every view event and of the capture's begin and end into one log.
class CViewLog
{
public:
    // Listens to the six view events and both ends of the capture. The widget must outlive the
    // log, whose destructor still calls its event providers.
    explicit CViewLog(COpenGLWidget& widget)
    {
        Add(widget.GetTranslationXChangedEvent(), "tx");
        Add(widget.GetTranslationYChangedEvent(), "ty");
        Add(widget.GetTranslationZChangedEvent(), "tz");
        Add(widget.GetRotationXChangedEvent(), "rx");
        Add(widget.GetRotationYChangedEvent(), "ry");
        Add(widget.GetRotationZChangedEvent(), "rz");
        Add(widget.GetEditCapture().GetBeginCaptureEvent(), "begin");
        Add(widget.GetEditCapture().GetEndCaptureEvent(), "end");
    }
    ~CViewLog()
    {
        // Done before the commands are freed with the vector, so that no provider keeps a pointer
        // to a dead one.
        for (auto& entry : m_Listeners)
            entry.first->RemoveListener(entry.second.get());
    }
    std::vector<std::string> entries;

private:
    void Add(Core::IEventProvider& event, const char* name)
    {
        // The name is captured as a bare pointer, which is enough because every caller passes a
        // string literal.
        std::unique_ptr<Testing::CFunctionCommand> command(
            new Testing::CFunctionCommand([this, name] { entries.push_back(name); }));
        event.AddListener(command.get());
        // Moving the unique_ptr leaves the command where it is, so the address just given to the
        // event stays valid.
        m_Listeners.emplace_back(&event, std::move(command));
    }
    std::vector<std::pair<Core::IEventProvider*, std::unique_ptr<Testing::CFunctionCommand>>>
        m_Listeners;
};

typedef std::vector<std::string> Log;

class OpenGLWidgetTest : public GUITest::CKitHostTest
{
protected:
    OpenGLWidgetTest() : CKitHostTest(C2DSize(200, 200)) {}
    // The order matters: the log takes its listeners off a widget that still lives, and the widget
    // goes before the host it was created in.
    void TearDown() override
    {
        log.reset();
        widget.reset();
        ReleaseHost();
        Kit::CNSOpenGLContext::ClearCurrentContext();
        // One test turns the refusal on and leaves it on; it is undone here.
        driver.RefuseAllPixelFormats(false);
        CKitTest::TearDown();
    }
    // A widget filling the window, looking from (0, 0, -2), drawn once (so set up).
    void MakeWidget(const C2DSize& size = C2DSize(200, 200))
    {
        widget.reset(new COpenGLTestWidget);
        // Setting a default does not move the view; ResetView is what brings -2 into the current
        // translation.
        widget->SetDefaultTranslationZ(-2);
        widget->ResetView();
        widget->SetPosition(C2DPoint(0, 0));
        widget->SetSize(size);
        ASSERT_TRUE(widget->Create(static_cast<IWidget&>(*parent)));
        driver.PixelAt(host->window, 0, 0);
        // Attached last, so the events of the setup above never show up in a test's log.
        log.reset(new CViewLog(*widget));
    }
    // One press, one move and one release under the same modifiers; the whole distance is covered
    // in a single drag event.
    void Drag(int x0, int y0, int x1, int y1, unsigned long modifiers = 0)
    {
        driver.MouseDown(host->window, x0, y0, 0, modifiers);
        driver.MouseDragged(host->window, x1, y1, 0, modifiers);
        driver.MouseUp(host->window, x1, y1, 0, modifiers);
    }
    // The unchecked cast relies on the widget's target being its own CMouseTarget, which a test
    // below confirms with dynamic_cast.
    COpenGLWidget::CMouseTarget& Target()
    {
        return static_cast<COpenGLWidget::CMouseTarget&>(widget->GetMouseTarget());
    }

    // Declared before the log, so that even without TearDown the log would be destroyed first.
    std::unique_ptr<COpenGLTestWidget> widget;
    std::unique_ptr<CViewLog> log;
};

TEST_F(OpenGLWidgetTest, WheelMovesTheSceneBetweenItsLimits)
{
    // One wheel step moves the scene by 0.3, or by 0.03 with Shift, and the result is held within
    // -10 and 0. So -2 - 0.3 gives -2.3, -9.9 - 0.3 = -10.2 is held at -10, and -2 + 3 = 1 is held
    // at 0.
    struct SCase
    {
        float start;
        int delta;
        unsigned long modifiers;
        float expected;
    } cases[] = {
        {-2.0f, 1, 0, -2.3f},   {-2.0f, 1, kShiftKey, -2.03f},
        {-9.9f, 1, 0, -10.0f},  // held at the far end
        {-0.1f, -1, 0, 0.0f},   // held at the near end
        {-2.0f, -10, 0, 0.0f},  // beyond the eye
        {-10.0f, 1, 0, -10.0f}, // nothing changes: no event
    };
    MakeWidget();
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.start) + " by " + std::to_string(c.delta));
        widget->SetTranslationZ(c.start);
        // Setting the start value may send a "tz" of its own, which must not count as the wheel's.
        log->entries.clear();
        driver.ScrollWheel(host->window, 100, 100, 0, c.delta, c.modifiers);
        EXPECT_FLOAT_EQ(c.expected, widget->GetTranslationZ());
        const Log moved{"begin", "tz", "end"};
        const Log unmoved{"begin", "end"};
        // The capture opens and closes even when the limit leaves nothing to change; only "tz" is
        // missing then.
        EXPECT_EQ(c.expected != c.start ? moved : unmoved, log->entries);
    }
}

TEST_F(OpenGLWidgetTest, RightClickRestoresTheDefaultsAndNotifiesAllSixEvenUnchanged)
{
    MakeWidget();
    const Log reset{"begin", "tx", "ty", "tz", "rx", "ry", "rz", "end"};
    // The view already has its default values here, and all six events are still sent.
    driver.Click(host->window, 50, 50, 1);
    EXPECT_EQ(reset, log->entries);

    widget->SetDefaultTranslationX(0.5f);
    widget->SetDefaultRotationY(45);
    // Defaults are only stored.
    EXPECT_FLOAT_EQ(0.0f, widget->GetTranslationX());
    widget->SetTranslationY(1.0f);
    widget->SetRotationZ(10);
    log->entries.clear();
    const int invalidations = widget->invalidations;
    driver.Click(host->window, 50, 50, 1);
    EXPECT_EQ(reset, log->entries);
    // The reset sends six events but asks for one redraw only.
    EXPECT_EQ(invalidations + 1, widget->invalidations);
    EXPECT_FLOAT_EQ(0.5f, widget->GetTranslationX());
    EXPECT_FLOAT_EQ(0.0f, widget->GetTranslationY());
    EXPECT_FLOAT_EQ(-2.0f, widget->GetTranslationZ());
    EXPECT_FLOAT_EQ(45.0f, widget->GetRotationY());
    EXPECT_FLOAT_EQ(0.0f, widget->GetRotationZ());
    EXPECT_FALSE(widget->GetEditCapture().IsCaptured());
}

// Control keeps the left press for the pan, but a Control click that does not move is the
// one-button mouse's right click here too: after the press's own (empty) gesture, the view is
// reset as a right click resets it.
TEST_F(OpenGLWidgetTest, AControlClickThatDoesNotMoveIsARightClick)
{
    MakeWidget();
    // Moves the view off its default, so that the check at the end can tell a reset from a click
    // without effect.
    widget->SetTranslationX(0.5f);
    log->entries.clear();
    driver.Click(host->window, 50, 50, 0, kControlKey);
    EXPECT_EQ((Log{"begin", "end", "begin", "tx", "ty", "tz", "rx", "ry", "rz", "end"}),
              log->entries);
    EXPECT_FLOAT_EQ(0.0f, widget->GetTranslationX());
    EXPECT_FALSE(widget->GetEditCapture().IsCaptured());
}

TEST_F(OpenGLWidgetTest, AnglesAreDegreesOutsideAndRadiansInside)
{
    MakeWidget();
    widget->SetRotationX(90);
    // 90 * pi / 180 as a float. The comparison is exact, and so is the way back to 90 degrees on
    // the next line.
    EXPECT_EQ(1.5707964f, widget->Rotation()[0]);
    EXPECT_EQ(90.0f, widget->GetRotationX());
    widget->SetDefaultRotationZ(-180);
    EXPECT_EQ(static_cast<float>(-kPi), widget->DefaultRotation()[2]);
    // Setting the default rotation sent nothing; the one entry comes from SetRotationX.
    EXPECT_EQ((Log{"rx"}), log->entries);
}

TEST_F(OpenGLWidgetTest, SettersNotifyOnlyChangesAndRatiosNeverNotify)
{
    MakeWidget();
    int before = widget->invalidations;
    widget->SetTranslationX(0.25f);
    widget->SetTranslationX(0.25f);
    widget->SetRotationY(30);
    widget->SetRotationY(30);
    EXPECT_EQ((Log{"tx", "ry"}), log->entries);
    // Four calls, two changes: repeating a value neither notifies nor redraws.
    EXPECT_EQ(before + 2, widget->invalidations);

    // A NaN always differs.
    log->entries.clear();
    widget->SetTranslationY(NAN);
    widget->SetTranslationY(NAN);
    EXPECT_EQ((Log{"ty", "ty"}), log->entries);

    log->entries.clear();
    before = widget->invalidations;
    widget->SetXRatio(2);
    widget->SetXRatio(2);
    widget->SetYRatio(3);
    widget->SetZRatio(0.5f);
    EXPECT_TRUE(log->entries.empty());
    // The second SetXRatio(2) changes nothing, so four calls make three redraws, all without an
    // event.
    EXPECT_EQ(before + 3, widget->invalidations);
    EXPECT_FLOAT_EQ(2.0f, widget->GetXRatio());
    EXPECT_FLOAT_EQ(3.0f, widget->GetYRatio());
    EXPECT_FLOAT_EQ(0.5f, widget->GetZRatio());
}

TEST_F(OpenGLWidgetTest, DragTurnsTheSceneLikeATrackball)
{
    MakeWidget();
    // The press is in the middle of the 200 x 200 widget, so the drag below runs straight along
    // the x axis.
    driver.MouseDown(host->window, 100, 100);
    EXPECT_TRUE(widget->GetEditCapture().IsCaptured());
    EXPECT_TRUE(Target().IsDragging());
    driver.MouseDragged(host->window, 150, 100);
    // Dragging to the right gives a negative y angle; the same distance upwards gives a positive x
    // angle of the same size further down.
    EXPECT_NEAR(-30.17, widget->GetRotationY(), 0.05);
    EXPECT_NEAR(0.0, widget->GetRotationX(), 1e-4);
    EXPECT_NEAR(0.0, widget->GetRotationZ(), 1e-4);
    // The drag must not leave the widget's context current once it has been handled.
    EXPECT_EQ(nullptr, Kit::CNSOpenGLContext::CurrentContext());
    driver.MouseUp(host->window, 150, 100);
    EXPECT_FALSE(widget->GetEditCapture().IsCaptured());
    EXPECT_FALSE(Target().IsDragging());
    // One move sends all three rotation events, although x and z stay at zero within the
    // tolerance.
    EXPECT_EQ((Log{"begin", "rx", "ry", "rz", "end"}), log->entries);

    // A second turn adds to the first; a drag that goes nowhere turns nothing.
    log->entries.clear();
    Drag(100, 100, 100, 100);
    EXPECT_EQ((Log{"begin", "end"}), log->entries);
    // The exact reverse of the first drag, so the angle returns from about -30.17 to zero.
    Drag(150, 100, 100, 100);
    EXPECT_NEAR(0.0, widget->GetRotationY(), 0.05);
    // Dragging up turns about -x (the top goes away from the eye): the x angle grows.
    Drag(100, 100, 100, 50);
    EXPECT_NEAR(30.17, widget->GetRotationX(), 0.05);
    EXPECT_NEAR(0.0, widget->GetRotationY(), 0.05);
}

TEST_F(OpenGLWidgetTest, ControlOrBothButtonsPanInThePlaneOfTheScene)
{
    MakeWidget();
    Drag(100, 100, 150, 100, kControlKey);
    // Pixel 150 of 200 lies halfway from the centre to the edge. At distance 2 the half width seen
    // is 2 / 2.41421 = 0.82843, and half of that is 0.41421.
    EXPECT_NEAR(0.41421, widget->GetTranslationX(), 1e-4);
    EXPECT_FLOAT_EQ(0.0f, widget->GetTranslationY());
    EXPECT_FLOAT_EQ(-2.0f, widget->GetTranslationZ());
    EXPECT_EQ((Log{"begin", "tx", "end"}), log->entries);
    EXPECT_FLOAT_EQ(0.0f, widget->GetRotationY());

    Drag(100, 100, 100, 150, kControlKey);
    EXPECT_NEAR(0.41421, widget->GetTranslationX(), 1e-4);
    // Mouse y grows downwards and scene y upwards, so a drag down by 50 pixels gives the same
    // amount with a minus sign. The x from the first drag is kept.
    EXPECT_NEAR(-0.41421, widget->GetTranslationY(), 1e-4);

    // Both buttons: the right press resets the view, the drag then pans.
    driver.MouseDown(host->window, 100, 100, 0);
    driver.MouseDown(host->window, 100, 100, 1);
    EXPECT_FLOAT_EQ(0.0f, widget->GetTranslationX());
    driver.MouseDragged(host->window, 50, 100, 0);
    driver.MouseUp(host->window, 50, 100, 1);
    driver.MouseUp(host->window, 50, 100, 0);
    // Counted from the reset, not from the earlier pan: 50 pixels to the left of zero. The y angle
    // checked next shows that the drag did not turn the scene as well.
    EXPECT_NEAR(-0.41421, widget->GetTranslationX(), 1e-4);
    EXPECT_FLOAT_EQ(0.0f, widget->GetRotationY());
}

TEST_F(OpenGLWidgetTest, DragWithoutUsableViewOnlyMovesItsLastPoint)
{
    // Too narrow a widget.
    MakeWidget(C2DSize(1, 200));
    driver.MouseDown(host->window, 0, 100);
    driver.MouseDragged(host->window, 0, 150);
    // The target follows the mouse although the view cannot be turned, so a later move would be
    // measured from here and not from the press.
    EXPECT_EQ(C2DPoint(0, 150), Target().GetLastPoint());
    EXPECT_EQ((Log{"begin"}), log->entries);
    driver.MouseUp(host->window, 0, 150);
    // The log has to go first: MakeWidget replaces the widget before the log, and the old log
    // would then call events of a deleted widget.
    log.reset();
    widget.reset();

    // No OpenGL at all: nothing can be read, nothing moves.
    driver.RefuseAllPixelFormats(true);
    MakeWidget();
    ASSERT_EQ(nullptr, widget->GetContext());
    Drag(100, 100, 150, 120);
    Drag(100, 100, 150, 120, kControlKey);
    EXPECT_EQ(C2DPoint(150, 120), Target().GetLastPoint());
    EXPECT_FLOAT_EQ(0.0f, widget->GetRotationY());
    EXPECT_FLOAT_EQ(0.0f, widget->GetTranslationX());
    // Both drags, the turn and the pan, still open and close the capture, with no view event in
    // between.
    EXPECT_EQ((Log{"begin", "end", "begin", "end"}), log->entries);
}

TEST_F(OpenGLWidgetTest, TheOwnTargetHandlesTheViewAndPassesTheRestToTheWidgets)
{
    MakeWidget();
    IMouseTarget* own = &widget->GetMouseTarget();
    ASSERT_NE(nullptr, dynamic_cast<COpenGLWidget::CMouseTarget*>(own));
    // The qualified call goes past the override and gives the plain widget's target, which has to
    // be the next one in the chain.
    EXPECT_EQ(&widget->CWidget::GetMouseTarget(), Target().GetNext());
    // A drag without a press is not the target's: nothing turns.
    driver.MouseDragged(host->window, 150, 100);
    EXPECT_TRUE(log->entries.empty());
}

TEST_F(OpenGLWidgetTest, SetupWithoutHeightKeepsAFiniteProjection)
{
    MakeWidget();
    widget->SetSize(C2DSize(200, 0));
    // Makes the context current with the new size applied; the glGet calls below need a current
    // context to read from.
    widget->MakeContextCurrent();
    GLdouble projection[16];
    GLint viewport[4];
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    widget->ClearCurrentContext();
    for (double value : projection)
        EXPECT_TRUE(std::isfinite(value)) << value;
    // Elements 0 and 5 are the x and y scales. 2.41421 is 1 / tan(22.5°), a vertical field of view
    // of 45 degrees. With no height to divide by, both scales come out equal, as for an aspect of
    // 1.
    EXPECT_NEAR(2.41421, projection[0], 1e-5);
    EXPECT_NEAR(2.41421, projection[5], 1e-5);
    EXPECT_EQ(0, viewport[0]);
    EXPECT_EQ(0, viewport[1]);
    EXPECT_EQ(200, viewport[2]);
    EXPECT_EQ(0, viewport[3]);

    // A wide widget: the aspect divides the x scale.
    widget->SetSize(C2DSize(200, 100));
    widget->MakeContextCurrent();
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    widget->ClearCurrentContext();
    // 200 / 100 is an aspect of 2, which halves the x scale and leaves the y scale alone.
    EXPECT_NEAR(2.41421 / 2, projection[0], 1e-5);
    EXPECT_NEAR(2.41421, projection[5], 1e-5);
}

TEST_F(OpenGLWidgetTest, TheDemonstrationSceneShowsAPyramidAndACube)
{
    MakeWidget();
    // Moves the scene further from the eye than the usual -2. The pixels read below are
    // 0xAARRGGBB: 0xFFFF0000 is opaque red and 0xFF000000 the opaque black of the background.
    widget->SetTranslationZ(-8);
    // The cube's front face is red; the pyramid lies on the left; the corners stay clear.
    EXPECT_EQ(0xFFFF0000u, driver.PixelAt(host->window, 145, 100));
    EXPECT_NE(0xFF000000u, driver.PixelAt(host->window, 55, 105));
    EXPECT_EQ(0xFF000000u, driver.PixelAt(host->window, 2, 2));
    EXPECT_EQ(0xFF000000u, driver.PixelAt(host->window, 197, 197));
}

// --- Euler angles ---------------------------------------------------------------------------

void ExpectSameMatrix(const float* expected, const float* actual)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(expected[i], actual[i], 1e-6) << "element " << i;
}

TEST(OpenGLWidgetEulerTest, MatrixToEulerRoundTrips)
{
    const float kDegree = static_cast<float>(kPi / 180);
    // Each middle angle lies strictly between -90 and 90 and the outer ones within 180 either way.
    // In that range a matrix has one set of angles, so the very same three must come back.
    const float angles[][3] = {
        {0, 0, 0},      {30, 0, 0},       {0, 30, 0},    {0, 0, 30},      {10, 20, 30},
        {-45, 60, 170}, {179, -89, -179}, {90, 45, -90}, {-120, 10, 100},
    };
    for (const auto& degrees : angles)
    {
        SCOPED_TRACE(std::to_string(degrees[0]) + " " + std::to_string(degrees[1]) + " " +
                     std::to_string(degrees[2]));
        const float a = degrees[0] * kDegree, b = degrees[1] * kDegree, c = degrees[2] * kDegree;
        float matrix[16], again[16];
        COpenGLWidget::EulerToMatrix(a, b, c, matrix);
        float a2, b2, c2;
        COpenGLWidget::MatrixToEuler(matrix, a2, b2, c2);
        EXPECT_NEAR(a, a2, 1e-5);
        EXPECT_NEAR(b, b2, 1e-5);
        EXPECT_NEAR(c, c2, 1e-5);
        COpenGLWidget::EulerToMatrix(a2, b2, c2, again);
        // Checks the matrix as well as the angles, since the matrix is what finally places the
        // scene.
        ExpectSameMatrix(matrix, again);
    }
}

TEST(OpenGLWidgetEulerTest, GimbalLockGivesAnglesOfTheSameMatrix)
{
    const float kDegree = static_cast<float>(kPi / 180);
    // At a middle angle of 90 or -90 the first and last turns share one axis, so many pairs give
    // the same matrix. The original angles cannot be expected back, only the matrix.
    const float angles[][3] = {
        {0, 90, 0},  {30, 90, 0},  {0, 90, 30},  {20, 90, 50},  {-70, 90, 110},
        {0, -90, 0}, {30, -90, 0}, {0, -90, 30}, {20, -90, 50}, {-70, -90, 110},
    };
    for (const auto& degrees : angles)
    {
        SCOPED_TRACE(std::to_string(degrees[0]) + " " + std::to_string(degrees[1]) + " " +
                     std::to_string(degrees[2]));
        float matrix[16], again[16];
        COpenGLWidget::EulerToMatrix(degrees[0] * kDegree, degrees[1] * kDegree,
                                     degrees[2] * kDegree, matrix);
        // The input has to be exactly at the pole: element 8 is -1 for +90 degrees and 1 for -90.
        ASSERT_EQ(degrees[1] > 0 ? -1.0f : 1.0f, matrix[8]);
        float a, b, c;
        COpenGLWidget::MatrixToEuler(matrix, a, b, c);
        // Of the many possible pairs the conversion picks the one whose last angle is zero and
        // puts the whole turn into the first.
        EXPECT_EQ(0.0f, c);
        EXPECT_NEAR(degrees[1] * kDegree, b, 1e-6);
        COpenGLWidget::EulerToMatrix(a, b, c, again);
        ExpectSameMatrix(matrix, again);
    }
}

TEST(OpenGLWidgetEulerTest, AnElementAHairBeyondOneGivesNoNaN)
{
    float matrix[16];
    const float kDegree = static_cast<float>(kPi / 180);
    COpenGLWidget::EulerToMatrix(25 * kDegree, -90 * kDegree, 0, matrix);
    // Rounding can push an element just past 1, where an arcsine gives NaN. Both literals are
    // floats slightly outside the range from -1 to 1.
    for (float hair : {1.0000001f, -1.0000001f})
    {
        // Only this element is replaced. For the negative value the others still belong to -90
        // degrees, yet the middle angle must follow element 8 and come out as +90.
        matrix[8] = hair;
        float a, b, c;
        COpenGLWidget::MatrixToEuler(matrix, a, b, c);
        EXPECT_FALSE(std::isnan(a) || std::isnan(b) || std::isnan(c)) << hair;
        EXPECT_NEAR(hair > 0 ? -kPi / 2 : kPi / 2, b, 1e-6);
    }
}

} // namespace
