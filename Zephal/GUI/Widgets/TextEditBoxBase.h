#pragma once
// CTextEditBoxBase (75 x 23, focusable, I-beam cursor, bordered): the native one-line text
// field, a run-time subclass of NSTextField bound to a text value of the data model. It shows
// the value's text, writes the user's typing back (at every change, or only at the end of an
// edit with change-on-type off), wraps each edit in one capture of the value, and follows
// changes of the value made elsewhere.
//
// - Refresh (Invalidate, also on every change of the value): the field's text is replaced by
//   the value's only when the two differ (null against non-null, or bytes); a nested refresh
//   while one runs does nothing. A change caused by the user's own typing so does not set the
//   field again.
// - textDidBeginEditing: begins a capture; textDidChange: writes the text when change-on-type
//   is on; textDidEndEditing: writes the text and ends the capture only when a capture was
//   begun since the last end (so tabbing or clicking through a box without typing neither
//   rewrites the value from its shown text nor ends a gesture it never began). Each first runs
//   the text field's own handling.
// - While textDidChange writes, refreshes do nothing: a value that answers the write with a
//   text of its own (a number reformatted) does not replace what the user is typing; the
//   field shows the value's text again when the edit ends.
// - CancelEdit: the edit in progress writes nothing more: the capture begun for it ends, the
//   field shows the value's text again, and the end of that edit (focus loss, the window
//   closing) writes nothing. For a window that is about to close on a cancel key.
// - Releasing Return in the field notifies the Return event once, after the field's own
//   handling; other keys do not.
// - Command alone (no other modifier) with x, c, v or a sends cut:, copy:, paste: or
//   selectAll: to the first responder while the box has the focus; other key equivalents go
//   to the text field's own handling.
// - GetWidthToShow: the frame width the text field needs to show a text whole (its insets and
//   the caret's column included), for owners that size the box to the values it shows.
// - Colour setters make no platform call for an equal colour. The edit background colour is
//   stored only. Colours, font and border given before creation are applied at creation.
// - Unbinding clears the view's "m_GUISysTextEditBoxBaseMember": a view that outlives its box
//   behaves as a plain text field. A box deleted during an edit (a skin reload while it has
//   the focus) first ends that edit as losing the focus would: the text is written and the
//   capture ended.
//
// Ownership: the value is not owned and must outlive the box; the box owns its font clone and
// its value listener (removed in the destructor).
//
// Threads: the UI thread only; the value's changed event must fire on it.
#include "Zephal/Core/CharString.h"
#include "Zephal/Core/Command.h"
#include "Zephal/Core/EventProvider.h"
#include "Zephal/DataModel/Objects/CaptureObject.h"
#include "Zephal/GUI/OSX/OSXWidget.h"
#include "Zephal/Graphics/Color.h"
#include "Zephal/Graphics/Font.h"

namespace Zephal
{
namespace GUI
{
namespace Widgets
{

class CTextEditBoxBase : public CWidget
{
public:
    typedef DataModel::TICaptureValue<const char*> TextValue;

    explicit CTextEditBoxBase(TextValue* value);
    ~CTextEditBoxBase() override;

    bool CreateSystemObject(IWidget& parent) override;
    void Invalidate() override;
    void CreateClass(::Platform::Kit::Class cls) override;
    void OnNativeEvent(Private::COSXNativeNSEvent& event) override;

    void SetChangeOnType(bool changeOnType) { m_ChangeOnType = changeOnType; }
    bool GetChangeOnType() const { return m_ChangeOnType; }
    TextValue* GetTextValue() const { return m_Value; }
    void SetTextColor(const Graphics::CColor& color);
    void SetBackgroundColor(const Graphics::CColor& color);
    void SetEditBackgroundColor(const Graphics::CColor& color);
    const Graphics::CColor& GetTextColor() const { return m_TextColor; }
    const Graphics::CColor& GetBackgroundColor() const { return m_BackgroundColor; }
    const Graphics::CColor& GetEditBackgroundColor() const { return m_EditBackgroundColor; }
    void SetBordered(bool bordered);
    bool IsBordered() const { return m_Bordered; }
    void SetFont(const Graphics::IFont& font);
    void SelectAll();
    void CancelEdit();
    // The width that shows text whole in the field's font with the caret after it; 0 before
    // the view exists.
    int GetWidthToShow(const char* text) const;
    Core::IEventProvider& GetReturnEvent() { return m_ReturnEvent; }

    // The box bound to a view (null when none).
    static CTextEditBoxBase* FromView(::Platform::Kit::id view);

protected:
    void UnbindView(::Platform::Kit::id view) override;

private:
    friend struct STextEditBoxMethods;
    void OnBeginEditing();
    void OnTextChanged();
    void OnEndEditing();
    void ApplyFont();

    TextValue* m_Value;
    bool m_Updating;
    bool m_ChangeOnType;
    Core::TCommand<CTextEditBoxBase> m_ValueListener;
    Graphics::CColor m_TextColor;
    Graphics::CColor m_BackgroundColor;
    Graphics::CColor m_EditBackgroundColor;
    Graphics::IFont* m_Font;
    bool m_Bordered;
    Core::CEventProvider m_ReturnEvent;
    // A capture was begun and not yet ended.
    bool m_Capturing;
};

} // namespace Widgets
} // namespace GUI
} // namespace Zephal
