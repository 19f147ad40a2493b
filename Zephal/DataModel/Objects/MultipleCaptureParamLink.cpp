/*
 * Reduces the values of several source parameters to one float through a mux function and writes
 * it to the destinations. Update first tests the source that fired against the optional trigger
 * bounds, then ComputeValue builds the result, and each destination converts it to its own range
 * when the link is normalized. A changed setting goes through the same Update with a null origin.
 */
#include "Zephal/DataModel/Objects/MultipleCaptureParamLink.h"

#include <cmath>
#include <vector>

#include "Zephal/Math/FunctionsLibrary.h"

namespace Zephal
{
namespace DataModel
{
namespace Objects
{

namespace
{

// A plain float as a read-only value (the normalized values handed to a mux function).
class CFloatValue : public virtual Core::TIConstValue<float>
{
public:
    explicit CFloatValue(float value) : m_Value(value) {}
    // The copy gets a fresh event, so listeners stay with the original; the vector of normalized
    // values needs this constructor.
    CFloatValue(const CFloatValue& other) : Core::TIConstValue<float>(), m_Value(other.m_Value) {}
    Core::IEventProvider& GetValueChangedEvent() override { return m_Event; }
    float GetValue() const override { return m_Value; }

private:
    float m_Value;
    Core::CEventProvider m_Event;
};

typedef std::vector<const Core::TIConstValue<float>*> ValuePointers;
typedef Containers::TStdConstIterator<Core::TIConstValue<float>, ValuePointers,
                                      Containers::TPointerToRefConverter<Core::TIConstValue<float>>>
    CValuesIterator;

float Normalized(const TIConstCaptureParamObject& p)
{
    const IConstParamInfo& info = p.GetInfo();
    return Math::FunctionsLibrary::Normalize(p.GetValue(), info.GetMin(), info.GetMax());
}

} // namespace

CMultipleCaptureParamLink::CMultipleCaptureParamLink()
    : m_Reverse(false), m_MuxFunction(&MuxMax), m_Normalized(false), m_TriggerMin(0.0f),
      m_TriggerMax(0.0f), m_TriggerMinEnabled(false), m_TriggerMaxEnabled(false)
{
}

CMultipleCaptureParamLink::~CMultipleCaptureParamLink() {}

bool CMultipleCaptureParamLink::PassesTrigger(TIConstCaptureParamObject* p) const
{
    // A push that no source started has no value to test, so it passes.
    if (p == nullptr)
    {
        return true;
    }
    const float x = m_Normalized ? Normalized(*p) : p->GetValue();
    // Bounds are inclusive and count only when enabled: with just a minimum of 0.25, 0.25 passes
    // and 0.1 does not.
    return (!m_TriggerMinEnabled || x >= m_TriggerMin) &&
           (!m_TriggerMaxEnabled || x <= m_TriggerMax);
}

float CMultipleCaptureParamLink::ComputeValue() const
{
    if (m_MuxFunction == nullptr)
    {
        return 0.0f;
    }
    float r = 0.0f;
    if (!m_Normalized)
    {
        ValuePointers values;
        for (const CSourceEntry& entry : m_Sources)
        {
            values.push_back(entry.source);
        }
        CValuesIterator iterator(values);
        r = m_MuxFunction(iterator);
    }
    else
    {
        std::vector<CFloatValue> normalized;
        normalized.reserve(m_Sources.size());
        for (const CSourceEntry& entry : m_Sources)
        {
            normalized.emplace_back(Normalized(*entry.source));
        }
        // Addresses are taken only after the vector is filled, so no growth can move the values
        // they refer to.
        ValuePointers values;
        for (const CFloatValue& value : normalized)
        {
            values.push_back(&value);
        }
        CValuesIterator iterator(values);
        r = m_MuxFunction(iterator);
        // NaN fails both range comparisons, so it is caught here and becomes 1.
        if (r > 1.0f || std::isnan(r))
        {
            r = 1.0f;
        }
        if (r < 0.0f)
        {
            r = 0.0f;
        }
    }
    if (m_Reverse)
    {
        r = 1.0f - r;
    }
    return r;
}

void CMultipleCaptureParamLink::Update(TIConstCaptureParamObject* origin)
{
    if (!PassesTrigger(origin))
    {
        return;
    }
    // With no sources or no mux function the destinations keep their values.
    if (m_Sources.empty() || m_MuxFunction == nullptr)
    {
        return;
    }
    const float v = ComputeValue();
    // With a bound enabled, a push without an origin writes only to destinations whose own value
    // fails the trigger: at a minimum of 0.25, one at 0.1 is written and one at 0.5 is left alone.
    const bool gated = origin == nullptr && (m_TriggerMinEnabled || m_TriggerMaxEnabled);
    for (TICaptureParamObject* destination : CopyDestinations())
    {
        const bool write = gated ? !PassesTrigger(destination) : !IsSame(destination, origin);
        if (!write)
        {
            continue;
        }
        if (m_Normalized)
        {
            const IConstParamInfo& info = destination->GetInfo();
            destination->SetValue(
                Math::FunctionsLibrary::Denormalize(v, info.GetMin(), info.GetMax()));
        }
        else
        {
            destination->SetValue(v);
        }
    }
}

void CMultipleCaptureParamLink::SetMuxFunction(MuxFunction function)
{
    // Null is accepted and makes Update return before writing.
    m_MuxFunction = function;
    PushSettings();
}

void CMultipleCaptureParamLink::SetNormalized(bool normalized)
{
    if (normalized == m_Normalized)
    {
        return;
    }
    m_Normalized = normalized;
    PushSettings();
}

void CMultipleCaptureParamLink::SetReverse(bool reverse)
{
    if (reverse == m_Reverse)
    {
        return;
    }
    m_Reverse = reverse;
    // Any push comes before the event, so its listeners run after the destinations were written.
    PushSettings();
    m_ReverseChangedEvent.Notify();
}

} // namespace Objects
} // namespace DataModel
} // namespace Zephal
