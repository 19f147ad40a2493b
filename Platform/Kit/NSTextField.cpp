/*
 * Edits one line of text inside the field itself. Becoming first responder copies the committed
 * string into an editor text; keys, cut and paste change that copy through ReplaceSelection and
 * then report it with NoteChange. Ending the edit sends textDidEndEditing: to the field, whose own
 * method writes the copy back, and only then clears the editing state. The selection lies between
 * an anchor and a caret, both byte offsets into the editor's UTF-8 text that have to stay on
 * character boundaries. Drawing and mouse handling share the inset and the sideways scroll, so a
 * click lands on the character shown there.
 */
#include "Platform/Kit/NSTextField.h"

#include "Platform/Kit/Diagnostics.h"
#include "Platform/Kit/KitDrawing.h"
#include "Platform/Kit/KitInternal.h"
#include "Platform/Kit/KitScripts.h"
#include "Platform/Kit/NSColor.h"
#include "Platform/Kit/NSEvent.h"
#include "Platform/Kit/NSGraphicsContext.h"
#include "Platform/Kit/NSNotificationCenter.h"
#include "Platform/Kit/NSWindow.h"

#include <algorithm>
#include <cmath>

namespace Platform
{
namespace Kit
{
namespace
{

namespace Q = Platform::Quartz;

struct STextSelectors
{
    SEL TextDidBeginEditing = RegisterSelector("textDidBeginEditing:");
    SEL TextDidChange = RegisterSelector("textDidChange:");
    SEL TextDidEndEditing = RegisterSelector("textDidEndEditing:");
    SEL Cut = RegisterSelector("cut:");
    SEL Copy = RegisterSelector("copy:");
    SEL Paste = RegisterSelector("paste:");
    SEL SelectAll = RegisterSelector("selectAll:");
    SEL DrawRect = RegisterSelector("drawRect:");
};

// A function static, so the selectors are registered on first use and not during static
// initialisation.
const STextSelectors& TextFieldSel()
{
    static const STextSelectors s;
    return s;
}

void NoteTextField(const char* selector)
{
    NoteOperation(CNSTextField::GetNSTextFieldClass(), RegisterSelector(selector), true);
}

// The first code point of UTF-8 text (0 for none or a malformed start).
uint32_t FirstCodePoint(const std::string& text)
{
    if (text.empty())
        return 0;
    const unsigned char c0 = static_cast<unsigned char>(text[0]);
    if (c0 < 0x80)
        return c0;
    // The lead byte tells how many bytes follow. A byte from 0x80 to 0xBF cannot start a character
    // and gives -1.
    int extra = c0 >= 0xF0 ? 3 : c0 >= 0xE0 ? 2 : c0 >= 0xC0 ? 1 : -1;
    if (extra < 0 || text.size() < static_cast<size_t>(extra) + 1)
        return 0;
    // The shift leaves just the payload bits of the lead byte: five, four or three for one, two or
    // three further bytes. E2 82 AC gives 2, then 0x82, then 0x20AC.
    uint32_t cp = c0 & (0x3F >> extra);
    for (int i = 1; i <= extra; ++i)
        cp = (cp << 6) | (static_cast<unsigned char>(text[static_cast<size_t>(i)]) & 0x3F);
    return cp;
}

// Steps back one byte and then over continuation bytes (10xxxxxx) to the start of a character. In
// 61 C3 A9, offset 3 goes to 1 and offset 1 goes to 0.
size_t PreviousBoundary(const std::string& text, size_t at)
{
    if (at == 0)
        return 0;
    size_t i = std::min(at, text.size()) - 1;
    while (i > 0 && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
        --i;
    return i;
}

// The forward counterpart: in 61 C3 A9, offset 1 goes to 3, past both bytes of the second
// character. At or beyond the end it answers the text's size.
size_t NextBoundary(const std::string& text, size_t at)
{
    if (at >= text.size())
        return text.size();
    size_t i = at + 1;
    while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
        ++i;
    return i;
}

// Whether the character at text's start (its bytes up to end) breaks a line or is a tab:
// LF, CR, vertical tab, form feed, NEL, the line and the paragraph separator.
bool IsLineBreakOrTab(const std::string& text, size_t at, size_t end)
{
    // The whole character is compared, not one byte, because some of the separators are two or
    // three bytes long in UTF-8.
    const std::string character = text.substr(at, end - at);
    return character == "\n" || character == "\r" || character == "\t" || character == "\v" ||
           character == "\f" || character == "\xc2\x85" || character == "\xe2\x80\xa8" ||
           character == "\xe2\x80\xa9";
}

// What a paste of text puts into a one-line field: its first characters up to the bound, each
// line break (a CR LF is one) and each tab one space.
std::string OneLineOfPaste(const std::string& text, size_t maxCharacters)
{
    std::string out;
    size_t at = 0;
    // The bound counts characters, not bytes, and a CR LF pair uses up one. With a bound of 2,
    // "a\r\nb" gives "a" and one space.
    for (size_t characters = 0; at < text.size() && characters < maxCharacters; ++characters)
    {
        const bool crlf = text.compare(at, 2, "\r\n") == 0;
        const size_t end = crlf ? at + 2 : NextBoundary(text, at);
        if (crlf || IsLineBreakOrTab(text, at, end))
            out += ' ';
        else
            out.append(text, at, end - at);
        at = end;
    }
    return out;
}

// A pattern has no single set of components to read, so it is drawn in the fallback colour, as is
// a colour that was not set.
Drawing::SColor ColorOf(CNSColor* color, Drawing::SColor fallback)
{
    if (!color || color->IsPattern())
        return fallback;
    return Drawing::SColor{color->RedComponent(), color->GreenComponent(), color->BlueComponent(),
                           color->AlphaComponent()};
}

// Room left and right of the text. Drawing, the mouse positions and GetWidthToShow all count on
// the same value.
constexpr double kInset = 2;

} // namespace

Class CNSTextField::GetNSTextFieldClass()
{
    static const Class cls = []
    {
        Class c = DefineBuiltInClass("NSTextField", CNSControl::GetNSControlClass(),
                                     &CNSTextField::Create);
        const CNSResponder::SSelectors& r = CNSResponder::Selectors();
        const STextSelectors& s = TextFieldSel();
        AddMethod(c, r.AcceptsFirstResponder, &CNSTextField::AcceptsFirstResponderMethod);
        AddMethod(c, r.BecomeFirstResponder, &CNSTextField::BecomeFirstResponderMethod);
        AddMethod(c, r.ResignFirstResponder, &CNSTextField::ResignFirstResponderMethod);
        AddMethod(c, r.KeyDown, &CNSTextField::KeyDownMethod);
        AddMethod(c, r.KeyUp, &CNSTextField::KeyUpMethod);
        AddMethod(c, r.MouseDown, &CNSTextField::MouseDownMethod);
        AddMethod(c, s.DrawRect, &CNSTextField::DrawRectMethod);
        // These two do nothing, but they give the notifications sent by Notify a method to land
        // on, which a subclass may override.
        AddMethod(c, s.TextDidBeginEditing, &CNSTextField::NothingMethod);
        AddMethod(c, s.TextDidChange, &CNSTextField::NothingMethod);
        AddMethod(c, s.TextDidEndEditing, &CNSTextField::TextDidEndEditingMethod);
        AddMethod(c, s.Cut, &CNSTextField::CutMethod);
        AddMethod(c, s.Copy, &CNSTextField::CopyMethod);
        AddMethod(c, s.Paste, &CNSTextField::PasteMethod);
        AddMethod(c, s.SelectAll, &CNSTextField::SelectAllMethod);
        return c;
    }();
    return cls;
}

CNSObject* CNSTextField::Create(Class cls)
{
    return new CNSTextField(cls);
}

// Null colours stand for the defaults that Draw picks: white behind and black for the text.
CNSTextField::CNSTextField(Class cls)
    : CNSControl(cls), m_TextColor(nullptr), m_BackgroundColor(nullptr), m_Bordered(false),
      m_Editable(true), m_DrawsBackground(true), m_Editing(false), m_Changed(false), m_Anchor(0),
      m_Caret(0), m_ScrollX(0)
{
}

CNSTextField::~CNSTextField()
{
    Kit::Release(m_TextColor);
    Kit::Release(m_BackgroundColor);
}

// Guards the runtime entry points: null for a null object or one of another class, otherwise the
// field.
CNSTextField* CNSTextField::AsField(id object)
{
    if (!object || !Kit::IsKindOfClass(object, GetNSTextFieldClass()))
        return nullptr;
    return static_cast<CNSTextField*>(AsKitObject(object));
}

// --- Values and looks --------------------------------------------------------------------------

void CNSTextField::StringValueChanged()
{
    if (!m_Editing)
        return;
    // Set from outside during an edit: the editor shows the new text, no notification.
    m_EditorText = m_StringValue;
    // The caret goes to the end with nothing selected, since the old offsets may not fit the new
    // text. m_Changed is left alone, so the first edit by the user still counts as the beginning.
    m_Anchor = m_Caret = m_EditorText.size();
}

// During an edit this answers the text as typed so far, before it is committed.
std::string CNSTextField::GetStringValueText() const
{
    return m_Editing ? m_EditorText : m_StringValue;
}

void CNSTextField::SetTextColor(id color)
{
    NoteTextField("setTextColor:");
    if (!color || !Kit::IsKindOfClass(color, CNSColor::GetNSColorClass()))
    {
        RecordFault("Kit: setTextColor: not a colour");
        return;
    }
    // Retained before the old one is released, so setting the colour already in use cannot destroy
    // it.
    Kit::Retain(color);
    Kit::Release(m_TextColor);
    m_TextColor = static_cast<CNSColor*>(AsKitObject(color));
    SetNeedsDisplay(true);
}

void CNSTextField::SetBackgroundColor(id color)
{
    NoteTextField("setBackgroundColor:");
    if (!color || !Kit::IsKindOfClass(color, CNSColor::GetNSColorClass()))
    {
        RecordFault("Kit: setBackgroundColor: not a colour");
        return;
    }
    Kit::Retain(color);
    Kit::Release(m_BackgroundColor);
    m_BackgroundColor = static_cast<CNSColor*>(AsKitObject(color));
    SetNeedsDisplay(true);
}

void CNSTextField::SetBordered(bool bordered)
{
    NoteTextField("setBordered:");
    m_Bordered = bordered;
    SetNeedsDisplay(true);
}

void CNSTextField::SetEditable(bool editable)
{
    NoteTextField("setEditable:");
    m_Editable = editable;
    // Going read-only in the middle of an edit ends it the normal way, which commits what was
    // typed.
    if (!editable && m_Editing)
        EndEdit();
}

void CNSTextField::SetDrawsBackground(bool draws)
{
    NoteTextField("setDrawsBackground:");
    m_DrawsBackground = draws;
    SetNeedsDisplay(true);
}

// The anchor stays put while the caret moves, so either may come first: anchor 5 and caret 2
// select bytes 2 to 5. Without an edit both ends are 0.
size_t CNSTextField::GetSelectionStart() const
{
    return m_Editing ? std::min(m_Anchor, m_Caret) : 0;
}

size_t CNSTextField::GetSelectionEnd() const
{
    return m_Editing ? std::max(m_Anchor, m_Caret) : 0;
}

// --- The edit ----------------------------------------------------------------------------------

bool CNSTextField::IsFirstResponder() const
{
    CNSWindow* window = GetWindow();
    return window && window->GetFirstResponder() == this;
}

// Starts with the whole text selected, so the first typed character replaces it. No notification
// goes out yet; NoteChange sends the beginning at the first real change.
void CNSTextField::BeginEdit()
{
    m_Editing = true;
    m_Changed = false;
    m_EditorText = m_StringValue;
    m_Anchor = 0;
    m_Caret = m_EditorText.size();
    m_ScrollX = 0;
    SetNeedsDisplay(true);
}

void CNSTextField::EndEdit()
{
    if (!m_Editing)
        return;
    // A handler of the notification may release the field, and its members are still written
    // below.
    Kit::Retain(this);
    // The editor keeps its text while the field hears of the end: the base commits it.
    Notify(TextFieldSel().TextDidEndEditing, "NSTextDidEndEditingNotification");
    // Must stay after the notification: TextDidEndEditingMethod commits only while m_Editing is
    // true. A subclass that overrides textDidEndEditing: has to call the inherited method, or
    // store the text itself, for the value to be kept.
    m_Editing = false;
    m_Changed = false;
    m_EditorText.clear();
    m_Anchor = m_Caret = 0;
    m_ScrollX = 0;
    SetNeedsDisplay(true);
    Kit::Release(this);
}

// Ends the edit without changing the first responder, so the field can afterwards be first
// responder with no edit running.
void CNSTextField::EndEditingForWindow()
{
    EndEdit();
}

// Sent to the field through the runtime, not called directly, so that a subclass's override runs.
// The notification names the field as its object and is released once the send returns.
void CNSTextField::Notify(SEL selector, const char* name)
{
    CNSNotification* notification = CNSNotification::New(name, this);
    SendVoidObject(this, selector, notification);
    Kit::Release(notification);
}

// Call this after the text has changed. The first change of an edit sends the beginning and then
// the change; later ones send only the change.
void CNSTextField::NoteChange()
{
    SetNeedsDisplay(true);
    Kit::Retain(this);
    if (!m_Changed)
    {
        // Set before the send, so that a change made by the handler does not announce the
        // beginning again.
        m_Changed = true;
        Notify(TextFieldSel().TextDidBeginEditing, "NSTextDidBeginEditingNotification");
    }
    // The handler above may have ended the edit, in which case there is no change left to report.
    if (m_Editing)
        Notify(TextFieldSel().TextDidChange, "NSTextDidChangeNotification");
    Kit::Release(this);
}

// With nothing selected this inserts at the caret. Replacing bytes 1 to 4 of "hello" by "i" gives
// "hio" with the caret at 2. It neither notifies nor redraws; callers follow it with NoteChange.
void CNSTextField::ReplaceSelection(const std::string& text)
{
    const size_t start = GetSelectionStart();
    const size_t end = GetSelectionEnd();
    m_EditorText.replace(start, end - start, text);
    m_Anchor = m_Caret = start + text.size();
}

// Extending leaves the anchor where it is, so the selection grows or shrinks from there; otherwise
// both ends meet at the caret. The offset is held to the text's size, but it is up to the caller
// to pass a character boundary.
void CNSTextField::SetCaret(size_t caret, bool extend)
{
    m_Caret = std::min(caret, m_EditorText.size());
    if (!extend)
        m_Anchor = m_Caret;
    SetNeedsDisplay(true);
}

// Without an edit the whole value counts as selected, which lets a copy take the full text of a
// field that is not being edited.
std::string CNSTextField::SelectedText() const
{
    if (!m_Editing)
        return m_StringValue;
    return m_EditorText.substr(GetSelectionStart(), GetSelectionEnd() - GetSelectionStart());
}

void CNSTextField::SelectText(id)
{
    NoteTextField("selectText:");
    if (m_Editing)
    {
        m_Anchor = 0;
        m_Caret = m_EditorText.size();
        SetNeedsDisplay(true);
        return;
    }
    // Becoming first responder starts an edit with everything selected, so both paths end alike. A
    // field without a window does nothing.
    if (CNSWindow* window = GetWindow())
        window->MakeFirstResponder(this);
}

// --- Responder methods -------------------------------------------------------------------------

BOOL CNSTextField::AcceptsFirstResponderMethod(id self, SEL)
{
    CNSTextField* field = AsField(self);
    return field && field->m_Editable && field->IsEnabled() ? YES : NO;
}

BOOL CNSTextField::BecomeFirstResponderMethod(id self, SEL)
{
    CNSTextField* field = AsField(self);
    if (!field)
        return NO;
    // A field that is read-only or disabled still accepts the role, but gets no edit.
    if (field->m_Editable && field->IsEnabled())
        field->BeginEdit();
    return YES;
}

BOOL CNSTextField::ResignFirstResponderMethod(id self, SEL)
{
    // Losing the role commits the text. The answer is yes in either case, so the field does not
    // hold on to the focus.
    if (CNSTextField* field = AsField(self))
        field->EndEdit();
    return YES;
}

void CNSTextField::KeyDownMethod(id self, SEL selector, id event)
{
    CNSTextField* field = AsField(self);
    CNSObject* object = AsKitObject(event);
    if (!field || !object || !object->IsKindOfClass(CNSEvent::GetNSEventClass()))
        return;
    // A field that is first responder without an edit (its window was closed and shown again)
    // starts one at the first key.
    if (!field->m_Editing && field->m_Editable && field->IsEnabled() && field->IsFirstResponder())
        field->BeginEdit();
    CNSEvent* keyEvent = static_cast<CNSEvent*>(object);
    const SEventData& data = keyEvent->GetData();
    const uint32_t key = FirstCodePoint(data.Characters);
    // Goes up the responder chain when there is no edit, when Command or Control is held, for
    // Escape, and when the event has no readable character. Anything else belongs to the editor.
    const bool passUp = !field->m_Editing ||
                        (data.ModifierFlags & (kNSCommandKeyMask | kNSControlKeyMask)) ||
                        key == 0x1B || key == 0;
    if (passUp)
    {
        SendSuperVoidObject(CNSControl::GetNSControlClass(), self, selector, event);
        return;
    }
    // Handling a key sends notifications, and a handler may release the field before HandleKey
    // returns.
    Kit::Retain(field);
    field->HandleKey(keyEvent);
    Kit::Release(field);
}

void CNSTextField::HandleKey(CNSEvent* event)
{
    const SEventData& data = event->GetData();
    const uint32_t key = FirstCodePoint(data.Characters);
    const bool shift = (data.ModifierFlags & kNSShiftKeyMask) != 0;
    switch (key)
    {
    case '\r':
    case 0x03:
        // Return ends the edit; the field stays first responder, its text selected anew.
        EndEdit();
        // Checked again because a handler of the end notification may have moved the focus or made
        // the field read-only or disabled.
        if (IsFirstResponder() && m_Editable && IsEnabled())
            BeginEdit();
        return;
    case '\t':
    case 0x19:
        // Ended before the focus moves. When the field then resigns, EndEdit finds no edit and
        // returns, so the end is notified once.
        EndEdit();
        if (CNSWindow* window = GetWindow())
            window->SelectNextKeyView(this);
        return;
    case 0x7F:
        if (!m_Editable)
            return;
        // With nothing selected, moving the anchor back selects the character before the caret: in
        // 61 C3 A9 with the caret at 3 it goes to 1, and both bytes are removed together.
        if (GetSelectionStart() == GetSelectionEnd())
            m_Anchor = PreviousBoundary(m_EditorText, m_Caret);
        // Still empty means the caret is at the start, so there is nothing to delete and nothing
        // to notify.
        if (GetSelectionStart() == GetSelectionEnd())
            return;
        ReplaceSelection("");
        NoteChange();
        return;
    case kNSDeleteFunctionKey:
        if (!m_Editable)
            return;
        // The same with the character after the caret; at the end of the text the selection stays
        // empty and the key has no effect.
        if (GetSelectionStart() == GetSelectionEnd())
            m_Anchor = NextBoundary(m_EditorText, m_Caret);
        if (GetSelectionStart() == GetSelectionEnd())
            return;
        ReplaceSelection("");
        NoteChange();
        return;
    case kNSLeftArrowFunctionKey:
        // A plain arrow first collapses a selection to the side it points to, without a further
        // step: with bytes 1 to 4 selected, left goes to 1 and right to 4. With Shift the caret
        // moves on and the anchor stays.
        if (!shift && GetSelectionStart() != GetSelectionEnd())
            SetCaret(GetSelectionStart(), false);
        else
            SetCaret(PreviousBoundary(m_EditorText, m_Caret), shift);
        return;
    case kNSRightArrowFunctionKey:
        if (!shift && GetSelectionStart() != GetSelectionEnd())
            SetCaret(GetSelectionEnd(), false);
        else
            SetCaret(NextBoundary(m_EditorText, m_Caret), shift);
        return;
    // With a single line there is no line above, so up goes to the start, and below, down goes to
    // the end.
    case kNSUpArrowFunctionKey:
    case kNSHomeFunctionKey:
        SetCaret(0, shift);
        return;
    case kNSDownArrowFunctionKey:
    case kNSEndFunctionKey:
        SetCaret(m_EditorText.size(), shift);
        return;
    default:
        break;
    }
    // Other function keys and control characters are swallowed; text is typed.
    if (key < 0x20 || (key >= kNSFirstFunctionKey && key <= kNSLastFunctionKey) || !m_Editable)
        return;
    // The event's whole text is inserted, not only the first code point, which served just to
    // classify the key.
    ReplaceSelection(data.Characters);
    NoteChange();
}

void CNSTextField::KeyUpMethod(id self, SEL selector, id event)
{
    CNSTextField* field = AsField(self);
    if (!field)
        return;
    // While editing, the release is swallowed like the key press it belongs to; otherwise it goes
    // on to the superclass.
    if (!field->m_Editing)
        SendSuperVoidObject(CNSControl::GetNSControlClass(), self, selector, event);
}

void CNSTextField::MouseDownMethod(id self, SEL, id event)
{
    CNSTextField* field = AsField(self);
    CNSObject* object = AsKitObject(event);
    if (!field || !object || !object->IsKindOfClass(CNSEvent::GetNSEventClass()) ||
        !field->m_Editing)
        return;
    const NSPoint point = field->LocationOf(static_cast<CNSEvent*>(object));
    // Turns the view position into a distance along the text: x 12 with an inset of 2 and a scroll
    // of 30 is 40 from the start of the text.
    const size_t at = Drawing::CaretIndexAt(field->m_EditorText, field->GetFont(),
                                            point.x - kInset + field->m_ScrollX);
    const bool extend =
        (static_cast<CNSEvent*>(object)->GetData().ModifierFlags & kNSShiftKeyMask) != 0;
    // A double click selects everything and ignores the position.
    if (static_cast<CNSEvent*>(object)->GetData().ClickCount >= 2)
    {
        field->m_Anchor = 0;
        field->m_Caret = field->m_EditorText.size();
        field->SetNeedsDisplay(true);
    }
    else
        field->SetCaret(at, extend);
    // Hands the rest of the gesture to DragHandler, which extends the selection from the anchor
    // set here.
    if (CNSWindow* window = field->GetWindow())
        window->TrackGesture(field, &CNSTextField::DragHandler);
}

void CNSTextField::DragHandler(CNSView* view, CNSEvent* event)
{
    CNSTextField* field = AsField(view);
    // The edit can end while the button is still down; the offsets would then have no editor text
    // to refer to.
    if (!field || !field->m_Editing || !event)
        return;
    const NSPoint point = field->LocationOf(event);
    field->SetCaret(Drawing::CaretIndexAt(field->m_EditorText, field->GetFont(),
                                          point.x - kInset + field->m_ScrollX),
                    true);
}

// The commit step of EndEdit. The value is written directly, so StringValueChanged does not run
// and the caret is not moved.
void CNSTextField::TextDidEndEditingMethod(id self, SEL, id)
{
    CNSTextField* field = AsField(self);
    if (field && field->m_Editing)
        field->m_StringValue = field->m_EditorText;
}

void CNSTextField::NothingMethod(id, SEL, id) {}

void CNSTextField::CopyMethod(id self, SEL, id)
{
    CNSTextField* field = AsField(self);
    if (!field)
        return;
    const std::string text = field->SelectedText();
    // With nothing selected the pasteboard keeps what it had.
    if (!text.empty())
        Scripts::SetPasteboardString(text);
}

void CNSTextField::CutMethod(id self, SEL, id)
{
    CNSTextField* field = AsField(self);
    // Unlike copying, cutting needs a running edit, since it changes the editor text.
    if (!field || !field->m_Editing || !field->m_Editable)
        return;
    const std::string text = field->SelectedText();
    if (text.empty())
        return;
    Scripts::SetPasteboardString(text);
    field->ReplaceSelection("");
    field->NoteChange();
}

void CNSTextField::PasteMethod(id self, SEL, id)
{
    CNSTextField* field = AsField(self);
    if (!field || !field->m_Editing || !field->m_Editable)
        return;
    // The pasteboard holds UTF-8: characters are counted by their lead bytes.
    const std::string& text = Scripts::GetPasteboardString();
    if (text.empty())
        return;
    // The paste is built as a string of its own before any handler runs, so a handler that changes
    // the pasteboard does not affect it. An empty pasteboard returns above and leaves the
    // selection in place.
    field->ReplaceSelection(OneLineOfPaste(text, kMaxPasteCharacters));
    field->NoteChange();
}

SEL CNSTextField::GetEditingShortcutAction(const CNSEvent* event)
{
    // The low 16 bits are masked off, and what remains must be Command alone; with Shift or Option
    // also held there is no match. Only the selector is answered, and sending it is left to the
    // caller.
    if (!event || event->GetData().Type != kNSKeyDown ||
        (event->GetData().ModifierFlags & ~static_cast<unsigned long>(0xFFFF)) != kNSCommandKeyMask)
        return nullptr;
    const std::string& key = event->GetCharactersIgnoringModifiersText();
    return key == "x"   ? TextFieldSel().Cut
           : key == "c" ? TextFieldSel().Copy
           : key == "v" ? TextFieldSel().Paste
           : key == "a" ? TextFieldSel().SelectAll
                        : nullptr;
}

void CNSTextField::SelectAllMethod(id self, SEL, id sender)
{
    // Goes through SelectText, so it also starts an edit when none is running.
    if (CNSTextField* field = AsField(self))
        field->SelectText(sender);
}

// --- Drawing -----------------------------------------------------------------------------------

double CNSTextField::GetWidthToShow(const std::string& text) const
{
    // The text, the insets on both sides and the caret's column after the last character.
    return std::ceil(Drawing::TextWidth(text, GetFont()) + 2 * kInset + 1);
}

void CNSTextField::UpdateScroll(double innerWidth, Q::FontRef font)
{
    // The caret's column stays inside the field: the text scrolls sideways, never wraps. Text
    // that fits (the caret after it included) is shown whole from its start; longer text
    // scrolls no further than its end.
    const double room = std::max(0.0, innerWidth - 1);
    const double textWidth = Drawing::TextWidth(m_EditorText, font);
    if (textWidth <= room)
    {
        m_ScrollX = 0;
        return;
    }
    // Pulls the scroll back when the text has become shorter: with room for 100 and a scroll of
    // 150, text cut from 250 to 180 brings it to 80, leaving no gap at the right.
    m_ScrollX = std::min(std::max(m_ScrollX, 0.0), textWidth - room);
    const double caretX = Drawing::TextWidth(m_EditorText.substr(0, m_Caret), font);
    // Scrolls just far enough to bring the caret back in. With room for 100 and no scroll, a caret
    // at 250 gives 150; moving it to 30 afterwards gives 30.
    if (caretX - m_ScrollX > room)
        m_ScrollX = caretX - room;
    if (caretX < m_ScrollX)
        m_ScrollX = caretX;
}

void CNSTextField::DrawRectMethod(id self, SEL, NSRect)
{
    if (CNSTextField* field = AsField(self))
        field->Draw();
}

// Paints from back to front: background, frame, selection, text, caret. The last three are clipped
// to the inner area, so scrolled text does not run over the frame.
void CNSTextField::Draw()
{
    CNSGraphicsContext* context = CNSGraphicsContext::CurrentContext();
    if (!context)
        return;
    Q::ContextRef port = context->GetGraphicsPort();
    const NSRect bounds = GetBounds();
    const bool flipped = IsFlipped();
    if (m_DrawsBackground)
        Drawing::FillRect(port, bounds, ColorOf(m_BackgroundColor, Drawing::kWhite));
    if (m_Bordered)
        Drawing::FrameRect(port, bounds, Drawing::kFrameGrey);
    const NSRect inner = NSMakeRect(bounds.origin.x + kInset, bounds.origin.y + 1,
                                    std::max(0.0, bounds.size.width - 2 * kInset),
                                    std::max(0.0, bounds.size.height - 2));
    Q::FontRef font = GetFont();
    const std::string text = GetStringValueText();
    // Has to come before x0 is computed, which uses the new scroll. Outside an edit the scroll is
    // 0, as EndEdit resets it.
    if (m_Editing)
        UpdateScroll(inner.size.width, font);
    const double x0 = inner.origin.x - m_ScrollX;
    Q::ContextSaveGState(port);
    Q::ContextClipToRect(
        port, Q::RectMake(inner.origin.x, inner.origin.y, inner.size.width, inner.size.height));
    const double ascent = Drawing::FontAscent(font);
    const double descent = Drawing::FontDescent(font);
    const double baseline = Drawing::CenteredBaseline(bounds, font, flipped);
    // The smaller y of the line box in either orientation. When flipped that is the upper edge, so
    // the ascent is subtracted; adding ascent and descent then spans the line in both cases.
    const double lineBottom = flipped ? baseline - ascent : baseline - descent;
    if (m_Editing && GetSelectionStart() != GetSelectionEnd())
    {
        const double s = Drawing::TextWidth(m_EditorText.substr(0, GetSelectionStart()), font);
        const double e = Drawing::TextWidth(m_EditorText.substr(0, GetSelectionEnd()), font);
        Drawing::FillRect(port, NSMakeRect(x0 + s, lineBottom, e - s, ascent + descent),
                          Drawing::kSelection);
    }
    // The disabled colour takes precedence over one that was set.
    const Drawing::SColor color =
        IsEnabled() ? ColorOf(m_TextColor, Drawing::kTextBlack) : Drawing::kDisabledText;
    Drawing::DrawText(port, text, font, color, x0, baseline, flipped);
    if (m_Editing && GetSelectionStart() == GetSelectionEnd())
    {
        // Half a pixel centres the line on its column: a position of 37.8 becomes 37.5, so a line
        // one unit wide fills 37 to 38 and stays sharp.
        const double c =
            std::floor(x0 + Drawing::TextWidth(m_EditorText.substr(0, m_Caret), font)) + 0.5;
        Drawing::StrokeLine(port, c, lineBottom, c, lineBottom + ascent + descent, color);
    }
    Q::ContextRestoreGState(port);
}

} // namespace Kit
} // namespace Platform
