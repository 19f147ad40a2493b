#pragma once
// The reverse flag of a mapping between values or positions (links, connections, viewers):
// when set, the low end of one side meets the high end of the other.

#include "Zephal/Core/EventProvider.h"

namespace Zephal
{
namespace DataModel
{

class IReverse
{
public:
    // Notifies the reverse-changed event when the flag changes.
    virtual void SetReverse(bool reverse) = 0;
    virtual bool IsReverse() const = 0;
    virtual Core::IEventProvider& GetReverseChangedEvent() = 0;
    virtual ~IReverse() {}
};

} // namespace DataModel
} // namespace Zephal
