#include "Zephal/DataModel/GUIWidgets/GUISysParamFineEditDialog.h"

#include "Platform/Kit/NSEvent.h"
#include "Zephal/GUI/OSX/OSXGUIUtils.h"
#include "Zephal/GUI/OSX/OSXKeyEvent.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

namespace
{
const int kFieldRowSpacing = 2;

Layout::CLayoutOptions CentredNaturalSize()
{
    Layout::CLayoutOptions options;
    options.SetVAlign(Core::Align::kVCenter);
    options.SetHAlign(Core::Align::kHCenter);
    options.SetWidth(-1.0f);
    options.SetHeight(-1.0f);
    options.SetFlex(0.0f);
    return options;
}

bool IsEscapeDown(GUI::Private::COSXNativeNSEvent& event)
{
    ::Platform::Kit::CNSEvent* native = GUI::OSXGUIUtils::AsNSEvent(event.GetNSEvent());
    return native && native->GetType() == ::Platform::Kit::kNSKeyDown &&
           GUI::Private::GetNSEventKeyCode(native) == GUI::KeyCode::kEscape;
}
} // namespace

CGUISysParamFineEditDialog::CGUISysParamFineEditDialog(Controls::IParamControl& control)
    : GUI::CWidgetEventsTarget(m_EventsHandler),
      m_EditBox(control.GetWritableParam()),
      m_UnitLabel(control.GetWritableParam()),
      m_LabelHost(&m_UnitLabel, 0),
      m_FocusLostCommand(this, &CGUISysParamFineEditDialog::OnFocusLost),
      m_CloseCommand(this, &CGUISysParamFineEditDialog::OnClose),
      m_RebindCommand(this, &CGUISysParamFineEditDialog::OnRebind),
      m_Control(&control),
      m_Editing(false),
      m_Closing(false),
      m_EscapeClosed(false)
{
    m_Control->GetParamInfoChangedEvent().AddListener(m_RebindCommand);
}

CGUISysParamFineEditDialog::~CGUISysParamFineEditDialog()
{
    // The native window goes first, while every part of the dialog is alive: the gesture ends
    // here, and a close still queued on the invoker is dropped.
    DestroySystemObject();
    m_Control->GetParamInfoChangedEvent().RemoveListener(&m_RebindCommand);
    RemoveListeners();
    m_Row.reset();
}

void CGUISysParamFineEditDialog::InstallFactory()
{
    SetParamFineEditDialogFactory([](Controls::IParamControl& control) -> IFineEditDialog* {
        return new CGUISysParamFineEditDialog(control);
    });
}

void CGUISysParamFineEditDialog::Open(GUI::NativeWindowHandle parent, const Core::C2DPoint& screenPoint)
{
    Show(false);
    GUI::CWindow::Create(parent);
    SetPosition(screenPoint);
    BringToFront();
    Show(true);
}

bool CGUISysParamFineEditDialog::CreateNativeWindow(GUI::NativeWindowHandle parent)
{
    return CreatePanel(parent);
}

void CGUISysParamFineEditDialog::DestroySystemObject()
{
    // Closing ends the field's edit, whose focus loss would ask for the close again.
    if (m_Closing)
        return;
    m_Closing = true;
    GUI::CWindow::DestroySystemObject();
    m_Closing = false;
}

void CGUISysParamFineEditDialog::OnNativeKeyEvent(GUI::Private::COSXNativeNSEvent& event)
{
    if (IsEscapeClosing() && GetSystemHandle() && IsEscapeDown(event))
    {
        // Escape discards what was typed: the field's edit ends without writing.
        m_EscapeClosed = true;
        m_EditBox.CancelEdit();
    }
    GUI::CWindow::OnNativeKeyEvent(event);
}

bool CGUISysParamFineEditDialog::OnCreate(const GUI::IWindowCreateEvent& event)
{
    m_EscapeClosed = false;
    m_Editing = true;
    m_Control->BeginEdit();
    EnableDefaultButton(true);
    GUI::CWidgetEventsTarget::OnCreate(event);
    RemoveListeners();
    SetTitle(m_Control->GetParam().GetInfo().GetName());
    m_UnitLabel.GetTextDrawer().SetTransparent(true);

    GUI::IWidget* content = GetContent();
    if (!content)
        return false;
    m_Row.reset(new GUI::CWidgetLayoutCell(content, 0, 0, kFieldRowSpacing, Layout::kHorizontalLayout));
    m_Row->SetAutoWidth(true);
    m_Row->SetAutoHeight(true);

    m_EditBox.Create(*content);
    m_EditBox.GetControl().GetFormatter().SetTemplate("{value}");
    ApplyNumberFormat();
    m_EditBox.SelectAll();

    m_UnitLabel.GetTextViewer().GetFormatter().SetTemplate("{unit}");
    m_UnitLabel.GetTextDrawer().SetAutoSizeBoth(true);
    m_LabelHost.Create(*content);

    GUI::CWidgetLayoutCell* fieldCell = new GUI::CWidgetLayoutCell(&m_EditBox, 0, 0, 0, Layout::kVerticalLayout);
    GUI::CWidgetLayoutCell* labelCell = new GUI::CWidgetLayoutCell(&m_LabelHost, 0, 0, 0, Layout::kVerticalLayout);
    fieldCell->Layout();
    labelCell->Layout();
    m_Row->AddCell(fieldCell, CentredNaturalSize(), 1);
    m_Row->AddCell(labelCell, CentredNaturalSize(), 1);

    m_Row->UpdateLayout();
    m_EditBox.SetFocus(true);

    // Added only now: the field's own focus gain above closes nothing.
    m_EditBox.GetFocusEvents().AddListener(m_CloseCommand);
    GetFocusEvents().AddListener(m_FocusLostCommand);
    m_EditBox.GetReturnEvent().AddListener(m_CloseCommand);
    return true;
}

void CGUISysParamFineEditDialog::OnDestroy(const GUI::IEvent& event)
{
    GUI::CWidgetEventsTarget::OnDestroy(event);
    m_Row.reset();
    if (m_Editing)
    {
        m_Editing = false;
        m_Control->EndEdit();
    }
}

void CGUISysParamFineEditDialog::OnFocusLost()
{
    if (HasFocus())
        return;
    // Closed once the key-window change has been handled, not inside it.
    GetThreadInvoker().InvokeAsync(new Core::TCommand<CGUISysParamFineEditDialog>(this, &CGUISysParamFineEditDialog::CloseUnlessKey), 1);
}

void CGUISysParamFineEditDialog::CloseUnlessKey()
{
    // The panel may have become key again meanwhile (its own creation hides it and shows it
    // again): then it stays.
    if (!HasFocus())
        DestroySystemObject();
}

void CGUISysParamFineEditDialog::OnClose()
{
    DestroySystemObject();
}

void CGUISysParamFineEditDialog::OnRebind()
{
    Controls::IParamObject& param = m_Control->GetWritableParam();
    m_UnitLabel.GetTextViewer().SetSource(param);
    m_EditBox.GetControl().Connect(param);
    if (m_Row)
        ApplyNumberFormat();
}

void CGUISysParamFineEditDialog::ApplyNumberFormat()
{
    // Six decimals for real parameters, none for the whole-number types.
    const bool real = m_Control->GetParam().GetInfo().GetType() == Objects::IConstParamInfo::kReal;
    m_EditBox.GetControl().GetFormatter().SetFormat(real ? "%f" : "%.0f");
}

void CGUISysParamFineEditDialog::RemoveListeners()
{
    m_EditBox.GetFocusEvents().RemoveListener(&m_CloseCommand);
    GetFocusEvents().RemoveListener(&m_FocusLostCommand);
    m_EditBox.GetReturnEvent().RemoveListener(&m_CloseCommand);
}

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
