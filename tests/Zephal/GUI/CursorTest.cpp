#include "FakeNative.h"

#include "Zephal/GUI/Cursor.h"
#include "Zephal/GUI/NativeOperations.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Zephal::GUI;

namespace
{

class CursorTest : public ::testing::Test
{
protected:
    void SetUp() override { FakeNative::Reset(); }
    void TearDown() override
    {
        EXPECT_EQ(0, FakeNative::State().liveCursors) << "a native cursor was never released";
        FakeNative::Reset();
    }
};

TEST_F(CursorTest, CopiesShareTheHandleUntilTheLastGoes)
{
    // Every order in which two of the three copies can go first.
    const int orders[][3] = {{0, 1, 2}, {0, 2, 1}, {1, 2, 0}, {1, 0, 2}, {2, 0, 1}, {2, 1, 0}};
    for (const auto& order : orders)
    {
        FakeNative::Reset();
        ICursor* cursors[3];
        cursors[0] = CCursor::CreateSystemCursor(SystemCursor::kHand);
        ASSERT_NE(nullptr, cursors[0]);
        void* handle = cursors[0]->GetSystemHandle();
        ASSERT_NE(nullptr, handle);
        cursors[1] = cursors[0]->Clone();
        const ICursor* constCursor = cursors[1];
        cursors[2] = constCursor->Clone();

        delete cursors[order[0]];
        delete cursors[order[1]];
        const ICursor* third = cursors[order[2]];
        EXPECT_EQ(handle, third->GetSystemHandle());
        EXPECT_EQ(handle, cursors[order[2]]->GetSystemHandle());
        EXPECT_EQ(0, FakeNative::Count("NativeCursor::Release"));

        delete cursors[order[2]];
        EXPECT_EQ(1, FakeNative::Count("NativeCursor::Release"));
        EXPECT_EQ(1, FakeNative::State().releases[handle]);
    }
}

TEST_F(CursorTest, SetSystemHandleDetachesOneCopy)
{
    std::unique_ptr<CCursor> cursor(CCursor::CreateSystemCursor(SystemCursor::kCross));
    std::unique_ptr<ICursor> copy(cursor->Clone());
    void* oldHandle = cursor->GetSystemHandle();
    void* newHandle = Zephal::GUI::NativeCursor::CreateSystemCursor(SystemCursor::kIBeam);

    cursor->SetSystemHandle(newHandle);
    EXPECT_EQ(newHandle, cursor->GetSystemHandle());
    EXPECT_EQ(oldHandle, copy->GetSystemHandle());
    EXPECT_EQ(0, FakeNative::Count("NativeCursor::Release"));

    copy.reset();
    EXPECT_EQ(1, FakeNative::State().releases[oldHandle]);
    cursor.reset();
    EXPECT_EQ(2, FakeNative::Count("NativeCursor::Release"));
}

TEST_F(CursorTest, SetSystemHandleOnTheLastHolderReleasesTheOldHandle)
{
    std::unique_ptr<CCursor> cursor(CCursor::CreateSystemCursor(SystemCursor::kNormal));
    cursor->SetSystemHandle(nullptr);
    EXPECT_EQ(1, FakeNative::Count("NativeCursor::Release"));
    EXPECT_EQ(nullptr, cursor->GetSystemHandle());
    std::unique_ptr<ICursor> clone(cursor->Clone());
    EXPECT_EQ(nullptr, clone->GetSystemHandle());
    clone.reset();
    cursor.reset();
    EXPECT_EQ(1, FakeNative::Count("NativeCursor::Release"));
}

TEST_F(CursorTest, SystemCursorsWrapTheNativeAnswer)
{
    std::unique_ptr<CCursor> cursor(CCursor::CreateSystemCursor(99));
    ASSERT_NE(nullptr, cursor);
    EXPECT_NE(nullptr, cursor->GetSystemHandle());
    ASSERT_EQ(1u, FakeNative::State().cursorIds.size());
    EXPECT_EQ(99, FakeNative::State().cursorIds[0]);
    cursor.reset();

    FakeNative::State().noSystemCursors = true;
    EXPECT_EQ(nullptr, CCursor::CreateSystemCursor(SystemCursor::kHand));
}

TEST_F(CursorTest, NoCursorIsLoadedByName)
{
    EXPECT_EQ(nullptr, CCursor::CreateFromName("hand"));
    EXPECT_EQ(nullptr, CCursor::CreateFromName(""));
    EXPECT_EQ(nullptr, CCursor::CreateFromName(nullptr));
    EXPECT_TRUE(FakeNative::State().calls.empty());
}

TEST_F(CursorTest, ACursorWithoutHandleIsValid)
{
    CCursor cursor(nullptr);
    EXPECT_EQ(nullptr, cursor.GetSystemHandle());
    std::unique_ptr<ICursor> clone(cursor.Clone());
    EXPECT_EQ(nullptr, clone->GetSystemHandle());
}

} // namespace
