// What plughost prints: the modules, instances and controls it found, the lines the audio
// thread and the plug-ins queue, and standard output's failure, which ends the run.
//
// Standard output and standard error go through one bounded queue of whole lines, written in
// their order by a thread of their own: nothing that prints (the audio thread, the main thread
// serving an ending) waits for a reader, a write cut by a signal is taken up again, never lost,
// and a line is one line however it was printed (in parts, or longer than stdio's buffer). A line
// longer than the queue's bound goes past it (up to 64 MiB of such lines at once): lines are
// dropped only where the reader does not read. A stream the caller left non-blocking is waited
// on as a blocking one is, its flags left as they are.
//
// The writer's write is cut short by SIGURG, sent to its thread alone: every other thread blocks
// it from before main (and the threads they start inherit that), so a SIGURG from outside
// reaches the writer only, and changes nothing, whatever the caller left it at.
#pragma once

#include "Host/Run.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

namespace PlugHost
{

// Whether standard output failed (its reader gone, its disk full); said once. Main thread.
extern bool g_StdoutFailed;

// A four-character code as text ('?' for what cannot be printed).
std::string CodeText(uint32_t code);
// The text on one line: each line break a '|'.
std::string OneLine(std::string text);

void PrintModule(const CPluginModule& module);
// Each control as the host sees it, what tail(index) says of it after a "; ", then the state
// chunks.
void PrintControls(const SInstance& s, const std::function<std::string(int32_t)>& tail);
// "control N" and its name, for messages.
std::string ControlName(const SInstance& s, int32_t index);
// What a control reads from a typed text, for the message when it cannot read one: a number,
// and the names of a stepped control's positions (the first 16 of them).
std::string AcceptedTexts(const SInstance& s, int32_t index);
// The output controls' values after a block, as one line.
std::string OutputControlsLine(const SInstance& s, long block);

// Puts stdout and stderr on the queue and starts its writer: first thing in main, before
// anything is printed. False, said at once, when the writer's thread cannot start.
bool StartPrinting();

// From now on the lines printed for standard output are written to standard error, in their
// order among its messages: for a run that writes an output into standard output's own file.
// Where the caller closed standard error they have nowhere to go and are dropped, as its
// messages are; so are those standard error refuses (its disk full, its reader gone, a
// descriptor open for reading only): that is standard error failing, not standard output, and
// the run, its outputs and its exit status go on as they would.
void PrintLinesOnStandardError();

// A line of the audio thread. Beyond the queue's bound (standard output not read) a line is
// dropped and counted, unless mayWait: a run that is not paced waits for its reader as a
// filter does, until stop is set.
void PrintAudioLine(std::string line, bool mayWait, const std::atomic<bool>& stop);

// Called on the writer's thread when standard output fails, so that the run sees it at once.
void WakeOnStdoutFailure(void (*wake)(void*), void* info);

// Whether the queue's writer found standard output failing (any thread).
bool StdoutFailing();

// Flushes standard output onto the queue. Once the queue's writer found standard output
// failing (its reader gone, its disk full) the run ends as an interrupt ends it, and fails:
// what it printed is lost, not the output file or the state. Main thread.
bool FlushStdout(SRun* run);

// Sees whether standard output failed since the last look (main thread).
void PrintLines(SRun& run);

// The end of the process's printing, after the run has written its files. What is queued is
// written, waiting for the reader as a filter does; but once the run was ended (a signal, a
// window closed) or a signal comes now, only for a bounded time: the write then under way is
// interrupted, what is left of standard output is dropped and the number of lines dropped
// (those dropped along the way, and those whose line break the write did not reach) is said on
// standard error, each message whole on a line of its own. Answers false when a line was
// dropped or standard output failed.
bool FinishPrinting(bool ended);

} // namespace PlugHost
