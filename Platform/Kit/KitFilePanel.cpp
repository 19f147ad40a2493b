#include "Platform/Kit/KitFilePanel.h"

#include "Platform/Kit/KitDialog.h"
#include "Platform/Kit/KitDrawing.h"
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
};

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

void Show(SPanel& panel, const std::string& folder)
{
    // The folder as it is (links resolved once, so a circle of links does not grow the path).
    char resolved[PATH_MAX];
    panel.Folder = realpath(folder.c_str(), resolved) ? std::string(resolved) : folder;
    panel.Readable = ReadFolder(panel.Folder, panel.Request.Types, panel.Entries);
    panel.Selected = -1;
    panel.Path->SetStringValueText(panel.Readable ? panel.Folder
                                                  : panel.Folder + " (cannot be read)");
    const NSSize clip = panel.Scroll->GetContentView()->GetFrame().size;
    const double height = std::max(clip.height, static_cast<double>(panel.Entries.size()) * kRow);
    panel.List->SetFrameSize(NSMakeSize(clip.width, height));
    // The first entry in view (the clip view's origin shows the document's bottom).
    panel.Scroll->GetContentView()->ScrollToPoint(NSMakePoint(0, height - clip.height));
    panel.List->SetNeedsDisplay(true);
}

void Accept(SPanel& panel, const std::string& path)
{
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

void Select(SPanel& panel, long index)
{
    if (index < -1 || index >= static_cast<long>(panel.Entries.size()))
        return;
    panel.Selected = index;
    if (index >= 0)
    {
        const SEntry& entry = panel.Entries[static_cast<size_t>(index)];
        if (!entry.Folder && !entry.Parent && !entry.BrokenLink)
            panel.Name->SetStringValueText(entry.Name);
    }
    panel.List->SetNeedsDisplay(true);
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

Class ListClass()
{
    static Class s_Class = []
    {
        Class cls = DefineBuiltInClass("KitFileListView", CNSView::GetNSViewClass(), nullptr);
        AddMethod(cls, RegisterSelector("isFlipped"), &Yes);
        AddMethod(cls, RegisterSelector("isOpaque"), &Yes);
        AddMethod(cls, RegisterSelector("drawRect:"), &DrawList);
        AddMethod(cls, RegisterSelector("mouseDown:"), &ListMouseDown);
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
    if (chars == "\x1b")
        NSApp()->AbortModal();
    else if (chars == "\xef\x9c\x80" && panel->Selected > 0) // up
        Select(*panel, panel->Selected - 1);
    else if (chars == "\xef\x9c\x81") // down
        Select(*panel, std::min(panel->Selected + 1, static_cast<long>(panel->Entries.size()) - 1));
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
    if (name.empty())
    {
        // Return on a selected folder opens it.
        if (panel->Selected >= 0 && panel->Entries[static_cast<size_t>(panel->Selected)].Folder)
            Activate(*panel, panel->Selected);
        else if (panel->Selected >= 0 && panel->Entries[static_cast<size_t>(panel->Selected)].Parent)
            Activate(*panel, panel->Selected);
        return;
    }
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
            const std::string extension = dot == std::string::npos ? "" : Lower(name.substr(dot + 1));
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
    CNSWindow* window = Dialog::NewModalPanel(request.Title, kWidth, kHeight);
    if (!window)
        return 0;
    SPanel panel;
    panel.Request = request;
    panel.Window = window;
    CNSView* content = CNSView::New(ContentClass(), NSMakeRect(0, 0, kWidth, kHeight));
    window->SetContentView(content);
    Kit::Release(content);
    Panels()[content] = &panel;
    panel.Path =
        Dialog::AddText(content, "", NSMakeRect(20, kHeight - 32, kWidth - 40, 20), false);
    panel.Scroll = static_cast<CNSScrollView*>(CNSView::New(
        CNSScrollView::GetNSScrollViewClass(), NSMakeRect(20, 92, kWidth - 40, kHeight - 40 - 92)));
    panel.Scroll->SetHasVerticalScroller(true);
    panel.Scroll->SetAutohidesScrollers(true);
    panel.Scroll->SetVerticalLineScroll(kRow);
    panel.List = CNSView::New(ListClass(), NSMakeRect(0, 0, kWidth - 40, kRow));
    Panels()[panel.List] = &panel;
    panel.Scroll->SetDocumentView(panel.List);
    Kit::Release(panel.List);
    content->AddSubview(panel.Scroll);
    Kit::Release(panel.Scroll);
    Dialog::AddText(content, request.Save ? "Save as:" : "Name:", NSMakeRect(20, 58, 70, 20),
                    false);
    panel.Name = Dialog::AddText(content, request.Save ? request.Name : std::string(),
                                 NSMakeRect(92, 56, kWidth - 112, 24), true);
    CNSButton* ok =
        Dialog::AddButton(content, request.Save ? "Save" : "Open",
                          NSMakeRect(kWidth - 100, 12, 80, 28), Target(), "filePanelOK:");
    Dialog::AddButton(content, "Cancel", NSMakeRect(kWidth - 190, 12, 80, 28), Target(),
                      "filePanelCancel:");
    window->SetDefaultButtonCell(ok->GetCell());
    Show(panel, request.Folder.empty() ? "/" : request.Folder);
    // An open panel starts on the proposed file when it is listed.
    if (!request.Save && !request.Name.empty())
    {
        for (size_t i = 0; i < panel.Entries.size(); ++i)
            if (!panel.Entries[i].Folder && panel.Entries[i].Name == request.Name)
                Select(panel, static_cast<long>(i));
    }
    window->Center();
    // The name field takes the keys with its text selected: typing replaces the proposal.
    const long result = Dialog::RunModalPanel(window, Target(), "filePanelClosed:", panel.Name,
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
