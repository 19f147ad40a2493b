
/*
 * Checks how CCursor shares and releases its native handle, measured by the reference counts of
 * the Kit's shared cursors. A count of 1 means that no wrapper holds the handle, and 2 means that
 * one group of clones does. The tests create, clone and re-point cursors and read the counts
 * between the steps. The fixture then reads them once more after the test, which catches a
 * reference that a test body left behind.
 */
#include "Platform/Kit/KitTestFixture.h"
#include "Platform/Kit/NSCursor.h"
#include "Zephal/GUI/Cursor.h"
#include "Zephal/GUI/NativeOperations.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Zephal::GUI;

namespace
{

// The system cursors are the Kit's shared cursors: each holds one reference of its own, and
// every native cursor handed out holds one more until it is released.
long ReferencesOf(void* handle)
{
    // The cast is unchecked, so the handle must be a Kit object that is still alive.
    return ::Platform::Kit::GetRetainCount(static_cast<::Platform::Kit::id>(handle));
}

class CursorTest : public ::Platform::Kit::Testing::CKitTest
{
protected:
    void SetUp() override { CKitTest::SetUp(); }
    void TearDown() override
    {
        // The locals of the test body are destroyed before TearDown runs, so only the Kit's own
        // reference may remain here.
        for (void* cursor : {static_cast<void*>(::Platform::Kit::CNSCursor::ArrowCursor()),
                             static_cast<void*>(::Platform::Kit::CNSCursor::PointingHandCursor()),
                             static_cast<void*>(::Platform::Kit::CNSCursor::CrosshairCursor()),
                             static_cast<void*>(::Platform::Kit::CNSCursor::IBeamCursor())})
            EXPECT_EQ(1, ReferencesOf(cursor)) << "a native cursor was never released";
        CKitTest::TearDown();
    }
};

TEST_F(CursorTest, CopiesShareTheHandleUntilTheLastGoes)
{
    // Every order in which two of the three copies can go first.
    const int orders[][3] = {{0, 1, 2}, {0, 2, 1}, {1, 2, 0}, {1, 0, 2}, {2, 0, 1}, {2, 1, 0}};
    for (const auto& order : orders)
    {
        ICursor* cursors[3];
        cursors[0] = CCursor::CreateSystemCursor(SystemCursor::kHand);
        ASSERT_NE(nullptr, cursors[0]);
        void* handle = cursors[0]->GetSystemHandle();
        ASSERT_NE(nullptr, handle);
        // One reference is the Kit's own and one belongs to the new wrapper.
        EXPECT_EQ(2, ReferencesOf(handle));
        cursors[1] = cursors[0]->Clone();
        const ICursor* constCursor = cursors[1];
        // Cloning goes through a const pointer here, so a read-only holder can make copies too.
        cursors[2] = constCursor->Clone();
        EXPECT_EQ(2, ReferencesOf(handle)) << "clones share one native reference";

        // With the order {2, 0, 1}, cursors 2 and 0 go first and cursor 1 alone has to keep the
        // handle alive.
        delete cursors[order[0]];
        delete cursors[order[1]];
        const ICursor* third = cursors[order[2]];
        EXPECT_EQ(handle, third->GetSystemHandle());
        EXPECT_EQ(handle, cursors[order[2]]->GetSystemHandle());
        EXPECT_EQ(2, ReferencesOf(handle));

        delete cursors[order[2]];
        EXPECT_EQ(1, ReferencesOf(handle)) << "released exactly once";
    }
}

TEST_F(CursorTest, SetSystemHandleDetachesOneCopy)
{
    std::unique_ptr<CCursor> cursor(CCursor::CreateSystemCursor(SystemCursor::kCross));
    std::unique_ptr<ICursor> copy(cursor->Clone());
    void* oldHandle = cursor->GetSystemHandle();
    void* newHandle = Zephal::GUI::NativeCursor::CreateSystemCursor(SystemCursor::kIBeam);
    ASSERT_NE(oldHandle, newHandle);

    // The cursor takes over the reference that came with newHandle. The test never releases it
    // itself, yet the count is back at 1 once the cursor is gone.
    cursor->SetSystemHandle(newHandle);
    EXPECT_EQ(newHandle, cursor->GetSystemHandle());
    EXPECT_EQ(oldHandle, copy->GetSystemHandle());
    // The copy is now the only holder of the old handle, so its reference stays until
    // copy.reset().
    EXPECT_EQ(2, ReferencesOf(oldHandle));
    EXPECT_EQ(2, ReferencesOf(newHandle));

    copy.reset();
    EXPECT_EQ(1, ReferencesOf(oldHandle));
    cursor.reset();
    EXPECT_EQ(1, ReferencesOf(newHandle));
}

TEST_F(CursorTest, SetSystemHandleOnTheLastHolderReleasesTheOldHandle)
{
    std::unique_ptr<CCursor> cursor(CCursor::CreateSystemCursor(SystemCursor::kNormal));
    void* handle = cursor->GetSystemHandle();
    // There is no clone, so replacing the handle drops the old reference at once, from 2 to 1.
    cursor->SetSystemHandle(nullptr);
    EXPECT_EQ(1, ReferencesOf(handle));
    EXPECT_EQ(nullptr, cursor->GetSystemHandle());
    std::unique_ptr<ICursor> clone(cursor->Clone());
    EXPECT_EQ(nullptr, clone->GetSystemHandle());
    clone.reset();
    cursor.reset();
    // Destroying both holders of the null handle must not release the old handle a second time, so
    // the count is still 1.
    EXPECT_EQ(1, ReferencesOf(handle));
}

TEST_F(CursorTest, SystemCursorsWrapTheNativeAnswer)
{
    std::unique_ptr<CCursor> cursor(CCursor::CreateSystemCursor(99));
    ASSERT_NE(nullptr, cursor);
    EXPECT_EQ(static_cast<void*>(::Platform::Kit::CNSCursor::ArrowCursor()),
              cursor->GetSystemHandle())
        << "an unknown id gives the arrow";
    std::unique_ptr<CCursor> beam(CCursor::CreateSystemCursor(SystemCursor::kIBeam));
    EXPECT_EQ(static_cast<void*>(::Platform::Kit::CNSCursor::IBeamCursor()),
              beam->GetSystemHandle());
}

TEST_F(CursorTest, NoCursorIsLoadedByName)
{
    EXPECT_EQ(nullptr, CCursor::CreateFromName("hand"));
    EXPECT_EQ(nullptr, CCursor::CreateFromName(""));
    EXPECT_EQ(nullptr, CCursor::CreateFromName(nullptr));
}

TEST_F(CursorTest, ACursorWithoutHandleIsValid)
{
    CCursor cursor(nullptr);
    EXPECT_EQ(nullptr, cursor.GetSystemHandle());
    std::unique_ptr<ICursor> clone(cursor.Clone());
    EXPECT_EQ(nullptr, clone->GetSystemHandle());
}

} // namespace
