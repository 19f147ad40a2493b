#pragma once
// The faces of the timer proxies: proxies that move a source's notifications onto the thread
// of a timer and tick at a settable period. Every timer proxy (the parameter proxies, and the
// proxies of curves, surfaces and texts) is held and deleted through
// TIConstCaptureObjectTimerProxy, whatever its implementation.
//
// Threads: the source notifies on its own thread; the proxy's events fire on its timer's thread.

#include <atomic>

#include "Zephal/Core/EventProvider.h"
#include "Zephal/Core/RefreshTime.h"
#include "Zephal/DataModel/Objects/CaptureObject.h"
#include "Zephal/DataModel/Objects/CaptureObjectProxy.h"

namespace Zephal
{
namespace DataModel
{

// ConstInterface: a TIConstCaptureObject instance.
template <class ConstInterface>
class TIConstCaptureObjectTimerProxy : public virtual TIConstCaptureObjectProxy<ConstInterface>,
                                       public virtual Core::IRefreshTime
{
public:
    ~TIConstCaptureObjectTimerProxy() override {}
};

// The writable face. Interface: the TICaptureObject instance matching ConstInterface.
template <class ConstInterface,
          class Interface = TICaptureObject<typename ConstInterface::ValueType,
                                            typename ConstInterface::InfoType>>
class TICaptureObjectTimerProxy : public virtual TIConstCaptureObjectTimerProxy<ConstInterface>,
                                  public virtual TICaptureObjectProxy<ConstInterface, Interface>
{
public:
    ~TICaptureObjectTimerProxy() override {}
};

namespace Detail
{

// A timer proxy's tick (timer's thread): takes the gesture state the source's listeners noted
// (source) over as the published one and replays the change around update, which publishes a
// pending value: begin fires before the value it brings, end after the gesture's last value,
// and a gesture that began and ended since the last tick fires neither.
template <class Update>
void ReplayTimerProxyTick(std::atomic<bool>& published, const std::atomic<bool>& source,
                          const Core::INotify& begin, const Core::INotify& end, Update update)
{
    const bool now = source.load();
    const bool was = published.exchange(now);
    if (was == now)
    {
        update();
    }
    else if (now)
    {
        begin.Notify();
        update();
    }
    else
    {
        update();
        end.Notify();
    }
}

} // namespace Detail

} // namespace DataModel
} // namespace Zephal
