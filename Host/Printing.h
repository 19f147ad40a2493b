// What plughost prints: the modules, instances and controls it found, the lines the audio
// thread and the plug-ins queue, and standard output's failure, which ends the run.
#pragma once

#include "Host/Run.h"

#include <cstdint>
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
void PrintControls(const SInstance& s);
// "control N" and its name, for messages.
std::string ControlName(const SInstance& s, int32_t index);
// What a control reads from a typed text, for the message when it cannot read one: a number,
// and the names of a stepped control's positions (the first 16 of them).
std::string AcceptedTexts(const SInstance& s, int32_t index);
// The output controls' values after a block, as one line.
std::string OutputControlsLine(const SInstance& s, long block);

// Flushes standard output. Once it fails (its reader gone, its disk full) the run ends as an
// interrupt ends it, and fails: what it printed is lost, not the output file or the state.
// A write cut by a signal is the signal's doing, not a failure. Main thread.
bool FlushStdout(SRun* run);

// Prints the lines the audio thread and the plug-ins' callbacks queued (main thread).
void PrintLines(SRun& run);

} // namespace PlugHost
