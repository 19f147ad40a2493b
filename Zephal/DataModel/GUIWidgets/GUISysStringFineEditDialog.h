#pragma once
// CGUISysStringFineEditDialog: a small utility panel where the user edits one string object as
// text: a text field (75 x 23) showing the string, selected so that typing replaces it. The
// panel is titled with the string's name.
//
// Contract:
// - Open(parent, point) hides the panel, creates its native window (a utility panel without
//   zoom or miniaturize button) owned by the parent window, puts its top-left corner at the
//   screen point, brings it to the front (it becomes key) and shows it.
// - The whole panel is one gesture of the string (BeginCapture when the native window is
//   created, EndCapture once when it goes away).
// - Every keystroke writes the string at once, so Return and Escape only close the panel and
//   nothing is reverted. It also closes when the field loses the keyboard focus and when
//   another window becomes key (through the window's thread invoker, after the key-window
//   change has been handled, and only when the panel is not key again by then; dropped when
//   the native window goes first).
// - The dialog never deletes itself; deleting it closes the native window first, while every
//   part is alive, and drops a close still pending.
//
// Ownership: the string is borrowed and must outlive the dialog; its opener owns the dialog.
//
// Threads: UI thread only.

#include "Zephal/DataModel/GUIWidgets/GUISysFineEditPanel.h"
#include "Zephal/DataModel/GUIWidgets/GUISysStringEditBox.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

class CGUISysStringFineEditDialog : public CGUISysFineEditPanel
{
public:
    explicit CGUISysStringFineEditDialog(Controls::IStringObject& string);
    ~CGUISysStringFineEditDialog() override;

    CGUISysStringEditBox& GetEditBox() { return m_EditBox; }

protected:
    void BeginGesture() override;
    void EndGesture() override;
    const char* GetPanelTitle() override;
    void BuildRow(GUI::IWidget& content) override;

private:
    CGUISysStringEditBox m_EditBox;
    Controls::IStringObject* m_String; // not owned
};

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
