// The pictures a run writes: the snapshot of the first editor (--snapshot) and what the display
// shows of it (--screenshot).
#pragma once

#include "Host/Run.h"

#include <string>

namespace PlugHost
{

// Writes the first instance's editor, after the user interface ran for 500 ms: to the path, or
// through standard output's descriptor where the path is standard output's file (toStdout).
// A failure says its reason.
bool TakeSnapshot(SHost& host, const SInstance& s, const std::string& path, bool toStdout);

// Pictures: the snapshot when the run did not take it, and what the display shows of the
// first editor.
void TakePictures(SRun& run);

} // namespace PlugHost
