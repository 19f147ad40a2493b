/*
 * Passes listener changes and notification passes on to the provider's listener list, with the
 * by-reference overloads ending in the plain pointer ones.
 */
#include "Zephal/Core/EventProvider.h"

namespace Zephal
{
namespace Core
{

CEventProvider::~CEventProvider() {}

void CEventProvider::AddListener(ICommand* command)
{
    m_Listeners.Add(command);
}

void CEventProvider::AddListener(ICommand& command)
{
    AddListener(&command);
}

void CEventProvider::RemoveListener(ICommand*& command, bool deleteIt)
{
    Detail::RemoveListener(*this, command, deleteIt);
}

void CEventProvider::RemoveListener(ICommand* command)
{
    m_Listeners.Remove(command);
}

void CEventProvider::Notify() const
{
    // A false result means a listener destroyed this provider, so no member may be touched after
    // this call.
    RunListeners();
}

bool CEventProvider::RunListeners() const
{
    return m_Listeners.Run([](ICommand* command) { command->Execute(); });
}

} // namespace Core
} // namespace Zephal
