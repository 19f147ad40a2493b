#pragma once
// CParamScratchPad: an invisible rectangle in which the user edits up to three parameters at
// once: a drag moves X and Y, the wheel and "+"/"-" move Z, arrows and page keys step X and Y,
// Alt-click, right click and "D" reset all three, a double click or "E" opens the fine-edit
// panel on Z (CScratchPadMouseControl, CScratchPadKeyboardControl).
//
// Contract: construction builds the three controls, an empty transparent drawer that hits
// over the whole rectangle and the two controllers, then auto-focus on and ConnectGraphics.
// The pixel-range setters set both controllers; the getters answer the mouse controller's range
// rounded. SetFineEditEnabled(false) (a skin without Z) makes double click and "E" open
// nothing. Destruction closes every gesture the controllers left open before the controls go.
//
// Ownership: the parameters are borrowed and must outlive the pad or be replaced first.
//
// Threads: UI thread only.

#include "Zephal/DataModel/Controls/ParamControl.h"
#include "Zephal/DataModel/GUIWidgets/ScratchPadKeyboardControl.h"
#include "Zephal/DataModel/GUIWidgets/ScratchPadMouseControl.h"
#include "Zephal/GUI/LightWidget.h"
#include "Zephal/Graphics/2DEmptyGraphics.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

class CParamScratchPad : public GUI::CLightWidget
{
public:
    CParamScratchPad(Controls::IParamObject& x, Controls::IParamObject& y,
                     Controls::IParamObject& z);
    ~CParamScratchPad() override;

    Graphics::I2DGraphics& GetGraphics() override { return m_Graphics; }
    using GUI::CLightWidget::GetGraphics;
    GUI::IKeyboardTarget& GetKeyboardController() override { return m_KeyboardControl; }
    GUI::IMouseTarget& GetMouseController() override { return m_MouseControl; }

    void SetXPixelRange(int pixels);
    void SetYPixelRange(int pixels);
    void SetZPixelRange(int pixels);
    int GetXPixelRange() const { return static_cast<int>(m_MouseControl.GetXPixelRange() + 0.5f); }
    int GetYPixelRange() const { return static_cast<int>(m_MouseControl.GetYPixelRange() + 0.5f); }
    int GetZPixelRange() const { return static_cast<int>(m_MouseControl.GetZPixelRange() + 0.5f); }
    void SetFineEditEnabled(bool enabled);

    Controls::CParamControl& GetXControl() { return m_XControl; }
    Controls::CParamControl& GetYControl() { return m_YControl; }
    Controls::CParamControl& GetZControl() { return m_ZControl; }
    CScratchPadMouseControl& GetMouseControl() { return m_MouseControl; }
    CScratchPadKeyboardControl& GetKeyboardControl() { return m_KeyboardControl; }

private:
    Controls::CParamControl m_XControl;
    Controls::CParamControl m_YControl;
    Controls::CParamControl m_ZControl;
    Graphics::C2DEmptyGraphics m_Graphics;
    CScratchPadMouseControl m_MouseControl;
    CScratchPadKeyboardControl m_KeyboardControl;
};

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
