#include "ZephalExt/RTASPlugin/RTASParamAdapter.h"

#include "Zephal/DataModel/Objects/ParamInfo.h"

#include <cmath>
#include <limits>

namespace ZephalExt
{
namespace RTASPlugin
{

namespace
{

// The record an unbound adapter answers (range 0..0).
const Zephal::DataModel::Objects::CParamInfo& EmptyInfo()
{
    static const Zephal::DataModel::Objects::CParamInfo info;
    return info;
}

} // namespace

CRTASParamAdapter::CRTASParamAdapter()
    : m_ControlNumber(0), m_ParamIndex(0), m_Process(nullptr), m_Infos(nullptr), m_Capturing(false),
      m_Value(0.0f), m_HeldPress(std::numeric_limits<float>::quiet_NaN()), m_ChangePending(false),
      m_OnOff(false), m_Measurement(false)
{
}

CRTASParamAdapter::~CRTASParamAdapter() {}

void CRTASParamAdapter::Bind(Platform::HostSDK::CEffectProcess* process,
                             const IConstParamInfos* infos, int32_t index, int32_t controlNumber)
{
    m_Process = process;
    m_Infos = infos;
    m_ParamIndex = index;
    m_ControlNumber = controlNumber;
    // The default is a value like any other: a record's default between two steps, or beyond
    // its range, is held as the step it stands for. A default that is not a number holds the
    // minimum.
    const float held = Representable(GetInfo().GetDefault());
    m_Value.store(std::isnan(held) ? GetInfo().GetMin() : held, std::memory_order_release);
    m_HeldPress.store(std::numeric_limits<float>::quiet_NaN(), std::memory_order_release);
    KeepRecord();
}

void CRTASParamAdapter::SetMeasurement(bool measurement)
{
    m_Measurement = measurement;
    KeepRecord();
}

void CRTASParamAdapter::KeepRecord()
{
    const IConstParamInfo& info = GetInfo();
    m_RecordMin = info.GetMin();
    m_RecordMax = info.GetMax();
    m_RecordDefault = info.GetDefault();
    m_RecordButton = info.GetType() == IConstParamInfo::kButton;
}

const IConstParamInfo& CRTASParamAdapter::GetInfo() const
{
    if (m_Infos == nullptr || m_ParamIndex < 0 || m_ParamIndex >= m_Infos->GetCount() ||
        m_Infos->Get(m_ParamIndex) == nullptr)
        return EmptyInfo();
    return *m_Infos->Get(m_ParamIndex);
}

IConstParamInfo& CRTASParamAdapter::GetInfo()
{
    // The record is read-only through its interface; the mutable form only satisfies the
    // value-object family.
    return const_cast<IConstParamInfo&>(static_cast<const CRTASParamAdapter*>(this)->GetInfo());
}

int32_t CRTASParamAdapter::ToControl(double value, double minimum, double maximum)
{
    return Platform::HostSDK::CEffectProcess::ParamValueToControl(value, minimum, maximum);
}

float CRTASParamAdapter::FromControl(int32_t control, double minimum, double maximum)
{
    return Platform::HostSDK::CEffectProcess::ControlToFloatValue(control, minimum, maximum);
}

float CRTASParamAdapter::Representable(float value) const
{
    if (m_Measurement)
        return value;
    const IConstParamInfo& info = GetInfo();
    // Whoever sets the parameter (the editor, a preset, the state, a MIDI controller or the
    // host), it holds a value of its domain, the one its display shows; an on/off control one
    // of its ends, by the on/off reading every parameter has.
    if (!m_OnOff)
        return Zephal::DataModel::Objects::ToDomain(value, info);
    if (std::isnan(value))
        return value;
    return Zephal::DataModel::Objects::IsOn(value, info) ? info.GetMax() : info.GetMin();
}

int32_t CRTASParamAdapter::ToControlUnits(float value) const
{
    return ToControlUnits(value, GetInfo());
}

int32_t CRTASParamAdapter::ToControlUnits(float value, const IConstParamInfo& info) const
{
    if (m_OnOff)
        return Representable(value) == info.GetMax() && info.GetMax() != info.GetMin() ? 1 : 0;
    return ToControl(value, info.GetMin(), info.GetMax());
}

float CRTASParamAdapter::FromControlUnits(int32_t control) const
{
    const IConstParamInfo& info = GetInfo();
    if (m_OnOff)
        return control > 0 ? info.GetMax() : info.GetMin();
    return FromControl(control, info.GetMin(), info.GetMax());
}

int32_t CRTASParamAdapter::GetControlValue() const
{
    return ToControlUnits(GetValue());
}

void CRTASParamAdapter::ChangeMeasurement(float value, ESend send)
{
    // Change's steps for a value held as given (Send saw it is one and a change), with the
    // record as kept: the outputs change at every refresh, and each reading of the record is a
    // chain of virtual calls.
    StoreValue(value, m_RecordButton && value != m_RecordDefault);
    if (m_Process != nullptr)
        SendControl(ToControl(GetValue(), m_RecordMin, m_RecordMax), send);
    NotifyChange();
}

void CRTASParamAdapter::Change(float value, ESend send)
{
    float cached = m_Value.load(std::memory_order_acquire);
    if (std::isnan(value))
        return;
    value = Representable(value);
    if (value == cached)
        return;
    // Read once for the store and the control (the outputs change at every refresh).
    const IConstParamInfo& info = GetInfo();
    Store(value, info);
    if (m_Process != nullptr)
        SendControl(ToControlUnits(GetValue(), info), send);
    NotifyChange();
}

void CRTASParamAdapter::Store(float value)
{
    Store(value, GetInfo());
}

void CRTASParamAdapter::Store(float value, const IConstParamInfo& info)
{
    StoreValue(value, info.GetType() == IConstParamInfo::kButton && value != info.GetDefault());
}

float CRTASParamAdapter::TakeBlockValue()
{
    const float held =
        m_HeldPress.exchange(std::numeric_limits<float>::quiet_NaN(), std::memory_order_acq_rel);
    return std::isnan(held) ? GetValue() : held;
}

void CRTASParamAdapter::SetValue(float value)
{
    Send(value, kSendAsEdit);
}

void CRTASParamAdapter::SetFromHost(int32_t controlValue, bool announce)
{
    if (m_OnOff)
        controlValue = controlValue > 0 ? 1 : 0;
    if (controlValue == GetControlValue())
        return;
    // A control value between two steps of a stepped parameter is the step it rounds to; when
    // that is the step held already, nothing changes.
    const float value = Representable(FromControlUnits(controlValue));
    if (Zephal::DataModel::Objects::GetStepCount(GetInfo()) > 0 &&
        value == m_Value.load(std::memory_order_acquire))
        return;
    Store(value);
    if (!announce)
    {
        m_ChangePending.store(true, std::memory_order_release);
        return;
    }
    m_ValueChangedEvent.Notify();
}

bool CRTASParamAdapter::AnnounceHostChange()
{
    if (!m_ChangePending.exchange(false, std::memory_order_acq_rel))
        return false;
    m_ValueChangedEvent.Notify();
    return true;
}

void CRTASParamAdapter::BeginCapture()
{
    bool expected = false;
    if (!m_Capturing.compare_exchange_strong(expected, true, std::memory_order_acq_rel))
        return;
    if (m_Process != nullptr)
        m_Process->TouchControl(m_ControlNumber);
    m_BeginCaptureEvent.Notify();
}

void CRTASParamAdapter::EndCapture()
{
    bool expected = true;
    if (!m_Capturing.compare_exchange_strong(expected, false, std::memory_order_acq_rel))
        return;
    if (m_Process != nullptr)
        m_Process->ReleaseControl(m_ControlNumber);
    m_EndCaptureEvent.Notify();
}

} // namespace RTASPlugin
} // namespace ZephalExt
