// The editors: each instance's editor in a host window of its own, the alerts and file panels
// they raise, and the timer that keeps the run going while a dialog holds the user interface.
#pragma once

#include "Host/Run.h"

namespace PlugHost
{

// Prints the alerts (and with --verbose the file panels) that appeared since the last call.
// An alert is recorded as it opens, so on a display it is printed while it waits for its
// answer (the watch timer calls this inside its modal loop), not once it has been answered.
void PrintNewAlerts(SRun& run);

// Alerts of the editors (skin reports among them) are answered with their default button
// and file panels cancelled when nobody is at a display; alerts are always printed (on
// standard error), file panels with --verbose.
void ServeAlerts(SRun& run);

// The watch timer runs in every run-loop mode, modal ones among them, from when the editors
// start to open on a display until the run ends.
void WatchRun(SRun& run);
void UnwatchRun(SRun& run);

// Editors: one host window per instance; the X display when asked for and reachable.
void OpenEditors(SRun& run);

// The editors close before anything of the run is written: a gesture still open as the run
// ends (a knob held, a button down, a type-in box open) ends with its control, so the host
// hears each release (printed with --verbose) and the state saved is the one the controls leave
// once released, as a host saves it. The instances stay until the state is saved.
void CloseEditors(SRun& run);

} // namespace PlugHost
