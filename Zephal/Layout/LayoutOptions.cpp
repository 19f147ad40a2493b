/*
 * Stores one child's placement options and reports real changes to listeners. Each setter writes
 * the new value before it notifies, so a listener that reads the options back sees the new state.
 * The float setters share SetOrdered.
 */
#include "Zephal/Layout/LayoutOptions.h"

namespace Zephal
{
namespace Layout
{

void CLayoutOptions::SetVAlign(Core::Align::EVAlign align)
{
    if (align != m_VAlign)
    {
        m_VAlign = align;
        m_ChangedEvents.Notify();
    }
}

void CLayoutOptions::SetHAlign(Core::Align::EHAlign align)
{
    if (align != m_HAlign)
    {
        m_HAlign = align;
        m_ChangedEvents.Notify();
    }
}

void CLayoutOptions::SetHPosition(int position)
{
    if (position == m_HPosition && m_HPositionSet)
    {
        return;
    }
    m_HPosition = position;
    m_HPositionSet = true;
    m_ChangedEvents.Notify();
}

void CLayoutOptions::SetVPosition(int position)
{
    if (position == m_VPosition && m_VPositionSet)
    {
        return;
    }
    m_VPosition = position;
    m_VPositionSet = true;
    m_ChangedEvents.Notify();
}

void CLayoutOptions::SetOrdered(float& stored, float value)
{
    // Going from -1 to 0.5 passes the second test, and 0.5 again passes neither. A plain != would
    // let NaN through, since NaN differs from every value.
    if (value < stored || value > stored)
    {
        stored = value;
        m_ChangedEvents.Notify();
    }
}

void CLayoutOptions::SetWidth(float width)
{
    SetOrdered(m_Width, width);
}
void CLayoutOptions::SetHeight(float height)
{
    SetOrdered(m_Height, height);
}
void CLayoutOptions::SetFlex(float flex)
{
    SetOrdered(m_Flex, flex);
}

} // namespace Layout
} // namespace Zephal
