#pragma once
// What a program this process starts (the desktop's file chooser, the default application)
// inherits: the signal mask and dispositions this process's caller gave it (CallerSignals.h),
// not those this process set for itself, and no descriptor but standard input, output and error
// (those the starter sets up, or this process's own). A descriptor this process holds, or one
// its own caller left open to it without close-on-exec, is nobody else's business.
//
// Contract:
// - GetChildSignals, called before the program starts, works out what differs from the
//   caller's: the mask to set, the signals to put back to their default (ignored here, at their
//   default for the caller) and those to ignore again (ignored by the caller, handled or at
//   their default here). A handled signal is at its default after exec anyway. Without a
//   record of the caller's (a program that made none) nothing is changed: Known is false.
// - For posix_spawn, SetSpawnSignals sets the mask and the defaults in the attributes, and
//   CloseDescriptorsOnSpawn adds the closing of every descriptor from 3 to the file actions
//   (after the actions added before it). posix_spawn cannot make a signal ignored: a signal the
//   caller ignored that this process handles reaches such a program at its default.
// - In a forked child, just before execve, ApplyChildSignals sets the dispositions and then
//   the mask, and CloseDescriptorsFrom3 closes every descriptor from 3 but keep (-1: none;
//   one closed on exec, that tells the parent whether the exec failed). Both are
//   async-signal-safe.
//
// Threads: any thread.

#include <signal.h>
#include <spawn.h>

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
bool SetSpawnSignals(posix_spawnattr_t* attributes, const SChildSignals& signals);
bool CloseDescriptorsOnSpawn(posix_spawn_file_actions_t* actions);
void ApplyChildSignals(const SChildSignals& signals);
void CloseDescriptorsFrom3(int keep);

} // namespace System
} // namespace Platform
