#pragma once
// CMultipleCaptureParamLink: parameters combined by a mux function (the maximum by default),
// optionally over normalized values (each source's value mapped from its own range to 0..1,
// the result written into each destination's range), reversed (1 - result), and gated by
// trigger bounds: a source change whose value lies outside an enabled bound propagates
// nothing; a push that no source started (enabling, a new destination, a setting) writes, when
// a bound is enabled, only the destinations whose own value lies outside the bounds. Both
// bounds are inclusive and apply to normalized values in normalized mode.
//
// Threads: nothing is locked; an object and the objects linked to it are used from one thread at a
// time (the UI thread for the skin's model), and its events notify synchronously on the thread that
// changed the value. The cross-thread proxies (CaptureValueMTProxy.h, ObjectMTProxy.h) carry values
// between threads.

#include "Zephal/DataModel/Objects/CaptureParamLink.h"
#include "Zephal/DataModel/Objects/MultipleCaptureObjectLink.h"
#include "Zephal/DataModel/Objects/MuxFunctions.h"
#include "Zephal/DataModel/Objects/Reverse.h"

namespace Zephal
{
namespace DataModel
{
namespace Objects
{

class CMultipleCaptureParamLink
    : public TMultipleCaptureObjectLink<TIConstCaptureParamObject, TICaptureParamObject>,
      public virtual IReverse
{
public:
    CMultipleCaptureParamLink();
    ~CMultipleCaptureParamLink() override;

    void Update(TIConstCaptureParamObject* origin) override;

    // The combined value of the sources' current values (with normalization and reverse).
    float ComputeValue() const;

    // The setters below push (when enabled and not triggering on modification only) whatever
    // the paused state. A null mux function stops the pushes.
    void SetMuxFunction(MuxFunction function);
    MuxFunction GetMuxFunction() const { return m_MuxFunction; }
    void SetNormalized(bool normalized);
    bool IsNormalized() const { return m_Normalized; }

    void SetReverse(bool reverse) override;
    bool IsReverse() const override { return m_Reverse; }
    Core::IEventProvider& GetReverseChangedEvent() override { return m_ReverseChangedEvent; }

    // Store only.
    void SetTriggerMin(float x) { m_TriggerMin = x; }
    void SetTriggerMax(float x) { m_TriggerMax = x; }
    void EnableTriggerMin(bool enable) { m_TriggerMinEnabled = enable; }
    void EnableTriggerMax(bool enable) { m_TriggerMaxEnabled = enable; }
    float GetTriggerMin() const { return m_TriggerMin; }
    float GetTriggerMax() const { return m_TriggerMax; }
    bool IsTriggerMinEnabled() const { return m_TriggerMinEnabled; }
    bool IsTriggerMaxEnabled() const { return m_TriggerMaxEnabled; }

    // True when p is null or its value (normalized in normalized mode) lies within the enabled
    // bounds.
    bool PassesTrigger(TIConstCaptureParamObject* p) const;

private:
    bool m_Reverse;
    Core::CEventProvider m_ReverseChangedEvent;
    MuxFunction m_MuxFunction;
    bool m_Normalized;
    float m_TriggerMin;
    float m_TriggerMax;
    bool m_TriggerMinEnabled;
    bool m_TriggerMaxEnabled;
};

} // namespace Objects
} // namespace DataModel
} // namespace Zephal
