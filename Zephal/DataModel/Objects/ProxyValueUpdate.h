#pragma once
// The publishing face of a proxy: an object that holds a copy of another object's value and
// shows a change of it to its own listeners only when asked to.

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
