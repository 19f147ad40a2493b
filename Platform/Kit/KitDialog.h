#pragma once
// The Kit's own dialogs, shown under a presenter when no script answers an alert or a file
// panel: a titled panel with labels, an optional path field and OK/Cancel buttons, run as a
// modal session. Not for callers of the Kit.
//
// The message and informative text wrap at the window's width (line breaks honoured); the
// window grows with them up to two thirds of the screen's height, and scrolls them beyond that
// with the buttons in view.
//
// Contract: Run answers 1 for OK (the OK button, or Return through the default button) and 0
// for Cancel (the Cancel button, closing the window, or the session's watchdog); the path
// field's text is handed back. The dialog's objects are released before Run returns.
//
// Threads: the UI thread's.
#include <string>
#include <vector>

namespace Platform
{
namespace Kit
{
namespace Dialog
{

struct SDialog
{
    std::string Title;
    std::string Message;
    std::string Informative;
    bool HasPathField = false;
    std::string Path;
    bool HasCancel = false;
    // The call named in the watchdog fault.
    const char* Call = "";
};

long Run(SDialog& dialog);

// The text broken into lines no wider than the width in the system font: at line breaks, then
// at spaces, a word wider than the width between its characters.
std::vector<std::string> WrapText(const std::string& text, double width);
// The distance between two lines of dialog text.
double LineHeight();

} // namespace Dialog
} // namespace Kit
} // namespace Platform
