#pragma once
// The Kit's own file panel, shown under a presenter when no script answers an open or save
// panel and no desktop chooser does: it browses as the platform's panel does. Not for callers
// of the Kit.
//
// Contract:
// - Run shows a titled panel: the folder's path, its entries (a parent-folder entry unless at
//   "/", then folders, then files; names sorted without regard to case; hidden names left out;
//   files only of the allowed types when there are any), a name field (a save panel's proposed
//   name, all of it selected, so typing replaces it) and Cancel / Open or Save. A folder that
//   cannot be read is listed as such and not entered; a link whose target is missing is listed
//   as a broken link and never followed; a folder is read one level at a time (at most
//   kMaxEntries entries), so links that lead round in a circle cost one listing per step the
//   person takes.
//   The panel starts at the proposed folder, or the nearest folder above it that is there.
//   Below the list it says which types it lists ("Files of type: *.preset", or "all").
//   The panel is 520 x 420 where the screen of the window it serves lets it be, else as large
//   as that screen's work area lets it be (Dialog::RoomForPanel), and is laid out for the size
//   its window gets: the folder along the top, the name, the types and the buttons along the
//   bottom stay whole in view, and the list takes the height left between them.
// - A click selects an entry (a file's name goes to the name field); a double click, or Return
//   with a folder selected in the list since the name was last typed (or with the name field
//   empty), opens a folder or the parent, or chooses a file. Return (the default button) with
//   a name chooses folder/name (a name beginning with "/" stands alone; a name naming a folder
//   opens it). Escape, Cancel or closing the window cancels.
// - Keys: an open panel's list takes them first, a save panel's name field. In the list, Up,
//   Down, Home and End move the selection (scrolled into view), letters typed in a quick run
//   (less than a second apart) select the first entry whose name begins with them, and Tab
//   goes to the name field (and back). Up and Down in the name field move the list's selection.
// - A save panel asks before it chooses a file that is there already, under the name it will
//   be saved as (SavedPath): "Replace" chooses it, Cancel stays in the panel.
// - Run answers 1 with the chosen path in path, or 0.
//
// Threads: the UI thread's.
#include <functional>
#include <string>
#include <vector>

namespace Platform
{
namespace Kit
{

class CNSWindow;

namespace FilePanel
{

constexpr size_t kMaxEntries = 5000;

struct SEntry
{
    std::string Name;
    bool Parent = false;
    bool Folder = false;
    bool Unreadable = false;
    bool BrokenLink = false;
};

struct SRequest
{
    std::string Title;
    bool Save = false;
    std::string Folder;
    std::string Name;
    std::vector<std::string> Types;
    // The call named in the watchdog fault.
    const char* Call = "";
};

// The entries of a folder as the panel lists them (false when it cannot be read).
bool ReadFolder(const std::string& folder, const std::vector<std::string>& types,
                std::vector<SEntry>& entries);

long Run(const SRequest& request, std::string& path);

// The path a save panel hands back for a chosen one: with "." and the first allowed type
// appended when its last component has no ".".
std::string SavedPath(const std::string& path, const std::vector<std::string>& types);

// The folder a panel (the Kit's or a desktop chooser) starts in: the proposed one; without a
// proposal the folder of the last path chosen (RememberFolderOf) in a panel of the same types
// while it is there, else the home folder, else "/". Each kind of file keeps its own folder
// (a skin chosen in one folder does not move the next preset panel there); a panel of any
// file (no types) starts where the last file of any kind was chosen.
std::string StartFolder(const std::string& proposed,
                        const std::vector<std::string>& types = std::vector<std::string>());
// The folder remembered for a panel of the types (see StartFolder) while it is there; empty
// when no file of that kind was chosen yet, or its folder has gone.
std::string RememberedFolder(const std::vector<std::string>& types = std::vector<std::string>());
// Remembers the folder of a chosen absolute path for the next panel of the same types (and of
// any file) without a proposal.
void RememberFolderOf(const std::string& path,
                      const std::vector<std::string>& types = std::vector<std::string>());

// A desktop's own file chooser, put in by a presenter that has one (none at first). It answers
// true when it ran, with ok and path set from the person's answer; false sends the request on
// to the Kit's own panel.
typedef std::function<bool(const SRequest& request, bool* ok, std::string* path)> FDesktopChooser;
void SetDesktopChooser(FDesktopChooser chooser);
const FDesktopChooser& GetDesktopChooser();

// For tests, while a panel runs: the folder shown, the entries' texts as listed (a folder with
// "/", an unreadable one with " (unreadable)", a broken link with " (broken link)", the parent
// as ".."), and the content point (top-left origin) of the middle of an entry's row.
std::string ShownFolder(CNSWindow* panel);
std::vector<std::string> ShownEntries(CNSWindow* panel);
bool EntryPoint(CNSWindow* panel, size_t index, double* x, double* y);

} // namespace FilePanel
} // namespace Kit
} // namespace Platform
