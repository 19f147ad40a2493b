#pragma once
// CSkinParamLinearSliderGraphics: the linear slider's form of the linear meter graphics. Four
// images per set (track, selected track, thumb), chosen by the widget's own state unchanged:
// 0 disabled, 1 normal, 2 focus, 3 mouse over.
//
// Ownership and threads: as TGUISkinParamLinearMeterGraphics (UI thread only).
//
// Threads: UI thread only.

#include "Zephal/DataModel/GUIWidgets/GUISkinParamLinearMeterGraphics.h"
#include "Zephal/GUI/WidgetBase.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

class CSkinParamLinearSliderGraphics
    : public TGUISkinParamLinearMeterGraphics<GUI::IWidgetBase::EWidgetState, 4,
                                              GUI::IWidgetBase::EWidgetState>
{
public:
    CSkinParamLinearSliderGraphics(Controls::IParamViewer& viewer,
                                   Core::TIConstValue<GUI::IWidgetBase::EWidgetState>& state)
        : TGUISkinParamLinearMeterGraphics(viewer, state)
    {
    }

    GUI::IWidgetBase::EWidgetState
    GetImageIndex(GUI::IWidgetBase::EWidgetState state) const override
    {
        return state;
    }
};

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
