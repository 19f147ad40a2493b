#include "Platform/Kit/KitFilePanel.h"

#include "Platform/Kit/KitDialog.h"
#include "Platform/Kit/KitDrawing.h"
#include "Platform/Kit/KitScripts.h"
#include "Platform/Kit/NSAlert.h"
#include "Platform/Kit/NSApplication.h"
#include "Platform/Kit/NSButton.h"
#include "Platform/Kit/NSEvent.h"
#include "Platform/Kit/NSGraphicsContext.h"
#include "Platform/Kit/NSNotificationCenter.h"
#include "Platform/Kit/NSScrollView.h"
#include "Platform/Kit/NSString.h"
#include "Platform/Kit/NSTextField.h"
#include "Platform/Kit/NSWindow.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <map>

namespace Platform
{
namespace Kit
{
namespace FilePanel
{
namespace
{

constexpr double kRow = 20;
constexpr double kWidth = 520;
constexpr double kHeight = 420;

struct SPanel
{
    SRequest Request;
    std::string Folder;
    std::vector<SEntry> Entries;
    bool Readable = true;
    long Selected = -1;
    CNSWindow* Window = nullptr;
    CNSTextField* Name = nullptr;
    CNSTextField* Path = nullptr;
    CNSScrollView* Scroll = nullptr;
    CNSView* List = nullptr;
    std::string Result;
    // The selection was made in the list after the name was last typed: Return then opens a
    // selected folder rather than taking the name.
    bool ListChosen = false;
    // Type-ahead in the list: the letters typed so far and when the last one came.
    std::string Typed;
    double TypedAt = 0;
};

// Letters typed into the list within this many seconds of each other make one prefix.
constexpr double kTypeAheadPause = 1.0;

// Keys of the Kit's key events (UTF-8 of the function-key code points).
const char* const kUpKey = "\xef\x9c\x80";
const char* const kDownKey = "\xef\x9c\x81";
const char* const kHomeKey = "\xef\x9c\xa9";
const char* const kEndKey = "\xef\x9c\xab";
const char* const kEscapeKey = "\x1b";

std::map<id, SPanel*>& Panels()
{
    static std::map<id, SPanel*> s_Panels;
    return s_Panels;
}

SPanel* PanelOf(id object)
{
    auto it = Panels().find(object);
    return it == Panels().end() ? nullptr : it->second;
}

std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string EntryText(const SEntry& e)
{
    if (e.Parent)
        return "..";
    if (e.BrokenLink)
        return e.Name + " (broken link)";
    if (e.Folder)
        return e.Name + (e.Unreadable ? "/ (unreadable)" : "/");
    return e.Name;
}

std::string Join(const std::string& folder, const std::string& name)
{
    if (!name.empty() && name[0] == '/')
        return name;
    return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

std::string ParentOf(const std::string& folder)
{
    const size_t slash = folder.find_last_of('/');
    if (slash == std::string::npos || slash == 0)
        return "/";
    return folder.substr(0, slash);
}

bool IsFolder(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The folder of the last path chosen, per kind of file: the allowed types joined ("" for a
// panel of any file, which also takes the folder of every other kind).
std::map<std::string, std::string>& LastFolders()
{
    static std::map<std::string, std::string> s_Folders;
    return s_Folders;
}

std::string KindOf(const std::vector<std::string>& types)
{
    std::string kind;
    for (const std::string& type : types)
        kind += "." + type;
    return kind;
}

// The folder a panel shows first: the one proposed, or the nearest folder above it that is
// there (a proposal may name a folder that has gone); "/" at the last.
std::string ShownStartFolder(const std::string& proposed)
{
    std::string folder = proposed.empty() || proposed[0] != '/' ? "/" : proposed;
    while (folder != "/" && !IsFolder(folder))
        folder = ParentOf(folder);
    return folder;
}

std::string FilterText(const std::vector<std::string>& types)
{
    if (types.empty())
        return "Files of type: all";
    std::string text = "Files of type:";
    for (const std::string& type : types)
        text += " *." + type;
    return text;
}

void Show(SPanel& panel, const std::string& folder)
{
    // The folder as it is (links resolved once, so a circle of links does not grow the path).
    char resolved[PATH_MAX];
    panel.Folder = realpath(folder.c_str(), resolved) ? std::string(resolved) : folder;
    panel.Readable = ReadFolder(panel.Folder, panel.Request.Types, panel.Entries);
    panel.Selected = -1;
    panel.ListChosen = false;
    panel.Typed.clear();
    panel.Path->SetStringValueText(panel.Readable ? panel.Folder
                                                  : panel.Folder + " (cannot be read)");
    const NSSize clip = panel.Scroll->GetContentView()->GetFrame().size;
    const double height = std::max(clip.height, static_cast<double>(panel.Entries.size()) * kRow);
    panel.List->SetFrameSize(NSMakeSize(clip.width, height));
    // The first entry in view (the clip view's origin shows the document's bottom).
    panel.Scroll->GetContentView()->ScrollToPoint(NSMakePoint(0, height - clip.height));
    panel.List->SetNeedsDisplay(true);
}

// A save panel asks before it hands back a file that is there already (under the name it is
// saved as, with the type appended); false when the person keeps it.
bool MayReplace(const SPanel& panel, const std::string& path)
{
    if (!panel.Request.Save)
        return true;
    const std::string saved = SavedPath(path, panel.Request.Types);
    struct stat info;
    if (lstat(saved.c_str(), &info) != 0 || S_ISDIR(info.st_mode))
        return true;
    const size_t slash = saved.rfind('/');
    const std::string name = slash == std::string::npos ? saved : saved.substr(slash + 1);
    const std::string folder = slash == std::string::npos ? panel.Folder
                               : slash == 0               ? "/"
                                                          : saved.substr(0, slash);
    Dialog::SDialog question;
    question.Title = panel.Request.Title;
    question.Message =
        "\xe2\x80\x9c" + name + "\xe2\x80\x9d already exists. Do you want to replace it?";
    question.Informative = "A file of that name is already in \xe2\x80\x9c" + folder +
                           "\xe2\x80\x9d. Replacing it overwrites what it holds.";
    question.HasCancel = true;
    question.OKTitle = "Replace";
    question.Call = panel.Request.Call;
    // Seen and scripted as an alert is: Replace is the first button.
    Scripts::RecordAlert(
        SAlertRecord{kNSWarningAlertStyle, question.Message, question.Informative});
    long scripted = 0;
    if (Scripts::TakeAlertScript(&scripted))
    {
        NSApp()->EndHeldInputForModal();
        return scripted == kNSAlertFirstButtonReturn;
    }
    return Dialog::Run(question) == 1;
}

void Accept(SPanel& panel, const std::string& path)
{
    if (!MayReplace(panel, path))
        return;
    panel.Result = path;
    NSApp()->StopModal();
}

// Opens an entry: a folder (or the parent) is shown, a file chosen.
void Activate(SPanel& panel, long index)
{
    if (index < 0 || index >= static_cast<long>(panel.Entries.size()))
        return;
    const SEntry& entry = panel.Entries[static_cast<size_t>(index)];
    if (entry.Parent)
        Show(panel, ParentOf(panel.Folder));
    else if (entry.Folder && !entry.Unreadable)
        Show(panel, Join(panel.Folder, entry.Name));
    else if (!entry.Folder && !entry.BrokenLink)
        Accept(panel, Join(panel.Folder, entry.Name));
}

// Scrolls the list just enough to show an entry's row.
void ScrollToEntry(SPanel& panel, long index)
{
    CNSClipView* clip = panel.Scroll->GetContentView();
    const double shown = clip->GetFrame().size.height;
    const double height = panel.List->GetFrame().size.height;
    // The clip view's origin counts from the document's bottom; the rows from its top.
    double top = height - shown - clip->GetBounds().origin.y;
    const double rowTop = static_cast<double>(index) * kRow;
    if (rowTop < top)
        top = rowTop;
    else if (rowTop + kRow > top + shown)
        top = rowTop + kRow - shown;
    clip->ScrollToPoint(NSMakePoint(0, height - shown - top));
}

void Select(SPanel& panel, long index)
{
    if (index < -1 || index >= static_cast<long>(panel.Entries.size()))
        return;
    panel.Selected = index;
    panel.ListChosen = index >= 0;
    if (index >= 0)
    {
        const SEntry& entry = panel.Entries[static_cast<size_t>(index)];
        if (!entry.Folder && !entry.Parent && !entry.BrokenLink)
            panel.Name->SetStringValueText(entry.Name);
        ScrollToEntry(panel, index);
    }
    panel.List->SetNeedsDisplay(true);
}

// Up, Down, Home and End move the selection; true when the key was one of them.
bool MoveSelection(SPanel& panel, const std::string& key)
{
    const long last = static_cast<long>(panel.Entries.size()) - 1;
    if (last < 0)
        return key == kUpKey || key == kDownKey || key == kHomeKey || key == kEndKey;
    if (key == kUpKey)
        Select(panel, std::max(0L, panel.Selected - 1));
    else if (key == kDownKey)
        Select(panel, std::min(panel.Selected + 1, last));
    else if (key == kHomeKey)
        Select(panel, 0);
    else if (key == kEndKey)
        Select(panel, last);
    else
        return false;
    return true;
}

// Selects the first entry whose name begins with the letters typed in a quick run (without
// regard to case); a pause starts a new run.
void TypeAhead(SPanel& panel, const std::string& letters, double at)
{
    if (at - panel.TypedAt > kTypeAheadPause || at < panel.TypedAt)
        panel.Typed.clear();
    panel.TypedAt = at;
    panel.Typed += Lower(letters);
    for (size_t i = 0; i < panel.Entries.size(); ++i)
    {
        const SEntry& entry = panel.Entries[i];
        if (!entry.Parent && Lower(entry.Name).compare(0, panel.Typed.size(), panel.Typed) == 0)
        {
            Select(panel, static_cast<long>(i));
            return;
        }
    }
}

const CNSEvent* KeyEvent(id event)
{
    CNSObject* object = AsKitObject(event);
    return object && object->IsKindOfClass(CNSEvent::GetNSEventClass())
               ? static_cast<CNSEvent*>(object)
               : nullptr;
}

// Text a person typed: not a control character, not a function key (the Kit's keys
// U+F700 to U+F8FF, UTF-8 EF 9C 80 to EF A3 BF).
bool IsTypedText(const std::string& chars)
{
    const unsigned char first = chars.empty() ? 0 : static_cast<unsigned char>(chars[0]);
    const unsigned char second = chars.size() < 2 ? 0 : static_cast<unsigned char>(chars[1]);
    return first >= 0x20 && first != 0x7F && !(first == 0xEF && second >= 0x9C && second <= 0xA3);
}

bool HasCommandModifiers(const CNSEvent* event)
{
    return (event->GetData().ModifierFlags &
            (kNSCommandKeyMask | kNSControlKeyMask | kNSAlternateKeyMask)) != 0;
}

// --- the list of entries -----------------------------------------------------------------------

BOOL Yes(id, SEL)
{
    return YES;
}

void DrawList(id self, SEL, NSRect rect)
{
    SPanel* panel = PanelOf(self);
    CNSView* view = static_cast<CNSView*>(AsKitObject(self));
    CNSGraphicsContext* context = CNSGraphicsContext::CurrentContext();
    if (!panel || !view || !context)
        return;
    Platform::Quartz::ContextRef port = context->GetGraphicsPort();
    const double width = view->GetBounds().size.width;
    Drawing::FillRect(port, rect, Drawing::kWhite);
    if (!panel->Readable)
    {
        Drawing::DrawText(port, "This folder cannot be read.", nullptr, Drawing::kDisabledText, 8,
                          Drawing::CenteredBaseline(NSMakeRect(0, 0, width, kRow), nullptr, true),
                          true);
        return;
    }
    const long first = std::max(0L, static_cast<long>(rect.origin.y / kRow));
    const long last = std::min(static_cast<long>(panel->Entries.size()),
                               static_cast<long>((rect.origin.y + rect.size.height) / kRow) + 1);
    for (long i = first; i < last; ++i)
    {
        const SEntry& entry = panel->Entries[static_cast<size_t>(i)];
        const NSRect row = NSMakeRect(0, static_cast<double>(i) * kRow, width, kRow);
        const bool lit = i == panel->Selected;
        if (lit)
            Drawing::FillRect(port, row, Drawing::kHighlight);
        const Drawing::SColor color = lit ? Drawing::kWhite
                                      : (entry.Unreadable || entry.BrokenLink)
                                          ? Drawing::kDisabledText
                                          : Drawing::kTextBlack;
        Drawing::DrawText(port, EntryText(entry), nullptr, color, 8,
                          Drawing::CenteredBaseline(row, nullptr, true), true);
    }
}

void ListMouseDown(id self, SEL, id event)
{
    SPanel* panel = PanelOf(self);
    CNSView* view = static_cast<CNSView*>(AsKitObject(self));
    CNSObject* object = AsKitObject(event);
    if (!panel || !view || !object || !object->IsKindOfClass(CNSEvent::GetNSEventClass()))
        return;
    const CNSEvent* e = static_cast<CNSEvent*>(object);
    const NSPoint point = view->ConvertFromBase(e->GetData().Location);
    const long row = static_cast<long>(point.y / kRow);
    if (point.y < 0 || row >= static_cast<long>(panel->Entries.size()))
    {
        Select(*panel, -1);
        return;
    }
    Select(*panel, row);
    if (e->GetData().ClickCount >= 2)
        Activate(*panel, row);
}

void ForgetView(id self, SEL selector)
{
    Panels().erase(self);
    SendSuperVoid(CNSView::GetNSViewClass(), self, selector);
}

// With the list taking the keys: the arrows move the selection, letters type ahead, Tab goes
// to the name field; Escape and the rest go on to the panel.
void ListKeyDown(id self, SEL selector, id event)
{
    SPanel* panel = PanelOf(self);
    const CNSEvent* e = KeyEvent(event);
    if (panel && e && !HasCommandModifiers(e))
    {
        const std::string& chars = e->GetData().Characters;
        if (MoveSelection(*panel, chars))
            return;
        if (chars == "\t" || chars == "\x19")
        {
            panel->Window->SelectNextKeyView(nullptr);
            return;
        }
        if (IsTypedText(chars))
        {
            TypeAhead(*panel, chars, e->GetData().Timestamp);
            return;
        }
    }
    SendSuperVoidObject(CNSView::GetNSViewClass(), self, selector, event);
}

Class ListClass()
{
    static Class s_Class = []
    {
        Class cls = DefineBuiltInClass("KitFileListView", CNSView::GetNSViewClass(), nullptr);
        AddMethod(cls, RegisterSelector("isFlipped"), &Yes);
        AddMethod(cls, RegisterSelector("isOpaque"), &Yes);
        AddMethod(cls, RegisterSelector("drawRect:"), &DrawList);
        AddMethod(cls, RegisterSelector("mouseDown:"), &ListMouseDown);
        AddMethod(cls, RegisterSelector("acceptsFirstResponder"), &Yes);
        AddMethod(cls, RegisterSelector("keyDown:"), &ListKeyDown);
        AddMethod(cls, RegisterSelector("dealloc"), &ForgetView);
        return cls;
    }();
    return s_Class;
}

// --- the panel's content: keys the name field passes on ------------------------------------

void PanelKeyDown(id self, SEL, id event)
{
    SPanel* panel = PanelOf(self);
    CNSObject* object = AsKitObject(event);
    if (!panel || !object || !object->IsKindOfClass(CNSEvent::GetNSEventClass()))
        return;
    const std::string& chars = static_cast<CNSEvent*>(object)->GetData().Characters;
    if (chars == kEscapeKey)
        NSApp()->AbortModal();
    else
        MoveSelection(*panel, chars);
}

// The name field passes Up and Down to the list (a one-line field has no use for them); what is
// typed into it makes the name count again over the list's selection.
void NameKeyDown(id self, SEL selector, id event)
{
    SPanel* panel = PanelOf(self);
    const CNSEvent* e = KeyEvent(event);
    if (panel && e && !HasCommandModifiers(e))
    {
        const std::string& chars = e->GetData().Characters;
        if (chars == kUpKey || chars == kDownKey)
        {
            MoveSelection(*panel, chars);
            return;
        }
        if (chars != "\t" && chars != "\x19" && chars != kEscapeKey)
            panel->ListChosen = false;
    }
    SendSuperVoidObject(CNSTextField::GetNSTextFieldClass(), self, selector, event);
}

// The name field answers the desktop's editing keys (select all, cut, copy, paste) as every
// type-in box does: the panel has no Edit menu to send them.
BOOL NamePerformKeyEquivalent(id self, SEL selector, id event)
{
    CNSTextField* field = dynamic_cast<CNSTextField*>(AsKitObject(self));
    const SEL action = CNSTextField::GetEditingShortcutAction(KeyEvent(event));
    if (field && field->IsEditing() && action)
    {
        SendVoidObject(self, action, self);
        return YES;
    }
    return SendSuperBOOLObject(CNSTextField::GetNSTextFieldClass(), self, selector, event);
}

void ForgetField(id self, SEL selector)
{
    Panels().erase(self);
    SendSuperVoid(CNSTextField::GetNSTextFieldClass(), self, selector);
}

Class NameFieldClass()
{
    static Class s_Class = []
    {
        Class cls =
            DefineBuiltInClass("KitFileNameField", CNSTextField::GetNSTextFieldClass(), nullptr);
        AddMethod(cls, RegisterSelector("keyDown:"), &NameKeyDown);
        AddMethod(cls, RegisterSelector("performKeyEquivalent:"), &NamePerformKeyEquivalent);
        AddMethod(cls, RegisterSelector("dealloc"), &ForgetField);
        return cls;
    }();
    return s_Class;
}

Class ContentClass()
{
    static Class s_Class = []
    {
        Class cls = DefineBuiltInClass("KitFilePanelView", CNSView::GetNSViewClass(), nullptr);
        AddMethod(cls, RegisterSelector("keyDown:"), &PanelKeyDown);
        AddMethod(cls, RegisterSelector("dealloc"), &ForgetView);
        return cls;
    }();
    return s_Class;
}

// --- buttons -----------------------------------------------------------------------------------

SPanel* RunningPanel()
{
    CNSWindow* window = NSApp()->GetModalWindow();
    return window ? PanelOf(window->GetContentView()) : nullptr;
}

void OK(id, SEL, id)
{
    SPanel* panel = RunningPanel();
    if (!panel)
        return;
    std::string name = panel->Name->GetStringValueText();
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    // Return on a folder selected in the list (or with no name) opens it.
    const bool folderSelected =
        panel->Selected >= 0 && panel->Entries[static_cast<size_t>(panel->Selected)].Folder;
    if (folderSelected && (name.empty() || panel->ListChosen))
    {
        Activate(*panel, panel->Selected);
        return;
    }
    if (name.empty())
        return;
    const std::string path = Join(panel->Folder, name);
    if (IsFolder(path))
    {
        Show(*panel, path);
        if (!panel->Request.Save)
            panel->Name->SetStringValueText("");
        return;
    }
    Accept(*panel, path);
}

// The buttons' target, built as the dialog's: OK accepts the name, Cancel and closing abort.
id Target()
{
    static id s_Target = Dialog::NewModalTarget("KitFilePanelTarget", "filePanelOK:", &OK,
                                                "filePanelCancel:", "filePanelClosed:");
    return s_Target;
}

} // namespace

std::string SavedPath(const std::string& path, const std::vector<std::string>& types)
{
    const size_t slash = path.rfind('/');
    const size_t start = slash == std::string::npos ? 0 : slash + 1;
    if (types.empty() || path.find('.', start) != std::string::npos)
        return path;
    return path + "." + types.front();
}

std::string RememberedFolder(const std::vector<std::string>& types)
{
    const std::map<std::string, std::string>::const_iterator last =
        LastFolders().find(KindOf(types));
    return last != LastFolders().end() && IsFolder(last->second) ? last->second : std::string();
}

std::string StartFolder(const std::string& proposed, const std::vector<std::string>& types)
{
    if (!proposed.empty())
        return proposed;
    const std::string remembered = RememberedFolder(types);
    if (!remembered.empty())
        return remembered;
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/' && IsFolder(home))
        return home;
    return "/";
}

void RememberFolderOf(const std::string& path, const std::vector<std::string>& types)
{
    const size_t slash = path.rfind('/');
    if (path.empty() || path[0] != '/' || slash == std::string::npos)
        return;
    const std::string folder = slash == 0 ? "/" : path.substr(0, slash);
    LastFolders()[KindOf(types)] = folder;
    LastFolders()[std::string()] = folder;
}

bool ReadFolder(const std::string& folder, const std::vector<std::string>& types,
                std::vector<SEntry>& entries)
{
    entries.clear();
    if (folder != "/")
    {
        SEntry parent;
        parent.Parent = true;
        parent.Folder = true;
        entries.push_back(parent);
    }
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return false;
    std::vector<SEntry> folders, files;
    while (dirent* d = readdir(dir))
    {
        if (folders.size() + files.size() >= kMaxEntries)
            break;
        const std::string name = d->d_name;
        if (name.empty() || name[0] == '.')
            continue;
        const std::string path = Join(folder, name);
        struct stat own;
        if (lstat(path.c_str(), &own) != 0)
            continue;
        SEntry entry;
        entry.Name = name;
        struct stat target = own;
        if (S_ISLNK(own.st_mode) && stat(path.c_str(), &target) != 0)
            entry.BrokenLink = true; // missing target (or a circle of links): never followed
        else if (S_ISDIR(target.st_mode))
        {
            entry.Folder = true;
            entry.Unreadable = access(path.c_str(), R_OK | X_OK) != 0;
        }
        if (!entry.Folder && !types.empty())
        {
            const size_t dot = name.rfind('.');
            const std::string extension =
                dot == std::string::npos ? "" : Lower(name.substr(dot + 1));
            bool allowed = false;
            for (const std::string& type : types)
                allowed = allowed || Lower(type) == extension;
            if (!allowed)
                continue;
        }
        (entry.Folder ? folders : files).push_back(entry);
    }
    closedir(dir);
    auto byName = [](const SEntry& a, const SEntry& b) { return Lower(a.Name) < Lower(b.Name); };
    std::sort(folders.begin(), folders.end(), byName);
    std::sort(files.begin(), files.end(), byName);
    entries.insert(entries.end(), folders.begin(), folders.end());
    entries.insert(entries.end(), files.begin(), files.end());
    return true;
}

long Run(const SRequest& request, std::string& path)
{
    // As large as it is meant to be where the screen lets it, else as the screen lets it; laid
    // out for the content size its window then gets (the desktop's panels and the window
    // manager's frame may leave less): the buttons and the name along its bottom and the folder
    // along its top always in view, the list taking what is left between them.
    const Dialog::SRoom room = Dialog::RoomForPanel();
    CNSWindow* window =
        Dialog::NewModalPanel(request.Title, std::max(1.0, std::min(kWidth, room.Content.width)),
                              std::max(1.0, std::min(kHeight, room.Content.height)));
    if (!window)
        return 0;
    Dialog::CenterOnOwner(window);
    const NSSize size = window->GetContentSize();
    const double width = size.width;
    const double height = size.height;
    const double inner = std::max(1.0, width - 40);
    SPanel panel;
    panel.Request = request;
    panel.Window = window;
    CNSView* content = CNSView::New(ContentClass(), NSMakeRect(0, 0, width, height));
    window->SetContentView(content);
    Kit::Release(content);
    Panels()[content] = &panel;
    panel.Path = Dialog::AddText(content, "", NSMakeRect(20, height - 32, inner, 20), false);
    panel.Scroll = static_cast<CNSScrollView*>(
        CNSView::New(CNSScrollView::GetNSScrollViewClass(),
                     NSMakeRect(20, 92, inner, std::max(1.0, height - 40 - 92))));
    panel.Scroll->SetHasVerticalScroller(true);
    panel.Scroll->SetAutohidesScrollers(true);
    panel.Scroll->SetVerticalLineScroll(kRow);
    panel.List = CNSView::New(ListClass(), NSMakeRect(0, 0, inner, kRow));
    Panels()[panel.List] = &panel;
    panel.Scroll->SetDocumentView(panel.List);
    Kit::Release(panel.List);
    content->AddSubview(panel.Scroll);
    Kit::Release(panel.Scroll);
    Dialog::AddText(content, request.Save ? "Save as:" : "Name:", NSMakeRect(20, 58, 70, 20),
                    false);
    panel.Name =
        Dialog::AddText(content, request.Save ? request.Name : std::string(),
                        NSMakeRect(92, 56, std::max(1.0, width - 112), 24), true, NameFieldClass());
    Panels()[panel.Name] = &panel;
    // The buttons at the bottom right, narrower where two of 80 pixels do not fit; the types
    // listed left of them.
    const double buttonWidth = std::max(1.0, std::min(80.0, std::floor((width - 50) / 2)));
    const double cancelLeft = width - 30 - 2 * buttonWidth;
    Dialog::AddText(content, FilterText(request.Types),
                    NSMakeRect(20, 16, std::max(1.0, cancelLeft - 10 - 20), 20), false);
    CNSButton* ok = Dialog::AddButton(content, request.Save ? "Save" : "Open",
                                      NSMakeRect(width - 20 - buttonWidth, 12, buttonWidth, 28),
                                      Target(), "filePanelOK:");
    Dialog::AddButton(content, "Cancel", NSMakeRect(cancelLeft, 12, buttonWidth, 28), Target(),
                      "filePanelCancel:");
    window->SetDefaultButtonCell(ok->GetCell());
    Show(panel, ShownStartFolder(request.Folder));
    // An open panel starts on the proposed file when it is listed.
    if (!request.Save && !request.Name.empty())
    {
        for (size_t i = 0; i < panel.Entries.size(); ++i)
            if (!panel.Entries[i].Folder && panel.Entries[i].Name == request.Name)
                Select(panel, static_cast<long>(i));
    }
    // A save panel's name field takes the keys with its text selected: typing replaces the
    // proposal. An open panel's list takes them: the arrows and type-ahead choose a file.
    CNSResponder* first = request.Save ? static_cast<CNSResponder*>(panel.Name) : panel.List;
    const long result = Dialog::RunModalPanel(window, Target(), "filePanelClosed:", first,
                                              request.Call, request.Title);
    window->Close();
    // The views may outlive the window's close for a moment; they no longer know the panel.
    for (auto it = Panels().begin(); it != Panels().end();)
        it = it->second == &panel ? Panels().erase(it) : std::next(it);
    Kit::Release(window);
    if (result != kNSRunStoppedResponse)
        return 0;
    path = panel.Result;
    return 1;
}

namespace
{
FDesktopChooser& DesktopChooser()
{
    static FDesktopChooser s_Chooser;
    return s_Chooser;
}
} // namespace

void SetDesktopChooser(FDesktopChooser chooser)
{
    DesktopChooser() = std::move(chooser);
}

const FDesktopChooser& GetDesktopChooser()
{
    return DesktopChooser();
}

std::string ShownFolder(CNSWindow* window)
{
    SPanel* panel = window ? PanelOf(window->GetContentView()) : nullptr;
    return panel ? panel->Folder : std::string();
}

std::vector<std::string> ShownEntries(CNSWindow* window)
{
    std::vector<std::string> texts;
    SPanel* panel = window ? PanelOf(window->GetContentView()) : nullptr;
    if (panel)
        for (const SEntry& entry : panel->Entries)
            texts.push_back(EntryText(entry));
    return texts;
}

bool EntryPoint(CNSWindow* window, size_t index, double* x, double* y)
{
    SPanel* panel = window ? PanelOf(window->GetContentView()) : nullptr;
    if (!panel || index >= panel->Entries.size())
        return false;
    const NSPoint base =
        panel->List->ConvertToBase(NSMakePoint(40, (static_cast<double>(index) + 0.5) * kRow));
    *x = std::floor(base.x);
    *y = window->GetContentSize().height - 1 - std::floor(base.y);
    return true;
}

} // namespace FilePanel
} // namespace Kit
} // namespace Platform
