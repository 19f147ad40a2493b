#pragma once
// CParamMouseTarget: a mouse target that edits one parameter, with the gestures every such
// widget shares. Option-click resets the parameter to its default in one edit; the right button
// opens an edit at the default and holds it until the button is released.
//
// Ownership: the control is borrowed and must outlive the target.
//
// Threads: UI thread only.

#include "Zephal/DataModel/Controls/ParamControl.h"
#include "Zephal/GUI/MouseTarget.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

class CParamMouseTarget : public GUI::CMouseTarget
{
public:
    CParamMouseTarget(const CParamMouseTarget&) = delete;
    CParamMouseTarget& operator=(const CParamMouseTarget&) = delete;
    ~CParamMouseTarget() override;

    void OnRightButtonDown(const GUI::IMouseEvent& event) override;
    void OnRightButtonUp(const GUI::IMouseEvent& event) override;

protected:
    CParamMouseTarget(GUI::IMouseTarget* next, Controls::IParamControl& control);

    // The press of a click: fine mode follows Shift; with Option held the parameter goes back
    // to its default in one edit and the answer is true (the click has then done its work).
    bool ResetOnOptionClick(const GUI::IMouseEvent& event);

    Controls::IParamControl* m_Control; // not owned
};

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
