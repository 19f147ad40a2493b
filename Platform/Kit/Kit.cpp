/*
 * Holds the state that says whether the Kit runs and on which thread. Initialize publishes it in a
 * fixed order and Shutdown tears down in turn, counting the objects left at the end. A separate
 * locked table hands out objects shared by name, and Shutdown leaves it alone.
 */
#include "Platform/Kit/Kit.h"

#include "Platform/Kit/Diagnostics.h"
#include "Platform/Kit/KitInternal.h"
#include "Platform/Kit/NSNotificationCenter.h"
#include "Platform/Kit/NSRunLoop.h"
#include "Platform/Kit/NSScreen.h"
#include "Platform/Kit/NSThread.h"

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace Platform
{
namespace Kit
{
namespace
{
std::atomic<bool> g_Initialized{false};
std::atomic<std::thread::id> g_UIThread{std::thread::id()};
std::atomic<CNSThread*> g_MainThread{nullptr};
} // namespace

namespace Internal
{

bool IsKitInitialized()
{
    return g_Initialized.load(std::memory_order_acquire);
}

// While the Kit is not running the stored id is the default one, which equals no running thread's,
// so the answer is false everywhere.
bool IsOnUIThread()
{
    return g_UIThread.load(std::memory_order_acquire) == std::this_thread::get_id();
}

} // namespace Internal

bool Initialize()
{
    Internal::EnsureFoundationClasses();
    if (g_Initialized.load(std::memory_order_acquire))
    {
        if (Internal::IsOnUIThread())
            return true;
        RecordFault("Kit: Initialize on a second thread");
        return false;
    }
    Internal::ReopenAllRunLoops();
    CNSThread* thread = CNSThread::CurrentThread();
    Kit::Retain(thread);
    g_UIThread.store(std::this_thread::get_id(), std::memory_order_release);
    g_MainThread.store(thread, std::memory_order_release);
    // Stored last: a thread that reads true here also sees the UI thread and main thread set
    // above.
    g_Initialized.store(true, std::memory_order_release);
    return true;
}

bool IsInitialized()
{
    return Internal::IsKitInitialized();
}

CNSThread* CNSThread::MainThread()
{
    static const SEL s_MainThread = RegisterSelector("mainThread");
    Internal::CountSelector(s_MainThread);
    return g_MainThread.load(std::memory_order_acquire);
}

std::string DescribeLiveObjects(long* total)
{
    return Internal::DescribeLiveInstances(total);
}

long Shutdown()
{
    if (g_Initialized.load(std::memory_order_acquire) && !Internal::IsOnUIThread())
        RecordFault("Kit: Shutdown off the UI thread");
    Internal::ResetAppKit();
    Internal::DropAllRunLoops();
    CNSNotificationCenter::DefaultCenter()->RemoveAllObservers();
    CNSScreen::ResetScreens();
    g_Initialized.store(false, std::memory_order_release);
    g_UIThread.store(std::thread::id(), std::memory_order_release);
    // The exchange takes the pointer out, so the reference Initialize retained is released once,
    // and before the count below.
    CNSThread* thread = g_MainThread.exchange(nullptr, std::memory_order_acq_rel);
    Kit::Release(thread);
    long total = 0;
    const std::string live = DescribeLiveObjects(&total);
    if (total > 0)
        RecordFault("Kit: " + std::to_string(total) + " live objects at shutdown (" + live + ")");
    return total;
}

void* GetProcessObject(const char* name, void* (*make)())
{
    // Allocated and never freed, so both still work while static destructors run at exit.
    static std::mutex* const lock = new std::mutex;
    static std::map<std::string, void*>* const objects = new std::map<std::string, void*>;
    std::lock_guard<std::mutex> guard(*lock);
    void*& object = (*objects)[name != nullptr ? name : ""];
    // The lock is held and not recursive, so make must not call GetProcessObject. If make returns
    // null the entry stays empty and the next request tries again.
    if (object == nullptr && make != nullptr)
        object = make();
    return object;
}

} // namespace Kit
} // namespace Platform
