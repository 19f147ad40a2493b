/*
 * Checks when COSXTimerProvider fires its commands and what becomes of them on removal. Time comes
 * from a fake clock, so nothing sleeps: Advance moves the clock and runs one pass of the loop, and
 * a due timer raises the command's count. The provider borrows its commands and deletes one only
 * when RemoveTimer is told to, which also nulls the caller's pointer. The tests cover replacing,
 * removing and destroying, other loop modes, a zero period and removal from inside a fire.
 */
#include "Zephal/GUI/OSX/OSXTimerProvider.h"

#include "Platform/Kit/KitTestFixture.h"
#include "Platform/Kit/NSRunLoop.h"
#include "Platform/System/Clock.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

namespace Kit = Platform::Kit;
using Platform::System::CFakeClock;
using Platform::System::CScopedClock;
using Zephal::Core::ICommand;
using Zephal::GUI::COSXTimerProvider;

class CCountCommand : public ICommand
{
public:
    // The flag is borrowed and must outlive the command; null means the deletion is not recorded.
    explicit CCountCommand(bool* deleted = nullptr) : m_Deleted(deleted) {}
    ~CCountCommand() override
    {
        if (m_Deleted)
            *m_Deleted = true;
    }
    void Execute() override { ++count; }
    int count = 0;

private:
    bool* m_Deleted;
};

class OSXTimerProviderTest : public Kit::Testing::CKitTest
{
protected:
    // m_Scoped is built from m_Clock, so m_Clock must stay declared first. Time starts at 0.
    OSXTimerProviderTest() : m_Clock(0), m_Scoped(m_Clock) {}

    void SetUp() override
    {
        CKitTest::SetUp();
        m_Loop = Kit::CNSRunLoop::GetCurrent();
        m_Provider.reset(new COSXTimerProvider(m_Loop->GetCFRunLoop()));
    }
    // The provider goes first, so its timers leave the run loop before the base fixture takes the
    // Kit down.
    void TearDown() override
    {
        m_Provider.reset();
        CKitTest::TearDown();
    }

    // Moves the clock, then runs one pass of the loop in the mode.
    void Advance(int ms, const char* mode = Kit::kCFRunLoopDefaultMode)
    {
        // The clock moves before the pass, so timers falling due within the step fire in this
        // pass.
        m_Clock.AdvanceMilliseconds(ms);
        m_Loop->RunPass(mode);
    }

    CFakeClock m_Clock;
    CScopedClock m_Scoped;
    Kit::CNSRunLoop* m_Loop = nullptr;
    std::unique_ptr<COSXTimerProvider> m_Provider;
};

TEST_F(OSXTimerProviderTest, TheFirstFireComesOnePeriodAfterAdding)
{
    CCountCommand command;
    m_Provider->AddTimer(1000, &command);
    Advance(0);
    Advance(999);
    EXPECT_EQ(0, command.count) << "not at once, not at 999 ms";
    Advance(1);
    EXPECT_EQ(1, command.count);
    Advance(1000);
    EXPECT_EQ(2, command.count) << "and every period after";
    // RemoveTimer may null the pointer it is given, so it needs an ICommand* variable and not the
    // address of the object. With false both the pointer and the command are left as they were.
    ICommand* pointer = &command;
    m_Provider->RemoveTimer(pointer, false);
    EXPECT_EQ(&command, pointer);
    Advance(5000);
    EXPECT_EQ(2, command.count);
}

TEST_F(OSXTimerProviderTest, AddingAgainReplacesTheTimer)
{
    CCountCommand command;
    m_Provider->AddTimer(1000, &command);
    // The second add comes at 800 ms with a period of 500. The old timer would have fired at 1000;
    // the new one is still quiet at 1299, then fires at 1300 and 1800.
    Advance(800);
    m_Provider->AddTimer(500, &command);
    EXPECT_EQ(1u, m_Provider->GetTimerCount());
    EXPECT_EQ(1u, m_Loop->GetTimerCount()) << "the old timer left the run loop";
    Advance(200);
    EXPECT_EQ(0, command.count) << "the old phase is gone";
    Advance(299);
    EXPECT_EQ(0, command.count);
    Advance(1);
    EXPECT_EQ(1, command.count) << "500 ms after the second add";
    Advance(500);
    EXPECT_EQ(2, command.count);
}

TEST_F(OSXTimerProviderTest, NullCommandsAndNullRunLoopsRegisterNothing)
{
    m_Provider->AddTimer(10, nullptr);
    EXPECT_EQ(0u, m_Provider->GetTimerCount());

    // Without a run loop the provider accepts calls but registers nothing.
    COSXTimerProvider inert(nullptr);
    CCountCommand command;
    inert.AddTimer(10, &command);
    EXPECT_EQ(0u, inert.GetTimerCount());
    EXPECT_EQ(0u, m_Loop->GetTimerCount());
    Advance(100);
    EXPECT_EQ(0, command.count);

    // Removing with the delete flag still deletes, even on the inert provider.
    bool deleted = false;
    ICommand* owned = new CCountCommand(&deleted);
    inert.RemoveTimer(owned, true);
    EXPECT_TRUE(deleted);
    EXPECT_EQ(nullptr, owned);
    ICommand* none = nullptr;
    m_Provider->RemoveTimer(none, true);
    EXPECT_EQ(nullptr, none);
}

TEST_F(OSXTimerProviderTest, RemovingDeletesOnlyWhenAsked)
{
    bool deleted = false;
    // Deletion does not depend on registration: this command was not added to the provider, yet
    // the flag still deletes it.
    ICommand* neverAdded = new CCountCommand(&deleted);
    m_Provider->RemoveTimer(neverAdded, true);
    EXPECT_TRUE(deleted);
    EXPECT_EQ(nullptr, neverAdded);

    bool keptDeleted = false;
    CCountCommand* kept = new CCountCommand(&keptDeleted);
    ICommand* pointer = kept;
    m_Provider->AddTimer(100, kept);
    m_Provider->RemoveTimer(pointer, false);
    EXPECT_FALSE(keptDeleted);
    EXPECT_EQ(kept, pointer);
    // Removal without deletion leaves the command fit to be added again, with a fresh period.
    m_Provider->AddTimer(100, kept);
    Advance(100);
    EXPECT_EQ(1, kept->count) << "usable again";
    m_Provider->RemoveTimer(pointer, true);
    EXPECT_TRUE(keptDeleted);
    EXPECT_EQ(nullptr, pointer);
    EXPECT_EQ(0u, m_Loop->GetTimerCount());
}

TEST_F(OSXTimerProviderTest, ADestroyedProviderStopsEverythingAndDeletesNothing)
{
    bool deleted = false;
    // On the stack, so a provider that deleted its commands would break here. The flag is read
    // before the destructor sets it at the end of the test.
    CCountCommand first(&deleted);
    CCountCommand second;
    m_Provider->AddTimer(100, &first);
    m_Provider->AddTimer(30, &second);
    EXPECT_EQ(2u, m_Loop->GetTimerCount());
    m_Provider.reset();
    EXPECT_EQ(0u, m_Loop->GetTimerCount());
    Advance(1000);
    EXPECT_EQ(0, first.count);
    EXPECT_EQ(0, second.count);
    EXPECT_FALSE(deleted);
}

TEST_F(OSXTimerProviderTest, TimersGoOnWhileTheLoopRunsAModalPanelOrTracksAMenu)
{
    CCountCommand command;
    m_Provider->AddTimer(100, &command);
    // Each step runs a single pass in one mode, 100 ms after the last, so each count shows that
    // this very mode carries the timer.
    Advance(100, Kit::NSModalPanelRunLoopMode);
    EXPECT_EQ(1, command.count) << "a modal panel's loop fires it";
    Advance(100, Kit::NSEventTrackingRunLoopMode);
    EXPECT_EQ(2, command.count) << "menu tracking fires it";
    Advance(100);
    EXPECT_EQ(3, command.count) << "and so does the default mode";
    ICommand* pointer = &command;
    m_Provider->RemoveTimer(pointer, false);
    Advance(100, Kit::NSModalPanelRunLoopMode);
    EXPECT_EQ(3, command.count) << "removed from every mode";
}

TEST_F(OSXTimerProviderTest, APeriodOfZeroFiresOnceThenStaysInert)
{
    CCountCommand command;
    m_Provider->AddTimer(0, &command);
    // A zero period is due at once, but only a pass fires it. Later passes leave the count at 1,
    // though the timer stays registered.
    Advance(0);
    EXPECT_EQ(1, command.count) << "at the next pass";
    Advance(1000);
    Advance(1000);
    EXPECT_EQ(1, command.count);
    EXPECT_EQ(1u, m_Provider->GetTimerCount()) << "registered until removed";
    ICommand* pointer = &command;
    m_Provider->RemoveTimer(pointer, false);
    EXPECT_EQ(0u, m_Provider->GetTimerCount());
    EXPECT_EQ(0u, Kit::GetFaults().size()) << FaultText();
}

// A command that removes (and deletes) itself from inside its own fire.
class CSelfRemovingCommand : public ICommand
{
public:
    CSelfRemovingCommand(COSXTimerProvider& provider, bool* deleted)
        : m_Provider(&provider), m_Deleted(deleted)
    {
    }
    ~CSelfRemovingCommand() override { *m_Deleted = true; }
    void Execute() override
    {
        // RemoveTimer nulls the pointer it gets, so it needs a local variable. Once it returns
        // this object is deleted, and no member may be touched.
        ICommand* self = this;
        m_Provider->RemoveTimer(self, true);
    }

private:
    COSXTimerProvider* m_Provider;
    bool* m_Deleted;
};

TEST_F(OSXTimerProviderTest, ACommandMayRemoveItselfWhileFiring)
{
    bool deleted = false;
    m_Provider->AddTimer(10, new CSelfRemovingCommand(*m_Provider, &deleted));
    Advance(10);
    EXPECT_TRUE(deleted);
    EXPECT_EQ(0u, m_Provider->GetTimerCount());
    EXPECT_EQ(0u, m_Loop->GetTimerCount());
    // One more period passes to show that no leftover timer reaches the deleted command.
    Advance(10);
    EXPECT_EQ(0u, Kit::GetFaults().size()) << FaultText();
}

} // namespace
