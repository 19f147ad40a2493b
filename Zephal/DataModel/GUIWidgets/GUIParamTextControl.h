#pragma once
// CGUIParamTextControl: a parameter shown as a line of text that the user edits like a knob:
// the knob's mouse controller (drag over a pixel range, Shift for fine steps, Option-click and
// right click reset, wheel, double click for the fine-edit panel) and keyboard controller
// (arrows, page keys, "+", "-", "D", "E"); the text colour follows the widget state
// (CTextControlGraphics).
//
// Contract:
// - Construction: control, text viewer, pushable state, graphics (five black state colours),
//   mouse and keyboard controllers (range 60, vertical), auto-focus, mouse sensitivity and
//   ConnectGraphics; then on the drawer the transparent flag given, the system text background
//   colour and the system text colour. That last colour goes to the drawer directly: the state
//   colours stay black until the owner sets them, and the next state change applies the
//   stored colour of the new state.
// - SetPixelRange sets both controllers' range; SetHorizontal the drag direction.
// - Destruction ends an edit gesture left open and clears the pushed flag before the control
//   goes.
//
// Ownership: the parameter is borrowed and must outlive the control or be replaced first.
//
// Threads: UI thread only.

#include "Zephal/DataModel/Controls/ParamTextViewer.h"
#include "Zephal/DataModel/GUIWidgets/ParamKnobWidgetBase.h"
#include "Zephal/DataModel/GUIWidgets/TextControlGraphics.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

class CGUIParamTextControl : public CParamKnobWidgetBase
{
public:
    CGUIParamTextControl(Controls::IParamObject& param, bool transparent);
    ~CGUIParamTextControl() override;

    Graphics::I2DGraphics& GetGraphics() override { return m_Graphics; }
    using GUI::CLightWidget::GetGraphics;

    Controls::CParamTextViewer& GetTextViewer() { return m_TextViewer; }
    CTextControlGraphics& GetTextGraphics() { return m_Graphics; }

private:
    Controls::CParamTextViewer m_TextViewer;
    CTextControlGraphics m_Graphics;
};

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
