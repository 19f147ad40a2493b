#pragma once
// CGUISysFineEditPanel: what the native fine-edit panels have in common: a small pop-up panel
// holding one text field (and whatever the concrete panel lays beside it in a row), titled by
// the edited object (a title no frame shows), open for one gesture of that object.
//
// Contract:
// - Open(parent, point) first ends the keys and buttons held on other controls, without acting
//   (the panel takes the keys; its gesture is a step of its own), then hides the panel, creates its
//   native window (a borderless pop-up at the menus' level, standing on its own whatever the
//   parent: no frame or title bar, and a window manager puts it exactly where asked; it is never
//   shown before it is a pop-up), puts its top-left corner at the screen point, shifted onto the
//   screen where the panel would cross its edge (the Kit's pop-up rule,
//   Platform::Kit::CNSScreen::PlacePopup), brings it to the front (it becomes key) and shows
//   it.
// - Creating the native window begins the gesture (BeginGesture), enables the default button,
//   titles the panel (GetPanelTitle) and lays out a horizontal row (2 pixels between cells,
//   sized to its content) whose cells BuildRow creates; the field then takes the keyboard
//   focus. The gesture ends (EndGesture) once when the native window goes away, however it
//   goes.
// - The panel closes on Return in the field, on the field losing the keyboard focus and when
//   another window becomes key. The last closes through the window's thread invoker, after
//   the key-window change has been handled, and only when the panel is not key again by then;
//   the close is dropped when the native window goes first.
// - A concrete panel's destructor calls ClosePanel first, while its field is alive: the native
//   window goes (the gesture ends then) and the field's listeners are removed.
//
// Ownership: the field is a member of the concrete panel and is only borrowed here.
//
// Threads: UI thread only.

#include "Zephal/Core/Command.h"
#include "Zephal/DataModel/GUIWidgets/FineEditDialog.h"
#include "Zephal/GUI/OSX/OSXWindow.h"
#include "Zephal/GUI/WidgetEventsTarget.h"
#include "Zephal/GUI/WidgetLayoutCell.h"
#include "Zephal/GUI/Widgets/TextEditBoxBase.h"

#include <memory>

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

class CGUISysFineEditPanel : public GUI::CWindow,
                             public GUI::CWidgetEventsTarget,
                             public virtual IFineEditDialog
{
public:
    CGUISysFineEditPanel(const CGUISysFineEditPanel&) = delete;
    CGUISysFineEditPanel& operator=(const CGUISysFineEditPanel&) = delete;
    ~CGUISysFineEditPanel() override;

    void Open(GUI::NativeWindowHandle parent, const Core::C2DPoint& screenPoint) override;

    bool CreateNativeWindow(GUI::NativeWindowHandle parent) override;
    GUI::IWidgetEventsTarget& GetEventsHandler() override { return *this; }
    void DestroySystemObject() override;

    bool OnCreate(const GUI::IWindowCreateEvent& event) override;
    void OnDestroy(const GUI::IEvent& event) override;

protected:
    // field: the concrete panel's text field (not yet constructed when this runs).
    explicit CGUISysFineEditPanel(GUI::Widgets::CTextEditBoxBase& field);

    virtual void BeginGesture() = 0;
    virtual void EndGesture() = 0;
    virtual const char* GetPanelTitle() = 0;
    // Creates the field and its neighbours in content and adds their cells to the row.
    virtual void BuildRow(GUI::IWidget& content) = 0;

    // A vertical cell around widget, laid out to the widget's size.
    static GUI::CWidgetLayoutCell* MakeCell(GUI::IWidget& widget);
    // Adds cell to the row, centred both ways at its natural size.
    void AddCentredCell(GUI::CWidgetLayoutCell* cell);
    // The row exists while the native window does.
    bool HasRow() const { return m_Row != nullptr; }
    void ClosePanel();

private:
    void OnFocusLost();
    void CloseUnlessKey();
    void OnClose();
    void RemoveListeners();

    GUI::Widgets::CTextEditBoxBase& m_Field;
    Core::TCommand<CGUISysFineEditPanel> m_FocusLostCommand;
    Core::TCommand<CGUISysFineEditPanel> m_CloseCommand;
    // The row laid out in the content widget while the native window exists.
    std::unique_ptr<GUI::CWidgetLayoutCell> m_Row;
    bool m_Editing;
    bool m_Closing;
};

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
