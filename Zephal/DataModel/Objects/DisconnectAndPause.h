#pragma once
// Objects that follow others (links, connections, animations) and can be cut loose or held
// still: Disconnect forgets the followed objects, Pause(true) stops every push until
// Pause(false) resynchronises.
//
// Threads: nothing is locked; an object and the objects linked to it are used from one thread at a
// time (the UI thread for the skin's model), and its events notify synchronously on the thread that
// changed the value. The cross-thread proxies (CaptureValueMTProxy.h, ObjectMTProxy.h) carry values
// between threads.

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

// The pause rule of the links and connections: a call that changes nothing does nothing;
// resuming an enabled object switches it off and on again through enable (called with false,
// then true), so that it takes up the objects it follows afresh.
template <class Enable> void ApplyPause(bool& paused, bool pause, bool enabled, Enable enable)
{
    if (pause == paused)
    {
        return;
    }
    paused = pause;
    if (!pause && enabled)
    {
        enable(false);
        enable(true);
    }
}

} // namespace DataModel
} // namespace Zephal
