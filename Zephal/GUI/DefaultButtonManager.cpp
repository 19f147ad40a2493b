/*
 * Tracks which button is the default one and moves that state from button to button. A button is
 * registered the first time it is made default, with a focus listener and, where it offers destroy
 * events, a listener that removes it again. The manager owns no buttons; it only holds pointers to
 * them.
 */
#include "Zephal/GUI/DefaultButtonManager.h"

#include "Zephal/GUI/Button.h"
#include "Zephal/GUI/WidgetRoot.h"

namespace Zephal
{
namespace GUI
{

class CDefaultButtonManager::CButtonDestroyCommand : public Core::ICommand
{
public:
    CButtonDestroyCommand(CDefaultButtonManager& manager, IButton& button)
        : m_Manager(&manager), m_Button(&button)
    {
    }
    void Execute() override { m_Manager->RemoveButton(m_Button); }

private:
    CDefaultButtonManager* m_Manager;
    IButton* m_Button;
};

CDefaultButtonManager::~CDefaultButtonManager()
{
    // The listeners hold a pointer to this manager, so they must come off before it goes; the
    // buttons still registered must be alive here.
    for (CEntry& entry : m_Registered)
    {
        Unsubscribe(entry);
    }
    m_Registered.clear();
}

void CDefaultButtonManager::Unsubscribe(CEntry& entry)
{
    entry.focusEvents->RemoveListener(entry.focusListener, true);
    if (entry.destroyEvents != nullptr)
    {
        entry.destroyEvents->RemoveListener(entry.destroyListener, true);
    }
}

bool CDefaultButtonManager::IsRegistered(const IButton* button) const
{
    for (const CEntry& entry : m_Registered)
    {
        if (entry.button == button)
        {
            return true;
        }
    }
    return false;
}

void CDefaultButtonManager::SetDefaultButton(IButton* button)
{
    if (button == nullptr)
    {
        m_Current = nullptr;
        return;
    }
    // Registering only once keeps a button that becomes default repeatedly from collecting
    // duplicate listeners.
    if (!IsRegistered(button))
    {
        CEntry entry;
        entry.button = button;
        entry.focusEvents = &button->GetFocusEvents();
        entry.focusListener = new CButtonFocusCommand(*this, *button);
        entry.destroyEvents = nullptr;
        entry.destroyListener = nullptr;
        // A button that is no CWidgetRoot has no destroy listener, so RemoveButton must be called
        // for it before it is deleted.
        if (CWidgetRoot* root = dynamic_cast<CWidgetRoot*>(button))
        {
            entry.destroyEvents = &root->GetDestroyEvents();
            entry.destroyListener = new CButtonDestroyCommand(*this, *button);
        }
        entry.focusEvents->AddListener(entry.focusListener);
        if (entry.destroyEvents != nullptr)
        {
            entry.destroyEvents->AddListener(entry.destroyListener);
        }
        m_Registered.push_back(entry);
    }
    // Old off before new on: when both are the same button, it still ends up as the default.
    if (m_Current != nullptr)
    {
        m_Current->SetDefault(false);
    }
    button->SetDefault(true);
    m_Current = button;
}

void CDefaultButtonManager::RemoveButton(IButton* button)
{
    if (button == nullptr)
    {
        return;
    }
    for (auto it = m_Registered.begin(); it != m_Registered.end(); ++it)
    {
        if (it->button == button)
        {
            // Copied because erase destroys the element, while Unsubscribe still needs its
            // pointers.
            CEntry entry = *it;
            m_Registered.erase(it);
            Unsubscribe(entry);
            break;
        }
    }
    if (m_Current == button)
    {
        m_Current = nullptr;
    }
}

} // namespace GUI
} // namespace Zephal
