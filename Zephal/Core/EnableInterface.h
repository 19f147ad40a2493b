#pragma once
// The enabled state shared by data-model objects, widgets and windows.
//
// Threads: an interface; each implementation states its own.

#include "Zephal/Core/EventProvider.h"

namespace Zephal
{
namespace Core
{

class IConstEnable
{
public:
    virtual bool IsEnabled() const = 0;
    // Notified after each change of the flag.
    virtual IEventProvider& GetEnableChangedEvent() = 0;
    virtual ~IConstEnable() {}
};

class IEnable : public virtual IConstEnable
{
public:
    // Notifies the enable-changed event when the state changes.
    virtual void Enable(bool enable) = 0;
};

} // namespace Core
} // namespace Zephal
