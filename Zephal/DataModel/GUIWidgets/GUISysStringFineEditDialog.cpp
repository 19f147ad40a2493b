/*
 * Supplies the string-specific parts of the fine edit panel: the row with its text field, the
 * title and the capture held around the edit.
 */
#include "Zephal/DataModel/GUIWidgets/GUISysStringFineEditDialog.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

CGUISysStringFineEditDialog::CGUISysStringFineEditDialog(Controls::IStringObject& string)
    : CGUISysFineEditPanel(m_EditBox), m_EditBox(string), m_String(&string)
{
}

CGUISysStringFineEditDialog::~CGUISysStringFineEditDialog()
{
    // Closing has to happen in this body: once it ends, m_EditBox is destroyed and a virtual
    // EndGesture call no longer reaches this class.
    ClosePanel();
}

void CGUISysStringFineEditDialog::BeginGesture()
{
    m_String->BeginCapture();
}

void CGUISysStringFineEditDialog::EndGesture()
{
    m_String->EndCapture();
}

const char* CGUISysStringFineEditDialog::GetPanelTitle()
{
    return m_EditBox.GetControl().GetInfo().GetName();
}

void CGUISysStringFineEditDialog::BuildRow(GUI::IWidget& content)
{
    m_EditBox.Create(content);
    m_EditBox.SelectAll();
    AddCentredCell(MakeCell(m_EditBox));
}

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
