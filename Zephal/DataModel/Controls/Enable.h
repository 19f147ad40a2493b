#pragma once
// CEnable: an enabled flag with its change event, for objects that expose an IEnable face
// through a member.
//
// Threads: the thread of the objects they view and control (the UI thread in the editor); nothing
// is locked.

#include "Zephal/Core/EnableInterface.h"
#include "Zephal/Core/EventProvider.h"

namespace Zephal
{
namespace Core
{

class CEnable : public virtual IEnable
{
public:
    explicit CEnable(bool enabled = true);
    // A flag belongs to the object that exposes it: copies would not carry its listeners.
    CEnable(const CEnable&) = delete;
    CEnable& operator=(const CEnable&) = delete;
    ~CEnable() override;

    bool IsEnabled() const override;
    IEventProvider& GetEnableChangedEvent() override;
    // Stores the flag and notifies only when it changes.
    void Enable(bool enable) override;

private:
    bool m_Enabled;
    CEventProvider m_EnableChangedEvent;
};

} // namespace Core
} // namespace Zephal
