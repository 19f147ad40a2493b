/*
 * Asks the wrapped event afresh on every call and shifts only the position, so a SetOffset made
 * between two calls shows in the next GetPosition.
 */
#include "Zephal/GUI/TranslatedMouseEvent.h"

namespace Zephal
{
namespace GUI
{
namespace Private
{

INativeEvent& CTranslatedMouseEvent::GetNativeEvent() const
{
    return m_Wrapped->GetNativeEvent();
}

Core::C2DPoint CTranslatedMouseEvent::GetPosition() const
{
    Core::C2DPoint position = m_Wrapped->GetPosition();
    // Wrapped (50, 40) with offset (-30, -10) gives (20, 30).
    position += m_Offset;
    return position;
}

bool CTranslatedMouseEvent::IsModifierPressed(int modifier) const
{
    return m_Wrapped->IsModifierPressed(modifier);
}

bool CTranslatedMouseEvent::IsButtonPressed(int button) const
{
    return m_Wrapped->IsButtonPressed(button);
}

bool CTranslatedMouseEvent::IsAnyButtonPressed() const
{
    return m_Wrapped->IsAnyButtonPressed();
}

} // namespace Private
} // namespace GUI
} // namespace Zephal
