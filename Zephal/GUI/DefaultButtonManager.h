#pragma once
// CDefaultButtonManager: which push button of a window is its default button (the one the
// platform activates with Return). Each window root owns one.
//
// Contract:
// - SetDefaultButton(null): the default becomes null; no button is told.
// - SetDefaultButton(button): a button not yet registered is registered once (the manager
//   listens to its focus events); the current default, when there is one, gets
//   SetDefault(false), then the button SetDefault(true) and becomes the default. Setting the
//   same button again repeats both calls (the native layer uses that to carry a default chosen
//   before the native window existed over to it).
// - Every later focus change of a registered button makes it the default again.
// - RemoveButton(button): the manager stops listening to it and forgets it; when it was the
//   default, the default becomes null. Nothing is called on the button. Unknown buttons and
//   null are ignored.
// - A button that is a CWidgetRoot is forgotten by itself when it is destroyed (the manager
//   listens to its destroy events, which come first in its destruction). A registered button
//   of any other kind must outlive the manager or be removed first.
// - Destruction unsubscribes from every registered button without telling them.
//
// Ownership: buttons are not owned; the listeners are the manager's.
//
// Threads: the UI thread of the window.

#include "Zephal/Core/Command.h"
#include "Zephal/Core/EventProvider.h"

#include <vector>

namespace Zephal
{
namespace GUI
{

class IButton;

class CDefaultButtonManager
{
public:
    CDefaultButtonManager() : m_Current(nullptr) {}
    CDefaultButtonManager(const CDefaultButtonManager&) = delete;
    CDefaultButtonManager& operator=(const CDefaultButtonManager&) = delete;
    virtual ~CDefaultButtonManager();

    IButton* GetDefaultButton() const { return m_Current; }
    void SetDefaultButton(IButton* button);
    void RemoveButton(IButton* button);

    bool IsRegistered(const IButton* button) const;

    // Makes its button the default on each focus change of that button.
    class CButtonFocusCommand : public Core::ICommand
    {
    public:
        CButtonFocusCommand(CDefaultButtonManager& manager, IButton& button)
            : m_Manager(&manager), m_Button(&button)
        {
        }
        void Execute() override { m_Manager->SetDefaultButton(m_Button); }

    private:
        CDefaultButtonManager* m_Manager;
        IButton* m_Button;
    };

private:
    class CButtonDestroyCommand;

    struct CEntry
    {
        IButton* button;
        // Held by address so that unsubscribing never calls the button: it may be half
        // destroyed when its destroy events run.
        Core::IEventProvider* focusEvents;
        Core::ICommand* focusListener;       // owned
        Core::IEventProvider* destroyEvents; // null for buttons that are no widget roots
        Core::ICommand* destroyListener;     // owned, null with destroyEvents
    };

    static void Unsubscribe(CEntry& entry);

    IButton* m_Current; // not owned
    std::vector<CEntry> m_Registered;
};

} // namespace GUI
} // namespace Zephal
