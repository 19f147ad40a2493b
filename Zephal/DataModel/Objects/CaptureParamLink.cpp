/*
 * Maps a source parameter's value into a destination parameter, as the mapped value itself or as a
 * mapped change. The setters alter the mapping and then, unless the link triggers on modification
 * only, call Update, which reads the source, runs MapValue and writes the destination. Difference
 * mode rests on m_LastValue, the source value that Update, OnEnable and OnPushWithheld record as
 * the next starting point.
 */
#include "Zephal/DataModel/Objects/CaptureParamLink.h"

#include "Zephal/Math/CurveFunctionPair.h"
#include "Zephal/Math/FunctionsLibrary.h"
#include "Zephal/Math/LibraryFunction.h"

namespace Zephal
{
namespace DataModel
{
namespace Objects
{

namespace
{
const Math::IFunction& Identity()
{
    return Math::TFunction<&Math::FunctionsLibrary::Identity>::Instance();
}
} // namespace

CCaptureParamLink::CCaptureParamLink(TIConstCaptureParamObject* source,
                                     TICaptureParamObject* destination)
    : TCaptureParamLinkBase(source, destination), m_ResponseFunction(&Identity()),
      m_OwnsResponseFunction(false), m_Reverse(false), m_Normalized(false), m_DiffMode(false),
      m_LastValue(0.0f)
{
}

CCaptureParamLink::~CCaptureParamLink()
{
    // Leave the source first, while the overrides still run.
    SetSource(nullptr);
    ReleaseResponseFunction();
}

// Falls back to the shared identity, so m_ResponseFunction is never null or left on a deleted
// function, and MapValue can dereference it unchecked.
void CCaptureParamLink::ReleaseResponseFunction()
{
    if (m_OwnsResponseFunction)
    {
        delete m_ResponseFunction;
    }
    m_ResponseFunction = &Identity();
    m_OwnsResponseFunction = false;
}

float MapParamValue(const Math::IFunction& response, bool normalized, bool reverse,
                    const IConstParamInfo& from, const IConstParamInfo& to, float x)
{
    const float toMin = to.GetMin();
    const float toMax = to.GetMax();
    if (normalized)
    {
        // With the identity and reverse, 2.5 in 0..10 gives 0.25, then 0.75, which is 150 in a
        // 0..200 destination.
        float c =
            response.Evaluate(Math::FunctionsLibrary::Normalize(x, from.GetMin(), from.GetMax()));
        if (reverse)
        {
            c = 1.0f - c;
        }
        if (c > 1.0f)
        {
            c = 1.0f;
        }
        // Written as a negated test because a NaN fails every comparison: it passes the check
        // above and is caught here.
        if (!(c >= 0.0f))
        {
            c = 0.0f;
        }
        return Math::FunctionsLibrary::Denormalize(c, toMin, toMax);
    }
    const float y = response.Evaluate(x);
    // Nothing is clamped in this form: reversed in 0..100, 30 becomes 70 but 120 becomes -20.
    return reverse ? toMin + (toMax - y) : y;
}

float CCaptureParamLink::MapValue(float x) const
{
    return MapParamValue(*m_ResponseFunction, m_Normalized, m_Reverse, m_Source->GetInfo(),
                         m_Destination->GetInfo(), x);
}

void CCaptureParamLink::Update()
{
    if (m_Source == nullptr)
    {
        return;
    }
    const float a = m_Source->GetValue();
    if ((!m_TriggerOnModify || a != m_LastValue) && m_Destination != nullptr)
    {
        if (m_DiffMode)
        {
            // Both values go through the current mapping, so a changed setting with an unmoved
            // source adds 0. If the source's step maps from 20 to 30, a destination at 50 moves to
            // 60.
            const float d = MapValue(a) - MapValue(m_LastValue);
            m_Destination->SetValue(m_Destination->GetValue() + d);
        }
        else
        {
            m_Destination->SetValue(MapValue(a));
        }
    }
    m_LastValue = a;
}

void CCaptureParamLink::OnEnable()
{
    if (m_Source != nullptr)
    {
        m_LastValue = m_Source->GetValue();
    }
}

void CCaptureParamLink::OnPushWithheld()
{
    // Movement during a withheld push is dropped from difference mode: after 2 to 5 withheld, a
    // step to 6 counts from 5.
    if (m_Source != nullptr)
    {
        m_LastValue = m_Source->GetValue();
    }
}

void CCaptureParamLink::SetResponseFunction(const Math::IFunction* function, bool owned)
{
    if (function == m_ResponseFunction)
    {
        // Only the ownership can change; never delete what is being kept.
        m_OwnsResponseFunction = owned && function != &Identity();
    }
    else
    {
        ReleaseResponseFunction();
        if (function != nullptr)
        {
            m_ResponseFunction = function;
            m_OwnsResponseFunction = owned;
        }
    }
    if (!m_TriggerOnModify)
    {
        Update();
    }
}

void CCaptureParamLink::SetResponseCurve(int code)
{
    const Math::IFunction* function = nullptr;
    const Math::IFunction* inverse = nullptr;
    Math::GetCurveFunctionPair(code < 0 ? Math::kCurveCodesCount : static_cast<unsigned int>(code),
                               function, inverse);
    ReleaseResponseFunction();
    // The release above cleared the ownership flag, so a curve function is never deleted by the
    // link.
    m_ResponseFunction = function != nullptr ? function : &Identity();
    if (!m_TriggerOnModify)
    {
        Update();
    }
}

void CCaptureParamLink::SetReverse(bool reverse)
{
    if (reverse == m_Reverse)
    {
        return;
    }
    m_Reverse = reverse;
    if (!m_TriggerOnModify)
    {
        Update();
    }
    // Notified after any push, so listeners find the destination already updated.
    m_ReverseChangedEvent.Notify();
}

void CCaptureParamLink::SetNormalized(bool normalized)
{
    if (normalized == m_Normalized)
    {
        return;
    }
    m_Normalized = normalized;
    if (!m_TriggerOnModify)
    {
        Update();
    }
}

void CCaptureParamLink::SetDiffMode(bool diffMode)
{
    if (diffMode == m_DiffMode)
    {
        return;
    }
    m_DiffMode = diffMode;
    // Leaving difference mode, the destination may have drifted from the mapped value and has to
    // take it again.
    if (!diffMode && !m_TriggerOnModify)
    {
        Update();
    }
}

} // namespace Objects
} // namespace DataModel
} // namespace Zephal
