#pragma once
// The Kit's own dialogs, shown under a presenter when no script answers an alert or a file
// panel: a titled panel with labels, an optional path field and OK/Cancel buttons, run as a
// modal session. Not for callers of the Kit.
//
// The window is as wide as the screen of the window it serves lets it be (up to 480 pixels)
// and is laid out for the content size it really gets (the desktop's panels and the window
// manager's frame may leave less than asked for): the buttons along its bottom, always in
// view; the message and informative text above them, wrapped at the window's width (line breaks
// honoured). The window grows with the text up to two thirds of that screen's height, and the
// text scrolls beyond what the window shows.
//
// Contract: Run answers 1 for OK (the OK button, or Return through the default button) and 0
// for Cancel (the Cancel button, closing the window, or the session's watchdog); Escape
// answers as the Cancel button, or as the OK button when that is the only one; the path
// field's text is handed back. The dialog's objects are released before Run returns.
//
// Threads: the UI thread's.
#include "Platform/Kit/Geometry.h"
#include "Platform/Kit/Runtime.h"

#include <string>
#include <vector>

namespace Platform
{
namespace Kit
{
class CNSButton;
class CNSResponder;
class CNSTextField;
class CNSView;
class CNSWindow;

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
    // The title of the default button.
    std::string OKTitle = "OK";
    // The call named in the watchdog fault.
    const char* Call = "";
};

long Run(SDialog& dialog);

// The text broken into lines no wider than the width in the system font: at line breaks, then
// at spaces, a word wider than the width between its characters.
std::vector<std::string> WrapText(const std::string& text, double width);
// The distance between two lines of dialog text.
double LineHeight();

// The pieces the Kit's modal panels (this dialog and the file panel) are built from.

// The target of a panel's buttons, one object of a class of its own: its OK selector runs `ok`;
// its Cancel selector and its closed selector (sent by the window's close notification) abort
// the modal session.
id NewModalTarget(const char* className, const char* okSelector, ImpVoidObject ok,
                  const char* cancelSelector, const char* closedSelector);
// A titled, closable panel that stays alive when it closes (the caller closes and releases it);
// nullptr when the window cannot be made.
CNSWindow* NewModalPanel(const std::string& title, double width, double height);
// A label (not editable: no border, no background) or an editable field, added to the view;
// of a text field class of the caller's when one is given.
CNSTextField* AddText(CNSView* content, const std::string& text, NSRect frame, bool editable,
                      Class fieldClass = nullptr);
// A push button sending `action` to `target`, added to the view.
CNSButton* AddButton(CNSView* content, const std::string& title, NSRect frame, id target,
                     const char* action);
// Where a panel goes (the window it serves as CenterOnOwner finds it): the visible frame of that
// window's screen, and the largest content size a titled panel can have whole on it, the
// window manager's frame included. A panel asks for no more and lays itself out for the
// content size its window then gets.
struct SRoom
{
    NSRect Screen = {};
    NSSize Content = {};
};
SRoom RoomForPanel();
// Places the panel centred on the window it serves: the key window, else the frontmost shown
// window below pop-up menu level; on the main screen when there is none. It stays whole on
// that window's screen, within its visible frame (clear of the desktop's panels) where it fits,
// its window manager's frame included (CNSWindow::FrameCentredOn), and is centred again when
// that window moves until it is moved itself (CNSWindow::SetCentredOn).
void CenterOnOwner(CNSWindow* window);
// Shows the panel (keys to `first` when given) and runs its modal session; the target hears of
// the window's closing meanwhile under `closedSelector`. The session's answer.
long RunModalPanel(CNSWindow* window, id target, const char* closedSelector, CNSResponder* first,
                   const char* call, const std::string& title);

} // namespace Dialog
} // namespace Kit
} // namespace Platform
