// Steady run-loop passes and view drawing allocate nothing of the Kit's own: the pass keeps its
// lists, the callout pools and focus contexts reuse their memory, the call log took its room
// at the start. This program links the counting operator new (Support/AllocationCount.h); the
// other Kit tests keep the sanitizer's own.

#include "Platform/Kit/KitDriver.h"
#include "Platform/Kit/KitTestFixture.h"
#include "Platform/Kit/NSAutoreleasePool.h"
#include "Platform/Kit/NSGraphicsContext.h"
#include "Platform/Kit/NSRunLoop.h"
#include "Platform/Kit/NSView.h"
#include "Platform/Kit/NSWindow.h"
#include "Platform/System/Clock.h"
#include "Support/AllocationCount.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <poll.h>
#include <unistd.h>

namespace Platform
{
namespace Kit
{
namespace
{

using Platform::System::CFakeClock;
using Platform::System::CScopedClock;
using Testing::CKitTest;
using TestSupport::CAllocationCount;

class KitAllocationTest : public CKitTest
{
protected:
    KitAllocationTest() : m_Clock(0), m_Scoped(m_Clock) {}

    CFakeClock m_Clock;
    CScopedClock m_Scoped;
};

struct SWork
{
    int Fires = 0;
    int Reads = 0;
    int Stale = 0;
};

void OnTimer(CFRunLoopTimerRef, void* info)
{
    ++static_cast<SWork*>(info)->Fires;
}

// The pipe blocks: a call when nothing is there to read is counted, never read (it would hang).
void OnReadable(int fd, short, void* info)
{
    SWork* work = static_cast<SWork*>(info);
    pollfd now{fd, POLLIN, 0};
    if (poll(&now, 1, 0) <= 0 || !(now.revents & POLLIN))
    {
        ++work->Stale;
        return;
    }
    char buffer[16];
    if (read(fd, buffer, sizeof buffer) > 0)
        ++work->Reads;
}

TEST_F(KitAllocationTest, SteadyRunLoopPassesAllocateNothing)
{
    SWork work;
    CFRunLoopTimerContext context{0, &work, nullptr, nullptr, nullptr};
    // Two timers due in every pass (the sort and the callout pools) in named and common modes.
    CFRunLoopTimerRef timers[2] = {
        CFRunLoopTimerCreate(kCFAllocatorDefault, 0.01, 0.01, 0, 0, &OnTimer, &context),
        CFRunLoopTimerCreate(kCFAllocatorDefault, 0.01, 0.01, 0, 0, &OnTimer, &context)};
    CFRunLoopAddTimer(CFRunLoopGetCurrent(), timers[0], kCFRunLoopDefaultMode);
    CFRunLoopAddTimer(CFRunLoopGetCurrent(), timers[1], kCFRunLoopCommonModes);
    // Both sources watch the same pipe: the pass asks again before the second callback, which
    // is not called once the first has read the byte (that check allocates nothing either).
    int fds[2];
    ASSERT_EQ(0, pipe(fds));
    CNSRunLoop* loop = CNSRunLoop::GetCurrent();
    const int sources[2] = {
        loop->AddFdSource(fds[0], POLLIN, &OnReadable, &work, kCFRunLoopDefaultMode),
        loop->AddFdSource(fds[0], POLLIN, &OnReadable, &work, kCFRunLoopCommonModes)};

    auto round = [&](double wait)
    {
        m_Clock.AdvanceMilliseconds(10);
        ASSERT_EQ(1, write(fds[1], "x", 1));
        EXPECT_TRUE(loop->RunPass(kCFRunLoopDefaultMode, wait));
    };
    for (int i = 0; i < 3; ++i)
    {
        round(0);
        round(0.005);
    }
    const int fires = work.Fires;
    const int reads = work.Reads;
    CAllocationCount count;
    for (int i = 0; i < 20; ++i)
    {
        round(0);
        round(0.005); // the waiting pass: data is ready, no real wait
    }
    EXPECT_EQ(0, count.Stop());
    EXPECT_EQ(fires + 80, work.Fires) << "both timers in every pass";
    EXPECT_EQ(reads + 40, work.Reads) << "one of the two sources finds the byte";
    EXPECT_EQ(0, work.Stale) << "the other one is not called on the drained pipe";

    for (int id : sources)
        loop->RemoveFdSource(id);
    close(fds[0]);
    close(fds[1]);
    for (CFRunLoopTimerRef timer : timers)
    {
        CFRunLoopTimerInvalidate(timer);
        CFRelease(timer);
    }
    EXPECT_TRUE(GetFaults().empty());
}

TEST_F(KitAllocationTest, SteadyDrawingAndThePumpAllocateNothing)
{
    CKitDriver driver;
    driver.SetFakeClock(&m_Clock);
    CNSWindow* window =
        CNSWindow::New(CNSWindow::GetNSWindowClass(), NSMakeRect(100, 100, 120, 80), 0);
    CNSView* outer = CNSView::New(CNSView::GetNSViewClass(), NSMakeRect(10, 10, 60, 40));
    CNSView* inner = CNSView::New(CNSView::GetNSViewClass(), NSMakeRect(5, 5, 20, 10));
    window->GetContentView()->AddSubview(outer);
    outer->AddSubview(inner);
    SWork work;
    CFRunLoopTimerContext context{0, &work, nullptr, nullptr, nullptr};
    CFRunLoopTimerRef timer =
        CFRunLoopTimerCreate(kCFAllocatorDefault, 0.02, 0.02, 0, 0, &OnTimer, &context);
    CFRunLoopAddTimer(CFRunLoopGetCurrent(), timer, kCFRunLoopCommonModes);

    auto frame = [&]()
    {
        inner->SetNeedsDisplay(true);
        outer->SetNeedsDisplayInRect(NSMakeRect(0, 0, 8, 8));
        driver.PumpFor(20);
        ASSERT_TRUE(inner->LockFocus());
        inner->UnlockFocus();
    };
    for (int i = 0; i < 3; ++i)
        frame();
    const uint64_t displays = CNSWindow::GetDrawingDisplayCount();
    const int fires = work.Fires;
    CAllocationCount count;
    for (int i = 0; i < 20; ++i)
        frame();
    EXPECT_EQ(0, count.Stop());
    EXPECT_LE(displays + 20, CNSWindow::GetDrawingDisplayCount()) << "every frame drew";
    EXPECT_EQ(fires + 20, work.Fires);
    EXPECT_EQ(nullptr, CNSGraphicsContext::CurrentContext());

    CFRunLoopTimerInvalidate(timer);
    CFRelease(timer);
    Release(inner);
    Release(outer);
    window->Close();
    EXPECT_TRUE(GetFaults().empty());
}

} // namespace
} // namespace Kit
} // namespace Platform
