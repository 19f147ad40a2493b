#include "Platform/Kit/KitDialog.h"

#include "Platform/Kit/KitDrawing.h"
#include "Platform/Kit/NSApplication.h"
#include "Platform/Kit/NSButton.h"
#include "Platform/Kit/NSGraphicsContext.h"
#include "Platform/Kit/NSNotificationCenter.h"
#include "Platform/Kit/NSScreen.h"
#include "Platform/Kit/NSScrollView.h"
#include "Platform/Kit/NSString.h"
#include "Platform/Kit/NSTextField.h"
#include "Platform/Kit/NSWindow.h"
#include "Platform/Quartz/QuartzContext.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace Platform
{
namespace Kit
{
namespace Dialog
{
namespace
{

void OK(id, SEL, id)
{
    NSApp()->StopModal();
}

void Cancel(id, SEL, id)
{
    NSApp()->AbortModal();
}

// The buttons' target: OK stops the dialog's session, Cancel and closing abort it.
id Target()
{
    static id s_Target =
        NewModalTarget("KitDialogTarget", "dialogOK:", &OK, "dialogCancel:", "dialogClosed:");
    return s_Target;
}

// --- wrapped text ---------------------------------------------------------------------------

// The length in bytes of the UTF-8 character that starts at text[i] (1 for a stray byte).
size_t CharacterLength(const std::string& text, size_t i)
{
    const unsigned char c = static_cast<unsigned char>(text[i]);
    size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    n = std::min(n, text.size() - i);
    for (size_t k = 1; k < n; ++k)
    {
        if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
            return 1;
    }
    return n;
}

// Adds one paragraph (no line breaks in it) broken at spaces to fit the width; a word wider
// than the width is broken between characters.
void WrapParagraph(const std::string& paragraph, double width, Platform::Quartz::FontRef font,
                   std::vector<std::string>& lines)
{
    std::string line;
    size_t i = 0;
    while (i < paragraph.size())
    {
        size_t end = paragraph.find(' ', i);
        if (end == std::string::npos)
            end = paragraph.size();
        const std::string word = paragraph.substr(i, end - i);
        const std::string joined = line.empty() ? word : line + " " + word;
        if (Drawing::TextWidth(joined, font) <= width)
            line = joined;
        else
        {
            if (!line.empty())
                lines.push_back(line);
            line.clear();
            // The word alone, cut where it no longer fits.
            size_t k = 0;
            while (k < word.size())
            {
                const size_t n = CharacterLength(word, k);
                if (!line.empty() && Drawing::TextWidth(line + word.substr(k, n), font) > width)
                {
                    lines.push_back(line);
                    line.clear();
                }
                line += word.substr(k, n);
                k += n;
            }
        }
        i = end + 1;
    }
    lines.push_back(line);
}

} // namespace

std::vector<std::string> WrapText(const std::string& text, double width)
{
    std::vector<std::string> lines;
    Platform::Quartz::FontRef font = Drawing::SystemFont();
    size_t start = 0;
    while (start <= text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string paragraph = text.substr(start, end - start);
        if (!paragraph.empty() && paragraph.back() == '\r')
            paragraph.pop_back();
        for (char& c : paragraph)
        {
            if (c == '\t' || c == '\r')
                c = ' ';
        }
        WrapParagraph(paragraph, width, font, lines);
        start = end + 1;
    }
    // A final line break adds no empty line.
    if (lines.size() > 1 && lines.back().empty() && !text.empty() && text.back() == '\n')
        lines.pop_back();
    return lines;
}

double LineHeight()
{
    Platform::Quartz::FontRef font = Drawing::SystemFont();
    return std::ceil(Drawing::FontAscent(font) + Drawing::FontDescent(font) + 3);
}

namespace
{

// A view that shows lines of text from its top, one below the other.
std::map<id, std::vector<std::string>>& ViewLines()
{
    static std::map<id, std::vector<std::string>> s_Lines;
    return s_Lines;
}

void DrawLines(id self, SEL, NSRect rect)
{
    CNSView* view = static_cast<CNSView*>(AsKitObject(self));
    CNSGraphicsContext* context = CNSGraphicsContext::CurrentContext();
    if (!view || !context)
        return;
    Platform::Quartz::ContextRef port = context->GetGraphicsPort();
    Platform::Quartz::FontRef font = Drawing::SystemFont();
    const double height = view->GetBounds().size.height;
    const double line = LineHeight();
    const double descent = Drawing::FontDescent(font);
    const std::vector<std::string>& lines = ViewLines()[self];
    for (size_t i = 0; i < lines.size(); ++i)
    {
        const double bottom = height - (static_cast<double>(i) + 1) * line;
        // Only the lines in the rectangle being drawn.
        if (bottom > rect.origin.y + rect.size.height || bottom + line < rect.origin.y)
            continue;
        Drawing::DrawText(port, lines[i], font, Drawing::kTextBlack, 0, bottom + descent + 1.5,
                          false);
    }
}

void LinesDealloc(id self, SEL selector)
{
    ViewLines().erase(self);
    SendSuperVoid(CNSView::GetNSViewClass(), self, selector);
}

Class LinesViewClass()
{
    static Class s_Class = []
    {
        Class cls = DefineBuiltInClass("KitDialogTextView", CNSView::GetNSViewClass(), nullptr);
        AddMethod(cls, RegisterSelector("drawRect:"), &DrawLines);
        AddMethod(cls, RegisterSelector("dealloc"), &LinesDealloc);
        return cls;
    }();
    return s_Class;
}

} // namespace

id NewModalTarget(const char* className, const char* okSelector, ImpVoidObject ok,
                  const char* cancelSelector, const char* closedSelector)
{
    Class cls = DefineBuiltInClass(className, CNSObject::GetNSObjectClass(), nullptr);
    AddMethod(cls, RegisterSelector(okSelector), ok);
    AddMethod(cls, RegisterSelector(cancelSelector), &Cancel);
    AddMethod(cls, RegisterSelector(closedSelector), &Cancel);
    CNSObject* target = CNSObject::Alloc(cls);
    target->MarkKitOwned();
    return static_cast<id>(target);
}

CNSWindow* NewModalPanel(const std::string& title, double width, double height)
{
    CNSWindow* window =
        CNSWindow::New(CNSWindow::GetNSPanelClass(), NSMakeRect(0, 0, width, height),
                       kNSTitledWindowMask | kNSClosableWindowMask);
    if (!window)
        return nullptr;
    window->SetReleasedWhenClosed(false);
    if (CNSString* text = CNSString::NewWithUTF8String(title.c_str()))
    {
        window->SetTitle(text);
        Kit::Release(text);
    }
    return window;
}

CNSTextField* AddText(CNSView* content, const std::string& text, NSRect frame, bool editable,
                      Class fieldClass)
{
    CNSTextField* field = static_cast<CNSTextField*>(
        CNSView::New(fieldClass ? fieldClass : CNSTextField::GetNSTextFieldClass(), frame));
    field->SetStringValueText(text);
    field->SetEditable(editable);
    field->SetBordered(editable);
    field->SetDrawsBackground(editable);
    content->AddSubview(field);
    Kit::Release(field);
    return field;
}

CNSButton* AddButton(CNSView* content, const std::string& title, NSRect frame, id target,
                     const char* action)
{
    CNSButton* button = static_cast<CNSButton*>(CNSView::New(CNSButton::GetNSButtonClass(), frame));
    button->SetTitleText(title);
    button->SetTarget(target);
    button->SetAction(RegisterSelector(action));
    content->AddSubview(button);
    Kit::Release(button);
    return button;
}

namespace
{

// The window a panel serves: the key window, else the frontmost shown window below pop-up menu
// level (the panel itself aside); null when there is none.
CNSWindow* OwnerOf(CNSWindow* window)
{
    CNSWindow* owner = CNSWindow::GetKeyWindow();
    const int menuLevel =
        Platform::Quartz::WindowLevelForKey(Platform::Quartz::kPopUpMenuWindowLevelKey);
    auto serves = [&](CNSWindow* w)
    { return w && w != window && w->IsVisible() && w->GetLevel() < menuLevel; };
    if (serves(owner))
        return owner;
    for (CNSWindow* w : CNSWindow::GetOrderedWindows())
        if (serves(w))
            return w;
    return nullptr;
}

} // namespace

SRoom RoomForPanel()
{
    CNSWindow* owner = OwnerOf(nullptr);
    SRoom room;
    room.Screen = CNSScreen::VisibleFrameOfScreenHolding(
        owner ? owner->GetOuterFrame() : CNSScreen::MainScreen()->GetFrame());
    const CNSScreen::SDecoration decoration = CNSScreen::GetWindowDecoration();
    room.Content.width = std::floor(room.Screen.size.width - decoration.Left - decoration.Right);
    room.Content.height =
        std::floor(std::min(room.Screen.size.height - kTitleBarHeight,
                            room.Screen.size.height - decoration.Top - decoration.Bottom));
    return room;
}

void CenterOnOwner(CNSWindow* window)
{
    // On the owner's screen, clear of the desktop's panels, whole where it fits.
    window->CenterOn(OwnerOf(window));
}

long RunModalPanel(CNSWindow* window, id target, const char* closedSelector, CNSResponder* first,
                   const char* call, const std::string& title)
{
    CNSNotificationCenter::DefaultCenter()->AddObserver(target, RegisterSelector(closedSelector),
                                                        NSWindowWillCloseNotification, window);
    // Not shown at all while the process ends.
    if (NSApp()->IsEndingModalSessions())
    {
        CNSNotificationCenter::DefaultCenter()->RemoveObserver(
            target, NSWindowWillCloseNotification, window);
        return kNSRunAbortedResponse;
    }
    window->MakeKeyAndOrderFront(nullptr);
    if (first)
        window->MakeFirstResponder(first);
    const long result = NSApp()->RunModalSession(window, call, title);
    CNSNotificationCenter::DefaultCenter()->RemoveObserver(target, NSWindowWillCloseNotification,
                                                           window);
    return result;
}

long Run(SDialog& dialog)
{
    // The panel is as wide as the screen it goes on lets it be, up to 480 pixels, and grows
    // with its text up to two thirds of that screen's height; it is then laid out for the size
    // its window really got (the screen, the desktop's panels and the window manager's frame
    // may leave less): the buttons along its bottom, the text above them, scrolling when it
    // does not fit.
    const SRoom room = RoomForPanel();
    const NSRect screen = room.Screen;
    const double roomWidth = room.Content.width;
    const double roomHeight = room.Content.height;
    auto wrapAll = [&dialog](double w)
    {
        std::vector<std::string> all = WrapText(dialog.Message, w);
        if (!dialog.Informative.empty())
        {
            all.push_back(std::string());
            for (std::string& l : WrapText(dialog.Informative, w))
                all.push_back(std::move(l));
        }
        return all;
    };
    const double line = LineHeight();
    const double below = 52 + (dialog.HasPathField ? 30 : 0);
    const double wanted = std::max(1.0, std::min(480.0, roomWidth));
    const double maxHeight = std::min(std::max(160.0, std::floor(screen.size.height * 2 / 3)),
                                      std::max(1.0, roomHeight));
    const double wantedText =
        static_cast<double>(wrapAll(std::max(1.0, wanted - 40)).size()) * line;
    const double wantedHeight = std::min(maxHeight, std::max(92.0, 16 + wantedText + 8 + below));
    CNSWindow* window = NewModalPanel(dialog.Title, wanted, wantedHeight);
    if (!window)
        return 0;
    CenterOnOwner(window);

    // The layout, for the content size the window has.
    CNSView* content = window->GetContentView();
    const NSSize size = window->GetContentSize();
    const double width = size.width;
    const double textWidth = std::max(1.0, width - 40);
    const double shownText = std::max(0.0, size.height - 16 - 8 - below);
    std::vector<std::string> lines = wrapAll(textWidth);
    double textHeight = static_cast<double>(lines.size()) * line;
    const bool scrolls = textHeight > shownText;
    const double documentWidth =
        scrolls ? std::max(1.0, textWidth - kScrollerWidth - 4) : textWidth;
    if (scrolls)
    {
        // Narrower lines beside the scroller.
        lines = wrapAll(documentWidth);
        textHeight = static_cast<double>(lines.size()) * line;
    }
    const NSRect textArea = NSMakeRect(20, below + 8, textWidth, shownText);
    CNSView* text = CNSView::New(LinesViewClass(), NSMakeRect(0, 0, documentWidth, textHeight));
    ViewLines()[text] = std::move(lines);
    if (!scrolls)
    {
        text->SetFrameOrigin(
            NSMakePoint(textArea.origin.x, textArea.origin.y + shownText - textHeight));
        content->AddSubview(text);
    }
    else
    {
        CNSScrollView* scroll = static_cast<CNSScrollView*>(
            CNSView::New(CNSScrollView::GetNSScrollViewClass(), textArea));
        scroll->SetHasVerticalScroller(true);
        scroll->SetVerticalLineScroll(line);
        scroll->SetDocumentView(text);
        // The text is read from its first line (the clip view is not flipped: its origin
        // shows the document's bottom).
        CNSClipView* clip = scroll->GetContentView();
        clip->ScrollToPoint(NSMakePoint(0, textHeight - clip->GetFrame().size.height));
        content->AddSubview(scroll);
        Kit::Release(scroll);
    }
    Kit::Release(text);
    CNSTextField* path = nullptr;
    if (dialog.HasPathField)
        path = AddText(content, dialog.Path, NSMakeRect(20, 52 + 3, textWidth, 24), true);
    // The buttons at the bottom right, narrower where two of 80 pixels do not fit.
    const double buttonWidth = std::max(1.0, std::min(80.0, std::floor((width - 50) / 2)));
    const double buttonY =
        size.height >= below ? 12 : std::max(0.0, std::floor((size.height - 28) / 2));
    CNSButton* ok = AddButton(content, dialog.OKTitle,
                              NSMakeRect(width - 20 - buttonWidth, buttonY, buttonWidth, 28),
                              Target(), "dialogOK:");
    // Escape answers as Cancel, or as the only button.
    CNSButton* escape = ok;
    if (dialog.HasCancel)
        escape = AddButton(content, "Cancel",
                           NSMakeRect(width - 30 - 2 * buttonWidth, buttonY, buttonWidth, 28),
                           Target(), "dialogCancel:");
    escape->SetKeyEquivalentText("\x1b");
    window->SetDefaultButtonCell(ok->GetCell());
    const long result =
        RunModalPanel(window, Target(), "dialogClosed:", path, dialog.Call, dialog.Title);
    if (path)
        dialog.Path = path->GetStringValueText();
    window->Close();
    Kit::Release(window);
    return result == kNSRunStoppedResponse ? 1 : 0;
}

} // namespace Dialog
} // namespace Kit
} // namespace Platform
