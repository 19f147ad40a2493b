#pragma once
// Ties one subscription to the lifetime of this object: the command is added to the provider on
// construction and removed (never deleted) on destruction. The provider must outlive the
// helper; the command's lifetime stays with its creator.
//
// Threads: the thread of the provider it listens to; nothing is locked.

#include "Zephal/Core/EventProvider.h"

namespace Zephal
{
namespace CoreUtilities
{

class CCallbackHelper
{
public:
    CCallbackHelper(Core::IEventProvider& provider, Core::ICommand* command)
        : m_Provider(&provider), m_Command(command)
    {
        m_Provider->AddListener(m_Command);
    }

    CCallbackHelper(CCallbackHelper const&) = delete;
    CCallbackHelper& operator=(CCallbackHelper const&) = delete;

    virtual ~CCallbackHelper() { m_Provider->RemoveListener(m_Command); }

private:
    Core::IEventProvider* m_Provider;
    Core::ICommand* m_Command;
};

} // namespace CoreUtilities
} // namespace Zephal
