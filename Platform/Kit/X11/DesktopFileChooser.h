#pragma once
// The desktop's own file chooser for the Kit's open and save panels, as plug-in frameworks on
// Linux use it: zenity, or kdialog on a KDE desktop (or when zenity is missing), found on PATH
// and run without a shell; its answer is read back from its output.
//
// Contract:
// - Find answers the chooser program to use ("" when there is none).
// - Arguments builds the argument list for a request: the title, save or open, the proposed
//   folder and name, a filter of the allowed types and, when an owner is given (an X window
//   id, not 0), the window the chooser belongs to: the window manager keeps the chooser above
//   it, so a click on the owner cannot bury the chooser the owner waits for.
// - Run runs the program and answers true when it ran: ok for a path chosen (exit status 0 and
//   a path written), false for a cancel (status 1); false (not run) when it could not start or
//   failed otherwise, so the Kit's own panel is shown instead. While it runs, the UI thread's
//   run loop turns in a modal session without a window (windows repaint, take no input).
//   Once it started, started (when given) is told its process id, before the session begins.
//   When the session is ended from outside (NSApplication::EndModalSessions), the chooser is
//   sent SIGTERM (SIGKILL a second later if it is still there) and Run answers a cancel; so it
//   does for a chooser that SIGINT or SIGTERM ended.
// - The chooser gets the signal mask and dispositions this process's caller gave it, and no
//   descriptor of this process's but standard error (Platform/System/ChildStart.h).
// - RunningChooser answers the process id of the chooser Run is running now (0: none), for a
//   signal handler that ends the process at once to end the chooser with it.
//
// Threads: the UI thread's; RunningChooser any thread, and async-signal-safe.
#include "Platform/Kit/KitFilePanel.h"

#include <functional>
#include <string>
#include <vector>

namespace Platform
{
namespace Kit
{
namespace DesktopFileChooser
{

std::string Find();
std::vector<std::string> Arguments(const std::string& program, const FilePanel::SRequest& request,
                                   unsigned long owner = 0);
bool Run(const std::string& program, const FilePanel::SRequest& request, unsigned long owner,
         bool* ok, std::string* path, const std::function<void(int pid)>& started = nullptr);
int RunningChooser();

} // namespace DesktopFileChooser
} // namespace Kit
} // namespace Platform
