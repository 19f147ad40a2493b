/*
 * Drives a native file panel from portable strings. The setters store paths, extensions and the
 * type array; Show then prepares the panel, hands over to the RunPanel of the open or save class,
 * and turns the panel's answer into a new array. Both RunPanel versions get their start folder and
 * proposed name from GetStartFolderAndName, so filters and paths must be set before Show. The
 * derived constructors make the panel, and without one SetTitle and Show do nothing. Native
 * strings made here carry one reference, which is released by the method that asked for them.
 */
#include "Zephal/GUI/Dialogs/FileDialog.h"

#include "Platform/Kit/KitFilePanel.h"
#include "Platform/Kit/NSArray.h"
#include "Platform/Kit/NSSavePanel.h"
#include "Platform/Kit/NSString.h"
#include "Zephal/GUI/OSX/OSXAutoreleasePool.h"
#include "Zephal/GUI/OSX/OSXGUIUtils.h"
#include "Zephal/System/FilePath.h"

#include <cstring>

namespace Zephal
{
namespace GUI
{
namespace Dialogs
{

namespace Kit = ::Platform::Kit;

namespace
{
// A new string of the text, released by the caller ("" for null).
Kit::CNSString* NewString(const char* text)
{
    return OSXGUIUtils::NewNSString(text ? text : "");
}

// Takes a new[] array from the file path and frees it.
void TakeArray(char* text, Core::CCharString& into)
{
    // The text is copied into the string object first, because the array is gone after the next
    // line.
    into = text;
    delete[] text;
}

// Stores the path normalized ("" for null).
void StoreNormalizedPath(const char* path, Core::CCharString& into)
{
    if (!path)
    {
        into = "";
        return;
    }
    System::CFilePath normalized(path);
    normalized.Normalize();
    TakeArray(normalized.Detach(), into);
}
} // namespace

CFileDialog::CFileDialog() : m_Panel(nullptr), m_FileTypes(nullptr) {}

CFileDialog::~CFileDialog()
{
    // The type array exists only once a filter was added. The panel is already released here,
    // since the derived destructors run before this one.
    if (m_FileTypes)
        Kit::Release(m_FileTypes);
    m_FileTypes = nullptr;
}

void CFileDialog::SetTitle(const char* title)
{
    if (!m_Panel)
        return;
    COSXAutoreleasePool pool;
    Kit::CNSString* text = NewString(title);
    m_Panel->SetTitle(text);
    if (text)
        Kit::Release(text);
}

void CFileDialog::AddFilter(const char*, const char* extension)
{
    if (!extension)
        return;
    // Kept beside the native array because GetStartFolderAndName looks up the remembered folder by
    // these extensions.
    m_Extensions.push_back(extension);
    COSXAutoreleasePool pool;
    // Made with the first filter, so a dialog without filters passes null as its types. The 3 is a
    // starting capacity, not a limit.
    if (!m_FileTypes)
        m_FileTypes = Kit::CNSArray::NewWithCapacity(Kit::CNSArray::GetNSMutableArrayClass(), 3);
    if (!m_FileTypes)
        return;
    if (Kit::CNSString* text = NewString(extension))
    {
        // The array retains the string, so the reference made here is given back straight away.
        m_FileTypes->AddObject(text);
        Kit::Release(text);
    }
}

void CFileDialog::SetInitialPath(const char* path)
{
    StoreNormalizedPath(path, m_InitialPath);
}

void CFileDialog::SetFallbackPath(const char* path)
{
    StoreNormalizedPath(path, m_FallbackPath);
}

void CFileDialog::SetDefaultExtension(const char* extension)
{
    m_DefaultExtension = extension;
}

void CFileDialog::GetStartFolderAndName(Core::CCharString& folder, Core::CCharString& name) const
{
    folder = "";
    const char* initial = m_InitialPath.GetString();
    // An initial path wins over everything. The fallback steps in only when there is none and the
    // panel remembers no folder; with a remembered folder both results stay empty.
    if ((!initial || !*initial) && Kit::FilePanel::RememberedFolder(m_Extensions).empty())
        initial = m_FallbackPath.GetString();
    name = initial;
    if (!initial || !*initial)
        return;
    System::CFilePath path(initial);
    TakeArray(path.GetFolder(), folder);
    TakeArray(path.GetFileName(), name);
}

bool CFileDialog::Show(IWindow*, char*& path)
{
    path = nullptr;
    if (!m_Panel)
        return false;
    // Autoreleased objects made during the modal run and the reading of its result go when this
    // pool does, so the result is copied into a std::string.
    COSXAutoreleasePool pool;
    m_Panel->SetTreatsFilePackagesAsDirectories(true);
    if (!RunPanel())
        return false;
    std::string chosen = m_Panel->GetFilenameText();
    const char* extension = m_DefaultExtension.GetString();
    if (extension && *extension)
    {
        // Only the file name decides: a dot in a folder name is no extension.
        const size_t slash = chosen.rfind('/');
        // For "/a.b/song" the slash is at 4 and the search starts at 5, past the dot in the
        // folder; with "wav" the result is "/a.b/song.wav".
        const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
        if (chosen.find('.', nameStart) == std::string::npos)
        {
            chosen += '.';
            chosen += extension;
        }
    }
    // One char more than the text, for the terminating zero that the copy includes.
    path = new char[chosen.size() + 1];
    std::memcpy(path, chosen.c_str(), chosen.size() + 1);
    return true;
}

CFileOpenDialog::CFileOpenDialog()
{
    COSXAutoreleasePool pool;
    m_Panel = Kit::CNSSavePanel::New(Kit::CNSSavePanel::GetNSOpenPanelClass());
}

CFileOpenDialog::~CFileOpenDialog()
{
    if (m_Panel)
        Kit::Release(m_Panel);
    m_Panel = nullptr;
}

bool CFileOpenDialog::RunPanel()
{
    Core::CCharString folder;
    Core::CCharString name;
    GetStartFolderAndName(folder, name);
    COSXAutoreleasePool pool;
    Kit::CNSString* folderText = NewString(folder.GetString());
    Kit::CNSString* nameText = NewString(name.GetString());
    // The open panel takes its types as an argument of the run; null types let the user choose any
    // file.
    const long answer = m_Panel->RunModalForDirectoryFileTypes(folderText, nameText, m_FileTypes);
    if (folderText)
        Kit::Release(folderText);
    if (nameText)
        Kit::Release(nameText);
    return answer == Kit::kNSFileHandlingPanelOKButton;
}

CFileSaveDialog::CFileSaveDialog()
{
    COSXAutoreleasePool pool;
    m_Panel = Kit::CNSSavePanel::New(Kit::CNSSavePanel::GetNSSavePanelClass());
}

CFileSaveDialog::~CFileSaveDialog()
{
    if (m_Panel)
        Kit::Release(m_Panel);
    m_Panel = nullptr;
}

bool CFileSaveDialog::RunPanel()
{
    Core::CCharString folder;
    Core::CCharString name;
    GetStartFolderAndName(folder, name);
    COSXAutoreleasePool pool;
    // Unlike the open panel, the save panel has its types set beforehand, as its run call takes
    // only folder and name.
    m_Panel->SetAllowedFileTypes(m_FileTypes);
    Kit::CNSString* folderText = NewString(folder.GetString());
    Kit::CNSString* nameText = NewString(name.GetString());
    const long answer = m_Panel->RunModalForDirectoryFile(folderText, nameText);
    if (folderText)
        Kit::Release(folderText);
    if (nameText)
        Kit::Release(nameText);
    return answer == Kit::kNSFileHandlingPanelOKButton;
}

} // namespace Dialogs
} // namespace GUI
} // namespace Zephal
