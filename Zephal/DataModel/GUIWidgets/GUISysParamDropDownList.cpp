#include "Zephal/DataModel/GUIWidgets/GUISysParamDropDownList.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

void CGUISysParamDropDownList::CGUISysParamDropDownListEventsHandler::OnSelectionBegin()
{
    m_List->m_Control.BeginEdit();
}

void CGUISysParamDropDownList::CGUISysParamDropDownListEventsHandler::OnItemSelected(int index)
{
    const int count = m_List->GetItemCount();
    if (count > 0)
    {
        // A single item stands for the whole range: position 1.
        const float position =
            count > 1 ? static_cast<float>(index) / static_cast<float>(count - 1) : 1.0f;
        m_List->m_Control.SetPosition(position);
    }
    m_List->m_Control.EndEdit();
}

void CGUISysParamDropDownList::CGUISysParamDropDownListEventsHandler::OnSelectionEnd(int)
{
    m_List->m_Control.EndEdit();
    // The parameter may have taken another position than the picked item's (fewer positions
    // than items, a disabled control) without a change to report: show what it took.
    m_List->Invalidate();
}

CGUISysParamDropDownList::CGUISysParamDropDownList(Controls::IParamObject& param)
    : m_Control(param), m_EventsHandler(this)
{
    m_RefreshCommand.reset(new Core::TCommand<GUI::IWidgetBase>(
        static_cast<GUI::IWidgetBase*>(this), &GUI::IWidgetBase::Invalidate));
    m_Control.GetPositionChangedEvent().AddListener(*m_RefreshCommand);
}

CGUISysParamDropDownList::~CGUISysParamDropDownList()
{
    m_Control.GetPositionChangedEvent().RemoveListener(m_RefreshCommand.get());
    m_RefreshCommand.reset();
}

void CGUISysParamDropDownList::Invalidate()
{
    const int count = GetItemCount();
    if (count > 0)
        SelectItem(
            static_cast<int>(static_cast<float>(count - 1) * m_Control.GetPosition() + 0.5f));
    CDropDownListWidgetBase::Invalidate();
}

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
