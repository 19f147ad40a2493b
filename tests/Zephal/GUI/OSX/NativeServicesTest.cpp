/*
 * These tests cover small services on top of the Kit: cursors, system colours, the mouse position,
 * action targets and the autorelease guard. Results are judged by retain counts, by how often a
 * selector was sent and by the depth of the pool stack, so leaks and needless messages show as
 * well as wrong answers. Selector counts add up until ResetDiagnostics clears them, and the screen
 * frames and mouse location are set through static calls, so tests put them in a known state
 * before relying on them.
 */
#include "Zephal/GUI/OSX/NativeServices.h"

#include "Platform/Kit/Diagnostics.h"
#include "Platform/Kit/KitTestFixture.h"
#include "Platform/Kit/NSAutoreleasePool.h"
#include "Platform/Kit/NSCursor.h"
#include "Platform/Kit/NSEvent.h"
#include "Platform/Kit/NSScreen.h"
#include "Zephal/GUI/Cursor.h"
#include "Zephal/GUI/OSX/OSXActionTarget.h"
#include "Zephal/GUI/OSX/OSXAutoreleasePool.h"
#include "Zephal/GUI/OSX/RuntimeClassRegistry.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

namespace Kit = Platform::Kit;
namespace GUI = Zephal::GUI;
using Zephal::Graphics::CColor;

class NativeServicesTest : public Kit::Testing::CKitTest
{
};

TEST_F(NativeServicesTest, SystemCursorIdsGiveTheirCursorsAndTheArrowOtherwise)
{
    // Ids without a cursor of their own, such as kWait and the two diagonal sizes, fall back to
    // the arrow, as do the numbers 99 and -1. kSize shares the left-right cursor with kSizeH.
    const struct
    {
        int id;
        Kit::CNSCursor* cursor;
    } cases[] = {
        {GUI::SystemCursor::kNormal, Kit::CNSCursor::ArrowCursor()},
        {GUI::SystemCursor::kHand, Kit::CNSCursor::PointingHandCursor()},
        {GUI::SystemCursor::kCross, Kit::CNSCursor::CrosshairCursor()},
        {GUI::SystemCursor::kWait, Kit::CNSCursor::ArrowCursor()},
        {GUI::SystemCursor::kUp, Kit::CNSCursor::ResizeUpCursor()},
        {GUI::SystemCursor::kSize, Kit::CNSCursor::ResizeLeftRightCursor()},
        {GUI::SystemCursor::kSizeH, Kit::CNSCursor::ResizeLeftRightCursor()},
        {GUI::SystemCursor::kSizeV, Kit::CNSCursor::ResizeUpDownCursor()},
        {GUI::SystemCursor::kSizeUpLeft, Kit::CNSCursor::ArrowCursor()},
        {GUI::SystemCursor::kSizeUpRight, Kit::CNSCursor::ArrowCursor()},
        {GUI::SystemCursor::kNo, Kit::CNSCursor::OperationNotAllowedCursor()},
        {GUI::SystemCursor::kWorking, Kit::CNSCursor::ArrowCursor()},
        {GUI::SystemCursor::kIBeam, Kit::CNSCursor::IBeamCursor()},
        {GUI::SystemCursor::kOpenHand, Kit::CNSCursor::OpenHandCursor()},
        {99, Kit::CNSCursor::ArrowCursor()},
        {-1, Kit::CNSCursor::ArrowCursor()},
    };
    for (const auto& test : cases)
    {
        Kit::id expected = test.cursor;
        EXPECT_EQ(expected, GUI::NativeCursor::GetSystemCursor(test.id)) << test.id;
        // Several cases share the arrow, so the count is read anew in each round and only the
        // difference is checked.
        const long before = Kit::GetRetainCount(expected);
        // Unlike GetSystemCursor, this adds a reference that the caller must give back through
        // NativeCursor::Release.
        void* made = GUI::NativeCursor::CreateSystemCursor(test.id);
        EXPECT_EQ(expected, made) << test.id;
        EXPECT_EQ(before + 1, Kit::GetRetainCount(expected)) << "retained for the caller";
        GUI::NativeCursor::Release(made);
        EXPECT_EQ(before, Kit::GetRetainCount(expected));
    }
    // Releasing a null handle is allowed.
    GUI::NativeCursor::Release(nullptr);
}

TEST_F(NativeServicesTest, SettingTheCurrentCursorSendsNothing)
{
    Kit::CNSCursor* arrow = Kit::CNSCursor::ArrowCursor();
    Kit::CNSCursor* hand = Kit::CNSCursor::PointingHandCursor();
    // Cleared after the cursors are fetched, so the counts below start at 0.
    Kit::ResetDiagnostics();
    // The first step depends on this: the arrow is already current, so setting it has nothing to
    // send.
    EXPECT_EQ(static_cast<Kit::id>(arrow), GUI::NativeCursor::GetCurrent());

    GUI::NativeCursor::Set(arrow);
    EXPECT_EQ(0u, Kit::GetSelectorCount("set")) << "already current";
    GUI::NativeCursor::Set(hand);
    EXPECT_EQ(1u, Kit::GetSelectorCount("set"));
    EXPECT_EQ(static_cast<Kit::id>(hand), GUI::NativeCursor::GetCurrent());
    GUI::NativeCursor::Set(hand);
    EXPECT_EQ(1u, Kit::GetSelectorCount("set"));

    // Handles that are not cursors are ignored.
    GUI::NativeCursor::Set(nullptr);
    // A screen is a real Kit object but no cursor, so a check for null alone would not be enough
    // to reject it.
    GUI::NativeCursor::Set(Kit::CNSScreen::MainScreen());
    EXPECT_EQ(1u, Kit::GetSelectorCount("set"));
    // The hand is still current, so the arrow is a change and sends the second message.
    GUI::NativeCursor::Set(arrow);
    EXPECT_EQ(2u, Kit::GetSelectorCount("set"));
}

TEST_F(NativeServicesTest, SystemColoursByKind)
{
    // Kinds 1 and 2 give white. The other kinds tried, including -1, give black.
    const struct
    {
        int kind;
        CColor color;
    } cases[] = {{0, CColor(0, 0, 0)}, {1, CColor(255, 255, 255)}, {2, CColor(255, 255, 255)},
                 {3, CColor(0, 0, 0)}, {5, CColor(0, 0, 0)},       {-1, CColor(0, 0, 0)}};
    for (const auto& test : cases)
    {
        EXPECT_EQ(test.color, GUI::NativeColors::GetSystemColor(test.kind)) << test.kind;
        // Both entry points have to agree on each kind.
        EXPECT_EQ(test.color, GUI::Platform::GetSystemColor(test.kind)) << test.kind;
    }
    EXPECT_EQ(0u, Kit::CNSAutoreleasePool::GetDepth()) << "its own pool is gone";
    EXPECT_EQ(0u, Kit::GetFaults().size()) << FaultText();
}

TEST_F(NativeServicesTest, TheMousePositionIsCountedFromTheTopOfTheFirstScreen)
{
    // On a screen 900 high a row turns over as 900 - 1 - y: 899 becomes 0 and 0 becomes 899. The x
    // of 15.8 is cut to 15, not rounded.
    Kit::CNSScreen::SetScreenFrames({Kit::NSMakeRect(0, 0, 1000, 900)});
    Kit::CNSEvent::SetMouseLocation(Kit::NSMakePoint(15, 899));
    EXPECT_EQ(Zephal::Core::C2DPoint(15, 0), GUI::NativeMouse::GetScreenPosition());
    Kit::CNSEvent::SetMouseLocation(Kit::NSMakePoint(15.8, 0));
    EXPECT_EQ(Zephal::Core::C2DPoint(15, 899), GUI::NativeMouse::GetScreenPosition());
    // The frames were set through a static call, so they are put back here and not left for later
    // tests.
    Kit::CNSScreen::ResetScreens();
}

// Counts its runs, which tells one action from two.
class CCountCommand : public Zephal::Core::ICommand
{
public:
    void Execute() override { ++count; }
    int count = 0;
};

TEST_F(NativeServicesTest, AnActionTargetRunsItsCommandOnEveryAction)
{
    CCountCommand command;
    Kit::id target = GUI::COSXActionTarget::Create(&command);
    ASSERT_NE(nullptr, target);
    // Objective-C class names are global to the process. The module prefix keeps this class apart
    // from one of the same name registered by another module.
    EXPECT_EQ(std::string(GUI::Private::GetModulePrefix()) + "COSXActionTarget",
              Kit::GetClassName(Kit::GetObjectClass(target)));
    EXPECT_EQ(&command, GUI::COSXActionTarget::GetCommand(target));

    // The sender plays no part: the command runs for a null sender here and for the target itself
    // below.
    Kit::SendVoidObject(target, GUI::Private::g_OnActionSelector, nullptr);
    EXPECT_EQ(1, command.count);
    Kit::SendVoidObject(target, GUI::Private::g_OnActionSelector, target);
    EXPECT_EQ(2, command.count);
    // The command lives on the stack, so a target that deleted it would break here.
    Kit::Release(target);
    EXPECT_EQ(2, command.count) << "the target does not own its command";

    // Without a command an action does nothing.
    Kit::id empty = GUI::COSXActionTarget::Create(nullptr);
    ASSERT_NE(nullptr, empty);
    Kit::SendVoidObject(empty, GUI::Private::g_OnActionSelector, nullptr);
    EXPECT_EQ(GUI::COSXActionTarget::GetClass(), Kit::GetObjectClass(empty)) << "one class";
    Kit::Release(empty);
    EXPECT_EQ(0u, Kit::GetFaults().size()) << FaultText();
}

TEST_F(NativeServicesTest, TheAutoreleaseGuardDrainsWhatWasMadeInside)
{
    // Read first, so the checks compare against the depth the test started with and not against a
    // fixed number.
    const size_t depth = Kit::CNSAutoreleasePool::GetDepth();
    Kit::CNSObject* object = Kit::CNSObject::Alloc(Kit::CNSObject::GetNSObjectClass());
    {
        GUI::COSXAutoreleasePool pool;
        EXPECT_EQ(depth + 1, Kit::CNSAutoreleasePool::GetDepth());
        // Hands the reference from Alloc to the pool. Draining the pool gives it up, so the test
        // must not release the object itself.
        Kit::Autorelease(object);
    }
    EXPECT_EQ(depth, Kit::CNSAutoreleasePool::GetDepth());
    EXPECT_GE(Kit::GetSelectorCount("NSApplicationLoad"), 1u) << "the application is made first";
}

} // namespace
