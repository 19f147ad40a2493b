#pragma once
// The run loop of a thread (NSRunLoop and CFRunLoop are one object here) with its modes, run-loop
// timers, cross-thread performs and file-descriptor input sources.
//
// Modes: kCFRunLoopDefaultMode (also NSDefaultRunLoopMode), NSModalPanelRunLoopMode,
// NSEventTrackingRunLoopMode, or any other name; something added in kCFRunLoopCommonModes takes
// part in every mode. Performs (performSelector:onThread:..., see NSThread.h) run in every mode.
//
// Dates are kept in whole nanoseconds of the clock (the nearest to the seconds given).
//
// A pass (RunPass) in a mode, on the loop's own thread:
// 1. when asked to wait and nothing is ready, waits (real time) until a perform arrives, a source
//    is readable or the next timer of the mode is due, at most the given time;
// 2. fires each timer of the mode that is due (fire date <= CFAbsoluteTimeGetCurrent()) once, in
//    fire-date order (timers of one date in the order they were added): a repeating timer's
//    next date becomes first + k * interval, the smallest such date after now (missed fires are
//    skipped, never made up); a timer whose interval is <= 0 fires once and leaves the loop. A
//    callout may remove any timer, its own included, and may run a pass of its own (a modal
//    session): a timer that pass fired is not fired again by the outer one, and a timer whose
//    callout is running is not fired by the nested passes (a common-mode timer that opens an
//    alert does not open another from inside it); it fires at a later pass after its callout;
// 3. runs the performs that were queued when the pass began, first posted first;
// 4. serves the readable file-descriptor sources of the mode, in the order they were added. A
//    callback may read any descriptor, remove sources and run a pass of its own (which serves
//    the same sources): a source removed meanwhile is neither called nor asked for pending
//    input (its info may be gone with it), and each source after the
//    first one served is polled again (no waiting) and called only if it is still ready, with
//    the events found then.
// Each callout and perform runs inside an autorelease pool of its own. A steady pass (the same
// timers and sources as the one before) allocates nothing itself: its lists are kept from pass
// to pass and the pools' memory is recycled (what the callouts do is theirs).
//
// Timers: CFRunLoopTimerCreate answers a timer with retain count 1 (the context's retain
// callback is applied to its info, and release when the timer dies). A run loop retains a timer
// while it is added in some mode; a timer belongs to one run loop at a time. CFRelease releases.
// CFAbsoluteTimeGetCurrent is the Platform/System monotonic clock in seconds (so a test's fake
// clock moves it).
//
// Threads: a run loop is run, and its timers and sources are changed, on its own thread (other
// use is refused and records "Kit: <operation> off the UI thread" for the UI thread's loop, "...
// off the run loop's own thread" for another's). Posting performs is safe from any thread. Dropping
// everything (Kit shutdown, the thread's end) is safe from any thread.

#include "Platform/Kit/Runtime.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <poll.h>
#include <string>
#include <thread>
#include <vector>

namespace Platform
{
namespace Kit
{

class CNSThread;
class CNSRunLoop;
class CCFRunLoopTimer;

typedef CNSRunLoop* CFRunLoopRef;
typedef CCFRunLoopTimer* CFRunLoopTimerRef;
typedef double CFAbsoluteTime;
typedef double CFTimeInterval;
typedef unsigned long CFOptionFlags;
typedef long CFIndex;
typedef const void* CFAllocatorRef;
typedef const char* CFRunLoopMode;

constexpr CFAllocatorRef kCFAllocatorDefault = nullptr;
extern const char* const kCFRunLoopDefaultMode;
extern const char* const kCFRunLoopCommonModes;
extern const char* const NSDefaultRunLoopMode;
extern const char* const NSRunLoopCommonModes;
extern const char* const NSModalPanelRunLoopMode;
extern const char* const NSEventTrackingRunLoopMode;

typedef void (*CFRunLoopTimerCallBack)(CFRunLoopTimerRef timer, void* info);

struct CFRunLoopTimerContext
{
    CFIndex version;
    void* info;
    const void* (*retain)(const void* info);
    void (*release)(const void* info);
    const void* (*copyDescription)(const void* info);
};

// Called on the loop's thread with the fd and poll's revents.
typedef void (*FFdSourceCallback)(int fd, short revents, void* info);
// Whether a source has input buffered on its own side of the descriptor (a client library that
// read more than it was asked for): such input never makes the descriptor poll readable again.
typedef bool (*FFdSourcePendingCheck)(void* info);

CFAbsoluteTime CFAbsoluteTimeGetCurrent();

CFRunLoopTimerRef CFRunLoopTimerCreate(CFAllocatorRef allocator, CFAbsoluteTime fireDate,
                                       CFTimeInterval interval, CFOptionFlags flags, CFIndex order,
                                       CFRunLoopTimerCallBack callout,
                                       CFRunLoopTimerContext* context);
void CFRunLoopAddTimer(CFRunLoopRef runLoop, CFRunLoopTimerRef timer, CFRunLoopMode mode);
void CFRunLoopRemoveTimer(CFRunLoopRef runLoop, CFRunLoopTimerRef timer, CFRunLoopMode mode);
CFAbsoluteTime CFRunLoopTimerGetNextFireDate(CFRunLoopTimerRef timer);
bool CFRunLoopTimerIsValid(CFRunLoopTimerRef timer);
// Stops the timer for good and takes it out of its run loop.
void CFRunLoopTimerInvalidate(CFRunLoopTimerRef timer);
CFRunLoopRef CFRunLoopGetCurrent();

class CCFRunLoopTimer : public Platform::Quartz::CObject
{
public:
    static Platform::Quartz::TypeID GetTypeID();

private:
    friend class CNSRunLoop;
    friend CFRunLoopTimerRef CFRunLoopTimerCreate(CFAllocatorRef, CFAbsoluteTime, CFTimeInterval,
                                                  CFOptionFlags, CFIndex, CFRunLoopTimerCallBack,
                                                  CFRunLoopTimerContext*);
    friend CFAbsoluteTime CFRunLoopTimerGetNextFireDate(CFRunLoopTimerRef);
    friend bool CFRunLoopTimerIsValid(CFRunLoopTimerRef);
    friend void CFRunLoopTimerInvalidate(CFRunLoopTimerRef);
    friend void CFRunLoopAddTimer(CFRunLoopRef, CFRunLoopTimerRef, CFRunLoopMode);
    friend void CFRunLoopRemoveTimer(CFRunLoopRef, CFRunLoopTimerRef, CFRunLoopMode);

    CCFRunLoopTimer(CFAbsoluteTime fireDate, CFTimeInterval interval,
                    CFRunLoopTimerCallBack callout, const CFRunLoopTimerContext* context);
    ~CCFRunLoopTimer() override;

    // Dates in whole nanoseconds of the clock, so that a series first + k * interval lands
    // exactly where the clock says it is due (seconds in double would round some fires away).
    const int64_t m_FirstNs;
    const int64_t m_IntervalNs; // <= 0: fires once
    CFRunLoopTimerCallBack m_Callout;
    CFRunLoopTimerContext m_Context;
    std::atomic<int64_t> m_NextNs;
    std::atomic<bool> m_Valid;
    std::atomic<CNSRunLoop*> m_RunLoop;
    // Set while the callout runs (the loop's thread only): a nested pass does not enter it.
    bool m_Firing = false;
};

class CNSRunLoop
{
public:
    // NSRunLoop currentRunLoop: the calling thread's loop (made with its thread object).
    static CNSRunLoop* GetCurrent();
    // getCFRunLoop: the same object.
    CFRunLoopRef GetCFRunLoop() { return this; }
    CNSThread* GetThread() const { return m_Owner; }
    bool IsOwnThread() const { return std::this_thread::get_id() == m_Thread; }

    // One pass in a mode (see above); waitSeconds > 0 lets it wait (real time) for work first.
    // Answers whether any timer, perform or source was served.
    bool RunPass(CFRunLoopMode mode, double waitSeconds = 0);

    size_t GetPendingPerformCount() const;
    // The earliest fire date of a timer in the mode, or a negative value when there is none.
    CFAbsoluteTime GetNextTimerFireDate(CFRunLoopMode mode) const;
    size_t GetTimerCount() const;

    // A file-descriptor source (poll events), answering an id > 0, or 0 when refused. The count
    // is of the sources of every mode.
    int AddFdSource(int fd, short events, FFdSourceCallback callback, void* info,
                    CFRunLoopMode mode, FFdSourcePendingCheck pending = nullptr);
    bool RemoveFdSource(int sourceId);
    size_t GetFdSourceCount() const;

    // Drops every pending perform (targets and arguments released, waiters woken), timer and
    // source. With finish set the loop accepts no more performs (its thread has ended).
    void DropAll(bool finish);
    // Opens a loop that DropAll closed (the Kit's next Initialize).
    void Reopen();

    // Queues a perform (retains target and argument); false when the loop is finished (then
    // nothing is kept). With wait set, blocks until the perform ran or was dropped.
    bool Post(id target, SEL selector, id argument, bool wait);

    // Runs one perform now on the calling thread, inside a pool.
    static void RunPerform(id target, SEL selector, id argument);

    ~CNSRunLoop();

private:
    friend class CNSThread;
    friend void CFRunLoopAddTimer(CFRunLoopRef, CFRunLoopTimerRef, CFRunLoopMode);
    friend void CFRunLoopRemoveTimer(CFRunLoopRef, CFRunLoopTimerRef, CFRunLoopMode);
    friend void CFRunLoopTimerInvalidate(CFRunLoopTimerRef);

    struct SWaiter
    {
        std::mutex Lock;
        std::condition_variable Done;
        bool Finished = false;
    };
    struct SPerform
    {
        id Target;
        SEL Selector;
        id Argument;
        std::shared_ptr<SWaiter> Waiter;
    };
    struct STimerEntry
    {
        CCFRunLoopTimer* Timer;
        std::vector<std::string> Modes;
        bool Common;
        uint64_t Order;
    };
    struct SSource
    {
        int Id;
        int Fd;
        short Events;
        FFdSourceCallback Callback;
        void* Info;
        std::string Mode;
        bool Common;
        FFdSourcePendingCheck Pending;
    };
    // A timer found due by a pass: its date when found and its order of addition (ties).
    struct SDueTimer
    {
        CCFRunLoopTimer* Timer;
        int64_t NextNs;
        uint64_t Order;
    };
    // A source polled by a pass.
    struct SPolledSource
    {
        int Id;
        int Fd;
        FFdSourceCallback Callback;
        void* Info;
        FFdSourcePendingCheck Pending;
    };

    explicit CNSRunLoop(CNSThread* owner);
    bool CheckOwnThread(const char* operation) const;
    static bool EntryInMode(const STimerEntry& entry, CFRunLoopMode mode);
    void AddTimer(CCFRunLoopTimer* timer, CFRunLoopMode mode);
    // Under m_Lock; answers the timer when the loop let go of it (the caller releases it).
    CCFRunLoopTimer* RemoveTimerLocked(CCFRunLoopTimer* timer, CFRunLoopMode mode, bool allModes);
    bool FireTimers(CFRunLoopMode mode);
    bool RunPerforms();
    bool ServeSources(CFRunLoopMode mode, int timeoutMs);
    bool AnySourcePending(CFRunLoopMode mode) const;
    void Wake();
    void DrainWake();
    static void Finish(SPerform& perform);

    CNSThread* m_Owner;
    std::thread::id m_Thread;
    mutable std::mutex m_Lock;
    std::deque<SPerform> m_Performs;
    std::vector<STimerEntry> m_Timers;
    std::vector<SSource> m_Sources;
    uint64_t m_NextOrder;
    int m_NextSourceId;
    bool m_Finished;
    // Dropped at the Kit's shutdown: performs posted later are refused, not queued for a loop
    // nobody runs (a waiting poster would wait forever).
    bool m_Closed;
    int m_WakeRead;
    int m_WakeWrite;
    // The lists a pass works on, kept between passes (cleared, capacity kept) so that a steady
    // pass allocates nothing. Only the loop's own thread touches them. A pass takes them for
    // its duration and gives them back; a pass nested in a callout (a modal session run from a
    // timer or a source) finds them taken and makes lists of its own.
    std::vector<SDueTimer> m_SpareDue;
    std::vector<SPolledSource> m_SpareSources;
    std::vector<pollfd> m_SparePoll;
};

} // namespace Kit
} // namespace Platform
