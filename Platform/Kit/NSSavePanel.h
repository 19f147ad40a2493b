#pragma once
// File panels: "NSSavePanel" (choose a name to save under) and "NSOpenPanel" below it (choose a
// file to open).
//
// Contract:
// - A panel keeps a title, the treats-packages-as-directories flag, the allowed file types
//   (extensions without the dot; setAllowedFileTypes: copies the strings of an array, nil: any
//   type) and the file name chosen last. Strings are Kit or Quartz strings; nil arguments mean
//   "" (folder, file) or "any type" (types); a nil title is refused with a fault.
// - runModalForDirectory:file: (save panels; open panels too, with their allowed types) and
//   runModalForDirectory:file:types: (open panels) record the title, folder, name and types
//   (KitScripts.h) and answer 1 (OK) or 0 (Cancel). The answer comes from the next panel script
//   (after one run-loop pass in the modal panel mode), else under a presenter from the
//   desktop's chooser or the Kit's browsing panel (KitFilePanel.h: the folder's entries, a name
//   field holding the proposed name; without a folder it starts where the last path was
//   chosen, else in the home folder), else from a modal script that
//   stops the loop (OK with folder + name) or the watchdog (Cancel, with a fault).
// - On OK the chosen path becomes the panel's filename. A save panel with allowed types appends
//   "." and the first type when the path's last component has no "."; an open panel with types
//   refuses a path whose extension is none of them (Cancel, with a fault), as the platform only
//   lets such files be chosen. An empty path is refused likewise. On Cancel filename keeps the
//   previous choice (nil before any).
//
// Threads: the UI thread's.
#include "Platform/Kit/NSObject.h"

#include <string>
#include <vector>

namespace Platform
{
namespace Kit
{

class CNSArray;
class CNSString;

constexpr long kNSFileHandlingPanelCancelButton = 0;
constexpr long kNSFileHandlingPanelOKButton = 1;

class CNSSavePanel : public CNSObject
{
public:
    static Class GetNSSavePanelClass();
    static Class GetNSOpenPanelClass();
    static CNSObject* Create(Class cls);
    // alloc + init of a panel class (NSSavePanel or NSOpenPanel; null for others).
    static CNSSavePanel* New(Class cls);

    bool IsOpenPanel() const;
    void SetTitle(id title);
    const std::string& GetTitleText() const { return m_Title; }
    void SetTreatsFilePackagesAsDirectories(bool treats);
    bool GetTreatsFilePackagesAsDirectories() const { return m_TreatsPackages; }
    void SetAllowedFileTypes(CNSArray* types);
    const std::vector<std::string>& GetAllowedFileTypes() const { return m_Types; }

    long RunModalForDirectoryFile(id directory, id file);
    long RunModalForDirectoryFileTypes(id directory, id file, CNSArray* types);

    // filename: an autoreleased string, nil before a confirmed run.
    CNSString* Filename() const;
    const std::string& GetFilenameText() const { return m_Filename; }
    bool HasFilename() const { return m_HasFilename; }

private:
    explicit CNSSavePanel(Class cls) : CNSObject(cls), m_TreatsPackages(false), m_HasFilename(false)
    {
    }
    long Run(const char* call, id directory, id file, const std::vector<std::string>& types);
    // The path as the panel gives it back (extension rules above); false when refused.
    bool Accept(std::string path, const std::vector<std::string>& types, const char* call);

    std::string m_Title;
    bool m_TreatsPackages;
    std::vector<std::string> m_Types;
    std::string m_Filename;
    bool m_HasFilename;
};

} // namespace Kit
} // namespace Platform
