#pragma once
// CCaptureParamTimeLink: the parameter form of the time link. The target is the source's value
// clamped to the destination's range; each tick writes start + f * (target - start), and the
// last step writes the target itself.
//
// Threads: nothing is locked; an object and the objects linked to it are used from one thread at a
// time (the UI thread for the skin's model), and its events notify synchronously on the thread that
// changed the value. The cross-thread proxies (CaptureValueMTProxy.h, ObjectMTProxy.h) carry values
// between threads.

#include "Zephal/DataModel/Objects/CaptureObjectTimeLink.h"
#include "Zephal/DataModel/Objects/CaptureParamLink.h"

namespace Zephal
{
namespace DataModel
{
namespace Objects
{

class CCaptureParamTimeLink
    : public TCaptureObjectTimeLink<TIConstCaptureParamObject, TICaptureParamObject>
{
public:
    // Either end may be null; the new link is disabled. The timer provider is not owned.
    CCaptureParamTimeLink(System::ITimerProvider& timerProvider,
                          TIConstCaptureParamObject* source = nullptr,
                          TICaptureParamObject* destination = nullptr);
    ~CCaptureParamTimeLink() override;

    float GetStartValue() const { return m_StartValue; }
    float GetTargetValue() const { return m_TargetValue; }

protected:
    bool StartGlide() override;
    bool ApplyStep(double f) override;

private:
    float m_StartValue;
    float m_TargetValue;
};

} // namespace Objects
} // namespace DataModel
} // namespace Zephal
