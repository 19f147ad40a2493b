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

void CenterOnOwner(CNSWindow* window)
{
    CNSWindow* owner = CNSWindow::GetKeyWindow();
    const int menuLevel =
        Platform::Quartz::WindowLevelForKey(Platform::Quartz::kPopUpMenuWindowLevelKey);
    auto serves = [&](CNSWindow* w)
    { return w && w != window && w->IsVisible() && w->GetLevel() < menuLevel; };
    if (!serves(owner))
    {
        owner = nullptr;
        for (CNSWindow* w : CNSWindow::GetOrderedWindows())
            if (serves(w))
            {
                owner = w;
                break;
            }
    }
    if (!owner)
    {
        window->Center();
        return;
    }
    const NSRect over = owner->GetFrame();
    // On the owner's screen, clear of the desktop's panels.
    const NSRect screen = CNSScreen::VisibleFrameOfScreenHolding(over);
    NSRect frame = window->GetFrame();
    frame.origin.x = over.origin.x + std::floor((over.size.width - frame.size.width) / 2);
    frame.origin.y = over.origin.y + std::floor((over.size.height - frame.size.height) / 2);
    // Whole on that screen where it fits.
    frame.origin.x =
        std::max(screen.origin.x,
                 std::min(frame.origin.x, screen.origin.x + screen.size.width - frame.size.width));
    frame.origin.y =
        std::max(screen.origin.y, std::min(frame.origin.y, screen.origin.y + screen.size.height -
                                                               frame.size.height));
    window->SetFrame(frame, true);
    // Where the owner is only about to go (a window manager places it once it is shown), the
    // panel goes along.
    window->SetCentredOn(owner);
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
    // The text wraps at the window's width and the window grows with it, up to two thirds of
    // the screen; beyond that the text scrolls and the buttons stay where they are.
    const double width = 480;
    const double textWidth = width - 40;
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
    const double screenHeight = CNSScreen::MainScreen()->GetFrame().size.height;
    const double maxHeight = std::max(160.0, std::floor(screenHeight * 2 / 3));
    std::vector<std::string> lines = wrapAll(textWidth);
    double textHeight = static_cast<double>(lines.size()) * line;
    const double height = std::min(maxHeight, std::max(92.0, 16 + textHeight + 8 + below));
    const double shownText = height - 16 - 8 - below;
    const bool scrolls = textHeight > shownText;
    if (scrolls)
    {
        // Narrower lines beside the scroller.
        lines = wrapAll(textWidth - kScrollerWidth - 4);
        textHeight = static_cast<double>(lines.size()) * line;
    }
    CNSWindow* window = NewModalPanel(dialog.Title, width, height);
    if (!window)
        return 0;
    CenterOnOwner(window);
    CNSView* content = window->GetContentView();
    const NSRect textArea = NSMakeRect(20, below + 8, width - 40, shownText);
    const double documentWidth = scrolls ? textWidth - kScrollerWidth - 4 : textWidth;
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
        path = AddText(content, dialog.Path, NSMakeRect(20, 52 + 3, width - 40, 24), true);
    CNSButton* ok = AddButton(content, dialog.OKTitle, NSMakeRect(width - 100, 12, 80, 28),
                              Target(), "dialogOK:");
    // Escape answers as Cancel, or as the only button.
    CNSButton* escape = ok;
    if (dialog.HasCancel)
        escape = AddButton(content, "Cancel", NSMakeRect(width - 190, 12, 80, 28), Target(),
                           "dialogCancel:");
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
