/*
 * Checks COSXThreadInvoker on a single thread, which both posts the commands and runs them by
 * pumping its run loop. Commands append their names to a shared log and count their deletions, so
 * a test can tell run, cancelled and deleted apart, and see the order. The second argument of
 * Invoke and InvokeAsync decides ownership: with 1 the invoker deletes the command, with 0 the
 * caller keeps it. The later tests let a command destroy its invoker, or post to it, from inside
 * its own run.
 */
#include "Zephal/GUI/OSX/OSXThreadInvoker.h"

#include "Platform/Kit/KitTestFixture.h"
#include "Platform/Kit/NSRunLoop.h"
#include "Platform/Kit/NSThread.h"
#include "Zephal/GUI/OSX/RuntimeClassRegistry.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

namespace Kit = Platform::Kit;
using Zephal::Core::ICommand;
using Zephal::GUI::COSXThreadInvoker;

// Records its runs in a shared log and its deletion in a flag.
class CLogCommand : public ICommand
{
public:
    // The name is copied, while the log and the counter are borrowed and must outlive the command.
    // A null `deletions` means the deletion is not counted.
    CLogCommand(std::vector<std::string>* log, const char* name, int* deletions = nullptr)
        : m_Log(log), m_Name(name), m_Deletions(deletions)
    {
    }
    ~CLogCommand() override
    {
        if (m_Deletions)
            ++*m_Deletions;
    }
    void Execute() override { m_Log->push_back(m_Name); }

private:
    std::vector<std::string>* m_Log;
    std::string m_Name;
    int* m_Deletions;
};

class OSXThreadInvokerTest : public Kit::Testing::CKitTest
{
protected:
    // The base fixture comes first, and the test thread becomes the target, so a plain Pump runs
    // what was posted.
    void SetUp() override
    {
        CKitTest::SetUp();
        m_Invoker.reset(new COSXThreadInvoker(Kit::CNSThread::CurrentThread()));
    }
    // The invoker goes before the last pass, so callbacks still queued arrive and find nothing to
    // run before the base fixture is torn down.
    void TearDown() override
    {
        m_Invoker.reset();
        Pump();
        CKitTest::TearDown();
    }

    static void Pump() { Kit::CNSRunLoop::GetCurrent()->RunPass(Kit::kCFRunLoopDefaultMode); }

    std::unique_ptr<COSXThreadInvoker> m_Invoker;
    std::vector<std::string> m_Log;
};

TEST_F(OSXThreadInvokerTest, CommandsRunOnTheNextPassInPostingOrder)
{
    int deletions = 0;
    // Lives on the stack, so it has to be posted with 0; with 1 the invoker would delete it.
    CLogCommand kept(&m_Log, "kept");
    EXPECT_TRUE(m_Invoker->InvokeAsync(new CLogCommand(&m_Log, "owned", &deletions), 1));
    EXPECT_TRUE(m_Invoker->InvokeAsync(&kept, 0));
    EXPECT_TRUE(m_Log.empty()) << "nothing runs before the loop does";
    EXPECT_EQ(2u, m_Invoker->GetPendingCount());
    Pump();
    EXPECT_EQ((std::vector<std::string>{"owned", "kept"}), m_Log);
    EXPECT_EQ(1, deletions) << "an owned command is deleted after its run";
    EXPECT_EQ(0u, m_Invoker->GetPendingCount());
    Pump();
    EXPECT_EQ(2u, m_Log.size()) << "each runs once";
    EXPECT_EQ(std::string(Zephal::GUI::Private::GetModulePrefix()) +
                  "COSXThreadInvoker_ObjCCallback",
              Kit::GetClassName(COSXThreadInvoker::GetCallbackClass()));
}

TEST_F(OSXThreadInvokerTest, CancelledCommandsNeverRunAndOwnedOnesAreDeletedOnce)
{
    int deletions = 0;
    CLogCommand kept(&m_Log, "kept");
    EXPECT_TRUE(m_Invoker->InvokeAsync(new CLogCommand(&m_Log, "owned", &deletions), 1));
    EXPECT_TRUE(m_Invoker->InvokeAsync(&kept, 0));
    m_Invoker->CancelAll();
    // The count is 1 before any pass: cancelling deletes owned commands itself instead of leaving
    // that to the queued callbacks.
    EXPECT_EQ(1, deletions);
    EXPECT_EQ(0u, m_Invoker->GetPendingCount());
    // The queued callbacks still arrive: they find nothing and only go away.
    Pump();
    EXPECT_TRUE(m_Log.empty());
    EXPECT_EQ(1, deletions);
    EXPECT_EQ(0, Kit::GetLiveInstanceCount(COSXThreadInvoker::GetCallbackClass()));
    EXPECT_EQ(0u, Kit::GetFaults().size()) << FaultText();
}

TEST_F(OSXThreadInvokerTest, WithoutATargetThreadNothingIsHandedOver)
{
    // Two targets that are no thread: null, and a plain NSObject.
    for (Kit::id target :
         {static_cast<Kit::id>(nullptr),
          static_cast<Kit::id>(Kit::CNSObject::Alloc(Kit::CNSObject::GetNSObjectClass()))})
    {
        COSXThreadInvoker invoker(target);
        int deletions = 0;
        // Shares the counter with the owned command, so a wrong deletion of this one would show as
        // 2. It is declared after the counter because its destructor writes there when the round
        // ends.
        CLogCommand kept(&m_Log, "kept", &deletions);
        EXPECT_FALSE(invoker.Invoke(new CLogCommand(&m_Log, "owned", &deletions), 1));
        EXPECT_EQ(1, deletions) << "an owned command is deleted unrun";
        EXPECT_FALSE(invoker.InvokeAsync(&kept, 0));
        EXPECT_FALSE(invoker.Invoke(&kept, 0));
        EXPECT_EQ(1, deletions) << "one that is not owned is left alone";
        Pump();
        EXPECT_TRUE(m_Log.empty());
        Kit::Release(target);
    }

    // Detaching and attaching again.
    m_Invoker->SetTargetThread(nullptr);
    CLogCommand kept(&m_Log, "kept");
    EXPECT_FALSE(m_Invoker->InvokeAsync(&kept, 0));
    m_Invoker->SetTargetThread(Kit::CNSThread::CurrentThread());
    EXPECT_TRUE(m_Invoker->InvokeAsync(&kept, 0));
    Pump();
    EXPECT_EQ(1u, m_Log.size());
}

TEST_F(OSXThreadInvokerTest, InvokeOnTheTargetThreadRunsAtOnce)
{
    int deletions = 0;
    // No pass follows: on the target thread Invoke runs the command before it returns, as waiting
    // for the thread's own loop would block for good.
    EXPECT_TRUE(m_Invoker->Invoke(new CLogCommand(&m_Log, "now", &deletions), 1));
    EXPECT_EQ((std::vector<std::string>{"now"}), m_Log);
    EXPECT_EQ(1, deletions);
    EXPECT_EQ(0u, m_Invoker->GetPendingCount());
}

TEST_F(OSXThreadInvokerTest, DestroyingTheInvokerDropsWhatIsPending)
{
    int deletions = 0;
    CLogCommand kept(&m_Log, "kept");
    m_Invoker->InvokeAsync(new CLogCommand(&m_Log, "owned", &deletions), 1);
    m_Invoker->InvokeAsync(&kept, 0);
    m_Invoker.reset();
    EXPECT_EQ(1, deletions);
    Pump();
    EXPECT_TRUE(m_Log.empty()) << "none runs after its invoker went";
}

// A command that destroys the invoker it runs on (a widget closing itself from posted work).
class CDestroyInvokerCommand : public ICommand
{
public:
    // Takes the address of the fixture's pointer, so that the reset both destroys the invoker and
    // leaves the fixture with null.
    explicit CDestroyInvokerCommand(std::unique_ptr<COSXThreadInvoker>* invoker)
        : m_Invoker(invoker)
    {
    }
    void Execute() override { m_Invoker->reset(); }

private:
    std::unique_ptr<COSXThreadInvoker>* m_Invoker;
};

TEST_F(OSXThreadInvokerTest, ACommandMayDestroyItsOwnInvoker)
{
    int deletions = 0;
    EXPECT_TRUE(m_Invoker->InvokeAsync(new CDestroyInvokerCommand(&m_Invoker), 1));
    // Queued behind the destroying command. When the first one runs, the invoker's destructor
    // deletes this one unrun, which gives one deletion and an empty log.
    EXPECT_TRUE(m_Invoker->InvokeAsync(new CLogCommand(&m_Log, "after", &deletions), 1));
    Pump();
    EXPECT_EQ(nullptr, m_Invoker);
    EXPECT_TRUE(m_Log.empty()) << "the later command was cancelled with its invoker";
    EXPECT_EQ(1, deletions);
}

// A command that posts another one and cancels nothing: the locks are recursive.
class CRepostCommand : public ICommand
{
public:
    CRepostCommand(COSXThreadInvoker* invoker, std::vector<std::string>* log)
        : m_Invoker(invoker), m_Log(log)
    {
    }
    void Execute() override
    {
        m_Log->push_back("first");
        m_Invoker->InvokeAsync(new CLogCommand(m_Log, "second"), 1);
        // The count is dropped; the call only has to return while a command is running.
        m_Invoker->GetPendingCount();
    }

private:
    COSXThreadInvoker* m_Invoker;
    std::vector<std::string>* m_Log;
};

// What a running command posts waits for the following pass: the log holds "first" after one pass
// and "first", "second" after two.
TEST_F(OSXThreadInvokerTest, ACommandMayPostToItsInvoker)
{
    m_Invoker->InvokeAsync(new CRepostCommand(m_Invoker.get(), &m_Log), 1);
    Pump();
    EXPECT_EQ((std::vector<std::string>{"first"}), m_Log);
    Pump();
    EXPECT_EQ((std::vector<std::string>{"first", "second"}), m_Log);
}

} // namespace
