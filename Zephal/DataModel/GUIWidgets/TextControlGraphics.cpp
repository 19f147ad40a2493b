/*
 * Draws a text through an inner text drawer and keeps two things in step with it: the colour,
 * picked from a table by the current widget state, and the size, copied in both directions. Three
 * commands held as members carry the drawer's redraw and size events and the state's change event
 * here.
 */
#include "Zephal/DataModel/GUIWidgets/TextControlGraphics.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

CTextControlGraphics::CTextControlGraphics(Core::TIConstValue<const char*>& text,
                                           Core::TIConstValue<PushableWidget::EStateValue>& state)
    : m_TextDrawer(text),
      m_RedrawForwarder(&GetRedrawEvents(), &Core::TIArgNotify<const Core::C2DRectangle&>::Notify),
      m_ColorCommand(this, &CTextControlGraphics::OnStateChanged),
      m_SizeCommand(this, &CTextControlGraphics::OnDrawerSize), m_State(&state)
{
    // Filled before CurrentState picks an entry for the drawer at the end of the constructor.
    for (Graphics::CColor& color : m_StateColors)
        color = Graphics::CColor(0, 0, 0);
    m_TextDrawer.GetRedrawEvents().AddListener(m_RedrawForwarder);
    m_State->GetValueChangedEvent().AddListener(m_ColorCommand);
    m_TextDrawer.GetSizeEvents().AddListener(m_SizeCommand);
    SetSize(m_TextDrawer.GetSize());
    m_TextDrawer.SetTextColor(m_StateColors[CurrentState()]);
}

CTextControlGraphics::~CTextControlGraphics()
{
    // The commands are members, so they must leave the event lists before they are destroyed.
    m_TextDrawer.GetRedrawEvents().RemoveListener(&m_RedrawForwarder);
    m_State->GetValueChangedEvent().RemoveListener(&m_ColorCommand);
    m_TextDrawer.GetSizeEvents().RemoveListener(&m_SizeCommand);
}

int CTextControlGraphics::CurrentState() const
{
    // The result indexes m_StateColors, so a value outside the table falls back to normal: 7 gives
    // eNormal.
    int state = m_State->GetValue();
    return state < 0 || state >= kStatesCount ? PushableWidget::eNormal : state;
}

void CTextControlGraphics::SetStateTextColor(int state, const Graphics::CColor& color)
{
    if (state < 0 || state >= kStatesCount)
        return;
    const Graphics::CColor& stored = m_StateColors[state];
    if (stored.R == color.R && stored.G == color.G && stored.B == color.B)
        return;
    m_StateColors[state] = color;
    // Applies the current state's colour, not necessarily the one just stored: storing colour 3
    // while in state 1 hands over colour 1 again.
    m_TextDrawer.SetTextColor(m_StateColors[CurrentState()]);
}

Graphics::CColor CTextControlGraphics::GetStateTextColor(int state) const
{
    if (state < 0 || state >= kStatesCount)
        return Graphics::CColor(0, 0, 0);
    return m_StateColors[state];
}

void CTextControlGraphics::OnStateChanged()
{
    m_TextDrawer.SetTextColor(m_StateColors[CurrentState()]);
}

void CTextControlGraphics::OnDrawerSize()
{
    SetSize(m_TextDrawer.GetSize());
}

void CTextControlGraphics::Draw(Graphics::IDrawSurface& surface,
                                const Graphics::ISimple2DRegion* dirty)
{
    m_TextDrawer.Draw(surface, dirty);
}

bool CTextControlGraphics::HitTest(const Core::C2DPoint&) const
{
    return true;
}

bool CTextControlGraphics::IsTransparent() const
{
    return m_TextDrawer.IsTransparent();
}

// OnDrawerSize calls back in here with the drawer's own size. The first test is then false, which
// ends the round trip, and only the graphics' size is brought up to date.
void CTextControlGraphics::SetSize(const Core::C2DSize& size)
{
    if (size != m_TextDrawer.GetSize())
        m_TextDrawer.SetSize(size);
    if (size != GetSize())
        C2DGraphicsBase::SetSize(size);
}

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
