#pragma once
// CGUISysParamFineEditDialog: a small utility panel where the user types the exact value of
// one parameter: a text field with the value as a plain number (six decimals for real
// parameters, none for boolean, integer and two-position ones), selected so that typing
// replaces it, and the parameter's unit to its right. The panel is titled with the
// parameter's name.
//
// Contract:
// - Open(parent, point) hides the panel, creates its native window (a utility panel without
//   zoom or miniaturize button) owned by the parent window, puts its top-left corner at the
//   screen point, brings it to the front (it becomes key) and shows it.
// - The whole panel is one edit gesture of the control: begun when the native window is
//   created, ended once when it goes away, however it goes.
// - The panel closes on Return in the field, on the field losing the keyboard focus, on
//   Escape and when another window becomes key. The last closes through the window's thread
//   invoker, after the key-window change has been handled, and only when the panel is not key
//   again by then; the close is dropped when the native window goes first.
// - Escape closes without writing: what was typed is discarded, the parameter keeps its
//   value, and the gesture still ends. Return and focus loss write the typed text (the edit
//   box reads the leading number and clamps it; text without a number changes nothing).
// - Content: the field (23 pixels high) and the unit label in a row 2 pixels apart, each
//   centred vertically; the window takes the row's size. The field is as wide as the widest of
//   the value it opens with and the range's ends need to be shown whole in its number format
//   (75 pixels at least, 480 at most), so the number shows from its first digit and the caret
//   after it stays in view.
// - In the field, Command with a, x, c or v selects all, cuts, copies or pastes (Control on a
//   Linux keyboard, which the X11 presenter passes on as Command).
// - When the control is connected to another parameter, the field and the label follow it
//   (the field with the number format of the new parameter's type; it keeps its width, and a
//   longer number scrolls with the caret).
// - The dialog never deletes itself; deleting it closes the native window first, while every
//   part is alive (the gesture ends then), and drops a close still pending.
// - InstallFactory makes this panel the one the parameter widgets open (the seam of
//   FineEditDialog.h); the editor calls it once the native layer exists.
//
// Ownership: the control is borrowed and must outlive the dialog; its opener owns the dialog.
//
// Threads: UI thread only.

#include "Zephal/Core/Command.h"
#include "Zephal/DataModel/Controls/ParamControl.h"
#include "Zephal/DataModel/GUIWidgets/GUIParamTextWidget.h"
#include "Zephal/DataModel/GUIWidgets/GUISysFineEditPanel.h"
#include "Zephal/DataModel/GUIWidgets/GUISysParamTextEditBox.h"
#include "Zephal/GUI/LightWidgetAdapter.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

class CGUISysParamFineEditDialog : public CGUISysFineEditPanel
{
public:
    explicit CGUISysParamFineEditDialog(Controls::IParamControl& control);
    ~CGUISysParamFineEditDialog() override;

    static void InstallFactory();

    void OnNativeKeyEvent(GUI::Private::COSXNativeNSEvent& event) override;
    bool OnCreate(const GUI::IWindowCreateEvent& event) override;

    CGUISysParamTextEditBox& GetEditBox() { return m_EditBox; }
    CGUIParamTextWidget& GetUnitLabel() { return m_UnitLabel; }
    GUI::CLightWidgetAdapter& GetLabelHost() { return m_LabelHost; }
    // Escape closed the panel last.
    bool WasEscapeClosed() const { return m_EscapeClosed; }

protected:
    void BeginGesture() override;
    void EndGesture() override;
    const char* GetPanelTitle() override;
    void BuildRow(GUI::IWidget& content) override;

private:
    void OnRebind();
    void ApplyNumberFormat();
    // Sizes the field to the widest of its value and the range's ends (see above).
    void FitFieldWidth();

    CGUISysParamTextEditBox m_EditBox;
    CGUIParamTextWidget m_UnitLabel;
    GUI::CLightWidgetAdapter m_LabelHost;
    Core::TCommand<CGUISysParamFineEditDialog> m_RebindCommand;
    Controls::IParamControl* m_Control; // not owned
    bool m_EscapeClosed;
};

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
