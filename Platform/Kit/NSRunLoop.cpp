/*
 * Runs one thread's loop of timers, queued performs and descriptor sources. RunPass waits at most
 * until the next timer, a wake or a ready descriptor, then fires due timers, runs the queued
 * performs and serves the sources, in that order. Other threads reach the loop through Post, which
 * queues under m_Lock and writes to a pipe that ends the wait. Callbacks and releases run outside
 * m_Lock, which is not recursive, so they may call back into the loop. A registry of live loops
 * lets shutdown drop their contents and later reopen them.
 */
#include "Platform/Kit/NSRunLoop.h"

#include "Platform/Kit/Diagnostics.h"
#include "Platform/Kit/DispatchBracket.h"
#include "Platform/Kit/KitInternal.h"
#include "Platform/Kit/NSAutoreleasePool.h"
#include "Platform/Kit/NSThread.h"
#include "Platform/System/Clock.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace Platform
{
namespace Kit
{

namespace
{
// Atomic because the setter and a pass may be on different threads; null means no hook.
std::atomic<Internal::FAfterPassHook> g_AfterPassHook{nullptr};
}

void Internal::SetAfterPassHook(FAfterPassHook hook)
{
    g_AfterPassHook.store(hook, std::memory_order_release);
}

// Modes are compared by their text, not by pointer, so the CF and NS names with equal text are the
// same mode.
const char* const kCFRunLoopDefaultMode = "kCFRunLoopDefaultMode";
const char* const kCFRunLoopCommonModes = "kCFRunLoopCommonModes";
const char* const NSDefaultRunLoopMode = "kCFRunLoopDefaultMode";
const char* const NSRunLoopCommonModes = "kCFRunLoopCommonModes";
const char* const NSModalPanelRunLoopMode = "NSModalPanelRunLoopMode";
const char* const NSEventTrackingRunLoopMode = "NSEventTrackingRunLoopMode";

namespace
{

bool IsCommon(CFRunLoopMode mode)
{
    return mode && std::strcmp(mode, kCFRunLoopCommonModes) == 0;
}

// Converts without leaving the int64 range, where the cast would be undefined. Values beyond 9e18
// either way become half the extreme, about 146 years: 1e300 seconds gives INT64_MAX / 2, a date
// that still compares as far in the future. NaN counts as far in the past, so a timer with such a
// fire date is due at once.
int64_t SecondsToNs(double seconds)
{
    const double ns = seconds * 1e9;
    if (!(ns > -9e18)) // also NaN
        return INT64_MIN / 2;
    if (ns > 9e18)
        return INT64_MAX / 2;
    return static_cast<int64_t>(std::llround(ns));
}

double NsToSeconds(int64_t ns)
{
    return static_cast<double>(ns) / 1e9;
}

// Fire dates are compared with this clock, and CFAbsoluteTimeGetCurrent reads the same one, so a
// caller must build its fire dates from that function and not from another clock.
int64_t NowNs()
{
    return static_cast<int64_t>(
        Platform::System::TicksToNanoseconds(Platform::System::GetAbsoluteTime()));
}

// The next fire date of a repeating timer after it fired at now: the first date of the series
// first + k * interval that lies after now, so missed fires are skipped rather than made up.
int64_t NextFireNs(int64_t first, int64_t interval, int64_t now)
{
    if (now < first)
        return first + interval;
    // With first 0, interval 100 and now 250, k is 3 and the next date is 300. A now of exactly
    // 200 also gives 300, as the result must lie strictly after now. The interval must not be 0;
    // the timer's constructor and the caller's check see to that.
    const int64_t k = (now - first) / interval + 1;
    return first + k * interval;
}

// A pass's scratch list: taken from the loop (empty, its capacity kept) and given back after
// the pass unless a nested pass gave back a larger one meanwhile.
template <class T> std::vector<T> TakeSpare(std::vector<T>& spare)
{
    // The swap leaves the spare empty, so a nested pass on the same loop builds its own list and
    // cannot overwrite the one in use here.
    std::vector<T> list;
    list.swap(spare);
    list.clear();
    return list;
}

template <class T> void GiveBack(std::vector<T>& spare, std::vector<T>& list)
{
    if (list.capacity() > spare.capacity())
    {
        list.clear();
        spare.swap(list);
    }
}

// Every live run loop, for the Kit's shutdown. Recursive: dropping a loop's performs may make the
// calling thread's own loop.
struct SRunLoopRegistry
{
    std::recursive_mutex Lock;
    std::vector<CNSRunLoop*> Loops;
};

SRunLoopRegistry& Registry()
{
    // Never deleted, so a loop destroyed late in the process's exit can still lock it.
    static SRunLoopRegistry* registry = new SRunLoopRegistry;
    return *registry;
}

} // namespace

namespace Internal
{

// Empties the loops but leaves them able to reopen. The walk uses a copy because a drop may
// register a new loop on this thread, which would invalidate iterators into the list. The lock
// order is the registry first, then a loop's m_Lock, so the registry must not be locked while
// m_Lock is held.
void DropAllRunLoops()
{
    SRunLoopRegistry& registry = Registry();
    std::lock_guard<std::recursive_mutex> guard(registry.Lock);
    // A loop's end waits for the registry lock before it goes, so each one stays valid here.
    std::vector<CNSRunLoop*> loops = registry.Loops;
    for (CNSRunLoop* loop : loops)
        loop->DropAll(false);
}

// Lets Post queue again; the timers, performs and sources dropped earlier do not come back.
void ReopenAllRunLoops()
{
    SRunLoopRegistry& registry = Registry();
    std::lock_guard<std::recursive_mutex> guard(registry.Lock);
    for (CNSRunLoop* loop : registry.Loops)
        loop->Reopen();
}

} // namespace Internal

// --- Time and timers ---------------------------------------------------------------------------

CFAbsoluteTime CFAbsoluteTimeGetCurrent()
{
    return NsToSeconds(NowNs());
}

Platform::Quartz::TypeID CCFRunLoopTimer::GetTypeID()
{
    static const Platform::Quartz::TypeID type = Platform::Quartz::RegisterType("CFRunLoopTimer");
    return type;
}

// A positive interval is kept at 1 ns or more: 1e-10 seconds would round to 0, which marks a
// one-shot timer. Zero, negative and NaN intervals give a one-shot timer. The context is copied,
// so the caller's struct may go away, while info is retained through its own callback until the
// destructor.
CCFRunLoopTimer::CCFRunLoopTimer(CFAbsoluteTime fireDate, CFTimeInterval interval,
                                 CFRunLoopTimerCallBack callout,
                                 const CFRunLoopTimerContext* context)
    : Platform::Quartz::CObject(GetTypeID()), m_FirstNs(SecondsToNs(fireDate)),
      m_IntervalNs(interval > 0 ? std::max<int64_t>(1, SecondsToNs(interval)) : 0),
      m_Callout(callout), m_Context(), m_NextNs(m_FirstNs), m_Valid(true), m_RunLoop(nullptr)
{
    if (context)
    {
        m_Context = *context;
        if (m_Context.retain && m_Context.info)
            m_Context.retain(m_Context.info);
    }
}

CCFRunLoopTimer::~CCFRunLoopTimer()
{
    if (m_Context.release && m_Context.info)
        m_Context.release(m_Context.info);
}

// The allocator, flags and order are ignored; timers with the same fire date fire in the order
// they were added to the loop. The caller owns the returned reference, and the loop takes its own
// on adding.
CFRunLoopTimerRef CFRunLoopTimerCreate(CFAllocatorRef /*allocator*/, CFAbsoluteTime fireDate,
                                       CFTimeInterval interval, CFOptionFlags /*flags*/,
                                       CFIndex /*order*/, CFRunLoopTimerCallBack callout,
                                       CFRunLoopTimerContext* context)
{
    static const SEL s_Create = RegisterSelector("CFRunLoopTimerCreate");
    NoteOperation(nullptr, s_Create, false);
    return new CCFRunLoopTimer(fireDate, interval, callout, context);
}

CFAbsoluteTime CFRunLoopTimerGetNextFireDate(CFRunLoopTimerRef timer)
{
    return timer ? NsToSeconds(timer->m_NextNs.load(std::memory_order_acquire)) : 0;
}

bool CFRunLoopTimerIsValid(CFRunLoopTimerRef timer)
{
    return timer && timer->m_Valid.load(std::memory_order_acquire);
}

void CFRunLoopTimerInvalidate(CFRunLoopTimerRef timer)
{
    if (!timer)
        return;
    // Cleared before the removal, so a pass that already listed this timer as due sees it invalid
    // when it checks again and does not fire it.
    timer->m_Valid.store(false, std::memory_order_release);
    CNSRunLoop* loop = timer->m_RunLoop.load(std::memory_order_acquire);
    if (!loop)
        return;
    CCFRunLoopTimer* dropped = nullptr;
    {
        std::lock_guard<std::mutex> guard(loop->m_Lock);
        dropped = loop->RemoveTimerLocked(timer, nullptr, true);
    }
    // Released after the lock is gone: the last reference runs the context's release callback,
    // which may call into the loop and would deadlock on m_Lock.
    CFRelease(dropped);
}

void CFRunLoopAddTimer(CFRunLoopRef runLoop, CFRunLoopTimerRef timer, CFRunLoopMode mode)
{
    static const SEL s_AddTimer = RegisterSelector("CFRunLoopAddTimer");
    NoteOperation(nullptr, s_AddTimer, false);
    if (!runLoop || !timer || !mode)
        return;
    if (!runLoop->CheckOwnThread("CFRunLoopAddTimer"))
        return;
    runLoop->AddTimer(timer, mode);
}

void CFRunLoopRemoveTimer(CFRunLoopRef runLoop, CFRunLoopTimerRef timer, CFRunLoopMode mode)
{
    static const SEL s_RemoveTimer = RegisterSelector("CFRunLoopRemoveTimer");
    NoteOperation(nullptr, s_RemoveTimer, false);
    if (!runLoop || !timer || !mode)
        return;
    if (!runLoop->CheckOwnThread("CFRunLoopRemoveTimer"))
        return;
    CCFRunLoopTimer* dropped = nullptr;
    {
        std::lock_guard<std::mutex> guard(runLoop->m_Lock);
        dropped = runLoop->RemoveTimerLocked(timer, mode, false);
    }
    CFRelease(dropped);
}

CFRunLoopRef CFRunLoopGetCurrent()
{
    return CNSRunLoop::GetCurrent();
}

// --- The run loop --------------------------------------------------------------------------------

CNSRunLoop* CNSRunLoop::GetCurrent()
{
    static const SEL s_CurrentRunLoop = RegisterSelector("currentRunLoop");
    Internal::CountSelector(s_CurrentRunLoop);
    CNSThread* thread = CNSThread::CurrentThread();
    return thread ? thread->GetRunLoop() : nullptr;
}

// Source ids start at 1 because AddFdSource answers 0 for a refusal. The pipe is non-blocking so
// that Wake cannot hang on a full pipe and DrainWake stops at an empty one. If the pipe cannot be
// made, both ends stay -1 and the loop still works, but a post no longer cuts a wait short.
CNSRunLoop::CNSRunLoop(CNSThread* owner)
    : m_Owner(owner), m_Thread(std::this_thread::get_id()), m_NextOrder(0), m_NextSourceId(1),
      m_Finished(false), m_Closed(false), m_WakeRead(-1), m_WakeWrite(-1)
{
    {
        SRunLoopRegistry& registry = Registry();
        std::lock_guard<std::recursive_mutex> guard(registry.Lock);
        registry.Loops.push_back(this);
    }
    int fds[2];
    if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) == 0)
    {
        m_WakeRead = fds[0];
        m_WakeWrite = fds[1];
    }
}

// Leaves the registry first: taking its lock waits for a running DropAllRunLoops, and afterwards
// no shutdown can reach this loop. DropAll(true) then refuses later posts and wakes threads
// waiting on performs that will not run.
CNSRunLoop::~CNSRunLoop()
{
    {
        SRunLoopRegistry& registry = Registry();
        std::lock_guard<std::recursive_mutex> guard(registry.Lock);
        registry.Loops.erase(std::remove(registry.Loops.begin(), registry.Loops.end(), this),
                             registry.Loops.end());
    }
    DropAll(true);
    if (m_WakeRead >= 0)
        close(m_WakeRead);
    if (m_WakeWrite >= 0)
        close(m_WakeWrite);
}

bool CNSRunLoop::CheckOwnThread(const char* operation) const
{
    if (IsOwnThread())
        return true;
    // The UI thread's loop says so in the words every other UI-thread operation uses.
    const bool ui = m_Owner && m_Owner == CNSThread::MainThread();
    RecordFault(std::string("Kit: ") + operation +
                (ui ? " off the UI thread" : " off the run loop's own thread"));
    return false;
}

// A common entry matches whatever mode is asked for, including the modal and tracking modes; no
// list of common modes is kept.
bool CNSRunLoop::EntryInMode(const STimerEntry& entry, CFRunLoopMode mode)
{
    if (entry.Common)
        return true;
    for (const std::string& m : entry.Modes)
    {
        if (m == mode)
            return true;
    }
    return false;
}

void CNSRunLoop::AddTimer(CCFRunLoopTimer* timer, CFRunLoopMode mode)
{
    if (!timer->m_Valid.load(std::memory_order_acquire))
        return;
    CNSRunLoop* current = timer->m_RunLoop.load(std::memory_order_acquire);
    if (current && current != this)
    {
        RecordFault("Kit: CFRunLoopAddTimer: the timer belongs to another run loop");
        return;
    }
    std::lock_guard<std::mutex> guard(m_Lock);
    // A timer has one entry however often it is added. Adding it for the default mode and then for
    // tracking gives one entry with two modes and one retain, and repeating a mode changes
    // nothing, so one removal undoes it.
    for (STimerEntry& entry : m_Timers)
    {
        if (entry.Timer != timer)
            continue;
        if (IsCommon(mode))
            entry.Common = true;
        else if (std::find(entry.Modes.begin(), entry.Modes.end(), mode) == entry.Modes.end())
            entry.Modes.push_back(mode);
        return;
    }
    timer->Retain();
    timer->m_RunLoop.store(this, std::memory_order_release);
    STimerEntry entry{timer, {}, IsCommon(mode), m_NextOrder++};
    if (!entry.Common)
        entry.Modes.push_back(mode);
    m_Timers.push_back(entry);
}

// The caller holds m_Lock. A non-null result hands over the loop's reference, to be released once
// the lock is dropped; null means that the timer was not here or still has a mode. The mode is not
// read when allModes is set, so callers pass null then.
CCFRunLoopTimer* CNSRunLoop::RemoveTimerLocked(CCFRunLoopTimer* timer, CFRunLoopMode mode,
                                               bool allModes)
{
    for (auto it = m_Timers.begin(); it != m_Timers.end(); ++it)
    {
        if (it->Timer != timer)
            continue;
        if (!allModes)
        {
            if (IsCommon(mode))
                it->Common = false;
            else
                it->Modes.erase(std::remove(it->Modes.begin(), it->Modes.end(), mode),
                                it->Modes.end());
            // The common flag and the named modes are separate: a timer added for both the common
            // and the default mode stays after the default one is removed.
            if (it->Common || !it->Modes.empty())
                return nullptr;
        }
        m_Timers.erase(it);
        timer->m_RunLoop.store(nullptr, std::memory_order_release);
        return timer;
    }
    return nullptr;
}

size_t CNSRunLoop::GetTimerCount() const
{
    std::lock_guard<std::mutex> guard(m_Lock);
    return m_Timers.size();
}

// Answers -1 when no timer is in the mode; RunPass takes a negative date as no limit on its wait.
CFAbsoluteTime CNSRunLoop::GetNextTimerFireDate(CFRunLoopMode mode) const
{
    std::lock_guard<std::mutex> guard(m_Lock);
    bool any = false;
    int64_t next = 0;
    for (const STimerEntry& entry : m_Timers)
    {
        if (!mode || !EntryInMode(entry, mode))
            continue;
        const int64_t date = entry.Timer->m_NextNs.load(std::memory_order_acquire);
        if (!any || date < next)
            next = date;
        any = true;
    }
    return any ? NsToSeconds(next) : -1;
}

size_t CNSRunLoop::GetPendingPerformCount() const
{
    std::lock_guard<std::mutex> guard(m_Lock);
    return m_Performs.size();
}

// Works in two steps: it collects the due timers under the lock, then checks each again and calls
// it without the lock. A timer that a callout adds is not in the list and waits for a later pass.
bool CNSRunLoop::FireTimers(CFRunLoopMode mode)
{
    // Read once for the whole pass, so a slow callout does not make further timers due and keep
    // the pass from ending.
    const int64_t now = NowNs();
    std::vector<SDueTimer> due = TakeSpare(m_SpareDue);
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        for (const STimerEntry& entry : m_Timers)
        {
            if (!EntryInMode(entry, mode))
                continue;
            const int64_t next = entry.Timer->m_NextNs.load(std::memory_order_acquire);
            if (next <= now)
            {
                // Keeps the timer alive until its turn is over, even if an earlier callout removes
                // it and drops the other references.
                entry.Timer->Retain();
                due.push_back(SDueTimer{entry.Timer, next, entry.Order});
            }
        }
    }
    // Fire-date order, timers of the same date in the order they were added (each timer's
    // order is its own, so the order is total and no stable sort is needed).
    std::sort(due.begin(), due.end(),
              [](const SDueTimer& a, const SDueTimer& b)
              { return a.NextNs < b.NextNs || (a.NextNs == b.NextNs && a.Order < b.Order); });
    bool fired = false;
    for (const SDueTimer& candidate : due)
    {
        CCFRunLoopTimer* timer = candidate.Timer;
        CCFRunLoopTimer* dropped = nullptr;
        bool fire = false;
        {
            // An earlier callout of this pass may have removed or re-moded this timer, or run a
            // pass of its own (a modal session) that fired it already: then it is no longer due.
            std::lock_guard<std::mutex> guard(m_Lock);
            for (const STimerEntry& entry : m_Timers)
            {
                if (entry.Timer == timer)
                {
                    // m_Firing stops a timer whose callout runs a nested pass from being fired
                    // again inside itself. The date check catches one that a nested pass has
                    // fired, since its next date then lies after now.
                    fire = EntryInMode(entry, mode) && !timer->m_Firing &&
                           timer->m_Valid.load(std::memory_order_acquire) &&
                           timer->m_NextNs.load(std::memory_order_acquire) <= now;
                    break;
                }
            }
            if (fire)
            {
                // The timer's state moves on before the callout, so a nested pass sees the new
                // date. The date is counted from the first one and not from now, so late passes do
                // not shift the series. A one-shot timer is already invalid and out of the loop
                // when its callout runs, and the loop's reference is held in dropped until after
                // it.
                if (timer->m_IntervalNs > 0)
                {
                    timer->m_NextNs.store(NextFireNs(timer->m_FirstNs, timer->m_IntervalNs, now),
                                          std::memory_order_release);
                }
                else
                {
                    timer->m_Valid.store(false, std::memory_order_release);
                    dropped = RemoveTimerLocked(timer, nullptr, true);
                }
            }
        }
        if (fire && timer->m_Callout)
        {
            // A pool for each callout frees its autoreleased objects before the next timer instead
            // of at the end of the pass.
            CNSAutoreleasePool* pool = CNSAutoreleasePool::New();
            timer->m_Firing = true;
            timer->m_Callout(timer, timer->m_Context.info);
            timer->m_Firing = false;
            Kit::Release(pool);
        }
        fired = fired || fire;
        CFRelease(dropped);
        CFRelease(timer);
    }
    GiveBack(m_SpareDue, due);
    return fired;
}

void CNSRunLoop::RunPerform(id target, SEL selector, id argument)
{
    CNSAutoreleasePool* pool = CNSAutoreleasePool::New();
    // The method may take the argument or not, as on the platform.
    if (GetMethodEncoding(GetObjectClass(target), selector) == kEncodingVoid)
        SendVoid(target, selector);
    else
        SendVoidObject(target, selector, argument);
    Kit::Release(pool);
}

// The references go before the waiter is told, so a thread that waited in Post finds them already
// released. Also used for performs that are dropped without being run.
void CNSRunLoop::Finish(SPerform& perform)
{
    Kit::Release(perform.Target);
    Kit::Release(perform.Argument);
    if (perform.Waiter)
    {
        std::lock_guard<std::mutex> guard(perform.Waiter->Lock);
        perform.Waiter->Finished = true;
        perform.Waiter->Done.notify_all();
    }
}

bool CNSRunLoop::RunPerforms()
{
    // Most passes find nothing to perform: they return before making a queue (an empty one
    // allocates).
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        if (m_Performs.empty())
            return false;
    }
    // Taking the whole queue lets the methods run without the lock. A perform posted by one of
    // them goes into the fresh queue and waits for the next pass, so a method that reposts itself
    // cannot hold up timers and sources.
    std::deque<SPerform> performs;
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        performs.swap(m_Performs);
    }
    for (SPerform& perform : performs)
    {
        RunPerform(perform.Target, perform.Selector, perform.Argument);
        Finish(perform);
    }
    // DropAll on another thread can empty the queue between the two locks, so the list may be
    // empty here after all.
    return !performs.empty();
}

// Queues a perform from whichever thread calls. With wait set it blocks until the perform is
// finished or dropped, so it must not be called that way on the loop's own thread, which would
// then never reach the pass that ends the wait.
bool CNSRunLoop::Post(id target, SEL selector, id argument, bool wait)
{
    SPerform perform{Kit::Retain(target), selector, Kit::Retain(argument), nullptr};
    std::shared_ptr<SWaiter> waiter;
    if (wait)
    {
        waiter = std::make_shared<SWaiter>();
        perform.Waiter = waiter;
    }
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        if (!m_Finished && !m_Closed)
        {
            m_Performs.push_back(perform);
            // The queued copy now owns both references; the cleared target tells the code below
            // not to release them.
            perform.Target = nullptr;
        }
    }
    if (perform.Target)
    {
        // The loop's thread has ended or the Kit shut down: nothing is kept and nobody will run it.
        Kit::Release(perform.Target);
        Kit::Release(perform.Argument);
        return false;
    }
    // Comes after the queueing: a loop woken earlier could find nothing and go back to waiting.
    Wake();
    if (waiter)
    {
        std::unique_lock<std::mutex> guard(waiter->Lock);
        waiter->Done.wait(guard, [&] { return waiter->Finished; });
    }
    return true;
}

void CNSRunLoop::Wake()
{
    if (m_WakeWrite >= 0)
    {
        const char byte = 1;
        ssize_t written = write(m_WakeWrite, &byte, 1);
        (void)written; // a full pipe already wakes the loop
    }
}

void CNSRunLoop::DrainWake()
{
    if (m_WakeRead < 0)
        return;
    char buffer[64];
    // Reads until the pipe is empty, so many posts cost one wake-up and not a pass each.
    while (read(m_WakeRead, buffer, sizeof buffer) > 0)
    {
    }
}

// Returns the id for RemoveFdSource, or 0 when refused. One descriptor may be registered several
// times, each with its own id. The loop neither closes fd nor retains info, so both must stay
// usable until the source is removed.
int CNSRunLoop::AddFdSource(int fd, short events, FFdSourceCallback callback, void* info,
                            CFRunLoopMode mode, FFdSourcePendingCheck pending)
{
    if (fd < 0 || !callback || !mode || !CheckOwnThread("addFdSource"))
        return 0;
    std::lock_guard<std::mutex> guard(m_Lock);
    SSource source{m_NextSourceId++, fd, events, callback, info, mode, IsCommon(mode), pending};
    m_Sources.push_back(source);
    return source.Id;
}

// Takes effect even in the middle of ServeSources, which looks each id up again before using it.
// Ids count upwards, so a new source on the same descriptor is not taken for the removed one.
bool CNSRunLoop::RemoveFdSource(int sourceId)
{
    std::lock_guard<std::mutex> guard(m_Lock);
    for (auto it = m_Sources.begin(); it != m_Sources.end(); ++it)
    {
        if (it->Id == sourceId)
        {
            m_Sources.erase(it);
            return true;
        }
    }
    return false;
}

size_t CNSRunLoop::GetFdSourceCount() const
{
    std::lock_guard<std::mutex> guard(m_Lock);
    return m_Sources.size();
}

bool CNSRunLoop::ServeSources(CFRunLoopMode mode, int timeoutMs)
{
    const bool wake = timeoutMs > 0 && m_WakeRead >= 0;
    std::vector<SPolledSource> sources = TakeSpare(m_SpareSources);
    std::vector<pollfd> fds = TakeSpare(m_SparePoll);
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        for (const SSource& source : m_Sources)
        {
            if (source.Common || source.Mode == mode)
            {
                sources.push_back(SPolledSource{source.Id, source.Fd, source.Callback, source.Info,
                                                source.Pending});
                fds.push_back(pollfd{source.Fd, source.Events, 0});
            }
        }
    }
    // The wake pipe goes last so that fds[i] keeps belonging to sources[i].
    if (wake)
        fds.push_back(pollfd{m_WakeRead, POLLIN, 0});
    bool served = false;
    // A timeout or an error of poll leaves polled false; then only sources whose pending check
    // says yes are served.
    const bool polled = !fds.empty() && poll(fds.data(), fds.size(), timeoutMs) > 0;
    for (size_t i = 0; i < sources.size(); ++i)
    {
        bool stillThere = false;
        {
            // An earlier callback may have removed this source and freed what its pending
            // check reads: a source is asked nothing unless it is still registered.
            std::lock_guard<std::mutex> guard(m_Lock);
            for (const SSource& source : m_Sources)
                stillThere = stillThere || source.Id == sources[i].Id;
        }
        if (!stillThere)
            continue;
        // Covers input that poll does not report on the descriptor; the callback is then told
        // POLLIN as if the descriptor were readable.
        const bool pending = sources[i].Pending && sources[i].Pending(sources[i].Info);
        if (!pending && (!polled || !fds[i].revents))
            continue;
        short revents = polled ? fds[i].revents : 0;
        if (served)
        {
            // The poll above is stale once a callback ran: it may have read this
            // descriptor (two sources on one fd), or run a pass of its own (a modal session,
            // a menu) that served this source already. A callback that trusted the old
            // answer would block on a drained descriptor, so ask again without waiting.
            pollfd again{fds[i].fd, fds[i].events, 0};
            revents = poll(&again, 1, 0) > 0 ? again.revents : 0;
            if (!revents && !(sources[i].Pending && sources[i].Pending(sources[i].Info)))
                continue;
        }
        if (pending)
            revents |= POLLIN;
        CNSAutoreleasePool* pool = CNSAutoreleasePool::New();
        sources[i].Callback(sources[i].Fd, revents, sources[i].Info);
        Kit::Release(pool);
        served = true;
    }
    GiveBack(m_SpareSources, sources);
    GiveBack(m_SparePoll, fds);
    return served;
}

// The pending checks run under m_Lock here, unlike in ServeSources, so a check must not call back
// into the loop.
bool CNSRunLoop::AnySourcePending(CFRunLoopMode mode) const
{
    std::lock_guard<std::mutex> guard(m_Lock);
    for (const SSource& source : m_Sources)
    {
        if ((source.Common || source.Mode == mode) && source.Pending && source.Pending(source.Info))
            return true;
    }
    return false;
}

// Makes a single pass and answers whether something was handled. A wait of 0 or less only serves
// what is ready. False can also come before waitSeconds is over, for example after a bare wake, so
// a caller that wants the full time must call again.
bool CNSRunLoop::RunPass(CFRunLoopMode mode, double waitSeconds)
{
    static const SEL s_RunMode = RegisterSelector("runMode:beforeDate:");
    Internal::CountSelector(s_RunMode);
    if (!mode || !CheckOwnThread("runMode:beforeDate:"))
        return false;
    if (waitSeconds > 0)
    {
        double wait = waitSeconds;
        const CFAbsoluteTime next = GetNextTimerFireDate(mode);
        // The next timer shortens the wait: with waitSeconds 5 and a timer due in 0.2, it becomes
        // 0.2. An overdue timer gives 0 rather than a negative time, which poll would take as
        // waiting without end.
        if (next >= 0)
            wait = std::min(wait, std::max(0.0, next - CFAbsoluteTimeGetCurrent()));
        if (GetPendingPerformCount() > 0 || AnySourcePending(mode))
            wait = 0;
        if (wait > 0)
        {
            // Wait for a perform, a source or the next timer, then serve in the pass below.
            std::vector<pollfd> fds = TakeSpare(m_SparePoll);
            {
                std::lock_guard<std::mutex> guard(m_Lock);
                for (const SSource& source : m_Sources)
                {
                    if (source.Common || source.Mode == mode)
                        fds.push_back(pollfd{source.Fd, source.Events, 0});
                }
            }
            if (m_WakeRead >= 0)
                fds.push_back(pollfd{m_WakeRead, POLLIN, 0});
            // Rounded up, since 0.0004 seconds cut to 0 ms would return before the timer is due
            // and make the caller spin. The cap of one day, 86400000 ms, keeps the value within an
            // int.
            const int ms = static_cast<int>(std::ceil(std::min(wait, 86400.0) * 1000.0));
            poll(fds.data(), fds.size(), ms);
            GiveBack(m_SparePoll, fds);
        }
    }
    // Drained before the performs are taken: a post that arrives later leaves its byte in the pipe
    // and ends the next wait. Draining afterwards could swallow the byte of a perform still in the
    // queue.
    DrainWake();
    CDispatchBracketScope bracket;
    bool handled = FireTimers(mode);
    // The call stands left of the || so that it runs even when an earlier stage has handled
    // something.
    handled = RunPerforms() || handled;
    handled = ServeSources(mode, 0) || handled;
    // Runs after each pass on the UI thread, also when nothing was handled.
    if (Internal::FAfterPassHook hook = g_AfterPassHook.load(std::memory_order_acquire))
    {
        if (Internal::IsOnUIThread())
            hook();
    }
    return handled;
}

void CNSRunLoop::Reopen()
{
    std::lock_guard<std::mutex> guard(m_Lock);
    m_Closed = false;
}

// Moves everything out under the lock and releases it afterwards, because releases may call back
// into the loop. With finish set the loop refuses posts for good; otherwise Reopen lifts the
// refusal.
void CNSRunLoop::DropAll(bool finish)
{
    std::deque<SPerform> performs;
    std::vector<STimerEntry> timers;
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        if (finish)
            m_Finished = true;
        m_Closed = true;
        performs.swap(m_Performs);
        timers.swap(m_Timers);
        m_Sources.clear();
        // The timers stay valid and may join another loop. An invalidation that read the old loop
        // pointer just before finds no entry and releases nothing, so the loop's reference is
        // dropped once.
        for (const STimerEntry& entry : timers)
            entry.Timer->m_RunLoop.store(nullptr, std::memory_order_release);
    }
    // Wakes the threads blocked in Post, which would otherwise wait forever for performs that no
    // pass will run.
    for (SPerform& perform : performs)
        Finish(perform);
    for (const STimerEntry& entry : timers)
        CFRelease(entry.Timer);
}

} // namespace Kit
} // namespace Platform
