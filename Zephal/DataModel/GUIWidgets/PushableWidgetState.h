#pragma once
// CPushableWidgetState: the visual state of a clickable skin widget, one of five values
// (PushableWidget::EStateValue): 0 disabled, 1 normal, 2 focus, 3 mouse over, 4 pushed. Values
// 0 to 3 are those of the light widget's own state; 4 is added here and comes from a "pushed"
// flag that the widget's input controller sets while a press is held (or the model writes).
//
// Contract:
// - The value is computed by Update, in this priority: not enabled → 0; pushed → 4; mouse over
//   → 3; focus → 2; else 1. Disabled wins over pushed: a widget disabled while held shows 0
//   and goes back to 4 when enabled before the flag is cleared.
// - Update runs at construction, on every change of the widget's own state value and on
//   every change of the pushed flag. The value-changed event fires once per real change.
// - SetPushed with the current flag does nothing.
//
// Ownership: a member of its widget, built after the light-widget base and destroyed before
// it; the widget is not owned.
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

namespace PushableWidget
{
enum EStateValue : int32_t
{
    eDisabled = 0,
    eNormal = 1,
    eFocus = 2,
    eMouseOver = 3,
    ePushed = 4
};
} // namespace PushableWidget

class CPushableWidgetState
    : public virtual Core::TValue<PushableWidget::EStateValue, Core::CEventProvider>,
      public virtual Core::IUpdate
{
public:
    explicit CPushableWidgetState(GUI::CLightWidget& widget);
    CPushableWidgetState(const CPushableWidgetState&) = delete;
    CPushableWidgetState& operator=(const CPushableWidgetState&) = delete;
    ~CPushableWidgetState() override;

    void Update() override;
    bool IsPushed() const { return m_Pushed; }
    void SetPushed(bool pushed);

private:
    Core::TCommand<CPushableWidgetState> m_UpdateCommand;
    GUI::CLightWidget* m_Widget; // not owned
    bool m_Pushed;
};

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
