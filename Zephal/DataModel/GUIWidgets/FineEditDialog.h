#pragma once
// The fine-edit seam: a small panel where the user types the exact value of what a widget
// edits. Widgets never know the panel's class; they ask a factory for one and keep the last one
// they opened in a CFineEditOpener.
//
// Contract:
// - IFineEditDialog::Open(parent, point): creates the panel's native window for the parent
//   system window (the widget's; null: none) and shows it with its top-left corner at the
//   screen point, moved onto the screen where it would cross an edge (the native panels are
//   pop-ups of their own, CGUISysFineEditPanel). The dialog owns its window; deleting the
//   dialog closes it.
// - SetParamFineEditDialogFactory installs the maker of parameter panels (the editor does so
//   once the native layer exists); an empty factory uninstalls it. CreateParamFineEditDialog
//   answers the factory's dialog over the control, or null when no factory is installed or
//   the factory answers null.
// - CFineEditOpener::Open(widget, point, create): reads the widget's parent system window,
//   deletes the dialog it opened last, asks create for a new one and opens it at the point.
//   When create answers null nothing opens (and the old dialog is gone all the same, so two
//   panels of one widget never coexist).
//
// Ownership: the opener owns the dialog it opened last and deletes it on the next Open and in
// its destructor. The factory's dialogs belong to whoever asked for them.
//
// Threads: UI thread only; the factory is a process-wide setting made before any widget opens
// a panel.

#include "Zephal/Core/2DRectangle.h"
#include "Zephal/GUI/Object.h"

#include <functional>

namespace Zephal
{
namespace GUI
{
class CLightWidget;
} // namespace GUI

namespace DataModel
{
namespace Controls
{
class IParamControl;
} // namespace Controls

namespace GUIWidgets
{

class IFineEditDialog
{
public:
    virtual ~IFineEditDialog() {}
    virtual void Open(GUI::NativeWindowHandle parent, const Core::C2DPoint& screenPoint) = 0;
};

typedef std::function<IFineEditDialog*(Controls::IParamControl& control)>
    ParamFineEditDialogFactory;

void SetParamFineEditDialogFactory(ParamFineEditDialogFactory factory);
IFineEditDialog* CreateParamFineEditDialog(Controls::IParamControl& control);

class CFineEditOpener
{
public:
    CFineEditOpener() : m_Dialog(nullptr) {}
    CFineEditOpener(const CFineEditOpener&) = delete;
    CFineEditOpener& operator=(const CFineEditOpener&) = delete;
    ~CFineEditOpener();

    void Open(GUI::CLightWidget& widget, const Core::C2DPoint& screenPoint,
              const std::function<IFineEditDialog*()>& create);
    // The dialog opened last (null when none).
    IFineEditDialog* GetDialog() const { return m_Dialog; }

private:
    IFineEditDialog* m_Dialog; // owned
};

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
