#pragma once
// What a program this process starts (the desktop's file chooser, the default application)
// inherits: the signal mask and dispositions this process's caller gave it (CallerSignals.h),
// not those this process set for itself, and no descriptor but standard input (/dev/null),
// output (the starter's pipe, or this process's standard error) and error (this process's). A
// descriptor this process holds, or one its own caller left open to it without close-on-exec,
// is nobody else's business, and so is what this process reads and writes as its data.
//
// Contract:
// - GetChildSignals, called before the program starts on the thread that starts it, works out
//   what differs from the caller's: the mask to set, the signals to put back to their default
//   (ignored here, at their default for the caller) and those to ignore again (ignored by the
//   caller, handled or at their default here). A handled signal is at its default after exec
//   anyway. Without a record of the caller's (a program that made none, as a host that loads
//   a plug-in module) nothing of the caller's is known: Known is false, Mask is the calling
//   thread's own and the program gets this process's mask and ignored signals.
// - ForkBlocked forks with every signal blocked in the calling thread and answers as fork
//   does. The parent's mask is as it was when it returns there; the child's stays all blocked
//   until ExecInChild sets the program's, so that no handler of this process's runs in the
//   child (a signal sent to the process group meanwhile waits for the program).
// - In a forked child, just before execve, ApplyChildSignals sets the dispositions and then
//   the mask (a signal this process handles is put back to its default first, so that none of
//   its handlers runs in the child), and CloseDescriptorsFrom3 closes every descriptor from 3
//   but keep (-1: none; one closed on exec, that tells the parent whether the exec failed).
//   Both are async-signal-safe.
// - ExecInChild, in a forked child, starts program with those steps: every signal blocked
//   first; standard input read from /dev/null; standard output written to output when it is a
//   descriptor (a pipe the starter reads), otherwise (-1) to this process's standard error, or
//   to /dev/null when that is closed: never to this process's standard output, which may be
//   data (a chunk or a recording written to "/dev/stdout"); standard error kept. Then the
//   signals, the descriptors, and execve with this process's environment. It does not return:
//   when the program cannot start, the errno is written to report (a pipe's write end, closed
//   on exec) and the child exits with 127. Async-signal-safe.
// - ReadExecReport, in the parent, once its own copy of report's write end is closed, reads
//   report's read end to its end and closes it: true when the program started (nothing came
//   but the end of file), false when it did not.
//
// Threads: any thread.

#include <signal.h>
#include <sys/types.h>

namespace Platform
{
namespace System
{

struct SChildSignals
{
    bool Known = false; // the caller's were recorded: what follows applies
    sigset_t Mask;
    sigset_t ToDefault;
    sigset_t ToIgnore;
};

SChildSignals GetChildSignals();
pid_t ForkBlocked();
void ApplyChildSignals(const SChildSignals& signals);
void CloseDescriptorsFrom3(int keep);
[[noreturn]] void ExecInChild(const char* program, char* const argv[], const SChildSignals& signals,
                              int report, int output);
bool ReadExecReport(int report);

} // namespace System
} // namespace Platform
