#pragma once
// Objects that follow others (links, connections, animations) and can be cut loose or held
// still: Disconnect forgets the followed objects, Pause(true) stops every push until
// Pause(false) resynchronises.

#include "Zephal/Core/Disconnect.h"

namespace Zephal
{
namespace DataModel
{

class IDisconnectAndPause : public virtual Core::IDisconnect
{
public:
    virtual void Pause(bool pause) = 0;
};

} // namespace DataModel
} // namespace Zephal
