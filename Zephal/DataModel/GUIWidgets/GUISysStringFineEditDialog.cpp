#include "Zephal/DataModel/GUIWidgets/GUISysStringFineEditDialog.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

CGUISysStringFineEditDialog::CGUISysStringFineEditDialog(Controls::IStringObject& string)
    : GUI::CWidgetEventsTarget(m_EventsHandler),
      m_EditBox(string),
      m_FocusLostCommand(this, &CGUISysStringFineEditDialog::OnFocusLost),
      m_CloseCommand(this, &CGUISysStringFineEditDialog::OnClose),
      m_String(&string),
      m_Editing(false),
      m_Closing(false)
{
}

CGUISysStringFineEditDialog::~CGUISysStringFineEditDialog()
{
    // The native window goes first, while every part of the dialog is alive: the gesture ends
    // here, and a close still queued on the invoker is dropped.
    DestroySystemObject();
    RemoveListeners();
    m_Row.reset();
}

void CGUISysStringFineEditDialog::Open(GUI::NativeWindowHandle parent, const Core::C2DPoint& screenPoint)
{
    Show(false);
    GUI::CWindow::Create(parent);
    SetPosition(screenPoint);
    BringToFront();
    Show(true);
}

bool CGUISysStringFineEditDialog::CreateNativeWindow(GUI::NativeWindowHandle parent)
{
    return CreatePanel(parent);
}

void CGUISysStringFineEditDialog::DestroySystemObject()
{
    // Closing ends the field's edit, whose focus loss would ask for the close again.
    if (m_Closing)
        return;
    m_Closing = true;
    GUI::CWindow::DestroySystemObject();
    m_Closing = false;
}

bool CGUISysStringFineEditDialog::OnCreate(const GUI::IWindowCreateEvent& event)
{
    m_Editing = true;
    m_String->BeginCapture();
    EnableDefaultButton(true);
    GUI::CWidgetEventsTarget::OnCreate(event);
    RemoveListeners();
    SetTitle(m_EditBox.GetControl().GetInfo().GetName());

    GUI::IWidget* content = GetContent();
    if (!content)
        return false;
    m_Row.reset(new GUI::CWidgetLayoutCell(content, 0, 0, 2, Layout::kHorizontalLayout));
    m_Row->SetAutoWidth(true);
    m_Row->SetAutoHeight(true);
    m_EditBox.Create(*content);
    m_EditBox.SelectAll();
    GUI::CWidgetLayoutCell* fieldCell = new GUI::CWidgetLayoutCell(&m_EditBox, 0, 0, 0, Layout::kVerticalLayout);
    fieldCell->Layout();
    Layout::CLayoutOptions options;
    options.SetVAlign(Core::Align::kVCenter);
    options.SetHAlign(Core::Align::kHCenter);
    m_Row->AddCell(fieldCell, options, 1);
    m_Row->UpdateLayout();
    m_EditBox.SetFocus(true);

    // Added only now: the field's own focus gain above closes nothing.
    m_EditBox.GetFocusEvents().AddListener(m_CloseCommand);
    GetFocusEvents().AddListener(m_FocusLostCommand);
    m_EditBox.GetReturnEvent().AddListener(m_CloseCommand);
    return true;
}

void CGUISysStringFineEditDialog::OnDestroy(const GUI::IEvent& event)
{
    GUI::CWidgetEventsTarget::OnDestroy(event);
    m_Row.reset();
    if (m_Editing)
    {
        m_Editing = false;
        m_String->EndCapture();
    }
}

void CGUISysStringFineEditDialog::OnFocusLost()
{
    if (HasFocus())
        return;
    // Closed once the key-window change has been handled, not inside it.
    GetThreadInvoker().InvokeAsync(new Core::TCommand<CGUISysStringFineEditDialog>(this, &CGUISysStringFineEditDialog::CloseUnlessKey), 1);
}

void CGUISysStringFineEditDialog::CloseUnlessKey()
{
    // The panel may have become key again meanwhile (its own creation hides it and shows it
    // again): then it stays.
    if (!HasFocus())
        DestroySystemObject();
}

void CGUISysStringFineEditDialog::OnClose()
{
    DestroySystemObject();
}

void CGUISysStringFineEditDialog::RemoveListeners()
{
    m_EditBox.GetFocusEvents().RemoveListener(&m_CloseCommand);
    GetFocusEvents().RemoveListener(&m_FocusLostCommand);
    m_EditBox.GetReturnEvent().RemoveListener(&m_CloseCommand);
}

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
