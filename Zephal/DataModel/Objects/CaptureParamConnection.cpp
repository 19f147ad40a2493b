/*
 * Keeps two parameters in step in both directions. A change of the first goes through the response
 * function to the second, and a change of the second goes back through the inverse function, both
 * by way of Synchronize, whose depth counter stops the echo of its own writes. Gestures are
 * repeated across in the same way, with flags marking those begun here. The listeners are attached
 * only while the connection is enabled and has both parameters, so each change of a parameter
 * disables first and then restores the enabled state.
 */
#include "Zephal/DataModel/Objects/CaptureParamConnection.h"

#include "Zephal/Math/CurveFunctionPair.h"
#include "Zephal/Math/FunctionsLibrary.h"

namespace Zephal
{
namespace DataModel
{
namespace Objects
{

namespace
{
// Negative codes all become the one value kCurveCodesCount; a plain cast would turn -1 into the
// largest unsigned number.
unsigned int CurveCode(int code)
{
    return code < 0 ? Math::kCurveCodesCount : static_cast<unsigned int>(code);
}
} // namespace

CCaptureParamConnection::CCaptureParamConnection(TICaptureParamObject* second,
                                                 TICaptureParamObject* first)
    : m_First(first), m_Second(second),
      m_FirstValueListener(this, &CCaptureParamConnection::OnFirstValueChanged),
      m_FirstBeginListener(this, &CCaptureParamConnection::OnFirstBeginCapture),
      m_FirstEndListener(this, &CCaptureParamConnection::OnFirstEndCapture),
      m_SecondValueListener(this, &CCaptureParamConnection::OnSecondValueChanged),
      m_SecondBeginListener(this, &CCaptureParamConnection::OnSecondBeginCapture),
      m_SecondEndListener(this, &CCaptureParamConnection::OnSecondEndCapture), m_Enabled(false),
      m_ResponseFunction(nullptr), m_InverseFunction(nullptr), m_Reverse(false),
      m_Normalized(false), m_Constraint(false), m_Depth(0), m_DiffMode(false), m_LastFirst(0.0f),
      m_LastSecond(0.0f), m_Paused(false), m_BeganSecond(false), m_BeganFirst(false)
{
    // Fills both function pointers before any mapping can use them.
    Math::GetCurveFunctionPair(Math::kLinearCurveCode, m_ResponseFunction, m_InverseFunction);
}

CCaptureParamConnection::~CCaptureParamConnection()
{
    // Takes the listeners, which are members of this object, off both parameters and ends gestures
    // begun here. Parameters still set must therefore be alive at this point.
    Enable(false);
}

void CCaptureParamConnection::SetFirst(TICaptureParamObject* param)
{
    const bool enabled = m_Enabled;
    // Disabling needs the old pointer, to take the listeners off it. An enabled connection
    // notifies enable-changed twice on the way, once off and once on.
    Enable(false);
    m_First = param;
    Enable(enabled);
}

void CCaptureParamConnection::SetSecond(TICaptureParamObject* param)
{
    const bool enabled = m_Enabled;
    Enable(false);
    m_Second = param;
    Enable(enabled);
}

void CCaptureParamConnection::AddListeners(TICaptureParamObject& param, Core::ICommand& value,
                                           Core::ICommand& begin, Core::ICommand& end)
{
    param.GetValueChangedEvent().AddListener(value);
    param.GetBeginCaptureEvent().AddListener(begin);
    param.GetEndCaptureEvent().AddListener(end);
}

void CCaptureParamConnection::RemoveListeners(TICaptureParamObject* param, Core::ICommand& value,
                                              Core::ICommand& begin, Core::ICommand& end)
{
    if (param == nullptr)
    {
        return;
    }
    param->GetValueChangedEvent().RemoveListener(&value);
    param->GetBeginCaptureEvent().RemoveListener(&begin);
    param->GetEndCaptureEvent().RemoveListener(&end);
}

void CCaptureParamConnection::Enable(bool enable)
{
    const bool previous = m_Enabled;
    if (m_First == nullptr || m_Second == nullptr)
    {
        // With a parameter missing only the wish is stored. When SetFirst or SetSecond later
        // supplies it, their disable and enable pair sees a real change of state and attaches the
        // listeners.
        m_Enabled = enable;
    }
    else if (enable != previous)
    {
        if (enable)
        {
            // A gesture already running on one side is carried over by hand, since its begin event
            // has passed. The first takes precedence: if it is captured, the second has just been
            // begun from it and needs no check of its own.
            if (m_First->IsCaptured())
            {
                OnFirstBeginCapture();
            }
            AddListeners(*m_First, m_FirstValueListener, m_FirstBeginListener, m_FirstEndListener);
            if (!m_First->IsCaptured() && m_Second->IsCaptured())
            {
                OnSecondBeginCapture();
            }
            AddListeners(*m_Second, m_SecondValueListener, m_SecondBeginListener,
                         m_SecondEndListener);
            m_Enabled = true;
            // Recorded before the first synchronization, so in difference mode it sees no change
            // and the second keeps its offset. Otherwise the second takes the first's mapped
            // value.
            m_LastFirst = m_First->GetValue();
            m_LastSecond = m_Second->GetValue();
            OnFirstValueChanged();
        }
        else
        {
            RemoveListeners(m_First, m_FirstValueListener, m_FirstBeginListener,
                            m_FirstEndListener);
            RemoveListeners(m_Second, m_SecondValueListener, m_SecondBeginListener,
                            m_SecondEndListener);
            // The listeners are gone, so the end events of these gestures no longer arrive;
            // without this step a gesture begun here would stay open on the other parameter.
            if (m_BeganSecond)
            {
                OnFirstEndCapture();
            }
            if (m_BeganFirst)
            {
                OnSecondEndCapture();
            }
            m_Enabled = false;
        }
    }
    if (m_Enabled != previous)
    {
        m_EnableChangedEvent.Notify();
    }
}

void CCaptureParamConnection::Pause(bool pause)
{
    ApplyPause(m_Paused, pause, m_Enabled, [this](bool enable) { Enable(enable); });
}

void CCaptureParamConnection::Disconnect()
{
    // One parameter is cleared at a time, each while disabled. The enabled flag survives, so
    // parameters set later are connected at once.
    bool enabled = m_Enabled;
    Enable(false);
    m_First = nullptr;
    Enable(enabled);
    enabled = m_Enabled;
    Enable(false);
    m_Second = nullptr;
    Enable(enabled);
}

void CCaptureParamConnection::SetReverse(bool reverse)
{
    if (reverse == m_Reverse)
    {
        return;
    }
    m_Reverse = reverse;
    if (m_Enabled)
    {
        OnFirstValueChanged();
    }
    m_ReverseChangedEvent.Notify();
}

void CCaptureParamConnection::SetResponseCurve(int code)
{
    Math::GetCurveFunctionPair(CurveCode(code), m_ResponseFunction, m_InverseFunction);
    if (m_Enabled)
    {
        OnFirstValueChanged();
    }
}

void CCaptureParamConnection::SetNormalized(bool normalized)
{
    if (normalized == m_Normalized)
    {
        return;
    }
    m_Normalized = normalized;
    if (m_Enabled)
    {
        OnFirstValueChanged();
    }
}

void CCaptureParamConnection::SetDiffMode(bool diffMode)
{
    if (diffMode == m_DiffMode)
    {
        return;
    }
    m_DiffMode = diffMode;
    // Switching on moves nothing, as the present offset is what the mode preserves. Switching off
    // drops the offset and sets the second from the first.
    if (!diffMode && m_Enabled)
    {
        OnFirstValueChanged();
    }
}

// Gestures are repeated whatever the enabled and paused states (the listeners exist only while
// enabled). The connection marks, and later ends, only the gestures it began itself: a gesture
// that the user runs on both parameters at once is left to the user.
void CCaptureParamConnection::OnFirstBeginCapture()
{
    if (m_Second != nullptr && !m_Second->IsCaptured())
    {
        m_BeganSecond = true;
        m_Second->BeginCapture();
    }
}

void CCaptureParamConnection::OnFirstEndCapture()
{
    if (m_BeganSecond)
    {
        // Cleared before the call, so that if a listener of the end event disables the connection,
        // the gesture is not ended a second time.
        m_BeganSecond = false;
        if (m_Second != nullptr)
        {
            m_Second->EndCapture();
        }
    }
}

void CCaptureParamConnection::OnSecondBeginCapture()
{
    if (m_First != nullptr && !m_First->IsCaptured())
    {
        m_BeganFirst = true;
        m_First->BeginCapture();
    }
}

void CCaptureParamConnection::OnSecondEndCapture()
{
    if (m_BeganFirst)
    {
        m_BeganFirst = false;
        if (m_First != nullptr)
        {
            m_First->EndCapture();
        }
    }
}

void CCaptureParamConnection::OnFirstValueChanged()
{
    Synchronize(m_First, m_Second, m_LastFirst);
}

void CCaptureParamConnection::OnSecondValueChanged()
{
    Synchronize(m_Second, m_First, m_LastSecond);
}

void CCaptureParamConnection::Synchronize(TICaptureParamObject* from, TICaptureParamObject* to,
                                          float last)
{
    if (m_Paused)
    {
        return;
    }
    // A restore running now set the parameter: it keeps what was restored, and the two follow
    // each other again at their next change.
    if (CRestoreScope::Keeps(to))
    {
        if (m_First != nullptr && m_Second != nullptr)
        {
            // Both values are recorded although nothing was written, so that difference mode does
            // not later count the restored jump as a change.
            m_LastFirst = m_First->GetValue();
            m_LastSecond = m_Second->GetValue();
        }
        return;
    }
    // Writing a parameter can notify and lead back here at depth 2. That inner call writes nothing
    // unless the constraint rule applies outside difference mode, where it maps the value actually
    // taken back to the source.
    ++m_Depth;
    if ((m_Depth == 1 || (m_Constraint && !m_DiffMode)) && from != nullptr && to != nullptr)
    {
        if (m_DiffMode)
        {
            const float a = from->GetValue();
            // Moves the other side by the mapped change only. With an identity curve, a source
            // going from 0.2 to 0.5 takes a 0.6 to 0.9.
            to->SetValue((to->GetValue() + MapValue(from, to, a)) - MapValue(from, to, last));
        }
        else
        {
            const float m = MapValue(from, to, from->GetValue());
            to->SetValue(m);
            // The range of to clamped the value: with the constraint rule the limit flows back.
            if (to->GetValue() != m && m_Constraint && m_Depth <= 1)
            {
                // Needed when the other side already stood at its limit and sent no event. With an
                // identity curve and a second held at 1, a first set to 1.5 is brought back to 1
                // here. The last value is not read, as this branch runs outside difference mode.
                Synchronize(to, from, 0.0f);
            }
        }
        // Read back rather than computed, since ranges, steps or the constraint rule may have
        // altered either value.
        if (m_First != nullptr && m_Second != nullptr)
        {
            m_LastFirst = m_First->GetValue();
            m_LastSecond = m_Second->GetValue();
        }
    }
    --m_Depth;
}

float CCaptureParamConnection::MapValue(TICaptureParamObject* from, TICaptureParamObject* to,
                                        float x) const
{
    const IConstParamInfo& fromInfo = from->GetInfo();
    const IConstParamInfo& toInfo = to->GetInfo();
    // Forward is also the choice when both ends are the same parameter.
    if (from == m_First || from != m_Second)
    {
        // First to second: function, then reverse.
        return MapParamValue(*m_ResponseFunction, m_Normalized, m_Reverse, fromInfo, toInfo, x);
    }
    const float fromMin = fromInfo.GetMin();
    const float fromMax = fromInfo.GetMax();
    const float toMin = toInfo.GetMin();
    const float toMax = toInfo.GetMax();
    // Second to first: the exact inverse of the above, so that a value mapped across and back
    // returns where it started: undo the reverse (in the second's own range), then apply the
    // inverse function.
    if (m_Normalized)
    {
        float n = Math::FunctionsLibrary::Normalize(x, fromMin, fromMax);
        if (m_Reverse)
        {
            n = 1.0f - n;
        }
        float c = m_InverseFunction->Evaluate(n);
        if (c > 1.0f)
        {
            c = 1.0f;
        }
        // Written as a negation so that a NaN from the inverse function, which passes the test
        // above, becomes 0 too.
        if (!(c >= 0.0f))
        {
            c = 0.0f;
        }
        return Math::FunctionsLibrary::Denormalize(c, toMin, toMax);
    }
    // Mirrors the value within the second's range: in 2 to 10, a 3 becomes 2 + (10 - 3) = 9.
    const float y = m_Reverse ? fromMin + (fromMax - x) : x;
    return m_InverseFunction->Evaluate(y);
}

} // namespace Objects
} // namespace DataModel
} // namespace Zephal
