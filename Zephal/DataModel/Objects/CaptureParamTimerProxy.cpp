/*
 * Binds the timer proxy templates to parameter objects; the constructors only hand the source and
 * the timer provider to their base, which does the rest.
 */
#include "Zephal/DataModel/Objects/CaptureParamTimerProxy.h"

namespace Zephal
{
namespace DataModel
{
namespace Objects
{

CConstCaptureParamTimerProxy::CConstCaptureParamTimerProxy(TIConstCaptureParamObject& source,
                                                           System::ITimerProvider& timerProvider)
    : TConstCaptureObjectTimerProxyBase<TIConstCaptureParamObject>(source, timerProvider)
{
}

CConstCaptureParamTimerProxy::~CConstCaptureParamTimerProxy() {}

// The writable base takes the read-only proxy class as its second template argument, so a change
// there affects both.
CCaptureParamTimerProxy::CCaptureParamTimerProxy(TICaptureParamObject& source,
                                                 System::ITimerProvider& timerProvider)
    : TCaptureObjectTimerProxyBase<TICaptureParamObject, CConstCaptureParamTimerProxy>(
          source, timerProvider)
{
}

CCaptureParamTimerProxy::~CCaptureParamTimerProxy() {}

} // namespace Objects
} // namespace DataModel
} // namespace Zephal
