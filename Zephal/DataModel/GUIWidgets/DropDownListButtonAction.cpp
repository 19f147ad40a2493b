#include "Zephal/DataModel/GUIWidgets/DropDownListButtonAction.h"

#include "Zephal/Core/Limits.h"
#include "Zephal/GUI/LightWidget.h"
#include "Zephal/GUI/NativeOperations.h"
#include "Zephal/GUI/OSX/PopupMenu.h"
#include "Zephal/GUI/Widget.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

CDropDownListButtonAction::CDropDownListButtonAction(GUI::CLightWidget* widget,
                                                     Controls::IParamObject& param)
    : Core::CEnable(true), m_Info(), m_ScratchParam(), m_Widget(widget), m_Control(param),
      m_TextViewer(m_ScratchParam), m_MenuOpen(false),
      m_Liveness(std::make_shared<System::CLivenessToken>())
{
}

CDropDownListButtonAction::~CDropDownListButtonAction()
{
    m_Liveness->Kill();
    if (m_MenuOpen)
        m_Control.EndEdit();
}

void CDropDownListButtonAction::Execute()
{
    if (m_MenuOpen || m_Widget == nullptr)
        return;
    // A host that has no native view yet could show no menu: nothing happens, as without one.
    GUI::IWidget* host = m_Widget->GetHostWidget();
    if (host == nullptr || host->GetSystemHandle() == nullptr)
        return;
    const int n = m_Control.GetPositionsCount();
    if (n <= 0 || n > Core::Limits::kMaxStoredItems)
        return;

    GUI::CPopupMenu menu;
    m_ScratchParam.GetInfo().CopyFrom(m_Control.GetParam().GetInfo());
    const float m = static_cast<float>(n - 1);
    for (int i = 0; i < n; ++i)
    {
        // With one position there is no 0 / 0: its item stands at position 0.
        const float position = n > 1 ? static_cast<float>(i) / m : 0.0f;
        m_ScratchParam.SetValue(m_Control.PositionToValue(position));
        Objects::CAction* item = new Objects::CAction();
        item->GetActionInfo().SetName(m_TextViewer.GetValue());
        menu.AddItem(item, true);
    }
    // The product in single precision, the half added in double.
    const float product = m_Control.GetPosition() * m;
    int checked = static_cast<int>(static_cast<double>(product) + 0.5);
    if (checked < 0)
        checked = 0;
    else if (checked > n - 1)
        checked = n - 1;
    menu.SetItemChecked(checked, true);

    // Held across the calls that may take the widget (and this action) away.
    const System::LivenessTokenPtr liveness = m_Liveness;
    m_MenuOpen = true;
    m_Control.BeginEdit();

    Core::C2DPoint anchor = m_Widget->GetPositionInSystemParent();
    anchor.x += m_Widget->GetSize().width;
    GUI::Platform::ClientToScreen(*host, anchor);
    const int chosen = menu.Show(*host, anchor);
    if (!liveness->IsAlive())
        return; // the destructor closed the gesture; the menu is ours and goes with this frame

    if (chosen >= 0 && chosen < n)
    {
        m_Control.SetPosition(n > 1 ? static_cast<float>(chosen) / m : 0.0f);
        if (!liveness->IsAlive())
            return; // a listener of the parameter took the widget away
    }
    m_MenuOpen = false;
    m_Control.EndEdit();
}

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
