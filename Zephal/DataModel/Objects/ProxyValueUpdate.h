#pragma once
// The publishing face of a proxy: an object that holds a copy of another object's value and
// shows a change of it to its own listeners only when asked to.
//
// Threads: nothing is locked; an object and the objects linked to it are used from one thread at a
// time (the UI thread for the skin's model), and its events notify synchronously on the thread that
// changed the value. The cross-thread proxies (CaptureValueMTProxy.h, ObjectMTProxy.h) carry values
// between threads.

namespace Zephal
{
namespace DataModel
{

class IProxyValueUpdate
{
public:
    // Publishes what the proxy holds as pending: takes it over as the shown value and notifies
    // the proxy's value-changed event. Does nothing when nothing is pending.
    virtual void Update() = 0;
    virtual ~IProxyValueUpdate() {}
};

} // namespace DataModel
} // namespace Zephal
