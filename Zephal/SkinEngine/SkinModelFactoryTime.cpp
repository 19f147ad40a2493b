// The time-based elements: the gliding link, the param animator and the two history recorders.
// All of them run on the model's timer provider; a model without one cannot hold them.

#include "Zephal/SkinEngine/SkinModelFactory.h"

#include "Zephal/DataModel/CaptureObjectWrapper.h"
#include "Zephal/DataModel/Objects/CaptureParamAnimation.h"
#include "Zephal/DataModel/Objects/CaptureParamTimeLink.h"
#include "Zephal/DataModel/Objects/CaptureSurfaceFromCurveOverTime.h"
#include "Zephal/DataModel/Objects/CurveFromParamOverTime.h"
#include "Zephal/SkinEngine/ConnectCommand.h"
#include "Zephal/SkinEngine/PropertyParams.h"

#include <string>

namespace Zephal
{
namespace SkinEngine
{

using Containers::IConstNamedAttributes;
using Core::IMessageLog;
using namespace DataModel::Objects;

namespace
{
// The animation is a complete writable param wrapper; this joins the two halves under the
// face the model registers writable wrappers with.
class CRegisteredParamAnimation
    : public CCaptureParamAnimation,
      public virtual DataModel::TICaptureObjectWrapper<float, IConstParamInfo>
{
public:
    explicit CRegisteredParamAnimation(System::ITimerProvider& timerProvider)
        : CCaptureParamAnimation(timerProvider)
    {
    }
};

// "duration_ms" when it gives an integer other than -1.
bool ReadDuration(const IConstNamedAttributes& attributes, int& duration)
{
    int value = -1;
    value = Containers::GetIntAttribute(attributes, "duration_ms", value);
    if (value == -1)
    {
        return false;
    }
    // Written only on success: on false the caller's variable is untouched, and the callers then
    // skip SetDuration, so the object keeps the duration it was made with. Zero and negative
    // values other than -1 pass through.
    duration = value;
    return true;
}
} // namespace

// Both ends and the timer are checked before the link is made, so those failures leave nothing in
// the model. A refresh or enable param that fails later also gives false, but by then the link is
// registered and bound.
bool CSkinModelFactory::CreateParamAnimatedLink(const IConstNamedAttributes& attributes)
{
    Core::CCharString from, to;
    if (!ReadLinkEnds(attributes, from, to))
    {
        return false;
    }
    System::ITimerProvider* timer = RequireTimer();
    if (timer == nullptr)
    {
        return false;
    }
    CCaptureParamTimeLink* link = new CCaptureParamTimeLink(*timer);
    // The link has no identifier, so unlike the animator below it is not added as a param; the
    // model takes it in through this list.
    m_Model->AddPausable(link, 1);
    // The source is asked for by its read-only face and the destination by its writable one, so a
    // param that can only be read may feed a link but not receive from it.
    BindObject<TConnectCommand, TIConstCaptureParamObject>(
        from.GetString(), *link, &CCaptureParamTimeLink::SetSource, *link);
    BindObject<TConnectCommand, TICaptureParamObject>(
        to.GetString(), *link, &CCaptureParamTimeLink::SetDestination, *link);
    link->SetTriggerOnModify(
        Containers::IsAttributeEqual(attributes, "trigger_condition", "modify"));
    // Each result is kept in its own variable and joined at the end. Joining the calls directly
    // with && would skip the enable param whenever the refresh param fails.
    const bool refresh = AddRefreshTimeParam(*link, attributes, nullptr);
    int duration = 0;
    if (ReadDuration(attributes, duration))
    {
        link->SetDuration(duration);
    }
    const bool enabled = AddEnableParam(*link, attributes, nullptr);
    return refresh && enabled;
}

bool CSkinModelFactory::CreateParamAnimator(const IConstNamedAttributes& attributes)
{
    const char* id = GetId(attributes);
    const char* target = attributes.GetValue("param_id");
    // Checked before the exposure, so an element without its identifiers is an error even where
    // the object would not have been exposed.
    if (id == nullptr || target == nullptr || target[0] == '\0')
    {
        AddMessage(IMessageLog::kError, "Cannot create parameter animator, id field is empty.");
        return false;
    }
    const int mask = m_Exposure->GetParamExposure(id);
    // An object that is not exposed is left out on purpose, which counts as success. The other
    // creators treat a zero mask the same way.
    if (mask == 0)
    {
        return true;
    }
    System::ITimerProvider* timer = RequireTimer();
    if (timer == nullptr)
    {
        return false;
    }
    CRegisteredParamAnimation* animation = new CRegisteredParamAnimation(*timer);
    // The model has to accept the param before the pausable list and the binding get hold of the
    // animation, hence the early return.
    if (!m_Model->AddParam(id, static_cast<TICaptureParamWrapper*>(animation), mask, 1))
    {
        return false;
    }
    DeclareObjectFlags(id, attributes);
    m_Model->AddPausable(animation, 0);
    // Two identifiers are in play: the animation itself is the param called id, while param_id
    // names the other param it is connected to.
    BindObject<TConnectByRefCommand, TICaptureParamObject>(
        target, *animation, &CCaptureParamAnimation::Connect, *animation);
    const bool refresh = AddRefreshTimeParam(*animation, attributes, nullptr);
    const bool enabled = AddEnableParam(*animation, attributes, nullptr);
    int duration = 0;
    if (ReadDuration(attributes, duration))
    {
        animation->SetDuration(duration);
    }
    return refresh && enabled;
}

template <class History, class Source, class Fallback, class Add>
bool CSkinModelFactory::CreateHistory(const IConstNamedAttributes& attributes, const char* id,
                                      const char* what, ExposureGetter exposure, Fallback* fallback,
                                      const char* sourceName, Add add)
{
    // The caller picks the exposure list through a member pointer: the curve recorder passes
    // GetCurveExposure, the surface recorder GetSurfaceExposure. The add callback likewise picks
    // the dictionary, so this template holds the steps both recorders share.
    const int mask = (m_Exposure->*exposure)(id);
    if (mask == 0)
    {
        return true;
    }
    System::ITimerProvider* timer = RequireTimer();
    if (timer == nullptr)
    {
        return false;
    }
    History* history = new History(fallback, *timer);
    // 5000 is the fallback of the read, so SetDuration is called in every case. ReadDuration is
    // not used here, and a written -1 is therefore not taken as missing.
    int duration = 5000;
    duration = Containers::GetIntAttribute(attributes, "duration_ms", duration);
    history->SetDuration(duration);
    // A failure here is remembered, not returned at once: the recorder is still added and bound to
    // its source before false goes back.
    const bool refresh = AddRefreshTimeParam(*history, attributes, nullptr);
    ReadNameAndComment(history->GetInfo(), attributes, nullptr);
    // Set before the recorder is added and bound, so it enters the model in the state the element
    // asks for.
    history->SetPaused(Containers::IsAttributeEqual(attributes, "paused", "true"));
    if (!add(id, history, mask))
    {
        return false;
    }
    DeclareObjectFlags(id, attributes);
    const char* source = attributes.GetValue(sourceName);
    if (source == nullptr)
    {
        // Without a source the history would record the fallback forever: refuse it.
        AddMessage(IMessageLog::kError,
                   (std::string("Cannot create ") + what + ", an id field is missing.").c_str());
        return false;
    }
    BindObject<TConnectCommand, Source>(source, *history, &History::SetSource, *history);
    if (!refresh)
    {
        return false;
    }
    // A recorder called scope gets the property param scope.paused, made last, once the recorder
    // itself is in place.
    const std::string name = std::string(id) + ".paused";
    return AddPropertyParam(*m_Model, *m_Exposure, name.c_str(),
                            MakePausedParam(*history, name.c_str()));
}

bool CSkinModelFactory::CreateCurveFromParamOverTime(const IConstNamedAttributes& attributes)
{
    const char* id = RequireId(attributes, "curve");
    if (id == nullptr)
    {
        return false;
    }
    // The curve records a param, so the source is read from param_id and the fallback is the
    // model's fallback param.
    return CreateHistory<CCurveFromParamOverTime, TIConstCaptureParam>(
        attributes, id, "curve", &ISkinModelExposure::GetCurveExposure,
        &m_Model->GetFallbackParam(), "param_id",
        [this](const char* name, CCurveFromParamOverTime* history, int mask)
        {
            return m_Model->AddConstCurve(name, static_cast<TIConstCaptureCurveWrapper*>(history),
                                          mask, 1);
        });
}

bool CSkinModelFactory::CreateSurfaceFromCurveOverTime(const IConstNamedAttributes& attributes)
{
    // Without an id the element fails with no message of its own.
    const char* id = GetId(attributes);
    if (id == nullptr)
    {
        return false;
    }
    // One dimension up from the curve recorder: the surface records a curve, so the source comes
    // from curve_id and the fallback is a curve, while the exposure is that of a surface.
    return CreateHistory<CCaptureSurfaceFromCurveOverTime, TIConstCaptureCurve>(
        attributes, id, "surface", &ISkinModelExposure::GetSurfaceExposure,
        &m_Model->GetFallbackCurve(), "curve_id",
        [this](const char* name, CCaptureSurfaceFromCurveOverTime* history, int mask)
        {
            return m_Model->AddConstSurface(
                name, static_cast<TIConstCaptureSurfaceWrapper*>(history), mask, 1);
        });
}

} // namespace SkinEngine
} // namespace Zephal
