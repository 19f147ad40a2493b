#pragma once
// The answers that stand in for a person at menus, alerts and file panels, and what the Kit
// records of each time one was shown, so that tests can both steer and observe them.
//
// Contract:
// - Scripts are queued per kind and taken first in, first out: each menu tracking (pop-up
//   button click, performClickWithFrame:inView:) takes the next menu script, each NSAlert
//   runModal the next alert script, each open or save panel run the next panel script. A kind
//   with no script left is answered by the Kit's own window under a presenter, else by the
//   modal loop's watchdog (a fault; the menu is dismissed, the alert and panel cancelled).
// - A menu script is either "dismiss" or an index path: the item at the first index of the menu,
//   then (when that item has a sub-menu) the item at the next index of the sub-menu, and so on.
//   A path that leaves the menu, ends on a separator, a disabled item or an item with a sub-menu
//   dismisses the menu and records "Kit: scripted menu path <path> does not name an enabled item
//   of '<title>'".
// - Records are appended every time a menu, alert or panel is shown (scripted or not) and kept
//   until ResetScripts.
// - The pasteboard is one process-wide string (the text fields' cut:, copy: and paste:).
//   A presenter with a desktop clipboard installs a pasteboard backend (SetPasteboardBackend):
//   then every string set is also offered to the other programs (WriteText), and reading the
//   pasteboard asks the desktop (ReadText), keeping what it answers as the process string;
//   where the desktop gives nothing (no program owns its clipboard, the owner refuses, does
//   not answer in time or gives no valid text) the pasteboard reads empty: the process's own
//   text comes only through the backend, while the process owns the clipboard, never after
//   another program took it. Without a backend (headless) the process string is the whole
//   pasteboard. The backend is not owned;
//   SetPasteboardBackend(nullptr) removes it, and ResetScripts leaves it in place.
// - The pasteboard holds only well-formed UTF-8, whoever hands it text (a field's copy, the
//   driver, the desktop): text that is well-formed UTF-8 is kept as it is, any other bytes are
//   read as Latin-1 (each byte one character, what the desktop's plain text target holds).
//   Bytes holding a NUL are not text (every reader of C strings would cut them there, and
//   dropping the NUL would join the text around it): the pasteboard then holds nothing, a copy
//   of them offers the desktop nothing and a paste of them pastes nothing.
//   PasteboardText is that rule; IsUTF8Text and Latin1ToUTF8 are its parts.
// - ResetScripts (Kit shutdown, and for tests) drops the scripts, the records and the pasteboard.
//
// Threads: the UI thread's.
#include "Platform/Kit/Geometry.h"

#include <string>
#include <vector>

namespace Platform
{
namespace Kit
{

struct SMenuScript
{
    bool Dismiss = true;
    std::vector<int> Path;
};

struct SMenuItemRecord
{
    std::string Title;
    bool Enabled = true;
    // The item's state: 0 off, 1 on (checked), -1 mixed.
    int State = 0;
    bool Separator = false;
    bool HasSubmenu = false;
};

struct SMenuRecord
{
    std::string Title;
    std::vector<SMenuItemRecord> Items;
    // The rectangle the menu was popped up at, in screen coordinates (bottom-left origin).
    NSRect Frame = {{0, 0}, {0, 0}};
    // The item shown at that rectangle (a pop-up's selected item), -1 for none.
    int SelectedIndex = -1;
};

struct SAlertRecord
{
    long Style = 0;
    std::string MessageText;
    std::string InformativeText;
};

struct SPanelScript
{
    bool OK = false;
    std::string Path;
};

struct SPanelRecord
{
    bool Save = false;
    std::string Title;
    std::string Folder;
    std::string Name;
    // The allowed file types, in order (empty: any).
    std::vector<std::string> Types;
    bool TreatsFilePackagesAsDirectories = false;
};

// The desktop's clipboard behind the Kit's pasteboard, installed by a presenter.
class IPasteboardBackend
{
public:
    virtual void WriteText(const std::string& text) = 0;
    // What the clipboard's owner holds now (the process's own text while it owns it); false
    // when the desktop has no text to give.
    virtual bool ReadText(std::string* text) = 0;

protected:
    virtual ~IPasteboardBackend() = default;
};

namespace Scripts
{

void AddMenuScript(const SMenuScript& script);
bool TakeMenuScript(SMenuScript* script);
size_t GetPendingMenuScriptCount();
void RecordMenu(const SMenuRecord& record);
const std::vector<SMenuRecord>& GetMenuRecords();

void AddAlertScript(long response);
bool TakeAlertScript(long* response);
void RecordAlert(const SAlertRecord& record);
const std::vector<SAlertRecord>& GetAlertRecords();

void AddPanelScript(const SPanelScript& script);
bool TakePanelScript(SPanelScript* script);
void RecordPanel(const SPanelRecord& record);
const std::vector<SPanelRecord>& GetPanelRecords();

const std::string& GetPasteboardString();
void SetPasteboardString(const std::string& text);
void SetPasteboardBackend(IPasteboardBackend* backend);
IPasteboardBackend* GetPasteboardBackend();
std::string PasteboardText(const std::string& bytes);
// Well-formed UTF-8 (no overlong form, no surrogate, nothing past U+10FFFF); a NUL inside is a
// well-formed character here (PasteboardText refuses it).
bool IsUTF8Text(const std::string& bytes);
std::string Latin1ToUTF8(const std::string& bytes);

void ResetScripts();

} // namespace Scripts
} // namespace Kit
} // namespace Platform
