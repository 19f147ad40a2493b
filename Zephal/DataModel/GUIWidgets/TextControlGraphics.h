#pragma once
// CTextControlGraphics: the drawer of the parameter text control. A text drawer whose text
// colour follows the pushable state value (0 disabled, 1 normal, 2 focus, 3 mouse over, 4
// pushed), and whose size the graphics follow (an auto-sized drawer carries the control with
// it).
//
// Contract:
// - The five state colours start black. SetStateTextColor stores a colour when it differs from
//   the stored one and then gives the drawer the colour of the current state (the drawer
//   redraws only when its colour changed); an index outside 0..4 is ignored.
// - Every state change gives the drawer the stored colour of the new state.
// - Every size change of the drawer becomes the graphics' size (SetSize: drawer first, then the
//   graphics' own size).
// - HitTest answers true everywhere: the whole rectangle is the control, text or not.
// - Draw and IsTransparent are the drawer's.
//
// Ownership: the text source and the state value are borrowed and must outlive the graphics.
//
// Threads: UI thread only.

#include "Zephal/Core/Command.h"
#include "Zephal/Core/Value.h"
#include "Zephal/DataModel/GUIWidgets/PushableWidgetState.h"
#include "Zephal/Graphics/Color.h"
#include "Zephal/Graphics/TextDrawer.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

class CTextControlGraphics : public Graphics::C2DGraphicsBase
{
public:
    static const int kStatesCount = 5;

    CTextControlGraphics(Core::TIConstValue<const char*>& text,
                         Core::TIConstValue<PushableWidget::EStateValue>& state);
    ~CTextControlGraphics() override;

    void SetStateTextColor(int state, const Graphics::CColor& color);
    Graphics::CColor GetStateTextColor(int state) const;
    Graphics::CTextDrawer& GetTextDrawer() { return m_TextDrawer; }

    void Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion* dirty) override;
    bool HitTest(const Core::C2DPoint& point) const override;
    bool IsTransparent() const override;
    void SetSize(const Core::C2DSize& size) override;

private:
    void OnStateChanged();
    void OnDrawerSize();
    int CurrentState() const;

    Graphics::CTextDrawer m_TextDrawer;
    Graphics::CColor m_StateColors[kStatesCount];
    Core::TConstArgCommand<Core::TIArgNotify<const Core::C2DRectangle&>, const Core::C2DRectangle&>
        m_RedrawForwarder;
    Core::TCommand<CTextControlGraphics> m_ColorCommand;
    Core::TCommand<CTextControlGraphics> m_SizeCommand;
    Core::TIConstValue<PushableWidget::EStateValue>* m_State; // not owned
};

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
