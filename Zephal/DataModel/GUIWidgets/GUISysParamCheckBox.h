#pragma once
// CGUISysParamCheckBox: a native check box bound to a parameter through a CParamControl: a
// click writes the position 1 or 0 (so range, response curve, reverse and discrete positions
// apply), and the box shows the parameter's on/off reading.
//
// Contract:
// - Shown checked when the parameter reads on (Objects::IsOn: its value at or past the middle
//   of its range, towards the maximum; a two-state parameter is on at its maximum; the other
//   way round for a reversed control). Invalidate
//   brings the box up to date (it runs at every position change, so presets and automation
//   show at once, and at creation); the constructor reads nothing.
// - A click is one edit gesture: begin, the current position (the gesture starts from the
//   current value), 1 when the box is now checked else 0, end. A control that refuses the
//   change (disabled) leaves the parameter alone; the box keeps its toggled look until the
//   next refresh.
// - The owner reaches the control (GetControl) to connect or configure it, and sets the label
//   and style through the native base.
//
// Ownership: the parameter is borrowed and must outlive the box or be replaced first.
//
// Threads: UI thread only; the parameter's events must fire on it.

#include "Zephal/Core/Command.h"
#include "Zephal/DataModel/Controls/ParamControl.h"
#include "Zephal/GUI/Widgets/Button.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

class CGUISysParamCheckBox : public GUI::Widgets::CCheckBoxBase
{
public:
    class CGUISysParamCheckBoxEventsHandler : public GUI::IButtonEventsHandler
    {
    public:
        explicit CGUISysParamCheckBoxEventsHandler(CGUISysParamCheckBox* box) : m_Box(box) {}
        void OnClick() override;

    private:
        CGUISysParamCheckBox* m_Box; // the owner
    };

    explicit CGUISysParamCheckBox(Controls::IParamObject& param);
    ~CGUISysParamCheckBox() override;

    void Invalidate() override;
    GUI::IButtonEventsHandler& GetEventsHandler() override { return m_EventsHandler; }

    Controls::CParamControl& GetControl() { return m_Control; }

private:
    Controls::CParamControl m_Control;
    Core::TCommand<GUI::IWidgetBase> m_RefreshCommand;
    CGUISysParamCheckBoxEventsHandler m_EventsHandler;
};

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
