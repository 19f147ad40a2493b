#pragma once
// The parameter timer proxies: the plug-in's input parameters are shown to the skin model
// through the writable form, its output values through the read-only one, each ticking on the
// model's timer provider. Both are held through the timer proxy faces
// (TIConstCaptureObjectTimerProxy, TICaptureObjectTimerProxy).
//
// Threads: the source notifies on its own thread; the proxy's events fire on the model's timer
// thread.

#include "Zephal/DataModel/Objects/CaptureObjectTimerProxyBase.h"
#include "Zephal/DataModel/Objects/CaptureParamLink.h"

namespace Zephal
{
namespace DataModel
{
namespace Objects
{

class CConstCaptureParamTimerProxy
    : public TConstCaptureObjectTimerProxyBase<TIConstCaptureParamObject>
{
public:
    CConstCaptureParamTimerProxy(TIConstCaptureParamObject& source,
                                 System::ITimerProvider& timerProvider);
    ~CConstCaptureParamTimerProxy() override;
};

class CCaptureParamTimerProxy
    : public TCaptureObjectTimerProxyBase<TICaptureParamObject, CConstCaptureParamTimerProxy>
{
public:
    CCaptureParamTimerProxy(TICaptureParamObject& source, System::ITimerProvider& timerProvider);
    ~CCaptureParamTimerProxy() override;
};

} // namespace Objects
} // namespace DataModel
} // namespace Zephal
