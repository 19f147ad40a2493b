#pragma once
// Starting and stopping the Kit.
//
// Contract:
// - Initialize makes the calling thread the UI thread (NSThread's main thread). Calling it again
//   on the same thread does nothing; calling it on another thread while the Kit runs records
//   "Kit: Initialize on a second thread" and answers false. Before Initialize no thread is the UI
//   thread and no off-thread use is recorded.
// - Shutdown (on the UI thread) drops every pending perform of every run loop (targets and
//   arguments released, waiters woken) and every run-loop timer and source, forgets all
//   notification observers, puts the default screen and the default OpenGL pixel-format policy
//   back and ends the UI thread's role. It answers the number of Kit objects still alive,
//   leaving out the Kit's own long-lived ones;
//   when there are any it also records "Kit: <n> live objects at shutdown (<class> <count>,
//   ...)". Counters, call log and faults are kept for the caller to read.
// - After Shutdown the Kit can be initialised again.
//
// Threads: Initialize and Shutdown belong to the UI thread; IsInitialized and GetProcessObject
// are safe anywhere.

#include <string>

namespace Platform
{
namespace Kit
{

bool Initialize();
long Shutdown();
bool IsInitialized();
// "<class> <count>, ..." of the live Kit objects (the Kit's own long-lived ones left out).
std::string DescribeLiveObjects(long* total = nullptr);

// The process's one object of a name, made by make on its first request and never destroyed:
// what several modules that each link a library of their own copy must share once per process
// (the one UI thread's loop, the windows it shows), they share through the Kit, which the
// process has once. Any thread; make runs under the table's lock.
void* GetProcessObject(const char* name, void* (*make)());

} // namespace Kit
} // namespace Platform
