#pragma once
// The faces of the timer proxies: proxies that move a source's notifications onto the thread
// of a timer and tick at a settable period. Every timer proxy (the parameter proxies, and the
// proxies of curves, surfaces and texts) is held and deleted through
// TIConstCaptureObjectTimerProxy, whatever its implementation.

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

} // namespace DataModel
} // namespace Zephal
