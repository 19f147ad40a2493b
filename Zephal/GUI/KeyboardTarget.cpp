#include "Zephal/GUI/KeyboardTarget.h"

namespace Zephal
{
namespace GUI
{

void CKeyboardTarget::OnKeyDown(const IKeyEvent& event)
{
    if (m_Next != nullptr)
    {
        m_Next->OnKeyDown(event);
    }
}

void CKeyboardTarget::OnKeyUp(const IKeyEvent& event)
{
    if (m_Next != nullptr)
    {
        m_Next->OnKeyUp(event);
    }
}

void CKeyboardTarget::OnKeyPress(const IKeyEvent& event)
{
    if (m_Next != nullptr)
    {
        m_Next->OnKeyPress(event);
    }
}

bool CKeyboardTarget::WantsKey(const IKeyEvent& event)
{
    return m_Next != nullptr && m_Next->WantsKey(event);
}

void CKeyboardTarget::OnFocusGained(const IEvent& event)
{
    if (m_Next != nullptr)
    {
        m_Next->OnFocusGained(event);
    }
}

void CKeyboardTarget::OnFocusLost(const IEvent& event)
{
    if (m_Next != nullptr)
    {
        m_Next->OnFocusLost(event);
    }
}

} // namespace GUI
} // namespace Zephal
