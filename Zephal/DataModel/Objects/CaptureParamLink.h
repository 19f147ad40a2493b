#pragma once
// CCaptureParamLink: a parameter follows another parameter through a mapping: a response
// function (identity by default; a response curve code or a formula), optionally in
// normalized form (source range -> 0..1 -> function -> destination range), reversed, or in
// difference mode (the destination moves by the mapped change of the source instead of taking
// the mapped value).
//
// Threads: nothing is locked; an object and the objects linked to it are used from one thread at a
// time (the UI thread for the skin's model), and its events notify synchronously on the thread that
// changed the value. The cross-thread proxies (CaptureValueMTProxy.h, ObjectMTProxy.h) carry values
// between threads.

#include "Zephal/DataModel/Objects/CaptureObjectLink.h"
#include "Zephal/DataModel/Objects/ParamInfo.h"
#include "Zephal/DataModel/Objects/Reverse.h"
#include "Zephal/Math/Function.h"

namespace Zephal
{
namespace DataModel
{
namespace Objects
{

typedef TIConstCaptureObject<float, IConstParamInfo> TIConstCaptureParamObject;
typedef TICaptureObject<float, IConstParamInfo> TICaptureParamObject;

// The mapping of a parameter link, from a value x in the from range to the to range: through
// the response function (in normalized form from 0..1 to 0..1, the result held within 0..1, a
// NaN as 0), then reversed within the to range. The connection uses it for its direct way.
float MapParamValue(const Math::IFunction& response, bool normalized, bool reverse,
                    const IConstParamInfo& from, const IConstParamInfo& to, float x);

// The plain parameter link (value copied as it is).
typedef TCaptureObjectLink<TIConstCaptureParamObject, TICaptureParamObject> TCaptureParamLinkBase;

class CCaptureParamLink : public TCaptureParamLinkBase, public virtual IReverse
{
public:
    // Either may be null; the new link is disabled.
    CCaptureParamLink(TIConstCaptureParamObject* source, TICaptureParamObject* destination);
    ~CCaptureParamLink() override;

    // Mapped copy or difference; see the header comment. Pushes only when there is a source
    // and a destination (with trigger-on-modify, only when the source value changed since the
    // last push); remembers the source value in every case.
    void Update() override;

    // The settings below push at once (unless the link triggers on modification only), also
    // while the link is disabled or paused.

    // With owned the link deletes the function when it is replaced or destroyed. A null
    // function stands for the identity.
    void SetResponseFunction(const Math::IFunction* function, bool owned);
    const Math::IFunction& GetResponseFunction() const { return *m_ResponseFunction; }
    // The direct function of a response curve code (0 to 12; any other code is linear).
    void SetResponseCurve(int code);

    void SetReverse(bool reverse) override;
    bool IsReverse() const override { return m_Reverse; }
    Core::IEventProvider& GetReverseChangedEvent() override { return m_ReverseChangedEvent; }

    void SetNormalized(bool normalized);
    bool IsNormalized() const { return m_Normalized; }

    // Switching difference mode off pushes; switching it on does not.
    void SetDiffMode(bool diffMode);
    bool IsDiffMode() const { return m_DiffMode; }

    // The mapping from a source value to a destination value (needs both ends).
    float MapValue(float x) const;

protected:
    void OnEnable() override;
    // Notes the source's value, as a push would.
    void OnPushWithheld() override;

private:
    void ReleaseResponseFunction();

    const Math::IFunction* m_ResponseFunction;
    bool m_OwnsResponseFunction;
    bool m_Reverse;
    Core::CEventProvider m_ReverseChangedEvent;
    bool m_Normalized;
    bool m_DiffMode;
    float m_LastValue;
};

} // namespace Objects
} // namespace DataModel
} // namespace Zephal
