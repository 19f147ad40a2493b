#pragma once
// Keeps a listener on an event provider until Disconnect removes it (without deleting it).
// The destructor neither removes nor deletes the listener: the model disconnects the connector
// before the provider or the listener goes. The model factory would make one per scripted
// value-changed hook; this system has no script host, so none is made by the factory today.
//
// Ownership: neither the provider nor the listener is owned.
//
// Threads: the thread of the model; no lock.

#include "Zephal/Core/Command.h"
#include "Zephal/Core/Disconnect.h"
#include "Zephal/Core/EventProvider.h"

class CEventConnector : public virtual Zephal::Core::IDisconnect
{
public:
    CEventConnector(Zephal::Core::IEventProvider* provider, Zephal::Core::ICommand* listener)
        : m_Provider(provider), m_Listener(listener)
    {
    }
    ~CEventConnector() override {}

    void Disconnect() override
    {
        if (m_Provider != nullptr && m_Listener != nullptr)
        {
            m_Provider->RemoveListener(m_Listener);
        }
    }

private:
    Zephal::Core::IEventProvider* m_Provider; // not owned
    Zephal::Core::ICommand* m_Listener;       // not owned
};
