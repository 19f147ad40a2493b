#pragma once
// Text fields ("NSTextField", a control): one line of editable text with a field editor, and
// the pasteboard (KitScripts.h) that cut:, copy: and paste: use.
//
// Contract:
// - Editing. A field that is editable and enabled accepts the first responder; becoming first
//   responder starts an edit with the whole text selected, and the field stays first responder
//   for the whole edit (its field editor is a helper of the field, not a responder of its own).
//   stringValue answers the editor's text during an edit; setStringValue: during an edit
//   replaces the editor's text (caret at the end) without any notification.
// - Notifications, each sent to the field through the runtime ("v@:@", a notification whose
//   object is the field): textDidBeginEditing: at the first change of an edit, textDidChange: at
//   every change, textDidEndEditing: when the edit ends, changed or not: at Return or Enter, Tab
//   or Back-Tab, resignFirstResponder, the field leaving its window (removed, hidden, its
//   window's content replaced) and its window closing. The base textDidEndEditing: (a method of
//   the class) commits the editor's text as the field's string value; a subclass that does not
//   reach it through its super-send keeps the old value, as on the platform.
// - After Return the field stays first responder and a new edit starts with the whole text
//   selected; after Tab the window's next key view becomes first responder.
// - Keys (the base keyDown:, a method): characters are inserted in place of the selection;
//   0x7F deletes backwards, 0xF728 forwards; the left and right arrows move the caret (with
//   Shift they extend the selection), up and Home go to the start, down and End to the end.
//   Escape, Command and Control keys are not handled by the field: they go up the responder
//   chain. keyUp: is taken during an edit and passed up otherwise.
// - Mouse: the base mouseDown: puts the caret at the click (a drag selects); a click in a field
//   that is not first responder makes it first responder first (the window's dispatch).
// - cut:, copy:, paste:, selectAll: (methods, "v@:@", so a nil-targeted sendAction:to:from:
//   finds the field being edited): copy: puts the selection (the whole text outside an edit) on
//   the pasteboard; cut: copies and deletes it, paste: replaces the selection with the
//   pasteboard string (both are changes, with their notifications, and need an editable field
//   being edited); selectAll: selects the whole text (starting an edit when the field can).
//   A paste takes at most kMaxPasteCharacters characters, the first ones (cut between two
//   characters): the rest is not pasted and stays on the pasteboard. The bound holds a whole
//   path and keeps a one-line field drawable and quick to edit whatever was copied.
//   A paste is one line: each line break (LF, CR, a CR LF counted as one, vertical tab, form
//   feed, NEL, U+2028, U+2029) and each tab becomes one space, as desktop entries show such
//   text; nothing else is dropped or joined, so two pasted numbers stay two numbers for the
//   field's owner to refuse. The pasteboard keeps the text as it was copied.
//   selectText: makes the field first responder and selects the whole text.
// - GetEditingShortcutAction names the editing shortcut a key-down event is, for the owners
//   that answer the desktop's editing keys themselves (there is no Edit menu to send them):
//   the Command key alone (the device-dependent low 16 bits aside) with x, c, v or a is cut:,
//   copy:, paste: or selectAll:; any other event (nil included) is null. The base field does
//   not use it: its Command keys go up the responder chain.
// - Drawing (the base drawRect:): the background colour (textBackgroundColor by default) when
//   the field draws its background, a one-pixel frame when bordered, the text in the field's
//   font and text colour from 2 px inside; during an edit the selection is tinted and the caret
//   drawn. The cell's setScrollable: is kept; the field never wraps its one line. Scrolling
//   (during an edit): text that fits, with the caret's column after it, is shown whole from its
//   start; longer text scrolls sideways just enough to keep the caret's column inside the
//   field, and never past the text's end. Outside an edit the text is shown from its start.
//   GetScrollOffset answers the sideways scroll of the last drawing (0 outside an edit);
//   GetWidthToShow the frame width that shows a text whole in the field's font with the caret
//   after it (whole pixels).
//
// Threads: the UI thread's.
#include "Platform/Kit/NSControl.h"

#include <string>

namespace Platform
{
namespace Kit
{

class CNSColor;

class CNSTextField : public CNSControl
{
public:
    // The most characters (code points) that one paste: inserts.
    static constexpr size_t kMaxPasteCharacters = 4096;

    static Class GetNSTextFieldClass();
    static CNSObject* Create(Class cls);

    std::string GetStringValueText() const override;
    // NSColor objects (retained); nil is refused with a fault.
    void SetTextColor(id color);
    void SetBackgroundColor(id color);
    void SetBordered(bool bordered);
    bool IsBordered() const { return m_Bordered; }
    void SetEditable(bool editable);
    bool IsEditable() const { return m_Editable; }
    void SetDrawsBackground(bool draws);
    void SelectText(id sender);
    static SEL GetEditingShortcutAction(const CNSEvent* event);

    bool IsEditing() const { return m_Editing; }
    double GetScrollOffset() const { return m_ScrollX; }
    double GetWidthToShow(const std::string& text) const;
    // The selection of the edit in progress, as byte offsets into the UTF-8 text.
    size_t GetSelectionStart() const;
    size_t GetSelectionEnd() const;

    void EndEditingForWindow() override;

protected:
    explicit CNSTextField(Class cls);
    ~CNSTextField() override;
    void StringValueChanged() override;

private:
    // Starts an edit (the whole text selected), ends one (textDidEndEditing:, base commits).
    void BeginEdit();
    void EndEdit();
    // A change made by the user: notifications.
    void NoteChange();
    void Notify(SEL selector, const char* name);
    bool IsFirstResponder() const;
    void ReplaceSelection(const std::string& text);
    void SetCaret(size_t caret, bool extend);
    std::string SelectedText() const;
    void HandleKey(CNSEvent* event);
    void Draw();
    // The sideways scroll of the edit for a text area of that width.
    void UpdateScroll(double innerWidth, Platform::Quartz::FontRef font);

    static CNSTextField* AsField(id object);
    static BOOL AcceptsFirstResponderMethod(id self, SEL selector);
    static BOOL BecomeFirstResponderMethod(id self, SEL selector);
    static BOOL ResignFirstResponderMethod(id self, SEL selector);
    static void KeyDownMethod(id self, SEL selector, id event);
    static void KeyUpMethod(id self, SEL selector, id event);
    static void MouseDownMethod(id self, SEL selector, id event);
    static void DrawRectMethod(id self, SEL selector, NSRect rect);
    static void TextDidEndEditingMethod(id self, SEL selector, id notification);
    static void NothingMethod(id self, SEL selector, id notification);
    static void CutMethod(id self, SEL selector, id sender);
    static void CopyMethod(id self, SEL selector, id sender);
    static void PasteMethod(id self, SEL selector, id sender);
    static void SelectAllMethod(id self, SEL selector, id sender);
    static void DragHandler(CNSView* view, CNSEvent* event);

    CNSColor* m_TextColor;
    CNSColor* m_BackgroundColor;
    bool m_Bordered;
    bool m_Editable;
    bool m_DrawsBackground;
    // The field editor: the text being edited, the selection's anchor and caret (bytes).
    bool m_Editing;
    bool m_Changed;
    std::string m_EditorText;
    size_t m_Anchor;
    size_t m_Caret;
    double m_ScrollX;
};

} // namespace Kit
} // namespace Platform
