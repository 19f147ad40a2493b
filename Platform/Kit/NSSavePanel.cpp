/*
 * Puts up save and open panels and keeps the file name chosen last. Both runModal entry points end
 * in Run, which records the request, takes an answer from a queued script, a presenter's chooser
 * or a modal session, and hands a confirmed path to Accept. Accept applies the type rules and is
 * the one place that changes the stored filename, so a cancelled or refused run leaves the
 * previous choice standing.
 */
#include "Platform/Kit/NSSavePanel.h"

#include "Platform/Kit/Diagnostics.h"
#include "Platform/Kit/KitFilePanel.h"
#include "Platform/Kit/KitInternal.h"
#include "Platform/Kit/KitPresenter.h"
#include "Platform/Kit/KitScripts.h"
#include "Platform/Kit/NSApplication.h"
#include "Platform/Kit/NSArray.h"
#include "Platform/Kit/NSRunLoop.h"
#include "Platform/Kit/NSString.h"

namespace Platform
{
namespace Kit
{
namespace
{

// Notes the call under the panel's own class, so an open panel's calls count as NSOpenPanel's; a
// null panel counts as NSSavePanel.
void NoteSavePanel(const CNSSavePanel* panel, const char* selector)
{
    NoteOperation(panel ? panel->GetClass() : CNSSavePanel::GetNSSavePanelClass(),
                  RegisterSelector(selector), true);
}

// Elements that are not strings are skipped. An array without a single string therefore ends like
// a null one, as an empty list, which Accept takes to mean any type.
std::vector<std::string> StringsOf(CNSArray* array)
{
    std::vector<std::string> out;
    if (!array)
        return out;
    for (size_t i = 0; i < array->GetCount(); ++i)
    {
        std::string text;
        if (Internal::GetStringText(array->ObjectAtIndex(i), &text))
            out.push_back(text);
    }
    return out;
}

// A failed read is not reported, unlike in SetTitle, because nil is a legal folder or file.
std::string TextOrEmpty(id string)
{
    std::string text;
    Internal::GetStringText(string, &text);
    return text;
}

} // namespace

Class CNSSavePanel::GetNSSavePanelClass()
{
    static const Class cls =
        DefineBuiltInClass("NSSavePanel", CNSObject::GetNSObjectClass(), &CNSSavePanel::Create);
    return cls;
}

Class CNSSavePanel::GetNSOpenPanelClass()
{
    // Asking for the superclass here registers NSSavePanel first, whichever of the two classes is
    // used first.
    static const Class cls = DefineBuiltInClass("NSOpenPanel", GetNSSavePanelClass(), nullptr);
    return cls;
}

CNSObject* CNSSavePanel::Create(Class cls)
{
    return new CNSSavePanel(cls);
}

CNSSavePanel* CNSSavePanel::New(Class cls)
{
    if (!cls || !IsSubclassOfClass(cls, GetNSSavePanelClass()))
    {
        RecordFault(std::string("Kit: init of a panel sent to an instance of ") +
                    GetClassName(cls));
        return nullptr;
    }
    NoteOperation(cls, RegisterSelector("init"), true);
    // The cast relies on the check above, which lets through only NSSavePanel and classes below
    // it.
    return static_cast<CNSSavePanel*>(CNSObject::Alloc(cls));
}

bool CNSSavePanel::IsOpenPanel() const
{
    return IsSubclassOfClass(GetClass(), GetNSOpenPanelClass());
}

void CNSSavePanel::SetTitle(id title)
{
    NoteSavePanel(this, "setTitle:");
    if (!Internal::GetStringText(title, &m_Title))
        RecordFault("Kit: setTitle: nil string");
}

void CNSSavePanel::SetTreatsFilePackagesAsDirectories(bool treats)
{
    NoteSavePanel(this, "setTreatsFilePackagesAsDirectories:");
    m_TreatsPackages = treats;
}

void CNSSavePanel::SetAllowedFileTypes(CNSArray* types)
{
    NoteSavePanel(this, "setAllowedFileTypes:");
    m_Types = StringsOf(types);
}

long CNSSavePanel::RunModalForDirectoryFile(id directory, id file)
{
    NoteSavePanel(this, "runModalForDirectory:file:");
    return Run("runModalForDirectory:file:", directory, file, m_Types);
}

long CNSSavePanel::RunModalForDirectoryFileTypes(id directory, id file, CNSArray* types)
{
    NoteSavePanel(this, "runModalForDirectory:file:types:");
    // These types hold for this one run; m_Types is left as it was.
    return Run("runModalForDirectory:file:types:", directory, file, StringsOf(types));
}

CNSString* CNSSavePanel::Filename() const
{
    NoteSavePanel(this, "filename");
    if (!m_HasFilename)
        return nullptr;
    CNSString* name = CNSString::NewWithUTF8String(m_Filename.c_str());
    Autorelease(name);
    return name;
}

// Takes the path by value because a save panel may rewrite it before it is stored.
bool CNSSavePanel::Accept(std::string path, const std::vector<std::string>& types, const char* call)
{
    if (path.empty())
    {
        RecordFault(std::string("Kit: ") + call + " confirmed without a file name");
        return false;
    }
    // Only the last component is searched for a dot, so "/a.b/file" has no extension although its
    // folder contains one.
    const size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    if (!types.empty())
    {
        if (!IsOpenPanel())
            path = FilePanel::SavedPath(path, types);
        else if (IsOpenPanel())
        {
            // The extension is what follows the last dot: "a.tar.gz" gives "gz", which a type
            // "tar.gz" does not match. The comparison is exact, case included, and a name without
            // a dot matches only an empty type.
            const std::string extension = dot == std::string::npos ? "" : name.substr(dot + 1);
            bool allowed = false;
            for (const std::string& type : types)
                allowed = allowed || type == extension;
            if (!allowed)
            {
                RecordFault("Kit: " + std::string(call) + " '" + path +
                            "' is not of an allowed file type");
                return false;
            }
        }
    }
    m_Filename = path;
    m_HasFilename = true;
    return true;
}

long CNSSavePanel::Run(const char* call, id directory, id file,
                       const std::vector<std::string>& types)
{
    SPanelRecord record;
    record.Save = !IsOpenPanel();
    record.Title = m_Title;
    record.Folder = TextOrEmpty(directory);
    record.Name = TextOrEmpty(file);
    record.Types = types;
    record.TreatsFilePackagesAsDirectories = m_TreatsPackages;
    // Recorded before an answer is sought, so cancelled runs are recorded too.
    Scripts::RecordPanel(record);
    // Only the modal session branch uses this path: "/a" and "b" give "/a/b", while a folder
    // without a name gets no slash added.
    std::string start = record.Folder;
    if (!start.empty() && start.back() != '/' && !record.Name.empty())
        start += "/";
    start += record.Name;
    // Callouts run while the panel waits and may drop the caller's last reference; this one keeps
    // the members valid until the result is known.
    Kit::Retain(this);
    bool ok = false;
    std::string path;
    SPanelScript script;
    if (Scripts::TakePanelScript(&script))
    {
        // The panel takes the keys and the pointer as its session would.
        NSApp()->EndHeldInputForModal();
        // With a wait of 0 the pass serves only what is already due, then the script's answer is
        // used.
        CNSRunLoop::GetCurrent()->RunPass(NSModalPanelRunLoopMode, 0);
        ok = script.OK;
        path = script.Path;
    }
    else if (GetPresenter())
    {
        FilePanel::SRequest request;
        request.Title = m_Title.empty() ? (record.Save ? "Save" : "Open") : m_Title;
        request.Save = record.Save;
        request.Folder = record.Folder;
        request.Name = record.Name;
        // A folder given with the name in it ("/a/b/name") is split as the platform does.
        if (request.Folder.empty() && request.Name.find('/') != std::string::npos)
        {
            // The folder must be cut off first, since the next statement shortens the name it is
            // taken from.
            request.Folder = request.Name.substr(0, request.Name.rfind('/'));
            request.Name = request.Name.substr(request.Name.rfind('/') + 1);
        }
        // Without a folder of the caller's the panel starts where the person chose a file of
        // the same types last.
        request.Folder = FilePanel::StartFolder(request.Folder, types);
        request.Types = types;
        request.Call = call;
        const FilePanel::FDesktopChooser& desktop = FilePanel::GetDesktopChooser();
        // False from the chooser means it did not handle the request, so the Kit's panel runs
        // instead; a cancel is true with ok left false.
        if (!desktop || !desktop(request, &ok, &path))
            ok = FilePanel::Run(request, path) == 1;
        if (ok)
            FilePanel::RememberFolderOf(path, types);
    }
    else
    {
        ok = NSApp()->RunModalSession(nullptr, call, m_Title) == kNSRunStoppedResponse;
        path = start;
    }
    // Accept is skipped on Cancel, so no fault is recorded for the empty path. The result is
    // computed before the release, which may destroy the panel.
    const long result = ok && Accept(path, types, call) ? kNSFileHandlingPanelOKButton
                                                        : kNSFileHandlingPanelCancelButton;
    Kit::Release(this);
    return result;
}

} // namespace Kit
} // namespace Platform
