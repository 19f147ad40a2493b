#pragma once
// CFileDialog: the modal dialog in which the user chooses a file to open (CFileOpenDialog, over
// an open panel) or a name to save under (CFileSaveDialog, over a save panel). Callers set a
// title, file-type filters, an initial path and a default extension, run it with Show and get
// the chosen path as a new array.
//
// Contract:
// - AddFilter(description, extension) adds the extension (without the dot) to the allowed
//   types; the description is kept for other platforms and not shown here; a null extension
//   adds nothing. No filter: any file.
// - SetInitialPath stores the path normalised (backslashes become "/", repeated slashes one; a
//   leading "/" stays); null clears it. The dialog starts in the part up to and including the
//   last "/" with the rest proposed as the name; a path without "/" is only a name.
// - SetFallbackPath: stored as SetInitialPath stores it, and used as the initial path when
//   none is set and the panel remembers no folder for its types (where a file of this kind
//   was last chosen in a panel; see Kit's FilePanel::StartFolder): a panel that proposes the
//   current file the first time, and starts where the user last went afterwards.
// - SetTitle: the panel's title (null clears it).
// - Show(parent, path): path is set null first; the panel enters packages like folders; on OK
//   the panel's file name, with "." and the default extension appended when the file name (the
//   part after the last "/") has no "."; a dot in a folder name does not count. The caller frees
//   the path with delete[]. Cancel: false, path null.
// - The save panel appends the first allowed type to a typed name that has none.
//
// Ownership: each dialog owns its panel and its type array (one reference each).
//
// Threads: the UI thread; Show runs a modal loop on it.

#include "Zephal/Core/CharString.h"

#include <string>
#include <vector>

namespace Platform
{
namespace Kit
{
class CNSArray;
class CNSSavePanel;
} // namespace Kit
} // namespace Platform

namespace Zephal
{
namespace GUI
{
class IWindow;

namespace Dialogs
{

class CFileDialog
{
public:
    CFileDialog();
    virtual ~CFileDialog();

    CFileDialog(const CFileDialog&) = delete;
    CFileDialog& operator=(const CFileDialog&) = delete;

    void SetTitle(const char* title);
    void AddFilter(const char* description, const char* extension);
    void SetInitialPath(const char* path);
    void SetFallbackPath(const char* path);
    void SetDefaultExtension(const char* extension);
    bool Show(IWindow* parent, char*& path);

    const char* GetInitialPath() const { return m_InitialPath.GetString(); }
    const char* GetDefaultExtension() const { return m_DefaultExtension.GetString(); }
    ::Platform::Kit::CNSSavePanel* GetPanel() const { return m_Panel; }

protected:
    // Runs the panel modally; true when the user confirmed.
    virtual bool RunPanel() = 0;
    // Splits the initial path into the start folder and the proposed name.
    void GetStartFolderAndName(Core::CCharString& folder, Core::CCharString& name) const;

    ::Platform::Kit::CNSSavePanel* m_Panel;
    ::Platform::Kit::CNSArray* m_FileTypes;
    Core::CCharString m_InitialPath;
    Core::CCharString m_FallbackPath;
    std::vector<std::string> m_Extensions; // the filters' extensions, in order
    Core::CCharString m_DefaultExtension;
};

class CFileOpenDialog : public CFileDialog
{
public:
    CFileOpenDialog();
    ~CFileOpenDialog() override;

protected:
    bool RunPanel() override;
};

class CFileSaveDialog : public CFileDialog
{
public:
    CFileSaveDialog();
    ~CFileSaveDialog() override;

protected:
    bool RunPanel() override;
};

} // namespace Dialogs
} // namespace GUI
} // namespace Zephal
