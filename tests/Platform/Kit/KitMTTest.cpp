/*
 * Runs the Kit from several threads at once and checks which calls work off the UI thread, which
 * are refused with a recorded fault, and how work passes between threads. The test's own thread
 * initializes the Kit and so plays the UI thread; the workers are plain std::threads. A perform
 * sent to a target reaches Record, which fills g_Performed under g_Lock, while the target's
 * dealloc counts in g_Deallocs. These globals outlive a test, so a test that reads one resets it
 * first. Timers count through CountFire into a local of the test.
 */
#include "Platform/Kit/KitTestFixture.h"
#include "Platform/Kit/NSAutoreleasePool.h"
#include "Platform/Kit/NSRunLoop.h"
#include "Platform/Kit/NSString.h"
#include "Platform/Kit/NSThread.h"
#include "Platform/System/Clock.h"
#include "Support/WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Platform
{
namespace Kit
{
namespace
{

using Testing::CKitTest;
using Zephal::Testing::WaitUntil;

class KitThreadsTest : public CKitTest
{
};

void Nothing(id, SEL) {}

// Both workers walk the same 1000 names and race through lookup, allocation and registration for
// each. A name must go to one thread while the other gets null and waits, which the allocation
// total and the equal pointers in seen confirm.
TEST_F(KitThreadsTest, TwoThreadsCreatingOneNameGetOneClass)
{
    const int kNames = 1000;
    // Each worker writes its own vector and the main thread reads both after the joins, so no lock
    // is needed.
    std::vector<Class> seen[2];
    std::atomic<int> allocations{0};
    auto worker = [&](int which)
    {
        seen[which].resize(kNames);
        for (int i = 0; i < kNames; ++i)
        {
            const std::string name = "KitThreadsTest_Race_" + std::to_string(i);
            Class cls = LookUpClass(name.c_str());
            if (!cls)
            {
                // The lookup above may miss a name that the other thread has allocated but not yet
                // registered. Null here means just that, and leads to the waiting branch.
                cls = AllocateClassPair(nullptr, name.c_str());
                if (cls)
                {
                    ++allocations;
                    // The ivar and the method go in before the registration, because the other
                    // thread can find the class right after it and create instances at once.
                    AddIvar(cls, "m_GUIWidgetBaseMember", 4, 2, "^v");
                    AddMethod(cls, RegisterSelector("OnCallback"), &Nothing);
                    RegisterClassPair(cls);
                }
                else
                {
                    // The other thread took the name and registers it in a moment.
                    while (!(cls = LookUpClass(name.c_str())))
                        std::this_thread::yield();
                }
            }
            seen[which][i] = cls;
            // Instances, ivars and class queries from both threads at once.
            id object = CreateInstance(cls);
            SetInstanceVariable(object, "m_GUIWidgetBaseMember", object);
            void* value = nullptr;
            GetInstanceVariable(object, "m_GUIWidgetBaseMember", &value);
            EXPECT_EQ(object, value);
            EXPECT_TRUE(IsKindOfClass(object, cls));
            EXPECT_TRUE(RespondsToSelector(object, RegisterSelector("OnCallback")));
            EXPECT_STREQ(name.c_str(), GetClassName(cls));
            Release(object);
        }
    };
    std::thread a(worker, 0);
    std::thread b(worker, 1);
    a.join();
    b.join();
    // 1000 and not 2000: each name counts once, whichever thread won it.
    EXPECT_EQ(kNames, allocations.load());
    for (int i = 0; i < kNames; ++i)
    {
        ASSERT_NE(nullptr, seen[0][i]);
        EXPECT_EQ(seen[0][i], seen[1][i]) << i;
        // Each thread released the one instance it made of this class. The ivar pointed at its own
        // object, so a store that retained would keep the object alive and show here as a count
        // above 0.
        EXPECT_EQ(0, GetLiveInstanceCount(seen[0][i]));
    }
}

// Four threads make 500 retains and as many releases each, 2000 pairs on one string. A lost update
// of the count would leave something other than the starting 1.
TEST_F(KitThreadsTest, RetainReleaseAndPoolsFromManyThreads)
{
    CNSString* shared = CNSString::NewWithUTF8String("shared");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back(
            [shared]
            {
                for (int i = 0; i < 500; ++i)
                {
                    // A pool per pass belongs to the thread that made it. Its release at the end
                    // of the pass drops the retain on shared and frees the new object.
                    CNSAutoreleasePool* pool = CNSAutoreleasePool::New();
                    Autorelease(Retain(shared));
                    // Instance creation is one of the thread-safe operations; strings are not.
                    Autorelease(CreateInstance(CNSObject::GetNSObjectClass()));
                    EXPECT_NE(nullptr, CNSThread::CurrentThread());
                    EXPECT_FALSE(CNSThread::IsMainThread());
                    Release(pool);
                }
            });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(1, GetRetainCount(shared));
    Release(shared);
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

// Guards g_Performed while a worker may still be running. Once the worker is joined, the tests
// read without it.
std::mutex g_Lock;
std::vector<std::string> g_Performed;

// Body of record:. A null argument is noted as "(nil)", so a perform without an argument can be
// told from one that did not run.
void Record(id, SEL, id argument)
{
    CNSString* text = static_cast<CNSString*>(AsKitObject(argument));
    std::lock_guard<std::mutex> guard(g_Lock);
    g_Performed.push_back(text ? text->GetUTF8String() : "(nil)");
}

std::atomic<int> g_Deallocs{0};
// Set inside TargetClass, before the class can have an instance, as CountingDealloc needs it from
// the first dealloc on.
Class g_WorkerTargetClass = nullptr;

// Passes dealloc on after counting, or the object would not be freed. The superclass is looked up
// from the fixed class and not from self's class, since for an instance of a subclass the latter
// would lead back into this function.
void CountingDealloc(id self, SEL selector)
{
    ++g_Deallocs;
    SendSuperVoid(GetSuperclass(g_WorkerTargetClass), self, selector);
}

// The static makes the class on the first call alone; a second allocation under the same name
// would return null.
Class TargetClass()
{
    static Class cls = []
    {
        Class c = AllocateClassPair(nullptr, "KitThreadsTest_Target");
        AddMethod(c, RegisterSelector("record:"), &Record);
        AddMethod(c, RegisterSelector("dealloc"), &CountingDealloc);
        RegisterClassPair(c);
        g_WorkerTargetClass = c;
        return c;
    }();
    return cls;
}

// The worker's last perform waits for the UI thread, so the pass has to come before the join:
// joining first would leave each thread waiting for the other.
TEST_F(KitThreadsTest, AWorkersWaitEndsOnlyWhenTheUIThreadPumps)
{
    g_Performed.clear();
    id target = CreateInstance(TargetClass());
    CNSThread* ui = CNSThread::MainThread();
    CNSRunLoop* loop = CNSRunLoop::GetCurrent();
    std::atomic<bool> returned{false};
    // Strings belong to the UI thread: made here, handed to the worker.
    std::vector<CNSString*> arguments;
    for (const char* text : {"1", "2", "3", "wait"})
        arguments.push_back(CNSString::NewWithUTF8String(text));
    std::thread worker(
        [&]
        {
            CNSAutoreleasePool* pool = CNSAutoreleasePool::New();
            // Posted in order, then one that waits.
            for (size_t i = 0; i < 3; ++i)
                PerformSelectorOnThread(target, RegisterSelector("record:"), ui, arguments[i],
                                        false);
            // With true the call returns after the perform has run, so returned is set no earlier
            // than that.
            PerformSelectorOnThread(target, RegisterSelector("record:"), ui, arguments[3], true);
            returned = true;
            Release(pool);
        });
    // All four must be queued before returned is checked. With three, the worker might not have
    // reached its waiting call, and a false would prove nothing.
    ASSERT_TRUE(WaitUntil([&] { return loop->GetPendingPerformCount() == 4; }));
    EXPECT_FALSE(returned.load()) << "nothing has run the perform yet";
    {
        std::lock_guard<std::mutex> guard(g_Lock);
        EXPECT_TRUE(g_Performed.empty());
    }
    // A modal pass serves performs (they are in the common modes).
    EXPECT_TRUE(loop->RunPass(NSModalPanelRunLoopMode));
    worker.join();
    EXPECT_TRUE(returned.load());
    EXPECT_EQ((std::vector<std::string>{"1", "2", "3", "wait"}), g_Performed);
    // The performs have run, so whatever hold the queue took on the target and the arguments is
    // gone again and the test's own references remain.
    EXPECT_EQ(1, GetRetainCount(target));
    for (CNSString* argument : arguments)
    {
        EXPECT_EQ(1, GetRetainCount(argument));
        Release(argument);
    }
    Release(target);
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

// info is the counter's address from the timer context, so the counter must outlive the timer's
// last fire.
void CountFire(CFRunLoopTimerRef, void* info)
{
    ++*static_cast<int*>(info);
}

// The fake clock makes the fire dates exact. The timer is first tried in the default mode, then
// left overdue while a modal pass serves the worker's perform.
TEST_F(KitThreadsTest, AModalPassRunsAWorkersPerformButNoDefaultModeTimer)
{
    Platform::System::CFakeClock clock(0);
    Platform::System::CScopedClock scoped(clock);
    int fires = 0;
    CFRunLoopTimerContext context{0, &fires, nullptr, nullptr, nullptr};
    CFRunLoopTimerRef timer =
        CFRunLoopTimerCreate(kCFAllocatorDefault, 1.0, 1.0, 0, 0, &CountFire, &context);
    CFRunLoopAddTimer(CFRunLoopGetCurrent(), timer, kCFRunLoopDefaultMode);
    clock.AdvanceMilliseconds(999);
    EXPECT_FALSE(CNSRunLoop::GetCurrent()->RunPass(kCFRunLoopDefaultMode));
    clock.AdvanceMilliseconds(1);
    EXPECT_TRUE(CNSRunLoop::GetCurrent()->RunPass(kCFRunLoopDefaultMode));
    EXPECT_EQ(1, fires);
    // Goes from 1 s to 6 s. The fires due at 2, 3, 4, 5 and 6 fold into a single one, and the next
    // date is 7.
    clock.AdvanceMilliseconds(5000);
    EXPECT_TRUE(CNSRunLoop::GetCurrent()->RunPass(kCFRunLoopDefaultMode));
    EXPECT_EQ(2, fires);
    EXPECT_EQ(7.0, CFRunLoopTimerGetNextFireDate(timer));

    // At 8 s the timer, due at 7, is overdue. Its silence in the modal pass therefore comes from
    // the mode and not from the time.
    clock.AdvanceMilliseconds(2000);
    g_Performed.clear();
    id target = CreateInstance(TargetClass());
    std::thread worker(
        [&]
        {
            PerformSelectorOnThread(target, RegisterSelector("record:"), CNSThread::MainThread(),
                                    nullptr, false);
        });
    worker.join();
    EXPECT_TRUE(CNSRunLoop::GetCurrent()->RunPass(NSModalPanelRunLoopMode));
    EXPECT_EQ(2, fires) << "the default-mode timer waits for the modal loop to end";
    EXPECT_EQ((std::vector<std::string>{"(nil)"}), g_Performed);
    EXPECT_TRUE(CNSRunLoop::GetCurrent()->RunPass(kCFRunLoopDefaultMode));
    EXPECT_EQ(3, fires);
    Release(target);
    CFRunLoopRemoveTimer(CFRunLoopGetCurrent(), timer, kCFRunLoopDefaultMode);
    CFRelease(timer);
}

// Made without the fixture, because the test calls Shutdown itself while a worker is still
// waiting.
TEST(KitThreadsShutdown, ShutdownReleasesAPendingPerformAndWakesItsWaiter)
{
    ASSERT_TRUE(Initialize());
    // Targets of earlier tests were counted here too, and the 1 expected below is for this target
    // alone.
    g_Deallocs = 0;
    g_Performed.clear();
    id target = CreateInstance(TargetClass());
    CNSThread* ui = CNSThread::MainThread();
    CNSRunLoop* loop = CNSRunLoop::GetCurrent();
    std::atomic<bool> returned{false};
    std::thread worker(
        [&]
        {
            PerformSelectorOnThread(target, RegisterSelector("record:"), ui, nullptr, true);
            returned = true;
        });
    ASSERT_TRUE(WaitUntil([&] { return loop->GetPendingPerformCount() == 1; }));
    // Drops the test's reference while the perform is queued. No dealloc follows, so the queued
    // perform keeps the target alive.
    Release(target);
    EXPECT_EQ(0, g_Deallocs.load());
    EXPECT_FALSE(returned.load());
    // No pass runs the loop here, so it is Shutdown that lets go of the target and wakes the
    // worker. The join could not return before it.
    EXPECT_EQ(0, Shutdown());
    worker.join();
    EXPECT_TRUE(returned.load());
    EXPECT_EQ(1, g_Deallocs.load());
    EXPECT_TRUE(g_Performed.empty()) << "dropped, not run";
}

// The string calls still answer correctly on a worker, 3 for "off", but leave fault lines behind.
TEST_F(KitThreadsTest, OffThreadUseIsRecorded)
{
    std::thread worker(
        []
        {
            CNSString* text = CNSString::NewWithUTF8String("off");
            EXPECT_EQ(3u, text->GetLength());
            Release(text);
        });
    worker.join();
    EXPECT_EQ(1u, CountFaults("Kit: initWithUTF8String: off the UI thread"));
    EXPECT_EQ(1u, CountFaults("Kit: length off the UI thread"));
    // Starts as true so that the false checked below must come from the call.
    bool second = true;
    std::thread other([&] { second = Initialize(); });
    other.join();
    EXPECT_FALSE(second);
    EXPECT_EQ(1u, CountFaults("Kit: Initialize on a second thread"));
}

// Adding a timer to the UI thread's loop and running that loop are both refused on a worker. The
// same calls on the worker's own loop succeed, which accounts for the single fire.
TEST_F(KitThreadsTest, RunLoopsAreChangedOnlyOnTheirOwnThread)
{
    CNSRunLoop* ui = CNSRunLoop::GetCurrent();
    int fires = 0;
    CFRunLoopTimerContext context{0, &fires, nullptr, nullptr, nullptr};
    // A first date of 0 is already past, so the timer is due at once in a loop that accepts it.
    CFRunLoopTimerRef timer =
        CFRunLoopTimerCreate(kCFAllocatorDefault, 0, 1.0, 0, 0, &CountFire, &context);
    std::thread worker(
        [&]
        {
            CFRunLoopAddTimer(ui, timer, kCFRunLoopDefaultMode);
            EXPECT_FALSE(ui->RunPass(kCFRunLoopDefaultMode));
            // The worker's own loop is its own business.
            CFRunLoopAddTimer(CFRunLoopGetCurrent(), timer, kCFRunLoopDefaultMode);
            EXPECT_TRUE(CNSRunLoop::GetCurrent()->RunPass(kCFRunLoopDefaultMode));
            CFRunLoopRemoveTimer(CFRunLoopGetCurrent(), timer, kCFRunLoopDefaultMode);
        });
    worker.join();
    EXPECT_EQ(1u, CountFaults("Kit: CFRunLoopAddTimer off the UI thread"));
    EXPECT_EQ(1u, CountFaults("Kit: runMode:beforeDate: off the UI thread"));
    EXPECT_EQ(0u, ui->GetTimerCount());
    EXPECT_EQ(1, fires);
    EXPECT_EQ(1, GetRetainCount(timer));
    CFRelease(timer);
}

// A release from a foreign thread records a fault and drains nothing. The owning thread finishes
// the pool later, by releasing an outer pool or by ending.
TEST_F(KitThreadsTest, APoolReleasedOnAnotherThreadIsFinishedByItsOwnThread)
{
    CNSAutoreleasePool* outer = CNSAutoreleasePool::New();
    CNSAutoreleasePool* inner = CNSAutoreleasePool::New();
    id object = Autorelease(CreateInstance(CNSObject::GetNSObjectClass()));
    std::thread worker([inner] { Release(inner); });
    worker.join();
    EXPECT_EQ(1u, CountFaults("Kit: autorelease pool released on another thread"));
    EXPECT_EQ(2u, CNSAutoreleasePool::GetDepth()) << "still on this thread's stack";
    EXPECT_EQ(1, GetRetainCount(object)) << "nothing drained off its thread";
    // Takes inner down as well, from depth 2 to 0, so inner needs no second release.
    Release(outer);
    EXPECT_EQ(0u, CNSAutoreleasePool::GetDepth());
    EXPECT_EQ(0, GetLiveInstanceCount(LookUpClass("NSAutoreleasePool")));

    // A thread that ends with such a pool on its stack finishes it too.
    std::atomic<CNSAutoreleasePool*> stranded{nullptr};
    // Holds the owner thread back until the foreign release is done, so that its pool is still on
    // the stack at that moment.
    std::atomic<bool> released{false};
    std::thread owner(
        [&]
        {
            stranded = CNSAutoreleasePool::New();
            Autorelease(CreateInstance(CNSObject::GetNSObjectClass()));
            WaitUntil([&] { return released.load(); });
        });
    ASSERT_TRUE(WaitUntil([&] { return stranded.load() != nullptr; }));
    Release(stranded.load());
    released = true;
    owner.join();
    EXPECT_EQ(0, GetLiveInstanceCount(LookUpClass("NSAutoreleasePool")));
    (void)object;
}

// The perform asks to wait, yet nobody is left to run it. It must be refused at once, or this test
// would hang.
TEST_F(KitThreadsTest, PerformsToAnEndedThreadAreRefused)
{
    CNSThread* ended = nullptr;
    // The retain keeps the thread object past the end of its thread, as the address for the
    // perform.
    std::thread worker([&]
                       { ended = static_cast<CNSThread*>(Retain(CNSThread::CurrentThread())); });
    worker.join();
    ASSERT_NE(nullptr, ended);
    EXPECT_TRUE(ended->IsFinished());
    id target = CreateInstance(TargetClass());
    PerformSelectorOnThread(target, RegisterSelector("record:"), ended, nullptr, true);
    EXPECT_EQ(1u, CountFaults("to an ended thread"));
    EXPECT_EQ(1, GetRetainCount(target));
    Release(target);
    Release(ended);
}

} // namespace
} // namespace Kit
} // namespace Platform
