#pragma once
// CInactiveWidgetState: a two-valued state (InactiveWidget::EStateValue: 0 inactive, 1
// active) that follows only whether its light widget is enabled. Read-only widgets (meters)
// choose their images by it, so hovering or focusing them never changes their look.
//
// Contract: starts at 1, listens to the widget's state value and, on every change of it (and
// once at construction), sets 1 when the widget is enabled, else 0. The changed event fires
// only on a real change.
//
// Ownership: the widget is borrowed; the state is a member of it.
//
// Threads: UI thread only.

#include "Zephal/Core/Command.h"
#include "Zephal/Core/Update.h"
#include "Zephal/Core/Value.h"

#include <cstdint>

namespace Zephal
{
namespace GUI
{
class CLightWidget;
} // namespace GUI

namespace DataModel
{
namespace GUIWidgets
{

namespace InactiveWidget
{
enum EStateValue : int32_t
{
    eInactive = 0,
    eActive = 1
};
} // namespace InactiveWidget

class CInactiveWidgetState
    : public virtual Core::TValue<InactiveWidget::EStateValue, Core::CEventProvider>,
      public virtual Core::IUpdate
{
public:
    explicit CInactiveWidgetState(GUI::CLightWidget& widget);
    CInactiveWidgetState(const CInactiveWidgetState&) = delete;
    CInactiveWidgetState& operator=(const CInactiveWidgetState&) = delete;
    ~CInactiveWidgetState() override;

    void Update() override;

private:
    Core::TCommand<CInactiveWidgetState> m_UpdateCommand;
    GUI::CLightWidget* m_Widget; // not owned
};

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
