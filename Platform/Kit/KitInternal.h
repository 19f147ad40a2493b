#pragma once
// Hooks between the Kit's own source files; not for callers of the Kit.
//
// Threads: as documented at each definition (all of these are safe from any thread).

#include "Platform/Kit/Runtime.h"

#include <string>
#include <vector>

namespace Platform
{
namespace Kit
{

class CNSThread;
class CNSAutoreleasePool;

namespace Internal
{

// What the Kit keeps per thread: the thread object and the stack of autorelease pools. One
// object, so that its end runs in a fixed order: the pools go first (their objects may still
// need the thread object), then the thread object (its dropped performs may autorelease into
// pools again), then whatever pools that left.
struct SThreadState
{
    CNSThread* Thread = nullptr;
    std::vector<CNSAutoreleasePool*> Pools;
    bool Ending = false;
    ~SThreadState();
};

// The calling thread's state (NSThread.cpp).
SThreadState& ThreadState();

// Memory of Kit objects made and freed over and over (the pool around every run-loop callout,
// the graphics context of every view drawn): each thread keeps a few freed blocks of each kind
// and hands them to the next object of that kind it makes, so that a steady frame allocates
// nothing for them. Only the memory is reused: the object is constructed and destroyed as any
// other (retain count, class, live count and pool state all start afresh). A block of another
// size, a full store, or a thread whose store has ended uses the heap (NSObject.cpp).
enum ERecycledKind
{
    kRecycledAutoreleasePool,
    kRecycledGraphicsContext,
    kRecycledKindCount
};
void* NewRecycledBlock(ERecycledKind kind, size_t size);
void DeleteRecycledBlock(ERecycledKind kind, void* block, size_t size);

// Makes sure the built-in classes exist (once per process).
void EnsureFoundationClasses();
// Defined in Foundation.cpp: asks each built-in class for its class object.
void DefineFoundationClasses();
// The application classes and the Quartz bridges (AppKit.cpp).
void DefineAppKitClasses();
// Drops the application's queued events and modal scripts and puts its settings, the current
// cursor and the OpenGL pixel-format policy back (Kit shutdown; AppKit.cpp).
void ResetAppKit();
// The UTF-8 text of a Kit string or a Quartz string; false (text untouched) for nil and for
// other objects.
bool GetStringText(id object, std::string* text);

// Live-instance bookkeeping of CNSObject.
void AdjustLiveCount(Class cls, long delta);
void AdjustKitOwnedCount(Class cls, long delta);
// Index of a named instance variable in the class chain, or -1.
long FindIvarIndex(Class cls, const char* name);

// Selector counting and the call log (Diagnostics.cpp).
void CountSelector(SEL selector);
void LogCall(Class cls, SEL selector);

// The notification center forgets an object that dies (NSNotificationCenter.cpp).
void ForgetObjectInNotificationCenter(id object);

// Autorelease into the calling thread's pools (NSAutoreleasePool.cpp).
bool AutoreleaseIntoCurrentPool(id object);

// Drops the performs, timers and sources of every run loop (NSRunLoop.cpp).
void DropAllRunLoops();
// Opens the loops the last shutdown closed.
void ReopenAllRunLoops();

// Runs after every run-loop pass on the UI thread (the application kit displays its windows
// there); null: nothing (NSRunLoop.cpp).
typedef void (*FAfterPassHook)();
void SetAfterPassHook(FAfterPassHook hook);
// Kit state (Kit.cpp).
bool IsKitInitialized();
bool IsOnUIThread();

// "NSObject" classes' counts per class for the shutdown report: "<class> <n>, ...".
std::string DescribeLiveInstances(long* total);

} // namespace Internal
} // namespace Kit
} // namespace Platform
