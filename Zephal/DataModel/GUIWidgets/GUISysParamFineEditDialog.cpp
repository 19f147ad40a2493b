#include "Zephal/DataModel/GUIWidgets/GUISysParamFineEditDialog.h"

#include "Zephal/GUI/OSX/OSXKeyEvent.h"

#include <algorithm>

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

namespace
{
// The field is never narrower than its usual size, nor wider than any number it could show.
const int kMinFieldWidth = 75;
const int kMaxFieldWidth = 480;
} // namespace

CGUISysParamFineEditDialog::CGUISysParamFineEditDialog(Controls::IParamControl& control)
    : CGUISysFineEditPanel(m_EditBox), m_EditBox(control.GetWritableParam()),
      m_UnitLabel(control.GetWritableParam()), m_LabelHost(&m_UnitLabel, 0),
      m_RebindCommand(this, &CGUISysParamFineEditDialog::OnRebind), m_Control(&control),
      m_EscapeClosed(false)
{
    m_Control->GetParamInfoChangedEvent().AddListener(m_RebindCommand);
}

CGUISysParamFineEditDialog::~CGUISysParamFineEditDialog()
{
    ClosePanel();
    m_Control->GetParamInfoChangedEvent().RemoveListener(&m_RebindCommand);
}

void CGUISysParamFineEditDialog::InstallFactory()
{
    SetParamFineEditDialogFactory([](Controls::IParamControl& control) -> IFineEditDialog*
                                  { return new CGUISysParamFineEditDialog(control); });
}

void CGUISysParamFineEditDialog::OnNativeKeyEvent(GUI::Private::COSXNativeNSEvent& event)
{
    if (IsEscapeClosing() && GetSystemHandle() &&
        GUI::Private::IsNSEventKeyDown(event.GetNSEvent(), GUI::KeyCode::kEscape))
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
    return CGUISysFineEditPanel::OnCreate(event);
}

void CGUISysParamFineEditDialog::BeginGesture()
{
    m_Control->BeginEdit();
}

void CGUISysParamFineEditDialog::EndGesture()
{
    m_Control->EndEdit();
}

const char* CGUISysParamFineEditDialog::GetPanelTitle()
{
    return m_Control->GetParam().GetInfo().GetName();
}

void CGUISysParamFineEditDialog::BuildRow(GUI::IWidget& content)
{
    m_UnitLabel.GetTextDrawer().SetTransparent(true);

    m_EditBox.Create(content);
    m_EditBox.GetControl().GetFormatter().SetTemplate("{value}");
    ApplyNumberFormat();
    FitFieldWidth();
    m_EditBox.SelectAll();

    m_UnitLabel.GetTextViewer().GetFormatter().SetTemplate("{unit}");
    m_UnitLabel.GetTextDrawer().SetAutoSizeBoth(true);
    m_LabelHost.Create(content);

    GUI::CWidgetLayoutCell* fieldCell = MakeCell(m_EditBox);
    GUI::CWidgetLayoutCell* labelCell = MakeCell(m_LabelHost);
    AddCentredCell(fieldCell);
    AddCentredCell(labelCell);
}

void CGUISysParamFineEditDialog::OnRebind()
{
    Controls::IParamObject& param = m_Control->GetWritableParam();
    m_UnitLabel.GetTextViewer().SetSource(param);
    m_EditBox.GetControl().Connect(param);
    if (HasRow())
        ApplyNumberFormat();
}

void CGUISysParamFineEditDialog::FitFieldWidth()
{
    // Wide enough for the value it opens with and for the ends of the range, as the field
    // formats them, so that what the user sees and types is shown whole.
    Controls::CParamTextControl& control = m_EditBox.GetControl();
    const Objects::IConstParamInfo& info = m_Control->GetParam().GetInfo();
    int width = std::max(kMinFieldWidth, m_EditBox.GetWidthToShow(control.GetValue()));
    for (float end : {info.GetMin(), info.GetMax()})
    {
        Core::CCharString text;
        control.GetFormatter().AppendValueText(end, text);
        width = std::max(width, m_EditBox.GetWidthToShow(text.GetString()));
    }
    width = std::min(width, kMaxFieldWidth);
    m_EditBox.SetSize(Core::C2DSize(width, m_EditBox.GetSize().height));
}

void CGUISysParamFineEditDialog::ApplyNumberFormat()
{
    // Six decimals for real parameters, none for the whole-number types.
    const bool real = m_Control->GetParam().GetInfo().GetType() == Objects::IConstParamInfo::kReal;
    m_EditBox.GetControl().GetFormatter().SetFormat(real ? "%f" : "%.0f");
}

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
