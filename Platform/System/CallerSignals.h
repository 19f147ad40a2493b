#pragma once
// The signal mask and dispositions this process was started with, as its caller gave them, for
// the programs it starts in turn (ChildStart.h): a program blocks or ignores signals for its own
// reasons, and none of that belongs to the programs it starts.
//
// Contract:
// - RecordCallerSignals records the calling thread's mask and which signals are ignored. The
//   first call records; later calls change nothing. A program calls it before it changes any of
//   them (from a .preinit_array hook, before main and before any library's initialiser).
//   Async-signal-safe.
// - GetCallerSignals answers the record, or null when none was made (a program that never
//   recorded: the programs it starts get its own mask and dispositions, as before).
// - SetCallerSignals puts a record in place (null: none) and answers the previous one; for
//   tests. The record is not copied and must outlive its use.
//
// One record per process: this file is built into the shared Quartz library only
// (libplatform_quartz.so), which the host program and every plug-in module link, so that what
// the host recorded is what a module's starter reads. Platform/System's starters reach it
// through a weak reference (ChildStart.cpp): a program without the library has no record.
//
// Threads: any thread; a test's record is put in place before other threads start children.

#include <signal.h>

namespace Platform
{
namespace System
{

struct SCallerSignals
{
    sigset_t Mask;    // blocked
    sigset_t Ignored; // SIG_IGN (a handler cannot pass exec: the others were at their default)
};

void RecordCallerSignals();
const SCallerSignals* GetCallerSignals();
const SCallerSignals* SetCallerSignals(const SCallerSignals* record);

} // namespace System
} // namespace Platform
