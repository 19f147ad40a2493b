#pragma once
// CGUISysParamDropDownList: a native pop-up list bound to a parameter through its normalised
// position (a CParamControl, so range, response curve, reverse and discrete positions apply).
// Its n items, filled by the owner in the order of the parameter's values, stand for the
// positions 0, 1/(n - 1), ..., 1.
//
// Contract:
// - Invalidate selects the item nearest to the position, trunc((n - 1) x position + 0.5). It
//   runs at every position change (presets and automation show at once); the owner calls it
//   once after filling the list. An empty list selects nothing.
// - A pick is one edit gesture: begin, position i / (n - 1) for item i (a single item sets 1),
//   end. The parameter takes the nearest position it allows; at the end of the pick the list
//   shows the item of the position the parameter really took.
//
// Ownership: the parameter is borrowed and must outlive the list or be replaced first; the
// refresh command is owned.
//
// Threads: UI thread only; the parameter's events must fire on it.

#include "Zephal/Core/Command.h"
#include "Zephal/DataModel/Controls/ParamControl.h"
#include "Zephal/GUI/Widgets/DropDownListWidgetBase.h"

#include <memory>

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

class CGUISysParamDropDownList : public GUI::Widgets::CDropDownListWidgetBase
{
public:
    class CGUISysParamDropDownListEventsHandler : public IDropDownListEventsHandler
    {
    public:
        explicit CGUISysParamDropDownListEventsHandler(CGUISysParamDropDownList* list)
            : m_List(list)
        {
        }
        void OnSelectionBegin() override;
        void OnItemSelected(int index) override;
        void OnSelectionEnd(int index) override;

    private:
        CGUISysParamDropDownList* m_List; // the owner
    };

    explicit CGUISysParamDropDownList(Controls::IParamObject& param);
    ~CGUISysParamDropDownList() override;

    void Invalidate() override;
    IDropDownListEventsHandler& GetEventsHandler() override { return m_EventsHandler; }

    Controls::CParamControl& GetControl() { return m_Control; }

private:
    Controls::CParamControl m_Control;
    std::unique_ptr<Core::TCommand<GUI::IWidgetBase>> m_RefreshCommand;
    CGUISysParamDropDownListEventsHandler m_EventsHandler;
};

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
